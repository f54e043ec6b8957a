// One staff of the band: binding, the records of its items, positions.
#include "render/StaffDrawInfo.h"

#include "model/BarLineData.h"
#include "model/GeneralExpression.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/SongNote.h"
#include "render/ItemPainter.h"
#include "render/MusicFonts.h"
#include "render/ScoreDrawInfo.h"

// The records start with RecordStep entries, and Grow adds more up to RecordLimit.
TStaffDrawInfo::TStaffDrawInfo(TScoreDrawInfo* owner, int layoutIndex)
    : Owner(owner), LayoutIndex(layoutIndex), Records(RecordStep)
{ }

TStaffDrawInfo::~TStaffDrawInfo() = default;

TMusicFonts& TStaffDrawInfo::Fonts() const { return Owner->Fonts(); }

// Binding resets the layout: Y, the record count, and the start index back to the staff's
// beginning. It also makes one lyric cursor per existing line up to LyricLineLimit. An invalid
// staff index leaves Staff null and StaffIndex at -1.
void TStaffDrawInfo::Bind(int staffIndex)
{
    TMusicScore* score = Owner ? Owner->GetScore() : nullptr;
    Staff = score ? score->StaffAt(staffIndex) : nullptr;
    StaffIndex = Staff ? staffIndex : -1;
    Y = 0;
    RecordCount = 0;
    Start = TRelNtnIdx(Staff);
    Start.Reset();
    const TStaffLyrics* lyrics = Staff ? Staff->Lyrics.get() : nullptr;
    for (int i = 0; i < LyricLineLimit; ++i) {
        const TLyricText* line = lyrics ? lyrics->LineAt(i) : nullptr;
        if (line)
            LyricCursors[i] = std::make_unique<TLyric>(*line, 0);
        else
            LyricCursors[i].reset();
    }
}

// Only leading cursors count; the first empty slot ends the count even if later lines exist.
int TStaffDrawInfo::LyricLineCount() const
{
    int n = 0;
    while (n < LyricLineLimit && LyricCursors[n])
        ++n;
    return n;
}

TLyric* TStaffDrawInfo::LyricCursor(int line) const
{
    return line >= 0 && line < LyricLineLimit ? LyricCursors[line].get() : nullptr;
}

// Staff colour c maps to slot (c & 3) + 4, so colours 1, 2, 3 and 4 give slots 5, 6, 7 and 4.
// Colour 0 uses slot 0.
int TStaffDrawInfo::StaffColor() const { return Staff && Staff->Color ? (Staff->Color & 3) + 4 : 0; }

int TStaffDrawInfo::ItemColor(const TNotatedItem& item) const
{
    // An item's own colour k uses slot k + 4 without masking; colour 0 falls back to the staff
    // colour.
    return item.GetColor() ? item.GetColor() + 4 : StaffColor();
}

// Each call grows the records by RecordStep, capped at RecordLimit. It returns false once the cap
// is reached, which stops Layout.
bool TStaffDrawInfo::Grow()
{
    const int size = static_cast<int>(Records.size());
    if (size >= RecordLimit)
        return false;
    Records.resize(size + RecordStep > RecordLimit ? RecordLimit : size + RecordStep);
    return true;
}

// The start backs up two song notes from the requested time and then to a bar line or the staff
// start. Record 0 is a LayoutStart marker holding that index and its time, and one record per item
// follows.
void TStaffDrawInfo::Layout(int time, int width)
{
    RecordCount = 0;
    if (!Staff)
        return;
    if (time <= 0)
        Start.Reset();
    else
        Start.GoToTime(time);
    const int i0 = Start.GetIndex();
    for (int n = 0; n < 2; ++n)
        Start.SeekSongNote(-1);
    while (!Start.AsBarLine() && Start.CanStep(-1))
        Start.Step(-1);

    TLayoutRecord& first = Records[0];
    first = TLayoutRecord{};
    first.Kind = LayoutStart;
    first.ItemIndex = static_cast<uint16_t>(Start.GetIndex());
    first.Ticks = static_cast<uint32_t>(Start.GetTime() < 0 ? 0 : Start.GetTime());
    RecordCount = 1;

    TRelNtnIdx idx = Start;
    int x = 0;
    int pastEdge = 0;
    const int last = Staff->LastIndex();
    while (idx.GetItem()) {
        Records[RecordCount] = TLayoutRecord{};
        TLayoutRecord& rec = Records[RecordCount];
        ++RecordCount;
        BuildRecord(idx, rec);
        if (!rec.Hidden)
            ApplyGapRule(RecordCount - 1);
        const int index = idx.GetIndex();
        // Only items after the requested time's item add to x, so the bars backed over do not
        // count against width.
        if (index > i0)
            x += rec.Advance;
        // Layout stops after the record of the third bar line found past width.
        if (x > width && idx.AsBarLine()) {
            if (pastEdge > 1)
                break;
            ++pastEdge;
        }
        // The staff's last item keeps only its drawn width, without trailing space.
        if (index >= last) {
            TLayoutRecord& r = Records[RecordCount - 1];
            r.Advance = r.Hidden ? 0 : static_cast<int16_t>(TItemPainter::Width(*idx.GetItem(), *this, r));
            break;
        }
        if (RecordCount >= static_cast<int>(Records.size()) && !Grow())
            break;
        idx.Next();
    }
    if (Staff->Lyrics)
        SpaceLyrics();
}

