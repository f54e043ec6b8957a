// Play, stop, repeat and the command line, through the MIDI library's
// capture output.
#include <QStatusBar>

#include "AppTestFixture.h"
#include "AppTestSongs.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/QtMidiNotifyTarget.h"
#include "mididev/MidiManager.h"
#include "perform/MidiFileBuf.h"
#include "perform/MidiSongEvent.h"

namespace {

// Fixture for play tests; it adds Notify, which feeds sequencer notices to the client by hand so
// that song-end and repeat handling can be checked without waiting for the library to finish a
// song.
class PlayerClientPlayTest : public AppTest {
protected:
    void Notify(uint32_t value)
    {
        // The event is posted to the client object and then delivered at once by sendPostedEvents,
        // so the checks right after a Notify call already see its effect.
        QCoreApplication::postEvent(App->Client(), new TMidiSeqEvent(value));
        QCoreApplication::sendPostedEvents(App->Client());
    }
};

TEST_F(PlayerClientPlayTest, TheLibraryIsThere)
{
    StartApp();
    // Output port 0 must be the capture device, so every later test plays into the library's
    // capture output rather than a real port.
    EXPECT_TRUE(App->Midi().HasLibrary());
    EXPECT_STREQ(App->Midi().GetOutPortName(0), CaptureDevice);
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(PlayerClientPlayTest, PlayAndStop)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    App->Client()->CmPlay();
    // GoogleTest only evaluates the streamed text when the assertion fails, which is exactly when
    // the list is non-empty, so Messages[0] is always a valid entry here.
    ASSERT_TRUE(Messages.Messages.empty()) << Messages.Messages[0].Text.toStdString();
    EXPECT_TRUE(App->Client()->IsPlaying());
    EXPECT_TRUE(App->Midi().IsActive());
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Playing..."));
    EXPECT_TRUE(App->IsIdleRunning());
    App->Client()->CmStop();
    EXPECT_FALSE(App->Client()->IsPlaying());
    EXPECT_FALSE(App->Midi().IsActive());
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
    // Play pushes a status entry and Stop pops it, leaving only the base entry that shows "Ready".
    EXPECT_EQ(App->Status().Depth(), 1);
    // After a stop, the elapsed part of the time field is back at 0:00, and only that part is
    // checked.
    EXPECT_TRUE(App->Frame()->TimeText().startsWith(QStringLiteral("0:00 / ")));
}

TEST_F(PlayerClientPlayTest, PlayWithOneEventDoesNothing)
{
    StartApp();
    // Two rounds: an empty buffer, and a buffer with one tempo event. Both count as nothing to
    // play, so CmPlay leaves the client idle and reports no message.
    for (int count : {0, 1}) {
        TMidiFileBuf& events = App->Client()->PlayBuffer();
        // Reset empties the shared play buffer at the start of each round, so the event count is
        // exactly 0 and then exactly 1.
        events.Reset();
        if (count == 1)
            events.AddTempo(0, 120);
        ASSERT_EQ(events.EventCount(), count);
        App->Client()->CmPlay();
        EXPECT_FALSE(App->Client()->IsPlaying());
        EXPECT_FALSE(App->Midi().IsActive());
        EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
        EXPECT_TRUE(Messages.Messages.empty());
    }
}

TEST_F(PlayerClientPlayTest, AutoRepeatRestartsWithoutGrowingTheStatusStack)
{
    StartApp();
    App->Options().AutoRepeat = 1;
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    App->Client()->CmPlay();
    ASSERT_TRUE(App->Client()->IsPlaying());
    // Depth 2 is the base entry plus the one entry pushed by Play.
    EXPECT_EQ(App->Status().Depth(), 2);
    // Each song-end notice restarts the song. The status text changes to "Repeating...", but the
    // depth stays 2 over all three rounds, so a restart replaces the play entry instead of pushing
    // another one.
    for (int round = 0; round < 3; ++round) {
        Notify(QM_SEQ_SONG_END);
        EXPECT_TRUE(App->Client()->IsPlaying());
        EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Repeating..."));
        EXPECT_EQ(App->Status().Depth(), 2);
    }
    App->Client()->CmStop();
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(App->Status().Depth(), 1);
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(PlayerClientPlayTest, EndOfSongWithoutRepeatStops)
{
    StartApp();
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    App->Client()->CmPlay();
    ASSERT_TRUE(App->Client()->IsPlaying());
    // A next-block notice leaves playback running.
    Notify(QM_SEQ_NEXT_BLOCK);
    EXPECT_TRUE(App->Client()->IsPlaying());
    Notify(7);   // ignored
    EXPECT_TRUE(App->Client()->IsPlaying());
    // With AutoRepeat left at its fresh value, the song-end notice stops play and pops the status
    // entry.
    Notify(QM_SEQ_SONG_END);
    EXPECT_FALSE(App->Client()->IsPlaying());
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
    // A late second end notice changes nothing.
    Notify(QM_SEQ_SONG_END);
    // The extra notice arrives while idle and does not pop the base entry, so the depth stays 1.
    EXPECT_EQ(App->Status().Depth(), 1);
}

TEST_F(PlayerClientPlayTest, TheSongPlaysToItsEndThroughTheLibrary)
{
    StartApp();
    const QString path = TempFile(QStringLiteral("short.mid"));
    // This plays a real MIDI file to its end through the library, not a .qms song with simulated
    // notices.
    ASSERT_TRUE(WriteShortMidi(path));
    ASSERT_TRUE(App->Client()->OpenSong(path));
    App->Client()->CmPlay();
    ASSERT_TRUE(App->Client()->IsPlaying());
    // RunUntil processes events until the library's own end notice has stopped the client.
    EXPECT_TRUE(RunUntil([this] { return !App->Client()->IsPlaying(); }));
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
    const TMidiLibExtras& ext = App->Midi().GetLibrary().Extras();
    // CaptureCount is an optional function in the library extras, so it is checked for non-null
    // before it is called.
    ASSERT_TRUE(ext.CaptureCount);
    EXPECT_GE(ext.CaptureCount(), 4u);
}

TEST_F(PlayerClientPlayTest, StopWhileNothingPlaysResetsTheDevices)
{
    StartApp();
    const TMidiLibExtras& ext = App->Midi().GetLibrary().Extras();
    ASSERT_TRUE(ext.CaptureClear && ext.CaptureCount);
    // Clearing the capture first means the count below covers only what CmStop sends.
    ext.CaptureClear();
    App->Client()->CmStop();
    // Stop while idle still sends a reset to all 16 channels, 4 + 128 messages each, which is 2112
    // captured messages in all.
    EXPECT_EQ(ext.CaptureCount(), 16u * (4 + 128));
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(App->Status().Depth(), 1);
    EXPECT_FALSE(App->Midi().IsActive());
}

TEST_F(PlayerClientPlayTest, PlayFailsWithoutTheLibrary)
{
    // The fixture's app is dropped first, and a new one is built by hand with a library path that
    // does not exist.
    App.reset();
    TQMPlayerAppConfig config;
    config.SettingsPath = IniPath();
    config.Messages = &Messages;
    config.MidiLibrary = "/nonexistent/libqmmid32b.so";
    App = std::make_unique<TQMPlayerApp>(config);
    // The failed library load is reported once, during construction, with the caption "Error".
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].Caption, QStringLiteral("Error"));
    App->InitMainWindow();
    // Delivers the events posted while the main window was set up, before the song is opened.
    QCoreApplication::sendPostedEvents();
    // Opening a song does not need the library; only Play fails, adding a second message with the
    // "Play Failed" caption.
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    App->Client()->CmPlay();
    ASSERT_EQ(Messages.Messages.size(), 2u);
    EXPECT_TRUE(Messages.Messages[1].Text.startsWith(QStringLiteral("Initiate Play Failed\n\n")));
    EXPECT_EQ(Messages.Messages[1].Caption, QStringLiteral("Play Failed"));
    EXPECT_FALSE(App->Client()->IsPlaying());
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
}

