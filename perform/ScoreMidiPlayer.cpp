/*
 * Performs a score by interleaving one cursor per staff: Perform sets each active cursor on its
 * staff and then advances every cursor up to a tick limit that grows by WindowTicks each round, so
 * the staves' events enter the buffer in step, and after each round it passes the earliest staff
 * time to the stage. Each cursor walks its staff's items in play order through StepPast, which
 * ends the cursor (ItemIndex -1) when the order runs out, the walk budget is spent or the time
 * reaches the budget's tick cap. SeekTo uses the same stepping without producing events and
 * records the position it left.
 */
#include "perform/ScoreMidiPlayer.h"

#include <algorithm>

#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/StaffAudit.h"
#include "perform/ItemPerform.h"
#include "perform/ItemPerformer.h"
#include "perform/MidiFileBuf.h"
#include "perform/StaffPerformance.h"

// Resets the index and the previous position; with no staff the state is reset, and PerformUntil
// and SeekTo then return false for this spare cursor.
void TStaffMidiPlayerIndex::SetStaff(TMusicStaff* staff)
{
    Staff = staff;
    ItemIndex = 0;
    PrevItemIndex = 0;
    PrevPass = 0;
    if (Staff) {
        ApplyStaffChannel(*Staff, State);
        Budget.Start(*Staff);
    } else {
        State.Reset();
    }
}

void TStaffMidiPlayerIndex::BeginPerformance(TMidiFileBuf& events)
{
    if (Staff)
        StartStaffPerformance(*Staff, events, State);
}

// Needs a staff; its only caller, SeekTo, has already checked for one. The previous position is
// left alone, so a seek still reports where it started.
void TStaffMidiPlayerIndex::Restart()
{
    ApplyStaffChannel(*Staff, State);
    ItemIndex = 0;
    Budget.Start(*Staff);
}

void TStaffMidiPlayerIndex::StepPast(TNotatedItem& item)
{
    // The next index is taken before Update applies the item to the state.
    const int32_t next = TItemPerformer::NextIndex(item, State, *Staff, ItemIndex);
    TItemPerformer::Update(item, State);
    ItemIndex = next;
    if (!Staff->ItemAt(ItemIndex) || !Budget.Charge() || State.CurrentTime >= TPlayWalkBudget::MaxPlayTicks)
        ItemIndex = -1;
}

bool TStaffMidiPlayerIndex::PerformUntil(TMidiFileBuf& events, int64_t limit)
{
    if (!Staff)
        return false;
    while (ItemIndex >= 0 && State.CurrentTime < limit) {
        TNotatedItem* item = Staff->ItemAt(ItemIndex);
        if (!item) {
            ItemIndex = -1;
            break;
        }
        // On a muted staff, items with notes are not performed but are still stepped past, so the
        // staff's time keeps moving; items without notes are performed.
        if (!(Staff->Muted && item->HasNotes()))
            TItemPerformer::Perform(*item, State, events);
        StepPast(*item);
        // Checked after stepping, so the cursor already points past the item just stored.
        if (PerformanceFull(events))
            break;   // nothing more can be stored
    }
    // A break on a full buffer can still return true, because items are left.
    return ItemIndex >= 0;
}

bool TStaffMidiPlayerIndex::SeekTo(int32_t ticks)
{
    if (!Staff)
        return false;
    const TPlayPosition old = GetPlayPosition();
    // An ended cursor cannot move forward, so a seek to or past its time changes nothing, not even
    // the previous position.
    if (ItemIndex < 0 && ticks >= State.CurrentTime)
        return false;
    PrevItemIndex = old.ItemIndex;
    PrevPass = old.Pass;
    // The walk only goes forward, so seeking back replays from the staff's first item.
    if (ticks < State.CurrentTime)
        Restart();
    while (ItemIndex >= 0) {
        TNotatedItem* item = Staff->ItemAt(ItemIndex);
        if (!item) {
            ItemIndex = -1;
            break;
        }
        // Stops at the item whose span [CurrentTime, CurrentTime + duration) holds ticks; the
        // 64-bit sum cannot overflow. For an item at 384 lasting 192, ticks 500 stops there and
        // 576 steps past it.
        if (int64_t(ticks) < int64_t(State.CurrentTime) + item->GetPlayDuration())
            break;
        StepPast(*item);
    }
    // Compared with the position before this seek.
    return !(GetPlayPosition() == old);
}

