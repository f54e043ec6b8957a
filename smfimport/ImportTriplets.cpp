// Stems of the triplet groups of an imported staff.
#include "smfimport/ImportFormatSteps.h"

#include <vector>

#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "model/StaffAudit.h"

namespace {

bool IsTripletNote(const TNotatedItem* item)
{
    // Only notes and chords that belong to a triplet group count.
    return (item->GetItemType() == ItemNote || item->GetItemType() == ItemChord) &&
        static_cast<const TSongNote*>(item)->GetTriplet() != GroupNone;
}

void SetStem(TNotatedItem* item, int sign)
{
    // A chord's own stem and every member's stem are set before UpdateChord runs.
    if (item->GetItemType() == ItemChord) {
        auto* chord = static_cast<TChordData*>(item);
        chord->SetStemFromSign(sign);
        for (TMusicNote* m : chord->GetMembers())
            m->SetStemFromSign(sign);
        chord->UpdateChord();
    } else {
        static_cast<TMusicNote*>(item)->SetStemFromSign(sign);
    }
}

}   // namespace

// Walks the staff one bar at a time. In each bar with at least two triplet notes or chords, all of
// them get the same stem direction, decided by the sign of the summed top and bottom positions.
// The staff is audited only when some stem was set.
void SetTripletStems(TMusicStaff& staff)
{
    bool changed = false;
    std::vector<TNotatedItem*> members;
    // The walk starts at index 1, so item 0 is never looked at.
    int i = 1;
    while (i < staff.LastIndex()) {
        // One bar: every note of its triplets takes the stem its notes as a whole ask for.
        members.clear();
        long long sum = 0;
        for (; i < staff.LastIndex() && staff.ItemAt(i)->GetItemType() != ItemBarLine; ++i) {
            TNotatedItem* item = staff.ItemAt(i);
            if (!IsTripletNote(item))
                continue;
            members.push_back(item);
            sum += item->GetTopPosition() + item->GetBottomPosition();
        }
        // Steps over the bar line that ended the inner loop.
        ++i;
        // A bar with fewer than two triplet notes keeps its stems.
        if (members.size() < 2)
            continue;
        // A sum of exactly zero gives -1.
        const int sign = sum > 0 ? 1 : -1;
        for (TNotatedItem* item : members)
            SetStem(item, sign);
        changed = true;
    }
    if (changed)
        AuditStaff(&staff);
}
