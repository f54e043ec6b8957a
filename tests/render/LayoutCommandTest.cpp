// qmplayer-cli layout: the band's boxes as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>
#include <set>
#include <string>

#include "support/CommandRun.h"

namespace {

// Example songs are found through the source directory macro given at build time.
const std::string Examples = std::string(QM_SOURCE_DIR) + "/examples/";

// Runs the command-line program's layout subcommand with the given arguments and captures its exit
// code and standard output.
TCommandRun Layout(const std::string& arguments) { return RunCliAt(QM_CLI_PATH, "layout " + arguments); }

TEST(LayoutCommand, PrintsEveryDrawnElementAsABoxInViewPixels)
{
    // Zoom 10 must give a staff space of exactly 10. The kinds required at the end must all appear
    // at tick 1536 in a 900 by 500 view.
    const TCommandRun run = Layout(Examples + "ode-to-joy.qms --width 900 --height 500 --zoom 10 --at 1536");
    ASSERT_EQ(run.Exit, 0);
    const nlohmann::json doc = nlohmann::json::parse(run.Out);
    EXPECT_EQ(doc["width"], 900);
    EXPECT_EQ(doc["height"], 500);
    EXPECT_DOUBLE_EQ(doc["staffSpace"].get<double>(), 10.0);
    static const std::set<std::string> kinds = {"clef",      "key",   "time",    "note",  "rest",  "accidental",
                                                "dot",       "stem",  "beam",    "tie",   "slur",  "barline",
                                                "ending",    "text",  "dynamic", "tempo", "lyric", "staffname",
                                                "barnumber", "brace", "margin"};
    std::set<std::string> seen;
    for (const auto& e : doc["elements"]) {
        const std::string kind = e["kind"];
        EXPECT_TRUE(kinds.count(kind)) << kind;
        seen.insert(kind);
        for (const char* key : {"staff", "item", "x", "y", "w", "h"})
            EXPECT_TRUE(e[key].is_number_integer()) << key;
        EXPECT_GT(e["w"].get<int>(), 0);
        EXPECT_GT(e["h"].get<int>(), 0);
        // Only beams carry line end coordinates; any other kind with "x1", or a beam without it,
        // fails.
        EXPECT_EQ(e.contains("x1"), kind == "beam") << kind;
        // Margin boxes may carry any staff; other boxes with item -1 must belong to a real staff.
        if (e["item"] == -1 && kind != "margin") {
            EXPECT_GE(e["staff"].get<int>(), 0) << kind;
        }
    }
    for (const char* kind : {"margin", "clef", "key", "staffname", "note", "barline", "ending", "tempo"})
        EXPECT_TRUE(seen.count(kind)) << kind;
}

TEST(LayoutCommand, ZoomChangesTheStaffSpaceAndTheBoxes)
{
    const TCommandRun small = Layout(Examples + "greensleeves.qms --zoom 4");
    const TCommandRun large = Layout(Examples + "greensleeves.qms --zoom 10");
    ASSERT_EQ(small.Exit, 0);
    ASSERT_EQ(large.Exit, 0);
    const auto a = nlohmann::json::parse(small.Out), b = nlohmann::json::parse(large.Out);
    EXPECT_DOUBLE_EQ(a["staffSpace"].get<double>(), 4.0);
    // At zoom 4 the drawn elements are smaller, and the output must list more of them than at zoom
    // 10.
    EXPECT_GT(a["elements"].size(), b["elements"].size());
}

// Arguments given to the command, and the exit code the command must return for them.
struct TBadCase {
    const char* Arguments;
    int Exit;
};

void PrintTo(const TBadCase& c, std::ostream* os) { *os << "'" << c.Arguments << "'"; }

class LayoutCommandErrors : public testing::TestWithParam<TBadCase> { };

TEST_P(LayoutCommandErrors, AreReportedWithTheirExitCode)
{
    const TCommandRun run = Layout(GetParam().Arguments);
    EXPECT_EQ(run.Exit, GetParam().Exit) << GetParam().Arguments;
    // On failure nothing may reach standard output, so callers parsing JSON never see a partial
    // document.
    EXPECT_TRUE(run.Out.empty());
}

// Bad or missing arguments and bad option values must exit with 64; a file that cannot be opened
// must exit with 2.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCommandErrors,
                         testing::Values(TBadCase{"", 64}, TBadCase{"a.qms b.qms", 64},
                                         TBadCase{"x.qms --zoom none", 64}, TBadCase{"x.qms --width 0", 64},
                                         TBadCase{"x.qms --bogus 1", 64}, TBadCase{"/nonexistent/file.qms", 2}));

}   // namespace
