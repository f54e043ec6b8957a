// Detection and repair of files damaged by a text-mode copy.
#include "fileio/TempFiles.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/StaffAudit.h"
#include "songfile/FileRepair.h"
#include "songfile/ScoreLoader.h"
#include "support/LargeSong.h"
#include "support/SongWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Every test writes its source bytes to Path and any repaired output to Out, both inside a
// temporary directory.
class FileRepairTest : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string Path = Dir.File("song.qms");
    std::string Out = Dir.File("out.qms");
};

struct TLooksCase {
    std::vector<uint8_t> Bytes;
    bool Translated;
};

// The rows show that empty input and input with no LF count as translated. An LF right after a CR,
// or right after a CR LF pair, is accepted, while an LF at the start or after any other byte means
// the file was not translated.
TEST_F(FileRepairTest, LooksTranslatedTable)
{
    const TLooksCase cases[] = {
        {{}, true},           // empty
        {{'a', 'b'}, true},   // no LF at all
        {{'a', 13, 10, 'b'}, true},
        {{13, 10, 10}, true},   // an LF after a CR LF
        {{13, 13, 10}, true},
        {{'a', 10}, false},   // LF after another byte
        {{10}, false},        // LF at the start
        {{13, 10, 'x', 10}, false},
        {{13, 'x', 10}, false},
    };
    for (const auto& c : cases) {
        WriteBytes(Path, c.Bytes);
        // Printing the byte row names the failing case, because every case reuses the same path.
        EXPECT_EQ(LooksTranslated(Path.c_str()), c.Translated) << ::testing::PrintToString(c.Bytes);
    }
}

// A missing source yields false from both functions; neither reports it in any other way.
TEST_F(FileRepairTest, MissingFileIsNotTranslated)
{
    EXPECT_FALSE(LooksTranslated(Dir.File("missing").c_str()));
    EXPECT_FALSE(UntranslateFile(Dir.File("missing").c_str(), Out.c_str()));
}

struct TRepairCase {
    std::vector<uint8_t> In;
    bool Ok;
    std::vector<uint8_t> Out;   // checked when Ok
};

// Each CR LF pair becomes one LF, a CR not followed by LF is copied unchanged, and any LF without
// a CR before it fails the repair. Trace {13,13,10}: the first CR is kept because a CR follows it,
// and the CR LF becomes LF, giving {13,10}.
TEST_F(FileRepairTest, UntranslateTable)
{
    const TRepairCase cases[] = {
        {{}, true, {}},
        {{'a', 13, 10, 'b'}, true, {'a', 10, 'b'}},
        {{13, 13, 10}, true, {13, 10}},
        {{'a', 13}, true, {'a', 13}},   // a CR at the end stays
        {{13, 'x'}, true, {13, 'x'}},
        {{13, 13, 13}, true, {13, 13, 13}},
        {{13, 10, 13, 10}, true, {10, 10}},
        {{13, 10, 10}, false, {}},   // a lone LF
        {{'a', 10}, false, {}},
    };
    for (const auto& c : cases) {
        WriteBytes(Path, c.In);
        EXPECT_EQ(UntranslateFile(Path.c_str(), Out.c_str()), c.Ok) << ::testing::PrintToString(c.In);
        if (c.Ok) {
            EXPECT_EQ(ReadBytes(Out), c.Out) << ::testing::PrintToString(c.In);
        }
        // This holds for the failing rows too, so a failed repair leaves the source untouched.
        EXPECT_EQ(ReadBytes(Path), c.In);   // the source is never changed
    }
}

// Inserted CR LF pairs land at many different offsets in a long file, so a pair split between two
// reads must still be joined.
TEST_F(FileRepairTest, RepairsLargeFilesAcrossBlocks)
{
    // Since 31 is odd, each byte value recurs every 256 indices. For example, index 182 gives 5642
    // % 256 = 10, an LF that the damaged copy prefixes with a CR.
    std::vector<uint8_t> original(300001);
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<uint8_t>((i * 31) % 256);
    std::vector<uint8_t> damaged;
    for (uint8_t b : original) {
        if (b == 10)
            damaged.push_back(13);
        damaged.push_back(b);
    }
    WriteBytes(Path, damaged);
    EXPECT_TRUE(LooksTranslated(Path.c_str()));
    ASSERT_TRUE(UntranslateFile(Path.c_str(), Out.c_str()));
    EXPECT_EQ(ReadBytes(Out), original);
}

TEST_F(FileRepairTest, UnwritableTargetFails)
{
    WriteBytes(Path, {'a', 'b'});
    // The first target has no parent directory, and the second is an existing directory, so
    // neither can be opened for writing.
    EXPECT_FALSE(UntranslateFile(Path.c_str(), Dir.File("no/such/dir/out").c_str()));
    EXPECT_FALSE(UntranslateFile(Path.c_str(), Dir.Dir().c_str()));
}

