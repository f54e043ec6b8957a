/*
 * Moves a staff's play state past one item at a time. StepPlayState dispatches on the type code to
 * one updater per kind. Notes, chords and rests end in AdvanceSongNote, which moves time on and
 * tracks grace notes and slurs. Chords step their members through the same dispatch before
 * advancing once. Bar lines, endings and flow marks keep the repeat pass counters, the jump flags
 * and the bar accidentals.
 */
#include "model/PlayStateStep.h"

#include <algorithm>

#include "model/BarLineData.h"
#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/FlowDirection.h"
#include "model/KeyData.h"
#include "model/MidiPlayState.h"
#include "model/MusicNote.h"
#include "model/NotatedItem.h"
#include "model/PerformanceStyle.h"
#include "model/RestNote.h"
#include "model/SpecialEnding.h"
#include "model/TimeSignatureData.h"

namespace {

// A ramp longer than this is cut to it.
constexpr int MaxRampTicks = 65534;
constexpr int MaxLocalPass = 32767;   // the pass counters stop here instead of wrapping
constexpr int MaxMasterPass = 127;
// An ending raises the repeat count from the 2 that a master repeat opening sets.
constexpr int EndingsRepeatCount = 8;

// Relies on the jump kinds lying next to each other, from FlowDaCapo to FlowDSalFine.
bool IsJumpKind(int kind) { return kind >= FlowDaCapo && kind <= FlowDSalFine; }

}   // namespace

void StepPlayState(TNotatedItem& item, TMidiPlayState& state)
{
    // Types not listed, such as tempo, patch and text, leave the state as it is.
    switch (item.GetItemType()) {
    case ItemClef: UpdateClefPlay(static_cast<const TClefData&>(item), state); break;
    case ItemKey: UpdateKeyPlay(static_cast<const TKeyData&>(item), state); break;
    case ItemTimeSig: UpdateTimeSignaturePlay(static_cast<const TTimeSignatureData&>(item), state); break;
    case ItemPerformanceStyle: UpdateStylePlay(static_cast<const TPerformanceStyle&>(item), state); break;
    case ItemDynamic: UpdateDynamicLevelPlay(static_cast<const TDynamicLevelData&>(item), state); break;
    case ItemDynamicVariance: UpdateDynamicVariancePlay(static_cast<const TDynamicVariance&>(item), state); break;
    case ItemNote: UpdateNotePlay(static_cast<const TMusicNote&>(item), state); break;
    case ItemChord: UpdateChordPlay(static_cast<TChordData&>(item), state); break;
    // A rest only moves time, grace count and slur on.
    case ItemRest: AdvanceSongNote(static_cast<const TRestNote&>(item), state); break;
    case ItemRestChord: UpdateRestChordPlay(static_cast<TRestChord&>(item), state); break;
    case ItemBarLine: UpdateBarLinePlay(static_cast<const TBarLineData&>(item), state); break;
    case ItemEnding: UpdateEndingPlay(static_cast<const TSpecialEnding&>(item), state); break;
    case ItemFlow: UpdateFlowPlay(static_cast<const TFlowDirection&>(item), state); break;
    default: break;
    }
}

void UpdateClefPlay(const TClefData& clef, TMidiPlayState& state)
{
    // Clef and octave shift are masked to two bits each.
    state.Clef = uint32_t(clef.GetClef()) & 3;
    state.ClefOctave = uint32_t(clef.GetOctaveShift()) & 3;
}

void UpdateKeyPlay(const TKeyData& key, TMidiPlayState& state)
{
    // A key change starts the bar accidentals again from the signature and clears the doubles.
    state.KeyFlats = state.BarFlats = uint16_t(key.GetFlats());
    state.KeySharps = state.BarSharps = uint16_t(key.GetSharps());
    state.BarDoubleFlats = 0;
    state.BarDoubleSharps = 0;
}

void UpdateTimeSignaturePlay(const TTimeSignatureData& sig, TMidiPlayState& state)
{
    // Beats are masked to 0..31 and the exponent to 0..7.
    state.Beats = uint32_t(sig.GetBeats()) & 31;
    state.BeatUnit = uint32_t(sig.GetExponent()) & 7;
}

void UpdateStylePlay(const TPerformanceStyle& style, TMidiPlayState& state) { state.Style = style.GetStyle(); }

void UpdateDynamicLevelPlay(const TDynamicLevelData& level, TMidiPlayState& state)
{
    // Any dynamic ends a ramp, even one whose velocity is then left unchanged.
    state.RampTicks = 0;
    // Read as signed, so bytes from 128 up, and 0, leave the velocity unchanged.
    const int velocity = int8_t(level.GetVelocity());
    if (velocity > 0)
        state.Velocity = uint32_t(velocity);
}

