// The practice options of qmplayer-cli on `events`, `dump` and `play` with the
// capture output: tempo, transposition, mute and solo, loop, metronome,
// count-in, and the refusal of values out of range.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "session/PracticeSongs.h"
#include "support/CommandRun.h"
#include "support/SmfWriter.h"
#include "support/SongWriter.h"

namespace {

using namespace practice_songs;
using nlohmann::json;

// Every test in this file goes through this wrapper, which runs the binary at QM_CLI_PATH. The
// arguments string is everything on the command line after the program name.
TCommandRun RunCli(const std::string& arguments) { return RunCliAt(QM_CLI_PATH, arguments); }

// One row of the `events` JSON, in the order [time, type, b4, b5, b6, port]. In type 0 rows B4 is
// a channel status, B5 the key and B6 the velocity. Tempo rows (type 1) and key-signature rows
// (type 3) pack their values into the same bytes, as the tests below decode them.
struct TEv {
    int Time, Type, B4, B5, B6, Port;
    // Kind gives the status nibble only for channel messages and -1 for every other type. Without
    // that, a tempo whose low byte happened to be 0x90 would count as a note-on.
    int Kind() const { return Type == 0 ? B4 & 0xF0 : -1; }
    int Channel() const { return B4 & 0x0F; }
    bool IsNoteOn() const { return Kind() == 0x90 && B6 > 0; }
    // A release is either a note-off status or, as MIDI allows, a note-on with velocity zero.
    bool IsRelease() const { return Kind() == 0x80 || (Kind() == 0x90 && B6 == 0); }
    // The defaulted equality compares all six fields, so EXPECT_EQ on events, or on vectors of
    // them, also checks time, type and port.
    bool operator==(const TEv&) const = default;
};

// Lets GoogleTest print a failing TEv as its JSON row instead of raw bytes.
void PrintTo(const TEv& e, std::ostream* os)
{
    *os << "[" << e.Time << ", " << e.Type << ", " << e.B4 << ", " << e.B5 << ", " << e.B6 << ", " << e.Port << "]";
}

// TotalMs is the playing time in milliseconds that `events` reports for the whole song.
struct TEvents {
    uint32_t TotalMs = 0;
    std::vector<TEv> List;
};

class CliPracticeTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory. It holds the practice song and the meter-change
    // song, both written in the version 16 format.
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array.
        // If it fails, the ASSERT ends SetUp with a fatal failure and the test body does not run.
        char pattern[] = "/tmp/qmclipracticeXXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        Dir = pattern;
        Song = Dir + "/practice.qms";
        Meter = Dir + "/meter.qms";
        ASSERT_TRUE(WriteSongFile(*PracticeSong(), Song.c_str(), 16, false));
        ASSERT_TRUE(WriteSongFile(*MeterChangeSong(), Meter.c_str(), 16, false));
    }
    // TearDown also runs after a failed assertion, so the directory and everything the test wrote
    // into it are removed each time.
    void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }

    // Runs `events` with the given arguments and reads TotalMs, the Events rows and Count. A
    // non-zero exit is recorded as a failure and an empty result is returned, so json::parse never
    // sees an error text and the caller's size checks fail instead.
    static TEvents Events(const std::string& arguments)
    {
        const TCommandRun run = RunCli("events " + arguments);
        EXPECT_EQ(run.Exit, 0) << arguments;
        TEvents out;
        if (run.Exit != 0)
            return out;
        const json j = json::parse(run.Out);
        out.TotalMs = j["TotalMs"].get<uint32_t>();
        for (const auto& e : j["Events"])
            out.List.push_back({e[0], e[1], e[2], e[3], e[4], e[5]});
        // Count must agree with the number of rows actually emitted.
        EXPECT_EQ(j["Count"].get<size_t>(), out.List.size());
        return out;
    }

    // Keeps note-ons with velocity above zero, optionally only on one channel (-1 means every
    // channel). The order is kept, so two results compare as timed sequences.
    static std::vector<TEv> NoteOns(const std::vector<TEv>& list, int channel = -1)
    {
        std::vector<TEv> out;
        for (const TEv& e : list)
            if (e.IsNoteOn() && (channel < 0 || e.Channel() == channel))
                out.push_back(e);
        return out;
    }

    // The test's temporary directory; the two song paths below lie inside it.
    std::string Dir;
    std::string Song;
    std::string Meter;
};

