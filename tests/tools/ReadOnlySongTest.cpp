// Song and MIDI files are only ever opened for reading, and the temporary files
// of the repair and the exports are gone afterwards: every command of the
// headless tool runs on a watched copy, and the kernel's own record of the
// opens (inotify) must show no open for writing and no change.
#include "songfile/FileRepair.h"
#include "songfile/ScoreLoader.h"
#include "fileio/TempFiles.h"
#include "model/MusicScore.h"
#include "support/CommandRun.h"
#include "support/SmfWriter.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

void Copy(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.emplace_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Opens for writing and changes seen on a file since the watch began.
struct TWatch {
    explicit TWatch(const std::string& path)
    {
        Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        Wd = inotify_add_watch(Fd, path.c_str(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY | IN_ATTRIB);
    }
    ~TWatch() { close(Fd); }
    // Counts of (opens, closes after writing access, modifications).
    std::tuple<int, int, int> Drain()
    {
        int opens = 0, writes = 0, changes = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(Fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                opens += (e->mask & IN_OPEN) != 0;
                writes += (e->mask & IN_CLOSE_WRITE) != 0;
                changes += (e->mask & (IN_MODIFY | IN_ATTRIB)) != 0;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return {opens, writes, changes};
    }
    int Fd = -1;
    int Wd = -1;
};

TEST(ReadOnlySongTest, EveryCommandOpensTheFileForReadingOnly)
{
    TTempDir dir;
    const std::string temp = dir.File("tmp");
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    const std::string song = dir.File("song.qms");
    const std::string damaged = dir.File("damaged.qms");
    const std::string midi = dir.File("song.mid");
    Copy(std::string(QM_SOURCE_DIR) + "/examples/ode-to-joy.qms", song);
    // A copy in which every LF became CR LF: the repair path, with its temporary copy.
    {
        std::ifstream in(song, std::ios::binary);
        std::ofstream out(damaged, std::ios::binary);
        for (int c; (c = in.get()) != EOF;) {
            if (c == '\n')
                out.put('\r');
            out.put(char(c));
        }
    }
    const std::string env = "TMPDIR=" + temp + " ";
    ASSERT_EQ(RunCommand(env + QM_CLI_PATH + " export-midi " + song + " " + midi).Exit, 0);

    struct Case {
        std::string file;
        std::string arguments;
    } cases[] = {
        {song, "info"},
        {song, "dump"},
        {song, "events"},
        {song, "seek %F 0 384"},
        {song, "export-midi %F " + dir.File("out.mid")},
        {song, "export-musicxml %F " + dir.File("out.musicxml")},
        {damaged, "info"},
        {midi, "info"},
        {midi, "events"},
        {midi, "export-musicxml %F " + dir.File("midi.musicxml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + " on " + c.file);
        TWatch watch(c.file);
        ASSERT_GE(watch.Wd, 0);
        std::string arguments = c.arguments;
        if (const size_t at = arguments.find("%F"); at != std::string::npos)
            arguments.replace(at, 2, c.file);
        else
            arguments += " " + c.file;
        RunCommand(env + QM_CLI_PATH + " " + arguments);
        const auto [opens, writes, changes] = watch.Drain();
        EXPECT_GE(opens, 1);
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(Entries(temp), std::vector<std::string>{});
    }

    // The repair reads the damaged file and loads a private temporary copy,
    // which is removed.
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", temp.c_str(), 1);
    TWatch watch(damaged);
    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> repaired(LoadRepairedScore(damaged.c_str(), info));
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_NE(repaired, nullptr);
    EXPECT_EQ(info.Status, Current);
    const auto [opens, writes, changes] = watch.Drain();
    EXPECT_GE(opens, 1);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Entries(temp), std::vector<std::string>{});
}

TEST(ReadOnlySongTest, NamesAndTextsReachNoShellAndNoFormat)
{
    // Names a shell would run commands from and a format would read arguments
    // for; a MIDI file whose texts are formats.
    TTempDir dir;
    const std::string song = dir.File("a $(touch ran1) `touch ran2`; touch ran3 %n%s%x.qms");
    const std::string midi = dir.File("b $(touch ran4); %n%s%n.mid");
    Copy(std::string(QM_SOURCE_DIR) + "/examples/ode-to-joy.qms", song);
    TSmfWriter smf;
    smf.AddTrack()
        .Text(0, 3, "%n%s%n%s")
        .Text(0, 1, "%x%x%n")
        .Text(0, 5, "%s%s%s")
        .NoteOn(0, 0, 60)
        .NoteOff(192, 0, 60)
        .Text(0, 5, "%n%n")
        .EndOfTrack();
    WriteBytes(midi, smf.Build());

    const std::string cd = "cd '" + dir.Dir() + "' && " + QM_CLI_PATH + " ";
    for (const std::string& file : {song, midi})
        for (const std::string& command : {"info", "dump", "events", "export-midi", "export-musicxml"}) {
            SCOPED_TRACE(command + " on " + file);
            std::string line = cd + command + " '" + file + "'";
            if (command.rfind("export", 0) == 0)
                line += " '" + file + ".out'";
            const TCommandRun run = RunCommand(line);
            EXPECT_EQ(run.Exit, 0);
            if (command == "info")
                EXPECT_NE(run.Out.find(file), std::string::npos) << run.Out;
        }
    for (const char* name : {"ran1", "ran2", "ran3", "ran4"})
        EXPECT_FALSE(std::ifstream(dir.File(name)).good()) << name;
}

}   // namespace
