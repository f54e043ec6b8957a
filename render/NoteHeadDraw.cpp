// Drawing of note heads with their accessories, and of chords.
#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "render/ItemDraw.h"
#include "render/MusicFonts.h"
#include "render/StaffDrawInfo.h"

namespace {

// Staccato or tenuto, then accent, from position s moving away from the head.
void DrawArticulations(TMusicFonts& f, const TSongNote& note, int x, int w, int s, int away)
{
    // Draws note heads with their accidentals, ledger lines, stems, articulations, dots and tie
    // arcs, and whole chords built from those heads. DrawNote walks x left to right: accidental
    // columns, note spacing, an incoming tie, an optional head shift, the head, then dots and an
    // outgoing tie. DrawChord calls DrawNote for each member with the chord pointer, so ties take
    // chord-aware directions and all ties start right of every head column; it then draws the
    // shared stems and articulations itself, which is why DrawNote skips articulations for chord
    // members. Vertical placement uses staff positions, where smaller numbers lie higher.
    if (note.HasAttribute(AttrStaccato)) {
        f.DrawGlyph(GlyphDot, x + w / 2, s);
        s += away;
    } else if (note.HasAttribute(AttrTenuto)) {
        f.DrawGlyph(GlyphTenuto, x, s);
        s += away;
    }
    if (note.HasAttribute(AttrAccent))
        f.DrawGlyph(GlyphAccent, x, s);
}

// Tie direction (0 up, 1 down): members of a chord curve away from its
// middle; the middle note away from the stem.
int TieDirection(const TMusicNote& note, const TChordData* chord)
{
    // Lone notes, one-note chords and notes with an explicit tie setting keep their own direction.
    if (!chord || chord->GetMemberCount() < 2 || note.GetTieDirectionSetting() != 0)
        return note.GetTieDirection();
    const TMusicNote* lo = chord->GetLowestNote();
    const TMusicNote* hi = chord->GetHighestNote();
    if (!lo || !hi)
        return note.GetTieDirection();
    // Doubled positions avoid halving: lowest 0 and highest 5 give middle 5, so a note at 2 (twice
    // 4) is above the middle and curves up.
    const int twice = 2 * note.GetPosition(), middle = lo->GetPosition() + hi->GetPosition();
    if (twice != middle)
        return twice < middle ? 0 : 1;
    // A note exactly in the middle curves opposite its stem: up stem gives down.
    return chord->GetStemSign() > 0 ? 1 : 0;
}

}   // namespace

