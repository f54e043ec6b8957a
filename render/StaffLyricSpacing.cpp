// Widening of a staff's records so that the syllables of every lyric line fit.
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/SongNote.h"
#include "render/ItemDraw.h"
#include "render/ItemPainter.h"
#include "render/MusicFonts.h"
#include "render/StaffDrawInfo.h"

namespace {

bool StartsSlurOrTie(const TSongNote& note)
{
    return (note.HasAttribute(AttrSlurOut) && !note.HasAttribute(AttrSlurIn)) ||
        (note.HasAttribute(AttrTieOut) && !note.HasAttribute(AttrTieIn));
}

bool IsNoteKind(int kind) { return kind == LayoutGrace || kind == LayoutNote; }

}   // namespace

// Each lyric line is spaced on its own, in line order. The growth made for one line stays in the
// records, so later lines are measured against the widened advances.
void TStaffDrawInfo::SpaceLyrics()
{
    const int lines = LyricLineCount();
    for (int line = 0; line < lines; ++line)
        SpaceLyricLine(line);
}

void TStaffDrawInfo::SpaceLyricLine(int line)
{
    if (!LyricCursors[line])
        return;
    // The stored cursor is copied, so moving it here leaves the staff's cursor where it was.
    TLyric cursor = *LyricCursors[line];
    TMusicFonts& fonts = Fonts();
    const int u = fonts.HeadWidth();
    // The hyphen width is the least gap kept between one syllable and the next.
    const int h = fonts.TextWidth(FontStaffLyric, "-");
    const bool standard = Staff->Lyrics->GetAlignment() == LyricsAlignStandard;
    // s is the slack: room already free to the left of the next syllable. It is reset to 0
    // whenever a record grows.
    int s = 0;
    // Record 0 is skipped; the scan starts at 1.
    int j = 1;
    while (j < RecordCount) {
        TLayoutRecord& rec = Records[j];
        TNotatedItem* item = ItemOf(rec);
        if (!item) {
            ++j;
            continue;
        }
        const int W = rec.Advance;
        // Only numbered note records carry a syllable, and Number - 1 is that syllable's index.
        if (rec.Number != 0 && IsNoteKind(rec.Kind) && item->IsSongNote()) {
            const TSongNote& note = *static_cast<const TSongNote*>(item);
            cursor.MoveTo(rec.Number - 1);
            // If the syllable can't be reached or is empty, the rest of this line is left
            // unspaced.
            if (cursor.Ordinal() != rec.Number - 1 || !cursor.HasSyllable())
                return;
            // m marks a melisma: the syllable stretches over the notes slurred or tied after this
            // one.
            const bool m = StartsSlurOrTie(note);
            const int L = fonts.TextWidth(FontStaffLyric, cursor.Text());
            int F = 0, M = 0;
            int k = j + 1;
            // F sums the advances up to the next bar line or numbered note. Without a melisma it
            // also stops at the next item with notes. With a melisma, M is where the last slurred
            // item's drawing ends.
            for (; k < RecordCount; ++k) {
                const TLayoutRecord& q = Records[k];
                if (q.Kind == LayoutBarLine)
                    break;
                TNotatedItem* qi = ItemOf(q);
                if (q.Number != 0 && IsNoteKind(q.Kind))
                    break;
                if (IsNoteKind(q.Kind) && qi) {
                    if (!m && qi->HasNotes())
                        break;
                    if (m)
                        M = F + TItemPainter::Width(*qi, *this, Records[k]);
                }
                F += q.Advance;
            }
            if (standard) {
                const int o = NoteheadOffset(note, *this, rec);
                int c = 0;
                if (!m) {
                    // c is how far the centred syllable reaches left of the notehead. If that is
                    // more than o plus the slack, the previous record grows by the difference.
                    c = L / 2 - HalfHeadWidth(fonts, note, rec);
                    if (c - o - s > 0)
                        Records[j - 1].Grow(c - o - s);
                }
                // The right part of the syllable plus a hyphen must fit in W + F. For example,
                // L=40, half head 6, so c=14; with h=8, o=0, W=20 and F=10, d=4 and the record
                // grows by 4.
                const int d = L - c + h + o - W - F;
                if (d > 0) {
                    rec.Grow(d);
                    s = 0;
                } else {
                    s = -d;
                    // In a melisma, the leftover slack is capped so the next syllable can't reach
                    // back into the slurred notes.
                    if (m && F - M < s)
                        s = F - M;
                }
            } else {
                // Left-aligned lyrics start at the note, so they need only L + h within W.
                const int d = L + h - W;
                if (d > 0) {
                    rec.Grow(d);
                    s = 0;
                } else {
                    s = -d;
                }
            }
            // The scan resumes at the record that stopped it, a bar line or the next note.
            if (k < RecordCount) {
                j = k;
                continue;
            }
            ++j;
            continue;
        }
        // After a bar line or a visible pitched note, the slack is the advance left beyond its
        // drawing less half a head, never negative. Any other record adds its whole advance.
        if (rec.Kind == LayoutBarLine) {
            const int v = W - TItemPainter::Width(*item, *this, rec) - u / 2;
            s = v > 0 ? v : 0;
        } else if (IsNoteKind(rec.Kind) && !rec.Hidden && item->IsPitched()) {
            const int v = W - TItemPainter::Width(*item, *this, rec) - u / 2;
            s = v > 0 ? v : 0;
        } else {
            s += W;
        }
        ++j;
    }
}
