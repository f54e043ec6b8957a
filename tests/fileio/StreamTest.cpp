// Byte streams: helpers, file stream, sizer, segmented and flat memory streams.
#include "fileio/QKXFStream.h"
#include "fileio/QKXRamStreams.h"
#include "fileio/TempFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A flat stream holding a copy of the bytes.
struct TMemIn {
    // The vector is declared before the stream, so it is built first and S wraps an already filled
    // buffer; capacity and length both equal its size, so the stream reads exactly these bytes.
    explicit TMemIn(const std::vector<uint8_t>& bytes)
        : Data(bytes), S(Data.data(), static_cast<uint32_t>(Data.size()), static_cast<uint32_t>(Data.size()))
    { }
    std::vector<uint8_t> Data;
    TQKXFlatRamStream S;
};

// Rewinds first, which also clears any earlier error, then keeps each byte until GetByte sets the
// flag; the failing read's value is dropped, so the result is exactly the stored bytes.
std::vector<uint8_t> Contents(TQKXStream& s)
{
    std::vector<uint8_t> out;
    s.Rewind();
    for (;;) {
        int b = s.GetByte();
        if (s.Failed())
            break;
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

// From the 8 bytes "abcdef\0g" and a 4-byte buffer, ReadString keeps only "abc" but still consumes
// "def" and the zero, leaving Tell at 7 with the flag clear because a terminator was found.
TEST(StreamHelpers, ReadStringKeepsSizeMinusOneAndConsumesTheRest)
{
    TMemIn m(Bytes(std::string("abcdef\0g", 8)));
    char buf[4];
    m.S.ReadString(buf, sizeof buf);
    EXPECT_STREQ(buf, "abc");
    EXPECT_FALSE(m.S.Failed());
    EXPECT_EQ(m.S.Tell(), 7u);
    EXPECT_EQ(m.S.GetByte(), 'g');
}

// The two-argument constructor takes capacity and step; this stream has capacity 16 but no bytes,
// so the read fails and the old "junk" must be replaced by an empty string.
TEST(StreamHelpers, ReadStringOnExhaustedStreamIsEmptyAndFails)
{
    TQKXFlatRamStream s(16, 0);
    char buf[8] = "junk";
    s.ReadString(buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    EXPECT_TRUE(s.Failed());
}

// The '\r' is dropped and the '\n' consumed, so the first call keeps "ab" and returns 2; the last
// line has no newline, so it still yields "c" but reaching the end sets the flag.
TEST(StreamHelpers, ReadLineSkipsCarriageReturns)
{
    TMemIn m(Bytes("ab\r\nc"));
    char buf[16];
    EXPECT_EQ(m.S.ReadLine(buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "ab");
    EXPECT_FALSE(m.S.Failed());
    EXPECT_EQ(m.S.ReadLine(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "c");
    EXPECT_TRUE(m.S.Failed());
}

// The return value counts the whole 8-character line, although only sizeof buf - 1 = 3 characters
// fit, so a caller can detect truncation by comparing it with the buffer size.
TEST(StreamHelpers, ReadLineCountsBeyondWhatItKeeps)
{
    TMemIn m(Bytes("abcdefgh\n"));
    char buf[4];
    EXPECT_EQ(m.S.ReadLine(buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "abc");
}

// One "\n" becomes the two bytes 0x0D 0x0A, so "x\n" is stored as three bytes.
TEST(StreamHelpers, PrintfWritesCarriageReturnBeforeLineFeed)
{
    TQKXFlatRamStream s(16, 16);
    s.Printf("x\n");
    EXPECT_EQ(Contents(s), (std::vector<uint8_t>{0x78, 0x0D, 0x0A}));
}

// "%d-%s" with 42 and "z" gives the 4 bytes "42-z"; the sizer stores nothing but counts only 255
// of the 400 formatted characters.
TEST(StreamHelpers, PrintfFormatsAndStopsAt255Characters)
{
    TQKXFlatRamStream s(16, 64);
    s.Printf("%d-%s", 42, "z");
    EXPECT_EQ(s.Size(), 4u);
    TQKXSizerStream sizer;
    std::string longText(400, 'a');
    sizer.Printf("%s", longText.c_str());
    EXPECT_EQ(sizer.Size(), 255u);
}

// Capacity 4 with step 4, so the 8 bytes of writes must grow the buffer; each value goes lowest
// byte first, e.g. 0x1234 as 34 12.
TEST(StreamHelpers, ShortsAndLongsAreLittleEndian)
{
    TQKXFlatRamStream s(4, 4);
    s.WriteShort(0x1234);
    s.WriteShort(-1);
    s.WriteLong(0xA1B2C3D4u);
    EXPECT_EQ(Contents(s), (std::vector<uint8_t>{0x34, 0x12, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1}));
    s.Rewind();
    EXPECT_EQ(s.ReadShort(), 0x1234);
    EXPECT_EQ(s.ReadShort(), 0xFFFF);   // unsigned
    EXPECT_EQ(s.ReadLong(), 0xA1B2C3D4u);
    s.Seek(2);
    // Offset 2 holds the FF FF written for -1; ReadSignedShort gives -1 where ReadShort gave
    // 0xFFFF.
    EXPECT_EQ(s.ReadSignedShort(), -1);
    EXPECT_FALSE(s.Failed());
}

// Capacity 0 with step 32, so the first write grows it; WriteString stores the text plus a zero,
// and a null pointer stores just the zero.
TEST(StreamHelpers, BoolsAndStrings)
{
    TQKXFlatRamStream s(0, 32);
    s.WriteBool(true);
    s.WriteBool(false);
    s.PutByte(7);
    s.WriteString("hi");
    s.WriteString(nullptr);
    EXPECT_EQ(Contents(s), (std::vector<uint8_t>{1, 0, 7, 'h', 'i', 0, 0}));
    s.Rewind();
    EXPECT_TRUE(s.ReadBool());
    EXPECT_FALSE(s.ReadBool());
    EXPECT_TRUE(s.ReadBool());   // any non-zero byte
}

// The char takes one byte, int16_t two, int32_t four and the string its text plus zero; reading
// back in the same order must restore each value.
TEST(StreamHelpers, OperatorsChain)
{
    TQKXFlatRamStream s(0, 32);
    s << 'a' << int16_t(-2) << int32_t(70000) << "t";
    s.Rewind();
    char c = 0;
    int16_t w = 0;
    int32_t l = 0;
    s >> c >> w >> l;
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(w, -2);
    EXPECT_EQ(l, 70000);
    char buf[4];
    s.ReadString(buf, 4);
    EXPECT_STREQ(buf, "t");
}

// A short or long that cannot be read in full returns 0 rather than a partial value and sets the
// flag.
TEST(StreamHelpers, ShortReadOfShortAndLongFailsOnMemoryStreams)
{
    TMemIn m(std::vector<uint8_t>{0x01});
    EXPECT_EQ(m.S.ReadShort(), 0);
    EXPECT_TRUE(m.S.Failed());
    TMemIn m2(std::vector<uint8_t>{1, 2, 3});
    EXPECT_EQ(m2.S.ReadLong(), 0u);
    EXPECT_TRUE(m2.S.Failed());
}

// Contents depends on this: Rewind returns true and clears the flag left by reading an empty
// stream.
TEST(StreamHelpers, RewindClearsTheErrorFlag)
{
    TQKXFlatRamStream s(4, 0);
    s.GetByte();
    ASSERT_TRUE(s.Failed());
    EXPECT_TRUE(s.Rewind());
    EXPECT_FALSE(s.Failed());
}

// The byte written earlier is discarded: afterwards the length is 5, every byte is zero and the
// position is back at 0.
TEST(StreamHelpers, ResetZeroFilled)
{
    TQKXFlatRamStream s(2, 2);
    s.PutByte(9);
    s.ResetZeroFilled(5);
    EXPECT_EQ(s.Size(), 5u);
    EXPECT_EQ(s.Tell(), 0u);
    EXPECT_EQ(Contents(s), std::vector<uint8_t>(5, 0));
}

// ---- file stream

class FileStreamTest : public ::testing::Test {
protected:
    // Every path in these tests comes from Dir.File.
    TTempDir Dir;
};

// Read from offset 6 of a 10-byte file returns the 4 bytes left without setting the flag; only
// GetByte at the end fails, and it returns 0.
TEST_F(FileStreamTest, ReadNearTheEndIsSilentButGetByteAtTheEndFails)
{
    std::string path = Dir.File("f.bin");
    WriteBytes(path, Bytes("0123456789"));
    TQKXFStream f(QKXModeRead | QKXModeShareRead, path.c_str());
    ASSERT_TRUE(f.IsOpen());
    ASSERT_TRUE(f.Seek(6));
    char buf[10];
    EXPECT_EQ(f.Read(buf, 10), 4u);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_FALSE(f.Failed());
    EXPECT_EQ(f.GetByte(), 0);
    EXPECT_TRUE(f.Failed());
}

// The first ReadShort takes bytes 01 02 as 0x0201, leaving one byte, so the second returns 0 and
// fails; after a rewind three bytes are still too few for a long.
TEST_F(FileStreamTest, ShortReadOfShortAndLongSetsTheErrorFlag)
{
    std::string path = Dir.File("f.bin");
    WriteBytes(path, {0x01, 0x02, 0x03});
    TQKXFStream f(5, path.c_str());
    EXPECT_EQ(f.ReadShort(), 0x0201);
    EXPECT_FALSE(f.Failed());
    EXPECT_EQ(f.ReadShort(), 0);
    EXPECT_TRUE(f.Failed());
    f.Rewind();
    EXPECT_EQ(f.ReadLong(), 0u);
    EXPECT_TRUE(f.Failed());
}

// Write mode empties the old longer file; "ab" plus zero and the short stored as 02 01 make Tell
// and Size 5, and the inner scope ends the stream before ReadBytes checks the file.
TEST_F(FileStreamTest, WriteModeCreatesAndTruncates)
{
    std::string path = Dir.File("w.bin");
    WriteBytes(path, Bytes("old contents that are long"));
    {
        TQKXFStream f(QKXModeWrite, path.c_str());
        ASSERT_TRUE(f.IsOpen());
        f.WriteString("ab");
        f.WriteShort(0x0102);
        EXPECT_EQ(f.Tell(), 5u);
        EXPECT_EQ(f.Size(), 5u);
        EXPECT_FALSE(f.Failed());
    }
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'a', 'b', 0, 2, 1}));
}

// A failed open leaves the stream closed with the flag set; a later successful Open on the same
// object clears it and reads the new file.
TEST_F(FileStreamTest, OpenFailureSetsTheFlagAndOpenClearsIt)
{
    TQKXFStream f(5, Dir.File("missing").c_str());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(f.Failed());
    std::string path = Dir.File("there");
    WriteBytes(path, Bytes("x"));
    EXPECT_TRUE(f.Open(5, path.c_str()));
    EXPECT_FALSE(f.Failed());
    EXPECT_EQ(f.GetByte(), 'x');
}

TEST_F(FileStreamTest, DirectoriesAreNotOpened)
{
    // Passing the directory's own path behaves like a missing file.
    TQKXFStream f(5, Dir.Dir().c_str());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(f.Failed());
}

TEST_F(FileStreamTest, ClosedStreamFails)
{
    // A default-constructed stream is closed: GetByte returns 0 and fails, Rewind does not clear
    // the flag, and Read returns 0.
    TQKXFStream f;
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.GetByte(), 0);
    EXPECT_TRUE(f.Failed());
    f.Rewind();
    EXPECT_TRUE(f.Failed());   // the seek of a closed stream fails
    char buf[4];
    EXPECT_EQ(f.Read(buf, 4), 0u);
}

// Both PutByte and Write set the flag on this stream, and after Close the file still holds "abc".
TEST_F(FileStreamTest, WritingAReadOnlyFileFails)
{
    std::string path = Dir.File("r.bin");
    WriteBytes(path, Bytes("abc"));
    TQKXFStream f(5, path.c_str());
    f.PutByte('z');
    EXPECT_TRUE(f.Failed());
    f.Rewind();
    f.Write("zz", 2);
    EXPECT_TRUE(f.Failed());
    f.Close();
    EXPECT_EQ(ReadBytes(path), Bytes("abc"));
}

TEST_F(FileStreamTest, SeekTellAndSizeAcrossTheBuffer)
{
    std::string path = Dir.File("big.bin");
    std::vector<uint8_t> data(200000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    WriteBytes(path, data);
    TQKXFStream f(5, path.c_str());
    EXPECT_EQ(f.Size(), 200000u);
    // The positions jump forward and back on both sides of 65536; Tell must match each Seek and
    // advance by exactly one per GetByte.
    for (uint32_t pos : {0u, 65535u, 65536u, 150000u, 3u, 199999u}) {
        ASSERT_TRUE(f.Seek(pos));
        EXPECT_EQ(f.Tell(), pos);
        EXPECT_EQ(f.GetByte(), data[pos]);
        EXPECT_EQ(f.Tell(), pos + 1);
    }
    // A block read bigger than the buffer, then bytes after it.
    f.Seek(10);
    std::vector<uint8_t> buf(100000);
    // One 100000-byte Read from offset 10 must return everything, leaving Tell at 100010 where
    // GetByte continues.
    EXPECT_EQ(f.Read(buf.data(), 100000), 100000u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), data.begin() + 10));
    EXPECT_EQ(f.Tell(), 100010u);
    EXPECT_EQ(f.GetByte(), data[100010]);
    // Seeking past the end succeeds; reading there fails.
    EXPECT_TRUE(f.Seek(300000));
    EXPECT_FALSE(f.Failed());
    EXPECT_EQ(f.Read(buf.data(), 4), 0u);
    EXPECT_FALSE(f.Failed());
    EXPECT_EQ(f.GetByte(), 0);
    EXPECT_TRUE(f.Failed());
}

TEST_F(FileStreamTest, ReadAndWriteTogether)
{
    std::string path = Dir.File("rw.bin");
    WriteBytes(path, Bytes("abcdef"));
    // Read plus write opens the existing file without emptying it, so reads and writes share one
    // position.
    TQKXFStream f(QKXModeRead | QKXModeWrite, path.c_str());
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetByte(), 'a');
    f.PutByte('X');   // overwrites 'b'
    EXPECT_EQ(f.GetByte(), 'c');
    // Offset 6 is the end of "abcdef", so WriteString appends "g" and its zero, making Size 8, and
    // ReadString from the start stops at that zero.
    f.Seek(6);
    f.WriteString("g");
    EXPECT_EQ(f.Size(), 8u);
    f.Rewind();
    char buf[16];
    f.ReadString(buf, sizeof buf);
    EXPECT_STREQ(buf, "aXcdefg");
    EXPECT_FALSE(f.Failed());
}

