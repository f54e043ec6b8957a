/*
 * Packs each kind of song event into the four bytes Status, Data1, Data2 and Flags. The high
 * nibble of Flags holds the event type and its low nibble the port of a MIDI message. Multi-byte
 * values are stored little-endian starting at Status. The Set methods write these layouts, and the
 * Get methods and SortPriority read them back.
 */
#include "perform/MidiSongEvent.h"

#include <algorithm>

namespace {

constexpr uint32_t UsPerMinute = 60000000;

uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

}   // namespace

void TMidiSongEvent::SetMessageKind(int kind)
{
    // Sets bit 7 and puts the kind in bits 4-6, keeping the channel. Clearing the high nibble of
    // Flags resets the type while the port survives.
    Status = static_cast<uint8_t>(0x80 | ((kind & 7) << 4) | (Status & 0x0F));
    Flags = static_cast<uint8_t>(Flags & 0x0F);
}

void TMidiSongEvent::SetChannel(int channel) { Status = static_cast<uint8_t>((Status & 0xF0) | (channel & 0x0F)); }

void TMidiSongEvent::SetPort(int port) { Flags = static_cast<uint8_t>((Flags & 0xF0) | (port & 7)); }

void TMidiSongEvent::SetData(int data1, int data2)
{
    Data1 = Byte(data1);
    Data2 = Byte(data2);
}

void TMidiSongEvent::SetMessage(int kind, int port, int channel, int data1, int data2)
{
    SetMessageKind(kind);
    SetChannel(channel);
    SetPort(port);
    SetData(data1, data2);
}

void TMidiSongEvent::SetTempo(int bpm)
{
    // Tempos below MinTempoBpm are stored as MinTempoBpm. For example, 120 bpm gives 500000 us,
    // stored as 0x20, 0xA1, 0x07. At 4 bpm, 15000000 us still fits the 24 bits.
    const uint32_t us = UsPerMinute / static_cast<uint32_t>(std::max(bpm, MinTempoBpm));
    Status = Byte(us);
    Data1 = Byte(us >> 8);
    Data2 = Byte(us >> 16);
    Flags = EventTempo << 4;
}

void TMidiSongEvent::SetTimeSignature(int beats, int unitPower)
{
    Status = Byte(beats);
    Data1 = Byte(unitPower);
    Data2 = 0;
    Flags = EventTimeSignature << 4;
}

void TMidiSongEvent::SetKeySignature(int key, bool minor)
{
    // The key goes through int16 as two's complement, so -3 is stored as 0xFD in Status and 0xFF
    // in Data1, and GetKey reads it back as -3.
    const auto k = static_cast<uint16_t>(static_cast<int16_t>(key));
    Status = Byte(k);
    Data1 = Byte(k >> 8);
    Data2 = minor ? 1 : 0;
    Flags = EventKeySignature << 4;
}

void TMidiSongEvent::SetPause(int units)
{
    // The count is stored little-endian across Status and Data1, which is why it is clamped to 16
    // bits.
    const int u = std::clamp(units, 0, 0xFFFF);
    Status = Byte(u);
    Data1 = Byte(u >> 8);
    Data2 = 0;
    Flags = EventPause << 4;
}

bool TMidiSongEvent::IsNoteRelease() const
{
    if (!IsMessage())
        return false;
    const int kind = GetMessageKind();
    return kind == MsgNoteOff || (kind == MsgNoteOn && Data2 == 0);
}

uint32_t TMidiSongEvent::GetTempoUs() const
{
    return static_cast<uint32_t>(Status) | (static_cast<uint32_t>(Data1) << 8) | (static_cast<uint32_t>(Data2) << 16);
}

int TMidiSongEvent::GetBPM() const
{
    if (GetType() != EventTempo)
        return NotATempoBpm;
    // A zero tempo (only from damaged data) reads as the fastest one.
    const uint32_t us = std::max<uint32_t>(GetTempoUs(), 1);
    // A tempo stored at 4 bpm (15000000 us) reads back as 8, not 4.
    return static_cast<int>(std::max<uint32_t>(MinReadBackBpm, UsPerMinute / us));
}

uint32_t TMidiSongEvent::GetShortMessage() const
{
    return static_cast<uint32_t>(Status) | (static_cast<uint32_t>(Data1) << 8) | (static_cast<uint32_t>(Data2) << 16) |
        (static_cast<uint32_t>(Flags) << 24);
}

int TMidiSongEvent::SortPriority() const
{
    if (!IsMessage())
        return 2;
    switch (GetMessageKind()) {
    case MsgNoteOff: return 0;
    case MsgNoteOn: return Data2 == 0 ? 0 : 4;
    case MsgControlChange:
        // A sustain value of exactly 64 counts as lifted.
        if (Data1 == SustainController)
            return Data2 <= 64 ? 1 : 3;
        return 2;
    default: return 2;
    }
}
