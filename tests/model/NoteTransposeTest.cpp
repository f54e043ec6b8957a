// Transposing, respelling and resolving accidentals of notes, chords and rest-chords.
#include "model/ChordData.h"
#include "model/MidiPlayState.h"
#include "model/MusicNote.h"
#include "model/RestNote.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Letter indexes for the accidental masks, A as bit 0; Letter(F) is 0x20.
enum { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6 };
constexpr uint16_t Letter(int l) { return uint16_t(1u << l); }

// Clef 0 with ClefOctave set to the shift; the cases with shifts 1 and 2 expect the same positions
// as shift 0.
TMidiPlayState Treble(int octaveShift = 0)
{
    TMidiPlayState s;
    s.Clef = 0;
    s.ClefOctave = unsigned(octaveShift);
    return s;
}

// The bar accidentals are reset once KeyFlats holds the flat.
TMidiPlayState FlatKey()   // one flat: B
{
    TMidiPlayState s = Treble();
    s.KeyFlats = Letter(B);
    s.ResetBarAccidentals();
    return s;
}

// Returns a bare heap note; callers hand it to AddChordNote or SetChordPart and do not delete it.
TMusicNote* MakeNote(int position, int accidental)
{
    auto* n = new TMusicNote;
    n->SetPosition(position);
    n->SetAccidental(accidental);
    return n;
}

// Members are added in the given order and each add must succeed; Spelling reads them back in
// chord member order.
std::unique_ptr<TChordData> Chord(std::vector<std::pair<int, int>> members)
{
    auto chord = std::make_unique<TChordData>();
    for (auto [p, a] : members)
        EXPECT_TRUE(chord->AddChordNote(MakeNote(p, a)));
    return chord;
}

std::vector<std::pair<int, int>> Spelling(const TChordData& chord)
{
    std::vector<std::pair<int, int>> s;
    for (const TMusicNote* m : chord.GetMembers())
        s.emplace_back(m->GetPosition(), m->GetAccidental());
    return s;
}

using TSpelling = std::vector<std::pair<int, int>>;

struct TTransposeCase {
    int OctaveShift;
    bool FlatKey;
    int Position, Accidental;
    int Semitones, Steps;
    bool Exact;
    int NewPosition, NewAccidental;
};

class NoteTransposeNote : public testing::TestWithParam<TTransposeCase> { };

// The first call, with true, only reports whether the move is exact and must leave position and
// accidental alone; the second applies it. Either way the resulting pitch is NormalizePitch of the
// old pitch plus Semitones.
TEST_P(NoteTransposeNote, MovesByStepsOrRespells)
{
    const TTransposeCase& c = GetParam();
    TMidiPlayState s = c.FlatKey ? FlatKey() : Treble(c.OctaveShift);
    TMusicNote n;
    n.SetPosition(c.Position);
    n.SetAccidental(c.Accidental);
    const int target = NormalizePitch(n.GetPitch(s) + c.Semitones);

    EXPECT_EQ(n.Transpose(s, c.Semitones, c.Steps, true), c.Exact);
    EXPECT_EQ(n.GetPosition(), c.Position);
    EXPECT_EQ(n.GetAccidental(), c.Accidental);

    EXPECT_EQ(n.Transpose(s, c.Semitones, c.Steps, false), c.Exact);
    EXPECT_EQ(n.GetPosition(), c.NewPosition);
    EXPECT_EQ(n.GetAccidental(), c.NewAccidental);
    EXPECT_EQ(n.GetPitch(s), target);
}

// Positions fall as letters rise: from B at 0, C is -1 and E is -3. Exact is true when moving
// Steps positions with some accidental reaches the target pitch; otherwise the note is respelled,
// as with +5 semitones and -1 step, where E at -3 is chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteTransposeNote,
    testing::Values(TTransposeCase{0, false, 0, AccNone, 2, -1, true, -1, AccSharp},     // B -> C sharp
                    TTransposeCase{0, false, 0, AccNone, 1, -1, true, -1, AccNatural},   // B -> C
                    TTransposeCase{0, false, 0, AccNone, 0, 0, true, 0, AccNatural},
                    TTransposeCase{0, false, 0, AccNone, 5, -1, false, -3, AccNatural},   // E spelled anew
                    TTransposeCase{1, false, 0, AccNone, 5, -1, false, -3, AccNatural},   // under an octave up
                    TTransposeCase{2, false, 0, AccNone, 5, -1, false, -3, AccNatural},
                    TTransposeCase{0, false, 1, AccNone, 4, 1, false, -1, AccSharp},    // C sharp in a sharp key
                    TTransposeCase{0, true, 1, AccNatural, 4, 1, false, -2, AccFlat},   // D flat in a flat key
                    TTransposeCase{0, false, 0, AccNone, -12, 7, true, 7, AccNatural},
                    TTransposeCase{0, false, 0, AccNone, 100, 0, false, -30, AccSharp}));   // folded

