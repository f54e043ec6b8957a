// Drawing of the band of staves, their lyrics and names, and item highlights.
#include "render/ScoreDraw.h"

#include <string>
#include <vector>

#include "model/GeneralExpression.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/SongNote.h"
#include "render/ItemDraw.h"
#include "render/ItemPainter.h"
#include "render/LayoutBoxes.h"
#include "render/LyricBaseline.h"
#include "render/MusicFonts.h"
#include "render/ScoreDrawInfo.h"
#include "render/TextPlacement.h"

namespace {

// Draws one band of staves: staff lines, lyric lines, items with their slurs, beams and triplet
// groups, braces joining staves, staff names in the left margin, and a recoloured single item as a
// highlight. Each function sets the shared font StaffY to the staff being drawn before any
// PosY-based drawing, and DrawStaff sums layout record advances to reach each item's x, skipping
// record 0. Clip ranges limit work on the right, while items that may reach into view from the
// left are still drawn. Lyrics use a TLyric cursor copied per line and moved to each note's
// syllable number.
bool IsNoteKind(int kind) { return kind == LayoutGrace || kind == LayoutNote; }

// True only at the first note of a slur or tie, not at notes that both continue and restart one.
bool StartsSlurOrTie(const TSongNote& note)
{
    return (note.HasAttribute(AttrSlurOut) && !note.HasAttribute(AttrSlurIn)) ||
        (note.HasAttribute(AttrTieOut) && !note.HasAttribute(AttrTieIn));
}

const TSongNote* SyllableNote(TStaffDrawInfo& st, const TLayoutRecord& r)
{
    // Record number 0 marks a record with no syllable.
    if (r.Number == 0 || !IsNoteKind(r.Kind))
        return nullptr;
    const TNotatedItem* item = st.ItemOf(r);
    return item && item->IsSongNote() ? static_cast<const TSongNote*>(item) : nullptr;
}

// x of a syllable of width L under the record at x.
int SyllableX(TStaffDrawInfo& st, const TSongNote& note, const TLayoutRecord& r, int x, int L)
{
    // Only standard alignment adjusts the position; any other alignment starts the syllable at the
    // record's x.
    if (!st.GetStaff()->Lyrics || st.GetStaff()->Lyrics->GetAlignment() != LyricsAlignStandard)
        return x;
    TLayoutRecord& rec = const_cast<TLayoutRecord&>(r);
    const int o = NoteheadOffset(note, st, rec);
    // A syllable under the start of a slur or tie starts at the head's left edge instead of being
    // centred.
    if (StartsSlurOrTie(note))
        return x + o;
    // Otherwise the syllable is centred on the head columns: offset 8, half head 6 and text width
    // 20 give x + 4.
    return x + o + HalfHeadWidth(st.Fonts(), note, r) - L / 2;
}

bool FirstOfGroup(const TScoreDrawInfo& info, int a)
{
    // Without layering every staff starts its own group and gets a name.
    if (a == 0 || !info.GetScore() || !info.GetScore()->AllowLayering)
        return true;
    const TMusicStaff* above = info.StaffInfo(a - 1)->GetStaff();
    // A staff layered with the one above shares that staff's name.
    return !above || !above->LayerWithNext;
}

TBoxKind ItemBoxKind(const TNotatedItem& item)
{
    switch (item.GetItemType()) {
    case ItemClef: return TBoxKind::Clef;
    case ItemKey: return TBoxKind::Key;
    case ItemTimeSig: return TBoxKind::Time;
    case ItemBarLine: return TBoxKind::BarLine;
    case ItemEnding: return TBoxKind::Ending;
    case ItemTempo: return TBoxKind::Tempo;
    case ItemDynamic:
    case ItemDynamicVariance: return TBoxKind::Dynamic;
    case ItemNote:
    case ItemChord: return TBoxKind::Note;
    case ItemRest:
    case ItemRestChord: return TBoxKind::Rest;
    default: return TBoxKind::Text;
    }
}

}   // namespace

void DrawScore(TScoreDrawInfo& info, TClipRange clip, int xOffset, int yOffset)
{
    TMusicFonts& f = info.Fonts();
    TBandTextPlacement placement;
    bool braceOpen = false;
    int braceTop = 0;
    for (int i = 0; i < info.StaffCount(); ++i) {
        TStaffDrawInfo& st = *info.StaffInfo(i);
        if (!st.GetStaff())
            continue;
        DrawStaff(st, clip, xOffset, yOffset);
        // StaffY is set after DrawStaff so PosY below refers to this staff.
        f.StaffY = yOffset + st.GetY();
        const int connection = st.GetStaff()->BarConnection;
        // A staff with connection 1 opens a brace at the top of its staff; a later staff with
        // connection 2 closes it at its bottom. A close with nothing open is ignored, and a brace
        // never closed is never drawn.
        if (connection == 1 && !braceOpen) {
            braceOpen = true;
            braceTop = f.PosY(-4);
        } else if (connection == 2 && braceOpen) {
            f.SetColor(st.StaffColor());
            TBoxScope scope(TBoxKind::Brace, st.GetStaffIndex(), -1);
            f.DrawBrace(xOffset, braceTop, f.PosY(4));
            braceOpen = false;
        }
    }
}

