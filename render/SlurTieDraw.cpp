// Slurs through the band and the distances of ties.
#include <cstdlib>

#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "model/RestNote.h"
#include "model/SimpleNtnIdx.h"
#include "model/SongNote.h"
#include "model/SpecialEnding.h"
#include "render/ItemDraw.h"
#include "render/ItemPainter.h"
#include "render/MusicFonts.h"
#include "render/ScoreDraw.h"
#include "render/StaffDrawInfo.h"

namespace {

// Signatures, bar lines and endings stop the backward search for a slur's first note at that item.
bool IsFrameType(int type)
{
    return type == ItemClef || type == ItemKey || type == ItemBarLine || type == ItemEnding || type == ItemTimeSig;
}

// Where a slur over this item must pass: above (sigma +1) or below its notes,
// clear of stems, flags and articulations.
int SlurClearance(const TSongNote& note, int sigma)
{
    // The default clearance is the item's top position for sigma +1 or its bottom position
    // otherwise. Smaller positions are higher on the page.
    int b = sigma > 0 ? note.GetTopPosition() : note.GetBottomPosition();
    if (!note.HasNotes())
        return b;
    const TMusicNote* part = nullptr;
    // A pitched note is its own chord part, and a rest chord contributes only its chord part. Any
    // other item keeps the default.
    if (note.IsPitched())
        part = static_cast<const TMusicNote*>(&note);
    else if (note.GetItemType() == ItemRestChord)
        part = static_cast<const TRestChord&>(note).GetChordPart();
    if (!part)
        return b;
    // The outermost note on the slur's side sets the base position.
    const TMusicNote* held = sigma > 0 ? part->GetHighestNote() : part->GetLowestNote();
    if (!held)
        return b;
    b = held->GetPosition();
    const bool accentPlus =
        note.HasAttribute(AttrAccent) && (note.HasAttribute(AttrStaccato) || note.HasAttribute(AttrTenuto));
    // When the stem sign equals sigma, the clearance must cover a stem length l in half spaces. l
    // is 2 for a whole note, otherwise flag count + 8, halved for grace notes. Two flags give 10,
    // or 5 for a grace note.
    if (sigma == held->GetStemSign()) {
        int l = 2;
        if (held->GetDuration() != DurWhole) {
            l = held->GetFlagCount() + 8;
            if (note.HasAttribute(AttrGrace))
                l /= 2;
        }
        // A note on the far side of the middle line needs l of at least |b| + 1, so the result
        // lands at least one position past 0. For example, b = 5 going up gives l = 6 and a result
        // of -1.
        if ((sigma > 0 && b >= 0) || (sigma < 0 && b < 0)) {
            const int reach = std::abs(b) + 1;
            if (reach > l)
                l = reach;
        }
        if (note.GetTriplet() != GroupNone)
            l += 2;
        // A triplet adds 2 before this subtraction, and an accent combined with staccato or tenuto
        // takes 2 more.
        b -= sigma * l;
        if (accentPlus)
            b -= sigma * 2;
    } else {
        // On the notehead side the gap is 4 when exactly one of accent and (staccato or tenuto) is
        // present. With both or neither it is 2.
        const bool mark = note.HasAttribute(AttrStaccato) || note.HasAttribute(AttrTenuto);
        b -= sigma * (mark != note.HasAttribute(AttrAccent) ? 4 : 2);
    }
    return b;
}

}   // namespace

