// The score view under the wheel, the touchpad, pinch, the scroll bars'
// thumb, clicks and drags that select bars, the context menu request, the
// overlays of the loop and muted staves, the follow marker and the
// accessible text. Synthesised events on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdio>
#include <memory>
#include <vector>

#include "model/BarLineData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/StaffAudit.h"
#include "perform/MidiFileBuf.h"
#include "perform/ScoreMidiPlayer.h"
#include "render/ScoreDrawInfo.h"
#include "render/StaffColorHandles.h"
#include "uikit/StaticScoreView.h"
#include "support/QuarterNoteScore.h"

namespace {

// Named staves under a title, for the accessible description.
std::unique_ptr<TMusicScore> MakeScore(int staves, int bars)
{
    // The staff names "Voice 1", "Voice 2" and so on are the ones the accessible description test
    // expects.
    auto score = QuarterNoteScore(staves, bars);
    std::snprintf(score->Title, sizeof score->Title, "%s", "Practice Song");
    for (int s = 0; s < staves; ++s)
        std::snprintf(score->StaffAt(s)->Name, sizeof score->StaffAt(s)->Name, "Voice %d", s + 1);
    return score;
}

// The mask drops the alpha byte, so only red, green and blue must match. The loops include
// bottom() and right(), which for a QRect are the last row and column inside it.
int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
    return n;
}

// A pixel counts as dark when its grey level is under 100.
int CountDark(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
    return n;
}

// Pixels dark before and no longer dark after.
int CountLostInk(const QImage& before, const QImage& after, const QRect& area)
{
    // Uses the same threshold of 100 as CountDark for both images, so a pixel that was dark and
    // became lighter but stays under 100 is not counted.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(before.pixel(x, y)) < 100 && qGray(after.pixel(x, y)) >= 100)
                ++n;
    return n;
}

// What the view's signals said, in order.
struct TSignals {
    // First and last bar of each selection, one entry per change.
    std::vector<std::pair<int, int>> Selected;
    // The staff index and the global point of each menu request.
    std::vector<std::pair<int, QPoint>> Menus;
    std::vector<bool> Follow;
    std::vector<int> Zooms;

    // Each lambda appends to these vectors, so a test can check both how many signals arrived and
    // in what order.
    void Watch(TStaticScoreView* view)
    {
        QObject::connect(view, &TStaticScoreView::SelectedBarsChanged,
                         [this](int first, int last) { Selected.emplace_back(first, last); });
        QObject::connect(view, &TStaticScoreView::StaffContextMenuRequested,
                         [this](int staff, QPoint at) { Menus.emplace_back(staff, at); });
        QObject::connect(view, &TStaticScoreView::FollowPlaybackChanged, [this](bool on) { Follow.push_back(on); });
        QObject::connect(view, &TStaticScoreView::ZoomChangedByUser, [this](int zoom) { Zooms.push_back(zoom); });
    }
};

class ScoreViewInputTest : public ::testing::Test {
protected:
    // Signals are connected only after show() and processEvents(), so anything the view emits
    // while opening is not recorded.
    void Open(int staves, int bars, int width = 600, int height = 300)
    {
        Score = MakeScore(staves, bars);
        View = std::make_unique<TStaticScoreView>(nullptr, 200, "Standard", 0, 0, width, height, Score.get(), &Colors);
        View->SetShowNames(true);
        View->SetScore(Score.get());
        View->show();
        QApplication::processEvents();
        Said.Watch(View.get());
    }
    TScoreViewState& State() { return View->State(); }
    TStaffDrawInfo& Top() { return *State().DrawInfo().StaffInfo(0); }
    // The middle of a note of the top staff (bar k, note n from 1) at the height of a staff.
    QPoint NoteAt(int bar, int note, int layoutIndex = 0)
    {
        // Assumes five items per bar, so bar 2, note 1 is item 6 and bar 4, note 3 is item 18.
        const int item = 5 * (bar - 1) + note;
        const int r = Top().RecordOf(item);
        EXPECT_GE(r, 0) << "item " << item << " not laid out";
        // The item's x on screen plus half its advance gives the middle of the note.
        const int x = State().GetXOffset() + Top().RecordX(r) + Top().Record(r).Advance / 2;
        // The x always comes from the top staff; only the y follows layoutIndex. For other staves
        // this relies on their bars lining up with the top staff.
        const int y = State().GetYOffset() + State().DrawInfo().StaffInfo(layoutIndex)->GetY();
        return {x, y};
    }
    void Wheel(QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               QPointF at = {300, 100}, QWidget* target = nullptr)
    {
        // Goes to the viewport by default; a scroll bar can be given as the target instead.
        QWidget* to = target ? target : View->viewport();
        // An angle of 120 is one notch of a mouse wheel. Pixel deltas stay empty unless a test
        // passes them, as for a touchpad.
        QWheelEvent wheel(at, to->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(to, &wheel);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        // A release reports no buttons held. A press or a move reports the given button as held,
        // and a move carries NoButton as its own button.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), View->viewport()->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
        QApplication::sendEvent(View->viewport(), &event);
    }
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, at, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, modifiers);
    }
    // Sent to the view widget itself rather than its viewport.
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(View.get(), &press);
    }
    // A note item x in the view (its record's left edge).
    int ItemScreenX(int item) { return State().GetXOffset() + Top().ItemX(item); }

    // The colour handles are declared before View, so they outlive it; the view is given a pointer
    // to them.
    TStaffColorHandles Colors;
    std::unique_ptr<TMusicScore> Score;
    std::unique_ptr<TStaticScoreView> View;
    TSignals Said;
};

