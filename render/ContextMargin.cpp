// The left margin with what is in force at the band's first item.
#include "render/ContextMargin.h"

#include <cstring>
#include <string>

#include "model/ClefData.h"
#include "model/KeyData.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "render/LayoutBoxes.h"
#include "render/MusicFonts.h"
#include "render/ScoreDrawInfo.h"

namespace {

// Positions of the key's accidentals by clef (rows) and letter A..G (columns).
constexpr int SharpPositions[4][7] = {
    {1, 0, -1, -2, -3, -4, -5}, {3, 2, 1, 0, -1, -2, -3}, {2, 1, 0, -1, -2, -3, -4}, {0, -1, -2, -3, -4, 2, 1}};
// Same layout as SharpPositions: the row comes from ClefRow and the column is the letter index
// used as a bit in the key masks.
constexpr int FlatPositions[4][7] = {
    {1, 0, -1, -2, -3, 3, 2}, {3, 2, 1, 0, -1, 5, 4}, {2, 1, 0, -1, -2, 4, 3}, {0, -1, -2, -3, -4, 2, 1}};

// Either pointer stays null when no item of that kind is found.
struct TInForce {
    const TClefData* Clef = nullptr;
    const TKeyData* Key = nullptr;
};

// The last clef and key before the band's first item.
TInForce InForce(const TStaffDrawInfo& st)
{
    // The scan includes the item at the start index (clamped to the last index), so the last clef
    // and key found at or before it win.
    TInForce out;
    const TMusicStaff* staff = st.GetStaff();
    if (!staff)
        return out;
    int end = st.GetStart().GetIndex();
    if (end > staff->LastIndex())
        end = staff->LastIndex();
    for (int i = 0; i <= end; ++i) {
        const TNotatedItem* item = staff->ItemAt(i);
        if (!item)
            continue;
        if (item->GetItemType() == ItemClef)
            out.Clef = static_cast<const TClefData*>(item);
        else if (item->GetItemType() == ItemKey)
            out.Key = static_cast<const TKeyData*>(item);
    }
    return out;
}

int ClefRow(const TInForce& c)
{
    // Clef values 0..3 pick their own row; a missing or out-of-range clef uses row 0.
    return c.Clef && c.Clef->GetClef() >= 0 && c.Clef->GetClef() < 4 ? c.Clef->GetClef() : 0;
}

// Draws (or only measures when draw is false) the key without cancellations.
int KeyInForce(TMusicFonts& f, const TKeyData* key, int row, int x, bool draw)
{
    if (!key)
        return 0;
    // Seven bits, one per letter. The bit number is also the column in the position tables.
    const unsigned flats = key->GetFlats() & 0x7F, sharps = key->GetSharps() & 0x7F;
    const int x0 = x;
    // The same lambda either draws, using DrawGlyph's return as the advance, or only adds glyph
    // widths, so measuring and drawing advance x the same way.
    auto put = [&](int glyph, int pos) { x += draw ? f.DrawGlyph(glyph, x, pos) : f.GlyphWidth(glyph); };
    for (int i = 0; i < 7; ++i) {
        const int letter = FlatOrderLetters[i];
        if (flats & (1u << letter))
            put(GlyphFlat, FlatPositions[row][letter]);
    }
    // Leaves half a flat's width between the flats and the sharps, but only when both are present.
    if (x > x0 && sharps)
        x += f.GlyphWidth(GlyphFlat) / 2;
    for (int i = 0; i < 7; ++i) {
        const int letter = SharpOrderLetters[i];
        if (sharps & (1u << letter))
            put(GlyphSharp, SharpPositions[row][letter]);
    }
    // Returns the width used; a null key returns 0.
    return x - x0;
}

bool JoinsNext(const TStaffDrawInfo& st)
{
    const TMusicStaff* staff = st.GetStaff();
    // Connection 1 means the opening bar continues into the next staff.
    return staff && staff->BarConnection == 1;
}

std::string ShownName(const TMusicStaff& staff)
{
    // strnlen stops at NameSize, so a full buffer without a terminating zero still yields a
    // bounded name.
    return std::string(staff.Name, strnlen(staff.Name, TMusicStaff::NameSize));
}

struct TColumns {
    int Name = 0;    // width of the name column
    int Brace = 0;   // room for a brace
    int Clef = 0;    // x of the clef
    int Key = 0;     // widest key
};

// One pass over the staves collects the widest name, whether any staff has connection 1 or 2
// (which reserves two spaces for a brace), and the widest key in force measured without drawing.
// Example: s = 10 and a 50-pixel name give Name 60, Brace 20, Clef 5+60+20+5 = 90.
TColumns Measure(TScoreDrawInfo& info, bool names)
{
    TMusicFonts& f = info.Fonts();
    const int s = f.GetStaffSpace();
    TColumns c;
    bool anyBrace = false;
    for (int i = 0; i < info.StaffCount(); ++i) {
        TStaffDrawInfo& st = *info.StaffInfo(i);
        if (!st.GetStaff())
            continue;
        if (names) {
            const int w = f.TextWidth(FontStaffBold, ShownName(*st.GetStaff()));
            if (w > c.Name)
                c.Name = w;
        }
        if (st.GetStaff()->BarConnection == 1 || st.GetStaff()->BarConnection == 2)
            anyBrace = true;
        const TInForce now = InForce(st);
        const int k = KeyInForce(f, now.Key, ClefRow(now), 0, false);
        if (k > c.Key)
            c.Key = k;
    }
    if (c.Name > 0)
        c.Name += s;
    c.Brace = anyBrace ? 2 * s : 0;
    c.Clef = s / 2 + c.Name + c.Brace + s / 2;
    return c;
}

}   // namespace

