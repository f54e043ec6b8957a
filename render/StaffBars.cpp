// Bars of a staff as written.
#include "render/StaffBars.h"

#include <algorithm>

#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/RelNtnIdx.h"
#include "model/TimeSignatureData.h"

void TStaffBars::Build(const TMusicStaff* staff)
{
    ForStaff = staff;
    ItemCount = staff ? staff->ItemCount() : 0;
    Bars.assign(size_t(ItemCount), 0);
    Spans.clear();
    BarCount = 0;
    if (!staff)
        return;
    TRelNtnIdx idx(const_cast<TMusicStaff*>(staff));
    idx.Reset();
    int bar = 1;
    bool filled = false;
    int beat = WholeTicks / 4;
    Spans.push_back(TBar{0, 0, 0, beat});
    for (int i = 0; i < ItemCount; ++i, idx.Next()) {
        const TNotatedItem* item = staff->ItemAt(i);
        if (!item)
            break;
        if (Spans.back().First < 0) {
            Spans.back().First = i;
            Spans.back().Time = idx.GetIndex() == i ? idx.GetTime() : 0;
        }
        Bars[size_t(i)] = bar;
        Spans.back().Last = i;
        const int type = item->GetItemType();
        if (type == ItemTimeSig) {
            const auto* sig = static_cast<const TTimeSignatureData*>(item);
            const int e = std::clamp(sig->GetExponent(), 0, 6);
            beat = WholeTicks >> e;
            Spans.back().Beat = beat;
        }
        if (type == ItemBarLine) {
            if (filled) {
                ++bar;
                Spans.push_back(TBar{-1, -1, 0, beat});
            }
            filled = false;
        } else if (item->GetPlayDuration() > 0) {
            filled = true;
            BarCount = std::max(BarCount, bar);
        }
    }
    Spans.resize(size_t(std::max(BarCount, 0)));
    // Items after the last sounding bar belong to it.
    for (int& b : Bars)
        b = std::min(b, BarCount);
}

bool TStaffBars::IsFor(const TMusicStaff* staff) const
{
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
    return beat > 0 && into > 0 ? into / beat + 1 : 1;
}
