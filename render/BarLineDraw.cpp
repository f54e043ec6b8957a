// Drawing of bar lines and special endings.
#include <cstdio>

#include "model/BarLineData.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/SpecialEnding.h"
#include "render/LayoutBoxes.h"
#include "render/ItemDraw.h"
#include "render/MusicFonts.h"
#include "render/ScoreDrawInfo.h"

// Picks the bar kind that is actually drawn for a layout record. A missing staff, or an item that
// is not a bar line, draws as a single bar. The opening bar at item index 0 is a section-open bar
// when the staff's BarConnection is 3 or the owner has an orchestral staff; otherwise it is
// single. A later bar can merge with a visible bar line record just before it: section open after
// section close gives a double bar, local repeat open after local repeat close gives kind 9, and
// master repeat open after master repeat close gives a local repeat open.
int EffectiveBarKind(TStaffDrawInfo& info, const TLayoutRecord& record)
{
    const TMusicStaff* staff = info.GetStaff();
    const TNotatedItem* item = info.ItemOf(record);
    if (!staff || !item || item->GetItemType() != ItemBarLine)
        return BarSingle;
    const int own = static_cast<const TBarLineData*>(item)->GetKind();
    if (record.ItemIndex == 0)
        return staff->BarConnection == 3 || info.GetOwner()->HasOrchestralStaff() ? BarSectionOpen : BarSingle;
    // Items at or past the staff's last index keep their stored kind and never merge with the bar
    // before them.
    if (static_cast<int>(record.ItemIndex) >= staff->LastIndex())
        return own;
    const int ri = info.IndexOfRecord(record);
    // A negative index means the record was not found, and index 0 has no earlier record, so in
    // both cases the stored kind stands.
    if (ri <= 0)
        return own;
    const TLayoutRecord& prev = info.Record(ri - 1);
    const TNotatedItem* prevItem = info.ItemOf(prev);
    // Only a visible bar-line record whose item really is a bar line can merge; a hidden bar
    // before this one leaves it unchanged.
    if (prev.Kind != LayoutBarLine || prev.Hidden || !prevItem || prevItem->GetItemType() != ItemBarLine)
        return own;
    const int before = static_cast<const TBarLineData*>(prevItem)->GetKind();
    if (own == BarSectionOpen && before == BarSectionClose)
        return BarDouble;
    if (own == BarLocalRepeatOpen && before == BarLocalRepeatClose)
        return 9;
    if (own == BarMasterRepeatOpen && before == BarMasterRepeatClose)
        return BarLocalRepeatOpen;
    return own;
}

int BarLineDrawWidth(const TBarLineData&, TStaffDrawInfo& info, const TLayoutRecord& record)
{
    // Measures the effective kind rather than the stored one, so a merged bar takes the width of
    // what is drawn.
    return info.Fonts().BarLineWidth(EffectiveBarKind(info, record));
}

