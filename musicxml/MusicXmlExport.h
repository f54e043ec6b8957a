// MusicXML 4.0 (score-partwise) export of a score.
#pragma once

#include <string>

class TMusicScore;

// Writes the score to path: one part per staff (the two staves of a piano
// brace as one part), signatures, notes, rests, chords, ties, beams,
// tuplets, grace notes, accidentals as shown, lyrics, directions, bar lines,
// repeats and endings. The file is written under a temporary name and
// renamed, so that a failure leaves no partial file; error tells why.
bool ExportMusicXml(const TMusicScore& score, const std::string& path, std::string* error);