TEST_F(ScoreViewInputTest, WheelScrollsTheBand)
{
    Open(6, 24, 600, 200);
    ASSERT_GT(State().VScrollMaximum(), 0);
    // One notch scrolls five staff spaces.
    const int notch = 5 * State().StaffSpace();
    // Down one notch: the band moves up; Shift turns it sideways.
    Wheel({0, -120});
    EXPECT_EQ(State().GetYOffset(), -notch);
    EXPECT_EQ(View->verticalScrollBar()->value(), notch);
    // With Shift the y offset stays where it was, and the horizontal position moves instead.
    Wheel({0, -120}, {}, Qt::ShiftModifier);
    EXPECT_EQ(State().GetYOffset(), -notch);
    EXPECT_GT(State().GetPosition().GetIndex() + State().GetSubOffset(), 0);
    // A horizontal wheel scrolls sideways.
    const int before = State().GetPosition().GetIndex() * 1000 + State().GetSubOffset();
    Wheel({-120, 0});
    EXPECT_GT(State().GetPosition().GetIndex() * 1000 + State().GetSubOffset(), before);
    // Up again to the top; not beyond it.
    Wheel({0, 600});
    EXPECT_EQ(State().GetYOffset(), 0);
}

TEST_F(ScoreViewInputTest, WheelWithoutVerticalRoomScrollsSideways)
{
    // With one staff there is no vertical range, so the vertical notch goes sideways.
    Open(1, 24, 600, 300);
    ASSERT_EQ(State().VScrollMaximum(), 0);
    Wheel({0, -120});
    EXPECT_EQ(State().GetYOffset(), 0);
    const int moved = State().GetPosition().GetIndex();
    EXPECT_TRUE(moved > 0 || State().GetSubOffset() > 0);
    // And back.
    Wheel({0, 120});
    EXPECT_EQ(State().GetPosition().GetIndex(), 0);
    EXPECT_EQ(State().GetSubOffset(), 0);
}

TEST_F(ScoreViewInputTest, TouchpadScrollsByPixels)
{
    Open(1, 24);
    const int x = ItemScreenX(1);
    // Pixel deltas win over the angle: -3 pixels moves the item 3 pixels left. Together, -3 and -2
    // give -5, and +5 brings it back to the starting x.
    Wheel({0, -12}, {0, -3});
    EXPECT_EQ(ItemScreenX(1), x - 3);
    Wheel({-8, 0}, {-2, 0});
    EXPECT_EQ(ItemScreenX(1), x - 5);
    Wheel({8, 0}, {5, 0});
    EXPECT_EQ(ItemScreenX(1), x);
}

