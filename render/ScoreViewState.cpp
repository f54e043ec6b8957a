// The score view apart from its window.
#include "render/ScoreViewState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/BarLineData.h"
#include "model/MusicScore.h"
#include "perform/ScoreMidiPlayer.h"
#include "render/ContextMargin.h"
#include "render/MusicFonts.h"
#include "render/ScoreDraw.h"
#include "render/ScoreDrawInfo.h"

namespace {

// True when the group name starts with "hidden" in any letter case, and strnlen keeps the scan
// within GroupSize. For example, "HIDDEN horns" matches, while "hid" is too short.
bool IsHiddenGroup(const char* group)
{
    static const char word[] = "hidden";
    const size_t n = strnlen(group, TMusicStaff::GroupSize);
    if (n < 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        char c = group[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

}   // namespace

TScoreViewState::TScoreViewState(TMusicScore* score, const TStaffColorHandles* colors, TDeviceContext* screen,
                                 int width, int height)
    : Score(score), Colors(colors), Screen(screen), ViewWidth(width), ViewHeight(height)
{
    MakeFontsAndBand();
}

TScoreViewState::~TScoreViewState()
{
    // The band holds a raw pointer to the fonts, so it must be released first.
    Band.reset();
    FontsPtr.reset();
}

void TScoreViewState::MakeFontsAndBand()
{
    Band.reset();
    FontsPtr.reset();
    // Without a score the zoom is 8.
    const int zoom = Score ? Score->Zoom : 8;
    FontsPtr = std::make_unique<TMusicFonts>(zoom, Score ? Score->Fonts.get() : nullptr, Colors, Screen);
    // The band starts with five staff slots and points at the new fonts. Everything tied to the
    // old band or fonts is reset below: position, offsets, play state and the bar cache.
    Band = std::make_unique<TScoreDrawInfo>(Score, FontsPtr.get(), 5);
    Position = TRelNtnIdx(nullptr);
    XOffset = YOffset = 0;
    SubX = 0;
    PlayItemIndex = -1;
    Lit = nullptr;
    Bars = TStaffBars{};
    HScrollShown = VScrollShown = true;
    // The margin stays at three staff spaces of the clamped zoom until ComputeMargin measures it.
    Margin = 3 * std::clamp(zoom, MinZoom, MaxZoom);
}

int TScoreViewState::StaffSpace() const { return FontsPtr->GetStaffSpace(); }

bool TScoreViewState::NamesShown() const { return ShowNames && Score && Score->ShowStaffNames; }

void TScoreViewState::SetScore(TMusicScore* score)
{
    Score = score;
    // Fonts and band are remade first, because RebuildStaves fills the current band.
    MakeFontsAndBand();
    RebuildStaves();
}

void TScoreViewState::HideHiddenGroups()
{
    if (!Score)
        return;
    bool cleared = false;
    // Only staves below ShownStaffBits are tested, and the band is refilled only when a staff was
    // hidden and a host is attached.
    for (int i = 0; i < Score->StaffCount() && i < TMusicScore::ShownStaffBits; ++i) {
        if (!Score->ShownStaves.Get(i))
            continue;
        if (IsHiddenGroup(Score->StaffAt(i)->Group)) {
            Score->ShownStaves.Set(i, false);
            cleared = true;
        }
    }
    if (cleared && Host)
        RebuildStaves();
}

void TScoreViewState::SetShowNames(bool show)
{
    ShowNames = show;
    if (Host)
        RebuildStaves();
}

void TScoreViewState::PositionAtStart()
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    // Position follows the top staff of the band, or no staff when the band is empty, and any
    // sub-pixel offset is dropped.
    Position = TRelNtnIdx(top ? top->GetStaff() : nullptr);
    Position.Reset();
    SubX = 0;
}

void TScoreViewState::ComputeMargin()
{
    // The margin is three staff spaces, or with names shown the measured width of the names, which
    // needs the fonts in measuring mode.
    Margin = 3 * StaffSpace();
    if (NamesShown()) {
        FontsPtr->BeginMeasure();
        Margin = StaffNameMargin(*Band);
        FontsPtr->EndMeasure();
    }
}

void TScoreViewState::RebuildStaves()
{
    if (!Score)
        return;
    // When no staff is shown, the first staff's group is shown so the band is not left empty.
    if (Score->ShownStaves.First() < 0 && Score->StaffCount() > 0)
        Score->ShowGroup(Score->StaffAt(0)->Group);
    Band->FillStaves(Score->ShownStaves, BandHeightLimit);
    // The bar cache is cleared because the top staff may have changed.
    Bars = TStaffBars{};
    PositionAtStart();
    ComputeMargin();
    Relayout();
}

void TScoreViewState::Relayout()
{
    LayoutBand();
    UpdateScrollBars();
    if (Host)
        Host->InvalidateAll();
}

void TScoreViewState::LayoutBand()
{
    FontsPtr->BeginMeasure();
    // Layout starts at the time of Position, so only items from there on get x positions.
    Band->Layout(Position.GetTime(), ViewWidth);
    // Once scrolled, the margin shows what is in force at the left edge.
    if (Position.GetTime() > 0 && Band->StaffCount() > 0)
        Margin = ContextMarginWidth(*Band, ShowNames);
    else
        ComputeMargin();
    // XOffset shifts the band so that the item at Position lands SubX pixels left of the margin.
    // Example: with Margin 24, item x 100 and SubX 5, XOffset is -81 and the item draws at 19. An
    // item outside the band leaves XOffset at the margin.
    XOffset = Margin;
    if (TStaffDrawInfo* top = Band->StaffInfo(0)) {
        const int x = top->ItemX(Position.GetIndex());
        if (x != TStaffDrawInfo::AfterBand && x != TStaffDrawInfo::BeforeBand)
            XOffset = Margin - x - SubX;
    }
    FontsPtr->EndMeasure();
}

int TScoreViewState::HScrollMaximum() const
{
    const TStaffDrawInfo* top = Band->StaffInfo(0);
    // The horizontal range is the top staff's last item index, so the thumb position is an item
    // index.
    return top && top->GetStaff() ? top->GetStaff()->LastIndex() : 0;
}

int TScoreViewState::VScrollMaximum() const
{
    // YOffset is zero or negative. The range is how far the band overflows the view, or the
    // current scroll if that is larger, so a band that shrank cannot leave the offset out of
    // range. Example: a band of 500, a view of 300 and YOffset -250 give 250.
    const int range = Band->TotalHeight() - ViewHeight;
    const int scrolled = std::abs(YOffset);
    return range > scrolled ? range : scrolled;
}

void TScoreViewState::UpdateScrollBars()
{
    if (!Host)
        return;
    if (HScrollShown)
        Host->UpdateScrollBar(true, HScrollMaximum(), Position.GetIndex());
    if (VScrollShown)
        Host->UpdateScrollBar(false, VScrollMaximum(), std::abs(YOffset));
}

void TScoreViewState::MoveToTime(int time)
{
    if (!Position.GetStaff())
        return;
    const TRelNtnIdx old = Position;
    // The direction picks which way to look for a song note when the new place is not one.
    const bool forward = old.GetTime() < time;
    const int oldSub = SubX;
    SubX = 0;
    if (time <= 0)
        Position.Reset();
    else
        Position.GoToTime(time);
    // When time and item are unchanged, only a leftover sub-pixel offset needs a redraw.
    if (time == old.GetTime() && Position.GetIndex() == old.GetIndex()) {
        if (oldSub != 0)
            ShowPosition();
        return;
    }
    // If the index did not move, or it landed on neither a bar line nor a song note, it steps to
    // the next song note in the direction of travel.
    if (Position.GetIndex() == old.GetIndex() || (!Position.AsBarLine() && !Position.AsSongNote()))
        Position.SeekSongNote(forward ? 1 : -1);
    ShowPosition();
}

void TScoreViewState::ShowPosition()
{
    LayoutBand();
    UpdateScrollBars();
    if (Host) {
        Host->InvalidateAll();
        Host->RepaintNow();
    }
}

void TScoreViewState::HScroll(int code, int thumb)
{
    if (!Position.GetStaff())
        return;
    TRelNtnIdx p = Position;
    const int now = Position.GetTime();
    switch (code) {
    // Line steps go to the neighbouring song note, with a second step when the first keeps the
    // same time. Page steps go to the neighbouring bar line, stepping off a note first when
    // already on one at this time. The thumb value is an item index.
    case ScrollLineBack:
        p.SeekSongNote(-1);
        if (p.GetTime() == now)
            p.SeekSongNote(-1);
        break;
    case ScrollLineForward:
        p.SeekSongNote(1);
        if (p.GetTime() == now)
            p.SeekSongNote(1);
        break;
    case ScrollPageBack:
        p.SeekType(ItemBarLine, -1);
        if (p.GetTime() == now) {
            p.SeekSongNote(-1);
            p.SeekType(ItemBarLine, -1);
        }
        break;
    case ScrollPageForward:
        p.SeekType(ItemBarLine, 1);
        if (p.GetTime() == now) {
            p.SeekSongNote(1);
            p.SeekType(ItemBarLine, 1);
        }
        break;
    case ScrollThumbPosition: p.GoTo(thumb); break;
    default: return;
    }
    // Every case is turned into a time and passed through MoveToTime.
    MoveToTime(p.GetTime());
}

void TScoreViewState::ScrollBy(int delta)
{
    const int maximum = VScrollMaximum();
    const int old = YOffset;
    // A positive delta scrolls down. The sum is taken in long long and clamped to -maximum..0, so
    // large jumps such as Ctrl+Home and Ctrl+End stay in range.
    long long y = static_cast<long long>(YOffset) - delta;
    if (y > 0)
        y = 0;
    if (y < -maximum)
        y = -maximum;
    YOffset = static_cast<int>(y);
    if (Host && VScrollShown)
        Host->UpdateScrollBar(false, VScrollMaximum(), std::abs(YOffset));
    // Moved is positive when scrolling up. Example: going from -40 to -100 gives -60.
    const int moved = std::abs(old) - std::abs(YOffset);
    if (Host && moved != 0)
        Host->ScrollContents(moved);
}

void TScoreViewState::VScroll(int code, int thumb)
{
    // A line step is one staff space and a page is half the view height; the thumb gives the
    // absolute scroll, which is turned into a delta from the current one.
    const int s = StaffSpace();
    switch (code) {
    case ScrollLineBack: ScrollBy(-s); break;
    case ScrollLineForward: ScrollBy(s); break;
    case ScrollPageBack: ScrollBy(-(ViewHeight / 2)); break;
    case ScrollPageForward: ScrollBy(ViewHeight / 2); break;
    case ScrollThumbPosition: ScrollBy(thumb - std::abs(YOffset)); break;
    default: break;
    }
}

bool TScoreViewState::KeyDown(int key, bool ctrl, int repeat)
{
    // Each key runs repeat times, and an unhandled key returns false at once.
    if (repeat < 1)
        repeat = 1;
    const int s = StaffSpace();
    for (int i = 0; i < repeat; ++i) {
        switch (key) {
        case ViewKeyPageUp: ScrollBy(-(ViewHeight / 2)); break;
        case ViewKeyPageDown: ScrollBy(ViewHeight / 2); break;
        // Ctrl+End and Ctrl+Home scroll by more than the range so that ScrollBy clamps to the
        // bottom or top; the plain keys jump to the last or first item.
        case ViewKeyEnd:
            if (ctrl)
                ScrollBy(VScrollMaximum() + Band->TotalHeight());
            else
                HScroll(ScrollThumbPosition, HScrollMaximum());
            break;
        case ViewKeyHome:
            if (ctrl)
                ScrollBy(-(VScrollMaximum() + Band->TotalHeight()));
            else
                HScroll(ScrollThumbPosition, 0);
            break;
        // Plain Left and Right move by bar and by note with Ctrl; Up and Down move one staff
        // space, or six with Ctrl.
        case ViewKeyLeft: HScroll(ctrl ? ScrollLineBack : ScrollPageBack, 0); break;
        case ViewKeyRight: HScroll(ctrl ? ScrollLineForward : ScrollPageForward, 0); break;
        case ViewKeyUp: ScrollBy(ctrl ? -6 * s : -s); break;
        case ViewKeyDown: ScrollBy(ctrl ? 6 * s : s); break;
        default: return false;
        }
    }
    return true;
}

void TScoreViewState::Resize(int width, int height)
{
    const int grown = height - ViewHeight;
    ViewWidth = width;
    ViewHeight = height;
    // When the view grows taller while scrolled, the scroll shrinks by the growth but not past
    // zero. Example: YOffset -100 with 30 more pixels of height gives -70.
    if (grown > 0 && YOffset < 0) {
        YOffset += grown;
        if (YOffset > 0)
            YOffset = 0;
    }
    Relayout();
}

void TScoreViewState::SetZoom(int size)
{
    if (size < MinZoom)
        size = MinZoom;
    if (size > MaxZoom)
        size = MaxZoom;
    // Zoom is measured in staff spaces, so asking for the current size returns early.
    if (size == StaffSpace())
        return;
    FontsPtr->Rescale(size);
    if (Score)
        Score->Zoom = size;
    Margin = 3 * StaffSpace();
    YOffset = 0;
    if (!Score || Score->ShownStaves.First() < 0) {
        RebuildStaves();
        return;
    }
    // The band is refilled because staff heights scale with the staff space, which moves where
    // BandHeightLimit cuts it. The position returns to the start and the vertical scroll to the
    // top.
    Band->FillStaves(Score->ShownStaves, BandHeightLimit);
    PositionAtStart();
    ComputeMargin();
    Relayout();
}

void TScoreViewState::ZoomBy(int delta) { SetZoom(StaffSpace() + delta); }

void TScoreViewState::Paint(TDeviceContext& dc, int clipLeft, int clipRight)
{
    // The band is drawn first, then the lit items, then the margin.
    FontsPtr->BeginPaint(&dc, &dc);
    DrawScore(*Band, TClipRange{clipLeft, clipRight}, XOffset, YOffset);
    // The lit notes stay lit when the band is painted again (a scroll, an overlay).
    if (Lit) {
        // Lit items are drawn again with the same weight 4 that DrawHighlight uses for lighting,
        // skipping muted staves and items not laid out.
        for (int li = 0; li < Band->StaffCount(); ++li) {
            TStaffDrawInfo* st = Band->StaffInfo(li);
            if (IsMuted(st->GetStaffIndex()))
                continue;
            const TPlayPosition now = Lit->GetPlayPosition(st->GetStaffIndex());
            if (now.ItemIndex >= 0 && st->IsLaidOut(now.ItemIndex))
                DrawItemHighlight(*st, now.ItemIndex, now.Pass, XOffset, YOffset, 4);
        }
    }
    // Once scrolled past the start, the margin shows the context in force; at the start it shows
    // the staff names if they are shown.
    if (Position.GetTime() > 0 && Band->StaffCount() > 0)
        DrawContextMargin(*Band, YOffset, Margin, ShowNames);
    else if (NamesShown() && Band->StaffCount() > 0)
        DrawStaffNames(*Band, XOffset - Margin, YOffset, Margin);
    FontsPtr->EndPaint();
}

void TScoreViewState::DrawHighlight(int layoutIndex, int itemIndex, int pass, bool on)
{
    TStaffDrawInfo* st = Band->StaffInfo(layoutIndex);
    // A muted staff sounds nothing: nothing of it is lit.
    if (!st || !Host || IsMuted(st->GetStaffIndex()))
        return;
    // Items under the left margin stay hidden.
    if (Position.GetTime() > 0 && st->IsLaidOut(itemIndex) &&
        static_cast<long long>(st->ItemX(itemIndex)) + XOffset < Margin)
        return;
    // Drawing goes straight to the client area through the host rather than through Paint.
    Host->DrawOnClient([&](TDeviceContext& dc) {
        FontsPtr->BeginPaint(&dc, &dc);
        // The weight is 4 when lighting and 2 when unlighting.
        DrawItemHighlight(*st, itemIndex, pass, XOffset, YOffset, on ? 4 : 2);
        FontsPtr->EndPaint();
    });
}

void TScoreViewState::EnsureVisible(int time)
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    if (!top || !top->GetStaff())
        return;
    // b becomes the first song note at or after time, and c the bar line after it; when both are
    // on screen nothing moves.
    TRelNtnIdx b(top->GetStaff());
    if (time <= 0)
        b.Reset();
    else
        b.GoToTime(time);
    if (!b.AsSongNote())
        b.SeekSongNote(1);
    TRelNtnIdx c = b;
    c.SeekType(ItemBarLine, 1);
    auto inside = [&](int itemIndex) {
        if (!top->IsLaidOut(itemIndex))
            return false;
        const long long x = static_cast<long long>(top->ItemX(itemIndex)) + XOffset;
        return x >= Margin && x < ViewWidth;
    };
    if (inside(c.GetIndex()) && inside(b.GetIndex()))
        return;
    // Otherwise the view moves to the bar line before b, so that bar starts at the left.
    TRelNtnIdx a = b;
    a.SeekType(ItemBarLine, -1);
    MoveToTime(a.GetTime());
}

void TScoreViewState::UpdatePlayHighlight(const TScoreMidiPlayer& player)
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    if (!top)
        return;
    // The top staff's play item is kept for PlaySide. The player is kept for Paint, so it must
    // stay valid until ClearPlayHighlight.
    const TPlayPosition here = player.GetPlayPosition(top->GetStaffIndex());
    PlayItemIndex = here.ItemIndex;
    Lit = &player;
    // When following, the view scrolls to keep the play item in sight before any highlight is
    // drawn.
    if (here.ItemIndex >= 0 && Following)
        EnsureVisible(top->TimeOfItem(here.ItemIndex));
    for (int li = Band->StaffCount() - 1; li >= 0; --li) {
        const int staff = Band->StaffInfo(li)->GetStaffIndex();
        const TPlayPosition now = player.GetPlayPosition(staff);
        const TPlayPosition old = player.GetPreviousPlayPosition(staff);
        // Only staves whose play position changed are redrawn: the old item is unlit first, then
        // the new one is lit.
        if (now == old)
            continue;
        if (old.ItemIndex > 0)
            DrawHighlight(li, old.ItemIndex, old.Pass, false);
        if (now.ItemIndex >= 0)
            DrawHighlight(li, now.ItemIndex, now.Pass, true);
    }
}

