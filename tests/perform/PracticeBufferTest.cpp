// The practice play's buffer: spans of a loop, the tick map back to the song,
// the metronome's beats and voice, the state sent at a jump, and settings'
// validation.
#include "perform/PracticeBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "perform/MidiFileBuf.h"

namespace {

// Ticks per quarter note in these tests; the 4/4 meter case expects one beat to be this long.
constexpr int32_t Quarter = 192;

TMidiSongEvent Msg(int32_t time, int kind, int channel, int d1, int d2, int port = 0)
{
    TMidiSongEvent e;
    e.Time = time;
    // port defaults to 0; the voice test passes 1 for an event that must not count.
    e.SetMessage(kind, port, channel, d1, d2);
    return e;
}

// power is the exponent of the denominator, so beats 3 with power 2 is 3/4.
TMidiSongEvent Signature(int32_t time, int beats, int power)
{
    TMidiSongEvent e;
    e.Time = time;
    e.SetTimeSignature(beats, power);
    return e;
}

// Builds default settings changed by edit, so a case can name its one changed field inline.
template <class F>
TPracticeSettings Settings(F&& edit)
{
    TPracticeSettings s;
    edit(s);
    return s;
}

TEST(PracticeSpans, LoopPlaysItsCountThenTheRest)
{
    EXPECT_EQ(PracticeSpans(1000, -1, -1, 0), (std::vector<TPracticeSpan>{{0, 1000}}));
    // The first span runs from 0 to the loop end, each further pass from the loop start, and a
    // last span from the loop end to the song end. A count of 3 over 200..400 gives 0..400,
    // 200..400, 200..400, 400..1000, and a start of -1 gives the whole song as one span.
    EXPECT_EQ(PracticeSpans(1000, 200, 400, 1), (std::vector<TPracticeSpan>{{0, 400}, {400, 1000}}));
    EXPECT_EQ(PracticeSpans(1000, 200, 400, 3),
              (std::vector<TPracticeSpan>{{0, 400}, {200, 400}, {200, 400}, {400, 1000}}));
    // Until stopped: the play ends at the loop's end, where the player starts the loop again.
    EXPECT_EQ(PracticeSpans(1000, 200, 400, 0), (std::vector<TPracticeSpan>{{0, 400}}));
    // A loop to the song's end has no rest.
    EXPECT_EQ(PracticeSpans(1000, 200, 1000, 2), (std::vector<TPracticeSpan>{{0, 1000}, {200, 1000}}));
}

TEST(PracticeTickMap, PlayedTicksLeadBackToTheSong)
{
    TPracticeTickMap map;
    // The count-in entry moves the song by 0 ticks, so every played tick before 768 maps to song
    // tick 300.
    map.Add({0, 300, 0, -1});      // count-in: the song waits at 300
    map.Add({768, 300, 100, 0});   // song 300..400
    map.Add({868, 200, 200, 1});   // the loop again from 200
    EXPECT_EQ(map.ToSong(0), 300);
    EXPECT_EQ(map.ToSong(767), 300);
    // 800 is 32 played ticks into the entry at 768, so it maps to 300 + 32 = 332.
    EXPECT_EQ(map.ToSong(800), 332);
    EXPECT_EQ(map.ToSong(868), 200);
    // 1067 is 199 ticks into the entry at 868, so it maps to 200 + 199 = 399.
    EXPECT_EQ(map.ToSong(1067), 399);
    EXPECT_EQ(map.ToSong(5000), 400);   // past the end: the end
    // At finds the entry holding a played tick; 900 lies in the loop's second pass, Span 1.
    ASSERT_NE(map.At(900), nullptr);
    EXPECT_EQ(map.At(900)->Span, 1);
}

TEST(Metronome, MetersCountQuartersOrDottedBeats)
{
    // Meters of eighths with six, nine or twelve beats count dotted beats. In 6/8 an eighth is 96
    // ticks and a beat is three eighths, 288 ticks, giving 6 / 3 = 2 beats. 3/8 keeps three eighth
    // beats, and 6/4 keeps six quarters.
    struct Case {
        int Beats, Power;
        int32_t BeatTicks;
        int Count;
    } cases[] = {{4, 2, Quarter, 4},     {3, 2, Quarter, 3}, {6, 3, 3 * Quarter / 2, 2},
                 {9, 3, 288, 3},         {12, 3, 288, 4},    {3, 3, Quarter / 2, 3},
                 {2, 1, 2 * Quarter, 2}, {6, 2, Quarter, 6}};   // compound counting only for eighths and shorter
    for (const Case& c : cases) {
        const TMetronomeMeter m = MetronomeMeter(c.Beats, c.Power);
        EXPECT_EQ(m.BeatTicks, c.BeatTicks) << c.Beats << "/" << (1 << c.Power);
        EXPECT_EQ(m.Beats, c.Count) << c.Beats << "/" << (1 << c.Power);
    }
}

TEST(Metronome, BeatsFollowTheBarsAndTheMeterInForceWithAPickup)
{
    TMidiFileBuf song(4);
    song.Add(Signature(0, 3, 2));
    // The 6/8 begins at 7 * Quarter, after the one-beat pickup and two bars of 3/4.
    song.Add(Signature(Quarter + 2 * 3 * Quarter, 6, 3));
    // A one-beat pickup, two bars of 3/4, one of 6/8.
    const std::vector<int32_t> bars{0, Quarter, 4 * Quarter, 7 * Quarter};
    // The next 6/8 bar would start at 7 * Quarter + 2 * 288 = 10 * Quarter, where the play ends,
    // so no beat is listed there.
    const std::vector<TMetronomeBeat> beats = MetronomeBeats(song, bars, 10 * Quarter);
    const std::vector<TMetronomeBeat> expect{
        {0, false},                                                              // pickup, no accent
        {Quarter, true},     {2 * Quarter, false},       {3 * Quarter, false},   // 3/4
        {4 * Quarter, true}, {5 * Quarter, false},       {6 * Quarter, false},   // 3/4
        {7 * Quarter, true}, {7 * Quarter + 288, false},                         // 6/8 in two
    };
    EXPECT_EQ(beats, expect);
    // Without bars the signatures make them, from 0.
    TMidiFileBuf plain(4);
    plain.Add(Signature(0, 2, 2));
    // Starting from 0, the 2/4 signature alone puts an accent on every second quarter.
    EXPECT_EQ(MetronomeBeats(plain, {}, 4 * Quarter),
              (std::vector<TMetronomeBeat>{{0, true}, {Quarter, false}, {2 * Quarter, true}, {3 * Quarter, false}}));
}

TEST(Metronome, VoiceTakesAFreeChannelOrTheDrumWoodBlocks)
{
    TMidiFileBuf song(4);
    song.Add(Msg(0, MsgNoteOn, 15, 60, 100));
    song.Add(Msg(0, MsgNoteOn, 14, 60, 100, 1));   // another port does not count
    // Channel 14 is used only on port 1, so it is the highest channel port 0 leaves unused, and it
    // is chosen.
    TClickVoice voice = ChooseClickVoice(song);
    EXPECT_EQ(voice.Channel, 14);
    EXPECT_FALSE(voice.Drums);
    // Once a program change occupies every channel of port 0, no channel is free and the click
    // falls back to channel 9 with drums and accent key 76.
    for (int c = 0; c < 16; ++c)
        song.Add(Msg(1, MsgProgramChange, c, 1, 0));
    voice = ChooseClickVoice(song);
    EXPECT_TRUE(voice.Drums);
    EXPECT_EQ(voice.Channel, 9);
    EXPECT_EQ(voice.AccentKey, 76);
}

// A held note across the loop's end and a program that changes inside the loop.
TEST(PracticeBuffer, AJumpEndsHeldNotesAndRestoresTheStateAtTheLoopStart)
{
    TMidiFileBuf song(4);
    song.AddTempo(0, 120);
    song.Add(Msg(0, MsgProgramChange, 0, 5, 0));
    song.Add(Msg(100, MsgNoteOn, 0, 60, 90));
    song.Add(Msg(150, MsgProgramChange, 0, 7, 0));
    song.Add(Msg(180, MsgNoteOn, 0, 64, 90));   // held past the loop end at 200
    song.Add(Msg(300, MsgNoteOn, 0, 64, 0));
    song.Add(Msg(200, MsgNoteOn, 0, 60, 0));
    TPracticeSong info;
    info.EndTick = 301;
    TPracticeSettings settings;
    settings.TempoPercent = 50;
    // The spans are 0..200, then 100..200 again, then 200..301. The second pass plays song tick
    // 100 at played tick 200, and everything after it comes 100 ticks late.
    const std::vector<TPracticeSpan> spans = PracticeSpans(301, 100, 200, 2);
    TMidiFileBuf out(4);
    TPracticeTickMap map;
    // Note 64, started at 180 and released only at 300, still sounds at the jump, so a note-off
    // for it is added there. The state sent next is the program 5 in force at song tick 100, not
    // the 7 set later at 150.
    ASSERT_TRUE(BuildPracticeBuffer(song, info, settings, spans, {}, out, map));

    std::vector<std::vector<int>> got;
    for (int32_t i = 0; i < out.EventCount(); ++i) {
        const TMidiSongEvent& e = out.EventAt(i);
        got.push_back({e.Time, e.GetType(), e.Status, e.Data1, e.Data2});
    }
    const std::vector<std::vector<int>> expect{
        {0, 1, 0x40, 0x42, 0x0F},   // 1000000 us: 120 at half speed
        {0, 0, 0xC0, 5, 0},         {100, 0, 0x90, 60, 90},     {150, 0, 0xC0, 7, 0}, {180, 0, 0x90, 64, 90},
        {200, 0, 0x90, 60, 0},        // its own release at the loop's end
        {200, 0, 0x80, 64, 0},        // the held note ends at the jump
        {200, 1, 0x40, 0x42, 0x0F},   // the state at the loop's start
        {200, 0, 0xC0, 5, 0},       {200, 0, 0x90, 60, 90},     {250, 0, 0xC0, 7, 0}, {280, 0, 0x90, 64, 90},
        {300, 0, 0x90, 60, 0},      {300, 0, 0x80, 64, 0},   // the second jump, to the rest of the song
        {300, 0, 0x90, 60, 0},      {300, 1, 0x40, 0x42, 0x0F}, {300, 0, 0xC0, 7, 0}, {400, 0, 0x90, 64, 0},
    };
    EXPECT_EQ(got, expect);
    // Played 250 is 50 ticks into the second pass, which starts at song 100, so it maps to song
    // 150. Played 350 lies in the rest, giving 200 + 50 = 250.
    EXPECT_EQ(map.ToSong(250), 150);
    EXPECT_EQ(map.ToSong(350), 250);
}

TEST(PracticeBuffer, MixScalesVolumeAndSetsPanOfItsChannel)
{
    TMidiFileBuf song(4);
    song.Add(Msg(0, MsgControlChange, 2, 7, 100));
    song.Add(Msg(0, MsgControlChange, 2, 10, 20));
    song.Add(Msg(0, MsgControlChange, 3, 7, 100));
    song.Add(Msg(10, MsgNoteOn, 2, 60, 100));
    TPracticeSong info;
    info.EndTick = 11;
    // With this mix entry, channel 2's volume controller 7 is expected to be scaled by 64/127 and
    // its pan controller 10 set to 127. Channel 3 has no entry and keeps its 100.
    info.Mix.push_back({0, 2, 64, 127});
    TMidiFileBuf out(4);
    TPracticeTickMap map;
    ASSERT_TRUE(BuildPracticeBuffer(song, info, Settings([](TPracticeSettings& s) { s.TempoPercent = 80; }), {{0, 11}},
                                    {}, out, map));
    int volume2 = -1, pan2 = -1, volume3 = -1;
    for (int32_t i = 0; i < out.EventCount(); ++i) {
        const TMidiSongEvent& e = out.EventAt(i);
        if (e.IsMessage() && e.GetMessageKind() == MsgControlChange) {
            if (e.GetChannel() == 2 && e.Data1 == 7)
                volume2 = e.Data2;
            if (e.GetChannel() == 2 && e.Data1 == 10)
                pan2 = e.Data2;
            if (e.GetChannel() == 3 && e.Data1 == 7)
                volume3 = e.Data2;
        }
    }
    // This is integer division: 6400 / 127 = 50.
    EXPECT_EQ(volume2, 100 * 64 / 127);
    EXPECT_EQ(pan2, 127);
    EXPECT_EQ(volume3, 100);
}

TEST(PracticeSettings, ValidationNamesTheAcceptedRange)
{
    struct Case {
        TPracticeSettings Settings;
        const char* Expect;   // part of the message, "" for valid
    };
    TPracticeSettings staff5;
    staff5.EditStaff(5).Mute = true;
    TPracticeSettings loud;
    loud.EditStaff(0).Volume = 128;
    const Case cases[] = {
        {{}, ""},
        {Settings([](TPracticeSettings& s) { s.TempoPercent = 24; }), "25..200"},
        {Settings([](TPracticeSettings& s) { s.TempoPercent = 201; }), "25..200"},
        {Settings([](TPracticeSettings& s) { s.Transpose = -13; }), "-12..12"},
        {staff5, "0..2"},
        {loud, "0..127"},
        {Settings([](TPracticeSettings& s) {
             s.Loop = {3, 2};
         }),
         "<= 8"},
        {Settings([](TPracticeSettings& s) {
             s.Loop = {3, 9};
         }),
         "<= 8"},
        {Settings([](TPracticeSettings& s) {
             // A one-bar loop on the last bar, with two repeats, is accepted.
             s.Loop = {8, 8}, s.RepeatCount = 2;
         }),
         ""},
    };
    for (const Case& c : cases) {
        // With 3 and 8 passed, staves past index 2 are rejected. A loop ending past 8 or before
        // its start reports <= 8.
        const std::string message = c.Settings.Validate(3, 8);
        // An empty Expect means no message at all; otherwise the message must contain Expect.
        if (*c.Expect == 0)
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(c.Expect), std::string::npos) << message;
    }
    TPracticeSettings muted;
    muted.EditStaff(1).Mute = true;
    EXPECT_EQ(muted.Validate(3, 8), "");
    // While no staff is soloed, only the muted staff is silenced.
    EXPECT_TRUE(muted.IsSilenced(1));
    EXPECT_FALSE(muted.IsSilenced(0));
    muted.EditStaff(2).Solo = true;
    // Once staff 2 is soloed, staff 0, neither muted nor soloed, is silenced too, while the soloed
    // staff plays.
    EXPECT_TRUE(muted.IsSilenced(0));
    EXPECT_FALSE(muted.IsSilenced(2));
    // Describe names the muted staff and the soloed staff in one line.
    EXPECT_EQ(muted.Describe(), "Mute 1 \xC2\xB7 Solo 2");
}

}   // namespace