TEST_F(ScoreViewInputTest, CtrlWheelZoomsAroundThePointer)
{
    Open(3, 24, 600, 300);
    // Scrolls 300 pixels first, so the point under the pointer is away from the start of the band.
    State().ScrollPixels(300);
    QApplication::processEvents();
    const QPoint at = NoteAt(4, 2, 1);
    ASSERT_GT(at.x(), State().GetMargin());
    const int bar = View->BarAt(at);
    const int staff = View->StaffAt(at);
    ASSERT_EQ(bar, 4);
    // One notch up with Ctrl gives zoom 10 and a single ZoomChangedByUser signal. The bar and
    // staff under the pointer stay the same.
    Wheel({0, 120}, {}, Qt::ControlModifier, at);
    EXPECT_EQ(View->Zoom(), 10);
    ASSERT_EQ(Said.Zooms.size(), 1u);
    EXPECT_EQ(Said.Zooms[0], 10);
    EXPECT_EQ(View->BarAt(at), bar);
    EXPECT_EQ(View->StaffAt(at), staff);
    // Smooth wheels come in small steps that add up to a notch.
    const int zoom = View->Zoom();
    // Three steps of -40 add up to one -120 notch, which lowers the zoom by 2.
    for (int i = 0; i < 3; ++i)
        Wheel({0, -40}, {}, Qt::ControlModifier, at);
    EXPECT_EQ(View->Zoom(), zoom - 2);
    EXPECT_EQ(View->BarAt(at), bar);
    EXPECT_EQ(View->StaffAt(at), staff);
}

TEST_F(ScoreViewInputTest, PinchZoomsAroundThePoint)
{
    Open(3, 24, 600, 300);
    const QPoint at = NoteAt(2, 3, 1);
    const int bar = View->BarAt(at);
    const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
    const QPointF global = View->viewport()->mapToGlobal(QPointF(at));
    auto send = [&](Qt::NativeGestureType type, qreal value) {
        QNativeGestureEvent gesture(type, device, 2, QPointF(at), QPointF(at), global, value, QPointF());
        QApplication::sendEvent(View->viewport(), &gesture);
    };
    // A begin, two zoom steps of 0.25 and an end must raise the zoom to at least 12 while the same
    // bar stays under the point.
    send(Qt::BeginNativeGesture, 0);
    send(Qt::ZoomNativeGesture, 0.25);
    send(Qt::ZoomNativeGesture, 0.25);
    send(Qt::EndNativeGesture, 0);
    EXPECT_GE(View->Zoom(), 12);
    EXPECT_EQ(View->BarAt(at), bar);
}

TEST_F(ScoreViewInputTest, WheelOverTheScrollBarMovesTheScore)
{
    Open(1, 24);
    QScrollBar* bar = View->horizontalScrollBar();
    // Two notches sent to the horizontal scroll bar itself. The bar's value then equals the
    // position index, so the bar counts in index steps.
    Wheel({0, -240}, {}, Qt::NoModifier, QPointF(50, 5), bar);
    EXPECT_GT(State().GetPosition().GetIndex(), 0);
    EXPECT_EQ(bar->value(), State().GetPosition().GetIndex());
}

TEST_F(ScoreViewInputTest, TheThumbScrollsWhileDragged)
{
    Open(1, 24);
    QScrollBar* bar = View->horizontalScrollBar();
    // While the slider is held, each slider position moves the view at once; the thumb is not
    // moved back by the view.
    bar->setSliderDown(true);
    bar->setSliderPosition(20);
    EXPECT_EQ(State().GetPosition().GetIndex(), 20);
    bar->setSliderPosition(40);
    EXPECT_EQ(State().GetPosition().GetIndex(), 40);
    // The thumb stays under the pointer while held.
    EXPECT_EQ(bar->sliderPosition(), 40);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), State().GetPosition().GetIndex());
    // Vertically as well.
    View->resize(600, 120);
    QScrollBar* vbar = View->verticalScrollBar();
    vbar->setSliderDown(true);
    vbar->setSliderPosition(10);
    EXPECT_EQ(State().GetYOffset(), -std::min(10, State().VScrollMaximum()));
    vbar->setSliderDown(false);
}

