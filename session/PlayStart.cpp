/*
 * Maps bars of the first shown staff to ticks, and builds a buffer that starts playing mid-song.
 * WalkBars seeks the MIDI player index from one sounding item's end to the next. It hands each
 * item's bar, taken from BarNumbersOfItems, and its start tick to a visitor. BarStartTick stops at
 * the first match, while BarStartTicks records every bar change, so repeated bars appear once per
 * pass. BuildPlayFrom keeps the events before the tick that ChaseKey marks as settings, moves them
 * to time 0, and follows them with the rest of the song shifted earlier.
 */
#include "session/PlayStart.h"

#include <algorithm>
#include <map>
#include <vector>

#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/StaffBarNumbers.h"
#include "perform/MidiFileBuf.h"
#include "perform/PracticeBuffer.h"
#include "perform/ScoreMidiPlayer.h"

namespace {

TMusicStaff* FirstShownStaff(TMusicScore& score)
{
    // Staves at or past ShownStaffBits count as shown because the mask has no bit for them. If
    // none is shown, staff 0 is used.
    for (int i = 0; i < score.StaffCount(); ++i)
        if (i >= TMusicScore::ShownStaffBits || score.ShownStaves.Get(i))
            return score.StaffAt(i);
    return score.StaffCount() > 0 ? score.StaffAt(0) : nullptr;
}

// Walks the staff in play order, one sounding item after another, and calls
// visit(bar, startTick) until it returns true.
template <class F>
void WalkBars(TMusicStaff& staff, F&& visit)
{
    const std::vector<int> bars = BarNumbersOfItems(staff);
    TStaffMidiPlayerIndex cursor;
    cursor.SetStaff(&staff);
    int64_t tick = 0;
    // The tick is 64-bit, so start + length can't overflow before this bound is checked.
    while (tick <= INT32_MAX) {
        cursor.SeekTo(int32_t(tick));
        const int index = cursor.ItemIndex;
        const TNotatedItem* item = staff.ItemAt(index);
        if (index < 0 || !item || size_t(index) >= bars.size())
            return;
        const int32_t start = cursor.State.CurrentTime;
        if (visit(bars[size_t(index)], start))
            return;
        const int32_t length = item->GetPlayDuration();
        // The walk ends on an item with no duration, or one whose end doesn't pass the current
        // tick, so it can't loop forever.
        if (length <= 0 || start + int64_t(length) <= tick)
            return;
        tick = start + int64_t(length);
    }
}

}   // namespace

int32_t BarStartTick(TMusicScore& score, int bar)
{
    TMusicStaff* staff = FirstShownStaff(score);
    if (!staff || bar < 1)
        return -1;
    // Bar 1 starts at 0 without a walk.
    if (bar == 1)
        return 0;
    int32_t found = -1;
    WalkBars(*staff, [&](int at, int32_t start) {
        if (at != bar)
            return false;
        found = start;
        return true;
    });
    return found;
}

std::vector<int32_t> BarStartTicks(TMusicScore& score)
{
    std::vector<int32_t> starts;
    TMusicStaff* staff = FirstShownStaff(score);
    if (!staff)
        return starts;
    int previous = 0;
    WalkBars(*staff, [&](int bar, int32_t start) {
        if (bar != previous) {
            // The first entry is always 0, so a staff whose first sounding item starts later still
            // begins at the song start.
            starts.push_back(starts.empty() ? 0 : start);
            previous = bar;
        }
        return false;
    });
    return starts;
}

int CountBars(TMusicScore& score)
{
    TMusicStaff* staff = FirstShownStaff(score);
    if (!staff)
        return 0;
    const std::vector<int> bars = BarNumbersOfItems(*staff);
    int count = 0;
    // The highest bar number of any item with a duration, taken in item order, so repeats are not
    // counted twice.
    for (int i = 0; i < staff->ItemCount(); ++i)
        if (staff->ItemAt(i)->GetPlayDuration() > 0)
            count = std::max(count, bars[size_t(i)]);
    return count;
}

bool BuildPlayFrom(const TMidiFileBuf& song, int32_t tick, TMidiFileBuf& out)
{
    out.Reset();
    if (out.GetLastBlock() < 0)
        out.Allocate(1);
    const int32_t count = song.EventCount();
    std::map<int64_t, int32_t> last;   // setting -> index of its latest event
    std::vector<int32_t> chase;        // indexes, in song order
    int32_t i = 0;
    for (; i < count; ++i) {
        const TMidiSongEvent& e = song.EventAt(i);
        if (e.Time >= tick)
            break;
        bool keepAll = false;
        // A negative key drops the event. keepAll keeps every such event. Any other key keeps only
        // its latest event before the tick: two program changes at ticks 10 and 50 with tick 100
        // leave only the one at 50.
        const int64_t key = ChaseKey(e, keepAll);
        if (key < 0)
            continue;
        if (keepAll) {
            chase.push_back(i);
            continue;
        }
        last[key] = i;
    }
    for (const auto& [key, index] : last)
        chase.push_back(index);
    // The map is ordered by key, so sorting by index restores song order.
    std::sort(chase.begin(), chase.end());
    bool ok = true;
    for (int32_t index : chase) {
        TMidiSongEvent e = song.EventAt(index);
        e.Time = 0;
        // Add runs before the && so every event is tried even after one fails.
        ok = out.Add(e) && ok;
    }
    for (; i < count; ++i) {
        TMidiSongEvent e = song.EventAt(i);
        // An event exactly at tick lands at time 0.
        e.Time -= tick;
        ok = out.Add(e) && ok;
    }
    return ok && !out.HasOverflowed();
}
