/*
 * Produces Standard MIDI File bytes. Helpers encode variable-length and big-endian integers, and
 * TSmfTrackWriter appends events, each preceded by a caller-supplied delta. TSmfWriter::Build
 * emits the MThd header and then one MTrk chunk per track. Its header length, track count and
 * chunk length can be set to values other than the real ones. MakeSmfSong builds a seed-determined
 * song with a conductor tempo map. It returns the bytes together with the note count, tick length
 * and duration that follow from the plan.
 */
#include "support/SmfWriter.h"

#include <algorithm>
#include <cstdio>
#include <map>

// Splits the value into 7-bit groups and writes them most significant first, with bit 7 set on
// every group but the last. For example, 200 (0xC8) becomes 0x81 0x48, and 0 becomes a single
// 0x00.
void AppendVarLen(TSmfBytes& out, uint32_t value)
{
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value && n < 5);
    while (n-- > 0)
        out.push_back(static_cast<uint8_t>(groups[n] | (n ? 0x80 : 0)));
}

void AppendBigEndian(TSmfBytes& out, uint32_t value, int bytes)
{
    // Writes the low `bytes` bytes, most significant first, and drops any higher bits; 500000 with
    // 3 bytes gives 07 A1 20.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

TSmfTrackWriter& TSmfTrackWriter::Message(uint32_t delta, int status, int data1, int data2)
{
    AppendVarLen(Bytes, delta);
    Bytes.push_back(static_cast<uint8_t>(status));
    Bytes.push_back(static_cast<uint8_t>(data1));
    // A negative data2 leaves out the second data byte, as a program change needs.
    if (data2 >= 0)
        Bytes.push_back(static_cast<uint8_t>(data2));
    return *this;
}

TSmfTrackWriter& TSmfTrackWriter::Running(uint32_t delta, int data1, int data2)
{
    AppendVarLen(Bytes, delta);
    // No status byte is written, so the reader reuses the previous one; this is only meaningful
    // after a channel message.
    Bytes.push_back(static_cast<uint8_t>(data1));
    if (data2 >= 0)
        Bytes.push_back(static_cast<uint8_t>(data2));
    return *this;
}

TSmfTrackWriter& TSmfTrackWriter::NoteOn(uint32_t delta, int channel, int key, int velocity)
{
    // The channel is masked to 0..15 so that it cannot spill into the status nibble.
    return Message(delta, 0x90 | (channel & 15), key, velocity);
}

TSmfTrackWriter& TSmfTrackWriter::NoteOff(uint32_t delta, int channel, int key, int velocity)
{
    return Message(delta, 0x80 | (channel & 15), key, velocity);
}

TSmfTrackWriter& TSmfTrackWriter::ProgramChange(uint32_t delta, int channel, int program)
{
    return Message(delta, 0xC0 | (channel & 15), program);
}

TSmfTrackWriter& TSmfTrackWriter::Meta(uint32_t delta, int type, const TSmfBytes& data)
{
    AppendVarLen(Bytes, delta);
    Bytes.push_back(0xFF);
    Bytes.push_back(static_cast<uint8_t>(type));
    // The length is a variable-length number, followed by the payload bytes.
    AppendVarLen(Bytes, static_cast<uint32_t>(data.size()));
    Bytes.insert(Bytes.end(), data.begin(), data.end());
    return *this;
}

TSmfTrackWriter& TSmfTrackWriter::Text(uint32_t delta, int type, const std::string& text)
{
    // The text bytes are written with no terminator; the length field delimits them.
    return Meta(delta, type, TSmfBytes(text.begin(), text.end()));
}

TSmfTrackWriter& TSmfTrackWriter::Tempo(uint32_t delta, uint32_t microseconds)
{
    TSmfBytes d;
    AppendBigEndian(d, microseconds, 3);
    return Meta(delta, 0x51, d);
}

TSmfTrackWriter& TSmfTrackWriter::TimeSignature(uint32_t delta, int numerator, int power, int clocks, int notated32)
{
    return Meta(delta, 0x58,
                {static_cast<uint8_t>(numerator), static_cast<uint8_t>(power), static_cast<uint8_t>(clocks),
                 static_cast<uint8_t>(notated32)});
}

TSmfTrackWriter& TSmfTrackWriter::KeySignature(uint32_t delta, int sharpsFlats, bool minor)
{
    return Meta(delta, 0x59, {static_cast<uint8_t>(static_cast<int8_t>(sharpsFlats)), uint8_t(minor ? 1 : 0)});
}

TSmfTrackWriter& TSmfTrackWriter::SysEx(uint32_t delta, const TSmfBytes& data)
{
    AppendVarLen(Bytes, delta);
    Bytes.push_back(0xF0);
    // The data is written after F0 and its length exactly as given, so any closing F7 must be
    // included in data.
    AppendVarLen(Bytes, static_cast<uint32_t>(data.size()));
    Bytes.insert(Bytes.end(), data.begin(), data.end());
    return *this;
}

// The event is FF 2F 00 after the given delta.
TSmfTrackWriter& TSmfTrackWriter::EndOfTrack(uint32_t delta) { return Meta(delta, 0x2F, {}); }

TSmfTrackWriter& TSmfTrackWriter::Raw(const TSmfBytes& bytes)
{
    Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

TSmfTrackWriter& TSmfWriter::AddTrack()
{
    Tracks.emplace_back();
    return Tracks.back();
}

TSmfBytes TSmfWriter::Build() const
{
    TSmfBytes out = {'M', 'T', 'h', 'd'};
    AppendBigEndian(out, HeaderLength, 4);
    AppendBigEndian(out, static_cast<uint32_t>(Format), 2);
    // A non-negative TrackCountOverride is written in place of the real number of chunks.
    AppendBigEndian(out, static_cast<uint32_t>(TrackCountOverride >= 0 ? TrackCountOverride : int(Tracks.size())), 2);
    // The division is kept as its low 16 bits, so a negative value is stored as its two's
    // complement, for example -1 as 0xFFFF.
    AppendBigEndian(out, static_cast<uint32_t>(Division & 0xFFFF), 2);
    // A HeaderLength above 6 is padded with zero bytes. A smaller one still writes all six fields,
    // so the stated length and the real content differ.
    for (uint32_t i = 6; i < HeaderLength; ++i)
        out.push_back(0);
    for (const TSmfTrackWriter& t : Tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        const uint32_t length =
            t.LengthOverride >= 0 ? static_cast<uint32_t>(t.LengthOverride) : static_cast<uint32_t>(t.Bytes.size());
        AppendBigEndian(out, length, 4);
        out.insert(out.end(), t.Bytes.begin(), t.Bytes.end());
    }
    return out;
}

TSmfBytes WrapInRiff(const TSmfBytes& smf)
{
    auto little = [](TSmfBytes& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    TSmfBytes out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts "RMID", the "data" tag and its 4-byte size (12 bytes) plus the file
    // itself. Both sizes are little-endian.
    little(out, static_cast<uint32_t>(smf.size() + 12));
    out.insert(out.end(), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
    little(out, static_cast<uint32_t>(smf.size()));
    out.insert(out.end(), smf.begin(), smf.end());
    return out;
}

bool WriteSmfFile(const std::string& path, const TSmfBytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs before ok is tested, so the file is closed even when the write fell short.
    return std::fclose(f) == 0 && ok;
}

namespace {

// A small deterministic generator.
struct TLcg {
    uint32_t State;
    uint32_t Next()
    {
        // This is a linear congruential step modulo 2^32. Only the upper 24 bits are returned,
        // because the low bits of such a generator repeat with short periods.
        State = State * 1664525u + 1013904223u;
        return State >> 8;
    }
    // n must be positive. The result is the remainder, in 0..n-1.
    int Below(int n) { return int(Next() % uint32_t(n)); }
};

struct TTimedEvent {
    int64_t Time;
    int Order;   // at one time: releases before starts
    TSmfBytes Bytes;
};

// Sorts events by time, then by order, and writes each one as a delta from the previous event. The
// end-of-track is then delayed so the track ends at endTime, or placed at once if the events
// already reach past it.
void WriteTimed(TSmfTrackWriter& track, std::vector<TTimedEvent>& events, int64_t endTime)
{
    std::stable_sort(events.begin(), events.end(), [](const TTimedEvent& a, const TTimedEvent& b) {
        return a.Time != b.Time ? a.Time < b.Time : a.Order < b.Order;
    });
    int64_t now = 0;
    for (const TTimedEvent& e : events) {
        // After sorting, e.Time - now is never negative, so the cast to uint32_t keeps the delta.
        AppendVarLen(track.Bytes, static_cast<uint32_t>(e.Time - now));
        track.Raw(e.Bytes);
        now = e.Time;
    }
    track.EndOfTrack(static_cast<uint32_t>(std::max<int64_t>(0, endTime - now)));
}

}   // namespace

TSmfSong MakeSmfSong(const TSmfSongPlan& plan)
{
    TSmfSong song;
    // The seed is scrambled by multiplication and an offset before use, so nearby seeds do not
    // start from nearby states.
    TLcg random{plan.Seed * 2654435761u + 17};
    TSmfWriter writer(1, plan.Division);
    const int q = plan.Division;

    // Sections: time signature and tempo.
    static const int Numerators[] = {4, 3, 6, 2, 5};
    static const int Powers[] = {2, 2, 3, 2, 2};
    // Tempos are in microseconds per quarter note.
    static const uint32_t Tempos[] = {500000, 600000, 428571, 750000, 400000};
    struct TSection {
        int64_t Start;
        int Bars;
        int BarTicks;
        int BeatTicks;
        uint32_t Tempo;
    };
    std::vector<TSection> sections;
    int64_t t = 0;
    TSmfTrackWriter& conductor = writer.AddTrack();
    conductor.Text(0, 3, "Generated Song");
    conductor.Text(0, 2, "Test fixture");
    std::vector<TTimedEvent> meta;
    for (int s = 0; s < plan.Sections; ++s) {
        // The five signature and tempo pairs repeat every five sections.
        const int k = s % 5;
        // A beat is q*4 >> power ticks. With a division of 480, power 2 gives a 480-tick quarter
        // and power 3 a 240-tick eighth, so a 6/8 bar is 1440 ticks.
        const int beat = q * 4 >> Powers[k];
        TSection section{t, plan.BarsPerSection, Numerators[k] * beat, beat, Tempos[k]};
        TSmfBytes sig = {0xFF, 0x58, 4, uint8_t(Numerators[k]), uint8_t(Powers[k]), 24, 8};
        TSmfBytes tempo = {0xFF, 0x51, 3};
        AppendBigEndian(tempo, Tempos[k], 3);
        // At the section start, the time signature (order 0) sorts before the tempo (order 1).
        meta.push_back({t, 0, sig});
        meta.push_back({t, 1, tempo});
        sections.push_back(section);
        t += int64_t(section.Bars) * section.BarTicks;
    }
    song.FileTicks = t;
    WriteTimed(conductor, meta, t);
    for (const TSection& s : sections)
        song.DurationMs += double(s.Bars) * s.BarTicks * s.Tempo / plan.Division / 1000.0;

    for (int k = 0; k < plan.Tracks; ++k) {
        // The last track plays drums only when there is more than one track, so a single track is
        // always melodic.
        const bool drums = k == plan.Tracks - 1 && plan.Tracks > 1;
        // Channel 9 is MIDI channel 10; melodic tracks use k % 9, which never reaches 9.
        const int channel = drums ? 9 : k % 9;
        TSmfTrackWriter& track = writer.AddTrack();
        char name[32];
        std::snprintf(name, sizeof name, drums ? "Drums" : "Voice %d", k + 1);
        track.Text(0, 3, name);
        std::vector<TTimedEvent> events;
        events.push_back({0, 1, {uint8_t(0xC0 | channel), uint8_t(drums ? 0 : (k * 8) % 128)}});
        // The lowest melodic key steps through 48, 53, 58, 63 with the track number.
        const int low = 48 + 5 * (k % 4);
        for (const TSection& s : sections) {
            const int64_t end = s.Start + int64_t(s.Bars) * s.BarTicks;
            // Drums play once per beat. Melodic tracks play NotesPerBeat steps per beat, and a
            // step is never shorter than one tick.
            const int step = drums ? s.BeatTicks : std::max(1, s.BeatTicks / plan.NotesPerBeat);
            // Only steps that fit wholly before the section end are played.
            for (int64_t at = s.Start; at + step <= end; at += step) {
                // The first voice sounds to the very end of the song.
                const bool last = k == 0 && &s == &sections.back() && at + 2 * step > end;
                // Random numbers are drawn in a fixed order, so adding or moving a call changes
                // every song made from the same seed.
                if (!drums && !last && random.Below(8) == 0)
                    continue;   // a rest now and then
                const int chordSize = drums ? 2 : 1 + (k == 0 ? random.Below(3) : 0);
                // Drum notes last half a step. Other notes last a full step or three quarters of
                // one, chosen at random, except the final note, which is always full.
                const int64_t length = drums ? step / 2 : last ? step : step - (random.Below(2) ? 0 : step / 4);
                for (int c = 0; c < chordSize; ++c) {
                    const int key = drums ? (c == 0 ? 36 : 42) : low + random.Below(8) + 3 * c;
                    // Velocities lie in 64..123 and are never 0, so each counted note-on is a
                    // sounding note.
                    events.push_back({at, 2, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(64 + random.Below(60))}});
                    events.push_back({at + length, 0, {uint8_t(0x80 | channel), uint8_t(key), 0}});
                    ++song.NoteOns;
                }
                // A rest skips the lyric too, so each lyric sits on a sounded step of the first
                // voice.
                if (plan.Lyrics && k == 0) {
                    const char* syllables[] = {"la-", "la ", "lu ", "li-", "lo "};
                    TSmfBytes lyric = {0xFF, 0x05};
                    const char* text = syllables[random.Below(5)];
                    AppendVarLen(lyric, uint32_t(std::char_traits<char>::length(text)));
                    lyric.insert(lyric.end(), text, text + std::char_traits<char>::length(text));
                    events.push_back({at, 1, lyric});
                }
            }
        }
        // Every track ends at FileTicks, the end of the conductor's tempo map.
        WriteTimed(track, events, song.FileTicks);
    }
    song.Bytes = writer.Build();
    return song;
}
