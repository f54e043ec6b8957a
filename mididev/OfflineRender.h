// Deterministic offline render of a play buffer into a 16-bit stereo WAV
// file through the MIDI utility library's built-in synthesizer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TMidiFileBuf;

struct TOfflineRenderRequest {
    std::string WavPath;
    std::string SoundFont;   // "" = the system's GM soundfont
    uint32_t SampleRate = 44100;
    std::function<bool(double fraction)> Progress;   // may be empty; return false to cancel
};

struct TOfflineRenderResult {
    bool Ok = false;
    std::string Error;
    uint64_t Frames = 0;
};

// Renders the whole buffer with its release tail. The same buffer and
// request give the same bytes every time.
TOfflineRenderResult RenderToWav(const TMidiFileBuf& events, const TOfflineRenderRequest& request);
