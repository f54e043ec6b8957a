/*
 * Collects MIDI events per track at absolute ticks and turns them into a format 1 Standard MIDI
 * File on Build. Each builder call appends a TTimed entry (tick, order rank, raw bytes) to the
 * track selected by Current. Track opens a new track and Conductor switches back to track 0, which
 * the constructor creates. Build stable-sorts a copy of each track by tick, then by rank (note-off
 * 0, meta and program 1, note-on 2). It then turns the ticks into delta times and passes the
 * events to TSmfWriter, each track closed with an end-of-track.
 */
#include "support/SmfPiece.h"

#include <algorithm>

// Tracks(1) creates the conductor track up front, so Current = 0 is valid before any Track call.
TSmfPiece::TSmfPiece(int division) : Tracks(1), Division(division) { }

TSmfPiece& TSmfPiece::Track(const std::string& name)
{
    Tracks.emplace_back();
    Current = Tracks.size() - 1;
    // The name goes into a meta type 3 event at tick 0 on the new track.
    if (!name.empty())
        Text(0, name, 3);
    return *this;
}

TSmfPiece& TSmfPiece::Conductor()
{
    Current = 0;
    return *this;
}

TSmfPiece& TSmfPiece::Note(uint32_t start, uint32_t end, int key, int channel, int velocity)
{
    // With note-on ranked 2 and note-off ranked 0, a note that ends at the same tick another
    // starts is released first after sorting.
    Tracks[Current].push_back({start, 2, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)}});
    Tracks[Current].push_back({end, 0, {uint8_t(0x80 | channel), uint8_t(key), 0}});
    return *this;
}

TSmfPiece& TSmfPiece::Line(uint32_t start, uint32_t length, const std::vector<int>& keys, int channel)
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] > 0)
            Note(start + uint32_t(i) * length, start + uint32_t(i + 1) * length, keys[i], channel);
    return *this;
}

TSmfPiece& TSmfPiece::Tempo(uint32_t at, int bpm)
{
    TSmfBytes bytes = {0xFF, 0x51, 3};
    // The tempo is 60000000 / bpm microseconds per quarter note, stored in three big-endian bytes;
    // 120 bpm gives 500000.
    AppendBigEndian(bytes, uint32_t(60000000 / bpm), 3);
    Tracks[Current].push_back({at, 1, bytes});
    return *this;
}

TSmfPiece& TSmfPiece::Time(uint32_t at, int numerator, int power)
{
    // The clocks per click (24) and 32nds per quarter (8) are fixed; power is the exponent of the
    // denominator, so 2 means a quarter-note beat.
    Tracks[Current].push_back({at, 1, {0xFF, 0x58, 4, uint8_t(numerator), uint8_t(power), 24, 8}});
    return *this;
}

TSmfPiece& TSmfPiece::Key(uint32_t at, int sharpsFlats)
{
    // Through the int8_t cast, flats stay negative, so -2 is stored as 0xFE; the mode byte 0 means
    // major.
    Tracks[Current].push_back({at, 1, {0xFF, 0x59, 2, uint8_t(int8_t(sharpsFlats)), 0}});
    return *this;
}

TSmfPiece& TSmfPiece::Program(uint32_t at, int channel, int program)
{
    Tracks[Current].push_back({at, 1, {uint8_t(0xC0 | channel), uint8_t(program)}});
    return *this;
}

TSmfPiece& TSmfPiece::Text(uint32_t at, const std::string& text, int type)
{
    TSmfBytes bytes = {0xFF, uint8_t(type)};
    AppendVarLen(bytes, uint32_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    Tracks[Current].push_back({at, 1, bytes});
    return *this;
}

TSmfBytes TSmfPiece::Build() const
{
    TSmfWriter writer(1, Division);
    // The loop takes each track by value so Build can stay const while sorting its own copy.
    for (std::vector<TTimed> events : Tracks) {
        std::stable_sort(events.begin(), events.end(), [](const TTimed& a, const TTimed& b) {
            return a.Time != b.Time ? a.Time < b.Time : a.Order < b.Order;
        });
        TSmfTrackWriter& track = writer.AddTrack();
        uint32_t now = 0;
        for (const TTimed& e : events) {
            // Sorting makes each difference non-negative; events at ticks 0, 96, 96 give deltas 0,
            // 96, 0.
            AppendVarLen(track.Bytes, e.Time - now);
            track.Raw(e.Bytes);
            now = e.Time;
        }
        track.EndOfTrack();
    }
    return writer.Build();
}
