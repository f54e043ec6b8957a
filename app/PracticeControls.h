// The window's practice tools: a "Practice" menu (tempo, transposition,
// metronome and its volume, count-in, loop, staves), the practice line in the
// status bar when the settings are not neutral, and the remembered defaults
// (metronome volume, count-in) in the settings file's "Practice" section.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include "perform/PracticeSettings.h"

class QAction;
class QActionGroup;
class QLabel;
class QMainWindow;
class QMenu;
class QTimer;
class TSongSession;
class TStaticScoreView;

class TPracticeControls : public QObject {
    Q_OBJECT
public:
    static constexpr int TempoPresets[] = {50, 60, 75, 90, 100, 110, 125, 150};

    // Adds the menu before the frame's last one (Help) and the line to its status bar.
    TPracticeControls(QMainWindow* frame, TSongSession& session, const QString& settingsPath);

    QMenu* Menu() const { return PracticeMenu; }
    QLabel* StatusLine() const { return Line; }
    QAction* MetronomeAction() const { return Metronome; }
    QAction* CountInAction() const { return CountIn; }
    QAction* TempoAction(int percent) const;

    // Hands the settings to the session; a refusal is shown with its reason.
    // True when they took effect.
    bool Apply(const TPracticeSettings& settings);
    // The menu's checks and the status line from the session's settings.
    void Refresh();

    // Remembered defaults.
    int DefaultMetronomeVolume() const;
    bool DefaultCountIn() const;

public slots:
    void CmTempo(int percent);
    void CmOtherTempo();
    void CmTranspose(int semitones);   // relative; 0 resets
    void CmMetronome(bool on);
    void CmMetronomeVolume();
    void CmCountIn(bool on);
    void CmLoop();
    void CmLoopSelection();
    void CmClearLoop();
    void CmStaves();
    void CmReset();
    // The view's menu for one staff: mute, solo, the Staves dialog.
    void ShowStaffMenu(int staff, QPoint global);
    void ToggleStaff(int staff, bool solo);

private:
    // The score view, connected once it exists; null before.
    TStaticScoreView* View();
    void Remember(int metronomeVolume, bool countIn);

    QMainWindow* Frame;
    TSongSession& Session;
    QString SettingsPath;
    QMenu* PracticeMenu = nullptr;
    QActionGroup* Tempos = nullptr;
    QAction* Metronome = nullptr;
    QAction* CountIn = nullptr;
    QAction* TransposeShown = nullptr;
    QLabel* Line = nullptr;
    QTimer* Poll = nullptr;
    TPracticeSettings Shown;
    const void* ShownScore = nullptr;
    TStaticScoreView* ConnectedView = nullptr;
};
