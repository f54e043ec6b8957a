/*
 * Turns one track's MIDI note events into notes, chords and rests on a staff, one staff at a time.
 * Begin resets the per-staff state, and for a channel staff with instructions FindTripletBars
 * first scans the track to mark which beats use a triplet grid and which two-beat spans hold
 * quarter triplets. NoteOn, NoteOff, AddKey and AddItemAt then quantize each event time. FillTo
 * writes the pending notes up to that time as tied pieces whose values WritePiece picks from those
 * grids, then clears the pending list. Keys and meters collected on a conductor staff carry over
 * to later staves, and note spelling follows the key in force or the nearby melody.
 */
#include "smfimport/ImportContext.h"

#include <algorithm>
#include <cstdint>

#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/KeyData.h"
#include "model/LongTaskProgress.h"
#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "model/RestNote.h"
#include "model/StaffUtl.h"
#include "perform/MidiFileBuf.h"
#include "smfimport/DrumMap.h"
#include "smfimport/SMFData.h"

namespace {

// Rounds half up to a multiple of 12: 17 gives 12 and 18 gives 24.
int64_t NearestTwelve(int64_t ticks) { return (ticks + 6) / 12 * 12; }

// A quarter beat; the 768-tick 4/4 bar holds four of them.
constexpr int TripletBeatTicks = 192;
constexpr int TripletGrid = 64;   // an eighth triplet

// A quarter triplet; three of them fill two beats.
constexpr int QuarterTripletTicks = 128;
constexpr int PairTicks = 2 * TripletBeatTicks;   // three quarter triplets

// A triplet value of that duration code and group state, on the item and its members.
void SetTripletValue(TSongNote& note, int duration, int state)
{
    // Dots are dropped on the item and on every chord member, so a triplet piece never carries a
    // dot from an earlier value.
    note.SetDuration(duration);
    note.ClearAttribute(AttrDotted);
    note.ClearAttribute(AttrDoubleDotted);
    if (note.GetItemType() == ItemChord)
        for (TMusicNote* m : static_cast<TChordData&>(note).GetMembers()) {
            m->SetDuration(duration);
            m->ClearAttribute(AttrDotted);
            m->ClearAttribute(AttrDoubleDotted);
        }
    note.SetTripletState(state);
}

int FoldKey(int key) { return key > 7 || key < -7 ? key % 7 : key; }

void ClearTieOut(TSongNote& item)
{
    item.ClearAttribute(AttrTieOut);
    if (item.GetItemType() == ItemChord) {
        auto& chord = static_cast<TChordData&>(item);
        for (TMusicNote* m : chord.GetMembers())
            m->ClearAttribute(AttrTieOut);
        chord.UpdateChord();
    }
}

TMusicNote* NewPendingNote(const TSpelledPitch& spelled)
{
    auto* note = new TMusicNote;
    note->SetPosition(spelled.Position);
    note->SetAccidental(spelled.Accidental);
    // WritePiece overwrites this duration with the piece's value. FillTo clears the tie out on the
    // last piece only, so the pieces of one sounding note read as tied.
    note->SetDuration(DurSixtyfourth);
    note->SetAttribute(AttrTieOut);
    return note;
}

}   // namespace

TSMFImportContext::TSMFImportContext(const TSMFData& data, TLongTaskProgress* progress) : Data(data), Progress(progress)
{ }

