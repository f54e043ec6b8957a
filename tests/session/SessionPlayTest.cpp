// The song session on the MIDI library's capture output: a whole play, play
// from a bar or a tick, and pause and resume.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "model/MusicScore.h"
#include "session/SessionSongs.h"
#include "session/SongSession.h"

namespace {

struct TSent {
    int64_t IdealNs;
    uint32_t Message;
};

// True for any message whose status byte is 0x80 through 0x9F, that is a note off or a note on on
// any of the sixteen channels; the status sits in the low byte of the packed message.
bool IsNote(uint32_t message) { return (message & 0xE0) == 0x80; }

class SessionPlayTest : public ::testing::Test {
protected:
    // Each test starts on a freshly loaded song whose messages go to the library's capture output,
    // so the tests can read back every sent message with its scheduled time.
    void SetUp() override
    {
        Song = ChangingSong();
        Session.UseNoticeQueue();
        std::string why;
        ASSERT_TRUE(Session.UseOutput("QMPlayer Capture", &why)) << why;
        ASSERT_TRUE(Session.Midi().HasLibrary());
        ASSERT_TRUE(Session.OpenScore(Song.get()));
    }

    // Hands the library's notices to the session until done() holds; false
    // when the song did not get there in time.
    bool RunUntil(const std::function<bool()>& done)
    {
        // Twenty seconds bounds a hung play, and each wait takes at most 20 ms before done() is
        // checked again.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Session.WaitForNotice(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The messages the schedule sent, without those sent at a stop.
    std::vector<TSent> Sent(size_t from = 0)
    {
        std::vector<TSent> out;
        // Records with a negative IdealNs are the ones the comment above calls sent at a stop;
        // dropping them keeps a paused or ended run comparable with the whole song. `from` skips
        // records already captured, such as those before a pause.
        const std::vector<TQMMidiCaptureRecord> records = Session.CapturedMessages();
        for (size_t i = from; i < records.size(); ++i)
            if (records[i].IdealNs >= 0)
                out.push_back({records[i].IdealNs, records[i].Message});
        return out;
    }

    // The whole song's messages, once.
    std::vector<TSent> PlayWhole()
    {
        // The capture is cleared first, so only this play's messages are returned.
        Session.ClearCapture();
        EXPECT_TRUE(Session.Play());
        EXPECT_TRUE(RunUntil([this] { return !Session.IsPlaying(); }));
        return Sent();
    }

    // Messages of the play buffer's events before tick.
    int MessagesBefore(int32_t tick)
    {
        int n = 0;
        for (int32_t i = 0; i < Session.Events().EventCount(); ++i) {
            const TMidiSongEvent& e = Session.Events().EventAt(i);
            // Only events that are messages count, so this gives the index into PlayWhole's list
            // of the first message at or after `tick`.
            n += e.IsMessage() && e.Time < tick;
        }
        return n;
    }

    // `part` is a start of its own: some settings, then exactly the whole
    // song's messages from `skip` on, spaced in time as there.
    static void ExpectSongFrom(const std::vector<TSent>& whole, size_t skip, const std::vector<TSent>& part)
    {
        ASSERT_LE(whole.size() - skip, part.size());
        // Whatever the part has beyond the whole song's remaining messages counts as settings sent
        // before the start point; for example 32 whole messages, skip 16 and a part of 19 give 3
        // settings.
        const size_t settings = part.size() - (whole.size() - skip);
        for (size_t i = 0; i < settings; ++i)
            EXPECT_FALSE(IsNote(part[i].Message)) << "a note before the start point: " << std::hex << part[i].Message;
        for (size_t i = 0; i + skip < whole.size(); ++i) {
            const TSent& w = whole[skip + i];
            const TSent& p = part[settings + i];
            ASSERT_EQ(p.Message, w.Message) << "message " << i << " from the start point";
            // Times are compared relative to the first message after the settings on each side, so
            // only the spacing has to match, within 2000 ns.
            EXPECT_NEAR(double(p.IdealNs - part[settings].IdealNs), double(w.IdealNs - whole[skip].IdealNs), 2000.0)
                << "message " << i << " from the start point";
        }
    }

    // The last value of a setting (status, and controller number for a control change) before `count` messages.
    static int LastValue(const std::vector<TSent>& sent, size_t count, uint32_t status, int controller = -1)
    {
        int value = -1;
        for (size_t i = 0; i < count && i < sent.size(); ++i) {
            // Messages are packed with the status in the low byte, the first data byte in bits 8
            // to 15 and the second in bits 16 to 23; for a control change 0x003C07B0 the
            // controller is 7 and the value 60, while a program change's value is its first data
            // byte. The status must match exactly, so only channel 0 is seen.
            const uint32_t m = sent[i].Message;
            if ((m & 0xFF) != status || (controller >= 0 && int((m >> 8) & 0x7F) != controller))
                continue;
            value = controller >= 0 ? int((m >> 16) & 0x7F) : int((m >> 8) & 0x7F);
        }
        return value;
    }

    std::unique_ptr<TMusicScore> Song;
    TSongSession Session{nullptr, TSessionOptions{.Batch = true, .ForView = false}};
};

TEST_F(SessionPlayTest, PlayFromABarGivesTheSongFromThereWithTheTempoInForce)
{
    ASSERT_EQ(Session.BarCount(), 4);
    // Bars are counted from 1 here: bar 3 starts two bars of BarTicks in.
    const int32_t bar3 = Session.BarTick(3);
    ASSERT_EQ(bar3, 2 * BarTicks);
    const std::vector<TSent> whole = PlayWhole();
    const size_t skip = size_t(MessagesBefore(bar3));
    // At least eight messages must remain after bar 3, enough for the spacing check below.
    ASSERT_GT(whole.size(), skip + 8);

    Session.ClearCapture();
    ASSERT_TRUE(Session.PlayFromBar(3));
    EXPECT_EQ(Session.StartTick(), bar3);
    ASSERT_TRUE(RunUntil([this] { return !Session.IsPlaying(); }));
    const std::vector<TSent> part = Sent();
    ExpectSongFrom(whole, skip, part);

    // The settings in force: program and volume; the faster tempo shows in the spacing.
    const size_t settings = part.size() - (whole.size() - skip);
    EXPECT_EQ(LastValue(part, settings, 0xC0), LastValue(whole, skip, 0xC0));
    EXPECT_EQ(LastValue(part, settings, 0xC0), 42);
    EXPECT_EQ(LastValue(part, settings, 0xB0, 7), 60);
    // Message 2 after the start is the next note on, an eighth later: at 480 beats per minute a
    // quarter lasts 125 ms, so an eighth is 62.5e6 ns.
    const int64_t eighthNs = part[settings + 2].IdealNs - part[settings].IdealNs;
    EXPECT_NEAR(double(eighthNs), 62.5e6, 2e6) << "two messages an eighth apart at 480 beats per minute";
}

TEST_F(SessionPlayTest, PlayFromATickInsideABar)
{
    const std::vector<TSent> whole = PlayWhole();
    // Quarter is 192 ticks, so the second eighth of bar 2 starts at BarTicks + 96; MessagesBefore
    // counts that note's start, so the part must go on with the messages that follow it.
    const int32_t tick = BarTicks + 96 + 10;   // inside the second note of bar 2
    Session.ClearCapture();
    ASSERT_TRUE(Session.PlayFrom(tick));
    ASSERT_TRUE(RunUntil([this] { return !Session.IsPlaying(); }));
    ExpectSongFrom(whole, size_t(MessagesBefore(tick)), Sent());
}

TEST_F(SessionPlayTest, PauseAndResumeGoOnWhereThePauseStopped)
{
    const std::vector<TSent> whole = PlayWhole();
    Session.ClearCapture();
    ASSERT_TRUE(Session.Play());
    // Waiting for twelve scheduled messages pauses the song partway; the end condition keeps the
    // wait from running on if the song finishes first.
    ASSERT_TRUE(RunUntil([this] { return Sent().size() >= 12 || !Session.IsPlaying(); }));
    ASSERT_TRUE(Session.IsPlaying()) << "the song ended before the pause";
    Session.Pause();
    EXPECT_EQ(Session.State(), TSessionState::Paused);
    const int32_t paused = Session.PausedTick();
    // Records from here on belong to the resumed play, which is what Sent(before) compares below.
    const size_t before = Session.CapturedMessages().size();
    // Nothing is sent while paused but what silenced the notes at the pause.
    const std::vector<TSent> first = Sent();
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].Message, whole[i].Message) << i;
    for (const TQMMidiCaptureRecord& r : Session.CapturedMessages()) {
        if (r.IdealNs < 0) {
            EXPECT_TRUE(IsNote(r.Message) || ((r.Message & 0xF0) == 0xB0)) << std::hex << r.Message;
        }
    }

