// Fonts, glyph widths, measuring and painting passes of a score view.
#include "render/MusicFonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render/LayoutBoxes.h"
#include "render/MusicFontMetrics.h"

namespace {

// Byte i is the character of glyph i.
constexpr char GlyphMap[45] = "\0abcijkfdetszlmnopqrHGFJuvxwKyIDEghABCLMNOPh";

// Alias so text drawing calls name both edges of the alignment they use.
constexpr int TextAlignLeftTop = TextAlignTop;
// The tallest text, in staff spaces, whatever sizes the song file asks for.
constexpr int MaxTextStaffSpaces = 32;

}   // namespace

// Rounds half away from zero in 64-bit arithmetic: 7 * 8 / 16 = 3.5 gives 4 and -7 * 8 / 16 gives
// -4.
int QMMulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const long long n = std::llabs(p), d = std::llabs(static_cast<long long>(c));
    const long long q = (n + d / 2) / d;
    return static_cast<int>(negative ? -q : q);
}

// Accepts 0..GlyphCount inclusive, one index more than GlyphWidths holds; anything else maps to
// character 0.
unsigned char TMusicFonts::GlyphChar(int g)
{
    return g >= 0 && g <= GlyphCount ? static_cast<unsigned char>(GlyphMap[g]) : 0;
}

// Clamping happens before rounding up, and MaxStaffSpace is even, so the result stays in 2..50: 49
// gives 50, 51 gives 50, 3 gives 4.
int TMusicFonts::NormalizeSize(int size)
{
    // A song file's zoom may be anything.
    size = std::clamp(size, MinStaffSpace, MaxStaffSpace);
    if (size % 2 != 0)
        ++size;
    return size;
}

// Pixel shift added to PosY when the glyph is drawn, positive downward. For StaffSpace 8: an
// upward flag drops 16 pixels, a dot rises 2.
int TMusicFonts::GlyphYOffset(int g) const
{
    switch (g) {
    case GlyphFlagUp: return 2 * StaffSpace;
    case GlyphDot:
    case GlyphAccent:
    case 36:
    case GlyphTenuto: return -StaffSpace / 4;
    case GlyphWholeRest: return LineWidth / 3 + 1;
    case 20:
    case 21:
    case 22: return (2 * StaffSpace) / 3;
    case GlyphSegno: return StaffSpace;
    case GlyphGraceFlagUp: return StaffSpace;
    default: return 0;
    }
}

// Size normalisation must precede Build, which derives every font height and width from
// StaffSpace.
TMusicFonts::TMusicFonts(int size, const TMusicFontsData* data, const TStaffColorHandles* colors,
                         TDeviceContext* screen)
    : FontsData(data), Colors(colors), Screen(screen)
{
    StaffSpace = NormalizeSize(size);
    Build();
}

// Ends any open paint or measure passes first, so owned measuring contexts and restored states are
// dealt with before the fonts they may hold are destroyed.
TMusicFonts::~TMusicFonts()
{
    if (Painting)
        EndPaint();
    while (MeasureDepth > 0)
        EndMeasure();
    DestroyFonts();
}

// Cached widths and fonts belong to the old size, so both are dropped before rebuilding.
void TMusicFonts::Rescale(int size)
{
    StaffSpace = NormalizeSize(size);
    DestroyFonts();
    Build();
}

// Width caches are cleared because their widths were measured with the fonts being destroyed.
void TMusicFonts::DestroyFonts()
{
    for (auto& cache : WidthCache)
        cache.clear();
    // The screen device context may still hold one of these fonts.
    if (Screen && MusicFont)
        Screen->SelectFont(nullptr);
    MusicFont.reset();
    for (auto& f : TextFonts)
        f.reset();
}

