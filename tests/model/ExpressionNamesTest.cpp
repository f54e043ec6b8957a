// Name lists of the clef, bar line and expression vocabularies.
#include "model/ItemNames.h"
#include "model/NameList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Counts entries by looking up 0, 1, 2... until NameListLookup returns the "***" placeholder. The
// loop relies on that placeholder for every index past the end; a list without it would never
// stop.
int CountNames(const char* list)
{
    int n = 0;
    while (std::strcmp(NameListLookup(list, n), "***") != 0)
        ++n;
    return n;
}

// Name labels the trace; Count, First and Last pin the size and both ends of each list.
struct TListCase {
    const char* Name;
    const char* List;
    int Count;
    const char* First;
    const char* Last;
};

TEST(ExpressionNames, ListsHoldTheirNames)
{
    const TListCase cases[] = {
        {"visibility", VisibilityNames, 4, "Default", "Never"},
        {"colour", ColorNames, 4, "Default", "Highlight 3"},
        {"clef", ClefNames, 4, "Treble Clef", "Tenor Clef"},
        {"octave", OctaveShiftNames, 3, "None", "Octave Down"},
        {"signature style", TimeSignatureStyleNames, 3, "Standard Signature", "Alla Breve"},
        {"bar line", BarLineNames, 8, "Single", "Master Repeat Close"},
        {"staff ending", StaffEndingNames, 5, "Section Close", "Open (hidden)"},
        {"justification", JustificationNames, 3, "Left", "Right"},
        {"placement", PlacementNames, 4, "best fit", "at next note/bar"},
        {"font", TextFontNames, 12, "Staff Italic", "User 6"},
        {"flow", FlowDirectionNames, 10, "Coda", "D.S. al Fine"},
        {"style", PerformanceStyleNames, 23, "Ad Libitum", "Volta Subito"},
        {"style short", PerformanceStyleShortNames, 23, "ad lib.", "volta subito"},
        {"tempo base", TempoBaseNames, 6, "Eighth", "Dotted Half"},
        {"old tempo", OldTempoNames, 12, "Largo", "Prestissimo"},
        {"tempo variance", TempoVarianceNames, 9, "Breath Mark", "Stringendo"},
        {"tempo variance display", TempoVarianceDisplay, 9, "I", "string."},
        {"dynamic", DynamicLevelNames, 8, "Pianissimo (ppp)", "Fortissimo (fff)"},
        {"dynamic display", DynamicLevelDisplay, 8, "ppp", "fff"},
        {"dynamic variance", DynamicVarianceNames, 5, "Crescendo", "Sforzando"},
        {"dynamic variance display", DynamicVarianceDisplay, 5, "cresc.", "sfz"},
        {"controller", ControllerNames, 18, "Tempo", "Phaser Depth"},
        {"controller short", ControllerShortNames, 18, "tempo", "phaser"},
        {"control mode", ControlModeNames, 2, "Absolute", "Linear Sweep"},
        {"pedal", PedalStateNames, 2, "Pedal Released", "Pedal Down"},
    };
    // Each list must hold exactly Count names, have the given first and last, and give "***" for
    // -1.
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CountNames(c.List), c.Count);
        EXPECT_STREQ(NameListLookup(c.List, 0), c.First);
        EXPECT_STREQ(NameListLookup(c.List, c.Count - 1), c.Last);
        EXPECT_STREQ(NameListLookup(c.List, -1), "***");
    }
}

TEST(ExpressionNames, SelectedEntries)
{
    // Middle entries pin the order, which indexes stored in files and enum values depend on.
    EXPECT_STREQ(NameListLookup(BarLineNames, 4), "Local Repeat Open");
    EXPECT_STREQ(NameListLookup(PlacementNames, 1), "before other staff signatures");
    EXPECT_STREQ(NameListLookup(TextFontNames, 3), "Page Title Text");
    EXPECT_STREQ(NameListLookup(TextFontNames, 5), "Page Small Text");
    EXPECT_STREQ(NameListLookup(FlowDirectionNames, 4), "Da capo");
    EXPECT_STREQ(NameListLookup(FlowDirectionNames, 7), "Dal Segno");
    EXPECT_STREQ(NameListLookup(PerformanceStyleNames, 9), "Marcato");
    EXPECT_STREQ(NameListLookup(PerformanceStyleShortNames, 9), "marc.");
    EXPECT_STREQ(NameListLookup(PerformanceStyleNames, 17), "Sotto Voce");
    EXPECT_STREQ(NameListLookup(DynamicLevelNames, 1), "Pianissimo");
    EXPECT_STREQ(NameListLookup(ControllerShortNames, 5), "mod-wheel");
    EXPECT_STREQ(NameListLookup(ControllerShortNames, 6), "foot-ctrl");
    EXPECT_STREQ(NameListLookup(TempoVarianceDisplay, 3), "allarg.");
}

// The name is 9 bytes with 0xF9 at index 2, one byte per character; the UTF-8 form would be 10
// bytes long.
TEST(ExpressionNames, PiuIsStoredInWindows1252)
{
    const char* name = NameListLookup(PerformanceStyleNames, 12);
    ASSERT_EQ(std::strlen(name), 9u);
    EXPECT_EQ(static_cast<unsigned char>(name[2]), 0xF9);
    EXPECT_EQ(std::string(name), std::string("Pi\xF9 mosso"));
    const char* shortName = NameListLookup(PerformanceStyleShortNames, 12);
    EXPECT_EQ(static_cast<unsigned char>(shortName[2]), 0xF9);
}

// There are 12 old tempo names. Indexes 12 to 15 wrap to the first name, which the old tempo flags
// in ExpressionRecordTest depend on.
TEST(ExpressionNames, OldTempoNamesWrap)
{
    EXPECT_STREQ(OldTempoName(0), "Largo");
    EXPECT_STREQ(OldTempoName(4), "Moderato");
    EXPECT_STREQ(OldTempoName(11), "Prestissimo");
    for (int i = 12; i <= 15; ++i)
        EXPECT_STREQ(OldTempoName(i), "Largo") << i;
}

// -1 marks controllers with no MIDI number, the same values TGenericControl::GetControllerNumber
// returns.
TEST(ExpressionNames, ControllerMidiNumbersMatchTheNames)
{
    EXPECT_EQ(ControllerMidiNumbers[0], -1);
    EXPECT_EQ(ControllerMidiNumbers[4], -1);
    EXPECT_EQ(ControllerMidiNumbers[1], 7);
    EXPECT_EQ(ControllerMidiNumbers[13], 91);
    EXPECT_EQ(ControllerMidiNumbers[17], 95);
}

TEST(ExpressionNames, PedalStateNames)
{
    EXPECT_STREQ(PedalStateName(0), "Pedal Released");
    EXPECT_STREQ(PedalStateName(1), "Pedal Down");
    // Any nonzero state reads as down.
    EXPECT_STREQ(PedalStateName(200), "Pedal Down");
}

}   // namespace