int ContextMarginWidth(TScoreDrawInfo& info, bool names)
{
    TMusicFonts& f = info.Fonts();
    const int s = f.GetStaffSpace();
    const TColumns c = Measure(info, names);
    // The treble clef's width stands in for every clef. Together with half a space, it must match
    // the key x used in DrawContextMargin so that the widest key fits.
    return c.Clef + f.GlyphWidth(GlyphTrebleClef) + s / 2 + c.Key + s;
}

void DrawContextMargin(TScoreDrawInfo& info, int yOffset, int width, bool names)
{
    TMusicFonts& f = info.Fonts();
    TDeviceContext* dc = f.GetDrawDC();
    // Without a device context or any staves, nothing is painted.
    if (!dc || info.StaffCount() == 0)
        return;
    const int s = f.GetStaffSpace();
    const TColumns c = Measure(info, names);
    const TStaffColorHandles* colors = f.GetColors();
    // The fill starts eight staff spaces above the first staff and is clamped at 0.
    const int top = yOffset + info.StaffInfo(0)->GetY() - 8 * s;
    {
        TBoxScope scope(TBoxKind::Margin, -1, -1);
        // Paints the margin white so that what the band drew beneath it is covered.
        dc->FillSolidRect(0, top < 0 ? 0 : top, width, yOffset + info.TotalHeight(), MakeColorRef(255, 255, 255));
    }
    // The staff lines and the opening bar start half a space left of the clef column.
    const int lineX = c.Clef - s / 2;
    // -1 means no joined run is open. The first staff of a run records its top, and the first
    // staff that does not join the next one draws the line over the whole run and resets it.
    int groupTop = -1;
    for (int i = 0; i < info.StaffCount(); ++i) {
        TStaffDrawInfo& st = *info.StaffInfo(i);
        const TMusicStaff* staff = st.GetStaff();
        if (!staff)
            continue;
        // Sets StaffY so that PosY gives positions relative to this staff.
        f.StaffY = yOffset + st.GetY();
        f.SetColor(st.StaffColor());
        if (staff->Lines)
            f.DrawStaffLines(lineX, width, staff->Lines);
        // A staff without lines is spanned as if it had five, so its bar covers positions -4..4.
        const int lines = staff->Lines ? staff->Lines : 5;
        const int half = lines - 1;
        // The opening bar line, joined through staves that belong together.
        if (groupTop < 0)
            groupTop = f.PosY(-half);
        if (!JoinsNext(st)) {
            TBoxScope scope(TBoxKind::BarLine, st.GetStaffIndex(), -1);
            f.Line(lineX, groupTop, lineX, f.PosY(half));
            // The brace is drawn only when the closing staff has connection 2 and the run began on
            // an earlier staff.
            if (staff->BarConnection == 2 && groupTop < f.PosY(-half)) {
                TBoxScope brace(TBoxKind::Brace, st.GetStaffIndex(), -1);
                f.DrawBrace(lineX - s / 4, groupTop, f.PosY(half));
            }
            groupTop = -1;
        }
        if (names) {
            TBoxScope scope(TBoxKind::StaffName, st.GetStaffIndex(), -1);
            f.DrawText(FontStaffBold, s / 2, 0, ShownName(*staff));
        }
        const TInForce now = InForce(st);
        {
            TBoxScope scope(TBoxKind::Clef, st.GetStaffIndex(), -1);
            // Percussion staves draw two vertical bars, one staff space apart, each s/3 + 1 pixel
            // columns wide, from position -2 to one pixel past 2.
            if (staff->Percussion) {
                for (int bar = 0; bar < 2; ++bar)
                    for (int dx = 0; dx <= s / 3; ++dx)
                        f.PixelLine(c.Clef + s / 2 + bar * s + dx, f.PosY(-2), c.Clef + s / 2 + bar * s + dx,
                                    f.PosY(2) + 1);
            } else {
                // With no clef in force, clef 0 is drawn with no octave shift.
                f.DrawClef(c.Clef, now.Clef ? now.Clef->GetClef() : 0, now.Clef ? now.Clef->GetOctaveShift() : 0);
            }
        }
        if (!staff->Percussion && now.Key) {
            TBoxScope scope(TBoxKind::Key, st.GetStaffIndex(), -1);
            // The key goes where ContextMarginWidth reserved it: clef column, plus the treble
            // clef's width, plus half a space.
            KeyInForce(f, now.Key, ClefRow(now), c.Clef + f.GlyphWidth(GlyphTrebleClef) + s / 2, true);
        }
    }
    (void)colors;
}
