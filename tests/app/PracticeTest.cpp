// The window's practice tools: the Practice menu drives the session's
// settings, the status bar shows them, the metronome volume and count-in are
// remembered, and the Staves and Loop dialogs write what they show.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>

#include "app/AppTestFixture.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/PracticeControls.h"
#include "app/dialogs/LoopDialog.h"
#include "app/dialogs/StavesDialog.h"
#include "session/PracticeSongs.h"
#include "session/SongSession.h"
#include "support/SongWriter.h"
#include "uikit/StaticScoreView.h"

namespace {

// Fixture for the practice tools; it opens a song with three staves through the frame, the way a
// user would.
class PracticeTest : public AppTest {
protected:
    // findChild searches the frame's children and returns null if the frame has no practice
    // controls.
    TPracticeControls* Controls() const { return App->Frame()->findChild<TPracticeControls*>(); }

    void OpenPracticeSong()
    {
        const QString path = TempFile(QStringLiteral("practice.qms"));
        // The practice song is written to a temp file and opened through OpenByUser. processEvents
        // then lets the queued work finish before the session's score is checked.
        ASSERT_TRUE(WriteSongFile(*practice_songs::PracticeSong(), path.toLocal8Bit().constData(), 16, false));
        App->Frame()->OpenByUser(path);
        QCoreApplication::processEvents();
        ASSERT_NE(App->Session().Score(), nullptr);
        ASSERT_EQ(App->Session().Score()->StaffCount(), 3);
    }
};

TEST_F(PracticeTest, MenuChangesTheSessionAndTheStatusBarShowsIt)
{
    StartApp();
    OpenPracticeSong();
    TPracticeControls* controls = Controls();
    ASSERT_NE(controls, nullptr);
    // With neutral settings the practice status line is empty.
    EXPECT_TRUE(controls->StatusLine()->text().isEmpty());

    controls->TempoAction(75)->trigger();
    controls->MetronomeAction()->trigger();
    EXPECT_EQ(App->Session().Practice().TempoPercent, 75);
    EXPECT_TRUE(App->Session().Practice().Metronome);
    EXPECT_TRUE(controls->TempoAction(75)->isChecked());
    // The status line lists each active setting, joined by a separator.
    EXPECT_EQ(controls->StatusLine()->text(), QString::fromUtf8("Tempo 75% \xC2\xB7 Metronome"));
    // The time display counts the slower play.
    EXPECT_TRUE(App->Frame()->TimeText().endsWith(TQMPlayerFrame::FormatTime(App->Session().PlayedTotalMs() + 600)));

    controls->CmTranspose(2);
    EXPECT_EQ(App->Session().Practice().Transpose, 2);
    controls->CmReset();
    // Reset returns every practice setting to neutral, and the status line is empty again.
    EXPECT_TRUE(App->Session().Practice().IsNeutral());
    EXPECT_TRUE(controls->StatusLine()->text().isEmpty());
}

TEST_F(PracticeTest, TheViewShowsTheLoopAndItsStaffMenuMutes)
{
    StartApp();
    OpenPracticeSong();
    TStaticScoreView* view = App->Frame()->Client()->View();
    ASSERT_NE(view, nullptr);
    // The bars are selected from 3 back to 2; the loop is stored as {2, 3}, with the lower bar
    // first, and the view draws the same range.
    view->SelectBars(3, 2);
    Controls()->CmLoopSelection();
    EXPECT_EQ(App->Session().Practice().Loop, (TPracticeLoop{2, 3}));
    EXPECT_EQ(view->LoopBars(), (std::pair<int, int>{2, 3}));
    // Staff 1 is muted and staff 2 is soloed. With a solo active, staff 0 counts as silenced while
    // staff 2 plays.
    Controls()->ToggleStaff(1, false);
    Controls()->ToggleStaff(2, true);
    EXPECT_TRUE(App->Session().Practice().Staff(1).Mute);
    EXPECT_TRUE(App->Session().Practice().IsSilenced(0));
    EXPECT_FALSE(App->Session().Practice().IsSilenced(2));
    // Soloing staff 2 again turns its solo off.
    Controls()->ToggleStaff(2, true);
    EXPECT_FALSE(App->Session().Practice().Staff(2).Solo);
    Controls()->CmClearLoop();
    // After the loop is cleared, the view reports {0, 0}.
    EXPECT_EQ(view->LoopBars(), (std::pair<int, int>{0, 0}));
}

TEST_F(PracticeTest, CountInAndMetronomeVolumeAreRememberedForTheNextSong)
{
    StartApp();
    OpenPracticeSong();
    Controls()->CountInAction()->trigger();
    EXPECT_TRUE(App->Session().Practice().CountIn);
    QSettings file(IniPath(), QSettings::IniFormat);
    // The count-in is written to the settings file at once, as 1, without waiting for the program
    // to end.
    EXPECT_EQ(file.value(QStringLiteral("Practice/CountIn")).toInt(), 1);

    // A new start of the program and a song: the count-in is on again.
    StartApp();
    OpenPracticeSong();
    // After a new start and a new song, the count-in is read back from the settings file.
    EXPECT_TRUE(App->Session().Practice().CountIn);
    emit Controls()->Menu()->aboutToShow();   // the user opens the menu
    // The check mark and the status text are checked after the menu's aboutToShow has run.
    EXPECT_TRUE(Controls()->CountInAction()->isChecked());
    EXPECT_EQ(Controls()->StatusLine()->text(), QStringLiteral("Count-in"));
}

TEST(PracticeDialogs, StavesDialogWritesMuteSoloAndVolumeOnlyOnOk)
{
    auto score = practice_songs::PracticeSong();
    // One pass cancels and one accepts, each on fresh settings. Cancel must leave the settings
    // neutral even though boxes were changed.
    for (bool ok : {false, true}) {
        TPracticeSettings settings;
        TStavesDialog dialog(nullptr, *score, settings);
        ASSERT_EQ(dialog.RowCount(), 3);
        dialog.MuteBox(1)->setChecked(true);
        dialog.SoloBox(2)->setChecked(true);
        dialog.VolumeBox(0)->setValue(90);
        ok ? dialog.accept() : dialog.reject();
        if (!ok) {
            EXPECT_TRUE(settings.IsNeutral());
            continue;
        }
        EXPECT_TRUE(settings.Staff(1).Mute);
        EXPECT_TRUE(settings.Staff(2).Solo);
        EXPECT_EQ(settings.Staff(0).Volume, 90);
        // Pan was not touched in the dialog and keeps -1.
        EXPECT_EQ(settings.Staff(0).Pan, -1);
        // Staff 0 is silenced because staff 2 holds the solo.
        EXPECT_TRUE(settings.IsSilenced(0));
        // Validate returns an empty string, with no complaint, for what the dialog wrote.
        EXPECT_EQ(settings.Validate(3, 8), "");
    }
}

TEST(PracticeDialogs, LoopDialogKeepsFromBeforeToAndClears)
{
    TPracticeSettings settings;
    {
        TLoopDialog dialog(nullptr, 8, settings);
        // The bar boxes stay disabled until Loop is ticked.
        EXPECT_FALSE(dialog.FromBox()->isEnabled());
        dialog.LoopBox()->setChecked(true);
        dialog.ToBox()->setValue(4);
        dialog.FromBox()->setValue(6);   // pushes To along
        // A From value past To pushes To up to the same bar, so From is never after To.
        EXPECT_EQ(dialog.ToBox()->value(), 6);
        dialog.FromBox()->setValue(3);
        dialog.TimesBox()->setValue(2);
        dialog.accept();
    }
    // Each dialog lives in its own block, so it is destroyed before the settings are checked. From
    // 3 and To 6 are kept, with 2 repeats.
    EXPECT_EQ(settings.Loop, (TPracticeLoop{3, 6}));
    EXPECT_EQ(settings.RepeatCount, 2);
    {
        TLoopDialog dialog(nullptr, 8, settings);
        // A new dialog starts from the saved loop.
        EXPECT_EQ(dialog.FromBox()->value(), 3);
        dialog.LoopBox()->setChecked(false);
        dialog.accept();
    }
    // Accepting with Loop unticked clears the loop.
    EXPECT_FALSE(settings.Loop.IsSet());
}

}   // namespace
