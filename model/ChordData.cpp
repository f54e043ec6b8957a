/*
 * A chord owns its member notes and keeps them sorted by SortsBefore, so the front is the lowest
 * note on the staff and the back the highest. UpdateChord pushes the chord's appearance down to
 * every member. It then gives beam, triplet, articulation and slur marks only to the stem group
 * that matches the chord. The chord's own position, duration and dots come from a reference
 * member, and its tie flags are rebuilt from the members. Adding, transposing, respelling and
 * resolving accidentals all end with UpdateChord. RemoveChordNote leaves that call to the caller.
 */
#include "model/ChordData.h"

#include <algorithm>
#include <cstdlib>

#include "fileio/QKXStream.h"
#include "model/MidiPlayState.h"

namespace {

// Member order: lower positions on the staff first; at one position a stem
// pointing down comes before one pointing up.
bool SortsBefore(const TMusicNote* a, const TMusicNote* b)
{
    const int pa = a->GetPosition();
    const int pb = b->GetPosition();
    // Larger position values sort first. At equal positions, the lower stem sign comes first.
    if (pa != pb)
        return pa > pb;
    return a->GetStemSign() < b->GetStemSign();
}

int OppositeStem(int stem)
{
    // A default stem has no opposite and is returned unchanged.
    if (stem == StemUp)
        return StemDown;
    if (stem == StemDown)
        return StemUp;
    return stem;
}

// Mask of both dot attributes, used to copy dots from the reference member.
constexpr unsigned DotBits = (1u << AttrDotted) | (1u << AttrDoubleDotted);

}   // namespace

TChordData::TChordData() { Members.reserve(4); }

TChordData::TChordData(TQKXStream& in, int version) : TMusicNote(in, version)
{
    Members.reserve(4);
    // Records up to version 15 carry an extra short that is skipped.
    if (version <= 15)
        in.ReadShort();
    const int count = in.ReadSignedShort();
    // Reading stops at a stream failure or a null item; members read before that are kept.
    for (int i = 0; i < count && !in.Failed(); ++i) {
        TNotatedItem* item = ReadItem(version, in);
        if (!item)
            break;
        if (item->GetItemType() != ItemNote) {
            // Only single notes can be members; anything else is a damaged record.
            delete item;
            in.SetError();
            break;
        }
        Members.push_back(static_cast<TMusicNote*>(item));
    }
    // Sorted after reading, because the order in the file is not relied on.
    SortMembers();
    UpdateChord();
}

TChordData::~TChordData()
{
    // Deletes every member, since the chord owns them.
    for (auto it = Members.rbegin(); it != Members.rend(); ++it)
        delete *it;
}

TMusicNote* TChordData::GetNote(int index) const
{
    // An out-of-range index gives null.
    if (index < 0 || index >= GetNoteCount())
        return nullptr;
    return Members[static_cast<size_t>(index)];
}

TMusicNote* TChordData::FindNoteAt(int position) const
{
    // Returns the first match. In a split-stem unison two members share a position, and this finds
    // the earlier one.
    for (TMusicNote* m : Members) {
        if (m->GetPosition() == position)
            return m;
    }
    return nullptr;
}

TMusicNote* TChordData::GetLowestNote() const { return Members.empty() ? nullptr : Members.front(); }

TMusicNote* TChordData::GetHighestNote() const { return Members.empty() ? nullptr : Members.back(); }

int TChordData::GetTopPosition() const
{
    const TMusicNote* hi = GetHighestNote();
    // An empty chord reports 0, as does GetBottomPosition.
    return hi ? hi->GetTopPosition() : 0;
}

int TChordData::GetBottomPosition() const
{
    const TMusicNote* lo = GetLowestNote();
    return lo ? lo->GetBottomPosition() : 0;
}

int TChordData::GetPosition() const
{
    const int t = GetTopPosition();
    const int b = GetBottomPosition();
    // Midpoint, rounded toward the end farther from the centre line. Top -3 and bottom 4 give
    // 4-3=1. Top -5 and bottom 2 give 2-3=-1, which becomes -2 because |-5|>|2|.
    int p = b - (b - t) / 2;
    if (std::abs(t) > std::abs(b))
        --p;
    return p;
}

bool TChordData::HasSplitStems() const
{
    // Compares only the outer members' stems.
    return !Members.empty() && Members.front()->GetStem() != Members.back()->GetStem();
}

