// The offline output: the song rendered on the sample clock into a WAV file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "SoundTestSupport.h"
#include "WavReader.h"
#include "model/MusicScore.h"
#include "perform/ScoreMidiPlayer.h"
#include "songfile/ScoreLoader.h"

using namespace soundtest;

namespace {

// Each test gets its own folder from mkdtemp with out.wav inside it. TearDown removes the file
// first, because rmdir only removes an empty folder.
class OfflineRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
        // and not a string literal.
        char dir[] = "/tmp/qmofflineXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        Folder = dir;
        Path = Folder + "/out.wav";
    }
    void TearDown() override
    {
        unlink(Path.c_str());
        rmdir(Folder.c_str());
    }
    // Renders the song; false when no soundfont can be had.
    bool Render(const TMidiFileBuf& song, TPlayResult& result)
    {
        TQMMidiHandle h = 0;
        // A failed open makes Render return false, and the tests read that as a missing soundfont
        // and skip. The nullptr leaves the soundfont choice to the library, and 44100 is the
        // sample rate the WAV checks expect.
        if (QMOfflineOpen(&h, Path.c_str(), nullptr, 44100) != QM_MIDI_OK)
            return false;
        result = PlayToEnd(Inst.Get(), PlayInfo(h), song, std::chrono::seconds(120));
        // PlayToEnd has already called Stop. Closing the handle comes next, and the tests read the
        // WAV only after Render returns.
        QMmidiOutClose(h);
        return true;
    }
    TInstance Inst;
    std::string Folder;
    std::string Path;
};

}   // namespace

// At the default 120 BPM, 192 ticks are 500 ms. So the third note starts at 1000 ms, the pause at
// tick 384 pushes it 500 ms later, and it ends at 2000 ms.
TEST_F(OfflineRender, SongBecomesAStereoWavOfItsLengthPlusTail)
{
    TMidiFileBuf song(16);
    song.Allocate(1);
    TMidiSongEvent program;
    program.SetMessage(MsgProgramChange, 0, 0, 0, 0);
    song.Add(program);
    AddNote(song, 0, 192, 0, 60);
    AddNote(song, 192, 192, 0, 64);
    song.AddPause(384, 4);            // 500 ms more
    AddNote(song, 384, 192, 0, 67);   // ends at 1500 + 500 ms
    TPlayResult r;
    if (!Render(song, r))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    EXPECT_TRUE(r.Ended);
    const TWav wav = ReadWav(Path);
    ASSERT_TRUE(wav.Ok);
    EXPECT_EQ(wav.Channels, 2);
    EXPECT_EQ(wav.SampleRate, 44100);
    EXPECT_EQ(wav.Bits, 16);
    // The file must cover the whole song and may run at most 10.5 s longer, which leaves room for
    // the synthesizer's release tail.
    EXPECT_GE(wav.Seconds(), song.GetDurationMs() / 1000.0);
    EXPECT_LE(wav.Seconds(), song.GetDurationMs() / 1000.0 + 10.5);
    EXPECT_GT(wav.Peak(), 300);
    // The first note sounds at once, the third after the pause.
    const int64_t first = wav.FirstFrameAbove(200);
    EXPECT_GE(first, 0);
    // 44100 / 20 is 2205 frames, so the first note must be heard within 50 ms of the file's start.
    EXPECT_LT(first, 44100 / 20);
}

TEST_F(OfflineRender, NoteStartsWithinARenderBlockOfItsFrame)
{
    // The same note at the song start and at frame 13919.06: the onsets in
    // the files lie that far apart, give or take half of the synthesizer's
    // render block, whatever the audio period.
    auto onsetOf = [&](int32_t tick, int64_t& onset) {
        TMidiFileBuf song(16);
        song.Allocate(1);
        // Tick 101 lies at 101 x 3125 us = 315.625 ms, which is 315.625 x 44.1 = 13919.06 frames.
        // The two onsets are compared against that frame count.
        song.AddTempo(0, 100);   // 600000 us per quarter: 3125 us per tick
        TMidiSongEvent program;
        program.SetMessage(MsgProgramChange, 0, 0, 0, 0);
        song.Add(program);
        AddNote(song, tick, 96, 0, 72);
        TPlayResult r;
        if (!Render(song, r))
            return false;
        const TWav wav = ReadWav(Path);
        // An unreadable file gives -1, which the ASSERT_GE checks below then reject.
        onset = wav.Ok ? wav.FirstFrameAbove(100) : -1;
        return true;
    };
    int64_t atZero = 0, later = 0;
    // Only the first render may skip for want of a soundfont. Once it has worked, the second
    // render must work too.
    if (!onsetOf(0, atZero))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    ASSERT_TRUE(onsetOf(101, later));   // 315.625 ms
    ASSERT_GE(atZero, 0);
    ASSERT_GE(later, 0);
    // The window reaches 31 frames below and 32 above 13919, so it spans 64 frames around the
    // expected gap.
    EXPECT_GE(later - atZero, 13919 - 31);
    EXPECT_LE(later - atZero, 13919 + 32);
}

