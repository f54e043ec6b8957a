// The device context over QPainter: lines pixel for pixel with the end
// point left out, arcs between radial points, shapes, raster operations,
// text placement and measures, and the same drawing into SVG.
#include "platform/qt/QtDeviceContext.h"

#include "render/MusicFontMetrics.h"
#include "support/RecordingDC.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace {

using TPixels = std::set<std::pair<int, int>>;

// Returns the music font for a given staff space as five staff spaces of height. MusicSpec(8)
// gives Height -40, which is why the measuring test at the end converts design units with 40.
TLogFont MusicSpec(int staffSpace)
{
    TLogFont f;
    f.SetFaceName(MusicFontFaceName);
    f.Height = -5 * staffSpace;
    f.OutPrecision = OutPrecisionTrueTypeOnly;
    return f;
}

// Each test draws into an 80 by 60 white image through a QPainter, which Dc wraps. Pixels are read
// only after Finish has ended the painting.
class QtDeviceContextTest : public testing::Test {
protected:
    void SetUp() override
    {
        Image = QImage(80, 60, QImage::Format_RGB32);
        Image.fill(Qt::white);
        // Dc keeps the raw painter pointer, so Painter must outlive Dc. Finish releases them in
        // that order.
        Painter = std::make_unique<QPainter>(&Image);
        Dc = std::make_unique<TQtDeviceContext>(Painter.get());
    }

    // Ends the painting and returns the pixels that are not white.
    TPixels Drawn()
    {
        Finish();
        TPixels out;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (Image.pixel(x, y) != qRgb(255, 255, 255))
                    out.insert({x, y});
        return out;
    }

    // Dc goes first because it was built over the painter. The painter is then ended so the image
    // holds every stroke. The null check lets Finish run twice, as when Drawn follows an explicit
    // Finish, or after SetUp is called again.
    void Finish()
    {
        Dc.reset();
        if (Painter)
            Painter->end();
        Painter.reset();
    }

    // Both ends are included: Row(10, 19, 5) holds ten pixels.
    static TPixels Row(int x1, int x2, int y)
    {
        TPixels p;
        for (int x = x1; x <= x2; ++x)
            p.insert({x, y});
        return p;
    }

    static TPixels Column(int x, int y1, int y2)
    {
        TPixels p;
        for (int y = y1; y <= y2; ++y)
            p.insert({x, y});
        return p;
    }

    QImage Image;
    std::unique_ptr<QPainter> Painter;
    std::unique_ptr<TQtDeviceContext> Dc;
};

}   // namespace

