// The score view window.
#include "uikit/StaticScoreView.h"
#include "uikit/ZoomChoice.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/QtDeviceContext.h"
#include "render/ScoreDrawInfo.h"

namespace {

// The zoom imported files were shown at before it followed the screen.
constexpr int ImportedZoomFloor = 6;
// Staff spaces one notch of the wheel scrolls.
constexpr int WheelNotchSpaces = 5;
// Eighths of a degree in one notch of the wheel.
constexpr int WheelNotch = 120;

// Tints are drawn in Multiply mode, so they colour the white paper but leave black ink black.
const QColor SelectionTint(205, 225, 255);
const QColor LoopTint(215, 245, 215);
const QColor LoopBracket(40, 130, 40);
const QColor MarkerColor(30, 90, 200);

// Maps Qt navigation keys to the view's key codes; -1 tells keyPressEvent to ignore the key.
int ViewKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return ViewKeyPageUp;
    case Qt::Key_PageDown: return ViewKeyPageDown;
    case Qt::Key_End: return ViewKeyEnd;
    case Qt::Key_Home: return ViewKeyHome;
    case Qt::Key_Left: return ViewKeyLeft;
    case Qt::Key_Up: return ViewKeyUp;
    case Qt::Key_Right: return ViewKeyRight;
    case Qt::Key_Down: return ViewKeyDown;
    default: return -1;
    }
}

// Both ends of the bar map to the thumb-position code, which uses the slider position. Drag moves
// (SliderMove) give -1 here and are handled in OnScrollAction.
int ScrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollLineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollLineForward;
    case QAbstractSlider::SliderPageStepSub: return ScrollPageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollPageForward;
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum: return ScrollThumbPosition;
    default: return -1;
    }
}

}   // namespace

// Both scroll bars are always shown. Their actions and releases are forwarded to the view state,
// which owns the scroll positions and calls back through the host methods below.
TStaticScoreView::TStaticScoreView(QWidget* parent, int id, const QString& title, int x, int y, int width, int height,
                                   TMusicScore* score, const TStaffColorHandles* colors)
    : QAbstractScrollArea(parent), Id(id), Screen(std::make_unique<TQtDeviceContext>())
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(title);
    setGeometry(x, y, width, height);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    // The viewport paints every pixel itself from Buffer, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    View = std::make_unique<TScoreViewState>(score, colors, Screen.get(), width, height);

    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(true, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(false, action); });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] { OnSliderReleased(true); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { OnSliderReleased(false); });
    // Wheel events over the horizontal bar are caught in eventFilter.
    horizontalScrollBar()->installEventFilter(this);
    // Tracking delivers mouse moves without a pressed button, so hover and the accessible text
    // follow the pointer.
    viewport()->setMouseTracking(true);
    setAccessibleName(QStringLiteral("Score"));

    // The window exists: bind the focus frame and lay out the band.
    const QSize size = viewport()->size();
    Caret.SetRect(TFrameRect{1, 1, size.width(), size.height()});
    View->SetHost(this);
    // Host and size are set before RebuildStaves, so the staves are laid out for the real
    // viewport.
    View->Resize(size.width(), size.height());
    View->RebuildStaves();
    // Nobody is told yet: the window is being made.
    LastAccessibleText = AccessibleText();
    setAccessibleDescription(LastAccessibleText);
}

TStaticScoreView::~TStaticScoreView()
{
    // Detaches this widget as host before the view state is destroyed.
    View->SetHost(nullptr);
    View.reset();
}

void TStaticScoreView::SetScore(TMusicScore* score)
{
    View->SetScore(score);
    Anchor = 0;
    LastStaff = -1;
    SetHover(0, -1);
    // Read before clearing, so SelectedBarsChanged is emitted only when a selection really went
    // away.
    const bool selected = View->SelectedFirst() > 0;
    View->SetSelectedBars(0, 0);
    View->SetLoopBars(0, 0);
    View->SetMutedStaves({});
    if (selected)
        emit SelectedBarsChanged(0, 0);
    UpdateAccessibleText();
}
void TStaticScoreView::HideHiddenGroups() { View->HideHiddenGroups(); }
void TStaticScoreView::SetShowNames(bool show) { View->SetShowNames(show); }
void TStaticScoreView::ZoomBy(int delta) { View->ZoomBy(delta); }
void TStaticScoreView::SetZoom(int size) { View->SetZoom(size); }

