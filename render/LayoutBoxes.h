// Boxes of what the band draws: drawing code names what it is drawing with
// a TBoxScope; a recorder (the measuring device context) collects the boxes
// of the primitives drawn inside each scope. Without a recorder the scopes
// cost one thread-local read.
#pragma once

#include <string>
#include <vector>

enum class TBoxKind : int {
    None = 0,   // drawn but not reported (staff lines)
    Clef,
    Key,
    Time,
    Note,
    Rest,
    Accidental,
    Dot,
    Stem,
    Beam,
    Tie,
    Slur,
    BarLine,
    Ending,
    Text,
    Dynamic,
    Tempo,
    Lyric,
    StaffName,
    BarNumber,
    Brace,
    Margin
};

const char* BoxKindName(TBoxKind kind);

struct TLayoutBox {
    TBoxKind Kind = TBoxKind::None;
    int Staff = -1;
    int Item = -1;
    int X = 0, Y = 0, W = 0, H = 0;
    bool HasLine = false;   // beams: the ends of the centre line
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

    int Right() const { return X + W; }
    int Bottom() const { return Y + H; }
    bool Overlaps(const TLayoutBox& o) const
    {
        return X < o.Right() && o.X < Right() && Y < o.Bottom() && o.Y < Bottom();
    }
};

// What is being drawn now. Staff and item < -1 inherit the enclosing scope's.
class TBoxScope {
public:
    static constexpr int Inherit = -2;
    explicit TBoxScope(TBoxKind kind, int staff = Inherit, int item = Inherit);
    ~TBoxScope();
    TBoxScope(const TBoxScope&) = delete;
    TBoxScope& operator=(const TBoxScope&) = delete;

    // The centre line of a beam.
    void SetLine(int x1, int y1, int x2, int y2);

    // The innermost open scope, nullptr when none is open or nobody records.
    static TBoxScope* Current();
    static bool Recording();

    TBoxKind Kind = TBoxKind::None;
    int Staff = -1;
    int Item = -1;
    unsigned Serial = 0;
    bool HasLine = false;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

private:
    TBoxScope* Outer = nullptr;
    bool Active = false;
};

// Collects boxes while it exists (one per thread).
class TBoxRecorder {
public:
    TBoxRecorder();
    ~TBoxRecorder();
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    // Adds ink within [left, right) x [top, bottom) to the current scope's box.
    void Add(int left, int top, int right, int bottom);
    const std::vector<TLayoutBox>& Boxes() const { return List; }

    static TBoxRecorder* Active();

private:
    std::vector<TLayoutBox> List;
    unsigned LastSerial = 0;
    TBoxRecorder* Previous = nullptr;
};

// The boxes as the layout command prints them: {"width":..,"elements":[..]}.
std::string LayoutBoxesJson(const std::vector<TLayoutBox>& boxes, int width, int height, int staffSpace);
