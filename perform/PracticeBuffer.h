// The buffer a practice play sends: the song's events with the tempo scaled,
// notes transposed (never on drum channels), silenced staves' notes taken out,
// staff volume and pan applied, metronome clicks added, a bar of count-in in
// front, and a loop unrolled into spans of the song. Ticks of the played buffer
// differ from song ticks; a tick map leads back.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "perform/MidiSongEvent.h"
#include "perform/PracticeSettings.h"

class TMidiFileBuf;

// What the practice play needs to know of a song beside its events.
struct TPracticeSong {
    static constexpr int Ports = 8;
    std::array<uint16_t, Ports> DrumChannels{};       // by port: never transposed (channel 10 always counts)
    std::array<uint16_t, Ports> SilencedChannels{};   // by port: note messages removed
    struct TChannelMix {
        int Port = 0;
        int Channel = 0;
        int Volume = -1;   // scales the channel's controller 7; -1 none
        int Pan = -1;      // replaces its controller 10; -1 none
    };
    std::vector<TChannelMix> Mix;
    std::vector<int32_t> BarStarts;   // song ticks where bars 1, 2, ... start, ascending
    int32_t EndTick = 0;              // where the song ends
    int TransposeEvents = 0;          // semitones to move the events' notes by
};

// Song ticks [First, End) played one after the other.
struct TPracticeSpan {
    int32_t First = 0;
    int32_t End = 0;
    bool operator==(const TPracticeSpan&) const = default;
};

// The spans of a play: the whole song; with a loop of song ticks [loopFirst,
// loopEnd) playing `times` times in all: up to the loop's end, the loop again
// times - 1 times, then the rest. times 0 (until stopped) leaves out the
// rest: the player starts the loop again at its end.
std::vector<TPracticeSpan> PracticeSpans(int32_t songEnd, int32_t loopFirst, int32_t loopEnd, int times);

// Played ticks to song ticks.
class TPracticeTickMap {
public:
    struct TSegment {
        int32_t Played = 0;
        int32_t Song = 0;
        int32_t Length = 0;   // 0 for the count-in: the song waits at its start
        int Span = -1;        // index into the play's spans, -1 for the count-in
    };
    void Clear() { Segments.clear(); }
    void Add(const TSegment& segment) { Segments.push_back(segment); }
    // The song tick sounding at a played tick.
    int32_t ToSong(int32_t played) const;
    // The segment holding a played tick; null when there is none.
    const TSegment* At(int32_t played) const;
    const std::vector<TSegment>& All() const { return Segments; }

private:
    std::vector<TSegment> Segments;
};

struct TPracticeStart {
    size_t Span = 0;        // the span to start in
    int32_t Tick = 0;       // song tick to start at, within that span
    bool CountIn = false;   // one bar of clicks before the start (when the settings ask for it)
};

// One metronome click. Simple meters click on every beat unit; compound
// meters (6/8, 9/8, 12/8, 6/16 ...) on every dotted beat, i.e. twice in 6/8.
struct TMetronomeBeat {
    int32_t Tick = 0;
    bool Accent = false;   // the first beat of a bar
    bool operator==(const TMetronomeBeat&) const = default;
};
// Ticks of a beat and beats of a bar under a time signature, as the metronome counts.
struct TMetronomeMeter {
    int32_t BeatTicks = 192;
    int Beats = 4;
};
TMetronomeMeter MetronomeMeter(int beats, int unitPower);
// The clicks of the song: bars from barStarts (or, with none, from the time
// signatures), the meter in force at each bar's start; a short first bar (a
// pickup) clicks the beats counted back from its end, without an accent.
std::vector<TMetronomeBeat> MetronomeBeats(const TMidiFileBuf& song, const std::vector<int32_t>& barStarts,
                                           int32_t endTick);

// Where the clicks sound: a channel of port 0 the song does not use, with a
// woodblock; when all are taken, the wood blocks of the drum channel.
struct TClickVoice {
    int Channel = 15;
    bool Drums = false;
    int Program = 115;   // woodblock, from 0
    int AccentKey = 84;
    int BeatKey = 79;
};
TClickVoice ChooseClickVoice(const TMidiFileBuf& song);

// The setting a state-carrying event sets, for chasing the state in force at
// a point; -1 for events that carry none (notes, pauses, channel mode).
// keepAll: data entry and parameter numbers, where every message counts.
int64_t ChaseKey(const TMidiSongEvent& e, bool& keepAll);

// Fills `out` (emptied first) with the practice play of `song` from `start`
// and `map` with its ticks. At time 0 the state in force at the start, then
// count-in, then the spans from start.Span on; at each jump the notes still
// sounding end and the state in force at the next span's start is sent.
// False when `out` overflowed.
bool BuildPracticeBuffer(const TMidiFileBuf& song, const TPracticeSong& info, const TPracticeSettings& settings,
                         const std::vector<TPracticeSpan>& spans, const TPracticeStart& start, TMidiFileBuf& out,
                         TPracticeTickMap& map);
