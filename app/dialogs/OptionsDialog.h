// The options dialog: Auto Play and Auto Repeat, and, when the caller gives
// a sound set-up and its source, a Sound page; written back on OK only.
#pragma once

#include "app/PlayerOptions.h"
#include "app/dialogs/PlayerDialog.h"
#include "app/dialogs/SoundOptions.h"

class QCheckBox;
class QTabWidget;
class TSoundPage;
class TSoundSetupSource;

class TOptionsDialog : public TPlayerDialog {
    Q_OBJECT
public:
    TOptionsDialog(QWidget* parent, TPlayerOptions& options);
    TOptionsDialog(QWidget* parent, TPlayerOptions& options, TSoundOptions& sound, TSoundSetupSource& source);

    QCheckBox* AutoPlayBox() const { return AutoPlay; }
    QCheckBox* AutoRepeatBox() const { return AutoRepeat; }
    // None without a sound set-up.
    QTabWidget* Pages() const { return Tabs; }
    TSoundPage* SoundPage() const { return Sound; }
    // Brings the Sound page to the front.
    void ShowSoundPage();

public slots:
    void accept() override;
    // The help of the page in front.
    void ShowHelp() override;

private:
    void MakeBoxes();

    TPlayerOptions& Options;
    TSoundOptions* SoundOptions = nullptr;
    QCheckBox* AutoPlay = nullptr;
    QCheckBox* AutoRepeat = nullptr;
    QTabWidget* Tabs = nullptr;
    TSoundPage* Sound = nullptr;
};
