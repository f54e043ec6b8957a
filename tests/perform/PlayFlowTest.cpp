// Play order through repeats, special endings and flow directions.
#include <gtest/gtest.h>

#include "PerformTestSongs.h"
#include "model/ClefData.h"
#include "model/KeyData.h"
#include "model/TextExpression.h"
#include "perform/ItemPerformer.h"
#include "perform/PlayFlow.h"
#include "perform/StaffPerformance.h"

using namespace perftest;

namespace {

// Items: bar lines, endings and flow marks as given; a note stands for every
// other item ('n').
struct TFlowCase {
    const char* Name;
    // Factory pointers rather than items: the test calls each one once per run, so every run of a
    // case builds fresh items.
    std::vector<TNotatedItem* (*)()> Items;
    std::vector<int> Order;   // with the boundary bar lines 0 and last
};

// Wraps Bar in a function without arguments, so a bar line fits the Items list of plain function
// pointers. Count defaults to 1 and matters for local repeat closes: B<BarLocalRepeatClose, 3>
// plays its section three times.
template <int Kind, int Count = 1>
TNotatedItem* B()
{
    return Bar(Kind, Count);
}
// As the cases use them, the mask's bits name the passes an ending plays on: 0x01 is the first
// pass, 0x02 the second, 0x03 the first and second, and 0x04 the third.
template <unsigned Mask>
TNotatedItem* E()
{
    return Ending(Mask);
}
template <int Kind>
TNotatedItem* F()
{
    return Flow(Kind);
}
TNotatedItem* n() { return Note(0); }

class FlowOrder : public ::testing::TestWithParam<TFlowCase> { };

TEST_P(FlowOrder, StaffPlaysInTheExpectedOrder)
{
    auto staff = std::make_unique<TMusicStaff>();
    // The closing boundary bar line takes the index after the last item, so a case with k items
    // lists indices 0 through k + 1.
    staff->SetEndingBar(EndingSingle);
    // Items land at indices 1 to k, after the opening boundary 0, which is how the Order lists
    // count them.
    for (auto make : GetParam().Items)
        staff->AppendItem(make());
    // PlayOrder lists every index visited, repeats and jumps included, so the whole vector must
    // match.
    EXPECT_EQ(PlayOrder(*staff), GetParam().Order);
}

// Trace of FirstAndSecondEnding: the items are 1 open, 2 n, 3 ending 0x01, 4 n, 5 close, 6 ending
// 0x02, 7 n, and the boundary is 8. Pass one plays 1 to 5, and the close sends play back to 2,
// just after the open bar. On pass two, the first ending at 3 passes play on to the next ending at
// 6, which plays through to 8. Ending items themselves appear in the order, but the indices they
// skip never do.
INSTANTIATE_TEST_SUITE_P(
    PlayFlow, FlowOrder,
    ::testing::Values(
        TFlowCase{"MasterRepeatPlaysTwice",
                  {B<BarMasterRepeatOpen>, n, B<BarMasterRepeatClose>, n},
                  {0, 1, 2, 3, 2, 3, 4, 5}},
        TFlowCase{"FirstAndSecondEnding",
                  {B<BarMasterRepeatOpen>, n, E<0x01>, n, B<BarMasterRepeatClose>, E<0x02>, n},
                  {0, 1, 2, 3, 4, 5, 2, 3, 6, 7, 8}},
        TFlowCase{"OneEndingForTwoPassesThenAThird",
                  {B<BarMasterRepeatOpen>, n, E<0x03>, n, B<BarMasterRepeatClose>, E<0x04>, n},
                  {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 6, 7, 8}},
        TFlowCase{"EndingSkipStopsAtADoubleBar",
                  {B<BarMasterRepeatOpen>, n, B<BarMasterRepeatClose>, E<0x02>, n, B<BarDouble>, n},
                  {0, 1, 2, 3, 2, 3, 4, 6, 7, 8}},
        TFlowCase{"EndingSkipsToTheNextEnding",
                  {B<BarMasterRepeatOpen>, n, E<0x02>, n, E<0x01>, n, B<BarMasterRepeatClose>, n},
                  {0, 1, 2, 3, 5, 6, 7, 2, 3, 4, 5, 8, 9}},
        TFlowCase{"EndingWithNothingToSkipToPlaysAfterAll", {n, E<0x02>, n}, {0, 1, 2, 3, 4}},
        TFlowCase{"LocalRepeatThreeTimes",
                  {B<BarLocalRepeatOpen>, n, B<BarLocalRepeatClose, 3>, n},
                  {0, 1, 2, 3, 2, 3, 2, 3, 4, 5}},
        TFlowCase{"AdjacentLocalRepeatsShareTheirBoundary",
                  {B<BarLocalRepeatOpen>, n, B<BarLocalRepeatClose, 2>, n, B<BarLocalRepeatClose, 2>},
                  {0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6}},
        TFlowCase{
            "MasterRepeatWithoutOpeningRepeatsFromTheStart", {n, B<BarMasterRepeatClose>, n}, {0, 1, 2, 1, 2, 3, 4}},
        TFlowCase{"MasterRepeatFromASectionClose",
                  {n, B<BarSectionClose>, n, B<BarMasterRepeatClose>},
                  {0, 1, 2, 3, 4, 3, 4, 5}},
        TFlowCase{"LocalRepeatDoesNotReachBackOverAMasterOpen",
                  {B<BarMasterRepeatOpen>, n, B<BarLocalRepeatClose, 2>, n, B<BarMasterRepeatClose>},
                  {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 6}},
        TFlowCase{
            "LocalRepeatAroundAWholeMasterRepeat",
            {B<BarLocalRepeatOpen>, B<BarMasterRepeatOpen>, n, B<BarMasterRepeatClose>, B<BarLocalRepeatClose, 2>},
            {0, 1, 2, 3, 4, 3, 4, 5, 2, 3, 4, 3, 4, 5, 6}},
        TFlowCase{"MasterRepeatDoesNotReachBackOverALocalOpen",
                  {B<BarLocalRepeatOpen>, n, B<BarMasterRepeatClose>, n},
                  {0, 1, 2, 3, 4, 5}},
        TFlowCase{"DaCapoAlFine", {n, F<FlowFine>, n, F<FlowDCalFine>, n}, {0, 1, 2, 3, 4, 0, 1, 2, 6}},
        TFlowCase{"DalSegnoAlCoda",
                  {n, F<FlowSegno>, n, F<FlowToCoda>, n, F<FlowDSalCoda>, F<FlowCoda>, n, F<FlowToCoda>},
                  {0, 1, 2, 3, 4, 5, 6, 2, 3, 4, 7, 8, 9, 10}},
        TFlowCase{"DalSegnoWithoutSegnoDoesNotJump", {n, F<FlowDalSegno>, n}, {0, 1, 2, 3, 4}},
        TFlowCase{"DaCapoIsTakenOnce", {n, F<FlowDaCapo>, n, F<FlowDaCapo>}, {0, 1, 2, 0, 1, 2, 3, 4, 5}},
        TFlowCase{"ToCodaWithoutCodaLeavesAfterTheJump",
                  {n, F<FlowToCoda>, n, F<FlowDCalCoda>, n},
                  {0, 1, 2, 3, 4, 0, 1, 2, 5, 6}},
        TFlowCase{"AfterDaCapoRepeatsAndPlainEndingsAreSkipped",
                  {B<BarMasterRepeatOpen>, n, E<0x81>, n, B<BarMasterRepeatClose>, E<0x02>, n, B<BarDouble>,
                   F<FlowDaCapo>, n},
                  {0, 1, 2, 3, 4, 5, 2, 3, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}},
        TFlowCase{"LocalRepeatsPlayAgainAfterDaCapo",
                  {B<BarLocalRepeatOpen>, n, B<BarLocalRepeatClose, 2>, F<FlowDaCapo>},
                  {0, 1, 2, 3, 2, 3, 4, 0, 1, 2, 3, 2, 3, 4, 5}},
        TFlowCase{"RepeatsInTheCodaPlayNormally",
                  {n, F<FlowToCoda>, F<FlowDaCapo>, F<FlowCoda>, B<BarMasterRepeatOpen>, n, B<BarMasterRepeatClose>},
                  {0, 1, 2, 3, 0, 1, 2, 4, 5, 6, 7, 6, 7, 8}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayFlow, AnalysisWalksTakeNoLocalRepeat)
{
    auto staff = MakeStaff({Bar(BarLocalRepeatOpen), Note(0), Bar(BarLocalRepeatClose, 3)});
    TMidiPlayState state;
    // With Mode 1, the local close at index 3 is expected to lead straight on to index 4. Its
    // count of 3 would otherwise send play back to index 2, as in LocalRepeatThreeTimes.
    state.Mode = 1;
    TNotatedItem* close = staff->ItemAt(3);
    EXPECT_EQ(TItemPerformer::NextIndex(*close, state, *staff, 3), 4);
}

TEST(PlayFlow, BarLinesKeepThePassCounters)
{
    struct Row {
        int Kind;
        int LocalPass, MasterPass, RepeatCount;
    };
    // Expected counters after one Update from LocalPass 3, MasterPass 3 and RepeatCount 8. Section
    // bars and the master open reset MasterPass to 1, and the local open resets LocalPass to 1.
    // Each close adds one to its own counter. The master open also takes the bar's count of 2 as
    // RepeatCount. Single and double bars change none of them.
    const Row rows[] = {{BarSingle, 3, 3, 8},           {BarDouble, 3, 3, 8},           {BarSectionOpen, 3, 1, 8},
                        {BarSectionClose, 3, 1, 8},     {BarLocalRepeatOpen, 1, 3, 8},  {BarLocalRepeatClose, 4, 3, 8},
                        {BarMasterRepeatOpen, 3, 1, 2}, {BarMasterRepeatClose, 3, 4, 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Kind);
        TMidiPlayState state;
        state.LocalPass = 3;
        state.MasterPass = 3;
        state.MasterRepeatCount = 8;
        // Set before the update so that the check below can see every kind of bar line clear it.
        state.BarSharps = 1;
        // Every row builds its bar with count 2, which only the master open shows, as its new
        // RepeatCount.
        std::unique_ptr<TBarLineData> bar(Bar(r.Kind, 2));
        TItemPerformer::Update(*bar, state);
        EXPECT_EQ(int(state.LocalPass), r.LocalPass);
        EXPECT_EQ(int(state.MasterPass), r.MasterPass);
        EXPECT_EQ(int(state.MasterRepeatCount), r.RepeatCount);
        EXPECT_EQ(state.BarSharps, 0) << "every bar line ends the bar's accidentals";
    }
}

TEST(PlayFlow, PassCountersStopInsteadOfWrapping)
{
    TMidiPlayState state;
    // Both counters start at values where, per the test name, adding one would wrap. Each close
    // must leave its counter unchanged.
    state.MasterPass = 127;
    state.LocalPass = 32767;
    std::unique_ptr<TBarLineData> master(Bar(BarMasterRepeatClose));
    std::unique_ptr<TBarLineData> local(Bar(BarLocalRepeatClose, 2));
    TItemPerformer::Update(*master, state);
    TItemPerformer::Update(*local, state);
    EXPECT_EQ(int(state.MasterPass), 127);
    EXPECT_EQ(int(state.LocalPass), 32767);
}

TEST(PlayFlow, EndingAtAPassBeyondItsMaskIsSkipped)
{
    // Items are 1 ending 0xFF, 2 note and 3 double bar. A skipped ending leads to the double bar
    // at 3; an ending that plays leads to the note at 2.
    auto staff = MakeStaff({Ending(0xFF), Note(0), Bar(BarDouble)});
    TMidiPlayState state;
    // Negative passes and passes of 9 and above fall outside the eight bits of 0xFF and are all
    // skipped.
    for (int pass : {-5, 9, 17, 100}) {
        state.MasterPass = pass;
        EXPECT_EQ(TItemPerformer::NextIndex(*staff->ItemAt(1), state, *staff, 1), 3) << pass;
    }
    // Pass 0 is expected to play the ending rather than skip it.
    state.MasterPass = 0;
    EXPECT_EQ(TItemPerformer::NextIndex(*staff->ItemAt(1), state, *staff, 1), 2);
}

TEST(PlayFlow, FlowDirectionsSetTheJumpFlags)
{
    TMidiPlayState state;
    std::unique_ptr<TFlowDirection> segno(Flow(FlowSegno));
    TItemPerformer::Update(*segno, state);
    // A Segno only marks a place and does not set Jumped.
    EXPECT_FALSE(state.Jumped);
    std::unique_ptr<TFlowDirection> toCoda(Flow(FlowToCoda));
    TItemPerformer::Update(*toCoda, state);
    // A To Coda passed before any jump leaves RepeatsSuppressed clear.
    EXPECT_FALSE(state.RepeatsSuppressed);
    std::unique_ptr<TFlowDirection> ds(Flow(FlowDSalFine));
    TItemPerformer::Update(*ds, state);
    // A D.S. al Fine sets both flags, so later repeats are passed over, as the AfterDaCapo case
    // shows for D.C.
    EXPECT_TRUE(state.Jumped);
    EXPECT_TRUE(state.RepeatsSuppressed);
    // Passing the same To Coda again after the jump keeps Jumped but clears RepeatsSuppressed, so
    // repeats in the coda play, as RepeatsInTheCodaPlayNormally expects.
    TItemPerformer::Update(*toCoda, state);
    EXPECT_TRUE(state.Jumped);
    EXPECT_FALSE(state.RepeatsSuppressed);
}

// Coda, D.C. and To Coda in this order send play round for ever by their
// plain rules: every pass past the D.C. suppresses repeats again, so the To
// Coda jumps back to the coda each time.
std::vector<std::unique_ptr<TMusicStaff>> EndlessStaff(bool withNote)
{
    // Returned as a vector so that a test can add further staves to the score after this one.
    std::vector<std::unique_ptr<TMusicStaff>> staves;
    if (withNote)
        staves.push_back(MakeStaff({Flow(FlowCoda), Note(0), Flow(FlowDaCapo), Flow(FlowToCoda)}));
    else
        staves.push_back(MakeStaff({Flow(FlowCoda), new TTextExpression("x"), Flow(FlowDaCapo), Flow(FlowToCoda)}));
    return staves;
}

TEST(PlayFlow, EndlessFlowEndsTheStaffAfterItsWorkBudget)
{
    auto staves = EndlessStaff(true);
    // A second, ordinary staff checks that the endless staff does not keep the rest of the score
    // from finishing.
    staves.push_back(MakeStaff({Note(0), Note(1)}));
    TPerformed p(MakeScore(std::move(staves)));
    // The event buffer must not overflow, even though the loop never ends by itself.
    EXPECT_FALSE(p.Events.HasOverflowed());
    // ItemIndex -1 is expected once a staff has finished, for the endless staff as for the plain
    // one.
    EXPECT_EQ(p.Player.GetPlayPosition(0).ItemIndex, -1);
    EXPECT_EQ(p.Player.GetPlayPosition(1).ItemIndex, -1);
    const auto notes = NoteEvents(p.Events);
    // The bounds only require that play went round many times and then stopped, not an exact count
    // tied to the budget.
    EXPECT_GT(notes.size(), 1000u) << "play went round the loop until the budget was spent";
    EXPECT_LT(notes.size(), 100000u);
}

TEST(PlayFlow, EndlessFlowWithoutTimeEndsToo)
{
    // With no time passing, the budget has to end the staff even though no later tick is ever
    // reached.
    TPerformed p(MakeScore(EndlessStaff(false)));
    EXPECT_EQ(p.Player.GetPlayPosition(0).ItemIndex, -1);
    p.Player.Attach(p.Score.get());
    // After attaching again, SeekTo(10) is expected to succeed and leave the staff ended, while
    // SeekTo(20) is expected to fail.
    EXPECT_TRUE(p.Player.SeekTo(10));
    EXPECT_EQ(p.Player.GetPlayPosition(0).ItemIndex, -1);
    EXPECT_FALSE(p.Player.SeekTo(20));
}

TEST(PlayFlow, EndlessFlowInALargeStaffStaysBounded)
{
    // The To Coda searches the whole staff for its coda on every round.
    auto staff = std::make_unique<TMusicStaff>();
    // 11000 items make every search for the coda long, so counting rounds instead of search steps
    // could not keep the bound below.
    for (int i = 0; i < 11000; ++i)
        staff->AppendItem(new TTextExpression("x"));
    staff->AppendItem(Flow(FlowCoda));
    staff->AppendItem(Flow(FlowDaCapo));
    staff->AppendItem(Flow(FlowToCoda));
    // The search step counter keeps running across tests, so only its growth during this
    // performance is measured.
    const uint64_t before = PlayFlowSearchSteps();
    TStaffMidiPlayerIndex cursor;
    cursor.SetStaff(staff.get());
    TMidiFileBuf events(16);
    events.Allocate(1);
    cursor.BeginPerformance(events);
    // PerformUntil is expected to return false here, with the staff ended by its budget instead of
    // looping.
    EXPECT_FALSE(cursor.PerformUntil(events, 384));
    const uint64_t searched = PlayFlowSearchSteps() - before;
    // The bound grows linearly with the staff: MinWork plus WorkPerItem for each item, however
    // many rounds were played.
    EXPECT_LE(searched, TPlayWalkBudget::MinWork + uint64_t(staff->ItemCount()) * TPlayWalkBudget::WorkPerItem);
}

TEST(PlayFlow, FindContextFollowsThePlayOrder)
{
    // The second clef lies in a skipped first ending on the way to index 9.
    auto staff = MakeStaff({new TClefData(ClefBass), Bar(BarMasterRepeatOpen), new TKeyData(0, 2), Note(0),
                            Bar(BarMasterRepeatClose), Ending(0x01), new TClefData(ClefAlto), Bar(BarDouble), Note(0)});
    const TStaffContext c = FindStaffContext(*staff, 9);
    // Clef 1 comes from the bass clef at index 1, since the alto clef lies on no played path.
    // TimeSignature -1 means the walk met none.
    EXPECT_EQ(c.Clef, 1);
    EXPECT_EQ(c.Key, 3);
    EXPECT_EQ(c.TimeSignature, -1);
    // At index 0 nothing has been read yet, so Clef is -1.
    const TStaffContext none = FindStaffContext(*staff, 0);
    EXPECT_EQ(none.Clef, -1);
    // An index that play never reaches: the walk ends with the staff.
    const TStaffContext skipped = FindStaffContext(*staff, 7);
    EXPECT_EQ(skipped.Clef, 1);
}

}   // namespace