int TStaticScoreView::Zoom() const { return View->StaffSpace(); }

// Converts physical dpi to logical dpi: 192 dpi at ratio 2 gives 96. Without a screen, 96 is used.
int TStaticScoreView::ReadableZoom() const
{
    const QScreen* here = screen();
    const double ratio = here ? here->devicePixelRatio() : 1.0;
    const double dpi = here ? here->physicalDotsPerInch() / (ratio > 0 ? ratio : 1.0) : 96.0;
    return ReadableStaffSpace(dpi, ImportedZoomFloor);
}
void TStaticScoreView::MoveToTime(int time) { View->MoveToTime(time); }
void TStaticScoreView::UpdatePlayHighlight(const TScoreMidiPlayer& player)
{
    const TPlaySide before = View->PlaySide();
    View->UpdatePlayHighlight(player);
    // The marker at the edge moves with the play position.
    if (!View->IsFollowing() && (before != TPlaySide::Shown || View->PlaySide() != TPlaySide::Shown))
        viewport()->update();
}

void TStaticScoreView::ClearPlayHighlight()
{
    View->ClearPlayHighlight();
    viewport()->update();
}

void TStaticScoreView::SetPlaybackActive(bool active)
{
    PlaybackActive = active;
    viewport()->update();
}

void TStaticScoreView::SetFollowPlayback(bool on)
{
    // Returns early when nothing changes, so FollowPlaybackChanged is emitted only on a real
    // change.
    if (View->IsFollowing() == on)
        return;
    View->SetFollowing(on);
    viewport()->update();
    emit FollowPlaybackChanged(on);
}

bool TStaticScoreView::FollowsPlayback() const { return View->IsFollowing(); }

// A sideways scroll by the user during playback stops the view from following the play position.
void TStaticScoreView::UserScrolled()
{
    if (PlaybackActive)
        SetFollowPlayback(false);
}

std::pair<int, int> TStaticScoreView::SelectedBars() const { return {View->SelectedFirst(), View->SelectedLast()}; }

// Normalizes the range: a reversed pair is swapped, a start past the last bar becomes 0, and the
// end is clamped to the last bar. With 10 bars, (7,3) becomes (3,7) and (12,14) becomes (0,10).
// The signal is emitted only when the stored range changed.
void TStaticScoreView::SelectBars(int first, int last)
{
    if (first > 0 && last > 0 && last < first)
        std::swap(first, last);
    const int count = View->BarCount();
    if (first > count)
        first = 0;
    if (last > count)
        last = count;
    const std::pair<int, int> old = SelectedBars();
    View->SetSelectedBars(first, last);
    // Without a selection the keyboard and shift-click have nothing to extend, so the anchor is
    // dropped.
    if (first < 1)
        Anchor = 0;
    if (SelectedBars() != old) {
        UpdateAccessibleText();
        emit SelectedBarsChanged(View->SelectedFirst(), View->SelectedLast());
    }
}

void TStaticScoreView::SetLoopBars(int first, int last) { View->SetLoopBars(first, last); }

std::pair<int, int> TStaticScoreView::LoopBars() const { return {View->LoopFirst(), View->LoopLast()}; }

void TStaticScoreView::SetMutedStaves(std::vector<bool> muted) { View->SetMutedStaves(std::move(muted)); }

int TStaticScoreView::BarAt(const QPoint& point) const { return View->BarAt(point.x()); }

int TStaticScoreView::StaffAt(const QPoint& point) const { return View->StaffAt(point.y()); }

// Returns LastStaff while it is still laid out, otherwise the topmost drawn staff, and -1 when
// there is none.
int TStaticScoreView::CurrentStaff() const
{
    if (LastStaff >= 0 && View->DrawInfo().LayoutIndexOf(LastStaff) >= 0)
        return LastStaff;
    const TStaffDrawInfo* top = View->DrawInfo().StaffInfo(0);
    return top && top->GetStaff() ? top->GetStaffIndex() : -1;
}

void TStaticScoreView::EnableCaret(bool enable)
{
    CaretEnabled = enable;
    if (enable && hasFocus())
        Caret.Show();
    else
        Caret.Hide();
    viewport()->update();
}

// ---- host ----

void TStaticScoreView::InvalidateAll()
{
    // Marks the whole buffer stale; the next paint renders it again.
    BufferValid = false;
    viewport()->update();
}