std::size_t TChordData::InsertionIndex(const TMusicNote& note) const
{
    // upper_bound places a new note after the members that compare equal to it.
    auto it = std::upper_bound(Members.begin(), Members.end(), &note, SortsBefore);
    return static_cast<size_t>(it - Members.begin());
}

void TChordData::InsertMember(TMusicNote* note)
{
    Members.insert(Members.begin() + static_cast<std::ptrdiff_t>(InsertionIndex(*note)), note);
}

// Stable, so members that compare equal keep their relative order.
void TChordData::SortMembers() { std::stable_sort(Members.begin(), Members.end(), SortsBefore); }

void TChordData::SetBeamState(int state)
{
    // The base state changes first; UpdateChord then copies it to the matching members.
    TSongNote::SetBeamState(state);
    UpdateChord();
}

void TChordData::SetTripletState(int state)
{
    TSongNote::SetTripletState(state);
    UpdateChord();
}

void TChordData::UpdateChord()
{
    if (Members.empty())
        return;

    // Resets every member to the chord's appearance and strips articulations, slurs and groups, so
    // the second pass can give them only to the matching stem group.
    for (TMusicNote* m : Members) {
        m->SetVisibility(GetVisibility());
        m->SetColor(GetColor());
        m->SetAttribute(AttrChordMember);
        m->SetNoteSpacing(GetNoteSpacing());
        m->SetTieDirectionSetting(GetTieDirectionSetting());
        m->SetSlurDirectionSetting(GetSlurDirectionSetting());
        m->SetMuted(IsMuted());
        m->SetNoLedgerLines(HasNoLedgerLines());
        m->ClearAttribute(AttrStaccato);
        m->ClearAttribute(AttrTenuto);
        m->ClearAttribute(AttrAccent);
        m->ClearAttribute(AttrSlurOut);
        m->ClearAttribute(AttrSlurIn);
        m->SetBeamState(GroupNone);
        m->SetTripletState(GroupNone);
    }

    TMusicNote* lo = Members.front();
    TMusicNote* hi = Members.back();
    const int sLo = lo->GetStem();
    const int sHi = hi->GetStem();
    int sign = GetStemSign();

    // For a stem-down chord the reference is the lowest note, for stem-up the highest. Otherwise
    // it is the note farther from the centre line, with hi winning ties. Lo at 5 and hi at -2 pick
    // lo and sign 1.
    TMusicNote* ref;
    if (GetStem() == StemDown) {
        ref = lo;
    } else if (GetStem() == StemUp) {
        ref = hi;
    } else {
        ref = std::abs(hi->GetPosition()) < std::abs(lo->GetPosition()) ? lo : hi;
        sign = ref->GetPosition() < 0 ? -1 : 1;
    }

    // The chord's ties are cleared here and rebuilt from the members below.
    TMusicNote::SetPosition(ref->GetPosition());
    TSongNote::SetDuration(ref->GetDuration());
    SetAttributes((GetAttributes() & ~DotBits) | (ref->GetAttributes() & DotBits));
    ClearAttribute(AttrTieOut);
    ClearAttribute(AttrTieIn);

    for (TMusicNote* m : Members) {
        // Only when the outer stems agree are all members forced to the chord sign; with split
        // stems each group keeps its own.
        if (sLo == sHi)
            m->SetStemFromSign(sign);
        // Staccato takes precedence over tenuto when both are set on the chord.
        if (m->GetStemSign() == sign) {
            m->SetBeamState(GetBeam());
            m->SetTripletState(GetTriplet());
            if (HasAttribute(AttrAccent))
                m->SetAttribute(AttrAccent);
            if (HasAttribute(AttrStaccato))
                m->SetAttribute(AttrStaccato);
            else if (HasAttribute(AttrTenuto))
                m->SetAttribute(AttrTenuto);
            if (HasAttribute(AttrSlurOut))
                m->SetAttribute(AttrSlurOut);
            if (HasAttribute(AttrSlurIn))
                m->SetAttribute(AttrSlurIn);
        }
        if (m->HasAttribute(AttrTieOut)) {
            SetAttribute(AttrTieOut);
            // Picks a tie direction (1 for down) only for members without an incoming tie, and
            // only while the chord has no explicit tie direction. With split stems it follows the
            // stem sign; otherwise it follows where the notes sit relative to the centre line.
            if (!m->HasAttribute(AttrTieIn) && !HasAttribute(AttrTieDirectionSet)) {
                const int p = m->GetPosition();
                bool down;
                if (sLo != sHi)
                    down = m->GetStemSign() == -1;
                else if (hi->GetPosition() < 0)
                    down = p >= 0 || (m == lo && lo->GetPosition() <= 0);
                else
                    down = p >= 0 && m != hi;
                m->SetTieDirection(down ? 1 : 0);
            }
        }
        if (m->HasAttribute(AttrTieIn))
            SetAttribute(AttrTieIn);
    }

    UpdateNoteheadLayout();
}

