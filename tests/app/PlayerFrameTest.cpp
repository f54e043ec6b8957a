// The main frame: menus, accelerators, hints, the toolbar, the status bar
// and its time field, dropped files and the settings it keeps.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "AppTestFixture.h"
#include "AppTestSongs.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "model/MusicScore.h"

namespace {

using PlayerFrameTest = AppTest;

TEST_F(PlayerFrameTest, TimeFormat)
{
    // Worked cases: 999 ms is cut down to 0:00, not rounded up. 3,599,999 ms is 59:59. 3,725,000
    // ms gives "1:2:05", with hours, then minutes without padding, then seconds in two digits.
    // 36,000,000 ms gives "10:0:00".
    const struct {
        uint32_t Ms;
        const char* Text;
    } cases[] = {{0, "0:00"},
                 {999, "0:00"},
                 {60100, "1:00"},
                 {59 * 60000 + 59999, "59:59"},
                 {3600000 + 2 * 60000 + 5000, "1:2:05"},
                 {10 * 3600000u, "10:0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TQMPlayerFrame::FormatTime(c.Ms), QString::fromLatin1(c.Text)) << c.Ms;
}

TEST_F(PlayerFrameTest, TimeDisplayAddsTheTailToTheTotal)
{
    StartApp();
    TQMPlayerFrame* frame = App->Frame();
    // The total is 59,500 ms, which FormatTime alone shows as 0:59. The display shows 1:00, so a
    // tail is added first; with the 600 ms used in the practice test, 59,500 + 600 = 60,100 ms,
    // which formats as 1:00.
    frame->ResetTimeDisplay(59500);
    EXPECT_EQ(frame->TimeText(), QStringLiteral("0:00 / 1:00"));
    frame->StartClock();
    EXPECT_EQ(frame->TimeText(), QStringLiteral("0:00 / 1:00"));
    frame->ShowZero();
    EXPECT_EQ(frame->TimeText(), QStringLiteral("0:00 / 1:00"));
    // The elapsed part depends on the running clock, so only the total is checked after
    // UpdatePlay.
    frame->UpdatePlay();
    EXPECT_TRUE(frame->TimeText().endsWith(QStringLiteral(" / 1:00")));
}

TEST_F(PlayerFrameTest, MenusAndAccelerators)
{
    StartApp();
    TQMPlayerFrame* frame = App->Frame();
    QStringList menus;
    for (QAction* a : frame->menuBar()->actions())
        menus << a->text();
    // Menu titles keep their & mnemonic markers.
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Tools", "&Practice", "&Help"}));
    const struct {
        int Id;
        const char* Text;
    } items[] = {{102, "&Open..."}, {103, "&Info..."},  {105, "&History..."},     {104, "E&xit"},
                 {121, "Zoom &In"}, {122, "Zoom &Out"}, {32040, "&Status Bar"},   {20304, "&Toolbars..."},
                 {131, "&Play"},    {132, "&Stop"},     {133, "Sound &Settings"}, {134, "&Options..."},
                 {141, "&Help..."}, {142, "&About..."}};
    // Action(id) must find an action for every numeric command id in the table; a missing one
    // stops the test with that id.
    for (const auto& item : items) {
        QAction* a = frame->Action(item.Id);
        ASSERT_NE(a, nullptr) << item.Id;
        EXPECT_EQ(a->text(), QString::fromLatin1(item.Text));
    }
    // Zoom In and Zoom Out each have two shortcuts, with and without Alt, so they are checked
    // through shortcuts() rather than shortcut().
    EXPECT_TRUE(frame->Action(121)->shortcuts().contains(QKeySequence(Qt::Key_Plus)));
    EXPECT_TRUE(frame->Action(121)->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Plus)));
    EXPECT_TRUE(frame->Action(122)->shortcuts().contains(QKeySequence(Qt::Key_Minus)));
    EXPECT_TRUE(frame->Action(122)->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Minus)));
    EXPECT_EQ(frame->Action(102)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(frame->Action(103)->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(frame->Action(141)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(frame->Action(104)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(frame->Action(131)->shortcut(), QKeySequence(Qt::Key_F5));
    // Stop answers to both F6 and Escape.
    EXPECT_TRUE(frame->Action(132)->shortcuts().contains(QKeySequence(Qt::Key_F6)));
    EXPECT_TRUE(frame->Action(132)->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
}

TEST_F(PlayerFrameTest, HintsAndToolbar)
{
    StartApp();
    TQMPlayerFrame* frame = App->Frame();
    EXPECT_EQ(frame->Action(102)->statusTip(), QStringLiteral("Open another song"));
    // The tool tip is the hint plus the shortcut in parentheses.
    EXPECT_EQ(frame->Action(102)->toolTip(), QStringLiteral("Open another song (Ctrl+O)"));
    EXPECT_EQ(frame->Action(132)->statusTip(),
              QStringLiteral("Stop playing the song or send all notes off when not playing"));
    // Stop's tool tip names Esc, not F6, although both keys work.
    EXPECT_EQ(frame->Action(132)->toolTip(), QStringLiteral("Stop Play (Esc)"));
    EXPECT_EQ(frame->Action(105)->statusTip(), QStringLiteral("View a list of recently open songs"));
    EXPECT_EQ(frame->Action(134)->statusTip(), QStringLiteral("Options"));

    QToolBar* tools = frame->Toolbar();
    EXPECT_EQ(tools->windowTitle(), QStringLiteral("Tools"));
    EXPECT_TRUE(tools->isMovable());
    EXPECT_TRUE(tools->isFloatable());
    QList<int> ids;
    for (QAction* a : tools->actions())
        ids << (a->isSeparator() ? 0 : a->data().toInt());
    // History, Exit, Options and the Help items are in the menus only, not on the toolbar.
    EXPECT_EQ(ids, (QList<int>{102, 103, 0, 121, 122, 0, 131, 132, 0, 133}));
    for (QAction* a : tools->actions()) {
        if (!a->isSeparator()) {
            // Every button that is not a separator must have an icon; a failure reports the
            // command id.
            EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
        }
    }
}

TEST_F(PlayerFrameTest, ZoomCommandsStepByTwo)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    TMusicScore* score = App->Client()->CurrentScore();
    const int zoom = score->Zoom;
    App->Frame()->Action(121)->trigger();
    // One Zoom In adds 2; the two Zoom Outs then take 4 away, which leaves the zoom 2 below the
    // start.
    EXPECT_EQ(score->Zoom, zoom + 2);
    App->Frame()->Action(122)->trigger();
    App->Frame()->Action(122)->trigger();
    EXPECT_EQ(score->Zoom, zoom - 2);
}

TEST_F(PlayerFrameTest, StatusBarIsKeptAcrossRuns)
{
    StartApp();
    EXPECT_FALSE(App->Frame()->statusBar()->isHidden());
    App->Frame()->Action(32040)->trigger();
    EXPECT_TRUE(App->Frame()->statusBar()->isHidden());
    // StartApp builds a new app on the same settings file, so the hidden status bar must come back
    // hidden, with its menu item unchecked.
    StartApp();
    EXPECT_TRUE(App->Frame()->statusBar()->isHidden());
    EXPECT_FALSE(App->Frame()->Action(32040)->isChecked());
    App->Frame()->Action(32040)->trigger();
    EXPECT_FALSE(App->Frame()->statusBar()->isHidden());
    StartApp();
    EXPECT_FALSE(App->Frame()->statusBar()->isHidden());
}

TEST_F(PlayerFrameTest, OptionsAreWrittenAtTheEndAndDeletingTheFileGivesDefaults)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    App->Options() = {1, 1};
    App->Frame()->Action(32040)->trigger();
    // Options and the status bar are written when the app terminates, which is why both survive
    // into the next start.
    App->Terminate();
    StartApp();
    EXPECT_EQ(App->Options().AutoPlay, 1);
    EXPECT_EQ(App->Options().AutoRepeat, 1);
    // The history is read by an explicit LoadHistory call before it is checked.
    App->LoadHistory();
    EXPECT_FALSE(App->History().At(0).IsFree());
    App.reset();

    // The old app is dropped before its settings file is deleted, so the next start finds no file
    // and uses defaults: both options 0, the status bar shown, and every history entry free.
    ASSERT_TRUE(QFile::remove(IniPath()));
    StartApp();
    EXPECT_EQ(App->Options().AutoPlay, 0);
    EXPECT_EQ(App->Options().AutoRepeat, 0);
    EXPECT_FALSE(App->Frame()->statusBar()->isHidden());
    App->LoadHistory();
    for (int i = 0; i < THistoryEntry::Count; ++i)
        EXPECT_TRUE(App->History().At(i).IsFree());
}

TEST_F(PlayerFrameTest, DroppingThreeFilesOpensTheFirst)
{
    StartApp();
    const QString a = TempFile(QStringLiteral("first.qms"));
    const QString b = TempFile(QStringLiteral("second.qms"));
    const QString c = TempFile(QStringLiteral("third.qms"));
    ASSERT_TRUE(WriteShortSong(a, "First"));
    ASSERT_TRUE(WriteShortSong(b, "Second"));
    ASSERT_TRUE(WriteShortSong(c, "Third"));
    App->SetCloseRequest(true);
    EXPECT_TRUE(App->Frame()->acceptDrops());
    // Only the first of the three dropped files is opened. It clears the close request and makes
    // the only history entry, which is why entry 1 stays free.
    EXPECT_TRUE(App->Frame()->OpenDropped({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)}));
    EXPECT_TRUE(Messages.Messages.empty());
    EXPECT_EQ(App->Client()->TitleLine()->text(), QStringLiteral("First"));
    // The caption is built from the base name without its extension.
    EXPECT_EQ(App->Frame()->windowTitle(), QStringLiteral("first - QMPlayer"));
    EXPECT_FALSE(App->CloseRequest());
    EXPECT_STREQ(App->History().At(0).Title, "First");
    EXPECT_TRUE(App->History().At(1).IsFree());
}

TEST_F(PlayerFrameTest, OpenDialogFilterListsBothCases)
{
    const QString filter = TQMPlayerFrame::OpenFilter();
    // Each extension is listed in upper and in lower case, so both spellings match.
    for (const char* ext : {"*.QMS", "*.MID", "*.RMI", "*.KAR", "*.qms", "*.mid", "*.rmi", "*.kar"})
        EXPECT_TRUE(filter.contains(QString::fromLatin1(ext))) << ext;
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Song Files")));
}

TEST_F(PlayerFrameTest, CaptionFromThePath)
{
    // Only the last extension is removed: "My Song.v2.qms" becomes "My Song.v2". An empty path
    // gives "Untitled".
    EXPECT_EQ(TQMPlayerApp::CaptionFor(QStringLiteral("/a/b/My Song.v2.qms")), QStringLiteral("My Song.v2 - QMPlayer"));
    EXPECT_EQ(TQMPlayerApp::CaptionFor({}), QStringLiteral("Untitled - QMPlayer"));
}

}   // namespace
