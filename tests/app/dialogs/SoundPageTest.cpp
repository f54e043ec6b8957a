// The Options dialog's Sound page on a fake sound system: the output list,
// the soundfont checks, the driver, buffer and volume fields, keyboard and
// accessibility, and the settings file.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "app/PlaySettings.h"
#include "app/dialogs/HelpWindow.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/dialogs/SoundPage.h"

namespace {

// Fake sound system. ListOutputs hides capture entries unless asked and counts its calls, so a
// test can see when the page lists outputs again. The other members return the public fields as
// they stand at call time.
class TFakeSoundSource : public TSoundSetupSource {
public:
    std::vector<TSoundOutputEntry> ListOutputs(bool includeCapture) override
    {
        ++ListCalls;
        std::vector<TSoundOutputEntry> shown;
        for (const TSoundOutputEntry& e : Outputs)
            if (includeCapture || !e.IsCapture)
                shown.push_back(e);
        return shown;
    }
    std::string DefaultSoundFont() override { return Default; }
    std::vector<std::string> AudioDrivers() override { return Drivers; }
    std::string OutputOverride() override { return Override; }

    // The third flag of each entry is IsCapture, so only the last output is hidden by default.
    std::vector<TSoundOutputEntry> Outputs{{"QMPlayer Synthesizer", true, false},
                                           {"Midi Through Port-0", false, false},
                                           {"QMPlayer Capture", false, true}};
    std::string Default = "/usr/share/sounds/sf2/default-GM.sf2";
    std::vector<std::string> Drivers{"auto", "pipewire", "pulseaudio", "alsa", "jack"};
    // Empty means no output is named by the environment.
    std::string Override;
    int ListCalls = 0;
};

// Returns the combo box's item texts in order, for comparing against a whole list.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class SoundPageTest : public testing::Test {
protected:
    // Every path below lies in this folder, so a folder that could not be made stops the test
    // here.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // The QFile closes when it leaves scope, so the bytes are on disk once the path is returned. A
    // failed open is recorded, but the path is still returned.
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The smallest file with a soundfont's RIFF header.
    QString GoodSoundFont() const
    {
        // The explicit length 12 is needed because the literal holds zero bytes that would
        // otherwise end it early.
        return WriteFile(QStringLiteral("good.sf2"), QByteArray("RIFF\x04\0\0\0sfbk", 12));
    }
    // Driver starts as "x", so a Store that skipped Driver would show in the result instead of
    // passing on a default value.
    TSoundOptions Stored(const TSoundPage& page) const
    {
        TSoundOptions out;
        out.Driver = "x";
        page.Store(out);
        return out;
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir Dir;
    TFakeSoundSource Source;
};

TEST_F(SoundPageTest, OutputsListTheSynthFirstAndHideTheCaptureOutputUntilAsked)
{
    // The built-in synthesizer is listed under its own label before the ports. The capture output
    // appears with a "(test output)" suffix only while the box is checked, yet Store writes its
    // plain name.
    TSoundPage page(Source, {});
    EXPECT_EQ(Items(page.OutputBox()), (QStringList{"Built-in synthesizer", "Midi Through Port-0"}));
    EXPECT_EQ(page.OutputBox()->currentIndex(), 0);
    EXPECT_FALSE(page.ShowTestOutputsBox()->isChecked());

    page.ShowTestOutputsBox()->setChecked(true);
    EXPECT_EQ(Items(page.OutputBox()),
              (QStringList{"Built-in synthesizer", "Midi Through Port-0", "QMPlayer Capture (test output)"}));
    page.OutputBox()->setCurrentIndex(2);
    EXPECT_EQ(Stored(page).Output, "QMPlayer Capture");

    // Hiding the test outputs again while one is chosen keeps it, marked.
    page.ShowTestOutputsBox()->setChecked(false);
    EXPECT_EQ(page.OutputBox()->currentText(), QStringLiteral("QMPlayer Capture (not connected)"));
    EXPECT_EQ(Stored(page).Output, "QMPlayer Capture");
}

TEST_F(SoundPageTest, RefreshAndShowingThePageListTheOutputsAgainKeepingTheChoice)
{
    TSoundOptions saved;
    saved.Output = "Midi Through Port-0";
    // The saved choice is matched by name, so after Refresh it stays chosen although a new port
    // now sits before it.
    TSoundPage page(Source, saved);
    EXPECT_EQ(page.OutputBox()->currentText(), QStringLiteral("Midi Through Port-0"));

    Source.Outputs.insert(Source.Outputs.begin() + 1, {"USB Keyboard MIDI 1", false, false});
    page.RefreshButton()->click();
    EXPECT_EQ(Items(page.OutputBox()),
              (QStringList{"Built-in synthesizer", "USB Keyboard MIDI 1", "Midi Through Port-0"}));
    EXPECT_EQ(page.OutputBox()->currentText(), QStringLiteral("Midi Through Port-0"));

    Source.Outputs.erase(Source.Outputs.begin() + 1);
    const int before = Source.ListCalls;
    // Showing the page lists the outputs again, which both the rise in ListCalls and the removed
    // port's absence confirm.
    page.show();
    EXPECT_GT(Source.ListCalls, before);
    EXPECT_EQ(Items(page.OutputBox()), (QStringList{"Built-in synthesizer", "Midi Through Port-0"}));
}

TEST_F(SoundPageTest, SavedOutputsThatAreGoneOrTestOutputsStayChosen)
{
    TSoundOptions gone;
    gone.Output = "Unplugged Synth";
    // A saved output the source no longer lists is kept as an extra "(not connected)" entry and
    // stored back unchanged.
    TSoundPage a(Source, gone);
    EXPECT_EQ(a.OutputBox()->currentText(), QStringLiteral("Unplugged Synth (not connected)"));
    EXPECT_EQ(Stored(a).Output, "Unplugged Synth");

    TSoundOptions capture;
    capture.Output = "QMPlayer Capture";
    // A saved capture output turns on the test-output box by itself so that the output can be
    // shown.
    TSoundPage b(Source, capture);
    EXPECT_TRUE(b.ShowTestOutputsBox()->isChecked());
    EXPECT_EQ(b.OutputBox()->currentText(), QStringLiteral("QMPlayer Capture (test output)"));
}

TEST_F(SoundPageTest, AnOutputNamedByTheEnvironmentIsPointedOut)
{
    TSoundPage plain(Source, {});
    EXPECT_TRUE(plain.OverrideNote()->isHidden());
    Source.Override = "QMPlayer Capture";
    // With an override set, the note appears and quotes the output's name.
    TSoundPage page(Source, {});
    EXPECT_FALSE(page.OverrideNote()->isHidden());
    EXPECT_TRUE(page.OverrideNote()->text().contains(QStringLiteral("\"QMPlayer Capture\"")));
    // The page still shows and stores the saved choice.
    EXPECT_EQ(page.OutputBox()->currentIndex(), 0);
    // Index 0, the built-in synthesizer, is stored as an empty Output.
    EXPECT_EQ(Stored(page).Output, "");
}

TEST_F(SoundPageTest, SynthesizerFieldsApplyOnlyToTheBuiltInSynthesizer)
{
    // The synthesizer group is enabled only while index 0 is chosen. Validate returns an empty
    // string when nothing blocks OK.
    TSoundPage page(Source, {});
    EXPECT_TRUE(page.SynthGroup()->isEnabled());
    page.OutputBox()->setCurrentIndex(1);
    EXPECT_FALSE(page.SynthGroup()->isEnabled());
    // A bad soundfont does not block a port that does not use it.
    page.SoundFontEdit()->setText(Dir.filePath(QStringLiteral("missing.sf2")));
    EXPECT_TRUE(page.Validate().isEmpty());
    page.OutputBox()->setCurrentIndex(0);
    EXPECT_TRUE(page.SynthGroup()->isEnabled());
    EXPECT_FALSE(page.Validate().isEmpty());
}

TEST_F(SoundPageTest, DefaultSoundFontIsShownAndItsAbsenceExplained)
{
    // An empty field means the system default, which the note names. The dynamic property
    // "problem" marks the note as an error and is false here.
    TSoundPage found(Source, {});
    EXPECT_TRUE(found.SoundFontEdit()->text().isEmpty());
    EXPECT_EQ(found.SoundFontNote()->text(), QStringLiteral("System default: /usr/share/sounds/sf2/default-GM.sf2"));
    EXPECT_FALSE(found.SoundFontNote()->property("problem").toBool());

    Source.Default.clear();
    // With no default installed, the note becomes an error explaining this, and the field's
    // placeholder says none is installed.
    TSoundPage missing(Source, {});
    EXPECT_TRUE(missing.SoundFontNote()->property("problem").toBool());
    EXPECT_TRUE(missing.SoundFontNote()->text().startsWith(
        QStringLiteral("No General MIDI soundfont is installed on this system.")));
    EXPECT_TRUE(missing.SoundFontNote()->text().contains(QStringLiteral(".sf2 or .sf3")));
    EXPECT_EQ(missing.SoundFontEdit()->placeholderText(), QStringLiteral("None installed"));

    // A chosen file needs no default; emptying the field brings the message back.
    ASSERT_TRUE(missing.ChooseSoundFont(GoodSoundFont()));
    EXPECT_TRUE(missing.SoundFontNote()->text().isEmpty());
    missing.SoundFontEdit()->clear();
    // clear() does not emit textEdited, which Qt sends only for user edits, so the test emits it
    // to act like the user emptying the field.
    missing.SoundFontEdit()->textEdited(QString());
    EXPECT_TRUE(missing.SoundFontNote()->property("problem").toBool());
}

struct TBadFontCase {
    const char* Name;
    QByteArray Bytes;      // written unless null
    const char* Message;   // what the note must say
};

// Lets Google Test print a case by its file name in failure messages rather than as raw bytes.
void PrintTo(const TBadFontCase& c, std::ostream* out) { *out << c.Name; }

class SoundPageBadFont : public SoundPageTest, public testing::WithParamInterface<TBadFontCase> { };

TEST_P(SoundPageBadFont, IsRefusedWithAClearMessageAndTheFieldKept)
{
    const TBadFontCase& c = GetParam();
    // Without bytes the path stays unwritten, and a name ending in / is made as a folder instead.
    QString path = Dir.filePath(QString::fromLatin1(c.Name));
    if (!c.Bytes.isNull())
        path = WriteFile(QString::fromLatin1(c.Name), c.Bytes);
    else if (QString::fromLatin1(c.Name).endsWith(u'/')) {
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QString::fromLatin1(c.Name)));
    }

    TSoundOptions saved;
    saved.SoundFont = GoodSoundFont().toStdString();
    TSoundPage page(Source, saved);
    // The chooser must start at the saved font's path, and it returns the bad one as if the user
    // had picked it.
    page.SetFileChooser([&](QWidget*, const QString& start) {
        EXPECT_EQ(start, QString::fromStdString(saved.SoundFont));
        return path;
    });
    page.BrowseButton()->click();
    // The refused file leaves the saved path in the field. The note marks the problem, names it
    // and says what to choose instead.
    EXPECT_EQ(page.SoundFontEdit()->text(), QString::fromStdString(saved.SoundFont));
    EXPECT_TRUE(page.SoundFontNote()->property("problem").toBool());
    EXPECT_TRUE(page.SoundFontNote()->text().contains(QString::fromLatin1(c.Message)))
        << page.SoundFontNote()->text().toStdString();
    EXPECT_TRUE(page.SoundFontNote()->text().contains(QStringLiteral("Choose a .sf2 or .sf3 soundfont")));

    // Typed in instead, it stops OK on the Sound page.
    TPlayerOptions options;
    TSoundOptions sound = saved;
    TOptionsDialog dialog(nullptr, options, sound, Source);
    dialog.show();
    // Typed into the field rather than browsed, the same file makes accept fail. The dialog stays
    // visible, brings the Sound page to the front with the message, and leaves the caller's sound
    // options untouched.
    dialog.SoundPage()->SoundFontEdit()->setText(path);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Pages()->currentWidget(), dialog.SoundPage());
    EXPECT_TRUE(dialog.SoundPage()->SoundFontNote()->text().contains(QString::fromLatin1(c.Message)));
    EXPECT_EQ(sound, saved);
    dialog.reject();
}

