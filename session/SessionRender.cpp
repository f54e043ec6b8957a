// The offline render of the play buffer into a WAV file.
#include <chrono>

#include "mididev/MidiLibrary.h"
#include "mididev/MidiNotifyQueue.h"
#include "session/SongSession.h"

TSessionRenderResult TSongSession::RenderWav(const TSessionRenderRequest& request)
{
    TSessionRenderResult result;
    const TMidiFileBuf& events = *PlayBuffer;
    TMidiLibrary library;
    if (!library.Load(LibraryName) || !library.Extras().OfflineOpen) {
        result.Error = "Error: Unable to load the MIDI utility library DLL!";
        return result;
    }
    const TMidiLibFunctions& fn = library.Functions();
    TQMMidiInstance instance{};
    instance.Size = QM_MIDI_INSTANCE_SIZE;
    if (fn.AllocInst(&instance) == 0) {
        result.Error = "the MIDI utility library could not start";
        return result;
    }
    TQMMidiHandle handle = 0;
    if (library.Extras().OfflineOpen(&handle, request.WavPath.c_str(),
                                     request.SoundFont.empty() ? nullptr : request.SoundFont.c_str(),
                                     request.SampleRate) != QM_MIDI_OK) {
        result.Error = library.LastError();
        fn.DeallocInst(&instance);
        return result;
    }

    TQMMidiPlayInfo info{};
    info.TimerPeriod = 2;
    info.TimerResolution = 2;
    info.OutHandles[0] = handle;   // the one port of the player
    TMidiNotifyQueue queue;
    const TQMMidiNotifyTarget target = queue.Target();
    const double totalFrames = ScorePlayer.GetTotalMs() / 1000.0 * double(request.SampleRate);
    int next = 1;
    bool ended = false;
    bool cancelled = false;
    if (fn.Play(&instance, &target, &info, events.GetBlock(0)->Record()) & 0xFF) {
        for (;;) {
            const uint32_t v = queue.Wait(std::chrono::milliseconds(200));
            if (v == QM_SEQ_NEXT_BLOCK) {
                // Blocks in turn; once they are all out, the end of the song.
                if (next <= events.GetCurrentBlock())
                    fn.Load(&instance, events.GetBlock(next++)->Record());
                else
                    fn.Load(&instance, nullptr);
            } else if (v == QM_SEQ_SONG_END) {
                ended = true;
                break;
            } else if (v == 0 && !(fn.IsPlaying(&instance) & 0xFF)) {
                break;
            }
            if (request.Progress && totalFrames > 0 && library.Extras().OfflineFrames &&
                !request.Progress(double(library.Extras().OfflineFrames(handle)) / totalFrames)) {
                cancelled = true;
                break;
            }
        }
    }
    fn.Stop(&instance);
    const std::string error = library.LastError();
    fn.OutClose(handle);
    fn.DeallocInst(&instance);
    if (!ended) {
        result.Error = "rendering " + request.WavPath + (cancelled ? " was cancelled" : " failed") +
                       (error.empty() || cancelled ? "" : ": ") + (cancelled ? "" : error);
        return result;
    }
    result.Ok = true;
    return result;
}
