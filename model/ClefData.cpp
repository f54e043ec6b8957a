/*
 * Clef items built from arguments or a stream record, with lookups for their names.
 */
#include "model/ClefData.h"

#include "fileio/QKXStream.h"
#include "model/ItemNames.h"
#include "model/NameList.h"

TClefData::TClefData(int clef, int octaveShift)
{
    SetClef(clef);
    SetOctaveShift(octaveShift);
}

TClefData::TClefData(TQKXStream& in, int version)
{
    ReadHeader(in, version);
    SetClef(in.ReadShort());
    // Records before version 4 keep OctaveNone; later ones take the low byte unchecked.
    if (version >= 4)
        OctaveShift = static_cast<uint8_t>(in.ReadShort() & 0xFF);
}

// Any value outside 0..3 becomes treble.
void TClefData::SetClef(int clef) { Clef = static_cast<uint8_t>(clef >= 0 && clef <= 3 ? clef : ClefTreble); }

const char* TClefData::GetClefName() const { return NameListLookup(ClefNames, Clef); }
const char* TClefData::GetOctaveShiftName() const { return NameListLookup(OctaveShiftNames, OctaveShift); }
