// Transposing the notation of a staff or a score by semitones: keys move to
// the key with at most six accidentals (C up one is D flat, G up one A flat),
// notes are respelled under the new key; drum staves stay as they are.
#pragma once

class TMusicStaff;
class TMusicScore;

// A staff whose notes are drums: channel 10, or shown as percussion.
bool IsDrumStaff(const TMusicStaff& staff);

// Transposes every key and song note of the staff and audits it. A staff
// with no key before its first note gets one (C major, then transposed), so
// that the new key shows. Nothing for 0 semitones.
void TransposeStaff(TMusicStaff& staff, int semitones);

// Every staff but the drum staves.
void TransposeScore(TMusicScore& score, int semitones);