void TScoreViewState::ClearPlayHighlight()
{
    // The player is forgotten and everything is redrawn, so no highlight survives.
    PlayItemIndex = -1;
    Lit = nullptr;
    if (Host)
        Host->InvalidateAll();
}

// ---- scrolling by pixels and zoom around a point ----

namespace {

// Steps to the next song note or bar line, the places the band starts at.
bool StepToStart(TRelNtnIdx& p, int dir)
{
    // Returns false when stepping runs out before reaching a song note or bar line; p has still
    // moved.
    while (p.CanStep(dir)) {
        p.Step(dir);
        if (p.AsSongNote() || p.AsBarLine())
            return true;
    }
    return false;
}

}   // namespace

void TScoreViewState::SetPositionIndex(int itemIndex)
{
    if (!Position.GetStaff())
        return;
    // An index that is not a start place is moved back to the previous one.
    Position.GoTo(itemIndex);
    if (!Position.AsSongNote() && !Position.AsBarLine())
        StepToStart(Position, -1);
    SubX = 0;
    LayoutBand();
}

void TScoreViewState::ScrollPixels(int dx)
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    if (!top || !Position.GetStaff() || dx == 0)
        return;
    const int startIndex = Position.GetIndex();
    const int startSub = SubX;
    // SubX is how far the view is scrolled past Position. Going forward, Position moves to the
    // next start while the offset covers the gap. Example: dx 30 with the next start 20 pixels on
    // moves Position there and leaves 10; if the following gap is 25, it stops with SubX 10.
    long long sub = static_cast<long long>(SubX) + dx;
    while (sub > 0) {
        TRelNtnIdx next = Position;
        if (!StepToStart(next, 1)) {
            sub = 0;
            break;
        }
        const int here = top->ItemX(Position.GetIndex());
        const int there = top->ItemX(next.GetIndex());
        // Reaching an item outside the band ends the scroll with no sub-pixel offset.
        if (there == TStaffDrawInfo::AfterBand || here == TStaffDrawInfo::BeforeBand) {
            sub = 0;
            break;
        }
        const int step = there - here;
        if (sub < step)
            break;
        sub -= step;
        Position = next;
        SubX = 0;
        // The band is laid out again after each move because its layout starts at Position.
        LayoutBand();
    }
    // Going backward, Position steps back and the band is laid out again first, because items
    // before Position have no x until then; then the gap is added. Example: an offset of -5 and a
    // gap of 20 leave SubX at 15.
    while (sub < 0) {
        TRelNtnIdx prev = Position;
        if (!StepToStart(prev, -1)) {
            sub = 0;
            break;
        }
        const int was = Position.GetIndex();
        Position = prev;
        SubX = 0;
        LayoutBand();
        const int here = top->ItemX(Position.GetIndex());
        const int there = top->ItemX(was);
        if (there == TStaffDrawInfo::AfterBand || here == TStaffDrawInfo::BeforeBand) {
            sub = 0;
            break;
        }
        sub += there - here;
    }
    SubX = static_cast<int>(sub);
    // Nothing is redrawn when neither the position nor the offset changed.
    if (Position.GetIndex() == startIndex && SubX == startSub)
        return;
    ShowPosition();
}