TEST_F(CliPracticeTest, HalfTempoDoublesEveryTempoAndKeepsTheEvents)
{
    // The plain run is the reference. The slowed run must have the same number of rows in the same
    // order, so rows are compared by index.
    const TEvents plain = Events(Song);
    const TEvents slow = Events(Song + " --tempo-percent 50");
    ASSERT_EQ(slow.List.size(), plain.List.size());
    int tempos = 0;
    for (size_t i = 0; i < plain.List.size(); ++i) {
        const TEv& p = plain.List[i];
        const TEv& s = slow.List[i];
        // Every row that is not a tempo, notes included, must be identical, ticks and all. The
        // option changes tempo values only, never tick times.
        if (p.Type != 1) {
            EXPECT_EQ(s, p) << "event " << i;
            continue;
        }
        ++tempos;
        // A tempo row holds microseconds per quarter as three little-endian bytes in B4..B6. For
        // example, 500000 is 0x20, 0xA1, 0x07, and at 50 percent it must become 1000000, which is
        // 0x40, 0x42, 0x0F.
        const int usPlain = p.B4 | p.B5 << 8 | p.B6 << 16;
        const int usSlow = s.B4 | s.B5 << 8 | s.B6 << 16;
        EXPECT_EQ(s.Time, p.Time);
        EXPECT_EQ(usSlow, 2 * usPlain) << "event " << i;
    }
    // Guards against a song with no tempo row, where the loop above would pass without checking
    // anything.
    EXPECT_GT(tempos, 0);
    // The 2 ms tolerance allows for rounding in the millisecond totals.
    EXPECT_NEAR(double(slow.TotalMs), 2.0 * plain.TotalMs, 2.0);
    // Faster keeps within the three bytes' range and halves the time.
    EXPECT_NEAR(double(Events(Song + " --tempo-percent 200").TotalMs), plain.TotalMs / 2.0, 2.0);
}

TEST_F(CliPracticeTest, TransposeMovesPitchedNotesAndLeavesTheDrums)
{
    const TEvents plain = Events(Song);
    const TEvents up = Events(Song + " --transpose 3");
    ASSERT_EQ(up.List.size(), plain.List.size());
    int moved = 0;
    int pitched = 0;
    // Counts pitched note-ons, meaning every channel but 9, the tenth channel, which carries the
    // drums.
    for (const TEv& e : plain.List)
        pitched += e.IsNoteOn() && e.Channel() != 9;
    for (size_t i = 0; i < plain.List.size(); ++i) {
        const TEv& p = plain.List[i];
        TEv expect = p;
        // Key-signature rows change too; they are checked separately after the loop.
        if (p.Type == 3)
            continue;   // below
        // Note-ons and note-offs both move up 3, so every release still matches its note. Only
        // channel 9 keeps its keys.
        if (p.Kind() == 0x90 || p.Kind() == 0x80) {
            if (p.Channel() != 9) {
                expect.B5 = p.B5 + 3;
                moved += p.IsNoteOn();
            }
        }
        // Every other row, such as tempo, program or controller, must come out unchanged.
        EXPECT_EQ(up.List[i], expect) << "event " << i;
    }
    EXPECT_EQ(moved, pitched);
    EXPECT_GT(moved, 0);
    // The key signatures move: the melody's G major to B flat (-2), the bass's C major to E flat (-3);
    // the drums keep theirs.
    std::vector<int> keys;
    for (const TEv& e : up.List)
        if (e.Type == 3)
            keys.push_back(int16_t(e.B4 | e.B5 << 8));
    // Sorted because only the set of keys is checked, not which staff's row comes first.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{-3, -2, 0}));
}

