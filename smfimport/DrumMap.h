// Where General MIDI drums stand on a percussion staff (treble positions,
// 0 the middle line, negative upwards).
#pragma once

constexpr int DrumChannel = 9;

// Position of a drum key on the staff; keys outside the drum map go to the
// middle line.
int DrumPosition(int key);

// Bass drum and foot hi-hat: played with the feet.
inline bool IsFootPosition(int position) { return position == 3 || position == 5; }
