/*
 * Turns the staves built from a MIDI file into notation. FormatImportedScore takes staff 0 out as
 * the conductor, pads every staff with rests to the longest length, formats each remaining staff
 * in order, and formats the conductor last after adding it back. FormatImportedStaff runs a fixed
 * chain of steps on one staff, checking for cancellation between them: it copies the conductor's
 * keys and time signatures (and tempo marks on the top staff), then places a clef, bar lines,
 * accidentals, tidied ties and rests, bar rests, beams and stems. Conductor items are placed by
 * tick positions that ItemsOfType derives by summing play durations.
 */
#include "smfimport/FormatImported.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "model/ClefData.h"
#include "model/KeyData.h"
#include "model/LongTaskProgress.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/StaffAudit.h"
#include "model/StaffRange.h"
#include "model/StaffUtl.h"
#include "model/TempoData.h"
#include "model/TimeSignatureData.h"
#include "smfimport/ImportContext.h"
#include "smfimport/ImportEdit.h"
#include "smfimport/ImportFormatSteps.h"

namespace {

// An item's bottom position minus this value counts toward the bass clef when positive. The sum
// over all pitched items decides, so a few low notes can be outweighed by many high ones.
constexpr int BassClefThreshold = 8;
// Twelve staff steps upwards (negative is up), the distance from the treble clef's middle line to
// the bass clef's. It is applied to every item when the bass clef is chosen.
constexpr int BassClefShift = -12;
// Tempo changes closer than this keep only their last mark.
constexpr int TempoMarkTicks = 192;

// A conductor item together with the tick at which it starts.
struct TPlacedItem {
    int64_t Ticks = 0;
    const TNotatedItem* Item = nullptr;
};

// Each item's tick is the sum of the play durations of all items before it on the staff, so the
// result comes out in tick order.
std::vector<TPlacedItem> ItemsOfType(const TMusicStaff& staff, int type)
{
    std::vector<TPlacedItem> found;
    int64_t ticks = 0;
    for (const TNotatedItem* item : staff.ItemList()) {
        if (item->GetItemType() == type)
            found.push_back({ticks, item});
        ticks += item->GetPlayDuration();
    }
    return found;
}

// Any item that is not a time signature is read as a key signature, so callers may pass only those
// two types. Attributes are copied over after construction.
TNotatedItem* CopySignature(const TNotatedItem& item)
{
    TNotatedItem* copy = nullptr;
    if (item.GetItemType() == ItemTimeSig) {
        const auto& sig = static_cast<const TTimeSignatureData&>(item);
        copy = new TTimeSignatureData(sig.GetBeats(), sig.GetExponent(), sig.GetStyle());
    } else {
        const auto& key = static_cast<const TKeyData&>(item);
        copy = new TKeyData(key.GetSharps(), key.GetFlats());
    }
    copy->CopyAttributes(item);
    return copy;
}

// The conductor's signatures of that type at their tick positions.
void CopySignatures(TMusicStaff& staff, const std::vector<TPlacedItem>& signatures)
{
    int index = 1;
    int64_t ticks = 0;
    for (const TPlacedItem& placed : signatures) {
        // Copying stops at the first signature that would leave the staff below the import's
        // minimum free room, and all later signatures are dropped.
        if (staff.FreeRoom() < TSMFImportContext::MinFreeRoom)
            break;
        InsertAtTicks(staff, CopySignature(*placed.Item), placed.Ticks, index, ticks);
    }
}

void PlaceClef(TMusicStaff& staff)
{
    // Drum staves always get the treble clef and keep their positions.
    if (staff.Percussion) {
        staff.InsertItem(new TClefData(ClefTreble), 1);
        return;
    }
    long long sum = 0;
    for (const TNotatedItem* item : staff.ItemList())
        if (item->IsPitched())
            sum += item->GetBottomPosition() - BassClefThreshold;
    // Example: bottoms at 10, 12 and 4 give 2 + 4 - 4 = 2, so the bass clef is chosen and every
    // position moves up 12 steps.
    const bool bass = sum > 0;
    staff.InsertItem(new TClefData(bass ? ClefBass : ClefTreble), 1);
    if (bass)
        ShiftPositions(TStaffRange(&staff, 0, staff.LastIndex()), BassClefShift);
}

// Notes are spelled by the key in force when they are made; what is left is
// to drop the accidentals the key and the bar give. (Renaming by a transposition
// of 0 would turn six sharps into six flats.)
void RenameNotes(TMusicStaff& staff)
{
    ResolveStaffAccidentals(staff, false);
    AuditStaff(&staff);
}

// Tempo marks: one per beat at most (the last one), none that repeats the
// tempo in force, each before the note sounding at its time.
void CopyTempos(TMusicStaff& staff, const std::vector<TPlacedItem>& tempos)
{
    int index = 1;
    int64_t ticks = 0;
    // 0 means no tempo yet, so the first kept tempo is written unless its value is 0.
    int inForce = 0;
    for (size_t k = 0; k < tempos.size(); ++k) {
        const TPlacedItem& placed = tempos[k];
        // Of several changes inside one 192-tick span, only the last is kept. Changes at 100 and
        // 150 share span 0, so only 150 is written; changes at 190 and 200 fall in spans 0 and 1,
        // so both stay.
        if (k + 1 < tempos.size() && tempos[k + 1].Ticks / TempoMarkTicks == placed.Ticks / TempoMarkTicks)
            continue;
        const auto& tempo = *static_cast<const TTempoData*>(placed.Item);
        if (tempo.GetTempo() == inForce)
            continue;
        if (staff.FreeRoom() < TSMFImportContext::MinFreeRoom)
            break;
        inForce = tempo.GetTempo();
        // index and ticks carry on from the previous mark. The walk steps over song notes that end
        // at or before the mark and stops at the note sounding at its tick, so the mark goes in
        // front of that note.
        while (index < staff.LastIndex()) {
            const TNotatedItem* here = staff.ItemAt(index);
            if (here->IsSongNote()) {
                if (ticks + here->GetPlayDuration() > placed.Ticks)
                    break;
                ticks += here->GetPlayDuration();
            }
            ++index;
        }
        auto* copy = new TTempoData(tempo.GetTempo(), tempo.GetBase());
        copy->CopyAttributes(tempo);
        staff.InsertItem(copy, index);
        // Steps past the inserted mark so the next walk starts behind it.
        ++index;
    }
}

bool IsLyricsStaff(const TMusicStaff& staff) { return std::strcmp(staff.Group, "Lyrics") == 0; }

}   // namespace

