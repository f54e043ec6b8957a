// What the window shows and does around playback, on the capture output: the
// highlight cleared when the sound stops or starts again, Play from the
// selected bar, pause and resume, bar and beat, following the play position.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <map>
#include <vector>

#include "AppTestFixture.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/QtMidiNotifyTarget.h"
#include "perform/MidiFileBuf.h"
#include "perform/MidiSongEvent.h"
#include "render/ScoreDrawInfo.h"
#include "session/SongSession.h"
#include "uikit/StaticScoreView.h"

namespace {

// Counts the pixels that are pure red, ignoring alpha; the tests read a count of 0 as no highlight
// drawn.
int CountRed(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                ++n;
    return n;
}

// The message is packed with the status in the low byte, the key in the next byte and the velocity
// in the third. A note-on with velocity 0 works as a note-off, so it is not counted.
bool IsNoteOn(uint32_t m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) != 0; }

// Notes switched on and not off again: by a note-off, a note-on of velocity
// 0, or all notes or all sound off on the channel.
int NotesLeftOn(const std::vector<TQMMidiCaptureRecord>& records)
{
    std::map<int, int> on;
    for (const TQMMidiCaptureRecord& r : records) {
        const uint32_t m = r.Message;
        // The port goes above the four channel bits, so the same channel on two ports stays apart;
        // port 1, channel 2 gives 18. The key then adds the note under that value: 18 << 8 | 60.
        const int channel = int(m & 0x0F) | r.Port << 4;
        const int data1 = int((m >> 8) & 0x7F);
        const int key = channel << 8 | data1;
        // Each note-on counts up, so a note struck twice needs two offs.
        if (IsNoteOn(m)) {
            ++on[key];
        } else if ((m & 0xF0) == 0x80 || (m & 0xF0) == 0x90) {
            if (on[key] > 0)
                --on[key];
        } else if ((m & 0xF0) == 0xB0 && (data1 == 120 || data1 == 123)) {
            // k >> 8 recovers the channel from the key, so only notes on that channel are cleared.
            for (auto& [k, n] : on)
                if (k >> 8 == channel)
                    n = 0;
        }
    }
    // The sum over all keys; 0 means that no note was left sounding.
    int left = 0;
    for (const auto& [k, n] : on)
        left += n;
    return left;
}

class PlaybackDisplayTest : public AppTest {
protected:
    // Each call starts the app afresh, so every case of a loop gets a new session. The window is
    // shown at a fixed size so the view lays out its bars.
    void Open(const char* example = "ode-to-joy.qms")
    {
        StartApp();
        ASSERT_TRUE(App->Client()->OpenSong(Example(example)));
        App->Frame()->resize(1000, 700);
        App->Frame()->show();
        QCoreApplication::processEvents();
    }
    TSongSession& Session() { return App->Session(); }
    TStaticScoreView& View() { return *App->Client()->View(); }
    void Notify(uint32_t value)
    {
        // The event is posted and then delivered at once, so the client has handled it by the time
        // Notify returns.
        QCoreApplication::postEvent(App->Client(), new TMidiSeqEvent(value));
        QCoreApplication::sendPostedEvents(App->Client());
    }
    // The highlight moved to the play position at a tick, as the idle timer would.
    void HighlightAt(int32_t tick)
    {
        // Seeks the player first, so the view redraws its highlight from the new position.
        Session().Player().SeekTo(tick);
        View().UpdatePlayHighlight(Session().Player());
    }
    // The note-ons the schedule sent, in order (status and key).
    std::vector<uint32_t> NoteOnsSent()
    {
        std::vector<uint32_t> out;
        for (const TQMMidiCaptureRecord& r : Session().CapturedMessages())
            if (r.IdealNs >= 0 && IsNoteOn(r.Message))
                out.push_back(r.Message & 0xFFFF);
        return out;
    }
    uint32_t FirstNoteOn()
    {
        const std::vector<uint32_t> sent = NoteOnsSent();
        // Returns 0 while nothing has been sent, which RunUntil polls for.
        return sent.empty() ? 0 : sent[0];
    }
    // The note-ons of the play buffer from a tick on, in order.
    std::vector<uint32_t> NoteOnsFrom(int32_t tick, size_t count)
    {
        std::vector<uint32_t> out;
        const TMidiFileBuf& events = Session().Events();
        for (int32_t i = 0; i < events.EventCount() && out.size() < count; ++i) {
            const TMidiSongEvent& e = events.EventAt(i);
            // Built in the same status-and-key form as NoteOnsSent, so the two lists compare
            // directly.
            if (e.Time >= tick && e.IsMessage() && e.GetMessageKind() == MsgNoteOn && e.Data2 > 0)
                out.push_back(uint32_t(0x90 | e.GetChannel()) | uint32_t(e.Data1) << 8);
        }
        return out;
    }
};

