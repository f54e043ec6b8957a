// The timeline's schedule: tempo map, pauses, block queue and positions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "midilib/SongTimeline.h"

using qmmidi::TScaledTime;
using qmmidi::TSongTimeline;
using qmmidi::TTimedMessage;

namespace {

// The last byte 0x00 marks a plain message. The other helpers use 0x10 for tempo and 0x40 for
// pause.
TQMMidiEventRecord Note(int32_t tick, int key = 60) { return {tick, 0x90, static_cast<uint8_t>(key), 100, 0x00}; }

TQMMidiEventRecord Tempo(int32_t tick, uint32_t us)
{
    // The tempo in microseconds is spread over three bytes, low byte first. For example, 250000 is
    // 0x03D090, stored as 0x90, 0xD0, 0x03.
    return {tick, static_cast<uint8_t>(us), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us >> 16), 0x10};
}

TQMMidiEventRecord Pause(int32_t tick, uint32_t units)
{
    // A pause length is two bytes, low byte first, so 65535 units is the largest that fits.
    return {tick, static_cast<uint8_t>(units), static_cast<uint8_t>(units >> 8), 0, 0x40};
}

TQMMidiBlockRecord Block(const std::vector<TQMMidiEventRecord>& events)
{
    TQMMidiBlockRecord b{};
    // The events vector must not hold more records than the block has room for.
    b.Count = static_cast<int16_t>(events.size());
    std::memcpy(b.Events, events.data(), events.size() * sizeof(TQMMidiEventRecord));
    return b;
}

// Every message's time in nanoseconds, in order.
std::vector<int64_t> Times(TSongTimeline& t)
{
    std::vector<int64_t> out;
    TTimedMessage m;
    // This drains the timeline through Peek and Pop. Tests that query positions call it first so
    // the whole block is scheduled before TickAt is asked.
    while (t.Peek(m)) {
        out.push_back(m.TimeNs());
        t.Pop();
    }
    return out;
}

constexpr int64_t Ms = 1000000;

}   // namespace

TEST(SongTimeline, DefaultTempoIs120Bpm)
{
    TSongTimeline t;
    // At 500000 us per quarter and 192 ticks per quarter, ticks 192 and 384 fall at 500 and 1000
    // ms.
    auto b = Block({Note(0), Note(192), Note(384)});
    t.AddBlock(&b);
    EXPECT_EQ(Times(t), (std::vector<int64_t>{0, 500 * Ms, 1000 * Ms}));
}

TEST(SongTimeline, TempoChangeScalesWhatFollows)
{
    TSongTimeline t;
    auto b = Block({Note(0), Tempo(192, 250000), Note(192), Note(384), Tempo(384, 1000000), Note(576)});
    t.AddBlock(&b);
    // Tick 384 lands at 500 + 192 x 250000 / 192 us = 750 ms. After the 1 s quarter set at tick
    // 384, tick 576 lands at 750 + 1000 = 1750 ms.
    EXPECT_EQ(Times(t), (std::vector<int64_t>{0, 500 * Ms, 750 * Ms, 1750 * Ms}));
}

TEST(SongTimeline, PauseStopsTheClockForItsLength)
{
    TSongTimeline t;
    // 4 units of 48 ticks at 120 BPM: 500 ms.
    auto b = Block({Note(0), Pause(192, 4), Note(192), Note(384)});
    t.AddBlock(&b);
    // The note at tick 192 that follows the pause moves from 500 to 1000 ms, and every later note
    // shifts by the same 500 ms.
    EXPECT_EQ(Times(t), (std::vector<int64_t>{0, 1000 * Ms, 1500 * Ms}));
}

TEST(SongTimeline, PositionStandsStillDuringAPause)
{
    TSongTimeline t;
    auto b = Block({Note(0), Pause(192, 4), Note(384)});
    t.AddBlock(&b);
    Times(t);
    // TickAt takes time scaled by 192, that is nanoseconds times ticks per quarter, so tick
    // arithmetic stays in whole numbers.
    auto at = [&](int64_t ns) { return t.TickAt(TScaledTime(ns) * 192); };
    EXPECT_EQ(at(250 * Ms), 96);
    EXPECT_EQ(at(500 * Ms), 192);
    EXPECT_EQ(at(800 * Ms), 192);
    // From 500 to 1000 ms the pause holds the position at tick 192. The clock then resumes, so
    // 1250 ms gives 192 + 96.
    EXPECT_EQ(at(1000 * Ms), 192);
    EXPECT_EQ(at(1250 * Ms), 288);
}

TEST(SongTimeline, PositionFollowsTempoChanges)
{
    TSongTimeline t;
    auto b = Block({Note(0), Tempo(192, 250000), Note(960)});
    t.AddBlock(&b);
    Times(t);
    int32_t last = -1;
    for (int64_t ns = 0; ns <= 1500 * Ms; ns += 10 * Ms) {
        const int32_t tick = t.TickAt(TScaledTime(ns) * 192);
        EXPECT_GE(tick, last);
        last = tick;
    }
    EXPECT_EQ(t.TickAt(TScaledTime(500 * Ms) * 192), 192);
    // The position is 192 at 500 ms. At the new tempo of 250000 us per quarter, another 192 ticks
    // take 250 ms, giving 384 at 750 ms.
    EXPECT_EQ(t.TickAt(TScaledTime(750 * Ms) * 192), 384);
}

