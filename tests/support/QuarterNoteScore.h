// A small score for view tests: `bars` bars of four quarter notes (positions
// -2 to 1) on each of `staves` staves, bar lines between, audited as the view
// shows it.
#pragma once

#include <memory>

class TMusicScore;

std::unique_ptr<TMusicScore> QuarterNoteScore(int staves, int bars);
