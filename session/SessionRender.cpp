// The offline render of the play buffer into a WAV file.
#include "mididev/OfflineRender.h"
#include "session/SongSession.h"

TOfflineRenderResult TSongSession::RenderWav(const TOfflineRenderRequest& request)
{
    TOfflineRenderResult result = RenderToWav(PlayedEvents(), request);
    if (!result.Ok)
        result.Error = "rendering " + request.WavPath + " failed" + (result.Error.empty() ? "" : ": " + result.Error);
    return result;
}
