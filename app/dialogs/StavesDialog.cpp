/*
 * Shows one table row per staff of the score, filled from the practice settings' mix for that
 * staff, and writes the rows back on OK. The mute and solo check boxes and the volume and pan spin
 * boxes are kept in four vectors of equal length, indexed by staff number, so row i of the table,
 * entry i of each vector and staff i of the score always match. Accept reads them back into a
 * TStaffMix per staff before closing through TPlayerDialog::accept.
 */
#include "app/dialogs/StavesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>
#include <string_view>

#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "platform/qt/AnsiText.h"

namespace {

// Wraps a widget in a margin-free cell so that a check box sits in the middle of its table column
// instead of at the left edge.
QWidget* Centred(QWidget* parent, QWidget* child)
{
    auto* cell = new QWidget(parent);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return cell;
}

// The minimum, -1, is shown as "Song" through the special value text, so a stored -1 displays
// "Song" and 0..127 display as numbers.
QSpinBox* ControllerBox(QWidget* parent, int value, const QString& tip)
{
    auto* box = new QSpinBox(parent);
    box->setRange(-1, 127);
    box->setSpecialValueText(QStringLiteral("Song"));
    box->setValue(value);
    box->setToolTip(tip);
    return box;
}

// The Percussion flag or zero-based channel 9 wins over any patch. Channels are shown one-based,
// so channel 2 with patch 0 reads "Channel 3".
QString Instrument(const TMusicStaff& staff)
{
    if (staff.Percussion || staff.Channel == 9)
        return QStringLiteral("Drums");
    if (staff.DefaultPatch.Patch == 0)
        return QStringLiteral("Channel %1").arg(staff.Channel + 1);
    return QStringLiteral("Program %1, channel %2").arg(staff.DefaultPatch.Patch).arg(staff.Channel + 1);
}

}   // namespace

TStavesDialog::TStavesDialog(QWidget* parent, const TMusicScore& score, TPracticeSettings& settings)
    : TPlayerDialog(parent, QStringLiteral("Staves"), QStringLiteral("staves")), Settings(settings)
{
    const int count = score.StaffCount();
    Rows = new QTableWidget(count, 6, this);
    Rows->setHorizontalHeaderLabels({QStringLiteral("Staff"), QStringLiteral("Instrument"), QStringLiteral("Mute"),
                                     QStringLiteral("Solo"), QStringLiteral("Volume"), QStringLiteral("Pan")});
    Rows->verticalHeader()->setVisible(false);
    Rows->setSelectionMode(QAbstractItemView::NoSelection);
    for (int i = 0; i < count; ++i) {
        const TMusicStaff& staff = *score.StaffAt(i);
        const TStaffMix& mix = settings.Staff(i);
        // Name is a fixed char array; strnlen with its size stops at the array's end even when the
        // name fills it without a terminator.
        const QString name = AnsiToQString(std::string_view(staff.Name, strnlen(staff.Name, sizeof staff.Name)));
        auto* nameItem = new QTableWidgetItem(QStringLiteral("%1  %2").arg(i).arg(name));
        // Only enabled: the text can be neither edited nor selected.
        nameItem->setFlags(Qt::ItemIsEnabled);
        Rows->setItem(i, 0, nameItem);
        auto* instrument = new QTableWidgetItem(Instrument(staff));
        instrument->setFlags(Qt::ItemIsEnabled);
        Rows->setItem(i, 1, instrument);
        Mute.push_back(new QCheckBox(Rows));
        Mute.back()->setChecked(mix.Mute);
        Solo.push_back(new QCheckBox(Rows));
        Solo.back()->setChecked(mix.Solo);
        Volume.push_back(ControllerBox(Rows, mix.Volume, QStringLiteral("Volume 0..127; Song keeps the song's own")));
        Pan.push_back(
            ControllerBox(Rows, mix.Pan, QStringLiteral("Pan 0 (left)..127 (right); Song keeps the song's own")));
        Rows->setCellWidget(i, 2, Centred(Rows, Mute.back()));
        Rows->setCellWidget(i, 3, Centred(Rows, Solo.back()));
        Rows->setCellWidget(i, 4, Volume.back());
        Rows->setCellWidget(i, 5, Pan.back());
    }
    Rows->resizeColumnsToContents();
    Rows->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TStavesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TStavesDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Rows, 1);
    layout->addWidget(buttons);
    setMinimumSize(Du(260), Du(120));
}

void TStavesDialog::accept()
{
    // RowCount is the size of Mute, which equals the staff count given to the constructor.
    for (int i = 0; i < RowCount(); ++i) {
        TStaffMix mix;
        mix.Mute = Mute[size_t(i)]->isChecked();
        mix.Solo = Solo[size_t(i)]->isChecked();
        mix.Volume = Volume[size_t(i)]->value();
        mix.Pan = Pan[size_t(i)]->value();
        // A non-default mix is always written; a default one only for staves already held in
        // Settings.Staves, so that resetting a stored staff is saved. With two stored staves, an
        // untouched staff 4 is left out, while staff 1 reset to defaults is overwritten.
        if (mix != TStaffMix{} || size_t(i) < Settings.Staves.size())
            Settings.EditStaff(i) = mix;
    }
    TPlayerDialog::accept();
}
