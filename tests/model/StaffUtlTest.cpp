// Range utilities: measuring, grouping, merging rests, hiding, muting,
// shifting, beam extremes and the duration conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/StaffAudit.h"
#include "model/StaffUtl.h"

#include "AuditFixture.h"

using namespace auditfixture;

namespace {

TEST(StaffUtlTicks, FourQuartersAndTheBarLineAfterThem)
{
    TStaffBuilder b;
    for (int i = 0; i < 4; ++i)
        b.note(0);
    b.bar();
    EXPECT_EQ(RangeTicks(TStaffRange(b.get(), 1, 5)), 768);
    // 576 is 3 × 192, so only the items at 1, 2 and 3 are counted. RangeTicks measures up to the
    // start of the item at Last.
    EXPECT_EQ(RangeTicks(TStaffRange(b.get(), 1, 4)), 576);   // Last excluded
    // When First equals Last, the range is empty and measures 0.
    EXPECT_EQ(RangeTicks(TStaffRange(b.get(), 3, 3)), 0);
    // A null staff yields 0 rather than failing.
    EXPECT_EQ(RangeTicks(TStaffRange(nullptr, 1, 4)), 0);
}

// One row for IsRestRun: Name becomes the test name suffix, Items is built in order from index 1,
// and Run is the expected answer.
struct TRestRunCase {
    const char* Name;
    std::string Items;   // 'r' rest, 'n' note, 'd' dynamic, 'c' rest-chord without part
    bool Run;
};

class StaffUtlRestRun : public testing::TestWithParam<TRestRunCase> { };

TEST_P(StaffUtlRestRun, RestsInOneRun)
{
    TStaffBuilder b;
    // Letters other than the four codes match no case and add nothing.
    for (char c : GetParam().Items) {
        switch (c) {
        case 'r': b.rest(); break;
        case 'n': b.note(0); break;
        case 'd': b.dynamic(3); break;
        case 'c': b.add(new TRestChord); break;
        }
    }
    // Last is the index of the final built item. In the "rrn" row that item is the note, and the
    // expected false shows IsRestRun inspects the item at Last.
    TStaffRange r(b.get(), 1, int(GetParam().Items.size()));
    EXPECT_EQ(IsRestRun(r), GetParam().Run);
}

// A dynamic may lead or trail the rests, but one between them breaks the run. A note anywhere, or
// no rest at all, gives false. A rest-chord without a chord part counts as a non-rest and splits
// the run.
INSTANTIATE_TEST_SUITE_P(Table, StaffUtlRestRun,
                         testing::Values(TRestRunCase{"Rests", "rrr", true},
                                         TRestRunCase{"AfterExpression", "drr", true},
                                         TRestRunCase{"ExpressionAfter", "rrd", true},
                                         TRestRunCase{"Broken", "rdr", false}, TRestRunCase{"Note", "rrn", false},
                                         TRestRunCase{"NoRest", "dd", false},
                                         TRestRunCase{"RestChordIsNoRest", "rcr", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// One item: 'e' eighth, 'q' quarter, 'r' eighth rest, 'g' grace eighth,
// 'E' eighth with the stem up, 'D' eighth with the stem down, 't' triplet eighth.
void AddItems(TStaffBuilder& b, const std::string& items)
{
    for (char c : items) {
        switch (c) {
        case 'e': b.note(1, DurEighth); break;
        case 'q': b.note(1, DurQuarter); break;
        case 'r': b.rest(DurEighth); break;
        case 'g': b.note(1, DurEighth, Bit(AttrGrace)); break;
        case 'E': b.note(1, DurEighth, 0, StemUp); break;
        case 'D': b.note(1, DurEighth, 0, StemDown); break;
        // The triplet item is forced to GroupMiddle with no first or end around it. The "ete" row
        // relies on this mixed state to refuse a beam.
        case 't': b.triplet(1, GroupNone)->SetTripletState(GroupMiddle); break;
        // A bar line takes an index of its own, so range sizes taken from the string length
        // include it.
        case '|': b.bar(); break;
        }
    }
}

struct TCanGroupCase {
    const char* Name;
    std::string Items;
    // GroupBeam or GroupTriplet, passed straight to CanGroup.
    int Kind;
    bool Can;
};

class StaffUtlCanGroup : public testing::TestWithParam<TCanGroupCase> { };

TEST_P(StaffUtlCanGroup, Table)
{
    TStaffBuilder b;
    AddItems(b, GetParam().Items);
    // Last is the string length, which is the index of the final built item.
    TStaffRange r(b.get(), 1, int(GetParam().Items.size()));
    EXPECT_EQ(CanGroup(r, GetParam().Kind), GetParam().Can);
}

// For a beam, a rest is allowed inside but not at either end. A quarter inside, a single note, or
// a bar line in the range refuses the beam. Grace notes inside are allowed. Every passing triplet
// row totals three eighths (eee, ere, qe), while two eighths fail.
INSTANTIATE_TEST_SUITE_P(Table, StaffUtlCanGroup,
                         testing::Values(TCanGroupCase{"TwoEighths", "ee", GroupBeam, true},
                                         TCanGroupCase{"EighthQuarterEighth", "eqe", GroupBeam, false},
                                         TCanGroupCase{"RestBetween", "ere", GroupBeam, true},
                                         TCanGroupCase{"RestLast", "eer", GroupBeam, false},
                                         TCanGroupCase{"RestFirst", "ree", GroupBeam, false},
                                         TCanGroupCase{"OneEighth", "e", GroupBeam, false},
                                         TCanGroupCase{"GraceInside", "ege", GroupBeam, true},
                                         TCanGroupCase{"AcrossBarLine", "e|e", GroupBeam, false},
                                         TCanGroupCase{"ThreeEighthsTriplet", "eee", GroupTriplet, true},
                                         TCanGroupCase{"TwoEighthsTriplet", "ee", GroupTriplet, false},
                                         TCanGroupCase{"RestInTriplet", "ere", GroupTriplet, true},
                                         TCanGroupCase{"QuarterEighthTriplet", "qe", GroupTriplet, true},
                                         TCanGroupCase{"MixedTripletStates", "ete", GroupBeam, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The builder gives an eighth, an eighth rest and a sixteenth at 1..3. The first note becomes
// GroupFirst and the last becomes GroupEnd, while the rest between them stays GroupNone.
TEST(StaffUtlGroups, MakeBeamSetsStatesAndStems)
{
    TStaffBuilder b;
    TMusicNote* a = b.note(-5, DurEighth);
    TRestNote* r = b.rest(DurEighth);
    TMusicNote* c = b.note(-3, DurSixteenth);
    TStaffRange range(b.get(), 1, 3);
    ASSERT_TRUE(MakeGroup(range, GroupBeam));
    EXPECT_EQ(a->GetBeam(), GroupFirst);
    EXPECT_EQ(r->GetBeam(), GroupNone);
    EXPECT_EQ(c->GetBeam(), GroupEnd);
    // Both notes above the centre line: stems down.
    EXPECT_EQ(a->GetStem(), StemDown);
    EXPECT_EQ(c->GetStem(), StemDown);
}

// In these rows the note farther from position 0 sets the direction: 5 outweighs -2 and -5
// outweighs 2. A group lying exactly on 0 gets stems down.
TEST(StaffUtlGroups, MakeBeamStemFromTheExtent)
{
    struct TCase {
        int P1, P2;
        int Stem;
    };
    for (TCase c : {TCase{4, 6, StemUp}, TCase{-4, -6, StemDown}, TCase{-2, 5, StemUp}, TCase{-5, 2, StemDown},
                    TCase{0, 0, StemDown}, TCase{3, 3, StemUp}}) {
        TStaffBuilder b;
        TMusicNote* x = b.note(c.P1, DurEighth);
        TMusicNote* y = b.note(c.P2, DurEighth);
        ASSERT_TRUE(MakeGroup(TStaffRange(b.get(), 1, 2), GroupBeam));
        // The positions are streamed so a failure names the case that broke.
        EXPECT_EQ(x->GetStem(), c.Stem) << c.P1 << " " << c.P2;
        EXPECT_EQ(y->GetStem(), c.Stem) << c.P1 << " " << c.P2;
    }
}

// On its own, the pair (5, 6) would get stems up. The explicit StemDown on the first note wins and
// is copied to the second.
TEST(StaffUtlGroups, MakeBeamKeepsAnExplicitStemOfTheFirst)
{
    TStaffBuilder b;
    b.note(5, DurEighth, 0, StemDown);
    TMusicNote* y = b.note(6, DurEighth);
    ASSERT_TRUE(MakeGroup(TStaffRange(b.get(), 1, 2), GroupBeam));
    EXPECT_EQ(y->GetStem(), StemDown);
}

// Three eighths set both triplet and beam states to First/Middle/End. Each plays 64 ticks, which
// is 96 × 2/3.
TEST(StaffUtlGroups, MakeTripletAlsoBeams)
{
    TStaffBuilder b;
    std::vector<TMusicNote*> notes;
    for (int i = 0; i < 3; ++i)
        notes.push_back(b.note(2, DurEighth));
    ASSERT_TRUE(MakeGroup(TStaffRange(b.get(), 1, 3), GroupTriplet));
    const int states[3] = {GroupFirst, GroupMiddle, GroupEnd};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notes[i]->GetTriplet(), states[i]);
        EXPECT_EQ(notes[i]->GetBeam(), states[i]);
        EXPECT_EQ(notes[i]->GetPlayDuration(), 64);
    }
    // A one-note range cannot be beamed, so MakeGroup reports false.
    EXPECT_FALSE(MakeGroup(TStaffRange(b.get(), 1, 1), GroupBeam));
}

// Three adjacent groups sit at 1-2, 3-5 and 6-7. The range 4..4 touches only b2, yet the whole 3-5
// group is cleared and both neighbours are kept.
TEST(StaffUtlGroups, ClearGroupsClearsTheWholeGroupOnly)
{
    TStaffBuilder b;
    TMusicNote* a1 = b.beamed(0, GroupFirst);
    TMusicNote* a2 = b.beamed(0, GroupEnd);
    TMusicNote* b1 = b.beamed(0, GroupFirst);
    TMusicNote* b2 = b.beamed(0, GroupMiddle);
    TMusicNote* b3 = b.beamed(0, GroupEnd);
    TMusicNote* c1 = b.beamed(0, GroupFirst);
    TMusicNote* c2 = b.beamed(0, GroupEnd);
    ClearGroups(TStaffRange(b.get(), 4, 4), GroupBeam);
    EXPECT_EQ(a1->GetBeam(), GroupFirst);
    EXPECT_EQ(a2->GetBeam(), GroupEnd);
    EXPECT_EQ(b1->GetBeam(), GroupNone);
    EXPECT_EQ(b2->GetBeam(), GroupNone);
    EXPECT_EQ(b3->GetBeam(), GroupNone);
    EXPECT_EQ(c1->GetBeam(), GroupFirst);
    EXPECT_EQ(c2->GetBeam(), GroupEnd);
}

// Items are: 1 at -3, 2 grace, 3 chord {5,2}, 4 quarter, 5 at 9. top receives the smallest
// position and bottom the largest.
TEST(StaffUtlGroups, GroupExtentAndVoiceSign)
{
    TStaffBuilder b;
    b.note(-3, DurEighth);
    b.note(0, DurEighth, Bit(AttrGrace));   // other grace level: ignored
    b.chord({5, 2}, DurEighth);
    b.note(1, DurQuarter);   // stops the beam
    b.note(9, DurEighth);
    int top = 0, bottom = 0;
    GetGroupExtent(TStaffRange(b.get(), 1, 5), GroupBeam, top, bottom);
    EXPECT_EQ(top, -3);
    EXPECT_EQ(bottom, 5);
    // For the triplet kind the quarter does not stop the scan, so the note at 9 sets bottom.
    GetGroupExtent(TStaffRange(b.get(), 1, 5), GroupTriplet, top, bottom);
    EXPECT_EQ(bottom, 9);
    // The starting value 7 shows the call overwrote sign with 0.
    int sign = 7;
    bool ok = false;
    GetCommonVoiceSign(TStaffRange(b.get(), 1, 5), sign, ok);
    EXPECT_EQ(sign, 0);
    EXPECT_TRUE(ok);
    // Starting at the quarter, no beam group is found and both outputs are reset to 0.
    GetGroupExtent(TStaffRange(b.get(), 4, 4), GroupBeam, top, bottom);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 0);
}

// ---- beam extremes ----

struct TExtremeCase {
    const char* Name;
    int Position;
    int Duration;
    int Stem;
    unsigned Attributes;
    // Triplet state passed to SetTripletState.
    int Triplet;
    // Side being measured: 1 for the stems-up side (smaller positions), -1 for the stems-down
    // side.
    int Sign;
    int Extreme;
};

class StaffUtlBeamExtreme : public testing::TestWithParam<TExtremeCase> { };

TEST_P(StaffUtlBeamExtreme, StemTipOfOneNote)
{
    const TExtremeCase& c = GetParam();
    TStaffBuilder b;
    TMusicNote* n = b.note(c.Position, c.Duration, c.Attributes, c.Stem);
    n->SetTripletState(c.Triplet);
    EXPECT_EQ(GetBeamExtreme(TStaffRange(b.get(), 1, 1), c.Sign), c.Extreme);
}

// An up eighth at -2 gives -11, which is -2 - 9. A sixteenth reaches one further (-12) and a whole
// note only -4. A note at 12 is stretched to -1, grace shortens to -6, and a triplet or
// accent+staccato adds 2 (-13). Down stems mirror this with +9. With the stem on the other side,
// the plain note gives -4 and an accent -6, but accent+tenuto gives -4.
INSTANTIATE_TEST_SUITE_P(
    Table, StaffUtlBeamExtreme,
    testing::Values(
        // eighth: one flag, 9 steps
        TExtremeCase{"UpEighth", -2, DurEighth, StemUp, 0, 0, 1, -11},
        TExtremeCase{"UpSixteenth", -2, DurSixteenth, StemUp, 0, 0, 1, -12},
        TExtremeCase{"UpWhole", -2, DurWhole, StemUp, 0, 0, 1, -4},
        TExtremeCase{"UpLowNoteReachesTheCentre", 12, DurEighth, StemUp, 0, 0, 1, -1},
        TExtremeCase{"UpGrace", -2, DurEighth, StemUp, Bit(AttrGrace), 0, 1, -6},
        TExtremeCase{"UpTriplet", -2, DurEighth, StemUp, 0, 1, 1, -13},
        TExtremeCase{"UpAccentStaccato", -2, DurEighth, StemUp, Bit(AttrAccent) | Bit(AttrStaccato), 0, 1, -13},
        TExtremeCase{"DownEighth", 2, DurEighth, StemDown, 0, 0, -1, 11},
        TExtremeCase{"DownHighNote", -10, DurEighth, StemDown, 0, 0, -1, 1},
        TExtremeCase{"OtherStemPlain", -2, DurEighth, StemDown, 0, 0, 1, -4},
        TExtremeCase{"OtherStemAccent", -2, DurEighth, StemDown, Bit(AttrAccent), 0, 1, -6},
        TExtremeCase{"OtherStemAccentTenuto", -2, DurEighth, StemDown, Bit(AttrAccent) | Bit(AttrTenuto), 0, 1, -4}),
    [](const auto& info) { return std::string(info.param.Name); });

// In the up chord {4,-1} the note at -1 sets the tip. The note at 3 would only reach -6, so the
// extreme over both is the smaller -10.
TEST(StaffUtlBeamExtremeTest, ChordUsesItsOuterNoteAndEmptyRangeStartsFar)
{
    TStaffBuilder b;
    b.chord({4, -1}, DurEighth, 0, StemUp);
    b.note(3, DurEighth, 0, StemUp);
    EXPECT_EQ(GetBeamExtreme(TStaffRange(b.get(), 1, 2), 1), -10);   // -1 - 9
    // In an empty range no note tightens the start value, so 1000 comes back for sign 1 and -1000
    // for sign -1.
    EXPECT_EQ(GetBeamExtreme(TStaffRange(b.get(), 3, 3), 1), 1000);
    EXPECT_EQ(GetBeamExtreme(TStaffRange(b.get(), 3, 3), -1), -1000);
}

// ---- changes ----

TEST(StaffUtlMergeRests, FourQuarterRestsBecomeABarRest)
{
    // time(4,2) sets four beats of code 2, which is a quarter (192 ticks), so a bar is 768.
    TStaffBuilder b;
    b.time(4, 2);
    TRestNote* kept = b.rest(DurQuarter, Bit(AttrDotted));
    b.rest();
    b.rest();
    b.rest();
    b.bar();
    TStaffRange r(b.get(), 2, 5);
    MergeRests(r);
    // The range shrinks to the single kept rest. The first rest object is reused, its dot is
    // dropped, and it becomes a whole rest.
    EXPECT_EQ(r.Last, 2);
    EXPECT_EQ(b.staff().ItemCount(), 5);
    EXPECT_EQ(b.staff().ItemAt(2), kept);
    EXPECT_EQ(kept->GetDuration(), DurWhole);
    EXPECT_FALSE(kept->HasAttribute(AttrDotted));
    EXPECT_EQ(kept->GetPlayDuration(), 768);
    AuditStaff(b.get());
    // The audit keeps the 768 that MergeRests set.
    EXPECT_EQ(kept->GetPlayDuration(), 768);
}

TEST(StaffUtlMergeRests, AuditGivesTheBarLengthOfTheSignature)
{
    TStaffBuilder b;
    // Three beats of a quarter give a bar length of 576.
    b.time(3, 2);
    b.rest();
    b.note(0);
    b.rest();
    b.bar();
    TStaffRange r(b.get(), 2, 4);
    MergeRests(r);
    EXPECT_EQ(r.Last, 3);
    // The note is still there: the rest is not alone.
    AuditStaff(b.get());
    // The audit gives 768 while the note still shares the bar.
    EXPECT_EQ(b.staff().ItemAt(2)->GetPlayDuration(), 768);
    b.staff().DeleteItem(3);
    AuditStaff(b.get());
    // With the note deleted, the rest is alone in its bar and the audit gives it the signature's
    // 576.
    EXPECT_EQ(b.staff().ItemAt(2)->GetPlayDuration(), 576);
}

TEST(StaffUtlChanges, HideAndMuteSkipTheRangeEnds)
{
    TStaffBuilder b;
    TMusicNote* n1 = b.note(0);
    TChordData* c = b.chord({0, 2});
    TRestNote* r = b.rest();
    TMusicNote* n2 = b.note(0);
    // Items are 0 builder item, 1 n1, 2 chord, 3 rest, 4 n2. Both calls leave the item at Last
    // (n2) unchanged, and HideItems also leaves item 0 at VisDefault.
    HideItems(TStaffRange(b.get(), 0, 4));
    EXPECT_EQ(b.staff().ItemAt(0)->GetVisibility(), VisDefault);
    EXPECT_EQ(n1->GetVisibility(), VisNever);
    EXPECT_EQ(r->GetVisibility(), VisNever);
    EXPECT_EQ(n2->GetVisibility(), VisDefault);
    MuteNotes(TStaffRange(b.get(), 1, 4));
    EXPECT_TRUE(n1->IsMuted());
    EXPECT_TRUE(c->IsMuted());
    EXPECT_FALSE(n2->IsMuted());
}

// Notes and chords move when any are in the range. Here the note goes 1 → -1 and the chord members
// shift by -2, while the dynamic keeps its 8 and the rest its 0 offset.
TEST(StaffUtlChanges, ShiftMovesNotesElseExpressionsElseRests)
{
    {
        TStaffBuilder b;
        TMusicNote* n = b.note(1);
        TChordData* c = b.chord({4, 0});
        TDynamicLevelData* d = b.dynamic(2);
        TRestNote* r = b.rest();
        ShiftPositions(TStaffRange(b.get(), 1, 4), -2);
        EXPECT_EQ(n->GetNotePosition(), -1);
        EXPECT_EQ(c->GetMember(0)->GetNotePosition(), 2);
        EXPECT_EQ(c->GetMember(1)->GetNotePosition(), -2);
        EXPECT_EQ(d->GetPosition(), 8);
        EXPECT_EQ(r->GetRestOffset(), 0);
    }
    {
        // With no notes, the dynamic moves instead (8 → 11) and the rest stays put.
        TStaffBuilder b;
        TDynamicLevelData* d = b.dynamic(2);
        TRestNote* r = b.rest();
        ShiftPositions(TStaffRange(b.get(), 1, 2), 3);
        EXPECT_EQ(d->GetPosition(), 11);
        EXPECT_EQ(r->GetRestOffset(), 0);
    }
    {
        // Only rests here, one of them a rest-chord, so the rest offset moves from 0 to 3.
        TStaffBuilder b;
        TRestNote* r = b.rest();
        b.add(new TRestChord);
        ShiftPositions(TStaffRange(b.get(), 1, 2), 3);
        EXPECT_EQ(r->GetRestOffset(), 3);
    }
}

// A chord reports a tie only once a member carries AttrTieOut. A rest never does, even with the
// attribute set, and null gives false.
TEST(StaffUtlChanges, HasTieOut)
{
    TStaffBuilder b;
    TMusicNote* n = b.note(0, DurQuarter, Bit(AttrTieOut));
    TChordData* c = b.chord({0, 2});
    TRestNote* r = b.rest(DurQuarter, Bit(AttrTieOut));
    EXPECT_TRUE(HasTieOut(n));
    EXPECT_FALSE(HasTieOut(c));
    c->GetMember(1)->SetAttribute(AttrTieOut);
    EXPECT_TRUE(HasTieOut(c));
    EXPECT_FALSE(HasTieOut(r));
    EXPECT_FALSE(HasTieOut(nullptr));
}

// ---- durations ----

TEST(StaffUtlDurations, TicksOfCodesAndBeats)
{
    // Codes 0..6 halve from 768 down to 12. Codes outside that span, such as 7 and -1, give 0.
    const int ticks[7] = {768, 384, 192, 96, 48, 24, 12};
    for (int code = 0; code < 7; ++code) {
        EXPECT_EQ(TicksOfCode(code), ticks[code]);
        EXPECT_EQ(TicksOf(3, code), 3 * ticks[code]);
    }
    EXPECT_EQ(TicksOf(2, 7), 0);
    EXPECT_EQ(TicksOf(2, -1), 0);
    // Each beat is one unit of the code. When compound, 6, 9 or 12 beats give three units per beat
    // (3 × 96 = 288), 3 beats stay simple, and 0 beats fall back to the plain 192.
    EXPECT_EQ(BeatTicks(4, 2, false), 192);
    EXPECT_EQ(BeatTicks(6, 3, false), 96);
    EXPECT_EQ(BeatTicks(6, 3, true), 288);
    EXPECT_EQ(BeatTicks(3, 3, true), 96);   // three beats are not compound
    EXPECT_EQ(BeatTicks(12, 3, true), 288);
    EXPECT_EQ(BeatTicks(0, 2, true), 192);   // no division by zero
    TTimeSignatureData nine(9, 3);
    EXPECT_EQ(TimeSignatureBeatTicks(nine, true), 288);
}

struct TFromTicksCase {
    int Ticks;
    bool AllowTriplet;
    int Result;
    int Duration;
    bool Dotted;
    int Triplet;
};

class StaffUtlFromTicks : public testing::TestWithParam<TFromTicksCase> { };

TEST_P(StaffUtlFromTicks, LongestValueNotAbove)
{
    const TFromTicksCase& c = GetParam();
    // The note starts double-dotted and in a middle triplet state, so each row also checks that
    // the call resets both.
    TMusicNote note;
    note.SetAttribute(AttrDoubleDotted);
    note.SetTripletState(GroupMiddle);
    EXPECT_EQ(SetDurationFromTicks(note, c.Ticks, c.AllowTriplet), c.Result);
    EXPECT_EQ(note.GetDuration(), c.Duration);
    EXPECT_EQ(note.HasAttribute(AttrDotted), c.Dotted);
    EXPECT_FALSE(note.HasAttribute(AttrDoubleDotted));
    EXPECT_EQ(note.GetTriplet(), c.Triplet);
    EXPECT_EQ(note.GetPlayDuration(), c.Result);
}

// For 700 without triplets, a whole (768) is too long, so the answer is a dotted half (576). With
// triplets allowed, a triplet whole (512) is used. 100 falls to an eighth (96), 2000 caps at a
// dotted whole (1152), and 5 rounds up to the shortest value, a sixty-fourth (12).
INSTANTIATE_TEST_SUITE_P(Table, StaffUtlFromTicks,
                         testing::Values(TFromTicksCase{700, false, 576, DurHalf, true, 0},
                                         TFromTicksCase{700, true, 512, DurWhole, false, 1},
                                         TFromTicksCase{192, false, 192, DurQuarter, false, 0},
                                         TFromTicksCase{192, true, 192, DurQuarter, false, 0},
                                         TFromTicksCase{100, false, 96, DurEighth, false, 0},
                                         TFromTicksCase{2000, false, 1152, DurWhole, true, 0},
                                         TFromTicksCase{64, true, 64, DurEighth, false, 1},
                                         TFromTicksCase{5, false, 12, DurSixtyfourth, false, 0}));

TEST(StaffUtlFromTicksTest, ChordMembersAndBarRests)
{
    TChordData chord;
    chord.AddChordNote(MakeNote(0));
    chord.AddChordNote(MakeNote(3));
    // 300 becomes a dotted quarter (288), which is written to every member and to the chord's own
    // play duration.
    EXPECT_EQ(SetDurationFromTicks(chord, 300, false), 288);
    for (TMusicNote* m : chord.GetMembers()) {
        EXPECT_EQ(m->GetDuration(), DurQuarter);
        EXPECT_TRUE(m->HasAttribute(AttrDotted));
    }
    EXPECT_EQ(chord.GetPlayDuration(), 288);

    TRestNote rest;
    rest.SetDuration(DurWhole);
    rest.SetBarDuration(3, 2);
    // 384 becomes a half, and the bar duration set earlier is dropped so the new value plays.
    EXPECT_EQ(SetDurationFromTicks(rest, 384, false), 384);
    EXPECT_FALSE(rest.HasBarDuration());
    EXPECT_EQ(rest.GetPlayDuration(), 384);
}

// The new note copies position, accidental and stem, and the test expects the half to become a
// quarter. The source's tie-out carries over to the copy.
TEST(StaffUtlContinuation, NoteRestChordAndOthers)
{
    TMusicNote note;
    note.SetPosition(-3);
    note.SetAccidental(AccFlat);
    note.SetStemDirection(StemDown);
    note.SetDuration(DurHalf);
    note.SetAttribute(AttrTieOut);
    std::unique_ptr<TNotatedItem> next(MakeContinuation(note));
    ASSERT_TRUE(next);
    ASSERT_EQ(next->GetItemType(), ItemNote);
    auto* n = static_cast<TMusicNote*>(next.get());
    EXPECT_EQ(n->GetNotePosition(), -3);
    EXPECT_EQ(n->GetAccidental(), AccFlat);
    EXPECT_EQ(n->GetStem(), StemDown);
    EXPECT_EQ(n->GetDuration(), DurQuarter);
    EXPECT_TRUE(n->HasAttribute(AttrTieOut));   // the chain goes on

    TMusicNote plain;
    // An untied source gains AttrTieOut itself, while its continuation stays untied.
    std::unique_ptr<TNotatedItem> afterPlain(MakeContinuation(plain));
    EXPECT_TRUE(plain.HasAttribute(AttrTieOut));
    EXPECT_FALSE(static_cast<TMusicNote*>(afterPlain.get())->HasAttribute(AttrTieOut));

    TRestNote rest;
    rest.SetStemDirection(StemUp);
    std::unique_ptr<TNotatedItem> restNext(MakeContinuation(rest));
    ASSERT_EQ(restNext->GetItemType(), ItemRest);
    // A rest continues as a whole rest with the same stem, and no tie is added to it.
    EXPECT_EQ(static_cast<TRestNote*>(restNext.get())->GetDuration(), DurWhole);
    EXPECT_EQ(static_cast<TRestNote*>(restNext.get())->GetStem(), StemUp);
    EXPECT_FALSE(rest.HasAttribute(AttrTieOut));

    TChordData chord;
    chord.AddChordNote(MakeNote(4));
    chord.AddChordNote(MakeNote(0));
    chord.AddChordNote(MakeNote(-2));
    // Members are copied in order, and the source chord and each of its members become tied.
    std::unique_ptr<TNotatedItem> chordNext(MakeContinuation(chord));
    ASSERT_EQ(chordNext->GetItemType(), ItemChord);
    auto* c = static_cast<TChordData*>(chordNext.get());
    ASSERT_EQ(c->GetMemberCount(), 3);
    EXPECT_EQ(c->GetMember(0)->GetNotePosition(), 4);
    EXPECT_EQ(c->GetMember(2)->GetNotePosition(), -2);
    EXPECT_TRUE(chord.HasAttribute(AttrTieOut));
    for (TMusicNote* m : chord.GetMembers())
        EXPECT_TRUE(m->HasAttribute(AttrTieOut));

    TRestChord restChord;
    testing::internal::CaptureStderr();
    // A rest-chord has no continuation: the call returns null and writes "Bad Notation" to stderr.
    EXPECT_EQ(MakeContinuation(restChord), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad Notation"), std::string::npos);
}

}   // namespace
