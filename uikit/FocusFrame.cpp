// The focus frame.
#include "uikit/FocusFrame.h"

#include "render/DeviceContext.h"

// Skips an empty or inverted rectangle. The NotXor pen means painting the same frame twice
// restores the pixels beneath it.
void TFocusFrame::Paint(TDeviceContext& dc) const
{
    if (!Shown || Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
        return;
    dc.SaveDC();
    dc.SelectPen(TPen{PenSolid, 2, MakeColorRef(0, 0, 255)});
    dc.SelectBrush(TBrush::Hollow());
    dc.SetROP2(RopNotXorPen);
    dc.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    dc.RestoreDC(-1);
}
