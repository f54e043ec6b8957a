// The command line: argv tokens and the single-string tokenizer.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// One single-string command line, with the file, Play and Close that it must give.
struct TLineCase {
    const char* Line;
    const char* File;
    bool Play;
    bool Close;
};

TEST(CommandLineTest, SingleStringCases)
{
    // The cases cover these rules. An unquoted path with spaces stays whole up to a switch.
    // Switches ignore case. /close without /play sets neither flag. Only the first file is taken.
    // An empty quoted token is skipped. Switches written together split at each slash.
    const TLineCase cases[] = {
        {"\"C:\\My Songs\\a b.qms\" /play /close", "C:\\My Songs\\a b.qms", true, true},
        {"C:\\My Songs\\a b.qms /play /close", "C:\\My Songs\\a b.qms", true, true},
        {"/close", "", false, false},
        {"song.qms /close", "song.qms", false, false},
        {"/PLAY song.qms", "song.qms", true, false},
        {"   song.qms\t\r\n", "song.qms", false, false},
        {"first.qms \"second.qms\"", "first.qms", false, false},
        {"\"\" song.qms", "song.qms", false, false},
        {"/Close/Play \"x.mid\"", "x.mid", true, true},
        {"", "", false, false},
    };
    for (const TLineCase& c : cases) {
        const TCommandLine line = TCommandLine::FromString(QString::fromLatin1(c.Line));
        EXPECT_EQ(line.File, QString::fromLatin1(c.File)) << c.Line;
        EXPECT_EQ(line.Play, c.Play) << c.Line;
        EXPECT_EQ(line.Close, c.Close) << c.Line;
    }
}

// The tokenizer starts a new token at a slash and at a quote. A quoted run keeps its spaces, and
// an unclosed quote runs to the end.
TEST(CommandLineTest, TokenizerSplitsAtSlashAndQuote)
{
    EXPECT_EQ(TCommandLine::Tokenize(QStringLiteral("a/b")), (QStringList{"a", "/b"}));
    EXPECT_EQ(TCommandLine::Tokenize(QStringLiteral("/play x")), (QStringList{"/play", "x"}));
    EXPECT_EQ(TCommandLine::Tokenize(QStringLiteral("ab\"c d\"")), (QStringList{"ab", "c d"}));
    EXPECT_EQ(TCommandLine::Tokenize(QStringLiteral("\"open")), (QStringList{"open"}));
}

// Arguments from argv are taken one per token, without the tokenizer, so the slashes of a Unix
// path do not split it.
TEST(CommandLineTest, ArgumentsAreTokensAndPathsKeepTheirSlashes)
{
    TCommandLine line = TCommandLine::FromArguments({"/home/me/My Songs/a b.qms", "/play", "/close"});
    EXPECT_EQ(line.File, QStringLiteral("/home/me/My Songs/a b.qms"));
    EXPECT_TRUE(line.Play);
    EXPECT_TRUE(line.Close);

    // Double-dash forms work as switches too, and any file after the first is ignored.
    line = TCommandLine::FromArguments({"--play", "--close", "x.mid", "later.qms"});
    EXPECT_EQ(line.File, QStringLiteral("x.mid"));
    EXPECT_TRUE(line.Play);
    EXPECT_TRUE(line.Close);

    // As in the string form, /CLOSE without /play leaves Close off.
    line = TCommandLine::FromArguments({"/CLOSE", "x.qms"});
    EXPECT_EQ(line.File, QStringLiteral("x.qms"));
    EXPECT_FALSE(line.Play);
    EXPECT_FALSE(line.Close);

    // An empty argument gives no file and does not stop the /Play after it from being read.
    line = TCommandLine::FromArguments({"", "/Play"});
    EXPECT_TRUE(line.File.isEmpty());
    EXPECT_TRUE(line.Play);
}

}   // namespace