void TChordData::UpdateNoteheadLayout()
{
    // Starts from one column and no shifts, then recomputes.
    NoteheadColumns = 1;
    SetNoteheadShifted(false);
    const size_t n = Members.size();

    // With split stems, two members at one position share one head and get no shifts. This needs a
    // non-whole duration, durations that are equal or both above 1, and a chord that is not grace.
    if (HasSplitStems() && n == 2 && Members[0]->GetPosition() == Members[1]->GetPosition() &&
        Members[0]->GetDuration() != DurWhole &&
        (!HasMixedDurations() || (Members[0]->GetDuration() > 1 && Members[1]->GetDuration() > 1)) &&
        !HasAttribute(AttrGrace)) {
        // Two voices in unison share one head.
        Members[0]->SetNoteheadShifted(false);
        Members[1]->SetNoteheadShifted(false);
        return;
    }

    bool adjacent = false;
    // Any neighbouring pair within one position needs a second column.
    for (size_t i = 0; i + 1 < n; ++i) {
        if (std::abs(Members[i]->GetPosition() - Members[i + 1]->GetPosition()) <= 1)
            adjacent = true;
    }
    if (adjacent)
        NoteheadColumns = 2;

    // Scans up-stem members from the lowest. A member one position above the previous one is
    // shifted, and the pair is skipped. Positions 3, 2 and 1 give unshifted, shifted, unshifted.
    for (size_t i = 0; i < n;) {
        TMusicNote* m = Members[i];
        if (m->GetStemSign() == 1) {
            m->SetNoteheadShifted(false);
            if (i + 1 < n && Members[i + 1]->GetStemSign() == 1 &&
                Members[i + 1]->GetPosition() == m->GetPosition() - 1) {
                Members[i + 1]->SetNoteheadShifted(true);
                i += 2;
                continue;
            }
        }
        ++i;
    }

    // Scans down-stem members from the highest. Each is shifted whenever adjacency exists, and a
    // neighbour one position lower is unshifted and paired with it.
    for (size_t k = n; k > 0;) {
        const size_t i = k - 1;
        TMusicNote* m = Members[i];
        if (m->GetStemSign() == -1) {
            m->SetNoteheadShifted(adjacent);
            if (i >= 1 && Members[i - 1]->GetStemSign() == -1 &&
                Members[i - 1]->GetPosition() == m->GetPosition() + 1) {
                Members[i - 1]->SetNoteheadShifted(false);
                k -= 2;
                continue;
            }
        }
        --k;
    }

    SetNoteheadShifted(adjacent);
}

int TChordData::GetAccidentalColumns(bool showHidden) const
{
    int c = 0;
    int d = 0;
    int b = 1000;   // far below any staff position
    for (const TMusicNote* m : Members) {
        const int e = m->GetPosition();
        // Members whose accidental width does not exceed their spacing take no column and are
        // skipped.
        int f = m->GetAccidentalColumns(showHidden) - m->GetAccidentalSpacing();
        if (f <= 0)
            continue;
        // b is the anchor of the current stack. A member less than six positions above it stacks
        // on the previous width: an anchor at 4 with width 1, then a member at 1 with width 1,
        // gives 2. A farther member becomes the new anchor.
        if (e != b) {
            if (e > b - 6)
                f += d;
            else
                b = e;
        } else {
            f = std::max(f, d);
        }
        c = std::max(c, f);
        d = f;
    }
    // The chord's own spacing is added once, on top of the widest stack.
    return c + GetAccidentalSpacing();
}

