/*
 * Queries and edits over a range of staff items: tick sums, rest runs, beam and triplet checks,
 * making and clearing groups, position shifts, duration codes and tied continuations. Most
 * functions first clip the range to the staff with Clip and return a neutral value when nothing is
 * left. Group work walks a TSimpleNtnIdx, so the grace level and GroupCanContinue decide how far a
 * group may run. Each edit that changes groups or positions ends with AuditRange over the range.
 * The duration helpers share one tick scale in which code 0 is 768 ticks and each higher code
 * halves it.
 */
#include "model/StaffUtl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "model/RestNote.h"
#include "model/SimpleNtnIdx.h"
#include "model/StaffAudit.h"
#include "model/TimeSignatureData.h"

namespace {

// With no staff the result is null and the index is never looked at.
TNotatedItem* ItemIn(const TStaffRange& range, int index) { return range.Staff ? range.Staff->ItemAt(index) : nullptr; }

TSongNote* SongNoteAt(const TStaffRange& range, int index)
{
    TNotatedItem* item = ItemIn(range, index);
    // Null for an empty slot and for any item that is not a song note, so callers test a single
    // pointer.
    return item && item->IsSongNote() ? static_cast<TSongNote*>(item) : nullptr;
}

bool IsNoteOrChord(const TNotatedItem* item)
{
    // -1 stands for a missing item and matches neither type.
    const int type = item ? item->GetItemType() : -1;
    return type == ItemNote || type == ItemChord;
}

// Song notes of the group's grace level that belong to a group of that kind:
// for beams rests and rest-chords lie inside a group without belonging to it.
bool IsGroupMember(const TSongNote* note, bool grace, int kind)
{
    if (!note || IsGraceItem(note) != grace)
        return false;
    return kind != GroupBeam || !note->IsRest();
}

// The range clipped to the staff.
bool Clip(const TStaffRange& range, int& first, int& last)
{
    if (!range.Staff)
        return false;
    // Clamps both ends, e.g. range 3..50 on a staff whose LastIndex is 20 gives 3..20; a reversed
    // range or one lying wholly past the end yields false.
    first = std::max(range.First, 0);
    last = std::min(range.Last, range.Staff->LastIndex());
    return first <= last;
}

int FlagCountOf(const TSongNote& note)
{
    // Notes and chords report their own flag count; other song notes take d - 2 for codes
    // DurEighth to DurSixtyfourth and 0 for any other code.
    if (IsNoteOrChord(&note))
        return static_cast<const TMusicNote&>(note).GetFlagCount();
    const int d = note.GetDuration();
    return d >= DurEighth && d <= DurSixtyfourth ? d - 2 : 0;
}

// The note or chord an item holds: itself, or a rest-chord's chord part.
TMusicNote* PitchedPart(TNotatedItem* item)
{
    if (IsNoteOrChord(item))
        return static_cast<TMusicNote*>(item);
    if (item && item->GetItemType() == ItemRestChord)
        return static_cast<TRestChord*>(item)->GetChordPart();
    return nullptr;
}

// Whether the same-grace note continues the group of that kind walked from
// the group's first member backwards or forwards.
bool CountsForGroup(const TSongNote* note, bool grace, int kind) { return IsGroupMember(note, grace, kind); }

// Clears the group of that kind that holds the item at index.
void ClearGroupAround(TMusicStaff* staff, int index, int kind)
{
    TSimpleNtnIdx idx(staff);
    // GoTo may land on another index when index cannot be reached, and then nothing is cleared.
    idx.GoTo(index);
    if (idx.GetIndex() != index)
        return;
    TSongNote* note = idx.AsSongNote();
    // Only a note already in a group of this kind has anything to clear; its grace level decides
    // which items count as members.
    if (!note || note->GetGroupState(kind) == GroupNone)
        return;
    const bool grace = IsGraceItem(note);
    // Back to the group's first member, not past the end of an earlier group.
    while (!idx.AtGroupState(grace, kind, GroupFirst) && idx.CanStep(-1)) {
        idx.Step(-1);
        const TSongNote* before = idx.AsSongNote();
        // The backward walk stops one item after the first position that cannot continue the group
        // or that holds a member with no group or a group end, because such a member belongs to
        // another group.
        const bool outside = !idx.GroupCanContinue(grace, kind) ||
            (CountsForGroup(before, grace, kind) &&
             (before->GetGroupState(kind) == GroupNone || before->GetGroupState(kind) == GroupEnd));
        if (outside) {
            idx.Step(1);
            break;
        }
    }
    // start is the group's first member, or the item just after the boundary found; the forward
    // walk clears states from here.
    const int start = idx.GetIndex();
    for (;;) {
        TSongNote* m = idx.AsSongNote();
        if (CountsForGroup(m, grace, kind)) {
            // Non-members, such as rests inside a beam, are passed over unchanged.
            const int s = m->GetGroupState(kind);
            if (idx.GetIndex() > start && (s == GroupNone || s == GroupFirst))
                break;   // the next group starts here
            m->SetGroupState(kind, GroupNone);
            // A group end at or past the original item closes this group, so the walk stops once
            // it has cleared that end.
            if (s == GroupEnd && idx.GetIndex() >= index)
                break;
        }
        // The walk also stops at the staff's end or where GroupCanContinue does not let the group
        // run on.
        if (!idx.CanStep(1))
            break;
        idx.Step(1);
        if (!idx.GroupCanContinue(grace, kind))
            break;
    }
}

}   // namespace

