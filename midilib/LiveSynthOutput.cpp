/*
 * Keeps one FluidSynth synthesizer and its audio driver behind a process-wide shared pointer,
 * built on the first Acquire from the soundfont, driver, buffer and gain choices set beforehand.
 * Changing any choice drops that pointer, so the next Acquire builds a fresh synthesizer while
 * handles still holding the old one keep playing through it. The driver calls AudioCallback once
 * per period. The callback stamps the period's frame range and monotonic time, which HeardFrame
 * uses to estimate the frame being heard, and lets an attached sequencer render the period.
 * TSynthOutput applies each message straight to the engine.
 */
#include "LiveSynthOutput.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "qmmidi/QMMidiLib.h"
#include "Sequencer.h"

namespace qmmidi {

namespace {

// SharedMutex guards the shared pointer and the four choices below.
std::mutex SharedMutex;
std::shared_ptr<TLiveSynth> SharedSynth;   // kept between plays
std::string SoundFontChoice;
std::string DriverChoice;
int BufferChoice = 0;
int GainChoice = 100;

// Drivers worth trying automatically, in order; jack is left out since it
// may start a server.
const char* const DriverOrder[] = {"pipewire", "pulseaudio", "alsa", "sdl2", "oss"};

// FluidSynth's own default gain, the 100 % of the master volume.
constexpr double DefaultGain = 0.2;

}   // namespace

std::shared_ptr<TLiveSynth> TLiveSynth::Acquire(std::string& error)
{
    std::lock_guard<std::mutex> lock(SharedMutex);
    if (SharedSynth)
        return SharedSynth;
    std::shared_ptr<TLiveSynth> synth(new TLiveSynth());
    synth->SynthEngine = TSynthEngine::Create(SoundFontChoice, 44100, error);
    if (!synth->SynthEngine)
        return nullptr;
    fluid_settings_t* settings = synth->SynthEngine->Settings();
    // The default buffer is 256 * 4 = 1024 frames. A chosen buffer is split over the periods and
    // clamped, so 2000 gives periods of 500 frames and 100 gives 64.
    const int buffer = BufferChoice > 0 ? BufferChoice : PeriodFrames * Periods;
    fluid_settings_setint(settings, "audio.period-size", std::clamp(buffer / Periods, 64, 8192));
    fluid_settings_setint(settings, "audio.periods", Periods);
    // 100 % gives FluidSynth's 0.2 and 150 % gives 0.3. Values outside 0..200 are clamped first.
    fluid_settings_setnum(settings, "synth.gain", DefaultGain * std::clamp(GainChoice, 0, 200) / 100.0);
    // An explicit driver choice wins over QM_AUDIO_DRIVER. The value "auto" in either place means
    // the whole DriverOrder list is tried.
    std::string wanted = DriverChoice;
    if (wanted.empty() || wanted == "auto")
        if (const char* env = std::getenv("QM_AUDIO_DRIVER"))
            wanted = env;
    if (wanted == "auto")
        wanted.clear();
    std::vector<std::string> order;
    if (wanted.empty())
        order.assign(std::begin(DriverOrder), std::end(DriverOrder));
    else
        order.push_back(wanted);
    const std::vector<std::string> offered = TSynthEngine::AudioDrivers();
    for (const std::string& name : order) {
        // Names this FluidSynth build does not offer are skipped without an attempt, and the first
        // driver that opens ends the search.
        if (std::find(offered.begin(), offered.end(), name) == offered.end())
            continue;
        if (fluid_settings_setstr(settings, "audio.driver", name.c_str()) != FLUID_OK)
            continue;
        synth->Driver = new_fluid_audio_driver2(settings, &TLiveSynth::AudioCallback, synth.get());
        if (synth->Driver)
            break;
    }
    if (!synth->Driver) {
        // The three texts tell apart a driver that is not offered, an offered driver that failed,
        // and a failed automatic search. Returning drops synth, which frees the engine.
        if (!wanted.empty() && std::find(offered.begin(), offered.end(), wanted) == offered.end())
            error = "the audio driver '" + wanted + "' is not available";
        else if (!wanted.empty())
            error = "the audio driver '" + wanted + "' could not open an audio output";
        else
            error = "no audio output: the synthesizer could not open any audio driver";
        SetLastError(error);
        return nullptr;
    }
    int periodSize = PeriodFrames, periods = Periods;
    fluid_settings_getint(settings, "audio.period-size", &periodSize);
    fluid_settings_getint(settings, "audio.periods", &periods);
    // The latency in frames that HeardFrame subtracts is period size times count as the settings
    // hold them after the driver opened, 1024 by default.
    synth->Latency = int64_t(periodSize) * periods;
    SharedSynth = synth;
    return synth;
}

void TLiveSynth::ReleaseIdle()
{
    std::shared_ptr<TLiveSynth> synth;
    {
        std::lock_guard<std::mutex> lock(SharedMutex);
        // A use count above one means a handle still holds the synthesizer, so it stays. Moving it
        // out under the lock lets the wait for silence and the destruction run without SharedMutex
        // held.
        if (!SharedSynth || SharedSynth.use_count() > 1)
            return;
        synth = std::move(SharedSynth);
    }
    // Let the release tails ring out before the output closes.
    for (int i = 0; i < 40 && synth->SynthEngine->ActiveVoices() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void TLiveSynth::SetSoundFont(const std::string& path)
{
    // old is declared before the lock, so it is destroyed after the unlock. A previous synthesizer
    // that no handle holds therefore closes its driver outside SharedMutex.
    std::shared_ptr<TLiveSynth> old;
    std::lock_guard<std::mutex> lock(SharedMutex);
    if (SoundFontChoice == path)
        return;
    SoundFontChoice = path;
    // The next open starts a new synthesizer; handles still open keep theirs.
    old = std::move(SharedSynth);
}

void TLiveSynth::SetOptions(const std::string& driver, int bufferFrames, int gainPercent)
{
    // As in SetSoundFont, old carries the previous synthesizer out of the locked region, and
    // identical options leave it running.
    std::shared_ptr<TLiveSynth> old;
    std::lock_guard<std::mutex> lock(SharedMutex);
    if (DriverChoice == driver && BufferChoice == bufferFrames && GainChoice == gainPercent)
        return;
    DriverChoice = driver;
    BufferChoice = bufferFrames;
    GainChoice = gainPercent;
    old = std::move(SharedSynth);
}

TLiveSynth::~TLiveSynth()
{
    if (Driver)
        delete_fluid_audio_driver(Driver);
}

void TLiveSynth::Attach(TSequencer* sequencer)
{
    // Taking RenderMutex makes the change wait for a period that is being rendered, so the
    // callback never switches clients in the middle of a period.
    std::lock_guard<std::mutex> lock(RenderMutex);
    Client = sequencer;
}

int64_t TLiveSynth::HeardFrame(int64_t nowNs) const
{
    const int64_t start = PeriodStart.load();
    const int64_t end = PeriodEnd.load();
    const int64_t mono = PeriodMonoNs.load();
    // Elapsed time is converted to frames and capped at the period's end. For example, with start
    // 44100 at 44100 Hz, 2 ms later gives 44188, under the end of 44356, and subtracting 1024
    // frames of latency yields 43164.
    int64_t frame = start + static_cast<int64_t>((nowNs - mono) * SynthEngine->SampleRate() / 1e9);
    if (frame > end)
        frame = end;
    return frame - Latency;
}

int TLiveSynth::AudioCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[])
{
    auto* self = static_cast<TLiveSynth*>(data);
    // With fewer than two output buffers or no frames asked for, nothing is rendered and the
    // period stamps stay as they were.
    if (nout < 2 || len <= 0)
        return FLUID_OK;
    std::lock_guard<std::mutex> lock(self->RenderMutex);
    TSynthEngine& engine = *self->SynthEngine;
    const int64_t start = engine.FramesRendered();
    // The stamps are stored before rendering, so HeardFrame always measures from the start of the
    // period now playing.
    self->PeriodStart.store(start);
    self->PeriodEnd.store(start + len);
    self->PeriodMonoNs.store(MonotonicNs());
    // Without an attached sequencer the engine renders with only the messages already applied to
    // it.
    if (self->Client)
        self->Client->RenderPeriod(engine, out[0], out[1], len);
    else
        engine.RenderFloat(out[0], out[1], len);
    return FLUID_OK;
}

TSynthOutput::TSynthOutput(uint16_t deviceId, std::shared_ptr<TLiveSynth> synth)
    : TOutputDevice(deviceId, QM_MIDI_TECH_SYNTH), Synth(std::move(synth))
{ }

uint16_t TSynthOutput::Send(uint32_t message, int port, int64_t idealNs)
{
    // The port and ideal time are ignored, and the message is applied to the engine at once.
    Synth->Engine().Apply(message);
    return QM_MIDI_OK;
}

}   // namespace qmmidi
