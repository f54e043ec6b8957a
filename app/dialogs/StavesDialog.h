// The "Staves" dialog: one row per staff with its name, instrument, mute,
// solo, volume and pan for practising; OK writes them into the settings.
#pragma once

#include <vector>

#include "app/dialogs/PlayerDialog.h"
#include "perform/PracticeSettings.h"

class QCheckBox;
class QSpinBox;
class QTableWidget;
class TMusicScore;

class TStavesDialog : public TPlayerDialog {
    Q_OBJECT
public:
    TStavesDialog(QWidget* parent, const TMusicScore& score, TPracticeSettings& settings);

    int RowCount() const { return int(Mute.size()); }
    QCheckBox* MuteBox(int staff) const { return Mute[size_t(staff)]; }
    QCheckBox* SoloBox(int staff) const { return Solo[size_t(staff)]; }
    // -1 shows "Song": the song's own.
    QSpinBox* VolumeBox(int staff) const { return Volume[size_t(staff)]; }
    QSpinBox* PanBox(int staff) const { return Pan[size_t(staff)]; }
    QTableWidget* Table() const { return Rows; }

public slots:
    void accept() override;

private:
    TPracticeSettings& Settings;
    QTableWidget* Rows = nullptr;
    std::vector<QCheckBox*> Mute;
    std::vector<QCheckBox*> Solo;
    std::vector<QSpinBox*> Volume;
    std::vector<QSpinBox*> Pan;
};
