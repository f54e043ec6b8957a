/*
 * Base of the player's dialogs: each is modal, fixed in size, centred on its screen whenever
 * shown, and opens its help topic on F1 or from a right-click menu. Subclasses give the caption
 * and the topic and may override ShowHelp.
 */
#include "app/dialogs/PlayerDialog.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include "app/dialogs/HelpWindow.h"

TPlayerDialog::TPlayerDialog(QWidget* parent, const QString& caption, const QString& helpTopic)
    : QDialog(parent), Topic(helpTopic)
{
    setWindowTitle(caption);
    setModal(true);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
}

int TPlayerDialog::CentredOrigin(int screenExtent, int windowExtent)
{
    // For example a 1920 wide screen and a 600 wide window give 660; a window 5 pixels wider than
    // the screen gives -3, the floor of -2.5.
    const int free = screenExtent - windowExtent;
    // Rounded down also when the window is larger than the screen.
    return free >= 0 ? free / 2 : -((-free + 1) / 2);
}

void TPlayerDialog::CentreOnScreen()
{
    // Falls back to the primary screen, and gives up without moving when there is no screen at
    // all.
    QScreen* screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame, title bar included, is what gets centred; before the window has a valid frame its
    // plain size is used.
    const QSize size = frameGeometry().size().isValid() ? frameGeometry().size() : this->size();
    move(area.left() + CentredOrigin(area.width(), size.width()),
         area.top() + CentredOrigin(area.height(), size.height()));
}

void TPlayerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnScreen();
}

void TPlayerDialog::keyPressEvent(QKeyEvent* event)
{
    // Only plain F1 is taken; every other key, Esc included, goes on to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPlayerDialog::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* whatsThis = menu.addAction(QStringLiteral("&What's This?"));
    // What's This opens the dialog's help topic rather than a pop-up hint.
    connect(whatsThis, &QAction::triggered, this, &TPlayerDialog::ShowHelp);
    menu.exec(event->globalPos());
    event->accept();
}

void TPlayerDialog::ShowHelp() { THelpWindow::ShowTopic(this, Topic); }
