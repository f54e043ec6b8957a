/*
 * Builds the options dialog in one of two shapes: a plain one with the two check boxes beside OK
 * and Cancel, or a tabbed one that adds a TSoundPage over caller-owned sound options. Both
 * constructors share MakeBoxes. In the plain one Tabs, Sound and SoundOptions stay null, which
 * accept, ShowSoundPage and ShowHelp test. Nothing is written to the caller's options until accept
 * succeeds.
 */
#include "app/dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dialogs/HelpWindow.h"
#include "app/dialogs/SoundPage.h"

void TOptionsDialog::MakeBoxes()
{
    AutoPlay = new QCheckBox(QStringLiteral("Auto &Play"), this);
    AutoRepeat = new QCheckBox(QStringLiteral("Auto &Repeat"), this);
    // The options hold the flags as integers; any nonzero value counts as on.
    AutoPlay->setChecked(Options.AutoPlay != 0);
    AutoRepeat->setChecked(Options.AutoRepeat != 0);
    AutoPlay->setWhatsThis(QStringLiteral("Plays each song as soon as it is opened."));
    AutoRepeat->setWhatsThis(QStringLiteral("Starts a song again from the beginning when it ends."));
    // The same text serves What's This and screen readers.
    AutoPlay->setAccessibleDescription(AutoPlay->whatsThis());
    AutoRepeat->setAccessibleDescription(AutoRepeat->whatsThis());
}

TOptionsDialog::TOptionsDialog(QWidget* parent, TPlayerOptions& options)
    : TPlayerDialog(parent, QStringLiteral("Options"), QStringLiteral("options")), Options(options)
{
    MakeBoxes();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TOptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TOptionsDialog::reject);

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(AutoPlay);
    boxes->addWidget(AutoRepeat);
    boxes->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttons);
    setMinimumSize(Du(151), Du(52));
}

TOptionsDialog::TOptionsDialog(QWidget* parent, TPlayerOptions& options, TSoundOptions& sound,
                               TSoundSetupSource& source)
    : TPlayerDialog(parent, QStringLiteral("Options"), QStringLiteral("options")), Options(options),
      SoundOptions(&sound)
{
    MakeBoxes();
    auto* general = new QWidget(this);
    auto* boxes = new QVBoxLayout(general);
    boxes->addWidget(AutoPlay);
    boxes->addWidget(AutoRepeat);
    boxes->addStretch();
    // The page takes its starting values from sound; they are copied back only by Store in accept.
    Sound = new TSoundPage(source, sound, this);

    Tabs = new QTabWidget(this);
    Tabs->addTab(general, QStringLiteral("&General"));
    Tabs->addTab(Sound, QStringLiteral("&Sound"));
    Tabs->setAccessibleName(QStringLiteral("Option pages"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TOptionsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs, 1);
    layout->addWidget(buttons);
    setMinimumSize(Du(290), Du(190));
}

void TOptionsDialog::ShowSoundPage()
{
    // Does nothing in the plain dialog, which has no pages.
    if (Tabs && Sound)
        Tabs->setCurrentWidget(Sound);
}

void TOptionsDialog::accept()
{
    if (Sound) {
        // A bad soundfont keeps the dialog open on the Sound page.
        if (!Sound->Validate().isEmpty()) {
            ShowSoundPage();
            Sound->SoundFontEdit()->setFocus();
            return;
        }
        // The return above comes before both writes, so a rejected soundfont leaves every option
        // untouched.
        Sound->Store(*SoundOptions);
    }
    // Written back as 1 or 0.
    Options.AutoPlay = AutoPlay->isChecked() ? 1 : 0;
    Options.AutoRepeat = AutoRepeat->isChecked() ? 1 : 0;
    TPlayerDialog::accept();
}

void TOptionsDialog::ShowHelp()
{
    // In the plain dialog Tabs is null, so help always opens the dialog's own topic.
    if (Tabs && Tabs->currentWidget() == Sound)
        THelpWindow::ShowTopic(this, QStringLiteral("sound"));
    else
        TPlayerDialog::ShowHelp();
}
