// The view's bars and staves under a point, the ranges laid over the band,
// scrolling by pixels, zoom around a point and the follow state.
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "model/RelNtnIdx.h"
#include "perform/MidiFileBuf.h"
#include "perform/ScoreMidiPlayer.h"
#include "render/ScoreViewState.h"
#include "render/StaffBars.h"
#include "support/QuarterNoteScore.h"

using namespace renderfixture;

namespace {

int TimeOf(TMusicStaff* staff, int index)
{
    TRelNtnIdx idx(staff);
    idx.GoTo(index);
    return idx.GetTime();
}

TEST(StaffBarsTest, BarsAsWrittenThroughSignatureChanges)
{
    // A staff opens and closes with bar lines of its own (items 0 and 19):
    // || 3/4 q q q | q q q | 6/8 e e e e e e | ||
    TMusicStaff staff;
    staff.AppendItem(new TBarLineData());   // 1: a second opening bar line, no bar of its own
    staff.AppendItem(new TTimeSignatureData(3, 2));
    for (int n = 0; n < 3; ++n)
        staff.AppendItem(Note(0));
    staff.AppendItem(new TBarLineData());   // 6
    for (int n = 0; n < 3; ++n)
        staff.AppendItem(Note(0));
    staff.AppendItem(new TBarLineData());   // 10
    staff.AppendItem(new TTimeSignatureData(6, 3));
    for (int n = 0; n < 6; ++n)
        staff.AppendItem(Note(0, DurEighth));
    staff.AppendItem(new TBarLineData());   // 18
    ASSERT_EQ(staff.ItemCount(), 20);
    TStaffBars bars;
    bars.Build(&staff);
    ASSERT_EQ(bars.Count(), 3);
    const struct {
        int Item, Bar;
    } items[] = {{0, 1}, {2, 1}, {5, 1}, {6, 1}, {7, 2}, {10, 2}, {11, 3}, {17, 3}, {18, 3}, {19, 3}, {20, 0}, {-1, 0}};
    for (const auto& c : items)
        EXPECT_EQ(bars.BarOfItem(c.Item), c.Bar) << "item " << c.Item;
    EXPECT_EQ(bars.FirstItem(1), 0);
    EXPECT_EQ(bars.LastItem(1), 6);
    EXPECT_EQ(bars.FirstItem(2), 7);
    EXPECT_EQ(bars.LastItem(2), 10);
    EXPECT_EQ(bars.FirstItem(3), 11);
    EXPECT_EQ(bars.LastItem(3), 19);
    EXPECT_EQ(bars.FirstItem(4), -1);
    EXPECT_EQ(bars.BeatTicks(1), 192);
    EXPECT_EQ(bars.BeatTicks(3), 96);
    EXPECT_EQ(bars.StartTime(2), TimeOf(&staff, 7));
    // The second quarter of bar 2; the third eighth of bar 3.
    EXPECT_EQ(bars.BeatAt(2, TimeOf(&staff, 8)), 2);
    EXPECT_EQ(bars.BeatAt(3, TimeOf(&staff, 14)), 3);
    EXPECT_EQ(bars.BeatAt(3, TimeOf(&staff, 12)), 1);
    EXPECT_TRUE(bars.IsFor(&staff));
    staff.AppendItem(Note(0));
    EXPECT_FALSE(bars.IsFor(&staff));
}

TEST(StaffBarsTest, EmptyAndSilentStaves)
{
    TStaffBars bars;
    bars.Build(nullptr);
    EXPECT_EQ(bars.Count(), 0);
    EXPECT_EQ(bars.BarOfItem(0), 0);
    TMusicStaff silent;
    silent.AppendItem(new TBarLineData());
    silent.AppendItem(new TTimeSignatureData(3, 2));
    silent.AppendItem(new TBarLineData());
    bars.Build(&silent);
    EXPECT_EQ(bars.Count(), 0);
    EXPECT_EQ(bars.FirstItem(1), -1);
}

class TCountingHost : public TNullViewHost {
public:
    void InvalidateAll() override { ++Invalidated; }
    int Invalidated = 0;
};

class ScoreViewHitTest : public ::testing::Test {
protected:
    void Open(int staves, int bars, int width = 600, int height = 300)
    {
        Score = QuarterNoteScore(staves, bars);
        View = std::make_unique<TScoreViewState>(Score.get(), &Colors, &Screen, width, height);
        View->SetHost(&Host);
        View->SetScore(Score.get());
    }
    TStaffDrawInfo& Top() { return *View->DrawInfo().StaffInfo(0); }
    // The x in the view of the middle of an item of the top staff.
    int MiddleOf(int item)
    {
        const int r = Top().RecordOf(item);
        return View->GetXOffset() + Top().RecordX(r) + Top().Record(r).Advance / 2;
    }
    int ItemAtX(int x)
    {
        int rx = View->GetXOffset();
        for (int r = 0; r < Top().GetRecordCount(); ++r) {
            const int a = Top().Record(r).Advance;
            if (r > 0 && x >= rx && x < rx + a)
                return Top().Record(r).ItemIndex;
            rx += a;
        }
        return -1;
    }

