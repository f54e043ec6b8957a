// The offline render of a play buffer: the whole song with its tail, the
// same bytes on every run, idle or with the machine busy, whichever way the
// blocks reach the renderer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../midilib/SoundTestSupport.h"
#include "../midilib/WavReader.h"
#include "mididev/OfflineRender.h"
#include "mididev/SoundSetup.h"
#include "support/DenseSongs.h"

using namespace soundtest;

namespace {

// Frame counts below come from milliseconds as ms * Rate / 1000; for example, 1500 ms is 12000
// frames.
constexpr uint32_t Rate = 8000;   // the lowest rate keeps fifty renders quick

// Returns the whole file as raw bytes, or an empty string if it cannot be opened, so renders can
// be compared byte for byte.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two threads spinning until told to stop, so that rendering competes for the cores.
class TBusyMachine {
public:
    // Each thread increments a volatile counter so the loop is not optimised away; relaxed
    // ordering is enough because the flag is only a stop signal.
    explicit TBusyMachine(int threads)
    {
        for (int i = 0; i < threads; ++i)
            Threads.emplace_back([this] {
                volatile uint64_t x = 0;
                while (!Done.load(std::memory_order_relaxed))
                    x = x + 1;
            });
    }
    ~TBusyMachine()
    {
        // Done must be set before the joins, because a join before it would wait on threads that
        // never leave their loop.
        Done = true;
        for (auto& t : Threads)
            t.join();
    }

private:
    std::atomic<bool> Done{false};
    std::vector<std::thread> Threads;
};

class RenderToWavTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every render needs a General MIDI soundfont, so without one the whole fixture is skipped
        // rather than failed.
        if (FindDefaultSoundFont().empty())
            GTEST_SKIP() << "no General MIDI soundfont installed";
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
        char dir[] = "/tmp/qmrenderXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        Folder = dir;
    }
    void TearDown() override
    {
        // Only the paths listed in Written are removed, and rmdir succeeds only once the folder is
        // empty.
        for (const auto& p : Written)
            unlink(p.c_str());
        if (!Folder.empty())
            rmdir(Folder.c_str());
    }
    // Renders into the fixture folder at Rate and returns the file's bytes; a failed render fails
    // the test but the file is still read, and out, if given, receives the result with its frame
    // count.
    std::string Render(const TMidiFileBuf& song, const std::string& name, TOfflineRenderResult* out = nullptr)
    {
        TOfflineRenderRequest request;
        request.WavPath = Folder + "/" + name;
        request.SampleRate = Rate;
        // The path is recorded before rendering so that TearDown also removes a file left by a
        // failed render.
        Written.push_back(request.WavPath);
        const TOfflineRenderResult r = RenderToWav(song, request);
        EXPECT_TRUE(r.Ok) << r.Error;
        if (out)
            *out = r;
        return ReadAll(request.WavPath);
    }
    std::string Folder;
    std::vector<std::string> Written;
};

}   // namespace

TEST_F(RenderToWavTest, DenseSongOfManyBlocksRendersWhole)
{
    TMidiFileBuf song(16);
    MakeDenseSong(song, 20);
    // At least 20 filled blocks, so the render passes through many block hand-overs.
    ASSERT_GE(song.GetCurrentBlock(), 20);
    TOfflineRenderResult first;
    const std::string reference = Render(song, "first.wav", &first);
    const TWav wav = ReadWav(Folder + "/first.wav");
    ASSERT_TRUE(wav.Ok);
    // The whole song, then a release tail that dies away within the limit.
    const int64_t songFrames = int64_t(song.GetDurationMs()) * Rate / 1000;
    EXPECT_GE(wav.Frames(), songFrames);
    // The tail must end within 11 s of the song's end; for example, a 30000 ms song gives 240000
    // frames and allows at most 327999.
    EXPECT_LT(wav.Frames(), songFrames + 11 * int64_t(Rate));
    // The frame count in the result must match the file.
    EXPECT_EQ(uint64_t(wav.Frames()), first.Frames);
    EXPECT_GT(wav.Peak(), 1000);
}

TEST_F(RenderToWavTest, SongOfSeveralBlocksGivesTheSameBytesFiftyTimes)
{
    TMidiFileBuf song(16);
    MakeDenseSong(song, 2, 5);
    const std::string reference = Render(song, "first.wav");
    // 44 bytes is the size of a plain WAV header, so a larger file holds samples.
    ASSERT_GT(reference.size(), 44u);
    for (int run = 1; run < 50; ++run)
        ASSERT_EQ(Render(song, "again.wav"), reference) << "run " << run;
}

