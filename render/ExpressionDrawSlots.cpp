// Drawing of the expression base: the label's width, its placement at the
// next note or bar line and its justification.
#include "model/GeneralExpression.h"
#include "model/RestNote.h"
#include "model/SongNote.h"
#include "render/ItemDraw.h"
#include "render/ItemPainter.h"
#include "render/MusicFonts.h"
#include "render/StaffDrawInfo.h"

int ExpressionDrawWidth(const TNtnGeneralExpression& expression, TStaffDrawInfo& info)
{
    // In layout, only expressions that preserve width take up room; all others measure 0.
    return expression.GetPreserveWidth() ? ExpressionLabelWidth(expression, info) : 0;
}

namespace {

// Distance from the expression's x to where its label goes at the next note or bar line.
int DistanceToNext(TStaffDrawInfo& info, const TLayoutRecord& record, int justification)
{
    // Walks forward from this record, adding up advances, until a record at any index except 0 has
    // an item that is a bar line or a song note. It returns 0 when the record is not found, and
    // the whole remaining sum when no such record follows.
    const int ri = info.IndexOfRecord(record);
    if (ri < 0)
        return 0;
    TMusicFonts& f = info.Fonts();
    int sum = 0;
    for (int i = ri; i < info.GetRecordCount(); ++i) {
        TLayoutRecord& q = info.Record(i);
        TNotatedItem* item = info.ItemOf(q);
        if (item && i > 0) {
            if (q.Kind == LayoutBarLine)
                return sum + TItemPainter::Width(*item, info, q);
            if (item->IsSongNote()) {
                const TSongNote& note = *static_cast<const TSongNote*>(item);
                TRestNote* rest = item->AsRest();
                // Whole-bar rests are placed by their centred offset, moved half the rest glyph
                // right or left for right or left justification.
                if (rest && rest->HasBarDuration()) {
                    const int centre = BarRestOffset(info, q);
                    const int half = f.GlyphWidth(GlyphWholeRest) / 2;
                    return sum + centre +
                        (justification == JustifyRight      ? half
                             : justification == JustifyLeft ? -half
                                                            : 0);
                }
                const int o = NoteheadOffset(note, info, q);
                // The duration is clamped to a sixty-fourth. A rest is measured by the rest glyph
                // for that duration, a note by its notehead width times NoteColumns.
                const int d = note.GetDuration() > DurSixtyfourth ? DurSixtyfourth : note.GetDuration();
                const int full2 = note.IsRest() ? f.GlyphWidth(GlyphWholeRest + d)
                                                : f.GlyphWidth(NoteHeadGlyph(note)) * q.NoteColumns;
                // Centre aims at the middle of that width, right at its end, and anything else at
                // the notehead offset.
                if (justification == JustifyCenter)
                    return sum + o + full2 / 2;
                if (justification == JustifyRight)
                    return sum + o + full2;
                return sum + o;
            }
        }
        sum += q.Advance;
    }
    return sum;
}

}   // namespace

void DrawExpression(const TNtnGeneralExpression& expression, TStaffDrawInfo& info, TLayoutRecord& record, int x)
{
    const int j = expression.GetJustification();
    int d = 0;
    if (expression.GetPlacement() == PlaceAtNextNote)
        d = DistanceToNext(info, record, j);
    // Centre and right justification shift the label by its width. Without a distance to a next
    // note (d <= 0), the label aligns within the record's own Advance. Example: Advance 40 and
    // label 20 centred give x + 10. With d > 0, f is 0 and the label is centred on x + d.
    if (j == JustifyCenter || j == JustifyRight) {
        const int e = ExpressionLabelWidth(expression, info);
        const int f = d <= 0 ? record.Advance : 0;
        if (j == JustifyCenter)
            x = x + f / 2 - e / 2;
        else
            x = x + f - e;
    }
    DrawExpressionLabel(expression, info, x + d);
}
