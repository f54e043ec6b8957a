// The sound set-up in the window: kept in the settings, handed to the song
// session at once or at the next Play, and a failed Play that says why.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>

#include "AppTestFixture.h"
#include "AppTestSongs.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/dialogs/PlayFailure.h"
#include "app/dialogs/PlayerSound.h"
#include "app/dialogs/SoundPage.h"
#include "mididev/MidiManager.h"
#include "session/SongSession.h"

namespace {

class SoundSetupWindowTest : public AppTest {
protected:
    // Writes through a temporary settings object; tests call this before StartApp so the new app
    // reads these options.
    void SaveSound(const TSoundOptions& sound) const { TPlayerSettings(IniPath()).WriteSound(sound); }
    // Reads the options back from the file, so the checks see what was saved, not what the app
    // holds in memory.
    TSoundOptions SavedSound() const
    {
        TSoundOptions sound;
        TPlayerSettings(IniPath()).ReadSound(sound);
        return sound;
    }
    // Returns the first recorded message with the play-failure caption, or null if there is none.
    // The pointer points into Messages, so it stays valid only until that list changes.
    const TRecordedMessage* PlayFailedMessage() const
    {
        for (const TRecordedMessage& m : Messages.Messages)
            if (m.Caption == QLatin1String(TPlayFailure::Caption))
                return &m;
        return nullptr;
    }
};

// Runs act on the Options dialog as soon as it is up.
void WhenOptionsShown(std::function<void(TOptionsDialog*)> act)
{
    // Polls every 5 ms from inside the dialog's event loop, as WhenShown does in the dialog tests.
    // The timer is stopped and freed once the Options dialog is the active modal widget.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<TOptionsDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

TEST_F(SoundSetupWindowTest, PlayOnAPortThatDoesNotExistSaysWhichAndWhatToDo)
{
    TSoundOptions sound;
    sound.Output = "No Such Port 99";
    SaveSound(sound);
    StartApp({}, 800, false);
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    // Play on a port that does not exist fails. The message names the port and says where to pick
    // another output.
    App->Client()->CmPlay();
    EXPECT_FALSE(App->Client()->IsPlaying());
    const TRecordedMessage* failed = PlayFailedMessage();
    ASSERT_NE(failed, nullptr);
    const QString text = failed->Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Initiate Play Failed\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("No Such Port 99"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Choose another output under Tools > Options > Sound")))
        << text.toStdString();
    // The song stays, and the status bar is back to normal.
    ASSERT_NE(App->Session().Score(), nullptr);
    EXPECT_FALSE(App->Client()->ShowsWelcomeScore());
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
}

TEST_F(SoundSetupWindowTest, ASoundFontTheSynthesizerCannotLoadGivesOneMessageWithItsReason)
{
    // A soundfont header with nothing behind it passes the page's check.
    const QString font = TempFile(QStringLiteral("hollow.sf2"));
    // A 12-byte file: "RIFF", a four-byte size, and "sfbk". The length is given explicitly because
    // the literal contains zero bytes and would otherwise end early.
    ASSERT_TRUE(WriteBytes(font, QByteArray("RIFF\x04\0\0\0sfbk", 12)));
    TSoundOptions sound;
    sound.SoundFont = font.toStdString();
    SaveSound(sound);
    StartApp({}, 800, false);
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    App->Client()->CmPlay();
    EXPECT_FALSE(App->Client()->IsPlaying());
    // Exactly one message: the synthesizer's failure is reported once, with the file name and the
    // hint about soundfont and audio driver.
    ASSERT_EQ(Messages.Messages.size(), 1u);
    const QString text = Messages.Messages[0].Text;
    EXPECT_EQ(Messages.Messages[0].Caption, QLatin1String(TPlayFailure::Caption));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Initiate Play Failed\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("hollow.sf2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("soundfont or audio driver under Tools > Options > Sound")));
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
}

TEST_F(SoundSetupWindowTest, ASongStoppedByAnErrorWhilePlayingSaysSo)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    App->Client()->CmPlay();
    ASSERT_TRUE(App->Client()->IsPlaying());
    // A stop with the Error reason, coming from the session, makes the client show a message of
    // its own.
    App->Session().Stop(TStopReason::Error);
    EXPECT_FALSE(App->Client()->IsPlaying());
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_TRUE(Messages.Messages[0].Text.startsWith(QStringLiteral("The song stopped because of an error.\n\n")));
    EXPECT_TRUE(Messages.Messages[0].Text.contains(QStringLiteral("Choose another output under Tools > Options")));
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
    // A user's stop says nothing.
    App->Client()->CmPlay();
    ASSERT_TRUE(App->Client()->IsPlaying());
    App->Client()->CmStop();
    // The stop through CmStop adds no message, so the count stays 1.
    EXPECT_EQ(Messages.Messages.size(), 1u);
}

TEST_F(SoundSetupWindowTest, PlayAndCloseFromTheCommandLineStillClosesWhenPlayFails)
{
    TSoundOptions sound;
    sound.Output = "No Such Port 99";
    SaveSound(sound);
    StartApp(
        TCommandLine::FromArguments({Example("ode-to-joy.qms"), QStringLiteral("/play"), QStringLiteral("/close")}),
        800, false);
    App->Frame()->show();
    // Even though play fails on the missing port, the /close request still closes the window, and
    // the failure message is still recorded.
    EXPECT_TRUE(RunUntil([this] { return !App->Frame()->isVisible(); }));
    EXPECT_NE(PlayFailedMessage(), nullptr);
}

TEST_F(SoundSetupWindowTest, AChangeWhilePlayingWaitsForTheNextPlay)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    App->Client()->CmPlay();
    ASSERT_TRUE(App->Client()->IsPlaying());

    TSoundOptions changed = App->Sound().Options();
    changed.Output = "No Such Port 99";
    changed.MasterVolumePercent = 60;
    // A change while playing is saved to the file at once but is not applied: the output stays the
    // capture port and play goes on.
    App->Sound().Change(changed);
    EXPECT_EQ(SavedSound(), changed);
    EXPECT_TRUE(App->Client()->IsPlaying());
    EXPECT_STREQ(App->Midi().GetOutPortName(0), CaptureDevice);
    EXPECT_FALSE(App->Sound().UsesBuiltInSynth());

    App->Client()->CmStop();
    // Stopping does not apply it either; the port changes only at the next Play, which then fails
    // on the missing port.
    EXPECT_STREQ(App->Midi().GetOutPortName(0), CaptureDevice);
    App->Client()->CmPlay();
    EXPECT_FALSE(App->Client()->IsPlaying());
    ASSERT_NE(PlayFailedMessage(), nullptr);
    EXPECT_TRUE(PlayFailedMessage()->Text.contains(QStringLiteral("No Such Port 99")));

    // Back to the capture output, at once since nothing plays.
    changed.Output = CaptureDevice;
    // With nothing playing, the change is applied at once, and the capture port stays in place.
    App->Sound().Change(changed);
    EXPECT_STREQ(App->Midi().GetOutPortName(0), CaptureDevice);
    // The messages are cleared first, so the empty check below covers only this Play.
    Messages.Messages.clear();
    App->Client()->CmPlay();
    EXPECT_TRUE(App->Client()->IsPlaying());
    EXPECT_TRUE(Messages.Messages.empty());
    App->Client()->CmStop();
}

TEST_F(SoundSetupWindowTest, OptionsCommandShowsTheSavedSetUpAndSavesOnOkOnly)
{
    TSoundOptions saved;
    saved.MasterVolumePercent = 90;
    saved.Driver = "alsa";
    SaveSound(saved);
    StartApp();
    // The saved options are loaded at start.
    EXPECT_EQ(App->Sound().Options(), saved);

    WhenOptionsShown([](TOptionsDialog* d) {
        ASSERT_NE(d->SoundPage(), nullptr);
        EXPECT_EQ(d->SoundPage()->VolumeSpin()->value(), 90);
        d->SoundPage()->VolumeSpin()->setValue(40);
        d->reject();
    });
    App->Frame()->CmOptions();
    // Cancel leaves the saved file as it was, even though the volume box was changed.
    EXPECT_EQ(SavedSound(), saved);

    WhenOptionsShown([](TOptionsDialog* d) {
        // The capture output the tests run on is listed once asked for.
        d->SoundPage()->ShowTestOutputsBox()->setChecked(true);
        // The capture output is listed only once the test-outputs box is ticked. findData returns
        // -1 when it is absent, so a result greater than 0 also shows that it is not the first
        // entry.
        const int capture = d->SoundPage()->OutputBox()->findData(QStringLiteral("QMPlayer Capture"));
        EXPECT_GT(capture, 0);
        d->SoundPage()->OutputBox()->setCurrentIndex(capture);
        d->SoundPage()->VolumeSpin()->setValue(40);
        d->accept();
    });
    App->Frame()->CmOptions();
    TSoundOptions expected = saved;
    expected.MasterVolumePercent = 40;
    expected.Output = CaptureDevice;
    // OK saves the new volume and output, applies them to the app, and keeps the other saved
    // fields, here the driver.
    EXPECT_EQ(SavedSound(), expected);
    EXPECT_EQ(App->Sound().Options(), expected);
    EXPECT_STREQ(App->Midi().GetOutPortName(0), CaptureDevice);
}

// One row of the failure-text table: Name labels the case, Reason is the raw text passed in, Synth
// chooses the hint, and Expected is the full message.
struct TFailureCase {
    const char* Name;
    const char* Reason;
    bool Synth;
    const char* Expected;
};

// Makes GoogleTest print only the row's name when it reports a parameter.
void PrintTo(const TFailureCase& c, std::ostream* out) { *out << c.Name; }

class PlayFailureText : public testing::TestWithParam<TFailureCase> { };

TEST_P(PlayFailureText, HeadlineReasonAsASentenceAndTheHintForTheOutput)
{
    const TFailureCase& c = GetParam();
    // Worked rows: the reason is trimmed of spaces, its first letter is capitalized and a full
    // stop is added, then it stands as its own paragraph. An empty reason drops that paragraph.
    // Synth chooses the longer hint, which names the soundfont, the audio driver and the audio
    // server.
    EXPECT_EQ(TPlayFailure::Text(QString::fromUtf8(c.Reason), c.Synth).toStdString(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayFailureText,
    testing::Values(
        TFailureCase{"port-gone", "the ALSA port \"Foo\" is gone", false,
                     "Initiate Play Failed\n\nThe ALSA port \"Foo\" is gone.\n\nChoose another output under Tools > "
                     "Options > Sound, and check that the device or program behind the port is connected and "
                     "running."},
        TFailureCase{"synth-no-audio", "  no audio output could be opened (pulseaudio: connection refused).  ", true,
                     "Initiate Play Failed\n\nNo audio output could be opened (pulseaudio: connection refused)."
                     "\n\nChoose another output, soundfont or audio driver under Tools > Options > Sound, and check "
                     "that the audio server (PipeWire or PulseAudio) is running."},
        TFailureCase{"no-reason", "", true,
                     "Initiate Play Failed\n\nChoose another output, soundfont or audio driver under Tools > "
                     "Options > Sound, and check that the audio server (PipeWire or PulseAudio) is running."}));

}   // namespace