void TScoreViewState::ZoomAround(int size, int x, int y)
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    const int old = StaffSpace();
    // The item under the point and how far into it the point is.
    int anchor = -1, into = 0;
    if (top && Position.GetStaff()) {
        int rx = XOffset;
        // Walks the top staff's records from XOffset to find the one under x, skipping the first
        // record.
        for (int r = 0; r < top->GetRecordCount(); ++r) {
            const int advance = top->Record(r).Advance;
            if (r > 0 && x >= rx && x < rx + advance) {
                anchor = top->Record(r).ItemIndex;
                into = x - rx;
                break;
            }
            rx += advance;
        }
    }
    // The point's y in band coordinates, taken before SetZoom resets YOffset to zero.
    const long long bandY = static_cast<long long>(y) - YOffset;
    SetZoom(size);
    const int now = StaffSpace();
    if (now == old || !Band->StaffInfo(0))
        return;
    top = Band->StaffInfo(0);
    if (anchor >= 0 && Position.GetStaff()) {
        SetPositionIndex(anchor);
        const int ax = top->ItemX(anchor);
        if (ax != TStaffDrawInfo::AfterBand && ax != TStaffDrawInfo::BeforeBand) {
            // The distance into the item scales with the staff space. Example: into 10, going from
            // 8 to 12, becomes 15, so the item is scrolled to x minus 15.
            const int target = x - into * now / old;
            ScrollPixels(ax + XOffset - target);
        }
    }
    // Vertical position scales the same way: y 50 and band y 200, going from 8 to 12, give -250,
    // clamped to the scroll range. ScrollBy with YOffset minus wantY then leaves YOffset at wantY.
    long long wantY = y - bandY * now / old;
    const long long lowest = -static_cast<long long>(VScrollMaximum());
    if (wantY > 0)
        wantY = 0;
    if (wantY < lowest)
        wantY = lowest;
    ScrollBy(YOffset - static_cast<int>(wantY));
    UpdateScrollBars();
    if (Host)
        Host->InvalidateAll();
}

