// Bars of a staff as written, numbered from 1: a bar line closes a bar that
// holds something to play; bar lines around nothing (an opening bar line, a
// run of signatures) do not start a new bar. The view and the song session
// both count bars this way.
#pragma once

#include <vector>

class TMusicStaff;

// The bar of each item. Items after the last sounding bar carry the number of
// the bar that would follow it.
std::vector<int> BarNumbersOfItems(const TMusicStaff& staff);