void TSMFImportContext::Begin(int kind, TMusicStaff* staff, int quantum, int beat,
                              const TSMFImportInstructions* instructions, const TSMFTrackData* track)
{
    Kind = kind;
    Staff = staff;
    // A non-positive quantum or beat falls back to 24 or 192 ticks.
    Quantum = quantum > 0 ? quantum : 24;
    Beat = beat > 0 ? beat : 192;
    Instructions = instructions;
    Track = track;
    Reached = 0;
    PendingCount = 0;
    HeldUntil = -1;
    LastMelodyKey = -1;
    TrackKeys.clear();
    TripletBeats.clear();
    QuarterTripletPairs.clear();
    CachedBarEnd = -1;
    StaffStarts.clear();
    // Song keys and meters are reset only for a conductor staff, so channel staves see what it
    // collected.
    if (kind == ConductorStaff) {
        SongKeys.clear();
        Meters.clear();
    }
    KeyCursor = 0;
    StartCursor = 0;
    // FindTripletBars reads Instructions, so it runs only when they are given. It also gathers the
    // track's keys, which the branch below does on its own otherwise.
    if (kind == ChannelStaff && track && instructions) {
        FindTripletBars();
    } else if (kind == ChannelStaff && track) {
        const int32_t count = track->Events.EventCount();
        for (int32_t i = 0; i < count; ++i) {
            const TMidiSongEvent& e = track->Events.EventAt(i);
            if (e.GetType() == EventKeySignature)
                TrackKeys.push_back({static_cast<int>(e.Time), FoldKey(e.GetKey())});
        }
    }
}

void TSMFImportContext::AddMeter(int beats, int power)
{
    // Bar length uses 768 >> power ticks per beat, capped at power 6: 3/8 gives 3 * 96 = 288 and
    // 6/8 gives 576.
    const int bar = beats * (768 >> (power > 6 ? 6 : power));
    if (bar <= 0)
        return;
    // A signature inside a bar ends that bar; a later one at the same time wins.
    if (!Meters.empty() && Meters.back().Start == Reached)
        Meters.pop_back();
    // Each meter starts at Reached, the tick the staff has been written to. QuarterBeats is set
    // only for a quarter-note denominator (power 2).
    Meters.push_back({Reached, bar, power == 2});
    // Any cached bar may now end in the wrong place.
    CachedBarEnd = -1;
}

void TSMFImportContext::BarAt(int64_t ticks, int64_t& start, int64_t& end, bool& quarterBeats) const
{
    // Lookups in time order mostly fall in the same bar, so the last bar found is reused.
    if (ticks >= CachedBarStart && ticks < CachedBarEnd) {
        start = CachedBarStart;
        end = CachedBarEnd;
        quarterBeats = CachedQuarterBeats;
        return;
    }
    // The meter in force is the last one starting at or before ticks, which needs Meters sorted by
    // start.
    auto after = std::upper_bound(Meters.begin(), Meters.end(), ticks,
                                  [](int64_t t, const TSMFMeter& m) { return t < m.Start; });
    TSMFMeter meter;   // 4/4 from the start until the first signature
    if (after != Meters.begin())
        meter = *std::prev(after);
    const int64_t from = ticks - meter.Start;
    // start is a whole number of bars from the meter's start. For example, 3/4 from 768 with ticks
    // 2000 gives 1232 / 576 = 2 bars, so the bar runs from 1920 to 2496, cut short if the next
    // meter begins earlier.
    start = meter.Start + (from >= 0 ? from / meter.BarTicks * meter.BarTicks : 0);
    end = start + meter.BarTicks;
    if (after != Meters.end() && after->Start < end)
        end = after->Start;
    quarterBeats = meter.QuarterBeats;
    // A time before the meter's start is not cached, since the bar returned does not contain it.
    if (ticks >= start) {
        CachedBarStart = start;
        CachedBarEnd = end;
        CachedQuarterBeats = quarterBeats;
    }
}

bool TSMFImportContext::InTripletBeat(int64_t ticks, int64_t& start, int64_t& end) const
{
    if (TripletBeats.empty())
        return false;
    bool quarter = false;
    BarAt(ticks, start, end, quarter);
    // This is the quarter beat within the bar that holds ticks; the binary search needs
    // TripletBeats sorted.
    const int64_t beat = start + (ticks - start) / TripletBeatTicks * TripletBeatTicks;
    return std::binary_search(TripletBeats.begin(), TripletBeats.end(), beat);
}