void TStaticScoreView::RepaintNow()
{
    if (isVisible())
        viewport()->repaint();
}

// Shifts the buffer by dy and renders only the strip that was uncovered. This happens only when
// the buffer is valid and the shift is smaller than its height; otherwise the buffer is marked
// stale. Example: height 400, dy -30 moves the content up 30 and renders the strip from y 370 to
// 400.
void TStaticScoreView::ScrollContents(int dy)
{
    const bool framed = Caret.IsShown();
    if (framed)
        Caret.Hide();
    const QSize logical = Buffer.deviceIndependentSize().toSize();
    if (BufferValid && dy != 0 && std::abs(dy) < logical.height()) {
        // The content is copied into a fresh white image instead of Buffer being painted onto
        // itself.
        QImage moved(Buffer.size(), Buffer.format());
        moved.setDevicePixelRatio(Buffer.devicePixelRatio());
        moved.fill(Qt::white);
        {
            QPainter p(&moved);
            p.drawImage(0, dy, Buffer);
        }
        Buffer = moved;
        const QRect strip =
            dy < 0 ? QRect(0, logical.height() + dy, logical.width(), -dy) : QRect(0, 0, logical.width(), dy);
        RenderBuffer(strip);
    } else {
        BufferValid = false;
    }
    if (framed)
        Caret.Show();
    // Visible views repaint at once so the shift shows without delay; hidden ones only queue an
    // update.
    if (isVisible())
        viewport()->repaint();
    else
        viewport()->update();
}

void TStaticScoreView::UpdateScrollBar(bool horizontal, int maximum, int position)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Updating and blocked signals together keep these programmatic changes from reaching
    // OnScrollAction.
    Updating = true;
    bar->blockSignals(true);
    bar->setRange(0, maximum > 0 ? maximum : 0);
    // The horizontal page step is 8; the vertical one is half the view height, or 10 without a
    // view.
    bar->setPageStep(horizontal ? 8 : (View ? View->GetViewHeight() / 2 : 10));
    bar->setSingleStep(1);
    // While the thumb is dragged it stays under the pointer.
    if (!bar->isSliderDown()) {
        bar->setValue(position);
        bar->setSliderPosition(position);
    }
    bar->blockSignals(false);
    Updating = false;
}

// Draws straight into the buffer; the drawing stays until that part of the buffer is rendered
// again.
void TStaticScoreView::DrawOnClient(const std::function<void(TDeviceContext&)>& draw)
{
    EnsureBuffer();
    {
        QPainter p(&Buffer);
        TQtDeviceContext dc(&p);
        draw(dc);
    }
    viewport()->update();
}

// ---- painting ----

void TStaticScoreView::RenderBuffer(const QRect& area)
{
    QPainter p(&Buffer);
    p.fillRect(area, Qt::white);
    p.setClipRect(area);
    {
        TQtDeviceContext dc(&p);
        // The view paints the horizontal range from area.left() to its right edge.
        View->Paint(dc, area.left(), area.left() + area.width());
    }
    PaintOverlays(p);
}

void TStaticScoreView::PaintOverlays(QPainter& p)
{
    for (const TViewOverlay& overlay : View->Overlays()) {
        const TViewRect& r = overlay.Rect;
        const QRect rect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        p.save();
        switch (overlay.Kind) {
        case TOverlayKind::Selection:
        case TOverlayKind::Loop:
            // A tint that leaves the ink as dark as it was.
            p.setCompositionMode(QPainter::CompositionMode_Multiply);
            p.fillRect(rect, overlay.Kind == TOverlayKind::Loop ? LoopTint : SelectionTint);
            if (overlay.Kind == TOverlayKind::Loop) {
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                p.setPen(QPen(LoopBracket, 2));
                // The bracket hooks are one staff space long, but never shorter than 4 pixels.
                const int hook = std::max(4, View->StaffSpace());
                // Inset by 1 so the 2-pixel pen stays inside the tinted rectangle.
                const int top = rect.top() + 1, bottom = rect.bottom() - 1;
                p.drawLine(rect.left(), top, rect.right(), top);
                p.drawLine(rect.left(), bottom, rect.right(), bottom);
                // An open side has no hooks, as when the loop continues past the edge of the view.
                if (!overlay.OpenLeft) {
                    p.drawLine(rect.left() + 1, top, rect.left() + 1, top + hook);
                    p.drawLine(rect.left() + 1, bottom, rect.left() + 1, bottom - hook);
                }
                if (!overlay.OpenRight) {
                    p.drawLine(rect.right() - 1, top, rect.right() - 1, top + hook);
                    p.drawLine(rect.right() - 1, bottom, rect.right() - 1, bottom - hook);
                }
            }
            break;
        // Translucent white over muted staves fades them without hiding them.
        case TOverlayKind::Muted: p.fillRect(rect, QColor(255, 255, 255, 170)); break;
        }
        p.restore();
    }
}