// ---- hit testing and overlays ----

const TStaffBars& TScoreViewState::TopBars()
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    TMusicStaff* staff = top ? top->GetStaff() : nullptr;
    // Bar data for the top staff is cached and rebuilt when the top staff changed, or when the
    // cache is empty while the staff has items.
    if (!Bars.IsFor(staff) || (staff && Bars.Count() == 0 && staff->ItemCount() > 0))
        Bars.Build(staff);
    return Bars;
}

int TScoreViewState::BarCount() { return TopBars().Count(); }

void TScoreViewState::ShowBar(int bar)
{
    bool openLeft = false, openRight = false;
    const TViewRect rect = BarsRect(bar, bar, &openLeft, &openRight);
    // A bar already fully on screen and cut on neither side is left alone; otherwise the view
    // moves to its start time.
    if (!rect.IsEmpty() && !openLeft && !openRight)
        return;
    const TStaffBars& bars = TopBars();
    if (bar < 1 || bar > bars.Count())
        return;
    MoveToTime(bars.StartTime(bar));
}

int TScoreViewState::FirstShownBar()
{
    const TStaffBars& bars = TopBars();
    const int index = Position.GetIndex();
    int bar = bars.BarOfItem(index);
    // When Position is a bar's last item, the following bar counts as the first one shown.
    if (bar > 0 && bar < bars.Count() && bars.LastItem(bar) == index)
        ++bar;
    return bar;
}

