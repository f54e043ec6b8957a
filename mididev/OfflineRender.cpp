/*
 * Renders a play buffer into a WAV file through the library's offline render exports. It checks
 * the buffer and every export, opens a renderer on the output path, loads all blocks followed by a
 * null end record, then steps the renderer until it stops, reporting progress as frames rendered
 * over frames expected. Any failure or cancellation deletes the partly written file.
 */
#include "OfflineRender.h"

#include <unistd.h>

#include <algorithm>

#include "mididev/MidiLibrary.h"
#include "perform/MidiFileBuf.h"

TOfflineRenderResult RenderToWav(const TMidiFileBuf& events, const TOfflineRenderRequest& request)
{
    TOfflineRenderResult result;
    if (events.IsEmpty()) {
        result.Error = "the song has nothing to render";
        return result;
    }
    TMidiLibrary library;
    if (!library.Load()) {
        result.Error = "Unable to load the MIDI utility library DLL!";
        return result;
    }
    const TMidiLibExtras& lib = library.Extras();
    if (!lib.RenderOpen || !lib.RenderLoad || !lib.RenderStep || !lib.RenderStop || !lib.RenderClose ||
        !lib.RenderFrames) {
        result.Error = "the MIDI utility library cannot render offline";
        return result;
    }
    TQMRenderer* renderer = lib.RenderOpen(
        request.WavPath.c_str(), request.SoundFont.empty() ? nullptr : request.SoundFont.c_str(), request.SampleRate);
    if (!renderer) {
        result.Error = library.LastError();
        if (result.Error.empty())
            result.Error = "cannot render into " + request.WavPath;
        return result;
    }
    // The whole buffer is at hand: every block goes in before rendering.
    for (int32_t i = 0; i <= events.GetCurrentBlock(); ++i)
        if (const TSingleMidiBuf* block = events.GetBlock(i))
            lib.RenderLoad(renderer, block->Record());
    // The null record follows the last block; a QM_RENDER_NEED_BLOCK step after it is reported as
    // the song's blocks ending early.
    lib.RenderLoad(renderer, nullptr);

    // A zero sample rate falls back to 44100 for this estimate only; RenderOpen already received
    // the request's own value.
    const double rate = request.SampleRate ? request.SampleRate : 44100;
    // Expected frames, e.g. a 2500 ms song at 44100 Hz gives 110250; the floor of 1 keeps the
    // division below defined when the duration is 0.
    const double expected = std::max(1.0, events.GetDurationMs() / 1000.0 * rate);
    bool cancelled = false;
    int32_t step = QM_RENDER_MORE;
    while (step == QM_RENDER_MORE) {
        step = lib.RenderStep(renderer);
        // The release tail can run past the expected count, so the fraction is capped at 1. A
        // false answer stops the renderer and leaves step at QM_RENDER_MORE, so neither error
        // branch below applies.
        if (step == QM_RENDER_MORE && request.Progress &&
            !request.Progress(std::min(1.0, double(lib.RenderFrames(renderer)) / expected))) {
            cancelled = true;
            lib.RenderStop(renderer);
            break;
        }
    }
    if (step == QM_RENDER_FAILED)
        result.Error = library.LastError();
    else if (step == QM_RENDER_NEED_BLOCK)
        result.Error = "the song's blocks ended early";
    result.Frames = lib.RenderFrames(renderer);
    // Close runs on every path once the renderer is open; its error is kept only when nothing
    // failed earlier.
    const bool closed = lib.RenderClose(renderer) != 0;
    if (!closed && result.Error.empty())
        result.Error = library.LastError();
    // Cancellation replaces any earlier error text.
    if (cancelled)
        result.Error = "rendering cancelled";
    result.Ok = step == QM_RENDER_DONE && closed && !cancelled;
    if (!result.Ok)
        unlink(request.WavPath.c_str());
    else if (request.Progress)
        request.Progress(1.0);
    return result;
}
