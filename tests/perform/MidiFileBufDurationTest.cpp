/*
 * Checks GetDurationMs, which turns the sorted events into milliseconds. It applies each tempo
 * from its tick onward and adds each pause at the tempo in force where the pause sorts. The tests
 * cover defaults, truncation, large products, several blocks, saturation at the 32-bit limit and
 * negative times.
 */
#include "perform/MidiFileBuf.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One step of a test song: a tempo (bpm), a pause (units) or a note.
struct Step {
    // value is the bpm for Tempo and the pause units for Pause; Note ignores it.
    enum Kind { Tempo, Pause, Note } kind;
    int32_t time;
    int value = 0;
};

struct DurationCase {
    const char* name;
    std::vector<Step> steps;
    uint32_t ms;
};

// Steps at one time keep their order of adding, and the tempo and pause cases rely on that order.
TMidiFileBuf Build(const std::vector<Step>& steps)
{
    TMidiFileBuf buf(16);
    buf.Allocate(1);
    for (const Step& s : steps) {
        if (s.kind == Step::Tempo) {
            buf.AddTempo(s.time, s.value);
        } else if (s.kind == Step::Pause) {
            buf.AddPause(s.time, s.value);
        } else {
            TMidiSongEvent e;
            e.Time = s.time;
            e.SetMessage(MsgNoteOn, 0, 0, 60, 100);
            buf.Add(e);
        }
    }
    return buf;
}

TEST(MidiFileBufDurationTest, DurationTable)
{
    using S = Step;
    // 384 ticks at 120 bpm last 1000 ms, so 192 ticks make a quarter. Four pause units add 500 ms
    // at 120, one quarter's worth. "trailing tempo" gives 2000 because the song ends at tick 768.
    // Exact arithmetic gives 2000 ms for three quarters at 90, so the expected 1999 pins down a
    // truncation.
    const DurationCase cases[] = {
        {"empty", {}, 0},
        {"tempo only", {{S::Tempo, 0, 120}}, 0},
        {"two quarters at 120", {{S::Tempo, 0, 120}, {S::Note, 384}}, 1000},
        {"no tempo event plays at 120", {{S::Note, 384}}, 1000},
        {"pause of four units", {{S::Tempo, 0, 120}, {S::Note, 0}, {S::Pause, 192, 4}, {S::Note, 384}}, 1500},
        {"pause at the very end", {{S::Tempo, 0, 120}, {S::Note, 384}, {S::Pause, 384, 4}}, 1500},
        {"tempo change", {{S::Tempo, 0, 120}, {S::Note, 384}, {S::Tempo, 384, 60}, {S::Note, 768}}, 3000},
        {"pause before a tempo change counts at the old tempo",
         {{S::Tempo, 0, 120}, {S::Pause, 0, 4}, {S::Tempo, 384, 60}},
         1500},
        {"pause after a tempo change counts at the new tempo",
         {{S::Tempo, 0, 120}, {S::Note, 384}, {S::Tempo, 384, 60}, {S::Pause, 384, 4}},
         2000},
        {"trailing tempo ends the song", {{S::Tempo, 0, 120}, {S::Note, 384}, {S::Tempo, 768, 60}}, 2000},
        {"tempo changes at one time", {{S::Tempo, 0, 120}, {S::Tempo, 0, 60}, {S::Note, 192}}, 1000},
        {"one tick truncates", {{S::Tempo, 0, 120}, {S::Note, 1}}, 2},
        {"three quarters at 90 truncate", {{S::Tempo, 0, 90}, {S::Note, 576}}, 1999},
        // 4 BPM: 15 s a quarter; products beyond 32 bits must not wrap.
        {"very slow tempo", {{S::Tempo, 0, 4}, {S::Note, 192000}}, 15000000},
        {"slices of 96000 ticks", {{S::Tempo, 0, 7}, {S::Note, 96001}}, 4285758},
    };
    for (const auto& c : cases) {
        const TMidiFileBuf buf = Build(c.steps);
        EXPECT_EQ(buf.GetDurationMs(), c.ms) << c.name;
    }
}

TEST(MidiFileBufDurationTest, SpansBlocks)
{
    TMidiFileBuf buf(16);
    buf.Allocate(1);
    buf.AddTempo(0, 120);
    for (int32_t i = 1; i <= 3000; ++i) {
        TMidiSongEvent e;
        // 3000 steps of 48 ticks make 750 quarters, at 500 ms each.
        e.Time = i * 48;
        e.SetMessage(MsgNoteOff, 0, 0, 60, 0);
        buf.Add(e);
    }
    ASSERT_EQ(buf.GetCurrentBlock(), 2);
    EXPECT_EQ(buf.GetDurationMs(), 375000u);   // 3000 sixteenths at 120
}

TEST(MidiFileBufDurationTest, SaturatesInsteadOfWrapping)
{
    TMidiFileBuf buf(16);
    buf.Allocate(1);
    buf.AddTempo(0, 4);
    // Each pause is 0xFFFF units at 4 bpm, and the note sits at the largest int32 tick, so the sum
    // far exceeds 32 bits.
    for (int i = 0; i < 100; ++i)
        buf.AddPause(0, 0xFFFF);
    TMidiSongEvent e;
    e.Time = std::numeric_limits<int32_t>::max();
    e.SetMessage(MsgNoteOff, 0, 0, 60, 0);
    buf.Add(e);
    EXPECT_EQ(buf.GetDurationMs(), std::numeric_limits<uint32_t>::max());
}

TEST(MidiFileBufDurationTest, NegativeTimesNeverCountBackwards)
{
    TMidiFileBuf buf(16);
    buf.Allocate(1);
    buf.AddTempo(-384, 120);
    TMidiSongEvent e;
    e.Time = 384;
    e.SetMessage(MsgNoteOff, 0, 0, 60, 0);
    buf.Add(e);
    // 2000 ms is 768 ticks at 120, so the time from the tempo at -384 up to tick 384 counts in
    // full.
    EXPECT_EQ(buf.GetDurationMs(), 2000u);

    TMidiFileBuf early(16);
    early.Allocate(1);
    e.Time = -100;
    early.Add(e);
    // A lone event before tick 0 yields 0 rather than a negative or wrapped length.
    EXPECT_EQ(early.GetDurationMs(), 0u);
}

}   // namespace
