// The band of staves: vertical placement and alignment across staves.
#include "render/ScoreDrawInfo.h"

#include <climits>
#include <cstdlib>

#include "model/MusicScore.h"
#include "render/MusicFonts.h"

TScoreDrawInfo::TScoreDrawInfo(TMusicScore* score, TMusicFonts* fonts, int initialCount) : Score(score), FontsPtr(fonts)
{
    if (initialCount < 0)
        initialCount = 0;
    if (initialCount > StaffLimit)
        initialCount = StaffLimit;
    for (int i = 0; i < initialCount; ++i)
        Staves[i] = std::make_unique<TStaffDrawInfo>(this, i);
    Allocated = initialCount;
}

// Slots are released from last to first, including slots that were allocated but never bound.
TScoreDrawInfo::~TScoreDrawInfo()
{
    for (int i = Allocated - 1; i >= 0; --i)
        Staves[i].reset();
}

TStaffDrawInfo* TScoreDrawInfo::StaffInfo(int layoutIndex) const
{
    // Slots between Count and Allocated exist but are unbound, so they come back as null just like
    // indices out of range.
    return layoutIndex >= 0 && layoutIndex < Count ? Staves[layoutIndex].get() : nullptr;
}

int TScoreDrawInfo::LayoutIndexOf(int staffIndex) const
{
    // Maps a score staff index to its place in the band by linear search; the answer is -1 when
    // that staff is not in the band.
    for (int i = 0; i < Count; ++i)
        if (Staves[i]->GetStaffIndex() == staffIndex)
            return i;
    return -1;
}

int TScoreDrawInfo::LayoutIndexOf(const TMusicStaff* staff) const
{
    if (!staff)
        return -1;
    for (int i = 0; i < Count; ++i)
        if (Staves[i]->GetStaff() == staff)
            return i;
    return -1;
}

bool TScoreDrawInfo::HasOrchestralStaff() const
{
    for (int i = 0; i < Count; ++i)
        if (Staves[i]->GetStaff() && Staves[i]->GetStaff()->BarConnection == 3)
            return true;
    return false;
}

void TScoreDrawInfo::Clear()
{
    // Unbinds every staff but keeps the slots, then places again so that Height and both group
    // bounds return to zero.
    Count = 0;
    PlaceStaves();
}

void TScoreDrawInfo::AddStaff(int staffIndex)
{
    if (Count >= StaffLimit)
        return;
    // Slots are added two at a time, never past StaffLimit, so a band that is filled one staff at
    // a time allocates in pairs.
    if (Count >= Allocated) {
        for (int n = 0; n < 2 && Allocated < StaffLimit; ++n, ++Allocated)
            Staves[Allocated] = std::make_unique<TStaffDrawInfo>(this, Allocated);
    }
    Staves[Count]->Bind(staffIndex);
    ++Count;
    // Placement is redone after every add, so Height is current when FillStaves checks it before
    // the next staff.
    PlaceStaves();
}

bool TScoreDrawInfo::FillStaves(const TQMBoolArray& selection, int heightLimit)
{
    Clear();
    bool added = false;
    if (!Score)
        return false;
    for (int i = 0; i < Score->StaffCount(); ++i) {
        if (!selection.Get(i))
            continue;
        // The limit is tested before each add, so the band can end taller than heightLimit by the
        // last staff added.
        if (Height > heightLimit || Count >= StaffLimit)
            break;
        AddStaff(i);
        added = true;
    }
    return added;
}

void TScoreDrawInfo::PlaceStaves()
{
    Height = 0;
    FirstGroupEnd = 0;
    LastGroupStart = 0;
    // Without fonts the staff space is 8, and unbound slots use 12 half-spaces above and below.
    const int s = FontsPtr ? FontsPtr->GetStaffSpace() : 8;
    const bool layering = Score && Score->AllowLayering;
    int a = 0;
    while (a < Count) {
        LastGroupStart = a;
        TMusicStaff* staff = Staves[a]->GetStaff();
        const int upper = staff ? std::abs(staff->UpperBoundary) : 12;
        const int lower = staff ? std::abs(staff->LowerBoundary) : 12;
        // A staff stands alone unless layering is on, the staff is flagged to layer with the next
        // one, and it is not the last. Example with s 8 and boundaries 12 and 12: Height goes from
        // 0 to 48, Y is set to 48, and Height ends at 96.
        if (!layering || !staff || !staff->LayerWithNext || a == Count - 1) {
            Height += (upper * s) / 2;
            Staves[a]->SetY(Height);
            Height += (lower * s) / 2;
            ++a;
            continue;
        }
        // The group grows while each staff asks to layer with the next; i stops on the first staff
        // without the flag, which still joins the group, or on the last staff.
        int i = a;
        while (i < Count - 1) {
            TMusicStaff* st = Staves[i]->GetStaff();
            if (!st || !st->LayerWithNext)
                break;
            ++i;
        }
        // Every staff in a group gets the same Y, spaced by the largest upper extent and the
        // largest lower extent among them.
        int up = 0, low = 0;
        for (int k = a; k <= i; ++k) {
            TMusicStaff* st = Staves[k]->GetStaff();
            const int u = st ? std::abs(st->UpperBoundary) : 12;
            const int l = st ? std::abs(st->LowerBoundary) : 12;
            if (u > up)
                up = u;
            if (l > low)
                low = l;
        }
        Height += (s * up) / 2;
        for (int k = a; k <= i; ++k)
            Staves[k]->SetY(Height);
        Height += (s * low) / 2;
        // FirstGroupEnd is set only for a layered group that starts at the top, while
        // LastGroupStart ends as the first slot of the final group.
        if (a == 0)
            FirstGroupEnd = i;
        a = i + 1;
    }
}