TEST_F(FileStreamTest, ReadWriteModeNeedsAnExistingFile)
{
    // Unlike write mode alone, this mode does not create a missing file.
    TQKXFStream f(QKXModeRead | QKXModeWrite, Dir.File("none").c_str());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(Dir.File("none")));
}

TEST_F(FileStreamTest, LargeWritesRoundTrip)
{
    std::string path = Dir.File("lw.bin");
    std::vector<uint8_t> data(150000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i % 251);
    {
        TQKXFStream f(2, path.c_str());
        // The single leading byte puts the 150000-byte block at offset 1 and the 1000-byte block
        // after it, so Tell is 1 + 150000 + 1000 = 151001.
        f.PutByte(1);
        f.Write(data.data(), static_cast<uint32_t>(data.size()));
        f.Write(data.data(), 1000);
        EXPECT_EQ(f.Tell(), 151001u);
        EXPECT_FALSE(f.Failed());
    }
    auto back = ReadBytes(path);
    ASSERT_EQ(back.size(), 151001u);
    EXPECT_EQ(back[0], 1);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin() + 1));
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 1000, back.begin() + 150001));
}

// ---- memory streams

TEST(SizerStream, CountsWithoutStoring)
{
    // "abc" plus its zero is 4 bytes and the long 4 more, giving 8; GetByte at offset 2 returns 0
    // yet advances, GetByte at the end fails, and Reset clears the flag, length and position.
    TQKXSizerStream s;
    s.WriteString("abc");
    s.WriteLong(1);
    EXPECT_EQ(s.Size(), 8u);
    EXPECT_EQ(s.Tell(), 8u);
    EXPECT_TRUE(s.Seek(2));
    EXPECT_EQ(s.GetByte(), 0);
    EXPECT_EQ(s.Tell(), 3u);
    s.Seek(8);
    s.GetByte();
    EXPECT_TRUE(s.Failed());
    s.Reset();
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.Tell(), 0u);
}

