// The score view window: the band of the shown staves with scroll bars,
// keyboard and mouse focus, the focus frame, zoom and the play highlight;
// the wheel, touchpad and pinch; bar selection by click, drag or Shift+click;
// the loop, muted staves and the follow marker laid over the band; the
// staff's context menu request and the accessible text. Everything apart
// from the window lives in TScoreViewState.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <memory>
#include <utility>
#include <vector>

#include "render/ScoreViewState.h"
#include "uikit/FocusFrame.h"

class TMusicScore;
class TStaffColorHandles;
class TScoreMidiPlayer;
class TQtDeviceContext;
class QNativeGestureEvent;

class TStaticScoreView : public QAbstractScrollArea, private TScoreViewHost {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TStaticScoreView";

    TStaticScoreView(QWidget* parent, int id, const QString& title, int x, int y, int width, int height,
                     TMusicScore* score, const TStaffColorHandles* colors);
    ~TStaticScoreView() override;

    void SetScore(TMusicScore* score);
    void HideHiddenGroups();
    void SetShowNames(bool show);
    void EnableCaret(bool enable);
    void ZoomBy(int delta);
    void SetZoom(int size);
    // The staff space in pixels.
    int Zoom() const;
    // The zoom that shows a staff space of about 1.7 mm on the screen the
    // view is on, never below the zoom of imported files until now.
    int ReadableZoom() const;
    void MoveToTime(int time);
    void UpdatePlayHighlight(const TScoreMidiPlayer& player);
    // The sound stopped: the band is painted afresh without the highlight.
    void ClearPlayHighlight();

    // While a song plays or is paused, a scroll by the user stops the view
    // following the play position; SetFollowPlayback(true) brings it back.
    void SetPlaybackActive(bool active);
    bool IsPlaybackActive() const { return PlaybackActive; }
    void SetFollowPlayback(bool on);
    bool FollowsPlayback() const;

    // Bars the user selected (numbered as written on the top staff from 1),
    // {0, 0} when none.
    std::pair<int, int> SelectedBars() const;
    // first = 0 clears the selection.
    void SelectBars(int first, int last);
    void ClearSelection() { SelectBars(0, 0); }
    // Bars played over and over, shown with a tint and brackets; first = 0: no loop.
    void SetLoopBars(int first, int last);
    std::pair<int, int> LoopBars() const;
    // Staves shown dimmed, by score staff index.
    void SetMutedStaves(std::vector<bool> muted);
    // The bar (0: none) and the score staff index (-1: none) at a point of
    // the viewport.
    int BarAt(const QPoint& point) const;
    int StaffAt(const QPoint& point) const;
    // The staff the keyboard's context menu is for: the last one clicked or
    // pointed at, else the band's first.
    int CurrentStaff() const;
    // The text the view gives assistive technology (also its accessible description).
    QString AccessibleText() const;

    int ControlId() const { return Id; }
    TScoreViewState& State() { return *View; }
    const TFocusFrame& Frame() const { return Caret; }
    bool IsCaretEnabled() const { return CaretEnabled; }
    // The band as the window shows it, without the focus frame.
    const QImage& Contents();

signals:
    void SelectedBarsChanged(int first, int last);
    // Right click or the Menu key over a staff (a score staff index).
    void StaffContextMenuRequested(int staff, QPoint global);
    void FollowPlaybackChanged(bool on);
    // Ctrl+wheel or a pinch changed the zoom.
    void ZoomChangedByUser(int zoom);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // TScoreViewHost
    void InvalidateAll() override;
    void RepaintNow() override;
    void ScrollContents(int dy) override;
    void UpdateScrollBar(bool horizontal, int maximum, int position) override;
    void DrawOnClient(const std::function<void(TDeviceContext&)>& draw) override;

    void OnScrollAction(bool horizontal, int action);
    void OnSliderReleased(bool horizontal);
    void RenderBuffer(const QRect& area);
    void PaintOverlays(QPainter& p);
    void PaintFollowMarker(QPainter& p);
    void EnsureBuffer();
    // Scrolls by pixels from a wheel or touchpad.
    void WheelScroll(QPoint pixels, bool shift);
    void WheelZoom(int eighths, QPointF at);
    void ZoomAt(int size, QPointF at);
    void Gesture(QNativeGestureEvent* gesture);
    // A scroll sideways by the user: playback is no longer followed (a
    // scroll up or down and a zoom keep following).
    void UserScrolled();
    void SetHover(int bar, int staff);
    void UpdateAccessibleText();

    int Id;
    std::unique_ptr<TQtDeviceContext> Screen;
    std::unique_ptr<TScoreViewState> View;
    TFocusFrame Caret;
    bool CaretEnabled = false;
    QImage Buffer;
    bool BufferValid = false;
    bool Updating = false;
    bool PlaybackActive = false;
    bool Dragging = false;
    int Anchor = 0;   // the bar a selection grows from
    int HoverBar = 0;
    int HoverStaff = -1;
    int LastStaff = -1;
    int WheelZoomRest = 0;   // eighths of a degree not yet turned into zoom
    double PinchScale = 1.0;
    int PinchBase = 0;
    QString LastAccessibleText;
};
