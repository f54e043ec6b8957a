// The file history kept in the settings file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/FileHistory.h"
#include "app/PlaySettings.h"

namespace {

// Each test gets a fresh settings file in its own temporary folder. The members are declared in
// the order their initializers need: Dir first, then Settings, then History.
class FileHistoryTest : public ::testing::Test {
protected:
    // Gives distinct paths by number; for example, Path(3) is "/songs/song3.qms".
    QString Path(int n) const { return QStringLiteral("/songs/song%1.qms").arg(n); }

    QTemporaryDir Dir;
    TPlayerSettings Settings{Dir.filePath(QStringLiteral("qmplayer.ini"))};
    TFileHistory History{&Settings};
};

TEST_F(FileHistoryTest, MostRecentFirst)
{
    History.Add(Path(1), "One");
    History.Add(Path(2), "Two");
    // At(0) is the newest entry. Name and Title are C strings, so they are compared with STREQ.
    EXPECT_STREQ(History.At(0).Name, "/songs/song2.qms");
    EXPECT_STREQ(History.At(0).Title, "Two");
    EXPECT_STREQ(History.At(1).Name, "/songs/song1.qms");
    // IsFree marks an unused slot past the last song added.
    EXPECT_TRUE(History.At(2).IsFree());
}

TEST_F(FileHistoryTest, SameSongTwiceLeavesOneEntryWithTheNewerTitle)
{
    History.Add(Path(1), "One");
    History.Add(Path(2), "Two");
    // Adding a path again moves it to the top and replaces its title, with no second copy left
    // behind.
    History.Add(Path(1), "One again");
    EXPECT_STREQ(History.At(0).Name, "/songs/song1.qms");
    EXPECT_STREQ(History.At(0).Title, "One again");
    EXPECT_STREQ(History.At(1).Name, "/songs/song2.qms");
    EXPECT_TRUE(History.At(2).IsFree());
}

// There are ten slots. After songs 1 to 11 are added, At(0) is song11, At(9) is song2, and song1
// has dropped off.
TEST_F(FileHistoryTest, EleventhSongDropsTheOldest)
{
    for (int i = 1; i <= 11; ++i)
        History.Add(Path(i), "t");
    EXPECT_STREQ(History.At(0).Name, "/songs/song11.qms");
    EXPECT_STREQ(History.At(9).Name, "/songs/song2.qms");
    // The loop checks that no slot up to THistoryEntry::Count still holds song1.
    for (int i = 0; i < THistoryEntry::Count; ++i)
        EXPECT_STRNE(History.At(i).Name, "/songs/song1.qms");
}

// A path already in the last slot is found and moved up, not pushed off. Adding it again leaves
// song2 in slot 9 and exactly one copy of song1.
TEST_F(FileHistoryTest, PathEqualToTheTenthMovesToTheTop)
{
    for (int i = 1; i <= 10; ++i)
        History.Add(Path(i), "t");
    ASSERT_STREQ(History.At(9).Name, "/songs/song1.qms");
    History.Add(Path(1), "back");
    EXPECT_STREQ(History.At(0).Name, "/songs/song1.qms");
    EXPECT_STREQ(History.At(0).Title, "back");
    EXPECT_STREQ(History.At(9).Name, "/songs/song2.qms");
    int count = 0;
    for (int i = 0; i < THistoryEntry::Count; ++i)
        count += QString::fromLocal8Bit(History.At(i).Name) == Path(1);
    EXPECT_EQ(count, 1);
}

// Paths are compared with case, so both entries stay.
TEST_F(FileHistoryTest, NamesDifferingByCaseAreDifferentSongs)
{
    History.Add(QStringLiteral("/songs/Song.qms"), "upper");
    History.Add(QStringLiteral("/songs/song.qms"), "lower");
    EXPECT_STREQ(History.At(0).Name, "/songs/song.qms");
    EXPECT_STREQ(History.At(1).Name, "/songs/Song.qms");
}

// Each Add reads the settings file first. History therefore sees the entry that another
// TFileHistory on the same settings added, and the three end up in the order 3, 2, 1.
TEST_F(FileHistoryTest, KeptInTheSettingsAndReloadedBeforeAdding)
{
    History.Add(Path(1), "One");
    // Another copy of the program adds a song in between.
    TFileHistory other(&Settings);
    other.Add(Path(2), "Two");
    History.Add(Path(3), "Three");
    EXPECT_STREQ(History.At(0).Name, "/songs/song3.qms");
    EXPECT_STREQ(History.At(1).Name, "/songs/song2.qms");
    EXPECT_STREQ(History.At(2).Name, "/songs/song1.qms");

    // The file itself is checked: a [FileHistory] section with keys numbered from 1, and Name10
    // written even though it is empty.
    QFile ini(Settings.FilePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[FileHistory]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name1=/songs/song3.qms")));
    EXPECT_TRUE(text.contains(QStringLiteral("Title1=Three")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name10=")));
}

// Reading from a path in a folder that does not exist, or from a malformed file, leaves AutoPlay
// and AutoRepeat at 0 and the status bar shown.
TEST_F(FileHistoryTest, MissingOrUnreadableFileGivesDefaults)
{
    TPlayerSettings missing(Dir.filePath(QStringLiteral("none/qmplayer.ini")));
    // The options start at 1, so the test sees ReadOptions overwrite them.
    TPlayerOptions options{1, 1};
    missing.ReadOptions(options);
    EXPECT_EQ(options.AutoPlay, 0);
    EXPECT_EQ(options.AutoRepeat, 0);
    EXPECT_TRUE(missing.ReadShowStatusBar());

    QFile junk(Dir.filePath(QStringLiteral("junk.ini")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file holds control bytes, an unclosed section header and non-numeric values.
    junk.write("\x01\x02[Options\nAutoPlay=yes\nShowStatusBar=x\n");
    junk.close();
    TPlayerSettings bad(junk.fileName());
    bad.ReadOptions(options);
    EXPECT_EQ(options.AutoPlay, 0);
    EXPECT_TRUE(bad.ReadShowStatusBar());
}

}   // namespace