// Each file fails a different check, and each row names the message that check must give.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundPageBadFont,
    testing::Values(TBadFontCase{"missing.sf2", QByteArray(), "does not exist"},
                    TBadFontCase{"folder.sf2/", QByteArray(), "is a folder"},
                    TBadFontCase{"empty.sf2", QByteArray(""), "is not a soundfont"},
                    TBadFontCase{"song.sf2", QByteArray("not a soundfont at all, just text"), "is not a soundfont"},
                    TBadFontCase{"wave.sf2", QByteArray("RIFF\x04\0\0\0WAVE", 12), "is not a soundfont"},
                    TBadFontCase{"cut.sf3", QByteArray("RIFF\x00\x10\0\0sfbkLIST", 16), "is incomplete"}));

TEST_F(SoundPageTest, GoodSoundFontIsTakenAndStored)
{
    TSoundPage page(Source, {});
    const QString path = GoodSoundFont();
    // With no font saved, the chooser starts in the folder of the system default.
    page.SetFileChooser([&](QWidget*, const QString& start) {
        EXPECT_EQ(start, QStringLiteral("/usr/share/sounds/sf2"));
        return path;
    });
    page.BrowseButton()->click();
    EXPECT_EQ(page.SoundFontEdit()->text(), path);
    EXPECT_FALSE(page.SoundFontNote()->property("problem").toBool());
    EXPECT_TRUE(page.Validate().isEmpty());
    EXPECT_EQ(Stored(page).SoundFont, path.toStdString());

    // Cancelling the chooser changes nothing.
    page.SetFileChooser([](QWidget*, const QString&) { return QString(); });
    page.BrowseButton()->click();
    EXPECT_EQ(page.SoundFontEdit()->text(), path);
}

