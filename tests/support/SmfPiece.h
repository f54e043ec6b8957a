// A MIDI piece written by time: notes as (start, end, key) and meta events
// at absolute ticks, sorted into tracks on Build. Track 0 is the conductor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/SmfWriter.h"

class TSmfPiece {
public:
    explicit TSmfPiece(int division = 192);

    // Starts a new track (named when name is not empty); later events go there.
    TSmfPiece& Track(const std::string& name = "");
    // Back to the conductor track for the next events.
    TSmfPiece& Conductor();
    TSmfPiece& Note(uint32_t start, uint32_t end, int key, int channel = 0, int velocity = 100);
    // Consecutive notes of one length from start: keys, 0 for a rest.
    TSmfPiece& Line(uint32_t start, uint32_t length, const std::vector<int>& keys, int channel = 0);
    TSmfPiece& Tempo(uint32_t at, int bpm);
    TSmfPiece& Time(uint32_t at, int numerator, int power);
    TSmfPiece& Key(uint32_t at, int sharpsFlats);
    TSmfPiece& Program(uint32_t at, int channel, int program);
    // A text event of that meta type (5 lyric, 1 text).
    TSmfPiece& Text(uint32_t at, const std::string& text, int type = 5);

    TSmfBytes Build() const;

private:
    struct TTimed {
        uint32_t Time;
        int Order;   // note-offs first, then meta, then note-ons at one time
        TSmfBytes Bytes;
    };
    std::vector<std::vector<TTimed>> Tracks;
    size_t Current = 0;
    int Division;
};