TEST_F(PlaybackDisplayTest, TheHighlightGoesWhenTheSoundStops)
{
    // The three ways a play can end: the Stop command, the song-end notice and a stop for an
    // error.
    enum TEnd { Stop, End, Error };
    for (TEnd end : {Stop, End, Error}) {
        Open();
        App->Client()->CmPlay();
        ASSERT_TRUE(App->Client()->IsPlaying());
        HighlightAt(4 * 192);
        // More than 10 red pixels shows that a highlight was drawn before the play ends.
        ASSERT_GT(CountRed(View().Contents()), 10) << "case " << end;
        switch (end) {
        case Stop: App->Client()->CmStop(); break;
        case End: Notify(QM_SEQ_SONG_END); break;
        case Error: Session().Stop(TStopReason::Error); break;
        }
        EXPECT_FALSE(App->Client()->IsPlaying()) << "case " << end;
        // After any of the three endings no red is left, the view is out of playback mode and the
        // bar-and-beat text is empty.
        EXPECT_EQ(CountRed(View().Contents()), 0) << "case " << end;
        EXPECT_FALSE(View().IsPlaybackActive());
        EXPECT_TRUE(App->Client()->BarBeatText().isEmpty());
    }
}

TEST_F(PlaybackDisplayTest, ARepeatLeavesOnlyTheFirstNotesLit)
{
    Open();
    // With auto-repeat on, a song end starts the song again instead of stopping it.
    App->Options().AutoRepeat = 1;
    App->Client()->CmPlay();
    ASSERT_TRUE(App->Client()->IsPlaying());
    // copy() keeps the picture as it was at the start, before the highlight moves.
    const QImage start = View().Contents().copy();
    ASSERT_GT(CountRed(start), 10);
    HighlightAt(6 * 192);
    // The highlight has moved, so the later equality shows that the repeat reset it.
    ASSERT_NE(View().Contents(), start);
    Notify(QM_SEQ_SONG_END);
    ASSERT_TRUE(App->Client()->IsPlaying());
    // The band as at the first start: the first notes lit, nothing else.
    EXPECT_EQ(View().Contents(), start);
    App->Client()->CmStop();
}

TEST_F(PlaybackDisplayTest, PlayStartsAtTheBarClicked)
{
    Open();
    ASSERT_GE(Session().BarCount(), 4);
    // BarsRect(3, 3) is bar 3's rectangle in view coordinates. The click lands in its middle, at
    // the first staff's y.
    const TViewRect bar = View().State().BarsRect(3, 3);
    ASSERT_FALSE(bar.IsEmpty());
    const QPoint at((bar.Left + bar.Right) / 2, View().State().DrawInfo().StaffInfo(0)->GetY());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), View().viewport()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A left press on the viewport selects the bar under it.
    QApplication::sendEvent(View().viewport(), &press);
    ASSERT_EQ(View().SelectedBars(), std::make_pair(3, 3));

    // Clearing the capture leaves only what this play sends.
    Session().ClearCapture();
    App->Client()->CmPlay();
    ASSERT_TRUE(App->Client()->IsPlaying());
    const int32_t tick = Session().BarTick(3);
    EXPECT_EQ(Session().StartTick(), tick);
    // Bars and beats are counted from 1.
    EXPECT_EQ(App->Client()->BarBeatText(), QStringLiteral("Bar 3, beat 1"));
    // The notes sent are the song's from the bar on, in order.
    ASSERT_TRUE(RunUntil([this] { return NoteOnsSent().size() >= 6; }));
    const std::vector<uint32_t> sent = NoteOnsSent();
    EXPECT_EQ(std::vector<uint32_t>(sent.begin(), sent.begin() + 6), NoteOnsFrom(tick, 6));
    // Guards the test itself: if bar 3 began with the same notes as the song, the check above
    // would also pass for a play from tick 0.
    EXPECT_NE(NoteOnsFrom(tick, 6), NoteOnsFrom(0, 6)) << "the song's own start: choose another bar";
    App->Client()->CmStop();

    // Without a selection, from the start.
    View().ClearSelection();
    App->Client()->CmPlay();
    EXPECT_EQ(Session().StartTick(), 0);
    EXPECT_EQ(App->Client()->BarBeatText(), QStringLiteral("Bar 1, beat 1"));
    App->Client()->CmStop();
}

