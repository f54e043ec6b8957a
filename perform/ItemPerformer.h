// The performance walk over a staff's items: how each moves the play state
// on, what it sends to the event buffer, and which item plays after it.
// Dispatches on the item type to the play bodies of this folder.
#pragma once

#include "model/PlayStateStep.h"

class TNotatedItem;
class TMidiPlayState;
class TMidiFileBuf;
class TMusicStaff;

class TItemPerformer {
public:
    // Moves the state past the item: the step the audit takes too.
    static void Update(TNotatedItem& item, TMidiPlayState& state) { StepPlayState(item, state); }
    // Sends what the item plays at the state's time; the state is not moved on.
    static void Perform(TNotatedItem& item, TMidiPlayState& state, TMidiFileBuf& events);
    // Index of the item played after the one at index: repeats, special
    // endings and jumps; index + 1 for every other item.
    static int NextIndex(TNotatedItem& item, TMidiPlayState& state, const TMusicStaff& staff, int index);
};