TEST_F(QtDeviceContextTest, HorizontalAndVerticalLinesLeaveOutTheirEndPoints)
{
    Dc->Line(10, 5, 20, 5);
    // Drawn right to left, this line covers x 31 to 40. The start point stays and the end point 30
    // is left out.
    Dc->Line(40, 8, 30, 8);
    Dc->Line(7, 3, 7, 9);
    Dc->Line(60, 20, 60, 12);
    TPixels expected = Row(10, 19, 5);
    const TPixels r2 = Row(31, 40, 8);
    const TPixels c1 = Column(7, 3, 8);
    // The upward line from y 20 to y 12 keeps 20 and drops 12, which gives rows 13 to 20.
    const TPixels c2 = Column(60, 13, 20);
    expected.insert(r2.begin(), r2.end());
    expected.insert(c1.begin(), c1.end());
    expected.insert(c2.begin(), c2.end());
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(QtDeviceContextTest, SteepLinesTakeOnePixelPerStepWithoutTheEndPoint)
{
    Dc->Line(0, 0, 5, 5);
    // The rise is 20 rows over 3 columns. So exactly 20 pixels are expected, from y 10 to 29, with
    // the end row 30 left out.
    Dc->Line(50, 10, 47, 30);
    const TPixels drawn = Drawn();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(drawn.count({i, i})) << i;
    EXPECT_FALSE(drawn.count({5, 5}));
    int steep = 0;
    // The window x 46 to 51 with y at least 10 only holds the second line, because the first ends
    // at (4, 4).
    for (const auto& [x, y] : drawn)
        if (x >= 46 && x <= 51 && y >= 10) {
            ++steep;
            EXPECT_LT(y, 30);
        }
    EXPECT_EQ(steep, 20);
    EXPECT_TRUE(drawn.count({50, 10}));
}

TEST_F(QtDeviceContextTest, ShallowLinesAreSmoothedWithinTheirColumns)
{
    // This runs 10 columns over 3 rows. Smoothing may spread ink one row below the end y, hence y
    // up to 4. The end column 30 stays empty.
    Dc->Line(20, 0, 30, 3);
    const TPixels drawn = Drawn();
    std::set<int> columns;
    bool grey = false;
    for (const auto& [x, y] : drawn) {
        EXPECT_GE(x, 20);
        EXPECT_LT(x, 30);
        EXPECT_LE(y, 4);
        columns.insert(x);
        const int g = qGray(Image.pixel(x, y));
        grey |= g > 0 && g < 255;
    }
    // Each of the 10 columns 20 to 29 gets ink, and at least one pixel is a partial grey.
    EXPECT_EQ(columns.size(), 10u);
    EXPECT_TRUE(grey);
}

TEST_F(QtDeviceContextTest, StackedSlantedLinesFillOneBandWithoutGaps)
{
    // A beam: one-pixel lines one below the other.
    for (int j = 0; j < 4; ++j)
        Dc->Line(10, 20 + j, 60, 10 + j);
    Drawn();
    // Inside the band every pixel is fully inked.
    for (int x = 12; x < 58; ++x) {
        // This is the upper edge of the band at the pixel centre x + 0.5, with a slope of -10 /
        // 50. For x 35: y = 20 + 25.5 * -0.2 = 14.9.
        const double y = 20 + (x + 0.5 - 10) * (10.0 - 20.0) / 50.0;
        // Only rows lying fully inside [y, y + 4) are checked. For x 35: top = ceil(14.9) = 15 and
        // bottom = floor(18.9) - 1 = 17, so rows 15 to 17 must be black.
        const int top = static_cast<int>(std::ceil(y)), bottom = static_cast<int>(std::floor(y + 4)) - 1;
        for (int py = top; py <= bottom; ++py)
            EXPECT_EQ(qGray(Image.pixel(x, py)), 0) << x << "," << py;
    }
}

TEST_F(QtDeviceContextTest, ConnectedLinesDrawTheirJointOnce)
{
    // Under NotXorPen a pixel drawn twice turns white again. The exact set below therefore proves
    // that the joint (5, 0) is inked by one line only.
    Dc->SetROP2(RopNotXorPen);
    Dc->MoveTo(0, 0);
    Dc->LineTo(5, 0);
    Dc->LineTo(5, 5);
    Dc->LineTo(5, 5);   // nothing: no length
    TPixels expected = Row(0, 4, 0);
    const TPixels c = Column(5, 0, 4);
    expected.insert(c.begin(), c.end());
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(QtDeviceContextTest, NullPenDrawsNoLineAndWidePensDrawThick)
{
    // The second line at y 20 with a 3-pixel pen covers rows 19 to 21, while rows 17 and 23 stay
    // white.
    Dc->SelectPen(TPen{PenNull, 1, 0});
    Dc->Line(0, 0, 30, 0);
    Dc->SelectPen(TPen{PenSolid, 3, 0});
    Dc->Line(10, 20, 40, 20);
    const TPixels drawn = Drawn();
    EXPECT_FALSE(drawn.count({5, 0}));
    EXPECT_TRUE(drawn.count({25, 19}));
    EXPECT_TRUE(drawn.count({25, 20}));
    EXPECT_TRUE(drawn.count({25, 21}));
    EXPECT_FALSE(drawn.count({25, 17}));
    EXPECT_FALSE(drawn.count({25, 23}));
}

TEST_F(QtDeviceContextTest, LinesUseThePenColour)
{
    Dc->SelectPen(TPen{PenSolid, 1, MakeColorRef(0, 0, 192)});
    Dc->Line(3, 3, 9, 3);
    Finish();
    EXPECT_EQ(Image.pixel(5, 3), qRgb(0, 0, 192));
}

TEST_F(QtDeviceContextTest, RectangleOutlinesLeaveOutTheRightAndBottomEdges)
{
    Dc->SelectBrush(TBrush::Hollow());
    // With corners (2, 2) and (8, 6), the outline covers x 2 to 7 and y 2 to 5. The right edge 8
    // and the bottom edge 6 are left out.
    Dc->Rectangle(2, 2, 8, 6);
    TPixels expected = Row(2, 7, 2);
    for (const auto& p : Row(2, 7, 5))
        expected.insert(p);
    for (const auto& p : Column(2, 3, 4))
        expected.insert(p);
    for (const auto& p : Column(7, 3, 4))
        expected.insert(p);
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(QtDeviceContextTest, RectangleAndEllipseFillWithASolidBrush)
{
    Dc->SelectBrush(TBrush{BrushSolid, MakeColorRef(0, 255, 0)});
    Dc->Rectangle(2, 2, 12, 12);
    Dc->SelectBrush(TBrush::Hollow());
    Dc->Ellipse(30, 10, 50, 30);
    Finish();
    // No pen was selected, and the corner is black: the outline takes the initial pen while the
    // inside takes the green brush. (12, 12) lies outside, because the right and bottom edges are
    // left out.
    EXPECT_EQ(Image.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(Image.pixel(6, 6), qRgb(0, 255, 0));
    EXPECT_EQ(Image.pixel(12, 12), qRgb(255, 255, 255));
    EXPECT_EQ(Image.pixel(40, 20), qRgb(255, 255, 255));   // hollow ellipse
    EXPECT_EQ(Image.pixel(30, 20), qRgb(0, 0, 0));
    EXPECT_EQ(Image.pixel(40, 10), qRgb(0, 0, 0));
    EXPECT_EQ(Image.pixel(40, 29), qRgb(0, 0, 0));
    // The hollow ellipse with bottom 30 inks row 29 but not row 30, the same rule as for
    // rectangles.
    EXPECT_EQ(Image.pixel(40, 30), qRgb(255, 255, 255));
}

TEST_F(QtDeviceContextTest, ArcsRunCounterClockwiseFromStartToEnd)
{
    // From the right end to the left end: the upper half.
    Dc->Arc(10, 10, 51, 31, 50, 20, 10, 20);
    const TPixels upper = Drawn();
    ASSERT_FALSE(upper.empty());
    int top = 100;
    for (const auto& [x, y] : upper) {
        EXPECT_LE(y, 20) << x;
        EXPECT_GE(x, 10);
        EXPECT_LE(x, 50);
        top = std::min(top, y);
    }
    EXPECT_EQ(top, 10);

    // Drawn has already ended the painter. SetUp builds a fresh white image, painter and context
    // for the second arc.
    SetUp();
    // From the left end to the right end: the lower half.
    Dc->Arc(10, 10, 51, 31, 10, 20, 50, 20);
    int bottom = 0;
    for (const auto& [x, y] : Drawn()) {
        EXPECT_GE(y, 20) << x;
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(bottom, 30);
}

TEST_F(QtDeviceContextTest, ArcEndsAreRaysFromTheCentre)
{
    // Points far out on the rays through the top and the left select the
    // upper left quarter of a wide ellipse.
    Dc->Arc(0, 0, 61, 21, 30, -100, -500, 10);
    const TPixels drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    bool reachesLeft = false;
    for (const auto& [x, y] : drawn) {
        EXPECT_LE(x, 31);
        EXPECT_LE(y, 11);
        if (x == 0)
            reachesLeft = true;
    }
    EXPECT_TRUE(reachesLeft);
    // The top of the ellipse, near x 30, may land on column 29, 30 or 31 after rounding.
    EXPECT_TRUE(drawn.count({30, 0}) || drawn.count({29, 0}) || drawn.count({31, 0}));
}

TEST_F(QtDeviceContextTest, NotXorPenDrawnTwiceRemovesItself)
{
    // The left strip x 0 to 19 is made black, so the frame crosses both black and white.
    Dc->FillSolidRect(0, 0, 20, 60, MakeColorRef(0, 0, 0));
    Dc->SetROP2(RopNotXorPen);
    Dc->SelectPen(TPen{PenSolid, 2, MakeColorRef(0, 0, 255)});
    Dc->SelectBrush(TBrush::Hollow());
    Dc->Rectangle(5, 5, 70, 50);
    Finish();
    const QImage once = Image.copy();
    EXPECT_EQ(once.pixel(40, 5), qRgb(0, 0, 255));     // on white: the pen colour
    EXPECT_EQ(once.pixel(10, 5), qRgb(255, 255, 0));   // on black: its inverse

    // Finish released the painter and the context. A new pair on the same image repeats the
    // identical frame, which must undo the first one pixel for pixel.
    Painter = std::make_unique<QPainter>(&Image);
    Dc = std::make_unique<TQtDeviceContext>(Painter.get());
    Dc->SetROP2(RopNotXorPen);
    Dc->SelectPen(TPen{PenSolid, 2, MakeColorRef(0, 0, 255)});
    Dc->SelectBrush(TBrush::Hollow());
    Dc->Rectangle(5, 5, 70, 50);
    Finish();
    QImage expected(80, 60, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.fillRect(QRect(0, 0, 20, 60), Qt::black);
    }
    // The result must be the plain white image with its black strip, unchanged by the two frames.
    EXPECT_EQ(Image, expected);
}

TEST_F(QtDeviceContextTest, GlyphsHaveTheirLeftEdgeAtXAndTheirBaselineAtY)
{
    const auto font = Dc->CreateFont(MusicSpec(8));
    Dc->SelectFont(font.get());
    Dc->SetBkMode(BkModeTransparent);
    Dc->SetTextAlign(TextAlignBaseline);
    Dc->TextOut(20, 30, "k");   // a filled note head, centred on its baseline
    // The width is taken before Drawn, because Drawn destroys the context.
    const int width = Dc->GetCharBlackBoxWidth('k');
    const TPixels drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    int left = 100, right = 0, top = 100, bottom = 0;
    for (const auto& [x, y] : drawn) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(left, 20);
    EXPECT_NEAR(right + 1 - left, width, 1);
    // (top + bottom + 1) / 2 is the middle of the inked rows counted inclusively. It lies on the
    // baseline y 30 within one pixel.
    EXPECT_NEAR((top + bottom + 1) / 2.0, 30, 1);
}

TEST_F(QtDeviceContextTest, TextAtTheTopStartsBelowY)
{
    TLogFont desc;
    desc.SetFaceName("Times New Roman");
    desc.Height = -16;
    const auto font = Dc->CreateFont(desc);
    Dc->SelectFont(font.get());
    Dc->SetBkMode(BkModeTransparent);
    Dc->SetTextColor(MakeColorRef(255, 0, 0));
    // No alignment is set here, and the ink starts at row 10 or below: the initial alignment puts
    // y at the top of the text cell.
    Dc->TextOut(5, 10, "Fine");
    const TTextSize size = Dc->GetTextExtent("Fine");
    Finish();
    bool red = false;
    for (int y = 0; y < Image.height(); ++y) {
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb p = Image.pixel(x, y);
            if (p == qRgb(255, 255, 255))
                continue;
            EXPECT_GE(y, 10);
            EXPECT_LT(y, 10 + size.Height);
            EXPECT_GE(x, 5);
            // Smoothed edges blend red with white, so any pixel that is strongly red counts as the
            // text colour.
            if (qRed(p) > 200 && qGreen(p) < 60)
                red = true;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_GT(size.Width, 16);
    EXPECT_GE(size.Height, 16);
}

TEST_F(QtDeviceContextTest, OpaqueTextFillsItsCellWithTheBackgroundColour)
{
    TLogFont desc;
    desc.SetFaceName("Times New Roman");
    desc.Height = -16;
    const auto font = Dc->CreateFont(desc);
    Dc->SelectFont(font.get());
    Dc->SetBkColor(MakeColorRef(0, 0, 255));
    // No SetBkMode call is made, yet the cell is filled with the blue background. So the initial
    // background mode fills, and the cell's top-left pixel at the text position (5, 10) is blue.
    Dc->TextOut(5, 10, "i");
    Finish();
    EXPECT_EQ(Image.pixel(5, 10), qRgb(0, 0, 255));
}

TEST_F(QtDeviceContextTest, MusicFontMeasuresAgreeWithTheRecordingContext)
{
    TRecordingDC recording;
    // This covers 25 staff spaces, 2 to 50. At each one, every glyph's black-box width must match
    // the recording context exactly.
    for (int s = 2; s <= 50; s += 2) {
        const auto qtFont = Dc->CreateFont(MusicSpec(s));
        const auto recFont = recording.CreateFont(MusicSpec(s));
        Dc->SelectFont(qtFont.get());
        recording.SelectFont(recFont.get());
        for (const char* c = "abcijkfdetszlmnopqrHGFJuvxwKyIDEghABCLMNOP0123456789"; *c; ++c) {
            const auto ch = static_cast<unsigned char>(*c);
            ASSERT_EQ(Dc->GetCharBlackBoxWidth(ch), recording.GetCharBlackBoxWidth(ch))
                << *c << " at staff space " << s;
        }
        EXPECT_EQ(Dc->GetTextExtent("12").Width, recording.GetTextExtent("12").Width) << s;
        EXPECT_EQ(Dc->GetTextExtent("3").Width, recording.GetTextExtent("3").Width) << s;
        // Deselecting comes before the end of the iteration destroys both fonts.
        Dc->SelectFont(nullptr);
        recording.SelectFont(nullptr);
    }
}

TEST_F(QtDeviceContextTest, TheFaceOfAMissingFontIsAnother)
{
    const auto music = Dc->CreateFont(MusicSpec(2));
    Dc->SelectFont(music.get());
    EXPECT_EQ(Dc->GetTextFace(), "QMSV15");
    TLogFont missing;
    missing.SetFaceName("No Such Face QM");
    missing.Height = -10;
    const auto other = Dc->CreateFont(missing);
    Dc->SelectFont(other.get());
    // The face reported is the one actually in use. An unknown face yields some other name that is
    // not empty.
    EXPECT_NE(Dc->GetTextFace(), "No Such Face QM");
    EXPECT_FALSE(Dc->GetTextFace().empty());
}

TEST_F(QtDeviceContextTest, SavedStatesComeBack)
{
    Dc->SelectPen(TPen{PenSolid, 1, MakeColorRef(255, 0, 0)});
    // The first save returns level 1. RestoreDC(-1) then brings back the red pen and the earlier
    // alignment, so the SetTextAlign result is checked against TextAlignTop.
    EXPECT_EQ(Dc->SaveDC(), 1);
    Dc->SelectPen(TPen{PenSolid, 1, MakeColorRef(0, 255, 0)});
    Dc->SetTextAlign(TextAlignBaseline);
    Dc->RestoreDC(-1);
    EXPECT_EQ(Dc->SetTextAlign(TextAlignTop), TextAlignTop);
    Dc->Line(0, 0, 4, 0);
    // Level 3 was never saved, so the restore must leave the red pen in place for the line already
    // drawn.
    Dc->RestoreDC(3);   // never saved: nothing
    Finish();
    EXPECT_EQ(Image.pixel(1, 0), qRgb(255, 0, 0));
}

TEST_F(QtDeviceContextTest, AFontDestroyedWhileSelectedLeavesNoDanglingState)
{
    auto font = Dc->CreateFont(MusicSpec(8));
    Dc->SelectFont(font.get());
    Dc->SaveDC();
    // The font is destroyed while it is both selected and saved. TextOut and RestoreDC must keep
    // working, and the note head must still be drawn.
    font.reset();
    Dc->SetBkMode(BkModeTransparent);
    Dc->SetTextAlign(TextAlignBaseline);
    Dc->TextOut(10, 30, "k");
    Dc->RestoreDC(-1);
    EXPECT_FALSE(Drawn().empty());
}

TEST(QtMeasuringDeviceContext, MeasuresWithoutAPaintDevice)
{
    TQtDeviceContext screen;
    // The context built from the screen context has no paint device. It must still measure, and
    // its drawing calls must do nothing harmful.
    auto memory = screen.CreateCompatibleDC();
    const auto font = memory->CreateFont(MusicSpec(8));
    memory->SelectFont(font.get());
    // 40 is the pixel height from MusicSpec(8). The black-box width must be the design width of
    // 'k' scaled to that height.
    EXPECT_EQ(memory->GetCharBlackBoxWidth('k'), FontUnitsToPixels(FindMusicFontChar('k')->Width(), 40));
    memory->TextOut(0, 0, "k");
    memory->Line(0, 0, 10, 10);
    memory->Arc(0, 0, 10, 10, 10, 5, 0, 5);
    memory->Rectangle(0, 0, 5, 5);
    memory->SelectFont(nullptr);
    // With no font selected, the text metrics still give a positive height.
    EXPECT_GT(memory->GetTextMetrics().Height, 0);
    // A painter that is not active draws nothing either.
    QPainter idle;
    TQtDeviceContext none(&idle);
    none.Line(0, 0, 5, 5);
    EXPECT_EQ(none.Painter(), nullptr);
}

TEST(QtSvgDeviceContext, DrawsGlyphsAsPaths)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(100, 60));
    svg.setViewBox(QRect(0, 0, 100, 60));
    {
        QPainter painter(&svg);
        TQtDeviceContext dc(&painter);
        const auto font = dc.CreateFont(MusicSpec(8));
        dc.SelectFont(font.get());
        dc.SetBkMode(BkModeTransparent);
        dc.SetTextAlign(TextAlignBaseline);
        dc.TextOut(10, 30, "ak");
        TLogFont text;
        text.SetFaceName("Times New Roman");
        text.Height = -16;
        const auto textFont = dc.CreateFont(text);
        dc.SelectFont(textFont.get());
        dc.TextOut(40, 30, "Fine");
        dc.Line(0, 10, 90, 10);
        dc.SelectFont(nullptr);
    }
    const QByteArray out = buffer.data();
    // Glyphs and text are written as paths, so the output carries no text element and no font
    // family name.
    EXPECT_TRUE(out.contains("<path"));
    EXPECT_FALSE(out.contains("QMSV15"));
    EXPECT_FALSE(out.contains("<text"));
}
