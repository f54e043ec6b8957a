// The device context in a widget's paint event draws like it does on an
// image, raster operations included.
#include "platform/qt/QtDeviceContext.h"

#include "render/MusicFontMetrics.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Draws a black line, a music note head, and a 2-pixel blue NotXorPen frame one pixel inside the
// edges. The frame does not meet the line or the head at the pixels checked below.
class TSampleWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // The context wraps the widget's own painter, which lives only for this paint event.
        TQtDeviceContext dc(&painter);
        dc.Line(2, 4, 30, 4);
        TLogFont desc;
        desc.SetFaceName(MusicFontFaceName);
        desc.Height = -40;
        const auto font = dc.CreateFont(desc);
        dc.SelectFont(font.get());
        dc.SetBkMode(BkModeTransparent);
        dc.SetTextAlign(TextAlignBaseline);
        dc.TextOut(10, 30, "k");
        dc.SelectFont(nullptr);
        dc.SetROP2(RopNotXorPen);
        dc.SelectPen(TPen{PenSolid, 2, MakeColorRef(0, 0, 255)});
        dc.SelectBrush(TBrush::Hollow());
        // The frame comes last, so it is combined with the finished white background and line.
        dc.Rectangle(1, 1, width() - 1, height() - 1);
    }
};

}   // namespace

TEST(QtWidgetDeviceContext, PaintsInAPaintEvent)
{
    TSampleWidget widget;
    widget.resize(60, 50);
    // grab renders the widget through paintEvent without showing it.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), 60);
    // (15, 4) lies on the line from x 2. (30, 4) is white because the end point 30 is left out.
    EXPECT_EQ(image.pixel(15, 4), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(30, 4), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(14, 30), qRgb(0, 0, 0));    // inside the note head
    EXPECT_EQ(image.pixel(30, 1), qRgb(0, 0, 255));   // the frame on white
}
