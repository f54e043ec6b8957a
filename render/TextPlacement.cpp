// Collision-free placement of the texts of one staff.
#include "render/TextPlacement.h"

#include <algorithm>
#include <string>

#include "model/BarLineData.h"
#include "model/GeneralExpression.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/TempoVariance.h"
#include "model/TextExpression.h"
#include "render/ItemPainter.h"
#include "render/LyricBaseline.h"
#include "render/MusicFonts.h"
#include "render/ScoreDrawInfo.h"
#include "render/StaffDrawInfo.h"

namespace {

// The edges are half-open, so boxes that only touch do not overlap.
struct TBox {
    int Left, Top, Right, Bottom;
    bool Overlaps(const TBox& o) const { return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom; }
};

// Style of the text an expression draws, -1 for those drawn as a symbol.
int LabelStyle(const TNotatedItem& item)
{
    switch (item.GetItemType()) {
    case ItemText: {
        const int font = static_cast<const TTextExpression&>(item).GetFont();
        // A font index outside the known styles falls back to style 0.
        return font >= 0 && font < FontStyleCount ? font : 0;
    }
    case ItemTempoVariance: {
        const int kind = static_cast<const TTempoVariance&>(item).GetKind();
        // Breath marks and fermatas are drawn as symbols, so they are not placed as text.
        return kind == VarianceBreathMark || kind == VarianceFermata ? -1 : FontStaffItalic;
    }
    case ItemPerformanceStyle:
    case ItemDynamic:
    case ItemDynamicVariance:
    case ItemFlow: return FontStaffItalic;
    case ItemTempo:
    case ItemPatch:
    case ItemControl: return FontStaffBold;
    default: return -1;
    }
}

}   // namespace

// These are the boxes taken so far in the band, shared by every staff placed while the band object
// lives.
struct TBandTextPlacement::TImpl {
    std::vector<TBox> Placed;
};

namespace {
// This points to the innermost live band on this thread. The constructor pushes onto it and the
// destructor pops back to Outer, so band objects must end in reverse order of creation.
thread_local TBandTextPlacement::TImpl* CurrentBand = nullptr;
}

TBandTextPlacement::TBandTextPlacement() : Impl(new TImpl), Outer(CurrentBand) { CurrentBand = Impl; }

TBandTextPlacement::~TBandTextPlacement()
{
    CurrentBand = Outer;
    delete Impl;
}