int DrawSlur(TStaffDrawInfo& info, TClipRange clip, int record, int x)
{
    TMusicStaff* staff = info.GetStaff();
    TLayoutRecord& rec = info.Record(record);
    const TNotatedItem* item = info.ItemOf(rec);
    if (!staff || !item || !item->IsSongNote())
        return rec.ItemIndex;
    const TSongNote& note = *static_cast<const TSongNote*>(item);
    // This direction is only a fallback. When the backward walk finds the slur's first note, that
    // note's direction replaces it; direction 0 means above.
    int sigma = note.GetSlurDirection() == 0 ? 1 : -1;

    // The backward walk stops on the nearest song note without AttrSlurIn, on a frame item, or at
    // the staff start. The index it stops on becomes firstIndex, even when that is a frame item.
    TSimpleNtnIdx idx(staff);
    idx.GoTo(rec.ItemIndex);
    for (;;) {
        const TNotatedItem* it = idx.GetItem();
        if (!it)
            break;
        if (it->IsSongNote() && !static_cast<const TSongNote*>(it)->HasAttribute(AttrSlurIn)) {
            sigma = static_cast<const TSongNote*>(it)->GetSlurDirection() == 0 ? 1 : -1;
            break;
        }
        if (IsFrameType(it->GetItemType()))
            break;
        if (!idx.CanStep(-1))
            break;
        idx.Step(-1);
    }
    const int firstIndex = idx.GetIndex();
    // The forward walk ends on the first song note without AttrSlurOut, on an ending that does not
    // include ending 1, or at the staff's last item.
    idx.GoTo(rec.ItemIndex);
    for (;;) {
        const TNotatedItem* it = idx.GetItem();
        if (!it)
            break;
        if (it->IsSongNote() && !static_cast<const TSongNote*>(it)->HasAttribute(AttrSlurOut))
            break;
        if (it->GetItemType() == ItemEnding && !static_cast<const TSpecialEnding*>(it)->HasEnding(1))
            break;
        if (!idx.CanStep(1))
            break;
        idx.Step(1);
    }
    const int lastIndex = idx.GetIndex();

    // h starts far outside any staff, so the first clearance replaces it. It keeps the highest
    // clearance going up and the lowest going down, over all song notes from firstIndex to
    // lastIndex.
    int h = 1000 * sigma;
    for (int i = firstIndex; i <= lastIndex; ++i) {
        const TNotatedItem* it = staff->ItemAt(i);
        if (!it || !it->IsSongNote())
            continue;
        const int b = SlurClearance(*static_cast<const TSongNote*>(it), sigma);
        if (sigma > 0 ? b < h : b > h)
            h = b;
    }

    TMusicFonts& f = info.Fonts();
    const int u = f.HeadWidth();
    int startX;
    // If this record holds the slur's first note, the arc starts over its notehead. Otherwise the
    // start lies to the left, and the loop walks the records back to find it.
    if (static_cast<int>(rec.ItemIndex) == firstIndex) {
        startX = x + NoteheadOffset(note, info, rec);
    } else {
        int xs = x;
        startX = x;
        bool found = false;
        // Record 0 is never used as a start point. The walk subtracts each advance until it
        // reaches a non-ending record at or before firstIndex, then starts half a head width past
        // that item's drawn width. If no such record exists, the arc starts at the leftmost x
        // reached.
        for (int q = record - 1; q >= 1; --q) {
            TLayoutRecord& r = info.Record(q);
            xs -= r.Advance;
            const TNotatedItem* qi = info.ItemOf(r);
            if (static_cast<int>(r.ItemIndex) <= firstIndex && qi && qi->GetItemType() != ItemEnding) {
                startX = xs + (r.Hidden ? 0 : TItemPainter::Width(*qi, info, r)) + u / 2;
                found = true;
                break;
            }
        }
        if (!found)
            startX = xs;
    }
    // The end sums advances up to the first record at or past lastIndex. If that record is a song
    // note, the arc ends one head width past its notehead offset; otherwise it ends at that
    // record's left.
    int endX = x;
    {
        int xe = x;
        for (int q = record; q < info.GetRecordCount(); ++q) {
            TLayoutRecord& r = info.Record(q);
            if (static_cast<int>(r.ItemIndex) >= lastIndex) {
                const TNotatedItem* qi = info.ItemOf(r);
                if (qi && qi->IsSongNote())
                    xe += NoteheadOffset(*static_cast<const TSongNote*>(qi), info, r) + u;
                break;
            }
            xe += r.Advance;
        }
        endX = xe;
    }
    // The arc is drawn only for a visible record whose span is non-empty and overlaps the clip.
    // lastIndex is returned either way.
    if (!rec.Hidden && startX < endX && startX <= clip.Right && endX >= clip.Left) {
        f.SetColor(info.StaffColor());
        f.DrawSlurArc(sigma, startX, f.PosY(h), endX, f.PosY(h));
    }
    return lastIndex;
}