void TMusicFonts::Build()
{
    // staffSize is the size the song file's point sizes refer to; a missing or non-positive one
    // falls back to DefaultStaffSize.
    const int staffSize = FontsData && FontsData->StaffSize > 0 ? FontsData->StaffSize : DefaultStaffSize;
    for (int i = 0; i < FontStyleCount; ++i) {
        TLogFont lf;
        if (FontsData) {
            const TFontSpec& desc = FontsData->FontOf(i);
            lf.SetFaceName(std::string_view(desc.FaceName, strnlen(desc.FaceName, sizeof desc.FaceName)));
            lf.Weight = desc.IsBold() ? FontWeightBold : FontWeightNormal;
            lf.Italic = desc.IsItalic();
            lf.CharSet = desc.CharSet;
            // Point size scales to 4 staff spaces per staffSize and is capped at 32 staff spaces:
            // 12 points at StaffSpace 8 and staffSize 24 gives 12 * 32 / 24 = 16, stored as -16.
            lf.Height = -std::min(QMMulDiv(std::abs(desc.PointSize), 4 * StaffSpace, staffSize),
                                  MaxTextStaffSpaces * StaffSpace);
        } else {
            lf.SetFaceName("Times New Roman");
            lf.Weight = FontWeightNormal;
            lf.Height = -2 * StaffSpace;
        }
        // Keeps a tiny size from becoming 0, which would leave the height to the font's default.
        if (lf.Height == 0)
            lf.Height = -1;
        // Without a screen context no fonts exist; widths then stay 0.
        TextFonts[i] = Screen ? Screen->CreateFont(lf) : nullptr;
    }
    TLogFont music;
    music.SetFaceName(MusicFontFaceName);
    music.Height = -5 * StaffSpace;
    music.OutPrecision = OutPrecisionTrueTypeOnly;
    // The music font is five staff spaces tall and restricted to TrueType outlines.
    MusicFont = Screen ? Screen->CreateFont(music) : nullptr;

    // Glyph widths come from the screen context with the music font selected; its previous font is
    // put back afterwards.
    if (Screen && MusicFont) {
        const TDeviceFont* old = Screen->SelectFont(MusicFont.get());
        for (int i = 0; i < GlyphCount; ++i)
            GlyphWidths[i] = Screen->GetCharBlackBoxWidth(GlyphChar(i));
        Screen->SelectFont(old);
    }
    // Accidental space is a quarter more than the double sharp's width: 16 gives 20.
    AccidentalSpace = GlyphWidths[GlyphDoubleSharp] * 5 / 4;
    // Line thickness grows one pixel per 12 pixels of staff space: 8 gives 1, 24 gives 3.
    LineWidth = StaffSpace / 12 + 1;
    const int lyricPoints = FontsData ? FontsData->FontOf(FontStaffLyric).PointSize : 7;
    // Lyric line height is the lyric point size scaled by 8 / staffSize, rounded; 7 points over a
    // staff size of 28 gives 2.
    LyricLineHeight = QMMulDiv(lyricPoints, 8, staffSize);
}

const TDeviceFont* TMusicFonts::GetTextFont(int style) const
{
    // Out-of-range styles use style 0 rather than failing.
    if (style < 0 || style >= FontStyleCount)
        style = 0;
    return TextFonts[style].get();
}

// ---- passes ----

void TMusicFonts::ForgetSelections()
{
    // Resetting the known flags and DrawAlign to -1 forces the next font and alignment to be
    // selected for real, since contexts may have changed.
    DrawFontKnown = MeasureFontKnown = false;
    DrawFont = MeasureFont = nullptr;
    DrawAlign = -1;
}

// Skips a selection when this object already selected that font into the drawing or measuring
// context during the pass; other contexts are always selected.
void TMusicFonts::SelectOn(TDeviceContext* dc, const TDeviceFont* font)
{
    if (!dc)
        return;
    if (dc == DrawDC) {
        if (DrawFontKnown && DrawFont == font)
            return;
        dc->SelectFont(font);
        DrawFont = font;
        DrawFontKnown = true;
        // When one context serves both roles, the measuring cache must follow, or a later measure
        // would wrongly skip or repeat a selection.
        if (MeasureDC == DrawDC) {
            MeasureFont = font;
            MeasureFontKnown = true;
        }
        return;
    }
    if (dc == MeasureDC) {
        if (MeasureFontKnown && MeasureFont == font)
            return;
        dc->SelectFont(font);
        MeasureFont = font;
        MeasureFontKnown = true;
        return;
    }
    // Any other context gets the font unconditionally, with no cache.
    dc->SelectFont(font);
}

void TMusicFonts::BeginMeasure()
{
    // Only the outermost BeginMeasure with no measuring context already set creates one; nested
    // calls just count. Inside a paint MeasureDC is set, so nothing is created.
    if (MeasureDepth++ == 0 && !MeasureDC) {
        ForgetSelections();
        if (Screen)
            OwnedMeasureDC = Screen->CreateCompatibleDC();
        MeasureDC = OwnedMeasureDC.get();
        // The saved depth lets EndMeasure return the owned context to its fresh state before
        // releasing it.
        MeasureSave = MeasureDC ? MeasureDC->SaveDC() : 0;
    }
}

