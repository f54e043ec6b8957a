// The loader's limits: each one stops the load with ReadError and its name,
// exactly one step past it; a full-size score stays within the defaults.
#include "fileio/QKXRamStreams.h"
#include "songfile/ScoreLoader.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/StaffLyrics.h"
#include "support/LargeSong.h"
#include "support/SongWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using ScorePtr = std::unique_ptr<TMusicScore>;

// Copies the bytes and wraps them in a flat RAM stream whose size and capacity are both the byte
// count. It loads with no progress sink and the given limits, and the returned score is owned by
// the unique_ptr. The stream reads from the by-value parameter, which lives until the load
// returns.
ScorePtr Load(std::vector<uint8_t> bytes, TScoreLoadInfo& info, const TScoreLimits& limits)
{
    TQKXFlatRamStream in(bytes.data(), uint32_t(bytes.size()), uint32_t(bytes.size()));
    return ScorePtr(LoadScoreFromStream(in, info, nullptr, limits));
}

// Loads within the limits, then fails one step past them naming the limit.
void ExpectEdge(const std::vector<uint8_t>& bytes, TScoreLimits at, const TScoreLimits& past, const char* name)
{
    // The first load uses the limits the file exactly needs. It must give a score with Current
    // status and an empty Limit text.
    TScoreLoadInfo info;
    ScorePtr score = Load(bytes, info, at);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(info.Status, Current);
    EXPECT_STREQ(info.Limit, "");

    // One step tighter, the loader still returns the part it read. The status turns to ReadError
    // and the Limit text must contain the given name.
    score = Load(bytes, info, past);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(info.Status, ReadError);
    EXPECT_NE(std::string(info.Limit).find(name), std::string::npos) << info.Limit;
    // A load stopped by a limit still leaves each staff with at least its two boundary bar lines.
    for (int s = 0; s < score->StaffCount(); ++s)
        EXPECT_GE(score->StaffAt(s)->ItemCount(), 2);
}

std::vector<uint8_t> SongBytes(int staves, int items, bool compressed = false)
{
    // The song is written at format version 16, plain unless compressed is set.
    ScorePtr score(MakeLargeSong(staves, items));
    return SongFileBytes(*score, 16, compressed);
}