// Drawn only while playback is active, the view is not following, and the play position lies off
// the left or right side.
void TStaticScoreView::PaintFollowMarker(QPainter& p)
{
    if (!PlaybackActive || View->IsFollowing())
        return;
    const TPlaySide side = View->PlaySide();
    if (side != TPlaySide::Left && side != TPlaySide::Right)
        return;
    // A tag in the top corner on the play position's side: an arrow and its bar.
    const bool left = side == TPlaySide::Left;
    const QFontMetrics metrics(p.font());
    int bar = 0, beat = 0;
    // The text stays empty when the play position has no bar and beat; the tag then holds only the
    // arrow.
    const QString text = View->BarAndBeat(View->PlayItem(), bar, beat) ? QStringLiteral("Bar %1").arg(bar) : QString();
    // With a font height of 16: h is 22, the arrow 14, and the width 26 plus the text width and 4.
    const int h = metrics.height() + 6;
    const int arrow = h - 8;
    const int w = arrow + 12 + (text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 4);
    const QRect tag(left ? 2 : viewport()->width() - w - 2, 2, w, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(MarkerColor, 1));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(tag).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const int cy = tag.center().y();
    const int tip = left ? tag.left() + 5 : tag.right() - 5;
    // The tip points outwards, towards the side where the play position lies.
    const int back = left ? tip + arrow : tip - arrow;
    QPainterPath path;
    path.moveTo(tip, cy);
    path.lineTo(back, cy - arrow / 2);
    path.lineTo(back, cy + arrow / 2);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(MarkerColor);
    p.drawPath(path);
    if (!text.isEmpty()) {
        p.setPen(MarkerColor);
        const int x = left ? back + 4 : tag.left() + 6;
        // Places the baseline so the text's ascent and descent sit evenly around the tag's centre
        // line.
        p.drawText(x, cy + (metrics.ascent() - metrics.descent()) / 2, text);
    }
    p.restore();
}

void TStaticScoreView::EnsureBuffer()
{
    // The buffer has the screen's pixels, so that a high-density screen
    // shows the band sharp rather than scaled up.
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // A change in size or pixel density reallocates the buffer and forces a full render.
    if (Buffer.size() != pixels || Buffer.devicePixelRatio() != ratio) {
        Buffer = QImage(pixels, QImage::Format_RGB32);
        Buffer.setDevicePixelRatio(ratio);
        BufferValid = false;
    }
    if (!BufferValid) {
        RenderBuffer(QRect(QPoint(0, 0), size));
        BufferValid = true;
    }
}

// Callers get an up-to-date image of the band without the marker or caret, which paintEvent draws
// on top.
const QImage& TStaticScoreView::Contents()
{
    EnsureBuffer();
    return Buffer;
}

// The marker and caret are painted over the finished buffer and never enter it, so changing them
// needs only an update, not a render.
void TStaticScoreView::paintEvent(QPaintEvent*)
{
    EnsureBuffer();
    QPainter p(viewport());
    p.drawImage(0, 0, Buffer);
    PaintFollowMarker(p);
    if (Caret.IsShown()) {
        TQtDeviceContext dc(&p);
        Caret.Paint(dc);
    }
}

void TStaticScoreView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QSize size = viewport()->size();
    Caret.SetRect(TFrameRect{1, 1, size.width(), size.height()});
    BufferValid = false;
    // The caret frame tracks the new viewport, and the buffer is re-rendered at the next paint.
    View->Resize(size.width(), size.height());
}