void TChordData::ResolveAccidental(TMidiPlayState& state, bool isExplicit)
{
    if (isExplicit) {
        for (TMusicNote* m : Members)
            m->ResolveAccidental(state, true);
    } else {
        // Letters on which members differ keep their explicit accidentals.
        int first[NoteLetterCount];
        std::fill(std::begin(first), std::end(first), -1);
        unsigned marked = 0;
        for (const TMusicNote* m : Members) {
            const int letter = m->GetLetter(state);
            if (first[letter] < 0)
                first[letter] = m->GetAccidental();
            else if (first[letter] != m->GetAccidental())
                marked |= 1u << letter;
        }
        for (TMusicNote* m : Members) {
            if (!(marked & (1u << m->GetLetter(state))))
                m->ResolveAccidental(state, false);
        }
    }
    UpdateChord();
}

bool TChordData::Transpose(const TMidiPlayState& state, int semitones, int steps, bool testOnly)
{
    // A test stops at the first member that cannot move. A real transpose moves every member
    // anyway, and any inexact member triggers a respell.
    if (testOnly) {
        for (TMusicNote* m : Members) {
            if (!m->Transpose(state, semitones, steps, true))
                return false;
        }
        return true;
    }
    bool allExact = true;
    for (TMusicNote* m : Members) {
        if (!m->Transpose(state, semitones, steps, false))
            allExact = false;
    }
    if (!allExact)
        Respell(state);
    UpdateChord();
    return allExact;
}

void TChordData::Respell(const TMidiPlayState& state)
{
    if (Members.empty())
        return;
    const TMusicNote* lo = Members.front();
    const TMusicNote* hi = Members.back();
    // Noted before respelling. A split-stem unison skips the collision handling below.
    const bool unison = lo->GetPosition() == hi->GetPosition() && lo->GetStemSign() != hi->GetStemSign();

    for (TMusicNote* m : Members)
        m->Respell(state);
    SortMembers();

    if (!unison) {
        // For each member that shares a position with an earlier one, the code first tries
        // spelling it one step up. If that fails and the accidentals differ, it tries spelling the
        // other one down, undoing that if the new spot is taken. Failing both, a two-member chord
        // splits the pair onto opposite stems, and a larger chord deletes the member.
        for (size_t i = 0; i < Members.size();) {
            TMusicNote* m = Members[i];
            TMusicNote* f = FindNoteAt(m->GetPosition());
            if (f == m || m->ShiftSpelling(state, 1)) {
                ++i;
                continue;
            }
            bool resolved = false;
            if (f->GetAccidental() != m->GetAccidental() && f->ShiftSpelling(state, -1)) {
                if (FindNoteAt(f->GetPosition()) == f)
                    resolved = true;
                else
                    f->ShiftSpelling(state, 1);
            }
            if (!resolved) {
                if (Members.size() == 2) {
                    f->SetStemFromSign(-1);
                    m->SetStemFromSign(1);
                } else {
                    // i is not advanced, because the next member has moved into this slot.
                    Members.erase(Members.begin() + static_cast<std::ptrdiff_t>(i));
                    delete m;
                    continue;
                }
            }
            ++i;
        }
        SortMembers();
    }
    UpdateChord();
}

