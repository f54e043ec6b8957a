/*
 * Builds the Sound page of the options dialog over a TSoundSetupSource and fills it from a
 * TSoundOptions: the output list, the built-in synthesizer's soundfont, driver and buffer, and the
 * master volume. RefreshOutputs rebuilds the output list on every show, on Refresh and when the
 * test outputs box is toggled; the synthesizer group is enabled only while the built-in
 * synthesizer is chosen. The owning dialog calls Validate and then Store on OK, and the page
 * itself never writes the options. Each combo box keeps its real value as item data, so labels can
 * carry notes such as "(not connected)" without changing what is stored.
 */
#include "app/dialogs/SoundPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/SoundFontCheck.h"

namespace {

// Offered buffer sizes in frames; 0 stands for the driver's default. The constructor slots in a
// saved size that is not in this list.
constexpr int BufferChoices[] = {0, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
// Used only for the milliseconds shown in the buffer labels.
constexpr int LabelRate = 44100;

// The options keep text as std::string in the local 8-bit encoding; these two convert at the
// page's edge.
QString FromLocal(const std::string& text) { return QString::fromLocal8Bit(text.c_str()); }
std::string ToLocal(const QString& text) { return text.toLocal8Bit().toStdString(); }

// Finds an item by its data rather than its label; -1 when none matches.
int FindData(const QComboBox* box, const QVariant& value)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i) == value)
            return i;
    return -1;
}

// Chooser starts as this file dialog; an empty result means the user cancelled.
QString DefaultChooser(QWidget* parent, const QString& start)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose a Soundfont"), start,
                                        QStringLiteral("Soundfonts (*.sf2 *.sf3);;All files (*)"));
}

}   // namespace

// Known driver names get a display label; any other name is shown as given.
QString TSoundPage::DriverLabel(const QString& driver)
{
    static const struct {
        const char* Name;
        const char* Label;
    } Known[] = {{"auto", "Automatic"}, {"pipewire", "PipeWire"},  {"pulseaudio", "PulseAudio"},
                 {"alsa", "ALSA"},      {"jack", "JACK"},          {"oss", "OSS"},
                 {"sdl2", "SDL2"},      {"portaudio", "PortAudio"}};
    for (const auto& known : Known)
        if (driver == QLatin1String(known.Name))
            return QString::fromLatin1(known.Label);
    return driver;
}

// auto always comes first, then the preferred names that are available, in their fixed order, then
// every other available name except empty ones and "file". For example {"alsa", "file", "oss",
// "pulseaudio"} gives {"auto", "pulseaudio", "alsa", "oss"}.
std::vector<std::string> TSoundPage::OfferedDrivers(const std::vector<std::string>& available)
{
    // The desktop's usual ones first; "file" writes a WAV file instead of sounding.
    static const char* const Preferred[] = {"auto", "pipewire", "pulseaudio", "alsa", "jack"};
    std::vector<std::string> offered{"auto"};
    for (const char* name : Preferred)
        if (std::find(available.begin(), available.end(), name) != available.end() && offered.back() != name)
            offered.push_back(name);
    for (const std::string& name : available)
        if (!name.empty() && name != "file" && std::find(offered.begin(), offered.end(), name) == offered.end())
            offered.push_back(name);
    return offered;
}

// For example 256 frames read "256 frames (5.8 ms)", from 256 * 1000 / 44100.
QString TSoundPage::BufferLabel(int frames)
{
    if (frames <= 0)
        return QStringLiteral("Driver default");
    return QStringLiteral("%1 frames (%2 ms)").arg(frames).arg(frames * 1000.0 / LabelRate, 0, 'f', 1);
}

