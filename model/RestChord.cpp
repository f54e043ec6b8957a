/*
 * Implements the rest-chord: a rest read through TRestNote that owns at most one note or chord as
 * its chord part, and forwards note, accidental, transposition and layout queries to it. Without a
 * chord part, the forwarded queries answer empty: a count of zero, no note, and true from
 * Transpose. Ownership moves through SetChordPart, which deletes the part it replaces, and
 * DetachChordPart, which releases the part so the destructor does not delete it.
 */
#include "model/RestNote.h"

#include "fileio/QKXStream.h"
#include "model/ChordData.h"

TRestChord::TRestChord(TQKXStream& in, int version) : TRestNote(in, version)
{
    // A zero short after the rest record means no chord part follows, and a failed read also stops
    // here; either way ChordPart stays null.
    if (in.ReadShort() == 0 || in.Failed())
        return;
    TNotatedItem* item = ReadItem(version, in);
    if (!item)
        return;
    const int type = item->GetItemType();
    if (type != ItemNote && type != ItemChord) {
        // The chord part is a note or a chord of notes; anything else is a damaged record.
        delete item;
        in.SetError();
        return;
    }
    SetChordPart(static_cast<TMusicNote*>(item));
}

TRestChord::~TRestChord() { delete ChordPart; }

void TRestChord::SetChordPart(TMusicNote* part)
{
    // Setting the part already held must return early, or the delete below would free the part
    // being stored.
    if (part == ChordPart)
        return;
    delete ChordPart;
    ChordPart = part;
    if (ChordPart)
        ChordPart->SetAttribute(AttrRestChordMember);
}

TMusicNote* TRestChord::DetachChordPart()
{
    TMusicNote* part = ChordPart;
    // ChordPart is cleared first, so neither the destructor nor a later SetChordPart deletes a
    // part the caller now owns.
    ChordPart = nullptr;
    return part;
}

int TRestChord::GetNoteCount() const { return ChordPart ? ChordPart->GetNoteCount() : 0; }

TMusicNote* TRestChord::GetNote(int index) const { return ChordPart ? ChordPart->GetNote(index) : nullptr; }

TMusicNote* TRestChord::FindNoteAt(int position) const { return ChordPart ? ChordPart->FindNoteAt(position) : nullptr; }

void TRestChord::ResolveAccidental(TMidiPlayState& state, bool isExplicit)
{
    if (ChordPart)
        ChordPart->ResolveAccidental(state, isExplicit);
}

void TRestChord::UpdateChord()
{
    if (ChordPart)
        ChordPart->UpdateChord();
}

bool TRestChord::HasMixedDurations() const { return ChordPart && ChordPart->GetDuration() != GetDuration(); }

int TRestChord::GetNoteheadColumns() const { return ChordPart ? ChordPart->GetNoteheadColumns() : 0; }

int TRestChord::GetAccidentalColumns(bool showHidden) const
{
    return ChordPart ? ChordPart->GetAccidentalColumns(showHidden) : 0;
}

bool TRestChord::Transpose(const TMidiPlayState& state, int semitones, int steps, bool testOnly)
{
    if (!ChordPart)
        return true;
    const bool exact = ChordPart->Transpose(state, semitones, steps, testOnly);
    // Tie directions are reset only on a real transposition and are skipped when testOnly is set.
    if (!testOnly)
        ChordPart->SetChordTieDirections();
    return exact;
}

void TRestChord::Respell(const TMidiPlayState& state)
{
    if (!ChordPart)
        return;
    ChordPart->Respell(state);
    ChordPart->SetChordTieDirections();
}

bool TRestChord::DefaultTakesSyllable() const { return ChordPart && ChordPart->TakesSyllable(); }
