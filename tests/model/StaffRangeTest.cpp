// The range record: bounds, bars around an index, widening to whole bars.
#include <gtest/gtest.h>

#include "model/SimpleNtnIdx.h"
#include "model/StaffRange.h"

#include "AuditFixture.h"

using namespace auditfixture;

namespace {

// 0 bar, 1-2 notes, 3 bar, 4-6 notes, 7 bar, 8 note, 9 closing bar line.
TStaffBuilder ThreeBars()
{
    // The builder frames these seven items with an opening and a closing bar line, giving indices
    // 0 to 9.
    TStaffBuilder b;
    b.note(0);
    b.note(0);
    b.bar();
    b.note(0);
    b.note(0);
    b.note(0);
    b.bar();
    b.note(0);
    return b;
}

struct TBoundsCase {
    int A;
    int B;
    int First;
    int Last;
};

class StaffRangeBounds : public testing::TestWithParam<TBoundsCase> { };

// The constructor orders the two indices and lowers a last index beyond the staff to 9. If either
// index is negative, First takes the other value and Last becomes -1, which leaves the range
// empty.
TEST_P(StaffRangeBounds, SmallerFirstNegativeGivesEmpty)
{
    TStaffBuilder b = ThreeBars();
    TStaffRange r(b.get(), GetParam().A, GetParam().B);
    EXPECT_EQ(r.First, GetParam().First);
    EXPECT_EQ(r.Last, GetParam().Last);
}

INSTANTIATE_TEST_SUITE_P(Table, StaffRangeBounds,
                         testing::Values(TBoundsCase{7, 3, 3, 7}, TBoundsCase{3, 7, 3, 7}, TBoundsCase{-1, 5, 5, -1},
                                         TBoundsCase{5, -1, 5, -1}, TBoundsCase{2, 40, 2, 9}, TBoundsCase{4, 4, 4, 4}));

// Without a staff, Last is always -1 while First keeps its value. Neither widening nor
// SetStaff(nullptr) makes the range non-empty.
TEST(StaffRangeTest, WithoutStaff)
{
    TStaffRange r(nullptr, 2, 5);
    EXPECT_EQ(r.First, 2);
    EXPECT_EQ(r.Last, -1);
    EXPECT_TRUE(r.IsEmpty());
    r.WidenToBars();
    EXPECT_EQ(r.Last, -1);
    TStaffRange whole;
    whole.SetStaff(nullptr);
    EXPECT_EQ(whole.Last, -1);
}

// Count is Last - First + 1, so 0 to 9 gives 10.
TEST(StaffRangeTest, SetStaffCoversEverything)
{
    TStaffBuilder b = ThreeBars();
    TStaffRange r;
    r.SetStaff(b.get());
    EXPECT_EQ(r.First, 0);
    EXPECT_EQ(r.Last, 9);
    EXPECT_EQ(r.Count(), 10);
}

// The range takes the staff the cursors share and orders their positions 6 and 2 into 2 to 6.
TEST(StaffRangeTest, FromTwoCursors)
{
    TStaffBuilder b = ThreeBars();
    TSimpleNtnIdx one(b.get()), two(b.get());
    one.GoTo(6);
    two.GoTo(2);
    TStaffRange r(one, two);
    EXPECT_EQ(r.Staff, b.get());
    EXPECT_EQ(r.First, 2);
    EXPECT_EQ(r.Last, 6);
}

struct TWidenCase {
    int First;
    int Last;
    int WideFirst;
    int WideLast;
};

class StaffRangeWiden : public testing::TestWithParam<TWidenCase> { };

// An end inside a bar moves to the item next to that bar's bar line, so 5 becomes 4 to 6. An end
// on an interior bar line stays, as 3 to 7 shows. The boundary bar lines at 0 and 9 are pulled in
// to 1 and 8. A Last of -1 widens to the bar that contains First.
TEST_P(StaffRangeWiden, ToWholeBarsWithoutBoundaries)
{
    TStaffBuilder b = ThreeBars();
    // Assigning the fields directly bypasses the constructor's ordering and clamping, so a Last of
    // -1 can be tested.
    TStaffRange r(b.get(), 0, 0);
    r.First = GetParam().First;
    r.Last = GetParam().Last;
    r.WidenToBars();
    EXPECT_EQ(r.First, GetParam().WideFirst);
    EXPECT_EQ(r.Last, GetParam().WideLast);
}

INSTANTIATE_TEST_SUITE_P(Table, StaffRangeWiden,
                         testing::Values(TWidenCase{5, 5, 4, 6},                            // inside the second bar
                                         TWidenCase{4, 6, 4, 6}, TWidenCase{5, -1, 4, 6},   // no last: the first's bar
                                         TWidenCase{1, 5, 1, 6}, TWidenCase{3, 7, 3, 7},    // bar lines stay
                                         TWidenCase{0, 9, 1, 8},                            // never the boundaries
                                         TWidenCase{8, 8, 8, 8}));

TEST(StaffRangeTest, BarAround)
{
    TStaffBuilder b = ThreeBars();
    TStaffRange r(b.get(), 0, 0);
    r.BarAround(5);
    EXPECT_EQ(r.First, 3);
    EXPECT_EQ(r.Last, 6);
    r.BarAround(3);
    EXPECT_EQ(r.First, 3);
    EXPECT_EQ(r.Last, 6);
    r.BarAround(1);
    EXPECT_EQ(r.First, 0);
    EXPECT_EQ(r.Last, 2);
    r.BarAround(8);
    EXPECT_EQ(r.First, 7);
    EXPECT_EQ(r.Last, 8);
}

TEST(StaffRangeTest, FindBarLine)
{
    TStaffBuilder b = ThreeBars();
    EXPECT_EQ(FindBarLine(b.staff(), 5, 1), 7);
    EXPECT_EQ(FindBarLine(b.staff(), 5, -1), 3);
    EXPECT_EQ(FindBarLine(b.staff(), 3, -1), 0);
    EXPECT_EQ(FindBarLine(b.staff(), 8, 1), 9);
}

}   // namespace
