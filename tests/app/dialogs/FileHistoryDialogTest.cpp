/*
 * Checks the file history dialog against a fixture with two arrays of entries. Entries is what the
 * dialog shows and edits, and Stored stands for the saved settings. The Load and Save callbacks
 * copy between the two and count their calls. A check seeds Stored, builds the dialog (which loads
 * once), then inspects the rows and what was saved after Clear or Remove. Rows show index, base
 * name, title and folder, stop at the first free or directory-only entry, and mark files that no
 * longer exist.
 */
#include "app/dialogs/FileHistoryDialog.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// The application's history and its settings copy, with the calls counted.
struct THistoryFixture : testing::Test {
    THistoryEntry Entries[THistoryEntry::Count];
    THistoryEntry Stored[THistoryEntry::Count];
    int Loads = 0;
    int Saves = 0;

    // Writes only into the stored copy. The dialog sees it only after it calls Load.
    void Store(int index, const char* name, const char* title)
    {
        THistoryEntry::CopyText(Stored[index].Name, name);
        THistoryEntry::CopyText(Stored[index].Title, title);
    }

    std::function<void()> Load()
    {
        return [this] {
            ++Loads;
            for (int i = 0; i < THistoryEntry::Count; ++i)
                Entries[i] = Stored[i];
        };
    }
    std::function<void()> Save()
    {
        return [this] {
            ++Saves;
            for (int i = 0; i < THistoryEntry::Count; ++i)
                Stored[i] = Entries[i];
        };
    }
    // Returns the first four cells of a row, or an empty list if the row does not exist.
    QStringList Row(const TFileHistoryDialog& dialog, int row) const
    {
        QStringList cells;
        QTreeWidgetItem* item = dialog.List()->topLevelItem(row);
        for (int c = 0; item && c < 4; ++c)
            cells << item->text(c);
        return cells;
    }
};

TEST_F(THistoryFixture, ListHasTheFourTitledColumns)
{
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    QTreeWidgetItem* header = dialog.List()->headerItem();
    ASSERT_EQ(dialog.List()->columnCount(), 4);
    EXPECT_EQ(header->text(0), QStringLiteral("#"));
    EXPECT_EQ(header->text(1), QStringLiteral("Filename"));
    EXPECT_EQ(header->text(2), QStringLiteral("Song Title"));
    EXPECT_EQ(header->text(3), QStringLiteral("Location"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File History"));
    EXPECT_EQ(dialog.ClearButton()->text(), QStringLiteral("C&lear"));
}

TEST_F(THistoryFixture, OpeningReadsTheHistoryAgainAndStopsAtTheFirstEmptyEntry)
{
    // Entry 2 stays empty, so entry 3 after the gap must not be listed.
    Store(0, "/home/ann/songs/Minuet.qms", "Minuet in G");
    Store(1, "C:\\Music\\Fugue.QMS", "Fugue");
    Store(3, "/home/ann/songs/Later.qms", "Behind the gap");
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    EXPECT_EQ(Loads, 1);
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
    // The location keeps its trailing separator, and backslash paths split the same way. The
    // extension is dropped in any case, so "Fugue.QMS" shows as "Fugue".
    EXPECT_EQ(Row(dialog, 0), QStringList({"0", "Minuet", "Minuet in G", "/home/ann/songs/"}));
    EXPECT_EQ(Row(dialog, 1), QStringList({"1", "Fugue", "Fugue", "C:\\Music\\"}));
}

TEST_F(THistoryFixture, AnEntryWhoseNameIsOnlyADirectoryEndsTheList)
{
    Store(0, "/songs/a.qms", "A");
    // A name with no file part ends the list just as a free entry does, so "/songs/c.qms" after it
    // is not shown.
    Store(1, "/songs/", "directory only");
    Store(2, "/songs/c.qms", "C");
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 1);
}

TEST_F(THistoryFixture, FullHistoryShowsTenRows)
{
    // Fills every entry, so all Count rows are listed. The row check below expects Count to be 10.
    for (int i = 0; i < THistoryEntry::Count; ++i)
        Store(i, ("/s/song" + std::to_string(i) + ".mid").c_str(), "t");
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 10);
    EXPECT_EQ(Row(dialog, 9).value(0), QStringLiteral("9"));
    EXPECT_EQ(Row(dialog, 9).value(1), QStringLiteral("song9"));
}

struct TCellsCase {
    const char* Name;
    const char* File;
    const char* Directory;
};

class HistoryRowCells : public testing::TestWithParam<TCellsCase> { };

TEST_P(HistoryRowCells, FileNameLosesDirectoryAndExtensionLocationKeepsTheSeparator)
{
    THistoryEntry entry;
    THistoryEntry::CopyText(entry.Name, GetParam().Name);
    THistoryEntry::CopyText(entry.Title, "T");
    const QStringList cells = TFileHistoryDialog::RowCells(4, entry);
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0], QStringLiteral("4"));
    EXPECT_EQ(cells[1], QString::fromUtf8(GetParam().File));
    EXPECT_EQ(cells[2], QStringLiteral("T"));
    EXPECT_EQ(cells[3], QString::fromUtf8(GetParam().Directory));
}

// Only the last extension goes ("song.take2.mid" gives "song.take2"), and a dot in a folder name
// is not an extension. A bare name has an empty location, and a name starting with a dot is kept
// whole.
INSTANTIATE_TEST_SUITE_P(Table, HistoryRowCells,
                         testing::Values(TCellsCase{"/a/b/song.qms", "song", "/a/b/"},
                                         TCellsCase{"/a/b/song.take2.mid", "song.take2", "/a/b/"},
                                         TCellsCase{"/a.dir/noext", "noext", "/a.dir/"},
                                         TCellsCase{"C:\\QM\\SONGS\\WALTZ.QMS", "WALTZ", "C:\\QM\\SONGS\\"},
                                         TCellsCase{"song.kar", "song", ""},
                                         TCellsCase{"/a/.hidden", ".hidden", "/a/"}));

