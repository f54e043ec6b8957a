/*
 * Checks TQMMemoryBlock, a byte buffer whose Size counts every byte, a text terminator included.
 * The checks cover construction, deep copies and moves, resizing, zero filling, text replacement
 * and handing the buffer out through Detach. Most checks read Size, Data and Text after one call,
 * and AllZero confirms that grown or cleared bytes are zero.
 */
#include "model/QMMemoryBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Returns true when every byte from index from to the end is zero; a from at or past Size checks
// nothing and yields true.
bool AllZero(const TQMMemoryBlock& b, size_t from = 0)
{
    for (size_t i = from; i < b.Size(); ++i)
        if (b.Data()[i] != 0)
            return false;
    return true;
}

TEST(MemoryBlockTest, Constructions)
{
    TQMMemoryBlock empty;
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.Data(), nullptr);
    // An empty block has no buffer, yet Text still reads as an empty string.
    EXPECT_STREQ(empty.Text(), "");

    TQMMemoryBlock zeros(5);
    EXPECT_EQ(zeros.Size(), 5u);
    EXPECT_TRUE(AllZero(zeros));

    const uint8_t bytes[3] = {1, 0, 3};
    TQMMemoryBlock copy(bytes, 3);
    ASSERT_EQ(copy.Size(), 3u);
    EXPECT_EQ(std::memcmp(copy.Data(), bytes, 3), 0);

    TQMMemoryBlock text("abc");
    // A C string is stored with its terminator, so "abc" takes 4 bytes; a null pointer likewise
    // gives a 1-byte empty string.
    EXPECT_EQ(text.Size(), 4u);
    EXPECT_STREQ(text.Text(), "abc");

    TQMMemoryBlock none(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.Size(), 1u);
    EXPECT_STREQ(none.Text(), "");
}

TEST(MemoryBlockTest, CopiesAreIndependent)
{
    TQMMemoryBlock a("hello");
    TQMMemoryBlock b(a);
    b.TextData()[0] = 'j';
    EXPECT_STREQ(a.Text(), "hello");
    EXPECT_STREQ(b.Text(), "jello");
    TQMMemoryBlock c;
    c = a;
    EXPECT_STREQ(c.Text(), "hello");
    TQMMemoryBlock& alias = c;
    // Assigning a block to itself through a reference must leave its content intact.
    c = alias;
    EXPECT_STREQ(c.Text(), "hello");
    TQMMemoryBlock d(std::move(c));
    EXPECT_STREQ(d.Text(), "hello");
    // Moving leaves the source at size 0.
    EXPECT_EQ(c.Size(), 0u);
}

TEST(MemoryBlockTest, ResizeKeepsPrefixAndZeroFills)
{
    TQMMemoryBlock b("abcdef");
    // Shrinking keeps the leading bytes, growing keeps them and zeroes the new tail, and size 0
    // drops the buffer so Data is null.
    b.Resize(3);
    ASSERT_EQ(b.Size(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.Data()), 3), "abc");
    b.Resize(10);
    ASSERT_EQ(b.Size(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.Data()), 3), "abc");
    EXPECT_TRUE(AllZero(b, 3));
    b.Resize(0);
    EXPECT_EQ(b.Size(), 0u);
    EXPECT_EQ(b.Data(), nullptr);
}

TEST(MemoryBlockTest, ClearZeroFills)
{
    TQMMemoryBlock b("xyz");
    b.Clear();
    EXPECT_EQ(b.Size(), 4u);
    EXPECT_TRUE(AllZero(b));
}

TEST(MemoryBlockTest, SetTextGrowsOnlyWhenNeeded)
{
    // SetText reuses the buffer when text and terminator fit, zeroing the rest; otherwise it grows
    // to exactly strlen + 1 bytes, 27 for the 26-character text.
    TQMMemoryBlock b(16);
    b.SetText("abc");
    EXPECT_EQ(b.Size(), 16u);
    EXPECT_STREQ(b.Text(), "abc");
    EXPECT_TRUE(AllZero(b, 3));

    b.SetText("a longer text than sixteen");
    EXPECT_EQ(b.Size(), std::strlen("a longer text than sixteen") + 1);
    EXPECT_STREQ(b.Text(), "a longer text than sixteen");

    b.SetText("");
    EXPECT_TRUE(AllZero(b));
    b.SetText(nullptr);
    EXPECT_TRUE(AllZero(b));

    TQMMemoryBlock empty;
    empty.SetText("");
    EXPECT_EQ(empty.Size(), 0u);
    empty.SetText("q");
    EXPECT_EQ(empty.Size(), 2u);
    EXPECT_STREQ(empty.Text(), "q");
}

TEST(MemoryBlockTest, DetachHandsOverData)
{
    TQMMemoryBlock b("abc");
    // Detach hands the buffer to the caller as an owning pointer and leaves the block with size 0,
    // null Data and empty Text.
    auto data = b.Detach();
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(data.get()), "abc");
    EXPECT_EQ(b.Size(), 0u);
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_STREQ(b.Text(), "");
}

}   // namespace