// The result is the distance in pixels from the end of this item's drawn width to the tied-to
// notehead. found is set only when the seek reports TieTargetFound and the target item has a
// record in the band.
int TieOutDistance(TStaffDrawInfo& info, const TLayoutRecord& record, int position, bool& found)
{
    found = false;
    TMusicStaff* staff = info.GetStaff();
    const TNotatedItem* item = info.ItemOf(record);
    if (!staff || !item)
        return 0;
    TSimpleNtnIdx idx(staff);
    idx.GoTo(record.ItemIndex);
    const int result = idx.SeekTieTarget(position, 1);
    const int target = idx.GetIndex();
    const bool isTarget = result == TieTargetFound;
    TLayoutRecord& rec = const_cast<TLayoutRecord&>(record);
    // Before the loop the distance is only this record's trailing space (advance minus drawn
    // width).
    int distance = record.Advance - TItemPainter::Width(*item, info, rec);
    const int ri = info.IndexOfRecord(record);
    // A record that is not part of this staff's used records yields its trailing space alone.
    if (ri < 0)
        return distance;
    for (int q = ri + 1; q < info.GetRecordCount(); ++q) {
        TLayoutRecord& r = info.Record(q);
        distance += r.Advance;
        // The advance of the first record at or past the target is taken back out, so the distance
        // ends at that record's left edge. The notehead offset is added back only when the record
        // is the target itself.
        if (static_cast<int>(r.ItemIndex) >= target) {
            distance -= r.Advance;
            if (isTarget && static_cast<int>(r.ItemIndex) == target) {
                const TNotatedItem* t = info.ItemOf(r);
                if (t && t->IsSongNote())
                    distance += NoteheadOffset(*static_cast<const TSongNote*>(t), info, r);
                found = true;
            }
            break;
        }
    }
    return distance;
}

// This mirrors TieOutDistance: the distance runs back from this note's notehead to the end of the
// tie's source, and is never less than two head widths.
int TieInDistance(TStaffDrawInfo& info, const TLayoutRecord& record, int position, bool& found)
{
    found = false;
    TMusicStaff* staff = info.GetStaff();
    const TNotatedItem* item = info.ItemOf(record);
    if (!staff || !item || !item->IsSongNote())
        return 0;
    TSimpleNtnIdx idx(staff);
    idx.GoTo(record.ItemIndex);
    const int result = idx.SeekTieTarget(position, -1);
    const int source = idx.GetIndex();
    TLayoutRecord& rec = const_cast<TLayoutRecord&>(record);
    int distance = NoteheadOffset(*static_cast<const TSongNote*>(item), info, rec);
    const int ri = info.IndexOfRecord(record);
    // Record 0's advance is added and then ends the walk. A record before the source also ends the
    // walk unless it is a start, ending, signature or bar line, so a tie reaches back only across
    // those.
    for (int q = ri - 1; q >= 0 && ri > 0; --q) {
        TLayoutRecord& r = info.Record(q);
        distance += r.Advance;
        if (q == 0)
            break;
        if (static_cast<int>(r.ItemIndex) <= source) {
            const TNotatedItem* s = info.ItemOf(r);
            if (s && !r.Hidden)
                distance -= TItemPainter::Width(*s, info, r);
            found = result == TieTargetFound && static_cast<int>(r.ItemIndex) == source;
            break;
        }
        const int k = r.Kind;
        if (k != LayoutStart && k != LayoutEnding && k != LayoutClef && k != LayoutKey && k != LayoutTimeSig &&
            k != LayoutBarLine)
            break;
    }
    // With a head width of 10, any shorter distance becomes 20.
    const int least = 2 * info.Fonts().HeadWidth();
    return distance < least ? least : distance;
}
