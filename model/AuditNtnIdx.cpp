/*
 * Walks a staff forward one item at a time and applies each item to a running play state before
 * moving past it. A first ending or a To Coda saves a copy of that state. A later ending or a Coda
 * restores the copy but keeps the current time. Per grace level it also records whether a beam or
 * triplet group stays open past the latest note. Going backwards always replays from the start,
 * and every applied item is counted in the shared work counters.
 */
#include "model/AuditNtnIdx.h"

#include "model/FlowDirection.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/PlayStateStep.h"
#include "model/SongNote.h"
#include "model/SpecialEnding.h"

namespace {

// Everything but the running time.
void RestoreNotation(TMidiPlayState& state, const TMidiPlayState& saved)
{
    // Keeps the running time, so restoring saved notation at an ending or coda never moves time
    // back.
    const int32_t time = state.CurrentTime;
    state = saved;
    state.CurrentTime = time;
}

// Mode value written into the state on every reset.
constexpr int AuditMode = 1;

}   // namespace

TAuditWork& AuditWork()
{
    // Function-local static, created on first call and shared by every audit cursor.
    static TAuditWork work;
    return work;
}

TAuditNtnIdx::TAuditNtnIdx(TMusicStaff* staff) : TNeighborhoodNtnIdx(staff) { Reset(); }

void TAuditNtnIdx::Reset()
{
    TNeighborhoodNtnIdx::Reset();
    State.Reset();
    State.Mode = AuditMode;
    // The copies hold the reset state until an ending or To Coda overwrites them; the flags below
    // keep them from being restored before that.
    EndingCopy = State;
    CodaCopy = State;
    EndingSaved = false;
    CodaSaved = false;
    for (auto& level : Open)
        level[0] = level[1] = false;
}

void TAuditNtnIdx::GoTo(int index)
{
    const int last = LastIndex();
    if (index > last)
        index = last;
    if (index < 0)
        index = 0;
    // The state cannot be unwound, so a target behind the cursor, or a cursor already past the
    // last item, replays from a reset. For example, at index 5, GoTo(3) resets and then steps
    // three times.
    if (index < Index || Index > last)
        Reset();
    while (Index < index)
        Next();
}

void TAuditNtnIdx::Prev()
{
    // Replays from the start, so each step back costs as much as the walk up to it.
    if (Index > 0)
        GoTo(Index - 1);
}

bool TAuditNtnIdx::GetTimeSignature(int& beats, int& exponent) const
{
    // The state always has a signature, so this never fails; the exponent receives the beat unit.
    beats = State.Beats;
    exponent = State.BeatUnit;
    return true;
}

// Kinds outside 0..1 report false rather than indexing out of range.
bool TAuditNtnIdx::GroupOpen(bool grace, int kind) const { return kind >= 0 && kind < 2 && Open[grace ? 1 : 0][kind]; }

void TAuditNtnIdx::ApplyCurrent()
{
    TNotatedItem* item = GetItem();
    if (!item)
        return;
    ++AuditWork().IndexSteps;
    switch (item->GetItemType()) {
    case ItemEnding:
        // Each later ending starts again from the notation saved at the first ending, if one has
        // been seen.
        if (static_cast<TSpecialEnding*>(item)->HasEnding(1)) {
            EndingCopy = State;
            EndingSaved = true;
        } else if (EndingSaved) {
            RestoreNotation(State, EndingCopy);
        }
        break;
    case ItemFlow: {
        const int kind = static_cast<TFlowDirection*>(item)->GetKind();
        // A Coda before any To Coda leaves the state as it is.
        if (kind == FlowCoda && CodaSaved) {
            RestoreNotation(State, CodaCopy);
        } else if (kind == FlowToCoda) {
            CodaCopy = State;
            CodaSaved = true;
        }
        break;
    }
    default:
        if (item->IsSongNote()) {
            const auto* note = static_cast<const TSongNote*>(item);
            bool* open = Open[note->HasAttribute(AttrGrace) ? 1 : 0];
            auto opens = [](int s) { return s == GroupFirst || s == GroupMiddle; };
            // A rest leaves the beam flag unchanged, but it does update the triplet flag. A group
            // counts as open when this note is its first or middle member.
            if (!item->IsRest())
                open[GroupBeam] = opens(note->GetBeam());
            open[GroupTriplet] = opens(note->GetTriplet());
        }
        break;
    }
    // Runs after the saves and restores, so the item itself is then applied to the state that was
    // possibly restored.
    StepPlayState(*item, State);
}

void TAuditNtnIdx::Next()
{
    // Once the cursor has passed the last item, further calls do nothing.
    if (Index > LastIndex())
        return;
    ApplyCurrent();
    TNeighborhoodNtnIdx::Next();
}
