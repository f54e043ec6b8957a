// The decompressing stream over a "[QMZ]" container.
#include "fileio/QKXRamStreams.h"
#include "fileio/QKXZLibInStream.h"
#include "fileio/TempFiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The fixed seed makes every call with the same n return the same bytes, so tests compare output
// against a fresh Sample.
std::vector<uint8_t> Sample(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Compressible but not trivial.
        v[i] = static_cast<uint8_t>((i % 97 < 40) ? 'a' + (i % 7) : (x >> 24));
    }
    return v;
}

// compress2 produces zlib-format data with its checksum trailer; compressBound sizes the buffer
// for the worst case, and resize trims it to the length actually written.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data)
{
    uLongf len = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(len);
    compress2(out.data(), &len, data.data(), static_cast<uLong>(data.size()), 6);
    out.resize(len);
    return out;
}

// The container is the marker text, one zero byte, then the compressed data, so with the default
// marker the header is 6 bytes.
std::vector<uint8_t> Container(const std::vector<uint8_t>& data, const char* marker = "[QMZ]")
{
    std::vector<uint8_t> out(marker, marker + std::strlen(marker));
    out.push_back(0);
    auto z = Deflate(data);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

// A memory source holding a copy of the bytes.
struct TSource {
    // Data is declared before S, so the stream wraps an already filled buffer whose capacity and
    // length both equal its size.
    explicit TSource(std::vector<uint8_t> bytes)
        : Data(std::move(bytes)), S(Data.data(), static_cast<uint32_t>(Data.size()), static_cast<uint32_t>(Data.size()))
    { }
    std::vector<uint8_t> Data;
    TQKXFlatRamStream S;
};

// Unlike Contents there is no rewind: it reads from the current position until GetByte fails.
std::vector<uint8_t> Drain(TQKXStream& s)
{
    std::vector<uint8_t> out;
    for (;;) {
        int b = s.GetByte();
        if (s.Failed())
            return out;
        out.push_back(static_cast<uint8_t>(b));
    }
}

TEST(ZLibInStream, DeliversTheDecompressedBytes)
{
    auto data = Sample(50000);
    TSource src(Container(data));
    TQKXZLibInStream z(&src.S, false);
    // Size reports this fixed value, not the 50000 decompressed bytes.
    EXPECT_EQ(z.Size(), 0x7FFFFFF0u);
    EXPECT_EQ(Drain(z), data);
    EXPECT_EQ(z.State(), TQKXZLibInStream::StateEnded);
    EXPECT_EQ(z.Tell(), 50000u);
}

TEST(ZLibInStream, BlockReadsMatchByteReads)
{
    auto data = Sample(30000);
    TSource src(Container(data));
    TQKXZLibInStream z(&src.S, false);
    std::vector<uint8_t> got(30000);
    // Reads of 10, 20000 and 9990 cover all 30000 bytes; a further Read at the clean end returns 0
    // without error, while ReadShort fails.
    EXPECT_EQ(z.Read(got.data(), 10), 10u);
    EXPECT_EQ(z.Read(got.data() + 10, 20000), 20000u);
    EXPECT_EQ(z.Read(got.data() + 20010, 9990), 9990u);
    EXPECT_EQ(got, data);
    uint8_t extra[4];
    EXPECT_EQ(z.Read(extra, 4), 0u);
    EXPECT_FALSE(z.Failed());   // a clean end is a short read only
    EXPECT_EQ(z.ReadShort(), 0);
    EXPECT_TRUE(z.Failed());
}

TEST(ZLibInStream, SeekBackRestartsFromTheBeginning)
{
    auto data = Sample(40000);
    TSource src(Container(data));
    TQKXZLibInStream z(&src.S, false);
    std::vector<uint8_t> first(10000);
    ASSERT_EQ(z.Read(first.data(), 10000), 10000u);
    // Seeking back restarts decoding and repeats the same first 10000 bytes; forward and backward
    // seeks both land on the right byte, and 40001 is past the 40000 bytes.
    EXPECT_TRUE(z.Seek(0));
    EXPECT_EQ(z.Tell(), 0u);
    std::vector<uint8_t> again(10000);
    ASSERT_EQ(z.Read(again.data(), 10000), 10000u);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(z.Seek(25000));
    EXPECT_EQ(z.GetByte(), data[25000]);
    EXPECT_TRUE(z.Seek(5));
    EXPECT_EQ(z.GetByte(), data[5]);
    EXPECT_FALSE(z.Seek(40001));
    EXPECT_TRUE(z.Rewind());
    EXPECT_EQ(Drain(z), data);
}

TEST(ZLibInStream, MarkerWithNothingAfterFailsAtOnce)
{
    // The marker and zero with no compressed data behind them fail on the first read, and State
    // becomes StateFailed.
    TSource src(Bytes(std::string("[QMZ]\0", 6)));
    TQKXZLibInStream z(&src.S, false);
    EXPECT_EQ(z.GetByte(), 0);
    EXPECT_TRUE(z.Failed());
    EXPECT_EQ(z.State(), TQKXZLibInStream::StateFailed);
}

TEST(ZLibInStream, LowerCaseMarkerIsNotAContainer)
{
    // The marker check is case-sensitive; without a recognised marker decoding never starts, so
    // State stays StateNotStarted.
    TSource src(Container(Sample(100), "[qmz]"));
    EXPECT_FALSE(TQKXZLibInStream::IsContainer(src.S));
    TQKXZLibInStream z(&src.S, false);
    EXPECT_EQ(z.GetByte(), 0);
    EXPECT_TRUE(z.Failed());
    EXPECT_EQ(z.State(), TQKXZLibInStream::StateNotStarted);
}

TEST(ZLibInStream, IsContainerLeavesTheSourceAfterTheMarker)
{
    TSource src(Container(Sample(10)));
    EXPECT_TRUE(TQKXZLibInStream::IsContainer(src.S));
    // After a match the source sits just past the marker and its zero, at offset 6.
    EXPECT_EQ(src.S.Tell(), 6u);
    TSource longer(Container(Sample(10), "[QMZ]x"));
    EXPECT_FALSE(TQKXZLibInStream::IsContainer(longer.S));
    TSource empty(std::vector<uint8_t>{});
    EXPECT_FALSE(TQKXZLibInStream::IsContainer(empty.S));
}

TEST(ZLibInStream, TrailingBytesAreIgnored)
{
    auto data = Sample(5000);
    auto bytes = Container(data);
    // The 20000 bytes after the compressed data never reach the output; decoding ends with the
    // compressed stream.
    for (int i = 0; i < 20000; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    TSource src(bytes);
    TQKXZLibInStream z(&src.S, false);
    EXPECT_EQ(Drain(z), data);
    EXPECT_EQ(z.State(), TQKXZLibInStream::StateEnded);
}

TEST(ZLibInStream, TruncatedDataDeliversWhatDecodedThenFails)
{
    auto data = Sample(60000);
    auto bytes = Container(data);
    // Halving the container cuts the compressed data; the decoder delivers a correct prefix, and
    // after Rewind one 60000-byte Read returns exactly that prefix length.
    bytes.resize(bytes.size() / 2);
    TSource src(bytes);
    TQKXZLibInStream z(&src.S, false);
    auto got = Drain(z);
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), data.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
    EXPECT_EQ(z.State(), TQKXZLibInStream::StateFailed);
    z.Rewind();
    std::vector<uint8_t> all(60000);
    EXPECT_EQ(z.Read(all.data(), 60000), got.size());
    EXPECT_TRUE(z.Failed());   // the decoder failed
}

TEST(ZLibInStream, CorruptDataFails)
{
    auto data = Sample(60000);
    auto bytes = Container(data);
    // Flipping bits in 50 bytes a third of the way in must make decoding fail.
    for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 50; ++i)
        bytes[i] ^= 0x5A;
    TSource src(bytes);
    TQKXZLibInStream z(&src.S, false);
    auto got = Drain(z);
    EXPECT_TRUE(z.Failed());
    EXPECT_NE(got, data);
    // Nothing is delivered after the failure until a rewind.
    EXPECT_EQ(z.GetByte(), 0);
    uint8_t b[2];
    EXPECT_EQ(z.Read(b, 2), 0u);
}

