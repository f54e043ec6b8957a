/*
 * Dynamic markings built from arguments or a stream record. Each of velocity and volume carries a
 * flag saying whether its value was given explicitly.
 */
#include "model/DynamicLevelData.h"

#include "fileio/QKXStream.h"
#include "model/ItemNames.h"
#include "model/NameList.h"

TDynamicLevelData::TDynamicLevelData(int level, int velocity, int volume)
{
    SetLevel(level);
    // A negative value leaves its flag clear and its default in place.
    if (velocity >= 0) {
        VelocitySet = true;
        Velocity = static_cast<uint8_t>(velocity);
    }
    if (volume >= 0) {
        VolumeSet = true;
        Volume = static_cast<uint8_t>(volume);
    }
}

TDynamicLevelData::TDynamicLevelData(TQKXStream& in, int version)
{
    ReadCommon(in, version);
    // Records up to version 3 hold only a position and a level in the low four bits, so both
    // values are marked unset.
    if (version <= 3) {
        SetPosition(in.ReadSignedShort());
        SetLevel(static_cast<int>(in.ReadShort() & 15));
        VelocitySet = false;
        VolumeSet = false;
        Velocity = 255;
        Volume = VolumeUnset;
        return;
    }
    unsigned b;
    // Versions 4 to 10 pack the layout and flags into one short; later versions use a single flag
    // byte. The level is in the low four bits, 0x20 flags velocity and 0x40 flags volume. Bit 0x80
    // hides the item only up to version 9.
    if (version <= 10) {
        const unsigned w = in.ReadShort();
        SetOldLayout(w, 0x10);
        b = w & 0xFF;
        if (version <= 9 && (b & 0x80))
            SetVisibility(VisNever);
    } else {
        b = static_cast<unsigned>(in.GetByte());
    }
    SetLevel(static_cast<int>(b & 15));
    VelocitySet = (b & 0x20) != 0;
    VolumeSet = (b & 0x40) != 0;
    // Both values are read even when their flags are clear.
    Velocity = static_cast<uint8_t>(in.ReadShort() & 0xFF);
    Volume = static_cast<uint8_t>(in.ReadShort() & 0xFF);
}

// Any level outside 0..7 becomes 0.
void TDynamicLevelData::SetLevel(int level) { Level = static_cast<uint8_t>(level >= 0 && level <= 7 ? level : 0); }

const char* TDynamicLevelData::GetLevelName() const { return NameListLookup(DynamicLevelNames, Level); }
const char* TDynamicLevelData::GetDisplayText() const { return NameListLookup(DynamicLevelDisplay, Level); }