void FormatImportedStaff(TMusicStaff& staff, const TMusicStaff& conductor, const TSMFImportInstructions& instructions,
                         TLongTaskProgress* progress, bool withTempos)
{
    // The conductor, formatted against itself, gets no signature copies, only a default time
    // signature if it has none.
    const bool isConductor = &staff == &conductor;
    if (IsCancelRequested(progress))
        return;
    if (progress) {
        char text[64];
        std::snprintf(text, sizeof text, "Formatting Staff: %s", staff.Name);
        progress->SetText(text);
    }
    // Duplicates are removed here and again after bar lines, tidying and bar rests have changed
    // the staff.
    RemoveSameTimeDuplicates(staff);

    // Keys before time signatures, so that a key stands first where both change.
    if (IsCancelRequested(progress))
        return;
    // Percussion staves get no key signatures, and a staff that already has keys keeps its own.
    if (!isConductor && !staff.Percussion && staff.CountItemsOfType(ItemKey) == 0)
        CopySignatures(staff, ItemsOfType(conductor, ItemKey));

    if (IsCancelRequested(progress))
        return;
    const std::vector<TPlacedItem> times = ItemsOfType(conductor, ItemTimeSig);
    // Conductor time signatures are copied whenever there are any. Only a staff with none of its
    // own gets 4/4 (exponent 2, a quarter beat) at index 1.
    if (!isConductor && !times.empty())
        CopySignatures(staff, times);
    else if (staff.CountItemsOfType(ItemTimeSig) == 0)
        staff.InsertItem(new TTimeSignatureData(4, 2), 1);
    if (withTempos)
        CopyTempos(staff, ItemsOfType(conductor, ItemTempo));
    // Runs after the copies, so it sees the conductor's signatures together with the staff's own.
    DropRepeatedSignatures(staff);

    if (IsCancelRequested(progress))
        return;
    // The clef goes in before bar lines are drawn, and its bass shift moves every item on the
    // staff.
    PlaceClef(staff);

    if (IsCancelRequested(progress))
        return;
    InsertImportBarLines(staff);
    OrderSignatures(staff);

    if (IsCancelRequested(progress))
        return;
    // Accidentals are resolved again now that bar lines stand, before ties and rests are tidied.
    ResolveStaffAccidentals(staff, true);
    AuditStaff(&staff);
    TidyTiesAndRests(staff, instructions);

    if (IsCancelRequested(progress))
        return;
    MergeBarRests(staff);

    if (IsCancelRequested(progress))
        return;
    RemoveSameTimeDuplicates(staff);
    AuditStaff(&staff);

    if (IsCancelRequested(progress))
        return;
    // Lyrics staves are never beamed; other staves are beamed only when the instructions ask for
    // it.
    if ((instructions.Options & ImportRebuildBeams) && !staff.Lyrics)
        BeamByBeats(staff, instructions);

    if (IsCancelRequested(progress))
        return;
    // Drum staves end here, with no triplet stems and no note renaming.
    if (staff.Percussion) {
        // Drums show no accidentals.
        ResolveStaffAccidentals(staff, false);
        SetDrumStems(staff);
        return;
    }
    SetTripletStems(staff);
    RenameNotes(staff);
}

