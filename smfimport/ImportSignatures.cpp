// Signatures of an imported staff: no repeats, and in reading order.
#include "smfimport/ImportFormatSteps.h"

#include <algorithm>
#include <vector>

#include "model/KeyData.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/StaffAudit.h"
#include "model/TimeSignatureData.h"

namespace {

// The order within a run of non-note items: bar line, ending, clef, key, time signature, then
// everything else as equals.
int Rank(const TNotatedItem* item)
{
    switch (item->GetItemType()) {
    case ItemBarLine: return 0;
    case ItemEnding: return 1;
    case ItemClef: return 2;
    case ItemKey: return 3;
    case ItemTimeSig: return 4;
    default: return 5;
    }
}

}   // namespace

void DropRepeatedSignatures(TMusicStaff& staff)
{
    // Key starts at 0, so a first key signature with no sharps or flats counts as a repeat and is
    // deleted. A deletion keeps i, so the next item is checked at the same place.
    int key = 0;
    int beats = 0, exponent = 0;
    int i = 1;
    while (i < staff.LastIndex()) {
        const TNotatedItem* item = staff.ItemAt(i);
        if (item->GetItemType() == ItemKey) {
            const int k = static_cast<const TKeyData*>(item)->GetSignedKey();
            if (k == key && staff.DeleteItem(i))
                continue;
            key = k;
        } else if (item->GetItemType() == ItemTimeSig) {
            const auto* t = static_cast<const TTimeSignatureData*>(item);
            if (t->GetBeats() == beats && t->GetExponent() == exponent && staff.DeleteItem(i))
                continue;
            beats = t->GetBeats();
            exponent = t->GetExponent();
        }
        ++i;
    }
}

// Each run of non-note items between notes is checked for order by rank. A run that is out of
// order is removed from its end so the indices stay valid, put back in its old order, and
// stable-sorted so that items of equal rank keep their order. It is then reinserted at i. For
// example, tempo, bar line, key becomes bar line, key, tempo.
void OrderSignatures(TMusicStaff& staff)
{
    bool moved = false;
    int i = 1;
    while (i < staff.LastIndex()) {
        if (staff.ItemAt(i)->IsSongNote()) {
            ++i;
            continue;
        }
        int end = i;
        while (end < staff.LastIndex() && !staff.ItemAt(end)->IsSongNote())
            ++end;
        // Items i..end-1 stand between two notes.
        bool sorted = true;
        for (int k = i + 1; k < end && sorted; ++k)
            sorted = Rank(staff.ItemAt(k - 1)) <= Rank(staff.ItemAt(k));
        if (!sorted) {
            std::vector<TNotatedItem*> run;
            for (int k = end - 1; k >= i; --k)
                run.push_back(staff.RemoveItem(k));
            std::reverse(run.begin(), run.end());
            std::stable_sort(run.begin(), run.end(),
                             [](const TNotatedItem* a, const TNotatedItem* b) { return Rank(a) < Rank(b); });
            for (size_t k = 0; k < run.size(); ++k)
                staff.InsertItem(run[k], i + int(k));
            moved = true;
        }
        i = end;
    }
    // The staff is audited only when some run was reordered.
    if (moved)
        AuditStaff(&staff);
}