void TScoreDrawInfo::Layout(int time, int width)
{
    for (int i = 0; i < Count; ++i)
        Staves[i]->Layout(time, width);
    // Alignment runs only after every staff is laid out, because it reads and widens their
    // records.
    AlignStaves();
}

void TScoreDrawInfo::AlignStaves()
{
    if (Count == 0 || !FontsPtr)
        return;
    const int u = FontsPtr->HeadWidth();
    const int accidentalSpace = FontsPtr->GetAccidentalSpace();
    // Records of all staves are merged in time order so that events at one time share an x column;
    // per staff, AlignCursor is the next record, AlignX is its x, and AlignTime is its start time.
    for (int j = 0; j < Count; ++j) {
        AlignCursor[j] = 0;
        AlignX[j] = 0;
        AlignTime[j] = 0;
        AlignRecord[j] = -1;
    }
    // The column starts far below any x, so the first winner sets it; the sweep ends if the column
    // stays put for more than StallLimit rounds in a row.
    int column = INT_MIN / 2;
    int previousColumn = column;
    bool first = true;
    int stalled = 0;
    for (;;) {
        if (!first && column == previousColumn) {
            if (++stalled > StallLimit)
                break;
        } else {
            stalled = 0;
        }
        first = false;
        previousColumn = column;

        // Candidates: the first record of each staff that takes part in alignment.
        long long winTime = LLONG_MAX;
        int winKind = INT_MAX;
        bool any = false;
        for (int j = 0; j < Count; ++j) {
            TStaffDrawInfo& st = *Staves[j];
            // Free-layout records take no part: their advance is added to the staff's x and they
            // are skipped.
            while (AlignCursor[j] < st.GetRecordCount() && st.Record(AlignCursor[j]).Kind == LayoutFree) {
                AlignX[j] += st.Record(AlignCursor[j]).Advance;
                ++AlignCursor[j];
            }
            if (AlignCursor[j] >= st.GetRecordCount()) {
                AlignRecord[j] = -1;
                continue;
            }
            AlignRecord[j] = AlignCursor[j];
            any = true;
            const int kind = st.Record(AlignCursor[j]).Kind;
            // The earliest time wins, and ties go to the lowest Kind, so at equal times the
            // records of the lower kind are placed first.
            if (AlignTime[j] < winTime || (AlignTime[j] == winTime && kind < winKind)) {
                winTime = AlignTime[j];
                winKind = kind;
            }
        }
        if (!any)
            break;

        // The column moves right to the furthest x among the staves at the winning time, and it
        // never moves left.
        for (int j = 0; j < Count; ++j)
            if (AlignRecord[j] >= 0 && AlignTime[j] == winTime && AlignX[j] > column)
                column = AlignX[j];

        // Notes at one time get the same number of accidental columns. A record with fewer columns
        // grows by accidentalSpace for each one it lacks: with counts of 2 and 0 and an
        // accidentalSpace of 5, the second record grows by 10.
        if (winKind == LayoutNote) {
            int most = 0;
            for (int j = 0; j < Count; ++j) {
                if (AlignRecord[j] < 0 || AlignTime[j] != winTime)
                    continue;
                const TLayoutRecord& r = Staves[j]->Record(AlignRecord[j]);
                if (r.Kind == LayoutNote && r.AccidentalColumns > most)
                    most = r.AccidentalColumns;
            }
            for (int j = 0; j < Count; ++j) {
                if (AlignRecord[j] < 0 || AlignTime[j] != winTime)
                    continue;
                TLayoutRecord& r = Staves[j]->Record(AlignRecord[j]);
                if (r.Kind != LayoutNote || r.AccidentalColumns >= most)
                    continue;
                r.Grow((most - r.AccidentalColumns) * accidentalSpace);
                r.AccidentalColumns = static_cast<uint8_t>(most);
            }
        }

        int next = column;
        for (int j = 0; j < Count; ++j) {
            TStaffDrawInfo& st = *Staves[j];
            if (AlignCursor[j] >= st.GetRecordCount())
                continue;
            // Any staff with records left that lags behind the column widens its previous record
            // by the gap, so its next record starts on the column. This applies to every such
            // staff, not only the winners.
            if (AlignX[j] < column && AlignCursor[j] > 0) {
                st.Record(AlignCursor[j] - 1).Grow(column - AlignX[j]);
                AlignX[j] = column;
            }
            if (AlignRecord[j] < 0 || AlignTime[j] != winTime)
                continue;
            const TLayoutRecord& r = st.Record(AlignRecord[j]);
            // Only records at the winning time and of the winning kind advance; the others wait
            // for a later round.
            if (r.Kind != winKind)
                continue;
            if (r.Kind == LayoutNote) {
                // After notes, the next column starts past the head columns plus one head width
                // and the accidentals; other kinds leave the next column where it is.
                const int end = AlignX[j] + (r.NoteColumns + 1) * u + r.AccidentalColumns * accidentalSpace;
                if (end > next)
                    next = end;
            }
            AlignTime[j] += r.Ticks;
            AlignX[j] += r.Advance;
            ++AlignCursor[j];
        }
        column = next;
    }
    // Each staff keeps only the records the sweep reached, so records after a stall stop are
    // dropped.
    for (int j = 0; j < Count; ++j)
        Staves[j]->SetRecordCount(AlignCursor[j]);
}
