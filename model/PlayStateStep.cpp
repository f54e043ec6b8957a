#include "model/PlayStateStep.h"

#include "model/ClefData.h"
#include "model/KeyData.h"
#include "model/MidiPlayState.h"
#include "model/NotatedItem.h"
#include "model/TimeSignatureData.h"

void StepPlayState(TNotatedItem& item, TMidiPlayState& state)
{
    switch (item.GetItemType()) {
    case ItemClef: UpdateClefPlay(static_cast<const TClefData&>(item), state); break;
    case ItemKey: UpdateKeyPlay(static_cast<const TKeyData&>(item), state); break;
    case ItemTimeSig: UpdateTimeSignaturePlay(static_cast<const TTimeSignatureData&>(item), state); break;
    default: item.UpdatePlayState(state); break;
    }
}

void UpdateClefPlay(const TClefData& clef, TMidiPlayState& state)
{
    state.Clef = uint32_t(clef.GetClef()) & 3;
    state.ClefOctave = uint32_t(clef.GetOctaveShift()) & 3;
}

void UpdateKeyPlay(const TKeyData& key, TMidiPlayState& state)
{
    state.KeyFlats = state.BarFlats = uint16_t(key.GetFlats());
    state.KeySharps = state.BarSharps = uint16_t(key.GetSharps());
    state.BarDoubleFlats = 0;
    state.BarDoubleSharps = 0;
}

void UpdateTimeSignaturePlay(const TTimeSignatureData& sig, TMidiPlayState& state)
{
    state.Beats = uint32_t(sig.GetBeats()) & 31;
    state.BeatUnit = uint32_t(sig.GetExponent()) & 7;
}
