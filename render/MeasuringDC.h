// A device context without a graphics system: it measures the music font
// from its box table and the text faces from the serif face's advances,
// draws nothing, and reports the box of every drawing call to the active
// TBoxRecorder. The layout command and tests lay the band out through it.
#pragma once

#include <vector>

#include "render/DCStateStack.h"
#include "render/DeviceContext.h"

class TMeasuringDC : public TDeviceContext {
public:
    TMeasuringDC() = default;

    std::unique_ptr<TDeviceFont> CreateFont(const TLogFont& desc) override;
    const TDeviceFont* SelectFont(const TDeviceFont* font) override;
    std::string GetTextFace() override;
    TTextSize GetTextExtent(std::string_view text) override;
    TTextMetrics GetTextMetrics() override;
    int GetCharBlackBoxWidth(unsigned char c) override;
    int SetTextAlign(int align) override;
    void TextOut(int x, int y, std::string_view text) override;
    TColorRef SetTextColor(TColorRef color) override;
    TColorRef SetBkColor(TColorRef color) override;
    int SetBkMode(int mode) override;
    TPen SelectPen(const TPen& pen) override;
    TBrush SelectBrush(const TBrush& brush) override;
    int SetROP2(int rop) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillSolidRect(int left, int top, int right, int bottom, TColorRef color) override;
    int SaveDC() override;
    void RestoreDC(int depth) override;
    std::unique_ptr<TDeviceContext> CreateCompatibleDC() override;

private:
    struct TState {
        const TDeviceFont* Font = nullptr;
        int TextAlign = TextAlignTop;
        TColorRef TextColor = 0;
        TColorRef BkColor = MakeColorRef(255, 255, 255);
        int BkMode = BkModeOpaque;
        TPen Pen;
        TBrush Brush;
        int Rop = RopCopyPen;
        int X = 0;
        int Y = 0;
    };
    bool MusicSelected() const;
    int Em() const;
    int PenWidth() const { return State.Pen.Width > 1 ? State.Pen.Width : 1; }

    TState State;
    TDCStateStack<TState> Saved;
};
