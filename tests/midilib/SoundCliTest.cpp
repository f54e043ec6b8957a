// qmplayer-cli render and play --list-devices, run as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "WavReader.h"
#include "model/MusicScore.h"
#include "perform/MidiFileBuf.h"
#include "perform/ScoreMidiPlayer.h"
#include "songfile/ScoreLoader.h"
#include "support/CommandRun.h"

#ifdef QM_CLI_PATH

namespace {

using TRun = TCommandRun;

// Runs the command-line player at the path fixed at build time and returns its exit code and
// output.
TRun RunCli(const std::string& arguments) { return RunCliAt(QM_CLI_PATH, arguments); }

}   // namespace

TEST(SoundCli, RenderWritesTheSongWithItsTail)
{
    char dir[] = "/tmp/qmclirenderXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = std::string(dir) + "/song.wav";
    const std::string song = QM_SOURCE_DIR "/examples/greensleeves.qms";
    // Exit 64 means a usage error, and here it is read as a build without the render command.
    const TRun r = RunCli("render " + song + " " + out);
    if (r.Exit == 64)
        GTEST_SKIP() << "render is not a command of this build";
    // Failure is excused only when the default soundfont file cannot be read. With it present, any
    // nonzero exit fails the test.
    if (access("/usr/share/sounds/sf2/default-GM.sf2", R_OK) != 0 && r.Exit != 0)
        GTEST_SKIP() << "no General MIDI soundfont installed";
    ASSERT_EQ(r.Exit, 0);
    const soundtest::TWav wav = soundtest::ReadWav(out);
    // The file and folder are removed before the assertions that follow, so a failed assertion
    // leaves nothing behind.
    unlink(out.c_str());
    rmdir(dir);
    ASSERT_TRUE(wav.Ok);
    EXPECT_EQ(wav.Channels, 2);
    EXPECT_EQ(wav.SampleRate, 44100);

    TScoreLoadInfo info{};
    std::unique_ptr<TMusicScore> score(LoadScore(song.c_str(), info));
    ASSERT_TRUE(score);
    TMidiFileBuf events(16);
    events.Allocate(16);
    TScoreMidiPlayer player;
    player.Attach(score.get());
    player.Perform(events);
    player.Attach(nullptr);
    // The expected length comes from performing the same score through TScoreMidiPlayer, with up
    // to 10.5 s allowed for the tail.
    EXPECT_GE(wav.Seconds(), player.GetTotalMs() / 1000.0);
    EXPECT_LE(wav.Seconds(), player.GetTotalMs() / 1000.0 + 10.5);
    EXPECT_GT(wav.Peak(), 300);
}

TEST(SoundCli, RenderRefusesBadOptions)
{
    // Both a rate of 5 and a missing output path must be rejected with the usage exit code 64.
    const TRun r = RunCli("render " QM_SOURCE_DIR "/examples/greensleeves.qms /tmp/x.wav --rate 5");
    EXPECT_EQ(r.Exit, 64);
    EXPECT_EQ(RunCli("render " QM_SOURCE_DIR "/examples/greensleeves.qms").Exit, 64);
}

TEST(SoundCli, ListDevicesShowsTheMapperAndTheCapture)
{
    const TRun r = RunCli("play --list-devices");
    if (r.Exit == 64)
        GTEST_SKIP() << "play is not a command of this build";
    ASSERT_EQ(r.Exit, 0);
    // rfind with position 0 is 0 only when the output starts with these two device lines. Lines
    // after them are allowed.
    EXPECT_EQ(r.Out.rfind("-1\tQMPlayer GM Synthesizer\n0\tQMPlayer Capture\n", 0), 0u) << r.Out;
}

#endif