// ---- queries ----

int RangeTicks(const TStaffRange& range)
{
    int first = 0, last = 0;
    // An empty or staffless range has zero ticks.
    if (!Clip(range, first, last))
        return 0;
    int ticks = 0;
    // Adds play durations from first to last - 1, so the item at the clipped last index does not
    // count, e.g. range 2..5 adds items 2, 3 and 4.
    for (int i = first; i < last; ++i)
        if (const TNotatedItem* item = range.Staff->ItemAt(i))
            ticks += item->GetPlayDuration();
    return ticks;
}

bool IsRestRun(const TStaffRange& range)
{
    int first = 0, last = 0;
    if (!Clip(range, first, last))
        return false;
    // True only for one unbroken run of rests, with other non-note items allowed before and after
    // it: clef, rest, rest, bar line gives true, but rest, bar line, rest gives false. Any item
    // with notes, or a range without rests, gives false.
    enum { BeforeRests, InRests, AfterRests } phase = BeforeRests;
    bool broken = false;
    for (int i = first; i <= last; ++i) {
        const TNotatedItem* item = range.Staff->ItemAt(i);
        if (!item)
            continue;
        if (item->HasNotes())
            return false;
        if (item->GetItemType() == ItemRest) {
            if (phase == AfterRests)
                broken = true;
            phase = InRests;
        } else if (phase == InRests) {
            phase = AfterRests;
        }
    }
    return phase != BeforeRests && !broken;
}

void GetGroupExtent(const TStaffRange& range, int kind, int& top, int& bottom)
{
    // Both stay 0 when the range is empty or holds no note or chord that matches.
    top = 0;
    bottom = 0;
    int first = 0, last = 0;
    if (!Clip(range, first, last))
        return;
    // The first item's grace level picks the notes that count, and the walk ends where the group
    // could not continue, even before last.
    const bool grace = IsGraceItem(range.Staff->ItemAt(first));
    TSimpleNtnIdx idx(range.Staff);
    idx.GoTo(first);
    bool found = false;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            idx.Step(1);
        if (!idx.GroupCanContinue(grace, kind))
            break;
        const TNotatedItem* item = idx.GetItem();
        if (!IsNoteOrChord(item) || IsGraceItem(item) != grace)
            continue;
        // The first match sets both bounds; later matches widen them, top taking the minimum and
        // bottom the maximum.
        if (!found) {
            top = item->GetTopPosition();
            bottom = item->GetBottomPosition();
            found = true;
        } else {
            top = std::min(top, item->GetTopPosition());
            bottom = std::max(bottom, item->GetBottomPosition());
        }
    }
}

void GetCommonVoiceSign(const TStaffRange& range, int& sign, bool& ok)
{
    // An empty range answers sign 0 and ok true.
    sign = 0;
    ok = true;
    int first = 0, last = 0;
    if (!Clip(range, first, last))
        return;
    TSimpleNtnIdx idx(range.Staff);
    for (int i = first; i <= last; ++i) {
        idx.GoTo(i);
        if (!idx.AsSongNote())
            continue;
        const int v = idx.GetVoiceSign();
        // Voice sign 0 agrees with anything; the first non-zero sign is the one every later sign
        // must match.
        if (v == 0)
            continue;
        if (sign == 0)
            sign = v;
        else if (v != sign)
            ok = false;
    }
}

