// Beam groups with their stems, and triplet brackets.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "model/MusicNote.h"
#include "model/SongNote.h"
#include "render/LayoutBoxes.h"
#include "render/ItemDraw.h"
#include "render/ItemPainter.h"
#include "render/MusicFonts.h"
#include "render/ScoreDraw.h"
#include "render/StaffDrawInfo.h"

namespace {

// Mode 0 reads the beam state and any other mode the triplet state; DrawGroup compares the result
// with GroupNone, GroupMiddle and GroupEnd.
int GroupState(const TSongNote& note, int mode) { return mode == 0 ? note.GetBeam() : note.GetTriplet(); }

// Gives the record's item as a song note only when it takes part in a group of this mode and its
// grace attribute equals the group's, so grace and regular notes never join one group; otherwise
// nullptr.
const TSongNote* Member(TStaffDrawInfo& info, const TLayoutRecord& rec, int mode, bool grace)
{
    const TNotatedItem* item = info.ItemOf(rec);
    if (!item || !item->IsSongNote())
        return nullptr;
    const TSongNote& note = *static_cast<const TSongNote*>(item);
    if (GroupState(note, mode) == GroupNone || note.HasAttribute(AttrGrace) != grace)
        return nullptr;
    return &note;
}

// The position of a note on the side of its stems; rests count further in.
int ExtremePosition(const TNotatedItem& item, int sigma)
{
    int p = sigma > 0 ? item.GetTopPosition() : item.GetBottomPosition();
    // An unpitched rest is moved 6 positions in the direction of sigma, e.g. top position 2 with
    // sigma 1 gives 8.
    if (!item.IsPitched() && item.IsRest())
        p += sigma > 0 ? 6 : -6;
    return p;
}

const TMusicNote* Pitched(const TSongNote& note)
{
    // Rests give nullptr, so they add no flags, stems or inner-most position.
    return note.IsPitched() ? static_cast<const TMusicNote*>(&note) : nullptr;
}

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}   // namespace