    // Resuming must start from the tick where the pause stopped and then run to the end, after
    // which the state is Loaded again.
    ASSERT_TRUE(Session.Resume());
    EXPECT_EQ(Session.State(), TSessionState::Playing);
    EXPECT_EQ(Session.StartTick(), paused);
    ASSERT_TRUE(RunUntil([this] { return !Session.IsPlaying(); }));
    ExpectSongFrom(whole, size_t(MessagesBefore(paused)), Sent(before));
    EXPECT_EQ(Session.State(), TSessionState::Loaded);
}

TEST_F(SessionPlayTest, ListenerHearsStartPositionAndEnd)
{
    struct TRecorder : TSessionListener {
        std::vector<TSessionState> States;
        std::vector<int32_t> Positions;
        std::vector<TStopReason> Stops;
        void SessionStateChanged(TSessionState s) override { States.push_back(s); }
        void SessionPositionChanged(int32_t tick) override { Positions.push_back(tick); }
        void SessionStopped(TStopReason r, const std::string&) override { Stops.push_back(r); }
    } recorder;
    Session.SetListener(&recorder);
    ASSERT_TRUE(Session.PlayFrom(BarTicks));
    ASSERT_TRUE(RunUntil([this] {
        // Positions are reported only when UpdatePosition is called, so the loop calls it on each
        // pass.
        Session.UpdatePosition();
        return !Session.IsPlaying();
    }));
    Session.SetListener(nullptr);
    EXPECT_EQ(recorder.States, (std::vector<TSessionState>{TSessionState::Playing, TSessionState::Loaded}));
    EXPECT_EQ(recorder.Stops, std::vector<TStopReason>{TStopReason::Ended});
    ASSERT_FALSE(recorder.Positions.empty());
    EXPECT_EQ(recorder.Positions.front(), BarTicks);
    // Positions never go backwards during one play.
    for (size_t i = 1; i < recorder.Positions.size(); ++i)
        EXPECT_GE(recorder.Positions[i], recorder.Positions[i - 1]);
}

