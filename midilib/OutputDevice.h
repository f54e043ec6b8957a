// An open output device of the library: the built-in synthesizer (live or
// offline), a sequencer port of another program, or the capture output.
#pragma once

#include <cstdint>
#include <string>

namespace qmmidi {

class TSequencer;
class TSynthEngine;
class TOfflineRenderer;

// The sample clock of an output that renders audio: the song is rendered by
// its audio callback, a period at a time.
class TAudioClock {
public:
    virtual ~TAudioClock() = default;
    virtual double SampleRate() const = 0;
    // The frame being heard at a monotonic time.
    virtual int64_t HeardFrame(int64_t nowNs) const = 0;
    // Hands the song to the clock; null detaches and returns once no period
    // is in progress.
    virtual void Attach(TSequencer* sequencer) = 0;
};

class TOutputDevice {
public:
    explicit TOutputDevice(uint16_t deviceId, int technology) : DeviceId(deviceId), Technology(technology) { }
    virtual ~TOutputDevice() = default;
    TOutputDevice(const TOutputDevice&) = delete;
    TOutputDevice& operator=(const TOutputDevice&) = delete;

    // Sends one channel message (status | data1 << 8 | data2 << 16) now.
    // port is the play info slot it goes out on; idealNs its scheduled song
    // time, -1 when sent directly. Returns a status (QM_MIDI_NOT_READY when
    // the device cannot take it at the moment, QM_MIDI_ERROR when it is gone).
    virtual uint16_t Send(uint32_t message, int port, int64_t idealNs) = 0;

    // The audio clock that drives the song on this output, if it has one.
    virtual TAudioClock* AudioClock() { return nullptr; }
    // The offline renderer behind this output, if it is one.
    virtual TOfflineRenderer* Renderer() { return nullptr; }
    // Told at each song start (monotonic nanoseconds).
    virtual void SongStarted(int64_t monoNs) { }
    // The handle is closed: complete what the output writes.
    virtual void Close() { }

    const uint16_t DeviceId;
    const int Technology;
};

// Monotonic clock in nanoseconds.
int64_t MonotonicNs();

// The last failure text of the library, kept for QMGetLastError.
void SetLastError(const std::string& text);
std::string GetLastErrorText();

}   // namespace qmmidi
