// Stop leaves nothing sounding, and start/stop cycles leave nothing behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>

#include "SoundTestSupport.h"
#include "WavReader.h"

using namespace soundtest;

namespace {

// Long notes on many channels with the pedal down.
void HeldChords(TMidiFileBuf& song)
{
    // The pedal goes down on all 16 channels at tick 0, and each channel gets 3 notes 4 semitones
    // apart, starting two ticks per channel apart. That makes 48 notes and 16 pedal presses before
    // the pedal comes up at tick 5000.
    song.AddTempo(0, 480);
    for (int ch = 0; ch < 16; ++ch) {
        AddControl(song, 0, ch, 64, 127);
        for (int k = 0; k < 3; ++k)
            AddNote(song, ch * 2, 5000, ch, 48 + ch + k * 4);
        AddControl(song, 5000, ch, 64, 0);
    }
}

}   // namespace

TEST(StopSilence, StopMidSongReleasesEveryNoteAndThePedal)
{
    TInstance inst;
    TCaptureHandle capture;
    QMCaptureClear();
    TMidiFileBuf song(16);
    song.Allocate(1);
    HeldChords(song);
    TNotifyQueue queue;
    const TQMMidiNotifyTarget target = queue.Target();
    const TQMMidiPlayInfo info = PlayInfo(capture.Handle);
    ASSERT_NE(Play(inst.Get(), &target, &info, song.GetBlock(0)->Record()), 0u);
    // All 48 notes and 16 pedals are down after about 16 ms.
    while (QMCaptureCount() < 64)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Stop(inst.Get());
    const auto records = ReadCapture();
    EXPECT_EQ(HangingNotes(records), 0);
    // One release per sounding note and per pedal, then All Sound Off and
    // Reset All Controllers on each of the 16 channels used.
    EXPECT_EQ(records.size(), 64u + 48u + 16u + 32u);
    EXPECT_EQ(IsPlaying(inst.Get()), 0u);
}

TEST(StopSilence, ThousandStartStopCyclesLeaveNoNoteAndNoThread)
{
    TInstance inst;
    TCaptureHandle capture;
    QMCaptureClear();
    TMidiFileBuf song(16);
    song.Allocate(1);
    song.AddTempo(0, 3000);
    for (int i = 0; i < 200; ++i)
        AddNote(song, i, 50, i % 16, 30 + i % 60);
    const TQMMidiPlayInfo info = PlayInfo(capture.Handle);
    TNotifyQueue queue;
    const TQMMidiNotifyTarget target = queue.Target();
    const int threadsBefore = ThreadCount();
    // The cycles alternate between stopping at once, after a 200 to 800 us sleep, and after a
    // yield, so Stop meets the player thread at different stages.
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_NE(Play(inst.Get(), &target, &info, song.GetBlock(0)->Record()), 0u);
        if (cycle % 3 == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(200 + cycle % 7 * 100));
        else if (cycle % 3 == 2)
            std::this_thread::yield();
        Stop(inst.Get());
    }
    EXPECT_EQ(HangingNotes(ReadCapture()), 0);
    // An equal thread count after 1000 cycles shows that no cycle leaves a thread running.
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_EQ(IsPlaying(inst.Get()), 0u);
}

TEST(StopSilence, ANewPlayStopsTheOldOne)
{
    TInstance inst;
    TCaptureHandle capture;
    QMCaptureClear();
    TMidiFileBuf song(16);
    song.Allocate(1);
    HeldChords(song);
    const TQMMidiPlayInfo info = PlayInfo(capture.Handle);
    TNotifyQueue queue;
    const TQMMidiNotifyTarget target = queue.Target();
    ASSERT_NE(Play(inst.Get(), &target, &info, song.GetBlock(0)->Record()), 0u);
    while (QMCaptureCount() < 64)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The second Play starts while all 48 notes and the pedals are down. The hanging-note count
    // then shows what happened to those held notes.
    ASSERT_NE(Play(inst.Get(), &target, &info, song.GetBlock(0)->Record()), 0u);
    Stop(inst.Get());
    EXPECT_EQ(HangingNotes(ReadCapture()), 0);
}

TEST(StopSilence, NotesLeftOnBySongAreReleasedAtItsEnd)
{
    TInstance inst;
    TCaptureHandle capture;
    QMCaptureClear();
    TMidiFileBuf song(16);
    song.Allocate(1);
    TMidiSongEvent on;
    // A note on with no note off, followed by the pedal pressed at tick 10, leaves both on when
    // the song ends.
    on.SetMessage(MsgNoteOn, 0, 3, 70, 90);
    song.Add(on);
    AddControl(song, 10, 3, 64, 100);
    const TPlayResult r = PlayToEnd(inst.Get(), PlayInfo(capture.Handle), song);
    EXPECT_TRUE(r.Ended);
    EXPECT_EQ(HangingNotes(ReadCapture()), 0);
}

TEST(StopSilence, RenderedTailIsSilentAfterAStop)
{
    char dir[] = "/tmp/qmstoptailXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/stopped.wav";
    TQMRenderer* r = QMRenderOpen(path.c_str(), nullptr, 22050);
    // A null renderer is read as a missing soundfont. The folder is removed before skipping.
    if (!r) {
        rmdir(dir);
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    // Held chords with the pedal down, stopped while they sound.
    TMidiFileBuf song(16);
    song.Allocate(1);
    HeldChords(song);
    QMRenderLoad(r, song.GetBlock(0)->Record());
    // Rendering proceeds step by step until half a second, 11025 frames, exists. Every step before
    // that must report more to come.
    while (QMRenderFrames(r) < 22050 / 2)
        ASSERT_EQ(QMRenderStep(r), QM_RENDER_MORE);
    const int64_t stopFrame = static_cast<int64_t>(QMRenderFrames(r));
    QMRenderStop(r);
    // After QMRenderStop the next step must report the render as done, and closing must return 1.
    EXPECT_EQ(QMRenderStep(r), QM_RENDER_DONE);
    EXPECT_EQ(QMRenderClose(r), 1u);
    const TWav wav = ReadWav(path);
    unlink(path.c_str());
    rmdir(dir);
    ASSERT_TRUE(wav.Ok);
    // Loud before the stop, a short stretch after it, silent at its end.
    TWav before = wav;
    // Samples are interleaved two per frame, so keeping stopFrame x 2 samples keeps only the audio
    // before the stop.
    before.Samples.resize(size_t(stopFrame) * 2);
    EXPECT_GT(before.Peak(), 2000);
    // The file must run on past the stop by more than 22050 / 20 = 1102 frames, which is the
    // release stretch.
    EXPECT_GT(wav.Frames(), stopFrame + 22050 / 20);
    TWav tail = wav;
    // Only the last 22050 / 40 = 551 frames, about 25 ms, are kept. Their peak must be near
    // silence.
    tail.Samples.erase(tail.Samples.begin(), tail.Samples.begin() + (wav.Frames() - 22050 / 40) * 2);
    EXPECT_LT(tail.Peak(), 64) << "still sounding after the stop";
}
