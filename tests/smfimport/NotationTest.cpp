// How imported MIDI files read: spelling by the key in force, signatures
// after their bar lines, drum staves, tempo marks, piano braces, rests at
// beats, triplets and lyrics.
#include <gtest/gtest.h>

#include <array>

#include "SmfTestSupport.h"
#include "model/NotePitch.h"
#include "model/StaffLyrics.h"
#include "smfimport/OpenMidiFile.h"
#include "support/SmfPiece.h"

using namespace smftest;

namespace {

// The score is kept together with the playback buffer that OpenMidiStream fills, so tests can
// check both the notation and the sound.
struct TOpenedPiece {
    std::unique_ptr<TMusicScore> Score;
    TMidiFileBuf Play{16};
};

// Returns the holder even when opening fails, with Score left null, so callers ASSERT on Score
// before using it. The open result is dropped.
std::unique_ptr<TOpenedPiece> OpenPiece(const TSmfPiece& piece, const char* name = "piece.mid")
{
    auto opened = std::make_unique<TOpenedPiece>();
    // The playback buffer is allocated before the open, the same way the limit tests do it.
    opened->Play.Allocate(16);
    std::vector<uint8_t> bytes = piece.Build();
    TQKXFlatRamStream in(bytes.data(), uint32_t(bytes.size()), uint32_t(bytes.size()));
    TMidiOpenResult result;
    opened->Score = OpenMidiStream(in, name, opened->Play, nullptr, &result);
    return opened;
}

// The notes of a staff as written: letter, accidental in force, octave.
std::string NoteNames(TMusicStaff& staff)
{
    std::string out;
    // The audit index walks the staff alongside the loop; GoTo(i) before GetState makes the clef
    // and key in the state those in force at item i.
    TAuditNtnIdx idx(&staff);
    for (int i = 1; i < staff.LastIndex(); ++i) {
        idx.GoTo(i);
        if (staff.ItemAt(i)->GetItemType() != ItemNote)
            continue;
        const auto* note = static_cast<const TMusicNote*>(staff.ItemAt(i));
        // A note carrying a tie from the previous one is the same sounding note, so only its first
        // part is named.
        if (note->HasAttribute(AttrTieIn))
            continue;
        const TMidiPlayState& state = idx.GetState();
        const int position = note->GetNotePosition();
        // Base is the natural pitch of the staff position under the clef. The alteration is the
        // played pitch minus that base, e.g. Eb4 on the E4 line gives 63 - 64 = -1, written "b".
        const int base = PositionBasePitch(state.Clef, state.ClefOctave, position);
        const int alter = note->GetPitch(state) - base;
        // The letter table starts at A, so PositionLetter 0 means A and 2 means C.
        std::string name(1, "ABCDEFG"[PositionLetter(state.Clef, position)]);
        name += alter == -2 ? "bb" : alter == -1 ? "b" : alter == 1 ? "#" : alter == 2 ? "x" : "";
        // The octave comes from the natural base and not from the sounding pitch, so Cb5 (pitch
        // 71, base C5 = 72) is named octave 72 / 12 - 1 = 5, not 4.
        name += std::to_string(base / 12 - 1);
        out += (out.empty() ? "" : " ") + name;
    }
    return out;
}

// Ticks of every bar of a staff (between bar lines), to see that bars are full.
std::vector<int> BarLengths(const TMusicStaff& staff)
{
    // The first entry collects everything before the first bar line; each bar line opens a new
    // entry at 0. A bar line after the last item would leave a trailing 0.
    std::vector<int> bars{0};
    for (int i = 1; i < staff.LastIndex(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        if (item->GetItemType() == ItemBarLine)
            bars.push_back(0);
        else
            bars.back() += item->GetPlayDuration();
    }
    return bars;
}

// ---- spelling

TEST(ImportSpelling, FlatKeyOfTheConductorSpellsEveryStaffWithFlats)
{
    TSmfPiece piece;
    // Key and time go to the conductor, with three flats and a time of 4/2**2 = 4/4, yet both
    // melody staves must spell 68 as Ab, and the second staff is on channel 1.
    piece.Key(0, -3).Time(0, 4, 2);
    piece.Track("Melody").Line(0, 192, {63, 65, 67, 68, 70, 72, 74, 75});
    piece.Track("Second").Line(0, 192, {75, 74, 72, 70, 68, 67, 65, 63}, 1);
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    ASSERT_EQ(opened->Score->StaffCount(), 2);
    EXPECT_EQ(NoteNames(*opened->Score->StaffAt(0)), "Eb4 F4 G4 Ab4 Bb4 C5 D5 Eb5");
    EXPECT_EQ(NoteNames(*opened->Score->StaffAt(1)), "Eb5 D5 C5 Bb4 Ab4 G4 F4 Eb4");
}

struct TSpellingCase {
    const char* Name;
    int Key;
    std::vector<int> Keys;
    const char* Names;
};

class ImportSpellingByKey : public testing::TestWithParam<TSpellingCase> { };

TEST_P(ImportSpellingByKey, OutsideTheKeyFlatsInFlatKeysSharpsInSharpKeys)
{
    TSmfPiece piece;
    // Key 0 writes no key event at all, so those cases check the spelling used when the file has
    // no key signature.
    if (GetParam().Key != 0)
        piece.Key(0, GetParam().Key);
    piece.Track("Melody").Line(0, 192, GetParam().Keys);
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    EXPECT_EQ(NoteNames(*opened->Score->StaffAt(0)), GetParam().Names);
}

// Pitches outside the key follow its side, e.g. 71 under six flats is Cb5 and 65 under six sharps
// is E#4. With no key, the direction of the line chooses: 61 is C# rising and Db falling.
INSTANTIATE_TEST_SUITE_P(
    Keys, ImportSpellingByKey,
    testing::Values(TSpellingCase{"ThreeFlats", -3, {66, 61, 71, 63}, "Gb4 Db4 B4 Eb4"},
                    TSpellingCase{"TwoSharps", 2, {66, 73, 70, 63}, "F#4 C#5 A#4 D#4"},
                    TSpellingCase{"SixFlatsHasCFlat", -6, {71, 66, 70}, "Cb5 Gb4 Bb4"},
                    TSpellingCase{"SixSharpsHasESharp", 6, {65, 66, 73}, "E#4 F#4 C#5"},
                    TSpellingCase{"NoSignsRisingLineSharps", 0, {60, 61, 62, 63, 64}, "C4 C#4 D4 D#4 E4"},
                    TSpellingCase{"NoSignsFallingLineFlats", 0, {64, 63, 62, 61, 60}, "E4 Eb4 D4 Db4 C4"},
                    TSpellingCase{"NoSignsBluesNotes", 0, {69, 70, 69, 63, 64, 66, 67}, "A4 Bb4 A4 Eb4 E4 F#4 G4"}),
    [](const testing::TestParamInfo<TSpellingCase>& info) { return info.param.Name; });

TEST(ImportSpelling, KeyChangeMidSongSpellsFromThere)
{
    TSmfPiece piece;
    // The key changes from two flats to three sharps at the second bar, so the same pitch 70 is
    // Bb4 before the change and A#4 after it.
    piece.Key(0, -2).Key(768, 3);
    piece.Track("Melody").Line(0, 192, {70, 63, 66, 70, 70, 63, 66, 68});
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    TMusicStaff& staff = *opened->Score->StaffAt(0);
    EXPECT_EQ(NoteNames(staff), "Bb4 Eb4 Gb4 Bb4 A#4 D#4 F#4 G#4");
    EXPECT_EQ(DescribeStaff(staff), "Gclef K-2 T4/4 70:192 63:192 66:192 70:192 | K+3 70:192 63:192 66:192 68:192");
}

// ---- signatures

struct TSignatureCase {
    const char* Name;
    // Each entry is a tick and {0, beats, power-of-two denominator} for a time signature, or {1,
    // sharps if positive / flats if negative} for a key.
    std::vector<std::pair<int, std::vector<int>>> Conductor;   // time, {kind 0 time / 1 key, a, b}
    const char* Staff;
};

class ImportSignatures : public testing::TestWithParam<TSignatureCase> { };

TEST_P(ImportSignatures, InReadingOrderAfterTheirBarLines)
{
    TSmfPiece piece;
    // Events are written in the order listed, so the cases can check that the staff's order comes
    // from the importer and not from the file.
    for (const auto& [time, sig] : GetParam().Conductor) {
        if (sig[0] == 0)
            piece.Time(uint32_t(time), sig[1], sig[2]);
        else
            piece.Key(uint32_t(time), sig[1]);
    }
    piece.Track("Melody").Line(0, 192, {60, 62, 64, 65, 67, 69, 71});
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    TMusicStaff& staff = *opened->Score->StaffAt(0);
    EXPECT_EQ(DescribeStaff(staff), GetParam().Staff);
    // Every bar must be full: 768 ticks in 4/4 and 576 in 3/4.
    for (int bar : BarLengths(staff))
        EXPECT_TRUE(bar == 768 || bar == 576) << bar;
}

// Whatever the file order, the staff reads bar line, key and then time, as in "| K-1 T3/4". A
// signature equal to the one in force is not written again, and the last 4/4 bar is padded with
// r192.
INSTANTIATE_TEST_SUITE_P(
    Changes, ImportSignatures,
    testing::Values(TSignatureCase{"ThreeFourAtABarStart",
                                   {{0, {0, 4, 2}}, {768, {0, 3, 2}}},
                                   "Gclef T4/4 60:192 62:192 64:192 65:192 | T3/4 67:192 69:192 71:192"},
                    TSignatureCase{"KeyBeforeTimeAtTheStart",
                                   {{0, {0, 4, 2}}, {0, {1, 2}}},
                                   "Gclef K+2 T4/4 60:192 62:192 64:192 65:192 | 67:192 69:192 71:192 r192"},
                    TSignatureCase{"BarLineKeyTimeAtAChange",
                                   {{0, {0, 4, 2}}, {768, {0, 3, 2}}, {768, {1, -1}}},
                                   "Gclef T4/4 60:192 62:192 64:192 65:192 | K-1 T3/4 67:192 69:192 71:192"},
                    TSignatureCase{"EqualSignaturesAreNotRepeated",
                                   {{0, {0, 4, 2}}, {0, {1, 1}}, {768, {0, 4, 2}}, {768, {1, 1}}},
                                   "Gclef K+1 T4/4 60:192 62:192 64:192 65:192 | 67:192 69:192 71:192 r192"}),
    [](const testing::TestParamInfo<TSignatureCase>& info) { return info.param.Name; });

TEST(ImportSignatures, BarNumbersStayRightAfterAChange)
{
    TSmfPiece piece;
    // The second Time call starts 3/4 at bar 3 (tick 1536), and the third starts 4/4 two 576-tick
    // bars later, at 2688.
    piece.Time(0, 4, 2).Time(768 * 2, 3, 2).Time(768 * 2 + 576 * 2, 4, 2);
    // 22 quarter notes fill exactly 8 + 6 + 8 beats, so every bar comes out full.
    std::vector<int> keys(8 + 6 + 8, 60);
    piece.Track("Melody").Line(0, 192, keys);
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    const std::vector<int> bars = BarLengths(*opened->Score->StaffAt(0));
    EXPECT_EQ(bars, (std::vector<int>{768, 768, 576, 576, 768, 768}));
}

// ---- drums

TEST(ImportDrums, OneNeutralStaffWithDrumsOnTheirLines)
{
    TSmfPiece piece;
    // The conductor has a key of three flats, but the drum staff must show no key signature.
    piece.Key(0, -3);
    piece.Track("Drums");
    for (int beat = 0; beat < 4; ++beat) {
        const uint32_t t = uint32_t(beat) * 192;
        // A note on channel 9 makes this a drum track; even beats play key 36 and odd beats play
        // key 38.
        piece.Note(t, t + 96, beat % 2 ? 38 : 36, 9);                // kick, snare
        piece.Note(t, t + 96, 42, 9).Note(t + 96, t + 192, 42, 9);   // hi-hat eighths
    }
    piece.Note(768, 960, 49, 9).Note(768, 960, 36, 9);                              // crash with kick
    piece.Note(960, 1152, 81, 9).Note(1152, 1344, 41, 9).Note(1344, 1536, 44, 9);   // triangle, floor tom, foot hi-hat
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    ASSERT_EQ(opened->Score->StaffCount(), 1);
    TMusicStaff& staff = *opened->Score->StaffAt(0);
    EXPECT_TRUE(staff.Percussion);
    EXPECT_EQ(staff.CountItemsOfType(ItemKey), 0);
    // One sorted list of head positions for each item with notes: eight eighth-note items in bar
    // 1, then crash with kick, triangle, floor tom and foot hi-hat in bar 2, for 12 items in all.
    std::vector<std::vector<int>> positions;
    for (int i = 1; i < staff.LastIndex(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        if (item->GetItemType() == ItemClef) {
            // Every clef on the drum staff must be treble.
            EXPECT_EQ(static_cast<const TClefData*>(item)->GetClef(), ClefTreble);
        }
        if (!item->HasNotes())
            continue;
        std::vector<int> heads;
        for (int k = 0; k < item->GetNoteCount(); ++k) {
            const TMusicNote* note = item->GetNote(k);
            // Drum heads never carry accidentals, even though the conductor has a flat key.
            EXPECT_EQ(note->GetAccidental(), AccNone);
            heads.push_back(note->GetNotePosition());
        }
        std::sort(heads.begin(), heads.end());
        positions.push_back(heads);
    }
    // Kick F4 (3), snare C5 (-1), hi-hat G5 (-5), crash A5 (-6), floor tom G4 (2), foot hi-hat D4 (5).
    const std::vector<std::vector<int>> expected = {{-5, 3},  {-5}, {-5, -1}, {-5}, {-5, 3}, {-5},
                                                    {-5, -1}, {-5}, {-6, 3},  {0},  {2},     {5}};
    EXPECT_EQ(positions, expected);
    // Stems up for the hands, down where only a foot plays (the foot hi-hat at the end).
    std::string stems;
    // One letter for each of the 12 note items, so only the twelfth item, the foot hi-hat, may
    // have its stem down.
    for (int i = 1; i < staff.LastIndex(); ++i)
        if (staff.ItemAt(i)->HasNotes())
            stems += static_cast<const TSongNote*>(staff.ItemAt(i))->GetStem() == StemDown ? 'd' : 'u';
    EXPECT_EQ(stems, "uuuuuuuuuuud");
    EXPECT_TRUE(TMusicStaff::IsCrossHeadPosition(-5));
    EXPECT_TRUE(TMusicStaff::IsCrossHeadPosition(-6));
    EXPECT_FALSE(TMusicStaff::IsCrossHeadPosition(-1));
    EXPECT_FALSE(TMusicStaff::IsCrossHeadPosition(3));
    // The sound stays the file's own.
    EXPECT_EQ(NoteStarts(opened->Play).size(), 17u);
}

// ---- rests and beats

// Every rest lies within one beat or starts on one and covers whole beats.
void ExpectRestsKeepTheBeat(const TMusicStaff& staff, int beat)
{
    // The position within the bar restarts at each bar line.
    int64_t bar = 0;
    for (int i = 1; i < staff.LastIndex(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        if (item->GetItemType() == ItemBarLine) {
            bar = 0;
            continue;
        }
        const int d = item->GetPlayDuration();
        // Whole-bar rests are skipped because the beat rule does not apply to them.
        if (item->GetItemType() == ItemRest && !static_cast<const TRestNote*>(item)->HasBarDuration()) {
            // With beat 192, a 48-tick rest at 528 lies within the beat (528 / 192 = 575 / 192 =
            // 2). A 384-tick rest at 384 covers whole beats, but a 192-tick rest at 96 fails both
            // tests.
            const bool within = bar / beat == (bar + d - 1) / beat;
            const bool wholeBeats = bar % beat == 0 && d % beat == 0;
            EXPECT_TRUE(within || wholeBeats)
                << "rest of " << d << " at " << bar << " in " << DescribeStaff(const_cast<TMusicStaff&>(staff));
        }
        // Notes advance the position too, not only rests.
        bar += d;
    }
}

struct TRestCase {
    const char* Name;
    // Each note is {start tick, end tick, key}. The fields below default to 4/4.
    std::vector<std::array<uint32_t, 3>> Notes;
    const char* Staff;
    int Beats = 4;
    int Power = 2;
};

class ImportRests : public testing::TestWithParam<TRestCase> { };

TEST_P(ImportRests, SplitAtTheBeats)
{
    TSmfPiece piece;
    piece.Time(0, GetParam().Beats, GetParam().Power);
    piece.Track("Melody");
    for (const auto& n : GetParam().Notes)
        piece.Note(n[0], n[1], int(n[2]));
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    TMusicStaff& staff = *opened->Score->StaffAt(0);
    EXPECT_EQ(DescribeStaff(staff), GetParam().Staff);
    // The check uses the 192-tick quarter grid in every case, including the 2/2 one.
    ExpectRestsKeepTheBeat(staff, 192);
}

// Case one: the note at 384 ends at 528 in 2/2, so 48 ticks close beat three, a quarter rest
// reaches the bar line at 768, and bar 2 opens with r192 before 65 at 960. The 144 ticks of
// silence in case two are written 96 + 48, not as one dotted rest.
INSTANTIATE_TEST_SUITE_P(
    Beats, ImportRests,
    testing::Values(
        // Silence from the last sixteenth of beat three: a sixteenth rest, then a quarter rest.
        TRestCase{"RestAfterAnOffbeatSixteenth",
                  {{0, 384, 60}, {384, 528, 64}, {960, 1152, 65}},
                  "Gclef T2/2 60:384 64:144 r48 r192 | r192 65:192 r384",
                  2,
                  1},
        // A dotted rest at the start of a beat shows its parts.
        TRestCase{"NoDottedRestInTheBeat", {{144, 192, 60}, {192, 384, 62}}, "Gclef T4/4 r96 r48 60:48 62:192 r384"},
        // A rest of three beats from beat one shows a half and a quarter rest.
        TRestCase{"ThreeBeatsOfRest", {{576, 768, 60}}, "Gclef T4/4 r384 r192 60:192"},
        // A rest from beat two to the end: no half rest across the middle of the bar.
        TRestCase{"NoHalfRestAcrossTheMiddle",
                  {{0, 192, 60}, {768, 960, 62}},
                  "Gclef T4/4 60:192 r192 r384 | 62:192 r192 r384"}),
    [](const testing::TestParamInfo<TRestCase>& info) { return info.param.Name; });

// ---- triplets and swing

TEST(ImportTriplets, SwingAndEighthTripletsPerBar)
{
    TSmfPiece piece;
    piece.Track("Sax");
    // Bar 1: swung eighths a little off the grid; bar 2: straight eighths;
    // bar 3: eighth triplets, then a half note.
    for (int beat = 0; beat < 4; ++beat) {
        const uint32_t t = uint32_t(beat) * 192;
        // Each beat plays about 117 ticks and then about 60 ticks, off the grid by up to 6; both
        // are expected to snap to a triplet quarter of 128 and a triplet eighth of 64.
        piece.Note(t + 3, t + 120, 60 + 2 * beat).Note(t + 126, t + 186, 61 + 2 * beat);
    }
    piece.Line(768, 96, {60, 62, 64, 65, 67, 69, 71, 72});
    // Six triplet eighths of 64 fill the first two beats of bar 3, and the half note from 1920 to
    // 2304 fills the rest.
    piece.Line(1536, 64, {72, 71, 69, 67, 65, 64});
    piece.Note(1920, 2304, 60);
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    TMusicStaff& staff = *opened->Score->StaffAt(0);
    EXPECT_EQ(DescribeStaff(staff),
              "Gclef T4/4 60:128t 61:64t 62:128t 63:64t 64:128t 65:64t 66:128t 67:64t"
              " | 60:96 62:96 64:96 65:96 67:96 69:96 71:96 72:96"
              " | 72:64t 71:64t 69:64t 67:64t 65:64t 64:64t 60:384");
    // Each beat of triplets is one group: first, middle..., end.
    std::string groups;
    // Each triplet note's group value picks one letter: F first, M middle, E end. Bar 1 gives a
    // first and an end note per beat, and bar 3 gives first, middle and end twice.
    for (int i = 1; i < staff.LastIndex(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        if (item->IsSongNote() && static_cast<const TSongNote*>(item)->GetTriplet() != GroupNone)
            groups += "-FME"[static_cast<const TSongNote*>(item)->GetTriplet()];
    }
    EXPECT_EQ(groups, "FEFEFEFEFMEFME");
}

TEST(ImportTriplets, QuarterTripletsOverTwoBeats)
{
    TSmfPiece piece;
    // Three quarter triplets of 128 span 384 ticks, two beats. In the second Line, key 0 makes a
    // silent slot, written as the triplet rest r128t.
    piece.Track("Voice").Line(0, 128, {60, 62, 64}).Note(384, 768, 65).Line(768, 128, {67, 0, 64});
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    TMusicStaff& staff = *opened->Score->StaffAt(0);
    EXPECT_EQ(DescribeStaff(staff), "Gclef T4/4 60:128t 62:128t 64:128t 65:384 | 67:128t r128t 64:128t r384");
    std::string groups;
    for (int i = 1; i < staff.LastIndex(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        if (item->IsSongNote() && static_cast<const TSongNote*>(item)->GetTriplet() != GroupNone)
            groups += "-FME"[static_cast<const TSongNote*>(item)->GetTriplet()];
    }
    EXPECT_EQ(groups, "FMEFME");
}

// Stem directions of the triplet notes of each bar: '+' up, '-' down.
std::string TripletStems(const TMusicStaff& staff)
{
    // A bar line adds '|'; only notes and chords in a triplet group add a stem sign.
    std::string out;
    for (int i = 1; i < staff.LastIndex(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        if (item->GetItemType() == ItemBarLine)
            out += '|';
        else if ((item->GetItemType() == ItemNote || item->GetItemType() == ItemChord) &&
                 static_cast<const TSongNote*>(item)->GetTriplet() != GroupNone)
            out += static_cast<const TSongNote*>(item)->GetStemSign() > 0 ? '+' : '-';
    }
    return out;
}

TEST(ImportTriplets, StraightBeatsOfATripletBarStayStraight)
{
    TSmfPiece piece;
    // Triplets on beats 2 and 4, an offbeat straight eighth on beat 3.
    piece.Track("Piano").Note(0, 96, 60).Line(192, 64, {62, 64, 65}).Note(480, 576, 67).Line(576, 64, {69, 71, 72});
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    EXPECT_EQ(DescribeStaff(*opened->Score->StaffAt(0)),
              "Gclef T4/4 60:192 62:64t 64:64t 65:64t r96 67:96 69:64t 71:64t 72:64t");
}

TEST(ImportTriplets, OneStemSideForTheTripletsOfABar)
{
    TSmfPiece piece;
    // Triplets around the middle line: each beat alone would turn its stems
    // (and bracket) the other way.
    piece.Track("Flute").Line(0, 64, {72, 74, 72, 67, 65, 67, 74, 76, 74, 65, 64, 65});
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    const std::string stems = TripletStems(*opened->Score->StaffAt(0));
    // The 12 triplet notes share one bar, so the string holds no '|' and exactly 12 signs.
    ASSERT_EQ(stems.size(), 12u) << stems;
    EXPECT_TRUE(stems == std::string(12, '+') || stems == std::string(12, '-')) << stems;
}

TEST(ImportTriplets, DrumShuffleOnTheTripletGrid)
{
    TSmfPiece piece;
    piece.Track("Drums");
    for (int beat = 0; beat < 4; ++beat) {
        const uint32_t t = uint32_t(beat) * 192;
        // Closed hi-hat (42) on the first and third triplet eighth of each beat; each first stroke
        // is expected to sound on to the next one, giving 128t followed by 64t.
        piece.Note(t, t + 64, 42, 9).Note(t + 128, t + 192, 42, 9);
    }
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    // Drums sound to the next stroke within the beat.
    EXPECT_EQ(DescribeStaff(*opened->Score->StaffAt(0)),
              "Gclef T4/4 79:128t 79:64t 79:128t 79:64t 79:128t 79:64t 79:128t 79:64t");
}

// ---- lyrics

TEST(ImportLyrics, KaraokeWordsUnderTheSingersStaffTwoVersesKept)
{
    // Division 96. The karaoke marker text goes in the first track, and the file is opened with a
    // .kar name.
    TSmfPiece piece(96);
    piece.Text(0, "@KMIDI KARAOKE FILE", 1);
    piece.Track("Melody").Line(0, 96, {67, 69, 71, 72, 74, 72, 71, 69});
    piece.Track("Words");
    const char* words[] = {"/Sing ", "a ", "song ", "now ", "\\Dance ", "a ", "while ", "now "};
    // The '/' and '\\' prefixes are kept in the file texts; the expected syllables have them
    // stripped, with "Dance" opening the second verse.
    for (int i = 0; i < 8; ++i)
        piece.Text(uint32_t(i) * 96, words[i], 1);
    piece.Track("Bass").Line(0, 384, {43, 48}, 1);
    auto opened = OpenPiece(piece, "song.kar");
    ASSERT_TRUE(opened->Score);
    ASSERT_EQ(opened->Score->StaffCount(), 3);
    const TMusicScore& score = *opened->Score;
    EXPECT_STREQ(score.StaffAt(0)->Name, "Melody");
    // The melody is linked to the next staff, which is the lyric staff built from the Words track.
    EXPECT_EQ(score.StaffAt(0)->LayerWithNext, 1);
    const TMusicStaff& lyrics = *score.StaffAt(1);
    EXPECT_STREQ(lyrics.Group, "Lyrics");
    ASSERT_TRUE(lyrics.Lyrics);
    ASSERT_EQ(lyrics.Lyrics->LineCount(), 1);
    // One syllable per note, the second verse starting after a blank line.
    const std::vector<std::pair<int, std::string>> expected = {{1, "Sing"},   {32, "a"}, {32, "song"},  {32, "now"},
                                                               {10, "Dance"}, {32, "a"}, {32, "while"}, {32, "now"}};
    EXPECT_EQ(lyrics.Lyrics->LineAt(0)->Syllables(), expected);
    // The Words track makes only the lyric staff, so Bass is the third staff.
    EXPECT_STREQ(score.StaffAt(2)->Name, "Bass");
}

// ---- tempo marks and piano braces

TEST(ImportLayout, TempoMarksAboveTheTopStaffOnly)
{
    TSmfPiece piece;
    // The repeated 90 at 1536 makes no new mark. The changes to 100 and 104 inside bar 3 show as a
    // single Q104 at its start.
    piece.Tempo(0, 120).Tempo(768, 90).Tempo(1536, 90).Tempo(1600, 100).Tempo(1620, 104);
    piece.Track("Upper").Line(0, 768, {72, 74, 76});
    piece.Track("Lower").Line(0, 768, {48, 50, 52}, 1);
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    ASSERT_EQ(opened->Score->StaffCount(), 2);
    EXPECT_EQ(DescribeStaff(*opened->Score->StaffAt(0)), "Gclef T4/4 Q120 72:768 | Q90 74:768 | Q104 76:768");
    // Tempo marks go only to the top staff; the lower staff has none.
    EXPECT_EQ(opened->Score->StaffAt(1)->CountItemsOfType(ItemTempo), 0);
}

TEST(ImportLayout, SplitPianoHalvesJoinedByABrace)
{
    TSmfPiece piece;
    // Piano plays a low and a high note together in each bar, which is expected to split into two
    // staves.
    piece.Track("Piano").Note(0, 768, 40).Note(0, 768, 76).Note(768, 1536, 43).Note(768, 1536, 79);
    piece.Track("Flute").Line(0, 768, {84, 86}, 1);
    auto opened = OpenPiece(piece);
    ASSERT_TRUE(opened->Score);
    ASSERT_EQ(opened->Score->StaffCount(), 3);
    // The two piano halves get BarConnection 1 and 2, and the flute gets 0.
    EXPECT_EQ(opened->Score->StaffAt(0)->BarConnection, 1);
    EXPECT_EQ(opened->Score->StaffAt(1)->BarConnection, 2);
    EXPECT_EQ(opened->Score->StaffAt(2)->BarConnection, 0);
}

}   // namespace
