/*
 * Turns a loaded score into the dump command's JSON and streams it through TJsonWriter, either to
 * a file or into a memory buffer. WriteDumpJson writes the load info, then, when there is a score,
 * the score header and one object per staff. Each staff's items go through TItemWriter, which
 * writes the common fields, then the class fields, then the expression fields. It recurses into
 * chord members and rest-chord parts. TJsonWriter tracks nesting in Levels, with a count per level
 * to place commas and two-space indents. LoadInfoJson, ItemJson, ScoreJson and StaffJson write to
 * memory and parse that text back into TJson.
 */
#include "ScoreJson.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Cp1252.h"
#include "model/BarLineData.h"
#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/FlowDirection.h"
#include "model/GenericControl.h"
#include "model/KeyData.h"
#include "model/MusicFontsData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/PatchData.h"
#include "model/PerformanceStyle.h"
#include "model/RestNote.h"
#include "model/SpecialEnding.h"
#include "model/StaffLyrics.h"
#include "model/SustainPedal.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"
#include "model/TextExpression.h"
#include "model/TimeSignatureData.h"
#include "session/SongSession.h"

namespace {

// In file mode, once a closing bracket leaves at least this many bytes buffered, the buffer is
// written out. Grow also makes any new buffer at least twice this size.
constexpr size_t FlushAt = 1 << 16;

// Indexed by item type. A type outside the table prints its class as "?".
const char* const ClassNames[ItemTypeCount] = {
    "TClefData",          "TKeyData",          "TBarLineData",      "TSpecialEnding",  "TPatchData",
    "TTimeSignatureData", "TTempoData",        "TDynamicLevelData", "TMusicNote",      "TRestNote",
    "TChordData",         "TSustainPedal",     "TFlowDirection",    "TGenericControl", "TTempoVariance",
    "TDynamicVariance",   "TPerformanceStyle", "TTextExpression",   "TRestChord",
};

// Indexed by attribute bit, 0 to 15.
const char* const AttributeNames[16] = {
    "Accent",          "Dotted",  "Staccato",        "TieOut",           "TieIn",      "ChordMember",
    "RestChordMember", "SlurOut", "SlurIn",          "Tenuto",           "Reserved10", "Reserved11",
    "DoubleDotted",    "Grace",   "TieDirectionSet", "SlurDirectionSet",
};

// Bytes a JSON string holds as they are.
bool IsPlain(std::string_view text)
{
    // Any control byte, quote, backslash or byte of 0x80 or above sends the text to the escaping
    // path. For example, "Piano" is plain, but text with an accented letter is not.
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            return false;
    return true;
}

// Holds the writer plus hook state for one staff. StaffIndex and ItemIndex always name the
// top-level staff item, even while nested chord members or rest-chord parts are written with their
// own Index.
struct TItemWriter {
    TJsonWriter& Out;
    TItemFieldsHook Hook;
    void* Context;
    int StaffIndex;
    int ItemIndex;