void DrawGroup(TStaffDrawInfo& info, int mode, TClipRange clip, int firstRecord, int x)
{
    const int count = info.GetRecordCount();
    // Record 0 is never taken as a group start, and an index past the records draws nothing.
    if (firstRecord <= 0 || firstRecord >= count)
        return;
    const TNotatedItem* firstItem = info.ItemOf(info.Record(firstRecord));
    if (!firstItem || !firstItem->IsSongNote())
        return;
    const TSongNote& first = *static_cast<const TSongNote*>(firstItem);
    // The grace state and stem sign of the first note apply to the whole group.
    const bool grace = first.HasAttribute(AttrGrace);
    const int sigma = first.GetStemSign();
    TMusicFonts& f = info.Fonts();
    const int S = f.GetStaffSpace();

    int minY = INT_MAX, maxY = INT_MIN, flags = 0, n = 0;
    // dmin and dmax hold the range of position steps between consecutive members; innerMost starts
    // at the far extreme so the first min or max replaces it.
    int dmin = INT_MAX, dmax = INT_MIN, prevPos = 0;
    int firstPos = 0, lastPos = 0, innerMost = sigma > 0 ? INT_MAX : INT_MIN;
    // coincide stays true only while every pitched member has equal beam and triplet states and
    // every rest member is a triplet middle; the beam pass then draws the bracket and mode 1 skips
    // it.
    bool coincide = first.GetBeam() != GroupNone && first.GetTriplet() != GroupNone;
    bool endFound = false, visibleStem = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int endRecord = -1;
    int xi = x;
    for (int i = firstRecord; i < count; ++i) {
        TLayoutRecord& rec = info.Record(i);
        const TNotatedItem* item = info.ItemOf(rec);
        const TSongNote* member = Member(info, rec, mode, grace);
        // In beam mode rests that are not members still widen the vertical extent, so the beam
        // clears them.
        if (item && (member || (mode == 0 && item->IsRest()))) {
            const int y = f.PosY(ExtremePosition(*item, sigma));
            if (y < minY)
                minY = y;
            if (y > maxY)
                maxY = y;
        }
        if (member) {
            const int p = ExtremePosition(*member, sigma);
            const int y = f.PosY(p);
            const TMusicNote* pitched = Pitched(*member);
            if (pitched) {
                if (pitched->GetFlagCount() > flags)
                    flags = pitched->GetFlagCount();
                if (member->GetBeam() != member->GetTriplet())
                    coincide = false;
                if (!rec.Hidden && !pitched->IsStemHidden())
                    visibleStem = true;
            } else if (member->GetTriplet() != GroupMiddle) {
                coincide = false;
            }
            if (n > 0) {
                // Positions 2, 4, 3 give steps -2 and 1, so dmin is -2 and dmax 1.
                const int diff = prevPos - p;
                if (diff < dmin)
                    dmin = diff;
                if (diff > dmax)
                    dmax = diff;
            }
            if (n == 0)
                firstPos = p;
            else if (pitched && GroupState(*member, mode) != GroupEnd)
                innerMost = sigma > 0 ? std::min(innerMost, p) : std::max(innerMost, p);
            lastPos = p;
            prevPos = p;
            ++n;
            const int at = mode == 0 && pitched ? StemX(*pitched, info, rec) : 0;
            if (i == firstRecord) {
                x1 = xi + (mode == 0 ? at : NoteheadOffset(*member, info, rec));
                y1 = y;
            }
            // The walk stops at the first member in its end state; without one endFound stays
            // false and nothing is drawn.
            if (GroupState(*member, mode) == GroupEnd) {
                x2 = xi + (mode == 0 ? at : TItemPainter::Width(*item, info, rec));
                y2 = y;
                endFound = true;
                endRecord = i;
                break;
            }
        }
        xi += rec.Advance;
    }
    // Nothing is drawn for a single member, a group entirely on one side of the clip range, ends
    // not strictly left to right, or no visible stem; x1 < x2 afterwards keeps both slope
    // divisions nonzero.
    if (!endFound || n <= 1 || x1 > clip.Right || x2 < clip.Left || x1 >= x2 || !visibleStem)
        return;
    if (mode == 1 && coincide)
        return;

    // Slant, capped at 45 degrees.
    int dy = y1 - y2;
    // k counts half staff spaces between the ends: S 8 and dy 12 give k 3.
    const int k = dy / (S / 2 > 0 ? S / 2 : 1);
    const float slope = static_cast<float>(dy) / static_cast<float>(x1 - x2);
    // A zero step takes the sign of the other extreme; when both are zero both become 1.
    if (dmin == 0)
        dmin = dmax >= 0 ? 1 : -1;
    if (dmax == 0)
        dmax = dmin >= 0 ? 1 : -1;
    const int largest = std::abs(dmin) > std::abs(dmax) ? std::abs(dmin) : std::abs(dmax);
    // A contour that changes direction is beamed flat; so is one whose end difference is small
    // against its steps: k 3 gives 4, largest 2 with n 3 gives 4, and 4 < 4 fails, so dy is kept.
    if (Sign(dmin) != Sign(dmax))
        dy = 0;
    else if (std::abs((4 * k) / 3) < largest * (n - 1))
        dy = 0;
    // Dividing by the slope turns dy into the horizontal span with dy's sign: ends 10 apart with
    // dy -30 give slope 3 and dy -10.
    if (slope > 1)
        dy = static_cast<int>(dy / slope);
    else if (slope < -1)
        dy = static_cast<int>(-dy / slope);
    if (mode == 0) {
        // Beams: flat when the ends are level or an inner note reaches past
        // both ends towards the beam; else half a space for a step, at most
        // one staff space for the group.
        const int p1 = firstPos, p2 = lastPos;
        const bool innerBeyond = sigma > 0 ? innerMost < std::min(p1, p2) : innerMost > std::max(p1, p2);
        // With S 8, ends at positions 3 and 4 allow 4 units, so dy 7 becomes 4.
        const int limit = std::abs(p1 - p2) <= 1 ? S / 2 : S;
        if (p1 == p2 || innerBeyond)
            dy = 0;
        else if (std::abs(dy) > limit)
            dy = dy > 0 ? limit : -limit;
    }

    // S 8, a beam and two flags give 40; a grace group gives 20.
    int distance = ((mode == 0 ? 3 : 5) + flags) * S;
    if (grace)
        distance /= 2;
    // The base is measured from the y extreme on the stem side of the members.
    int base = sigma > 0 ? minY - distance : maxY + distance;
    if (mode == 1) {
        // Brackets are kept at or beyond the fixed positions -5 or 5 of the staff.
        if (sigma > 0 && base > f.PosY(-5))
            base = f.PosY(-5);
        if (sigma < 0 && base < f.PosY(5))
            base = f.PosY(5);
    }
    int Y1 = base, Y2 = base;
    // Exactly one end moves by the size of dy and the other stays at base: sigma 1 with dy -4
    // gives Y2 = base + 4.
    if (sigma < 0) {
        if (dy <= 0)
            Y1 += dy;
        else
            Y2 -= dy;
    } else {
        if (dy < 0)
            Y2 -= dy;
        else
            Y1 += dy;
    }
    // A beam past StaffY is moved whole, keeping its slant: sigma -1, StaffY 100, Y1 90 and Y2 95
    // become 100 and 105.
    if (mode == 0) {
        if (sigma < 0) {
            const int higher = Y1 < Y2 ? Y1 : Y2;
            if (higher < f.StaffY) {
                Y1 += f.StaffY - higher;
                Y2 += f.StaffY - higher;
            }
        } else {
            const int lower = Y1 > Y2 ? Y1 : Y2;
            if (lower > f.StaffY) {
                Y1 -= lower - f.StaffY;
                Y2 -= lower - f.StaffY;
            }
        }
    }
    const float beamSlope = static_cast<float>(Y1 - Y2) / static_cast<float>(x1 - x2);
    // Stem ends and beam stubs are placed on the straight line from (x1, Y1) to (x2, Y2).
    auto beamY = [&](int at) { return static_cast<int>((at - x1) * beamSlope + Y1); };

    const int staffColor = info.StaffColor();
    f.SetColor(staffColor);
    if (mode == 1) {
        f.DrawTripletBracket(sigma, x1, Y1, x2, Y2, true);
        return;
    }
    // The bracket of a coinciding triplet sits one and a half spaces beyond the beam: S 8 and
    // sigma 1 move both ends by 12.
    if (coincide) {
        const int away = (3 * sigma * S) / 2;
        f.DrawTripletBracket(sigma, x1, Y1 - away, x2, Y2 - away, false);
    }

    const int headWidth = f.GlyphWidth(grace ? GlyphGraceHead : GlyphFilledHead);
    // c is the beam count being drawn, m the number of stems joined at that count, and (px, py)
    // the start of the next segment.
    int c = 0, m = 0, px = 0, py = 0;
    bool started = false, prevDotted = false, prevStemHidden = false;
    xi = x;
    for (int i = firstRecord; i <= endRecord; ++i) {
        TLayoutRecord& rec = info.Record(i);
        const TSongNote* member = Member(info, rec, mode, grace);
        if (member) {
            const TMusicNote* pitched = Pitched(*member);
            const bool isFirst = i == firstRecord;
            const bool stemVisible = pitched && !rec.Hidden && !pitched->IsStemHidden();
            // The first member always starts the beam even when its stem is hidden; later members
            // need a visible stem.
            if (isFirst || stemVisible) {
                const int p = ExtremePosition(*member, sigma);
                const int fl = pitched ? pitched->GetFlagCount() : 0;
                const int sx = xi + (pitched ? StemX(*pitched, info, rec) : NoteheadOffset(*member, info, rec));
                const int yb = beamY(sx);
                int nextFlags = 0;
                // nextFlags is the flag count of the next member, 0 for a rest or a hidden record,
                // and stays 0 for the first and last stems.
                if (!isFirst && i < endRecord) {
                    for (int j = i + 1; j <= endRecord; ++j) {
                        const TLayoutRecord& q = info.Record(j);
                        const TSongNote* next = Member(info, q, mode, grace);
                        if (!next)
                            continue;
                        const TMusicNote* np = Pitched(*next);
                        nextFlags = np && !q.Hidden ? np->GetFlagCount() : 0;
                        break;
                    }
                }
                if (stemVisible) {
                    f.SetColor(info.ItemColor(*member));
                    TBoxScope scope(TBoxKind::Stem, TBoxScope::Inherit, rec.ItemIndex);
                    f.Line(sx, f.PosY(p), sx, yb);
                    f.SetColor(staffColor);
                }
                if (!started) {
                    c = fl;
                    px = sx;
                    py = yb;
                    m = 0;
                    started = true;
                }
                // Equal counts extend the beam from the second stem on: eighths give c 1, then m
                // 1, then a segment at m 2.
                if (fl == c) {
                    if (m > 0) {
                        f.DrawBeamLines(px, py, sx, yb, sigma, grace, c);
                        px = sx;
                        py = yb;
                    }
                    ++m;
                } else if (fl > c && nextFlags < fl && (nextFlags == 0 || prevDotted)) {
                    const int qx = sx - headWidth, qy = beamY(qx);
                    f.DrawBeamLines(px, py, qx, qy, sigma, grace, c);
                    f.DrawBeamLines(qx, qy, sx, yb, sigma, grace, fl);
                    c = fl;
                    m = 2;
                    px = sx;
                    py = yb;
                } else if (fl > c) {
                    f.DrawBeamLines(px, py, sx, yb, sigma, grace, c);
                    c = fl;
                    m = 1;
                    px = sx;
                    py = yb;
                } else if (m < 2) {
                    if (!prevStemHidden) {
                        const int qx = px + headWidth, qy = beamY(qx);
                        f.DrawBeamLines(px, py, qx, qy, sigma, grace, c);
                        px = qx;
                        py = qy;
                    }
                    c = fl;
                    m = 2;
                    f.DrawBeamLines(px, py, sx, yb, sigma, grace, fl);
                    px = sx;
                    py = yb;
                } else {
                    f.DrawBeamLines(px, py, sx, yb, sigma, grace, fl);
                    c = fl;
                    ++m;
                    px = sx;
                    py = yb;
                }
                // Dot and stem state are kept only for members that were drawn.
                prevDotted = member->HasAttribute(AttrDotted) || member->HasAttribute(AttrDoubleDotted);
                prevStemHidden = !stemVisible;
            }
        }
        xi += rec.Advance;
    }
}