TScoreMidiPlayer::TScoreMidiPlayer() { Cursors.reserve(InitialCursors); }

TScoreMidiPlayer::~TScoreMidiPlayer() = default;

void TScoreMidiPlayer::Attach(TMusicScore* score)
{
    Score = score;
    if (!Score)
        return;
    const int staves = Score->StaffCount();
    // Cursors are only added, never removed; those beyond the staff count get no staff below.
    while (int(Cursors.size()) < staves)
        Cursors.push_back(std::make_unique<TStaffMidiPlayerIndex>());
    AuditScore(Score, false);
    for (int i = 0; i < int(Cursors.size()); ++i)
        Cursors[i]->SetStaff(i < staves ? Score->StaffAt(i) : nullptr);
}

// Limited by both the staff count and the cursors made; 0 with no score.
int TScoreMidiPlayer::ActiveCursors() const { return Score ? std::min(Score->StaffCount(), CursorCount()) : 0; }

void TScoreMidiPlayer::Perform(TMidiFileBuf& events)
{
    events.Reset();
    {
        TPerformStage stage(events);
        AddPerformedTempo(events, 0, 120);
        const int staves = ActiveCursors();
        for (int i = 0; i < staves; ++i) {
            Cursors[i]->SetStaff(Score->StaffAt(i));
            Cursors[i]->BeginPerformance(events);
        }
        int64_t limit = 0;
        bool more = staves > 0;
        while (more && !stage.HasOverflowed()) {
            limit += WindowTicks;
            more = false;
            // earliest stays INT64_MAX only when no staff has items left, and the loop then ends.
            // Otherwise empty windows are skipped: with limit 384 and earliest 1500, (1500 - 384)
            // / 384 = 2 windows move limit to 1152, so the next round reaches 1536.
            int64_t earliest = INT64_MAX;
            for (int i = 0; i < staves; ++i) {
                TStaffMidiPlayerIndex& cursor = *Cursors[i];
                if (cursor.PerformUntil(events, limit)) {
                    more = true;
                    earliest = std::min<int64_t>(earliest, cursor.State.CurrentTime);
                }
            }
            // Nothing performed from now on comes before the earliest staff.
            stage.Release(earliest);
            // Windows in which no staff has anything to play are passed over.
            if (more && earliest >= limit + WindowTicks)
                limit += (earliest - limit) / WindowTicks * WindowTicks;
        }
    }
    TotalMs = events.GetDurationMs();
}

void TScoreMidiPlayer::UseBufferDuration(const TMidiFileBuf& events) { TotalMs = events.GetDurationMs(); }

bool TScoreMidiPlayer::SeekTo(int32_t ticks)
{
    bool changed = false;
    const int staves = ActiveCursors();
    for (int i = 0; i < staves; ++i)
        changed = Cursors[i]->SeekTo(ticks) || changed;
    return changed;
}

TPlayPosition TScoreMidiPlayer::GetPlayPosition(int staffNumber) const
{
    // Spare cursors beyond the active ones also get (-1, 0).
    if (staffNumber < 0 || staffNumber >= ActiveCursors())
        return {-1, 0};
    return Cursors[staffNumber]->GetPlayPosition();
}

TPlayPosition TScoreMidiPlayer::GetPreviousPlayPosition(int staffNumber) const
{
    if (staffNumber < 0 || staffNumber >= ActiveCursors())
        return {-1, 0};
    return Cursors[staffNumber]->GetPreviousPlayPosition();
}
