// qmplayer-cli play from a bar or a tick on the capture output, its usage
// errors, and a tool that loads no Qt but for the snapshot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "session/SessionSongs.h"
#include "support/CommandRun.h"
#include "support/SongWriter.h"

namespace {

// Tests the command-line player's play command through its capture output. Each fixture writes
// ChangingSong at format version 16, uncompressed, into a fresh temporary directory. The first
// test plays the song whole and from a start point and compares the captured messages.
// MessagesBefore uses the events command to find how many messages come before that start point.
// The other tests check exit codes for bad options and devices, and that the CLI links no Qt
// library while the snapshot helper beside it links Qt GUI.
TCommandRun RunCli(const std::string& arguments) { return RunCliAt(QM_CLI_PATH, arguments); }

// Status, data 1 and data 2 of each captured line.
std::vector<std::vector<int>> ReadCapture(const std::string& path)
{
    std::vector<std::vector<int>> out;
    std::ifstream in(path);
    long long time = 0;
    int status = 0, data1 = 0, data2 = 0, port = 0;
    // Each line holds time, status, data 1, data 2 and port; only the middle three are kept.
    // Reading stops at the first line that does not parse.
    while (in >> time >> status >> data1 >> data2 >> port)
        out.push_back({status, data1, data2});
    return out;
}

class CliPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qmcliplayXXXXXX";
        // mkdtemp replaces the XXXXXX in pattern in place, so Dir takes the created name.
        ASSERT_TRUE(mkdtemp(pattern));
        Dir = pattern;
        Song = Dir + "/changing.qms";
        ASSERT_TRUE(WriteSongFile(*ChangingSong(), Song.c_str(), 16, false));
    }
    void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }

    // Messages of the performance before tick, from the events command.
    int MessagesBefore(int32_t tick)
    {
        const TCommandRun run = RunCli("events " + Song);
        EXPECT_EQ(run.Exit, 0);
        const nlohmann::json events = nlohmann::json::parse(run.Out);
        int n = 0;
        for (const auto& e : events["Events"])
            n += e[1] == 0 && e[0].get<int>() < tick;
        return n;
    }

    std::string Dir;
    std::string Song;
};

TEST_F(CliPlayTest, FromABarOrATickPlaysTheRestOfTheSongAfterTheSettingsInForce)
{
    ASSERT_EQ(RunCli("play " + Song + " --capture " + Dir + "/whole.tsv").Exit, 0);
    const auto whole = ReadCapture(Dir + "/whole.tsv");
    struct Case {
        std::string Option;
        int32_t Tick;
    } cases[] = {{"--from-bar 3", 2 * BarTicks}, {"--from-tick 500", 500}};
    for (const Case& c : cases) {
        const std::string out = Dir + "/part.tsv";
        ASSERT_EQ(RunCli("play " + Song + " --capture " + out + " " + c.Option).Exit, 0) << c.Option;
        const auto part = ReadCapture(out);
        const size_t skip = size_t(MessagesBefore(c.Tick));
        ASSERT_GT(whole.size(), skip);
        ASSERT_GE(part.size(), whole.size() - skip)
            << c.Option << ": " << whole.size() << " messages, " << skip << " before the start point";
        // Leading extras are settings sent again before playing. For example, with 100 messages in
        // whole, 40 of them skipped and 63 in part, there are 3 settings.
        const size_t settings = part.size() - (whole.size() - skip);
        EXPECT_GE(settings, 2u) << "program and volume in force: " << c.Option;
        for (size_t i = 0; i < settings; ++i)
            EXPECT_NE(part[i][0] & 0xE0, 0x80) << "a note among the settings: " << c.Option;
        // After the settings, part must match the tail of whole message for message.
        EXPECT_EQ(std::vector(part.begin() + long(settings), part.end()),
                  std::vector(whole.begin() + long(skip), whole.end()))
            << c.Option;
    }
}

TEST_F(CliPlayTest, BadStartPointsAndSoundOptionsAreRefusedBeforePlay)
{
    struct Case {
        const char* Option;
        int Exit;
    } cases[] = {
        {"--from-bar 5", 64},      {"--from-bar 0", 64},
        {"--from-bar x", 64},      {"--from-tick -1", 64},
        {"--from-tick 99999", 64}, {"--from-bar 2 --from-tick 10", 64},
        {"--driver oss", 64},      {"--soundfont /etc/hostname", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunCli("play " + Song + " --capture " + Dir + "/x.tsv " + c.Option).Exit, c.Exit) << c.Option;
}

TEST_F(CliPlayTest, DevicesByNameOrNumber)
{
    EXPECT_EQ(RunCli("play " + Song + " --device 'QMPlayer Capture'").Exit, 0);
    // An unknown device name or an out-of-range number exits with 1, not with the usage code.
    EXPECT_EQ(RunCli("play " + Song + " --device 'No Such Device'").Exit, 1);
    EXPECT_EQ(RunCli("play " + Song + " --device 4000").Exit, 1);
}

TEST(CliLinks, NoQtButInTheSnapshotHelper)
{
    const TCommandRun cli = RunCommand(std::string("ldd ") + QM_CLI_PATH);
    ASSERT_EQ(cli.Exit, 0);
    EXPECT_EQ(cli.Out.find("libQt"), std::string::npos) << cli.Out;
    const std::string cliPath = QM_CLI_PATH;
    // The snapshot helper is looked for in the same directory as the CLI binary.
    const std::string helper = cliPath.substr(0, cliPath.rfind('/')) + "/qmplayer-snapshot";
    ASSERT_EQ(access(helper.c_str(), X_OK), 0) << helper;
    EXPECT_NE(RunCommand("ldd " + helper).Out.find("libQt6Gui"), std::string::npos);
}

}   // namespace