TEST_F(THistoryFixture, ClearEmptiesAndSavesAtOnceAndCancelKeepsItEmpty)
{
    Store(0, "/s/a.qms", "A");
    Store(1, "/s/b.qms", "B");
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    dialog.show();
    // Clear empties both copies and saves once at once, with titles zeroed too, while the dialog
    // stays open.
    dialog.ClearButton()->click();
    EXPECT_EQ(Saves, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    for (int i = 0; i < THistoryEntry::Count; ++i) {
        EXPECT_TRUE(Entries[i].IsFree());
        EXPECT_TRUE(Stored[i].IsFree());
        EXPECT_EQ(Stored[i].Title[0], 0);
    }
    // Cancelling after a clear brings nothing back: there is no second save, and Stored stays
    // empty.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Saves, 1);
    EXPECT_TRUE(Stored[0].IsFree());
    EXPECT_EQ(dialog.SelectedIndex(), -1);
}

TEST_F(THistoryFixture, OkWithoutASelectionKeepsTheDialogOpen)
{
    Store(0, "/s/a.qms", "A");
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    dialog.show();
    dialog.activateWindow();
    // Accept without a current row is refused. The result stays Rejected, and focus moves to the
    // list.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.SelectedIndex(), -1);
    // The focus is checked only if the dialog really became the active window.
    if (dialog.isActiveWindow()) {
        EXPECT_TRUE(dialog.List()->hasFocus());
    }
    dialog.reject();
}

TEST_F(THistoryFixture, OkOnAnEmptyHistoryKeepsTheDialogOpen)
{
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

TEST_F(THistoryFixture, DoubleClickActsAsOkWithThatRow)
{
    Store(0, "/s/a.qms", "A");
    Store(1, "/s/b.qms", "B");
    Store(2, "/s/c.qms", "C");
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    dialog.show();
    QTreeWidgetItem* item = dialog.List()->topLevelItem(1);
    // The signal is emitted directly as if row 1 were double-clicked in column 2. That row must
    // become the selection and close the dialog as accepted.
    emit dialog.List()->itemDoubleClicked(item, 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedIndex(), 1);
}

TEST_F(THistoryFixture, ExecReturnsTheSelectedRowOnOk)
{
    Store(0, "/s/a.qms", "A");
    Store(1, "/s/b.qms", "B");
    Store(2, "/s/c.qms", "C");
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    // A zero-delay timer runs inside exec's event loop, so the row is chosen and accepted while
    // the dialog is modal. Choosing a row must not save.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(2));
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedIndex(), 2);
    EXPECT_EQ(Saves, 0);
}

TEST_F(THistoryFixture, UnterminatedNamesAreCutAtTheirField)
{
    // memset fills both fields with no terminating zero. The shown text must then stop at TextSize
    // characters.
    std::memset(Stored[0].Name, 'a', sizeof Stored[0].Name);
    std::memset(Stored[0].Title, 'b', sizeof Stored[0].Title);
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
    EXPECT_EQ(Row(dialog, 0).value(1).size(), THistoryEntry::TextSize);
    EXPECT_EQ(Row(dialog, 0).value(2).size(), THistoryEntry::TextSize);
}

TEST_F(THistoryFixture, WorksWithoutLoadAndSaveFunctions)
{
    THistoryEntry::CopyText(Entries[0].Name, "/s/a.qms");
    // Empty std::function callbacks: the dialog still lists the given entries, and ClearHistory
    // still empties them.
    TFileHistoryDialog dialog(nullptr, Entries, {}, {});
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 1);
    dialog.ClearHistory();
    EXPECT_TRUE(Entries[0].IsFree());
}

TEST_F(THistoryFixture, MissingFilesAreMarkedAndRemoveTakesTheChosenRowOut)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("here.qms"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The same existing path is stored twice, and both rows are listed.
    Store(0, present.toLocal8Bit().constData(), "Here");
    Store(1, dir.filePath(QStringLiteral("gone.qms")).toLocal8Bit().constData(), "Gone");
    Store(2, present.toLocal8Bit().constData(), "Here Again");
    TFileHistoryDialog dialog(nullptr, Entries, Load(), Save());
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 3);
    EXPECT_FALSE(dialog.List()->topLevelItem(0)->data(0, TFileHistoryDialog::MissingRole).toBool());
    EXPECT_TRUE(dialog.List()->topLevelItem(1)->data(0, TFileHistoryDialog::MissingRole).toBool());
    // A missing file's row carries MissingRole and an accessible name ending in "(missing)".
    EXPECT_EQ(dialog.List()->topLevelItem(1)->data(1, Qt::AccessibleTextRole).toString(),
              QStringLiteral("gone (missing)"));

    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(1));
    // Removing row 1 saves once and moves later entries up in Stored, freeing the last used slot:
    // "Here Again" moves from slot 2 to slot 1.
    dialog.RemoveButton()->click();
    EXPECT_EQ(Saves, 1);
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
    EXPECT_STREQ(Stored[0].Title, "Here");
    EXPECT_STREQ(Stored[1].Title, "Here Again");
    EXPECT_TRUE(Stored[2].IsFree());
    // The row after the removed one is chosen, so that Remove can go on.
    EXPECT_EQ(dialog.List()->currentItem(), dialog.List()->topLevelItem(1));
    // Indexes are renumbered after the removal, so the former row 2 now shows "1".
    EXPECT_EQ(Row(dialog, 1).value(0), QStringLiteral("1"));
}

}   // namespace
