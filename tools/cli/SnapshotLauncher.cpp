/*
 * Finds the snapshot helper program and replaces this process with it, passing on the arguments
 * that follow the command name. ExecutableFolder reads this program's own path from
 * /proc/self/exe. FindHelper tries the folder beside that path first, then the libexec folder
 * relative to it. RunSnapshotHelper builds a null-terminated argv for the first executable match
 * and calls execv.
 */
#include "SnapshotLauncher.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CliCommon.h"

#ifndef QM_SNAPSHOT_LIBEXEC_DIR
#define QM_SNAPSHOT_LIBEXEC_DIR "libexec/qmplayer"
#endif

namespace {

constexpr const char* HelperName = "qmplayer-snapshot";

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    // readlink does not add a terminator, so the string is built from the returned length n; one
    // byte of the buffer is kept spare.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string p(path, static_cast<size_t>(n));
    // A path without a slash makes rfind return npos, and substr(0, npos) then returns the whole
    // path.
    return p.substr(0, p.rfind('/'));
}

// Beside this program (the build tree), then in its installed place.
std::string FindHelper()
{
    const std::string folder = ExecutableFolder();
    for (const std::string& path :
         {folder + "/" + HelperName, folder + "/../" + QM_SNAPSHOT_LIBEXEC_DIR + "/" + HelperName})
        if (access(path.c_str(), X_OK) == 0)
            return path;
    return {};
}

}   // namespace

int RunSnapshotHelper(const std::vector<std::string>& args)
{
    const std::string helper = FindHelper();
    if (helper.empty()) {
        std::fprintf(stderr, "qmplayer-cli: the snapshot needs %s, which is not installed beside qmplayer-cli\n",
                     HelperName);
        return ExitOther;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(helper.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv discards unwritten stdio buffers, so anything still pending is flushed first.
    std::fflush(nullptr);
    execv(helper.c_str(), argv.data());
    std::fprintf(stderr, "qmplayer-cli: cannot run %s: %s\n", helper.c_str(), std::strerror(errno));
    return ExitOther;
}
