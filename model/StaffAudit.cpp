/*
 * Recomputes item data that depends on neighbouring items, one bar at a time. AuditRange moves a
 * TAuditNtnIdx through a range widened to bar lines, and AuditCurrentItem dispatches on each item.
 * Bar lines mark empty bars and full-bar rests. Tempo and dynamic marks fill in the variance
 * placed since the previous mark. Song notes lose beam or triplet states that do not form a group.
 * Earlier indexes come from the cursor's Recent and song-note records, so items are visited in
 * staff order.
 */
#include "model/StaffAudit.h"

#include <algorithm>

#include "model/AuditNtnIdx.h"
#include "model/BarLineData.h"
#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/ItemAudit.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/RestNote.h"
#include "model/SongNote.h"
#include "model/StaffRange.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"

namespace {

bool IsBarLineAt(const TMusicStaff& staff, int index)
{
    const TNotatedItem* item = staff.ItemAt(index);
    return item && item->GetItemType() == ItemBarLine;
}

// Play durations of the items from first up to, not including, end.
int SpanTicks(const TMusicStaff& staff, int first, int end)
{
    int ticks = 0;
    for (int i = first; i < end; ++i) {
        ++AuditWork().ScanSteps;
        if (const TNotatedItem* item = staff.ItemAt(i))
            ticks += item->GetPlayDuration();
    }
    return ticks;
}

void AuditBarLine(TAuditNtnIdx& idx, TBarLineData& bar)
{
    TMusicStaff& staff = *idx.GetStaff();
    const int index = idx.GetIndex();
    const int last = staff.LastIndex();
    // Only the items up to the next bar line matter, which keeps the scan
    // within this bar.
    bool noteFollows = false;
    // Stops at the next bar line or a missing item; rests are song notes too, so only a bar with
    // neither notes nor rests is marked empty.
    for (int i = index + 1; i <= last; ++i) {
        ++AuditWork().ScanSteps;
        const TNotatedItem* item = staff.ItemAt(i);
        if (!item || item->GetItemType() == ItemBarLine)
            break;
        if (item->IsSongNote()) {
            noteFollows = true;
            break;
        }
    }
    bar.SetEmptyBarFollows(!noteFollows);

    // A rest after the previous bar line that is also the last song note ends the bar just closed;
    // it is cleared first so that an earlier bar duration cannot linger.
    const int rest = idx.Recent(NearRest);
    const int barLine = idx.Recent(NearBarLine);
    if (rest > barLine && idx.LastSongNote() == rest) {
        TRestNote* r = staff.ItemAt(rest)->AsRest();
        if (!r)
            return;
        r->ClearBarDuration();
        // The rest fills the bar only when no song note precedes it after that bar line; index 0
        // counts as none.
        const int before = idx.PrevSongNote();
        if ((before == 0 || before < barLine) && r->IsBarRestCandidate()) {
            int beats = 4, exponent = 2;
            idx.GetTimeSignature(beats, exponent);
            r->SetBarDuration(beats, exponent);
        }
    }
}

void AuditTempo(TAuditNtnIdx& idx, TTempoData& tempo)
{
    TMusicStaff& staff = *idx.GetStaff();
    const int previous = idx.Recent(NearTempo);
    const int variance = idx.Recent(NearTempoVariance);
    // There is no sweep without an earlier tempo mark and a variance between it and this one; the
    // variance then stays as ClearSweep left it when it was visited.
    if (previous == 0 || variance <= previous)
        return;
    const auto* from = static_cast<const TTempoData*>(staff.ItemAt(previous));
    auto* sweep = static_cast<TTempoVariance*>(staff.ItemAt(variance));
    // Span counts the items from the variance up to this mark, e.g. a variance of no duration
    // followed by notes of 12 and 24 ticks gives 36.
    const int span = SpanTicks(staff, variance, idx.GetIndex());
    if (span != 0 && from->GetTempo() != tempo.GetTempo())
        sweep->SetSweep(from->GetTempo(), tempo.GetTempo(), span);
}

void AuditDynamic(TAuditNtnIdx& idx, TDynamicLevelData& level)
{
    TMusicStaff& staff = *idx.GetStaff();
    if (!level.GetVelocitySet())
        level.SetVelocity(staff.DynamicVelocity(level.GetLevel()));
    if (!level.GetVolumeSet())
        level.SetVolume(TDynamicLevelData::VolumeUnset);
    const int previous = idx.Recent(NearDynamic);
    const int variance = idx.Recent(NearDynamicVariance);
    if (previous == 0 || variance <= previous)
        return;
    auto* ramp = static_cast<TDynamicVariance*>(staff.ItemAt(variance));
    if (!ramp->IsRamping())
        return;
    const auto* from = static_cast<const TDynamicLevelData*>(staff.ItemAt(previous));
    int span = SpanTicks(staff, variance, idx.GetIndex());
    const int target = level.GetVelocity();
    const int startVolume = from->GetVolume();
    const int endVolume = level.GetVolume();
    int start = startVolume;
    // A volume ramp needs both volumes below 128 and different, e.g. 64 to 100 starts at 64;
    // otherwise only the velocity ramps, and a target velocity of 0 gets no span.
    if (!(startVolume < 128 && endVolume < 128 && startVolume != endVolume)) {
        start = TDynamicVariance::NoVolumeRamp;
        if (target == 0)
            span = 0;
    }
    ramp->SetRamp(target, start, endVolume, span);
}

void AuditSongNoteGroups(TAuditNtnIdx& idx, TSongNote& note)
{
    TMusicStaff& staff = *idx.GetStaff();
    const int previous = idx.LastSongNote();
    if (previous > idx.Recent(NearBarLine)) {
        if (TRestNote* rest = staff.ItemAt(previous)->AsRest())
            rest->ClearBarDuration();   // no longer alone in its bar
    }
    if (!idx.InGroup())
        return;
    const bool grace = note.HasAttribute(AttrGrace);
    // Each kind is checked on its own: a start is dropped when a group of that kind is already
    // open for this grace-ness, or when the run from here is not well formed; a middle or end is
    // dropped when no group is open.
    for (int kind : {int(GroupBeam), int(GroupTriplet)}) {
        const int s = note.GetGroupState(kind);
        if (s == GroupNone)
            continue;
        const bool open = idx.GroupOpen(grace, kind);
        const bool broken = s == GroupFirst ? open || !IsWellFormedGroup(staff, idx.GetIndex(), kind) : !open;
        if (broken)
            note.SetGroupState(kind, GroupNone);
    }
}

}   // namespace

