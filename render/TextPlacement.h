// Placement of a staff's texts in the band: expressions, dynamics and tempo
// marks move outwards from the staff, in the order the score gives them,
// until they overlap neither each other nor the fixed texts (lyrics, bar
// numbers, ending labels).
#pragma once

#include <vector>

#include "render/ScoreDraw.h"

class TStaffDrawInfo;

// While one exists, the texts placed on each staff stay obstacles for the
// staves drawn after it (one band drawing).
class TBandTextPlacement {
public:
    TBandTextPlacement();
    ~TBandTextPlacement();
    TBandTextPlacement(const TBandTextPlacement&) = delete;
    TBandTextPlacement& operator=(const TBandTextPlacement&) = delete;

    struct TImpl;

private:
    TImpl* Impl;
    TImpl* Outer;
};

struct TTextShift {
    int Dx = 0;   // pixels to the right
    int Dy = 0;   // pixels down (negative: up)
};

// For each record of the staff, how far its drawing moves; nothing for
// records that stay. StaffY must be the staff's centre line.
void PlaceStaffTexts(TStaffDrawInfo& st, TClipRange clip, int xOffset, std::vector<TTextShift>& shifts);
