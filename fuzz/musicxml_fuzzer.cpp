// Fuzz target of the MusicXML export: every score that loads is exported, the
// file must parse as well-formed XML, and no temporary file may remain.
// Byte 0 as in FuzzSong.h.
#include "FuzzSong.h"
#include "model/StaffAudit.h"
#include "musicxml/MusicXmlExport.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <libxml/parser.h>
#include <string>
#include <unistd.h>

namespace {

// Makes one scratch directory per process on the first call, in /dev/shm when it is writable and
// in /tmp otherwise, and returns the same path on every later call.
const std::string& Dir()
{
    static const std::string dir = [] {
        char name[] = "/dev/shm/qmfuzz-xmlXXXXXX";
        if (access("/dev/shm", W_OK) != 0)
            std::snprintf(name, sizeof name, "%s", "/tmp/qmfuzz-xmlXXXXXX");
        fuzz::Check(mkdtemp(name) != nullptr);
        // atexit takes a plain function, so the lambda reads the path from this static; rmdir
        // removes the directory only when it is empty.
        static std::string made;
        made = name;
        std::atexit([] { rmdir(made.c_str()); });
        return std::string(name);
    }();
    return dir;
}

// Counts entries whose names do not start with '.', which leaves out "." and ".."; a directory
// that cannot be opened counts 0.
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

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> score = fuzz::LoadChecked(fuzz::SongBytes(data[0] % 3, data + 1, size - 1), info);
    if (!score)
        return 0;
    AuditScore(score.get(), true);
    const std::string path = Dir() + "/song.musicxml";
    std::string error;
    const bool written = ExportMusicXml(*score, path, &error);
    fuzz::Check(written || !error.empty());
    if (written) {
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
        fuzz::Check(doc != nullptr);
        xmlFreeDoc(doc);
        // Removing the export leaves the directory empty, so the check below catches any other
        // file the export left.
        std::remove(path.c_str());
    }
    fuzz::Check(FilesIn(Dir()) == 0);
    return 0;
}
