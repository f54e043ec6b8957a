/*
 * Adds running totals to the simple cursor. Next adds the current item's duration, bar line and
 * syllable before moving, and Prev subtracts them for the item it lands on, so the totals always
 * cover the items before Index. StepTo and GoToTime move only through the virtual Next and Prev,
 * so derived cursors keep their extra state in step.
 */
#include "model/RelNtnIdx.h"

#include "model/BarLineData.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/SongNote.h"

namespace {

bool CountsAsBar(const TNotatedItem* item)
{
    // A bar line counts only when its own data says it does.
    return item && item->GetItemType() == ItemBarLine && static_cast<const TBarLineData*>(item)->CountsAsBar();
}

bool TakesSyllable(const TNotatedItem* item)
{
    return item && item->IsSongNote() && static_cast<const TSongNote*>(item)->TakesSyllable();
}

}   // namespace

void TRelNtnIdx::Reset()
{
    TSimpleNtnIdx::Reset();
    Time = 0;
    BarCount = 0;
    SyllableCount = 0;
}

void TRelNtnIdx::StepTo(int index, int restartBelow)
{
    const int last = LastIndex();
    if (index > last)
        index = last;
    if (index < 0)
        index = 0;
    // Restarts for targets near the start or when the cursor is out of range. GoTo uses a bound of
    // 4.
    if (index <= restartBelow || Index < 0 || Index > last)
        Reset();
    while (Index < index)
        Next();
    while (Index > index)
        Prev();
}

void TRelNtnIdx::GoTo(int index) { StepTo(index, 4); }

void TRelNtnIdx::Next()
{
    if (Index > LastIndex())
        return;
    if (const TNotatedItem* item = GetItem()) {
        Time += item->GetPlayDuration();
        if (CountsAsBar(item))
            ++BarCount;
        if (TakesSyllable(item))
            ++SyllableCount;
    }
    TSimpleNtnIdx::Next();
}

void TRelNtnIdx::Prev()
{
    if (Index <= 0)
        return;
    TSimpleNtnIdx::Prev();
    if (const TNotatedItem* item = GetItem()) {
        Time -= item->GetPlayDuration();
        if (CountsAsBar(item))
            --BarCount;
        if (TakesSyllable(item))
            --SyllableCount;
    }
}

void TRelNtnIdx::GoToTime(int ticks)
{
    if (ticks <= 0 || !GetStaff()) {
        Reset();
        return;
    }
    if (Index < 0 || Index > LastIndex())
        Reset();
    // Back while the item before still starts at or after ticks.
    while (Index > 0) {
        const TNotatedItem* before = GetStaff()->ItemAt(Index - 1);
        // For example, at Index 3 with Time 300, a previous item of 100 ticks and ticks 250, 200 <
        // 250 stops the walk back, and index 3 is the first item starting at or after 250.
        if (!before || Time - before->GetPlayDuration() < ticks)
            break;
        Prev();
    }
    // Stops at the last index even when the staff ends before ticks.
    while (Time < ticks && Index < LastIndex())
        Next();
}