void DrawNote(TStaffDrawInfo& info, const TMusicNote& note, const TLayoutRecord& record, int x, int accidentalShift,
              int headColumns, const TChordData* chord)
{
    TMusicFonts& f = info.Fonts();
    TLayoutRecord& rec = const_cast<TLayoutRecord&>(record);
    const int p = note.GetPosition();
    const int head = NoteHeadGlyph(note);
    const int w = f.GlyphWidth(head);
    const bool grace = note.HasAttribute(AttrGrace);
    if (record.AccidentalColumns != 0) {
        const int g = AccidentalGlyph(note.GetAccidental());
        // A note tied in from the previous note repeats its pitch and prints no accidental.
        if (g != GlyphNoAccidental && !note.HasAttribute(AttrTieIn))
            f.DrawGlyph(g, x + accidentalShift * f.GetAccidentalSpace(), p);
        // x still skips all reserved accidental columns, so every head of the record lands in the
        // same column whether or not it shows an accidental.
        x += record.AccidentalColumns * f.GetAccidentalSpace();
    }
    x += note.GetNoteSpacing() * f.HeadWidth();
    if (note.HasAttribute(AttrTieIn)) {
        bool found = false;
        const int distance = TieInDistance(info, record, p, found);
        // An incoming arc is drawn only when TieInDistance reports no match, ending at the head
        // and reaching back by the distance.
        if (!found)
            f.DrawTieArc(p, TieDirection(note, chord), x - distance, x, false);
    }
    const int shifted = note.IsNoteheadShifted() ? 1 : 0;
    x += shifted * w;
    const int ap = p < 0 ? -p : p;
    // Ledger lines extend a quarter head plus one pixel past each side of the head;
    // HasNoLedgerLines can suppress them.
    if (ap > 5 && !note.HasNoLedgerLines())
        f.DrawLedgerLines(x - w / 4 - 1, p, w + 2 * (w / 4) + 2);
    const TMusicStaff* staff = info.GetStaff();
    if (staff && staff->Percussion && TMusicStaff::IsCrossHeadPosition(p)) {
        // x head of a hi-hat or cymbal.
        const int y = f.PosY(p), h = f.GetStaffSpace() / 2;
        for (int d = 0; d < 2; ++d) {
            // Two one-pixel diagonal pairs form a thickened X the size of the head and one staff
            // space high.
            f.PixelLine(x + d, y - h, x + w - 1 + d - 1, y + h);
            f.PixelLine(x + d, y + h, x + w - 1 + d - 1, y - h);
        }
    } else {
        f.DrawGlyph(head, x, p);
    }
    const int sign = note.GetStemSign();
    // Only notes that own their stem draw one here; stems shared by a chord are drawn by
    // DrawChord.
    if (note.HasOwnStem() && !note.IsStemHidden()) {
        if (sign < 0)
            f.DrawStemDown(x, p, grace, note.GetFlagCount());
        else
            f.DrawStemUp(x, p, grace, note.GetFlagCount());
    }
    if (!note.HasAttribute(AttrChordMember))
        DrawArticulations(f, note, x, w, sign < 0 ? p - 2 : p + 3, sign < 0 ? -2 : 2);
    x += w;
    // Every tie of a chord starts right of all head columns and dots.
    const int headsEnd = x + (headColumns - shifted - 1) * w;
    int tieStart = headsEnd + f.GetLineWidth();
    if (note.HasAttribute(AttrDotted) || note.HasAttribute(AttrDoubleDotted)) {
        const int dot = f.GlyphWidth(GlyphDot);
        tieStart = headsEnd + (note.HasAttribute(AttrDoubleDotted) ? 3 * dot : static_cast<int>(1.6 * dot)) + 1 +
            2 * f.GetLineWidth();
        // In a two-column chord an unshifted head with a neighbour within one position moves its
        // dot past the second column so the dot does not touch the other head.
        if (chord && headColumns == 2 && !shifted && chord->CountNotesBetween(p - 1, p + 1) > 1)
            x += w;
        // The dot starts 0.6 dot widths right of the head; the second dot sits two dot widths
        // further.
        f.DrawGlyph(GlyphDot, static_cast<int>(0.6 * dot + x + 1), p);
        if (note.HasAttribute(AttrDoubleDotted))
            f.DrawGlyph(GlyphDot, x + 2 * dot + 1, p);
    }
    if (note.HasAttribute(AttrTieOut)) {
        bool found = false;
        const int distance = TieOutDistance(info, record, p, found);
        const int far = headsEnd + distance - f.GetLineWidth();
        // Nothing is drawn when the distance leaves no room right of the dots.
        if (far > tieStart)
            f.DrawTieArc(p, TieDirection(note, chord), tieStart, far, found);
    }
    (void)rec;
}

