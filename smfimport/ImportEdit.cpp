/*
 * Helpers that edit a staff during import. They read item lengths in ticks, write a tick length as
 * one note plus continuations, pad the end with rests, and insert an item at a tick position by
 * splitting the note it falls inside. They also resolve accidentals and delete adjacent duplicate
 * signature-like items. Every inserting loop checks CanInsertItem against StaffItemLimit, so a
 * full staff leaves the remaining ticks unwritten instead of failing.
 */
#include "smfimport/ImportEdit.h"

#include "model/AuditNtnIdx.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/RestNote.h"
#include "model/SongNote.h"
#include "model/StaffUtl.h"

namespace {

// The longest written value, a dotted whole.
constexpr int LongestValue = 1152;
// The shortest written value.
constexpr int MinSplitTicks = 12;

}   // namespace

bool CanInsertItem(const TMusicStaff& staff) { return staff.ItemCount() < TMusicStaff::StaffItemLimit; }

TSongNote* SongNoteAt(const TMusicStaff& staff, int index)
{
    TNotatedItem* item = staff.ItemAt(index);
    return item && item->IsSongNote() ? static_cast<TSongNote*>(item) : nullptr;
}

int ItemTicks(const TMusicStaff& staff, int index)
{
    const TNotatedItem* item = staff.ItemAt(index);
    return item ? item->GetPlayDuration() : 0;
}

int64_t StaffTicks(const TMusicStaff& staff)
{
    int64_t sum = 0;
    for (const TNotatedItem* item : staff.ItemList())
        sum += item->GetPlayDuration();
    return sum;
}

bool CanContinue(const TNotatedItem* item)
{
    if (!item)
        return false;
    const int type = item->GetItemType();
    return type == ItemNote || type == ItemRest || type == ItemChord;
}

// Returns the index of the last piece written. For example, if the note takes 288 of 300 ticks, a
// continuation carries the other 12.
int WriteTicks(TMusicStaff& staff, int index, int ticks)
{
    TSongNote* note = SongNoteAt(staff, index);
    if (!note || ticks <= 0)
        return index;
    const int value = SetDurationFromTicks(*note, ticks, false);
    return AppendTicks(staff, index, ticks - value);
}

// Each piece is made from the one before it by MakeContinuation and inserted right after it. The
// loop stops when the previous item is not a note, rest or chord, when no continuation is made, or
// when the staff is full.
int AppendTicks(TMusicStaff& staff, int last, int ticks)
{
    while (ticks > 0 && CanInsertItem(staff)) {
        TSongNote* previous = SongNoteAt(staff, last);
        if (!CanContinue(previous))
            break;
        TNotatedItem* next = MakeContinuation(*previous);
        if (!next)
            break;
        ticks -= SetDurationFromTicks(*static_cast<TSongNote*>(next), ticks, false);
        staff.InsertItem(next, last + 1);
        ++last;
    }
    return last;
}

void PadWithRests(TMusicStaff& staff, int64_t ticks)
{
    while (ticks > 0 && CanInsertItem(staff)) {
        auto* rest = new TRestNote;
        // Each rest is capped at LongestValue. For example, 2000 ticks gives a rest of up to 1152,
        // then one for the remaining 848.
        ticks -= SetDurationFromTicks(*rest, static_cast<int>(ticks > LongestValue ? LongestValue : ticks), false);
        staff.InsertItem(rest, staff.LastIndex());
    }
}

// Index and ticks form a cursor kept between calls: durations of song notes are summed until ticks
// reaches position, while other items take no time. A note straddling position with a head of at
// least 12 ticks is split. For example, with ticks 0, a 192-tick note and position 96, a 96-tick
// head and a 96-tick tail are written, and the item goes between them.
void InsertAtTicks(TMusicStaff& staff, TNotatedItem* item, int64_t position, int& index, int64_t& ticks)
{
    if (index < 1)
        index = 1;
    while (index < staff.LastIndex()) {
        const TNotatedItem* here = staff.ItemAt(index);
        if (here->IsSongNote()) {
            if (ticks >= position)
                break;
            const int d = here->GetPlayDuration();
            const int64_t head = position - ticks;
            if (ticks + d > position && head >= MinSplitTicks && CanContinue(here) && CanInsertItem(staff)) {
                const int last = WriteTicks(staff, index, static_cast<int>(head));
                AppendTicks(staff, last, d - static_cast<int>(head));
                // When the split shortened the item at index, the loop re-examines the same index,
                // so the head's pieces are counted one by one.
                if (ItemTicks(staff, index) < d)
                    continue;   // walk over the head's pieces
            }
            ticks += d;
        }
        ++index;
    }
    // Advancing index past the new item lets the next call continue after it.
    staff.InsertItem(item, index);
    ++index;
}

void ResolveStaffAccidentals(TMusicStaff& staff, bool isExplicit)
{
    // Each item resolves its accidental against the running state of the index. The step check
    // comes after processing, so the last item is handled too.
    TAuditNtnIdx idx(&staff);
    for (;;) {
        if (TNotatedItem* item = idx.GetItem())
            item->ResolveAccidental(idx.GetState(), isExplicit);
        if (!idx.CanStep(1))
            break;
        idx.Next();
    }
}

void RemoveSameTimeDuplicates(TMusicStaff& staff)
{
    static const int Types[] = {ItemKey, ItemBarLine, ItemEnding, ItemPatch, ItemTimeSig, ItemTempo, ItemDynamic};
    for (int type : Types) {
        int i = 0;
        while (i < staff.LastIndex()) {
            // The earlier of two equal-typed neighbours is deleted and the same index is checked
            // again, so a run of three keys keeps only the last.
            if (staff.ItemAt(i)->GetItemType() == type && staff.ItemAt(i + 1)->GetItemType() == type &&
                staff.DeleteItem(i))
                continue;
            ++i;
        }
    }
}