void TSMFImportContext::FindTripletBars()
{
    // Per bar: how far the note starts lie from the straight grid (sixteenths,
    // or thirty-seconds at a cost) and from the grid of eighth triplets.
    struct TFit {
        // The bar these sums belong to; -1 before the first note.
        int64_t Start = -1;
        // Summed distances of note starts from the straight grid.
        int64_t Straight = 0;
        // Summed distances of note starts from the eighth-triplet grid.
        int64_t Triplet = 0;
        // Only bars in quarter beats whose length is a whole number of beats are judged beat by
        // beat.
        bool Usable = false;
    };
    // Per two beats: every start on the grid of quarter triplets, one of them off the beats.
    struct TPair {
        // The start of the two-beat span, or -1 when the span would run past the bar end.
        int64_t Start = -1;
        // True while every start lies within MinNoteTicks of a 128-tick point of the span.
        bool OnGrid = true;
        // Set once some start lies more than MinNoteTicks from a beat, so the span is not plain
        // quarters.
        bool OffBeat = false;
    };
    TFit fit;
    TPair pair;
    std::vector<int64_t> pairs;
    // Per beat of the bar: distances of its note starts and ends from both grids.
    std::vector<std::pair<int64_t, int64_t>> beats;
    auto distance = [](int64_t offset, int grid) {
        const int64_t r = offset % grid;
        // Distance to the nearest grid point on either side.
        return std::min(r, grid - r);
    };
    auto closePair = [&] {
        // A span counts as quarter triplets only when all of its starts sit on its grid and at
        // least one is off the beat.
        if (pair.Start >= 0 && pair.OnGrid && pair.OffBeat)
            pairs.push_back(pair.Start);
        pair = TPair{};
    };
    auto close = [&] {
        closePair();
        if (fit.Start >= 0 && fit.Usable) {
            // A bar leans to triplets when its starts lie closer, in sum, to the triplet grid; a
            // tie stays straight.
            const bool tripletBar = fit.Triplet < fit.Straight;
            // In such a bar, both beats of each quarter-triplet span are forced to triplets by a
            // distance of -1, below any straight sum.
            if (tripletBar)
                for (int64_t p : pairs)
                    for (int64_t b = (p - fit.Start) / TripletBeatTicks;
                         b < (p - fit.Start + PairTicks) / TripletBeatTicks; ++b)
                        beats[size_t(b)].second = -1;
            // Each beat takes the grid its notes sit on.
            for (size_t b = 0; b < beats.size(); ++b)
                if (beats[b].second < beats[b].first)
                    TripletBeats.push_back(fit.Start + int64_t(b) * TripletBeatTicks);
            // Quarter-triplet spans are kept only in bars that lean to triplets.
            if (tripletBar)
                QuarterTripletPairs.insert(QuarterTripletPairs.end(), pairs.begin(), pairs.end());
        }
        pairs.clear();
    };
    // The straight distance is taken to the 48-tick grid, or to the 24-tick grid plus a cost of 6.
    // Offset 64 gives min(16, 8 + 6) = 14 against 0 on the triplet grid, while offset 96 gives 0
    // against 32.
    auto straightDistance = [&](int64_t offset) { return std::min(distance(offset, 48), distance(offset, 24) + 6); };
    const TMidiFileBuf& events = Track->Events;
    const int32_t count = events.EventCount();
    const bool percussion = IsPercussion();
    for (int32_t i = 0; i < count; ++i) {
        const TMidiSongEvent& e = events.EventAt(i);
        if (!e.IsMessage()) {
            if (e.GetType() == EventKeySignature)
                TrackKeys.push_back({static_cast<int>(e.Time), FoldKey(e.GetKey())});
            continue;
        }
        const bool isStart = e.IsNoteStart();
        // Only note starts count (and releases too, except on drum tracks), and only on masked
        // channels within the key range. Releases weigh in on their beat but not on the bar
        // totals.
        if (!(isStart || (!percussion && e.IsNoteRelease())) || !(Instructions->ChannelMask & (1u << e.GetChannel())) ||
            !InKeyRange(e.Data1))
            continue;
        int64_t start = 0, end = 0;
        bool quarter = false;
        BarAt(e.Time, start, end, quarter);
        // Reaching a new bar closes the previous bar's scores.
        if (start != fit.Start) {
            close();
            fit = TFit{start, 0, 0, quarter && (end - start) % TripletBeatTicks == 0};
            // One entry per quarter beat, or none when the bar is not usable.
            beats.assign(fit.Usable ? size_t((end - start) / TripletBeatTicks) : 0, {0, 0});
        }
        const int64_t offset = (e.Time - start) % TripletBeatTicks;
        const int64_t straight = straightDistance(offset);
        const int64_t triplet = distance(offset, TripletGrid);
        if (fit.Usable) {
            auto& beat = beats[size_t((e.Time - start) / TripletBeatTicks)];
            beat.first += straight;
            beat.second += triplet;
        }
        if (!isStart)
            continue;
        fit.Straight += straight;
        fit.Triplet += triplet;
        // Every counted start is kept for NextMelodyKey, in event order.
        StaffStarts.emplace_back(e.Time, e.Data1);
        // Rounded to the nearest point of the eighth-triplet grid.
        const int64_t inBar = (e.Time - start + TripletGrid / 2) / TripletGrid * TripletGrid;
        // Clamped to the bar's last tick, so rounding up to the bar end stays within this bar's
        // last span.
        const int64_t pairStart = start + std::min(inBar, end - start - 1) / PairTicks * PairTicks;
        if (pairStart != pair.Start) {
            closePair();
            // A span that would cross the bar end is not tracked.
            pair.Start = pairStart + PairTicks <= end ? pairStart : -1;
        }
        // Rounding can push pairStart past the event: a start at 380 in a span from 0 rounds to
        // 384, which is the next span, and counts as 0 within it.
        const int64_t inPair = std::max<int64_t>(0, e.Time - pairStart);
        pair.OnGrid = pair.OnGrid && distance(inPair, QuarterTripletTicks) <= MinNoteTicks;
        pair.OffBeat = pair.OffBeat || distance(inPair, TripletBeatTicks) > MinNoteTicks;
    }
    // The last bar is judged as well.
    close();
}

