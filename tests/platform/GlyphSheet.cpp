// Engraving samples of the music font.
#include "tests/platform/GlyphSheet.h"

#include "platform/qt/QtDeviceContext.h"
#include "render/DeviceContext.h"
#include "render/MusicFontMetrics.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Each row is 16 staff spaces tall; GlyphSheetHeight multiplies this by RowCount.
constexpr int RowHeightSpaces = 16;
constexpr int RowCount = 5;

// The glyphs of the glyph map, indexes 1..42.
constexpr char GlyphChars[] = "abcijkfdetszlmnopqrHGFJuvxwKyIDEghABCLMNOP";

// Draws on one five-line staff centred at StaffY, with S as the staff space in pixels and T as the
// line thickness. Positions count half spaces downward from the centre line, so ±4 are the outer
// lines.
class TSampleStaff {
public:
    TSampleStaff(TDeviceContext& dc, int staffSpace, int staffY)
        : Dc(dc), S(staffSpace), T(staffSpace / 12 + 1), StaffY(staffY)
    {
        TLogFont music;
        music.SetFaceName(MusicFontFaceName);
        music.Height = -5 * S;
        music.OutPrecision = OutPrecisionTrueTypeOnly;
        Music = Dc.CreateFont(music);
        TLogFont bold;
        bold.SetFaceName("Times New Roman");
        bold.Weight = FontWeightBold;
        // Bold text is 8·4/16 = 2 spaces tall and italic 2.5; for S = 10 that gives 20 and 25,
        // against 50 for the music font.
        bold.Height = -(8 * 4 * S / 16);
        Bold = Dc.CreateFont(bold);
        TLogFont italic = bold;
        italic.Italic = true;
        italic.Height = -(10 * 4 * S / 16);
        Italic = Dc.CreateFont(italic);
    }

    // Position 2 lies one space below the centre; pos*S/2 truncates toward zero when both pos and
    // S are odd.
    int Y(int pos) const { return StaffY + pos * S / 2; }

    int W(char c)
    {
        // Selects the music font first, because Text leaves another font selected.
        Dc.SelectFont(Music.get());
        return Dc.GetCharBlackBoxWidth(static_cast<unsigned char>(c));
    }

    int YOffset(char c) const
    {
        // Baseline shifts for single glyphs, scaled by S or T; any character not listed sits on
        // the position itself.
        switch (c) {
        case 's': return 2 * S;
        case 'z': return -S / 4;
        case 'l': return T / 3 + 1;
        case 'H':
        case 'G':
        case 'F': return (2 * S) / 3;
        case 'x': return S;
        case 'A':
        case 'B':
        case 'C': return -S / 4;
        case 'P': return S;
        default: return 0;
        }
    }

    // A glyph with its left edge at x and its baseline at the position's y
    // plus its offset.
    int Glyph(char c, int x, int pos)
    {
        Dc.SelectFont(Music.get());
        Dc.SetTextAlign(TextAlignBaseline);
        Dc.TextOut(x, Y(pos) + YOffset(c), std::string(1, c));
        // Returns the width so that callers can advance x by it.
        return W(c);
    }

    // A line LineWidth thick, as the notation primitives draw it.
    void Line(int x1, int y1, int x2, int y2)
    {
        // Lays T one-pixel lines side by side starting at -T/2: offsets -1, 0, 1 for T = 3, but
        // only -1 and 0 for T = 2. Any line that is not vertical, diagonals included, is thickened
        // in y.
        const int h = T / 2;
        for (int i = 0; i < T; ++i) {
            if (x1 == x2)
                Dc.Line(x1 - h + i, y1, x2 - h + i, y2);
            else
                Dc.Line(x1, y1 - h + i, x2, y2 - h + i);
        }
    }

    void StaffLines(int x1, int x2)
    {
        for (int k = -2; k <= 2; ++k)
            Line(x1, StaffY + k * S, x2, StaffY + k * S);
    }

    void BarLine(int x) { Line(x, Y(-4), x, Y(4)); }