TEST_F(PlaybackDisplayTest, SpacePausesWithoutAHangingNoteAndResumes)
{
    Open();
    Session().ClearCapture();
    App->Client()->CmPauseResume();   // nothing plays: Space plays
    ASSERT_TRUE(App->Client()->IsPlaying());
    // Waits for a note to sound, so the pause cuts into a note that is playing.
    ASSERT_TRUE(RunUntil([this] { return FirstNoteOn() != 0; }));
    App->Client()->CmPauseResume();
    EXPECT_TRUE(App->Client()->IsPaused());
    EXPECT_FALSE(App->Client()->IsPlaying());
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Paused"));
    // Every note still sounding has to be switched off by the pause.
    EXPECT_EQ(NotesLeftOn(Session().CapturedMessages()), 0);
    // The highlight and the bar stay while paused.
    EXPECT_TRUE(View().IsPlaybackActive());
    EXPECT_FALSE(App->Client()->BarBeatText().isEmpty());

    // PausedTick is where the resume must start.
    const int32_t paused = Session().PausedTick();
    App->Client()->CmPauseResume();
    EXPECT_TRUE(App->Client()->IsPlaying());
    EXPECT_EQ(Session().StartTick(), paused);
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Playing..."));
    // The status depth is 2 while playing and drops back to 1, with Ready, once the song is
    // stopped.
    EXPECT_EQ(App->Status().Depth(), 2);
    App->Client()->CmPauseResume();
    App->Client()->CmStop();
    EXPECT_EQ(App->Frame()->StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(App->Status().Depth(), 1);
    EXPECT_EQ(NotesLeftOn(Session().CapturedMessages()), 0);
    // No message box was raised on the way.
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(PlaybackDisplayTest, ScrollingAwayStopsFollowingUntilAskedBack)
{
    Open();
    std::vector<bool> said;
    // Records each FollowPlaybackChanged signal, to check that exactly one off and one on were
    // sent.
    QObject::connect(App->Client(), &TQMPlayerClient::FollowPlaybackChanged, [&said](bool on) { said.push_back(on); });
    App->Client()->CmPlay();
    EXPECT_TRUE(App->Client()->FollowsPlayback());
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    // End scrolls the view away from the play position, which turns following off.
    QApplication::sendEvent(&View(), &end);
    EXPECT_FALSE(App->Client()->FollowsPlayback());
    const int position = View().State().GetPosition().GetIndex();
    HighlightAt(192);
    // While following is off, moving the highlight leaves the scroll position where it was.
    EXPECT_EQ(View().State().GetPosition().GetIndex(), position);
    App->Client()->CmFollowPlayback();
    EXPECT_TRUE(App->Client()->FollowsPlayback());
    // Once following is asked back, the view jumps to the play position.
    EXPECT_NE(View().State().GetPosition().GetIndex(), position);
    EXPECT_EQ(said, (std::vector<bool>{false, true}));
    // A new play follows again.
    QApplication::sendEvent(&View(), &end);
    // Stop and a new Play turn following back on, although the view was scrolled away.
    App->Client()->CmStop();
    App->Client()->CmPlay();
    EXPECT_TRUE(App->Client()->FollowsPlayback());
    App->Client()->CmStop();
}

TEST_F(PlaybackDisplayTest, StatusBarShowsBarBeatAndTheSongTime)
{
    Open();
    // The field is found by object name and must be empty again after Stop.
    auto* field = App->Frame()->findChild<QLabel*>(QStringLiteral("BarBeatField"));
    ASSERT_TRUE(field);
    View().SelectBars(3, 3);
    App->Client()->CmPlay();
    EXPECT_EQ(field->text(), QStringLiteral("Bar 3, beat 1"));
    // The clock starts at the bar's time in the song, not at 0:00.
    const uint32_t ms = App->Client()->MsAtTick(Session().BarTick(3));
    EXPECT_GT(ms, 1000u);
    // TimeText must begin with the formatted time; more text may follow.
    EXPECT_TRUE(App->Frame()->TimeText().startsWith(TQMPlayerFrame::FormatTime(ms)))
        << App->Frame()->TimeText().toStdString();
    // A resume from elsewhere (the desktop's media keys) goes on from the paused time.
    App->Client()->CmPauseResume();
    ASSERT_TRUE(App->Client()->IsPaused());
    // Session().Resume bypasses the client command, yet the time shown must still go on from the
    // paused point.
    ASSERT_TRUE(Session().Resume());
    const uint32_t resumed = App->Client()->MsAtTick(Session().StartTick());
    EXPECT_GE(resumed, ms);
    EXPECT_TRUE(App->Frame()->TimeText().startsWith(TQMPlayerFrame::FormatTime(resumed)))
        << App->Frame()->TimeText().toStdString();
    App->Client()->CmStop();
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(PlaybackDisplayTest, SpaceAndFollowPlaybackInTheWindowsMenus)
{
    Open();
    // The actions are found by their object names.
    QAction* pause = App->Frame()->findChild<QAction*>(QStringLiteral("cmPauseResume"));
    QAction* follow = App->Frame()->findChild<QAction*>(QStringLiteral("cmFollowPlayback"));
    ASSERT_TRUE(pause && follow);
    EXPECT_EQ(pause->shortcut(), QKeySequence(Qt::Key_Space));
    App->Client()->CmPlay();
    pause->trigger();
    EXPECT_TRUE(App->Client()->IsPaused());
    pause->trigger();
    EXPECT_TRUE(App->Client()->IsPlaying());
    // Follow Playback is a checked action that tracks the client's state, so it unchecks when End
    // scrolls the view away.
    EXPECT_TRUE(follow->isChecked());
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(&View(), &end);
    EXPECT_FALSE(follow->isChecked());
    follow->trigger();
    EXPECT_TRUE(App->Client()->FollowsPlayback());
    App->Client()->CmStop();
}

TEST_F(PlaybackDisplayTest, EscClearsTheSelectionBeforeItStops)
{
    Open();
    // Sends a ShortcutOverride for Esc to the view. If it is accepted, the view takes Esc for
    // itself and the window's shortcut does not run.
    auto overridden = [this] {
        QKeyEvent escape(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
        // ignore() first, so isAccepted reports only what the view decided.
        escape.ignore();
        QApplication::sendEvent(&View(), &escape);
        return escape.isAccepted();
    };
    EXPECT_FALSE(overridden());   // Esc is the window's Stop
    View().SelectBars(2, 2);
    EXPECT_TRUE(overridden());   // Esc is the view's first
    App->Client()->CmPlay();
    EXPECT_FALSE(overridden());   // while playing, Esc stops first
    App->Client()->CmStop();
    // Stop keeps the selection.
    EXPECT_EQ(View().SelectedBars(), std::make_pair(2, 2));
    EXPECT_TRUE(overridden());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // An Esc key press clears the selection, and after that the view no longer overrides Esc.
    QApplication::sendEvent(&View(), &escape);
    EXPECT_EQ(View().SelectedBars(), std::make_pair(0, 0));
    EXPECT_FALSE(overridden());
}

}   // namespace