void TStaffDrawInfo::BuildRecord(TRelNtnIdx& idx, TLayoutRecord& rec)
{
    TNotatedItem* item = idx.GetItem();
    rec.ItemIndex = static_cast<uint16_t>(idx.GetIndex());
    const bool expression = item->IsExpression();
    // The kind comes from the item type. Counting bar lines store the bar count as Number, and
    // expressions take their kind from their placement.
    switch (item->GetItemType()) {
    case ItemClef: rec.Kind = LayoutClef; break;
    case ItemKey: rec.Kind = LayoutKey; break;
    case ItemTimeSig: rec.Kind = LayoutTimeSig; break;
    case ItemEnding: rec.Kind = LayoutEnding; break;
    case ItemBarLine: {
        rec.Kind = LayoutBarLine;
        const TBarLineData* bar = idx.AsBarLine();
        if (bar && bar->CountsAsBar())
            rec.Number = static_cast<uint16_t>(idx.GetBarCount());
        break;
    }
    default:
        if (expression) {
            const int placement = static_cast<const TNtnGeneralExpression*>(item)->GetPlacement();
            rec.Kind = placement == PlaceBeforeSignatures ? LayoutBeforeSignatures
                : placement == PlaceAfterSignatures       ? LayoutAfterSignatures
                                                          : LayoutFree;
        }
        break;
    }
    TSongNote* note = item->IsSongNote() ? static_cast<TSongNote*>(item) : nullptr;
    if (note) {
        // A song note overrides the kind with note or grace. It fills in ticks (negative durations
        // become 0), the column counts and a syllable number starting at 1.
        rec.Kind = note->HasAttribute(AttrGrace) ? LayoutGrace : LayoutNote;
        const int ticks = note->GetPlayDuration();
        rec.Ticks = static_cast<uint32_t>(ticks < 0 ? 0 : ticks);
        rec.AccidentalColumns = static_cast<uint8_t>(note->GetAccidentalColumns(false));
        rec.NoteColumns = static_cast<uint8_t>(note->GetNoteheadColumns());
        if (note->TakesSyllable())
            rec.Number = static_cast<uint16_t>(idx.GetSyllableCount() + 1);
    }
    const int visibility = item->ResolvedVisibility();
    // An item is visible if it is VisAlways, or VisOnTopStaff on layout 0. A hidden record has no
    // advance and no columns, and a hidden expression becomes LayoutFree.
    const bool visible = visibility == VisAlways || (visibility == VisOnTopStaff && LayoutIndex == 0);
    if (!visible) {
        rec.Hidden = 1;
        rec.Advance = 0;
        if (expression)
            rec.Kind = LayoutFree;
        if (note)
            rec.AccidentalColumns = rec.NoteColumns = 0;
        return;
    }
    // The advance is the drawn width plus trailing space, applied through the record's Grow
    // starting from zero.
    const int w = TItemPainter::Width(*item, *this, rec) + TItemPainter::TrailingSpace(*item, *this, rec);
    rec.Advance = 0;
    rec.Grow(w);
}