    int StemLength(bool grace, int flags) const
    {
        // In half spaces: a plain stem is 7, or 2·flags + 5 with flags (3 flags give 11); a grace
        // stem is 4, or 3 + flags.
        if (grace)
            return flags > 0 ? 4 + std::max(flags - 1, 0) : 4;
        return flags > 0 ? 2 * flags + 5 : 7;
    }

    void StemUp(int x, int pos, bool grace, int flags, int headWidth)
    {
        // The min with 0 makes the stem reach at least the centre line: a note at pos 8 with
        // length 7 ends at 0, not 1.
        const int end = std::min(pos - StemLength(grace, flags), 0);
        // Sits on the head's right edge, pulled left by (T-2)/2 once T exceeds 3 so the thick line
        // stays over the head.
        int sx = x + headWidth - 1;
        if (T > 3)
            sx -= (T - 2) / 2;
        Line(sx, Y(pos), sx, Y(end));
        const int step = grace ? 1 : 2;
        // Flags stack back from the stem end toward the head, step half spaces apart: three plain
        // flags sit at end+4, end+2 and end.
        for (int i = 0; i < flags; ++i)
            Glyph(grace ? 'P' : 's', sx, end + step * (flags - i - 1));
    }

    void StemDown(int x, int pos, bool grace, int flags)
    {
        // The mirror of StemUp: the stem reaches at least the centre line from below and sits on
        // the head's left edge.
        const int end = std::max(pos + StemLength(grace, flags), 0);
        int sx = x;
        if (T >= 4)
            sx += (T - 2) / 2;
        Line(sx, Y(pos), sx, Y(end));
        const int step = grace ? 1 : 2;
        for (int i = 0; i < flags; ++i)
            Glyph(grace ? 'O' : 't', x, end - step * (flags - i - 1));
    }

    void LedgerLines(int x, int pos, int width)
    {
        // Positions within ±5 need no ledger line.
        if (std::abs(pos) < 6)
            return;
        const int sign = pos < 0 ? -1 : 1;
        // One line for every two positions from 6 outward: pos 6 or 7 gives 1, pos 8 gives 2, and
        // pos -10 gives 3, at 3, 4 and 5 spaces above the centre.
        const int count = (std::abs(pos) - 6) / 2 + 1;
        for (int i = 0; i < count; ++i) {
            const int y = StaffY + sign * (3 + i) * S;
            Line(x, y, x + width, y);
        }
    }

    // A note: optional accidental, head, stem with flags, dots and
    // articulations; returns the x after it.
    int Note(int x, int pos, char head, int stem, int flags, char accidental = 0, int dots = 0, bool staccato = false,
             bool tenuto = false, bool accent = false)
    {
        // An 'N' head takes the shorter grace stems and the grace flag glyphs.
        const bool grace = head == 'N';
        if (accidental)
            x += Glyph(accidental, x, pos) + S / 4;
        const int w = W(head);
        if (std::abs(pos) > 5)
            LedgerLines(x - w / 4 - 1, pos, w + 2 * (w / 4) + 2);
        Glyph(head, x, pos);
        if (stem > 0)
            StemUp(x, pos, grace, flags, w);
        if (stem < 0)
            StemDown(x, pos, grace, flags);
        // Articulations go on the side away from the stem, starting at pos+3 below up stems or
        // pos-2 above down stems, with each further mark 2 positions farther out; tenuto is drawn
        // only without staccato.
        int s = stem < 0 ? pos - 2 : pos + 3;
        const int away = stem < 0 ? -2 : 2;
        if (staccato) {
            Glyph('z', x + w / 2, s);
            s += away;
        } else if (tenuto) {
            Glyph('C', x, s);
            s += away;
        }
        if (accent)
            Glyph('A', x, s);
        int xr = x + w;
        // Dots sit on the note's own position: the first 0.6 dot widths past the head, the second
        // two widths past it.
        if (dots > 0)
            Glyph('z', static_cast<int>(0.6 * W('z') + xr + 1), pos);
        if (dots > 1)
            Glyph('z', xr + 2 * W('z') + 1, pos);
        // Leaves a gap one 'k' wide before the next note.
        return xr + W('k');
    }

