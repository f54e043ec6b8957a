// The "Loop" dialog: play bars from .. to over and over, a given number of
// times in all or until stopped.
#pragma once

#include "app/dialogs/PlayerDialog.h"
#include "perform/PracticeSettings.h"

class QCheckBox;
class QSpinBox;

class TLoopDialog : public TPlayerDialog {
    Q_OBJECT
public:
    TLoopDialog(QWidget* parent, int barCount, TPracticeSettings& settings);

    QCheckBox* LoopBox() const { return On; }
    QSpinBox* FromBox() const { return From; }
    QSpinBox* ToBox() const { return To; }
    // 0 shows "Until stopped".
    QSpinBox* TimesBox() const { return Times; }

public slots:
    void accept() override;

private:
    TPracticeSettings& Settings;
    QCheckBox* On = nullptr;
    QSpinBox* From = nullptr;
    QSpinBox* To = nullptr;
    QSpinBox* Times = nullptr;
};
