/*
 * Builds play buffers directly, event by event, without going through a MIDI file. MakeDenseSong
 * repeats randomly chosen sections until at least the requested number of blocks is filled, and
 * MakeRestsAndSignatures lays time signature events between one opening and one closing note. Both
 * go through the small helpers Message, Note and Tempo, which fill a TMidiSongEvent and Add it to
 * the buffer. The song comes from a seeded std::mt19937, so a given seed always gives the same
 * events.
 */
#include "DenseSongs.h"

#include <random>

#include "perform/MidiFileBuf.h"

namespace {

void Message(TMidiFileBuf& song, int32_t tick, int kind, int channel, int d1, int d2)
{
    TMidiSongEvent e;
    e.Time = tick;
    e.SetMessage(kind, 0, channel, d1, d2);
    song.Add(e);
}

void Note(TMidiFileBuf& song, int32_t tick, int32_t length, int channel, int key, int velocity)
{
    Message(song, tick, MsgNoteOn, channel, key, velocity);
    // The release is a note-off with velocity 0 at tick + length; both events are added in call
    // order.
    Message(song, tick + length, MsgNoteOff, channel, key, 0);
}

// Packs the microseconds per quarter low byte first into Status, Data1 and Data2, and keeps the
// event type in the upper four bits of Flags. For example, 500000 (0x07A120) gives 0x20, 0xA1,
// 0x07. Bits above 24 are dropped.
void Tempo(TMidiFileBuf& song, int32_t tick, uint32_t us)
{
    TMidiSongEvent e;
    e.Time = tick;
    e.Status = static_cast<uint8_t>(us & 0xFF);
    e.Data1 = static_cast<uint8_t>(us >> 8 & 0xFF);
    e.Data2 = static_cast<uint8_t>(us >> 16 & 0xFF);
    e.Flags = static_cast<uint8_t>(EventTempo << 4);
    song.Add(e);
}

}   // namespace

void MakeDenseSong(TMidiFileBuf& song, int blocks, uint32_t seed)
{
    // Twelve ticks is a 64th only at 192 ticks per quarter.
    constexpr int Step = 12;   // a 64th note
    constexpr int DrumChannel = 9;
    std::mt19937 random(seed);
    // The count is checked only at the start of a section, so the last section can go past wanted.
    // The extra block allocated leaves room for that overshoot.
    const int32_t wanted = blocks * TMidiFileBuf::BlockEvents;
    song.Allocate(blocks + 1);
    // Values for AddTempo, taken in turn by section number modulo 4.
    static const int bpms[] = {480, 600, 720, 540};
    // A section of 64 steps, played twice in a row (a repeat), then the next one.
    for (int section = 0; song.EventCount() < wanted; ++section) {
        const int32_t sectionTicks = 64 * Step;
        // Each section spans two passes of 768 ticks, so section 1 starts at 1536.
        const int32_t start = section * 2 * sectionTicks;
        song.AddTempo(start, bpms[section % 4]);
        for (int ch = 0; ch < 4; ++ch)
            Message(song, start, MsgProgramChange, ch, (section * 7 + ch * 16) % 128, 0);
        struct TStepNotes {
            int Keys[6];
            int Count;
        };
        TStepNotes steps[64];
        for (auto& s : steps) {
            // Three to six notes per step, which fits Keys[6]; keys lie from 36 to 95.
            s.Count = 3 + static_cast<int>(random() % 4);
            for (int k = 0; k < s.Count; ++k)
                s.Keys[k] = 36 + static_cast<int>(random() % 60);
        }
        for (int pass = 0; pass < 2; ++pass) {
            const int32_t base = start + pass * sectionTicks;
            for (int i = 0; i < 64; ++i) {
                const int32_t t = base + i * Step;
                for (int k = 0; k < steps[i].Count; ++k)
                    Note(song, t, Step * (1 + k % 3), k % 4, steps[i].Keys[k], 60 + k * 10);
                // Key 36 on every fourth step and 42 on the others, each lasting half a step, on
                // channel index 9.
                Note(song, t, Step / 2, DrumChannel, i % 4 == 0 ? 36 : 42, 100);
                // Controller 7 on one of the first four channels, with a value from 80 to 119.
                Message(song, t, MsgControlChange, i % 4, 7, 80 + i % 40);
            }
            // A fermata at the end of the pass.
            song.AddPause(base + sectionTicks - Step, 4);
        }
    }
}

void MakeRestsAndSignatures(TMidiFileBuf& song, int staves, int bars, uint32_t quarterUs)
{
    constexpr int QuarterTicks = 192;
    // Reserves space for one signature per staff and bar, plus two blocks for the tempo and the
    // two notes.
    song.Allocate(staves * bars / TMidiFileBuf::BlockEvents + 2);
    Tempo(song, 0, quarterUs);
    Note(song, 0, 24, 0, 60, 100);
    int32_t t = 0;
    for (int bar = 0; bar < bars; ++bar) {
        // Odd bars get three beats and even bars four, for every staff at the same tick.
        const bool threeFour = bar % 2 == 1;
        for (int staff = 0; staff < staves; ++staff)
            song.AddTimeSignature(t, threeFour ? 3 : 4, 2);
        // Bars advance 768 and 576 ticks in turn; four bars end at 2688.
        t += (threeFour ? 3 : 4) * QuarterTicks;
    }
    // The closing note falls exactly at the end of the last bar.
    Note(song, t, 24, 0, 67, 100);
}