void UpdateDynamicVariancePlay(const TDynamicVariance& variance, TMidiPlayState& state)
{
    const int span = variance.GetSpan();
    const int target = variance.GetTargetVelocity();
    // No ramp starts for an empty span, a zero target, or a target already reached.
    if (span <= 0 || target == 0 || int(state.Velocity) == target)
        return;
    state.TargetVelocity = uint32_t(target) & 127;
    // For example, a span of 70000 gives a ramp of 65534 ticks.
    state.RampTicks = uint32_t(std::min(span, MaxRampTicks));
}

void AdvanceSongNote(const TSongNote& note, TMidiPlayState& state)
{
    // Chord members and rest-chord members are skipped, so that a chord's time is added once, by
    // the chord itself.
    if (note.HasAttribute(AttrChordMember) || note.HasAttribute(AttrRestChordMember))
        return;
    state.AdvanceTime(note.GetPlayDuration());
    // Counts grace notes in a row modulo 16; any other note resets the count to 0.
    state.GraceCount = note.HasAttribute(AttrGrace) ? (state.GraceCount + 1) & 15 : 0;
    if (note.HasAttribute(AttrSlurOut))
        state.Slur = note.GetSlurDirection() == 1 ? 3 : 1;
    else if (note.HasAttribute(AttrSlurIn))
        state.Slur = 0;
}

void UpdateNotePlay(const TMusicNote& note, TMidiPlayState& state)
{
    // The accidental applies to the note's letter for the rest of the bar.
    if (note.GetAccidental() != AccNone)
        state.SetBarAccidental(note.GetLetter(state), note.GetAccidental());
    const int position = note.GetNotePosition();
    const bool tieOut = note.HasAttribute(AttrTieOut);
    if (note.HasAttribute(AttrTieIn)) {
        // A note continuing ties both ways at its position keeps both open.
        if (!(state.HasUpTie(position) && state.HasDownTie(position) && tieOut)) {
            state.SetUpTie(position, false);
            state.SetDownTie(position, false);
        }
    }
    if (tieOut) {
        // Direction 1 opens a downward tie, and any other direction opens an upward one.
        if (note.GetTieDirection() == 1)
            state.SetDownTie(position, true);
        else
            state.SetUpTie(position, true);
    }
    // Time moves on last, after accidentals and ties have used the current state.
    AdvanceSongNote(note, state);
}

void UpdateChordPlay(TChordData& chord, TMidiPlayState& state)
{
    // Members are stepped before the chord, so their accidentals and ties are in place before the
    // chord's time is added.
    for (TMusicNote* member : chord.GetMembers())
        if (member)
            StepPlayState(*member, state);
    AdvanceSongNote(chord, state);
}

void UpdateRestChordPlay(TRestChord& rest, TMidiPlayState& state)
{
    if (TMusicNote* part = rest.GetChordPart()) {
        StepPlayState(*part, state);
        part->SetChordTieDirections();
    }
    AdvanceSongNote(rest, state);
}

void UpdateBarLinePlay(const TBarLineData& bar, TMidiPlayState& state)
{
    // Every kind of bar line clears the bar accidentals.
    state.ResetBarAccidentals();
    switch (bar.GetKind()) {
    case BarSectionOpen:
    // A section bar starts the master passes again from 1.
    case BarSectionClose: state.MasterPass = 1; break;
    case BarLocalRepeatOpen: state.LocalPass = 1; break;
    case BarLocalRepeatClose:
        // Stops at 32767 instead of wrapping.
        if (state.LocalPass < MaxLocalPass)
            state.LocalPass = state.LocalPass + 1;
        break;
    case BarMasterRepeatOpen:
        state.MasterPass = 1;
        // Opening a master repeat resets the pass and sets a repeat count of 2.
        state.MasterRepeatCount = 2;
        break;
    case BarMasterRepeatClose:
        if (state.MasterPass < MaxMasterPass)
            state.MasterPass = state.MasterPass + 1;
        break;
    default: break;
    }
}

void UpdateEndingPlay(const TSpecialEnding&, TMidiPlayState& state) { state.MasterRepeatCount = EndingsRepeatCount; }

void UpdateFlowPlay(const TFlowDirection& flow, TMidiPlayState& state)
{
    const int kind = flow.GetKind();
    // To Coda matters only after a jump, where it turns repeats back on. Before any jump it does
    // nothing, since it is not a jump kind.
    if (kind == FlowToCoda && state.Jumped) {
        state.RepeatsSuppressed = 0;
        state.ResetBarAccidentals();
    } else if (IsJumpKind(kind)) {
        // A jump turns repeats off and marks the state as jumped, so a later To Coda can turn them
        // on again.
        state.RepeatsSuppressed = 1;
        state.Jumped = 1;
        state.ResetBarAccidentals();
    }
}