int TScoreViewState::BarAt(int x)
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    // Points in the margin or beyond the view have bar 0.
    if (!top || !top->GetStaff() || x < Margin || x >= ViewWidth)
        return 0;
    int rx = XOffset;
    for (int r = 0; r < top->GetRecordCount(); ++r) {
        const TLayoutRecord& record = top->Record(r);
        if (r > 0 && x >= rx && x < rx + record.Advance) {
            // A bar line belongs to the bar it closes up to its middle.
            const int bar = TopBars().BarOfItem(record.ItemIndex);
            const TNotatedItem* item = top->ItemOf(record);
            // The right half of the item that ends its bar counts as the next bar, but only for a
            // bar line.
            if (item && item->GetItemType() == ItemBarLine && x - rx > record.Advance / 2 && bar < Bars.Count() &&
                Bars.LastItem(bar) == record.ItemIndex)
                return bar + 1;
            return bar;
        }
        rx += record.Advance;
    }
    return 0;
}

int TScoreViewState::StaffAt(int y) const
{
    const int s = StaffSpace();
    for (int li = 0; li < Band->StaffCount(); ++li) {
        const TStaffDrawInfo* st = Band->StaffInfo(li);
        const TMusicStaff* staff = st ? st->GetStaff() : nullptr;
        if (!staff)
            continue;
        // A staff's extent is its boundaries in half staff spaces around its Y, and the score
        // staff index is returned; points between or outside staves give -1.
        const int top = YOffset + st->GetY() - std::abs(staff->UpperBoundary) * s / 2;
        const int bottom = YOffset + st->GetY() + std::abs(staff->LowerBoundary) * s / 2;
        if (y >= top && y < bottom)
            return st->GetStaffIndex();
    }
    return -1;
}

