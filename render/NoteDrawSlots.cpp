// Drawing of song notes: head offset, trailing space, widths, stems.
#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/RestNote.h"
#include "render/ItemDraw.h"
#include "render/MusicFonts.h"
#include "render/ScoreDrawInfo.h"

// Chooses glyphs and computes horizontal metrics for song notes and rests: where the head starts
// after accidental and spacing columns, how much space trails a note, how wide it draws and where
// its stem stands. NoteheadOffset is the shared base: StemX, NoteDrawWidth and the lyric placement
// build on it, and it matches the advances DrawNote applies before placing a head.
// SongNoteTrailingSpace reads the score's ProportionalSpacing option through the staff's owner.
// DrawMusicNote passes a lone note to DrawNote with no chord, so DrawNote handles the note's own
// stem and articulations.
int NoteHeadGlyph(const TSongNote& note)
{
    if (note.HasAttribute(AttrGrace))
        return GlyphGraceHead;
    switch (note.GetDuration()) {
    case DurWhole: return GlyphWholeHead;
    case DurHalf: return GlyphHalfHead;
    default: return GlyphFilledHead;
    }
}

int AccidentalGlyph(int accidental)
{
    // Any value not matched here, including unknown ones, draws a natural.
    switch (accidental) {
    case AccSharp: return GlyphSharp;
    case AccFlat: return GlyphFlat;
    case AccDoubleSharp: return GlyphDoubleSharp;
    case AccDoubleFlat: return GlyphDoubleFlat;
    case AccNone: return GlyphNoAccidental;
    default: return GlyphNatural;
    }
}

int HalfHeadWidth(TMusicFonts& fonts, const TSongNote& note, const TLayoutRecord& record)
{
    // Rest glyphs are indexed from the whole rest by duration, capped at the sixty-fourth rest.
    if (note.IsRest()) {
        int d = note.GetDuration();
        if (d > DurSixtyfourth)
            d = DurSixtyfourth;
        return fonts.GlyphWidth(GlyphWholeRest + d) / 2;
    }
    // For notes the width covers every head column of the record, so a two-column chord with heads
    // 12 wide yields 12 as its half width.
    return (fonts.GlyphWidth(NoteHeadGlyph(note)) * record.NoteColumns) / 2;
}

int NoteheadOffset(const TSongNote& note, TStaffDrawInfo& info, const TLayoutRecord& record)
{
    TMusicFonts& f = info.Fonts();
    // Accidental columns come first, then the note's spacing in head widths; DrawNote moves x by
    // these same two amounts before the head.
    return record.AccidentalColumns * f.GetAccidentalSpace() + note.GetNoteSpacing() * f.HeadWidth();
}

int SongNoteTrailingSpace(const TSongNote& note, TStaffDrawInfo& info)
{
    TMusicFonts& f = info.Fonts();
    const int u = f.HeadWidth();
    const bool grace = note.HasAttribute(AttrGrace);
    // Grace notes get no base unit, so their dot and duration padding below come to nothing.
    int w = grace ? 0 : u;
    int t = 0;
    const int dot = f.GlyphWidth(GlyphDot);
    if (note.HasAttribute(AttrDotted) || note.HasAttribute(AttrDoubleDotted)) {
        // Each dot adds one and a half dot widths, three in all for a double dot; a dotted note's
        // unit also grows by half.
        t = static_cast<int>(1.5 * dot + t);
        w = (3 * w) / 2;
        if (note.HasAttribute(AttrDoubleDotted))
            t = static_cast<int>(1.5 * dot + t);
    }
    const TMusicScore* score = info.GetOwner() ? info.GetOwner()->GetScore() : nullptr;
    if (score && score->ProportionalSpacing) {
        int d = note.GetDuration();
        if (note.IsRest()) {
            const TRestNote* rest = const_cast<TSongNote&>(note).AsRest();
            if (rest && rest->HasBarDuration()) {
                // A whole-bar rest has no written duration, so one is chosen from its play time in
                // units of 192: 4 or more, 2 or more, 1 or more, or less, giving the codes 0, 1, 2
                // or 4 compared below.
                const int q = note.GetPlayDuration() / 192;
                d = q >= 4 ? 0 : q >= 2 ? 1 : q >= 1 ? 2 : 4;
            }
        }
        // Triplets take two thirds of the unit.
        if (note.GetTriplet() != 0)
            w = (2 * w) / 3;
        // Proportional padding: 8 units for whole, 4 for half, 1 for quarter, none for shorter;
        // e.g. a dotted half with head width 10 adds 4*15 = 60.
        t += d == DurWhole ? 8 * w : d == DurHalf ? 4 * w : d == DurQuarter ? w : 0;
    }
    if (note.IsRest()) {
        if (!grace)
            t += u;
    } else if (note.IsPitched()) {
        const TMusicNote& pitched = static_cast<const TMusicNote&>(note);
        t += f.GlyphWidth(NoteHeadGlyph(pitched));
        // Only an up flag on the note's own stem reaches right of the head; down flags hang from
        // the left edge and add nothing.
        if (pitched.HasOwnStem() && pitched.GetFlagCount() > 0 && pitched.GetStemSign() > 0)
            t += f.GlyphWidth(grace ? GlyphGraceFlagUp : GlyphFlagUp);
    }
    return t;
}

int NoteDrawWidth(const TMusicNote& note, TStaffDrawInfo& info, const TLayoutRecord& record)
{
    const int shifted = note.IsNoteheadShifted() ? 1 : 0;
    // A shifted notehead occupies a second head column, doubling the head part of the width.
    return NoteheadOffset(note, info, record) + info.Fonts().GlyphWidth(NoteHeadGlyph(note)) * (shifted + 1);
}

int StemX(const TMusicNote& note, TStaffDrawInfo& info, const TLayoutRecord& record)
{
    // Hidden records report 0 and no stem position.
    if (record.Hidden)
        return 0;
    const int w = info.Fonts().GlyphWidth(NoteHeadGlyph(note));
    const int o = NoteheadOffset(note, info, record);
    // Matches DrawStemUp: an up stem stands one pixel inside the head's right edge.
    if (note.GetStemSign() > 0)
        return o + w - 1;
    // A shifted head sits one head width to the right, so its down stem on the head's left edge is
    // at o + w.
    if (note.IsNoteheadShifted())
        return o + w;
    return o;
}

void DrawMusicNote(const TMusicNote& note, TStaffDrawInfo& info, const TLayoutRecord& record, int x)
{
    const int shifted = note.IsNoteheadShifted() ? 1 : 0;
    // The accidental is moved right by the columns the record reserves beyond this note's own, and
    // a shifted note spans two head columns.
    DrawNote(info, note, record, x, record.AccidentalColumns - note.GetAccidentalColumns(false), shifted + 1, nullptr);
}
