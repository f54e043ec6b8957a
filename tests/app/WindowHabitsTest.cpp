// The window as users expect it: failures with reasons, exports, the keys of
// every desktop program, remembered geometry and zoom, recent files.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "AppTestFixture.h"
#include "AppTestSongs.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/SongExport.h"
#include "app/dialogs/HelpWindow.h"
#include "mididev/SoundSetup.h"
#include "uikit/LongTaskProgressDialog.h"
#include "uikit/StaticScoreView.h"

namespace {

class WindowHabitsTest : public AppTest {
protected:
    // Returns the first n bytes, or an empty array if the file cannot be opened, so a missing file
    // just fails the startsWith checks.
    QByteArray Head(const QString& path, int n = 16)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(n) : QByteArray();
    }
    // Files in the folder, hidden ones included (the temporary files are hidden).
    QStringList FilesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(WindowHabitsTest, EveryOpenFailureSaysWhy)
{
    StartApp();
    const QString song = TempFile(QStringLiteral("song.qms"));
    ASSERT_TRUE(WriteShortSong(song, "Cut Song", 40));
    QFile full(song);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    // Dropping the last 7 bytes of a freshly written song gives a cut whose end offset is known
    // exactly: a 500-byte file gives cut 493, and that number must appear in the reason.
    const int cut = int(bytes.size()) - 7;
    QFile packedFile(Example("ode-to-joy.qms"));   // compressed
    ASSERT_TRUE(packedFile.open(QIODevice::ReadOnly));
    const QByteArray packed = packedFile.readAll();
    ASSERT_TRUE(packed.startsWith("[QMZ]"));
    // Halving the compressed example puts the cut inside its packed data, which the reason must
    // say.
    const int packedCut = int(packed.size()) / 2;
    const struct {
        const char* Name;
        QByteArray Bytes;
        bool Create;
        const char* Headline;   // empty: the path
        QString Reason;
    } cases[] = {
        {"missing.qms", {}, false, "", QStringLiteral("The file does not exist.")},
        {"empty.qms", {}, true, "", QStringLiteral("The file is empty (0 bytes).")},
        {"letter.qms", "Dear friend,\nhere is the song.\n", true, "", QStringLiteral("it looks like plain text")},
        {"cut.qms", bytes.left(cut), true, "", QStringLiteral("The file is cut short: it ends at byte %1").arg(cut)},
        // Not offered the text-mode repair, which cannot help it.
        {"cutpacked.qms", packed.left(packedCut), true, "",
         QStringLiteral("it ends at byte %1, in the middle of its compressed song data").arg(packedCut)},
        {"missing.mid", {}, false, "This file failed to open.", QStringLiteral("The file does not exist.")},
        {"letter.mid", "not music\n", true, "This file holds no MIDI data",
         QStringLiteral("This is not a MIDI file: it looks like plain text.")},
    };
    // For each case the file is created if needed and the recorded messages are cleared. Exactly
    // one error (not a question) must follow, with the headline first, then a blank line, then the
    // reason.
    for (const auto& c : cases) {
        const QString path = TempFile(QString::fromLatin1(c.Name));
        if (c.Create) {
            ASSERT_TRUE(WriteBytes(path, c.Bytes));
        }
        Messages.Messages.clear();
        EXPECT_FALSE(App->Client()->OpenSong(path)) << c.Name;
        ASSERT_EQ(Messages.Messages.size(), 1u) << c.Name;
        const TRecordedMessage& m = Messages.Messages[0];
        EXPECT_FALSE(m.Question) << c.Name;
        EXPECT_EQ(m.Caption, QStringLiteral("Error - Could not open")) << c.Name;
        // An empty headline means the text starts with the path itself. Otherwise it starts with
        // "File: " and the path, and the headline comes later.
        const QString headline = *c.Headline ? QString::fromLatin1(c.Headline) : path;
        EXPECT_TRUE(m.Text.startsWith(*c.Headline ? QStringLiteral("File: ") + path : path)) << m.Text.toStdString();
        EXPECT_TRUE(m.Text.contains(headline)) << m.Text.toStdString();
        // The reason is looked for only after the first blank line, so words in the headline
        // cannot satisfy it.
        const qsizetype gap = m.Text.indexOf(QStringLiteral("\n\n"));
        ASSERT_GT(gap, 0) << c.Name << ": no reason line in " << m.Text.toStdString();
        EXPECT_TRUE(m.Text.mid(gap + 2).contains(c.Reason)) << m.Text.toStdString();
    }
    // After every failed open the welcome score must still be shown, so a failure does not replace
    // what is displayed.
    EXPECT_TRUE(App->Client()->ShowsWelcomeScore());
}

TEST_F(WindowHabitsTest, ExportsWriteEveryFormat)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    const QString folder = TempFile(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        TExportKind Kind;
        const char* Name;
        QByteArray Magic;
    } cases[] = {
        {TExportKind::Midi, "song.mid", "MThd"},
        {TExportKind::Png, "song.png", "\x89PNG"},
        {TExportKind::Svg, "song.svg", "<?xml"},
        {TExportKind::MusicXml, "song.musicxml", "<?xml"},
    };
    for (const auto& c : cases) {
        const QString path = folder + u'/' + QString::fromLatin1(c.Name);
        // Each export must succeed and its file must begin with that format's signature bytes.
        EXPECT_TRUE(App->Frame()->ExportTo(c.Kind, path)) << c.Name;
        EXPECT_TRUE(Head(path).startsWith(c.Magic)) << c.Name;
    }
    for (const TRecordedMessage& m : Messages.Messages)
        ADD_FAILURE() << m.Caption.toStdString() << ": " << m.Text.toStdString();
    // FilesIn counts hidden files, so exactly four means no temporary file was left beside the
    // exports.
    EXPECT_EQ(FilesIn(folder).size(), 4) << FilesIn(folder).join(u' ').toStdString();