TEST_F(RenderToWavTest, SameBytesWhenTheMachineIsBusyAndWhenBlocksArriveOnRequest)
{
    TMidiFileBuf song(16);
    MakeDenseSong(song, 20, 7);
    const std::string idle = Render(song, "idle.wav");
    {
        // Two spinning threads compete with the renderer, yet the bytes must equal the idle
        // render, so the output cannot depend on wall-clock timing.
        TBusyMachine busy(2);
        EXPECT_EQ(Render(song, "busy.wav"), idle);
    }
    // The same song through Play and block requests, answered late on a busy machine.
    TInstance inst;
    const std::string path = Folder + "/played.wav";
    Written.push_back(path);
    TQMMidiHandle h = 0;
    // The offline output is opened directly rather than through RenderToWav, so that the same song
    // reaches it through Play and block requests.
    ASSERT_EQ(QMOfflineOpen(&h, path.c_str(), nullptr, Rate), QM_MIDI_OK);
    TBusyMachine busy(2);
    TNotifyQueue queue;
    const TQMMidiNotifyTarget target = queue.Target();
    const TQMMidiPlayInfo info = PlayInfo(h);
    ASSERT_NE(Play(inst.Get(), &target, &info, song.GetBlock(0)->Record()), 0u);
    int next = 1;
    bool ended = false;
    while (!ended) {
        const uint32_t v = queue.Wait(std::chrono::seconds(60));
        ASSERT_NE(v, 0u) << "no word from the renderer";
        if (v == QM_SEQ_NEXT_BLOCK) {
            // Answers are held back by 0, 5 or 10 ms in turn (next % 3 * 5), so blocks arrive at
            // different delays.
            std::this_thread::sleep_for(std::chrono::milliseconds(next % 3 * 5));
            // Once every block has been handed over, further requests are answered with nullptr,
            // meaning no more blocks.
            Load(inst.Get(), next <= song.GetCurrentBlock() ? song.GetBlock(next++)->Record() : nullptr);
        }
        // Only QM_SEQ_SONG_END ends the loop, and an error notification fails the test.
        ended = v == QM_SEQ_SONG_END;
        EXPECT_NE(v, uint32_t(QM_SEQ_ERROR));
    }
    EXPECT_EQ(IsPlaying(inst.Get()), 0u);
    Stop(inst.Get());
    QMmidiOutClose(h);
    // The played file must equal the idle RenderToWav output byte for byte.
    EXPECT_EQ(ReadAll(path), idle);
}

TEST_F(RenderToWavTest, LongRunsOfSignaturesRenderToTheEnd)
{
    TMidiFileBuf song(16);
    MakeRestsAndSignatures(song, 4, 1500, 2000);
    ASSERT_GE(song.GetCurrentBlock(), 5);
    Render(song, "rests.wav");
    const TWav wav = ReadWav(Folder + "/rests.wav");
    ASSERT_TRUE(wav.Ok);
    // The last note sounds at the very end of the song.
    const int64_t lastNote = int64_t(song.GetDurationMs()) * Rate / 1000;
    EXPECT_GE(wav.Frames(), lastNote);
    // The search starts Rate / 100 frames (80 at 8000 Hz, so 10 ms) before the song's end, and the
    // loud frame it finds must not lie before that start, so the final note is heard at the end.
    EXPECT_GE(wav.FirstFrameAbove(500, lastNote - Rate / 100), lastNote - Rate / 100);
}

TEST_F(RenderToWavTest, CancelStopsAndLeavesNoFile)
{
    TMidiFileBuf song(16);
    MakeDenseSong(song, 4);
    TOfflineRenderRequest request;
    request.WavPath = Folder + "/cancelled.wav";
    request.SampleRate = Rate;
    int calls = 0;
    // The callback returns false on its third call, which must cancel the render; any fraction
    // outside 0..1 fails the test.
    request.Progress = [&](double fraction) {
        EXPECT_GE(fraction, 0.0);
        EXPECT_LE(fraction, 1.0);
        return ++calls < 3;
    };
    const TOfflineRenderResult r = RenderToWav(song, request);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("cancel"), std::string::npos) << r.Error;
    // Exactly three calls: the renderer asks no more once it has been cancelled.
    EXPECT_EQ(calls, 3);
    // access fails for a missing file, so a nonzero result means the cancelled render left no WAV
    // behind.
    EXPECT_NE(access(request.WavPath.c_str(), F_OK), 0);
}

TEST_F(RenderToWavTest, OnsetsStayWithinHalfABlockAfterLongStretchesOfTempoChanges)
{
    // A note at the start, and the same note after two minutes of 600 tempo
    // changes and pauses: the second onset lies where the schedule says, give
    // or take half of the synthesizer's 64-frame block.
    auto onsetOf = [&](bool late, int64_t& idealFrame) {
        TMidiFileBuf song(16);
        song.Allocate(2);
        int32_t tick = 0;
        if (late)
            for (int i = 0; i < 600; ++i, tick += 80) {
                song.AddTempo(tick, 90 + i * 7 % 83);   // 90..172 BPM
                if (i % 50 == 49)
                    song.AddPause(tick + 5, 3);
            }
        TMidiSongEvent program;
        program.SetMessage(MsgProgramChange, 0, 0, 0, 0);
        song.Add(program);
        AddNote(song, tick, 96, 0, 72);
        const std::vector<TScheduled> schedule = Schedule(song);
        // Defaults to the frame of the last scheduled event, then takes the note on's frame
        // instead, rounded to nearest by adding half a second in ns before dividing; for example,
        // 1000062500 ns × 8000 gives 8000.5 frames, which becomes 8001.
        idealFrame = schedule.back().Ns * int64_t(Rate) / 1000000000;   // the note off is later
        for (const auto& s : schedule)
            if ((s.Message & 0xF0) == 0x90)
                idealFrame = (s.Ns * int64_t(Rate) + 500000000) / 1000000000;
        Render(song, late ? "late.wav" : "early.wav");
        const TWav wav = ReadWav(Folder + (late ? "/late.wav" : "/early.wav"));
        return wav.Ok ? wav.FirstFrameAbove(100) : -1;
    };
    int64_t idealEarly = 0, idealLate = 0;
    const int64_t early = onsetOf(false, idealEarly);
    const int64_t late = onsetOf(true, idealLate);
    ASSERT_GE(early, 0);
    // The late note must lie beyond 100 seconds of frames, proving that the tempo changes really
    // moved it.
    ASSERT_GT(idealLate, 100 * int64_t(Rate));
    ASSERT_GE(late, 0);
    // Comparing differences cancels any fixed delay before the detected onset; 32 frames is half
    // of the synthesizer's 64-frame block.
    EXPECT_NEAR(double(late - early), double(idealLate - idealEarly), 32.0);
}
