// Rests and rest-chords: positions, extents, bar durations and what a rest-chord forwards.
#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/RestNote.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One row of the extent table: the duration and rest offset that go in, and the position, top and
// bottom the rest must report. In every row the top is numerically smaller than the bottom.
struct TExtentCase {
    int Duration;
    int Offset;
    int Position, Top, Bottom;
};

class RestNoteExtent : public testing::TestWithParam<TExtentCase> { };

// The same expectations are checked on a plain rest and on a rest-chord that holds a note. A
// rest-chord's position and extent must therefore come from its own duration and rest offset, not
// from the chord part attached to it.
TEST_P(RestNoteExtent, ByDuration)
{
    const TExtentCase& c = GetParam();
    TRestNote rest;
    rest.SetDuration(c.Duration);
    rest.SetRestOffset(c.Offset);
    EXPECT_EQ(rest.GetPosition(), c.Position);
    EXPECT_EQ(rest.GetTopPosition(), c.Top);
    EXPECT_EQ(rest.GetBottomPosition(), c.Bottom);
    // a rest-chord stands where its rest does
    TRestChord rc;
    rc.SetDuration(c.Duration);
    rc.SetRestOffset(c.Offset);
    // The raw pointer is handed to rc and is not deleted here.
    rc.SetChordPart(new TMusicNote);
    EXPECT_EQ(rc.GetPosition(), c.Position);
    EXPECT_EQ(rc.GetTopPosition(), c.Top);
    EXPECT_EQ(rc.GetBottomPosition(), c.Bottom);
}

// The extent moves with the offset by a fixed amount per duration. A whole rest at offset 0 gives
// -1, -3, 0, so at offset 4 it gives 3, 1, 4. A quarter spans position-4 to position+4, so offset
// -6 gives -10 to -2. Durations 7 and 15 are not among the named ones and expect -1 to 1. Offsets
// -2048 and 2047 are the extremes exercised.
INSTANTIATE_TEST_SUITE_P(Cases, RestNoteExtent,
                         testing::Values(TExtentCase{DurWhole, 0, -1, -3, 0}, TExtentCase{DurHalf, 0, 0, -2, 1},
                                         TExtentCase{DurQuarter, 0, 0, -4, 4}, TExtentCase{DurEighth, 0, 0, -3, 3},
                                         TExtentCase{DurSixteenth, 0, 0, -3, 5},
                                         TExtentCase{DurThirtysecond, 0, 0, -5, 5},
                                         TExtentCase{DurSixtyfourth, 0, 0, -5, 7}, TExtentCase{7, 0, 0, -1, 1},
                                         TExtentCase{15, 0, 0, -1, 1}, TExtentCase{DurWhole, 4, 3, 1, 4},
                                         TExtentCase{DurQuarter, -6, -6, -10, -2},
                                         TExtentCase{DurHalf, -2048, -2048, -2050, -2047},
                                         TExtentCase{DurSixtyfourth, 2047, 2047, 2042, 2054}));

// Only SetRestOffset moves a rest; SetPosition must leave both the position and the offset at 0.
TEST(RestNote, SetPositionIsIgnored)
{
    TRestNote rest;
    rest.SetPosition(5);
    EXPECT_EQ(rest.GetPosition(), 0);
    EXPECT_EQ(rest.GetRestOffset(), 0);
}

// The second argument of SetBarDuration is the power of two of the denominator. A bar of 3 and 2
// gives 768 * 3 / 4 = 576, and 6 and 3 gives 768 * 6 / 8 = 576. While a bar duration is set, it
// replaces the notated play duration.
TEST(RestNote, BarDuration)
{
    TRestNote rest;
    rest.SetDuration(DurWhole);
    EXPECT_EQ(rest.GetPlayDuration(), 768);
    rest.SetBarDuration(3, 2);   // 3/4
    EXPECT_TRUE(rest.HasBarDuration());
    EXPECT_EQ(rest.GetBarDuration(), 576);
    EXPECT_EQ(rest.GetPlayDuration(), 576);
    rest.SetBarDuration(6, 3);   // 6/8
    EXPECT_EQ(rest.GetPlayDuration(), 576);
    rest.SetBarDuration(31, 0);   // the largest bar of 31 wholes still fits
    EXPECT_EQ(rest.GetPlayDuration(), 31 * 768);
    rest.SetBarDuration(0, 2);   // an empty bar: the flag decides, not the count
    EXPECT_TRUE(rest.HasBarDuration());
    EXPECT_EQ(rest.GetPlayDuration(), 0);
    // Clearing drops both the flag and the stored count, so the play duration returns to the whole
    // rest's 768.
    rest.ClearBarDuration();
    EXPECT_FALSE(rest.HasBarDuration());
    EXPECT_EQ(rest.GetBarDuration(), 0);
    EXPECT_EQ(rest.GetPlayDuration(), 768);
}

