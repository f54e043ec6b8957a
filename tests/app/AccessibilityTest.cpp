// Every interactive element of the main window, its menus, every dialog and
// the help window has an accessible name, walked through Qt's accessibility
// interfaces (what the AT-SPI bridge hands to screen readers).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include "AppTestFixture.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/FileHistoryDialog.h"
#include "app/dialogs/HelpWindow.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/dialogs/PlayerSound.h"
#include "app/dialogs/SessionSoundSource.h"
#include "app/dialogs/SongInfoDialog.h"
#include "app/dialogs/ToolbarListDialog.h"
#include "uikit/StaticScoreView.h"

namespace {

// Roles a user can act on, and only these need a name. A list, table or tree counts as one
// control.
bool IsInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::HotkeyField: return true;
    default: return false;
    }
}

// "role 'text' (object name)" of every interactive element without a name;
// seen counts the interactive elements walked.
int Seen = 0;

// Depth-first walk of the accessibility tree; invisible nodes and their subtrees are skipped, and
// the depth is capped at 40.
void Walk(QAccessibleInterface* node, const QString& where, QStringList& unnamed, int depth = 0)
{
    if (!node || !node->isValid() || depth > 40)
        return;
    if (node->state().invisible)
        return;
    const QAccessible::Role role = node->role();
    // Counts every interactive node, named or not, for the lower bound checked in Unnamed.
    Seen += IsInteractive(role) ? 1 : 0;
    if (IsInteractive(role) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = node->object();
        // Each entry gives the window, the numeric role, the class and object name when the node
        // has a QObject, and the description as a hint.
        unnamed << QStringLiteral("%1: role %2 %3 '%4'")
                       .arg(where)
                       .arg(int(role))
                       .arg(object
                                ? QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName()
                                : QStringLiteral("(item)"))
                       .arg(node->text(QAccessible::Description));
    }
    // Table and tree cells are data, not controls: the table's name covers them.
    if (role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), where, unnamed, depth + 1);
}

// Walks a shown window (hidden widgets are left out of the tree) and its menus.
QStringList Unnamed(QWidget* window, const QString& where, int least)
{
    // The window is shown and exposed first, because hidden widgets are left out of the
    // accessibility tree.
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << where.toStdString();
    const int before = Seen;
    QStringList unnamed;
    Walk(QAccessible::queryAccessibleInterface(window), where, unnamed);
    // Each menu found among the window's children is opened in turn, walked and hidden again.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        // A menu's items are in the tree while it is open.
        menu->popup(QPoint(0, 0));
        Walk(QAccessible::queryAccessibleInterface(menu), where + QStringLiteral(" menu ") + menu->title(), unnamed);
        menu->hide();
    }
    // Requires at least least interactive elements, so a walk that finds almost nothing fails
    // instead of passing with an empty list.
    EXPECT_GE(Seen - before, least) << where.toStdString() << ": too few controls walked";
    return unnamed;
}

class AccessibilityTest : public AppTest { };

TEST_F(AccessibilityTest, EveryControlHasAName)
{
    StartApp();
    // A song is opened so that the Info dialog below has a current score to show.
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    TQMPlayerFrame* frame = App->Frame();
    frame->RefreshRecentFiles();
    QStringList unnamed = Unnamed(frame, QStringLiteral("main window"), 30);

    {
        // Each dialog lives in its own block, so it is destroyed before the next one is walked.
        TAboutDialog about(frame);
        unnamed << Unnamed(&about, QStringLiteral("About"), 1);
    }
    {
        TSessionSoundSource source(App->Session(), App->Sound().OutputOverride());
        TSoundOptions sound = App->Sound().Options();
        TOptionsDialog options(frame, App->Options(), sound, source);
        unnamed << Unnamed(&options, QStringLiteral("Options"), 5);
    }
    {
        TFileHistoryDialog history(frame, App->History().Entries(), {}, {});
        unnamed << Unnamed(&history, QStringLiteral("File History"), 4);
    }
    {
        TSongInfoDialog info(frame, *App->Client()->CurrentScore());
        unnamed << Unnamed(&info, QStringLiteral("Info"), 1);
    }
    {
        TToolbarListDialog toolbars(frame, {frame->Toolbar()});
        unnamed << Unnamed(&toolbars, QStringLiteral("Toolbars"), 2);
    }
    // The help window is a single instance reached through static calls; it is quit after the
    // walk.
    THelpWindow::ShowContents(frame);
    ASSERT_NE(THelpWindow::Window(), nullptr);
    unnamed << Unnamed(THelpWindow::Window(), QStringLiteral("Help"), 3);
    THelpWindow::Quit();
    // The unnamed elements of all windows are reported together, one per line.
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
}

TEST_F(AccessibilityTest, ScoreViewAndToolbarButtonsAreDescribed)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(App->Client()->View());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->text(QAccessible::Name).isEmpty());
    // The view's description must name the opened song.
    EXPECT_TRUE(view->text(QAccessible::Description).contains(QStringLiteral("Ode")))
        << view->text(QAccessible::Description).toStdString();
    // Each toolbar action other than a separator must have a button widget with both a name and a
    // description.
    for (QAction* action : App->Frame()->Toolbar()->actions()) {
        if (action->isSeparator())
            continue;
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(App->Frame()->Toolbar()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->text(QAccessible::Name).isEmpty());
        EXPECT_FALSE(button->text(QAccessible::Description).isEmpty()) << button->text(QAccessible::Name).toStdString();
    }
}

}   // namespace
