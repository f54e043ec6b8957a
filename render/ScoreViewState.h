// What a score view knows and does apart from its window: the song and its
// band, the position in the song, scrolling, zoom, the staff name margin,
// painting and the play highlight. The window it lives in is reached through
// a small host interface.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "model/RelNtnIdx.h"
#include "render/DeviceContext.h"
#include "render/StaffBars.h"

class TMusicScore;
class TMusicFonts;
class TScoreDrawInfo;
class TStaffColorHandles;
class TScoreMidiPlayer;

// The window side of a score view.
class TScoreViewHost {
public:
    virtual ~TScoreViewHost() = default;
    // Invalidates the whole client area (with erase).
    virtual void InvalidateAll() = 0;
    // Paints what is invalid now.
    virtual void RepaintNow() = 0;
    // Moves the window contents by dy pixels (dy < 0: up) and repaints the uncovered strip now.
    virtual void ScrollContents(int dy) = 0;
    virtual void UpdateScrollBar(bool horizontal, int maximum, int position) = 0;
    // Draws at once on a device context of the client area.
    virtual void DrawOnClient(const std::function<void(TDeviceContext&)>& draw) = 0;
};

// A view without a window (snapshots): nothing to invalidate or scroll; it
// paints only when asked.
class TNullViewHost : public TScoreViewHost {
public:
    void InvalidateAll() override { }
    void RepaintNow() override { }
    void ScrollContents(int) override { }
    void UpdateScrollBar(bool, int, int) override { }
    void DrawOnClient(const std::function<void(TDeviceContext&)>&) override { }
};

// Scroll codes and keys the view understands.
enum TScrollCode : int {
    ScrollLineBack = 0,
    ScrollLineForward = 1,
    ScrollPageBack = 2,
    ScrollPageForward = 3,
    ScrollThumbPosition = 4
};
enum TViewKey : int {
    ViewKeyPageUp = 33,
    ViewKeyPageDown = 34,
    ViewKeyEnd = 35,
    ViewKeyHome = 36,
    ViewKeyLeft = 37,
    ViewKeyUp = 38,
    ViewKeyRight = 39,
    ViewKeyDown = 40
};

// A rectangle of the view in pixels; right and bottom are left out.
struct TViewRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TViewRect&) const = default;
};

// What the window lays over the band: the selected bars, the loop, the
// muted staves (dimmed).
enum class TOverlayKind { Selection, Loop, Muted };
struct TViewOverlay {
    TOverlayKind Kind;
    TViewRect Rect;
    // The range goes on beyond the left or right edge of the view.
    bool OpenLeft = false;
    bool OpenRight = false;
};

// Where the play position is against what the view shows.
enum class TPlaySide { None, Left, Shown, Right };

class TScoreViewState {
public:
    static constexpr int MinZoom = 2;
    static constexpr int MaxZoom = 50;
    static constexpr int BandHeightLimit = 25000;

    // Builds the fonts and the empty band for the score; lays nothing out.
    TScoreViewState(TMusicScore* score, const TStaffColorHandles* colors, TDeviceContext* screen, int width,
                    int height);
    ~TScoreViewState();
    TScoreViewState(const TScoreViewState&) = delete;
    TScoreViewState& operator=(const TScoreViewState&) = delete;

    // The window: host calls are made only while one is set.
    void SetHost(TScoreViewHost* host) { Host = host; }
    TScoreViewHost* GetHost() const { return Host; }

    void SetScore(TMusicScore* score);
    void HideHiddenGroups();
    void SetShowNames(bool show);
    void ZoomBy(int delta);
    void SetZoom(int size);
    void RebuildStaves();
    void Relayout();
    void LayoutBand();
    void MoveToTime(int time);
    void EnsureVisible(int time);
    void HScroll(int code, int thumb);
    void VScroll(int code, int thumb);
    void ScrollBy(int delta);
    // A key pressed repeat times; false for keys the view does not use.
    bool KeyDown(int key, bool ctrl, int repeat);
    void Resize(int width, int height);
    // The band, and the staff names when shown, between clipLeft and clipRight.
    void Paint(TDeviceContext& dc, int clipLeft, int clipRight);
    void UpdatePlayHighlight(const TScoreMidiPlayer& player);
    void DrawHighlight(int layoutIndex, int itemIndex, int pass, bool on);
    // Forgets the play position and the lit notes (the window then paints
    // the band afresh). Until then every paint of the band lights the
    // player's positions again.
    void ClearPlayHighlight();