TSoundPage::TSoundPage(TSoundSetupSource& source, const TSoundOptions& options, QWidget* parent)
    : QWidget(parent), Source(source), Chooser(DefaultChooser)
{
    setObjectName(QStringLiteral("SoundPage"));

    Outputs = new QComboBox(this);
    Outputs->setAccessibleName(QStringLiteral("MIDI output"));
    Outputs->setWhatsThis(QStringLiteral(
        "Where the song is played: the built-in synthesizer, which sounds through the audio driver below, or an "
        "ALSA sequencer port such as a hardware synthesizer or another program."));
    Refresh = new QPushButton(QStringLiteral("R&efresh"), this);
    Refresh->setAccessibleName(QStringLiteral("Refresh the list of outputs"));
    Refresh->setWhatsThis(QStringLiteral("Lists the outputs again, for a device plugged in or a program started "
                                         "while this dialog is open."));
    ShowTestOutputs = new QCheckBox(QStringLiteral("Show &test outputs"), this);
    ShowTestOutputs->setWhatsThis(
        QStringLiteral("Also lists the capture output, which records what would be played instead of sounding. "
                       "It is meant for testing."));

    Synth = new QGroupBox(QStringLiteral("Built-in synthesizer"), this);
    SoundFont = new QLineEdit(Synth);
    SoundFont->setClearButtonEnabled(true);
    SoundFont->setAccessibleName(QStringLiteral("Soundfont file"));
    SoundFont->setWhatsThis(QStringLiteral(
        "The soundfont (.sf2 or .sf3 file) that gives the built-in synthesizer its instruments. Leave it empty "
        "for the General MIDI soundfont installed on the system."));
    Browse = new QPushButton(QStringLiteral("&Browse..."), Synth);
    Browse->setAccessibleName(QStringLiteral("Browse for a soundfont"));
    Browse->setWhatsThis(QStringLiteral("Chooses a soundfont file."));
    FontNote = new QLabel(Synth);
    FontNote->setWordWrap(true);
    FontNote->setTextFormat(Qt::PlainText);
    FontNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FontNote->setAccessibleName(QStringLiteral("Soundfont status"));
    Drivers = new QComboBox(Synth);
    Drivers->setAccessibleName(QStringLiteral("Audio driver"));
    Drivers->setWhatsThis(
        QStringLiteral("How the built-in synthesizer reaches the sound card. Automatic tries the audio server first "
                       "(PipeWire or PulseAudio), then ALSA."));
    Buffer = new QComboBox(Synth);
    Buffer->setAccessibleName(QStringLiteral("Buffer size"));
    Buffer->setWhatsThis(QStringLiteral(
        "The audio buffer of the built-in synthesizer. A smaller buffer answers sooner (lower latency); a larger "
        "one is safer against drop-outs when the computer is busy."));

    Volume = new QSlider(Qt::Horizontal, this);
    Volume->setRange(TSoundOptions::MinVolumePercent, TSoundOptions::MaxVolumePercent);
    Volume->setPageStep(10);
    Volume->setTickInterval(50);
    Volume->setTickPosition(QSlider::TicksBelow);
    Volume->setAccessibleName(QStringLiteral("Master volume"));
    VolumeValue = new QSpinBox(this);
    VolumeValue->setRange(TSoundOptions::MinVolumePercent, TSoundOptions::MaxVolumePercent);
    VolumeValue->setSuffix(QStringLiteral(" %"));
    VolumeValue->setAccessibleName(QStringLiteral("Master volume in percent"));
    const QString volumeHelp =
        QStringLiteral("The loudness of everything the player sends, in percent; 100 % leaves the song as written.");
    Volume->setWhatsThis(volumeHelp);
    VolumeValue->setWhatsThis(volumeHelp);

    auto* note = new QLabel(QStringLiteral("Changes take effect at the next Play."), this);
    note->setWordWrap(true);

    // Layout: output row, the synthesizer's group, volume, note.
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(Outputs, 1);
    outputRow->addWidget(Refresh);
    auto* top = new QFormLayout;
    auto* outputLabel = new QLabel(QStringLiteral("MIDI &output:"), this);
    outputLabel->setBuddy(Outputs);
    top->addRow(outputLabel, outputRow);
    top->addRow(QString(), ShowTestOutputs);
    OutputNote = new QLabel(this);
    OutputNote->setWordWrap(true);
    // The note is shown and placed in the form only when the caller named an output for this run.
    const std::string override = Source.OutputOverride();
    OutputNote->setVisible(!override.empty());
    if (!override.empty()) {
        OutputNote->setText(QStringLiteral("This run plays on \"%1\", named by QMPLAYER_MIDI_OUTPUT; choosing another "
                                           "output here replaces it.")
                                .arg(FromLocal(override)));
        top->addRow(QString(), OutputNote);
    }

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(SoundFont, 1);
    fontRow->addWidget(Browse);
    auto* synthForm = new QFormLayout(Synth);
    auto* fontLabel = new QLabel(QStringLiteral("Sound&font:"), Synth);
    fontLabel->setBuddy(SoundFont);
    synthForm->addRow(fontLabel, fontRow);
    synthForm->addRow(QString(), FontNote);
    auto* driverLabel = new QLabel(QStringLiteral("Audio &driver:"), Synth);
    driverLabel->setBuddy(Drivers);
    synthForm->addRow(driverLabel, Drivers);
    auto* bufferLabel = new QLabel(QStringLiteral("Buffer si&ze:"), Synth);
    bufferLabel->setBuddy(Buffer);
    synthForm->addRow(bufferLabel, Buffer);

    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(Volume, 1);
    volumeRow->addWidget(VolumeValue);
    auto* bottom = new QFormLayout;
    auto* volumeLabel = new QLabel(QStringLiteral("Master &volume:"), this);
    volumeLabel->setBuddy(Volume);
    bottom->addRow(volumeLabel, volumeRow);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Synth);
    layout->addLayout(bottom);
    layout->addWidget(note);
    layout->addStretch();

    setTabOrder(Outputs, Refresh);
    setTabOrder(Refresh, ShowTestOutputs);
    setTabOrder(ShowTestOutputs, SoundFont);
    setTabOrder(SoundFont, Browse);
    setTabOrder(Browse, Drivers);
    setTabOrder(Drivers, Buffer);
    setTabOrder(Buffer, Volume);
    setTabOrder(Volume, VolumeValue);

    // Values. A saved capture output ticks the box so that it stays listed.
    const QString output = FromLocal(options.Output);
    // Capture entries are asked for even while the box is unticked, so the loop can recognise a
    // saved capture output. Ticking the box here starts no refresh, as toggled is connected only
    // further down.
    if (!output.isEmpty())
        for (const TSoundOutputEntry& entry : Source.ListOutputs(true))
            if (entry.IsCapture && FromLocal(entry.Name) == output)
                ShowTestOutputs->setChecked(true);
    // The saved output goes in as a provisional item so that RefreshOutputs, reading
    // CurrentOutput, keeps it chosen; the refresh then replaces the list and marks the output
    // "(not connected)" if the source no longer lists it.
    Outputs->addItem(QStringLiteral("Built-in synthesizer"), QString());
    Outputs->setCurrentIndex(0);
    if (!output.isEmpty()) {
        Outputs->addItem(output, output);
        Outputs->setCurrentIndex(1);
    }
    RefreshOutputs();

    // The system default is looked up once; its path feeds the note and the folder Browse starts
    // in.
    DefaultFont = FromLocal(Source.DefaultSoundFont());
    SoundFont->setText(FromLocal(options.SoundFont));
    ShowDefaultSoundFont();

    // An empty saved driver means auto. A saved driver the source does not offer is appended as
    // "(not available)", so the lookup that sets the current index always finds it.
    const QString driver = options.Driver.empty() ? QStringLiteral("auto") : FromLocal(options.Driver);
    for (const std::string& name : OfferedDrivers(Source.AudioDrivers()))
        Drivers->addItem(DriverLabel(FromLocal(name)), FromLocal(name));
    if (FindData(Drivers, driver) < 0)
        Drivers->addItem(QStringLiteral("%1 (not available)").arg(DriverLabel(driver)), driver);
    Drivers->setCurrentIndex(FindData(Drivers, driver));

    const int frames = std::max(0, options.BufferFrames);
    // A saved size between the choices is slotted in before the first larger one, so 300 lands
    // between 256 and 512. A size above 8192 is appended after the loop, and a negative one counts
    // as 0, the driver default.
    for (int choice : BufferChoices) {
        if (frames > 0 && frames < choice && FindData(Buffer, frames) < 0)
            Buffer->addItem(BufferLabel(frames), frames);
        Buffer->addItem(BufferLabel(choice), choice);
    }
    if (FindData(Buffer, frames) < 0)
        Buffer->addItem(BufferLabel(frames), frames);
    Buffer->setCurrentIndex(FindData(Buffer, frames));

    // A saved volume outside 0..200 is pulled in, so 250 shows as 200.
    const int volume =
        std::clamp(options.MasterVolumePercent, TSoundOptions::MinVolumePercent, TSoundOptions::MaxVolumePercent);
    Volume->setValue(volume);
    VolumeValue->setValue(volume);

    // Slider and spin box feed each other; the loop stops because setting an unchanged value emits
    // nothing.
    connect(Volume, &QSlider::valueChanged, VolumeValue, &QSpinBox::setValue);
    connect(VolumeValue, &QSpinBox::valueChanged, Volume, &QSlider::setValue);
    connect(Refresh, &QPushButton::clicked, this, &TSoundPage::RefreshOutputs);
    connect(ShowTestOutputs, &QCheckBox::toggled, this, &TSoundPage::RefreshOutputs);
    connect(Outputs, &QComboBox::currentIndexChanged, this, &TSoundPage::UpdateSynthGroup);
    connect(Browse, &QPushButton::clicked, this, &TSoundPage::BrowseSoundFont);
    // textEdited fires only on typing, not on setText, so ChooseSoundFont updates the note itself.
    connect(SoundFont, &QLineEdit::textEdited, this, &TSoundPage::ShowDefaultSoundFont);
    UpdateSynthGroup();
}