// Walks forward from the group's start. Members are song notes of the head's grace-ness, with
// rests skipped for beams, and each must match the head's triplet-ness and, for beams, its stem.
// Members after the head must be middles until one is an end. A triplet run's play durations must
// also sum to a multiple of 12, so 24 passes and 20 fails. Leaving the group or the staff fails.
bool IsWellFormedGroup(TMusicStaff& staff, int index, int kind)
{
    const TNotatedItem* item = staff.ItemAt(index);
    if (!item || !item->IsSongNote())
        return false;
    const auto* head = static_cast<const TSongNote*>(item);
    if (head->GetGroupState(kind) != GroupFirst || (kind == GroupBeam && head->IsRest()))
        return false;
    const bool grace = head->HasAttribute(AttrGrace);
    const bool tripletHead = head->GetTriplet() != GroupNone;
    TSimpleNtnIdx walk(&staff);
    walk.GoTo(index);
    int sum = 0;
    for (;;) {
        ++AuditWork().ScanSteps;
        if (!walk.GroupCanContinue(grace, kind))
            return false;
        const TSongNote* m = walk.AsSongNote();
        if (m && m->HasAttribute(AttrGrace) == grace && (kind == GroupTriplet || !m->IsRest())) {
            if ((m->GetTriplet() != GroupNone) != tripletHead)
                return false;
            if (kind == GroupBeam && m->GetStem() != head->GetStem())
                return false;
            sum += m->GetPlayDuration();
            const int s = m->GetGroupState(kind);
            if (s == GroupEnd)
                return kind != GroupTriplet || sum % 12 == 0;
            // A second start or an ungrouped member inside the run breaks the group.
            if (walk.GetIndex() != index && s != GroupMiddle)
                return false;
        }
        if (!walk.CanStep(1))
            return false;
        walk.Step(1);
    }
}

void AuditCurrentItem(TAuditNtnIdx& idx)
{
    TNotatedItem* item = idx.GetItem();
    TMusicStaff* staff = idx.GetStaff();
    if (!item || !staff)
        return;
    // Type-specific work comes first; every item then runs its own AuditItem with the cursor's
    // play state.
    switch (item->GetItemType()) {
    case ItemBarLine: AuditBarLine(idx, *static_cast<TBarLineData*>(item)); break;
    case ItemTempo: AuditTempo(idx, *static_cast<TTempoData*>(item)); break;
    case ItemDynamic: AuditDynamic(idx, *static_cast<TDynamicLevelData*>(item)); break;
    case ItemTempoVariance: static_cast<TTempoVariance*>(item)->ClearSweep(); break;
    case ItemDynamicVariance: static_cast<TDynamicVariance*>(item)->ClearRamp(); break;
    default:
        if (item->IsSongNote())
            AuditSongNoteGroups(idx, *static_cast<TSongNote*>(item));
        break;
    }
    item->AuditItem(idx.GetState(), *staff, idx.GetIndex());
}

void AuditRange(const TStaffRange& range)
{
    TMusicStaff* staff = range.Staff;
    if (!staff)
        return;
    const int last = staff->LastIndex();
    // Starting one before First lets a range that begins just after a bar line start from that bar
    // line; both ends reach out to bar lines or to the staff ends. E.g. with bar lines at 0, 5 and
    // 10 (the last index) and range 6..9, s = 5 and e = 10.
    int s = std::clamp(range.First - 1, 0, last);
    if (!IsBarLineAt(*staff, s))
        s = std::max(FindBarLine(*staff, s, -1), 0);
    int e = std::clamp(range.Last, 0, last);
    if (!IsBarLineAt(*staff, e))
        e = std::min(FindBarLine(*staff, e, 1), last);
    TAuditNtnIdx idx(staff);
    idx.GoTo(s);
    // The item at s is only stepped from; each item Next reaches is audited while the index before
    // the step is at most e.
    while (idx.CanStep(1) && idx.GetIndex() <= e) {
        idx.Next();
        AuditCurrentItem(idx);
    }
}

void AuditStaff(TMusicStaff* staff, int first, int last)
{
    if (!staff)
        return;
    const int lastIndex = staff->LastIndex();
    if (first < 0)
        first = 0;
    if (last < 0)
        last = lastIndex;
    // NeedsAudit is cleared only when the whole staff was requested.
    const bool whole = first == 0 && last >= lastIndex;
    TStaffRange range(staff, first, last);
    range.WidenToBars();
    AuditRange(range);
    if (whole)
        staff->NeedsAudit = 0;
}

void AuditScore(TMusicScore* score, bool all)
{
    if (!score)
        return;
    for (int i = 0; i < score->StaffCount(); ++i) {
        TMusicStaff* staff = score->StaffAt(i);
        if (staff && (all || staff->NeedsAudit))
            AuditStaff(staff, -1, -1);
    }
}
