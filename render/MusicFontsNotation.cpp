// Notation primitives of the music fonts: staff and ledger lines, clefs,
// time signatures, stems with flags, bar lines, bar numbers, braces, bracket
// ends and tempo marks.
#include <cstdio>
#include <string>

#include "model/BarLineData.h"
#include "model/ClefData.h"
#include "model/TimeSignatureData.h"
#include "render/LayoutBoxes.h"
#include "render/MusicFonts.h"

// Draws staff notation primitives through the font's Line, PixelLine, DrawGlyph and text helpers,
// all placed vertically against the shared StaffY, StaffSpace and LineWidth state. Vertical
// positions are staff steps turned into pixels by PosY, and smaller positions lie higher. Callers
// must set StaffY to the staff being drawn before any call. Width functions (TimeSignatureWidth,
// BarLineWidth, TempoMarkWidth) use the same arithmetic as their Draw partners, so a layout
// measured with one matches what the other paints. Frames, braces and bracket ends go straight to
// DrawDC and draw nothing when it is null.
void TMusicFonts::DrawStaffLines(int x1, int x2, int lineCount)
{
    // Zero or negative counts draw nothing, so a staff without lines costs no calls.
    if (lineCount <= 0)
        return;
    // Lines are centred on StaffY one StaffSpace apart: 5 lines give k = -2..2, while 4 lines give
    // k = -1..2, so an even count puts its extra line below the middle.
    const int first = -((lineCount - 1) / 2);
    const int last = lineCount - 1 - ((lineCount - 1) / 2);
    for (int k = first; k <= last; ++k)
        Line(x1, StaffY + k * StaffSpace, x2, StaffY + k * StaffSpace);
}

void TMusicFonts::DrawLedgerLines(int x, int pos, int width)
{
    // Positions within ±5 lie on or inside a five-line staff and need no ledger lines.
    const int a = pos < 0 ? -pos : pos;
    if (a < 6)
        return;
    const int sign = pos < 0 ? -1 : 1;
    // One ledger line per two positions beyond the staff: pos 6 or 7 gives 1 line at 3 spaces, and
    // pos 8 gives 2 lines at 3 and 4 spaces, on the same side as pos.
    const int count = (a - 6) / 2 + 1;
    for (int i = 0; i < count; ++i) {
        const int y = StaffY + sign * (3 + i) * StaffSpace;
        Line(x, y, x + width, y);
    }
}

int TMusicFonts::DrawClef(int x, int clef, int octaveShift)
{
    struct TClefPlace {
        int Glyph, Position, Above, Below;
    };
    // Rows give the glyph, its staff position and the positions of the octave eight above and
    // below; the last two rows share the C clef glyph at different positions.
    static constexpr TClefPlace Places[4] = {
        {GlyphTrebleClef, 4, -8, 9}, {GlyphBassClef, 4, -6, 4}, {GlyphCClef, 4, -6, 6}, {GlyphCClef, 2, -8, 4}};
    // An out-of-range clef value falls back to the first row instead of reading past the table.
    const TClefPlace& c = Places[clef >= 0 && clef < 4 ? clef : 0];
    const int w = DrawGlyph(c.Glyph, x, c.Position);
    // The octave eight is drawn starting at the clef's horizontal midpoint; the returned width
    // covers only the clef glyph.
    if (octaveShift == OctaveUp)
        DrawGlyph(GlyphOctaveEight, x + w / 2, c.Above);
    else if (octaveShift == OctaveDown)
        DrawGlyph(GlyphOctaveEight, x + w / 2, c.Below);
    return w;
}

int TMusicFonts::TimeSignatureWidth(int style, int beats, int beatValue)
{
    // Both symbol styles are measured by the common time glyph.
    if (style == SigCommonTime || style == SigAllaBreve)
        return GlyphWidth(GlyphCommonTime);
    const int a = MusicTextWidth(std::to_string(beats));
    const int b = MusicTextWidth(std::to_string(beatValue));
    // The wider of the two numbers sets the width, and DrawTimeSignature centres the narrower one
    // inside it.
    return a > b ? a : b;
}

void TMusicFonts::DrawTimeSignature(int x, int style, int beats, int beatValue)
{
    if (style == SigCommonTime) {
        DrawGlyph(GlyphCommonTime, x, 2);
        return;
    }
    if (style == SigAllaBreve) {
        DrawGlyph(GlyphCutTime, x, 2);
        return;
    }
    const std::string top = std::to_string(beats), bottom = std::to_string(beatValue);
    const int a = MusicTextWidth(top), b = MusicTextWidth(bottom);
    // Centring offset example: top "12" 20 wide over bottom "8" 10 wide leaves the top at x and
    // moves the bottom 5 right; the bottom number sits two spaces below the top.
    DrawMusicText(x + (a < b ? (b - a) / 2 : 0), StaffY, top);
    DrawMusicText(x + (b < a ? (a - b) / 2 : 0), StaffY + 2 * StaffSpace, bottom);
}

