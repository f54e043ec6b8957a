// The AuditItem slots of song notes and keys.
#include "model/ItemAudit.h"

#include <vector>

#include "model/ChordData.h"
#include "model/KeyData.h"
#include "model/MidiPlayState.h"
#include "model/MusicNote.h"
#include "model/RestNote.h"

// Works out the slur-in flag again from the play state on each audit; the slur direction changes
// only while the note has no user-set direction.
void AuditSongNote(TSongNote& note, const TMidiPlayState& state)
{
    note.ClearAttribute(AttrSlurIn);
    const bool fixed = note.HasAttribute(AttrSlurDirectionSet);
    // Slur state 3 gives direction 1; any other non-zero state gives 0.
    if (state.Slur != 0) {
        note.SetAttribute(AttrSlurIn);
        if (!fixed)
            note.SetSlurDirection(state.Slur == 3 ? 1 : 0);
    } else if (note.HasAttribute(AttrSlurOut) && !fixed) {
        // A note that only starts a slur takes its direction from the stem: with split stems a
        // sign of -1 gives 1, otherwise a sign of 1 does.
        const int sign = note.GetStemSign();
        const bool down = note.HasSplitStems() ? sign == -1 : sign == 1;
        note.SetSlurDirection(down ? 1 : 0);
    }
}

// Chord members skip the slur audit, which their chord does, and never take a tie direction from
// an outgoing tie alone.
void AuditMusicNote(TMusicNote& note, const TMidiPlayState& state)
{
    const bool member = note.HasAttribute(AttrChordMember);
    if (!member)
        AuditSongNote(note, state);
    note.ClearAttribute(AttrTieIn);
    const int position = note.GetNotePosition();
    // The play state's tie flags are looked up by the note's staff position.
    const bool up = state.HasUpTie(position);
    const bool down = state.HasDownTie(position);
    int direction = -1;
    if (up || down) {
        note.SetAttribute(AttrTieIn);
        // With ties from both sides, stem sign 1 gives direction 0 and any other sign 1; a single
        // tie follows its side, up 0 and down 1.
        if (up && down)
            direction = note.GetStemSign() == 1 ? 0 : 1;
        else
            direction = up ? 0 : 1;
    } else if (note.HasAttribute(AttrTieOut) && !member) {
        direction = note.GetStemSign() == 1 ? 1 : 0;
    }
    // Direction stays -1 when no case applies, so the stored direction is kept; a user-set
    // direction is also kept.
    if (direction >= 0 && !note.HasAttribute(AttrTieDirectionSet))
        note.SetTieDirection(direction);
}

// The chord is audited as a song note first, then each member, and UpdateChord runs once every
// member holds its new flags.
void AuditChord(TChordData& chord, const TMidiPlayState& state)
{
    AuditSongNote(chord, state);
    for (TMusicNote* member : chord.GetMembers())
        AuditMusicNote(*member, state);
    chord.UpdateChord();
}

void AuditRestChord(TRestChord& restChord, const TMidiPlayState& state)
{
    AuditSongNote(restChord, state);
    // A rest chord without a chord part gets only the slur audit.
    TMusicNote* part = restChord.GetChordPart();
    if (!part)
        return;
    // The part's item type picks the chord or the single-note audit, and SetChordTieDirections
    // runs on the part either way.
    if (part->GetItemType() == ItemChord)
        AuditChord(static_cast<TChordData&>(*part), state);
    else
        AuditMusicNote(*part, state);
    part->SetChordTieDirections();
}

void AuditKey(TKeyData& key, const TMidiPlayState& state)
{
    // Stores the clef and the key masks in force before this key; GetSharpsToCancel and
    // GetFlatsToCancel read them.
    key.SetClefInForce(state.Clef);
    key.SetCancelled(state.KeySharps, state.KeyFlats);
}

// Each AuditItem override ignores the staff and index and forwards to the matching helper above.
void TSongNote::AuditItem(TMidiPlayState& state, TMusicStaff&, int) { AuditSongNote(*this, state); }
void TMusicNote::AuditItem(TMidiPlayState& state, TMusicStaff&, int) { AuditMusicNote(*this, state); }
void TChordData::AuditItem(TMidiPlayState& state, TMusicStaff&, int) { AuditChord(*this, state); }
void TRestChord::AuditItem(TMidiPlayState& state, TMusicStaff&, int) { AuditRestChord(*this, state); }
void TKeyData::AuditItem(TMidiPlayState& state, TMusicStaff&, int) { AuditKey(*this, state); }