bool CanGroup(const TStaffRange& range, int kind)
{
    int first = 0, last = 0;
    // The range must lie wholly inside the staff: if clipping moves either end, the group is
    // refused.
    if (!Clip(range, first, last) || first != range.First || last != range.Last)
        return false;
    const TSongNote* head = SongNoteAt(range, first);
    // A beam must start on a note or chord; other kinds may start on any song note, a rest
    // included.
    if (!head || (kind == GroupBeam && !IsNoteOrChord(head)))
        return false;
    const bool grace = IsGraceItem(head);
    const bool tripletHead = head->GetTriplet() != GroupNone;
    TSimpleNtnIdx idx(range.Staff);
    idx.GoTo(first);
    int members = 0;
    int sum = 0;
    bool lastIsMember = false;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            idx.Step(1);
        // Each position must let a group of the head's grace level continue, or the whole range is
        // refused.
        if (!idx.GroupCanContinue(grace, kind))
            return false;
        // Reset on every step, so after the loop it tells whether the item at last is itself a
        // member.
        lastIsMember = false;
        const TSongNote* note = idx.AsSongNote();
        if (!note || IsGraceItem(note) != grace)
            continue;
        // Every same-grace note must match the head in being a triplet or not, and a triplet may
        // end only on the last item.
        if ((note->GetTriplet() != GroupNone) != tripletHead)
            return false;
        if (i < last && note->GetTriplet() == GroupEnd)
            return false;
        if (IsGroupMember(note, grace, kind)) {
            ++members;
            sum += note->GetPlayDuration();
            lastIsMember = true;
        }
    }
    // A group needs at least two members and a member at its last item; rests inside a beam are
    // not members.
    if (!lastIsMember || members < 2)
        return false;
    int sign = 0;
    bool ok = true;
    GetCommonVoiceSign(range, sign, ok);
    if (!ok)
        return false;
    // Two thirds of the members' summed play durations, rounded down, must be a multiple of 12,
    // e.g. a sum of 288 gives 192 and passes, while 100 gives 66 and fails.
    if (kind == GroupTriplet && (sum * 2 / 3) % 12 != 0)
        return false;
    return true;
}

int GetBeamExtreme(const TStaffRange& range, int s)
{
    // s becomes ±1 and the search starts from s * 1000, so a range with no song notes returns 1000
    // or -1000; s > 0 keeps the smallest bound, s < 0 the largest.
    s = s < 0 ? -1 : 1;
    int extreme = s * 1000;
    int first = 0, last = 0;
    if (!Clip(range, first, last))
        return extreme;
    for (int i = first; i <= last; ++i) {
        TNotatedItem* item = range.Staff->ItemAt(i);
        if (!item || !item->IsSongNote())
            continue;
        const auto* note = static_cast<const TSongNote*>(item);
        // A plain item starts from its top or bottom; an item with notes starts from its highest
        // or lowest note, and that note's stem then decides the stem test.
        int b = s > 0 ? item->GetTopPosition() : item->GetBottomPosition();
        const TSongNote* stemOwner = note;
        if (item->HasNotes()) {
            if (TMusicNote* part = PitchedPart(item)) {
                const TMusicNote* end = s > 0 ? part->GetHighestNote() : part->GetLowestNote();
                if (end) {
                    b = end->GetNotePosition();
                    stemOwner = end;
                }
            }
        }
        const bool accent = note->HasAttribute(AttrAccent);
        const bool dot = note->HasAttribute(AttrStaccato) || note->HasAttribute(AttrTenuto);
        if (stemOwner->GetStemSign() == s) {
            // With the stem on side s, d is the stem length: 2 for a whole note, otherwise flags +
            // 8, halved for grace notes.
            int d = note->GetDuration() == DurWhole ? 2 : FlagCountOf(*note) + 8;
            if (note->HasAttribute(AttrGrace))
                d /= 2;
            // When s = 1 and b >= 0, or s = -1 and b < 0, d is at least |b| + 1, e.g. s = 1, one
            // flag, b = 10 gives d = max(9, 11) = 11 and a bound of -1, while b = -3 gives -3 - 9
            // = -12.
            if ((s > 0 && b >= 0) || (s < 0 && b < 0))
                d = std::max(d, std::abs(b) + 1);
            // A triplet lengthens the stem by 2, and an accent together with staccato or tenuto
            // pushes the bound 2 further in direction s.
            if (note->GetTriplet() != GroupNone)
                d += 2;
            b -= s * d;
            if (accent && dot)
                b -= 2 * s;
        } else {
            // With the stem the other way, only the marks move the bound: by 4 when exactly one of
            // accent and staccato/tenuto is present, otherwise by 2.
            b -= (accent != dot) ? 4 * s : 2 * s;
        }
        extreme = s > 0 ? std::min(extreme, b) : std::max(extreme, b);
    }
    return extreme;
}