bool TScoreViewState::BarAndBeat(int itemIndex, int& bar, int& beat)
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    if (!top || !top->GetStaff() || itemIndex < 0)
        return false;
    const TStaffBars& bars = TopBars();
    bar = bars.BarOfItem(itemIndex);
    // Items outside any bar give false, and the beat is left unchanged.
    if (bar <= 0)
        return false;
    beat = bars.BeatAt(bar, top->TimeOfItem(itemIndex));
    return true;
}

TViewRect TScoreViewState::BarsRect(int first, int last, bool* openLeft, bool* openRight)
{
    if (openLeft)
        *openLeft = false;
    if (openRight)
        *openRight = false;
    TStaffDrawInfo* top = Band->StaffInfo(0);
    const TStaffBars& bars = TopBars();
    // Bars are numbered from 1. A last below first becomes first, and a last past the end is
    // clamped.
    if (!top || first < 1 || bars.Count() == 0)
        return {};
    if (last < first)
        last = first;
    if (first > bars.Count())
        return {};
    if (last > bars.Count())
        last = bars.Count();
    const int firstItem = bars.FirstItem(first);
    const int lastItem = bars.LastItem(last);
    // From the bar line before the first bar to the one that closes the last.
    const int leftItem = first > 1 ? firstItem - 1 : firstItem;
    int left = top->ItemX(leftItem);
    int right = top->ItemX(lastItem);
    // A range that starts after the band or ends before it is not on screen.
    if (left == TStaffDrawInfo::AfterBand)
        return {};
    if (right == TStaffDrawInfo::BeforeBand)
        return {};
    bool cutLeft = false, cutRight = false;
    if (left == TStaffDrawInfo::BeforeBand) {
        left = Margin;
        cutLeft = true;
    } else {
        left += XOffset;
    }
    if (right == TStaffDrawInfo::AfterBand) {
        right = ViewWidth;
        cutRight = true;
    } else {
        const int r = top->RecordOf(lastItem);
        const TNotatedItem* item = top->GetStaff()->ItemAt(lastItem);
        const bool barLine = item && item->GetItemType() == ItemBarLine;
        // A bar line that closes the range adds one pixel, and any other item adds its record's
        // advance.
        right += XOffset + (barLine || r < 0 ? 1 : top->Record(r).Advance);
    }
    // An edge cut by the margin or the view marks that side open.
    if (left < Margin) {
        left = Margin;
        cutLeft = true;
    }
    if (right > ViewWidth) {
        right = ViewWidth;
        cutRight = true;
    }
    // Vertically the rect spans the band, clipped to the view.
    const int bandTop = YOffset > 0 ? YOffset : 0;
    int bandBottom = YOffset + Band->TotalHeight();
    if (bandBottom > ViewHeight)
        bandBottom = ViewHeight;
    TViewRect rect{left, bandTop, right, bandBottom};
    if (rect.IsEmpty())
        return {};
    if (openLeft)
        *openLeft = cutLeft;
    if (openRight)
        *openRight = cutRight;
    return rect;
}

