// Frame commands that open the dialogs, driven while the dialog runs.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "AppTestFixture.h"
#include "AppTestSongs.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/dialogs/FileHistoryDialog.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/dialogs/SongInfoDialog.h"
#include "app/dialogs/ToolbarListDialog.h"
#include "model/MusicScore.h"

namespace {

using PlayerFrameDialogsTest = AppTest;

// Runs act on the modal dialog of type D as soon as it is up.
template <class D>
void WhenShown(std::function<void(D*)> act)
{
    // A modal dialog's exec blocks the command that opens it, so a parentless timer polls every 5
    // ms from inside the dialog's event loop. If the dialog never appears, the timer keeps
    // running.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // qobject_cast returns null while no modal widget is up, or while the modal widget is of
        // another type.
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // The timer is stopped before act runs, so act runs once even if it spins the event
            // loop. deleteLater frees the timer afterwards.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

TEST_F(PlayerFrameDialogsTest, HistoryOpensTheChosenEntry)
{
    StartApp();
    const QString a = TempFile(QStringLiteral("alpha.qms"));
    const QString b = TempFile(QStringLiteral("beta.qms"));
    ASSERT_TRUE(WriteShortSong(a, "Alpha"));
    ASSERT_TRUE(WriteShortSong(b, "Beta"));
    ASSERT_TRUE(App->Client()->OpenSong(a));
    ASSERT_TRUE(App->Client()->OpenSong(b));
    // The close request is set here so that the test can show that opening a song from the history
    // clears it.
    App->SetCloseRequest(true);
    WhenShown<TFileHistoryDialog>([](TFileHistoryDialog* d) {
        ASSERT_GE(d->List()->topLevelItemCount(), 2);
        // Entry 1 is the older song, Alpha, because Beta was opened last and sits at entry 0.
        d->List()->setCurrentItem(d->List()->topLevelItem(1));
        d->accept();
    });
    App->Frame()->CmHistory();
    EXPECT_EQ(App->Client()->TitleLine()->text(), QStringLiteral("Alpha"));
    EXPECT_FALSE(App->CloseRequest());
    // The chosen song moves to the front of the history: Alpha is now at entry 0 and Beta at entry
    // 1.
    EXPECT_STREQ(App->History().At(0).Title, "Alpha");
    EXPECT_STREQ(App->History().At(1).Title, "Beta");
}

TEST_F(PlayerFrameDialogsTest, OptionsCancelKeepsThemAndOkWrites)
{
    StartApp();
    WhenShown<TOptionsDialog>([](TOptionsDialog* d) {
        d->AutoRepeatBox()->setChecked(true);
        // Cancel discards the ticked box, so AutoRepeat stays 0.
        d->reject();
    });
    App->Frame()->CmOptions();
    EXPECT_EQ(App->Options().AutoRepeat, 0);
    WhenShown<TOptionsDialog>([](TOptionsDialog* d) {
        d->AutoRepeatBox()->setChecked(true);
        d->accept();
    });
    App->Frame()->CmOptions();
    // OK writes only the box that was changed; AutoPlay keeps its 0.
    EXPECT_EQ(App->Options().AutoRepeat, 1);
    EXPECT_EQ(App->Options().AutoPlay, 0);
}

TEST_F(PlayerFrameDialogsTest, ToolbarListHidesTheToolbar)
{
    StartApp();
    App->Frame()->show();
    // The frame must be shown and its events processed before the toolbar can report itself
    // visible.
    QCoreApplication::processEvents();
    ASSERT_TRUE(App->Frame()->Toolbar()->isVisible());
    WhenShown<TToolbarListDialog>([](TToolbarListDialog* d) {
        ASSERT_EQ(d->List()->count(), 1);
        EXPECT_EQ(d->List()->item(0)->text(), QStringLiteral("Tools"));
        // Clearing the selection of the only entry, "Tools", hides that toolbar once the dialog is
        // accepted.
        d->List()->item(0)->setSelected(false);
        d->accept();
    });
    App->Frame()->CmToolbars();
    EXPECT_FALSE(App->Frame()->Toolbar()->isVisible());
}

TEST_F(PlayerFrameDialogsTest, InfoShowsTheCurrentSong)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    QString title, author;
    WhenShown<TSongInfoDialog>([&title, &author](TSongInfoDialog* d) {
        title = d->TitleEdit()->text();
        author = d->AuthorEdit()->text();
        d->accept();
    });
    // The dialog is opened by triggering the menu action found by its id, the same path a click
    // takes.
    App->Frame()->Action(TQMPlayerFrame::CmInfoId)->trigger();
    EXPECT_EQ(title, QStringLiteral("Greensleeves"));
    EXPECT_EQ(author, QStringLiteral("Traditional"));
}

TEST_F(PlayerFrameDialogsTest, CircledBarNumbersEveryFiveBars)
{
    StartApp();
    const QString path = TempFile(QStringLiteral("numbers.qms"));
    ASSERT_TRUE(WriteShortSong(path, "Numbers", 24, 2));
    ASSERT_TRUE(App->Client()->OpenSong(path));
    // The style and interval are read back from the score loaded from the written file, not from
    // the writer.
    EXPECT_EQ(App->Client()->CurrentScore()->MeasureNumberStyle, 2);
    EXPECT_EQ(App->Client()->CurrentScore()->MeasureNumberInterval, 5);
}

}   // namespace
