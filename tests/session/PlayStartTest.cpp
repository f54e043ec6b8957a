// Starting a song at a point: the state carried to the start, the song's
// events from there on, and the bars of the first shown staff.
#include <gtest/gtest.h>

#include <vector>

#include "model/BarLineData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/TempoData.h"
#include "perform/MidiFileBuf.h"
#include "session/PlayStart.h"

namespace {

// A flattened event so whole buffers compare with the default `==`; here Type 0 is a channel
// message and 1 a tempo, as the expected list uses them.
struct TEv {
    int32_t Time;
    int Type;
    int Status;
    int Data1;
    int Data2;
    bool operator==(const TEv&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TEv& e)
{
    return out << "{" << e.Time << ", " << e.Type << ", " << e.Status << ", " << e.Data1 << ", " << e.Data2 << "}";
}

TMidiSongEvent Message(int32_t time, int status, int data1, int data2, int port = 0)
{
    TMidiSongEvent e;
    // The status is split: the high nibble masked to three bits gives the kind, so 0xB0 gives 3
    // and 0xC1 gives 4; the low nibble is the channel, 1 for 0xC1.
    e.SetMessage((status >> 4) & 7, port, status & 15, data1, data2);
    e.Time = time;
    return e;
}

std::vector<TEv> EventsOf(const TMidiFileBuf& buffer)
{
    std::vector<TEv> out;
    for (int32_t i = 0; i < buffer.EventCount(); ++i) {
        const TMidiSongEvent& e = buffer.EventAt(i);
        out.push_back({e.Time, e.GetType(), e.Status, e.Data1, e.Data2});
    }
    return out;
}

// A song with settings before and at tick 200, notes across it, and a
// parameter number set by data entry.
void FillSong(TMidiFileBuf& song)
{
    song.Allocate(2);
    song.AddTempo(0, 120);
    song.Add(Message(0, 0xC0, 5, 0));
    song.Add(Message(0, 0xB0, 7, 100));
    song.Add(Message(0, 0xC1, 9, 0));
    song.Add(Message(0, 0x90, 60, 90));
    song.Add(Message(96, 0x80, 60, 0));
    // This is the seventh event added, which is why the test reads it back with `EventAt(6)`; it
    // lies before tick 200, so it replaces the tempo of 120 in the carried state.
    song.AddTempo(100, 90);
    song.Add(Message(120, 0xE0, 0, 70));
    // The volume of 80 replaces the 100 set at tick 0, while the 70 at tick 200 lies on the start
    // point and stays in the song part.
    song.Add(Message(150, 0xB0, 7, 80));
    // The parameter number select and data entry must be carried together, in this order.
    song.Add(Message(160, 0xB0, 101, 0));
    song.Add(Message(160, 0xB0, 100, 0));
    song.Add(Message(160, 0xB0, 6, 12));
    // The controller 123 at 170 and note 60, ended at 96, are dropped; note 62 starts at 180, so
    // only its note-off at 250 survives, moved to 50.
    song.Add(Message(170, 0xB0, 123, 0));
    song.Add(Message(180, 0x90, 62, 90));
    song.Add(Message(200, 0xB0, 7, 70));
    song.Add(Message(200, 0x90, 64, 90));
    song.Add(Message(250, 0x80, 62, 0));
    song.Add(Message(300, 0x80, 64, 0));
}

TEST(PlayStart, CarriesTheStateInForceAndMovesTheRestToTheStart)
{
    TMidiFileBuf song(1);
    FillSong(song);
    const TMidiSongEvent tempo90 = song.EventAt(6);
    ASSERT_EQ(tempo90.GetType(), EventTempo);
    TMidiFileBuf from(4);
    // Events after the start are shifted by 200, so 250 becomes 50 and 300 becomes 100.
    ASSERT_TRUE(BuildPlayFrom(song, 200, from));
    const std::vector<TEv> expected = {
        // programs of both channels, the later tempo, the latest bend and volume, the data entry in order
        {0, 0, 0xC0, 5, 0},
        {0, 0, 0xC1, 9, 0},
        {0, 1, tempo90.Status, tempo90.Data1, tempo90.Data2},
        {0, 0, 0xE0, 0, 70},
        {0, 0, 0xB0, 7, 80},
        {0, 0, 0xB0, 101, 0},
        {0, 0, 0xB0, 100, 0},
        {0, 0, 0xB0, 6, 12},
        // the song from tick 200: the note sounding since 180 only ends
        {0, 0, 0xB0, 7, 70},
        {0, 0, 0x90, 64, 90},
        {50, 0, 0x80, 62, 0},
        {100, 0, 0x80, 64, 0},
    };
    EXPECT_EQ(EventsOf(from), expected);
}

TEST(PlayStart, FromTheStartOrPastTheEnd)
{
    TMidiFileBuf song(1);
    FillSong(song);
    TMidiFileBuf from(4);
    ASSERT_TRUE(BuildPlayFrom(song, 0, from));
    // From tick 0 nothing is carried or moved, so the result equals the song exactly.
    EXPECT_EQ(EventsOf(from), EventsOf(song));

    // The same output buffer is rebuilt, and past the end only the carried state remains at time
    // 0.
    ASSERT_TRUE(BuildPlayFrom(song, 100000, from));
    for (const TEv& e : EventsOf(from)) {
        EXPECT_EQ(e.Time, 0);
        // `(Status & 0xE0) == 0x80` matches both note-offs and note-ons.
        EXPECT_FALSE(e.Type == 0 && (e.Status & 0xE0) == 0x80) << "a note in " << e;
    }
    // The 8 events are two programs, the tempo of 90, the bend, the volume (now 70) and three data
    // entry controllers.
    EXPECT_EQ(from.EventCount(), 8);
}

// Bars of quarter notes: an opening bar line, then `counts` notes per bar.
std::unique_ptr<TMusicScore> BarsScore(const std::vector<int>& counts, bool hideFirstStaff)
{
    // The hidden staff holds one note and no bar lines, so bars counted from it instead of from
    // the first shown staff would give other results.
    auto score = std::make_unique<TMusicScore>();
    if (hideFirstStaff) {
        auto* hidden = new TMusicStaff;
        hidden->AppendItem(new TMusicNote);
        score->AddStaff(hidden);
    }
    auto* staff = new TMusicStaff;
    staff->AppendItem(new TBarLineData());
    staff->AppendItem(new TTempoData(100));
    for (size_t b = 0; b < counts.size(); ++b) {
        for (int n = 0; n < counts[b]; ++n)
            staff->AppendItem(new TMusicNote);
        staff->AppendItem(new TBarLineData());
    }
    score->AddStaff(staff);
    if (hideFirstStaff)
        score->ShownStaves.Set(0, false);
    return score;
}

TEST(PlayStart, BarsOfTheFirstShownStaff)
{
    for (const bool hideFirst : {false, true}) {
        auto score = BarsScore({4, 2, 3}, hideFirst);
        ASSERT_EQ(score->ShownStaves.Get(0), !hideFirst);
        // 192 ticks per quarter; for {4, 2, 3} bar 2 starts at 768 and bar 3 at 1152, the opening
        // bar line starts no extra bar, and bars 0 and 4 give -1.
        const int quarter = 192;
        EXPECT_EQ(CountBars(*score), 3);
        EXPECT_EQ(BarStartTick(*score, 1), 0);
        EXPECT_EQ(BarStartTick(*score, 2), 4 * quarter) << hideFirst;
        EXPECT_EQ(BarStartTick(*score, 3), 6 * quarter) << hideFirst;
        EXPECT_EQ(BarStartTick(*score, 4), -1);
        EXPECT_EQ(BarStartTick(*score, 0), -1);
    }
}

}   // namespace
