// Bars of a staff as written.
#include "render/StaffBars.h"

#include <algorithm>

#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/RelNtnIdx.h"
#include "model/StaffBarNumbers.h"
#include "model/TimeSignatureData.h"

// Everything is rebuilt from scratch. Bar numbers per item come from BarNumbersOfItems, and a new
// span is pushed for each item whose bar number exceeds the spans so far. Each span records its
// first and last item, start time and beat.
void TStaffBars::Build(const TMusicStaff* staff)
{
    ForStaff = staff;
    ItemCount = staff ? staff->ItemCount() : 0;
    Spans.clear();
    BarCount = 0;
    if (!staff) {
        Bars.clear();
        return;
    }
    Bars = BarNumbersOfItems(*staff);
    TRelNtnIdx idx(const_cast<TMusicStaff*>(staff));
    idx.Reset();
    // Until a time signature appears, a beat is a quarter: 768 / 4 = 192 ticks.
    int beat = WholeTicks / 4;
    for (int i = 0; i < ItemCount; ++i, idx.Next()) {
        const TNotatedItem* item = staff->ItemAt(i);
        if (!item)
            break;
        const int bar = Bars[size_t(i)];
        if (int(Spans.size()) < bar)
            Spans.push_back(TBar{i, i, idx.GetIndex() == i ? idx.GetTime() : 0, beat});
        TBar& span = Spans.back();
        span.Last = i;
        if (item->GetItemType() == ItemTimeSig) {
            const auto* sig = static_cast<const TTimeSignatureData*>(item);
            // The exponent is clamped to 0..6 before the shift, so exponent 3 gives 768 >> 3 = 96
            // ticks. The new beat also applies to the span it appears in.
            beat = WholeTicks >> std::clamp(sig->GetExponent(), 0, 6);
            span.Beat = beat;
        }
        // Only sounding items raise the count. Trailing spans are then cut off, and their items
        // are folded into the last sounding bar.
        if (item->GetItemType() != ItemBarLine && item->GetPlayDuration() > 0)
            BarCount = std::max(BarCount, bar);
    }
    Spans.resize(size_t(std::max(BarCount, 0)));
    // Items after the last sounding bar belong to it.
    for (int& b : Bars)
        b = std::min(b, BarCount);
}

bool TStaffBars::IsFor(const TMusicStaff* staff) const
{
    // Only the staff pointer and the item count are compared.
    return staff == ForStaff && (!staff || staff->ItemCount() == ItemCount);
}

int TStaffBars::BarOfItem(int itemIndex) const
{
    if (itemIndex < 0 || itemIndex >= ItemCount)
        return 0;
    return Bars[size_t(itemIndex)];
}

int TStaffBars::FirstItem(int bar) const { return bar >= 1 && bar <= BarCount ? Spans[size_t(bar - 1)].First : -1; }

int TStaffBars::LastItem(int bar) const
{
    if (bar < 1 || bar > BarCount)
        return -1;
    // The last bar also holds what follows it.
    return bar == BarCount ? ItemCount - 1 : Spans[size_t(bar - 1)].Last;
}

int TStaffBars::StartTime(int bar) const { return bar >= 1 && bar <= BarCount ? Spans[size_t(bar - 1)].Time : 0; }

int TStaffBars::BeatTicks(int bar) const
{
    return bar >= 1 && bar <= BarCount ? Spans[size_t(bar - 1)].Beat : WholeTicks / 4;
}

int TStaffBars::BeatAt(int bar, int time) const
{
    const int beat = BeatTicks(bar);
    const int into = time - StartTime(bar);
    // The beat is numbered from 1, and any time at or before the bar start gives 1. For example, a
    // beat of 192, a start of 1000 and a time of 1400 give 400 / 192 + 1 = 3.
    return beat > 0 && into > 0 ? into / beat + 1 : 1;
}
