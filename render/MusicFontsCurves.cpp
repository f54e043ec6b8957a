// Beam lines, triplet brackets and the arcs of slurs and ties.
#include "render/LayoutBoxes.h"
#include "render/MusicFonts.h"

void TMusicFonts::DrawBeamLines(int x1, int y1, int x2, int y2, int direction, bool grace, int count)
{
    // n is the thickness of one beam in pixel lines and e the distance from one beam to the next;
    // grace beams are thinner and closer.
    int n = StaffSpace / 2, e = StaffSpace;
    if (grace) {
        e = StaffSpace / 2;
        n = StaffSpace <= 3 ? 1 : StaffSpace / 4;
    }
    if (n < 1)
        n = 1;
    // Line j of beam i lies d * (n + e * i - j) pixels from the given line: StaffSpace 8 with d 1
    // gives offsets 4..1 for beam 0 and 12..9 for beam 1.
    const int d = direction < 0 ? -1 : 1;
    TBoxScope scope(TBoxKind::Beam);
    // The recorded line runs through the middle of the first beam: with n 4 it is 2 pixels off.
    scope.SetLine(x1, y1 + d * (n + 1) / 2, x2, y2 + d * (n + 1) / 2);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < n; ++j) {
            const int o = d * (n + e * i - j);
            PixelLine(x1, y1 + o, x2, y2 + o);
        }
}

void TMusicFonts::DrawTripletBracket(int direction, int x1, int y1, int x2, int y2, bool withBracket)
{
    // Reported with the slurs: a grouping mark, not a text of the score.
    TBoxScope scope(TBoxKind::Slur);
    const TTextSize size = TextExtent(FontStaffItalic, "3");
    // The numeral is centred on the midpoint of the bracket line.
    const int mx = x1 + (x2 - x1) / 2, my = y1 + (y2 - y1) / 2;
    DrawTextAt(FontStaffItalic, mx - size.Width / 2, my - size.Height / 2, "3");
    if (!withBracket)
        return;
    // Gives y on the bracket line at x; a vertical span returns y1 to avoid division by zero.
    auto yAt = [&](int x) {
        return x2 == x1 ? y1 : y1 + static_cast<int>(static_cast<long long>(x - x1) * (y2 - y1) / (x2 - x1));
    };
    // The bracket breaks around the numeral with half a staff space either side: x1 0, x2 100,
    // numeral width 6, StaffSpace 8 give 43 and 57.
    const int xa = mx - size.Width / 2 - StaffSpace / 2;
    const int xb = mx + size.Width / 2 + StaffSpace / 2;
    if (xa > x1)
        Line(x1, y1, xa, yAt(xa));
    if (xb < x2)
        Line(xb, yAt(xb), x2, y2);
    // Hooks at both ends point along direction, half a staff space long.
    const int hook = (direction < 0 ? -1 : 1) * StaffSpace / 2;
    Line(x1, y1, x1, y1 + hook);
    Line(x2, y2, x2, y2 + hook);
}

void TMusicFonts::DrawSlurArc(int direction, int x1, int y1, int x2, int y2)
{
    if (!DrawDC)
        return;
    // A zero head width is replaced by 1 so the span division is defined.
    const int u = HeadWidth() > 0 ? HeadWidth() : 1;
    // Arc height f steps up with the span in head widths: head width 10 over 120 pixels gives 12,
    // so f is 3 / 2 staff space.
    const int c = (x2 - x1) / u;
    const int f = c <= 4 ? StaffSpace
        : c <= 9         ? 4 * StaffSpace / 3
        : c <= 14        ? 3 * StaffSpace / 2
                         : 11 * StaffSpace / 6;
    const bool up = direction > 0;
    // An upward slur is drawn from the higher end, a downward one from the lower.
    const int y = up ? (y1 < y2 ? y1 : y2) : (y1 > y2 ? y1 : y2);
    TBoxScope scope(TBoxKind::Slur);
    // Thickness comes from 2 * LineWidth arcs, each a pixel taller; start right of end gives the
    // upper half.
    for (int i = 0; i < 2 * LineWidth; ++i) {
        if (up)
            DrawDC->Arc(x1, y - f - i, x2, y + f + i, x2, y, x1, y);
        else
            DrawDC->Arc(x1, y - f - i, x2, y + f + i, x1, y, x2, y);
    }
}

void TMusicFonts::DrawTieArc(int pos, int tieDirection, int x1, int x2, bool otherEndInBand)
{
    if (!DrawDC)
        return;
    // Tie direction 0 means an arc above the notes, raised a quarter staff space; any other value
    // lowers it.
    const int c = tieDirection == 0 ? 1 : -1;
    const int y = PosY(pos) - c * StaffSpace / 4;
    const int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    const int u = HeadWidth() > 0 ? HeadWidth() : 1;
    // Ties spanning more than four head widths get arcs 4 / 3 staff space high instead of one.
    const int e = (right - left) / u > 4 ? (4 * StaffSpace) / 3 : StaffSpace;
    TBoxScope scope(TBoxKind::Tie);
    for (int i = 0; i < 2 * LineWidth; ++i) {
        // When the other end is in the band each arc is one pixel shallower.
        const int g = e + i - (otherEndInBand ? 1 : 0);
        if (c > 0)
            DrawDC->Arc(left, y - g, right, y + g, right, y, left, y);
        else
            DrawDC->Arc(left, y - g, right, y + g, left, y, right, y);
    }
}