void PlaceStaffTexts(TStaffDrawInfo& st, TClipRange clip, int xOffset, std::vector<TTextShift>& shifts)
{
    const int n = st.GetRecordCount();
    // Every record starts with a zero shift. Records without movable text, and all records of a
    // staff with no staff object, keep it.
    shifts.assign(static_cast<size_t>(n), TTextShift{});
    TMusicStaff* staff = st.GetStaff();
    if (!staff)
        return;
    TMusicFonts& f = st.Fonts();
    const int s = f.GetStaffSpace();
    int heights[FontStyleCount] = {};
    // Heights are measured lazily per style on "Ag". They are kept at least 1, so a 0 entry means
    // not yet measured.
    auto height = [&](int style) {
        if (heights[style] == 0)
            heights[style] = std::max(1, f.TextExtent(style, "Ag").Height);
        return heights[style];
    };

    std::vector<TBox> own;
    // With no band alive, obstacles last only for this call.
    std::vector<TBox>& placed = CurrentBand ? CurrentBand->Placed : own;
    // Lyrics keep their lines.
    if (staff->Lyrics) {
        const int h = height(FontStaffLyric);
        for (int line = 0; line < st.LyricLineCount(); ++line) {
            const int y = f.PosY(LyricBaselinePosition(st, line));
            // Each lyric box reaches far beyond the clip on both sides, so no text can sit on a
            // lyric line. Splitting h as h/2 above and h - h/2 below keeps odd heights whole.
            placed.push_back(TBox{clip.Left - 100000, y - h / 2, clip.Right + 100000, y + h - h / 2});
        }
    }
    const TScoreDrawInfo* band = st.GetOwner();
    const TMusicScore* score = band ? band->GetScore() : nullptr;
    // Bar numbers are shown only on the first staff of the layout, and only when the score sets
    // both a style and an interval.
    const bool numbered =
        st.GetLayoutIndex() == 0 && score && score->MeasureNumberStyle != 0 && score->MeasureNumberInterval != 0;
    const int lines = staff->Lines;
    // numbersPos is a staff position above the top line. It is -9 for 5 lines and -7 for 0 or 1
    // line. Otherwise, for example, 7 lines give -2*3-5 = -11.
    const int numbersPos = lines == 5 ? -9 : lines < 2 ? -7 : -2 * ((lines - 1) / 2) - 5;

    // Fixed texts first: bar numbers and ending labels.
    int x = xOffset;
    // x runs from xOffset over every record's advance. Records left of the clip still move x but
    // add no box, and the scan stops past the right edge.
    for (int i = 0; i < n && x <= clip.Right; ++i) {
        TLayoutRecord& r = st.Record(i);
        const TNotatedItem* item = i > 0 ? st.ItemOf(r) : nullptr;
        if (item && !r.Hidden && x + r.Advance >= clip.Left) {
            if (numbered && item->GetItemType() == ItemBarLine) {
                const int number = r.Number + score->MeasureNumberStart;
                // Numbering counts from MeasureNumberStart. With Number 3, start 1 and interval 4,
                // the number 4 is shown.
                if (number % score->MeasureNumberInterval == 0) {
                    const int w = f.TextWidth(FontStaffBold, " " + std::to_string(number) + " ");
                    const int y = f.PosY(numbersPos), h = height(FontStaffBold) + 2 * s / 3;
                    // The box is centred on the bar line and w wide on each side; w already
                    // includes a space at each end.
                    placed.push_back(TBox{x - w, y - h / 2, x + w, y + h - h / 2});
                }
            } else if (item->GetItemType() == ItemEnding) {
                // The label under the bracket's start.
                const int b = staff->UpperBoundary;
                const int h = height(FontStaffBold);
                const int w = TItemPainter::Width(*item, st, r) + s;
                placed.push_back(TBox{x, f.PosY(b + 1) - 1, x + w, f.PosY(b + 3) + h - h / 2});
                int e = 0;
                // e is the width from the ending to the next bar line. The bracket line's box is
                // at least as wide as the label.
                for (int k = i; k < n; ++k) {
                    if (k > i && st.Record(k).Kind == LayoutBarLine)
                        break;
                    e += st.Record(k).Advance;
                }
                const int lineY = f.PosY(b + 1);
                placed.push_back(TBox{x, lineY - 1, x + std::max(e - s, w), lineY + f.GetLineWidth() + 1});
            }
        }
        x += r.Advance;
    }

    // Then the movable texts, in order, each outwards until it is free.
    x = xOffset;
    for (int i = 0; i < n && x <= clip.Right; ++i) {
        TLayoutRecord& r = st.Record(i);
        TNotatedItem* item = i > 0 ? st.ItemOf(r) : nullptr;
        // Only visible expressions with a text style are placed; -1 skips the record.
        const int style = item && item->IsExpression() && !r.Hidden ? LabelStyle(*item) : -1;
        if (style >= 0) {
            const int w = TItemPainter::Width(*item, st, r);
            const int pos = static_cast<const TNtnGeneralExpression*>(item)->GetPosition();
            const int h = height(style) + 2;
            const int y = f.PosY(pos);
            // Half a staff space apart from its neighbours on the line.
            const int pad = s / 2;
            // A tempo mark's note rises above its text.
            const int rise = item->GetItemType() == ItemTempo ? s : 0;
            // at is the unshifted box. Its right side includes the padding, so neighbours keep
            // half a space apart.
            const TBox at{x, y - h / 2 - rise, x + std::max(w, 1) + pad, y + h - h / 2};
            auto clear = [&](const TBox& b) {
                return std::none_of(placed.begin(), placed.end(), [&](const TBox& o) { return b.Overlaps(o); });
            };
            // A short step to the right first, then outwards from the staff.
            TTextShift shift;
            TBox box = at;
            bool found = false;
            // The first search keeps the height and steps right by half spaces, up to four spaces.
            for (int dx = 0; dx <= 4 * s && !found; dx += s / 2) {
                box = TBox{at.Left + dx, at.Top, at.Right + dx, at.Bottom};
                if (clear(box)) {
                    shift.Dx = dx;
                    found = true;
                }
            }
            // Outwards while it stays in the view; else towards the staff,
            // with the same short steps to the right.
            const int step = pos < 0 ? -s / 2 : s / 2;
            for (int k = 1; k <= 64 && !found; ++k) {
                box = TBox{at.Left, at.Top + k * step, at.Right, at.Bottom + k * step};
                if (box.Top < 0)
                    break;
                if (clear(box)) {
                    shift.Dy = k * step;
                    found = true;
                }
            }
            // The last search goes the other way, towards the staff, trying each rightward step at
            // every height.
            for (int k = 1; k <= 64 && !found; ++k)
                for (int dx = 0; dx <= 4 * s && !found; dx += s / 2) {
                    box = TBox{at.Left + dx, at.Top - k * step, at.Right + dx, at.Bottom - k * step};
                    if (clear(box)) {
                        shift = TTextShift{dx, -k * step};
                        found = true;
                    }
                }
            // If no free place is found, the text stays put with a zero shift. Its box is still
            // added so later texts avoid it.
            if (!found)
                box = at;
            shifts[static_cast<size_t>(i)] = shift;
            placed.push_back(box);
        }
        x += r.Advance;
    }
}
