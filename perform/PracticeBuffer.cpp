/*
 * Builds the event buffer that one practice run plays. The song's events are adjusted for tempo,
 * transposition, silenced channels and channel mix, and metronome clicks are merged in. Each span
 * of the play list is then copied with its times rebased onto one continuous timeline. At the
 * start and at every jump between spans, sounding notes are released and the tempo, program and
 * controller state in force at that song position is replayed, found by ChaseBefore through
 * ChaseKey. A tick map records which played ticks come from which song ticks.
 */
#include "perform/PracticeBuffer.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "perform/MidiFileBuf.h"

namespace {

// 500000 us per quarter note is 120 bpm, used when the song sets no tempo at the start.
constexpr uint32_t DefaultTempoUs = 500000;
// The largest value the 24-bit tempo field holds.
constexpr uint32_t MaxTempoUs = 0xFFFFFF;
// 192 ticks per quarter note.
constexpr int32_t WholeNoteTicks = 4 * 192;
// Channel 10 of General MIDI, counted from 0.
constexpr int DrumChannel = 9;

// The defaults give 4/4, the meter assumed before the first time signature.
struct TSignature {
    int32_t Time = 0;
    int Beats = 4;
    int Power = 2;
};

// Time signatures in song order; those with zero beats are left out.
std::vector<TSignature> Signatures(const TMidiFileBuf& song)
{
    std::vector<TSignature> out;
    for (int32_t i = 0; i < song.EventCount(); ++i) {
        const TMidiSongEvent& e = song.EventAt(i);
        if (e.GetType() == EventTimeSignature && e.GetBeats() > 0)
            out.push_back({e.Time, e.GetBeats(), e.GetBeatUnitPower()});
    }
    return out;
}

TSignature SignatureAt(const std::vector<TSignature>& signatures, int32_t tick)
{
    // The last signature at or before tick, so a signature exactly at tick is already in force.
    const auto after = std::upper_bound(signatures.begin(), signatures.end(), tick,
                                        [](int32_t t, const TSignature& s) { return t < s.Time; });
    return after == signatures.begin() ? TSignature{} : *(after - 1);
}

void SetTempoUs(TMidiSongEvent& e, uint32_t us)
{
    // Writes only the three tempo bytes; setting the type in Flags is left to the caller.
    e.Status = uint8_t(us);
    e.Data1 = uint8_t(us >> 8);
    e.Data2 = uint8_t(us >> 16);
}

uint32_t ScaledTempo(uint32_t us, int percent)
{
    // Percent is playing speed, so the time per quarter is divided by it and rounded: 500000 at
    // 150 gives 333333. The result stays in 1..0xFFFFFF.
    const uint64_t scaled = (uint64_t(us) * 100 + uint64_t(percent) / 2) / uint64_t(percent);
    return uint32_t(std::clamp<uint64_t>(scaled, 1, MaxTempoUs));
}

int FoldKey(int key)
{
    // Moves the key by octaves into 0..127, so 130 becomes 118 and -5 becomes 7.
    while (key > 127)
        key -= 12;
    while (key < 0)
        key += 12;
    return key;
}

bool IsNoteMessage(const TMidiSongEvent& e)
{
    const int kind = e.GetMessageKind();
    // The message kinds whose Data1 is a key number.
    return kind == MsgNoteOff || kind == MsgNoteOn || kind == MsgKeyPressure;
}

// The song's event as the practice plays it; false when it is left out.
bool TransformEvent(TMidiSongEvent& e, const TPracticeSong& info, const TPracticeSettings& settings)
{
    if (e.GetType() == EventTempo) {
        if (settings.TempoPercent != 100)
            SetTempoUs(e, ScaledTempo(e.GetTempoUs(), settings.TempoPercent));
        return true;
    }
    if (e.GetType() == EventKeySignature && info.TransposeEvents != 0) {
        // Up a semitone is seven fifths on: the key with at most six accidentals (G flat for six).
        int key = (e.GetKey() + 7 * info.TransposeEvents) % 12;
        if (key < -6)
            key += 12;
        else if (key > 5)
            key -= 12;
        e.SetKeySignature(key, e.IsMinorKey());
        return true;
    }
    if (!e.IsMessage())
        return true;
    const int port = e.GetPort() & 7;
    const int channel = e.GetChannel();
    if (IsNoteMessage(e)) {
        // Note messages on a silenced channel are dropped; the masks hold one bit per channel for
        // each port.
        if (info.SilencedChannels[size_t(port)] & (1u << channel))
            return false;
        // Notes on drum channels keep their keys and are never transposed.
        const bool drums = channel == DrumChannel || (info.DrumChannels[size_t(port)] & (1u << channel));
        if (info.TransposeEvents != 0 && !drums)
            e.Data1 = uint8_t(FoldKey(e.Data1 + info.TransposeEvents));
        return true;
    }
    // Controller 7 (volume) is scaled by the mix volume out of 127, and controller 10 (pan) is
    // replaced. Every mix entry for the channel applies in turn.
    if (e.GetMessageKind() == MsgControlChange && (e.Data1 == 7 || e.Data1 == 10)) {
        for (const TPracticeSong::TChannelMix& mix : info.Mix) {
            if (mix.Port != port || mix.Channel != channel)
                continue;
            if (e.Data1 == 7 && mix.Volume >= 0)
                e.Data2 = uint8_t(std::clamp(e.Data2 * mix.Volume / 127, 0, 127));
            else if (e.Data1 == 10 && mix.Pan >= 0)
                e.Data2 = uint8_t(mix.Pan);
        }
    }
    return true;
}

TMidiSongEvent Message(int32_t time, int kind, int channel, int data1, int data2)
{
    TMidiSongEvent e;
    e.Time = time;
    e.SetMessage(kind, 0, channel, data1, data2);
    return e;
}

void AddClick(std::vector<TMidiSongEvent>& out, const TClickVoice& voice, int32_t tick, bool accent, int32_t length,
              int volume)
{
    const int key = accent ? voice.AccentKey : voice.BeatKey;
    // Off-beats play at three quarters of the volume, so 100 gives 75. Each click is a note-on
    // plus a note-off at least one tick later.
    const int velocity = std::clamp(accent ? volume : volume * 3 / 4, 1, 127);
    out.push_back(Message(tick, MsgNoteOn, voice.Channel, key, velocity));
    out.push_back(Message(tick + std::max<int32_t>(1, length), MsgNoteOff, voice.Channel, key, 0));
}

// A strict ordering for sort and merge: a goes before b when b sorts after a.
bool SortsBefore(const TMidiSongEvent& a, const TMidiSongEvent& b) { return b.SortsAfter(a); }

// The state in force before `tick`, in song order.
std::vector<TMidiSongEvent> ChaseBefore(const std::vector<TMidiSongEvent>& src, int32_t tick)
{
    std::map<int64_t, size_t> last;
    std::vector<size_t> chase;
    // Only events before tick are read, which relies on src being in time order.
    for (size_t i = 0; i < src.size() && src[i].Time < tick; ++i) {
        bool keepAll = false;
        const int64_t key = ChaseKey(src[i], keepAll);
        if (key < 0)
            continue;
        // Data entry, RPN and NRPN controllers are all kept, because their effect depends on the
        // order they came in. Any other state keeps only its last event per key.
        if (keepAll)
            chase.push_back(i);
        else
            last[key] = i;
    }
    for (const auto& [key, index] : last)
        chase.push_back(index);
    // The indices are sorted so the chased events keep song order.
    std::sort(chase.begin(), chase.end());
    std::vector<TMidiSongEvent> out;
    out.reserve(chase.size());
    for (size_t i : chase)
        out.push_back(src[i]);
    return out;
}

}   // namespace

