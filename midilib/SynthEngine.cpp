/*
 * Wraps one FluidSynth synthesizer with a soundfont. Create finds the soundfont, builds the
 * settings and then the synth, and loads the soundfont; Apply turns packed channel messages into
 * synth calls, and the render methods advance the synth and count the frames. FrameOfScaled
 * converts song time into a frame on that count, and the static helpers list the audio drivers and
 * locate soundfonts. The library's log output goes to SetLastError instead of the console.
 */
#include "SynthEngine.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cmath>
#include <mutex>

#include "OutputDevice.h"

namespace qmmidi {

namespace {

// FluidSynth's own log would write to stderr; keep its errors for QMGetLastError.
void QuietLog(int level, const char* message, void*)
{
    // Only the panic and error levels are kept; warnings, info and debug messages are dropped.
    if (level <= FLUID_ERR && message)
        SetLastError(message);
}

void InstallQuietLog()
{
    // The handlers are installed once per process, however many engines or driver lists are made.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, QuietLog, nullptr);
    });
}

bool IsFile(const std::string& path)
{
    struct stat st { };
    // An empty path, a missing entry, a directory or any other non-regular entry does not count.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}   // namespace

int64_t FrameOfScaled(__int128 scaled, double sampleRate)
{
    // The rate is rounded to whole frames per second and the result rounds half up: 0.5 s,
    // 96000000000, at 44100 gives 22050. Times of zero or less map to frame 0.
    const __int128 rate = static_cast<__int128>(std::llround(sampleRate));
    const __int128 den = static_cast<__int128>(192) * 1000000000;
    if (scaled <= 0)
        return 0;
    return static_cast<int64_t>((scaled * rate + den / 2) / den);
}

std::string TSynthEngine::FindSoundFont(const std::string& preferred)
{
    // A given path that is not a file yields empty, with no fallback to the usual places.
    if (!preferred.empty())
        return IsFile(preferred) ? preferred : std::string();
    static const char* const places[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",        "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3",
        "/usr/share/sounds/sf3/MuseScore_General.sf3", "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GS.sf2",        "/usr/share/soundfonts/default.sf2",
        "/usr/share/soundfonts/FluidR3_GM.sf2",
    };
    for (const char* p : places)
        if (IsFile(p))
            return p;
    return {};
}

std::vector<std::string> TSynthEngine::AudioDrivers()
{
    InstallQuietLog();
    std::vector<std::string> names;
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings)
        return names;
    fluid_settings_foreach_option(settings, "audio.driver", &names, [](void* data, const char*, const char* option) {
        static_cast<std::vector<std::string>*>(data)->push_back(option);
    });
    // The settings exist only to list the driver options and are freed once the names are copied.
    delete_fluid_settings(settings);
    return names;
}

std::unique_ptr<TSynthEngine> TSynthEngine::Create(const std::string& soundFont, double sampleRate, std::string& error,
                                                   int cores)
{
    InstallQuietLog();
    // On any failure below, returning null destroys the engine, whose destructor frees the
    // settings and synth made so far.
    std::unique_ptr<TSynthEngine> engine(new TSynthEngine());
    engine->SoundFont = FindSoundFont(soundFont);
    if (engine->SoundFont.empty()) {
        error = soundFont.empty() ? "no General MIDI soundfont is installed (install fluid-soundfont-gm or choose one)"
                                  : "the soundfont " + soundFont + " does not exist";
        return nullptr;
    }
    // A rate of zero or less falls back to 44100.
    engine->Rate = sampleRate > 0 ? sampleRate : 44100;
    engine->FluidSettings = new_fluid_settings();
    if (!engine->FluidSettings) {
        error = "cannot create the synthesizer settings";
        return nullptr;
    }
    fluid_settings_setnum(engine->FluidSettings, "synth.sample-rate", engine->Rate);
    fluid_settings_setint(engine->FluidSettings, "synth.midi-channels", 16);
    // The core count is set only above one, so one core keeps FluidSynth's default.
    if (cores > 1)
        fluid_settings_setint(engine->FluidSettings, "synth.cpu-cores", cores);
    engine->Synth = new_fluid_synth(engine->FluidSettings);
    if (!engine->Synth) {
        error = "cannot create the synthesizer";
        return nullptr;
    }
    // The final 1 makes FluidSynth reset the channel presets to the new soundfont.
    if (fluid_synth_sfload(engine->Synth, engine->SoundFont.c_str(), 1) == FLUID_FAILED) {
        error = "the file " + engine->SoundFont + " is not a usable soundfont (.sf2 or .sf3)";
        return nullptr;
    }
    return engine;
}

TSynthEngine::~TSynthEngine()
{
    if (Synth)
        delete_fluid_synth(Synth);
    if (FluidSettings)
        delete_fluid_settings(FluidSettings);
}

void TSynthEngine::Apply(uint32_t message)
{
    const int status = message & 0xFF;
    const int ch = status & 0x0F;
    const int d1 = (message >> 8) & 0x7F;
    const int d2 = (message >> 16) & 0x7F;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(Synth, ch, d1); break;
    case 0x90:
        if (d2 == 0)
            fluid_synth_noteoff(Synth, ch, d1);
        else
            fluid_synth_noteon(Synth, ch, d1, d2);
        break;
    case 0xA0: fluid_synth_key_pressure(Synth, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(Synth, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(Synth, ch, d1); break;
    // Channel pressure carries its value in the first data byte.
    case 0xD0: fluid_synth_channel_pressure(Synth, ch, d1); break;
    // Pitch bend joins the two 7-bit data bytes, low first: 0 and 64 give 8192, the centre.
    case 0xE0: fluid_synth_pitch_bend(Synth, ch, d1 | (d2 << 7)); break;
    default: break;
    }
}

void TSynthEngine::RenderFloat(float* left, float* right, int frames)
{
    if (frames <= 0)
        return;
    // Left and right go to separate buffers, each from offset 0 with stride 1.
    fluid_synth_write_float(Synth, frames, left, 0, 1, right, 0, 1);
    Rendered += frames;
}

void TSynthEngine::RenderS16(int16_t* interleaved, int frames)
{
    if (frames <= 0)
        return;
    // One buffer holds both channels, left at even and right at odd samples, stride 2.
    fluid_synth_write_s16(Synth, frames, interleaved, 0, 2, interleaved, 1, 2);
    Rendered += frames;
}

void TSynthEngine::Silence()
{
    // Channel -1 means every channel; reverb and chorus are switched off so that no effect tail
    // keeps sounding.
    fluid_synth_all_sounds_off(Synth, -1);
    fluid_synth_reverb_on(Synth, -1, 0);
    fluid_synth_chorus_on(Synth, -1, 0);
}

int TSynthEngine::ActiveVoices() const { return fluid_synth_get_active_voice_count(Synth); }

}   // namespace qmmidi