TEST_F(SoundPageTest, DriversShowTheirNamesAndASavedDriverThatIsMissingIsKept)
{
    // Automatic is listed first although the source lacks it, and known drivers get display names.
    // A saved driver the source lacks is appended as "(not available)" and still stored by its id.
    Source.Drivers = {"pulseaudio", "alsa"};   // no "auto" from the source
    TSoundOptions saved;
    saved.Driver = "jack";
    TSoundPage page(Source, saved);
    EXPECT_EQ(Items(page.DriverBox()), (QStringList{"Automatic", "PulseAudio", "ALSA", "JACK (not available)"}));
    EXPECT_EQ(page.DriverBox()->currentText(), QStringLiteral("JACK (not available)"));
    EXPECT_EQ(Stored(page).Driver, "jack");
    page.DriverBox()->setCurrentIndex(1);
    EXPECT_EQ(Stored(page).Driver, "pulseaudio");

    // As the synthesizer lists them: usual ones first, no file writer.
    Source.Drivers = {"alsa", "file", "jack", "oss", "pulseaudio", "sdl2", "auto"};
    // Whatever order the source uses, the list follows a fixed order, drops "file", and shows
    // "auto" only once, as the default choice.
    TSoundPage fresh(Source, {});
    EXPECT_EQ(Items(fresh.DriverBox()), (QStringList{"Automatic", "PulseAudio", "ALSA", "JACK", "OSS", "SDL2"}));
    EXPECT_EQ(fresh.DriverBox()->currentText(), QStringLiteral("Automatic"));
    EXPECT_EQ(Stored(fresh).Driver, "auto");
}

