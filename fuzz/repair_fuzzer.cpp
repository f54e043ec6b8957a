// Fuzz target of the repair of text-mode copies: the file is checked and
// repaired on disk against a model of the rules, and the repaired copy is
// loaded; the song file stays unchanged and no temporary file remains.
#include "FuzzSong.h"
#include "songfile/FileRepair.h"
#include "songfile/OpenFailure.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

std::string& Dir()
{
    static std::string dir = [] {
        char name[] = "/dev/shm/qmfuzz-repairXXXXXX";
        if (access("/dev/shm", W_OK) != 0)
            std::snprintf(name, sizeof name, "%s", "/tmp/qmfuzz-repairXXXXXX");
        fuzz::Check(mkdtemp(name) != nullptr);
        static std::string made;
        made = name;
        std::atexit([] { rmdir(made.c_str()); });
        setenv("TMPDIR", name, 1);
        return std::string(name);
    }();
    return dir;
}

int FilesIn(const std::string& dir)
{
    int n = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    fuzz::Check(f != nullptr);
    fuzz::Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    std::fclose(f);
}

// The rules: damaged when no LF follows a byte other than CR or LF; the
// repair turns every CR LF into LF and fails on a lone LF.
bool ModelLooksTranslated(const std::vector<uint8_t>& bytes)
{
    bool cr = false;
    for (uint8_t b : bytes) {
        if (b == '\n' && !cr)
            return false;
        cr = b == '\r' || (b == '\n' && cr);
    }
    return true;
}

bool ModelUntranslate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
            continue;
        if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r'))
            return false;
        out.push_back(in[i]);
    }
    return true;
}

// The repair is offered only for damage it undoes, and every failure to
// open comes with a reason (kept out of line: it is not part of the model).
[[gnu::noinline]] void CheckOfferAndReasons(const std::string& song, bool repairs)
{
    fuzz::Check(!ShowsTextModeDamage(song.c_str()) || repairs);
    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> loaded(LoadScore(song.c_str(), info));
    if (info.Status != Current && info.Status != Older)
        fuzz::Check(!DescribeSongFailure(song, info).Reason.empty());
    fuzz::Check(!DescribeMidiFailure(song).Reason.empty());
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string& dir = Dir();
    const std::string song = dir + "/song.qms";
    const std::string fixed = dir + "/fixed.qms";
    const std::vector<uint8_t> bytes = fuzz::SongBytes(data[0] % 3, data + 1, size - 1);
    WriteAll(song, bytes);

    fuzz::Check(LooksTranslated(song.c_str()) == ModelLooksTranslated(bytes));
    std::vector<uint8_t> expected;
    const bool repairable = ModelUntranslate(bytes, expected);
    fuzz::Check(UntranslateFile(song.c_str(), fixed.c_str()) == repairable);
    if (repairable)
        fuzz::Check(ReadAll(fixed) == expected);
    std::remove(fixed.c_str());

    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> score(LoadRepairedScore(song.c_str(), info));
    fuzz::Check(score == nullptr || repairable);
    CheckOfferAndReasons(song, repairable && score != nullptr);
    fuzz::Check(ReadAll(song) == bytes);
    fuzz::Check(FilesIn(dir) == 1);
    std::remove(song.c_str());
    return 0;
}