TEST_F(ScoreViewInputTest, ClickDragAndShiftClickSelectBars)
{
    Open(2, 24);
    // A click selects just that bar and sends one signal.
    Click(NoteAt(2, 1));
    EXPECT_EQ(View->SelectedBars(), std::make_pair(2, 2));
    ASSERT_EQ(Said.Selected.size(), 1u);
    EXPECT_EQ(Said.Selected[0], std::make_pair(2, 2));
    // Shift+click extends from the first bar clicked, either way.
    Click(NoteAt(4, 3, 1), Qt::ShiftModifier);
    EXPECT_EQ(View->SelectedBars(), std::make_pair(2, 4));
    // The anchor stays at bar 2, so Shift+click on bar 1 gives bars 1 to 2, not 1 to 4.
    Click(NoteAt(1, 2), Qt::ShiftModifier);
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 2));
    // A drag from bar 3 to bar 1.
    Mouse(QEvent::MouseButtonPress, NoteAt(3, 4));
    Mouse(QEvent::MouseMove, NoteAt(1, 1));
    Mouse(QEvent::MouseButtonRelease, NoteAt(1, 1));
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 3));
    // Moving without a button changes nothing.
    Mouse(QEvent::MouseMove, NoteAt(4, 1));
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 3));
    // Esc clears; so does a click outside the bars.
    Key(Qt::Key_Escape);
    EXPECT_EQ(View->SelectedBars(), std::make_pair(0, 0));
    EXPECT_EQ(Said.Selected.back(), std::make_pair(0, 0));
    // The click first selects again, so that the click at x 2, left of the bars, has a selection
    // to clear.
    Click(NoteAt(2, 2));
    Click(QPoint(2, 50));
    EXPECT_EQ(View->SelectedBars(), std::make_pair(0, 0));
    // Esc without a selection is left to others.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(View.get(), &escape);
    EXPECT_FALSE(escape.isAccepted());
}

TEST_F(ScoreViewInputTest, ShiftArrowsSelectBarsFromTheKeyboard)
{
    Open(2, 24);
    auto shift = [this](int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
        QApplication::sendEvent(View.get(), &press);
    };
    // With no selection, Shift+Right starts at the first bar in view.
    shift(Qt::Key_Right);   // the first bar in view
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 1));
    shift(Qt::Key_Right);
    shift(Qt::Key_Right);
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 3));
    shift(Qt::Key_Left);
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 2));
    // Left presses stop at a single bar, so 1 to 1 stays 1 to 1.
    shift(Qt::Key_Left);
    shift(Qt::Key_Left);
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 1));
    // Far on: the growing end is scrolled into view.
    for (int i = 0; i < 20; ++i)
        shift(Qt::Key_Right);
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 21));
    // Both flags start true, so the test passes only if BarsRect clears them. That means bar 21
    // has been scrolled fully into view.
    bool openLeft = true, openRight = true;
    EXPECT_FALSE(State().BarsRect(21, 21, &openLeft, &openRight).IsEmpty());
    EXPECT_FALSE(openLeft || openRight);
    // Ten more presses from bar 21 would pass the end, and the selection stops at bar 24, the last
    // bar.
    for (int i = 0; i < 10; ++i)
        shift(Qt::Key_Right);
    EXPECT_EQ(View->SelectedBars(), std::make_pair(1, 24));
}

TEST_F(ScoreViewInputTest, LitNotesStayLitWhenTheBandIsPaintedAgain)
{
    Open(2, 24);
    TScoreMidiPlayer player;
    TMidiFileBuf events(16);
    events.Allocate(16);
    player.Attach(Score.get());
    player.Perform(events);
    // Seeking lights the notes at that point in red. The count must stay the same after a resize
    // repaints the band.
    player.SeekTo(192);
    View->UpdatePlayHighlight(player);
    const QRect all(QPoint(0, 0), View->Contents().size());
    const int lit = CountColour(View->Contents(), all, qRgb(255, 0, 0));
    ASSERT_GT(lit, 10);
    View->resize(640, 300);   // the band painted afresh
    const QRect all2(QPoint(0, 0), View->Contents().size());
    EXPECT_EQ(CountColour(View->Contents(), all2, qRgb(255, 0, 0)), lit);
    // A muted staff is not lit: half the red goes.
    View->SetMutedStaves({true, false});
    // Both staves hold the same notes, so muting one halves the red.
    EXPECT_EQ(CountColour(View->Contents(), all2, qRgb(255, 0, 0)) * 2, lit);
    player.SeekTo(2 * 192);
    View->UpdatePlayHighlight(player);
    const TViewRect muted = State().StaffRect(0);
    EXPECT_EQ(CountColour(View->Contents(), QRect(muted.Left, muted.Top, muted.Right, muted.Bottom - muted.Top),
                          qRgb(255, 0, 0)),
              0);
    // At the next position the muted staff area is neither red nor dark.
    EXPECT_EQ(CountDark(View->Contents(), QRect(muted.Left, muted.Top, muted.Right, muted.Bottom - muted.Top)), 0);
    View->ClearPlayHighlight();
    EXPECT_EQ(CountColour(View->Contents(), QRect(QPoint(0, 0), View->Contents().size()), qRgb(255, 0, 0)), 0);
}

