// The bars of one staff as written (model/StaffBarNumbers.h), with their items,
// start times and beats. A bar's items end with the bar line that closes it.
#pragma once

#include <vector>

class TMusicStaff;

class TStaffBars {
public:
    static constexpr int WholeTicks = 768;

    void Build(const TMusicStaff* staff);
    const TMusicStaff* Staff() const { return ForStaff; }
    // True when built for this staff as it is now.
    bool IsFor(const TMusicStaff* staff) const;

    int Count() const { return BarCount; }
    // 0 for an index outside the staff.
    int BarOfItem(int itemIndex) const;
    // The bar's first item and its last (the closing bar line); -1 for no such bar.
    int FirstItem(int bar) const;
    int LastItem(int bar) const;
    // Written time of the bar's first item, and ticks of one beat of the time
    // signature in force there.
    int StartTime(int bar) const;
    int BeatTicks(int bar) const;
    // Beat (from 1) of a written time within its bar.
    int BeatAt(int bar, int time) const;

private:
    struct TBar {
        int First = 0;
        int Last = 0;
        int Time = 0;
        int Beat = WholeTicks / 4;
    };
    const TMusicStaff* ForStaff = nullptr;
    int ItemCount = 0;
    std::vector<int> Bars;     // per item
    std::vector<TBar> Spans;   // per bar, from bar 1
    int BarCount = 0;
};