void TMusicFonts::EndMeasure()
{
    // Unbalanced EndMeasure calls are ignored.
    if (MeasureDepth <= 0)
        return;
    // Tear-down happens only at depth 0 and only for a context this object created.
    if (--MeasureDepth == 0 && OwnedMeasureDC) {
        if (MeasureSave > 0)
            OwnedMeasureDC->RestoreDC(MeasureSave);
        MeasureSave = 0;
        MeasureDC = nullptr;
        OwnedMeasureDC.reset();
        ForgetSelections();
    }
}

// Counts as a measuring level too, so BeginMeasure during painting only nests and uses the paint's
// measuring context.
void TMusicFonts::BeginPaint(TDeviceContext* draw, TDeviceContext* measure)
{
    Painting = true;
    ++MeasureDepth;
    ForgetSelections();
    ColorApplied = false;
    DrawDC = draw;
    // Without a separate measuring context, text is measured on the drawing context itself.
    MeasureDC = measure ? measure : draw;
    StaffY = 0;
    // Both contexts are saved so EndPaint can undo the transparent mode, brush, colour, fonts and
    // alignment set during the pass; a shared context is saved once.
    DrawSave = DrawDC ? DrawDC->SaveDC() : 0;
    MeasureDrawSave = MeasureDC && MeasureDC != DrawDC ? MeasureDC->SaveDC() : 0;
    if (DrawDC) {
        DrawDC->SetBkMode(BkModeTransparent);
        DrawDC->SelectBrush(TBrush::Hollow());
    }
    // ColorApplied was cleared above, so colour 0 is applied even if it was current before.
    SetColor(0);
}

void TMusicFonts::EndPaint()
{
    if (DrawDC && DrawSave > 0)
        DrawDC->RestoreDC(DrawSave);
    if (MeasureDC && MeasureDC != DrawDC && MeasureDrawSave > 0)
        MeasureDC->RestoreDC(MeasureDrawSave);
    Painting = false;
    // Ends every measuring level opened inside the pass at once.
    MeasureDepth = 0;
    MeasureDC = nullptr;
    OwnedMeasureDC.reset();
    DrawDC = nullptr;
    DrawSave = MeasureDrawSave = 0;
    ForgetSelections();
    ColorApplied = false;
}

void TMusicFonts::SetColor(int index)
{
    // Out-of-range colours fall back to colour 0.
    if (index < 0 || index >= TStaffColorHandles::ColorCount)
        index = 0;
    if (ColorApplied && index == CurrentColor)
        return;
    CurrentColor = index;
    // Without a drawing context or colours the index is remembered but ColorApplied stays false,
    // so the next call with a context applies it.
    if (!DrawDC || !Colors)
        return;
    DrawDC->SetTextColor(Colors->GetColor(index));
    DrawDC->SelectPen(Colors->GetPen(index));
    ColorApplied = true;
}

// ---- glyphs, text and lines ----

void TMusicFonts::TextOutAligned(const TDeviceFont* font, int align, int x, int y, std::string_view text)
{
    // Callers check DrawDC before calling; alignment is cached like fonts and reset to -1 each
    // pass.
    SelectOn(DrawDC, font);
    if (align != DrawAlign) {
        DrawDC->SetTextAlign(align);
        DrawAlign = align;
    }
    DrawDC->TextOut(x, y, text);
}

int TMusicFonts::DrawGlyph(int g, int x, int pos)
{
    if (g < 0 || g >= GlyphCount)
        return 0;
    // Without a drawing context nothing is drawn but the width is still returned, so layout can
    // measure with the same calls.
    if (DrawDC && g != GlyphNone) {
        const char c = static_cast<char>(GlyphChar(g));
        if (const TBoxScope* outer = TBoxScope::Current()) {
            // Accidentals and dots of a note are boxes of their own.
            const bool accidental =
                g == GlyphFlat || g == GlyphSharp || g == GlyphNatural || g == GlyphDoubleSharp || g == GlyphDoubleFlat;
            // Only inside a note or rest box; elsewhere accidentals and dots are drawn under the
            // enclosing box.
            if ((outer->Kind == TBoxKind::Note || outer->Kind == TBoxKind::Rest) && (accidental || g == GlyphDot)) {
                TBoxScope scope(accidental ? TBoxKind::Accidental : TBoxKind::Dot);
                TextOutAligned(MusicFont.get(), TextAlignBaseline, x, PosY(pos) + GlyphYOffset(g),
                               std::string_view(&c, 1));
                return GlyphWidths[g];
            }
        }
        TextOutAligned(MusicFont.get(), TextAlignBaseline, x, PosY(pos) + GlyphYOffset(g), std::string_view(&c, 1));
    }
    return GlyphWidths[g];
}