bool HasTieOut(const TNotatedItem* item)
{
    if (!item)
        return false;
    if (item->GetItemType() == ItemNote)
        return static_cast<const TMusicNote*>(item)->HasAttribute(AttrTieOut);
    // A chord counts as tied out when any member is; items that are neither notes nor chords never
    // are.
    if (item->GetItemType() == ItemChord) {
        for (const TMusicNote* m : static_cast<const TChordData*>(item)->GetMembers())
            if (m->HasAttribute(AttrTieOut))
                return true;
    }
    return false;
}

// ---- changes ----

void MergeRests(TStaffRange& range)
{
    if (!range.Staff)
        return;
    // The first rest in the range is kept and each later rest is deleted; other items stay in
    // place.
    TRestNote* kept = nullptr;
    int i = std::max(range.First, 0);
    while (i <= range.Last && i <= range.Staff->LastIndex()) {
        TNotatedItem* item = range.Staff->ItemAt(i);
        if (!item || item->GetItemType() != ItemRest) {
            ++i;
        } else if (!kept) {
            kept = static_cast<TRestNote*>(item);
            ++i;
        } else if (range.Staff->DeleteItem(i)) {
            --range.Last;
        } else {
            ++i;
        }
    }
    if (kept) {
        // The kept rest becomes an undotted whole rest with bar duration 4, 2.
        kept->SetDuration(DurWhole);
        kept->ClearAttribute(AttrDotted);
        kept->ClearAttribute(AttrDoubleDotted);
        kept->SetBarDuration(4, 2);
    }
}

void ClearGroups(const TStaffRange& range, int kind)
{
    int first = 0, last = 0;
    if (!Clip(range, first, last))
        return;
    // Each index clears the whole group around it, members outside the range included; the audit
    // runs once at the end.
    for (int i = first; i <= last; ++i)
        ClearGroupAround(range.Staff, i, kind);
    AuditRange(range);
}

bool MakeGroup(const TStaffRange& range, int kind)
{
    if (!CanGroup(range, kind))
        return false;
    // CanGroup has already checked that a song note sits at range.First, so head is not null here.
    TSongNote* head = SongNoteAt(range, range.First);
    int sign = 0;
    bool ok = true;
    GetCommonVoiceSign(range, sign, ok);
    // Without a voice sign the stem side comes from the head's explicit up or down stem, else from
    // the extent: equal top and bottom give -1 when top <= 0, otherwise the end farther from 0
    // decides, e.g. top -6 and bottom 2 give 2 - 6 = -4 and so -1.
    if (sign == 0) {
        if (head->GetStem() == StemUp || head->GetStem() == StemDown) {
            sign = head->GetStemSign();
        } else {
            int top = 0, bottom = 0;
            GetGroupExtent(range, kind, top, bottom);
            if (top == bottom)
                sign = top <= 0 ? -1 : 1;
            else
                sign = std::abs(bottom) - std::abs(top) <= 0 ? -1 : 1;
        }
    }
    // A triplet first clears and rebuilds the beam over the same range; the triplet is set whether
    // that beam call succeeds or not.
    if (kind == GroupTriplet) {
        ClearGroups(range, GroupBeam);
        MakeGroup(range, GroupBeam);
    }
    const bool grace = IsGraceItem(head);
    const bool tripletHead = head->GetTriplet() != GroupNone;
    for (int i = range.First; i <= range.Last; ++i) {
        TSongNote* m = SongNoteAt(range, i);
        if (!IsGroupMember(m, grace, kind))
            continue;
        // All beam members take the one stem sign, and when the head is no triplet their triplet
        // state is cleared.
        if (kind == GroupBeam) {
            if (!tripletHead)
                m->SetTripletState(GroupNone);
            m->SetStemFromSign(sign);
        }
        // Only the two range ends get GroupFirst and GroupEnd; CanGroup made sure both are
        // members.
        m->SetGroupState(kind, i == range.First ? GroupFirst : i == range.Last ? GroupEnd : GroupMiddle);
    }
    AuditRange(range);
    return true;
}

