// Where the lyric lines of a staff stand in the band: under the staff, the
// first line close below the lowest note laid out in the band, each verse on
// its own line below; lyrics placed above the staff keep their place.
#pragma once

class TStaffDrawInfo;

// Staff position of the centre of lyric line `line` (from 0).
int LyricBaselinePosition(const TStaffDrawInfo& st, int line);
