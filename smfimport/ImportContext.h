// The conversion context: the staff being built from MIDI events, the time
// written so far and the notes waiting to be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/NotePitch.h"
#include "smfimport/ImportInstructions.h"

class TLongTaskProgress;
class TMusicStaff;
class TNotatedItem;
class TSMFData;
class TSMFTrackData;
class TSongNote;

struct TSMFPendingNote {
    int Key = 0;
    int Sign = 1;      // signed key count to spell with; negative: flats
    int Written = 0;   // items written for it
};

// A time signature of the conductor: bars of BarTicks from Start on.
struct TSMFMeter {
    int64_t Start = 0;
    int BarTicks = 768;
    bool QuarterBeats = true;   // beats of a quarter, where triplets may be written
};

struct TSMFKeyChange {
    int Ticks = 0;
    int Key = 0;   // sharps positive, flats negative
};

class TSMFImportContext {
public:
    enum TStaffKind : int { ConductorStaff = 0, ChannelStaff = 1, LyricsStaff = 2 };
    static constexpr int MaxPending = 30;
    // Builders stop adding to a staff with fewer free places.
    static constexpr int MinFreeRoom = 1500;
    static constexpr int MinNoteTicks = 12;

    TSMFImportContext(const TSMFData& data, TLongTaskProgress* progress);

    // Starts a staff of that kind (the staff is not owned).
    void Begin(int kind, TMusicStaff* staff, int quantum, int beat, const TSMFImportInstructions* instructions,
               const TSMFTrackData* track);

    // Nearest multiple of 12 ticks (not before Reached), then the nearest grid point.
    int Quantize(int ticks) const;
    // Writes the pending notes (or rests) from Reached up to ticks, then
    // empties the pending set; nothing when ticks is not after Reached.
    void FillTo(int ticks);
    void NoteOn(int ticks, int key);
    void NoteOff(int ticks, int key);
    // Writes the drums still sounding up to the end of their beat.
    void FinishHeldNotes();
    // A key signature of k sharps (negative: flats) at that time.
    void AddKey(int ticks, int key);
    // Fills up to the quantized time, then appends the item (taken in any case).
    void AddItemAt(int ticks, TNotatedItem* item);

    // A time signature of the conductor staff at the time reached.
    void AddMeter(int beats, int power);
    // The bar around ticks: its start and end.
    void BarAt(int64_t ticks, int64_t& start, int64_t& end, bool& quarterBeats) const;
    // Whether the beat around ticks is written on the triplet grid (its bar's start and end given).
    bool InTripletBeat(int64_t ticks, int64_t& start, int64_t& end) const;

    // The key in force at that time: the track's own keys when it has any,
    // else the conductor's.
    int KeyAt(int ticks) const;

    bool HasRoom() const;
    bool IsCancelled() const;
    bool IsPending(int key) const;

    int Kind = ChannelStaff;
    const TSMFData& Data;
    const TSMFImportInstructions* Instructions = nullptr;
    const TSMFTrackData* Track = nullptr;
    TMusicStaff* Staff = nullptr;
    int Reached = 0;
    int Quantum = 24;
    int Beat = 192;
    // Keys of the conductor staff, kept for the staves built after it.
    std::vector<TSMFKeyChange> SongKeys;
    std::vector<TSMFMeter> Meters;
    // Starts of the beats of the staff being built written on the triplet
    // grid (in bars whose notes fall on it), in order.
    std::vector<int64_t> TripletBeats;
    // Starts of the two beats (within triplet bars) written as quarter triplets.
    std::vector<int64_t> QuarterTripletPairs;
    // Keys of the track being built.
    std::vector<TSMFKeyChange> TrackKeys;
    int64_t HeldUntil = -1;                             // drums: where the pending notes end, -1 for none
    int LastMelodyKey = -1;                             // previous single note, for the direction of a chromatic line
    std::vector<std::pair<int64_t, int>> StaffStarts;   // (time, key) of the staff's note starts
    TSMFPendingNote Pending[MaxPending];
    // The bar BarAt found last.
    mutable int64_t CachedBarStart = 0;
    mutable int64_t CachedBarEnd = -1;
    mutable bool CachedQuarterBeats = true;
    // Where KeyAt and NextMelodyKey stopped last.
    mutable size_t KeyCursor = 0;
    mutable size_t StartCursor = 0;
    int PendingCount = 0;
    TLongTaskProgress* Progress = nullptr;

private:
    bool InKeyRange(int key) const;
    // An item for the pending set: a rest, a note or a chord; none when the
    // staff has no room.
    TNotatedItem* MakePendingItem();
    bool IsPercussion() const;
    TSpelledPitch Spell(const TSMFPendingNote& pending) const;
    // Chooses the grid of each bar from the note starts of the staff.
    void FindTripletBars();
    // Whether ticks lies in two beats of quarter triplets (their start given).
    bool InQuarterTriplets(int64_t ticks, int64_t& pairStart) const;
    // Gives the item its value for up to left ticks from at (triplet values
    // within the beats of a triplet bar); returns the ticks it got.
    int WritePiece(TSongNote& note, int64_t at, int64_t left) const;
    // The key of the note starting next after ticks; -1 at the end or before a chord.
    int NextMelodyKey(int ticks) const;
    // Sign (key) to spell a new pending key with.
    int SpellingKey(int ticks, int key) const;
};