TEST_F(CliPracticeTest, DumpShowsTheNewKeyAndTheRespelledNotes)
{
    const TCommandRun plainRun = RunCli("dump " + Song);
    ASSERT_EQ(plainRun.Exit, 0);
    // Staves come in staff order: 0 is the melody, 1 the drums and 2 the bass, as the checks below
    // use them.
    const json plain = json::parse(plainRun.Out)["staves"];
    // Returns a staff's first TKeyData item, or a null JSON value when there is none. Two staves
    // without a key therefore still compare equal.
    const auto key = [](const json& staff) {
        for (const auto& item : staff["Items"])
            if (item["Class"] == "TKeyData")
                return item;
        return json();
    };
    // Sharps and Flats are bit sets over letters with bit 0 for A, so F is bit 5 and 1 << 5 is one
    // sharp on F.
    ASSERT_EQ(key(plain[0])["Sharps"], 1 << 5);   // G major
    constexpr int A = 1 << 0, B = 1 << 1, D = 1 << 3, E = 1 << 4, G = 1 << 6;
    struct Case {
        int Semitones;
        int MelodyFlats;                                     // from G major
        int BassFlats;                                       // from C major
        int Letters;                                         // letters every note moves up
    } cases[] = {{1, B | E | A | D, B | E | A | D | G, 1},   // A flat, D flat
                 {3, B | E, B | E | A, 2}};                  // B flat, E flat
    for (const Case& c : cases) {
        const TCommandRun upRun = RunCli("dump --transpose " + std::to_string(c.Semitones) + " " + Song);
        ASSERT_EQ(upRun.Exit, 0);
        const json up = json::parse(upRun.Out)["staves"];
        EXPECT_EQ(key(up[0])["Flats"], c.MelodyFlats) << c.Semitones;
        EXPECT_EQ(key(up[0])["Sharps"], 0) << c.Semitones;
        EXPECT_EQ(key(up[2])["Flats"], c.BassFlats) << c.Semitones;
        // The drum staff's key, whatever it is, must be exactly as it was.
        EXPECT_EQ(key(up[1]), key(plain[1])) << "the drums keep their key";
        int flats = 0;
        for (int s = 0; s < 3; ++s) {
            const json& before = plain[s]["Items"];
            const json& after = up[s]["Items"];
            ASSERT_EQ(before.size(), after.size()) << s;
            for (size_t i = 0; i < before.size(); ++i) {
                const json& a = before[i];
                const json& b = after[i];
                // Only items with a Pitch are compared. Bar lines, keys and other items are
                // skipped.
                if (!a.contains("Pitch"))
                    continue;
                if (s == 1) {
                    EXPECT_EQ(b, a) << "drums " << i;
                    continue;
                }
                // Pitch is the sounding MIDI number, so it rises by exactly the semitones.
                EXPECT_EQ(b["Pitch"].get<int>(), a["Pitch"].get<int>() + c.Semitones) << s << " " << i;
                // Respelled: every note moves its letters up (positions count downwards).
                EXPECT_EQ(b["Position"].get<int>(), a["Position"].get<int>() - c.Letters) << s << " " << i;
                // An F natural of G major becomes G flat under A flat major.
                if (c.Semitones == 1 && s == 0 && a["Accidental"] == 2 &&
                    ((a["Position"].get<int>() % 7) + 7) % 7 == 3) {
                    EXPECT_EQ(b["Accidental"], 1) << i;
                    ++flats;
                }
            }
        }
        // Only the one-semitone case counts, so for that case this proves the melody has at least
        // one such F natural and the respelling check really ran.
        EXPECT_EQ(flats > 0, c.Semitones == 1);
    }
}

