// The score view apart from its window: zoom, scrolling, moving through the
// song, hidden groups, staff names and the play highlight.
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "perform/MidiFileBuf.h"
#include "perform/ScoreMidiPlayer.h"
#include "render/ScoreViewState.h"
#include "support/QuarterNoteScore.h"

using namespace renderfixture;

namespace {

// Stands in for the window. It counts invalidations and immediate repaints, keeps each vertical
// scroll delta and the last maximum and position of each scroll bar, and runs drawing callbacks at
// once on its own recording context so tests can inspect what was drawn.
class TFakeHost : public TScoreViewHost {
public:
    void InvalidateAll() override { ++Invalidated; }
    void RepaintNow() override { ++Repainted; }
    void ScrollContents(int dy) override { Scrolled.push_back(dy); }
    void UpdateScrollBar(bool horizontal, int maximum, int position) override
    {
        (horizontal ? HMax : VMax) = maximum;
        (horizontal ? HPos : VPos) = position;
    }
    void DrawOnClient(const std::function<void(TDeviceContext&)>& draw) override
    {
        draw(Dc);
        ++Draws;
    }

    int Invalidated = 0, Repainted = 0, Draws = 0;
    // A value of -1 means the view never updated that scroll bar.
    int HMax = -1, HPos = -1, VMax = -1, VPos = -1;
    std::vector<int> Scrolled;
    TRecordingDC Dc;
};

// Each test opens one score. View is declared after everything it is given, so it is destroyed
// before them.
class ScoreViewStateTest : public ::testing::Test {
protected:
    void Open(std::unique_ptr<TMusicScore> score, int width = 400, int height = 300)
    {
        Score = std::move(score);
        View = std::make_unique<TScoreViewState>(Score.get(), &Colors, &Screen, width, height);
        View->SetHost(&Host);
        View->SetShowNames(true);
    }