void DrawStaff(TStaffDrawInfo& st, TClipRange clip, int xOffset, int yOffset)
{
    TMusicStaff* staff = st.GetStaff();
    if (!staff)
        return;
    TMusicFonts& f = st.Fonts();
    f.StaffY = yOffset + st.GetY();
    const int staffColor = st.StaffColor();
    f.SetColor(staffColor);
    const int n = st.GetRecordCount();

    int x = xOffset;
    // Staff lines end at the first record boundary past the clip's right edge, or at the last
    // record.
    for (int i = 0; i < n && x <= clip.Right; ++i)
        x += st.Record(i).Advance;
    if (staff->Lines)
        f.DrawStaffLines(xOffset, x, staff->Lines);

    // Lyrics are drawn before the items so notes paint over them.
    if (staff->Lyrics)
        DrawStaffLyrics(st, clip, xOffset);

    std::vector<TTextShift> shifts;
    PlaceStaffTexts(st, clip, xOffset, shifts);
    x = xOffset;
    int lastSlur = -1;
    for (int i = 0; i < n; ++i) {
        TLayoutRecord& r = st.Record(i);
        if (i == 0) {
            // Record 0 only contributes its advance; it holds no drawable item.
            x += r.Advance;
            continue;
        }
        TNotatedItem* item = st.ItemOf(r);
        if (item) {
            bool draw = x + r.Advance >= clip.Left;
            // Expressions that do not keep their width may extend into view from the left, so they
            // are drawn even when their record ends before the clip.
            if (!draw && item->IsExpression() && !static_cast<const TNtnGeneralExpression*>(item)->GetPreserveWidth())
                draw = true;
            if (item->IsSongNote()) {
                const TSongNote& note = *static_cast<const TSongNote*>(item);
                TBoxScope scope(TBoxKind::None, st.GetStaffIndex(), r.ItemIndex);
                // DrawSlur returns the last item index it covered, so a slur met again at its
                // later notes is not drawn twice.
                if (static_cast<int>(r.ItemIndex) > lastSlur &&
                    (note.HasAttribute(AttrSlurIn) || note.HasAttribute(AttrSlurOut)))
                    lastSlur = DrawSlur(st, clip, i, x);
                // Beams and triplet brackets are drawn once, from the first note of each group.
                if (note.GetBeam() == GroupFirst)
                    DrawGroup(st, 0, clip, i, x);
                if (note.GetTriplet() == GroupFirst)
                    DrawGroup(st, 1, clip, i, x);
                // A note with an outgoing tie before the right edge is drawn even when left of the
                // clip, so its arc into view appears.
                if (note.HasAttribute(AttrTieOut) && x < clip.Right)
                    draw = true;
            }
            if (draw && !r.Hidden) {
                f.SetColor(st.ItemColor(*item));
                TBoxScope scope(ItemBoxKind(*item), st.GetStaffIndex(), r.ItemIndex);
                // Text shifts from PlaceStaffTexts move the item; StaffY is restored afterwards so
                // later items are not displaced.
                const TTextShift shift = shifts[static_cast<size_t>(i)];
                const int staffY = f.StaffY;
                f.StaffY += shift.Dy;
                TItemPainter::Draw(*item, st, r, x + shift.Dx);
                f.StaffY = staffY;
            }
        }
        x += r.Advance;
        if (x > clip.Right)
            break;
    }
    f.SetColor(staffColor);
}

