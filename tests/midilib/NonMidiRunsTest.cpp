// Songs whose blocks hold nothing but tempo, signature and pause events for
// long stretches play to their end on the live clock, asking for every block
// and without spinning.
#include <gtest/gtest.h>

#include <time.h>

#include "SoundTestSupport.h"
#include "support/DenseSongs.h"

using namespace soundtest;

namespace {

int64_t ProcessCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t WallNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}   // namespace

TEST(NonMidiRuns, BlocksOfSignaturesOnlyPlayToTheEndWithoutSpinning)
{
    TInstance inst;
    TCaptureHandle capture;
    ASSERT_EQ(capture.Status, QM_MIDI_OK);
    QMCaptureClear();
    TMidiFileBuf song(16);
    // About a second of play: 4 staves of 1,500 bars, blocks 1 to 5 without a message.
    MakeRestsAndSignatures(song, 4, 1500, 200);
    ASSERT_GE(song.GetCurrentBlock(), 5);
    const int64_t cpu0 = ProcessCpuNs();
    const int64_t wall0 = WallNs();
    const TPlayResult r = PlayToEnd(inst.Get(), PlayInfo(capture.Handle), song, std::chrono::seconds(30));
    const int64_t cpu = ProcessCpuNs() - cpu0;
    const int64_t wall = WallNs() - wall0;
    EXPECT_TRUE(r.Ended);
    EXPECT_EQ(r.Loads, song.GetCurrentBlock());
    // Both notes went out, the last one at the song's end.
    const auto records = ReadCapture();
    int noteOns = 0;
    int64_t lastOnNs = 0;
    for (const auto& rec : records)
        if ((rec.Message & 0xF0) == 0x90) {
            ++noteOns;
            lastOnNs = rec.TimeNs;
        }
    EXPECT_EQ(noteOns, 2);
    EXPECT_GE(lastOnNs, int64_t(song.GetDurationMs() - 1) * 1000000);
    // A thread spinning through the play would use a core for all of it.
    EXPECT_LT(cpu, wall / 4) << "cpu " << cpu / 1000000 << " ms in " << wall / 1000000 << " ms";
}

TEST(NonMidiRuns, RequestsFollowWhatWasConsumedWhateverItsKind)
{
    // A block of signatures then blocks of notes: the request for the notes
    // comes although no message was sent yet.
    TInstance inst;
    TCaptureHandle capture;
    QMCaptureClear();
    TMidiFileBuf song(16);
    song.Allocate(8);
    song.AddTempo(0, 6000);
    for (int i = 0; i < 3 * 1024; ++i)
        song.AddTimeSignature(i / 4, 4, 2);
    for (int i = 0; i < 1500; ++i)
        AddNote(song, 1000 + i, 1, i % 16, 40 + i % 40);
    const TPlayResult r = PlayToEnd(inst.Get(), PlayInfo(capture.Handle), song, std::chrono::seconds(30));
    EXPECT_TRUE(r.Ended);
    EXPECT_EQ(r.Loads, song.GetCurrentBlock());
    EXPECT_EQ(QMCaptureCount(), 3000u);
    EXPECT_EQ(HangingNotes(ReadCapture()), 0);
}