TEST(ZLibInStream, CannotBeWritten)
{
    TSource src(Container(Sample(10)));
    TQKXZLibInStream z(&src.S, false);
    // The stream only reads, so PutByte sets the flag.
    z.PutByte(1);
    EXPECT_TRUE(z.Failed());
}

TEST(ZLibInStream, DestroysAnOwnedSource)
{
    // The counter is static so the local struct's destructor can reach it; true hands the source
    // to z, which destroys it, while false leaves kept to its own scope.
    static int destroyed = 0;
    struct TCounted : TQKXFlatRamStream {
        TCounted() : TQKXFlatRamStream(16, 16) { }
        ~TCounted() override { ++destroyed; }
    };
    destroyed = 0;
    {
        TQKXZLibInStream z(new TCounted, true);
    }
    EXPECT_EQ(destroyed, 1);
    TCounted kept;
    {
        TQKXZLibInStream z(&kept, false);
    }
    EXPECT_EQ(destroyed, 1);
}

}   // namespace

namespace {

TEST(ZLibInStream, CheckEndVerifiesTheChecksum)
{
    auto data = Sample(3000);
    auto good = Container(data);
    {
        TSource src(good);
        TQKXZLibInStream z(&src.S, false);
        std::vector<uint8_t> all(3000);
        ASSERT_EQ(z.Read(all.data(), 3000), 3000u);
        // With all 3000 bytes read, CheckEnd with limit 100 returns true because the checksum
        // after the data matches.
        EXPECT_TRUE(z.CheckEnd(100));
        EXPECT_EQ(z.State(), TQKXZLibInStream::StateEnded);
    }
    for (int change : {1, 2}) {
        auto bad = good;
        if (change == 1)
            bad.resize(bad.size() - 2);   // cut in the checksum
        else
            bad.back() ^= 1;   // a wrong checksum
        TSource src(bad);
        TQKXZLibInStream z(&src.S, false);
        std::vector<uint8_t> all(3000);
        ASSERT_EQ(z.Read(all.data(), 3000), 3000u);   // the data itself is all there
        EXPECT_EQ(all, data);
        // Cutting two bytes from the end or flipping a bit of the last byte makes CheckEnd return
        // false even though every data byte decoded.
        EXPECT_FALSE(z.CheckEnd(100)) << change;
    }
    // Data left beyond the limit is not judged.
    TSource src(good);
    TQKXZLibInStream z(&src.S, false);
    // Starting at 0 with limit 10, CheckEnd consumes just 10 bytes, leaving Tell at 10, and still
    // returns true.
    EXPECT_TRUE(z.CheckEnd(10));
    EXPECT_EQ(z.Tell(), 10u);
}

}   // namespace