std::vector<TPracticeSpan> PracticeSpans(int32_t songEnd, int32_t loopFirst, int32_t loopEnd, int times)
{
    // An empty or negative loop plays the whole song once.
    if (loopEnd <= loopFirst || loopFirst < 0)
        return {{0, songEnd}};
    // For example, songEnd 1000, loop 200..400 and times 3 give 0..400, 200..400, 200..400 and
    // 400..1000. With times 1 the loop plays once, and with times 0 nothing follows the loop.
    std::vector<TPracticeSpan> spans{{0, loopEnd}};
    for (int i = 1; i < times; ++i)
        spans.push_back({loopFirst, loopEnd});
    if (times > 0 && loopEnd < songEnd)
        spans.push_back({loopEnd, songEnd});
    return spans;
}

const TPracticeTickMap::TSegment* TPracticeTickMap::At(int32_t played) const
{
    // The last segment starting at or before played. Segments must be in ascending played order,
    // as BuildPracticeBuffer adds them.
    const TSegment* found = nullptr;
    for (const TSegment& s : Segments) {
        if (s.Played > played)
            break;
        found = &s;
    }
    return found;
}

int32_t TPracticeTickMap::ToSong(int32_t played) const
{
    const TSegment* s = At(played);
    // Ticks before the first segment map to its song tick; with no segments, ticks map to
    // themselves.
    if (!s)
        return Segments.empty() ? played : Segments.front().Song;
    // Ticks past a segment's length pin to its end. For segment played 960, song 200, length 200,
    // tick 1000 maps to 240 and tick 1300 to 400. The count-in segment has length 0, so all its
    // ticks map to the start tick.
    return s->Song + std::min(played - s->Played, s->Length);
}

