/*
 * Extends the relative cursor so that it also remembers where the nearest earlier item of each
 * tracked kind sits, and where the last two song notes before the cursor sit. Next records the
 * item it is about to pass, then lets the base cursor add up time, bars and syllables. Prev first
 * steps back, then repairs the slot of the item it landed on by scanning the staff backwards. GoTo
 * restarts from the start only for targets 0 and 1; otherwise it steps from where the cursor
 * stands. GetTimeSignature reads the recorded time-signature slot and falls back to four beats
 * with exponent 2.
 */
#include "model/NeighborhoodNtnIdx.h"

#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/TempoVariance.h"
#include "model/TimeSignatureData.h"

// Gives the Near slot for an item, or -1 when the item is null, its type is not tracked, or it is
// a tempo variance that is not sweeping.
int NeighborKindOf(const TNotatedItem* item)
{
    if (!item)
        return -1;
    switch (item->GetItemType()) {
    case ItemBarLine: return NearBarLine;
    case ItemClef: return NearClef;
    case ItemKey: return NearKey;
    case ItemTimeSig: return NearTimeSig;
    case ItemDynamic: return NearDynamic;
    case ItemDynamicVariance: return NearDynamicVariance;
    case ItemTempo: return NearTempo;
    case ItemTempoVariance: return static_cast<const TTempoVariance*>(item)->IsSweeping() ? NearTempoVariance : -1;
    case ItemRest: return NearRest;
    default: return -1;
    }
}

TNeighborhoodNtnIdx::TNeighborhoodNtnIdx(TMusicStaff* staff) : TRelNtnIdx(staff) { }

void TNeighborhoodNtnIdx::Reset()
{
    TRelNtnIdx::Reset();
    // A slot value of 0 means none seen, which cannot be told apart from an item at index 0;
    // readers such as GetTimeSignature check the item type again.
    for (int& n : Near)
        n = 0;
    LastNote = 0;
    PrevNote = 0;
}

// With a restart bound of 1, most jumps step from the current index, because Prev can rebuild
// every slot.
void TNeighborhoodNtnIdx::GoTo(int index) { StepTo(index, 1); }

void TNeighborhoodNtnIdx::Record()
{
    const TNotatedItem* item = GetItem();
    if (!item)
        return;
    if (item->IsSongNote()) {
        // Only one note of history is shifted in here; Prev finds the note before that by
        // scanning.
        PrevNote = LastNote;
        LastNote = Index;
    }
    const int kind = NeighborKindOf(item);
    if (kind >= 0)
        Near[kind] = Index;
}

void TNeighborhoodNtnIdx::Next()
{
    if (Index > LastIndex())
        return;
    // The item at Index is the one being passed, so it must be recorded before the base cursor
    // moves on.
    Record();
    TRelNtnIdx::Next();
}

void TNeighborhoodNtnIdx::Prev()
{
    if (Index <= 0)
        return;
    TRelNtnIdx::Prev();
    const TNotatedItem* item = GetItem();
    if (!item || !GetStaff())
        return;
    if (item->IsSongNote()) {
        // The note just stepped back onto is now after the cursor, so the older note becomes the
        // last. The note before it is found again by scanning down to index 1; index 0 is not
        // checked.
        LastNote = PrevNote;
        PrevNote = 0;
        for (int i = LastNote - 1; i > 0; --i) {
            const TNotatedItem* before = GetStaff()->ItemAt(i);
            if (before && before->IsSongNote()) {
                PrevNote = i;
                break;
            }
        }
    }
    const int kind = NeighborKindOf(item);
    if (kind >= 0) {
        Near[kind] = 0;
        // The cleared slot takes the nearest earlier item of the same kind, or stays 0 when there
        // is none.
        for (int i = Index - 1; i >= 0; --i) {
            if (NeighborKindOf(GetStaff()->ItemAt(i)) == kind) {
                Near[kind] = i;
                break;
            }
        }
    }
}

bool TNeighborhoodNtnIdx::GetTimeSignature(int& beats, int& exponent) const
{
    const TNotatedItem* item = GetStaff() ? GetStaff()->ItemAt(Near[NearTimeSig]) : nullptr;
    if (item && item->GetItemType() == ItemTimeSig) {
        const auto* sig = static_cast<const TTimeSignatureData*>(item);
        beats = sig->GetBeats();
        exponent = sig->GetExponent();
    } else {
        // Used when no time signature has been passed, or when the slot holds 0 for an item of
        // another type.
        beats = 4;
        exponent = 2;
    }
    // Always succeeds, since the fallback values are always written.
    return true;
}
