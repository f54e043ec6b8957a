// The sound set-up the player keeps in the settings file's "Sound" section:
// output, soundfont, audio driver, buffer size and master volume.
#pragma once

#include <string>

struct TSoundOptions {
    static constexpr int MinVolumePercent = 0;
    static constexpr int MaxVolumePercent = 200;
    static constexpr int MaxBufferFrames = 8192;

    std::string Output;              // "" = the built-in synthesizer; else a port name
    std::string SoundFont;           // "" = the system's General MIDI soundfont
    std::string Driver = "auto";     // auto, pipewire, pulseaudio, alsa, jack, ...
    int BufferFrames = 0;            // 0 = the driver's default
    int MasterVolumePercent = 100;   // 0..200

    bool operator==(const TSoundOptions&) const = default;
};