TEST_F(CliPracticeTest, MuteAndSoloTakeOutExactlyTheirStavesNotes)
{
    const TEvents plain = Events(Song);
    struct Case {
        std::string Options;
        // The options name staves, while Silent lists MIDI channels. Staff 0 plays channel 0,
        // staff 1 channel 9 and staff 2 channel 1, so "--mute 0,2" silences channels 0 and 1. In
        // the last case the mute takes staff 2 away from the solo.
        std::vector<int> Silent;   // channels
    } cases[] = {{"--mute 0", {0}}, {"--mute 0,2", {0, 1}}, {"--solo 1", {0, 1}}, {"--solo 0,2 --mute 2", {9, 1}}};
    for (const Case& c : cases) {
        const TEvents out = Events(Song + " " + c.Options);
        // A channel left sounding must keep exactly its plain note-ons, times included.
        for (int channel : {0, 1, 9}) {
            const bool silent = std::find(c.Silent.begin(), c.Silent.end(), channel) != c.Silent.end();
            const std::vector<TEv> ons = NoteOns(out.List, channel);
            if (silent)
                EXPECT_TRUE(ons.empty()) << c.Options << " channel " << channel;
            else
                EXPECT_EQ(ons, NoteOns(plain.List, channel)) << c.Options << " channel " << channel;
        }
        // Everything but notes stays.
        std::vector<TEv> restPlain, restOut;
        // Rows that are not notes must survive any mute or solo unchanged, and in the same order.
        for (const TEv& e : plain.List)
            if (e.Kind() != 0x90 && e.Kind() != 0x80)
                restPlain.push_back(e);
        for (const TEv& e : out.List)
            if (e.Kind() != 0x90 && e.Kind() != 0x80)
                restOut.push_back(e);
        EXPECT_EQ(restOut, restPlain) << c.Options;
    }
}

TEST_F(CliPracticeTest, LoopTwicePlaysBarsOneToFourThreeToFourThenTheRest)
{
    const TEvents plain = Events(Song);
    // With bars 3-4 played twice, everything from the repeat onwards comes two 4/4 bars later.
    // Bar44 is the tick length of one such bar.
    const TEvents looped = Events(Song + " --loop 3-4 --repeat-count 2");
    // Expected note-ons: bars 1-4, 3-4 moved two bars later, 5-8 moved two bars later.
    std::vector<std::pair<int, int>> expect;   // time, key of channel 0 and 1 and 9
    const auto ons = NoteOns(plain.List);
    for (const TEv& e : ons)
        if (e.Time < 4 * Bar44)
            expect.push_back({e.Time, e.B5});
    for (const TEv& e : ons)
        if (e.Time >= 2 * Bar44 && e.Time < 4 * Bar44)
            expect.push_back({e.Time + 2 * Bar44, e.B5});
    for (const TEv& e : ons)
        if (e.Time >= 4 * Bar44)
            expect.push_back({e.Time + 2 * Bar44, e.B5});
    std::vector<std::pair<int, int>> got;
    for (const TEv& e : NoteOns(looped.List))
        got.push_back({e.Time, e.B5});
    // Sorted because note-ons at the same tick may come in any order across channels.
    std::sort(expect.begin(), expect.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expect);

    // No note is left on at either jump (ticks 4 and 6 bars), nor at the end.
    std::map<int, int> sounding;   // channel << 8 | key
    int checked = 0;
    for (size_t i = 0; i < looped.List.size(); ++i) {
        const TEv& e = looped.List[i];
        // Before the first note of the next pass at a jump.
        const bool atJump = (e.Time == 4 * Bar44 || e.Time == 6 * Bar44) && e.IsNoteOn() &&
            !(looped.List[i - 1].Time == e.Time && looped.List[i - 1].IsNoteOn());
        if (atJump) {
            ++checked;
            for (const auto& [where, count] : sounding) {
                EXPECT_EQ(count, 0) << "note " << (where & 0xFF) << " on at the jump at " << e.Time;
            }
        }
        // Counts note-ons and releases per channel and key, packed as channel << 8 | key. A
        // release without a matching note-on is ignored, so no count goes negative.
        if (e.IsNoteOn())
            ++sounding[e.Channel() << 8 | e.B5];
        else if (e.IsRelease() && sounding[e.Channel() << 8 | e.B5] > 0)
            --sounding[e.Channel() << 8 | e.B5];
    }
    // Exactly two jump points must be seen, so the held-note check ran at both.
    EXPECT_EQ(checked, 2);
    for (const auto& [where, count] : sounding)
        EXPECT_EQ(count, 0) << "note " << (where & 0xFF) << " on at the end";
    // Two bars more, at two seconds a bar.
    EXPECT_NEAR(double(looped.TotalMs), plain.TotalMs + 4000.0, 1.0);
}

