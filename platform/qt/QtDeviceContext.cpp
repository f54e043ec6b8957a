// Device context over QPainter.
#include "platform/qt/QtDeviceContext.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/QtDeviceFont.h"
#include "render/MusicFontMetrics.h"

#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Each align field is compared whole: the horizontal field against right or centre, the vertical
// one against bottom or baseline; any other value means left or top.
constexpr int AlignHorizontalMask = 6;   // TA_CENTER; TA_RIGHT is 2
constexpr int AlignRight = 2;
constexpr int AlignCenter = 6;
constexpr int AlignVerticalMask = 24;   // TA_BASELINE; TA_BOTTOM is 8
constexpr int AlignBottom = 8;
// Raster-op code as SetROP2 receives it; only this one and RopNotXorPen change the composition
// mode.
constexpr int RopXorPen = 7;

// Colours are built from the three channels only, so they are always opaque.
QColor ToQColor(TColorRef c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

// One shared default font, made on first use, which is used whenever no Qt font is selected.
const std::shared_ptr<TQtFontData>& DefaultFontData()
{
    static const std::shared_ptr<TQtFontData> data = MakeQtFontData(TLogFont{});
    return data;
}

// The rectangle whose aliased outline covers the pixels of a GDI box with
// its right and bottom edges left out.
QRectF OutlineRect(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // The width and height shrink by one because a one-pixel aliased outline covers one pixel past
    // them: left 10 and right 20 give x 10 and width 9, and the outline covers pixels 10..19.
    return QRectF(left, top, qMax(0, right - left - 1), qMax(0, bottom - top - 1));
}

}   // namespace

// With Device null, draw calls return before touching a painter, but the font and pen state still
// update, so measuring works.
TQtDeviceContext::TQtDeviceContext() { State.Font = DefaultFontData(); }

TQtDeviceContext::TQtDeviceContext(QPainter* painter)
{
    State.Font = DefaultFontData();
    // An inactive painter is treated like no painter, which leaves a context that only measures.
    if (!painter || !painter->isActive())
        return;
    Device = painter;
    // This save pairs with the restore in the destructor, so hints and composition modes changed
    // while drawing do not leak back to the caller's painter.
    Device->save();
    // Shapes are aliased so that one-pixel lines land exactly on pixels; smooth paths turn
    // antialiasing on only locally.
    Device->setRenderHint(QPainter::Antialiasing, false);
    Device->setRenderHint(QPainter::TextAntialiasing, true);
    if (QPaintEngine* engine = Device->paintEngine()) {
        // SVG, PDF and picture engines record vectors, so text is sent to them as glyph paths.
        Vector = engine->type() == QPaintEngine::SVG || engine->type() == QPaintEngine::Pdf ||
            engine->type() == QPaintEngine::Picture;
        // Without raster-op support, XOR pens fall back to plain source-over drawing in ApplyRop.
        RasterOps = engine->hasFeature(QPaintEngine::RasterOpModes);
    }
}

TQtDeviceContext::~TQtDeviceContext()
{
    // A band that is still being gathered must be drawn before the painter's state is restored.
    Flush();
    if (Device)
        Device->restore();
}

