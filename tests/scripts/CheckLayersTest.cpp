// scripts/check-layers on small fake trees: every include against the floors,
// into the MIDI library's inside, of Qt outside its corners or past the
// session is reported with its file and line; allowed includes pass.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "fileio/TempFiles.h"
#include "support/CommandRun.h"

namespace {

// One parameter case: the path of a source file inside the fake tree, the text that follows its
// `#include`, and whether the script must report that include.
struct TIncludeCase {
    const char* File;
    const char* Include;
    bool Caught;
};

// Lets gtest print a failing case as its file and include instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TIncludeCase& c) { return out << c.File << " " << c.Include; }

// Runs the script under python3; the script's path is built by joining the string literals around
// the `QM_SOURCE_DIR` macro, and the tree root is passed as its only argument.
TCommandRun CheckTree(const std::string& root)
{
    return RunCommand("python3 " QM_SOURCE_DIR "/scripts/check-layers " + root);
}

// The parent directories are made first because the stream does not create them; a file that
// already exists is overwritten.
void WriteSource(const TTempDir& tree, const std::string& file, const std::string& text)
{
    const std::filesystem::path path = tree.File(file);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class CheckLayersTest : public testing::TestWithParam<TIncludeCase> { };

TEST_P(CheckLayersTest, ReportsOnlyIncludesAgainstTheRules)
{
    const TIncludeCase& c = GetParam();
    TTempDir tree;
    WriteSource(tree, c.File, std::string("// a source\n#include <vector>\n#include ") + c.Include + "\n");
    const TCommandRun run = CheckTree(tree.Dir());
    if (c.Caught) {
        EXPECT_EQ(run.Exit, 1);
        // Only the `file:3: ` prefix is checked, not the wording of the message.
        EXPECT_NE(run.Out.find(std::string(c.File) + ":3: "), std::string::npos) << run.Out;
    } else {
        EXPECT_EQ(run.Exit, 0);
        // An allowed include must leave the script silent: exit 0 and no output at all.
        EXPECT_EQ(run.Out, "");
    }
}

// A path spelled with `../` is judged like a direct one; Qt includes pass only in tools/snapshot,
// platform/qt and uikit among these cases; app/ may include session/ and uikit/ but not songfile/
// or mididev/.
INSTANTIATE_TEST_SUITE_P(Includes, CheckLayersTest,
                         testing::Values(TIncludeCase{"model/Item.cpp", "\"perform/MidiFileBuf.h\"", true},
                                         TIncludeCase{"perform/Play.cpp", "\"model/MusicNote.h\"", false},
                                         TIncludeCase{"fileio/Loader.cpp", "\"model/MusicScore.h\"", true},
                                         TIncludeCase{"render/Draw.cpp", "\"smfimport/SMFData.h\"", true},
                                         TIncludeCase{"songfile/Load.cpp", "\"fileio/QKXStream.h\"", false},
                                         TIncludeCase{"midilib/Out.h", "\"perform/MidiLibTypes.h\"", true},
                                         TIncludeCase{"mididev/Lib.h", "\"midilib/Sequencer.h\"", true},
                                         TIncludeCase{"mididev/Lib.h", "\"qmmidi/QMMidiLib.h\"", false},
                                         TIncludeCase{"model/Item.h", "\"../perform/MidiFileBuf.h\"", true},
                                         TIncludeCase{"model/Item.h", "\"support/SongWriter.h\"", true},
                                         TIncludeCase{"model/Item.cpp", "<QString>", true},
                                         TIncludeCase{"session/Song.cpp", "<QtCore/QObject>", true},
                                         TIncludeCase{"tools/cli/Dump.cpp", "<QImage>", true},
                                         TIncludeCase{"tools/snapshot/Shot.cpp", "<QImage>", false},
                                         TIncludeCase{"platform/qt/Dc.cpp", "<QPainter>", false},
                                         TIncludeCase{"uikit/View.cpp", "<QWidget>", false},
                                         TIncludeCase{"tools/cli/Dump.cpp", "\"uikit/StaticScoreView.h\"", true},
                                         TIncludeCase{"app/Frame.cpp", "\"songfile/ScoreLoader.h\"", true},
                                         TIncludeCase{"app/Frame.cpp", "\"mididev/MidiManager.h\"", true},
                                         TIncludeCase{"app/Frame.cpp", "\"session/SongSession.h\"", false},
                                         TIncludeCase{"app/Frame.cpp", "\"uikit/StaticScoreView.h\"", false}));

TEST(CheckLayers, CountsEveryFaultAndIgnoresFilesOutsideTheFloors)
{
    TTempDir tree;
    WriteSource(tree, "model/A.cpp", "#include \"render/B.h\"\n#include \"model/A.h\"\n#include \"perform/C.h\"\n");
    // A text file and anything under tests/ break the rules but are not reported, so only source
    // files on the floors are read.
    WriteSource(tree, "model/notes.txt", "#include \"render/B.h\"\n");
    WriteSource(tree, "tests/model/ATest.cpp", "#include \"render/B.h\"\n#include <QString>\n");
    const TCommandRun run = CheckTree(tree.Dir());
    EXPECT_EQ(run.Exit, 1);
    // The whole output is compared, so faults must come in line order, one per line, with this
    // exact message form.
    EXPECT_EQ(run.Out,
              "model/A.cpp:1: \"render/B.h\": includes from render/, on a higher floor than model/\n"
              "model/A.cpp:3: \"perform/C.h\": includes from perform/, on a higher floor than model/\n");
}

TEST(CheckLayers, AMissingTreeIsAnErrorOfItsOwn)
{
    const TCommandRun run = CheckTree("/nonexistent/qm-check-layers");
    // A missing root exits with its own code, different from the 1 that reports faults.
    EXPECT_EQ(run.Exit, 66);
}

}   // namespace
