/*
 * Implements the sound tests' helpers. PlayToEnd drives the block hand-over protocol: it starts
 * block 0 with Play, loads each further block when the queue reports QM_SEQ_NEXT_BLOCK, and stops
 * the instance at song end or at the deadline. Schedule recomputes each message's due time in long
 * double arithmetic, independently of the library's integer timeline. HangingNotes replays a
 * capture log to count notes and pedals left on. The remaining helpers append note and controller
 * events, and count this process's threads from /proc.
 */
#include "SoundTestSupport.h"

#include <dirent.h>

#include <map>

namespace soundtest {

TPlayResult PlayToEnd(TQMMidiInstance* inst, const TQMMidiPlayInfo& info, const TMidiFileBuf& song,
                      std::chrono::milliseconds timeout)
{
    TPlayResult r;
    TNotifyQueue queue;
    const TQMMidiNotifyTarget target = queue.Target();
    r.Started = Play(inst, &target, &info, song.GetBlock(0)->Record()) != 0;
    // If Play fails, the function returns without calling Stop and with no counts.
    if (!r.Started)
        return r;
    int next = 1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Waiting at most 100 ms lets the loop check the deadline even when no notification
        // arrives.
        const uint32_t v = queue.Wait(std::chrono::milliseconds(100));
        if (v == QM_SEQ_NEXT_BLOCK) {
            ++r.Requests;
            // Requests after the last block are counted but not answered, so Requests may exceed
            // Loads.
            if (next <= song.GetCurrentBlock()) {
                Load(inst, song.GetBlock(next++)->Record());
                ++r.Loads;
            }
        } else if (v == QM_SEQ_SONG_END) {
            r.Ended = true;
            break;
        }
    }
    // Stop runs after the song ends and after a timeout alike, so the instance never keeps playing
    // past the call.
    Stop(inst);
    return r;
}

std::vector<TScheduled> Schedule(const TMidiFileBuf& song)
{
    // Plain floating point on purpose: a different route to the same times.
    std::vector<TScheduled> out;
    long double anchorNs = 0;
    int32_t anchorTick = 0;
    long double usPerQuarter = 500000;
    for (int32_t i = 0; i < song.EventCount(); ++i) {
        const TMidiSongEvent& e = song.EventAt(i);
        // There are 192 ticks per quarter. For example, tick 96 at 500000 us per quarter is 96 x
        // 500000 x 1000 / 192 = 250000000 ns.
        const long double atNs = anchorNs + (e.Time - anchorTick) * usPerQuarter * 1000.0L / 192.0L;
        // Tempos of 0 are skipped, in the same way the timeline keeps the tempo already in force.
        if (e.GetType() == EventTempo && e.GetTempoUs() > 0) {
            anchorNs = atNs;
            anchorTick = e.Time;
            usPerQuarter = e.GetTempoUs();
        } else if (e.GetType() == EventPause) {
            // Each pause unit is 48 ticks at the current tempo. The pause moves the anchor later
            // while the tick stays the same, so later events shift by the pause length.
            anchorNs = atNs + e.GetPauseUnits() * 48 * usPerQuarter * 1000.0L / 192.0L;
            anchorTick = e.Time;
        } else if (e.IsMessage()) {
            out.push_back({static_cast<int64_t>(atNs), e.GetShortMessage() & 0xFFFFFF, e.GetPort()});
        }
    }
    return out;
}

int HangingNotes(const std::vector<TQMMidiCaptureRecord>& records)
{
    // The key is (port x 16 + channel) x 256 + key, with slot 128 for the sustain pedal. For
    // example, port 0, channel 3, key 70 gives 838.
    std::map<int, bool> on;   // port, channel, key / pedal
    for (const auto& r : records) {
        const int status = r.Message & 0xFF;
        const int d1 = (r.Message >> 8) & 0x7F;
        const int d2 = (r.Message >> 16) & 0x7F;
        const int ch = status & 0x0F;
        const int base = (r.Port * 16 + ch) * 256;
        // A note on with velocity 0 leaves the note off, the same as a note off message.
        if ((status & 0xF0) == 0x90)
            on[base + d1] = d2 > 0;
        else if ((status & 0xF0) == 0x80)
            on[base + d1] = false;
        else if ((status & 0xF0) == 0xB0 && d1 == 64)
            on[base + 128] = d2 >= 64;
    }
    int hanging = 0;
    for (const auto& [key, sounding] : on)
        hanging += sounding ? 1 : 0;
    return hanging;
}

void AddNote(TMidiFileBuf& song, int32_t tick, int32_t length, int channel, int key, int port)
{
    TMidiSongEvent on;
    on.Time = tick;
    on.SetMessage(MsgNoteOn, port, channel, key, 100);
    song.Add(on);
    TMidiSongEvent off;
    off.Time = tick + length;
    off.SetMessage(MsgNoteOff, port, channel, key, 0);
    song.Add(off);
}

void AddControl(TMidiFileBuf& song, int32_t tick, int channel, int controller, int value, int port)
{
    TMidiSongEvent e;
    e.Time = tick;
    e.SetMessage(MsgControlChange, port, channel, controller, value);
    song.Add(e);
}

int ThreadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.' ? 1 : 0;
        closedir(d);
    }
    return n;
}

}   // namespace soundtest