TMetronomeMeter MetronomeMeter(int beats, int unitPower)
{
    const int power = std::clamp(unitPower, 0, 6);
    // The beat length comes from the unit, so power 2 gives 192 ticks; there is always at least
    // one beat.
    TMetronomeMeter meter{WholeNoteTicks >> power, std::max(1, beats)};
    // Beat counts above 3 that divide by 3, over an eighth note or shorter, click on dotted beats:
    // 6/8 gives 2 beats of 288 ticks.
    if (beats > 3 && beats % 3 == 0 && power >= 3) {
        meter.BeatTicks *= 3;
        meter.Beats = beats / 3;
    }
    return meter;
}

std::vector<TMetronomeBeat> MetronomeBeats(const TMidiFileBuf& song, const std::vector<int32_t>& barStarts,
                                           int32_t endTick)
{
    const std::vector<TSignature> signatures = Signatures(song);
    std::vector<int32_t> bars = barStarts;
    // Without given bar starts, bars are laid out from 0 one full measure at a time up to endTick,
    // each in the signature in force where it starts.
    if (bars.empty()) {
        for (int32_t b = 0; b < endTick;) {
            bars.push_back(b);
            const TSignature s = SignatureAt(signatures, b);
            const TMetronomeMeter m = MetronomeMeter(s.Beats, s.Power);
            b += std::max<int32_t>(1, m.BeatTicks * m.Beats);
        }
    }
    std::vector<TMetronomeBeat> beats;
    for (size_t i = 0; i < bars.size(); ++i) {
        const int32_t start = bars[i];
        const int32_t end = i + 1 < bars.size() ? bars[i + 1] : endTick;
        if (end <= start)
            continue;
        const TSignature s = SignatureAt(signatures, start);
        const TMetronomeMeter m = MetronomeMeter(s.Beats, s.Power);
        // A first bar shorter than a full measure is a pickup. Its beats are counted back from its
        // end so they line up with the next downbeat, and none is accented; 0..384 in 4/4 clicks
        // at 0 and 192.
        if (i == 0 && bars.size() > 1 && end - start < m.BeatTicks * m.Beats) {
            std::vector<TMetronomeBeat> pickup;
            for (int32_t t = end - m.BeatTicks; t >= start; t -= m.BeatTicks)
                pickup.push_back({t, false});
            beats.insert(beats.end(), pickup.rbegin(), pickup.rend());
            continue;
        }
        int k = 0;
        // The accent falls on every m.Beats-th beat, so a bar longer than its meter accents again.
        for (int32_t t = start; t < end; t += m.BeatTicks, ++k)
            beats.push_back({t, k % m.Beats == 0});
    }
    return beats;
}

TClickVoice ChooseClickVoice(const TMidiFileBuf& song)
{
    // The drum channel is marked used so it is never picked as a free channel.
    uint16_t used = 1u << DrumChannel;
    for (int32_t i = 0; i < song.EventCount(); ++i) {
        const TMidiSongEvent& e = song.EventAt(i);
        if (e.IsMessage() && e.GetPort() == 0)
            used |= uint16_t(1u << e.GetChannel());
    }
    TClickVoice voice;
    // The highest channel unused on port 0 wins.
    for (int c = 15; c >= 0; --c) {
        if (!(used & (1u << c))) {
            voice.Channel = c;
            return voice;
        }
    }
    // High and low wood block of the General MIDI drum set.
    voice.Channel = DrumChannel;
    // Drums marks the voice so that no program change is sent for it.
    voice.Drums = true;
    voice.AccentKey = 76;
    voice.BeatKey = 77;
    return voice;
}