TEST_F(SoundPageTest, BufferSizesIncludeASavedOddSizeInOrder)
{
    TSoundOptions saved;
    saved.BufferFrames = 300;
    // A saved size not among those offered is inserted once, between 256 and 512 in size order,
    // and chosen.
    TSoundPage page(Source, saved);
    const QStringList items = Items(page.BufferBox());
    ASSERT_GE(items.size(), 6);
    EXPECT_EQ(items[0], QStringLiteral("Driver default"));
    EXPECT_EQ(items.indexOf(QStringLiteral("300 frames (6.8 ms)")),
              items.indexOf(QStringLiteral("256 frames (5.8 ms)")) + 1);
    EXPECT_EQ(items.indexOf(QStringLiteral("300 frames (6.8 ms)")) + 1,
              items.indexOf(QStringLiteral("512 frames (11.6 ms)")));
    EXPECT_EQ(page.BufferBox()->currentText(), QStringLiteral("300 frames (6.8 ms)"));
    EXPECT_EQ(Stored(page).BufferFrames, 300);
    EXPECT_EQ(items.count(QStringLiteral("300 frames (6.8 ms)")), 1);

    // Driver default is item 0 and stores as 0 frames.
    TSoundPage fresh(Source, {});
    EXPECT_EQ(fresh.BufferBox()->currentText(), QStringLiteral("Driver default"));
    EXPECT_EQ(Stored(fresh).BufferFrames, 0);
}