void DrawStaffLyrics(TStaffDrawInfo& st, TClipRange clip, int xOffset)
{
    TMusicFonts& f = st.Fonts();
    const int hyphen = f.TextWidth(FontStaffLyric, "-");
    const int n = st.GetRecordCount();
    // Lyric lines are processed from the last to the first.
    for (int line = st.LyricLineCount() - 1; line >= 0; --line) {
        const TLyric* start = st.LyricCursor(line);
        if (!start)
            continue;
        TLyric cursor = *start;
        const int pos = LyricBaselinePosition(st, line);
        int x = xOffset, e = xOffset, lastNumber = 0;
        bool stopped = false;
        for (int i = 1; i < n; ++i) {
            // x is the start of record i, the sum of all earlier advances.
            x += st.Record(i - 1).Advance;
            const TLayoutRecord& r = st.Record(i);
            const TSongNote* note = SyllableNote(st, r);
            if (!note)
                continue;
            cursor.MoveTo(r.Number - 1);
            // Drawing of a line stops at the first note whose syllable is missing; a stopped line
            // also gets no trailing hyphen.
            if (cursor.Ordinal() != r.Number - 1 || !cursor.HasSyllable()) {
                stopped = true;
                break;
            }
            const std::string text = cursor.Text();
            const int L = f.TextWidth(FontStaffLyric, text);
            const int sx = SyllableX(st, *note, r, x, L);
            TBoxScope scope(TBoxKind::Lyric, st.GetStaffIndex(), r.ItemIndex);
            f.DrawText(FontStaffLyric, sx, pos, text);
            // A hyphen separator on a syllable is drawn centred in the gap between the previous
            // syllable's end e and this syllable's start.
            if (cursor.Separator() == LyricHyphen)
                f.DrawText(FontStaffLyric, e + (sx - e - hyphen) / 2, pos, "-");
            e = sx + L;
            lastNumber = r.Number;
            if (x > clip.Right) {
                stopped = true;
                break;
            }
        }
        // After the last drawn syllable, if the next syllable exists and carries a hyphen, a
        // hyphen is drawn at the end of the drawn text.
        if (!stopped && e > xOffset && lastNumber > 0) {
            cursor.MoveTo(lastNumber);
            if (cursor.Ordinal() == lastNumber && cursor.HasSyllable() && cursor.Separator() == LyricHyphen)
                f.DrawText(FontStaffLyric, e, pos, "-");
        }
    }
}

void DrawStaffNames(TScoreDrawInfo& info, int x, int yOffset, int marginWidth)
{
    TMusicFonts& f = info.Fonts();
    for (int i = 0; i < info.StaffCount(); ++i) {
        if (!FirstOfGroup(info, i))
            continue;
        TStaffDrawInfo& st = *info.StaffInfo(i);
        if (!st.GetStaff())
            continue;
        f.SetColor(st.StaffColor());
        f.StaffY = yOffset + st.GetY();
        const char* name = st.GetStaff()->Name;
        const int w = f.TextWidth(FontStaffBold, name);
        TBoxScope scope(TBoxKind::StaffName, st.GetStaffIndex(), -1);
        // Names are centred in the margin at staff position 0.
        f.DrawText(FontStaffBold, x + (marginWidth - w) / 2, 0, name);
    }
}

int StaffNameMargin(TScoreDrawInfo& info)
{
    TMusicFonts& f = info.Fonts();
    const int s = f.GetStaffSpace();
    int widest = 0;
    for (int i = 0; i < info.StaffCount(); ++i) {
        if (!FirstOfGroup(info, i))
            continue;
        const TMusicStaff* staff = info.StaffInfo(i)->GetStaff();
        if (!staff)
            continue;
        int w = f.TextWidth(FontStaffBold, staff->Name);
        // Staves that open or close a brace reserve four more spaces for it.
        if (staff->BarConnection == 1 || staff->BarConnection == 2)
            w += 4 * s;
        if (w > widest)
            widest = w;
    }
    // Three staff spaces of padding are added to the widest name.
    return 3 * s + widest;
}

void DrawItemHighlight(TStaffDrawInfo& st, int itemIndex, int lyricLine, int xOffset, int yOffset, int colour)
{
    TMusicStaff* staff = st.GetStaff();
    if (!staff)
        return;
    TMusicFonts& f = st.Fonts();
    f.StaffY = yOffset + st.GetY();
    const int r = st.RecordOf(itemIndex);
    if (r < 0)
        return;
    TLayoutRecord& rec = st.Record(r);
    TNotatedItem* item = st.ItemOf(rec);
    if (!item)
        return;
    const int x = xOffset + st.RecordX(r);
    // A negative colour draws the item in its normal colour; any other value overrides it.
    f.SetColor(colour >= 0 ? colour : st.ItemColor(*item));
    if (!rec.Hidden)
        TItemPainter::Draw(*item, st, rec, x);
    const TSongNote* note = SyllableNote(st, rec);
    const int lines = st.LyricLineCount();
    if (staff->Lyrics && note && lines > 0) {
        if (colour < 0)
            f.SetColor(st.StaffColor());
        // lyricLine counts from 1; 0 or less picks the first line and values past the end pick the
        // last.
        int line = lyricLine <= 0 ? 0 : lyricLine - 1;
        if (line >= lines)
            line = lines - 1;
        TLyric cursor = *st.LyricCursor(line);
        cursor.MoveTo(rec.Number - 1);
        if (cursor.Ordinal() == rec.Number - 1 && cursor.HasSyllable()) {
            const std::string text = cursor.Text();
            const int L = f.TextWidth(FontStaffLyric, text);
            f.DrawText(FontStaffLyric, SyllableX(st, *note, rec, x, L), LyricBaselinePosition(st, line), text);
        }
    }
    // The staff colour is restored for whatever is drawn next.
    f.SetColor(st.StaffColor());
}