int64_t ChaseKey(const TMidiSongEvent& e, bool& keepAll)
{
    keepAll = false;
    // Message keys put the kind at bit 20, the port at bits 16-19, the channel at bits 8-11 and
    // the controller number at bits 0-7, so each kind, channel and controller keeps its own last
    // value. Tempo, time signature and key signature each have one song-wide key.
    const int64_t where = int64_t(e.GetPort()) << 8 | e.GetChannel();
    switch (e.GetType()) {
    case EventTempo: return 1;
    case EventTimeSignature: return 2;
    case EventKeySignature: return 3;
    case EventMidi: break;
    default: return -1;
    }
    switch (e.GetMessageKind()) {
    case MsgControlChange:
        // Controllers 120 and up are channel mode messages and are not chased.
        if (e.Data1 >= 120)
            return -1;
        if (e.Data1 == 6 || e.Data1 == 38 || (e.Data1 >= 96 && e.Data1 <= 101))
            keepAll = true;
        return (int64_t(1) << 20) | where << 8 | e.Data1;
    case MsgProgramChange: return (int64_t(2) << 20) | where << 8;
    case MsgChannelPressure: return (int64_t(3) << 20) | where << 8;
    case MsgPitchBend: return (int64_t(4) << 20) | where << 8;
    default: return -1;
    }
}

