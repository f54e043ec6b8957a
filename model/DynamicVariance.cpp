/*
 * Builds dynamic variance items from a kind or from a stream record, and looks up the stored kind
 * in the shared name lists. A stream read takes the common expression layout first and then the
 * kind, whose encoding depends on the file version.
 */
#include "model/DynamicVariance.h"

#include "fileio/QKXStream.h"
#include "model/ItemNames.h"
#include "model/NameList.h"

TDynamicVariance::TDynamicVariance(int kind) : Kind(static_cast<uint8_t>(kind)) { }

TDynamicVariance::TDynamicVariance(TQKXStream& in, int version)
{
    ReadCommon(in, version);
    if (version >= 11) {
        Kind = static_cast<uint8_t>(in.GetByte());
    } else {
        // Before version 11 one word packs the kind in its low seven bits, preserve width in bit 7
        // and the position in the high byte; e.g. 0xF882 gives kind 2, width on, position -8.
        const unsigned w = in.ReadShort();
        Kind = static_cast<uint8_t>(w & 0x7F);
        SetOldLayout(w, 0x80);
    }
}

void TDynamicVariance::SetRamp(int targetVelocity, int startVolume, int endVolume, int span)
{
    TargetVelocity = static_cast<uint8_t>(targetVelocity);
    StartVolume = static_cast<uint8_t>(startVolume);
    EndVolume = static_cast<uint8_t>(endVolume);
    Span = span;
}

const char* TDynamicVariance::GetKindName() const { return NameListLookup(DynamicVarianceNames, Kind); }
const char* TDynamicVariance::GetDisplayText() const { return NameListLookup(DynamicVarianceDisplay, Kind); }