TEST_F(SoundPageTest, VolumeSliderAndFieldMoveTogetherWithinRange)
{
    TSoundOptions saved;
    saved.MasterVolumePercent = 350;
    // 350 is above the range and shows as 200. The slider and spin box then follow each other in
    // both directions.
    TSoundPage page(Source, saved);
    EXPECT_EQ(page.VolumeSlider()->value(), 200);
    page.VolumeSlider()->setValue(75);
    EXPECT_EQ(page.VolumeSpin()->value(), 75);
    page.VolumeSpin()->setValue(130);
    EXPECT_EQ(page.VolumeSlider()->value(), 130);
    EXPECT_EQ(Stored(page).MasterVolumePercent, 130);
}

TEST_F(SoundPageTest, EveryControlHasAMnemonicLabelOrNameAndWhatsThisInTabOrder)
{
    TPlayerOptions options;
    TSoundOptions sound;
    TOptionsDialog dialog(nullptr, options, sound, Source);
    TSoundPage* page = dialog.SoundPage();
    const QList<QWidget*> controls{page->OutputBox(),     page->RefreshButton(), page->ShowTestOutputsBox(),
                                   page->SoundFontEdit(), page->BrowseButton(),  page->DriverBox(),
                                   page->BufferBox(),     page->VolumeSlider(),  page->VolumeSpin()};
    // Mnemonic letters come from the two tab titles, every check box in the dialog, buddied labels
    // and buttons with &, and each letter may be used only once.
    QList<QChar> mnemonics;
    // The letter after the first & is taken, lower-cased. A text without & fails the assertion,
    // which returns from the lambda only.
    const auto addMnemonic = [&](const QString& text) {
        const qsizetype at = text.indexOf(u'&');
        ASSERT_GE(at, 0) << text.toStdString();
        const QChar key = text.at(at + 1).toLower();
        EXPECT_FALSE(mnemonics.contains(key)) << "mnemonic used twice: " << text.toStdString();
        mnemonics << key;
    };
    addMnemonic(dialog.Pages()->tabText(0));
    addMnemonic(dialog.Pages()->tabText(1));
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        addMnemonic(box->text());
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->buddy())
            addMnemonic(label->text());
    // Each control needs What's This text and an accessible label: an & in its own text, a buddy
    // label, or an accessible name.
    for (QWidget* control : controls) {
        EXPECT_FALSE(control->whatsThis().isEmpty()) << control->metaObject()->className();
        const auto* button = qobject_cast<QAbstractButton*>(control);
        bool labelled = button && button->text().contains(u'&');
        for (QLabel* label : page->findChildren<QLabel*>())
            labelled = labelled || label->buddy() == control;
        EXPECT_TRUE(labelled || !control->accessibleName().isEmpty()) << control->metaObject()->className();
        // The test-output box was already counted among the dialog's check boxes, so it is skipped
        // here to avoid a false duplicate.
        if (button && button->text().contains(u'&') && button != page->ShowTestOutputsBox())
            addMnemonic(button->text());
    }
    // Tab walks the controls in reading order.
    const auto target = [](QWidget* w) {
        // Focus lands at the end of a control's focus-proxy chain, so Tab order is checked from
        // and to that widget.
        while (w->focusProxy())
            w = w->focusProxy();
        return w;
    };
    for (qsizetype i = 0; i + 1 < controls.size(); ++i) {
        QWidget* next = target(controls[i])->nextInFocusChain();
        // Widgets without TabFocus are passed over, so the next tab stop after each control must
        // be the next control listed.
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, target(controls[i + 1])) << i;
    }
}

