// Drawing of rests and rest-chords.
#include "model/MusicNote.h"
#include "model/RestNote.h"
#include "render/ItemDraw.h"
#include "render/ItemPainter.h"
#include "render/MusicFonts.h"
#include "render/StaffDrawInfo.h"

namespace {

// Places rest glyphs, including whole-bar rests centred between their neighbours and rests inside
// rest-chords moved clear of the chord's notes. RestNeighbourDistance walks a staff's layout
// records from a rest to the nearest non-expression items on either side, and BarRestOffset
// centres between the two. DrawRest combines a duration base position, the rest's own offset and a
// chord clearance into the glyph's vertical position. DrawRestChord draws the rest first and then
// paints the chord part at the same x through TItemPainter.
int RestGlyph(int duration)
{
    if (duration < 0)
        duration = 0;
    if (duration > DurSixtyfourth)
        duration = DurSixtyfourth;
    return GlyphWholeRest + duration;
}

// Base position of each rest, by duration.
constexpr int RestBase[7] = {-2, 0, 0, -1, 1, 1, 3};

}   // namespace

int RestNeighbourDistance(TStaffDrawInfo& info, const TLayoutRecord& record, bool before)
{
    // A record not found on the staff gives offset 0.
    const int ri = info.IndexOfRecord(record);
    if (ri < 0)
        return 0;
    if (before) {
        int d = 0;
        // Walks back down to record 1; record 0 is the staff's leading record, which DrawStaff
        // also never draws as an item.
        for (int i = ri - 1; i >= 1; --i) {
            TLayoutRecord& q = info.Record(i);
            d -= q.Advance;
            const TNotatedItem* item = info.ItemOf(q);
            if (item && !item->IsExpression())
                return d + (q.Hidden ? 0 : TItemPainter::Width(*item, info, q));
        }
        // With no earlier item the left bound is the rest's own x.
        return 0;
    }
    // Forward distances begin after the rest's own advance, add the advance of each expression
    // passed, and end at the next item or at the staff's end.
    int d = record.Advance;
    for (int i = ri + 1; i < info.GetRecordCount(); ++i) {
        const TLayoutRecord& q = info.Record(i);
        const TNotatedItem* item = info.ItemOf(q);
        if (item && !item->IsExpression())
            return d;
        d += q.Advance;
    }
    return d;
}

int BarRestOffset(TStaffDrawInfo& info, const TLayoutRecord& record)
{
    const int p = RestNeighbourDistance(info, record, true);
    const int n = RestNeighbourDistance(info, record, false);
    // Midpoint of the two bounds: previous edge at -10 and next item at 50 give -10 + 30 = 20.
    return p + (n - p) / 2;
}

int RestDrawWidth(const TRestNote& rest, TStaffDrawInfo& info, const TLayoutRecord& record)
{
    return NoteheadOffset(rest, info, record) + info.Fonts().GlyphWidth(RestGlyph(rest.GetDuration()));
}

void DrawRest(const TRestNote& rest, TStaffDrawInfo& info, TLayoutRecord& record, int x)
{
    TMusicFonts& f = info.Fonts();
    const int duration = rest.GetDuration() > DurSixtyfourth ? DurSixtyfourth : rest.GetDuration();
    const int g = RestGlyph(duration);
    // The vertical position is the duration's base position plus the rest's own offset; e adds
    // clearance from a chord part.
    const int d = RestBase[duration] + rest.GetRestOffset();
    int e = 0;
    if (rest.GetItemType() == ItemRestChord) {
        const TMusicNote* part = static_cast<const TRestChord&>(rest).GetChordPart();
        if (part) {
            // Without an up stem the rest goes below the chord's lowest note, placed further for
            // quarters and more for 32nds and 64ths; a lowest note above -4 moves the rest to v +
            // 5, otherwise it stays put.
            if (rest.GetStemSign() <= 0) {
                const TMusicNote* low = part->GetLowestNote();
                int v = (low ? low->GetPosition() : part->GetPosition());
                if (duration == DurQuarter)
                    v += 1;
                if (duration == DurThirtysecond || duration == DurSixtyfourth)
                    v += 2;
                e = v < -4 ? 0 : v + 5;
            } else {
                const TMusicNote* high = part->GetHighestNote();
                const int h = high ? high->GetPosition() : part->GetPosition();
                // With an up stem the rest moves above the highest note when it sits within 4
                // positions: highest at 2 and d at 0 give e = -3.
                e = h - d > 4 ? 0 : h - d - 5;
            }
        }
    }
    int xr = x + NoteheadOffset(rest, info, record);
    if (rest.HasBarDuration())
        xr = x + BarRestOffset(info, record) - f.GlyphWidth(GlyphWholeRest) / 2;
    f.DrawGlyph(g, xr, d + e);
    if (rest.HasAttribute(AttrDotted) || rest.HasAttribute(AttrDoubleDotted)) {
        const int dot = f.GlyphWidth(GlyphDot);
        const int wg = f.GlyphWidth(g);
        // Dots use e plus the rest offset but not the duration base, so they keep a fixed height
        // relative to the staff rather than following the glyph's base position.
        f.DrawGlyph(GlyphDot, xr + wg + static_cast<int>(0.35 * dot) + 1, e + rest.GetRestOffset());
        if (rest.HasAttribute(AttrDoubleDotted))
            f.DrawGlyph(GlyphDot, xr + wg + dot + 2 + static_cast<int>(0.25 * dot), e + rest.GetRestOffset());
    }
}

void DrawRestChord(const TRestChord& rest, TStaffDrawInfo& info, TLayoutRecord& record, int x)
{
    DrawRest(rest, info, record, x);
    if (const TMusicNote* part = rest.GetChordPart())
        TItemPainter::Draw(*part, info, record, x);
}
