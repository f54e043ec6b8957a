// The MusicXML export read back element by element and compared with what
// the score holds: notes, rests, chords, ties, tuplets, signatures, bars and
// lyrics, for the examples and for imported MIDI songs.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fileio/QKXRamStreams.h"
#include "model/AuditNtnIdx.h"
#include "model/BarLineData.h"
#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/KeyData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/RestNote.h"
#include "model/StaffLyrics.h"
#include "model/TimeSignatureData.h"
#include "musicxml/MusicXmlExport.h"
#include "perform/MidiFileBuf.h"
#include "smfimport/OpenMidiFile.h"
#include "support/ExampleSongs.h"
#include "support/LargeSong.h"
#include "support/SmfPiece.h"
#include "support/SmfWriter.h"

namespace {

// Builds a file name under the test temp folder with the process id in it, so concurrent runs of
// the suite write different files.
std::string TempPath(const char* name)
{
    return std::string(testing::TempDir()) + "/qm-" + std::to_string(getpid()) + "-" + name;
}

// Imports a Standard MIDI File held in memory into a score and returns what OpenMidiStream gives,
// which every caller checks for null before use.
std::unique_ptr<TMusicScore> ImportBytes(const TSmfBytes& bytes, const char* name = "song.mid")
{
    // The stream is built over a mutable copy, so the caller's bytes stay as they were.
    std::vector<uint8_t> copy = bytes;
    TQKXFlatRamStream in(copy.data(), uint32_t(copy.size()), uint32_t(copy.size()));
    TMidiFileBuf play(16);
    play.Allocate(16);
    return OpenMidiStream(in, name, play, nullptr, nullptr);
}

// ---- the reader

std::string Text(xmlNodePtr node)
{
    // xmlNodeGetContent joins the text of the node and its descendants into a buffer the caller
    // must free; a null result reads as an empty string.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::string Prop(xmlNodePtr node, const char* name)
{
    // A missing attribute gives null, read here as an empty string, so callers cannot tell an
    // absent attribute from an empty one.
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::vector<xmlNodePtr> Children(xmlNodePtr node, const char* name = nullptr)
{
    std::vector<xmlNodePtr> out;
    // Only element nodes are kept, so whitespace text and comments between elements never appear;
    // with no name every element child is returned, and a null node yields an empty list.
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (!name || std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0))
            out.push_back(c);
    return out;
}

xmlNodePtr Child(xmlNodePtr node, const char* name)
{
    auto all = Children(node, name);
    return all.empty() ? nullptr : all.front();
}

// Converts a written pitch to its MIDI number: C4 gives 12*5+0 = 60 and B-flat 3 gives 12*4+11-1 =
// 58. An unknown step makes at() throw std::out_of_range.
int MidiOf(const std::string& step, int alter, int octave)
{
    static const std::map<std::string, int> Semitones = {{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5},
                                                         {"G", 7}, {"A", 9}, {"B", 11}};
    return 12 * (octave + 1) + Semitones.at(step) + alter;
}

// What one staff of a part says, in the tokens the score gives too.
struct TStaffRead {
    std::vector<std::string> Notes;        // "R192", "60,64:192~", with "t" for triplets, "g" for grace
    std::vector<std::string> Signatures;   // "K-3", "T3/4", "CF"; sorted between two notes
    // Holds signature tokens met since the last note. Flush sorts them before appending, so
    // signatures that fall between the same two notes compare equal whatever order each side lists
    // them in.
    std::vector<std::string> Pending;
    void Flush()
    {
        std::sort(Pending.begin(), Pending.end());
        Signatures.insert(Signatures.end(), Pending.begin(), Pending.end());
        Pending.clear();
    }
    std::vector<std::string> Lyrics;   // verse 1, in order
    // ReadParts counts measure elements here, while ReadStaff counts bars that hold at least one
    // note.
    int Measures = 0;
};

// Reads an exported file back into one vector of staves per part, in document order, and stores
// the root's version attribute; an unreadable file gives no parts and leaves version unchanged.
std::vector<std::vector<TStaffRead>> ReadParts(const std::string& path, std::string& version)
{
    std::vector<std::vector<TStaffRead>> parts;
    // XML_PARSE_NONET keeps libxml from fetching anything over the network while parsing.
    xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
    if (!doc)
        return parts;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    version = Prop(root, "version");
    for (xmlNodePtr part : Children(root, "part")) {
        // A part starts with a single staff until an attributes element declares more through
        // staves.
        std::vector<TStaffRead> staves(1);
        for (xmlNodePtr measure : Children(part, "measure")) {
            // Every staff of the part gets one count per measure element, even a staff with no
            // note in that measure.
            for (TStaffRead& s : staves)
                ++s.Measures;
            for (xmlNodePtr e : Children(measure)) {
                const std::string name = reinterpret_cast<const char*>(e->name);
                if (name == "attributes") {
                    if (xmlNodePtr n = Child(e, "staves")) {
                        // New staves start empty, and all counts restart at 1 so the measure
                        // holding the staves element counts once on every staff.
                        staves.resize(size_t(std::stoi(Text(n))));
                        for (TStaffRead& s : staves)
                            s.Measures = 1;
                    }
                    for (xmlNodePtr a : Children(e)) {
                        const std::string an = reinterpret_cast<const char*>(a->name);
                        // Without a number a key or time holds for every staff.
                        const std::string number = Prop(a, "number");
                        for (size_t k = 0; k < staves.size(); ++k) {
                            // With number="2" the element applies only to staves[1].
                            if (!number.empty() && size_t(std::stoi(number) - 1) != k)
                                continue;
                            TStaffRead& s = staves[k];
                            // Tokens wait in Pending until the next note on that staff flushes
                            // them; for example a key with fifths -3 gives "K-3" and a percussion
                            // clef "Cpercussion".
                            if (an == "key")
                                s.Pending.push_back("K" + Text(Child(a, "fifths")));
                            else if (an == "time")
                                s.Pending.push_back("T" + Text(Child(a, "beats")) + "/" + Text(Child(a, "beat-type")));
                            else if (an == "clef")
                                s.Pending.push_back("C" + Text(Child(a, "sign")));
                        }
                    }
                }
                if (name != "note")
                    continue;
                // A note without a staff element belongs to the first staff.
                const std::string number = Text(Child(e, "staff"));
                TStaffRead& s = staves[number.empty() ? 0 : size_t(std::stoi(number) - 1)];
                // Flushing first puts the signatures gathered before this note ahead of it.
                s.Flush();
                std::string pitch;
                if (Child(e, "rest")) {
                    pitch = "R";
                } else if (xmlNodePtr p = Child(e, "pitch")) {
                    xmlNodePtr alter = Child(p, "alter");
                    pitch = std::to_string(MidiOf(Text(Child(p, "step")), alter ? std::stoi(Text(alter)) : 0,
                                                  std::stoi(Text(Child(p, "octave")))));
                } else if (xmlNodePtr u = Child(e, "unpitched")) {
                    // Unpitched notes use their display step and octave with no alteration,
                    // through the same MIDI formula as pitched ones.
                    pitch = std::to_string(
                        MidiOf(Text(Child(u, "display-step")), 0, std::stoi(Text(Child(u, "display-octave")))));
                }
                // Each tie element sets one flag by its type attribute, so a note that ends one
                // tie and starts the next sets both.
                bool tieStart = false, tieStop = false;
                for (xmlNodePtr tie : Children(e, "tie"))
                    (Prop(tie, "type") == "start" ? tieStart : tieStop) = true;
                // A chord element with nothing before it on the staff is read as a note of its
                // own.
                if (Child(e, "chord") && !s.Notes.empty()) {
                    // Members come lowest first: the pitch joins the previous token.
                    std::string& last = s.Notes.back();
                    const size_t colon = last.find(':');
                    // For example "60:192" followed by a chord member of pitch 64 becomes
                    // "60,64:192". A tie stop on a later member is dropped, as ReadStaff also
                    // takes tie-in from the first note only.
                    last.insert(colon, "," + pitch);
                    if (tieStart && last.back() != '~')
                        last += '~';
                    // The member's lyrics are not read, so only the first note of a chord supplies
                    // syllables.
                    continue;
                }
                const xmlNodePtr duration = Child(e, "duration");
                // A tie stop prefixes "^", and a note with no duration element reads as ":0".
                // Suffixes follow in the order g, t, ~, the same order ReadStaff builds them in.
                std::string token = (tieStop ? "^" : "") + pitch + ":" + (duration ? Text(duration) : "0");
                if (Child(e, "grace"))
                    token += "g";
                if (Child(e, "time-modification"))
                    token += "t";
                if (tieStart)
                    token += "~";
                s.Notes.push_back(token);
                // Only verse number 1 is collected, to match the first lyrics line ReadStaff takes
                // from the score.
                for (xmlNodePtr lyric : Children(e, "lyric"))
                    if (Prop(lyric, "number") == "1")
                        s.Lyrics.push_back(Text(Child(lyric, "text")));
            }
        }
        // Signatures left after the part's last note are flushed so trailing changes still
        // compare.
        for (TStaffRead& s : staves)
            s.Flush();
        parts.push_back(std::move(staves));
    }
    // The document is freed only after every string has been copied out of it.
    xmlFreeDoc(doc);
    return parts;
}

// ---- what the score holds, in the same tokens

TStaffRead ReadStaff(TMusicStaff& staff, const TMusicStaff* carrier)
{
    // Builds the same tokens from the score side by walking the staff's items in order, taking
    // lyrics from carrier when one is given.
    TStaffRead read;
    // GoTo(i) positions the audit index on each item in turn, so the state read through GetState
    // below belongs to that item.
    TAuditNtnIdx idx(&staff);
    bool notesInBar = false;
    for (int i = 1; i <= staff.LastIndex(); ++i) {
        idx.GoTo(i);
        const TNotatedItem* item = staff.ItemAt(i);
        const int type = item->GetItemType();
        // A bar line closes a measure only if it counts as a bar or is the staff's last item. The
        // measure is counted only when a note fell in it, so bars without notes add nothing.
        if (type == ItemBarLine && (i == staff.LastIndex() || static_cast<const TBarLineData*>(item)->CountsAsBar())) {
            if (notesInBar)
                ++read.Measures;
            notesInBar = false;
            continue;
        }
        // Percussion staves give no key token.
        if (type == ItemKey && !staff.Percussion)
            read.Pending.push_back("K" + std::to_string(static_cast<const TKeyData*>(item)->GetSignedKey()));
        if (type == ItemTimeSig) {
            const auto* t = static_cast<const TTimeSignatureData*>(item);
            read.Pending.push_back("T" + std::to_string(t->GetBeats()) + "/" + std::to_string(t->GetBeatValue()));
        }
        if (type == ItemClef) {
            // The two low bits of the clef value pick the sign, so values 2 and 3 both read "C"; a
            // percussion staff reads "Cpercussion" whatever its clef.
            static const char* const Signs[] = {"G", "F", "C", "C"};
            read.Pending.push_back(staff.Percussion
                                       ? "Cpercussion"
                                       : std::string("C") + Signs[static_cast<const TClefData*>(item)->GetClef() & 3]);
        }
        // Items that are not song notes have already supplied any signature token above, and are
        // skipped here.
        if (!item->IsSongNote())
            continue;
        notesInBar = true;
        // As in ReadParts, flushing here puts pending signatures before this note.
        read.Flush();
        const auto* note = static_cast<const TSongNote*>(item);
        const TMidiPlayState& state = idx.GetState();
        std::string pitches;
        bool tieStart = false, tieStop = false;
        // A rest-chord takes its pitches from its chord part; with no chord part, or one without
        // notes, it reads as the rest "R".
        const TNotatedItem* holder =
            type == ItemRestChord ? static_cast<const TRestChord*>(item)->GetChordPart() : item;
        if (!holder || !holder->HasNotes()) {
            pitches = "R";
        } else {
            for (int k = 0; k < holder->GetNoteCount(); ++k) {
                const TMusicNote* m = holder->GetNote(k);
                // When the state's Mode is 0, the state's transposition is subtracted from each
                // pitch; otherwise GetPitch is used as it stands.
                const int transposition = state.Mode == 0 ? int(state.Transposition) : 0;
                pitches += (k ? "," : "") + std::to_string(m->GetPitch(state) - transposition);
                tieStart = tieStart || m->HasAttribute(AttrTieOut);
                // Tie-out on any member marks the token as starting a tie, but tie-in is taken
                // from the first member only.
                tieStop = tieStop || (k == 0 && m->HasAttribute(AttrTieIn));
            }
        }
        // Gives tokens in the file's format, such as "^60,64:192~" for a chord that ends one tie
        // and starts another.
        std::string token = (tieStop ? "^" : "") + pitches + ":" + std::to_string(note->GetPlayDuration());
        if (note->HasAttribute(AttrGrace))
            token += "g";
        // Any triplet grouping other than GroupNone gives "t", just as any time-modification does
        // in the file.
        if (note->GetTriplet() != GroupNone)
            token += "t";
        if (tieStart)
            token += "~";
        read.Notes.push_back(token);
    }
    read.Flush();
    // Syllables of the first line, in order.
    const TMusicStaff* source = carrier ? carrier : &staff;
    // Lyrics come from the carrier staff when there is one, because the test expects them on this
    // staff's part. A staff without lyrics, or with no lines, expects no syllables, and separators
    // are ignored.
    if (source->Lyrics && source->Lyrics->LineCount() > 0)
        for (const auto& [separator, text] : source->Lyrics->LineAt(0)->Syllables())
            read.Lyrics.push_back(text);
    return read;
}

// Exports the score and compares every part with its staves.
void ExpectExportMatches(TMusicScore& score, const char* name)
{
    // The file is removed right after reading, before any comparison, so failed expectations leave
    // nothing behind.
    const std::string path = TempPath(name);
    std::string error;
    // A failed export ends the check here and prints the exporter's error.
    ASSERT_TRUE(ExportMusicXml(score, path, &error)) << error;
    std::string version;
    const auto parts = ReadParts(path, version);
    std::remove(path.c_str());
    // The root element must declare MusicXML version 4.0.
    EXPECT_EQ(version, "4.0");
    // p walks the parts while s walks the staves; one part may stand for one, two or three staves.
    size_t p = 0;
    for (int s = 0; s < score.StaffCount(); ++s) {
        TMusicStaff& staff = *score.StaffAt(s);
        const TMusicStaff* next = s + 1 < score.StaffCount() ? score.StaffAt(s + 1) : nullptr;
        // The next staff carries this staff's lyrics when this one is layered with it, it has
        // lyrics and its group is named "Lyrics"; it then gets no part of its own.
        const TMusicStaff* carrier =
            next && staff.LayerWithNext && next->Lyrics && std::strcmp(next->Group, "Lyrics") == 0 ? next : nullptr;
        ASSERT_LT(p, parts.size()) << "staff " << s << " has no part";
        const std::vector<TStaffRead>& part = parts[p];
        size_t k = 0;
        // A two-staff part matches a staff with bar connection 1 followed by one with 2. The lower
        // staff is compared by notes and signatures, but not by measures or lyrics.
        if (part.size() == 2 && staff.BarConnection == 1 && next && next->BarConnection == 2) {
            // The second staff of a braced pair.
            const TStaffRead lower = ReadStaff(*score.StaffAt(s + 1), nullptr);
            EXPECT_EQ(part[1].Notes, lower.Notes) << name << " staff " << s + 1;
            EXPECT_EQ(part[1].Signatures, lower.Signatures) << name << " staff " << s + 1;
            k = 1;
        }
        const TStaffRead expected = ReadStaff(staff, carrier);
        EXPECT_EQ(part[0].Notes, expected.Notes) << name << " staff " << s;
        EXPECT_EQ(part[0].Signatures, expected.Signatures) << name << " staff " << s;
        EXPECT_EQ(part[0].Measures, expected.Measures) << name << " staff " << s;
        // Without a carrier the lyrics must match exactly. Syllables from a carrier need only
        // reach 90 percent of the expected count, rounded down: with 25 expected, 22 are enough.
        if (!carrier)
            EXPECT_EQ(part[0].Lyrics, expected.Lyrics) << name << " staff " << s;
        else
            EXPECT_GE(part[0].Lyrics.size(), expected.Lyrics.size() * 9 / 10) << name << " staff " << s;
        // Skips the staves this part consumed, the lower braced staff and the carrier, on top of
        // the loop's own increment.
        s += int(k) + (carrier ? 1 : 0);
        ++p;
    }
    // Every part must have been matched, so the export wrote no extra parts.
    EXPECT_EQ(p, parts.size());
}

TEST(MusicXmlExport, ExamplesMatchTheirScores)
{
    // Every built-in example song is exported and checked in turn, with its file name used in
    // failure messages.
    for (const TExampleSong& example : ExampleSongs()) {
        std::unique_ptr<TMusicScore> score(example.Make());
        ExpectExportMatches(*score, example.FileName);
    }
}

TEST(MusicXmlExport, SongOfEveryItemKindMatchesItsScore)
{
    // A generated large score, checked like the examples.
    std::unique_ptr<TMusicScore> score(MakeLargeSong(3, 900));
    ExpectExportMatches(*score, "every-kind.musicxml");
}

TEST(MusicXmlExport, ImportedSongsMatchTheirScores)
{
    // The three seeds cover a plain song, one with lyrics (seed 2) and one with three notes per
    // beat instead of two (seed 3).
    for (uint32_t seed : {1u, 2u, 3u}) {
        TSmfSongPlan plan;
        plan.Seed = seed;
        plan.Lyrics = seed == 2;
        plan.NotesPerBeat = seed == 3 ? 3 : 2;
        // ImportBytes gives null if the generated bytes do not import, which the assertion below
        // catches.
        auto score = ImportBytes(MakeSmfSong(plan).Bytes);
        ASSERT_TRUE(score);
        ExpectExportMatches(*score, ("song" + std::to_string(seed) + ".musicxml").c_str());
    }
}

TEST(MusicXmlExport, PianoBraceIsOnePartWithTwoStavesAndDrumsAreUnpitched)
{
    TSmfPiece piece;
    piece.Key(0, -2).Tempo(0, 96);
    // Piano notes sound low and high pitches at the same times. The test expects the import to
    // give three staves in all, and the export to write the piano pair as one part with two
    // staves.
    piece.Track("Piano").Note(0, 768, 40).Note(0, 768, 76).Note(768, 1536, 43).Note(768, 1536, 79);
    // The drums use channel 9, which is General MIDI percussion when channels are counted from 0.
    piece.Track("Drums").Note(0, 192, 36, 9).Note(0, 96, 42, 9).Note(96, 192, 42, 9).Note(192, 384, 38, 9);
    auto score = ImportBytes(piece.Build());
    ASSERT_TRUE(score);
    ASSERT_EQ(score->StaffCount(), 3);
    ExpectExportMatches(*score, "piano.musicxml");

    // Exports a second file to inspect the raw text, which ReadParts does not keep.
    const std::string path = TempPath("piano2.musicxml");
    ASSERT_TRUE(ExportMusicXml(*score, path, nullptr));
    std::ifstream in(path);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    EXPECT_NE(xml.find("<staves>2</staves>"), std::string::npos);
    EXPECT_NE(xml.find("<sign>percussion</sign>"), std::string::npos);
    EXPECT_NE(xml.find("<notehead>x</notehead>"), std::string::npos);
    EXPECT_NE(xml.find("<per-minute>96</per-minute>"), std::string::npos);
    // No pitch element may follow the percussion clef, so every drum note after it must be written
    // as unpitched; this relies on the drum part coming after the piano part.
    EXPECT_EQ(xml.find("<pitch>", xml.find("<sign>percussion</sign>")), std::string::npos);
}

TEST(MusicXmlExport, FailureSaysWhyAndLeavesNoFile)
{
    std::unique_ptr<TMusicScore> score(MakeGreensleeves());
    std::string error;
    // A folder that does not exist makes the export fail, and the error must name the path.
    EXPECT_FALSE(ExportMusicXml(*score, "/nonexistent-folder/out.musicxml", &error));
    EXPECT_NE(error.find("/nonexistent-folder/out.musicxml"), std::string::npos);
    // A folder in place of the file: the rename fails, nothing is left beside it.
    const std::filesystem::path folder = TempPath("folder.musicxml");
    // A non-empty folder is created in place of the output file, with a subfolder inside it.
    std::filesystem::create_directories(folder / "inside");
    error.clear();
    EXPECT_FALSE(ExportMusicXml(*score, folder.string(), &error));
    EXPECT_FALSE(error.empty());
    int leftovers = 0;
    // rfind with position 0 tests for a prefix, so any entry named after the folder plus a dot
    // counts as a leftover.
    for (const auto& entry : std::filesystem::directory_iterator(folder.parent_path()))
        leftovers += entry.path().filename().string().rfind(folder.filename().string() + ".", 0) == 0;
    EXPECT_EQ(leftovers, 0);
    // remove_all clears the folder and its subfolder.
    std::filesystem::remove_all(folder);
}

}   // namespace
