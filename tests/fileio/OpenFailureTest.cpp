// Why a song or MIDI file did not open, and when the text-mode repair is offered.
#include "fileio/TempFiles.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/StaffAudit.h"
#include "songfile/FileRepair.h"
#include "songfile/OpenFailure.h"
#include "songfile/ScoreLoader.h"
#include "support/LargeSong.h"
#include "support/SongWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// N - 1 drops only the literal's final NUL, so embedded zeros survive. For example, "MThd\0\0\0\6"
// has N = 9 and yields 8 bytes.
template <size_t N>
std::vector<uint8_t> Text(const char (&text)[N])
{
    return std::vector<uint8_t>(text, text + N - 1);
}

// This builds the same audited two-staff song in format 16, plain or compressed, for each test to
// cut, damage or translate.
std::vector<uint8_t> Song(bool compressed)
{
    std::unique_ptr<TMusicScore> score(MakeLargeSong(2, 40));
    AuditScore(score.get(), true);
    return SongFileBytes(*score, 16, compressed);
}

// The vector is taken by value, so the caller's bytes stay whole.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> Translate(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out;
    for (uint8_t b : bytes) {
        if (b == 10)
            out.push_back(13);
        out.push_back(b);
    }
    return out;
}

// Describe runs the real loader first and then passes its load info to DescribeSongFailure, so the
// reason rests on what the load recorded. The loaded score, if any, is discarded.
class OpenFailureTest : public ::testing::Test {
protected:
    TOpenFailure Describe(const std::string& path)
    {
        TScoreLoadInfo info;
        std::unique_ptr<TMusicScore> score(LoadScore(path.c_str(), info));
        return DescribeSongFailure(path, info);
    }
    TTempDir Dir;
};

struct TSongCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    TOpenFailureKind Kind;
    std::string Reason;   // a part of the reason
};

TEST_F(OpenFailureTest, SongFilesSayWhatIsWrong)
{
    const std::vector<uint8_t> plain = Song(false);
    const std::vector<uint8_t> packed = Song(true);
    std::vector<uint8_t> damaged = packed;
    // XORing with 0x5A flips bits in eight bytes starting a third of the way into the compressed
    // file, so the data no longer decompresses correctly.
    for (size_t i = damaged.size() / 3; i < damaged.size() / 3 + 8; ++i)
        damaged[i] ^= 0x5A;
    // One staff that claims one item, of an unknown type, with data after it.
    TMusicScore oneStaff;
    oneStaff.AddStaff(new TMusicStaff);
    std::vector<uint8_t> badItem = SongFileBytes(oneStaff, 16, false);
    // If the writer's layout changes and this byte is no longer 2, the test stops here instead of
    // altering some other field.
    ASSERT_EQ(badItem[badItem.size() - 2], 2);
    badItem[badItem.size() - 2] = 3;
    // codeAt is where the appended bytes begin, and the expected reason names codeAt + 2 as the
    // first unreadable byte.
    const size_t codeAt = badItem.size();
    badItem.insert(badItem.end(), {0x7F, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0});
    TSongHeader newer;
    newer.FormatVersion = 17;
    // 2 * 256 + 1 is 513, which the expected reason shows as version 2.1.
    newer.WriterVersion = 2 * 256 + 1;
    TMusicScore empty;
    const TSongCase cases[] = {
        {"empty.qms", {}, TOpenFailureKind::Empty, "The file is empty (0 bytes)."},
        {"one.qms", {'x'}, TOpenFailureKind::Empty, "single byte"},
        {"text.qms", Text("Dear diary,\nno song today.\n"), TOpenFailureKind::NotASongFile, "looks like plain text"},
        {"picture.qms", Text("\x89PNG\r\n\x1a\n...."), TOpenFailureKind::NotASongFile, "a PNG picture"},
        {"tune.qms", Text("MThd\0\0\0\6"), TOpenFailureKind::NotASongFile,
         "a Standard MIDI File. Give it the ending .mid to open it."},
        {"cut.qms", Cut(plain, plain.size() / 2), TOpenFailureKind::Truncated,
         "ends at byte " + std::to_string(plain.size() / 2)},
        {"cutpacked.qms", Cut(packed, packed.size() / 2), TOpenFailureKind::Truncated,
         "ends at byte " + std::to_string(packed.size() / 2) + ", in the middle of its compressed"},
        {"damaged.qms", damaged, TOpenFailureKind::DamagedCompressed, "compressed song data is damaged"},
        {"baditem.qms", badItem, TOpenFailureKind::DamagedData,
         "cannot be read from byte " + std::to_string(codeAt + 2) + " on"},
        {"newer.qms", SongFileBytes(empty, TSongWriteOptions{.Header = newer, .HeaderOnly = true}),
         TOpenFailureKind::UnsupportedVersion, "format version 17 by version 2.1"},
    };
    for (const TSongCase& c : cases) {
        const std::string path = Dir.File(c.Name);
        WriteBytes(path, c.Bytes);
        const TOpenFailure failure = Describe(path);
        // The casts make a mismatched kind print as a number. Reasons are matched as substrings,
        // so only key phrases are fixed.
        EXPECT_EQ(int(failure.Kind), int(c.Kind)) << c.Name << ": " << failure.Reason;
        EXPECT_NE(failure.Reason.find(c.Reason), std::string::npos) << c.Name << ": " << failure.Reason;
    }
}