TEST_F(ScoreViewInputTest, SelectionIsTintedOverEveryStaff)
{
    Open(2, 24);
    const QImage plain = View->Contents().copy();
    View->SelectBars(2, 3);
    const QImage tinted = View->Contents().copy();
    const TViewRect r = State().BarsRect(2, 3);
    // Inset by 2 pixels on each side, so the bar lines at the edges of the range are not counted.
    const QRect inside(r.Left + 2, r.Top, r.Right - r.Left - 4, r.Bottom - r.Top);
    const QRgb tint = qRgb(205, 225, 255);
    EXPECT_EQ(CountColour(plain, inside, tint), 0);
    // The tint must cover more than half the area, yet no dark pixel may turn light; the tint is
    // drawn under the notes.
    EXPECT_GT(CountColour(tinted, inside, tint), inside.width() * inside.height() / 2);
    // The notes stay as dark as they were; nothing outside changes.
    EXPECT_EQ(CountLostInk(plain, tinted, inside), 0);
    // From the margin up to just left of the range there must be no tint.
    const QRect before(State().GetMargin(), 0, r.Left - State().GetMargin() - 1, r.Bottom);
    EXPECT_EQ(CountColour(tinted, before, tint), 0);
    tinted.save(QString(QM_TEST_OUTPUT_DIR) + "/view-selection.png");
}

TEST_F(ScoreViewInputTest, LoopTintAndMutedStavesDimmed)
{
    Open(3, 24);
    const QImage plain = View->Contents().copy();
    View->SetLoopBars(2, 3);
    View->SetMutedStaves({false, true, false});
    const QImage shown = View->Contents().copy();
    EXPECT_EQ(View->LoopBars(), std::make_pair(2, 3));
    const TViewRect loop = State().BarsRect(2, 3);
    // Inset by 4 pixels on every side to stay clear of the brackets and the edges.
    const QRect inside(loop.Left + 4, loop.Top + 4, loop.Right - loop.Left - 8, loop.Bottom - loop.Top - 8);
    EXPECT_GT(CountColour(shown, inside, qRgb(215, 245, 215)), inside.width() * inside.height() / 3);
    // The brackets along the top edge.
    EXPECT_GT(CountColour(shown, QRect(loop.Left, loop.Top, loop.Right - loop.Left, 3), qRgb(40, 130, 40)),
              loop.Right - loop.Left);
    // The muted staff loses its black; the others keep theirs.
    const TViewRect muted = State().StaffRect(1);
    const QRect mutedArea(muted.Left, muted.Top, muted.Right - muted.Left, muted.Bottom - muted.Top);
    EXPECT_GT(CountDark(plain, mutedArea), 100);
    // Staff 1 had over 100 dark pixels; muted, it has none.
    EXPECT_EQ(CountDark(shown, mutedArea), 0);
    const TViewRect other = State().StaffRect(2);
    const QRect otherArea(other.Left, other.Top, other.Right - other.Left, other.Bottom - other.Top);
    EXPECT_EQ(CountLostInk(plain, shown, otherArea), 0);
    const QRect beforeLoop(0, other.Top, loop.Left - 1, other.Bottom - other.Top);
    // Left of the loop, the unmuted staff keeps exactly its dark pixel count.
    EXPECT_EQ(CountDark(shown, beforeLoop), CountDark(plain, beforeLoop));
    shown.save(QString(QM_TEST_OUTPUT_DIR) + "/view-loop-muted.png");
    // Clearing the loop and the mutes must give back the plain image pixel for pixel.
    View->SetLoopBars(0, 0);
    View->SetMutedStaves({});
    EXPECT_EQ(View->Contents(), plain);
}

TEST_F(ScoreViewInputTest, ContextMenuOverAStaff)
{
    Open(3, 24);
    // The third staff (index 2): the request carries that index and the global point.
    const QPoint at = NoteAt(2, 2, 2);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, at, View->viewport()->mapToGlobal(at));
    QApplication::sendEvent(View->viewport(), &mouse);
    ASSERT_EQ(Said.Menus.size(), 1u);
    EXPECT_EQ(Said.Menus[0].first, 2);
    EXPECT_EQ(Said.Menus[0].second, View->viewport()->mapToGlobal(at));
    // Below the band: no staff, no request.
    const QPoint below(300, State().DrawInfo().TotalHeight() + 5);
    // Checked only when the point under the band is still inside the viewport.
    if (below.y() < View->viewport()->height()) {
        QContextMenuEvent outside(QContextMenuEvent::Mouse, below, View->viewport()->mapToGlobal(below));
        QApplication::sendEvent(View->viewport(), &outside);
        EXPECT_EQ(Said.Menus.size(), 1u);
    }
    // The Menu key: the staff last pointed at.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), View->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(View.get(), &key);
    ASSERT_EQ(Said.Menus.size(), 2u);
    EXPECT_EQ(Said.Menus[1].first, 2);
}

