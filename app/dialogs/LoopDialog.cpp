/*
 * Builds the loop dialog over caller-owned practice settings: a switch, a bar range bounded by the
 * song's bar count and a repeat count. The settings are written only in accept, on OK; Cancel
 * leaves them as they were.
 */
#include "app/dialogs/LoopDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TLoopDialog::TLoopDialog(QWidget* parent, int barCount, TPracticeSettings& settings)
    : TPlayerDialog(parent, QStringLiteral("Loop"), QStringLiteral("loop")), Settings(settings)
{
    // At least one bar, so the spin box ranges stay valid for an empty song.
    const int bars = std::max(1, barCount);
    const TPracticeLoop& loop = settings.Loop;
    On = new QCheckBox(QStringLiteral("&Loop bars"), this);
    On->setChecked(loop.IsSet());
    From = new QSpinBox(this);
    From->setRange(1, bars);
    // Without a set loop the range starts as the whole song, 1 to bars.
    From->setValue(loop.IsSet() ? loop.FirstBar : 1);
    To = new QSpinBox(this);
    To->setRange(1, bars);
    To->setValue(loop.IsSet() ? loop.LastBar : bars);
    Times = new QSpinBox(this);
    Times->setRange(0, TPracticeSettings::MaxRepeatCount);
    Times->setSpecialValueText(QStringLiteral("Until stopped"));
    Times->setValue(settings.RepeatCount);
    // The range stays a range: From never passes To.
    connect(From, &QSpinBox::valueChanged, this, [this](int v) {
        if (To->value() < v)
            To->setValue(v);
    });
    connect(To, &QSpinBox::valueChanged, this, [this](int v) {
        if (From->value() > v)
            From->setValue(v);
    });
    const auto enable = [this](bool on) {
        From->setEnabled(on);
        To->setEnabled(on);
        Times->setEnabled(on);
    };
    connect(On, &QCheckBox::toggled, this, enable);
    // Run once by hand so the boxes match the initial check state, since toggled fires only on
    // later changes.
    enable(On->isChecked());

    auto* form = new QFormLayout;
    form->addRow(On);
    form->addRow(QStringLiteral("&From bar:"), From);
    form->addRow(QStringLiteral("&To bar:"), To);
    form->addRow(QStringLiteral("&Times in all:"), Times);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TLoopDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLoopDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TLoopDialog::accept()
{
    if (On->isChecked()) {
        // A count of 0 is stored as is and means until stopped.
        Settings.Loop = {From->value(), To->value()};
        Settings.RepeatCount = Times->value();
    } else {
        // Turning the loop off also clears the repeat count.
        Settings.Loop = {};
        Settings.RepeatCount = 0;
    }
    TPlayerDialog::accept();
}