bool TSMFImportContext::InQuarterTriplets(int64_t ticks, int64_t& pairStart) const
{
    // True when ticks lies within 384 ticks of the last span starting at or before it; the search
    // needs the spans in ascending order.
    auto after = std::upper_bound(QuarterTripletPairs.begin(), QuarterTripletPairs.end(), ticks);
    if (after == QuarterTripletPairs.begin())
        return false;
    pairStart = *std::prev(after);
    return ticks < pairStart + PairTicks;
}

int TSMFImportContext::WritePiece(TSongNote& note, int64_t at, int64_t left) const
{
    int64_t start = 0, end = 0;
    auto clamp = [](int64_t t) { return static_cast<int>(std::min<int64_t>(t, INT32_MAX)); };
    int64_t pair = 0;
    // Inside a quarter-triplet span, a piece starting at the span's start with a full span left
    // gets whole beats in plain values. Other pieces become triplet quarters (128) or halves (256)
    // up to the span's end.
    if (InTripletBeat(at, start, end) && InQuarterTriplets(at, pair)) {
        if (at == pair && left >= PairTicks)
            return SetDurationFromTicks(note, clamp(std::min(left, end - at) / TripletBeatTicks * TripletBeatTicks),
                                        false);
        const int64_t piece = std::min(left, pair + PairTicks - at);
        // For example, at pair + 128 with 256 or more left, the piece is 256, a half triplet
        // marked GroupEnd.
        if (piece % QuarterTripletTicks == 0) {
            SetTripletValue(note, piece == QuarterTripletTicks ? DurQuarter : DurHalf,
                            at == pair                           ? GroupFirst
                                : at + piece == pair + PairTicks ? GroupEnd
                                                                 : GroupMiddle);
            return static_cast<int>(piece);
        }
        // Pieces off the 128-tick grid fall back to plain values.
        return SetDurationFromTicks(note, clamp(piece), false);
    }
    if (InTripletBeat(at, start, end)) {
        const int64_t beat = start + (at - start) / TripletBeatTicks * TripletBeatTicks;
        if (at == beat && left >= TripletBeatTicks) {
            // Whole beats in plain values.
            const int64_t beats = std::min(left, end - at) / TripletBeatTicks * TripletBeatTicks;
            return SetDurationFromTicks(note, clamp(beats), false);
        }
        const int64_t piece = std::min(left, beat + TripletBeatTicks - at);
        // Outside a quarter-triplet span, at beat + 64 with 300 left, the piece is 128, a quarter
        // triplet that ends the group; a 64-tick piece would be an eighth triplet.
        if (piece % TripletGrid == 0) {
            SetTripletValue(note, piece == TripletGrid ? DurEighth : DurQuarter,
                            at == beat                                  ? GroupFirst
                                : at + piece == beat + TripletBeatTicks ? GroupEnd
                                                                        : GroupMiddle);
            return static_cast<int>(piece);
        }
        return SetDurationFromTicks(note, clamp(piece), false);
    }
    // Plain values up to the next triplet beat.
    auto next = std::upper_bound(TripletBeats.begin(), TripletBeats.end(), at);
    // A plain piece stops short of the next triplet beat, so that beat starts on its own piece.
    if (next != TripletBeats.end() && *next - at < left)
        left = *next - at;
    // Returns the ticks the piece covers, which FillTo adds to its position.
    return SetDurationFromTicks(note, clamp(left), false);
}