QString TSoundPage::CurrentOutput() const { return Outputs->currentData().toString(); }

// Rebuilds the output list from the source while keeping the current choice. Synthesizer entries
// are skipped because the built-in one is always the first item, with empty data; capture entries
// come only while the test box is ticked.
void TSoundPage::RefreshOutputs()
{
    const QString current = CurrentOutput();
    // Signals are held back while the list is cleared and refilled, so UpdateSynthGroup runs once
    // at the end rather than for each passing index.
    QSignalBlocker block(Outputs);
    Outputs->clear();
    Outputs->addItem(QStringLiteral("Built-in synthesizer"), QString());
    for (const TSoundOutputEntry& entry : Source.ListOutputs(ShowTestOutputs->isChecked())) {
        if (entry.IsSynth || entry.Name.empty())
            continue;
        const QString name = FromLocal(entry.Name);
        Outputs->addItem(entry.IsCapture ? QStringLiteral("%1 (test output)").arg(name) : name, name);
    }
    // A chosen port that is gone stays chosen, marked, until the user picks another.
    if (!current.isEmpty() && FindData(Outputs, current) < 0)
        Outputs->addItem(QStringLiteral("%1 (not connected)").arg(current), current);
    // An empty current choice, or one not found, falls back to the built-in synthesizer at index
    // 0.
    Outputs->setCurrentIndex(std::max(0, FindData(Outputs, current)));
    block.unblock();
    UpdateSynthGroup();
}