// A new one-pixel line or half arc is merged into the pending band when it extends it by one
// pixel; otherwise the old band is drawn and a new one starts. Always returns true.
bool TQtDeviceContext::AddToBand(const TPendingBand& item)
{
    TPendingBand& p = Pending;
    if (p.Kind == item.Kind && p.Color == item.Color) {
        // Lines join only if they share both end columns and their slope, so each is the first
        // line shifted vertically by o. E.g. a first line at y 40, then one at 41 (o 1, High 1),
        // then one at 39 (o -1, Low -1).
        if (p.Kind == TPendingBand::Lines && p.X1 == item.X1 && p.X2 == item.X2 && p.Y2 - p.Y1 == item.Y2 - item.Y1) {
            const int o = item.Y1 - p.Y1;
            // Only a line just above or just below the band extends it; a gap or a repeated row
            // starts a new band.
            if (o == p.High + 1 || o == p.Low - 1) {
                p.High = std::max(p.High, o);
                p.Low = std::min(p.Low, o);
                return true;
            }
        }
        // Arcs join if they share the box's horizontal extent, centre row and half, and their half
        // height is one more or one less than the band's; Low and High then hold the smallest and
        // largest half heights.
        if (p.Kind == TPendingBand::Arcs && p.Left == item.Left && p.Right == item.Right && p.Cy == item.Cy &&
            p.Upper == item.Upper && (item.High == p.High + 1 || item.Low == p.Low - 1)) {
            p.High = std::max(p.High, item.High);
            p.Low = std::min(p.Low, item.Low);
            return true;
        }
    }
    // Anything else, including a different colour or kind, ends the current band.
    Flush();
    Pending = item;
    return true;
}

void TQtDeviceContext::Flush()
{
    if (Pending.Kind == TPendingBand::None)
        return;
    const TPendingBand band = Pending;
    Pending = TPendingBand{};
    // Without a painter the band is simply dropped.
    if (Device)
        FillBand(band);
}

// The band is filled as one antialiased shape inside its own saved painter state, so the aliased
// hint and any XOR mode used by other drawing are left untouched.
void TQtDeviceContext::FillBand(const TPendingBand& band)
{
    QPainterPath path;
    if (band.Kind == TPendingBand::Lines) {
        // Pixels of row y span y..y+1; the line's end column is left out.
        path.moveTo(band.X1, band.Y1 + band.Low);
        path.lineTo(band.X2, band.Y2 + band.Low);
        // The bottom edge lies one below the last row: rows 40..41 fill from 40 to 42.
        path.lineTo(band.X2, band.Y2 + band.High + 1);
        path.lineTo(band.X1, band.Y1 + band.High + 1);
        path.closeSubpath();
    } else {
        // Each one-pixel outline is centred half a pixel inside its box.
        const qreal rx = (band.Right - band.Left - 1) / 2.0;
        const qreal cx = band.Left + rx + 0.5, cy = band.Cy + 0.5;
        // The outer radius is the largest half height, and the inner edge sits one pixel inside
        // the smallest but never below half a pixel, e.g. half heights 5..7 give radii 7 and 4.
        const qreal outer = band.High, inner = std::max<qreal>(0.5, band.Low - 1.0);
        const QRectF o(cx - rx - 0.5, cy - outer, 2 * rx + 1, 2 * outer);
        const QRectF i(cx - rx + 0.5, cy - inner, std::max<qreal>(0, 2 * rx - 1), 2 * inner);
        // Upper arcs sweep -180 degrees from the left point over the top, and lower ones +180
        // under the bottom; the inner arc runs back the other way, closing the path into a
        // crescent.
        const qreal sweep = band.Upper ? -180 : 180;
        path.arcMoveTo(o, 180);
        path.arcTo(o, 180, sweep);
        path.arcTo(i, 0, -sweep);
        path.closeSubpath();
    }
    Device->save();
    Device->setRenderHint(QPainter::Antialiasing, true);
    Device->setCompositionMode(QPainter::CompositionMode_SourceOver);
    Device->fillPath(path, QColor::fromRgb(band.Color));
    Device->restore();
}

// Queues a one-pixel slanted line with its ends ordered left to right, so lines drawn in either
// direction can join the same band.
void TQtDeviceContext::SmoothLine(int x1, int y1, int x2, int y2)
{
    TPendingBand b;
    b.Kind = TPendingBand::Lines;
    b.Color = ToQColor(State.Pen.Color).rgb();
    b.X1 = x1;
    b.Y1 = y1;
    b.X2 = x2;
    b.Y2 = y2;
    if (x2 < x1) {
        b.X1 = x2;
        b.Y1 = y2;
        b.X2 = x1;
        b.Y2 = y1;
    }
    AddToBand(b);
}

TQtFontData& TQtDeviceContext::Font() { return *State.Font; }