int TSMFImportContext::KeyAt(int ticks) const
{
    // A track's own keys override the song's.
    const std::vector<TSMFKeyChange>& keys = TrackKeys.empty() ? SongKeys : TrackKeys;
    // Notes come in time order: step on from the last answer.
    if (KeyCursor <= keys.size() && (KeyCursor == 0 || keys[KeyCursor - 1].Ticks <= ticks)) {
        while (KeyCursor < keys.size() && keys[KeyCursor].Ticks <= ticks)
            ++KeyCursor;
        if (KeyCursor == keys.size() || keys[KeyCursor].Ticks > ticks)
            return KeyCursor == 0 ? 0 : keys[KeyCursor - 1].Key;
    }
    // Otherwise a binary search is used; before the first change the key is 0.
    auto after =
        std::upper_bound(keys.begin(), keys.end(), ticks, [](int t, const TSMFKeyChange& k) { return t < k.Ticks; });
    return after == keys.begin() ? 0 : std::prev(after)->Key;
}

int TSMFImportContext::SpellingKey(int ticks, int key) const
{
    // A note played a little early still reads in the key of its bar.
    const int k = KeyAt(ticks > INT32_MAX - MinNoteTicks ? ticks : ticks + MinNoteTicks);
    if (k != 0)
        return k;
    // Without signs: a chromatic line follows its direction; else E flat and
    // B flat, and C, F and G sharp, as they are most often written.
    const int next = PendingCount == 0 ? NextMelodyKey(ticks) : -1;
    if (PendingCount == 0 && LastMelodyKey == key + 1 && next == key - 1)
        return -1;
    if (PendingCount == 0 && LastMelodyKey == key - 1 && next == key + 1)
        return 1;
    const int pc = key % 12;
    // Pitch classes 3 and 10 read flat and every other reads sharp; for example, key 70 gives 70 %
    // 12 = 10, a flat.
    return pc == 3 || pc == 10 ? -1 : 1;
}

int TSMFImportContext::NextMelodyKey(int ticks) const
{
    // StartCursor resumes where the last call stopped; a time earlier than the last start passed
    // uses a binary search instead.
    auto after = StaffStarts.begin() + std::ptrdiff_t(std::min(StartCursor, StaffStarts.size()));
    if (after == StaffStarts.begin() || std::prev(after)->first <= ticks) {
        while (after != StaffStarts.end() && after->first <= ticks)
            ++after;
    } else {
        after = std::upper_bound(StaffStarts.begin(), StaffStarts.end(), int64_t(ticks),
                                 [](int64_t t, const std::pair<int64_t, int>& s) { return t < s.first; });
    }
    StartCursor = size_t(after - StaffStarts.begin());
    if (after == StaffStarts.end())
        return -1;
    // A chord next is no line.
    if (std::next(after) != StaffStarts.end() && std::next(after)->first == after->first)
        return -1;
    return after->second;
}

bool TSMFImportContext::HasRoom() const { return Staff && Staff->FreeRoom() >= MinFreeRoom; }

bool TSMFImportContext::IsCancelled() const { return IsCancelRequested(Progress); }

