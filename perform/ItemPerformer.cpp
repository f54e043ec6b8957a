#include "perform/ItemPerformer.h"

#include "model/KeyData.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/PlayStateStep.h"
#include "model/TimeSignatureData.h"
#include "perform/ItemPerform.h"

void TItemPerformer::Update(TNotatedItem& item, TMidiPlayState& state) { StepPlayState(item, state); }

void TItemPerformer::Perform(TNotatedItem& item, TMidiPlayState& state, TMidiFileBuf& events)
{
    switch (item.GetItemType()) {
    case ItemKey: PerformKey(static_cast<const TKeyData&>(item), state, events); break;
    case ItemTimeSig: PerformTimeSignature(static_cast<const TTimeSignatureData&>(item), state, events); break;
    case ItemClef: break;
    default: item.PerformMidi(state, events); break;
    }
}

int TItemPerformer::NextIndex(TNotatedItem& item, TMidiPlayState& state, const TMusicStaff& staff, int index)
{
    return item.NextPlayIndex(state, const_cast<TMusicStaff&>(staff), index);
}