std::unique_ptr<TDeviceFont> TQtDeviceContext::CreateFont(const TLogFont& desc)
{
    return std::make_unique<TQtDeviceFont>(desc);
}

const TDeviceFont* TQtDeviceContext::SelectFont(const TDeviceFont* font)
{
    const TDeviceFont* old = State.Selected;
    // Null, or a font from another kind of device context, fails the cast and selects the default
    // data.
    const auto* qtFont = dynamic_cast<const TQtDeviceFont*>(font);
    State.Selected = qtFont;
    State.Font = qtFont ? qtFont->FontData() : DefaultFontData();
    return old;
}

std::string TQtDeviceContext::GetTextFace() { return QStringToAnsi(Font().Family); }

int TQtDeviceContext::TextWidth(TQtFontData& font, std::string_view text)
{
    // Music glyph advances are summed in font units and converted to pixels once, rather than
    // rounding glyph by glyph.
    if (font.GlyphRuns) {
        int units = 0;
        for (unsigned char c : text) {
            if (!font.Known[c])
                font.Learn(c);
            units += font.AdvanceUnits[c];
        }
        return FontUnitsToPixels(units, font.EmPixels, font.UnitsPerEm);
    }
    // Other fonts use Qt's shaped width of the converted string, rounded to whole pixels.
    return qRound(QFontMetricsF(font.Font).horizontalAdvance(AnsiToQString(text)));
}

TTextSize TQtDeviceContext::GetTextExtent(std::string_view text)
{
    TQtFontData& font = Font();
    return TTextSize{TextWidth(font, text), font.Metrics.Height};
}

TTextMetrics TQtDeviceContext::GetTextMetrics() { return Font().Metrics; }

int TQtDeviceContext::GetCharBlackBoxWidth(unsigned char c)
{
    TQtFontData& font = Font();
    // Black-box widths are learned on first use of each byte and cached in the shared font data.
    if (!font.Known[c])
        font.Learn(c);
    return font.BlackBox[c];
}

int TQtDeviceContext::SetTextAlign(int align) { return std::exchange(State.TextAlign, align); }