    // The picture holds the whole band, far wider than the window shows.
    const QImage band(folder + QStringLiteral("/song.png"));
    ASSERT_FALSE(band.isNull());
    // The picture must be more than three times as wide as the score view. For a 600-pixel view,
    // the PNG must be over 1800 pixels wide.
    EXPECT_GT(band.width(), 3 * App->Client()->View()->width());
    EXPECT_GT(band.height(), 100);
}

TEST_F(WindowHabitsTest, ExportSuggestsTheSongsName)
{
    // With a path, the file's own base name wins over the title, and only the extension changes.
    EXPECT_EQ(SuggestedExportName(QStringLiteral("/music/ode-to-joy.qms"), QStringLiteral("Ode"), TExportKind::Wav),
              QStringLiteral("ode-to-joy.wav"));
    // The slash becomes a dash and the trailing space is trimmed. With neither path nor title, the
    // name falls back to "score".
    EXPECT_EQ(SuggestedExportName({}, QStringLiteral("A/B Song "), TExportKind::Png), QStringLiteral("A-B Song.png"));
    EXPECT_EQ(SuggestedExportName({}, {}, TExportKind::MusicXml), QStringLiteral("score.musicxml"));
}

TEST_F(WindowHabitsTest, AFailedExportSaysWhyAndLeavesNoFile)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    // No such folder.
    const QString nowhere = TempFile(QStringLiteral("absent/song.mid"));
    // Exporting into a folder that does not exist must fail with one message captioned for the
    // format, and must create nothing.
    EXPECT_FALSE(App->Frame()->ExportTo(TExportKind::Midi, nowhere));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].Caption, QStringLiteral("Export MIDI"));
    EXPECT_TRUE(Messages.Messages[0].Text.contains(QStringLiteral("does not exist")))
        << Messages.Messages[0].Text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A write that fails half way: the old file stays, no partial file is left.
    const QString folder = TempFile(QStringLiteral("keep"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/song.png");
    ASSERT_TRUE(WriteBytes(target, "old picture"));
    Messages.Messages.clear();
    // The writer puts part of the data into the temporary path and then reports failure with a
    // reason. The target must keep its old contents, and the temporary file must be gone.
    const bool written = WriteThroughTempFile(
        target,
        [](const QString& temp, QString* why) {
            QFile part(temp);
            part.open(QIODevice::WriteOnly);
            part.write("half a picture");
            *why = QStringLiteral("The disk is full.");
            return false;
        },
        nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Head(target, 64), QByteArray("old picture"));
    EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("song.png")});
}

