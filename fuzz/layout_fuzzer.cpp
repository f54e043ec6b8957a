// Fuzz target of layout and drawing: the loaded score in a view of the size
// and zoom the input asks for, laid out, moved and painted into the recording
// device context. Byte 0 as in FuzzSong.h; bytes 1-3: width, height, zoom;
// byte 4: the time to move to.
#include "FuzzSong.h"
#include "model/StaffAudit.h"
#include "support/RecordingDC.h"
#include "render/ScoreViewState.h"
#include "render/StaffColorHandles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int width = 16 + data[1] * 8;
    const int height = 16 + data[2] * 4;
    const int zoom = data[3] % 64;
    const int at = data[4] * 96;
    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> score = fuzz::LoadChecked(fuzz::SongBytes(data[0] % 3, data + 5, size - 5), info);
    if (!score)
        return 0;
    AuditScore(score.get(), true);
    TRecordingDC screen;
    TStaffColorHandles colors;
    TNullViewHost host;
    TScoreViewState view(score.get(), &colors, &screen, width, height);
    view.SetHost(&host);
    view.SetShowNames(true);
    view.SetScore(score.get());
    view.HideHiddenGroups();
    if (zoom > 0)
        view.SetZoom(zoom);
    fuzz::Check(view.StaffSpace() >= 0);
    view.MoveToTime(at);
    TRecordingDC paint;
    view.Paint(paint, 0, width);
    fuzz::Check(paint.SaveDepth() == 0);
    view.KeyDown(ViewKeyEnd, false, 1);
    view.KeyDown(ViewKeyPageDown, false, 2);
    paint.ClearCalls();
    view.Paint(paint, width / 3, width);
    fuzz::Check(paint.SaveDepth() == 0);
    return 0;
}