void TStaticScoreView::keyPressEvent(QKeyEvent* event)
{
    // Escape only clears a selection; without one it passes on to the normal key handling below.
    if (event->key() == Qt::Key_Escape && View->SelectedFirst() > 0) {
        ClearSelection();
        event->accept();
        return;
    }
    // Shift+Left and Shift+Right select bars from the keyboard.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier && View->BarCount() > 0) {
        int first = View->SelectedFirst(), last = View->SelectedLast(), end;
        // The first press starts at the selected first bar or the first bar in view (at least 1).
        // Later presses move the end that is not the anchor by one bar, within 1 to BarCount.
        // Anchor 5 with 5..7 selected: Right gives 5..8. Anchor 5 with 5..5: Left gives 4..5.
        if (first < 1 || Anchor < 1) {
            Anchor = end = std::max(1, first > 0 ? first : View->FirstShownBar());
        } else {
            end = Anchor == first ? last : first;
            end = std::clamp(end + (event->key() == Qt::Key_Right ? 1 : -1), 1, View->BarCount());
        }
        SelectBars(std::min(Anchor, end), std::max(Anchor, end));
        View->ShowBar(end);
        event->accept();
        return;
    }
    const int key = ViewKeyOf(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Unmapped keys and keys the view did not use are ignored, so parent widgets can handle them.
    if (key < 0 || !View->KeyDown(key, ctrl, 1)) {
        event->ignore();
        return;
    }
    // Up, down and Ctrl+Home/End move the band up and down only.
    const bool sideways =
        key == ViewKeyLeft || key == ViewKeyRight || ((key == ViewKeyHome || key == ViewKeyEnd) && !ctrl);
    if (sideways)
        UserScrolled();
    UpdateAccessibleText();
    event->accept();
}

void TStaticScoreView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    const int bar = BarAt(at);
    const int staff = StaffAt(at);
    if (staff >= 0)
        LastStaff = staff;
    // A click outside any bar clears the selection. Shift extends from the anchor; a plain click
    // sets a new anchor and starts a drag.
    if (bar < 1) {
        ClearSelection();
    } else if ((event->modifiers() & Qt::ShiftModifier) && Anchor > 0) {
        SelectBars(std::min(Anchor, bar), std::max(Anchor, bar));
    } else {
        Anchor = bar;
        Dragging = true;
        SelectBars(bar, bar);
    }
    event->accept();
}

void TStaticScoreView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int bar = BarAt(at);
    // Dragging extends the selection from the anchor only while the left button is held over a
    // bar.
    if (Dragging && (event->buttons() & Qt::LeftButton) && bar > 0 && Anchor > 0)
        SelectBars(std::min(Anchor, bar), std::max(Anchor, bar));
    SetHover(bar, StaffAt(at));
    event->accept();
}

void TStaticScoreView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Dragging = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TStaticScoreView::leaveEvent(QEvent* event)
{
    SetHover(0, -1);
    QAbstractScrollArea::leaveEvent(event);
}

// A mouse request uses the staff under the pointer. The Menu key uses the current staff and opens
// the menu at that staff's left margin. No request is made when there is no staff.
void TStaticScoreView::contextMenuEvent(QContextMenuEvent* event)
{
    int staff = -1;
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        // Mouse events come from the viewport, in its coordinates.
        staff = StaffAt(event->pos());
        if (staff >= 0)
            LastStaff = staff;
    } else {
        // The Menu key: the current staff, the menu at its left end.
        staff = CurrentStaff();
        const TViewRect r = View->StaffRect(staff);
        const QPoint at = r.IsEmpty() ? QPoint(View->GetMargin(), viewport()->height() / 2)
                                      : QPoint(View->GetMargin(), (r.Top + r.Bottom) / 2);
        global = viewport()->mapToGlobal(at);
    }
    if (staff < 0) {
        event->ignore();
        return;
    }
    event->accept();
    emit StaffContextMenuRequested(staff, global);
}

// ---- wheel, touchpad and pinch ----

void TStaticScoreView::wheelEvent(QWheelEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const QPoint angle = event->angleDelta();
    const QPoint pixels = event->pixelDelta();
    if (ctrl) {
        // Zooming uses the vertical turn, or the horizontal one when there is no vertical turn.
        const int turn = angle.y() != 0 ? angle.y() : angle.x();
        WheelZoom(turn, event->position());
        event->accept();
        return;
    }
    QPoint move;
    // Pixel deltas, as touchpads send them, are used directly. Otherwise notches are converted to
    // pixels: at staff space 8 one notch (120) moves 40 pixels. Signs are flipped, so a positive
    // turn gives a negative move.
    if (!pixels.isNull()) {
        move = -pixels;
    } else {
        const int notch = WheelNotchSpaces * View->StaffSpace();
        move = QPoint(-angle.x() * notch / WheelNotch, -angle.y() * notch / WheelNotch);
    }
    WheelScroll(move, event->modifiers() & Qt::ShiftModifier);
    event->accept();
}