    TRecordingDC Screen;
    TStaffColorHandles Colors;
    TCountingHost Host;
    std::unique_ptr<TMusicScore> Score;
    std::unique_ptr<TScoreViewState> View;
};

TEST_F(ScoreViewHitTest, BarsAndStavesUnderAPoint)
{
    Open(3, 12);
    EXPECT_EQ(View->BarCount(), 12);
    // Bar k holds the notes 5(k-1)+1 .. 5(k-1)+4 and its closing bar line 5k.
    for (int bar = 1; bar <= 3; ++bar)
        for (int note = 1; note <= 4; ++note)
            EXPECT_EQ(View->BarAt(MiddleOf(5 * (bar - 1) + note)), bar) << "bar " << bar << " note " << note;
    EXPECT_EQ(View->BarAt(View->GetMargin() - 1), 0);
    EXPECT_EQ(View->BarAt(600), 0);
    const int s = View->StaffSpace();
    for (int li = 0; li < 3; ++li) {
        const TStaffDrawInfo& st = *View->DrawInfo().StaffInfo(li);
        EXPECT_EQ(View->StaffAt(st.GetY()), li);
        EXPECT_EQ(View->StaffAt(st.GetY() - 5 * s), li);
    }
    EXPECT_EQ(View->StaffAt(-1), -1);
    EXPECT_EQ(View->StaffAt(View->DrawInfo().TotalHeight()), -1);
    // Scrolled down, the same staff answers lower in the view.
    View->ScrollBy(40);
    const TStaffDrawInfo& second = *View->DrawInfo().StaffInfo(1);
    EXPECT_EQ(View->StaffAt(second.GetY() - 40), 1);
}

TEST_F(ScoreViewHitTest, BarRangeFromBarLineToBarLine)
{
    Open(2, 12);
    bool openLeft = true, openRight = true;
    const TViewRect two = View->BarsRect(2, 3, &openLeft, &openRight);
    EXPECT_EQ(two.Left, View->GetXOffset() + Top().ItemX(5));
    EXPECT_EQ(two.Right, View->GetXOffset() + Top().ItemX(15) + 1);
    EXPECT_EQ(two.Top, 0);
    EXPECT_EQ(two.Bottom, View->DrawInfo().TotalHeight());
    EXPECT_FALSE(openLeft);
    EXPECT_FALSE(openRight);
    // Bars that run on past the right edge, and bars beyond it.
    const TViewRect all = View->BarsRect(1, 12, &openLeft, &openRight);
    EXPECT_EQ(all.Right, 600);
    EXPECT_TRUE(openRight);
    EXPECT_TRUE(View->BarsRect(12, 12).IsEmpty());
    EXPECT_TRUE(View->BarsRect(13, 14).IsEmpty());
    EXPECT_TRUE(View->BarsRect(0, 2).IsEmpty());
    // Once scrolled into bar 3, bar 2 is gone and bars 2..4 start at the margin.
    View->HScroll(ScrollThumbPosition, 12);
    EXPECT_TRUE(View->BarsRect(2, 2).IsEmpty() || View->BarsRect(2, 2).Right <= View->GetMargin() + 1);
    const TViewRect cut = View->BarsRect(2, 4, &openLeft, &openRight);
    EXPECT_EQ(cut.Left, View->GetMargin());
    EXPECT_TRUE(openLeft);
}

TEST_F(ScoreViewHitTest, OverlaysOfSelectionLoopAndMutedStaves)
{
    Open(3, 12);
    EXPECT_TRUE(View->Overlays().empty());
    const int before = Host.Invalidated;
    View->SetSelectedBars(3, 2);   // a last before the first counts as the first
    EXPECT_EQ(View->SelectedFirst(), 3);
    EXPECT_EQ(View->SelectedLast(), 3);
    View->SetLoopBars(1, 2);
    View->SetMutedStaves({false, true});
    EXPECT_EQ(Host.Invalidated, before + 3);
    const std::vector<TViewOverlay> overlays = View->Overlays();
    ASSERT_EQ(overlays.size(), 3u);
    EXPECT_EQ(overlays[0].Kind, TOverlayKind::Loop);
    EXPECT_EQ(overlays[0].Rect, View->BarsRect(1, 2));
    EXPECT_EQ(overlays[1].Kind, TOverlayKind::Selection);
    EXPECT_EQ(overlays[1].Rect, View->BarsRect(3, 3));
    EXPECT_EQ(overlays[2].Kind, TOverlayKind::Muted);
    EXPECT_EQ(overlays[2].Rect, View->StaffRect(1));
    EXPECT_EQ(overlays[2].Rect.Left, 0);
    EXPECT_EQ(overlays[2].Rect.Right, 600);
    View->SetSelectedBars(0, 5);
    View->SetLoopBars(0, 0);
    View->SetMutedStaves({});
    EXPECT_TRUE(View->Overlays().empty());
}

TEST_F(ScoreViewHitTest, PixelScrollMovesThroughItemsAndBack)
{
    Open(1, 12);
    const int x0 = View->GetXOffset();
    View->ScrollPixels(3);
    EXPECT_EQ(View->GetPosition().GetIndex(), 0);
    EXPECT_EQ(View->GetSubOffset(), 3);
    EXPECT_EQ(View->GetXOffset(), x0 - 3);
    // Far on and back again by the same pixels: the same place.
    View->ScrollPixels(250);
    const int index = View->GetPosition().GetIndex();
    const int sub = View->GetSubOffset();
    EXPECT_GT(index, 0);
    const int item = ItemAtX(300);
    View->ScrollPixels(37);
    View->ScrollPixels(-37);
    EXPECT_EQ(View->GetPosition().GetIndex(), index);
    EXPECT_EQ(View->GetSubOffset(), sub);
    EXPECT_EQ(ItemAtX(300), item);
    // Not before the start.
    View->ScrollPixels(-100000);
    EXPECT_EQ(View->GetPosition().GetIndex(), 0);
    EXPECT_EQ(View->GetSubOffset(), 0);
    // Not past the end.
    View->ScrollPixels(1000000);
    EXPECT_EQ(View->GetPosition().GetIndex(), Score->StaffAt(0)->LastIndex());
    EXPECT_EQ(View->GetSubOffset(), 0);
    // A step of the scroll bar starts from a whole item again.
    View->HScroll(ScrollThumbPosition, 0);
    View->ScrollPixels(3);
    View->HScroll(ScrollPageForward, 0);
    EXPECT_EQ(View->GetSubOffset(), 0);
    EXPECT_EQ(View->GetXOffset() + Top().ItemX(View->GetPosition().GetIndex()), View->GetMargin());
}

TEST_F(ScoreViewHitTest, ZoomAroundAPointKeepsWhatIsUnderIt)
{
    Open(6, 24, 600, 200);
    View->ScrollPixels(400);
    View->ScrollBy(60);
    const struct {
        int X, Y, Size;
    } cases[] = {{300, 100, 12}, {450, 30, 10}, {250, 150, 6}};
    for (const auto& c : cases) {
        const int item = ItemAtX(c.X);
        const int staff = View->StaffAt(c.Y);
        ASSERT_GE(item, 0);
        View->ZoomAround(c.Size, c.X, c.Y);
        EXPECT_EQ(View->StaffSpace(), c.Size);
        EXPECT_EQ(ItemAtX(c.X), item) << "zoom " << c.Size;
        EXPECT_EQ(View->StaffAt(c.Y), staff) << "zoom " << c.Size;
    }
}

TEST_F(ScoreViewHitTest, FollowingAndWhereThePlayPositionIs)
{
    Open(2, 24);
    TScoreMidiPlayer player;
    TMidiFileBuf events(16);
    events.Allocate(16);
    player.Attach(Score.get());
    player.Perform(events);
    EXPECT_EQ(View->PlaySide(), TPlaySide::None);
    player.SeekTo(0);
    View->UpdatePlayHighlight(player);
    EXPECT_EQ(View->PlaySide(), TPlaySide::Shown);
    // The second note of bar 20: a view that follows moves there.
    const int tick = TimeOf(Score->StaffAt(0), 5 * 19 + 2);
    player.SeekTo(tick);
    View->UpdatePlayHighlight(player);
    EXPECT_EQ(View->PlaySide(), TPlaySide::Shown);
    int bar = 0, beat = 0;
    ASSERT_TRUE(View->BarAndBeat(View->PlayItem(), bar, beat));
    EXPECT_EQ(bar, 20);
    EXPECT_EQ(beat, 2);
    // Not following: the view stays at the start and says where play is.
    View->HScroll(ScrollThumbPosition, 0);
    View->SetFollowing(false);
    player.SeekTo(tick + 192);
    View->UpdatePlayHighlight(player);
    EXPECT_EQ(View->GetPosition().GetIndex(), 0);
    EXPECT_EQ(View->PlaySide(), TPlaySide::Right);
    View->HScroll(ScrollThumbPosition, Score->StaffAt(0)->LastIndex());
    EXPECT_EQ(View->PlaySide(), TPlaySide::Left);
    View->ClearPlayHighlight();
    EXPECT_EQ(View->PlaySide(), TPlaySide::None);
}

}   // namespace