// One staff whose lyrics block holds the given line records.
std::vector<uint8_t> SongWithLyrics(int lines, int capacity, uint32_t& blockBytes)
{
    // Hand-builds a version-16 file with one staff. After the staff record comes the short that
    // FileWithItems writes as 0; here it is 1, and a lyrics block follows. After the block come
    // two zero shorts and an item count of 2, which reads no item records.
    ScorePtr score(MakeLargeSong(1, 4));
    TQKXFlatRamStream out(1 << 16, 1 << 16);
    WriteSongHeader(out, TSongHeader(), 16);
    WriteScoreRecord(out, *score, 16);
    out.WriteShort(1);
    WriteStaffRecord(out, *score->StaffAt(0), 16);
    out.WriteShort(1);
    // blockBytes runs from the line count to the end of the last line record. For 12 lines of 3000
    // bytes, at two bytes a short, that is 6 + 12 * (4 + 3000) = 36054.
    const uint32_t start = out.Tell();
    out.WriteShort(uint16_t(lines));
    out.WriteShort(0);
    out.WriteShort(0);
    for (int i = 0; i < lines; ++i) {
        out.WriteShort(uint16_t(capacity));
        out.WriteShort(0);
        for (int b = 0; b < capacity; ++b)
            out.PutByte(0);
    }
    blockBytes = out.Tell() - start;
    out.WriteShort(0);
    out.WriteShort(0);
    out.WriteShort(2);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

// Each case gives `at` exactly what the file needs and gives `past` one unit less.
TEST(ScoreLimitsTest, EachLimitHoldsAtItsEdge)
{
    {
        SCOPED_TRACE("staves");
        TScoreLimits at, past;
        at.Staves = 5;
        past.Staves = 4;
        ExpectEdge(SongBytes(5, 6), at, past, "staves");
    }
    {
        SCOPED_TRACE("items in a staff");
        TScoreLimits at, past;
        at.ItemsPerStaff = 22;   // 20 items and the two boundary bar lines
        past.ItemsPerStaff = 21;
        ExpectEdge(SongBytes(2, 20), at, past, "items in a staff");
    }
    {
        SCOPED_TRACE("items in the score");
        TScoreLimits at, past;
        // Three staves of 20 items plus two boundary bar lines each: 3 * 22 = 66 items.
        at.ItemsPerScore = 3 * 22;
        past.ItemsPerScore = 3 * 22 - 1;
        ExpectEdge(SongBytes(3, 20), at, past, "items in the score");
    }
    {
        SCOPED_TRACE("lyric text");
        uint32_t block = 0;
        auto bytes = SongWithLyrics(12, 3000, block);
        TScoreLimits at, past;
        // The lyric limit counts the whole block, line headers included, so the measured size is
        // exactly the edge.
        at.LyricBytesPerStaff = block;
        past.LyricBytesPerStaff = block - 1;
        ExpectEdge(bytes, at, past, "lyric text");
    }
    {
        SCOPED_TRACE("decompressed size");
        const auto plain = SongBytes(4, 300);
        TScoreLimits at, past;
        // The limit is checked against the inflated size, so the edge is the plain file's length.
        at.DecompressedBytes = plain.size();
        past.DecompressedBytes = plain.size() - 1;
        ExpectEdge(CompressSong(plain), at, past, "decompressed");
    }
}

TEST(ScoreLimitsTest, ExpansionRatioIsCheckedPastItsFloor)
{
    const auto plain = SongBytes(8, 2000);
    const auto packed = CompressSong(plain);
    // Integer ratio of plain to packed size. If it is 10, `at` allows 20 and `past` allows 5.
    const uint32_t ratio = uint32_t(plain.size() / packed.size());
    // A ratio above 4 keeps ratio / 2 at 2 or more, and below the real ratio.
    ASSERT_GT(ratio, 4u);
    TScoreLimits at, past;
    // A floor of 0 makes the ratio apply from the first inflated byte.
    at.RatioFloorBytes = past.RatioFloorBytes = 0;
    at.InflateRatio = ratio * 2;
    past.InflateRatio = ratio / 2;
    ExpectEdge(packed, at, past, "expanding");
    // Below the floor the ratio does not matter.
    past.RatioFloorBytes = plain.size();
    TScoreLoadInfo info;
    ScorePtr score = Load(packed, info, past);
    EXPECT_EQ(info.Status, Current);
}

// Compressed data that claims 200 full staves of one repeated note: under
// 100 kilobytes that would inflate to about 25 MB.
std::vector<uint8_t> Bomb()
{
    // Starts from a staff holding only its two bar lines and fills it with notes up to
    // StaffItemLimit.
    ScorePtr score(MakeLargeSong(1, 0));
    for (int i = 2; i < TMusicStaff::StaffItemLimit; ++i)
        score->StaffAt(0)->AppendItem(new TMusicNote);
    TQKXFlatRamStream head(1 << 12, 1 << 12);
    WriteSongHeader(head, TSongHeader(), 16);
    WriteScoreRecord(head, *score, 16);
    // The score record claims 200 staves, and the single staff section is then deflated 200 times.
    // The repeats compress to very little.
    head.WriteShort(200);
    TQKXFlatRamStream staff(1 << 20, 1 << 20);
    WriteStaffSection(staff, *score->StaffAt(0), 16);

    // The container marker, a zero byte, then the raw deflate stream.
    std::vector<uint8_t> out = {'[', 'Q', 'M', 'Z', ']', 0};
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<uint8_t> chunk(1 << 16);
    // Feeds one buffer to deflate. A full output chunk means more output may be pending, so it
    // loops until deflate leaves room.
    auto pump = [&](const uint8_t* data, uint32_t size, int flush) {
        z.next_in = const_cast<uint8_t*>(data);
        z.avail_in = size;
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            deflate(&z, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    pump(head.Data(), head.Size(), Z_NO_FLUSH);
    for (int i = 0; i < 200; ++i)
        pump(staff.Data(), staff.Size(), i == 199 ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&z);
    return out;
}

TEST(ScoreLimitsTest, SmallCompressedFileClaimingAHugeScoreIsRefused)
{
    const auto bytes = Bomb();
    // 100 << 10 is 102400 bytes.
    ASSERT_LT(bytes.size(), 100u << 10);
    TScoreLoadInfo info;
    ScorePtr score = Load(bytes, info, TScoreLimits());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(info.Status, ReadError);
    EXPECT_NE(std::string(info.Limit).find("expanding more than 100 times"), std::string::npos) << info.Limit;
    // Stopped after the ratio's floor, long before the claimed 200 staves.
    EXPECT_LT(score->StaffCount(), 60);
}

TEST(ScoreLimitsTest, FullSizedScoreLoadsWithinTheDefaults)
{
    // 64 staves at the item limit, compressed: every default limit is met.
    const auto bytes = SongBytes(64, TMusicStaff::StaffItemLimit - 2, true);
    TScoreLoadInfo info;
    ScorePtr score = Load(bytes, info, TScoreLimits());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(info.Status, Current);
    EXPECT_STREQ(info.Limit, "");
    EXPECT_EQ(score->StaffCount(), 64);
    EXPECT_EQ(score->StaffAt(63)->ItemCount(), TMusicStaff::StaffItemLimit);
}

}   // namespace