TEST_F(ScoreViewInputTest, ScrollingAwayStopsFollowingAndShowsAMarker)
{
    Open(2, 40);
    TScoreMidiPlayer player;
    TMidiFileBuf events(16);
    events.Allocate(16);
    player.Attach(Score.get());
    player.Perform(events);
    // Not playing: scrolling keeps following.
    Wheel({-120, 0});
    EXPECT_TRUE(View->FollowsPlayback());
    View->SetPlaybackActive(true);
    player.SeekTo(0);
    View->UpdatePlayHighlight(player);
    // Up and down, and a zoom, keep following.
    View->resize(600, 120);
    Wheel({0, -120}, {}, Qt::NoModifier, {300, 50});
    Key(Qt::Key_Down);
    Wheel({0, 120}, {}, Qt::ControlModifier, {300, 50});
    View->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(View->FollowsPlayback());
    EXPECT_TRUE(Said.Follow.empty());
    // End stops following and sends a single false signal.
    Key(Qt::Key_End);
    EXPECT_FALSE(View->FollowsPlayback());
    ASSERT_EQ(Said.Follow.size(), 1u);
    EXPECT_FALSE(Said.Follow[0]);
    const int position = State().GetPosition().GetIndex();
    // Seeking later no longer moves the view; the play point is reported as lying to the left of
    // the view.
    player.SeekTo(192 * 6);
    View->UpdatePlayHighlight(player);
    EXPECT_EQ(State().GetPosition().GetIndex(), position);
    EXPECT_EQ(State().PlaySide(), TPlaySide::Left);
    // The marker in the top left corner; none on the right.
    const QImage shot = View->viewport()->grab().toImage();
    const int w = View->viewport()->width();
    // The marker colour appears in the left quarter of the top 40 rows and nowhere in the right
    // half.
    EXPECT_GT(CountColour(shot, QRect(0, 0, w / 4, 40), qRgb(30, 90, 200)), 20);
    EXPECT_EQ(CountColour(shot, QRect(w / 2, 0, w / 2, 40), qRgb(30, 90, 200)), 0);
    shot.save(QString(QM_TEST_OUTPUT_DIR) + "/view-follow-marker.png");
    // Follow Playback brings it back.
    View->SetFollowPlayback(true);
    View->UpdatePlayHighlight(player);
    EXPECT_EQ(State().PlaySide(), TPlaySide::Shown);
    ASSERT_EQ(Said.Follow.size(), 2u);
    EXPECT_TRUE(Said.Follow[1]);
}

TEST_F(ScoreViewInputTest, AccessibleTextSaysSongBarAndStaff)
{
    Open(3, 24);
    EXPECT_EQ(View->accessibleName(), QStringLiteral("Score"));
    EXPECT_EQ(View->accessibleDescription().toStdString(),
              std::string("The score of Practice Song, bar 1 of 24, staff 1 (Voice 1)"));
    // Pointing at staff index 1 in bar 3 changes the bar and the staff in the description.
    Mouse(QEvent::MouseMove, NoteAt(3, 2, 1));
    EXPECT_EQ(View->accessibleDescription().toStdString(),
              std::string("The score of Practice Song, bar 3 of 24, staff 2 (Voice 2)"));
    // The click selects bar 4, and the selection is added to the end of the description.
    Click(NoteAt(4, 1, 2));
    Mouse(QEvent::MouseMove, NoteAt(4, 1, 2));
    EXPECT_EQ(View->accessibleDescription().toStdString(),
              std::string("The score of Practice Song, bar 4 of 24, staff 3 (Voice 3), bar 4 selected"));
    // With the pointer gone, the caret's bar: the selection.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(View.get(), &leave);
    EXPECT_EQ(View->accessibleDescription().toStdString(),
              std::string("The score of Practice Song, bar 4 of 24, staff 3 (Voice 3), bar 4 selected"));
    // Esc clears the selection; after two Right presses the description names bar 3 and still
    // staff 3.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(View->accessibleDescription().toStdString(),
              std::string("The score of Practice Song, bar 3 of 24, staff 3 (Voice 3)"));
}

}   // namespace