TEST(SongTimeline, LongSongsDoNotDrift)
{
    // 10 minutes at alternating tempos, changed 180 times: the end lies
    // exactly where the tempo map puts it.
    TSongTimeline t;
    std::vector<TQMMidiEventRecord> events;
    int32_t tick = 0;
    TScaledTime expect = 0;
    for (int i = 0; i < 180; ++i) {
        const uint32_t us = (i % 2) ? 400000 : 600000;
        events.push_back(Tempo(tick, us));
        const int32_t len = 3 * 192 + 17;   // not a whole number of milliseconds
        events.push_back(Note(tick));
        tick += len;
        // The expected end is summed in scaled units and divided by 192 only once. A 593-tick span
        // at 400000 us is 1235416.67 us, a fraction that rounding per span would accumulate.
        expect += TScaledTime(len) * us * 1000;
    }
    events.push_back(Note(tick));
    TQMMidiBlockRecord b = Block(events);
    t.AddBlock(&b);
    const auto times = Times(t);
    EXPECT_EQ(times.back(), static_cast<int64_t>(expect / 192));
}

TEST(SongTimeline, ZeroTempoKeepsTheTempoInForce)
{
    TSongTimeline t;
    auto b = Block({Tempo(0, 0), Note(192)});
    t.AddBlock(&b);
    // A tempo of 0 is ignored, so 120 BPM stays in force and tick 192 still falls at 500 ms.
    EXPECT_EQ(Times(t), (std::vector<int64_t>{500 * Ms}));
}

TEST(SongTimeline, LongestPauseIsScheduledNotWaitedFor)
{
    TSongTimeline t;
    auto b = Block({Pause(0, 65535), Note(0)});
    t.AddBlock(&b);
    // 65535 x 48 ticks at 120 BPM.
    EXPECT_EQ(Times(t), (std::vector<int64_t>{65535LL * 125 * Ms}));
}

TEST(SongTimeline, SignaturesAndUnknownKindsAreSkipped)
{
    TSongTimeline t;
    auto b = Block({{0, 4, 2, 0, 0x20}, {0, 1, 0, 0, 0x30}, {0, 1, 2, 3, 0x70}, {0, 1, 2, 3, 0xF0}, Note(96)});
    t.AddBlock(&b);
    // None of the first four records yields a time. Only the note at tick 96 does, at 250 ms.
    EXPECT_EQ(Times(t), (std::vector<int64_t>{250 * Ms}));
}

TEST(SongTimeline, TimesNeverRunBackwards)
{
    TSongTimeline t;
    auto b = Block({Note(192), Note(-500), Note(96)});
    t.AddBlock(&b);
    // Ticks earlier than the last scheduled one are held at its time (500 ms) rather than moving
    // back.
    EXPECT_EQ(Times(t), (std::vector<int64_t>{500 * Ms, 500 * Ms, 500 * Ms}));
}

TEST(SongTimeline, CountsOutsideTheBlockAreClamped)
{
    TSongTimeline t;
    TQMMidiBlockRecord negative{};
    negative.Count = -3;
    // A negative count counts as zero events. That is a partial block, so the song's blocks are
    // complete.
    t.AddBlock(&negative);
    EXPECT_TRUE(t.BlocksComplete());
    EXPECT_EQ(t.Remaining(), 0);

    TSongTimeline big;
    TQMMidiBlockRecord b{};
    // A count above the block size is cut to QM_MIDI_BLOCK_EVENTS. The block then counts as full,
    // so more blocks are awaited.
    b.Count = 30000;
    for (int i = 0; i < QM_MIDI_BLOCK_EVENTS; ++i)
        b.Events[i] = Note(i);
    big.AddBlock(&b);
    EXPECT_EQ(big.Remaining(), QM_MIDI_BLOCK_EVENTS);
    EXPECT_FALSE(big.BlocksComplete());
}

TEST(SongTimeline, APartialBlockIsTheLast)
{
    TSongTimeline t;
    TQMMidiBlockRecord full{};
    full.Count = QM_MIDI_BLOCK_EVENTS;
    for (int i = 0; i < QM_MIDI_BLOCK_EVENTS; ++i)
        full.Events[i] = Note(i);
    t.AddBlock(&full);
    EXPECT_FALSE(t.BlocksComplete());
    auto last = Block({Note(2000)});
    t.AddBlock(&last);
    EXPECT_TRUE(t.BlocksComplete());
    // Remaining counts the queued events of both blocks, the full one and the partial last one.
    EXPECT_EQ(t.Remaining(), QM_MIDI_BLOCK_EVENTS + 1);
    EXPECT_EQ(Times(t).size(), size_t(QM_MIDI_BLOCK_EVENTS + 1));
}

TEST(SongTimeline, NullBlockEndsTheSong)
{
    TSongTimeline t;
    TQMMidiBlockRecord full{};
    full.Count = QM_MIDI_BLOCK_EVENTS;
    t.AddBlock(&full);
    // A null block after a full one marks the song as finished, even though the full block alone
    // would ask for more.
    t.AddBlock(nullptr);
    EXPECT_TRUE(t.BlocksComplete());
}

TEST(SongTimeline, EndIncludesATrailingPause)
{
    TSongTimeline t;
    auto b = Block({Note(0), Pause(192, 4)});
    t.AddBlock(&b);
    Times(t);
    // The end time includes the trailing pause, 500 + 500 ms, but the end tick stays where the
    // pause begins.
    EXPECT_EQ(static_cast<int64_t>(t.EndScaled() / 192), 1000 * Ms);
    EXPECT_EQ(t.EndTick(), 192);
}