void TStaticScoreView::WheelScroll(QPoint pixels, bool shift)
{
    int dx = pixels.x();
    int dy = pixels.y();
    // Shift turns the vertical wheel sideways; so does a band without vertical room.
    if (shift || View->VScrollMaximum() <= 0) {
        dx += dy;
        dy = 0;
    }
    if (dx == 0 && dy == 0)
        return;
    if (dy != 0)
        View->ScrollBy(dy);
    if (dx != 0) {
        View->ScrollPixels(dx);
        UserScrolled();
    }
    UpdateAccessibleText();
}

// Partial notches add up: two turns of 60 give one step, which grows the staff space by 2. Integer
// division truncates towards zero, so a negative rest keeps its sign, and -120 gives one step
// down.
void TStaticScoreView::WheelZoom(int eighths, QPointF at)
{
    WheelZoomRest += eighths;
    const int steps = WheelZoomRest / WheelNotch;
    if (steps == 0)
        return;
    WheelZoomRest -= steps * WheelNotch;
    // The band is drawn at even staff spaces only.
    ZoomAt(Zoom() + 2 * steps, at);
}

void TStaticScoreView::ZoomAt(int size, QPointF at)
{
    const int before = Zoom();
    View->ZoomAround(size, static_cast<int>(at.x()), static_cast<int>(at.y()));
    // The signal is sent only when the zoom really changed.
    if (Zoom() != before)
        emit ZoomChangedByUser(Zoom());
}

bool TStaticScoreView::event(QEvent* e)
{
    // Esc clears a selection before it reaches the window's shortcuts (while
    // nothing plays: then Esc stops first).
    if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier && View->SelectedFirst() > 0 && !PlaybackActive) {
        e->accept();
        return true;
    }
    // Gestures can arrive at the widget or at the viewport, so both paths call Gesture.
    if (e->type() == QEvent::NativeGesture) {
        Gesture(static_cast<QNativeGestureEvent*>(e));
        return true;
    }
    return QAbstractScrollArea::event(e);
}

bool TStaticScoreView::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::NativeGesture) {
        Gesture(static_cast<QNativeGestureEvent*>(e));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// The scale multiplies up from the zoom at the start and is rounded to an even size. Base 10 with
// scale 1.25 gives lround(6.25) = 6, so size 12. A zoom without a begin event takes the current
// zoom as its base.
void TStaticScoreView::Gesture(QNativeGestureEvent* gesture)
{
    // A pinch zooms around the point between the fingers.
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        PinchScale = 1.0;
        PinchBase = Zoom();
        break;
    case Qt::ZoomNativeGesture: {
        if (PinchBase <= 0) {
            PinchScale = 1.0;
            PinchBase = Zoom();
        }
        PinchScale *= 1.0 + gesture->value();
        const int size = 2 * static_cast<int>(std::lround(PinchBase * PinchScale / 2));
        if (size != Zoom())
            ZoomAt(size, viewport()->mapFromGlobal(gesture->globalPosition()));
        break;
    }
    case Qt::EndNativeGesture: PinchBase = 0; break;
    default: break;
    }
    gesture->accept();
}