// Clicks: note-ons on the channel the song leaves free; the accent has the higher key.
std::vector<std::pair<int, bool>> Clicks(const std::vector<TEv>& list, int channel)
{
    std::vector<std::pair<int, bool>> out;
    // The highest click key is found first, and then each click is marked as an accent when it
    // uses that key. If every click used one key, all would come out as accents and the
    // expectations would fail.
    int accentKey = 0;
    for (const TEv& e : list)
        if (e.IsNoteOn() && e.Channel() == channel)
            accentKey = std::max(accentKey, e.B5);
    for (const TEv& e : list)
        if (e.IsNoteOn() && e.Channel() == channel)
            out.push_back({e.Time, e.B5 == accentKey});
    return out;
}

TEST_F(CliPracticeTest, MetronomeClicksEveryBeatWithTheAccentOnOneThroughThreeFourToSixEight)
{
    const TEvents out = Events(Meter + " --metronome");
    // Clicks are read from channel 15, the sixteenth, which the song itself leaves free.
    const auto clicks = Clicks(out.List, 15);
    // 3/4: three quarters; 6/8: two dotted quarters.
    std::vector<std::pair<int, bool>> expect;
    // Quarter is the tick length of a quarter note. The two 3/4 bars take six quarters, then 6/8
    // clicks fall 1.5 quarters apart. For example, the second 6/8 bar starts at 9 quarters and its
    // second click comes at 10.5 quarters.
    for (int bar = 0; bar < 2; ++bar)
        for (int beat = 0; beat < 3; ++beat)
            expect.push_back({bar * 3 * Quarter + beat * Quarter, beat == 0});
    for (int bar = 0; bar < 2; ++bar)
        for (int beat = 0; beat < 2; ++beat)
            expect.push_back({6 * Quarter + bar * 3 * Quarter + beat * 3 * Quarter / 2, beat == 0});
    EXPECT_EQ(clicks, expect);
    // The click's woodblock is set at the start; the song's own events are untouched.
    bool program = false;
    for (const TEv& e : out.List)
        program = program || (e.Time == 0 && e.B4 == (0xC0 | 15) && e.B5 == 115);
    EXPECT_TRUE(program);
    std::vector<TEv> song;
    // Removing every channel-15 message must leave exactly the plain run. So the metronome adds no
    // tempo or meta rows and moves nothing in the song.
    for (const TEv& e : out.List)
        if (!(e.Type == 0 && e.Channel() == 15))
            song.push_back(e);
    EXPECT_EQ(song, Events(Meter).List);
}