TViewRect TScoreViewState::StaffRect(int staffIndex) const
{
    const int li = Band->LayoutIndexOf(staffIndex);
    const TStaffDrawInfo* st = li >= 0 ? Band->StaffInfo(li) : nullptr;
    const TMusicStaff* staff = st ? st->GetStaff() : nullptr;
    if (!staff)
        return {};
    const int s = StaffSpace();
    // The rect spans the full view width and the staff's extent, clipped to the view; it is empty
    // when the staff is not in the band.
    TViewRect rect{0, YOffset + st->GetY() - std::abs(staff->UpperBoundary) * s / 2, ViewWidth,
                   YOffset + st->GetY() + std::abs(staff->LowerBoundary) * s / 2};
    if (rect.Top < 0)
        rect.Top = 0;
    if (rect.Bottom > ViewHeight)
        rect.Bottom = ViewHeight;
    return rect.IsEmpty() ? TViewRect{} : rect;
}

namespace {

void SetRange(int range[2], int first, int last)
{
    // A first below 1 clears the range, and a last below first collapses it to one bar, so (3, 1)
    // becomes 3..3.
    if (first < 1) {
        range[0] = range[1] = 0;
        return;
    }
    range[0] = first;
    range[1] = last < first ? first : last;
}

}   // namespace

