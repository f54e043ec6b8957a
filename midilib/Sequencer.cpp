/*
 * Plays the song's blocks on one of three drivers chosen by Play. ThreadMain runs on the monotonic
 * clock, RenderPeriod runs from a live synthesizer's audio callback, and OfflineMain steps an
 * offline renderer. Mutex guards all shared state. Each driver peeks the timeline, sends due
 * messages through Dispatch, queues block requests and end or error notices in Pending through
 * MaybeRequest, EndSong and FailSong, and hands them to PostPending. PostPending posts them to the
 * owner with Mutex released. Stop halts the driver, then silences the ports or completes the
 * renderer's file.
 */
#include "Sequencer.h"

#include <algorithm>
#include <chrono>

#include "OfflineRenderer.h"
#include "OutputDevice.h"
#include "RealtimeThread.h"
#include "SynthEngine.h"

namespace qmmidi {

namespace {

std::chrono::steady_clock::time_point ToTimePoint(int64_t ns)
{
    // Turns a MonotonicNs value into a steady_clock point for the condition variable's wait_until.
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

}   // namespace

// Stopping joins the worker before the members it uses are destroyed.
TSequencer::~TSequencer() { Stop(); }

bool TSequencer::Play(const TQMMidiNotifyTarget* target, const TPortList& ports, const TQMMidiBlockRecord* block)
{
    // Any previous song is stopped first, even when the new block turns out to be null.
    Stop();
    if (!block) {
        SetLastError("no song to play");
        return false;
    }
    // The clock: an offline renderer's sample count first, then a live
    // synthesizer's audio, else the sequencer's own thread.
    std::shared_ptr<TOutputDevice> master;
    bool any = false;
    for (const auto& p : ports) {
        if (!p)
            continue;
        any = true;
        // A renderer always takes over as master; an audio clock only fills an empty slot. With
        // ports [live synth, renderer] the renderer drives; with [sequencer port, live synth] the
        // synth does.
        if (p->Renderer() && (!master || !master->Renderer()))
            master = p;
        else if (p->AudioClock() && !master)
            master = p;
    }
    if (!any) {
        SetLastError("no output device is open");
        return false;
    }

    TLock lock(Mutex);
    Ports = ports;
    Target = target ? *target : TQMMidiNotifyTarget{};
    Timeline.Reset();
    Notes.Clear();
    Pending.clear();
    StopRequested = false;
    Started = false;
    Ended = false;
    Finished = false;
    Silenced = false;
    RequestOutstanding = false;
    HaveStartFrame = false;
    LastSPP = 0;
    Master = master;
    Clock = nullptr;
    Renderer = master ? master->Renderer() : nullptr;
    // Offline, the block goes to the renderer and the sequencer's own Timeline stays empty.
    if (Renderer) {
        Mode = TMode::Offline;
        Renderer->AddBlock(block);
        Inbox.clear();
        OfflinePosition.store(0);
        SampleRate = Renderer->SampleRate();
        Worker = std::thread([this] { OfflineMain(); });
        return true;
    }
    Timeline.AddBlock(block);
    if (master) {
        Mode = TMode::Audio;
        Clock = master->AudioClock();
        SampleRate = Clock->SampleRate();
        StartMonoNs = MonotonicNs();
        for (const auto& p : Ports)
            if (p)
                p->SongStarted(StartMonoNs);
        Started = true;
        // Queued before attaching, so the first block request goes out in the PostPending below.
        MaybeRequest(StartMonoNs);
        // Released across Attach because the clock may begin calling RenderPeriod, which takes
        // Mutex.
        lock.unlock();
        Clock->Attach(this);
        lock.lock();
        PostPending(lock);
        return true;
    }
    Mode = TMode::Thread;
    Worker = std::thread([this] { ThreadMain(); });
    return true;
}

bool TSequencer::QueueComplete() const { return Renderer ? Renderer->BlocksComplete() : Timeline.BlocksComplete(); }

int64_t TSequencer::QueueRemaining() const { return Renderer ? Renderer->Remaining() : Timeline.Remaining(); }

void TSequencer::Load(const TQMMidiBlockRecord* block)
{
    TLock lock(Mutex);
    // Blocks arriving after the end, or with no song, are dropped.
    if (Mode == TMode::Idle || Ended)
        return;
    // Any answer clears the request, so the next low-water check may ask again.
    RequestOutstanding = false;
    if (Renderer) {
        // The worker takes it between steps.
        std::unique_ptr<TQMMidiBlockRecord> copy;
        // Copied because the worker adds it later, after the caller's block may be gone. Count is
        // clamped, so a Count of -3 copies nothing. A null block stays null as the end mark.
        if (block) {
            copy = std::make_unique<TQMMidiBlockRecord>();
            const int count = std::clamp<int>(block->Count, 0, QM_MIDI_BLOCK_EVENTS);
            copy->Count = static_cast<int16_t>(count);
            std::copy_n(block->Events, count, copy->Events);
        }
        Inbox.push_back(std::move(copy));
        Wake.notify_all();
        return;
    }
    Timeline.AddBlock(block);
    MaybeRequest(MonotonicNs());
    Wake.notify_all();
    PostPending(lock);
}

void TSequencer::Stop()
{
    TLock lock(Mutex);
    if (Mode == TMode::Idle)
        return;
    StopRequested = true;
    Wake.notify_all();
    const TMode mode = Mode;
    TAudioClock* clock = Clock;
    // Unlocked before detaching the clock and joining, since the audio callback and the worker
    // both take Mutex.
    lock.unlock();
    if (mode == TMode::Audio && clock)
        clock->Attach(nullptr);
    if (Worker.joinable()) {
        // On the worker itself, for instance when Stop is called during a notification it posts,
        // joining would wait on itself.
        if (Worker.get_id() == std::this_thread::get_id())
            Worker.detach();
        else
            Worker.join();
    }
    lock.lock();
    // The renderer completes its file; live ports get note and controller silencing, which runs at
    // most once per song.
    if (Renderer)
        Renderer->Stop();
    else
        SilenceLocked();
    Mode = TMode::Idle;
    Ports = TPortList{};
    Master.reset();
    Clock = nullptr;
    Renderer = nullptr;
    Pending.clear();
    Timeline.Reset();
}

// Finished turns true just before the end notice is posted. A caller on another thread blocks on
// PostMutex until that post completes, so "not playing" never comes before the notice. The posting
// thread itself skips the wait, because PostMutex does not allow a thread to take it twice.
bool TSequencer::IsPlaying()
{
    bool told = false;
    {
        TLock lock(Mutex);
        if (Mode == TMode::Idle)
            return false;
        if (!Finished)
            return true;
        told = true;
    }
    // Not playing once the end is in the owner's queue: wait for a post in progress.
    if (told && Poster.load() != std::this_thread::get_id())
        std::lock_guard<TPiMutex> wait(PostMutex);
    return false;
}

int64_t TSequencer::FrameOf(TScaledTime scaled) const { return StartFrame + FrameOfScaled(scaled, SampleRate); }

int32_t TSequencer::GetSPP()
{
    TLock lock(Mutex);
    if (Mode == TMode::Idle)
        return 0;
    if (Mode == TMode::Offline) {
        // LastSPP keeps the reported position from ever going backwards.
        LastSPP = std::max(LastSPP, OfflinePosition.load());
        return LastSPP;
    }
    if (!Started)
        return LastSPP;
    TScaledTime scaled = 0;
    if (Mode == TMode::Thread) {
        scaled = TScaledTime(MonotonicNs() - StartMonoNs) * TicksPerQuarter;
    } else {
        const int64_t frame = Clock->HeardFrame(MonotonicNs());
        if (!HaveStartFrame || frame <= StartFrame)
            return LastSPP;
        // Frames become nanoseconds times ticks-per-quarter, the same unit as the thread branch:
        // at 44100 Hz, 44100 frames give 1e9 * TicksPerQuarter, like one second of monotonic time.
        scaled = TScaledTime(frame - StartFrame) * TicksPerQuarter * 1000000000 / static_cast<int64_t>(SampleRate);
    }
    int32_t tick = Timeline.TickAt(scaled);
    // After the song's end the release tail keeps running, but the position stops at the last
    // tick.
    if (Ended || (Timeline.BlocksComplete() && Timeline.Remaining() == 0))
        tick = std::min(tick, Timeline.EndTick());
    LastSPP = std::max(LastSPP, tick);
    return LastSPP;
}

bool TSequencer::Dispatch(const TTimedMessage& m)
{
    const uint8_t status = m.Event.Status;
    // Only status bytes 0x80 to 0xEF go out; anything else is skipped and counts as success.
    if (status < 0x80 || status >= 0xF0)
        return true;   // channel messages only
    const int port = m.Port();
    const auto& out = Ports[port];
    if (!out)
        return true;
    // Data bytes are masked to 7 bits: status 0x90, data1 60, data2 100 pack to 0x643C90.
    const uint32_t message = status | uint32_t(m.Event.Data1 & 0x7F) << 8 | uint32_t(m.Event.Data2 & 0x7F) << 16;
    // Recorded before any send attempt, so later silencing covers it either way.
    Notes.Note(message, port);
    // Up to 10 tries 100 µs apart while the device is busy. After that the message is dropped but
    // still counts as sent; only QM_MIDI_ERROR fails the song.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const uint16_t rc = out->Send(message, port, m.TimeNs());
        if (rc == QM_MIDI_ERROR)
            return false;
        if (rc != QM_MIDI_NOT_READY)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void TSequencer::MaybeRequest(int64_t nowNs)
{
    // At most one request is outstanding. A new one goes out only while fewer than LowWaterEvents
    // events remain and the end mark has not arrived.
    if (QueueComplete() || RequestOutstanding || QueueRemaining() >= LowWaterEvents)
        return;
    RequestOutstanding = true;
    RequestNs = nowNs;
    Pending.push_back(QM_SEQ_NEXT_BLOCK);
}

bool TSequencer::QueueFinished(int64_t nowNs) const
{
    if (Timeline.BlocksComplete())
        return true;
    // A live request unanswered for RequestGraceNs ends the queue: asked at t, the queue counts as
    // finished at t + 0.5 s.
    return RequestOutstanding && nowNs - RequestNs >= RequestGraceNs;
}

void TSequencer::SilenceLocked()
{
    // Callers hold Mutex. The Silenced flag makes a second call, such as Stop after FailSong, do
    // nothing.
    if (Silenced)
        return;
    Silenced = true;
    std::vector<uint32_t> messages;
    for (int port = 0; port < QM_MIDI_OUT_PORTS; ++port) {
        if (!Ports[port])
            continue;
        messages.clear();
        Notes.SilenceMessages(port, messages);
        for (uint32_t m : messages)
            Ports[port]->Send(m, port, -1);
    }
    Notes.Clear();
}

void TSequencer::EndSong()
{
    // At the natural end only what the song left on is released, so that
    // the last notes ring out.
    if (!Silenced) {
        Silenced = true;
        std::vector<uint32_t> messages;
        for (int port = 0; port < QM_MIDI_OUT_PORTS; ++port) {
            if (!Ports[port])
                continue;
            messages.clear();
            Notes.ReleaseMessages(port, messages);
            for (uint32_t m : messages)
                Ports[port]->Send(m, port, -1);
        }
        // Silenced is set as well, so a later Stop does not cut the ringing notes.
        Notes.ClearKeys();
    }
    Ended = true;
    Pending.push_back(QM_SEQ_SONG_END);
}

void TSequencer::FailSong(const std::string& reason)
{
    SetLastError(reason);
    SilenceLocked();
    Ended = true;
    // The error is queued ahead of the end, so the owner hears it first.
    Pending.push_back(QM_SEQ_ERROR);
    Pending.push_back(QM_SEQ_SONG_END);
}

void TSequencer::PostPending(TLock& lock)
{
    if (Pending.empty())
        return;
    std::vector<uint32_t> values;
    // Swapped out so that notices raised while posting collect for the next call.
    values.swap(Pending);
    const TQMMidiNotifyTarget target = Target;
    // The end counts from the moment it is told; IsPlaying waits for the
    // post in progress, so that "not playing" never overtakes it.
    std::unique_lock<TPiMutex> posting(PostMutex);
    Poster.store(std::this_thread::get_id());
    if (std::find(values.begin(), values.end(), uint32_t(QM_SEQ_SONG_END)) != values.end())
        Finished = true;
    // The owner's Post runs unlocked and may call back into the sequencer; state may have changed
    // when the lock is taken again.
    lock.unlock();
    if (target.Post)
        for (uint32_t v : values)
            target.Post(target.Owner, QM_MIDI_SEQ_MESSAGE, v);
    Poster.store(std::thread::id());
    posting.unlock();
    lock.lock();
}

void TSequencer::ThreadMain()
{
    // The result is ignored: if refused, the thread runs on as an ordinary one.
    MakeThreadRealtime(RealtimePriority);
    TLock lock(Mutex);
    // Stop may already have come before the thread got here.
    if (StopRequested)
        return;
    // The clock starts now that the thread runs at its priority.
    StartMonoNs = MonotonicNs();
    for (const auto& p : Ports)
        if (p)
            p->SongStarted(StartMonoNs);
    Started = true;
    while (!StopRequested && !Ended) {
        const int64_t now = MonotonicNs();
        TTimedMessage m;
        const bool have = Timeline.Peek(m);
        // Peek takes tempo, signature and pause events on the way: ask for
        // more by what is left, whatever kind was taken.
        MaybeRequest(now);
        if (have) {
            const int64_t deadline = StartMonoNs + m.TimeNs();
            // Not yet due: posts, then sleeps until the deadline or until Load or Stop signals
            // Wake.
            if (now < deadline) {
                PostPending(lock);
                if (!StopRequested)
                    Wake.wait_until(lock, ToTimePoint(deadline));
                continue;
            }
            // Everything that is due goes out together.
            bool ok = true;
            // Every message due by now goes out in this pass, so a chord stamped at one time is
            // sent together.
            do {
                ok = Dispatch(m);
                Timeline.Pop();
            } while (ok && Timeline.Peek(m) && StartMonoNs + m.TimeNs() <= now);
            if (!ok) {
                FailSong(GetLastErrorText());
                break;
            }
            MaybeRequest(now);
            PostPending(lock);
            continue;
        }
        if (!QueueFinished(now)) {
            // Waits for the requested block (or gives up on it after the grace).
            PostPending(lock);
            if (!StopRequested)
                Wake.wait_until(lock, ToTimePoint(RequestNs + RequestGraceNs));
            continue;
        }
        // Scaled time is nanoseconds times ticks-per-quarter, so dividing gives the song's end in
        // nanoseconds after the start.
        const int64_t end = StartMonoNs + static_cast<int64_t>(Timeline.EndScaled() / TicksPerQuarter);
        if (now < end) {
            Wake.wait_until(lock, ToTimePoint(end));
            continue;
        }
        EndSong();
    }
    PostPending(lock);
}

void TSequencer::RenderPeriod(TSynthEngine& engine, float* left, float* right, int frames)
{
    TLock lock(Mutex);
    const int64_t periodStart = engine.FramesRendered();
    // Without a live song the period is rendered in one piece.
    if (Mode != TMode::Audio || StopRequested || Ended) {
        lock.unlock();
        engine.RenderFloat(left, right, frames);
        return;
    }
    if (!HaveStartFrame) {
        // The first period rendered after attaching becomes song frame 0.
        StartFrame = periodStart;
        HaveStartFrame = true;
    }
    const int64_t periodEnd = periodStart + frames;
    // Renders from the engine's current count up to frame, at the matching offset in the buffers.
    // A frame already passed renders nothing, so a late event applies at the current position.
    auto renderTo = [&](int64_t frame) {
        if (frame > engine.FramesRendered()) {
            const int64_t offset = engine.FramesRendered() - periodStart;
            engine.RenderFloat(left + offset, right + offset, static_cast<int>(frame - engine.FramesRendered()));
        }
    };
    TTimedMessage m;
    bool ok = true;
    while (ok && Timeline.Peek(m)) {
        // Each message is applied ApplyLeadFrames before its exact frame, and the audio is split
        // there. Later events stay queued for the next period.
        const int64_t applyAt = FrameOf(m.Scaled) - TSynthEngine::ApplyLeadFrames;
        if (applyAt >= periodEnd)
            break;
        renderTo(applyAt);
        ok = Dispatch(m);
        Timeline.Pop();
    }
    renderTo(periodEnd);
    const int64_t now = MonotonicNs();
    if (!ok) {
        FailSong(GetLastErrorText());
    } else {
        MaybeRequest(now);
        if (!Timeline.Peek(m) && QueueFinished(now)) {
            // The end counts once it is heard.
            if (Clock->HeardFrame(now) >= FrameOf(Timeline.EndScaled()))
                EndSong();
        }
    }
    PostPending(lock);
}

void TSequencer::OfflineMain()
{
    TLock lock(Mutex);
    while (!StopRequested) {
        // Blocks move to the renderer only here, under the lock, between steps.
        for (auto& block : Inbox)
            Renderer->AddBlock(block.get());
        Inbox.clear();
        // Offline time does not matter to the request; the 0 is stored only as RequestNs.
        MaybeRequest(0);
        PostPending(lock);
        if (StopRequested)
            break;
        // The renderer is the worker's alone: it renders without the lock.
        lock.unlock();
        const TOfflineRenderer::TStep step = Renderer->Process();
        // Published atomically for GetSPP, which reads it without waiting on the step.
        OfflinePosition.store(Renderer->SongPosition());
        lock.lock();
        if (step == TOfflineRenderer::TStep::Done) {
            Ended = true;
            Pending.push_back(QM_SEQ_SONG_END);
            break;
        }
        if (step == TOfflineRenderer::TStep::Failed) {
            SetLastError(Renderer->Error());
            Ended = true;
            Pending.push_back(QM_SEQ_ERROR);
            Pending.push_back(QM_SEQ_SONG_END);
            break;
        }
        if (step == TOfflineRenderer::TStep::NeedBlock) {
            // Offline time stands still until the next block (or the end mark) arrives.
            MaybeRequest(0);
            PostPending(lock);
            // No timeout offline: it waits until Load delivers a block or the end mark, or Stop is
            // requested.
            Wake.wait(lock, [this] { return StopRequested || !Inbox.empty(); });
        }
    }
    // Posts the final end or error notices left by the loop.
    PostPending(lock);
}

}   // namespace qmmidi