// Probing beyond the data is a plain false, on every memory stream.
TEST(MemoryStreams, SeekBeyondTheLengthFailsWithoutError)
{
    TQKXSizerStream sizer;
    TQKXSegRamStream seg(1024);
    TQKXFlatRamStream flat(8, 8);
    // For each of the three types holding 5 bytes, Seek(10) returns false with the flag clear,
    // while Seek to exactly the length 5 succeeds.
    for (TQKXStream* s : std::initializer_list<TQKXStream*>{&sizer, &seg, &flat}) {
        s->Write("12345", 5);
        EXPECT_FALSE(s->Seek(10));
        EXPECT_FALSE(s->Failed());
        EXPECT_TRUE(s->Seek(5));
        EXPECT_EQ(s->Tell(), 5u);
        EXPECT_TRUE(s->Seek(1));
        EXPECT_EQ(s->Tell(), 1u);
    }
}

TEST(SegRamStream, ResetKeepsOneSegment)
{
    // With 1024-byte segments, 3000 bytes need 3 segments; Reset keeps one, empties the stream and
    // makes the next read fail.
    TQKXSegRamStream s(1024);
    for (int i = 0; i < 3000; ++i)
        s.PutByte(i & 0xFF);
    EXPECT_EQ(s.SegmentCount(), 3);
    EXPECT_EQ(s.Size(), 3000u);
    s.Reset();
    EXPECT_EQ(s.SegmentCount(), 1);
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.Tell(), 0u);
    s.GetByte();
    EXPECT_TRUE(s.Failed());
}

