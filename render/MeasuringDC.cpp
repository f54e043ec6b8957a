// Measuring device context with the fonts' own metrics.
#include "render/MeasuringDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "render/LayoutBoxes.h"
#include "render/MusicFontMetrics.h"
#include "render/TextFontMetrics.h"

namespace {

// Marks a font as the music font when its face, with lower-case letters raised, matches
// MusicFontFaceName character by character; sizeof minus one drops the array's terminating null,
// so a face of another length is settled false before the loop.
class TMeasuringFont : public TDeviceFont {
public:
    explicit TMeasuringFont(const TLogFont& desc) : TDeviceFont(desc)
    {
        std::string_view face = desc.Face();
        Music = face.size() == sizeof MusicFontFaceName - 1;
        for (size_t i = 0; Music && i < face.size(); ++i) {
            char c = face[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            Music = c == MusicFontFaceName[i];
        }
    }
    bool Music = false;
};

// Em used when no font is selected or the selected font's height is 0.
constexpr int DefaultEm = 16;

// Scales font units by em / TextFontUnitsPerEm and rounds to nearest; half an em of units at em 16
// gives 8 pixels. The long long argument lets whole strings be summed before scaling.
int TextUnitsToPixels(long long units, int em)
{
    return static_cast<int>(std::lround(static_cast<double>(units) * em / TextFontUnitsPerEm));
}

// Does nothing when no recorder is active, so measuring alone costs only the arithmetic.
void Report(int left, int top, int right, int bottom)
{
    if (TBoxRecorder* r = TBoxRecorder::Active())
        r->Add(left, top, right, bottom);
}

}   // namespace

// The cast holds only because every font selected here comes from CreateFont below, which makes
// TMeasuringFont objects.
bool TMeasuringDC::MusicSelected() const { return State.Font && static_cast<const TMeasuringFont*>(State.Font)->Music; }

int TMeasuringDC::Em() const
{
    if (!State.Font)
        return DefaultEm;
    // Negative and positive heights give the same em: -40 and 40 both give 40.
    const int h = State.Font->LogFont().Height;
    return h == 0 ? DefaultEm : std::abs(h);
}

std::unique_ptr<TDeviceFont> TMeasuringDC::CreateFont(const TLogFont& desc)
{
    return std::make_unique<TMeasuringFont>(desc);
}

// Returns the previous font so callers can select it back.
const TDeviceFont* TMeasuringDC::SelectFont(const TDeviceFont* font) { return std::exchange(State.Font, font); }

std::string TMeasuringDC::GetTextFace()
{
    // With no font or an empty face name the face reads as "System".
    if (!State.Font || State.Font->LogFont().FaceName[0] == 0)
        return "System";
    return std::string(State.Font->LogFont().Face());
}

TTextSize TMeasuringDC::GetTextExtent(std::string_view text)
{
    const int em = Em();
    TTextSize size;
    long long units = 0;
    // Glyph widths are summed in font units and converted once, so the rounding can differ from
    // adding GetCharBlackBoxWidth per character; characters missing from the box table add
    // nothing.
    if (MusicSelected()) {
        for (unsigned char c : text)
            if (const TMusicFontCharBox* box = FindMusicFontChar(c))
                units += box->Width();
        size.Width = FontUnitsToPixels(static_cast<int>(units), em);
    } else {
        // Without a font, a default-constructed TLogFont supplies the bold and italic flags.
        const TLogFont& lf = State.Font ? State.Font->LogFont() : TLogFont{};
        for (unsigned char c : text)
            units += TextFontAdvanceUnits(lf.IsBold(), lf.Italic, c);
        size.Width = TextUnitsToPixels(units, em);
    }
    // Height is the font's cell height whatever the text, so an empty string measures 0 wide and a
    // full cell high.
    size.Height = GetTextMetrics().Height;
    return size;
}

TTextMetrics TMeasuringDC::GetTextMetrics()
{
    const int em = Em();
    TTextMetrics m;
    if (MusicSelected()) {
        m.Ascent = FontUnitsToPixels(MusicFontAscent, em);
        m.Descent = FontUnitsToPixels(MusicFontDescent, em);
    } else {
        m.Ascent = TextUnitsToPixels(TextFontAscent, em);
        m.Descent = TextUnitsToPixels(TextFontDescent, em);
    }
    // No leading is added: the cell is ascent plus descent only.
    m.Height = m.Ascent + m.Descent;
    return m;
}

int TMeasuringDC::GetCharBlackBoxWidth(unsigned char c)
{
    const int em = Em();
    if (MusicSelected()) {
        const TMusicFontCharBox* box = FindMusicFontChar(c);
        return box ? FontUnitsToPixels(box->Width(), em) : 0;
    }
    const TLogFont& lf = State.Font ? State.Font->LogFont() : TLogFont{};
    return TextUnitsToPixels(TextFontAdvanceUnits(lf.IsBold(), lf.Italic, c), em);
}

int TMeasuringDC::SetTextAlign(int align) { return std::exchange(State.TextAlign, align); }

void TMeasuringDC::TextOut(int x, int y, std::string_view text)
{
    // Nothing is computed when there is no text or no recorder to receive boxes.
    if (text.empty() || !TBoxRecorder::Active())
        return;
    const int em = Em();
    if (MusicSelected()) {
        // The ink of the glyphs, from the baseline.
        const int baseline = State.TextAlign == TextAlignBaseline ? y : y + FontUnitsToPixels(MusicFontAscent, em);
        int pen = x;
        for (unsigned char c : text) {
            const TMusicFontCharBox* box = FindMusicFontChar(c);
            if (!box)
                continue;
            const int w = FontUnitsToPixels(box->Width(), em);
            // Glyphs without width or height report no box; their zero width leaves the pen where
            // it is.
            if (w > 0 && box->YMax > box->YMin)
                Report(pen + FontUnitsToPixels(box->XMin, em), baseline - FontUnitsToPixels(box->YMax, em),
                       pen + FontUnitsToPixels(box->XMax, em), baseline - FontUnitsToPixels(box->YMin, em));
            pen += w;
        }
        return;
    }
    const TTextSize size = GetTextExtent(text);
    const TTextMetrics m = GetTextMetrics();
    // Text reports its whole cell, not ink: from the top implied by the alignment down one cell
    // height.
    const int top = State.TextAlign == TextAlignBaseline ? y - m.Ascent : y;
    Report(x, top, x + size.Width, top + size.Height);
}

TColorRef TMeasuringDC::SetTextColor(TColorRef color) { return std::exchange(State.TextColor, color); }
TColorRef TMeasuringDC::SetBkColor(TColorRef color) { return std::exchange(State.BkColor, color); }
int TMeasuringDC::SetBkMode(int mode) { return std::exchange(State.BkMode, mode); }
TPen TMeasuringDC::SelectPen(const TPen& pen) { return std::exchange(State.Pen, pen); }
TBrush TMeasuringDC::SelectBrush(const TBrush& brush) { return std::exchange(State.Brush, brush); }
int TMeasuringDC::SetROP2(int rop) { return std::exchange(State.Rop, rop); }

void TMeasuringDC::MoveTo(int x, int y)
{
    State.X = x;
    State.Y = y;
}

void TMeasuringDC::LineTo(int x, int y)
{
    // A null pen leaves no box; otherwise the box grows right and down by the pen width (at least
    // 1): from (10,5) to (30,5) reports (10,5,31,6).
    if (State.Pen.Style != PenNull) {
        const int w = PenWidth();
        Report(std::min(State.X, x), std::min(State.Y, y), std::max(State.X, x) + w, std::max(State.Y, y) + w);
    }
    State.X = x;
    State.Y = y;
}

void TMeasuringDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    // For bounds 0,10,40,30 the centre line is 20; start (40,20) and end (0,20) report the upper
    // half (0,10,40,21), the reverse order the lower half (0,20,40,30). The one-pixel tolerance
    // absorbs rounding of the centre.
    const int cy = (top + bottom) / 2;
    // Half ellipses between points on the horizontal axis: the upper half
    // runs counter-clockwise from right to left.
    if (yStart == yEnd && std::abs(yStart - cy) <= 1 && xStart != xEnd) {
        if (xStart > xEnd)
            Report(left, top, right, cy + 1);
        else
            Report(left, cy, right, bottom);
        return;
    }
    Report(left, top, right, bottom);
}

void TMeasuringDC::Ellipse(int left, int top, int right, int bottom) { Report(left, top, right, bottom); }
void TMeasuringDC::Rectangle(int left, int top, int right, int bottom) { Report(left, top, right, bottom); }

void TMeasuringDC::FillSolidRect(int left, int top, int right, int bottom, TColorRef)
{
    Report(left, top, right, bottom);
}

// Saved holds copies of State; the value returned is the depth RestoreDC expects.
int TMeasuringDC::SaveDC() { return Saved.Save(State); }

void TMeasuringDC::RestoreDC(int depth) { Saved.Restore(depth, State); }

// The compatible context is a fresh measuring context with default state; it reports to the same
// active recorder.
std::unique_ptr<TDeviceContext> TMeasuringDC::CreateCompatibleDC() { return std::make_unique<TMeasuringDC>(); }