void DrawChord(const TChordData& chord, TStaffDrawInfo& info, const TLayoutRecord& record, int x)
{
    const TMusicNote* lo = chord.GetLowestNote();
    const TMusicNote* hi = chord.GetHighestNote();
    // Chords without a lowest or highest member draw nothing.
    if (!lo || !hi)
        return;
    TMusicFonts& f = info.Fonts();
    const int w = f.GlyphWidth(NoteHeadGlyph(chord));
    const int xp = x + NoteheadOffset(chord, info, record);
    const bool grace = chord.HasAttribute(AttrGrace);
    const int count = chord.GetMemberCount();
    bool split = chord.HasSplitStems();
    int a = hi->GetPosition(), b = lo->GetPosition();
    // Split stems hold only when members start with a run of down-stem notes followed by others; a
    // run covering none or all of them turns splitting off.
    if (split) {
        int k = 0;
        while (k < count && chord.GetMember(k)->GetStem() == StemDown)
            ++k;
        if (k == 0 || k >= count) {
            split = false;
        } else {
            // a and b are the innermost notes of the down and up groups, where their stems begin.
            a = chord.GetMember(k - 1)->GetPosition();
            b = chord.GetMember(k)->GetPosition();
        }
    }
    const int columns = chord.GetNoteheadColumns();
    // The huge starting anchor makes the first member with accidentals always start a new group.
    int anchor = 1 << 20, stacked = 0;
    for (int i = 0; i < count; ++i) {
        const TMusicNote& m = *chord.GetMember(i);
        const int fcols = m.GetAccidentalColumns(false) - m.GetAccidentalSpacing();
        const int pos = m.GetPosition();
        // Accidentals of notes at one position share columns (the larger count wins); notes within
        // six positions of the group's first stack further left; farther notes start a new group.
        if (fcols > 0) {
            if (pos == anchor)
                stacked = stacked > fcols ? stacked : fcols;
            else if (anchor - 6 < pos)
                stacked += fcols;
            else {
                anchor = pos;
                stacked = fcols;
            }
        }
        // Each member's accidental moves left by the columns stacked so far in its group.
        DrawNote(info, m, record, x, record.AccidentalColumns - (chord.GetAccidentalSpacing() + stacked), columns,
                 &chord);
    }
    const int lowPos = lo->GetPosition(), highPos = hi->GetPosition();
    const int sign = split ? -1 : chord.GetStemSign();
    const bool beamed = chord.GetBeam() != GroupNone;
    // Stems are omitted when the lowest member is a whole note.
    if (lo->GetDuration() != DurWhole && !chord.IsStemHidden()) {
        if (sign < 0) {
            // With two head columns a down stem moves right one head width to the column boundary.
            const int sx = columns > 1 ? xp + w : xp;
            // Down stems are drawn in two parts: a flagless joining segment from the innermost
            // down note to the lowest note, then the flagged stem below it, which is left out when
            // the chord is beamed.
            if (a != lowPos)
                f.DrawStemDown(sx, a, grace, 0, lowPos);
            if (!beamed)
                f.DrawStemDown(sx, lowPos, grace, lo->GetFlagCount());
        } else {
            // Up stems mirror this: a flagless segment from lowest to highest, then the flagged
            // stem above the highest unless beamed.
            f.DrawStemUp(xp, lowPos, grace, 0, highPos);
            if (!beamed)
                f.DrawStemUp(xp, highPos, grace, lo->GetFlagCount());
        }
    }
    {
        // Articulations go three positions below the lowest head for up stems, or two above the
        // highest for down stems; with split stems they start two above the lower group's
        // innermost note.
        int s = sign > 0 ? lowPos + 3 : highPos - 2;
        if (split)
            s = a - 2;
        const int xa = sign < 0 && columns > 1 ? xp + w : xp;
        auto articulate = [&](int start, int away) {
            if (chord.HasAttribute(AttrStaccato)) {
                f.DrawGlyph(GlyphDot, xa + w / 2, start);
                start += away;
            } else if (chord.HasAttribute(AttrTenuto)) {
                f.DrawGlyph(GlyphTenuto, xa, start);
                start += away;
            }
            if (chord.HasAttribute(AttrAccent))
                f.DrawGlyph(GlyphAccent, xa, start);
        };
        articulate(s, sign < 0 ? -2 : 2);
    }
    // The up-stem group of a split chord gets its own stem from b to the highest note, with the
    // highest note's flags.
    if (split && hi->GetDuration() != DurWhole && !chord.IsStemHidden()) {
        if (b != highPos)
            f.DrawStemUp(xp, b, grace, 0, highPos);
        f.DrawStemUp(xp, highPos, grace, hi->GetFlagCount());
    }
}