void HideItems(const TStaffRange& range)
{
    int first = 0, last = 0;
    if (!Clip(range, first, last))
        return;
    // Index 0 and the item at the clipped last index are never hidden, e.g. range 0..4 hides items
    // 1 to 3.
    for (int i = std::max(first, 1); i < last; ++i)
        if (TNotatedItem* item = range.Staff->ItemAt(i))
            item->SetVisibility(VisNever);
}

void MuteNotes(const TStaffRange& range)
{
    int first = 0, last = 0;
    if (!Clip(range, first, last))
        return;
    // Mutes pitched items from first to last - 1; the last item of the clipped range stays as it
    // is.
    for (int i = first; i < last; ++i) {
        TNotatedItem* item = range.Staff->ItemAt(i);
        if (item && item->IsPitched())
            static_cast<TMusicNote*>(item)->SetMuted(true);
    }
}

void ShiftPositions(const TStaffRange& range, int delta)
{
    int first = 0, last = 0;
    if (!Clip(range, first, last))
        return;
    // Only one class of item moves: notes when any item has notes, otherwise expressions,
    // otherwise rests by their offset, e.g. a range holding a note and a dynamic moves just the
    // note.
    bool notes = false, expressions = false, rests = false;
    for (int i = first; i <= last; ++i) {
        const TNotatedItem* item = range.Staff->ItemAt(i);
        if (!item)
            continue;
        notes = notes || item->HasNotes();
        expressions = expressions || item->IsExpression();
        rests = rests || item->IsRest();
    }
    for (int i = first; i <= last; ++i) {
        TNotatedItem* item = range.Staff->ItemAt(i);
        if (!item)
            continue;
        if (notes) {
            if (!item->HasNotes())
                continue;
            // Every note of a chord moves by delta, so the chord keeps its shape.
            for (int n = 0; n < item->GetNoteCount(); ++n)
                if (TMusicNote* note = item->GetNote(n))
                    note->SetPosition(note->GetNotePosition() + delta);
        } else if (expressions) {
            if (item->IsExpression())
                item->SetPosition(item->GetPosition() + delta);
        } else if (rests && item->GetItemType() == ItemRest) {
            auto* rest = static_cast<TRestNote*>(item);
            rest->SetRestOffset(rest->GetRestOffset() + delta);
        }
    }
    AuditRange(range);
}

// ---- durations ----

int TicksOfCode(int code)
{
    // Codes 0..15 map to ticks: 0 gives 768, 1 gives 384, 2 gives 192 and each higher code halves
    // again, e.g. 5 gives 24 and 15 gives 0; any other code gives 0.
    if (code < 0 || code > 15)
        return 0;
    if (code < 2)
        return 192 << (2 - code);
    if (code == 2)
        return 192;
    return 192 >> (code - 2);
}

int TicksOf(int count, int code)
{
    if (code < 0 || code > 6)
        return 0;
    // count notes of code 0..6, e.g. 3 of code 2 give 3 * 192 = 576; other codes give 0.
    return count * (768 >> code);
}

int BeatTicks(int beats, int exponent, bool compound)
{
    // A signature without beats still has a beat value.
    int ticks = beats > 0 ? TicksOf(beats, exponent) / beats : TicksOf(1, exponent);
    // Compound meters with 6, 9, 12 ... beats count a beat of three units, e.g. 6/8 gives 96 * 3 =
    // 288, while 3/8 keeps 96.
    if (compound && beats >= 6 && beats % 3 == 0)
        ticks *= 3;
    return ticks;
}

int TimeSignatureBeatTicks(const TTimeSignatureData& signature, bool compound)
{
    return BeatTicks(signature.GetBeats(), signature.GetExponent(), compound);
}