// Draws the bar line at x over staff positions top..bottom. Depending on BarConnection and the
// staff's group, the line can reach the staff boundaries or the staff below. On the way it may
// also draw bracket ends, the bar number and a repeat count.
void DrawBarLine(const TBarLineData& bar, TStaffDrawInfo& info, const TLayoutRecord& record, int x)
{
    TMusicFonts& f = info.Fonts();
    const TMusicStaff* staff = info.GetStaff();
    const TScoreDrawInfo* band = info.GetOwner();
    if (!staff || !band)
        return;
    const int kind = EffectiveBarKind(info, record);
    const int li = info.GetLayoutIndex();
    const int connection = staff->BarConnection;
    const int n = staff->Lines;
    int top, bottom, numbers;
    // Vertical extent and bar-number height in staff positions. Five lines give -4..4 with numbers
    // at -9; fewer than two give -2..2. Otherwise, 3 lines give -2..2 and 4 lines give -2..4, with
    // numbers always 5 above top.
    if (n == 5) {
        top = -4, bottom = 4, numbers = -9;
    } else if (n < 2) {
        top = -2, bottom = 2, numbers = -7;
    } else {
        top = -2 * ((n - 1) / 2);
        bottom = n % 2 == 0 ? n : n - 1;
        numbers = top - 5;
    }
    // Staves outside the first group run up to their upper boundary, and staves outside the last
    // group run down to their lower boundary, so the line joins the staves next to them.
    const bool firstGroup = li <= band->GetFirstGroupEnd();
    const bool lastGroup = li >= band->GetLastGroupStart();
    // On the opening bar, connection 3 lifts the bar number two positions. Bracket ends are drawn
    // only at the band's first and last staff, and only when those staves have connection 3.
    if (record.ItemIndex == 0) {
        if (connection == 3)
            numbers -= 2;
        if (!firstGroup)
            top = staff->UpperBoundary;
        else if (li == 0 && connection == 3)
            f.DrawBracketEnd(x, top, +1);
        if (!lastGroup)
            bottom = staff->LowerBoundary;
        else if (li == band->StaffCount() - 1 && connection == 3)
            f.DrawBracketEnd(x, bottom, -1);
        // With a single staff and a plain opening bar, this returns early, so neither the repeat
        // count nor the line itself is drawn.
        if (band->StaffCount() == 1 && kind == BarSingle)
            return;
    } else {
        // Connection 1 carries the line down past this staff's lower boundary to the top line of
        // the staff below. Example: s = 10, the staff below is 60 pixels lower and has 5 lines, so
        // reach = 60*2/10 - 4 = 8. The s > 0 test guards the division.
        if (connection == 1) {
            // Through to the top line of the staff it is joined with.
            bottom = staff->LowerBoundary;
            const TStaffDrawInfo* below = band->StaffInfo(li + 1);
            const int s = f.GetStaffSpace();
            if (below && below->GetStaff() && s > 0) {
                const int lines = below->GetStaff()->Lines;
                const int belowTop = lines == 5 ? -4 : lines < 2 ? -2 : -2 * ((lines - 1) / 2);
                const int reach = (below->GetY() - info.GetY()) * 2 / s + belowTop;
                if (reach > bottom)
                    bottom = reach;
            }
        }
        if (connection == 2)
            top = staff->UpperBoundary;
        // Connection 3 extends the line toward a neighbour only when that neighbour also has
        // connection 3, and only when this staff is not in the first group (going up) or the last
        // group (going down).
        if (connection == 3) {
            const TStaffDrawInfo* above = band->StaffInfo(li - 1);
            const TStaffDrawInfo* below = band->StaffInfo(li + 1);
            if (!firstGroup && above && above->GetStaff() && above->GetStaff()->BarConnection == 3)
                top = staff->UpperBoundary;
            if (!lastGroup && below && below->GetStaff() && below->GetStaff()->BarConnection == 3)
                bottom = staff->LowerBoundary;
        }
        const TMusicScore* score = band->GetScore();
        const int interval = score ? score->MeasureNumberInterval : 0;
        // Bar numbers appear only on the band's first staff, for bars that count, not on the
        // staff's last item, and only when the style is non-zero. The interval != 0 test keeps the
        // modulo safe. Example: start 1, interval 5, record.Number 4 gives 5, which is drawn
        // centred on the bar's width.
        if (li == 0 && score && score->MeasureNumberStyle != 0 && bar.CountsAsBar() &&
            static_cast<int>(record.ItemIndex) != staff->LastIndex() && interval != 0) {
            const int number = record.Number + score->MeasureNumberStart;
            if (number % interval == 0)
                f.DrawBarNumber(x + BarLineDrawWidth(bar, info, record) / 2, numbers, score->MeasureNumberStyle,
                                number);
        }
    }
    // The repeat count is tested against the stored kind, not the effective one. It is shown as
    // "(n)" centred over the bar at position -8, and only on staves in the first group.
    if (bar.GetKind() == BarLocalRepeatClose && firstGroup) {
        char text[16];
        std::snprintf(text, sizeof text, "(%u)", static_cast<unsigned>(bar.GetRepeatCount()));
        const int w = f.TextWidth(FontStaffBold, text);
        f.DrawText(FontStaffBold, x + BarLineDrawWidth(bar, info, record) / 2 - w / 2, -8, text);
    }
    // The line is drawn last, after the bracket ends, the number and the repeat count.
    f.DrawBarLine(x, kind, top, bottom);
}

// Every ending reserves the width of "1" in the bold staff font, whatever its label is.
int EndingDrawWidth(const TSpecialEnding&, TStaffDrawInfo& info) { return info.Fonts().TextWidth(FontStaffBold, "1"); }

void DrawEnding(const TSpecialEnding& ending, TStaffDrawInfo& info, const TLayoutRecord& record, int x)
{
    TMusicFonts& f = info.Fonts();
    const TMusicStaff* staff = info.GetStaff();
    if (!staff)
        return;
    const int b = staff->UpperBoundary;
    {
        TBoxScope label(TBoxKind::Ending);
        f.DrawText(FontStaffBold, x, b + 3, ending.GetLabel());
    }
    // Lower end of the hook: when b + 1 > -9 it is fixed at -6, otherwise it is b + 5. For
    // example, b = -8 gives -6 and b = -12 gives -7.
    const int d = b + 1 > -9 ? -6 : b + 5;
    {
        TBoxScope hook(TBoxKind::Ending);
        f.Line(x, f.PosY(d), x, f.PosY(b + 1));
    }
    TBoxScope line(TBoxKind::Ending);
    // Adds up the Advance of this record and of the records after it, stopping before the next bar
    // line record. If the record is not found, e stays 0.
    int e = 0;
    const int ri = info.IndexOfRecord(record);
    if (ri >= 0) {
        for (int i = ri; i < info.GetRecordCount(); ++i) {
            if (i > ri && info.Record(i).Kind == LayoutBarLine)
                break;
            e += info.Record(i).Advance;
        }
    }
    // The horizontal line stops one staff space short of where the summed advances end.
    f.Line(x, f.PosY(b + 1), x + e - f.GetStaffSpace(), f.PosY(b + 1));
}