void TStaffDrawInfo::ApplyGapRule(int newRecord)
{
    // The space is added to the previous visible record, chosen by the pair of kinds. After a
    // signature it is 1.5 head widths before a note and 2/3 otherwise. After a bar line it is 0.5
    // before a signature, none before an ending or bar line, and 1.5 otherwise. With a head width
    // of 12, a key followed by a note adds 18.
    int p = newRecord - 1;
    while (p >= 0 && Records[p].Hidden)
        --p;
    if (p < 0)
        return;
    const int u = Fonts().HeadWidth();
    const int pk = Records[p].Kind, nk = Records[newRecord].Kind;
    const bool signature = pk == LayoutClef || pk == LayoutKey || pk == LayoutTimeSig;
    int add = 0;
    if (signature) {
        add = nk == LayoutNote ? (3 * u) / 2 : (2 * u) / 3;
    } else if (pk == LayoutBarLine) {
        if (nk == LayoutClef || nk == LayoutKey || nk == LayoutTimeSig)
            add = u / 2;
        else if (nk != LayoutEnding && nk != LayoutBarLine)
            add = (3 * u) / 2;
    }
    if (add)
        Records[p].Grow(add);
}

int TStaffDrawInfo::IndexOfRecord(const TLayoutRecord& record) const
{
    if (Records.empty())
        return -1;
    const TLayoutRecord* base = Records.data();
    // Only records in the used part of this array have an index; any other record gives -1.
    if (&record < base || &record >= base + RecordCount)
        return -1;
    return static_cast<int>(&record - base);
}

int TStaffDrawInfo::RecordX(int i) const
{
    int x = 0;
    for (int k = 0; k < i && k < RecordCount; ++k)
        x += Records[k].Advance;
    return x;
}

TNotatedItem* TStaffDrawInfo::ItemOf(const TLayoutRecord& record) const
{
    return Staff ? Staff->ItemAt(record.ItemIndex) : nullptr;
}

TNotatedItem* TStaffDrawInfo::ItemOfRecord(int i) const
{
    return i > 0 && i < RecordCount ? ItemOf(Records[i]) : nullptr;
}

int TStaffDrawInfo::RecordOf(int itemIndex) const
{
    // This is a binary search over records 1..count-1, which relies on item indexes rising with
    // record order. Record 0, the start marker, is never returned.
    int lo = 1, hi = RecordCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int v = Records[mid].ItemIndex;
        if (v == itemIndex)
            return mid;
        if (v < itemIndex)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

int TStaffDrawInfo::ItemX(int itemIndex) const
{
    const int r = RecordOf(itemIndex);
    if (r >= 0)
        return RecordX(r);
    // An item without a record lies after the band if its index is past the start, and before it
    // otherwise.
    return itemIndex > Start.GetIndex() ? AfterBand : BeforeBand;
}

// Items before the band also count as laid out; only items after it do not.
bool TStaffDrawInfo::IsLaidOut(int itemIndex) const { return Staff && ItemX(itemIndex) != AfterBand; }

int TStaffDrawInfo::TimeOfItem(int itemIndex) const
{
    if (!Staff)
        return 0;
    // Both lookups walk a copy of Start, so the layout's own start index stays where it is.
    TRelNtnIdx idx = Start;
    idx.GoTo(itemIndex);
    return idx.GetTime();
}

int TStaffDrawInfo::ItemAtTime(int time) const
{
    if (!Staff)
        return 0;
    TRelNtnIdx idx = Start;
    if (time <= 0)
        idx.Reset();
    else
        idx.GoToTime(time);
    return idx.GetIndex();
}

// Positions are half staff spaces from Y. With a staff space of 10, position -2 is at Y - 10.
int TStaffDrawInfo::PositionY(int pos) const { return pos * (Fonts().GetStaffSpace() / 2) + Y; }

int TStaffDrawInfo::LyricLinePosition(int line) const
{
    if (!Staff || !Staff->Lyrics)
        return 0;
    const int b = Fonts().GetLyricLineHeight();
    int n = Staff->Lyrics->LineCount();
    if (n > LyricLineLimit)
        n = LyricLineLimit;
    const TStaffLyrics& lyrics = *Staff->Lyrics;
    // Above the staff the lyric block starts at the upper boundary plus the offset. Below, it ends
    // at the lower boundary minus the offset, counting at most LyricLineLimit lines.
    const int top = lyrics.GetPlacement() == LyricsTop ? Staff->UpperBoundary + lyrics.GetOffset()
                                                       : Staff->LowerBoundary - lyrics.GetOffset() - b * n;
    return top + b / 2 + line * b;
}