TEST(SegRamStream, SeeksAndReadsAcrossSegments)
{
    // With 16-byte segments, positions 15, 16, 17 and 32 sit next to segment edges, and each byte
    // equals its position, so GetByte shows where a seek landed.
    TQKXSegRamStream s(16);
    for (int i = 0; i < 100; ++i)
        s.PutByte(i);
    for (uint32_t pos : {0u, 15u, 16u, 17u, 32u, 99u}) {
        ASSERT_TRUE(s.Seek(pos));
        EXPECT_EQ(s.GetByte(), static_cast<int>(pos));
    }
    // Overwrite in the middle after a seek to a segment boundary.
    s.Seek(32);
    // Writing at 32 replaces a byte rather than inserting one, so Size stays 100 and bytes 31 and
    // 33 are unchanged.
    s.PutByte(200);
    EXPECT_EQ(s.Size(), 100u);
    s.Seek(31);
    EXPECT_EQ(s.GetByte(), 31);
    EXPECT_EQ(s.GetByte(), 200);
    EXPECT_EQ(s.GetByte(), 33);
    s.Seek(96);
    char buf[10];
    // Only 4 of the 10 bytes exist after 96; unlike the file stream's Read, this short Read sets
    // the flag.
    EXPECT_EQ(s.Read(buf, 10), 4u);
    EXPECT_TRUE(s.Failed());
    // Appending at the end after a seek to it.
    s.Rewind();
    // Seeking to exactly the length 100 and writing appends; 101 bytes at 16 per segment need 7
    // segments.
    s.Seek(100);
    s.PutByte(1);
    EXPECT_EQ(s.Size(), 101u);
    EXPECT_EQ(s.SegmentCount(), 7);
}

