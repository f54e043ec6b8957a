/*
 * Numbers bars by counting only those bar lines that close a bar in which some item has a play
 * duration; each bar line takes the number of the bar it closes.
 */
#include "model/StaffBarNumbers.h"

#include <algorithm>

#include "model/MusicStaff.h"
#include "model/NotatedItem.h"

std::vector<int> BarNumbersOfItems(const TMusicStaff& staff)
{
    std::vector<int> bars(size_t(std::max(0, staff.ItemCount())), 0);
    int bar = 1;
    bool filled = false;
    for (int i = 0; i < staff.ItemCount(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        // A missing item ends the count, and its entry and every later entry stay 0.
        if (!item)
            break;
        bars[size_t(i)] = bar;
        if (item->GetItemType() == ItemBarLine) {
            if (filled)
                ++bar;
            filled = false;
        } else if (item->GetPlayDuration() > 0) {
            filled = true;
        }
    }
    return bars;
}