    void Item(const TNotatedItem& item, int index);
    void SongNoteFields(const TSongNote& n);
    void NoteFields(const TMusicNote& n);
    void ClassFields(const TNotatedItem& item);
    void ExpressionFields(const TNotatedItem& item);
};

// The common fields come first, then the class and expression fields, then the hook. Hook-added
// fields therefore land last in the object, before it closes.
void TItemWriter::Item(const TNotatedItem& item, int index)
{
    const int type = item.GetItemType();
    Out.BeginObject();
    Out.Field("Index", index);
    Out.Field("Type", type);
    Out.Key("Class");
    Out.String(type >= 0 && type < ItemTypeCount ? ClassNames[type] : "?");
    Out.Field("Visibility", item.GetVisibility());
    Out.Field("Color", item.GetColor());
    ClassFields(item);
    if (Hook)
        Hook(item, StaffIndex, ItemIndex, Out, Context);
    Out.EndObject();
}

void TItemWriter::SongNoteFields(const TSongNote& n)
{
    Out.Field("Duration", n.GetDuration());
    Out.Key("Attributes");
    Out.BeginArray();
    // Only set bits are listed, by name and in bit order. For example, bits 1 and 3 set give
    // ["Dotted", "TieOut"].
    for (int bit = 0; bit < 16; ++bit)
        if (n.HasAttribute(bit))
            Out.String(AttributeNames[bit]);
    Out.EndArray();
    Out.Field("AccidentalSpacing", n.GetAccidentalSpacing());
    Out.Field("NoteSpacing", n.GetNoteSpacing());
    Out.Field("Stem", n.GetStem());
    Out.Field("Beam", n.GetBeam());
    Out.Field("Triplet", n.GetTriplet());
    Out.Field("Lyric", n.GetLyric());
    Out.Field("SlurDirection", n.GetSlurDirection());
    Out.Field("PlayDuration", n.GetPlayDuration());
}

void TItemWriter::NoteFields(const TMusicNote& n)
{
    Out.Field("Position", n.GetNotePosition());
    Out.Field("Accidental", n.GetAccidental());
    Out.Field("TieDirection", n.GetTieDirection());
    Out.Field("NoteheadShifted", n.IsNoteheadShifted());
    Out.Field("Muted", n.IsMuted());
    Out.Field("NoLedgerLines", n.HasNoLedgerLines());
    Out.Field("StemHidden", n.IsStemHidden());
}

void TItemWriter::ClassFields(const TNotatedItem& item)
{
    // Each case casts by the reported item type, so the object's class must match GetItemType.
    switch (item.GetItemType()) {
    case ItemClef: {
        const auto& c = static_cast<const TClefData&>(item);
        Out.Field("Clef", c.GetClef());
        Out.Field("OctaveShift", c.GetOctaveShift());
        break;
    }
    case ItemKey: {
        const auto& k = static_cast<const TKeyData&>(item);
        Out.Field("Flats", k.GetFlats());
        Out.Field("Sharps", k.GetSharps());
        Out.Field("ClefInForce", k.GetClefInForce());
        Out.Field("CancelledFlats", k.GetCancelledFlats());
        Out.Field("CancelledSharps", k.GetCancelledSharps());
        break;
    }
    case ItemTimeSig: {
        const auto& t = static_cast<const TTimeSignatureData&>(item);
        Out.Field("Beats", t.GetBeats());
        Out.Field("Exponent", t.GetExponent());
        Out.Field("Style", t.GetStyle());
        break;
    }
    case ItemBarLine: {
        const auto& b = static_cast<const TBarLineData&>(item);
        Out.Field("Kind", b.GetKind());
        Out.Field("SystemBreak", b.HasSystemBreak());
        Out.Field("EmptyBarFollows", b.EmptyBarFollows());
        Out.Field("RepeatCount", b.GetRepeatCount());
        break;
    }
    case ItemEnding: Out.Field("Endings", static_cast<const TSpecialEnding&>(item).GetEndings()); break;
    case ItemRest:
    case ItemRestChord: {
        const auto& r = static_cast<const TRestNote&>(item);
        SongNoteFields(r);
        Out.Field("RestOffset", r.GetRestOffset());
        Out.Key("BarDuration");
        // A rest without a bar duration writes null, so the BarDuration key is present in every
        // rest object.
        if (r.HasBarDuration())
            Out.Value(r.GetBarDuration());
        else
            Out.Null();
        // A rest-chord adds its chord part as a nested item object with Index 0, or null when it
        // has none.
        if (item.GetItemType() == ItemRestChord) {
            Out.Key("ChordPart");
            if (const TSongNote* part = static_cast<const TRestChord&>(item).GetChordPart())
                Item(*part, 0);
            else
                Out.Null();
        }
        break;
    }
    case ItemNote:
    case ItemChord: {
        const auto& n = static_cast<const TMusicNote&>(item);
        SongNoteFields(n);
        NoteFields(n);
        // Chords list their members as nested item objects indexed 0, 1, and so on. Each member
        // goes through Item, so it gets its own class fields and the hook.
        if (item.GetItemType() == ItemChord) {
            const auto& c = static_cast<const TChordData&>(item);
            Out.Field("NoteheadColumns", c.GetNoteheadColumns());
            Out.Key("Members");
            Out.BeginArray();
            for (int i = 0; i < c.GetMemberCount(); ++i)
                Item(*c.GetMember(i), i);
            Out.EndArray();
        }
        break;
    }
    default: break;
    }
    // Expression fields follow the class fields for any item that reports itself an expression.
    if (item.IsExpression())
        ExpressionFields(item);
}

void TItemWriter::ExpressionFields(const TNotatedItem& item)
{
    // Every expression kind writes these four fields before its own.
    const auto& e = static_cast<const TNtnGeneralExpression&>(item);
    Out.Field("Position", e.GetPosition());
    Out.Field("PreserveWidth", e.GetPreserveWidth());
    Out.Field("Justification", e.GetJustification());
    Out.Field("Placement", e.GetPlacement());
    switch (item.GetItemType()) {
    case ItemText: {
        const auto& t = static_cast<const TTextExpression&>(item);
        Out.Field("Font", t.GetFont());
        Out.Key("Text");
        // A null text pointer is written as an empty string.
        Out.Text(t.GetText() ? t.GetText() : "");
        break;
    }
    case ItemFlow: Out.Field("Kind", static_cast<const TFlowDirection&>(item).GetKind()); break;
    case ItemPatch: {
        const auto& p = static_cast<const TPatchData&>(item);
        Out.Field("UseBank", p.GetUseBank());
        Out.Field("Bank", p.GetBank());
        Out.Field("Patch", p.GetPatch());
        break;
    }
    case ItemPerformanceStyle: Out.Field("Style", static_cast<const TPerformanceStyle&>(item).GetStyle()); break;
    case ItemTempo: {
        const auto& t = static_cast<const TTempoData&>(item);
        Out.Field("Tempo", t.GetTempo());
        Out.Field("Base", t.GetBase());
        Out.Key("Text");
        Out.Text(t.GetText() ? t.GetText() : "");
        break;
    }
    case ItemTempoVariance: {
        const auto& t = static_cast<const TTempoVariance&>(item);
        Out.Field("Kind", t.GetKind());
        Out.Field("Hold", t.GetHold());
        Out.Field("StartTempo", t.GetStartTempo());
        Out.Field("EndTempo", t.GetEndTempo());
        Out.Field("Span", t.GetSpan());
        break;
    }
    case ItemDynamic: {
        const auto& d = static_cast<const TDynamicLevelData&>(item);
        Out.Field("Level", d.GetLevel());
        Out.Field("VelocitySet", d.GetVelocitySet());
        Out.Field("VolumeSet", d.GetVolumeSet());
        Out.Field("Velocity", d.GetVelocity());
        Out.Field("Volume", d.GetVolume());
        break;
    }
    case ItemDynamicVariance: {
        const auto& d = static_cast<const TDynamicVariance&>(item);
        Out.Field("Kind", d.GetKind());
        Out.Field("TargetVelocity", d.GetTargetVelocity());
        Out.Field("StartVolume", d.GetStartVolume());
        Out.Field("EndVolume", d.GetEndVolume());
        Out.Field("Span", d.GetSpan());
        break;
    }
    case ItemControl: {
        const auto& c = static_cast<const TGenericControl&>(item);
        Out.Field("Controller", c.GetController());
        Out.Field("Mode", c.GetMode());
        Out.Field("Base", c.GetBase());
        Out.Field("Step", c.GetStep());
        Out.Key("Points");
        Out.BeginArray();
        // Always four points, each written whether or not it is active.
        for (int i = 0; i < 4; ++i) {
            Out.BeginObject();
            Out.Field("Active", c.IsPointActive(i));
            Out.Field("Delay", c.GetPointDelay(i));
            Out.Field("Value", c.GetPointValue(i));
            Out.EndObject();
        }
        Out.EndArray();
        break;
    }
    case ItemPedal: Out.Field("State", static_cast<const TSustainPedal&>(item).GetState()); break;
    default: break;
    }
}

void WriteLoadInfo(TJsonWriter& out, const TScoreLoadInfo& info)
{
    out.BeginObject();
    out.Field("Status", info.Status);
    out.Key("Product");
    // Written through Text, so the product bytes are read as Windows-1252.
    out.Text(info.Product);
    out.Field("FormatVersion", info.FormatVersion);
    out.Field("WriterVersion", info.WriterVersion);
    out.Field("WriterRelease", info.WriterRelease);
    out.EndObject();
}

void WriteScore(TJsonWriter& out, const TMusicScore& score)
{
    out.BeginObject();
    out.Key("Title");
    out.Text(score.Title);
    out.Key("Author");
    out.Text(score.Author);
    out.Key("Copyright1");
    out.Text(score.Copyright1);
    out.Key("Copyright2");
    out.Text(score.Copyright2);
    out.Key("Comments");
    out.Text(score.Comments);
    out.Field("MeasureNumberStyle", score.MeasureNumberStyle);
    out.Field("MeasureNumberStart", score.MeasureNumberStart);
    out.Field("MeasureNumberInterval", score.MeasureNumberInterval);
    out.Key("Margins");
    out.BeginArray();
    // Each margin goes through Float, so numbers print as the library would print them.
    for (float m : score.Margins)
        out.Float(m);
    out.EndArray();
    out.Field("Zoom", score.Zoom);
    // ShowStaffNames becomes a bool by comparison with zero, and the next three by cast, so each
    // one prints as true or false.
    out.Field("ShowStaffNames", score.ShowStaffNames != 0);
    out.Field("ExtendLastSystem", static_cast<bool>(score.ExtendLastSystem));
    out.Field("ProportionalSpacing", static_cast<bool>(score.ProportionalSpacing));
    out.Field("AllowLayering", static_cast<bool>(score.AllowLayering));
    out.Key("ShownStaves");
    out.BeginArray();
    // Lists the indices of set bits only. For example, bits 0 and 2 set give [0, 2].
    for (int i = 0; i < score.ShownStaves.BitCount(); ++i)
        if (score.ShownStaves.Get(i))
            out.Value(i);
    out.EndArray();
    out.Key("Fonts");
    out.BeginObject();
    // score.Fonts is dereferenced without a check, so it must not be null here.
    out.Field("StaffSize", score.Fonts->StaffSize);
    out.Key("Styles");
    out.BeginArray();
    for (int i = 0; i < FontStyleCount; ++i) {
        const TFontSpec& f = score.Fonts->Specs[i];
        out.BeginObject();
        out.Key("Name");
        out.String(FontStyleName(i));
        out.Key("Face");
        out.Text(f.FaceName);
        out.Field("Points", f.PointSize);
        out.Field("Bold", f.IsBold());
        out.Field("Italic", f.IsItalic());
        out.Field("CharSet", f.CharSet);
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    out.EndObject();
}

void WriteLyrics(TJsonWriter& out, const TStaffLyrics& lyrics)
{
    out.BeginObject();
    out.Field("Placement", lyrics.GetPlacement());
    out.Field("Offset", lyrics.GetOffset());
    out.Field("Alignment", lyrics.GetAlignment());
    out.Key("Lines");
    out.BeginArray();
    for (int i = 0; i < lyrics.LineCount(); ++i) {
        out.BeginArray();
        // Each line is an array of [separator, text] pairs, one per syllable.
        for (const auto& [separator, text] : lyrics.LineAt(i)->Syllables()) {
            out.BeginArray();
            out.Value(separator);
            out.Text(text);
            out.EndArray();
        }
        out.EndArray();
    }
    out.EndArray();
    out.EndObject();
}

void WriteStaff(TJsonWriter& out, const TMusicStaff& staff, int staffIndex, TItemFieldsHook hook, void* context)
{
    out.BeginObject();
    out.Key("Name");
    out.Text(staff.Name);
    out.Key("Group");
    out.Text(staff.Group);
    out.Field("EndingBar", staff.EndingBar);
    out.Field("Muted", staff.Muted);
    out.Field("Channel", staff.Channel);
    out.Field("Device", staff.Device);
    out.Key("DefaultPatch");
    out.BeginObject();
    out.Field("UseBank", staff.DefaultPatch.UseBank);
    out.Field("Bank", staff.DefaultPatch.Bank);
    out.Field("Patch", staff.DefaultPatch.Patch);
    out.EndObject();
    out.Field("BarConnection", staff.BarConnection);
    out.Field("UpperBoundary", staff.UpperBoundary);
    out.Field("LowerBoundary", staff.LowerBoundary);
    out.Field("Lines", staff.Lines);
    out.Field("LayerWithNext", staff.LayerWithNext);
    out.Field("Transposition", staff.Transposition);
    out.Field("Volume", staff.Volume);
    out.Field("Pan", staff.Pan);
    out.Field("Color", staff.Color);
    out.Key("Lyrics");
    // A staff without lyrics writes null for Lyrics, so the key is always present.
    if (staff.Lyrics)
        WriteLyrics(out, *staff.Lyrics);
    else
        out.Null();
    out.Key("Items");
    out.BeginArray();
    // One writer serves all the staff's items, and only ItemIndex changes per item. That field is
    // the index the hook sees.
    TItemWriter items{out, hook, context, staffIndex, 0};
    for (int i = 0; i < staff.ItemCount(); ++i) {
        items.ItemIndex = i;
        items.Item(*staff.ItemAt(i), i);
    }
    out.EndArray();
    out.EndObject();
}

// Parses the buffered text. This is only complete for writers without a file, whose whole output
// stays in the buffer.
TJson Parsed(const TJsonWriter& out) { return TJson::parse(out.Written()); }

}   // namespace

// Reserves 16 levels so ordinary nesting depths never reallocate the stack.
TJsonWriter::TJsonWriter(std::FILE* file) : File(file) { Levels.reserve(16); }

TJsonWriter::~TJsonWriter() { std::free(Data); }

// In file mode, anything buffered is written out first, so the check below often passes without
// reallocating. Otherwise the buffer grows to the largest of Size + n, twice the capacity, and 2 ×
// FlushAt. For example, the first 24-byte request on an empty writer gives 131072 bytes.
void TJsonWriter::Grow(size_t n)
{
    if (File && Size > 0)
        Flush();
    if (Size + n <= Capacity)
        return;
    const size_t capacity = std::max(Size + n, std::max(Capacity * 2, FlushAt * 2));
    char* data = static_cast<char*>(std::realloc(Data, capacity));
    // On failure the old buffer stays valid and owned, and is freed by the destructor.
    if (!data)
        throw std::bad_alloc();
    Data = data;
    Capacity = capacity;
}

// Places what precedes a value: nothing right after a key, nothing at top level, otherwise a comma
// if the level already holds an entry, then a newline and two spaces per open level. For example,
// the second field of the top-level object gets ",\n  ".
void TJsonWriter::Element()
{
    if (AfterKey) {
        AfterKey = false;
        return;
    }
    if (Levels.empty())
        return;
    const size_t indent = Levels.size() * 2;
    char* p = Room(indent + 2);
    // Count counts entries at this level. It is bumped here, so Close knows whether the container
    // was empty.
    if (Levels.back().Count++)
        *p++ = ',';
    *p++ = '\n';
    std::memset(p, ' ', indent);
    Size = static_cast<size_t>(p + indent - Data);
}

// Keys are copied without escaping, so callers must pass plain ASCII. AfterKey makes the next
// value skip its own separator and sit on the key's line.
void TJsonWriter::Key(const char* key, size_t length)
{
    Element();
    // Four extra bytes hold the two quotes, the colon and the space.
    char* p = Room(length + 4);
    *p++ = '"';
    std::memcpy(p, key, length);
    p += length;
    *p++ = '"';
    *p++ = ':';
    *p++ = ' ';
    Size = static_cast<size_t>(p - Data);
    AfterKey = true;
}

void TJsonWriter::Raw(const char* text, size_t length)
{
    Element();
    std::memcpy(Room(length), text, length);
    Size += length;
}

void TJsonWriter::Int(long long value)
{
    Element();
    // 24 bytes are more than any 64-bit integer needs in decimal, sign included.
    char* p = Room(24);
    Size = static_cast<size_t>(std::to_chars(p, p + 24, value).ptr - Data);
}

void TJsonWriter::UInt(unsigned long long value)
{
    Element();
    char* p = Room(24);
    Size = static_cast<size_t>(std::to_chars(p, p + 24, value).ptr - Data);
}

void TJsonWriter::Float(double value)
{
    // Formatted by the library, so floats look exactly as TJson::dump prints them.
    const std::string text = TJson(value).dump();
    Raw(text.data(), text.size());
}

void TJsonWriter::String(std::string_view text)
{
    // Only non-plain text takes the library path, whose dump adds the quotes and escapes. Plain
    // text is copied between quotes directly.
    if (!IsPlain(text)) {
        // Escapes and UTF-8 checks exactly as the library makes them.
        const std::string escaped = TJson(std::string(text)).dump();
        Raw(escaped.data(), escaped.size());
        return;
    }
    Element();
    char* p = Room(text.size() + 2);
    *p++ = '"';
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    Size = static_cast<size_t>(p - Data);
}

void TJsonWriter::Text(std::string_view bytes)
{
    // Plain text is the same bytes in both encodings, so it skips conversion. Anything else is
    // converted to UTF-8 first.
    if (IsPlain(bytes))
        String(bytes);
    else
        String(Cp1252ToUtf8(bytes));
}

bool TJsonWriter::Flush()
{
    // After the first failed write, later buffers are dropped unwritten. Size still resets, so
    // writing goes on and only the result reports the failure.
    if (File && Size > 0) {
        if (!Failed && std::fwrite(Data, 1, Size, File) != Size)
            Failed = true;
        Size = 0;
    }
    return !Failed;
}

// Opens a container as a value, so it gets the usual separator first. The new level starts with no
// entries.
void TJsonWriter::Open(char bracket, char close)
{
    Element();
    *Room(1) = bracket;
    ++Size;
    Levels.push_back({close, 0});
}

void TJsonWriter::Close()
{
    const TLevel level = Levels.back();
    Levels.pop_back();
    // An empty container closes on the same line, as {} or []. A non-empty one closes on a new
    // line indented to the parent's depth.
    const size_t indent = level.Count ? Levels.size() * 2 : 0;
    char* p = Room(indent + 2);
    if (level.Count) {
        *p++ = '\n';
        std::memset(p, ' ', indent);
        p += indent;
    }
    *p++ = level.Close;
    Size = static_cast<size_t>(p - Data);
    // In file mode, buffered bytes are written out at a close once they reach FlushAt.
    if (File && Size >= FlushAt)
        Flush();
}

bool WriteDumpJson(std::FILE* file, const TScoreLoadInfo& info, const TMusicScore* score, TItemFieldsHook hook,
                   void* context)
{
    TJsonWriter out(file);
    out.BeginObject();
    out.Key("load");
    WriteLoadInfo(out, info);
    // Without a score, only the load object is written.
    if (score) {
        out.Key("score");
        WriteScore(out, *score);
        out.Key("staves");
        out.BeginArray();
        for (int i = 0; i < score->StaffCount(); ++i)
            WriteStaff(out, *score->StaffAt(i), i, hook, context);
        out.EndArray();
    }
    out.EndObject();
    out.EndDocument();
    // The final flush writes what remains and reports whether every write succeeded.
    return out.Flush();
}

TJson LoadInfoJson(const TScoreLoadInfo& info)
{
    TJsonWriter out;
    WriteLoadInfo(out, info);
    return Parsed(out);
}

TJson ItemJson(const TNotatedItem& item, int index)
{
    TJsonWriter out;
    // No hook here, so the given index serves as both Index and ItemIndex.
    TItemWriter{out, nullptr, nullptr, 0, index}.Item(item, index);
    return Parsed(out);
}

TJson ScoreJson(const TMusicScore& score)
{
    TJsonWriter out;
    WriteScore(out, score);
    return Parsed(out);
}

TJson StaffJson(const TMusicStaff& staff, int staffIndex, TItemJsonHook hook, void* context)
{
    TJsonWriter out;
    // The writer runs without a fields hook. The JSON hook is applied afterwards to each parsed
    // item object.
    WriteStaff(out, staff, staffIndex, nullptr, nullptr);
    TJson j = Parsed(out);
    if (hook) {
        // Items[i] matches staff item i, because WriteStaff writes one object per item in order.
        TJson& items = j["Items"];
        for (int i = 0; i < staff.ItemCount(); ++i)
            hook(*staff.ItemAt(i), staffIndex, i, items[i], context);
    }
    return j;
}
