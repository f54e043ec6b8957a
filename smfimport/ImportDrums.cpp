// Stems of an imported drum staff.
#include "smfimport/ImportFormatSteps.h"

#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "model/StaffAudit.h"
#include "smfimport/DrumMap.h"

namespace {

// An item with no notes counts as feet-only, so it never forces stems up; otherwise every note
// must sit at a foot position for the result to be true.
bool FeetOnly(const TNotatedItem* item)
{
    if (!item->HasNotes())
        return true;
    for (int k = 0; k < item->GetNoteCount(); ++k)
        if (!IsFootPosition(item->GetNote(k)->GetNotePosition()))
            return false;
    return true;
}

void SetStem(TNotatedItem* item, int sign)
{
    if (item->GetItemType() == ItemChord) {
        auto* chord = static_cast<TChordData*>(item);
        chord->SetStemFromSign(sign);
        for (TMusicNote* m : chord->GetMembers())
            m->SetStemFromSign(sign);
        chord->UpdateChord();
    } else if (item->GetItemType() == ItemNote) {
        static_cast<TMusicNote*>(item)->SetStemFromSign(sign);
    }
}

}   // namespace

void SetDrumStems(TMusicStaff& staff)
{
    int i = 1;
    // Only items 1 up to, but not including, LastIndex are walked; items that are neither notes
    // nor chords, or that have no notes, are stepped over one at a time.
    while (i < staff.LastIndex()) {
        TNotatedItem* item = staff.ItemAt(i);
        if (!item->HasNotes() || (item->GetItemType() != ItemNote && item->GetItemType() != ItemChord)) {
            ++i;
            continue;
        }
        // A beam group takes one direction: down only when no hand plays in it.
        int last = i;
        // From a group's first item, last moves on until it reaches the GroupEnd item, an item
        // that is not a song note, or the item before LastIndex; without a beam the range is the
        // single item.
        if (static_cast<const TSongNote*>(item)->GetBeam() == GroupFirst)
            while (last + 1 < staff.LastIndex() && staff.ItemAt(last)->IsSongNote() &&
                   static_cast<const TSongNote*>(staff.ItemAt(last))->GetBeam() != GroupEnd)
                ++last;
        // For example, a group of bass drum then snare gives false, because the snare is not at a
        // foot position, so the whole group gets stems up (sign 1).
        bool feet = true;
        for (int k = i; k <= last; ++k)
            if (staff.ItemAt(k)->IsSongNote() && staff.ItemAt(k)->HasNotes())
                feet = feet && FeetOnly(staff.ItemAt(k));
        for (int k = i; k <= last; ++k)
            SetStem(staff.ItemAt(k), feet ? -1 : 1);
        // Jumping past the range decides each beam group once.
        i = last + 1;
    }
    AuditStaff(&staff);
}
