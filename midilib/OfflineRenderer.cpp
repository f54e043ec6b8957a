/*
 * Renders a song into a 16-bit stereo WAV file on the sample clock instead of wall time. Each
 * Process call takes messages from the timeline, renders at most one chunk of ChunkFrames frames
 * with every channel message applied at its own frame, and writes that chunk. When the queue runs
 * dry before all blocks are known, Process asks for another block. After the song's end it
 * releases held notes and renders a tail until the voices and reverb die away or ten seconds pass,
 * then closes the file. Stop ends early with a short silence, and the first error text found is
 * kept.
 */
#include "OfflineRenderer.h"

#include <sndfile.h>

#include <algorithm>
#include <thread>

#include "OutputDevice.h"

namespace qmmidi {

namespace {

// Limits for the tail after the song: 10 s at most, 300 ms of reverb after the last voice, and 100
// ms of silence after a Stop.
constexpr int64_t MaxTailSeconds = 10;
constexpr int64_t ReverbTailMs = 300;
constexpr int64_t StopTailMs = 100;

}   // namespace

std::unique_ptr<TOfflineRenderer> TOfflineRenderer::Open(const std::string& wavPath, const std::string& soundFont,
                                                         uint32_t sampleRate, std::string& error)
{
    // A rate of 0 means 44100 Hz. Anything outside 8000..192000 Hz is refused before any engine or
    // file is made.
    if (sampleRate == 0)
        sampleRate = 44100;
    if (sampleRate < 8000 || sampleRate > 192000) {
        error = "unsupported sample rate " + std::to_string(sampleRate) + " (8000..192000)";
        return nullptr;
    }
    std::unique_ptr<TOfflineRenderer> r(new TOfflineRenderer());
    // Both cores where there are two: FluidSynth mixes the voices in the same order.
    const int cores = std::clamp<int>(static_cast<int>(std::thread::hardware_concurrency()), 1, 2);
    r->Engine = TSynthEngine::Create(soundFont, sampleRate, error, cores);
    if (!r->Engine)
        return nullptr;
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    r->File = sf_open(wavPath.c_str(), SFM_WRITE, &info);
    if (!r->File) {
        // With no file handle, sf_strerror reports the error of the failed open.
        error = "cannot write " + wavPath + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    r->Path = wavPath;
    // The buffer holds one chunk of interleaved stereo shorts, two per frame.
    r->Buffer.resize(static_cast<size_t>(ChunkFrames) * 2);
    return r;
}

TOfflineRenderer::~TOfflineRenderer() { Close(); }

bool TOfflineRenderer::Close()
{
    std::lock_guard<std::mutex> lock(FileMutex);
    // A second Close only reports whether an error was recorded, so the destructor's Close after
    // an explicit one is harmless.
    if (!File)
        return ErrorText.empty();
    const bool ok = sf_close(File) == 0;
    File = nullptr;
    if (!ok && ErrorText.empty())
        ErrorText = "cannot complete " + Path;
    return ok && ErrorText.empty();
}

void TOfflineRenderer::Send(uint32_t message) { Engine->Apply(message); }

bool TOfflineRenderer::Write(int frames)
{
    if (frames <= 0)
        return true;
    // FileMutex makes writing and closing exclusive, since Close may arrive from another thread
    // while Process or Stop is writing.
    std::lock_guard<std::mutex> lock(FileMutex);
    if (!File) {
        ErrorText = "the WAV file " + Path + " was closed while rendering";
        return false;
    }
    if (sf_writef_short(File, Buffer.data(), frames) != frames) {
        ErrorText = "writing " + Path + " failed: " + sf_strerror(File);
        return false;
    }
    // Written is atomic so that FramesWritten can be read from another thread while rendering goes
    // on.
    Written.fetch_add(static_cast<uint64_t>(frames));
    return true;
}

TOfflineRenderer::TStep TOfflineRenderer::Fail(const std::string& text)
{
    // The first error wins: later calls with another text keep the original reason.
    if (ErrorText.empty())
        ErrorText = text;
    Phase = TPhase::Done;
    Close();
    return TStep::Failed;
}

int32_t TOfflineRenderer::SongPosition() const
{
    const int64_t frames = Engine->FramesRendered();
    // The frames rendered are converted to the timeline's scaled time before asking it for the
    // tick at that point.
    const TScaledTime scaled =
        TScaledTime(frames) * TicksPerQuarter * 1000000000 / static_cast<int64_t>(Engine->SampleRate());
    int32_t tick = Timeline.TickAt(scaled);
    // Once the song phase is over, or everything is loaded and played, the position never runs
    // past the song's end tick.
    if (Phase != TPhase::Song || (Timeline.BlocksComplete() && Timeline.Remaining() == 0))
        tick = std::min(tick, Timeline.EndTick());
    return tick;
}

TOfflineRenderer::TStep TOfflineRenderer::Process()
{
    if (!ErrorText.empty())
        return TStep::Failed;
    if (!File || Phase == TPhase::Done)
        return TStep::Done;
    TSynthEngine& engine = *Engine;
    const int64_t chunkStart = engine.FramesRendered();
    const double rate = engine.SampleRate();
    // renderTo only moves forward and writes into Buffer at the offset of the frames already
    // rendered in this call, so Buffer holds exactly the frames from chunkStart onward.
    auto renderTo = [&](int64_t frame) {
        if (frame > engine.FramesRendered())
            engine.RenderS16(Buffer.data() + (engine.FramesRendered() - chunkStart) * 2,
                             static_cast<int>(frame - engine.FramesRendered()));
    };
    if (Phase == TPhase::Song) {
        TTimedMessage m;
        // A chunk that stopped early for a missing block keeps its ChunkEnd, so the next call
        // finishes the same chunk.
        if (ChunkEnd < 0 || engine.FramesRendered() >= ChunkEnd) {
            // A new chunk: a full one while messages are queued, else up to the song's end.
            if (Timeline.Peek(m)) {
                ChunkEnd = chunkStart + ChunkFrames;
            } else if (!Timeline.BlocksComplete()) {
                return TStep::NeedBlock;   // time stands still until the next block
            } else {
                const int64_t endFrame = FrameOfScaled(Timeline.EndScaled(), rate);
                // At or past the end frame, held notes get their release messages and the tail
                // phase begins. This step writes nothing and reports More.
                if (chunkStart >= endFrame) {
                    // The song is over: release what it left on and let it ring out.
                    std::vector<uint32_t> release;
                    for (int port = 0; port < QM_MIDI_OUT_PORTS; ++port)
                        Notes.ReleaseMessages(port, release);
                    for (uint32_t msg : release)
                        engine.Apply(msg);
                    Notes.Clear();
                    Phase = TPhase::Tail;
                    // Example: at 44100 Hz the tail may run 441000 frames past the song's end.
                    TailLimit = chunkStart + MaxTailSeconds * static_cast<int64_t>(rate);
                    return TStep::More;
                }
                ChunkEnd = std::min(chunkStart + ChunkFrames, endFrame);
            }
        }
        bool needBlock = false;
        for (;;) {
            if (!Timeline.Peek(m)) {
                needBlock = !Timeline.BlocksComplete();
                break;
            }
            // Each message is applied ApplyLeadFrames before its own frame. A message whose frame
            // has already been rendered is applied at once, since renderTo never goes back.
            const int64_t applyAt = FrameOfScaled(m.Scaled, rate) - TSynthEngine::ApplyLeadFrames;
            if (applyAt >= ChunkEnd)
                break;
            renderTo(applyAt);
            const uint8_t status = m.Event.Status;
            // Only channel messages reach the engine and the note tracker. Any other event is
            // popped without effect.
            if (status >= 0x80 && status < 0xF0) {
                const uint32_t message =
                    status | uint32_t(m.Event.Data1 & 0x7F) << 8 | uint32_t(m.Event.Data2 & 0x7F) << 16;
                Notes.Note(message, m.Port());
                engine.Apply(message);
            }
            Timeline.Pop();
        }
        // Without the next block the chunk goes on when it comes.
        if (!needBlock)
            renderTo(ChunkEnd);
        const int frames = static_cast<int>(engine.FramesRendered() - chunkStart);
        if (!Write(frames))
            return Fail(ErrorText);
        // Frames already rendered are written and reported as More. NeedBlock is returned only
        // when this call produced nothing.
        if (needBlock && frames == 0)
            return TStep::NeedBlock;
        return TStep::More;
    }
    // The release tail: until the voices have died away and the reverb with them.
    const int64_t now = engine.FramesRendered();
    // QuietUntil is set only once, the first time no voice sounds, to 300 ms of reverb ahead, for
    // example 13230 frames at 44100 Hz.
    if (engine.ActiveVoices() == 0 && QuietUntil < 0)
        QuietUntil = now + ReverbTailMs * static_cast<int64_t>(rate) / 1000;
    int64_t end = std::min<int64_t>(now + ChunkFrames, TailLimit);
    if (QuietUntil >= 0)
        end = std::min(end, QuietUntil);
    renderTo(end);
    if (!Write(static_cast<int>(end - chunkStart)))
        return Fail(ErrorText);
    // The tail ends at whichever comes first, the ten-second limit or the reverb time, and the
    // file is closed there.
    if (end >= TailLimit || (QuietUntil >= 0 && end >= QuietUntil)) {
        Phase = TPhase::Done;
        if (!Close())
            return Fail(ErrorText);
        return TStep::Done;
    }
    return TStep::More;
}

void TOfflineRenderer::Stop()
{
    if (!File || Phase == TPhase::Done)
        return;
    // Notes still held on every port get silencing messages before the engine itself is silenced.
    std::vector<uint32_t> silence;
    for (int port = 0; port < QM_MIDI_OUT_PORTS; ++port)
        Notes.SilenceMessages(port, silence);
    for (uint32_t msg : silence)
        Engine->Apply(msg);
    Engine->Silence();
    Notes.Clear();
    // A short stretch after the stop, so that the file ends in silence.
    int64_t left = StopTailMs * static_cast<int64_t>(Engine->SampleRate()) / 1000;
    while (left > 0 && ErrorText.empty()) {
        const int n = static_cast<int>(std::min<int64_t>(left, ChunkFrames));
        Engine->RenderS16(Buffer.data(), n);
        if (!Write(n))
            break;
        left -= n;
    }
    // The phase is set to Done before closing, so any later Process or Stop call does nothing
    // more.
    Phase = TPhase::Done;
    Close();
}

}   // namespace qmmidi
