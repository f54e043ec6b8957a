// The song session's practice settings while playing, on the capture output:
// tempo and mute changed live go on from the song position, with no note
// left on, nothing repeated or skipped and no silence added; a loop until
// stopped starts again at its first bar; positions map back to song ticks.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "session/PracticeSongs.h"
#include "session/SongSession.h"

namespace {

using namespace practice_songs;

struct TNoteOn {
    int32_t Tick;
    int Channel;
    int Key;
    bool operator==(const TNoteOn&) const = default;
};

class PracticeSessionTest : public ::testing::Test {
protected:
    void Open(std::unique_ptr<TMusicScore> song)
    {
        Song = std::move(song);
        Session.UseNoticeQueue();
        std::string why;
        ASSERT_TRUE(Session.UseOutput("QMPlayer Capture", &why)) << why;
        ASSERT_TRUE(Session.Midi().HasLibrary());
        ASSERT_TRUE(Session.OpenScore(Song.get()));
        Session.ClearCapture();
    }

    bool RunUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Session.WaitForNotice(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The song's own note-ons, in order.
    std::vector<TNoteOn> SongNoteOns()
    {
        std::vector<TNoteOn> out;
        for (int32_t i = 0; i < Session.Events().EventCount(); ++i) {
            const TMidiSongEvent& e = Session.Events().EventAt(i);
            if (e.IsNoteStart())
                out.push_back({e.Time, e.GetChannel(), e.Data1});
        }
        return out;
    }

    size_t CapturedNoteOns()
    {
        size_t n = 0;
        for (const TQMMidiCaptureRecord& r : Session.CapturedMessages())
            n += (r.Message & 0xF0) == 0x90 && ((r.Message >> 16) & 0x7F) > 0;
        return n;
    }

    std::unique_ptr<TMusicScore> Song;
    TSongSession Session{nullptr, TSessionOptions{.Batch = true, .ForView = false}};
};

TEST_F(PracticeSessionTest, TempoAndMuteChangedWhilePlayingGoOnWithoutGapOrStuckNote)
{
    // Half a second a beat: room for a loaded machine to make each change within the beat.
    Open(PracticeSong(120, 4));
    const std::vector<TNoteOn> song = SongNoteOns();
    const auto onsUpTo = [&](int32_t tick) {
        size_t n = 0;
        for (const TNoteOn& o : song)
            n += o.Tick <= tick;
        return n;
    };
    ASSERT_TRUE(Session.Play());

    // At a beat: half tempo. Then, a beat later in the song, the melody muted.
    struct Change {
        int32_t Beat;
        std::function<void(TPracticeSettings&)> Edit;
    } changes[] = {{Quarter * 3, [](TPracticeSettings& s) { s.TempoPercent = 50; }},
                   {Quarter * 6, [](TPracticeSettings& s) { s.EditStaff(0).Mute = true; }}};
    TPracticeSettings settings;
    std::vector<int32_t> starts;
    for (const Change& c : changes) {
        ASSERT_TRUE(RunUntil([&] { return CapturedNoteOns() >= onsUpTo(c.Beat) || !Session.IsPlaying(); }));
        ASSERT_TRUE(Session.IsPlaying());
        c.Edit(settings);
        std::string error;
        ASSERT_TRUE(Session.SetPractice(settings, &error)) << error;
        const int32_t start = Session.StartTick();
        // Less than a beat (half a second) went by since the beat's notes.
        ASSERT_GT(start, c.Beat);
        ASSERT_LT(start, c.Beat + Quarter) << "the change took longer than a beat";
        EXPECT_EQ(Session.PlayedTickMap().ToSong(0), start);
        starts.push_back(start);
    }
    ASSERT_TRUE(RunUntil([&] { return !Session.IsPlaying(); }));

    // Walk the capture: three plays, each after the stop of the one before.
    const std::vector<TQMMidiCaptureRecord> records = Session.CapturedMessages();
    std::map<int, int> sounding;   // channel << 8 | key
    std::vector<std::vector<TQMMidiCaptureRecord>> plays(1);
    int64_t lastIdeal = -1;
    for (const TQMMidiCaptureRecord& r : records) {
        const int status = r.Message & 0xF0, channel = r.Message & 0x0F;
        const int d1 = (r.Message >> 8) & 0x7F, d2 = (r.Message >> 16) & 0x7F;
        if (r.IdealNs >= 0 && r.IdealNs < lastIdeal) {
            for (const auto& [where, count] : sounding)
                EXPECT_EQ(count, 0) << "note " << (where & 0xFF) << " still on when play " << plays.size() << " starts";
            plays.emplace_back();
        }
        if (r.IdealNs >= 0) {
            lastIdeal = r.IdealNs;
            plays.back().push_back(r);
        }
        if (status == 0x90 && d2 > 0)
            ++sounding[channel << 8 | d1];
        else if ((status == 0x80 || status == 0x90) && sounding[channel << 8 | d1] > 0)
            --sounding[channel << 8 | d1];
        else if (status == 0xB0 && (d1 == 120 || d1 == 123))
            for (auto& [where, count] : sounding)
                if ((where >> 8) == channel)
                    count = 0;
    }
    for (const auto& [where, count] : sounding)
        EXPECT_EQ(count, 0) << "note " << (where & 0xFF) << " on at the end";
    ASSERT_EQ(plays.size(), 3u);

    // Every note of the song exactly once, none after the mute on the melody's channel.
    std::vector<TNoteOn> expect;
    for (const TNoteOn& o : song) {
        const bool before = o.Tick <= changes[0].Beat || (o.Tick >= starts[0] && o.Tick <= changes[1].Beat);
        if (before || (o.Tick >= starts[1] && o.Channel != 0))
            expect.push_back(o);
    }
    std::vector<std::pair<int, int>> heard, wanted;
    for (const auto& play : plays)
        for (const TQMMidiCaptureRecord& r : play)
            if ((r.Message & 0xF0) == 0x90 && ((r.Message >> 16) & 0x7F) > 0)
                heard.push_back({int(r.Message & 0x0F), int((r.Message >> 8) & 0x7F)});
    for (const TNoteOn& o : expect)
        wanted.push_back({o.Channel, o.Key});
    EXPECT_EQ(heard, wanted);

    // No silence added: each new play's first note comes when the music says, at its tempo.
    const double usPerTick[] = {0, 1000000.0 / Quarter, 1000000.0 / Quarter};   // 60 after the change
    for (size_t p = 1; p < plays.size(); ++p) {
        const int32_t next = changes[p - 1].Beat + Quarter;
        for (const TQMMidiCaptureRecord& r : plays[p]) {
            if ((r.Message & 0xF0) != 0x90 || ((r.Message >> 16) & 0x7F) == 0)
                continue;
            EXPECT_NEAR(double(r.IdealNs) / 1000.0, (next - starts[p - 1]) * usPerTick[p], 1000.0) << "play " << p;
            break;
        }
    }
}

TEST_F(PracticeSessionTest, LoopUntilStoppedStartsAgainAtItsFirstBar)
{
    Open(PracticeSong(480, 4));
    TPracticeSettings settings;
    settings.Loop = {2, 3};
    std::string error;
    ASSERT_TRUE(Session.SetPractice(settings, &error)) << error;
    struct TRecorder : TSessionListener {
        int Repeats = 0;
        void SessionRepeating() override { ++Repeats; }
    } recorder;
    Session.SetListener(&recorder);
    ASSERT_TRUE(Session.Play());
    std::vector<int32_t> positions;
    ASSERT_TRUE(RunUntil([&] {
        if (Session.UpdatePosition())
            positions.push_back(Session.SongPosition());
        return recorder.Repeats >= 2 || !Session.IsPlaying();
    }));
    EXPECT_TRUE(Session.IsPlaying());
    EXPECT_EQ(Session.StartTick(), Bar44);
    Session.Stop();
    Session.SetListener(nullptr);
    // The positions stay inside the song's first three bars, and go back to bar 2.
    ASSERT_FALSE(positions.empty());
    bool wentBack = false;
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_LT(positions[i], 3 * Bar44 + 1);
        if (i > 0 && positions[i] < positions[i - 1]) {
            wentBack = true;
            EXPECT_GE(positions[i], Bar44);
        }
    }
    EXPECT_TRUE(wentBack);
}

TEST_F(PracticeSessionTest, ChangesWhilePausedTakeEffectAtTheResume)
{
    Open(PracticeSong(480, 4));
    const size_t songOns = SongNoteOns().size();
    ASSERT_TRUE(Session.Play());
    ASSERT_TRUE(RunUntil([&] { return CapturedNoteOns() >= 6 || !Session.IsPlaying(); }));
    Session.Pause();
    ASSERT_EQ(Session.State(), TSessionState::Paused);
    const int32_t paused = Session.PausedTick();
    TPracticeSettings settings;
    settings.EditStaff(1).Mute = true;
    settings.Loop = {1, 4};
    settings.RepeatCount = 1;
    ASSERT_TRUE(Session.SetPractice(settings));
    EXPECT_EQ(Session.State(), TSessionState::Paused);
    const size_t before = CapturedNoteOns();
    ASSERT_TRUE(Session.Resume());
    EXPECT_EQ(Session.StartTick(), paused);
    ASSERT_TRUE(RunUntil([&] { return !Session.IsPlaying(); }));
    // The drums (channel 10) are silent after the resume; the rest of the song plays once.
    size_t drums = 0, after = 0;
    const std::vector<TQMMidiCaptureRecord> records = Session.CapturedMessages();
    size_t seen = 0;
    for (const TQMMidiCaptureRecord& r : records) {
        if ((r.Message & 0xF0) != 0x90 || ((r.Message >> 16) & 0x7F) == 0)
            continue;
        if (++seen <= before)
            continue;
        ++after;
        drums += (r.Message & 0x0F) == 9;
    }
    EXPECT_EQ(drums, 0u);
    EXPECT_GT(after, 0u);
    EXPECT_LT(before + after, songOns);
}

TEST_F(PracticeSessionTest, SettingsOutOfRangeChangeNothing)
{
    Open(PracticeSong(480, 4));
    TPracticeSettings settings;
    settings.TempoPercent = 80;
    ASSERT_TRUE(Session.SetPractice(settings));
    TPracticeSettings bad = settings;
    bad.EditStaff(3).Solo = true;
    std::string error;
    EXPECT_FALSE(Session.SetPractice(bad, &error));
    EXPECT_NE(error.find("0..2"), std::string::npos) << error;
    bad = settings;
    bad.Loop = {4, 5};
    EXPECT_FALSE(Session.SetPractice(bad, &error));
    EXPECT_NE(error.find("<= 4"), std::string::npos) << error;
    EXPECT_EQ(Session.Practice(), settings);
    // The count-in shows at the start of the played buffer and maps to the song's start.
    settings.CountIn = true;
    ASSERT_TRUE(Session.SetPractice(settings));
    const TMidiFileBuf& played = Session.PlayedEvents();
    int32_t firstSongNote = -1;
    for (int32_t i = 0; i < played.EventCount() && firstSongNote < 0; ++i)
        if (played.EventAt(i).IsNoteStart() && played.EventAt(i).GetChannel() != 15)
            firstSongNote = played.EventAt(i).Time;
    EXPECT_EQ(firstSongNote, Bar44);
    // The song and a bar of count-in of four quarters at 480 beats per minute, all at 80 %.
    EXPECT_NEAR(double(Session.PlayedTotalMs()), (Session.Events().GetDurationMs() + 4 * 125) * 100 / 80.0, 2.0);
}

}   // namespace