    // Text vertically centred on a position, as score texts are drawn.
    int Text(const TDeviceFont* font, int x, int pos, const std::string& text)
    {
        Dc.SelectFont(font);
        const TTextSize size = Dc.GetTextExtent(text);
        Dc.SetTextAlign(TextAlignTop);
        // Top-aligned at the position minus half the text height, so the middle of the text falls
        // on the position.
        Dc.TextOut(x, Y(pos) - size.Height / 2, text);
        return size.Width;
    }

    // The context must outlive the staff; the three fonts are owned by it and released with it.
    TDeviceContext& Dc;
    const int S;
    const int T;
    const int StaffY;
    std::unique_ptr<TDeviceFont> Music;
    std::unique_ptr<TDeviceFont> Bold;
    std::unique_ptr<TDeviceFont> Italic;
};

// Clefs with their octave marks, key signatures, time signatures.
void DrawSignatureRow(TSampleStaff& st, int width)
{
    const int S = st.S;
    int x = S;
    st.StaffLines(0, width);
    st.BarLine(0);
    // The clef glyph, its position, and the positions of the 'M' mark drawn above and below it.
    struct Clef {
        char glyph;
        int pos;
        int above;
        int below;
    };
    const Clef clefs[] = {{'a', 4, -8, 9}, {'b', 4, -6, 4}, {'c', 4, -6, 6}, {'c', 2, -8, 4}};
    // Each clef is drawn three times, alone, with the mark above and with the mark below, the mark
    // starting at half the clef's width.
    for (const Clef& c : clefs) {
        const int w = st.Glyph(c.glyph, x, c.pos);
        x += w + S;
        st.Glyph(c.glyph, x, c.pos);
        st.Glyph('M', x + w / 2, c.above);
        x += w + S;
        st.Glyph(c.glyph, x, c.pos);
        st.Glyph('M', x + w / 2, c.below);
        x += w + 2 * S;
    }
    st.BarLine(x - S);
    // Treble clef keys: seven sharps, then seven flats.
    const int sharps[] = {-4, -1, -5, -2, 1, -3, 0};
    const int flats[] = {0, -3, 1, -2, 2, -1, 3};
    for (int p : sharps)
        x += st.Glyph('d', x, p);
    x += 2 * S;
    for (int p : flats)
        x += st.Glyph('f', x, p);
    x += 2 * S;
    for (int p : sharps)
        x += st.Glyph('e', x, p);
    x += 2 * S;
    x += st.Glyph('D', x, 2) + 2 * S;
    x += st.Glyph('E', x, 2) + 2 * S;
    // Numerals: beats on the centre line, beat value on the bottom line.
    struct Sig {
        const char* beats;
        const char* value;
    };
    const Sig sigs[] = {{"3", "4"}, {"6", "8"}, {"12", "16"}, {"5", "2"}, {"7", "9"}, {"0", "1"}};
    for (const Sig& s : sigs) {
        st.Dc.SelectFont(st.Music.get());
        st.Dc.SetTextAlign(TextAlignBaseline);
        // Each pair is centred on the wider number: with widths 10 and 20, the narrower one shifts
        // 5 to the right.
        const int wb = st.Dc.GetTextExtent(s.beats).Width;
        const int wv = st.Dc.GetTextExtent(s.value).Width;
        const int wmax = std::max(wb, wv);
        // Baselines on the centre line and on the bottom line, two spaces lower.
        st.Dc.TextOut(x + (wmax - wb) / 2, st.StaffY, s.beats);
        st.Dc.TextOut(x + (wmax - wv) / 2, st.StaffY + 2 * S, s.value);
        x += wmax + 2 * S;
    }
    st.BarLine(x);
}