TEST_F(PlayerClientPlayTest, CommandLinePlayAndCloseEndsTheProgramAfterTheSong)
{
    const QString path = TempFile(QStringLiteral("My Songs short.mid"));
    ASSERT_TRUE(WriteShortMidi(path));
    // The file name contains spaces but is passed as one argument, together with /play and /close.
    StartApp(TCommandLine::FromArguments({path, QStringLiteral("/play"), QStringLiteral("/close")}));
    EXPECT_FALSE(App->Client()->ShowsWelcomeScore());
    // /play together with /close sets the close request as soon as the app starts.
    EXPECT_TRUE(App->CloseRequest());
    // The frame is shown so that it can close itself; the test waits up to 5000 ms for play to
    // start, then for the window to disappear.
    App->Frame()->show();
    EXPECT_TRUE(RunUntil([this] { return App->Client()->IsPlaying(); }, 5000));
    EXPECT_TRUE(RunUntil([this] { return !App->Frame()->isVisible(); }));
    EXPECT_FALSE(App->Client()->IsPlaying());
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(PlayerClientPlayTest, CommandLineCloseAloneKeepsTheProgram)
{
    // /close without /play sets no close request and queues no play, so the window stays visible.
    StartApp(TCommandLine::FromArguments({Example("ode-to-joy.qms"), QStringLiteral("/close")}));
    EXPECT_FALSE(App->Client()->ShowsWelcomeScore());
    EXPECT_FALSE(App->CloseRequest());
    EXPECT_FALSE(App->Client()->IsPlayPending());
    App->Frame()->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(App->Frame()->isVisible());
}

TEST_F(PlayerClientPlayTest, CommandLinePlayWithAutoPlayPlaysOnce)
{
    const QString path = Example("ode-to-joy.qms");
    {
        // The settings object lives only in this block, so the options are written before StartApp
        // reads the same file.
        TPlayerSettings settings(IniPath());
        settings.WriteOptions({1, 0});
    }
    // Both /play and the saved options could start play here.
    StartApp(TCommandLine::FromArguments({path, QStringLiteral("/play")}));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(App->Client()->IsPlaying());
    // Depth 2 shows that exactly one play entry was pushed, so the song was started once and not
    // twice.
    EXPECT_EQ(App->Status().Depth(), 2);
    App->Client()->CmStop();
}

}   // namespace
