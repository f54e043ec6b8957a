// Starting a song at a point: the tick where a bar begins, and a play buffer
// that opens with the state in force at a tick (tempo, signatures, programs,
// controllers, pitch bend, pressure) and goes on with the song from there.
#pragma once

#include <cstdint>
#include <vector>

class TMidiFileBuf;
class TMusicScore;

// First tick of bar `bar` (1-based, as written) of the first shown staff,
// reached in play order; -1 when the staff has no such bar.
int32_t BarStartTick(TMusicScore& score, int bar);
// Number of bars of the first shown staff, as BarStartTick counts them.
int CountBars(TMusicScore& score);
// The first tick of every bar the first shown staff plays, in play order
// (a repeated bar again on each pass); the first is 0.
std::vector<int32_t> BarStartTicks(TMusicScore& score);

// Fills `out` (emptied first) with the state of `song` before `tick` at time
// 0, then the song's events from `tick` on, moved earlier by `tick`. False
// when `out` overflowed.
bool BuildPlayFrom(const TMidiFileBuf& song, int32_t tick, TMidiFileBuf& out);
