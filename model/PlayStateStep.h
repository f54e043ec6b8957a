// How each item moves a staff's play state on when the staff is walked in
// play order. The audit cursor and the performer both step with it.
#pragma once

class TNotatedItem;
class TMidiPlayState;
class TSongNote;
class TMusicNote;
class TChordData;
class TRestChord;
class TClefData;
class TKeyData;
class TTimeSignatureData;
class TPerformanceStyle;
class TDynamicLevelData;
class TDynamicVariance;

// Moves the state past the item.
void StepPlayState(TNotatedItem& item, TMidiPlayState& state);

void UpdateClefPlay(const TClefData& clef, TMidiPlayState& state);
void UpdateKeyPlay(const TKeyData& key, TMidiPlayState& state);
void UpdateTimeSignaturePlay(const TTimeSignatureData& sig, TMidiPlayState& state);
void UpdateStylePlay(const TPerformanceStyle& style, TMidiPlayState& state);
// A dynamic sets the velocity and ends a running ramp; a variance starts a
// ramp towards its target velocity over its span.
void UpdateDynamicLevelPlay(const TDynamicLevelData& level, TMidiPlayState& state);
void UpdateDynamicVariancePlay(const TDynamicVariance& variance, TMidiPlayState& state);

// Time, grace count and slur state: the last step of every song note's update.
void AdvanceSongNote(const TSongNote& note, TMidiPlayState& state);
// Bar accidentals and ties of a note, then its time.
void UpdateNotePlay(const TMusicNote& note, TMidiPlayState& state);
void UpdateChordPlay(TChordData& chord, TMidiPlayState& state);
// The chord part's step; its tied notes then curve away from its stems.
void UpdateRestChordPlay(TRestChord& rest, TMidiPlayState& state);