bool TSMFImportContext::InKeyRange(int key) const
{
    // Without instructions, every MIDI key from 0 to 127 counts.
    if (!Instructions)
        return key >= 0 && key <= 127;
    return key >= Instructions->LowKey && key <= Instructions->HighKey;
}

bool TSMFImportContext::IsPending(int key) const
{
    for (int i = 0; i < PendingCount; ++i)
        if (Pending[i].Key == key)
            return true;
    return false;
}

int TSMFImportContext::Quantize(int ticks) const
{
    int64_t start = 0, end = 0;
    // In triplet beats, times round to the 64-tick grid, or to the 128-tick grid inside a
    // quarter-triplet span, never past the bar end and never before Reached.
    if (InTripletBeat(std::max<int64_t>(ticks, Reached), start, end)) {
        const int64_t r = std::max<int64_t>(ticks, Reached);
        int64_t pair = 0;
        int64_t q = std::min(end, start + (r - start + TripletGrid / 2) / TripletGrid * TripletGrid);
        if (InQuarterTriplets(r, pair))
            q = std::min(end, pair + (r - pair + QuarterTripletTicks / 2) / QuarterTripletTicks * QuarterTripletTicks);
        return static_cast<int>(std::min<int64_t>(std::max<int64_t>(q, Reached), INT32_MAX));
    }
    // Elsewhere the time rounds to 12, is lifted to Reached, then rounds half up to Quantum. With
    // Quantum 24 and Reached 0, ticks 30 gives 36, then (36 + 12) / 24 * 24 = 48.
    int64_t r = std::max<int64_t>(NearestTwelve(ticks), Reached);
    const int64_t q = (r + Quantum / 2) / Quantum * Quantum;
    return static_cast<int>(std::min<int64_t>(q, INT32_MAX));
}

TNotatedItem* TSMFImportContext::MakePendingItem()
{
    if (!HasRoom())
        return nullptr;
    // With no pending notes, the time up to the target is written as rests.
    if (PendingCount == 0)
        return new TRestNote;
    if (PendingCount == 1) {
        TSMFPendingNote& p = Pending[0];
        // Written counts the pieces already on the staff; NoteOff uses it to tell whether a note
        // has been written yet.
        ++p.Written;
        return NewPendingNote(Spell(p));
    }
    auto* chord = new TChordData;
    for (int i = 0; i < PendingCount; ++i) {
        TSMFPendingNote& p = Pending[i];
        TSpelledPitch spelled = Spell(p);
        // When two keys are spelled on one position, a drum is dropped. Otherwise the note is
        // respelled with the opposite sign (flat when it had none) and dropped only if that
        // clashes too.
        if (chord->FindNoteAt(spelled.Position)) {
            if (IsPercussion())
                continue;
            p.Sign = p.Sign == 0 ? -1 : -p.Sign;
            spelled = SpellPitch(ClefTreble, p.Sign, p.Key);
            if (chord->FindNoteAt(spelled.Position))
                continue;
        }
        TMusicNote* note = NewPendingNote(spelled);
        // A note the chord refuses is deleted here and not counted as written.
        if (!chord->AddChordNote(note)) {
            delete note;
            continue;
        }
        ++p.Written;
    }
    return chord;
}

void TSMFImportContext::FinishHeldNotes()
{
    // Drums held past their release are written up to where NoteOff said they end.
    if (HeldUntil >= 0)
        FillTo(static_cast<int>(std::min<int64_t>(HeldUntil, INT32_MAX)));
    HeldUntil = -1;
}

bool TSMFImportContext::IsPercussion() const { return Instructions && (Instructions->Options & ImportPercussion); }

TSpelledPitch TSMFImportContext::Spell(const TSMFPendingNote& p) const
{
    if (IsPercussion())
        return {DrumPosition(p.Key), AccNone};
    return SpellPitch(ClefTreble, p.Sign, p.Key);
}

