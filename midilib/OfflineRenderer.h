// The offline renderer: the built-in synthesizer playing a song against its
// own sample clock into a 16-bit stereo WAV file. It is driven only by the
// song's events and by sample counts, so the same song always gives the
// same bytes, however fast the machine and whoever drives it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SongTimeline.h"
#include "SoundingNotes.h"
#include "SynthEngine.h"

typedef struct sf_private_tag SNDFILE;

namespace qmmidi {

class TOfflineRenderer {
public:
    enum class TStep {
        More,        // call again
        NeedBlock,   // the queued events are rendered; the next block is needed
        Done,        // the song and its release tail are written
        Failed       // see Error()
    };
    // Frames rendered at most per step.
    static constexpr int ChunkFrames = 4096;

    ~TOfflineRenderer();
    static std::unique_ptr<TOfflineRenderer> Open(const std::string& wavPath, const std::string& soundFont,
                                                  uint32_t sampleRate, std::string& error);

    // Queues a block; null marks the end of the song.
    void AddBlock(const TQMMidiBlockRecord* block) { Timeline.AddBlock(block); }
    bool BlocksComplete() const { return Timeline.BlocksComplete(); }
    int64_t Remaining() const { return Timeline.Remaining(); }

    // Renders and writes up to ChunkFrames frames.
    TStep Process();
    // Ends the song at once: every note and controller off, a short silent
    // stretch written, the file completed.
    void Stop();
    // Completes the file (later steps write nothing).
    bool Close();

    uint64_t FramesWritten() const { return Written.load(); }
    // Song position in ticks at the frames rendered so far.
    int32_t SongPosition() const;
    double SampleRate() const { return Engine->SampleRate(); }
    const std::string& Error() const { return ErrorText; }
    // A message of the song, applied to the synthesizer now.
    void Send(uint32_t message);

private:
    enum class TPhase { Song, Tail, Done };
    TOfflineRenderer() = default;
    bool Write(int frames);
    TStep Fail(const std::string& text);

    std::unique_ptr<TSynthEngine> Engine;
    std::mutex FileMutex;   // Close may come from another thread while a step writes
    SNDFILE* File = nullptr;
    std::string Path;
    std::string ErrorText;
    TSongTimeline Timeline;
    TSoundingNotes Notes;
    std::vector<int16_t> Buffer;
    TPhase Phase = TPhase::Song;
    std::atomic<uint64_t> Written{0};
    int64_t ChunkEnd = -1;   // end frame of the chunk in progress
    int64_t TailLimit = 0;
    int64_t QuietUntil = -1;
};

}   // namespace qmmidi