void TScoreViewState::SetSelectedBars(int first, int last)
{
    SetRange(Selected, first, last);
    if (Host)
        Host->InvalidateAll();
}

void TScoreViewState::SetLoopBars(int first, int last)
{
    SetRange(Loop, first, last);
    if (Host)
        Host->InvalidateAll();
}

bool TScoreViewState::IsMuted(int staffIndex) const
{
    // Indices outside the vector count as not muted.
    return staffIndex >= 0 && size_t(staffIndex) < Muted.size() && Muted[size_t(staffIndex)];
}

void TScoreViewState::SetMutedStaves(std::vector<bool> muted)
{
    Muted = std::move(muted);
    if (Host)
        Host->InvalidateAll();
}

std::vector<TViewOverlay> TScoreViewState::Overlays()
{
    std::vector<TViewOverlay> out;
    auto addBars = [&](TOverlayKind kind, const int range[2]) {
        // An unset range gives no overlay, and neither does a range that is off screen.
        if (range[0] < 1)
            return;
        TViewOverlay overlay{kind, {}};
        overlay.Rect = BarsRect(range[0], range[1], &overlay.OpenLeft, &overlay.OpenRight);
        if (!overlay.Rect.IsEmpty())
            out.push_back(overlay);
    };
    // The loop comes before the selection, then one overlay follows for each muted staff that is
    // on screen.
    addBars(TOverlayKind::Loop, Loop);
    addBars(TOverlayKind::Selection, Selected);
    for (size_t i = 0; i < Muted.size(); ++i) {
        if (!Muted[i])
            continue;
        const TViewRect rect = StaffRect(static_cast<int>(i));
        if (!rect.IsEmpty())
            out.push_back(TViewOverlay{TOverlayKind::Muted, rect});
    }
    return out;
}

TPlaySide TScoreViewState::PlaySide()
{
    TStaffDrawInfo* top = Band->StaffInfo(0);
    if (!top || PlayItemIndex < 0)
        return TPlaySide::None;
    // Items before or after the band, or outside margin..ViewWidth, report the side they lie on;
    // an unset play item reports none.
    const int x = top->ItemX(PlayItemIndex);
    if (x == TStaffDrawInfo::BeforeBand)
        return TPlaySide::Left;
    if (x == TStaffDrawInfo::AfterBand)
        return TPlaySide::Right;
    const long long at = static_cast<long long>(x) + XOffset;
    if (at < Margin)
        return TPlaySide::Left;
    if (at >= ViewWidth)
        return TPlaySide::Right;
    return TPlaySide::Shown;
}