TEST_F(OfflineRender, ExampleSongRendersToItsTotalLength)
{
    TScoreLoadInfo info{};
    std::unique_ptr<TMusicScore> score(LoadScore(QM_SOURCE_DIR "/examples/greensleeves.qms", info));
    ASSERT_TRUE(score);
    TMidiFileBuf song(16);
    song.Allocate(16);
    TScoreMidiPlayer player;
    player.Attach(score.get());
    player.Perform(song);
    ASSERT_GT(song.EventCount(), 2);
    TPlayResult r;
    if (!Render(song, r))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    EXPECT_TRUE(r.Ended);
    const TWav wav = ReadWav(Path);
    ASSERT_TRUE(wav.Ok);
    const double total = player.GetTotalMs() / 1000.0;
    EXPECT_GE(wav.Seconds(), total);
    EXPECT_LE(wav.Seconds(), total + 10.5);
    EXPECT_GT(wav.Peak(), 300);
    // Not silent towards the end of the song either.
    const int64_t lastSecond = static_cast<int64_t>((total - 1.5) * wav.SampleRate);
    EXPECT_GE(wav.FirstFrameAbove(300, lastSecond > 0 ? lastSecond : 0), 0);
    player.Attach(nullptr);
}

TEST_F(OfflineRender, StopMidRenderLeavesACompleteFile)
{
    TMidiFileBuf song(16);
    song.Allocate(1);
    // The pause delays everything at or after tick 0, so the note would sound only after 65535 x
    // 125 ms, about 8192 s. The render is stopped long before that.
    song.AddPause(0, 65535);   // hours of silence
    AddNote(song, 0, 100, 0, 60);
    TQMMidiHandle h = 0;
    if (QMOfflineOpen(&h, Path.c_str(), nullptr, 22050) != QM_MIDI_OK)
        GTEST_SKIP() << "no General MIDI soundfont installed";
    TNotifyQueue queue;
    const TQMMidiNotifyTarget target = queue.Target();
    const TQMMidiPlayInfo info = PlayInfo(h);
    // Play is called directly here, rather than through PlayToEnd, so that the test can stop the
    // song partway through.
    ASSERT_NE(Play(Inst.Get(), &target, &info, song.GetBlock(0)->Record()), 0u);
    // This polls every millisecond until one second of audio at 22050 Hz has been rendered. It has
    // no timeout of its own.
    while (QMOfflineFrames(h) < 22050)
        usleep(1000);
    Stop(Inst.Get());
    QMmidiOutClose(h);
    const TWav wav = ReadWav(Path);
    ASSERT_TRUE(wav.Ok);
    EXPECT_EQ(wav.SampleRate, 22050);
    EXPECT_GE(wav.Frames(), 22050);
}

TEST(OfflineOpen, RefusesWhatItCannotWrite)
{
    // The handle starts at a nonzero value so the test can see that a failed open resets it to 0.
    TQMMidiHandle h = 5;
    EXPECT_NE(QMOfflineOpen(&h, "/nonexistent-folder/x.wav", nullptr, 44100), QM_MIDI_OK);
    EXPECT_EQ(h, 0u);
    EXPECT_NE(QMOfflineOpen(&h, "/tmp/x.wav", "/nonexistent.sf2", 44100), QM_MIDI_OK);
    // A rate of 1 must be refused just like an unwritable path, a missing soundfont or a null
    // path.
    EXPECT_NE(QMOfflineOpen(&h, "/tmp/x.wav", nullptr, 1), QM_MIDI_OK);
    EXPECT_NE(QMOfflineOpen(&h, nullptr, nullptr, 44100), QM_MIDI_OK);
}