TEST_F(SessionPlayTest, AutoRepeatStartsAgainAndOnlyPlayCountsAsARepeat)
{
    struct TRecorder : TSessionListener {
        int Repeats = 0;
        std::vector<TStopReason> Stops;
        void SessionRepeating() override { ++Repeats; }
        void SessionStopped(TStopReason r, const std::string&) override { Stops.push_back(r); }
    } recorder;
    Session.SetListener(&recorder);
    ASSERT_TRUE(Session.Play());
    // A start from a point while already playing is not counted as a repeat, whereas Play while
    // playing is.
    ASSERT_TRUE(Session.PlayFrom(BarTicks));
    EXPECT_EQ(recorder.Repeats, 0) << "a start from a point while playing";
    ASSERT_TRUE(Session.Play());
    EXPECT_EQ(recorder.Repeats, 1) << "Play while playing";

    Session.SetAutoRepeat(true);
    // With auto repeat on, reaching the end starts over from tick 0 and counts as the second
    // repeat; the play must still be running afterwards.
    ASSERT_TRUE(RunUntil([&] { return recorder.Repeats == 2 || !Session.IsPlaying(); }));
    EXPECT_TRUE(Session.IsPlaying());
    EXPECT_EQ(Session.StartTick(), 0);
    Session.Stop();
    Session.SetListener(nullptr);
    EXPECT_EQ(recorder.Repeats, 2);
    // The repeats report no stop, so the only stop is the user's Stop.
    EXPECT_EQ(recorder.Stops, std::vector<TStopReason>{TStopReason::User});
}

TEST_F(SessionPlayTest, AnOutputErrorStopsThePlayWithTheLibrarysReasonOnce)
{
    struct TRecorder : TSessionListener {
        std::vector<TStopReason> Stops;
        void SessionStopped(TStopReason r, const std::string&) override { Stops.push_back(r); }
    } recorder;
    Session.SetListener(&recorder);
    ASSERT_TRUE(Session.Play());
    // The notice is handed to the session directly, with no wait, so the stop happens within this
    // call.
    Session.OnLibraryNotice(QM_SEQ_ERROR);
    EXPECT_FALSE(Session.IsPlaying());
    // The end notice that follows the error changes nothing.
    Session.OnLibraryNotice(QM_SEQ_SONG_END);
    Session.SetListener(nullptr);
    EXPECT_EQ(recorder.Stops, std::vector<TStopReason>{TStopReason::Error});
}

}   // namespace
