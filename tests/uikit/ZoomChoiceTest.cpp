// The readable zoom of imported files and the zoom kept per file.
#include "uikit/ZoomChoice.h"

#include <gtest/gtest.h>

namespace {

struct TDensity {
    double Dpi;
    int Floor;
    int Expected;
};

class ReadableStaffSpaceTest : public testing::TestWithParam<TDensity> { };

TEST_P(ReadableStaffSpaceTest, IsAboutOnePointSevenMillimetres)
{
    const TDensity d = GetParam();
    const int s = ReadableStaffSpace(d.Dpi, d.Floor);
    EXPECT_EQ(s, d.Expected);
    EXPECT_EQ(s % 2, 0);
    EXPECT_GE(s, d.Floor);
}

// 96 dpi: 6.4 px; 141 dpi (a 14" full-HD laptop): 9.4 px; 220 dpi: 14.7 px;
// an unknown size counts as 96 dpi; the floor wins on coarse screens.
INSTANTIATE_TEST_SUITE_P(Screens, ReadableStaffSpaceTest,
                         testing::Values(TDensity{96, 6, 6}, TDensity{141, 6, 10}, TDensity{220, 6, 14},
                                         TDensity{0, 6, 6}, TDensity{72, 6, 6}, TDensity{96, 7, 8},
                                         TDensity{900, 6, 50}));

TEST(ZoomMemory, KeepsTheUsersZoomPerFileAndOffersTheLastForNewImports)
{
    TZoomMemory memory;
    EXPECT_EQ(memory.ZoomFor("a.mid", 6, true, 10), 10);
    EXPECT_EQ(memory.ZoomFor("song.qms", 8, false, 10), 8);
    memory.Remember("a.mid", 14);
    memory.Remember("b.mid", 12);
    EXPECT_EQ(memory.ZoomFor("a.mid", 6, true, 10), 14);
    EXPECT_EQ(memory.ZoomFor("c.mid", 6, true, 10), 12);
    EXPECT_EQ(memory.ZoomFor("song.qms", 8, false, 10), 8);
    memory.Remember("song.qms", 20);
    EXPECT_EQ(memory.ZoomFor("song.qms", 8, false, 10), 20);
}

}   // namespace