// Notes of every value with stems up and down, flags, ledger lines,
// accidentals, dots, articulations and grace notes.
void DrawNoteRow(TSampleStaff& st, int width)
{
    const int S = st.S;
    int x = S;
    st.StaffLines(0, width);
    x = st.Note(x, 0, 'i', 0, 0);
    x = st.Note(x, -6, 'i', 0, 0);
    x = st.Note(x, 3, 'j', 1, 0);
    x = st.Note(x, -3, 'j', -1, 0);
    // Each flag count is drawn with an up stem and with a down stem, and each added flag moves
    // both notes one position higher.
    for (int flags = 0; flags <= 4; ++flags) {
        x = st.Note(x, 4 - flags, 'k', 1, flags);
        x = st.Note(x, -2 - flags, 'k', -1, flags);
    }
    st.BarLine(x);
    x += S;
    // Positions 8 and 9 take 2 ledger lines below, -7 takes one and -10 three above.
    x = st.Note(x, 8, 'k', 1, 1);
    x = st.Note(x, 9, 'k', 1, 0);
    x = st.Note(x, -7, 'k', -1, 1);
    x = st.Note(x, -10, 'k', -1, 2);
    st.BarLine(x);
    x += S;
    x = st.Note(x, 1, 'k', 1, 0, 'd');
    x = st.Note(x, 0, 'k', 1, 0, 'f');
    x = st.Note(x, -1, 'k', -1, 0, 'e');
    x = st.Note(x, 2, 'k', 1, 0, 'g');
    x = st.Note(x, -3, 'k', -1, 0, 'h');
    st.BarLine(x);
    x += S;
    // Single and double dots, then staccato and tenuto alone, then an accent beyond a staccato and
    // beyond a tenuto.
    x = st.Note(x, 1, 'k', 1, 0, 0, 1);
    x = st.Note(x, 0, 'k', 1, 0, 0, 1);
    x = st.Note(x, -2, 'j', -1, 0, 0, 2);
    x = st.Note(x, 2, 'k', 1, 0, 0, 0, true);
    x = st.Note(x, -3, 'k', -1, 0, 0, 0, true);
    x = st.Note(x, 1, 'k', 1, 0, 0, 0, false, true);
    x = st.Note(x, -2, 'k', -1, 0, 0, 0, false, true);
    x = st.Note(x, 2, 'k', 1, 0, 0, 0, true, false, true);
    x = st.Note(x, -4, 'k', -1, 0, 0, 0, false, true, true);
    st.BarLine(x);
    x += S;
    // Grace heads with one, two and no flags.
    x = st.Note(x, 2, 'N', 1, 1);
    x = st.Note(x, -3, 'N', -1, 1);
    x = st.Note(x, 1, 'N', 1, 2);
    x = st.Note(x, -4, 'N', -1, 2);
    x = st.Note(x, 0, 'N', 1, 0);
    st.BarLine(x);
}

// Rests at their base positions, repeat dots, labels and tempo marks.
void DrawRestRow(TSampleStaff& st, int width)
{
    const int S = st.S;
    int x = S;
    st.StaffLines(0, width);
    const int base[] = {-2, 0, 0, -1, 1, 1, 3};
    for (int d = 0; d < 7; ++d) {
        // Rest glyphs 'l' to 'r' in order, each at its own base position.
        const char g = static_cast<char>('l' + d);
        const int w = st.Glyph(g, x, base[d]);
        x += w + S;
    }
    // Dotted eighth and quarter rests.
    int w = st.Glyph('o', x, -1);
    // The dot sits 0.35 dot widths past the rest, on the centre line.
    st.Glyph('z', x + w + static_cast<int>(0.35 * st.W('z')) + 1, 0);
    x += w + 2 * S;
    w = st.Glyph('n', x, 0);
    st.Glyph('z', x + w + static_cast<int>(0.35 * st.W('z')) + 1, 0);
    x += w + 2 * S;
    st.BarLine(x);
    // Repeat close and open: dots, thin, thin / thin, thin, dots.
    x += 2 * S;
    // The gap between the dots and the lines is twice the line thickness.
    const int g = 2 * st.T;
    // Close: dots, then two bar lines; after 3 spaces, open: two bar lines, then dots.
    x += st.Glyph('J', x, 0) + g;
    st.BarLine(x);
    x += st.T + g;
    st.BarLine(x);
    x += 3 * S;
    st.BarLine(x);
    x += st.T + g;
    st.BarLine(x);
    x += st.T + g;
    x += st.Glyph('J', x, 0) + 2 * S;
    // Labels: pedal, segno, coda, fermata, breath mark, with texts beside.
    st.Glyph('u', x, 9);
    // 'v' starts one space past 'u', and x moves past both glyphs.
    x += st.Glyph('v', x + st.W('u') + S, 9) + st.W('u') + 2 * S;
    x += st.Glyph('x', x, -9) + S;
    x += st.Text(st.Italic.get(), x, -9, "D.S. al Fine") + S;
    x += st.Glyph('w', x, -9) + S;
    x += st.Text(st.Italic.get(), x, -9, "To Coda ");
    x += st.Glyph('w', x, -9) + 2 * S;
    x += st.Glyph('y', x, -7) + S;
    x += st.Glyph('I', x, -7) + 2 * S;
    st.BarLine(x);
}