int TMusicFonts::StemLength(bool grace, int flags) const
{
    // Grace stems are 4 positions, plus one for each flag after the first: 1 flag gives 4, 2 give
    // 5.
    if (grace)
        return flags > 0 ? 4 + (flags - 1 > 0 ? flags - 1 : 0) : 4;
    // Normal stems are 7 positions, or 2 per flag plus 5 once flagged: 1 flag gives 7, 3 give 11.
    return flags > 0 ? 2 * flags + 5 : 7;
}

int TMusicFonts::DrawStemUp(int x, int pos, bool grace, int flags, int endPos)
{
    TBoxScope scope(TBoxKind::Stem);
    int end = endPos;
    // Only a defaulted end is clamped; an explicit endPos, as DrawChord passes for joining
    // segments, is drawn exactly.
    if (endPos == NoEndPosition) {
        end = pos - StemLength(grace, flags);
        // The end may not stay below position 0: pos 4 gives 4-7 = -3, but pos 10 gives 3, which
        // is clamped to 0 so the stem reaches the middle line.
        if (end > 0)
            end = 0;
    }
    const int w = GlyphWidth(grace ? GlyphGraceHead : GlyphFilledHead);
    // The up stem stands on the head's right edge and is moved inward for lines thicker than 3 so
    // its width stays over the head.
    int sx = x + w - 1;
    if (LineWidth > 3)
        sx -= (LineWidth - 2) / 2;
    Line(sx, PosY(pos), sx, PosY(end));
    const int flag = grace ? GlyphGraceFlagUp : GlyphFlagUp;
    const int step = grace ? 1 : 2;
    // Flags start at the stem end and step back toward the head: 3 normal flags land at end+4,
    // end+2 and end.
    for (int i = 0; i < flags; ++i)
        DrawGlyph(flag, sx, end + step * (flags - i - 1));
    // With flags the width reaches past the head by the flag glyph, less the shared pixel column.
    return w + (flags > 0 ? GlyphWidth(flag) - 1 : 0);
}

int TMusicFonts::DrawStemDown(int x, int pos, bool grace, int flags, int endPos)
{
    TBoxScope scope(TBoxKind::Stem);
    int end = endPos;
    if (endPos == NoEndPosition) {
        // Mirror of DrawStemUp: the default end lies below the head and may not stay above
        // position 0.
        end = pos + StemLength(grace, flags);
        if (end < 0)
            end = 0;
    }
    const int w = GlyphWidth(grace ? GlyphGraceHead : GlyphFilledHead);
    int sx = x;
    if (LineWidth >= 4)
        sx += (LineWidth - 2) / 2;
    Line(sx, PosY(pos), sx, PosY(end));
    const int flag = grace ? GlyphGraceFlagDown : GlyphFlagDown;
    const int step = grace ? 1 : 2;
    // Down flags are anchored at x, not at the shifted stem x, and step upward from the end toward
    // the head.
    for (int i = 0; i < flags; ++i)
        DrawGlyph(flag, x, end - step * (flags - i - 1));
    const int fw = GlyphWidth(flag);
    // The flag hangs from the left edge, so the width is the wider of head and flag, not their
    // sum.
    return w > fw ? w : fw;
}

int TMusicFonts::BarLineWidth(int kind)
{
    // The heavy stroke is two thirds of a staff space; each sum below traces the offsets used by
    // DrawBarLine.
    const int t = LineWidth, thick = (2 * StaffSpace) / 3, dots = GlyphWidth(GlyphRepeatDots);
    switch (kind) {
    // Thin, a gap of two thin widths, then thin: with LineWidth 2 this is 2+4+2 = 8 = 4t.
    case BarDouble: return 4 * t;
    case BarSectionOpen:
    case BarSectionClose: return thick + 3 * t;
    case BarLocalRepeatOpen:
    case BarLocalRepeatClose: return dots + 6 * t;
    case BarMasterRepeatOpen:
    case BarMasterRepeatClose: return dots + thick + 5 * t;
    case 9: return dots + 2 * t;
    case 10: return 2 * StaffSpace;
    default: return t;
    }
}

