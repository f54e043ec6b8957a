// A thousand starts and stops through the MIDI manager at random points of
// songs played from their start or from a later point, some of them
// repeated at their end: after every stop no note is left on, and every
// channel stopped mid-song got All Sound Off and Reset All Controllers.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

#include "../midilib/SoundTestSupport.h"
#include "mididev/MidiManager.h"

using namespace soundtest;

namespace {

// Notes and pedals on six channels; from `from` on, shifted to the start, as
// a play from a later point hands them over.
void MakeSong(TMidiFileBuf& song, int32_t from)
{
    song.Allocate(2);
    song.AddTempo(0, 9600);
    for (int i = 0; i < 240; ++i) {
        const int32_t t = i * 8 - from;
        if (t < 0)
            continue;
        AddNote(song, t, 20 + i % 5 * 8, i % 6, 40 + i % 37);
        if (i % 24 == 0)
            AddControl(song, t, i % 6, 64, 127);
        if (i % 24 == 12)
            AddControl(song, t, i % 6, 64, 0);
    }
}

// Channels with a message after which no All Sound Off and Reset All
// Controllers came, among the records from `first` on.
int ChannelsLeftUnsilenced(const std::vector<TQMMidiCaptureRecord>& records, size_t first)
{
    std::map<int, int> state;   // channel: 0 used, bit 1 sound off seen, bit 2 reset seen
    for (size_t i = first; i < records.size(); ++i) {
        const uint32_t m = records[i].Message;
        const int key = records[i].Port * 16 + (m & 0x0F);
        const int d1 = (m >> 8) & 0x7F;
        if ((m & 0xF0) == 0xB0 && d1 == 120)
            state[key] |= 1;
        else if ((m & 0xF0) == 0xB0 && d1 == 121)
            state[key] |= 2;
        else if ((m & 0xF0) == 0x90 || (m & 0xF0) == 0xB0)
            state[key] = 0;
    }
    int left = 0;
    for (const auto& [key, s] : state)
        left += s == 3 ? 0 : 1;
    return left;
}

}   // namespace

TEST(StopCycles, ThousandStopsAtRandomPointsLeaveNothingOn)
{
    TMidiManager m;
    const std::string capture = "QMPlayer Capture";
    m.UsePorts(&capture, 1);
    QMCaptureClear();
    TMidiFileBuf songs[3] = {TMidiFileBuf(16), TMidiFileBuf(16), TMidiFileBuf(16)};
    MakeSong(songs[0], 0);
    MakeSong(songs[1], 600);
    MakeSong(songs[2], 1700);
    std::mt19937 random(20261213);
    int repeats = 0;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        QMCaptureClear();
        size_t first = 0;
        const TMidiFileBuf& song = songs[random() % 3];
        TNotifyQueue queue;
        m.SetActive(true);
        ASSERT_TRUE(m.Play(queue.Target(), song)) << m.LastError();
        if (random() % 8 == 0) {
            // Play to the end and repeat, as the repeat mode does; stop in the repeat.
            uint32_t v = 0;
            while ((v = queue.Wait(std::chrono::seconds(10))) == QM_SEQ_NEXT_BLOCK)
                m.LoadNextBlock();
            ASSERT_EQ(v, uint32_t(QM_SEQ_SONG_END));
            m.Stop();
            ASSERT_EQ(HangingNotes(ReadCapture()), 0) << "cycle " << cycle;
            first = QMCaptureCount();
            ASSERT_TRUE(m.Play(queue.Target(), song));
            ++repeats;
        }
        // Stop at a random point (the wait only picks the point).
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        m.Stop();
        m.SetActive(false);
        // Ended on its own when its end was told before the stop returned.
        bool stoppedMidSong = true;
        for (uint32_t v = 0; (v = queue.Wait(std::chrono::milliseconds(0))) != 0;)
            stoppedMidSong = stoppedMidSong && v != QM_SEQ_SONG_END;
        const auto records = ReadCapture();
        ASSERT_EQ(HangingNotes(records), 0) << "cycle " << cycle;
        if (stoppedMidSong) {
            ASSERT_EQ(ChannelsLeftUnsilenced(records, first), 0) << "cycle " << cycle;
        }
    }
    EXPECT_GT(repeats, 50);
    EXPECT_FALSE(m.IsPlaying());
}
