/*
 * Turns the song's event list into the bytes of a format-1 Standard MIDI File. MidiFileBytes walks
 * the events once, in order. Tempo, time signature and key signature events go to one conductor
 * track. Each channel message goes to its own track per port and channel pair, and pauses push
 * every later event back. Each TTrackWriter remembers the time it last wrote so it can emit delta
 * times, and End must be its last call before Bytes is copied into an MTrk chunk behind the MThd
 * header.
 */
#include "perform/MidiFileExport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "perform/MidiFileBuf.h"

namespace {

constexpr uint32_t MaxDelta = 0x0FFFFFFF;   // largest variable-length quantity

class TTrackWriter {
public:
    // Event at an absolute time; times must not go backwards.
    void Begin(int64_t time)
    {
        // Deltas are taken from what was actually written. A time before LastTime (e.g. 90 after
        // 100) writes 0 and lands at 100, and a gap above MaxDelta is cut, so every later event in
        // the track comes earlier than asked.
        int64_t delta = time - LastTime;
        if (delta < 0)
            delta = 0;
        if (delta > MaxDelta)
            delta = MaxDelta;
        LastTime += delta;
        PutVarLen(static_cast<uint32_t>(delta));
    }
    void Byte(int b) { Data.push_back(static_cast<uint8_t>(b)); }
    void Meta(int64_t time, int type, std::initializer_list<int> bytes)
    {
        Begin(time);
        Byte(0xFF);
        Byte(type);
        PutVarLen(static_cast<uint32_t>(bytes.size()));
        for (int b : bytes)
            Byte(b);
    }
    // End-of-track meta event. It never goes before the last written event, so End(0) ends the
    // track at its own last event.
    void End(int64_t time) { Meta(std::max(time, LastTime), 0x2F, {}); }
    const std::vector<uint8_t>& Bytes() const { return Data; }

private:
    void PutVarLen(uint32_t v)
    {
        uint8_t buf[5];
        int n = 0;
        // Seven bits per byte go into buf, least significant group first, with the continuation
        // bit on every group except the lowest. They are then written back in reverse, so 200
        // becomes 0x81 0x48. Five bytes hold any 32-bit value.
        buf[n++] = static_cast<uint8_t>(v & 0x7F);
        while ((v >>= 7) != 0)
            buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
        while (n > 0)
            Data.push_back(buf[--n]);
    }

    std::vector<uint8_t> Data;
    int64_t LastTime = 0;
};

void PutBE(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body)
{
    out.insert(out.end(), id, id + 4);
    PutBE(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

// Data bytes that follow a status byte of each message kind.
int DataBytes(int kind) { return kind == MsgProgramChange || kind == MsgChannelPressure ? 1 : 2; }

void PutMetaEvent(TTrackWriter& track, int64_t time, const TMidiSongEvent& e)
{
    switch (e.GetType()) {
    case EventTempo: {
        uint32_t us = e.GetTempoUs();
        if (us == 0)
            us = 1;
        // Microseconds per quarter note as three big-endian bytes; a zero tempo is written as 1.
        track.Meta(time, 0x51, {int(us >> 16) & 0xFF, int(us >> 8) & 0xFF, int(us) & 0xFF});
        break;
    }
    case EventTimeSignature:
        // 24 MIDI clocks per metronome click, eight 32nds per quarter.
        track.Meta(time, 0x58, {e.GetBeats(), e.GetBeatUnitPower(), 24, 8});
        break;
    case EventKeySignature: {
        // Clamped to seven flats through seven sharps and stored as a two's complement byte, so -3
        // becomes 0xFD.
        const int key = std::clamp(e.GetKey(), -7, 7);
        track.Meta(time, 0x59, {key & 0xFF, e.IsMinorKey() ? 1 : 0});
        break;
    }
    default: break;
    }
}

}   // namespace

std::vector<uint8_t> MidiFileBytes(const TMidiFileBuf& events)
{
    TTrackWriter tempo;
    std::map<std::pair<int, int>, TTrackWriter> channels;   // by port, then channel
    int64_t shift = 0;
    int64_t lastTime = 0;
    const int32_t count = events.EventCount();
    for (int32_t i = 0; i < count; ++i) {
        const TMidiSongEvent& e = events.EventAt(i);
        // Negative event times count as 0, and shift adds the ticks of every pause met so far.
        const int64_t time = std::max<int64_t>(e.Time, 0) + shift;
        switch (e.GetType()) {
        case EventMidi: {
            // A track is made on the first message of its port and channel pair. The map keeps
            // tracks ordered by port, then channel, which is the order they are written.
            auto [it, added] = channels.try_emplace({e.GetPort(), e.GetChannel()});
            TTrackWriter& track = it->second;
            // The new track's first event, at time 0, names its port; tracks on port 0 get none.
            if (added && e.GetPort() != 0)
                track.Meta(0, 0x21, {e.GetPort()});   // output port of the track
            const int kind = e.GetMessageKind();
            track.Begin(time);
            // The status byte is rebuilt from the kind in bits 4-6 and the channel, and the data
            // bytes lose their top bit.
            track.Byte(0x80 | (kind << 4) | e.GetChannel());
            track.Byte(e.Data1 & 0x7F);
            if (DataBytes(kind) == 2)
                track.Byte(e.Data2 & 0x7F);
            break;
        }
        // A pause writes nothing itself. For example, 3 units move every later event 144 ticks on.
        case EventPause: shift += static_cast<int64_t>(e.GetPauseUnits()) * TMidiSongEvent::PauseUnitTicks; break;
        case EventTempo:
        case EventTimeSignature:
        case EventKeySignature: PutMetaEvent(tempo, time, e); break;
        default: break;
        }
        lastTime = std::max(lastTime, time);
    }
    // Pauses at the very end still count as silence.
    lastTime = std::max(lastTime, shift);

    std::vector<uint8_t> out;
    std::vector<uint8_t> header;
    PutBE(header, 1, 2);                                            // format 1
    // The conductor track, written even when it is empty, plus one track per port and channel
    // pair.
    PutBE(header, static_cast<uint32_t>(1 + channels.size()), 2);   // tracks
    PutBE(header, MidiExportDivision, 2);
    PutChunk(out, "MThd", header);

    // The conductor track ends at the latest event time or at the end of trailing pauses,
    // whichever is later.
    tempo.End(lastTime);
    PutChunk(out, "MTrk", tempo.Bytes());
    for (auto& entry : channels) {
        entry.second.End(0);
        PutChunk(out, "MTrk", entry.second.Bytes());
    }
    return out;
}

bool WriteMidiFile(const TMidiFileBuf& events, const char* path)
{
    const std::vector<uint8_t> bytes = MidiFileBytes(events);
    // The whole file is built in memory first. The result is false when the file cannot be opened,
    // not all bytes are written, or closing fails.
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}
