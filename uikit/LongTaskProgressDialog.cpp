/*
 * Shows a modal progress window for a long task, with a label, a progress bar and a Cancel button.
 * Changed copies the task's text, total and step into the widgets and pumps events. Poll only
 * pumps events, so clicks are handled while the task runs. Cancel, Escape and the close box all
 * lead to CancelPressed. It asks Confirmation once and, on yes, calls RequestCancel and disables
 * the button.
 */
#include "uikit/LongTaskProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/AnsiText.h"

namespace {

// The window: Escape and the close box go through the same question as Cancel.
class TProgressWindow : public QDialog {
public:
    TProgressWindow(QWidget* parent, std::function<void()> onCancel)
        : QDialog(parent), OnCancel(std::move(onCancel)) { }

    // Escape reaches QDialog::reject; here it asks the same question as Cancel instead of closing.
    void reject() override { OnCancel(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The close event is ignored, so the window stays open; only the task's own end removes
        // it.
        event->ignore();
        OnCancel();
    }

private:
    std::function<void()> OnCancel;
};

}   // namespace

TLongTaskProgressDialog::TLongTaskProgressDialog(QWidget* parent, const QString& caption)
    : Confirmation(&TLongTaskProgressDialog::AskCancelConfirmation)
{
    // The window is owned by this object and deleted in the destructor.
    Dialog = new TProgressWindow(parent, [this] { CancelPressed(); });
    Dialog->setWindowTitle(caption);
    Dialog->setWindowModality(Qt::ApplicationModal);
    Dialog->setWindowFlags((Dialog->windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                           ~Qt::WindowContextHelpButtonHint);

    Label = new QLabel(Dialog);
    Label->setMinimumWidth(320);
    ProgressBar = new QProgressBar(Dialog);
    // A 0..0 range shows a busy indicator until a total is known.
    ProgressBar->setRange(0, 0);
    ProgressBar->setTextVisible(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), Dialog);
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, [this] { CancelPressed(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(Dialog);
    layout->addWidget(Label);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
}

TLongTaskProgressDialog::~TLongTaskProgressDialog() { delete Dialog; }

void TLongTaskProgressDialog::SetConfirmation(TConfirmation confirmation)
{
    // An empty function falls back to the built-in Yes/No question, so Confirmation is never left
    // empty.
    Confirmation = confirmation ? std::move(confirmation) : TConfirmation(&AskCancelConfirmation);
}

bool TLongTaskProgressDialog::AskCancelConfirmation(QWidget* window)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Cancel Confirmation"), QStringLiteral("Are you sure?"),
                    QMessageBox::Yes | QMessageBox::No, window);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TLongTaskProgressDialog::CancelPressed()
{
    // One question at a time; a request already made needs none.
    if (Asking || Requested)
        return;
    Asking = true;
    // Asking guards against re-entry: the question box runs a nested event loop, in which Escape
    // or the close box could call this method again.
    const bool yes = Confirmation(Dialog);
    Asking = false;
    if (yes) {
        Requested = true;
        RequestCancel();
        Cancel->setEnabled(false);
    }
}

void TLongTaskProgressDialog::ShowWindow()
{
    if (!Dialog->isVisible()) {
        Dialog->adjustSize();
        Dialog->show();
    }
}

void TLongTaskProgressDialog::Changed()
{
    Label->setText(AnsiToQString(GetText()));
    const int total = GetTotal();
    // A non-positive total switches back to the busy indicator.
    if (total > 0) {
        ProgressBar->setRange(0, total);
        ProgressBar->setValue(GetStep());
    } else {
        ProgressBar->setRange(0, 0);
    }
    ShowWindow();
    // Pumps events so the new text and value are painted while the task keeps the thread busy.
    QCoreApplication::processEvents();
}

void TLongTaskProgressDialog::Poll() { QCoreApplication::processEvents(); }