// Tempo marks above the staff.
void DrawTempoRow(TSampleStaff& st, int width)
{
    const int S = st.S;
    int x = S;
    st.StaffLines(0, width);
    const char notes[] = {'H', 'G', 'F'};
    for (char n : notes) {
        // Each mark is bold text, a note glyph on the same position, then bold text, once for each
        // of the three glyphs.
        x += st.Text(st.Bold.get(), x, -9, "Allegro (");
        x += st.Glyph(n, x, -9);
        x += st.Text(st.Bold.get(), x, -9, "=120)") + 2 * S;
    }
}

// Every glyph of the map, indexes 1..42, then the numerals, on the centre
// line without their offsets.
void DrawGlyphRow(TSampleStaff& st, int width)
{
    const int S = st.S;
    int x = S;
    st.StaffLines(0, width);
    st.Dc.SelectFont(st.Music.get());
    st.Dc.SetTextAlign(TextAlignBaseline);
    // Drawn straight onto the centre line, so YOffset is not applied; glyphs are spaced half a
    // space apart and numerals a quarter.
    for (const char* c = GlyphChars; *c; ++c) {
        st.Dc.TextOut(x, st.StaffY, std::string(1, *c));
        x += st.W(*c) + S / 2;
    }
    for (char c = '0'; c <= '9'; ++c) {
        st.Dc.TextOut(x, st.StaffY, std::string(1, c));
        x += st.W(c) + S / 4;
    }
}

}   // namespace

// Five rows of 16 spaces: 800 pixels for a staff space of 10.
int GlyphSheetHeight(int staffSpace) { return RowCount * RowHeightSpaces * staffSpace; }

int GlyphSheetWidth(int staffSpace) { return 120 * staffSpace; }

int DrawGlyphSheet(TDeviceContext& dc, int staffSpace, int top, int width)
{
    const int row = RowHeightSpaces * staffSpace;
    // Each staff sits in the middle of its row.
    int y = top + row / 2;
    {
        // Each row has its own scope, so its fonts are released before the next row creates its
        // own.
        TSampleStaff st(dc, staffSpace, y);
        DrawSignatureRow(st, width);
    }
    y += row;
    {
        TSampleStaff st(dc, staffSpace, y);
        DrawNoteRow(st, width);
    }
    y += row;
    {
        TSampleStaff st(dc, staffSpace, y);
        DrawRestRow(st, width);
    }
    y += row;
    {
        TSampleStaff st(dc, staffSpace, y);
        DrawTempoRow(st, width);
    }
    y += row;
    {
        TSampleStaff st(dc, staffSpace, y);
        DrawGlyphRow(st, width);
    }
    dc.SelectFont(nullptr);
    // Returns the height so that RenderGlyphSheets can stack sheets one below another.
    return GlyphSheetHeight(staffSpace);
}

QImage RenderGlyphSheets(const std::vector<int>& staffSpaces)
{
    int width = 0;
    int height = 0;
    for (int s : staffSpaces) {
        width = std::max(width, GlyphSheetWidth(s));
        height += GlyphSheetHeight(s);
    }
    // Wide enough for the widest sheet and tall enough for all of them stacked; the max with 1
    // turns an empty list into a 1x1 image.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtDeviceContext dc(&painter);
    // A transparent text background leaves the white fill showing behind the glyphs.
    dc.SetBkMode(BkModeTransparent);
    dc.SelectPen(TPen{PenSolid, 1, 0});
    int top = 0;
    for (int s : staffSpaces)
        top += DrawGlyphSheet(dc, s, top, GlyphSheetWidth(s));
    return image;
}
