#include "model/ScoreTranspose.h"

#include "model/AuditNtnIdx.h"
#include "model/KeyData.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/StaffAudit.h"
#include "model/TransposeNtnIdx.h"

namespace {

constexpr int DrumChannel = 9;

// Where a key goes when the staff has none before its first note: after the
// clefs at the staff's start.
int MissingKeyIndex(const TMusicStaff& staff)
{
    int at = 1;
    for (int i = 1; i < staff.LastIndex(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        const int type = item->GetItemType();
        if (type == ItemKey)
            return -1;
        if (item->IsSongNote())
            return at;
        if (type == ItemClef)
            at = i + 1;
    }
    return -1;
}

// Every song note's accidental made explicit (isExplicit) under the key and
// bar accidentals in force, or dropped where that is what is in force.
void ResolveAccidentals(TMusicStaff& staff, bool isExplicit)
{
    TAuditNtnIdx idx(&staff);
    while (idx.GetIndex() <= idx.LastIndex()) {
        if (TNotatedItem* item = idx.GetItem(); item && item->IsSongNote())
            item->ResolveAccidental(idx.GetState(), isExplicit);
        idx.Next();
    }
}

}   // namespace

bool IsDrumStaff(const TMusicStaff& staff) { return staff.Percussion || staff.Channel == DrumChannel; }

void TransposeStaff(TMusicStaff& staff, int semitones)
{
    if (semitones == 0)
        return;
    if (semitones % 12 != 0) {
        const int at = MissingKeyIndex(staff);
        if (at > 0)
            staff.InsertItem(new TKeyData(), at);
    }
    // The notes' pitches are read under the old keys before any key moves.
    ResolveAccidentals(staff, true);
    {
        TTransposeNtnIdx idx(&staff, semitones, 0);
        while (idx.GetIndex() <= idx.LastIndex()) {
            idx.ApplyHere();
            idx.Next();
        }
    }
    ResolveAccidentals(staff, false);
    AuditStaff(&staff);
}

void TransposeScore(TMusicScore& score, int semitones)
{
    for (int i = 0; i < score.StaffCount(); ++i) {
        TMusicStaff* staff = score.StaffAt(i);
        if (staff && !IsDrumStaff(*staff))
            TransposeStaff(*staff, semitones);
    }
}
