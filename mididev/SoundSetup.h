// The user's choice of sound output: the MIDI output, the soundfont and the
// audio driver of the built-in synthesizer, its buffer size and volume.
#pragma once

#include <string>
#include <vector>

struct TSoundSetup {
    std::string Output;              // "" = built-in synthesizer; else a device name or its number as text
    std::string SoundFont;           // "" = default GM soundfont
    std::string Driver = "auto";     // auto|pipewire|pulseaudio|alsa|jack
    int BufferFrames = 0;            // 0 = the driver's default
    int MasterVolumePercent = 100;   // 0..200
};

struct TSoundOutputInfo {
    int Id;   // -1 the built-in synthesizer
    std::string Name;
    bool IsSynth;
    bool IsCapture;
};

// The General MIDI soundfont found on the system; "" when none is installed.
std::string FindDefaultSoundFont();
// "auto" first, then the audio drivers FluidSynth offers.
std::vector<std::string> AvailableAudioDrivers();
