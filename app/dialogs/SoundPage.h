// The Options dialog's Sound page: MIDI output (listed live, the capture
// output only on request), soundfont, audio driver, buffer size and master
// volume. Shows a TSoundOptions and writes it back on Store.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/SoundOptions.h"
#include "app/dialogs/SoundSetupSource.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

class TSoundPage : public QWidget {
    Q_OBJECT
public:
    // Asks for a soundfont file, starting at a path; "" when cancelled.
    using TFileChooser = std::function<QString(QWidget* parent, const QString& start)>;

    TSoundPage(TSoundSetupSource& source, const TSoundOptions& options, QWidget* parent = nullptr);

    // Empty when the page holds a usable set-up; else what is wrong, also
    // shown on the page, with the focus moved to the field at fault.
    QString Validate();
    // The page's values (call after Validate).
    void Store(TSoundOptions& options) const;

    // Takes a chosen soundfont: a file that is not a soundfont is refused
    // with a message and the field keeps its text.
    bool ChooseSoundFont(const QString& path);
    void SetFileChooser(TFileChooser chooser) { Chooser = std::move(chooser); }

    QComboBox* OutputBox() const { return Outputs; }
    QPushButton* RefreshButton() const { return Refresh; }
    QCheckBox* ShowTestOutputsBox() const { return ShowTestOutputs; }
    QGroupBox* SynthGroup() const { return Synth; }
    QLineEdit* SoundFontEdit() const { return SoundFont; }
    QPushButton* BrowseButton() const { return Browse; }
    QLabel* SoundFontNote() const { return FontNote; }
    // Shown when this run plays on an output named by the environment.
    QLabel* OverrideNote() const { return OutputNote; }
    QComboBox* DriverBox() const { return Drivers; }
    QComboBox* BufferBox() const { return Buffer; }
    QSlider* VolumeSlider() const { return Volume; }
    QSpinBox* VolumeSpin() const { return VolumeValue; }

    // The label shown for an audio driver's name ("pulseaudio" -> "PulseAudio").
    static QString DriverLabel(const QString& driver);
    // The drivers listed: "auto", the usual desktop ones, then the rest.
    static std::vector<std::string> OfferedDrivers(const std::vector<std::string>& available);
    // The label shown for a buffer size ("Driver default", "256 frames (5.8 ms)").
    static QString BufferLabel(int frames);

public slots:
    // Lists the outputs again (also done each time the page is shown).
    void RefreshOutputs();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BrowseSoundFont();
    void UpdateSynthGroup();
    void ShowDefaultSoundFont();
    void ShowProblem(const QString& text);
    QString CurrentOutput() const;

    TSoundSetupSource& Source;
    TFileChooser Chooser;
    QString DefaultFont;
    QComboBox* Outputs = nullptr;
    QPushButton* Refresh = nullptr;
    QCheckBox* ShowTestOutputs = nullptr;
    QGroupBox* Synth = nullptr;
    QLineEdit* SoundFont = nullptr;
    QPushButton* Browse = nullptr;
    QLabel* FontNote = nullptr;
    QLabel* OutputNote = nullptr;
    QComboBox* Drivers = nullptr;
    QComboBox* Buffer = nullptr;
    QSlider* Volume = nullptr;
    QSpinBox* VolumeValue = nullptr;
};
