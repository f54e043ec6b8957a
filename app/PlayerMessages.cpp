/*
 * Shows plain-text message boxes for the player. Show offers only an OK button, and AskYesNo
 * offers Yes and No and reports whether Yes was picked. Both map the player's own icon kinds onto
 * Qt's icons. A box that has no owner blocks the whole application rather than a single window.
 */
#include "app/PlayerMessages.h"

#include <QMessageBox>

namespace {

// Any icon value outside the four known kinds gets no icon at all.
QMessageBox::Icon IconOf(TPlayerMessages::TIcon icon)
{
    switch (icon) {
    case TPlayerMessages::Information: return QMessageBox::Information;
    case TPlayerMessages::Warning: return QMessageBox::Warning;
    case TPlayerMessages::Stop: return QMessageBox::Critical;
    case TPlayerMessages::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

}   // namespace

void TPlayerMessages::Show(QWidget* owner, const QString& text, const QString& caption, TIcon icon)
{
    QMessageBox box(IconOf(icon), caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);   // file names and song texts are never markup
    if (!owner)
        box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool TPlayerMessages::AskYesNo(QWidget* owner, const QString& text, const QString& caption, TIcon icon)
{
    QMessageBox box(IconOf(icon), caption, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    if (!owner)
        box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}