bool BuildPracticeBuffer(const TMidiFileBuf& song, const TPracticeSong& info, const TPracticeSettings& settings,
                         const std::vector<TPracticeSpan>& spans, const TPracticeStart& start, TMidiFileBuf& out,
                         TPracticeTickMap& map)
{
    // The buffer is emptied, and when it reports no block, one is allocated before anything is
    // added.
    out.Reset();
    if (out.GetLastBlock() < 0)
        out.Allocate(1);
    map.Clear();
    // A start span past the end of the list leaves an empty buffer and counts as success.
    if (start.Span >= spans.size())
        return true;

    // The song as practised, clicks merged in.
    std::vector<TMidiSongEvent> src;
    src.reserve(size_t(song.EventCount()));
    for (int32_t i = 0; i < song.EventCount(); ++i) {
        TMidiSongEvent e = song.EventAt(i);
        if (TransformEvent(e, info, settings))
            src.push_back(e);
    }
    const TClickVoice voice = ChooseClickVoice(song);
    const std::vector<TSignature> signatures = Signatures(song);
    if (settings.Metronome) {
        std::vector<TMidiSongEvent> clicks;
        const std::vector<TMetronomeBeat> beats = MetronomeBeats(song, info.BarStarts, info.EndTick);
        for (size_t i = 0; i < beats.size(); ++i) {
            // Each click lasts half the gap to the next beat, at most 48 ticks; the last beat
            // assumes a 96-tick gap, giving 48.
            const int32_t next = i + 1 < beats.size() ? beats[i + 1].Tick : beats[i].Tick + 96;
            AddClick(clicks, voice, beats[i].Tick, beats[i].Accent, std::min<int32_t>(48, (next - beats[i].Tick) / 2),
                     settings.MetronomeVolume);
        }
        std::stable_sort(clicks.begin(), clicks.end(), SortsBefore);
        std::vector<TMidiSongEvent> merged;
        merged.reserve(src.size() + clicks.size());
        // Clicks are sorted the same way so merge can interleave them; where a song event and a
        // click tie, the song's event comes first.
        std::merge(src.begin(), src.end(), clicks.begin(), clicks.end(), std::back_inserter(merged), SortsBefore);
        src.swap(merged);
    }

    bool ok = true;
    const auto add = [&](TMidiSongEvent e, int32_t time) {
        e.Time = time;
        // A failed add clears ok, but the remaining events are still added.
        ok = out.Add(e) && ok;
    };

    // The state in force at the start, at time 0.
    const TPracticeSpan& first = spans[start.Span];
    // The start tick is clamped into the first span; a span with End before First clamps it to
    // First.
    const int32_t startTick = std::clamp(start.Tick, first.First, std::max(first.First, first.End));
    std::vector<TMidiSongEvent> state = ChaseBefore(src, startTick);
    // The tempo in force at the start, also for the count-in before the song's own events at the start.
    const bool countIn = settings.CountIn && start.CountIn;
    const TMidiSongEvent* tempoAtStart = nullptr;
    for (const TMidiSongEvent& e : src) {
        // A tempo exactly at the start counts only with a count-in, so the count-in plays at the
        // song's starting tempo.
        if (e.Time > startTick || (e.Time == startTick && !countIn))
            break;
        if (e.GetType() == EventTempo)
            tempoAtStart = &e;
    }
    // A tempo before the start is already part of the chased state. Otherwise the scaled default
    // tempo, or the tempo at the start, is written at 0. This happens only when a count-in comes
    // first or the song has no tempo of its own at the start tick, which would otherwise be copied
    // at 0 with the span.
    if (!tempoAtStart || tempoAtStart->Time == startTick) {
        TMidiSongEvent tempo;
        tempo.Flags = EventTempo << 4;
        SetTempoUs(tempo, ScaledTempo(DefaultTempoUs, settings.TempoPercent));
        if (tempoAtStart)
            tempo = *tempoAtStart;
        const bool songSetsIt = std::any_of(src.begin(), src.end(), [&](const TMidiSongEvent& e) {
            return e.Time == startTick && e.GetType() == EventTempo;
        });
        if (countIn || !songSetsIt)
            add(tempo, 0);
    }
    // The mix volume and pan go out at time 0, added before the chased state.
    for (const TPracticeSong::TChannelMix& mix : info.Mix) {
        if (mix.Volume >= 0) {
            TMidiSongEvent e = Message(0, MsgControlChange, mix.Channel, 7, mix.Volume);
            e.SetPort(mix.Port);
            add(e, 0);
        }
        if (mix.Pan >= 0) {
            TMidiSongEvent e = Message(0, MsgControlChange, mix.Channel, 10, mix.Pan);
            e.SetPort(mix.Port);
            add(e, 0);
        }
    }
    for (const TMidiSongEvent& e : state)
        add(e, 0);
    // The click channel gets its program unless the clicks use drums.
    if ((settings.Metronome || (settings.CountIn && start.CountIn)) && !voice.Drums)
        add(Message(0, MsgProgramChange, voice.Channel, voice.Program, 0), 0);

    int32_t offset = 0;
    // One bar of count-in clicks in the signature at the start, accented on the first beat. In 4/4
    // that gives clicks at 0, 192, 384 and 576, and the song begins at 768. Its map segment has
    // length 0 and span -1.
    if (countIn) {
        const TSignature s = SignatureAt(signatures, startTick);
        const TMetronomeMeter m = MetronomeMeter(s.Beats, s.Power);
        std::vector<TMidiSongEvent> clicks;
        for (int k = 0; k < m.Beats; ++k)
            AddClick(clicks, voice, k * m.BeatTicks, k == 0, std::min<int32_t>(48, m.BeatTicks / 2),
                     settings.MetronomeVolume);
        for (const TMidiSongEvent& e : clicks)
            add(e, e.Time);
        map.Add({0, startTick, 0, -1});
        offset = m.BeatTicks * m.Beats;
    }

    std::unordered_map<int, int> sounding;   // port, channel and key -> note-ons not yet released
    for (size_t k = start.Span; k < spans.size(); ++k) {
        // The first span begins at the start tick and later ones at their own First; spans ending
        // before they begin are skipped.
        const int32_t from = k == start.Span ? startTick : spans[k].First;
        const int32_t to = spans[k].End;
        if (to < from)
            continue;
        if (k != start.Span) {
            // The jump: notes still sounding end, then the state in force where the span starts.
            for (const auto& [where, count] : sounding) {
                if (count <= 0)
                    continue;
                // Unpacks where: the key is in bits 0-6, the channel in bits 7-10 and the port
                // from bit 11.
                TMidiSongEvent off = Message(offset, MsgNoteOff, (where >> 7) & 15, where & 127, 0);
                off.SetPort(where >> 11);
                add(off, offset);
            }
            sounding.clear();
            // The state in force at the new span's song tick is replayed at the jump time.
            for (const TMidiSongEvent& e : ChaseBefore(src, from))
                add(e, offset);
        }
        // Finds the first event at from, which relies on src being in time order.
        auto it = std::lower_bound(src.begin(), src.end(), from,
                                   [](const TMidiSongEvent& e, int32_t t) { return e.Time < t; });
        for (; it != src.end(); ++it) {
            const TMidiSongEvent& e = *it;
            // A span covers from..to, but at to only releases belong to it. For 200..400, a
            // note-off at 400 is played here and a note-on at 400 waits for the next span.
            if (e.Time > to || (e.Time == to && !e.IsNoteRelease()))
                break;
            // Counts started notes per key so a jump releases exactly those still sounding. Key
            // pressure, and releases of keys that were never started, change nothing.
            if (e.IsMessage() && IsNoteMessage(e) && e.GetMessageKind() != MsgKeyPressure) {
                const int where = (e.GetPort() & 7) << 11 | e.GetChannel() << 7 | e.Data1;
                if (e.IsNoteStart())
                    ++sounding[where];
                else if (sounding[where] > 0)
                    --sounding[where];
            }
            // Times are rebased: with from 200 and offset 768, an event at 250 plays at 818.
            add(e, e.Time - from + offset);
        }
        // Each span adds one map segment and moves the offset on by its length.
        map.Add({offset, from, to - from, int(k)});
        offset += to - from;
    }
    // False when any add failed or the buffer overflowed.
    return ok && !out.HasOverflowed();
}