void TQtDeviceContext::TextOut(int x, int y, std::string_view text)
{
    // Text is not batched, so any pending band is drawn first to keep the stacking order.
    Flush();
    if (!Device || text.empty())
        return;
    TQtFontData& font = Font();
    const int horizontal = State.TextAlign & AlignHorizontalMask;
    const int vertical = State.TextAlign & AlignVerticalMask;
    int width = -1;
    // The width is measured only when it is needed: for centring, right alignment or an opaque
    // background.
    if (horizontal != 0 || State.BkMode == BkModeOpaque)
        width = TextWidth(font, text);
    // Centred text of width 31 at x 100 starts at 85, because the halving is done in integers.
    if (horizontal == AlignCenter)
        x -= width / 2;
    else if (horizontal == AlignRight)
        x -= width;
    // Top alignment puts y at the cell top, so the baseline lies one ascent below; bottom
    // alignment puts y one descent below the baseline.
    int baseline = y + font.Metrics.Ascent;
    if (vertical == TextAlignBaseline)
        baseline = y;
    else if (vertical == AlignBottom)
        baseline = y - font.Metrics.Descent;

    // Text always composes source-over, even when an XOR raster op is selected for shapes.
    Device->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Opaque mode paints the background over the whole cell, from the top of the ascent down
    // through the full height.
    if (State.BkMode == BkModeOpaque)
        Device->fillRect(QRect(x, baseline - font.Metrics.Ascent, width, font.Metrics.Height), ToQColor(State.BkColor));
    const QColor color = ToQColor(State.TextColor);

    if (font.GlyphRuns) {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(static_cast<qsizetype>(text.size()));
        positions.reserve(static_cast<qsizetype>(text.size()));
        // Positions accumulate in integer font units and are scaled per glyph, e.g. 16 pixels over
        // 1000 units gives 0.016 pixels per unit.
        const qreal scale = qreal(font.EmPixels) / font.UnitsPerEm;
        int units = 0;
        for (unsigned char c : text) {
            if (!font.Known[c])
                font.Learn(c);
            glyphs.append(font.Glyph[c]);
            positions.append(QPointF(units * scale, 0));
            units += font.AdvanceUnits[c];
        }
        // For vector output, each glyph's outline is translated into place and all are filled as
        // one path, so the output holds shapes rather than font text.
        if (Vector) {
            QPainterPath path;
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                path.addPath(font.Raw.pathForGlyph(glyphs[i]).translated(x + positions[i].x(), baseline));
            Device->fillPath(path, color);
            return;
        }
        // For raster output, glyphs are drawn by index from the raw font at positions relative to
        // the baseline origin.
        QGlyphRun run;
        run.setRawFont(font.Raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        Device->setPen(color);
        Device->drawGlyphRun(QPointF(x, baseline), run);
        return;
    }

    // Other fonts go through Qt text layout on the converted string, drawn as a path for vector
    // output.
    const QString s = AnsiToQString(text);
    if (Vector) {
        QPainterPath path;
        path.addText(QPointF(x, baseline), font.Font, s);
        Device->fillPath(path, color);
        return;
    }
    Device->setFont(font.Font);
    Device->setPen(color);
    Device->drawText(QPointF(x, baseline), s);
}

TColorRef TQtDeviceContext::SetTextColor(TColorRef color) { return std::exchange(State.TextColor, color); }

TColorRef TQtDeviceContext::SetBkColor(TColorRef color) { return std::exchange(State.BkColor, color); }

int TQtDeviceContext::SetBkMode(int mode) { return std::exchange(State.BkMode, mode); }

TPen TQtDeviceContext::SelectPen(const TPen& pen) { return std::exchange(State.Pen, pen); }

TBrush TQtDeviceContext::SelectBrush(const TBrush& brush) { return std::exchange(State.Brush, brush); }

int TQtDeviceContext::SetROP2(int rop) { return std::exchange(State.Rop, rop); }

// XOR modes apply only to shapes and only when the engine supports raster ops; everything else,
// including calls made after an earlier XOR, is drawn source-over.
void TQtDeviceContext::ApplyRop(bool shapes)
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    if (shapes && RasterOps) {
        if (State.Rop == RopNotXorPen)
            mode = QPainter::RasterOp_NotSourceXorDestination;
        else if (State.Rop == RopXorPen)
            mode = QPainter::RasterOp_SourceXorDestination;
    }
    Device->setCompositionMode(mode);
}

void TQtDeviceContext::ApplyPenAndBrush(bool withBrush)
{
    if (State.Pen.Style == PenNull) {
        Device->setPen(Qt::NoPen);
    } else {
        // Widths below 1 draw one pixel wide; wider pens get round caps and joins.
        QPen pen(ToQColor(State.Pen.Color), qMax(1, State.Pen.Width));
        if (State.Pen.Width > 1) {
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        }
        Device->setPen(pen);
    }
    if (withBrush && State.Brush.Style == BrushSolid)
        Device->setBrush(ToQColor(State.Brush.Color));
    else
        Device->setBrush(Qt::NoBrush);
}

// Fills a w by h block in the pen colour under the composition mode already set, so XOR pens
// invert these pixels too.
void TQtDeviceContext::FillPixels(int x, int y, int w, int h)
{
    Flush();
    Device->fillRect(QRect(x, y, w, h), ToQColor(State.Pen.Color));
}