TEST_F(CliPracticeTest, CountInPutsOneBarOfClicksFirst)
{
    const TEvents plain = Events(Meter);
    const TEvents out = Events(Meter + " --count-in");
    const auto clicks = Clicks(out.List, 15);
    // The count-in bar takes the song's first meter, 3/4: an accent at 0, then two plain clicks a
    // quarter apart. Without --metronome no further clicks follow.
    EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{0, true}, {Quarter, false}, {2 * Quarter, false}}));
    // The song follows a 3/4 bar later.
    std::vector<TEv> shifted;
    // Every song note-on is expected exactly one 3/4 bar, three quarters, later.
    for (TEv e : NoteOns(plain.List)) {
        e.Time += 3 * Quarter;
        shifted.push_back(e);
    }
    std::vector<TEv> song;
    for (const TEv& e : NoteOns(out.List))
        if (e.Channel() != 15)
            song.push_back(e);
    EXPECT_EQ(song, shifted);
}

TEST_F(CliPracticeTest, LiveMetronomeOnTheCaptureOutput)
{
    const std::string capture = Dir + "/clicks.tsv";
    const std::string fast = Dir + "/fast.qms";
    ASSERT_TRUE(WriteSongFile(*MeterChangeSong(480), fast.c_str(), 16, false));
    // The capture file has one whitespace-separated row per message sent: time, status, two data
    // bytes and port, read back below.
    ASSERT_EQ(RunCli("play " + fast + " --metronome --capture " + capture).Exit, 0);
    std::ifstream in(capture);
    long long time = 0;
    int status = 0, data1 = 0, data2 = 0, port = 0;
    std::vector<int> keys;
    // Clicks are note-ons with velocity above zero on channel 15, status 0x9F.
    while (in >> time >> status >> data1 >> data2 >> port)
        if (status == (0x90 | 15) && data2 > 0)
            keys.push_back(data1);
    // Two 3/4 bars give six clicks and two 6/8 bars give four, so ten in all. The accents at 0, 3,
    // 6 and 8 are each bar's first beat, and the first click is assumed to be an accent.
    ASSERT_EQ(keys.size(), 10u);
    const std::vector<int> accents{0, 3, 6, 8};
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i] == keys[0], std::find(accents.begin(), accents.end(), int(i)) != accents.end()) << i;
}

TEST_F(CliPracticeTest, ValuesOutOfRangeAreUsageErrors)
{
    // Exit 64 marks a usage error. The failing values are: tempo 24 and 201, just outside the 50
    // and 200 accepted above; transposition of 13 semitones either way, while 3 and -5 pass; staff
    // 3 or 7 in a three-staff song; a reversed loop, a loop from bar 0, and a loop past the song's
    // last bar; a repeat count without a loop; and a count of 0.
    const char* const cases[] = {
        "--tempo-percent 24",
        "--tempo-percent 201",
        "--tempo-percent x",
        "--transpose 13",
        "--transpose -13",
        "--mute 3",
        "--solo 0,7",
        "--mute a",
        "--loop 4-3",
        "--loop 0-2",
        "--loop 3-9 --repeat-count 2",
        "--loop 3-4",   // events cannot loop until stopped
        "--repeat-count 2",
        "--loop 3-4 --repeat-count 0",
    };
    for (const char* c : cases) {
        EXPECT_EQ(RunCli("events " + Song + " " + c).Exit, 64) << c;
    }
    // The same limits apply to every command that takes these options, not just `events`.
    EXPECT_EQ(RunCli("export-midi " + Song + " " + Dir + "/x.mid --transpose 20").Exit, 64);
    EXPECT_EQ(RunCli("render " + Song + " " + Dir + "/x.wav --mute 5").Exit, 64);
    EXPECT_EQ(RunCli("play " + Song + " --capture " + Dir + "/x.tsv --tempo-percent 300").Exit, 64);
    EXPECT_EQ(RunCli("dump " + Song + " --transpose 99").Exit, 64);
    // Neutral values change nothing.
    EXPECT_EQ(RunCli("events " + Song + " --tempo-percent 100 --transpose 0").Out, RunCli("events " + Song).Out);
}