TTextSize TMusicFonts::TextExtent(int style, std::string_view text)
{
    TDeviceContext* dc = GetMeasureDC();
    // No measuring context and no screen gives an empty size.
    if (!dc)
        return {};
    SelectOn(dc, GetTextFont(style));
    return dc->GetTextExtent(text);
}

int TMusicFonts::TextWidth(int style, std::string_view text)
{
    if (style < 0 || style >= FontStyleCount)
        style = 0;
    // Clamped the same way as GetTextFont so the cache index and font agree.
    auto& cache = WidthCache[style];
    // The transparent hash and equal_to<> let a string_view look up without building a
    // std::string.
    if (auto it = cache.find(text); it != cache.end())
        return it->second;
    const int width = TextExtent(style, text).Width;
    // At the limit the whole style cache is emptied rather than evicting single entries.
    if (cache.size() >= WidthCacheLimit)
        cache.clear();
    cache.emplace(std::string(text), width);
    return width;
}

void TMusicFonts::DrawText(int style, int x, int pos, std::string_view text)
{
    if (!DrawDC)
        return;
    // The height of the text's extent is the font's cell height.
    TDeviceContext* dc = GetMeasureDC();
    SelectOn(dc, GetTextFont(style));
    // Inside a paint the measuring context falls back to the drawing context, so it is never null
    // here. Example: position 0, StaffY 100, cell 16 puts the top at 92.
    const int h = dc->GetTextMetrics().Height;
    TextOutAligned(GetTextFont(style), TextAlignLeftTop, x, PosY(pos) - h / 2, text);
}

void TMusicFonts::DrawTextAt(int style, int x, int y, std::string_view text)
{
    if (!DrawDC)
        return;
    TextOutAligned(GetTextFont(style), TextAlignLeftTop, x, y, text);
}

// Returns 0 when there is no context to measure on.
int TMusicFonts::MusicTextWidth(std::string_view text)
{
    TDeviceContext* dc = GetMeasureDC();
    if (!dc)
        return 0;
    SelectOn(dc, MusicFont.get());
    return dc->GetTextExtent(text).Width;
}

void TMusicFonts::DrawMusicText(int x, int y, std::string_view text)
{
    if (!DrawDC)
        return;
    TextOutAligned(MusicFont.get(), TextAlignBaseline, x, y, text);
}

void TMusicFonts::PixelLine(int x1, int y1, int x2, int y2)
{
    // Without a drawing context nothing is drawn.
    if (DrawDC)
        DrawDC->Line(x1, y1, x2, y2);
}

void TMusicFonts::Line(int x1, int y1, int x2, int y2)
{
    if (!DrawDC)
        return;
    // Thickness is built from LineWidth one-pixel lines centred on the requested line: width 3
    // uses offsets -1, 0 and +1.
    const int t = LineWidth, h = t / 2;
    if (x1 == x2) {
        x1 -= h;
        for (int i = 0; i < t; ++i)
            DrawDC->Line(x1 + i, y1, x1 + i, y2);
    } else {
        // Any non-vertical line, slanted ones included, is thickened by stacking copies downward.
        y1 -= h;
        y2 -= h;
        for (int i = 0; i < t; ++i)
            DrawDC->Line(x1, y1 + i, x2, y2 + i);
    }
}

bool TMusicFonts::IsMusicFontInstalled(TDeviceContext& screen)
{
    // A compatible context keeps the screen's own selection untouched; the screen is used only
    // when none can be made.
    std::unique_ptr<TDeviceContext> dc = screen.CreateCompatibleDC();
    TDeviceContext& use = dc ? *dc : screen;
    TLogFont lf;
    lf.SetFaceName(MusicFontFaceName);
    lf.Height = -10;
    lf.OutPrecision = OutPrecisionTrueTypeOnly;
    std::unique_ptr<TDeviceFont> font = use.CreateFont(lf);
    if (!font)
        return false;
    const TDeviceFont* old = use.SelectFont(font.get());
    std::string face = use.GetTextFace();
    use.SelectFont(old);
    // The reported face is cut to 32 characters, then compared with the wanted name ignoring
    // letter case; any length difference means not installed.
    if (face.size() > 32)
        face.resize(32);
    const std::string want = MusicFontFaceName;
    if (face.size() != want.size())
        return false;
    for (size_t i = 0; i < face.size(); ++i) {
        auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (low(face[i]) != low(want[i]))
            return false;
    }
    return true;
}