TEST_F(OpenFailureTest, TheFileSystemSideComesFirst)
{
    EXPECT_EQ(Describe(Dir.File("missing.qms")).Kind, TOpenFailureKind::Missing);
    EXPECT_NE(Describe(Dir.File("missing.qms")).Reason.find("does not exist"), std::string::npos);
    EXPECT_EQ(Describe(Dir.File("")).Kind, TOpenFailureKind::NotAFile);
    // Root can read a file whose permission bits are all cleared, so the NoPermission case cannot
    // occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: every file can be read, no permission case";
    const std::string locked = Dir.File("locked.qms");
    WriteBytes(locked, Song(false));
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(Describe(locked).Kind, TOpenFailureKind::NoPermission);
}

// For .mid paths, the rows check that plain text, a song file with the wrong ending, a MIDI header
// cut after ten bytes and an empty file each get their own kind and hint.
TEST_F(OpenFailureTest, MidiFilesSayWhatTheyLookLike)
{
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        TOpenFailureKind Kind;
        const char* Reason;
    } cases[] = {
        {"notes.mid", Text("just some notes\n"), TOpenFailureKind::NotASongFile,
         "not a MIDI file: it looks like plain text"},
        {"song.mid", Song(true), TOpenFailureKind::NotASongFile,
         "a song file of the notation editor. Give it the ending .qms to open it."},
        {"broken.mid", Text("MThd\0\0\0\6\0\1"), TOpenFailureKind::Truncated, "damaged or cut short"},
        {"empty.mid", {}, TOpenFailureKind::Empty, "empty"},
    };
    for (const auto& c : cases) {
        const std::string path = Dir.File(c.Name);
        WriteBytes(path, c.Bytes);
        const TOpenFailure failure = DescribeMidiFailure(path);
        EXPECT_EQ(int(failure.Kind), int(c.Kind)) << c.Name << ": " << failure.Reason;
        EXPECT_NE(failure.Reason.find(c.Reason), std::string::npos) << c.Name << ": " << failure.Reason;
    }
    EXPECT_EQ(DescribeMidiFailure(Dir.File("gone.mid")).Kind, TOpenFailureKind::Missing);
}

// Passing LooksTranslated is not enough for the offer. An empty file, CR LF LF, a 40-byte prefix
// with no LF and a translated song cut in half all pass it, yet only the two complete translated
// songs are offered.
TEST_F(OpenFailureTest, RepairIsOfferedOnlyForTheDamageItUndoes)
{
    const std::vector<uint8_t> plain = Song(false);
    const std::vector<uint8_t> translated = Translate(plain);
    const std::vector<uint8_t> packed = Song(true);
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Offered;
    } cases[] = {
        {"translated.qms", translated, true},
        {"translatedpacked.qms", Translate(packed), true},
        {"good.qms", plain, false},
        {"cut.qms", Cut(plain, plain.size() / 2), false},
        {"cutpacked.qms", Cut(packed, 40), false},   // no LF at all in it
        {"translatedcut.qms", Cut(translated, translated.size() / 2), false},
        {"pairs.qms", {13, 10, 10}, false},
        {"empty.qms", {}, false},
    };
    for (const auto& c : cases) {
        const std::string path = Dir.File(c.Name);
        WriteBytes(path, c.Bytes);
        EXPECT_EQ(ShowsTextModeDamage(path.c_str()), c.Offered) << c.Name;
    }
    // A missing file is never offered the repair.
    EXPECT_FALSE(ShowsTextModeDamage(Dir.File("missing.qms").c_str()));
}

}   // namespace