TEST_F(SoundPageTest, OptionsDialogWritesTheSoundSetUpOnOkOnly)
{
    // Each dialog lives in its own block, so it is destroyed before its effects are checked. After
    // reject, both structs are as before.
    TPlayerOptions options;
    TSoundOptions sound;
    {
        TOptionsDialog dialog(nullptr, options, sound, Source);
        dialog.SoundPage()->OutputBox()->setCurrentIndex(1);
        dialog.SoundPage()->VolumeSpin()->setValue(80);
        dialog.AutoRepeatBox()->setChecked(true);
        dialog.reject();
    }
    EXPECT_EQ(sound, TSoundOptions{});
    EXPECT_EQ(options.AutoRepeat, 0);
    {
        TOptionsDialog dialog(nullptr, options, sound, Source);
        dialog.SoundPage()->OutputBox()->setCurrentIndex(1);
        dialog.SoundPage()->VolumeSpin()->setValue(80);
        dialog.AutoRepeatBox()->setChecked(true);
        // Only accept writes the chosen port, the volume and Auto Repeat.
        dialog.accept();
    }
    EXPECT_EQ(sound.Output, "Midi Through Port-0");
    EXPECT_EQ(sound.MasterVolumePercent, 80);
    EXPECT_EQ(options.AutoRepeat, 1);
}

TEST_F(SoundPageTest, HelpOpensTheTopicOfThePageInFront)
{
    TPlayerOptions options;
    TSoundOptions sound;
    TOptionsDialog dialog(nullptr, options, sound, Source);
    // Help follows the page in front: options.html for the first page, sound.html once the Sound
    // page is shown.
    dialog.ShowHelp();
    ASSERT_NE(THelpWindow::Browser(), nullptr);
    EXPECT_EQ(THelpWindow::Browser()->source().toString(), QStringLiteral("qrc:/help/options.html"));
    dialog.ShowSoundPage();
    dialog.ShowHelp();
    EXPECT_EQ(THelpWindow::Browser()->source().toString(), QStringLiteral("qrc:/help/sound.html"));
    EXPECT_TRUE(THelpWindow::Browser()->toPlainText().contains(QStringLiteral("Soundfont")));
    THelpWindow::Quit();
}

TEST_F(SoundPageTest, SettingsKeepTheSoundSetUpAndBringBadValuesIntoRange)
{
    // A settings file that does not exist yet reads as all defaults, replacing whatever read held
    // before.
    TPlayerSettings settings(Dir.filePath(QStringLiteral("qmplayer.ini")));
    TSoundOptions read;
    read.Output = "stale";
    settings.ReadSound(read);
    EXPECT_EQ(read, TSoundOptions{});

    // The written values, including a non-ASCII path, read back equal. The player options written
    // to the same file are read at the end to show the sound keys left them intact.
    TSoundOptions written{"Midi Through Port-0", "/tmp/Piano ä.sf2", "pipewire", 512, 150};
    settings.WriteSound(written);
    settings.WriteOptions({1, 0});
    settings.ReadSound(read);
    EXPECT_EQ(read, written);

    {
        // The raw QSettings writes its values when destroyed at the end of the block, so they are
        // on disk before ReadSound runs.
        QSettings raw(settings.FilePath(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("Sound/BufferFrames"), QStringLiteral("-64"));
        raw.setValue(QStringLiteral("Sound/MasterVolume"), QStringLiteral("999"));
        raw.setValue(QStringLiteral("Sound/Driver"), QStringLiteral(" ALSA "));
    }
    // Out-of-range numbers are clamped, -64 to 0 and 999 to 200, and the driver id is trimmed and
    // lower-cased.
    settings.ReadSound(read);
    EXPECT_EQ(read.BufferFrames, 0);
    EXPECT_EQ(read.MasterVolumePercent, 200);
    EXPECT_EQ(read.Driver, "alsa");
    {
        QSettings raw(settings.FilePath(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("Sound/MasterVolume"), QStringLiteral("loud"));
        raw.setValue(QStringLiteral("Sound/Driver"), QString());
    }
    // A volume that is not a number falls back to 100, and an empty driver falls back to auto.
    settings.ReadSound(read);
    EXPECT_EQ(read.MasterVolumePercent, 100);
    EXPECT_EQ(read.Driver, "auto");
    TPlayerOptions options;
    settings.ReadOptions(options);
    EXPECT_EQ(options.AutoPlay, 1);
}

}   // namespace