    // Scrolls the band by pixels: dx > 0 shows what comes later.
    void ScrollPixels(int dx);
    // Zoom that keeps the point (x, y) of the view over the same place of the band.
    void ZoomAround(int size, int x, int y);
    // While off, the play highlight no longer scrolls the band.
    void SetFollowing(bool on) { Following = on; }
    bool IsFollowing() const { return Following; }

    // Hit testing, in view pixels. Bars are those of the band's top staff,
    // numbered as written from 1 (0: no bar there); staves are score indexes.
    int BarAt(int x);
    int StaffAt(int y) const;
    int BarCount();
    // Scrolls a bar into view (to the left edge) unless it is wholly in view.
    void ShowBar(int bar);
    // The first bar at the left edge (a bar line at the position opens the bar after it).
    int FirstShownBar();
    // The written bar and beat of an item of the top staff; false when none.
    bool BarAndBeat(int itemIndex, int& bar, int& beat);
    // The shown part of bars first..last over the whole band; empty when not in view.
    TViewRect BarsRect(int first, int last, bool* openLeft = nullptr, bool* openRight = nullptr);
    // A staff's height over the width of the view; empty when not in the band.
    TViewRect StaffRect(int staffIndex) const;
    // Bars the user selected, the loop, muted staves by score index: laid
    // over the band by the window. first = 0 clears a range; last < first
    // counts as first.
    void SetSelectedBars(int first, int last);
    void SetLoopBars(int first, int last);
    void SetMutedStaves(std::vector<bool> muted);
    int SelectedFirst() const { return Selected[0]; }
    int SelectedLast() const { return Selected[1]; }
    int LoopFirst() const { return Loop[0]; }
    int LoopLast() const { return Loop[1]; }
    const std::vector<bool>& MutedStaves() const { return Muted; }
    bool IsMuted(int staffIndex) const;
    std::vector<TViewOverlay> Overlays();
    // The top staff's item under the play position (-1: none) and where it is.
    int PlayItem() const { return PlayItemIndex; }
    TPlaySide PlaySide();

    TMusicScore* GetScore() const { return Score; }
    TMusicFonts& Fonts() const { return *FontsPtr; }
    TScoreDrawInfo& DrawInfo() const { return *Band; }
    const TRelNtnIdx& GetPosition() const { return Position; }
    bool NamesShown() const;
    int GetXOffset() const { return XOffset; }
    int GetYOffset() const { return YOffset; }
    int GetViewWidth() const { return ViewWidth; }
    int GetViewHeight() const { return ViewHeight; }
    int GetMargin() const { return Margin; }
    int StaffSpace() const;
    bool GetShowNames() const { return ShowNames; }
    int HScrollMaximum() const;
    int VScrollMaximum() const;
    // Pixels of the item at the position hidden left of the margin.
    int GetSubOffset() const { return SubX; }

private:
    void MakeFontsAndBand();
    void ComputeMargin();
    void UpdateScrollBars();
    void PositionAtStart();
    const TStaffBars& TopBars();
    // Moves the band's position to the item (an index of the top staff).
    void SetPositionIndex(int itemIndex);
    void ShowPosition();

    TMusicScore* Score;
    const TStaffColorHandles* Colors;
    TDeviceContext* Screen;
    TScoreViewHost* Host = nullptr;
    std::unique_ptr<TMusicFonts> FontsPtr;
    std::unique_ptr<TScoreDrawInfo> Band;
    TRelNtnIdx Position;
    bool HScrollShown = true;
    bool VScrollShown = true;
    bool ShowNames = false;
    int XOffset = 0;
    int YOffset = 0;
    int ViewWidth;
    int ViewHeight;
    int Margin = 24;
    int SubX = 0;
    bool Following = true;
    int PlayItemIndex = -1;
    // The player whose positions are lit; painted again with the band.
    const TScoreMidiPlayer* Lit = nullptr;
    int Selected[2] = {0, 0};
    int Loop[2] = {0, 0};
    std::vector<bool> Muted;
    TStaffBars Bars;
};
