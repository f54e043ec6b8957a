// The score view inside the main window: a zoom by Ctrl+wheel is the user's
// zoom of the song, remembered as the menu's is.
#include <QApplication>
#include <QWheelEvent>

#include "AppTestFixture.h"
#include "AppTestSongs.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "uikit/StaticScoreView.h"

namespace {

class ScoreViewWindowTest : public AppTest { };

TEST_F(ScoreViewWindowTest, CtrlWheelZoomIsRememberedForTheSong)
{
    const QString song = TempFile(QStringLiteral("wheel.qms"));
    ASSERT_TRUE(WriteShortSong(song, "Wheel Me", 12));
    StartApp();
    App->Frame()->resize(900, 600);
    App->Frame()->show();
    ASSERT_TRUE(App->Client()->OpenSong(song));
    TStaticScoreView* view = App->Client()->View();
    const int zoom = view->Zoom();
    const QPointF at(200, 60);
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    ASSERT_EQ(view->Zoom(), zoom + 4);
    // Another song and back in the same run; then in a new run.
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    ASSERT_TRUE(App->Client()->OpenSong(song));
    EXPECT_EQ(App->Client()->View()->Zoom(), zoom + 4);
    App->Frame()->close();
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(song));
    EXPECT_EQ(App->Client()->View()->Zoom(), zoom + 4);
}

}   // namespace