bool TStaticScoreView::eventFilter(QObject* watched, QEvent* e)
{
    // The wheel over the horizontal scroll bar moves the score.
    if (watched == horizontalScrollBar() && e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        const QPoint angle = wheel->angleDelta();
        const QPoint pixels = wheel->pixelDelta();
        int dx;
        if (!pixels.isNull()) {
            // Horizontal pixels are used when present, otherwise vertical ones, so a plain wheel
            // over the bar still moves sideways.
            dx = -(pixels.x() != 0 ? pixels.x() : pixels.y());
        } else {
            const int turn = angle.x() != 0 ? angle.x() : angle.y();
            dx = -turn * WheelNotchSpaces * View->StaffSpace() / WheelNotch;
        }
        if (dx != 0) {
            View->ScrollPixels(dx);
            UserScrolled();
            UpdateAccessibleText();
        }
        // The event is consumed, so the bar itself does not also step.
        wheel->accept();
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

// ---- accessible text ----

void TStaticScoreView::SetHover(int bar, int staff)
{
    // LastStaff is updated even when the hover is unchanged; the accessible text changes only when
    // bar or staff differ.
    if (staff >= 0)
        LastStaff = staff;
    if (bar == HoverBar && staff == HoverStaff)
        return;
    HoverBar = bar;
    HoverStaff = staff;
    UpdateAccessibleText();
}

// Builds text such as "The score of Title, bar 3 of 40, staff 2 (Piano), bars 3 to 5 selected".
// Staff numbers are shown counting from 1.
QString TStaticScoreView::AccessibleText() const
{
    const TMusicScore* score = View->GetScore();
    QString text;
    if (score) {
        const QString title = AnsiToQString(std::string_view(score->Title, strnlen(score->Title, sizeof score->Title)));
        text = title.trimmed().isEmpty() ? QStringLiteral("The score of the song")
                                         : QStringLiteral("The score of %1").arg(title.trimmed());
    } else {
        text = QStringLiteral("No song");
    }
    const int count = View->BarCount();
    if (count <= 0)
        return text;
    // Under the pointer when it is over the band, else at the caret: the
    // selected bar or the first bar in view, on the current staff.
    int bar = HoverBar;
    int staff = HoverStaff;
    if (bar < 1) {
        bar = View->SelectedFirst();
        if (bar < 1)
            bar = std::max(1, View->FirstShownBar());
    }
    if (staff < 0)
        staff = CurrentStaff();
    text += QStringLiteral(", bar %1 of %2").arg(bar).arg(count);
    // The staff index is checked against StaffCount before StaffAt is read.
    if (score && staff >= 0 && staff < score->StaffCount()) {
        const TMusicStaff* st = score->StaffAt(staff);
        const QString name = AnsiToQString(std::string_view(st->Name, strnlen(st->Name, sizeof st->Name))).trimmed();
        text += QStringLiteral(", staff %1").arg(staff + 1);
        if (!name.isEmpty())
            text += QStringLiteral(" (%1)").arg(name);
    }
    if (View->SelectedFirst() > 0) {
        text += View->SelectedLast() > View->SelectedFirst()
            ? QStringLiteral(", bars %1 to %2 selected").arg(View->SelectedFirst()).arg(View->SelectedLast())
            : QStringLiteral(", bar %1 selected").arg(View->SelectedFirst());
    }
    return text;
}

void TStaticScoreView::UpdateAccessibleText()
{
    const QString text = AccessibleText();
    // Unchanged text sends no event, so hover moves within one bar and staff stay silent.
    if (text == LastAccessibleText)
        return;
    LastAccessibleText = text;
    setAccessibleDescription(text);
    // Told only while assistive technology listens.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void TStaticScoreView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (CaretEnabled)
        Caret.Show();
    // Re-renders the whole buffer when focus arrives.
    InvalidateAll();
}

void TStaticScoreView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (CaretEnabled) {
        Caret.Hide();
        viewport()->update();
    }
}

// Changes of the bar values redraw nothing here; scrolling goes through OnScrollAction and the
// view's ScrollContents.
void TStaticScoreView::scrollContentsBy(int, int) { }

void TStaticScoreView::OnScrollAction(bool horizontal, int action)
{
    // Ignores the actions caused by UpdateScrollBar's own changes.
    if (Updating)
        return;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    int code = ScrollCodeOf(action);
    if (code < 0) {
        if (action != QAbstractSlider::SliderMove)
            return;
        // The thumb dragged: the score moves with it.
        code = ScrollThumbPosition;
    }
    // During an action, sliderPosition already holds the position the action proposes.
    const int thumb = bar->sliderPosition();
    if (horizontal) {
        View->HScroll(code, thumb);
        UserScrolled();
    } else {
        View->VScroll(code, thumb);
    }
    UpdateAccessibleText();
    // The view sets the bar; keep the slider where the view put it.
    if (!bar->isSliderDown())
        bar->setSliderPosition(bar->value());
}

void TStaticScoreView::OnSliderReleased(bool horizontal)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Applies the final thumb position, then snaps the slider to the value the view set.
    const int thumb = bar->sliderPosition();
    if (horizontal)
        View->HScroll(ScrollThumbPosition, thumb);
    else
        View->VScroll(ScrollThumbPosition, thumb);
    bar->setSliderPosition(bar->value());
}
