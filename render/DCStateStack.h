// The saved states of a device context, as SaveDC and RestoreDC keep them.
#pragma once

#include <vector>

template <class TState>
class TDCStateStack {
public:
    // Pushes the state; the depth that RestoreDC takes to come back to it.
    int Save(const TState& state)
    {
        Saved.push_back(state);
        return static_cast<int>(Saved.size());
    }
    // Pops back to depth (negative: counted from the top) into state; a depth
    // out of range changes nothing.
    void Restore(int depth, TState& state)
    {
        const int n = static_cast<int>(Saved.size());
        const int target = depth < 0 ? n + 1 + depth : depth;
        if (target < 1 || target > n)
            return;
        state = Saved[target - 1];
        Saved.resize(target - 1);
    }
    int Depth() const { return static_cast<int>(Saved.size()); }

private:
    std::vector<TState> Saved;
};