int SetDurationFromTicks(TSongNote& note, int ticks, bool allowTriplet)
{
    // When ticks lies below every candidate, the note stays plain DurSixtyfourth and the value
    // returned is more than ticks.
    int code = DurSixtyfourth;
    bool dotted = false;
    bool triplet = false;
    int chosen = 768 >> DurSixtyfourth;
    bool found = false;
    // From DurWhole towards DurSixtyfourth, each code tries its dotted, plain and, if allowed,
    // triplet value, and the first one not above ticks wins, e.g. for 150 ticks the triplet of
    // plain 192 (128) comes before the next code's dotted 144, so allowTriplet picks between 128
    // and 144.
    for (int c = DurWhole; c <= DurSixtyfourth && !found; ++c) {
        const int plain = 768 >> c;
        const int candidates[3] = {plain + plain / 2, plain, plain * 2 / 3};
        for (int k = 0; k < 3 && !found; ++k) {
            if (k == 2 && !allowTriplet)
                continue;
            if (candidates[k] <= ticks) {
                code = c;
                dotted = k == 0;
                triplet = k == 2;
                chosen = candidates[k];
                found = true;
            }
        }
    }
    // A chord sets duration and dots on each member and then refreshes itself with UpdateChord;
    // dots are reset first, so only a single dot can result.
    if (note.GetItemType() == ItemChord) {
        auto& chord = static_cast<TChordData&>(note);
        for (TMusicNote* m : chord.GetMembers()) {
            m->SetDuration(code);
            m->ClearAttribute(AttrDotted);
            m->ClearAttribute(AttrDoubleDotted);
            if (dotted)
                m->SetAttribute(AttrDotted);
        }
        chord.UpdateChord();
    } else {
        // Giving a rest a duration drops any bar duration it held.
        if (TRestNote* rest = note.AsRest(); rest && rest->HasBarDuration())
            rest->ClearBarDuration();
        note.SetDuration(code);
        note.ClearAttribute(AttrDotted);
        note.ClearAttribute(AttrDoubleDotted);
        if (dotted)
            note.SetAttribute(AttrDotted);
    }
    // GroupFirst marks a triplet choice; otherwise the triplet state is cleared.
    note.SetTripletState(triplet ? GroupFirst : GroupNone);
    // Returns the ticks of the chosen value, e.g. 144 in the example above.
    return chosen;
}

namespace {

TMusicNote* ContinueNote(TMusicNote& note)
{
    // The new note copies position, accidental and stem and takes over the original's tie-out,
    // while the original is marked tied out to it; the caller owns the new note.
    auto* next = new TMusicNote;
    next->SetPosition(note.GetNotePosition());
    next->SetAccidental(note.GetAccidental());
    next->SetStemDirection(note.GetStem());
    if (note.HasAttribute(AttrTieOut))
        next->SetAttribute(AttrTieOut);
    note.SetAttribute(AttrTieOut);
    return next;
}

}   // namespace

TNotatedItem* MakeContinuation(TSongNote& note)
{
    switch (note.GetItemType()) {
    case ItemNote: return ContinueNote(static_cast<TMusicNote&>(note));
    // A rest continues as a new whole rest with the same stem direction.
    case ItemRest: {
        auto* rest = new TRestNote;
        rest->SetDuration(DurWhole);
        rest->SetStemDirection(note.GetStem());
        return rest;
    }
    case ItemChord: {
        auto& chord = static_cast<TChordData&>(note);
        // Each member gets its own continuation, one that AddChordNote refuses is deleted here,
        // and the chord as a whole is marked tied out.
        auto* next = new TChordData;
        // A copy of the member list: continuing a member does not change it.
        const std::vector<TMusicNote*> members = chord.GetMembers();
        for (TMusicNote* m : members) {
            TMusicNote* part = ContinueNote(*m);
            if (!next->AddChordNote(part))
                delete part;
        }
        chord.SetAttribute(AttrTieOut);
        return next;
    }
    // Other item types print the message and give null; every other result is a new item the
    // caller owns.
    default: std::fprintf(stderr, "Precondition failure: Bad Notation (QMSNTN\\STAFFUTL, line 290)\n"); return nullptr;
    }
}
