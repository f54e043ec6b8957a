// The dump command's text: laid out as the JSON library lays out the same
// document, and every note's sounding pitch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "model/ChordData.h"
#include "model/KeyData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/NotePitch.h"
#include "model/RestNote.h"
#include "model/StaffLyrics.h"
#include "model/TempoData.h"
#include "model/TextExpression.h"
#include "support/CommandRun.h"
#include "support/LargeSong.h"
#include "support/SongWriter.h"

namespace {

class DumpJsonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qmdumpXXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        Dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }

    // Every call writes to the same path, replacing the previous song, then runs `dump` on it.
    TCommandRun Dump(const TMusicScore& score)
    {
        const std::string path = Dir + "/song.qms";
        EXPECT_TRUE(WriteSongFile(score, path.c_str(), 16, false));
        return RunCliAt(QM_CLI_PATH, "dump " + path);
    }

    std::string Dir;
};

// Counting letters from A as bit 0, F is bit 5; it is used as a key mask below.
enum { F = 5 };   // letter bits from A

// Allocates a note with the given position and accidental; the staff, chord or rest chord it is
// added to receives the pointer.
TMusicNote* Note(int position, int accidental = AccNone)
{
    auto* n = new TMusicNote();
    n->SetPosition(position);
    n->SetAccidental(accidental);
    return n;
}

// Texts that need escapes or more than one UTF-8 byte, odd margins, lyrics
// with an empty line, an empty staff.
TMusicScore* OddTexts()
{
    auto* score = new TMusicScore();
    std::snprintf(score->Title, sizeof score->Title, "Say \"hi\"\\\tnow");
    // Control bytes below 0x20 need escapes in JSON, and bytes from 0x80 up must come out as valid
    // UTF-8.
    std::snprintf(score->Comments, sizeof score->Comments, "line\none\x01\x1F end \x80\x81\xFF");
    // 0.3f and 1/3 have no exact binary value, so their text shows how the dump writes numbers
    // with many digits.
    score->Margins[0] = 0.3f;
    score->Margins[3] = 1.0f / 3.0f;
    auto* staff = new TMusicStaff();
    std::snprintf(staff->Name, sizeof staff->Name, "\x93Quoted\x94");
    staff->AppendItem(new TTextExpression("a \"b\" \\c\\ \x85"));
    staff->AppendItem(new TTempoData());
    staff->Lyrics = std::make_unique<TStaffLyrics>();
    staff->Lyrics->AppendLine()->ParseLine("Caf\xE9 au-lait", false, false);
    // A second lyric line left empty, followed by a staff with no items.
    staff->Lyrics->AppendLine();
    score->AddStaff(staff);
    score->AddStaff(new TMusicStaff());
    return score;
}

TEST_F(DumpJsonTest, TextIsTheLibrarysLayoutOfTheDocument)
{
    const struct {
        const char* Name;
        std::function<TMusicScore*()> Make;
    } cases[] = {
        {"every kind of item", [] { return MakeLargeSong(3, 120); }},
        {"texts to escape", OddTexts},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TMusicScore> score(c.Make());
        const TCommandRun run = Dump(*score);
        ASSERT_EQ(run.Exit, 0) << c.Name;
        // ordered_json keeps the key order, so the output must equal the library's two-space dump
        // of the same document plus a newline. Any difference in spacing, order, escaping or
        // number text fails.
        EXPECT_EQ(run.Out, nlohmann::ordered_json::parse(run.Out).dump(2) + "\n") << c.Name;
    }
}

TEST_F(DumpJsonTest, PitchesFollowKeyBarAccidentalsAndTransposition)
{
    TMusicScore score;
    auto* staff = new TMusicStaff();
    // Transposition 2 adds two semitones to every sounding pitch below.
    staff->Transposition = 2;
    staff->AppendItem(new TKeyData(1u << F));   // F sharp
    // Position 0 is B4, MIDI 71. Each step down in position is one letter up: -1 is C5 (72) and -4
    // is F5 (77).
    staff->AppendItem(Note(0));                 // B4
    staff->AppendItem(Note(-1, AccSharp));      // C#5
    auto* chord = new TChordData();
    // Inside the chord, C keeps the sharp from the earlier C in the bar (73), and F takes the
    // key's sharp (78).
    for (int p : {0, -1, -4})   // B4, C#5 in force, F#5 by the key
        chord->AddChordNote(Note(p));
    staff->AppendItem(chord);
    auto* restChord = new TRestChord();
    restChord->SetChordPart(Note(-4, AccNatural));   // F5
    staff->AppendItem(restChord);
    staff->AppendItem(new TRestNote());
    score.AddStaff(staff);

    const TCommandRun run = Dump(score);
    ASSERT_EQ(run.Exit, 0);
    const auto items = nlohmann::json::parse(run.Out)["staves"][0]["Items"];
    // The dump adds one item before and one after the six appended, so the key is item 1 and the
    // notes start at item 2.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[2]["Pitch"], 71 + 2);
    EXPECT_EQ(items[3]["Pitch"], 73 + 2);
    const auto& members = items[4]["Members"];
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]["Pitch"], 71 + 2);
    EXPECT_EQ(members[1]["Pitch"], 73 + 2);
    EXPECT_EQ(members[2]["Pitch"], 78 + 2);
    // A chord carries its own Pitch. A rest chord has none, only its chord part, whose natural
    // cancels the key's sharp (77). A plain rest has none.
    EXPECT_TRUE(items[4].contains("Pitch"));
    EXPECT_FALSE(items[5].contains("Pitch"));
    EXPECT_EQ(items[5]["ChordPart"]["Pitch"], 77 + 2);
    EXPECT_FALSE(items[6].contains("Pitch"));
}

}   // namespace
