// Scopes and the recorder of drawn boxes.
#include "render/LayoutBoxes.h"

#include <algorithm>

namespace {

// Per-thread state: the recorder in use, the top of the stack of open scopes linked through Outer,
// and a serial counter that tells one scope's Add calls from another's.
thread_local TBoxRecorder* ActiveRecorder = nullptr;
thread_local TBoxScope* Innermost = nullptr;
thread_local unsigned NextSerial = 0;

}   // namespace

// These names are the "kind" values of the JSON output; a value outside the enumeration gives
// "none".
const char* BoxKindName(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::None: return "none";
    case TBoxKind::Clef: return "clef";
    case TBoxKind::Key: return "key";
    case TBoxKind::Time: return "time";
    case TBoxKind::Note: return "note";
    case TBoxKind::Rest: return "rest";
    case TBoxKind::Accidental: return "accidental";
    case TBoxKind::Dot: return "dot";
    case TBoxKind::Stem: return "stem";
    case TBoxKind::Beam: return "beam";
    case TBoxKind::Tie: return "tie";
    case TBoxKind::Slur: return "slur";
    case TBoxKind::BarLine: return "barline";
    case TBoxKind::Ending: return "ending";
    case TBoxKind::Text: return "text";
    case TBoxKind::Dynamic: return "dynamic";
    case TBoxKind::Tempo: return "tempo";
    case TBoxKind::Lyric: return "lyric";
    case TBoxKind::StaffName: return "staffname";
    case TBoxKind::BarNumber: return "barnumber";
    case TBoxKind::Brace: return "brace";
    case TBoxKind::Margin: return "margin";
    }
    return "none";
}

TBoxScope::TBoxScope(TBoxKind kind, int staff, int item)
{
    // Without a recorder the scope stays inactive and never joins the stack.
    if (!ActiveRecorder)
        return;
    Active = true;
    Outer = Innermost;
    Kind = kind;
    // Staff or item of -1 or more is taken as given; Inherit copies the enclosing scope's, or -1
    // when none is open.
    Staff = staff >= -1 ? staff : (Outer ? Outer->Staff : -1);
    Item = item >= -1 ? item : (Outer ? Outer->Item : -1);
    // Pre-incrementing makes the first serial 1, so it never equals the recorder's initial
    // LastSerial of 0.
    Serial = ++NextSerial;
    Innermost = this;
}

TBoxScope::~TBoxScope()
{
    // Inactive scopes never pushed themselves, so only an active innermost scope pops.
    if (Active && Innermost == this)
        Innermost = Outer;
}

void TBoxScope::SetLine(int x1, int y1, int x2, int y2)
{
    HasLine = true;
    X1 = x1;
    Y1 = y1;
    X2 = x2;
    Y2 = y2;
}

TBoxScope* TBoxScope::Current() { return ActiveRecorder ? Innermost : nullptr; }

bool TBoxScope::Recording() { return ActiveRecorder != nullptr; }

TBoxRecorder::TBoxRecorder() : Previous(ActiveRecorder) { ActiveRecorder = this; }

TBoxRecorder::~TBoxRecorder() { ActiveRecorder = Previous; }

TBoxRecorder* TBoxRecorder::Active() { return ActiveRecorder; }

void TBoxRecorder::Add(int left, int top, int right, int bottom)
{
    const TBoxScope* s = Innermost;
    // Ink outside any scope, or in a None scope, is not recorded.
    if (!s || s->Kind == TBoxKind::None)
        return;
    // Empty extents grow to one unit: a vertical line with left 5 and right 5 gets right 6.
    if (right <= left)
        right = left + 1;
    if (bottom <= top)
        bottom = top + 1;
    // On the first ink of a new Margin scope, earlier boxes crossing its rows and starting left of
    // its right edge are dropped when they end by that edge, else cut to start there: X 10, W 20
    // with right 15 gives X 15, W 15.
    if (s->Kind == TBoxKind::Margin && LastSerial != s->Serial) {
        // The margin covers what the band drew under it.
        std::vector<TLayoutBox> kept;
        for (TLayoutBox b : List) {
            if (b.X < right && b.Y < bottom && b.Bottom() > top) {
                if (b.Right() <= right)
                    continue;
                b.W = b.Right() - right;
                b.X = right;
            }
            kept.push_back(b);
        }
        List.swap(kept);
    }
    // Ink from the same scope as the previous Add widens the last box to the union of both; a new
    // scope starts a new box carrying its kind, staff and item.
    if (!List.empty() && LastSerial == s->Serial) {
        TLayoutBox& b = List.back();
        const int l = std::min(b.X, left), t = std::min(b.Y, top);
        const int r = std::max(b.Right(), right), bt = std::max(b.Bottom(), bottom);
        b.X = l;
        b.Y = t;
        b.W = r - l;
        b.H = bt - t;
    } else {
        TLayoutBox b;
        b.Kind = s->Kind;
        b.Staff = s->Staff;
        b.Item = s->Item;
        b.X = left;
        b.Y = top;
        b.W = right - left;
        b.H = bottom - top;
        List.push_back(b);
        LastSerial = s->Serial;
    }
    // The scope's line, if set, is copied onto the box on each Add.
    if (s->HasLine) {
        TLayoutBox& b = List.back();
        b.HasLine = true;
        b.X1 = s->X1;
        b.Y1 = s->Y1;
        b.X2 = s->X2;
        b.Y2 = s->Y2;
    }
}

std::string LayoutBoxesJson(const std::vector<TLayoutBox>& boxes, int width, int height, int staffSpace)
{
    // staffSpace is printed with ".0" appended, so it reads as a decimal number.
    std::string out = "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
        ", \"staffSpace\": " + std::to_string(staffSpace) + ".0,\n \"elements\": [";
    bool first = true;
    for (const TLayoutBox& b : boxes) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"kind\": \"";
        out += BoxKindName(b.Kind);
        out += "\", \"staff\": " + std::to_string(b.Staff) + ", \"item\": " + std::to_string(b.Item) +
            ", \"x\": " + std::to_string(b.X) + ", \"y\": " + std::to_string(b.Y) + ", \"w\": " + std::to_string(b.W) +
            ", \"h\": " + std::to_string(b.H);
        if (b.HasLine)
            out += ", \"x1\": " + std::to_string(b.X1) + ", \"y1\": " + std::to_string(b.Y1) +
                ", \"x2\": " + std::to_string(b.X2) + ", \"y2\": " + std::to_string(b.Y2);
        out += "}";
    }
    out += "]}\n";
    return out;
}
