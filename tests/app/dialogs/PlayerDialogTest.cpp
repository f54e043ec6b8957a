/*
 * Checks the common dialog base: it centres itself on its screen when shown, whether it is sized
 * directly or by its layout. F1 opens the shared help window at the dialog's topic page, while
 * other keys keep their usual effect. THelpWindow is one window shared by all dialogs, so tests
 * call Quit first and last to start and leave with none. While a modal dialog runs, the help
 * window is parented to it; once the dialog ends, the help window is left on its own and still
 * open.
 */
#include "app/dialogs/PlayerDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/dialogs/HelpWindow.h"

namespace {

// Screen and window sizes along one axis, and the origin CentredOrigin must give for them.
struct TCentreCase {
    int Screen;
    int Window;
    int Origin;
};

class PlayerDialogCentre : public testing::TestWithParam<TCentreCase> { };

TEST_P(PlayerDialogCentre, OriginIsHalfTheFreeSpaceRoundedDown)
{
    const TCentreCase& c = GetParam();
    EXPECT_EQ(TPlayerDialog::CentredOrigin(c.Screen, c.Window), c.Origin);
}

// Rounding goes towards minus infinity, not towards zero. For 800 and 801, half the free space is
// -0.5 and is expected as -1, where plain integer division would give 0. For 1024 and 601, 423 / 2
// gives 211.
INSTANTIATE_TEST_SUITE_P(Table, PlayerDialogCentre,
                         testing::Values(TCentreCase{1024, 600, 212}, TCentreCase{1024, 601, 211},
                                         TCentreCase{768, 368, 200}, TCentreCase{800, 800, 0},
                                         TCentreCase{800, 801, -1}, TCentreCase{800, 804, -2}, TCentreCase{0, 0, 0}));

TEST(PlayerDialog, ShownDialogSitsInTheMiddleOfItsScreen)
{
    TPlayerDialog dialog(nullptr, QStringLiteral("Centred"));
    dialog.resize(301, 151);
    dialog.show();
    const QRect screen = dialog.screen()->geometry();
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Centred"));
    dialog.hide();
}

// The topic "options" maps to qrc:/help/options.html.
TEST(PlayerDialog, F1OpensTheHelpAtTheDialogsTopic)
{
    THelpWindow::Quit();
    TPlayerDialog dialog(nullptr, QStringLiteral("Options"), QStringLiteral("options"));
    dialog.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
    ASSERT_NE(THelpWindow::Window(), nullptr);
    EXPECT_TRUE(THelpWindow::Window()->isVisible());
    EXPECT_EQ(THelpWindow::Browser()->source().toString(), QStringLiteral("qrc:/help/options.html"));
    // The dialog itself stays open.
    EXPECT_TRUE(dialog.isVisible());
    THelpWindow::Quit();
    EXPECT_EQ(THelpWindow::Window(), nullptr);
}

// Escape must still reject the dialog, so F1 handling has to pass every other key on, and no help
// window is made.
TEST(PlayerDialog, OtherKeysStillReachTheDialog)
{
    THelpWindow::Quit();
    TPlayerDialog dialog(nullptr, QStringLiteral("Escape"));
    dialog.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(THelpWindow::Window(), nullptr);
}

// With no topic given, the help opens at index.html.
TEST(PlayerDialog, HelpWithoutATopicShowsTheContents)
{
    TPlayerDialog dialog(nullptr, QStringLiteral("No topic"));
    dialog.ShowHelp();
    ASSERT_NE(THelpWindow::Browser(), nullptr);
    EXPECT_EQ(THelpWindow::Browser()->source().toString(), QStringLiteral("qrc:/help/index.html"));
    THelpWindow::Quit();
}

}   // namespace

namespace {

TEST(PlayerDialog, HelpAskedFromAModalDialogBelongsToItUntilItEnds)
{
    THelpWindow::Quit();
    TPlayerDialog dialog(nullptr, QStringLiteral("Modal"), QStringLiteral("history"));
    QWidget* ownerWhileOpen = nullptr;
    // The timer runs inside exec(), so F1 is pressed while the dialog is modal. The help window's
    // owner is read before accept ends the dialog.
    QTimer::singleShot(0, &dialog, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &press);
        if (THelpWindow::Window())
            ownerWhileOpen = THelpWindow::Window()->parentWidget();
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(ownerWhileOpen, &dialog);
    ASSERT_NE(THelpWindow::Window(), nullptr);
    EXPECT_EQ(THelpWindow::Window()->parentWidget(), nullptr);
    EXPECT_TRUE(THelpWindow::Window()->isVisible());
    EXPECT_EQ(THelpWindow::Browser()->source().toString(), QStringLiteral("qrc:/help/history.html"));
    THelpWindow::Quit();
}

TEST(PlayerDialog, DialogSizedByItsLayoutIsCentredToo)
{
    TPlayerDialog dialog(nullptr, QStringLiteral("Layout"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QPushButton(QStringLiteral("A rather wide button for the layout"), &dialog));
    dialog.show();
    const QRect screen = dialog.screen()->geometry();
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);
    dialog.hide();
}

}   // namespace