void TQtDeviceContext::PixelLine(int x1, int y1, int x2, int y2)
{
    // Bresenham from the start point up to, not including, the end point,
    // drawn as horizontal or vertical runs.
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // A horizontal line is a single run of dx pixels that leaves out the end point: 10 to 15 fills
    // 10..14, and 15 to 10 fills 11..15.
    if (dy == 0) {
        if (dx == 0)
            return;
        FillPixels(sx > 0 ? x1 : x2 + 1, y1, dx, 1);
        return;
    }
    if (dx == 0) {
        FillPixels(x1, sy > 0 ? y1 : y2 + 1, 1, dy);
        return;
    }
    // Copy-mode lines flatter than 45 degrees go to the antialiased band so that stacked lines
    // merge; XOR lines and steeper lines stay pixel-exact.
    if (State.Rop == RopCopyPen && dx > dy) {
        SmoothLine(x1, y1, x2, y2);
        return;
    }
    const bool xMajor = dx >= dy;
    const int steps = xMajor ? dx : dy;
    // The error starts at half the major span, so minor steps fall at the midpoints.
    int err = (xMajor ? dx : dy) / 2;
    int x = x1;
    int y = y1;
    int runStart = xMajor ? x : y;
    // Steps equals the major span and each iteration covers the current pixel, so the end point
    // itself is never drawn.
    for (int i = 0; i < steps; ++i) {
        bool stepMinor = false;
        err -= xMajor ? dy : dx;
        if (err < 0) {
            err += xMajor ? dx : dy;
            stepMinor = true;
        }
        const bool last = i + 1 == steps;
        // A run is flushed when the minor coordinate is about to change or at the last pixel: 0,0
        // to 4,2 gives x 0..1 at y 0 and x 2..3 at y 1.
        if (stepMinor || last) {
            // Close the run that ends at the current pixel.
            if (xMajor) {
                const int a = qMin(runStart, x);
                FillPixels(a, y, std::abs(x - runStart) + 1, 1);
            } else {
                const int a = qMin(runStart, y);
                FillPixels(x, a, 1, std::abs(y - runStart) + 1);
            }
        }
        if (xMajor) {
            x += sx;
            if (stepMinor) {
                y += sy;
                // The next run begins at the first pixel after the minor step.
                runStart = x;
            }
        } else {
            y += sy;
            if (stepMinor) {
                x += sx;
                runStart = y;
            }
        }
    }
}

void TQtDeviceContext::MoveTo(int x, int y)
{
    State.X = x;
    State.Y = y;
}

void TQtDeviceContext::LineTo(int x, int y)
{
    // The pen position moves even when nothing is drawn, so a later LineTo starts from here.
    const int x1 = std::exchange(State.X, x);
    const int y1 = std::exchange(State.Y, y);
    if (!Device || State.Pen.Style == PenNull)
        return;
    ApplyRop(true);
    // One-pixel pens take the pixel-exact path; wider pens are drawn by Qt with round caps, which
    // also cover the end point.
    if (State.Pen.Width <= 1) {
        PixelLine(x1, y1, x, y);
        return;
    }
    ApplyPenAndBrush(false);
    Device->drawLine(QPointF(x1, y1), QPointF(x, y));
}

