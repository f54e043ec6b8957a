// Notes, pedals and channels the song has used on each port, so that a stop
// or an error leaves nothing sounding.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "qmmidi/MidiLibTypes.h"

namespace qmmidi {

class TSoundingNotes {
public:
    void Clear();
    // Forgets the keys and pedals; the channels stay counted as used.
    void ClearKeys();
    void Note(uint32_t message, int port);
    // Note-offs for the keys on and pedal off where it is down, by port.
    void ReleaseMessages(int port, std::vector<uint32_t>& out) const;
    // ReleaseMessages, then All Sound Off and Reset All Controllers on every
    // channel the port used.
    void SilenceMessages(int port, std::vector<uint32_t>& out) const;
    bool AnySounding() const;
    uint16_t UsedChannels(int port) const { return Used[port]; }

private:
    std::array<std::bitset<16 * 128>, QM_MIDI_OUT_PORTS> Keys;
    std::array<uint16_t, QM_MIDI_OUT_PORTS> Pedals{};
    std::array<uint16_t, QM_MIDI_OUT_PORTS> Used{};
};

}   // namespace qmmidi
