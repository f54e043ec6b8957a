// The score with every item kind drawn as the client area shows it, at
// several zooms, compared with reference images within a tolerance.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

#include "AllItemsScore.h"
#include "platform/qt/QtDeviceContext.h"
#include "render/ScoreViewState.h"
#include "render/StaffColorHandles.h"
#include "uikit/ClientAreaPainter.h"
#include "uikit/SongTextLines.h"

#include "ImageCompare.h"

namespace {

// Paints the score into a white RGB32 image of the given size. The view gets the area that the
// text lines leave free. The zoom is applied before any move, and the view moves to time at only
// when at is greater than 0.
QImage Snapshot(TMusicScore& score, int zoom, QSize size, int at)
{
    // One set of text lines both sizes the view area and is passed to PaintClientArea, so the
    // title block and the score cannot disagree.
    const TSongTextLines lines(score, TClientTextHeights{24, 14, 10});
    const QRect area = lines.ViewRect(size);
    TQtDeviceContext screen;
    TStaffColorHandles colors;
    TNullViewHost host;
    TScoreViewState view(&score, &colors, &screen, area.width(), area.height());
    view.SetHost(&host);
    view.SetShowNames(true);
    view.SetScore(&score);
    view.SetZoom(zoom);
    if (at > 0)
        view.MoveToTime(at);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintClientArea(painter, size, lines, view);
    return image;
}

// One parameter set: zoom, image size, time to move to, and the file name used for both the output
// and the reference image.
struct TCase {
    int Zoom;
    int Width, Height, At;
    const char* Name;
};

class AllItemsSnapshotTest : public ::testing::TestWithParam<TCase> { };

TEST_P(AllItemsSnapshotTest, MatchesTheReference)
{
    const TCase& c = GetParam();
    // Each case builds a fresh score, so no case sees what another did to the view or the score.
    std::unique_ptr<TMusicScore> score(allitems::MakeAllItemsScore());
    const QImage got = Snapshot(*score, c.Zoom, QSize(c.Width, c.Height), c.At);
    // Saved before the reference check, so the image is written even when the reference is missing
    // or the comparison fails.
    got.save(QString(QM_TEST_OUTPUT_DIR) + "/" + c.Name);
    const QImage want(QString(QM_SOURCE_DIR) + "/tests/uikit/data/" + c.Name);
    ASSERT_FALSE(want.isNull()) << "no reference " << c.Name;
    // With 2400 by 420 pixels, fewer than 5,040 pixels may differ by more than a quarter of the
    // grey range.
    EXPECT_LT(DifferentShare(got, want), 0.005) << c.Name;
}

// Names come from the zoom alone; the three cases have different zooms, so the names stay unique.
INSTANTIATE_TEST_SUITE_P(Zooms, AllItemsSnapshotTest,
                         ::testing::Values(TCase{8, 2400, 420, 0, "all-items-z8.png"},
                                           TCase{12, 2400, 560, 3840, "all-items-z12.png"},
                                           TCase{20, 1600, 900, 0, "all-items-z20.png"}),
                         [](const ::testing::TestParamInfo<TCase>& info) {
                             return "Zoom" + std::to_string(info.param.Zoom);
                         });

}   // namespace
