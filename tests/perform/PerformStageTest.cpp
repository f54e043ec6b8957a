// The performance stage against a buffer fed event by event: tens of
// thousands of events, many far ahead and many of equal time, into buffers
// that overflow early, late or not at all, and the edge where the stage
// starts dropping what can no longer reach a full buffer.
#include <gtest/gtest.h>

#include <random>

#include "PerformTestSongs.h"
#include "perform/ItemPerform.h"

using namespace perftest;

namespace {

constexpr int32_t Window = 100;

TMidiSongEvent Message(int32_t time, int kind, int n)
{
    TMidiSongEvent e;
    e.Time = time;
    const int data2 = kind == MsgNoteOn ? 100 : kind == MsgControlChange ? (n % 2 ? 127 : 0) : n / 128 % 128;
    const int data1 = kind == MsgControlChange ? TMidiSongEvent::SustainController
        : kind == MsgPitchBend                 ? n % 128
                                               : 60 + n % 12;
    e.SetMessage(kind, 0, n % 16, data1, data2);
    return e;
}

struct TRun {
    std::vector<TEv> Plain, Staged;
    bool PlainOverflow = false, StagedOverflow = false;
    int Skipped = 0;
};

// Window w holds events from w * Window on. Events that the stage says can
// no longer reach the buffer are not even sent, as a sweep stops there; the
// plain buffer gets them all.
TRun RunBoth(int blocks, int growBy, const std::vector<std::vector<TMidiSongEvent>>& windows)
{
    TRun run;
    TMidiFileBuf plain(growBy), staged(growBy);
    plain.Allocate(blocks);
    staged.Allocate(blocks);
    {
        TPerformStage stage(staged);
        for (size_t w = 0; w < windows.size(); ++w) {
            for (const TMidiSongEvent& e : windows[w]) {
                plain.Add(e);
                if (PerformanceDropsFrom(staged, e.Time))
                    ++run.Skipped;
                else
                    AddPerformedEvent(staged, e);
            }
            stage.Release(int64_t(w + 1) * Window);
        }
    }
    run.Plain = AllEvents(plain);
    run.Staged = AllEvents(staged);
    run.PlainOverflow = plain.HasOverflowed();
    run.StagedOverflow = staged.HasOverflowed();
    return run;
}

struct TRandomCase {
    const char* Name;
    int Blocks;
    int GrowBy;
    int Windows;
    int PerWindow;
    int Ahead;   // the farthest an event goes past its window, in ticks
};

class PerformStageRandom : public testing::TestWithParam<TRandomCase> { };

TEST_P(PerformStageRandom, HandsOverWhatAPlainBufferKeeps)
{
    const TRandomCase& c = GetParam();
    std::mt19937 rng(7);
    const int kinds[] = {MsgNoteOn, MsgNoteOff, MsgControlChange, MsgPitchBend};   // every sort priority
    std::vector<std::vector<TMidiSongEvent>> windows(size_t(c.Windows));
    int n = 0;
    for (int w = 0; w < c.Windows; ++w)
        for (int i = 0; i < c.PerWindow; ++i, ++n) {
            // Coarse times, so that many events share one.
            const int32_t time = w * Window + int32_t(rng() % uint32_t(Window + c.Ahead)) / 10 * 10;
            windows[size_t(w)].push_back(Message(time, kinds[rng() % 4], n));
        }
    const TRun run = RunBoth(c.Blocks, c.GrowBy, windows);
    EXPECT_EQ(run.StagedOverflow, run.PlainOverflow);
    EXPECT_EQ(run.Staged, run.Plain);
    if (run.PlainOverflow && c.Blocks == 1) {
        EXPECT_GT(run.Skipped, 0) << "nothing was found beyond the full buffer";
    }
}

INSTANTIATE_TEST_SUITE_P(Buffers, PerformStageRandom,
                         testing::Values(TRandomCase{"NoOverflow", 64, 16, 50, 800, 3000},
                                         TRandomCase{"OverflowInTheFirstWindow", 1, 0, 3, 30000, 20000},
                                         TRandomCase{"OverflowAfterManyWindows", 8, 0, 400, 120, 5000},
                                         TRandomCase{"FarAheadOfAFullBuffer", 1, 0, 60, 1500, 100000}),
                         [](const testing::TestParamInfo<TRandomCase>& info) { return std::string(info.param.Name); });

// One block: 1023 notes at 100 and a flood of bends at 200, enough for the
// stage to start dropping; the 1024th place and the overflow are then decided
// by a last event sent at the edge.
struct TEdgeCase {
    const char* Name;
    int32_t Time;   // of the last event; none when negative
    int Kind;
};

class PerformStageEdge : public testing::TestWithParam<TEdgeCase> { };

TEST_P(PerformStageEdge, TheLastEventGoesWhereAPlainBufferPutsIt)
{
    const TEdgeCase& c = GetParam();
    std::vector<TMidiSongEvent> events;
    for (int i = 0; i < 1023; ++i)
        events.push_back(Message(100, MsgNoteOn, i));
    for (int i = 0; i < 20000; ++i)
        events.push_back(Message(200, MsgPitchBend, i));
    if (c.Time >= 0)
        events.push_back(Message(c.Time, c.Kind, 5));
    const TRun run = RunBoth(1, 0, {events});
    EXPECT_TRUE(run.PlainOverflow);
    EXPECT_EQ(run.StagedOverflow, run.PlainOverflow);
    EXPECT_EQ(run.Staged, run.Plain);
}

INSTANTIATE_TEST_SUITE_P(Buffers, PerformStageEdge,
                         testing::Values(TEdgeCase{"NothingMore", -1, 0},
                                         TEdgeCase{"EarlierPriorityAtTheSameTime", 200, MsgNoteOff},
                                         TEdgeCase{"SamePriorityAtTheSameTime", 200, MsgPitchBend},
                                         TEdgeCase{"OneTickEarlier", 199, MsgNoteOn},
                                         TEdgeCase{"Later", 201, MsgNoteOff}),
                         [](const testing::TestParamInfo<TEdgeCase>& info) { return std::string(info.param.Name); });

}   // namespace
