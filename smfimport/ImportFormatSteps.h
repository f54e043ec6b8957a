// The steps of formatting an imported staff that walk its bars and beats.
#pragma once

class TMusicStaff;
struct TSMFImportInstructions;

// Bar lines by the time signatures in force, notes split across them with
// ties, the last bar padded with rests; the staff is audited afterwards.
void InsertImportBarLines(TMusicStaff& staff);
// One walk that joins tied values and rests of a note, lets a note absorb a
// short rest up to the next beat and splits notes at beat boundaries.
void TidyTiesAndRests(TMusicStaff& staff, const TSMFImportInstructions& instructions);
// A bar of nothing but rests that lasts the bar becomes one bar rest. No audit.
void MergeBarRests(TMusicStaff& staff);
// Beam groups of flagged notes per beat, then of consecutive grace notes. One audit at the end.
void BeamByBeats(TMusicStaff& staff, const TSMFImportInstructions& instructions);
// Keys and time signatures equal to the ones in force are deleted. No audit.
void DropRepeatedSignatures(TMusicStaff& staff);
// Between two notes: bar line, clef, key, time signature, then the rest in
// their order. The staff is audited when anything moved.
void OrderSignatures(TMusicStaff& staff);
// Drum stems: up for hands, down where only feet play (bass drum, foot
// hi-hat), per beam group. One audit at the end.
void SetDrumStems(TMusicStaff& staff);
// The notes of the triplets of a bar take one stem direction, so that their
// brackets stand on one side. One audit when anything changed.
void SetTripletStems(TMusicStaff& staff);
