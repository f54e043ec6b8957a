/*
 * Routes each notated item to its play body by item type. Perform casts the item to its concrete
 * model class and calls the matching Perform function, which writes into the event buffer without
 * moving the state. NextIndex asks bar lines, special endings and flow directions where play goes
 * on, and steps to the next index for everything else. Item types with no case in Perform send
 * nothing.
 */
#include "perform/ItemPerformer.h"

#include "model/BarLineData.h"
#include "model/ChordData.h"
#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/FlowDirection.h"
#include "model/GenericControl.h"
#include "model/KeyData.h"
#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/PatchData.h"
#include "model/RestNote.h"
#include "model/SpecialEnding.h"
#include "model/SustainPedal.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"
#include "model/TimeSignatureData.h"
#include "perform/ItemPerform.h"
#include "perform/PlayFlow.h"

// The static casts hold only while GetItemType names the item's real class. Chords and rest chords
// go through non-const references because their play bodies take them that way; a patch item hands
// over only its patch info.
void TItemPerformer::Perform(TNotatedItem& item, TMidiPlayState& state, TMidiFileBuf& events)
{
    switch (item.GetItemType()) {
    case ItemKey: PerformKey(static_cast<const TKeyData&>(item), state, events); break;
    case ItemTimeSig: PerformTimeSignature(static_cast<const TTimeSignatureData&>(item), state, events); break;
    case ItemPatch: PerformPatch(static_cast<const TPatchData&>(item).GetPatchInfo(), state, events); break;
    case ItemTempo: PerformTempo(static_cast<const TTempoData&>(item), state, events); break;
    case ItemTempoVariance: PerformTempoVariance(static_cast<const TTempoVariance&>(item), state, events); break;
    case ItemDynamic: PerformDynamicLevel(static_cast<const TDynamicLevelData&>(item), state, events); break;
    case ItemDynamicVariance: PerformDynamicVariance(static_cast<const TDynamicVariance&>(item), state, events); break;
    case ItemControl: PerformControl(static_cast<const TGenericControl&>(item), state, events); break;
    case ItemPedal: PerformPedal(static_cast<const TSustainPedal&>(item), state, events); break;
    case ItemNote: PerformNote(static_cast<const TMusicNote&>(item), state, events); break;
    case ItemChord: PerformChord(static_cast<TChordData&>(item), state, events); break;
    case ItemRestChord: PerformRestChord(static_cast<TRestChord&>(item), state, events); break;
    default: break;
    }
}

// A caller walking a staff gets index + 1 for every ordinary item. Only bar lines, endings and
// flow directions can send play back or ahead, and they receive the state and the staff to decide
// where.
int TItemPerformer::NextIndex(TNotatedItem& item, TMidiPlayState& state, const TMusicStaff& staff, int index)
{
    switch (item.GetItemType()) {
    case ItemBarLine: return NextBarLinePlayIndex(static_cast<const TBarLineData&>(item), state, staff, index);
    case ItemEnding: return NextEndingPlayIndex(static_cast<const TSpecialEnding&>(item), state, staff, index);
    case ItemFlow: return NextFlowPlayIndex(static_cast<const TFlowDirection&>(item), state, staff, index);
    default: return index + 1;
    }
}