TEST(FlatRamStream, FixedCapacityRefusesTheFifthByte)
{
    // Step 0 means the buffer never grows, so the fifth PutByte fails and the length stays 4.
    TQKXFlatRamStream s(4, 0);
    for (int i = 0; i < 4; ++i)
        s.PutByte(i + 1);
    EXPECT_FALSE(s.Failed());
    s.PutByte(5);
    EXPECT_TRUE(s.Failed());
    EXPECT_EQ(s.Size(), 4u);
    EXPECT_EQ(Contents(s), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(FlatRamStream, GrowsByItsStep)
{
    // "ab" fills capacity 2 exactly, so 'c' and 'd' each force one growth.
    TQKXFlatRamStream s(2, 3);
    s.Write("ab", 2);
    EXPECT_EQ(s.Capacity(), 2u);
    s.PutByte('c');
    EXPECT_EQ(s.Capacity(), 3u);   // below the step: the step
    s.PutByte('d');
    EXPECT_EQ(s.Capacity(), 6u);   // else capacity + step
    EXPECT_EQ(Contents(s), Bytes("abcd"));
}

TEST(FlatRamStream, OverCallerMemory)
{
    uint8_t mem[6] = {'h', 'e', 'y', 0, 0, 0};
    // The caller's 6-byte array holds 3 bytes of data; ReadString finds no zero within them,
    // returning "hey" with the flag set, and later writes land directly in mem.
    TQKXFlatRamStream s(mem, 6, 3);
    EXPECT_EQ(s.Size(), 3u);
    char buf[8];
    s.ReadString(buf, sizeof buf);
    EXPECT_STREQ(buf, "hey");
    EXPECT_TRUE(s.Failed());
    s.Seek(3);
    s.Write("!!!", 3);
    EXPECT_EQ(s.Size(), 6u);
    s.PutByte('x');   // never grows
    EXPECT_TRUE(s.Failed());
    EXPECT_EQ(mem[5], '!');
}

TEST(FlatRamStream, BlockReadMatchesByteReads)
{
    // After 4 bytes, the second Read gets the remaining 2 and sets the flag like GetByte at the
    // end, with Tell stopping at 6.
    TMemIn m(Bytes("abcdef"));
    char buf[8] = {};
    EXPECT_EQ(m.S.Read(buf, 4), 4u);
    EXPECT_FALSE(m.S.Failed());
    EXPECT_EQ(m.S.Read(buf, 4), 2u);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_TRUE(m.S.Failed());
    EXPECT_EQ(m.S.Tell(), 6u);
}

}   // namespace
