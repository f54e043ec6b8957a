// A short song whose tempo, program and volume change on the way, for the
// tests of playing from a point.
#pragma once

#include <memory>

#include "model/BarLineData.h"
#include "model/DynamicLevelData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/PatchData.h"
#include "model/TempoData.h"

constexpr int Quarter = 192;
constexpr int BarTicks = 2 * Quarter;

// Four bars of four eighth notes. Bar 1 at 240 beats per minute on program
// 20, bar 2 changes to 480, program 42 and volume 60; bar 3 to volume 90.
inline std::unique_ptr<TMusicScore> ChangingSong()
{
    auto score = std::make_unique<TMusicScore>();
    auto* staff = new TMusicStaff;
    staff->AppendItem(new TBarLineData());
    staff->AppendItem(new TTempoData(240));
    staff->AppendItem(new TPatchData(TPatchInfo{0, 0, 21}));
    for (int bar = 0; bar < 4; ++bar) {
        if (bar == 1) {
            staff->AppendItem(new TTempoData(480));
            staff->AppendItem(new TPatchData(TPatchInfo{0, 0, 43}));
            staff->AppendItem(new TDynamicLevelData(4, -1, 60));
        } else if (bar == 2) {
            staff->AppendItem(new TDynamicLevelData(5, -1, 90));
        }
        for (int n = 0; n < 4; ++n) {
            auto* note = new TMusicNote;
            note->SetDuration(DurEighth);
            note->SetPosition(n - bar);
            staff->AppendItem(note);
        }
        staff->AppendItem(new TBarLineData());
    }
    score->AddStaff(staff);
    return score;
}