// G at 2 and B at 0 moved two semitones up one letter become A natural at 1 and C sharp at -1,
// pitches 69 and 73; the first call reports exact without moving anything.
TEST(NoteTranspose, ChordExactMovesEveryMember)
{
    TMidiPlayState s = Treble();
    auto chord = Chord({{2, AccNone}, {0, AccNone}});   // G, B
    EXPECT_TRUE(chord->Transpose(s, 2, -1, true));
    EXPECT_EQ(Spelling(*chord), (TSpelling{{2, AccNone}, {0, AccNone}}));
    EXPECT_TRUE(chord->Transpose(s, 2, -1, false));
    EXPECT_EQ(Spelling(*chord), (TSpelling{{1, AccNatural}, {-1, AccSharp}}));
    EXPECT_EQ(chord->GetNote(0)->GetPitch(s), 69);
    EXPECT_EQ(chord->GetNote(1)->GetPitch(s), 73);
}

// Five semitones is not reachable one letter up, so the chord reports false and each member is
// respelled: G becomes C at -1 and B becomes E at -3, and GetNotePosition then reports the E's -3.
TEST(NoteTranspose, ChordInexactIsRespelled)
{
    TMidiPlayState s = Treble();
    auto chord = Chord({{2, AccNone}, {0, AccNone}});
    EXPECT_FALSE(chord->Transpose(s, 5, -1, true));
    EXPECT_EQ(Spelling(*chord), (TSpelling{{2, AccNone}, {0, AccNone}}));
    EXPECT_FALSE(chord->Transpose(s, 5, -1, false));
    EXPECT_EQ(Spelling(*chord), (TSpelling{{-1, AccNatural}, {-3, AccNatural}}));
    EXPECT_EQ(chord->GetNotePosition(), -3);
}

// D double flat is the next letter above C, at -2, so both members keep pitch 72 with distinct
// positions.
TEST(NoteTranspose, RespellChordMovesAClashToTheNextLetter)
{
    TMidiPlayState s = Treble();
    // B sharp and C are one pitch; spelled alike they would share a position.
    auto chord = Chord({{0, AccSharp}, {-1, AccNatural}});
    chord->Respell(s);
    EXPECT_EQ(Spelling(*chord), (TSpelling{{-1, AccNatural}, {-2, AccDoubleFlat}}));
    EXPECT_EQ(chord->GetNote(0)->GetPitch(s), 72);
    EXPECT_EQ(chord->GetNote(1)->GetPitch(s), 72);
}

// Positions 6 and 5 already differ, and the expected spelling equals the input, with pitches 62
// and 61.
TEST(NoteTranspose, RespellChordMovesTheFirstNoteDown)
{
    TMidiPlayState s = FlatKey();
    // C double sharp (D) and D flat: D flat cannot move up a letter, so D moves down.
    auto chord = Chord({{6, AccDoubleSharp}, {5, AccFlat}});
    chord->Respell(s);
    EXPECT_EQ(Spelling(*chord), (TSpelling{{6, AccDoubleSharp}, {5, AccFlat}}));
    EXPECT_EQ(chord->GetNote(0)->GetPitch(s), 62);
    EXPECT_EQ(chord->GetNote(1)->GetPitch(s), 61);
}

// Both members end as D flat at 5 and the chord switches to split stems, the first member's stem
// down and the second's up.
TEST(NoteTranspose, RespellChordSplitsAnUnresolvableUnison)
{
    TMidiPlayState s = FlatKey();
    auto chord = Chord({{6, AccSharp}, {5, AccFlat}});   // C sharp and D flat
    chord->Respell(s);
    EXPECT_EQ(Spelling(*chord), (TSpelling{{5, AccFlat}, {5, AccFlat}}));
    EXPECT_TRUE(chord->HasSplitStems());
    EXPECT_EQ(chord->GetNote(0)->GetStem(), StemDown);
    EXPECT_EQ(chord->GetNote(1)->GetStem(), StemUp);
}

// With a third member present the same C sharp and D flat pair is not split; one of the pair is
// removed and two members remain.
TEST(NoteTranspose, RespellChordDropsAnUnresolvableMember)
{
    TMidiPlayState s = FlatKey();
    auto chord = Chord({{6, AccSharp}, {5, AccFlat}, {3, AccNatural}});
    chord->Respell(s);
    EXPECT_EQ(Spelling(*chord), (TSpelling{{5, AccFlat}, {3, AccNatural}}));
}

// A unison that already has split stems keeps both members and the split through Respell.
TEST(NoteTranspose, RespellKeepsASplitUnison)
{
    TMidiPlayState s = Treble();
    auto chord = Chord({{1, AccNatural}, {1, AccNatural}});
    ASSERT_TRUE(chord->HasSplitStems());
    chord->Respell(s);
    EXPECT_EQ(Spelling(*chord), (TSpelling{{1, AccNatural}, {1, AccNatural}}));
    EXPECT_TRUE(chord->HasSplitStems());
}

