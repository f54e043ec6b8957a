/*
 * Writes a score as a MusicXML 4.0 partwise file with libxml2's text writer, converting song text
 * from Windows-1252 to UTF-8. ExportMusicXml writes into a new temporary file beside the target
 * and renames it over the target only when no writer call failed. TWriter::Write splits each staff
 * into measures, joins staves into parts and times the syllables of lyrics carrier staves, then
 * writes the header, the part list and the parts. Each part goes out measure by measure and staff
 * by staff; the per-staff cursor, tick count and open ending carry over between measures, so the
 * measures must be written in order. A failing libxml2 call clears Ok but does not stop the
 * output.
 */
#include "musicxml/MusicXmlExport.h"

#include <libxml/xmlwriter.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/AuditNtnIdx.h"
#include "model/BarLineData.h"
#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/FlowDirection.h"
#include "model/KeyData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/NotePitch.h"
#include "model/PerformanceStyle.h"
#include "model/RestNote.h"
#include "model/SpecialEnding.h"
#include "model/StaffLyrics.h"
#include "model/SyllablePairing.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"
#include "model/TextExpression.h"
#include "model/TimeSignatureData.h"

namespace {

// The same tick unit as the model's play durations, so durations are written unscaled.
constexpr int Divisions = 192;   // ticks per quarter

// Song texts are Windows-1252; MusicXML is UTF-8.
std::string Utf8(const char* text)
{
    static const uint16_t High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    // A null text gives an empty string; control characters other than tab, newline and carriage
    // return are dropped.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        unsigned c = *p;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;   // not allowed in XML
        // Bytes 0x80..0x9F go through the table and all others keep their value as code point;
        // every result is below 0x10000, so one to three UTF-8 bytes suffice, e.g. 0xE9 becomes
        // 0xC3 0xA9.
        if (c >= 0x80 && c < 0xA0)
            c = High[c - 0x80];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const char* TypeName(int duration)
{
    static const char* const Names[] = {"whole", "half", "quarter", "eighth", "16th", "32nd", "64th"};
    // Codes outside 0..6 are written as 64th.
    return Names[duration >= 0 && duration <= 6 ? duration : 6];
}

// One syllable as MusicXML wants it.
struct TSyllable {
    int Verse = 1;
    std::string Syllabic;
    std::string Text;
};

// One list per lyric line of (separator, text) pairs in syllable order; a staff without lyrics
// gives no lines, and a missing line gives an empty list.
std::vector<std::vector<std::pair<int, std::string>>> LyricLines(const TMusicStaff& staff)
{
    std::vector<std::vector<std::pair<int, std::string>>> lines;
    if (!staff.Lyrics)
        return lines;
    for (int l = 0; l < staff.Lyrics->LineCount(); ++l) {
        std::vector<std::pair<int, std::string>> entries;
        if (const TLyricText* text = staff.Lyrics->LineAt(l)) {
            TLyric cursor(*text);
            while (cursor.HasSyllable()) {
                entries.emplace_back(cursor.Separator(), cursor.Text());
                if (!cursor.Next())
                    break;
            }
        }
        lines.push_back(std::move(entries));
    }
    return lines;
}

// Syllables of every verse for syllable number k (1 for the first).
std::vector<TSyllable> SyllablesOf(const std::vector<std::vector<std::pair<int, std::string>>>& lines, int k)
{
    std::vector<TSyllable> out;
    for (size_t v = 0; v < lines.size(); ++v) {
        const auto& entries = lines[v];
        if (k < 1 || size_t(k) > entries.size())
            continue;
        // Separator code 45 on a syllable joins it to the one before, and on the next syllable
        // joins that one to it, e.g. separators x, 45, 45 give begin, middle, end; verses shorter
        // than k are skipped, and verse numbers follow line order.
        const bool continues = entries[size_t(k - 1)].first == 45;
        const bool continued = size_t(k) < entries.size() && entries[size_t(k)].first == 45;
        TSyllable s;
        s.Verse = int(v) + 1;
        s.Syllabic = continues ? (continued ? "middle" : "end") : (continued ? "begin" : "single");
        s.Text = Utf8(entries[size_t(k - 1)].second.c_str());
        out.push_back(std::move(s));
    }
    return out;
}

// A run of items between two bar lines: First..Last, closed by the bar line at Close.
struct TMeasure {
    int First = 1;
    int Last = 0;
    int Close = 0;
};

std::vector<TMeasure> MeasuresOf(const TMusicStaff& staff)
{
    std::vector<TMeasure> measures;
    int first = 1;
    bool notes = false;
    // Index 0 never belongs to a measure.
    for (int i = 1; i <= staff.LastIndex(); ++i) {
        const TNotatedItem* item = staff.ItemAt(i);
        // Song notes only mark the measure as holding notes; a bar line that counts as a bar, or
        // the staff's last item, closes it.
        if (item->IsSongNote()) {
            notes = true;
            continue;
        }
        const bool closes = i == staff.LastIndex() ||
            (item->GetItemType() == ItemBarLine && static_cast<const TBarLineData*>(item)->CountsAsBar());
        if (!closes || !notes)
            continue;   // a bar of no notes joins the next one
        // Last is the item before the closing one; items after a close, such as signatures, lead
        // the next measure.
        measures.push_back({first, i - 1, i});
        first = i + 1;
        notes = false;
    }
    return measures;
}

bool IsLyricsCarrier(const TMusicScore& score, int s)
{
    const TMusicStaff* staff = score.StaffAt(s);
    const TMusicStaff* above = s > 0 ? score.StaffAt(s - 1) : nullptr;
    // A carrier is a staff with lyrics whose group is named Lyrics, directly under a staff marked
    // LayerWithNext; staff 0 never is one.
    return staff && above && above->LayerWithNext && staff->Lyrics && std::strcmp(staff->Group, "Lyrics") == 0;
}

struct TPart {
    std::vector<int> Staves;
    int LyricsFrom = -1;   // a carrier staff whose syllables go to the notes at their times
};

class TWriter {
public:
    TWriter(const TMusicScore& score, xmlTextWriterPtr w) : Score(score), W(w) { }
    bool Write();

private:
    // Each Start must be paired with an End; every wrapper passes the libxml2 return code through
    // Check.
    void Start(const char* name) { Check(xmlTextWriterStartElement(W, BAD_CAST name)); }
    void End() { Check(xmlTextWriterEndElement(W)); }
    void Attr(const char* name, const std::string& value)
    {
        Check(xmlTextWriterWriteAttribute(W, BAD_CAST name, BAD_CAST value.c_str()));
    }
    void Element(const char* name, const std::string& value)
    {
        Check(xmlTextWriterWriteElement(W, BAD_CAST name, BAD_CAST value.c_str()));
    }
    void Element(const char* name, int value) { Element(name, std::to_string(value)); }
    void Empty(const char* name)
    {
        Start(name);
        End();
    }
    void Check(int rc)
    {
        // libxml2 reports failure with a negative result; once Ok is false it stays false.
        if (rc < 0)
            Ok = false;
    }

    void WriteHeader();
    void WritePartList();
    void WritePart(size_t p);
    void WriteMeasure(const TPart& part, size_t m, int number);
    void WriteStaffMeasure(const TPart& part, int staffNumber, size_t m, bool first);
    // With the part: its divisions, staves and transposition first.
    void WriteAttributes(const TNotatedItem* clef, const TNotatedItem* key, const TNotatedItem* time, int staffNumber,
                         bool percussion, const TPart* part = nullptr);
    void WriteDirection(const TNotatedItem& item, int staffNumber);
    void WriteSongNote(const TSongNote& note, TAuditNtnIdx& idx, int staffNumber, bool percussion,
                       const std::vector<TSyllable>& syllables);
    void WriteNote(const TSongNote& owner, const TMusicNote* note, const TMidiPlayState& state, bool chordMember,
                   int staffNumber, bool percussion, const std::vector<TSyllable>* syllables);
    void WriteBarline(const char* location, const TBarLineData* bar, const char* endingNumber, const char* endingType);

    const TMusicScore& Score;
    xmlTextWriterPtr W;
    bool Ok = true;
    std::vector<TPart> Parts;
    std::vector<std::vector<TMeasure>> Measures;                          // per staff
    // Each cursor is moved with GoTo to the item being written, and WriteSongNote reads its play
    // state.
    std::vector<TAuditNtnIdx> Cursors;                                    // per staff
    std::vector<int64_t> Ticks;                                           // per staff: time of the item at its cursor
    std::vector<std::map<int64_t, std::vector<TSyllable>>> TimedLyrics;   // per staff
    std::vector<std::string> OpenEnding;                                  // per staff: number of the ending open
};

bool TWriter::Write()
{
    const int count = Score.StaffCount();
    Measures.resize(size_t(count));
    Ticks.assign(size_t(count), 0);
    TimedLyrics.resize(size_t(count));
    OpenEnding.resize(size_t(count));
    // Reserved up front so that emplace_back never reallocates the cursors.
    Cursors.reserve(size_t(count));
    for (int s = 0; s < count; ++s) {
        Measures[size_t(s)] = MeasuresOf(*Score.StaffAt(s));
        Cursors.emplace_back(Score.StaffAt(s));
    }
    for (int s = 0; s < count; ++s) {
        // A carrier staff hands its syllables to the part before it instead of forming a part;
        // when no part exists yet it becomes a part of its own.
        if (IsLyricsCarrier(Score, s) && !Parts.empty()) {
            Parts.back().LyricsFrom = s;
            continue;
        }
        const TMusicStaff* staff = Score.StaffAt(s);
        const TMusicStaff* next = s + 1 < count ? Score.StaffAt(s + 1) : nullptr;
        // A staff with BarConnection 1 followed by one with 2 forms one two-staff part, but only
        // when both have the same number of measures; ++s then skips the second.
        if (staff->BarConnection == 1 && next && next->BarConnection == 2 &&
            Measures[size_t(s)].size() == Measures[size_t(s + 1)].size()) {
            Parts.push_back({{s, s + 1}});
            ++s;
            continue;
        }
        Parts.push_back({{s}});
    }
    // Syllables of carrier staves, by the times of their notes.
    for (const TPart& part : Parts) {
        if (part.LyricsFrom < 0)
            continue;
        TMusicStaff& carrier = *Score.StaffAt(part.LyricsFrom);
        const auto lines = LyricLines(carrier);
        // Timed syllables are filed under the part's first staff, keyed by the tick where each
        // carrier note starts, e.g. after items of 192 and 96 ticks the next key is 288.
        auto& timed = TimedLyrics[size_t(part.Staves.front())];
        int64_t t = 0;
        // The walk covers items 1 to LastIndex - 1 and adds every item's play duration, notes or
        // not.
        for (int i = 1; i < carrier.LastIndex(); ++i) {
            const TNotatedItem* item = carrier.ItemAt(i);
            if (item->HasNotes()) {
                const int k = SyllableNumber(carrier, i);
                if (k > 0)
                    timed[t] = SyllablesOf(lines, k);
            }
            t += item->GetPlayDuration();
        }
    }

    // The declaration and DOCTYPE come first, then the single score-partwise root.
    Check(xmlTextWriterStartDocument(W, nullptr, "UTF-8", "no"));
    Check(xmlTextWriterWriteDTD(W, BAD_CAST "score-partwise", BAD_CAST "-//Recordare//DTD MusicXML 4.0 Partwise//EN",
                                BAD_CAST "http://www.musicxml.org/dtds/partwise.dtd", nullptr));
    Start("score-partwise");
    Attr("version", "4.0");
    WriteHeader();
    WritePartList();
    for (size_t p = 0; p < Parts.size(); ++p)
        WritePart(p);
    End();
    Check(xmlTextWriterEndDocument(W));
    return Ok;
}

void TWriter::WriteHeader()
{
    // work and creator appear only for a non-empty title and author; identification is always
    // written.
    if (Score.Title[0]) {
        Start("work");
        Element("work-title", Utf8(Score.Title));
        End();
    }
    Start("identification");
    if (Score.Author[0]) {
        Start("creator");
        Attr("type", "composer");
        Check(xmlTextWriterWriteString(W, BAD_CAST Utf8(Score.Author).c_str()));
        End();
    }
    for (const char* line : {Score.Copyright1, Score.Copyright2})
        if (line[0])
            Element("rights", Utf8(line));
    Start("encoding");
    Element("software", "QMPlayer");
    Element("encoding-date", "2000-01-01");
    End();
    End();
}

void TWriter::WritePartList()
{
    Start("part-list");
    for (size_t p = 0; p < Parts.size(); ++p) {
        // Name, instrument and MIDI data come from the part's first staff; ids run P1, P2 ... in
        // part order, the same scheme WritePart uses.
        const TMusicStaff& staff = *Score.StaffAt(Parts[p].Staves.front());
        const std::string id = "P" + std::to_string(p + 1);
        Start("score-part");
        Attr("id", id);
        Element("part-name", Utf8(staff.Name));
        Start("score-instrument");
        Attr("id", id + "-I1");
        Element("instrument-name", Utf8(staff.Name));
        End();
        Start("midi-instrument");
        Attr("id", id + "-I1");
        // The channel is taken modulo 16 and counted from 1, e.g. 17 gives 2; a program is written
        // only for patches 1..128.
        Element("midi-channel", staff.Channel % 16 + 1);
        if (staff.DefaultPatch.Patch > 0 && staff.DefaultPatch.Patch <= 128)
            Element("midi-program", staff.DefaultPatch.Patch);
        End();
        End();
    }
    End();
}

void TWriter::WritePart(size_t p)
{
    const TPart& part = Parts[p];
    Start("part");
    Attr("id", "P" + std::to_string(p + 1));
    size_t measures = 0;
    // A part has as many measures as its longest staff.
    for (int s : part.Staves)
        measures = std::max(measures, Measures[size_t(s)].size());
    for (size_t m = 0; m < measures; ++m)
        WriteMeasure(part, m, int(m) + 1);
    End();
}

void TWriter::WriteMeasure(const TPart& part, size_t m, int number)
{
    Start("measure");
    Attr("number", std::to_string(number));
    int64_t written = 0;
    for (size_t k = 0; k < part.Staves.size(); ++k) {
        const int s = part.Staves[k];
        // A staff without measure m is skipped, which also leaves written unchanged for the next
        // backup.
        if (m >= Measures[size_t(s)].size())
            continue;
        // Before the next staff the writer backs up by the ticks the previous staff advanced, e.g.
        // 768 after a full 4/4 bar, so both staves start at the measure's beginning.
        if (written > 0) {
            Start("backup");
            Element("duration", std::to_string(written));
            End();
        }
        const int64_t before = Ticks[size_t(s)];
        // Staff numbers are 1 and 2 in a two-staff part and 0 otherwise, and 0 suppresses every
        // staff element and number attribute.
        WriteStaffMeasure(part, part.Staves.size() > 1 ? int(k) + 1 : 0, m, m == 0);
        written = Ticks[size_t(s)] - before;
    }
    End();
}

void TWriter::WriteAttributes(const TNotatedItem* clef, const TNotatedItem* key, const TNotatedItem* time,
                              int staffNumber, bool percussion, const TPart* part)
{
    // Keys and times of a part with two staves come from the first staff, for both.
    if (staffNumber > 1) {
        key = nullptr;
        time = nullptr;
    }
    // With nothing to write, the attributes element is left out.
    if (!clef && !key && !time && !part)
        return;
    Start("attributes");
    // In the order MusicXML gives: divisions, key, time, staves, clef, transpose.
    if (part)
        Element("divisions", Divisions);
    // Percussion staves get no key.
    if (key && !percussion) {
        Start("key");
        Element("fifths", static_cast<const TKeyData*>(key)->GetSignedKey());
        End();
    }
    if (time) {
        const auto* t = static_cast<const TTimeSignatureData*>(time);
        Start("time");
        // Style 1 is written as the common symbol and style 2 as cut; beats and beat type still
        // follow.
        if (t->GetStyle() == 1)
            Attr("symbol", "common");
        else if (t->GetStyle() == 2)
            Attr("symbol", "cut");
        Element("beats", t->GetBeats());
        Element("beat-type", t->GetBeatValue());
        End();
    }
    if (part && part->Staves.size() > 1)
        Element("staves", int(part->Staves.size()));
    if (clef) {
        const auto* c = static_cast<const TClefData*>(clef);
        Start("clef");
        if (staffNumber > 0)
            Attr("number", std::to_string(staffNumber));
        if (percussion) {
            Element("sign", "percussion");
        } else {
            static const char* const Signs[] = {"G", "F", "C", "C"};
            static const int Lines[] = {2, 4, 3, 4};
            const int kind = c->GetClef() & 3;
            Element("sign", Signs[kind]);
            Element("line", Lines[kind]);
            if (c->GetOctaveShift() == OctaveUp)
                Element("clef-octave-change", 1);
            else if (c->GetOctaveShift() == OctaveDown)
                Element("clef-octave-change", -1);
        }
        End();
    }
    // Only the part-level call writes transpose, as chromatic steps from the first staff with
    // diatonic 0.
    if (part && Score.StaffAt(part->Staves.front())->Transposition != 0) {
        Start("transpose");
        Element("diatonic", 0);
        Element("chromatic", Score.StaffAt(part->Staves.front())->Transposition);
        End();
    }
    End();
}

void TWriter::WriteStaffMeasure(const TPart& part, int staffNumber, size_t m, bool first)
{
    // staffNumber 0 and 1 both mean the part's first staff.
    const int s = part.Staves[size_t(staffNumber > 0 ? staffNumber - 1 : 0)];
    TMusicStaff& staff = *Score.StaffAt(s);
    const TMeasure& measure = Measures[size_t(s)][m];
    TAuditNtnIdx& idx = Cursors[size_t(s)];
    int64_t& ticks = Ticks[size_t(s)];
    const bool percussion = staff.Percussion;
    // The staff's own lyric lines, read again for each measure.
    const auto lines = LyricLines(staff);

    // The signatures that lead the bar.
    const TNotatedItem* clef = nullptr;
    const TNotatedItem* key = nullptr;
    const TNotatedItem* time = nullptr;
    int i = measure.First;
    unsigned endingMask = 0;
    const TBarLineData* leftBar = nullptr;
    // Leading clef, key, time, bar line and ending items are gathered up to the first other item,
    // where i is left for the body loop; a later item of one kind replaces an earlier one.
    for (; i <= measure.Last; ++i) {
        const TNotatedItem* item = Score.StaffAt(s)->ItemAt(i);
        const int type = item->GetItemType();
        if (type == ItemClef)
            clef = item;
        else if (type == ItemKey)
            key = item;
        else if (type == ItemTimeSig)
            time = item;
        else if (type == ItemBarLine)
            leftBar = static_cast<const TBarLineData*>(item);
        else if (type == ItemEnding)
            endingMask = static_cast<const TSpecialEnding*>(item)->GetEndings();
        else
            break;
    }
    // A repeat opened by the bar line before this bar.
    if (!leftBar && measure.First > 1) {
        // The item before the measure is the previous measure's closing item.
        const TNotatedItem* before = staff.ItemAt(measure.First - 1);
        if (before->GetItemType() == ItemBarLine)
            leftBar = static_cast<const TBarLineData*>(before);
    }
    const bool opensRepeat =
        leftBar && (leftBar->GetKind() == BarLocalRepeatOpen || leftBar->GetKind() == BarMasterRepeatOpen);
    // Repeats and endings are written once per part, on the first staff only.
    if (staffNumber <= 1 && (opensRepeat || endingMask != 0)) {
        std::string number;
        // Ending bits 0..6 become a list such as 1, 3 for bits 0 and 2; a mask with only higher
        // bits set becomes 1.
        for (unsigned e = 0; e < 7; ++e)
            if (endingMask & (1u << e))
                number += (number.empty() ? "" : ", ") + std::to_string(e + 1);
        if (endingMask != 0 && number.empty())
            number = "1";
        WriteBarline("left", opensRepeat ? leftBar : nullptr, number.empty() ? nullptr : number.c_str(),
                     number.empty() ? nullptr : "start");
        // The open ending is kept per staff until a right bar line stops it.
        if (!number.empty())
            OpenEnding[size_t(s)] = number;
    }
    // Divisions, staves and transpose go out once, in the first measure of the part's first staff.
    WriteAttributes(clef, key, time, staffNumber, percussion, first && staffNumber <= 1 ? &part : nullptr);

    for (; i <= measure.Last; ++i) {
        // The cursor is moved to each body item before it is written.
        idx.GoTo(i);
        const TNotatedItem* item = staff.ItemAt(i);
        const int type = item->GetItemType();
        if (item->IsSongNote()) {
            std::vector<TSyllable> syllables;
            if (item->HasNotes()) {
                // Own syllables come from the staff's lyric lines; a SyllableNumber of 0 or less
                // means the note has none.
                const int k = lines.empty() ? 0 : SyllableNumber(staff, i);
                if (k > 0)
                    syllables = SyllablesOf(lines, k);
                // A carrier set is used by a note with notes that starts at its exact tick and is
                // not tied in, and is then erased so it goes out once; a tied-in note leaves it in
                // the map.
                auto timed = TimedLyrics[size_t(s)].find(ticks);
                if (timed != TimedLyrics[size_t(s)].end() &&
                    !static_cast<const TSongNote*>(item)->HasAttribute(AttrTieIn)) {
                    syllables.insert(syllables.end(), timed->second.begin(), timed->second.end());
                    TimedLyrics[size_t(s)].erase(timed);
                }
            }
            WriteSongNote(*static_cast<const TSongNote*>(item), idx, staffNumber, percussion, syllables);
            // Only song notes advance the staff's tick count.
            ticks += item->GetPlayDuration();
            continue;
        }
        // Mid-measure clef, key and time changes get their own attributes element without part
        // data; expressions become directions and other item types are skipped.
        if (type == ItemClef)
            WriteAttributes(item, nullptr, nullptr, staffNumber, percussion);
        else if (type == ItemKey)
            WriteAttributes(nullptr, item, nullptr, staffNumber, percussion);
        else if (type == ItemTimeSig)
            WriteAttributes(nullptr, nullptr, item, staffNumber, percussion);
        else if (item->IsExpression())
            WriteDirection(*item, staffNumber);
    }
    // The closing bar line.
    const TNotatedItem* close = staff.ItemAt(measure.Close);
    // The closing bar line is written by the first staff only, and only when it is not a single
    // bar, stops an ending or ends the last measure.
    if (staffNumber <= 1 && close && close->GetItemType() == ItemBarLine) {
        const auto* bar = static_cast<const TBarLineData*>(close);
        const bool last = m + 1 == Measures[size_t(s)].size();
        std::string ending = OpenEnding[size_t(s)];
        const bool closesRepeat = bar->GetKind() == BarLocalRepeatClose || bar->GetKind() == BarMasterRepeatClose;
        // An ending ends at a closing repeat, before the next ending, or at the end.
        bool stopEnding = !ending.empty() && (closesRepeat || last);
        // The next measure stops this ending when one of its items before its first song note is
        // an ending.
        if (!ending.empty() && !stopEnding && m + 1 < Measures[size_t(s)].size()) {
            const TMeasure& next = Measures[size_t(s)][m + 1];
            for (int j = next.First; j <= next.Last && !staff.ItemAt(j)->IsSongNote(); ++j)
                stopEnding = stopEnding || staff.ItemAt(j)->GetItemType() == ItemEnding;
        }
        if (bar->GetKind() != BarSingle || stopEnding || last) {
            WriteBarline("right", bar, stopEnding ? ending.c_str() : nullptr,
                         stopEnding ? (closesRepeat ? "stop" : "discontinue") : nullptr);
            if (stopEnding)
                OpenEnding[size_t(s)].clear();
        }
    }
}

void TWriter::WriteBarline(const char* location, const TBarLineData* bar, const char* endingNumber,
                           const char* endingType)
{
    Start("barline");
    Attr("location", location);
    // A null bar is written as a single bar, which then carries only an ending.
    const int kind = bar ? bar->GetKind() : BarSingle;
    const bool left = std::strcmp(location, "left") == 0;
    const char* style = nullptr;
    switch (kind) {
    case BarDouble: style = "light-light"; break;
    case BarSectionOpen: style = "heavy-light"; break;
    case BarSectionClose: style = "light-heavy"; break;
    case BarLocalRepeatOpen:
    // A repeat bar gets its heavy-light or light-heavy style only on the side where it opens or
    // closes, and no bar-style on the other side.
    case BarMasterRepeatOpen: style = left ? "heavy-light" : nullptr; break;
    case BarLocalRepeatClose:
    case BarMasterRepeatClose: style = left ? nullptr : "light-heavy"; break;
    case BarNone: style = "none"; break;
    default: break;
    }
    if (style)
        Element("bar-style", style);
    if (endingNumber && endingType) {
        Start("ending");
        Attr("number", endingNumber);
        Attr("type", endingType);
        End();
    }
    if (left && (kind == BarLocalRepeatOpen || kind == BarMasterRepeatOpen)) {
        Start("repeat");
        Attr("direction", "forward");
        End();
    }
    if (!left && (kind == BarLocalRepeatClose || kind == BarMasterRepeatClose)) {
        Start("repeat");
        Attr("direction", "backward");
        // times is written for a local repeat close with a count above 1, as count + 1, e.g. 2
        // gives 3.
        if (kind == BarLocalRepeatClose && bar->GetRepeatCount() > 1)
            Attr("times", std::to_string(bar->GetRepeatCount() + 1));
        End();
    }
    End();
}

void TWriter::WriteDirection(const TNotatedItem& item, int staffNumber)
{
    const int type = item.GetItemType();
    auto words = [&](const std::string& text) {
        Start("direction-type");
        Element("words", Utf8(text.c_str()));
        End();
    };
    // A negative position puts a mark above the staff, otherwise below; tempo and flow marks
    // always go above.
    const char* placement = item.GetPosition() < 0 ? "above" : "below";
    switch (type) {
    case ItemTempo: {
        const auto& tempo = static_cast<const TTempoData&>(item);
        static const char* const Units[] = {"eighth", "eighth", "quarter", "quarter", "half", "half"};
        // Bases outside 0..5 fall back to quarter; odd bases are the dotted units and get
        // beat-unit-dot.
        const int base = tempo.GetBase() >= 0 && tempo.GetBase() <= 5 ? tempo.GetBase() : TempoQuarter;
        Start("direction");
        Attr("placement", "above");
        if (tempo.GetText()[0])
            words(tempo.GetText());
        Start("direction-type");
        Start("metronome");
        Element("beat-unit", Units[base]);
        if (base % 2 == 1)
            Empty("beat-unit-dot");
        // The metronome shows the tempo in its base note, while sound tempo is always in quarters
        // per minute.
        Element("per-minute", tempo.GetTempoInBase());
        End();
        End();
        if (staffNumber > 0)
            Element("staff", staffNumber);
        Start("sound");
        Attr("tempo", std::to_string(tempo.GetTempo()));
        End();
        End();
        return;
    }
    case ItemDynamic: {
        const auto& dynamic = static_cast<const TDynamicLevelData&>(item);
        Start("direction");
        Attr("placement", placement);
        Start("direction-type");
        Start("dynamics");
        // The dynamic's display text becomes the element name inside dynamics.
        Empty(dynamic.GetDisplayText());
        End();
        End();
        if (staffNumber > 0)
            Element("staff", staffNumber);
        End();
        return;
    }
    case ItemFlow: {
        const auto& flow = static_cast<const TFlowDirection&>(item);
        Start("direction");
        Attr("placement", "above");
        // Segno and coda draw their symbols; every other flow kind is written as words of its
        // name.
        if (flow.GetKind() == FlowSegno || flow.GetKind() == FlowCoda) {
            Start("direction-type");
            Empty(flow.GetKind() == FlowSegno ? "segno" : "coda");
            End();
        } else {
            words(flow.GetKindName());
        }
        if (staffNumber > 0)
            Element("staff", staffNumber);
        Start("sound");
        switch (flow.GetKind()) {
        case FlowSegno: Attr("segno", "s1"); break;
        case FlowCoda: Attr("coda", "c1"); break;
        case FlowFine: Attr("fine", "yes"); break;
        case FlowToCoda: Attr("tocoda", "c1"); break;
        case FlowDaCapo:
        case FlowDCalCoda:
        case FlowDCalFine: Attr("dacapo", "yes"); break;
        // Each flow kind not listed sends playback to the segno.
        default: Attr("dalsegno", "s1"); break;
        }
        End();
        End();
        return;
    }
    case ItemText:
    case ItemTempoVariance:
    case ItemDynamicVariance:
    case ItemPerformanceStyle: {
        std::string text;
        if (type == ItemText)
            text = static_cast<const TTextExpression&>(item).GetText();
        else if (type == ItemTempoVariance)
            text = static_cast<const TTempoVariance&>(item).GetDisplayText();
        else if (type == ItemDynamicVariance)
            text = static_cast<const TDynamicVariance&>(item).GetDisplayText();
        else
            text = static_cast<const TPerformanceStyle&>(item).GetDisplayText();
        // An empty text writes no direction.
        if (text.empty())
            return;
        Start("direction");
        Attr("placement", placement);
        words(text);
        if (staffNumber > 0)
            Element("staff", staffNumber);
        End();
        return;
    }
    default: return;
    }
}

void TWriter::WriteSongNote(const TSongNote& note, TAuditNtnIdx& idx, int staffNumber, bool percussion,
                            const std::vector<TSyllable>& syllables)
{
    // The play state at the cursor supplies clef, octave, transposition and mode for the pitch
    // spelling.
    const TMidiPlayState& state = idx.GetState();
    const int type = note.GetItemType();
    const TMusicNote* notes = nullptr;
    if (type == ItemNote || type == ItemChord)
        notes = static_cast<const TMusicNote*>(&note);
    else if (type == ItemRestChord)
        notes = static_cast<const TRestChord&>(note).GetChordPart();
    // A plain rest has no pitched part and is written as one rest.
    if (!notes) {
        WriteNote(note, nullptr, state, false, staffNumber, percussion, nullptr);
        return;
    }
    const int count = notes->GetNoteCount();
    // A lone note, or a chord of one, carries the syllables itself.
    if (count <= 1) {
        WriteNote(note, notes->GetNote(0), state, false, staffNumber, percussion, &syllables);
        return;
    }
    // Members from the lowest up, the syllables on the first.
    for (int k = 0; k < count; ++k)
        WriteNote(note, notes->GetNote(k), state, k > 0, staffNumber, percussion, k == 0 ? &syllables : nullptr);
}

void TWriter::WriteNote(const TSongNote& owner, const TMusicNote* note, const TMidiPlayState& state, bool chordMember,
                        int staffNumber, bool percussion, const std::vector<TSyllable>* syllables)
{
    const bool grace = owner.HasAttribute(AttrGrace);
    Start("note");
    // print-object follows the resolved visibility, so hidden items still take their time.
    if (owner.ResolvedVisibility() == VisNever)
        Attr("print-object", "no");
    if (grace)
        Empty("grace");
    if (chordMember)
        Empty("chord");
    int accidental = AccNone;
    if (!note) {
        Start("rest");
        // A rest with a bar duration is a whole-measure rest: it gets measure yes and no type.
        if (owner.GetItemType() == ItemRest && static_cast<const TRestNote&>(owner).HasBarDuration())
            Attr("measure", "yes");
        End();
    } else {
        const int position = note->GetNotePosition();
        // Letter and base pitch come from the clef in the play state and the note's position; with
        // base / 12 - 1, e.g. 60 gives octave 4.
        const int letter = PositionLetter(state.Clef, position);
        const int base = PositionBasePitch(state.Clef, state.ClefOctave, position);
        static const char* const Steps[] = {"A", "B", "C", "D", "E", "F", "G"};
        // The octave counts from C.
        const int octave = base / 12 - 1;
        if (percussion) {
            // Percussion display step and octave are read as on a treble clef with no octave
            // shift, whatever the staff's clef.
            const int naturalPitch = PositionBasePitch(ClefTreble, OctaveNone, position);
            Start("unpitched");
            Element("display-step", Steps[PositionLetter(ClefTreble, position)]);
            Element("display-octave", naturalPitch / 12 - 1);
            End();
        } else {
            // The sounding pitch loses the staff transposition only when Mode is 0; alter is what
            // remains over the base pitch, folded into -6..6, e.g. 61 over base 60 gives 1 and 71
            // gives 11, folded to -1.
            const int transposition = state.Mode == 0 ? int(state.Transposition) : 0;
            const int written = note->GetPitch(state) - transposition;
            int alter = written - base;
            while (alter > 6)
                alter -= 12;
            while (alter < -6)
                alter += 12;
            Start("pitch");
            Element("step", Steps[letter]);
            if (alter != 0)
                Element("alter", alter);
            Element("octave", octave);
            End();
            accidental = note->GetAccidental();
        }
    }
    // Grace notes carry no duration.
    if (!grace)
        Element("duration", owner.GetPlayDuration());
    if (note) {
        if (note->HasAttribute(AttrTieIn)) {
            Start("tie");
            Attr("type", "stop");
            End();
        }
        if (note->HasAttribute(AttrTieOut)) {
            Start("tie");
            Attr("type", "start");
            End();
        }
    }
    // The second staff of a part uses voice 5, all others voice 1.
    Element("voice", staffNumber > 1 ? 5 : 1);
    if (!(note == nullptr && owner.GetItemType() == ItemRest && static_cast<const TRestNote&>(owner).HasBarDuration()))
        Element("type", TypeName(owner.GetDuration()));
    if (owner.HasAttribute(AttrDotted))
        Empty("dot");
    if (owner.HasAttribute(AttrDoubleDotted)) {
        Empty("dot");
        Empty("dot");
    }
    // A tied-in note repeats its pitch, so its accidental is not shown again.
    if (accidental != AccNone && note && !note->HasAttribute(AttrTieIn)) {
        static const char* const Names[] = {"sharp", "flat", "natural", "double-sharp", "flat-flat"};
        // Codes past the table (6, 7) act as natural.
        Element("accidental", Names[accidental >= 0 && accidental < 5 ? accidental : AccNatural]);
    }
    // Every triplet member gets a 3:2 time modification; only first and end members start and stop
    // the tuplet in the notations below.
    if (owner.GetTriplet() != GroupNone) {
        Start("time-modification");
        Element("actual-notes", 3);
        Element("normal-notes", 2);
        End();
    }
    // Stems are written for notes shorter than a whole note with an explicit up or down stem,
    // never for rest-chords.
    if (note && owner.GetItemType() != ItemRestChord && owner.GetDuration() > DurWhole) {
        const int stem = owner.GetStem();
        if (stem == StemUp || stem == StemDown)
            Element("stem", stem == StemUp ? "up" : "down");
    }
    if (note && percussion && TMusicStaff::IsCrossHeadPosition(note->GetNotePosition()))
        Element("notehead", "x");
    if (staffNumber > 0)
        Element("staff", staffNumber);
    // A beam goes out once per note, never on chord members and only at level 1 whatever the
    // duration; GetBeam indexes the state names.
    if (note && !chordMember && owner.GetBeam() != GroupNone && owner.GetDuration() >= DurEighth) {
        static const char* const States[] = {"", "begin", "continue", "end"};
        for (int level = 1; level <= owner.GetDuration() - DurQuarter && level <= 1; ++level) {
            Start("beam");
            Attr("number", std::to_string(level));
            Check(xmlTextWriterWriteString(W, BAD_CAST States[owner.GetBeam()]));
            End();
        }
    }
    const bool tieIn = note && note->HasAttribute(AttrTieIn);
    const bool tieOut = note && note->HasAttribute(AttrTieOut);
    const bool tuplet = !chordMember && (owner.GetTriplet() == GroupFirst || owner.GetTriplet() == GroupEnd);
    // A slur mark is written only when exactly one of slur-in and slur-out is set; a note in the
    // middle of a slur writes none.
    const bool slur = !chordMember && (owner.HasAttribute(AttrSlurOut) != owner.HasAttribute(AttrSlurIn));
    const bool articulation = !chordMember &&
        (owner.HasAttribute(AttrStaccato) || owner.HasAttribute(AttrAccent) || owner.HasAttribute(AttrTenuto));
    if (tieIn || tieOut || tuplet || slur || articulation) {
        Start("notations");
        if (tieIn) {
            Start("tied");
            Attr("type", "stop");
            End();
        }
        if (tieOut) {
            Start("tied");
            Attr("type", "start");
            End();
        }
        if (tuplet) {
            Start("tuplet");
            Attr("type", owner.GetTriplet() == GroupFirst ? "start" : "stop");
            End();
        }
        if (slur) {
            Start("slur");
            Attr("type", owner.HasAttribute(AttrSlurOut) ? "start" : "stop");
            End();
        }
        if (articulation) {
            Start("articulations");
            if (owner.HasAttribute(AttrAccent))
                Empty("accent");
            if (owner.HasAttribute(AttrStaccato))
                Empty("staccato");
            if (owner.HasAttribute(AttrTenuto))
                Empty("tenuto");
            End();
        }
        End();
    }
    // Each verse's syllable becomes a lyric numbered by its verse.
    if (syllables)
        for (const TSyllable& s : *syllables) {
            Start("lyric");
            Attr("number", std::to_string(s.Verse));
            Element("syllabic", s.Syllabic);
            Element("text", s.Text);
            End();
        }
    End();
}

}   // namespace

bool ExportMusicXml(const TMusicScore& score, const std::string& path, std::string* error)
{
    // Stores the message in *error when one is given and returns false.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // mkstemp replaces the XXXXXX with a unique suffix and creates the file, so the temporary file
    // lies in the target's folder and rename can replace the target.
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return fail("Cannot write " + path + ": " + std::strerror(errno) +
                    ". Choose a folder where you may create files.");
    // mkstemp creates the file with mode 0600; the umask can only be read by setting it, so it is
    // set to 0 and restored at once, and the file gets 0666 less the umask.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    // The descriptor is closed and libxml2 reopens the file by name.
    close(fd);
    temp = name.data();
    xmlTextWriterPtr writer = xmlNewTextWriterFilename(temp.c_str(), 0);
    if (!writer) {
        std::remove(temp.c_str());
        return fail("Cannot write " + path + ": the file could not be opened for writing.");
    }
    xmlTextWriterSetIndent(writer, 1);
    xmlTextWriterSetIndentString(writer, BAD_CAST "  ");
    bool ok = TWriter(score, writer).Write();
    xmlFreeTextWriter(writer);   // flushes and closes the file
    if (ok) {
        // A successful write is confirmed by opening the temporary file again.
        FILE* check = std::fopen(temp.c_str(), "rb");
        ok = check != nullptr;
        if (check)
            std::fclose(check);
    }
    // Any failure removes the temporary file and leaves the target untouched.
    if (!ok) {
        std::remove(temp.c_str());
        return fail("Cannot write " + path + ": writing the file failed (is the disk full?).");
    }
    // rename replaces an existing target in one step; on failure errno is read before remove can
    // change it.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(temp.c_str());
        return fail("Cannot write " + path + ": " + why + ".");
    }
    return true;
}
