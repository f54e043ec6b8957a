/*
 * Prepares the MIDI play state and opening events for one staff, and finds which earlier items set
 * the clef, time signature and key in force at a given item. ApplyStaffChannel resets the state
 * and sets channel and device. StartStaffPerformance builds on that and then writes the patch,
 * volume and pan messages. FindStaffContext walks the staff with a fresh state, letting
 * TItemPerformer choose each next index and advance the state, and stops at the target index, a
 * missing item, a spent walk budget or the tick limit.
 */
#include "perform/StaffPerformance.h"

#include <algorithm>

#include "model/MidiPlayState.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "perform/ItemPerform.h"
#include "perform/ItemPerformer.h"
#include "perform/MidiFileBuf.h"
#include "perform/PlayFlow.h"

namespace {

// Standard MIDI controller numbers for channel volume and pan, sent as control changes.
constexpr int VolumeController = 7;
constexpr int PanController = 10;

}   // namespace

void ApplyStaffChannel(const TMusicStaff& staff, TMidiPlayState& state)
{
    // Reset runs first so the channel and device set next are not wiped out.
    state.Reset();
    // Masking keeps channel and device in 0..15, so 17 becomes 1.
    state.Channel = uint32_t(staff.Channel) & 15;
    state.Device = uint32_t(staff.Device) & 15;
}

void StartStaffPerformance(const TMusicStaff& staff, TMidiFileBuf& events, TMidiPlayState& state)
{
    ApplyStaffChannel(staff, state);
    // Transposition is clamped to -32..31, e.g. 40 becomes 31.
    state.Transposition = std::clamp(staff.Transposition, -32, 31);
    // A muted staff or a zero patch sends no patch event.
    if (staff.Muted == 0 && staff.DefaultPatch.Patch != 0)
        PerformPatch(staff.DefaultPatch, state, events);
    // A negative volume or pan sends nothing; values above 127 are clamped to the MIDI data byte
    // limit.
    if (staff.Volume >= 0)
        AddChannelMessage(events, state, 0, MsgControlChange, VolumeController, std::min(staff.Volume, 127));
    if (staff.Pan >= 0)
        AddChannelMessage(events, state, 0, MsgControlChange, PanController, std::min(staff.Pan, 127));
}

TStaffContext FindStaffContext(const TMusicStaff& staff, int index)
{
    TStaffContext context;
    TMidiPlayState state;
    TPlayWalkBudget budget;
    budget.Start(staff);
    int i = 0;
    // The next index comes from NextIndex rather than i + 1, so the walk follows play order, and
    // the item at index itself is never recorded.
    while (i != index) {
        TNotatedItem* item = staff.ItemAt(i);
        if (!item)
            break;
        switch (item->GetItemType()) {
        case ItemClef: context.Clef = i; break;
        case ItemTimeSig: context.TimeSignature = i; break;
        case ItemKey: context.Key = i; break;
        default: break;
        }
        // The next index is taken before Update, so it is computed from the state as it was when
        // the item was reached.
        const int next = TItemPerformer::NextIndex(*item, state, staff, i);
        TItemPerformer::Update(*item, state);
        i = next;
        // Either limit ends a walk that has not reached index; the context found so far is
        // returned.
        if (!budget.Charge() || state.CurrentTime >= TPlayWalkBudget::MaxPlayTicks)
            break;
    }
    return context;
}