    TRecordingDC Screen;
    TStaffColorHandles Colors;
    TFakeHost Host;
    std::unique_ptr<TMusicScore> Score;
    std::unique_ptr<TScoreViewState> View;
};

// Zoom is the staff space in pixels, kept between 2 and 50 and written back to the score. The
// margin of 30 at zoom 10 is three staff spaces. A step that cannot move past the limit changes
// nothing and does not invalidate.
TEST_F(ScoreViewStateTest, ZoomStepsAndLimits)
{
    Open(QuarterNoteScore(1, 4));
    EXPECT_EQ(View->StaffSpace(), 8);
    View->ZoomBy(2);
    EXPECT_EQ(View->StaffSpace(), 10);
    EXPECT_EQ(Score->Zoom, 10);
    EXPECT_EQ(View->GetMargin(), 30);
    View->SetZoom(60);
    EXPECT_EQ(View->StaffSpace(), 50);
    const int invalidated = Host.Invalidated;
    View->ZoomBy(2);
    EXPECT_EQ(View->StaffSpace(), 50);
    EXPECT_EQ(Host.Invalidated, invalidated);
    View->SetZoom(1);
    EXPECT_EQ(View->StaffSpace(), 2);
}

TEST_F(ScoreViewStateTest, StoredOddZoomIsShownEven)
{
    auto score = QuarterNoteScore(1, 2);
    score->Zoom = 7;
    Open(std::move(score));
    // A stored zoom of 7 is shown as 8.
    EXPECT_EQ(View->StaffSpace(), 8);
}

TEST_F(ScoreViewStateTest, PositionStandsAtTheMargin)
{
    Open(QuarterNoteScore(2, 8));
    View->SetScore(Score.get());
    TStaffDrawInfo& top = *View->DrawInfo().StaffInfo(0);
    EXPECT_EQ(View->GetXOffset() + top.ItemX(View->GetPosition().GetIndex()), View->GetMargin());
    View->HScroll(ScrollPageForward, 0);
    EXPECT_EQ(View->GetPosition().GetIndex(), 5);
    EXPECT_EQ(View->GetXOffset() + top.ItemX(5), View->GetMargin());
    EXPECT_EQ(Host.HPos, 5);
    EXPECT_EQ(Host.HMax, Score->StaffAt(0)->LastIndex());
    // The note at the bar line's time is passed over: the next one starts later.
    View->HScroll(ScrollLineForward, 0);
    EXPECT_EQ(View->GetPosition().GetIndex(), 7);
    View->HScroll(ScrollPageBack, 0);
    EXPECT_EQ(View->GetPosition().GetIndex(), 5);
    View->HScroll(ScrollThumbPosition, 0);
    EXPECT_EQ(View->GetPosition().GetIndex(), 0);
}

// Right at the last item is still reported as handled, but it moves nothing and repaints nothing;
// an unknown key code is reported as unhandled.
TEST_F(ScoreViewStateTest, RightOnTheLastBarLineStays)
{
    Open(QuarterNoteScore(1, 3));
    View->SetScore(Score.get());
    View->KeyDown(ViewKeyEnd, false, 1);
    const int last = View->GetPosition().GetIndex();
    const int x = View->GetXOffset();
    const int repaints = Host.Repainted;
    EXPECT_TRUE(View->KeyDown(ViewKeyRight, false, 1));
    EXPECT_EQ(View->GetPosition().GetIndex(), last);
    EXPECT_EQ(View->GetXOffset(), x);
    EXPECT_EQ(Host.Repainted, repaints);
    EXPECT_FALSE(View->KeyDown(65, false, 1));
}

// When the band fits the window height, the vertical maximum is 0, and scrolling neither moves the
// view nor asks the host to scroll.
TEST_F(ScoreViewStateTest, TallWindowDoesNotScroll)
{
    Open(QuarterNoteScore(1, 2), 400, 1000);
    View->SetScore(Score.get());
    EXPECT_EQ(View->VScrollMaximum(), 0);
    View->ScrollBy(50);
    EXPECT_EQ(View->GetYOffset(), 0);
    EXPECT_TRUE(Host.Scrolled.empty());
}

// Six staves at 96 pixels each make 576, so the maximum is 576 - 200 = 376. Two vertical steps of
// 48 move the offset to -96, with one host scroll per step. End goes to -376, and growing the
// window to 260 pulls the offset back to -316 so that no space shows below the band.
TEST_F(ScoreViewStateTest, ScrollingAndGrowingTheWindow)
{
    Open(QuarterNoteScore(6, 2), 400, 200);
    View->SetScore(Score.get());
    const int total = View->DrawInfo().TotalHeight();
    ASSERT_EQ(total, 6 * 96);
    EXPECT_EQ(View->VScrollMaximum(), total - 200);
    View->KeyDown(ViewKeyDown, true, 2);
    EXPECT_EQ(View->GetYOffset(), -96);
    ASSERT_EQ(Host.Scrolled.size(), 2u);
    EXPECT_EQ(Host.Scrolled[0], -48);
    View->KeyDown(ViewKeyEnd, true, 1);
    EXPECT_EQ(View->GetYOffset(), -(total - 200));
    View->Resize(400, 260);
    EXPECT_EQ(View->GetYOffset(), -(total - 260));
    View->KeyDown(ViewKeyHome, true, 1);
    EXPECT_EQ(View->GetYOffset(), 0);
    // Scrolling above the top stays at 0.
    View->ScrollBy(-10);
    EXPECT_EQ(View->GetYOffset(), 0);
}

// After a page forward and a vertical scroll, a zoom change brings back the first item and the
// top.
TEST_F(ScoreViewStateTest, ZoomReturnsToTheStartAndTheTop)
{
    Open(QuarterNoteScore(6, 6), 400, 200);
    View->SetScore(Score.get());
    View->HScroll(ScrollPageForward, 0);
    View->ScrollBy(40);
    View->ZoomBy(-2);
    EXPECT_EQ(View->GetPosition().GetIndex(), 0);
    EXPECT_EQ(View->GetYOffset(), 0);
}

// The group HiDdEn-2 hides staff 1 even though its case differs, while the shorter hidde leaves
// staff 2 shown. Two staves are drawn, and the score's shown set is updated.
TEST_F(ScoreViewStateTest, HiddenGroupsAreNotShown)
{
    auto score = QuarterNoteScore(3, 1);
    std::snprintf(score->StaffAt(1)->Group, TMusicStaff::GroupSize, "%s", "HiDdEn-2");
    std::snprintf(score->StaffAt(2)->Group, TMusicStaff::GroupSize, "%s", "hidde");
    Open(std::move(score));
    View->SetScore(Score.get());
    View->HideHiddenGroups();
    EXPECT_EQ(View->DrawInfo().StaffCount(), 2);
    EXPECT_FALSE(Score->ShownStaves.Get(1));
    EXPECT_TRUE(Score->ShownStaves.Get(2));
}

// Hiding every staff would leave nothing, so both staves, which share the first staff's group,
// stay shown.
TEST_F(ScoreViewStateTest, AllHiddenShowsTheGroupOfTheFirstStaff)
{
    auto score = QuarterNoteScore(2, 1);
    for (int i = 0; i < 2; ++i)
        std::snprintf(score->StaffAt(i)->Group, TMusicStaff::GroupSize, "%s", "Hidden");
    Open(std::move(score));
    View->SetScore(Score.get());
    View->HideHiddenGroups();
    EXPECT_EQ(View->DrawInfo().StaffCount(), 2);
}

// With names shown, the margin is three staff spaces, plus the longer name at a 16-pixel text
// height (Violoncello, 11 characters), plus four staff spaces: 24 + 11 * ch + 32 at zoom 8.
// Without names it falls back to 24.
TEST_F(ScoreViewStateTest, StaffNameMargin)
{
    auto score = QuarterNoteScore(2, 1);
    score->ShowStaffNames = 1;
    std::snprintf(score->StaffAt(1)->Name, TMusicStaff::NameSize, "%s", "Violoncello");
    score->StaffAt(1)->BarConnection = 2;
    Open(std::move(score));
    View->SetScore(Score.get());
    const int ch = TRecordingDC::CharWidth(16);
    EXPECT_EQ(View->GetMargin(), 3 * 8 + 11 * ch + 4 * 8);
    View->SetShowNames(false);
    EXPECT_EQ(View->GetMargin(), 24);
}

// Paint draws into the given context: the name Staff must appear left of the margin, and staff
// lines come as LineTo calls.
TEST_F(ScoreViewStateTest, PaintDrawsNamesInTheMargin)
{
    auto score = QuarterNoteScore(1, 1);
    score->ShowStaffNames = 1;
    Open(std::move(score));
    View->SetScore(Score.get());
    TRecordingDC paint;
    View->Paint(paint, 0, 400);
    bool named = false;
    for (const auto& t : paint.Calls(TDCOp::TextOut))
        if (t.Text == "Staff") {
            named = true;
            EXPECT_LT(t.Arg(0), View->GetMargin());
        }
    EXPECT_TRUE(named);
    EXPECT_FALSE(paint.Calls(TDCOp::LineTo).empty());
}

// Updating the highlight draws through the host. The host's record is cleared first, so the red
// TextOut calls counted are only highlight drawing, at least one per staff.
TEST_F(ScoreViewStateTest, PlayHighlightFollowsThePlayer)
{
    Open(QuarterNoteScore(2, 20), 300, 300);
    View->SetScore(Score.get());
    TScoreMidiPlayer player;
    TMidiFileBuf events(16);
    events.Allocate(16);
    player.Attach(Score.get());
    player.Perform(events);
    player.SeekTo(0);
    Host.Dc.ClearCalls();
    View->UpdatePlayHighlight(player);
    // The first note of each staff in the highlight colour.
    int red = 0;
    for (const auto& t : Host.Dc.Calls(TDCOp::TextOut))
        if (t.TextColor == MakeColorRef(255, 0, 0))
            ++red;
    EXPECT_GE(red, 2);

    // Far into the song the view jumps to the bar being played.
    player.SeekTo(15 * 768 + 10);
    View->UpdatePlayHighlight(player);
    const int item = player.GetPlayPosition(0).ItemIndex;
    TStaffDrawInfo& top = *View->DrawInfo().StaffInfo(0);
    // Computed in 64 bits so that a far-off ItemX value cannot overflow when the offset is added.
    // The played item must then lie inside the 300-pixel window, and the view's position must be a
    // bar line.
    const long long x = static_cast<long long>(top.ItemX(item)) + View->GetXOffset();
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 300);
    EXPECT_EQ(Score->StaffAt(0)->ItemAt(View->GetPosition().GetIndex())->GetItemType(), ItemBarLine);
}

}   // namespace