TEST_F(WindowHabitsTest, WavExportCanBeCancelledAndLeavesNothing)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    const QString folder = TempFile(QStringLiteral("wav"));
    ASSERT_TRUE(QDir().mkpath(folder));
    int windows = 0;
    // The hook runs when the progress window appears. Asking to cancel from there stops the WAV
    // export at its first progress window.
    App->Frame()->SetExportProgressHook([&windows](TLongTaskProgressDialog& progress) {
        ++windows;
        progress.RequestCancel();
    });
    EXPECT_FALSE(App->Frame()->ExportTo(TExportKind::Wav, folder + QStringLiteral("/song.wav")));
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(FilesIn(folder).isEmpty()) << FilesIn(folder).join(u' ').toStdString();
    // A cancel is the user's own doing: no message.
    for (const TRecordedMessage& m : Messages.Messages)
        EXPECT_NE(m.Caption, QStringLiteral("Export WAV")) << m.Text.toStdString();

    // A real WAV render needs a General MIDI soundfont. Without one, only the cancel path is
    // checked.
    if (FindDefaultSoundFont().empty())
        GTEST_SKIP() << "no General MIDI soundfont installed: the WAV export itself is not tried";
    // Clearing the hook lets the second export run to the end, so song.wav must be the only file
    // in the folder.
    App->Frame()->SetExportProgressHook({});
    EXPECT_TRUE(App->Frame()->ExportTo(TExportKind::Wav, folder + QStringLiteral("/song.wav")));
    EXPECT_TRUE(Head(folder + QStringLiteral("/song.wav")).startsWith("RIFF"));
    EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("song.wav")});
}