void TQtDeviceContext::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!Device || State.Pen.Style == PenNull)
        return;
    // cy is the centre row and g the half height of the box.
    const int cy = (top + bottom) / 2, g = (bottom - top) / 2;
    // A thin copy-mode half ellipse from one side point to the other along the centre row, with an
    // even box height and wider than two pixels, is queued as a band. E.g. box 10,20..50,30 drawn
    // from 50,25 to 10,25 gives cy 25, g 5 and Upper true.
    if (State.Rop == RopCopyPen && State.Pen.Width <= 1 && yStart == cy && yEnd == cy && bottom - top == 2 * g &&
        ((xStart == right && xEnd == left) || (xStart == left && xEnd == right)) && right - left > 2) {
        TPendingBand b;
        b.Kind = TPendingBand::Arcs;
        b.Color = ToQColor(State.Pen.Color).rgb();
        b.Left = left;
        b.Right = right;
        b.Cy = cy;
        b.Low = b.High = g;
        b.Upper = xStart == right;
        AddToBand(b);
        return;
    }
    // All other arcs are drawn on their own, after any pending band.
    Flush();
    const QRectF rect = OutlineRect(left, top, right, bottom);
    const QPointF c = rect.center();
    const qreal rx = rect.width() / 2;
    const qreal ry = rect.height() / 2;
    // Qt's arc angles are parameters of the ellipse; GDI's end points are
    // rays from its centre.
    auto angle = [&](int px, int py) {
        qreal dx = px - c.x();
        qreal dy = c.y() - py;
        if (rx > 0)
            dx /= rx;
        if (ry > 0)
            dy /= ry;
        return qRadiansToDegrees(std::atan2(dy, dx));
    };
    const qreal a0 = angle(xStart, yStart);
    qreal span = angle(xEnd, yEnd) - a0;
    // The span is brought into (0, 360], so equal start and end rays give a full ellipse and the
    // arc always runs counter-clockwise from start to end.
    while (span <= 0)
        span += 360;
    while (span > 360)
        span -= 360;
    QPainterPath path;
    path.arcMoveTo(rect, a0);
    path.arcTo(rect, a0, span);
    ApplyRop(true);
    ApplyPenAndBrush(false);
    // Copy-mode arcs are antialiased and shifted half a pixel onto pixel centres; antialiasing is
    // switched back off afterwards because the rest of this context draws aliased.
    const bool smooth = State.Rop == RopCopyPen;
    if (smooth)
        Device->setRenderHint(QPainter::Antialiasing, true);
    Device->drawPath(smooth ? path.translated(0.5, 0.5) : path);
    if (smooth)
        Device->setRenderHint(QPainter::Antialiasing, false);
}

void TQtDeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    Flush();
    if (!Device)
        return;
    ApplyRop(true);
    ApplyPenAndBrush(true);
    // The ellipse is filled with the brush and outlined with the pen, using the same outline box
    // as Arc.
    Device->drawEllipse(OutlineRect(left, top, right, bottom));
}

void TQtDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    Flush();
    if (!Device)
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    ApplyRop(true);
    // Wide pens are drawn by Qt as an outline over the fill; thin pens are built below from exact
    // pixel runs.
    if (State.Pen.Width > 1 && State.Pen.Style != PenNull) {
        ApplyPenAndBrush(true);
        Device->drawRect(OutlineRect(left, top, right, bottom));
        return;
    }
    // Width and height leave out the right and bottom edges, so 10..20 is ten pixels.
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    if (State.Brush.Style == BrushSolid) {
        // The fill lies inside the one-pixel border, e.g. a 10 by 6 box fills 8 by 4; with a null
        // pen the whole box is filled.
        const int inset = State.Pen.Style == PenNull ? 0 : 1;
        if (w > 2 * inset && h > 2 * inset)
            Device->fillRect(QRect(left + inset, top + inset, w - 2 * inset, h - 2 * inset),
                             ToQColor(State.Brush.Color));
    }
    if (State.Pen.Style == PenNull)
        return;
    // The border is drawn as four runs; a box one pixel high or wide gets no duplicate edge.
    FillPixels(left, top, w, 1);
    if (h > 1)
        FillPixels(left, bottom - 1, w, 1);
    if (h > 2) {
        FillPixels(left, top + 1, 1, h - 2);
        if (w > 1)
            FillPixels(right - 1, top + 1, 1, h - 2);
    }
}

// Fills the box, with its right and bottom edges left out, in the given colour, ignoring pen,
// brush and raster op.
void TQtDeviceContext::FillSolidRect(int left, int top, int right, int bottom, TColorRef color)
{
    Flush();
    if (!Device)
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    Device->setCompositionMode(QPainter::CompositionMode_SourceOver);
    Device->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(color));
}

// Saved states include the font data pointer, so restoring a level also reselects its font.
int TQtDeviceContext::SaveDC() { return Saved.Save(State); }

void TQtDeviceContext::RestoreDC(int depth) { Saved.Restore(depth, State); }

// Compatible contexts get no painter, so they only measure.
std::unique_ptr<TDeviceContext> TQtDeviceContext::CreateCompatibleDC() { return std::make_unique<TQtDeviceContext>(); }