bool TChordData::AddChordNote(TMusicNote* note)
{
    // Only single notes can be members.
    if (!note || note->GetItemType() != ItemNote)
        return false;
    const int a = note->GetPosition();
    int sN = note->GetStem();
    int sC = GetStem();

    // A taken position is rejected only when there are two or more members. With one member, a
    // note at the same position goes down the new-stem-group path.
    if (Members.size() > 1 && FindNoteAt(a))
        return false;

    // The chord takes the durations and groups of a note that sets its pace.
    auto takeNote = [this, note](int stem) {
        TSongNote::SetBeamState(note->GetBeam());
        TSongNote::SetTripletState(note->GetTriplet());
        TSongNote::SetDuration(note->GetDuration());
        SetAttributes(note->GetAttributes());
        ClearAttribute(AttrChordMember);
        SetStemDirection(stem);
        if (note->HasAttribute(AttrSlurOut))
            SetAttribute(AttrSlurOut);
        SetSlurDirection(note->GetSlurDirection());
    };

    // The first note gives the chord all its attributes, then its pace and stem.
    if (Members.empty()) {
        CopyAttributes(*note);
        ClearAttribute(AttrChordMember);
        note->SetAttribute(AttrChordMember);
        InsertMember(note);
        takeNote(sN);
        UpdateChord();
        return true;
    }

    TMusicNote* lo = Members.front();
    TMusicNote* hi = Members.back();
    const int dLo = lo->GetPlayDuration();
    const int dHi = hi->GetPlayDuration();
    int dN = note->GetPlayDuration();

    // In a triplet with the same stem, a note whose play duration times 2/3 equals the chord's
    // counts as equal. For example, a note of 12 against a chord of 8 becomes 8.
    if (GetTriplet() != 0 && sN == sC && GetPlayDuration() == dN * 2 / 3)
        dN = GetPlayDuration();

    // A duration matching neither outer member, or a position equal to the lowest, needs a second
    // stem group. This is refused when the chord is already split, when the stems match, or when
    // the new stem would cross the chord.
    if ((dN != dLo && dN != dHi) || a == lo->GetPosition()) {
        // A new stem group is needed.
        if (HasSplitStems())
            return false;
        if (sN == StemDefault)
            sN = a > lo->GetPosition() ? StemDown : StemUp;
        if (sN == sC || (sN == StemUp && a > hi->GetPosition()) || (sN == StemDown && a < lo->GetPosition()))
            return false;
        if (sC == StemDefault) {
            SetStemDirection(sN == StemDown ? StemUp : StemDown);
            UpdateChord();
        }
        // The shorter of the two durations keeps the note's stem; otherwise the chord takes the
        // opposite stem.
        sC = dN < dLo ? sN : OppositeStem(sN);
    }

    if (HasSplitStems()) {
        const size_t n = Members.size();
        // Finds the first member, from index 1, that is not stem down. o is the last down-stem
        // position and t the first other position; with no such member the note is refused.
        size_t i = 1;
        while (i < n && Members[i]->GetStem() == StemDown)
            ++i;
        if (i >= n)
            return false;
        const int o = Members[i - 1]->GetPosition();
        const int t = Members[i]->GetPosition();
        if (sN == StemDefault)
            sN = dLo == dHi ? (a > o ? StemDown : StemUp) : (dN == dLo ? StemDown : StemUp);
        const bool accept =
            lo->GetStem() != sN ? (hi->GetStem() != sN || (a <= o && dHi == dN)) : (a >= t && dLo == dN);
        if (!accept)
            return false;
        note->SetAttribute(AttrChordMember);
        note->SetStemDirection(sN);
        InsertMember(note);
        if (note->HasAttribute(AttrSlurOut))
            SetAttribute(AttrSlurOut);
        UpdateChord();
        return true;
    }

    // An unsplit chord with a default stem takes the note's stem. A differing stem is allowed only
    // if it does not cross the chord.
    if (sC == StemDefault) {
        SetStemDirection(sN);
        UpdateChord();
        sC = sN;
    } else if (sN != sC) {
        if ((sN == StemUp && a > hi->GetPosition()) || (sN == StemDown && a < lo->GetPosition()))
            return false;
    }
    if (sN == StemDefault)
        sN = lo->GetStem();

    if (note->HasAttribute(AttrSlurOut))
        SetAttribute(AttrSlurOut);
    note->SetAttribute(AttrChordMember);
    note->SetStemDirection(sN);
    note->SetTieDirectionSetting(GetTieDirectionSetting());
    // A shorter note added to a one-member chord sets the chord's pace.
    if (Members.size() == 1 && dN < dLo)
        takeNote(sN);
    InsertMember(note);
    // Restores the chord stem that the pace step may have changed.
    SetStemDirection(sC);
    UpdateChord();
    return true;
}

bool TChordData::RemoveChordNote(TMusicNote* note)
{
    auto it = std::find(Members.begin(), Members.end(), note);
    if (it == Members.end())
        return false;
    // If the removal leaves a single stem group, the chord's stem takes that group's sign.
    const bool split = HasSplitStems();
    Members.erase(it);
    note->ClearAttribute(AttrChordMember);
    note->SetNoteheadShifted(false);
    // The removed note goes back to a default stem when the chord's stem was default.
    if (GetStem() == StemDefault)
        note->SetStemDirection(StemDefault);
    if (!Members.empty() && split && !HasSplitStems())
        SetStemFromSign(Members.front()->GetStemSign());
    return true;
}

int TChordData::CountNotesBetween(int a, int b) const
{
    // The bounds may come in either order.
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    int count = 0;
    for (const TMusicNote* m : Members) {
        const int p = m->GetPosition();
        if (p >= lo && p <= hi)
            ++count;
    }
    return count;
}
