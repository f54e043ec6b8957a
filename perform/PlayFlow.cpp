/*
 * Picks the index of the next item to play after a repeat bar line, a special ending or a flow
 * direction, reading and updating the pass counters and jump flags of the play state. The backward
 * and forward searches over the staff count every item they inspect in a per-thread counter. A
 * walker calls TPlayWalkBudget::Start once per staff and Charge once per step. Each charge costs
 * one unit plus the items searched since the previous charge.
 */
#include "perform/PlayFlow.h"

#include "model/BarLineData.h"
#include "model/FlowDirection.h"
#include "model/MidiPlayState.h"
#include "model/MusicStaff.h"
#include "model/SpecialEnding.h"

namespace {

thread_local uint64_t SearchSteps = 0;

const TBarLineData* BarLineAt(const TMusicStaff& staff, int index)
{
    const TNotatedItem* item = staff.ItemAt(index);
    return item && item->GetItemType() == ItemBarLine ? static_cast<const TBarLineData*>(item) : nullptr;
}

// Where a repeat closed at index `a` starts again; a + 1 when the repeat is
// cancelled by the opening of an enclosing section of the other kind.
int RepeatStart(const TMusicStaff& staff, int a, bool local)
{
    bool innerSeen = false;
    // Index 0 is never inspected; when no bounding bar line is found, the repeat goes back to
    // index 1.
    for (int i = a - 1; i > 0; --i) {
        ++SearchSteps;
        const TBarLineData* bar = BarLineAt(staff, i);
        if (!bar)
            continue;
        const int kind = bar->GetKind();
        // For a local repeat, a master repeat closed in between is nested inside it and ignored.
        // An unmatched master open means the local repeat lies across a master section, so it is
        // dropped and play goes on.
        if (local) {
            if (kind == BarLocalRepeatOpen || kind == BarLocalRepeatClose)
                return i + 1;
            if (kind == BarMasterRepeatClose)
                innerSeen = true;
            else if (kind == BarMasterRepeatOpen && !innerSeen)
                return a + 1;
        } else {
            if (kind == BarMasterRepeatOpen || kind == BarSectionOpen || kind == BarSectionClose)
                return i + 1;
            if (kind == BarLocalRepeatClose)
                innerSeen = true;
            else if (kind == BarLocalRepeatOpen && !innerSeen)
                return a + 1;
        }
    }
    return 1;
}

// First flow direction of one of the kinds lo..hi, or -1.
int FirstFlowOfKinds(const TMusicStaff& staff, int lo, int hi)
{
    const int count = staff.ItemCount();
    for (int i = 0; i < count; ++i) {
        ++SearchSteps;
        const TNotatedItem* item = staff.ItemAt(i);
        if (item && item->GetItemType() == ItemFlow) {
            const int kind = static_cast<const TFlowDirection*>(item)->GetKind();
            if (kind >= lo && kind <= hi)
                return i;
        }
    }
    return -1;
}

}   // namespace

uint64_t PlayFlowSearchSteps() { return SearchSteps; }

int NextBarLinePlayIndex(const TBarLineData& bar, TMidiPlayState& state, const TMusicStaff& staff, int index)
{
    switch (bar.GetKind()) {
    case BarLocalRepeatClose:
        // Any nonzero Mode plays straight through local repeats.
        if (state.Mode != 0)
            return index + 1;
        // Once the pass counter reaches the repeat count, the counter is reset and play moves on.
        if (bar.GetRepeatCount() <= state.LocalPass) {
            state.LocalPass = 0;   // the update that follows starts the next section at 1
            return index + 1;
        }
        return RepeatStart(staff, index, true);
    case BarMasterRepeatClose:
        // Master repeats also play on when repeats are suppressed.
        if (state.RepeatsSuppressed || int(state.MasterRepeatCount) <= state.MasterPass)
            return index + 1;
        return RepeatStart(staff, index, false);
    default: return index + 1;
    }
}

int NextEndingPlayIndex(const TSpecialEnding& ending, TMidiPlayState& state, const TMusicStaff& staff, int index)
{
    const int pass = state.MasterPass;
    // Pass 0 plays every ending.
    if (pass == 0)
        return index + 1;
    const unsigned mask = ending.GetEndings();
    bool played;
    // With repeats suppressed, bit 7 alone decides. Otherwise bit pass-1 decides, so passes above
    // 16 match no bit and skip the ending.
    if (state.RepeatsSuppressed)
        played = (mask & 0x80) != 0;
    else
        played = pass > 0 && pass <= 16 && (mask & (1u << (pass - 1))) != 0;
    if (played)
        return index + 1;

    // Skips forward to the next ending, or onto a double bar, section open or master repeat open,
    // or just past a section close or master repeat close.
    const int count = staff.ItemCount();
    for (int i = index + 1; i < count; ++i) {
        ++SearchSteps;
        const TNotatedItem* item = staff.ItemAt(i);
        if (!item)
            continue;
        if (item->GetItemType() == ItemEnding)
            return i;
        if (item->GetItemType() != ItemBarLine)
            continue;
        switch (static_cast<const TBarLineData*>(item)->GetKind()) {
        case BarDouble:
        case BarSectionOpen:
        case BarMasterRepeatOpen: return i;
        case BarSectionClose:
        case BarMasterRepeatClose: return i + 1;
        default: break;
        }
    }
    return index + 1;   // nothing to skip to: the ending plays after all
}

int NextFlowPlayIndex(const TFlowDirection& flow, TMidiPlayState& state, const TMusicStaff& staff, int index)
{
    switch (flow.GetKind()) {
    // Fine ends play only after a jump, by going to the last index.
    case FlowFine: return state.Jumped ? staff.LastIndex() : index + 1;
    case FlowToCoda: {
        // To Coda acts only after a jump with repeats suppressed. It goes to the first coda, or
        // else just past the first flow direction of the kinds FlowDaCapo through FlowDSalFine,
        // which relies on those kinds forming one range.
        if (!state.Jumped || !state.RepeatsSuppressed)
            return index + 1;
        const int coda = FirstFlowOfKinds(staff, FlowCoda, FlowCoda);
        if (coda >= 0)
            return coda;
        const int jump = FirstFlowOfKinds(staff, FlowDaCapo, FlowDSalFine);
        return jump >= 0 ? jump + 1 : index + 1;
    }
    case FlowDaCapo:
    case FlowDCalCoda:
    // Jumps back to index 0 only before the first jump; once Jumped is set, the marking is passed
    // over.
    case FlowDCalFine: return state.Jumped ? index + 1 : 0;
    case FlowDalSegno:
    case FlowDSalCoda:
    case FlowDSalFine: {
        if (state.Jumped)
            return index + 1;
        const int segno = FirstFlowOfKinds(staff, FlowSegno, FlowSegno);
        // Without a segno the marking is passed over.
        return segno >= 0 ? segno : index + 1;
    }
    default: return index + 1;
    }
}

void TPlayWalkBudget::Start(const TMusicStaff& staff)
{
    // For example, a staff of 100 items gets 65536 + 102400 = 167936 units.
    Left = MinWork + uint64_t(staff.ItemCount()) * WorkPerItem;
    SearchMark = SearchSteps;
}

bool TPlayWalkBudget::Charge()
{
    // A step whose searches looked at 50 items costs 51. Once Left runs out it stays 0, so every
    // later call fails.
    const uint64_t cost = 1 + (SearchSteps - SearchMark);
    SearchMark = SearchSteps;
    if (cost > Left) {
        Left = 0;
        return false;
    }
    Left -= cost;
    return true;
}
