// The tie and rest tidy walk of an imported staff.
#include "smfimport/ImportFormatSteps.h"

#include <algorithm>
#include <cstdint>

#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "model/StaffUtl.h"
#include "model/TimeSignatureData.h"
#include "smfimport/ImportEdit.h"
#include "smfimport/ImportInstructions.h"

namespace {

// Whether item b continues item a directly.
bool Continues(const TNotatedItem* a, const TNotatedItem* b)
{
    // Only song notes of the same item type can chain; a bar line or any other item breaks the
    // chain.
    if (!a || !b || !a->IsSongNote() || !b->IsSongNote() || a->GetItemType() != b->GetItemType())
        return false;
    // Triplet values keep their grid.
    if (static_cast<const TSongNote*>(a)->GetTriplet() != GroupNone ||
        static_cast<const TSongNote*>(b)->GetTriplet() != GroupNone)
        return false;
    switch (a->GetItemType()) {
    case ItemRest: return true;
    case ItemNote: {
        const auto* na = static_cast<const TMusicNote*>(a);
        const auto* nb = static_cast<const TMusicNote*>(b);
        // A single note continues only when it is tied out and the next note sits at the same
        // position.
        return na->HasAttribute(AttrTieOut) && na->GetNotePosition() == nb->GetNotePosition();
    }
    case ItemChord: {
        const auto* ca = static_cast<const TChordData*>(a);
        const auto* cb = static_cast<const TChordData*>(b);
        // Chords must match in size, and every member of b must have a tied-out note at the same
        // position in a.
        if (ca->GetMemberCount() != cb->GetMemberCount() || !HasTieOut(ca))
            return false;
        for (const TMusicNote* m : cb->GetMembers()) {
            const TMusicNote* held = ca->FindNoteAt(m->GetNotePosition());
            if (!held || !held->HasAttribute(AttrTieOut))
                return false;
        }
        return true;
    }
    default: return false;
    }
}

// The last index of the chain that starts at first, and its length.
int ChainEnd(const TMusicStaff& staff, int first, int64_t& length)
{
    int last = first;
    length = ItemTicks(staff, first);
    // The chain never takes in the item at LastIndex. For example, a 192-tick note tied to a
    // 96-tick note gives last = first + 1 and length 288.
    while (last + 1 < staff.LastIndex() && Continues(staff.ItemAt(last), staff.ItemAt(last + 1))) {
        ++last;
        length += ItemTicks(staff, last);
    }
    return last;
}

// The chain first..last becomes its first item, which takes the ties out of the last one.
void CollapseChain(TMusicStaff& staff, int first, int last)
{
    // A chain of one item needs no change.
    if (last <= first)
        return;
    TNotatedItem* head = staff.ItemAt(first);
    const TNotatedItem* tail = staff.ItemAt(last);
    // Rests are only shortened by deletion. A note or chord takes its tie-out state from the tail,
    // so a tie leaving the chain survives the merge.
    if (head->GetItemType() == ItemNote) {
        auto* note = static_cast<TMusicNote*>(head);
        if (static_cast<const TMusicNote*>(tail)->HasAttribute(AttrTieOut))
            note->SetAttribute(AttrTieOut);
        else
            note->ClearAttribute(AttrTieOut);
    } else if (head->GetItemType() == ItemChord) {
        auto* chord = static_cast<TChordData*>(head);
        const auto* end = static_cast<const TChordData*>(tail);
        for (TMusicNote* m : chord->GetMembers()) {
            const TMusicNote* held = end->FindNoteAt(m->GetNotePosition());
            if (held && held->HasAttribute(AttrTieOut))
                m->SetAttribute(AttrTieOut);
            else
                m->ClearAttribute(AttrTieOut);
        }
        chord->UpdateChord();
    }
    // Only the followers are deleted; the head keeps its own duration until the caller writes the
    // chain's length into it.
    staff.DeleteItems(first + 1, last);
}

int64_t NonNegativeMod(int64_t a, int64_t m)
{
    // C++ % keeps the sign of a, so the remainder is shifted into 0..m-1: -100 mod 192 gives 92.
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// A rest from a beat shows the beats it covers: two beats from an odd beat of
// a bar of an even number of beats, else one.
int64_t RestOnTheBeat(int64_t inBar, int64_t length, int64_t beat, int64_t barTicks)
{
    const int64_t beats = barTicks / beat;
    const int64_t index = inBar / beat;
    // With beat 192 and a bar of 768 there are four beats. A rest of at least 384 starting on beat
    // index 0 or 2 shows 384; one starting on index 1 or 3 shows 192. Bars of two or three beats
    // always show one beat.
    if (beats >= 4 && beats % 2 == 0 && index % 2 == 0 && length >= 2 * beat)
        return 2 * beat;
    return beat;
}

// Within a beat a rest takes the longest plain value that its place in the
// beat is a multiple of, so that it hides no shorter beat either.
int64_t RestInTheBeat(int64_t inBeat, int64_t room)
{
    // Tries 768, 384, ... down to 12. With inBeat 48 and room 144, 96 fails because 48 % 96 != 0,
    // and 48 is returned. If no value fits, the whole room is returned.
    for (int64_t value = 768; value >= 12; value /= 2)
        if (value <= room && inBeat % value == 0)
            return value;
    return room;
}

// Caps lengths for the int-typed writers; only the upper bound is handled.
int ClampTicks(int64_t ticks) { return ticks > INT32_MAX ? INT32_MAX : static_cast<int>(ticks); }

}   // namespace

void TidyTiesAndRests(TMusicStaff& staff, const TSMFImportInstructions& instructions)
{
    const bool compound = (instructions.Options & ImportCompoundBeats) != 0;
    // A rest gap of a whole instruction beat or more is never absorbed into the note before it.
    const int64_t absorbLimit = instructions.BeatTicks();
    int64_t time = 0;                           // T
    // Until a time signature is met, the walk assumes the default beat and a bar of 768 ticks.
    int64_t beat = BeatTicks(4, 2, compound);   // E
    int64_t beatStart = 0;                      // D
    int64_t nextBeat = beat;                    // C
    int64_t barStart = 0;
    int64_t barTicks = 768;
    // Splitting adds items, so the walk stops once the staff is nearly full.
    for (int i = 0; i < staff.LastIndex() && !staff.IsNearlyFull(); ++i) {
        TNotatedItem* item = staff.ItemAt(i);
        const int type = item->GetItemType();
        if (type == ItemTimeSig) {
            const int b = TimeSignatureBeatTicks(*static_cast<TTimeSignatureData*>(item), compound);
            // A signature that yields no positive beat or bar length falls back to the defaults,
            // which keeps the beat loops below from running forever.
            beat = b > 0 ? b : BeatTicks(4, 2, compound);
            const int bar = static_cast<TTimeSignatureData*>(item)->GetBarTicks();
            barTicks = bar > 0 ? bar : 768;
            // A time signature or a bar line restarts beat counting at the current time, so beats
            // are measured from each bar even after a short bar.
            nextBeat = time + beat;
            beatStart = time;
            barStart = time;
            continue;
        }
        if (type == ItemBarLine) {
            nextBeat = time + beat;
            beatStart = time;
            barStart = time;
            continue;
        }
        if (!item->IsSongNote())
            continue;
        // Items that cannot chain, have no duration, or belong to a triplet are left as they are
        // and only move the time on.
        if (!CanContinue(item) || item->GetPlayDuration() <= 0 ||
            static_cast<const TSongNote*>(item)->GetTriplet() != GroupNone) {
            time += item->GetPlayDuration();
            while (nextBeat <= time) {
                beatStart = nextBeat;
                nextBeat += beat;
            }
            continue;
        }
        int64_t length = 0;   // G
        const int last = ChainEnd(staff, i, length);
        // Merges only when the chain adds length beyond this item's own duration.
        if (item->GetPlayDuration() < length)
            CollapseChain(staff, i, last);
        const TNotatedItem* next = staff.ItemAt(i + 1);
        // Only a plain, non-triplet rest that is not the item at LastIndex can be absorbed.
        if (next && next->GetItemType() == ItemRest && i + 1 < staff.LastIndex() &&
            static_cast<const TSongNote*>(next)->GetTriplet() == GroupNone) {
            int64_t rests = 0;   // H
            const int restLast = ChainEnd(staff, i + 1, rests);
            // The gap from the note's end to the next beat boundary. With beat 192, beatStart 0,
            // time 48 and length 96, the note ends at 144, and (0 - 144) mod 192 gives 48.
            int64_t absorbed = NonNegativeMod(beatStart - time - length, beat);   // L
            if (rests < absorbed)
                absorbed = rests;
            if (absorbed >= absorbLimit)
                absorbed = 0;
            if (absorbed > 0) {
                CollapseChain(staff, i + 1, restLast);
                // A rest used up entirely is deleted. Otherwise it keeps the remainder: 120 ticks
                // of rest with 48 absorbed leave 72.
                if (rests == absorbed)
                    staff.DeleteItem(i + 1);
                else
                    WriteTicks(staff, i + 1, ClampTicks(rests - absorbed));
                length += absorbed;
            }
        }
        // Off the beat, the note is split at the next beat boundary.
        int64_t head = length;
        // A rest starting on a beat shows whole beats. A rest inside a beat shows a plain value no
        // longer than the rest of the beat. A note starting off the beat that crosses the next
        // beat is cut there: time 96 in a beat 0..192 with length 192 gives a head of 96.
        if (type == ItemRest && beatStart == time && length >= beat)
            head = RestOnTheBeat(time - barStart, length, beat, barTicks);
        else if (type == ItemRest)
            head = RestInTheBeat(time - beatStart, std::min(length, nextBeat - time));
        else if (beatStart < time && nextBeat - time < length)
            head = nextBeat - time;
        const int pieceEnd = WriteTicks(staff, i, ClampTicks(head));
        // The part past head is appended as a further piece, so the item is split rather than
        // shortened.
        if (head < length)
            AppendTicks(staff, pieceEnd, ClampTicks(length - head));
        // Time moves on by the item's ticks after rewriting, which is only the head.
        time += ItemTicks(staff, i);
        while (nextBeat <= time) {
            beatStart = nextBeat;
            nextBeat += beat;
        }
    }
}