// A MIDI file's staves are its channels: a melody on channel 1, drums on 10, a bass on 2.
TEST_F(CliPracticeTest, MidiFilesTransposeAndMuteByChannel)
{
    TSmfWriter smf(1, 192);
    // The first track holds a tempo of 500000 microseconds per quarter, 4/4 (denominator 2 as a
    // power of two, which is 4) and a key of one sharp.
    smf.AddTrack().Tempo(0, 500000).TimeSignature(0, 4, 2).KeySignature(0, 1).EndOfTrack();
    // Each channel gets its own track of eight notes two semitones apart, starting at 40 plus the
    // channel. The channels' keys therefore differ: 40..54 on channel 0, 49..63 on channel 9 and
    // 41..55 on channel 1.
    const int channels[] = {0, 9, 1};
    for (int channel : channels) {
        TSmfTrackWriter& track = smf.AddTrack();
        track.ProgramChange(0, channel, 10);
        for (int n = 0; n < 8; ++n)
            track.NoteOn(0, channel, 40 + channel + n * 2).NoteOff(192, channel, 40 + channel + n * 2);
        track.EndOfTrack();
    }
    const std::string mid = Dir + "/three.mid";
    ASSERT_TRUE(WriteSmfFile(mid, smf.Build()));
    const TEvents plain = Events(mid);
    const TEvents up = Events(mid + " --transpose -5");
    ASSERT_EQ(up.List.size(), plain.List.size());
    for (size_t i = 0; i < plain.List.size(); ++i) {
        TEv expect = plain.List[i];
        // Drum notes on channel 9 keep their keys; every other note moves down 5.
        if ((expect.Kind() == 0x90 || expect.Kind() == 0x80) && expect.Channel() != 9)
            expect.B5 -= 5;
        // In the key row, B4 holds the sharp count, which must go from one sharp to two.
        if (expect.Type == 3) {
            EXPECT_EQ(expect.B4, 1);
            expect.B4 = 2;   // G major down a fourth: D major
        }
        EXPECT_EQ(up.List[i], expect) << i;
    }
    // The staff that plays channel 1, by the dump.
    const json staves = json::parse(RunCli("dump " + mid).Out)["staves"];
    // The staff order of a MIDI file is not assumed. The index is taken from the first staff on
    // channel 0 that holds a pitched item.
    int melody = -1;
    for (size_t s = 0; s < staves.size(); ++s)
        if (staves[s]["Channel"] == 0 && melody < 0)
            for (const auto& item : staves[s]["Items"])
                if (item.contains("Pitch"))
                    melody = int(s);
    ASSERT_GE(melody, 0);
    const TEvents muted = Events(mid + " --mute " + std::to_string(melody));
    EXPECT_TRUE(NoteOns(muted.List, 0).empty());
    EXPECT_EQ(NoteOns(muted.List, 9), NoteOns(plain.List, 9));
    EXPECT_EQ(NoteOns(muted.List, 1), NoteOns(plain.List, 1));
    const TEvents solo = Events(mid + " --solo " + std::to_string(melody));
    // Soloing that staff leaves only channel 0's note-ons, in their order.
    EXPECT_EQ(NoteOns(solo.List), NoteOns(plain.List, 0));
}

TEST_F(CliPracticeTest, ExportMidiWritesThePractisedPlay)
{
    const std::string plain = Dir + "/plain.mid";
    const std::string slow = Dir + "/slow.mid";
    ASSERT_EQ(RunCli("export-midi " + Song + " " + plain).Exit, 0);
    ASSERT_EQ(RunCli("export-midi " + Song + " " + slow + " --tempo-percent 50 --metronome").Exit, 0);
    std::ifstream a(plain, std::ios::binary), b(slow, std::ios::binary);
    const std::string bytesA((std::istreambuf_iterator<char>(a)), {});
    const std::string bytesB((std::istreambuf_iterator<char>(b)), {});
    // The exported files are not parsed; the larger size of the slowed file with clicks is the
    // only evidence checked.
    EXPECT_GT(bytesB.size(), bytesA.size());   // the clicks' track
}

}   // namespace