// Only an undotted, non-triplet whole rest qualifies; an accent does not matter. A rest-chord
// qualifies only while it has no chord part.
TEST(RestNote, BarRestCandidate)
{
    // Each variant gets a fresh heap rest, owned by its own unique_ptr, so the attributes set on
    // one never reach another.
    auto whole = [] {
        auto* r = new TRestNote;
        r->SetDuration(DurWhole);
        return r;
    };
    std::unique_ptr<TRestNote> plain(whole());
    EXPECT_TRUE(plain->IsBarRestCandidate());

    std::unique_ptr<TRestNote> dotted(whole());
    dotted->SetAttribute(AttrDotted);
    EXPECT_FALSE(dotted->IsBarRestCandidate());
    std::unique_ptr<TRestNote> doubleDotted(whole());
    doubleDotted->SetAttribute(AttrDoubleDotted);
    EXPECT_FALSE(doubleDotted->IsBarRestCandidate());
    std::unique_ptr<TRestNote> triplet(whole());
    // Any triplet state, even just GroupEnd, disqualifies the rest.
    triplet->SetTripletState(GroupEnd);
    EXPECT_FALSE(triplet->IsBarRestCandidate());
    std::unique_ptr<TRestNote> accent(whole());
    accent->SetAttribute(AttrAccent);
    EXPECT_TRUE(accent->IsBarRestCandidate());

    TRestNote half;
    half.SetDuration(DurHalf);
    EXPECT_FALSE(half.IsBarRestCandidate());

    TRestChord rc;
    rc.SetDuration(DurWhole);
    EXPECT_TRUE(rc.IsBarRestCandidate());
    rc.SetChordPart(new TMusicNote);
    EXPECT_FALSE(rc.IsBarRestCandidate());
}

// A plain rest answers every note query with null, false or zero instead of failing.
TEST(RestNote, PlainRestHasNoNotes)
{
    TRestNote rest;
    EXPECT_EQ(rest.GetNote(0), nullptr);
    EXPECT_EQ(rest.FindNoteAt(0), nullptr);
    EXPECT_FALSE(rest.HasSplitStems());
    EXPECT_FALSE(rest.HasMixedDurations());
    EXPECT_EQ(rest.GetAccidentalColumns(true), 0);
    EXPECT_FALSE(rest.DefaultTakesSyllable());
}

// Without a chord part, a rest-chord must behave like a plain rest. UpdateChord must cope with the
// missing part, and AsRest returns the object itself.
TEST(RestNote, RestChordWithoutChordPart)
{
    TRestChord rc;
    EXPECT_FALSE(rc.HasNotes());
    EXPECT_EQ(rc.GetNoteCount(), 0);
    EXPECT_EQ(rc.GetNote(0), nullptr);
    EXPECT_EQ(rc.FindNoteAt(0), nullptr);
    EXPECT_FALSE(rc.HasSplitStems());
    EXPECT_FALSE(rc.HasMixedDurations());
    EXPECT_EQ(rc.GetNoteheadColumns(), 0);
    EXPECT_EQ(rc.GetAccidentalColumns(true), 0);
    EXPECT_FALSE(rc.TakesSyllable());
    rc.UpdateChord();
    EXPECT_EQ(rc.AsRest(), &rc);
}

TEST(RestNote, RestChordForwardsToItsChord)
{
    TRestChord rc;
    rc.SetDuration(DurHalf);
    // The rest-chord sits on a half rest while the attached chord has notes at 2, 1 and -3, with a
    // sharp only on 2.
    auto* chord = new TChordData;
    for (int p : {2, 1, -3}) {
        auto* n = new TMusicNote;
        n->SetPosition(p);
        n->SetAccidental(p == 2 ? AccSharp : AccNone);
        ASSERT_TRUE(chord->AddChordNote(n));
    }
    chord->SetAccidentalSpacing(1);
    rc.SetChordPart(chord);
    EXPECT_EQ(rc.GetChordPart(), chord);
    // Attaching a chord part marks it with AttrRestChordMember.
    EXPECT_TRUE(chord->HasAttribute(AttrRestChordMember));
    EXPECT_TRUE(rc.HasNotes());
    // Even with notes attached, the rest-chord still reports itself as unpitched.
    EXPECT_FALSE(rc.IsPitched());
    EXPECT_EQ(rc.GetNoteCount(), 3);
    EXPECT_EQ(rc.GetNote(1), chord->GetNote(1));
    EXPECT_EQ(rc.FindNoteAt(-3), chord->GetNote(2));
    EXPECT_TRUE(rc.HasSplitStems());
    // Giving the rest the chord's duration removes the mismatch, as the check after
    // SetDuration(DurQuarter) shows.
    EXPECT_TRUE(rc.HasMixedDurations());   // quarter chord on a half rest
    EXPECT_EQ(rc.GetNoteheadColumns(), 2);
    EXPECT_EQ(rc.GetAccidentalColumns(false), 2);
    EXPECT_TRUE(rc.TakesSyllable());
    rc.SetDuration(DurQuarter);
    EXPECT_FALSE(rc.HasMixedDurations());

    // the chord part's syllable rule decides
    chord->SetAttribute(AttrTieIn);
    // A tie-in on the chord part takes away the syllable; setting LyricAlways on the rest-chord
    // brings it back.
    EXPECT_FALSE(rc.TakesSyllable());
    rc.SetLyric(LyricAlways);
    EXPECT_TRUE(rc.TakesSyllable());

    // DetachChordPart hands the part back to the caller, who must delete it; afterwards the
    // rest-chord has no notes.
    std::unique_ptr<TMusicNote> detached(rc.DetachChordPart());
    EXPECT_EQ(detached.get(), chord);
    EXPECT_FALSE(rc.HasNotes());
}

TEST(RestNote, RestChordReplacesItsChordPart)
{
    TRestChord rc;
    rc.SetChordPart(new TMusicNote);
    auto* second = new TMusicNote;
    second->SetPosition(-4);
    rc.SetChordPart(second);   // the first one is deleted
    EXPECT_EQ(rc.GetChordPart(), second);
    // Setting the part the rest-chord already holds must not delete it, or it would keep a freed
    // part.
    rc.SetChordPart(second);   // the same part again changes nothing
    EXPECT_EQ(rc.GetChordPart(), second);
    rc.SetChordPart(nullptr);
    EXPECT_FALSE(rc.HasNotes());
}

}   // namespace