// With no members Respell changes nothing and Transpose reports success.
TEST(NoteTranspose, RespellEmptyChord)
{
    TChordData chord;
    chord.Respell(Treble());
    EXPECT_TRUE(chord.Transpose(Treble(), 3, -2, false));
    EXPECT_EQ(chord.GetNoteCount(), 0);
}

// An empty rest chord reports success. For a tied-out part with a down stem, applying the move
// sets position -1 and tie direction 1, opposite the stem. After the stem is turned up, C double
// sharp at -1 is respelled to D natural at -2 and the tie direction becomes 0.
TEST(NoteTranspose, RestChordForwardsAndSetsTieDirections)
{
    TMidiPlayState s = Treble();
    TRestChord empty;
    EXPECT_TRUE(empty.Transpose(s, 5, -1, false));

    TRestChord rc;
    TMusicNote* part = MakeNote(0, AccNone);
    part->SetAttribute(AttrTieOut);
    part->SetStemDirection(StemDown);
    rc.SetChordPart(part);
    EXPECT_TRUE(rc.Transpose(s, 2, -1, true));
    EXPECT_EQ(part->GetTieDirection(), 0);   // a test changes nothing
    EXPECT_TRUE(rc.Transpose(s, 2, -1, false));
    EXPECT_EQ(part->GetPosition(), -1);
    EXPECT_EQ(part->GetTieDirection(), 1);   // away from the downward stem

    part->SetStemDirection(StemUp);
    part->SetAccidental(AccDoubleSharp);
    rc.Respell(s);
    EXPECT_EQ(part->GetAccidental(), AccNatural);
    EXPECT_EQ(part->GetPosition(), -2);
    EXPECT_EQ(part->GetTieDirection(), 0);
}

// F is in BarSharps, so F at -4 counts as sharp in this bar. With Explicit true the implied
// accidental is written out (F gets a sharp, B at 0 a natural) and a given one is kept; with false
// an accidental equal to the bar's is dropped (F sharp, B natural) while one that differs (F
// natural, B sharp) stays.
TEST(NoteTranspose, ResolveAccidentalOfANote)
{
    TMidiPlayState s = Treble();
    s.BarSharps = Letter(F);
    struct {
        int Position, Accidental;
        bool Explicit;
        int Result;
    } cases[] = {
        {-4, AccNone, true, AccSharp},  {0, AccNone, true, AccNatural},      {-4, AccFlat, true, AccFlat},
        {-4, AccSharp, false, AccNone}, {-4, AccNatural, false, AccNatural}, {0, AccNatural, false, AccNone},
        {0, AccSharp, false, AccSharp},
    };
    for (const auto& c : cases) {
        TMusicNote n;
        n.SetPosition(c.Position);
        n.SetAccidental(c.Accidental);
        n.ResolveAccidental(s, c.Explicit);
        EXPECT_EQ(n.GetAccidental(), c.Result) << c.Position << " " << c.Accidental << " " << c.Explicit;
    }

    // sharp before flat, double sharp and double flat
    TMidiPlayState all = Treble();
    all.BarSharps = all.BarFlats = all.BarDoubleSharps = all.BarDoubleFlats = Letter(B);
    TMusicNote b;
    b.ResolveAccidental(all, true);
    EXPECT_EQ(b.GetAccidental(), AccSharp);
    TMidiPlayState dbl = Treble();
    dbl.BarDoubleFlats = Letter(B);
    TMusicNote b2;
    b2.ResolveAccidental(dbl, true);
    EXPECT_EQ(b2.GetAccidental(), AccDoubleFlat);
}

// F sharp at 3 and F natural at -4 are one letter an octave apart with different accidentals, so
// both keep theirs even with Explicit false, while B natural at 0 matches the bar and loses its
// sign. When both F's are sharp, false drops both signs and true restores them; the rest chord
// applies the call to its part.
TEST(NoteTranspose, ResolveAccidentalOfAChordKeepsDifferingLetters)
{
    TMidiPlayState s = Treble();
    s.BarSharps = Letter(F);
    auto chord = Chord({{3, AccSharp}, {0, AccNatural}, {-4, AccNatural}});   // F sharp, B, F
    chord->ResolveAccidental(s, false);
    EXPECT_EQ(Spelling(*chord), (TSpelling{{3, AccSharp}, {0, AccNone}, {-4, AccNatural}}));

    auto plain = Chord({{3, AccSharp}, {-4, AccSharp}});
    plain->ResolveAccidental(s, false);
    EXPECT_EQ(Spelling(*plain), (TSpelling{{3, AccNone}, {-4, AccNone}}));
    plain->ResolveAccidental(s, true);
    EXPECT_EQ(Spelling(*plain), (TSpelling{{3, AccSharp}, {-4, AccSharp}}));

    TRestChord rc;
    rc.SetChordPart(MakeNote(-4, AccNone));
    rc.ResolveAccidental(s, true);
    EXPECT_EQ(rc.GetChordPart()->GetAccidental(), AccSharp);
}

}   // namespace
