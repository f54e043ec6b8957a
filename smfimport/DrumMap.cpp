#include "smfimport/DrumMap.h"

namespace {

struct TDrumLine {
    int Key;
    int Position;
};

// Bass drums in the lowest space, snare in the third, toms around it, foot
// hi-hat below the staff, hi-hat and cymbals on and above the top line.
constexpr TDrumLine DrumLines[] = {
    {35, 3},  {36, 3},                        // bass drums: F4
    {37, -1}, {38, -1}, {39, -1}, {40, -1},   // side stick, snares, clap: C5
    {41, 2},  {43, 1},                        // floor toms: G4, A4
    {45, -2}, {47, -2},                       // low and low-mid toms: D5
    {48, -3}, {50, -3},                       // high toms: E5
    {42, -5}, {46, -5},                       // hi-hat closed and open: G5
    {44, 5},                                  // foot hi-hat: D4
    {49, -6}, {57, -6},                       // crash cymbals: A5
    {51, -4}, {53, -4}, {59, -4},             // ride cymbals and bell: F5
    {52, -7}, {55, -7},                       // china and splash: B5
    {54, -3}, {56, -3},                       // tambourine, cowbell: E5
};

}   // namespace

int DrumPosition(int key)
{
    for (const TDrumLine& line : DrumLines)
        if (line.Key == key)
            return line.Position;
    return 0;
}