TEST_F(WindowHabitsTest, CtrlQQuits)
{
    StartApp();
    App->Frame()->show();
    // The window must be exposed and active, or the key click would not reach its shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(App->Frame()));
    App->Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(App->Frame()));
    QTest::keyClick(App->Frame(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(App->Frame()->isVisible());
}

TEST_F(WindowHabitsTest, HelpClosesWithEscAndCtrlWAndGoesBackWithAltLeft)
{
    StartApp();
    // Each key combination is tried on a freshly shown help window.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
        THelpWindow::ShowContents(App->Frame());
        QPointer<QWidget> help = THelpWindow::Window();
        ASSERT_TRUE(help);
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help, keys.key(), keys.keyboardModifiers());
        // Closing may delete the window later. Flushing the deferred deletes lets the QPointer
        // become null, so either a deleted or a hidden window passes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(help.isNull() || !help->isVisible()) << keys.toCombined();
    }

    THelpWindow::ShowContents(App->Frame());
    QTextBrowser* browser = THelpWindow::Browser();
    ASSERT_NE(browser, nullptr);
    const QUrl contents = browser->source();
    // Showing a topic in the same window adds a history step, which must enable the back button.
    THelpWindow::ShowTopic(App->Frame(), QStringLiteral("options"));
    ASSERT_NE(browser->source(), contents);
    auto* back = THelpWindow::Window()->findChild<QToolButton*>(QStringLiteral("HelpBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(THelpWindow::Window()));
    // Alt+Left must return to the contents page, and Alt+Right must go forward to the topic again.
    QTest::keyClick(THelpWindow::Window(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(browser->source(), contents);
    QTest::keyClick(THelpWindow::Window(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(browser->source(), QUrl(THelpWindow::TopicUrl(QStringLiteral("options"))));
    // Quit closes the shared help window so it does not outlive this test.
    THelpWindow::Quit();
}

TEST_F(WindowHabitsTest, GeometryZoomAndFolderAreRemembered)
{
    const QString song = TempFile(QStringLiteral("remember.qms"));
    ASSERT_TRUE(WriteShortSong(song, "Remember Me", 12));
    StartApp();
    // Settings are fresh, so there is no geometry to restore yet.
    EXPECT_FALSE(App->Frame()->RestoreWindow());   // nothing saved yet
    App->Frame()->setGeometry(120, 90, 820, 560);
    App->Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(App->Frame()));
    ASSERT_TRUE(App->Client()->OpenSong(song));
    const int zoom = App->Client()->View()->Zoom();
    App->Frame()->Action(TQMPlayerFrame::CmZoomInId)->trigger();
    App->Frame()->Action(TQMPlayerFrame::CmZoomInId)->trigger();
    // Two zoom-in steps must raise this song's zoom by 4 in total.
    ASSERT_EQ(App->Client()->View()->Zoom(), zoom + 4);
    const QRect geometry = App->Frame()->geometry();
    // Closing the frame stores the geometry and the per-song zoom, which the second StartApp reads
    // back.
    App->Frame()->close();

    StartApp();
    ASSERT_TRUE(App->Frame()->RestoreWindow());
    // Only the size is compared, not the position.
    EXPECT_EQ(App->Frame()->geometry().size(), geometry.size());
    ASSERT_TRUE(App->Client()->OpenSong(song));
    EXPECT_EQ(App->Client()->View()->Zoom(), zoom + 4);
    // Another song keeps its own zoom.
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    // Zoom is stored per song: the example opens at its own zoom, not the one set for this song.
    EXPECT_NE(App->Client()->View()->Zoom(), zoom + 4);

    // The folder of the last open or export, while it is there.
    const QString folder = TempFile(QStringLiteral("songs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // RememberFolder is given a file path and keeps its folder. StartFolder offers that folder
    // only while it exists, as the removal below checks.
    App->Frame()->RememberFolder(folder + QStringLiteral("/a.qms"));
    StartApp();
    EXPECT_EQ(App->Frame()->StartFolder(), folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_NE(App->Frame()->StartFolder(), folder);
}

TEST_F(WindowHabitsTest, FileMenuListsTheRecentFilesAndMarksMissingOnes)
{
    const QString first = TempFile(QStringLiteral("first.qms"));
    const QString second = TempFile(QStringLiteral("second.qms"));
    ASSERT_TRUE(WriteShortSong(first, "First"));
    ASSERT_TRUE(WriteShortSong(second, "Second"));
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(first));
    ASSERT_TRUE(App->Client()->OpenSong(second));
    // Removing the first song after opening both leaves one missing entry in the history.
    ASSERT_TRUE(QFile::remove(first));
    App->Frame()->RefreshRecentFiles();
    const QList<QAction*> recent = App->Frame()->RecentActions();
    // The menu always holds 10 recent actions. They are listed newest first, the missing file is
    // marked and disabled, and unused slots are hidden.
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent[0]->text(), QStringLiteral("&1 second.qms"));
    EXPECT_TRUE(recent[0]->isVisible() && recent[0]->isEnabled());
    EXPECT_EQ(recent[1]->text(), QStringLiteral("&2 first.qms (missing)"));
    EXPECT_FALSE(recent[1]->isEnabled());
    EXPECT_FALSE(recent[2]->isVisible());

    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    App->Frame()->RefreshRecentFiles();
    // Opening the example put it first, so second.qms moved to index 1. The same action objects
    // are expected to be refreshed in place.
    recent[1]->trigger();   // second.qms, now second in the list
    EXPECT_EQ(App->Client()->TitleLine()->text(), QStringLiteral("Second"));
    // RemoveMissing drops only first.qms, leaving the example and second.qms.
    EXPECT_EQ(App->History().RemoveMissing(), 1);
    EXPECT_EQ(App->History().Count(), 2);
}

TEST_F(WindowHabitsTest, SmallWindowKeepsScoreMenusAndStatusBarUsable)
{
    StartApp();
    TQMPlayerFrame* frame = App->Frame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // The window is asked to shrink far below any usable size. Its minimum size must keep the menu
    // bar, the score height and the status bar.
    frame->resize(50, 50);
    QCoreApplication::processEvents();
    EXPECT_GE(frame->width(), frame->menuBar()->sizeHint().width());
    EXPECT_GE(frame->width(), TQMPlayerFrame::MinimumWidth);
    EXPECT_GE(App->Client()->View()->height(), TQMPlayerFrame::MinimumScoreHeight);
    EXPECT_TRUE(frame->statusBar()->isVisible());
    EXPECT_GT(frame->statusBar()->height(), 0);
    // The toolbar shows every button without an overflow menu.
    for (QAction* a : frame->Toolbar()->actions()) {
        if (a->isSeparator())
            continue;
        QWidget* button = frame->Toolbar()->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
    }
}

TEST_F(WindowHabitsTest, HelpAndVersionNeedNoDisplay)
{
    // The player binary is found relative to the folder of this test binary.
    const QString player = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/qmplayer");
    if (!QFileInfo::exists(player))
        GTEST_SKIP() << "the player is not built";
    for (const char* option : {"--help", "--version"}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display variables and the xcb platform forced, no window could open. So --help
        // and --version must answer and exit before any GUI starts.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.start(player, {QString::fromLatin1(option)});
        ASSERT_TRUE(process.waitForFinished(20000)) << option;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << option;
        EXPECT_EQ(process.exitCode(), 0) << option;
        const QByteArray out = process.readAllStandardOutput();
        // option[2] is the first letter after "--", which tells --help from --version.
        EXPECT_TRUE(out.startsWith(option[2] == 'h' ? "usage: qmplayer" : "qmplayer ")) << out.toStdString();
    }
}

}   // namespace