// Refreshing on each show picks up ports that appeared while the page was hidden.
void TSoundPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RefreshOutputs();
}

// Soundfont, driver and buffer matter only to the built-in synthesizer, whose item data is empty.
void TSoundPage::UpdateSynthGroup() { Synth->setEnabled(CurrentOutput().isEmpty()); }

// Clears any problem mark first, then shows one of three states. A typed path empties the note; no
// path and no system soundfont is shown as a problem; no path with a system soundfont names that
// file.
void TSoundPage::ShowDefaultSoundFont()
{
    FontNote->setProperty("problem", false);
    FontNote->setStyleSheet(QString());
    if (!SoundFont->text().trimmed().isEmpty()) {
        FontNote->clear();
        SoundFont->setPlaceholderText(QString());
    } else if (DefaultFont.isEmpty()) {
        SoundFont->setPlaceholderText(QStringLiteral("None installed"));
        ShowProblem(QStringLiteral("No General MIDI soundfont is installed on this system. Install one (for "
                                   "example the package fluid-soundfont-gm) or choose a .sf2 or .sf3 file."));
    } else {
        SoundFont->setPlaceholderText(QStringLiteral("System default"));
        FontNote->setText(QStringLiteral("System default: %1").arg(QDir::toNativeSeparators(DefaultFont)));
    }
}

void TSoundPage::ShowProblem(const QString& text)
{
    // The property and the red text mark the note as a problem; ShowDefaultSoundFont resets both.
    FontNote->setProperty("problem", true);
    FontNote->setStyleSheet(QStringLiteral("color: #b00000;"));
    FontNote->setText(text);
}

// A file that fails the check leaves the field as it was and only shows the problem, returning
// false to the caller.
bool TSoundPage::ChooseSoundFont(const QString& path)
{
    const QString problem = CheckSoundFontFile(path);
    if (!problem.isEmpty()) {
        ShowProblem(problem + QStringLiteral(" Choose a .sf2 or .sf3 soundfont."));
        return false;
    }
    SoundFont->setText(path);
    ShowDefaultSoundFont();
    return true;
}

void TSoundPage::BrowseSoundFont()
{
    QString start = SoundFont->text().trimmed();
    // Starts in the typed file's location, else in the default soundfont's folder, else in a fixed
    // system folder.
    if (start.isEmpty())
        start = DefaultFont.isEmpty() ? QStringLiteral("/usr/share/sounds") : QFileInfo(DefaultFont).path();
    const QString path = Chooser(this, start);
    // An empty path from a cancelled chooser changes nothing.
    if (!path.isEmpty())
        ChooseSoundFont(path);
}

QString TSoundPage::Validate()
{
    const QString path = SoundFont->text().trimmed();
    // Nothing to check when another output is chosen or the field is empty, which means the system
    // default.
    if (!Synth->isEnabled() || path.isEmpty())
        return {};
    const QString problem = CheckSoundFontFile(path);
    if (problem.isEmpty())
        return {};
    const QString text = problem +
        QStringLiteral(" Choose a .sf2 or .sf3 soundfont, or empty the field for the "
                       "system's default.");
    ShowProblem(text);
    SoundFont->setFocus();
    // Selecting the whole path lets typing replace it at once.
    SoundFont->selectAll();
    return text;
}

// Copies the page into options as it stands, without checking, so the caller runs Validate first.
// The driver and the buffer come from item data, not from the labels.
void TSoundPage::Store(TSoundOptions& options) const
{
    options.Output = ToLocal(CurrentOutput());
    options.SoundFont = ToLocal(SoundFont->text().trimmed());
    options.Driver = ToLocal(Drivers->currentData().toString());
    options.BufferFrames = Buffer->currentData().toInt();
    options.MasterVolumePercent = VolumeValue->value();
}
