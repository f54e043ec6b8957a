/*
 * Tests the fixed-length bit set TQMBoolArray. They check how many bytes it reserves for a bit
 * count and that bit i is stored in byte i/8 at bit i%8. They also check that out-of-range indexes
 * read as clear and writes to them are dropped, and how InsertAt and RemoveAt shift bits while the
 * length stays fixed. The SetBits helper turns an array into the sorted list of its set indexes,
 * so the shift tests can compare whole states.
 */
#include "model/QMBoolArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only indexes below BitCount are scanned, so bits stored in the padding of the last bytes never
// appear in the list.
std::vector<int> SetBits(const TQMBoolArray& a)
{
    std::vector<int> bits;
    for (int i = 0; i < a.BitCount(); ++i)
        if (a.Get(i))
            bits.push_back(i);
    return bits;
}

struct SizeCase {
    int bits;
    int bytes;
};

class BoolArraySizeTest : public ::testing::TestWithParam<SizeCase> { };

TEST_P(BoolArraySizeTest, ByteCount)
{
    TQMBoolArray a(GetParam().bits);
    // Traced through the sizing rule below: 0 bits gives 1 + 1 = 2 bytes, 8 gives 2 + 2 = 4, 255
    // gives 32 + 0 = 32 and 256 gives 33 + 1 = 34.
    EXPECT_EQ(a.ByteCount(), GetParam().bytes);
    EXPECT_EQ(TQMBoolArray::ByteCountFor(GetParam().bits), GetParam().bytes);
    // A fresh array starts all clear, including its padding bytes.
    for (int i = 0; i < a.ByteCount(); ++i)
        EXPECT_EQ(a.GetByte(i), 0);
}

// (count / 8 + 1) + ((count / 8 + 1) mod 4)
INSTANTIATE_TEST_SUITE_P(Sizes, BoolArraySizeTest,
                         ::testing::Values(SizeCase{0, 2}, SizeCase{7, 2}, SizeCase{8, 4}, SizeCase{16, 6},
                                           SizeCase{24, 4}, SizeCase{31, 4}, SizeCase{32, 6}, SizeCase{255, 32},
                                           SizeCase{256, 34}));

TEST(BoolArrayTest, BitsLiveLeastSignificantFirst)
{
    TQMBoolArray a(255);
    a.Set(0, true);
    a.Set(9, true);
    a.Set(254, true);
    // Bit 9 is bit 1 of byte 1, so 0x02; bit 254 is bit 6 of byte 31, so 0x40.
    EXPECT_EQ(a.GetByte(0), 0x01);
    EXPECT_EQ(a.GetByte(1), 0x02);
    EXPECT_EQ(a.GetByte(31), 0x40);
    // 0x81 sets the lowest and highest bits of byte 2, which are bits 16 and 23.
    a.SetByte(2, 0x81);
    EXPECT_TRUE(a.Get(16));
    EXPECT_TRUE(a.Get(23));
    EXPECT_FALSE(a.Get(17));
    a.Set(9, false);
    EXPECT_EQ(a.GetByte(1), 0);
}

TEST(BoolArrayTest, OutOfRangeIsClearAndIgnored)
{
    TQMBoolArray a(10);
    // A 10-bit array holds indexes 0 to 9, so 10 and -1 are both out of range.
    a.Set(10, true);
    a.Set(-1, true);
    EXPECT_FALSE(a.Get(10));
    EXPECT_FALSE(a.Get(-1));
    EXPECT_EQ(a.Count(true), 0);
    EXPECT_EQ(a.GetByte(99), 0);
    // For 10 bits ByteCount is 2, so byte 2 is out of range too; neither write changes the count.
    a.SetByte(-1, 1);
    a.SetByte(2, 1);
    EXPECT_EQ(a.Count(true), 0);
}

TEST(BoolArrayTest, SetAllCountFirstLast)
{
    TQMBoolArray a(255);
    // With no bit set, First and Last both return -1.
    EXPECT_EQ(a.First(), -1);
    EXPECT_EQ(a.Last(), -1);
    EXPECT_EQ(a.Count(false), 255);
    a.SetAll(true);
    for (int i = 0; i < a.ByteCount(); ++i)
        EXPECT_EQ(a.GetByte(i), 0xFF);
    // Only the first count bits are counted, though bit 255 is stored too.
    EXPECT_EQ(a.Count(true), 255);
    EXPECT_EQ(a.Count(false), 0);
    EXPECT_EQ(a.First(), 0);
    EXPECT_EQ(a.Last(), 254);
    a.SetAll(false);
    a.Set(3, true);
    a.Set(200, true);
    EXPECT_EQ(a.First(), 3);
    EXPECT_EQ(a.Last(), 200);
    EXPECT_EQ(a.Count(true), 2);
    EXPECT_EQ(a.Count(false), 253);
}

TEST(BoolArrayTest, InsertAtShiftsUpAndLosesTopBit)
{
    TQMBoolArray a(10);
    a.Set(0, true);
    a.Set(5, true);
    a.Set(9, true);
    // Bit 9 is pushed past the end and dropped, bits 0 and 5 move to 1 and 6, and the new true bit
    // takes index 0.
    a.InsertAt(0, true);
    EXPECT_EQ(SetBits(a), (std::vector<int>{0, 1, 6}));
    a.InsertAt(3, false);
    EXPECT_EQ(SetBits(a), (std::vector<int>{0, 1, 7}));
    // Inserting at the last index only rewrites bit 9, while index 10 lies outside and leaves the
    // array unchanged.
    a.InsertAt(9, true);
    EXPECT_EQ(SetBits(a), (std::vector<int>{0, 1, 7, 9}));
    a.InsertAt(10, true);   // beyond the set
    EXPECT_EQ(SetBits(a), (std::vector<int>{0, 1, 7, 9}));
}

TEST(BoolArrayTest, RemoveAtShiftsDownAndKeepsTopBit)
{
    TQMBoolArray a(10);
    a.Set(1, true);
    a.Set(4, true);
    a.Set(9, true);
    // Bits above 2 move down one (4 to 3, 9 to 8) while the top bit keeps its old value, so 9
    // stays set as well.
    a.RemoveAt(2);
    EXPECT_EQ(SetBits(a), (std::vector<int>{1, 3, 8, 9}));
    a.RemoveAt(1);
    EXPECT_EQ(SetBits(a), (std::vector<int>{2, 7, 8, 9}));
    // Removing the top index keeps the top bit, so nothing changes; a negative index is ignored.
    a.RemoveAt(9);
    EXPECT_EQ(SetBits(a), (std::vector<int>{2, 7, 8, 9}));
    a.RemoveAt(-1);
    EXPECT_EQ(SetBits(a), (std::vector<int>{2, 7, 8, 9}));
}

TEST(BoolArrayTest, ShiftsCrossByteBoundaries)
{
    TQMBoolArray a(255);
    a.Set(7, true);
    a.Set(15, true);
    // Bits 7 and 15 cross into the next bytes as 8 and 16; two removals at 0 then bring them down
    // to 6 and 14.
    a.InsertAt(0, false);
    EXPECT_EQ(SetBits(a), (std::vector<int>{8, 16}));
    a.RemoveAt(0);
    a.RemoveAt(0);
    EXPECT_EQ(SetBits(a), (std::vector<int>{6, 14}));
}

}   // namespace
