/*
 * Tests the fixed-size event block: its byte layout, sorted insertion by time and then by sort
 * priority with ties kept in adding order, and its behaviour when full. Each test builds a fresh
 * TSingleMidiBuf on the heap and reads the order back through Ids.
 */
#include "perform/MidiSongEventBuf.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A controller event whose value tells events of equal order apart.
TMidiSongEvent Ctl(int32_t time, int id)
{
    TMidiSongEvent e;
    e.Time = time;
    e.SetMessage(MsgControlChange, 0, 0, 7, id);
    return e;
}

// SetMessage first writes pitch 60, then Data1 is overwritten with id so Ids can read it back; a
// note-off also carries id as its velocity.
TMidiSongEvent Note(int32_t time, bool on, int id)
{
    TMidiSongEvent e;
    e.Time = time;
    e.SetMessage(on ? MsgNoteOn : MsgNoteOff, 0, 0, 60, on ? 100 : id);
    e.Data1 = static_cast<uint8_t>(id);
    return e;
}

// Controllers are identified by their value, notes by Data1.
std::vector<int> Ids(const TMidiSongEventBuf& b)
{
    std::vector<int> ids;
    for (int i = 0; i < b.Count; ++i)
        ids.push_back(b.Events[i].GetMessageKind() == MsgControlChange ? b.Events[i].Data2 : b.Events[i].Data1);
    return ids;
}

TEST(EventBufBlockTest, LayoutAsTheLibraryReadsIt)
{
    auto block = std::make_unique<TSingleMidiBuf>();
    EXPECT_EQ(block->Count, 0);
    EXPECT_EQ(block->Reserved, 0);
    block->InsertSorted(Ctl(0x01020304, 9));
    uint8_t bytes[sizeof(TMidiSongEventBuf)];
    std::memcpy(bytes, block.get(), sizeof bytes);
    // The four header bytes, Count low byte first and then Reserved, put the first event at offset
    // 4. The time 0x01020304 appears low byte first in bytes 4 to 7, followed by status 0xB0,
    // controller 7 and value 9.
    EXPECT_EQ(sizeof bytes, 8196u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[4], 0x04);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[8], 0xB0);
    EXPECT_EQ(bytes[9], 7);
    EXPECT_EQ(bytes[10], 9);
    // Record() is the block itself seen as the record.
    EXPECT_EQ(static_cast<const void*>(block->Record()), static_cast<const void*>(block.get()));
    EXPECT_EQ(block->Record()->Events[0].Time, 0x01020304);
}

struct InsertCase {
    const char* name;
    std::vector<std::pair<int32_t, int>> adds;   // time, id of controller events
    std::vector<int> order;
};

TEST(EventBufBlockTest, SortedInsertTable)
{
    const InsertCase cases[] = {
        {"ascending", {{0, 1}, {10, 2}, {20, 3}}, {1, 2, 3}},
        {"descending", {{20, 1}, {10, 2}, {0, 3}}, {3, 2, 1}},
        {"middle", {{0, 1}, {20, 2}, {10, 3}}, {1, 3, 2}},
        {"equal keep adding order", {{5, 1}, {5, 2}, {5, 3}}, {1, 2, 3}},
        {"equal after earlier", {{5, 1}, {0, 2}, {5, 3}, {0, 4}}, {2, 4, 1, 3}},
        {"negative time first", {{0, 1}, {-5, 2}}, {2, 1}},
    };
    // Equal times keep adding order, so in "equal after earlier" ids 2 and 4 at time 0 lead,
    // followed by 1 and 3 at time 5.
    for (const auto& c : cases) {
        auto block = std::make_unique<TSingleMidiBuf>();
        for (auto [time, id] : c.adds)
            EXPECT_TRUE(block->InsertSorted(Ctl(time, id))) << c.name;
        EXPECT_EQ(Ids(*block), c.order) << c.name;
    }
}

TEST(EventBufBlockTest, ReleaseSortsBeforeStartAtTheSameTime)
{
    auto block = std::make_unique<TSingleMidiBuf>();
    block->InsertSorted(Note(10, true, 1));
    block->InsertSorted(Note(10, false, 2));
    block->InsertSorted(Ctl(10, 3));
    // At time 10 the note-off (priority 0) goes first, the controller (2) next and the note-on (4)
    // last, although they were added in the reverse order.
    EXPECT_EQ(Ids(*block), (std::vector<int>{2, 3, 1}));
}

TEST(EventBufBlockTest, FullBlockTakesNothing)
{
    auto block = std::make_unique<TSingleMidiBuf>();
    // i & 0x7F keeps the value inside seven data bits while the times stay distinct.
    for (int i = 0; i < TMidiSongEventBuf::Capacity; ++i)
        ASSERT_TRUE(block->InsertSorted(Ctl(i, i & 0x7F)));
    EXPECT_TRUE(block->IsFull());
    // A full block refuses both insert calls and keeps its contents, with first and last
    // unchanged.
    EXPECT_FALSE(block->InsertSorted(Ctl(-1, 0)));
    EXPECT_FALSE(block->InsertFirst(Ctl(-1, 0)));
    EXPECT_EQ(block->Count, TMidiSongEventBuf::Capacity);
    EXPECT_EQ(block->Events[0].Time, 0);
    EXPECT_EQ(block->Last().Time, TMidiSongEventBuf::Capacity - 1);
}

TEST(EventBufBlockTest, InsertFirstAndTakeLast)
{
    auto block = std::make_unique<TSingleMidiBuf>();
    block->InsertSorted(Ctl(5, 1));
    block->InsertSorted(Ctl(6, 2));
    // InsertFirst puts the event at the front without comparing, so (5,3) lands before (5,1) even
    // though sorted insertion would place it after.
    block->InsertFirst(Ctl(5, 3));
    EXPECT_EQ(Ids(*block), (std::vector<int>{3, 1, 2}));
    // TakeLast returns the last event and removes it from the block.
    EXPECT_EQ(block->TakeLast().Data2, 2);
    EXPECT_EQ(Ids(*block), (std::vector<int>{3, 1}));
    block->Clear();
    EXPECT_TRUE(block->IsEmpty());
}

}   // namespace