void TMusicFonts::ThickBar(int x, int width, int y1, int y2)
{
    // Paints width adjacent one-pixel vertical lines, so a width of 0 paints nothing.
    for (int i = 0; i < width; ++i)
        PixelLine(x + i, y1, x + i, y2);
}

void TMusicFonts::DrawBarLine(int x, int kind, int topPos, int bottomPos)
{
    // g is the gap between strokes, two thin widths wide.
    const int t = LineWidth, g = 2 * t, thick = (2 * StaffSpace) / 3;
    const int dots = GlyphWidth(GlyphRepeatDots);
    const int y1 = PosY(topPos), y2 = PosY(bottomPos);
    // Every stroke spans the same vertical range from topPos to bottomPos.
    auto thin = [&](int at) { ThickBar(at, t, y1, y2); };
    auto heavy = [&](int at) { ThickBar(at, thick, y1, y2); };
    switch (kind) {
    case BarDouble:
        thin(x);
        thin(x + t + g);
        break;
    case BarSectionOpen:
        heavy(x);
        thin(x + thick + g);
        break;
    case BarSectionClose:
        thin(x);
        heavy(x + t + g);
        break;
    case BarLocalRepeatOpen:
        thin(x);
        thin(x + t + g);
        // The repeat dots are always placed at staff position 0, whatever range the strokes cover.
        DrawGlyph(GlyphRepeatDots, x + 2 * t + 2 * g, 0);
        break;
    case BarLocalRepeatClose:
        DrawGlyph(GlyphRepeatDots, x, 0);
        thin(x + dots + g);
        thin(x + dots + 2 * g + t);
        break;
    case BarMasterRepeatOpen:
        heavy(x);
        thin(x + thick + g);
        DrawGlyph(GlyphRepeatDots, x + thick + t + 2 * g, 0);
        break;
    case BarMasterRepeatClose:
        DrawGlyph(GlyphRepeatDots, x, 0);
        thin(x + dots + g);
        heavy(x + dots + 2 * g + t);
        break;
    case BarNone: break;
    case 9: DrawGlyph(GlyphRepeatDots, x + g, 0); break;
    case 10:
        // This kind ignores topPos and bottomPos for its two slanted strokes and draws them a
        // fixed distance around StaffY.
        Line(x, StaffY + StaffSpace / 2, x + 2 * StaffSpace, StaffY - StaffSpace);
        Line(x, StaffY + StaffSpace, x + 2 * StaffSpace, StaffY - StaffSpace / 2);
        thin(x + StaffSpace);
        break;
    default: thin(x); break;
    }
}

void TMusicFonts::DrawBarNumber(int x, int pos, int style, int number)
{
    TBoxScope scope(TBoxKind::BarNumber);
    char text[24];
    // Style 1 prints the bare number; every other style pads it with a space on each side, which
    // also widens the frame of styles 2 and 3.
    std::snprintf(text, sizeof text, style == 1 ? "%d" : " %d ", number);
    const TTextSize size = TextExtent(FontStaffBold, text);
    // The text is centred on x.
    const int left = x - size.Width / 2;
    DrawText(FontStaffBold, left, pos, text);
    // The text is drawn even without a device context; only the circle and box frames need one.
    if ((style != 2 && style != 3) || !DrawDC)
        return;
    const int cy = PosY(pos);
    // With no colour table the frame falls back to colour 0.
    const TColorRef color = Colors ? Colors->GetColor(CurrentColor) : 0;
    const TPen old = DrawDC->SelectPen(TPen{PenSolid, LineWidth, color});
    const TBrush oldBrush = DrawDC->SelectBrush(TBrush::Hollow());
    if (style == 2) {
        const int r = size.Width / 2;
        // The circle's diameter equals the text width, centred on x and on the text's position.
        DrawDC->Ellipse(x - r, cy - r, x - r + size.Width, cy - r + size.Width);
    } else {
        // The box is the text width wide and the text height plus two thirds of a staff space
        // high.
        const int half = StaffSpace / 3 + size.Height / 2;
        DrawDC->Rectangle(left, cy - half, left + size.Width, cy + half);
    }
    // Restoring brush and pen in reverse order leaves the device context as it was found.
    DrawDC->SelectBrush(oldBrush);
    DrawDC->SelectPen(old);
}

