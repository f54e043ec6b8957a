// The sequencer of one library instance: plays the handed-over blocks
// against absolute deadlines on one of three clocks: its own thread on the
// monotonic clock (sequencer ports, capture), the audio clock of the live
// synthesizer, or the sample count of an offline renderer.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RealtimeThread.h"
#include "SongTimeline.h"
#include "SoundingNotes.h"
#include "qmmidi/QMMidiLib.h"

namespace qmmidi {

class TOutputDevice;
class TAudioClock;
class TOfflineRenderer;
class TSynthEngine;

using TPortList = std::array<std::shared_ptr<TOutputDevice>, QM_MIDI_OUT_PORTS>;

class TSequencer {
public:
    // How long a live song waits for an unanswered block request once its
    // queue has run dry before it counts as ended (offline it waits as long
    // as it takes).
    static constexpr int64_t RequestGraceNs = 500'000'000;
    // Requests the next block while fewer events than this are queued.
    static constexpr int64_t LowWaterEvents = 2 * QM_MIDI_BLOCK_EVENTS;
    // Priority asked for the timing thread.
    static constexpr int RealtimePriority = QM_MIDI_SEQUENCER_PRIORITY;

    TSequencer() = default;
    ~TSequencer();
    TSequencer(const TSequencer&) = delete;
    TSequencer& operator=(const TSequencer&) = delete;

    // Starts the song with block 0 on the ports; false (with the reason in
    // the last error) when there is no block or no usable output.
    bool Play(const TQMMidiNotifyTarget* target, const TPortList& ports, const TQMMidiBlockRecord* block);
    // The next block; null marks the end of the song.
    void Load(const TQMMidiBlockRecord* block);
    // Stops and silences what the song started. Waits for the sequencer's
    // thread or audio period to finish.
    void Stop();
    bool IsPlaying();
    int32_t GetSPP();

    // Called by the live synthesizer's audio callback for each period.
    void RenderPeriod(TSynthEngine& engine, float* left, float* right, int frames);

private:
    enum class TMode { Idle, Thread, Audio, Offline };
    using TLock = std::unique_lock<TPiMutex>;

    void ThreadMain();
    void OfflineMain();
    // Sends one message of the song; false when its output is gone.
    bool Dispatch(const TTimedMessage& m);
    void MaybeRequest(int64_t nowNs);
    bool QueueComplete() const;
    int64_t QueueRemaining() const;
    // True when no more events will come: the blocks are complete or, live,
    // the request went unanswered for too long.
    bool QueueFinished(int64_t nowNs) const;
    void SilenceLocked();
    void EndSong();
    void FailSong(const std::string& reason);
    void PostPending(TLock& lock);
    int64_t FrameOf(TScaledTime scaled) const;

    TPiMutex Mutex;
    TPiMutex PostMutex;   // held while notifications go out; taken after Mutex
    std::atomic<std::thread::id> Poster{};
    std::condition_variable_any Wake;
    TMode Mode = TMode::Idle;
    TSongTimeline Timeline;
    TPortList Ports;
    TSoundingNotes Notes;
    TQMMidiNotifyTarget Target{};
    std::vector<uint32_t> Pending;   // notifications to post, outside the lock
    std::thread Worker;
    std::shared_ptr<TOutputDevice> Master;   // the output whose clock drives the song
    TAudioClock* Clock = nullptr;
    TOfflineRenderer* Renderer = nullptr;                     // used by the offline worker alone while it runs
    std::vector<std::unique_ptr<TQMMidiBlockRecord>> Inbox;   // blocks for the worker; null the end
    std::atomic<int32_t> OfflinePosition{0};
    std::atomic<bool> StopRequested{false};
    bool Started = false;
    bool Ended = false;
    bool Finished = false;   // the end has been told
    bool Silenced = false;
    bool RequestOutstanding = false;
    int64_t RequestNs = 0;
    int64_t StartMonoNs = 0;
    bool HaveStartFrame = false;
    int64_t StartFrame = 0;
    double SampleRate = 44100;
    int32_t LastSPP = 0;
};

}   // namespace qmmidi