void FormatImportedScore(TMusicScore& score, const TSMFImportInstructionList& instructions, TLongTaskProgress* progress)
{
    // Staff 0 comes out as the conductor, so the loops below see only the other staves. An empty
    // staff is used when RemoveStaff gives null.
    std::unique_ptr<TMusicStaff> conductor(score.RemoveStaff(0));
    if (!conductor)
        conductor = std::make_unique<TMusicStaff>();
    RemoveSameTimeDuplicates(*conductor);

    // length is the longest staff in ticks. Every staff and the conductor are padded with rests up
    // to it, so all of them end together.
    int64_t length = 0;
    for (int s = 0; s < score.StaffCount(); ++s)
        length = std::max(length, StaffTicks(*score.StaffAt(s)));
    for (int s = 0; s < score.StaffCount(); ++s) {
        TMusicStaff& staff = *score.StaffAt(s);
        PadWithRests(staff, length - StaffTicks(staff));
    }
    PadWithRests(*conductor, length - StaffTicks(*conductor));
    // The conductor is cut at that length only when it fits an int, the type TruncateAt takes.
    if (length <= INT32_MAX)
        conductor->TruncateAt(static_cast<int>(length));

    const TSMFImportInstructions lyricsInstructions{0xFFFF, 0, 127, 0, 4, 2};
    // Counts only non-lyrics staves, so the n-th channel staff takes the n-th instruction however
    // many lyrics staves lie between. Staves beyond the list get default instructions.
    size_t channelStaves = 0;
    for (int s = 0; s < score.StaffCount() && !IsCancelRequested(progress); ++s) {
        TMusicStaff& staff = *score.StaffAt(s);
        if (IsLyricsStaff(staff)) {
            FormatImportedStaff(staff, *conductor, lyricsInstructions, progress);
            const TStaffRange all(&staff, 0, staff.LastIndex());
            HideItems(all);
            MuteNotes(all);
            const TMusicStaff* previous = score.StaffAt(s - 1);
            // The lower boundary follows the staff above: 5 below that staff's lower boundary when
            // it layers with the next staff, otherwise 15.
            staff.SetBoundaries(-3, previous && previous->LayerWithNext ? previous->LowerBoundary + 5 : 15);
            continue;
        }
        const TSMFImportInstructions own =
            channelStaves < instructions.size() ? instructions[channelStaves] : TSMFImportInstructions{};
        ++channelStaves;
        // Only the top staff (s == 0) takes the tempo marks.
        FormatImportedStaff(staff, *conductor, own, progress, s == 0);
        const TStaffRange all(&staff, 0, staff.LastIndex());
        // The upper boundary is at least as high as -14 on the top staff or -10 elsewhere, and
        // higher still where beams reach further. The lower boundary is at least 10.
        const int upper = std::min(GetBeamExtreme(all, 1), s == 0 ? -14 : -10);
        const int lower = std::max(GetBeamExtreme(all, -1), 10);
        staff.SetBoundaries(upper, lower);
    }

    // The conductor is released from the unique_ptr and handed to AddStaff, then formatted last
    // against itself, after every channel staff has read its signatures.
    TMusicStaff* added = conductor.release();
    score.AddStaff(added);
    FormatImportedStaff(*added, *added, TSMFImportInstructions{}, progress);
    added->SetBoundaries(-14, 12);
}