void TMusicFonts::DrawBrace(int x, int y1, int y2)
{
    if (!DrawDC)
        return;
    TBoxScope scope(TBoxKind::Brace);
    // m is the midpoint between y1 and y2 where the brace comes to a point; the curve is drawn two
    // spaces left of x.
    const int m = y1 + (y2 - y1) / 2, d = 2 * StaffSpace, a0 = x - 2 * StaffSpace;
    const int f = 5 * StaffSpace / 4, h = 4 * StaffSpace;
    // The outline is traced d/5+1 times, each pass moved one pixel, so the stroke thickens with
    // the staff size: StaffSpace 10 gives d = 20 and 5 passes.
    for (int i = 0; i <= d / 5; ++i) {
        // Two arcs meet at the midpoint and two curl at the ends, and the straight lines join the
        // end arcs to the middle ones.
        DrawDC->Arc(a0 + i - f, m, a0 + f - i, m + h + 1, a0 + f - i, m + d + 1, a0, m);
        DrawDC->Arc(a0 + i - f, m - h - 1, a0 + f - i, m, a0, m, a0 + f - i, m - d - 1);
        DrawDC->Arc(a0 + i, y1, a0 + 2 * f - 2 * i, y1 + h, a0 + f, y1, a0 + i, y1 + d);
        DrawDC->Arc(a0 + i, y2 - h, a0 + 2 * f - 2 * i, y2, a0 + i, y2 - d, a0 + f, y2);
        DrawDC->Line(a0 + i, y1 + d - 1, a0 + f + i - d / 5, m - d);
        DrawDC->Line(a0 + i, y2 - d, a0 + f + i - d / 5, m + d);
    }
}

void TMusicFonts::DrawBracketEnd(int x, int pos, int direction)
{
    if (!DrawDC)
        return;
    // The upward end is moved one pixel right.
    const int y0 = PosY(pos), a = 4 * StaffSpace, h = x + (direction > 0 ? 1 : 0);
    // As with the brace, (2*StaffSpace)/5+1 one-pixel passes give the arc its thickness.
    for (int i = 0; i <= (2 * StaffSpace) / 5; ++i) {
        // A positive direction curves up from y0 over four staff spaces; otherwise the arc curves
        // down from y0 by the same height.
        if (direction > 0)
            DrawDC->Arc(h - a / 3, y0 + i - 4 * StaffSpace, h + a / 3, y0 - i, h, y0, h + a / 3, y0 - 2 * StaffSpace);
        else
            DrawDC->Arc(h - a / 3, y0 + i, h + a / 3, y0 + a - i, h + a / 3, y0 + 2 * StaffSpace, h, y0 + i);
    }
}

namespace {

// Text parts of a tempo mark split around the note glyph, so the measuring and drawing code share
// one layout.
struct TTempoParts {
    std::string Before, After;
    int Glyph = GlyphEighthSymbol;
};

TTempoParts TempoParts(const char* text, int base, int value)
{
    TTempoParts p;
    // A null or empty text leaves Before empty and drops the closing parenthesis, so the mark is
    // just the note and the value.
    const bool hasText = text && text[0];
    if (hasText)
        p.Before = std::string(text) + " (";
    // Bases outside 0..5 fall back to 2.
    if (base < 0 || base > 5)
        base = 2;
    // Each pair of bases shares a glyph (0 and 1 the first, 2 and 3 the next, 4 and 5 the third),
    // and the odd base of each pair is dotted.
    p.Glyph = GlyphEighthSymbol + base / 2;
    const bool dotted = base == 1 || base == 3 || base == 5;
    char buf[48];
    // Example: text "Allegro", base 3, value 96 gives Before "Allegro (", the second note glyph,
    // and After ".=96)"; an undotted base puts a space before "=".
    std::snprintf(buf, sizeof buf, "%s=%d%s", dotted ? "." : " ", value, hasText ? ")" : "");
    p.After = buf;
    return p;
}

}   // namespace

int TMusicFonts::TempoMarkWidth(const char* text, int base, int value)
{
    const TTempoParts p = TempoParts(text, base, value);
    // Sums the same three parts DrawTempoMark advances across, so the measured width equals the
    // drawn one.
    return (p.Before.empty() ? 0 : TextWidth(FontStaffBold, p.Before)) + GlyphWidth(p.Glyph) +
        TextWidth(FontStaffBold, p.After);
}

void TMusicFonts::DrawTempoMark(int x, int pos, const char* text, int base, int value)
{
    TBoxScope scope(TBoxKind::Tempo);
    const TTempoParts p = TempoParts(text, base, value);
    if (!p.Before.empty()) {
        DrawText(FontStaffBold, x, pos, p.Before);
        x += TextWidth(FontStaffBold, p.Before);
    }
    // DrawGlyph's return value moves x past the note glyph to where the value text begins.
    x += DrawGlyph(p.Glyph, x, pos);
    DrawText(FontStaffBold, x, pos, p.After);
}