void TSMFImportContext::FillTo(int ticks)
{
    if (!Staff || ticks <= Reached)
        return;
    int64_t at = Reached;
    TSongNote* last = nullptr;
    while (at < ticks) {
        TNotatedItem* item = MakePendingItem();
        // When the staff runs out of room, the fill stops early and Reached stays short of ticks.
        if (!item)
            break;
        Staff->InsertItem(item, Staff->LastIndex());
        auto* note = static_cast<TSongNote*>(item);
        at += WritePiece(*note, at, int64_t(ticks) - at);
        last = note;
    }
    Reached = static_cast<int>(std::min<int64_t>(at, INT32_MAX));
    // Pending notes end here, so a note sounds only until the next FillTo, and a new start cuts
    // every note still held.
    PendingCount = 0;
    HeldUntil = -1;
    // The last piece ties to nothing.
    if (last)
        ClearTieOut(*last);
}

void TSMFImportContext::NoteOn(int ticks, int key)
{
    if (!InKeyRange(key))
        return;
    // A held drum whose end comes before this start is written out first.
    if (HeldUntil >= 0 && Quantize(ticks) > HeldUntil)
        FinishHeldNotes();
    FillTo(Quantize(ticks));
    // A key already pending, or one arriving when the list is full at MaxPending, is ignored.
    if (IsPending(key) || PendingCount >= MaxPending)
        return;
    const int sign = SpellingKey(ticks, key);
    Pending[PendingCount++] = TSMFPendingNote{key, sign, 0};
    // Melody tracking follows single notes only; a chord clears it.
    LastMelodyKey = PendingCount == 1 ? key : -1;
}

void TSMFImportContext::NoteOff(int ticks, int key)
{
    if (!InKeyRange(key))
        return;
    const TSMFPendingNote* entry = nullptr;
    // No entry means FillTo has already ended the note, so the release is ignored.
    for (int i = 0; i < PendingCount; ++i)
        if (Pending[i].Key == key)
            entry = &Pending[i];
    if (!entry)
        return;
    if (IsPercussion()) {
        // A drum sounds to the end of its beat unless the next one comes first.
        int64_t start = 0, end = 0;
        bool quarter = true;
        BarAt(ticks, start, end, quarter);
        const int beat = quarter ? TripletBeatTicks : TripletBeatTicks / 2;
        // For example, in a 4/4 bar from 0 a release at 200 holds to (200 + 191) / 192 * 192 =
        // 384, never past the bar end. Bars not in quarter beats use steps of 96.
        const int64_t held = std::min(end, start + (int64_t(ticks) - start + beat - 1) / beat * beat);
        HeldUntil = std::max(HeldUntil, std::max<int64_t>(held, Quantize(ticks)));
        return;
    }
    int64_t target = Quantize(ticks);
    int64_t barStart = 0, barEnd = 0;
    int64_t pair = 0;
    // A note not yet written whose end quantizes to Reached or earlier would get no length. It
    // gets one grid step instead: 64, or 128 in a quarter-triplet span, in triplet beats, and at
    // least MinNoteTicks elsewhere.
    if (entry->Written == 0 && target <= Reached && InTripletBeat(Reached, barStart, barEnd)) {
        target = Reached + (InQuarterTriplets(Reached, pair) ? QuarterTripletTicks : TripletGrid);
    } else if (entry->Written == 0 && target <= Reached) {
        const int64_t m = std::max<int64_t>(NearestTwelve(ticks), Reached);
        target = Reached + std::max<int64_t>(MinNoteTicks, m - Reached);
    }
    FillTo(static_cast<int>(std::min<int64_t>(target, INT32_MAX)));
}

void TSMFImportContext::AddKey(int ticks, int key)
{
    // A key of 0 at tick 0 adds nothing.
    if (key == 0 && ticks == 0)
        return;
    key = FoldKey(key);
    // Only a conductor staff's keys become song keys for later staves.
    if (Kind == ConductorStaff)
        SongKeys.push_back({ticks, key});
    auto* item = new TKeyData;
    item->SetSignedKey(key);
    AddItemAt(ticks, item);
}

void TSMFImportContext::AddItemAt(int ticks, TNotatedItem* item)
{
    // The item goes after the notes written up to its time, in front of the staff's final item.
    FillTo(Quantize(ticks));
    Staff->InsertItem(item, Staff->LastIndex());
}
