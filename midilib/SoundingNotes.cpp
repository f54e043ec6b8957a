/*
 * Tracks, per output port, which keys are down, on which channels the sustain pedal is held and
 * which channels have sent anything, all from the messages passed to Note. The release and silence
 * methods build the messages that undo that state.
 */
#include "SoundingNotes.h"

namespace qmmidi {

void TSoundingNotes::Clear()
{
    for (auto& k : Keys)
        k.reset();
    Pedals.fill(0);
    Used.fill(0);
}

void TSoundingNotes::ClearKeys()
{
    for (auto& k : Keys)
        k.reset();
    Pedals.fill(0);
}

void TSoundingNotes::Note(uint32_t message, int port)
{
    const int status = message & 0xFF;
    const int ch = status & 0x0F;
    const int d1 = (message >> 8) & 0x7F;
    const int d2 = (message >> 16) & 0x7F;
    // Every message marks its channel as used, whatever its kind.
    Used[port] |= uint16_t(1u << ch);
    switch (status & 0xF0) {
    case 0x80: Keys[port].reset(ch * 128 + d1); break;
    // A note-on with velocity 0 counts as a note-off.
    case 0x90: Keys[port].set(ch * 128 + d1, d2 != 0); break;
    case 0xB0:
        if (d1 == 64) {
            if (d2 >= 64)
                Pedals[port] |= uint16_t(1u << ch);
            else
                Pedals[port] &= uint16_t(~(1u << ch));
        } else if (d1 == 120 || d1 == 123) {
            // Controllers 120 and 123 drop every key of the channel; the pedal bit stays as it
            // was.
            for (int k = 0; k < 128; ++k)
                Keys[port].reset(ch * 128 + k);
        }
        break;
    default: break;
    }
}

void TSoundingNotes::ReleaseMessages(int port, std::vector<uint32_t>& out) const
{
    const auto& keys = Keys[port];
    // Keys are indexed ch x 128 + key, so bit 300 gives channel 2, key 44 and the note-off 0x82 |
    // 44 << 8 with velocity 0. Each pedal is released as controller 64 with value 0.
    if (keys.any())
        for (int i = 0; i < 16 * 128; ++i)
            if (keys.test(i))
                out.push_back(uint32_t(0x80 | (i / 128)) | uint32_t(i % 128) << 8);
    for (int ch = 0; ch < 16; ++ch)
        if (Pedals[port] & (1u << ch))
            out.push_back(uint32_t(0xB0 | ch) | 64u << 8);
}

void TSoundingNotes::SilenceMessages(int port, std::vector<uint32_t>& out) const
{
    ReleaseMessages(port, out);
    for (int ch = 0; ch < 16; ++ch)
        if (Used[port] & (1u << ch)) {
            out.push_back(uint32_t(0xB0 | ch) | 120u << 8);   // all sound off
            out.push_back(uint32_t(0xB0 | ch) | 121u << 8);   // reset all controllers
        }
}

bool TSoundingNotes::AnySounding() const
{
    for (int p = 0; p < QM_MIDI_OUT_PORTS; ++p)
        if (Keys[p].any() || Pedals[p])
            return true;
    return false;
}

}   // namespace qmmidi