// Points TMPDIR at a private directory for the repair's temporary copy.
class RepairLoadTest : public FileRepairTest {
protected:
    // The old TMPDIR is kept so that TearDown can restore it, or unset it if it was absent.
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        HadTmp = old != nullptr;
        if (old)
            OldTmp = old;
        std::filesystem::create_directory(TempDir);
        setenv("TMPDIR", TempDir.c_str(), 1);
    }
    void TearDown() override
    {
        if (HadTmp)
            setenv("TMPDIR", OldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // An empty directory after a repair load shows that the temporary repaired copy was removed.
    bool TempDirEmpty() const { return std::filesystem::is_empty(TempDir); }

    std::string TempDir = Dir.File("tmp");
    bool HadTmp = false;
    std::string OldTmp;
};

// Translate mimics a text-mode copy by putting a CR before every LF, e.g. {'a',10} becomes
// {'a',13,10}. An existing CR is left alone, so CR LF turns into CR CR LF.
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

// The chosen channel and transposition values put LF and CR bytes inside the song's binary data,
// so the copy damage actually touches the file.
std::unique_ptr<TMusicScore> SongWithLineFeeds()
{
    std::unique_ptr<TMusicScore> score(MakeLargeSong(2, 40));
    score->StaffAt(0)->Channel = 10;   // stored as 0A 00, after a zero byte
    score->StaffAt(1)->Transposition = 13;
    AuditScore(score.get(), true);   // as loaded
    return score;
}

// The lone LF after a zero byte makes LooksTranslated false, so a valid song is never sent to
// repair.
TEST_F(RepairLoadTest, ValidSongWithLineFeedsIsNotOffered)
{
    auto song = SongWithLineFeeds();
    auto bytes = SongFileBytes(*song, 16, false);
    ASSERT_NE(std::find(bytes.begin(), bytes.end(), 10), bytes.end());
    WriteBytes(Path, bytes);
    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> loaded(LoadScore(Path.c_str(), info));
    EXPECT_EQ(info.Status, Current);
    EXPECT_FALSE(LooksTranslated(Path.c_str()));
}

// The first load must fail on the damaged file. The repaired load must then write back byte for
// byte the same as the undamaged song, leave the damaged source as it was, and clean up its copy.
TEST_F(RepairLoadTest, TranslatedSongLoadsFromTheRepairedCopy)
{
    auto song = SongWithLineFeeds();
    auto bytes = SongFileBytes(*song, 16, false);
    auto damaged = Translate(bytes);
    WriteBytes(Path, damaged);

    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> first(LoadScore(Path.c_str(), info));
    ASSERT_TRUE(info.Status == NotAScore || info.Status == ReadError) << info.Status;
    ASSERT_TRUE(LooksTranslated(Path.c_str()));
    first.reset();

    std::unique_ptr<TMusicScore> repaired(LoadRepairedScore(Path.c_str(), info));
    ASSERT_NE(repaired, nullptr);
    EXPECT_EQ(info.Status, Current);
    EXPECT_EQ(SongFileBytes(*repaired, 16, false), bytes);
    EXPECT_EQ(ReadBytes(Path), damaged);
    EXPECT_TRUE(TempDirEmpty());
}

TEST_F(RepairLoadTest, FailedRepairKeepsTheFirstStatus)
{
    auto song = SongWithLineFeeds();
    // An LF right after a CR LF still passes LooksTranslated, as in the table, but UntranslateFile
    // rejects it, so the repair itself fails.
    auto damaged = Translate(SongFileBytes(*song, 16, false));
    // A CR LF followed by a lone LF cannot come from a text-mode copy.
    const uint8_t pair[] = {13, 10};
    auto at = std::search(damaged.begin(), damaged.end(), std::begin(pair), std::end(pair));
    ASSERT_NE(at, damaged.end());
    damaged.insert(at + 2, 10);
    WriteBytes(Path, damaged);

    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> first(LoadScore(Path.c_str(), info));
    ASSERT_TRUE(info.Status == NotAScore || info.Status == ReadError);
    ASSERT_TRUE(LooksTranslated(Path.c_str()));
    // The status is saved so the check after LoadRepairedScore shows that a failed repair leaves
    // the first load's status in place.
    const int firstStatus = info.Status;
    std::unique_ptr<TMusicScore> repaired(LoadRepairedScore(Path.c_str(), info));
    EXPECT_EQ(repaired, nullptr);
    EXPECT_EQ(info.Status, firstStatus);
    EXPECT_EQ(ReadBytes(Path), damaged);
    EXPECT_TRUE(TempDirEmpty());
}

TEST_F(RepairLoadTest, RepairedCopyThatStillFailsReportsItsOwnStatus)
{
    WriteBytes(Path, Bytes("[Quavermark Lumenta]\r\n junk"));
    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> first(LoadScore(Path.c_str(), info));
    // The CR LF repairs cleanly, but the result is still not a song. Filling info with 0x33 bytes
    // proves that the later Status comes from loading the repaired copy.
    std::memset(&info, 0x33, sizeof info);
    std::unique_ptr<TMusicScore> repaired(LoadRepairedScore(Path.c_str(), info));
    EXPECT_EQ(repaired, nullptr);
    EXPECT_EQ(info.Status, NotAScore);
    EXPECT_TRUE(TempDirEmpty());
}

TEST_F(RepairLoadTest, MissingTemporaryDirectoryMakesTheRepairFail)
{
    // A TMPDIR that does not exist leaves nowhere to write the copy, so the repair returns null
    // and the status set beforehand is kept.
    setenv("TMPDIR", Dir.File("absent").c_str(), 1);
    auto damaged = Translate(SongFileBytes(*SongWithLineFeeds(), 16, false));
    WriteBytes(Path, damaged);
    TScoreLoadInfo info{};
    info.Status = ReadError;
    EXPECT_EQ(LoadRepairedScore(Path.c_str(), info), nullptr);
    EXPECT_EQ(info.Status, ReadError);
    EXPECT_EQ(ReadBytes(Path), damaged);
}

}   // namespace
