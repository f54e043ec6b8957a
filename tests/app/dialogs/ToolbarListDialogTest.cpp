/*
 * Tests that the toolbar list dialog shows one row per given toolbar, titled with the toolbar's
 * title, and preselects the rows whose toolbars are not hidden. They also check that accepting
 * applies the row selection to toolbar visibility and that rejecting changes nothing. Each test
 * builds the dialog over the fixture's main window, or over a window that is never shown.
 */
#include "app/dialogs/ToolbarListDialog.h"

#include <QListWidget>
#include <QMainWindow>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Both toolbars belong to a main window that is shown in SetUp, so each starts out visible until a
// test hides it.
struct TToolbarFixture : testing::Test {
    QMainWindow Frame;
    QToolBar* Tools = nullptr;
    QToolBar* Extra = nullptr;

    void SetUp() override
    {
        Tools = Frame.addToolBar(QStringLiteral("Tools"));
        Extra = Frame.addToolBar(QStringLiteral("Extra"));
        // Without show() the toolbars would not be visible, and CancelChangesNothing's visibility
        // checks could not pass.
        Frame.show();
    }
};

TEST_F(TToolbarFixture, RowsAreTheTitlesAndShownToolbarsAreSelected)
{
    Extra->hide();
    TToolbarListDialog dialog(&Frame, {Tools, Extra});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Toolbar List"));
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("Tools"));
    EXPECT_EQ(dialog.List()->item(1)->text(), QStringLiteral("Extra"));
    EXPECT_TRUE(dialog.List()->item(0)->isSelected());
    EXPECT_FALSE(dialog.List()->item(1)->isSelected());
    EXPECT_EQ(dialog.List()->selectionMode(), QAbstractItemView::MultiSelection);
}

TEST_F(TToolbarFixture, UnselectingToolsHidesItAndTheNextListShowsItUnselected)
{
    {
        TToolbarListDialog dialog(&Frame, {Tools});
        dialog.show();
        dialog.List()->item(0)->setSelected(false);
        dialog.accept();
    }
    EXPECT_TRUE(Tools->isHidden());
    {
        TToolbarListDialog dialog(&Frame, {Tools});
        EXPECT_FALSE(dialog.List()->item(0)->isSelected());
        dialog.List()->item(0)->setSelected(true);
        dialog.accept();
    }
    EXPECT_FALSE(Tools->isHidden());
    EXPECT_TRUE(Tools->isVisible());
}

TEST_F(TToolbarFixture, CancelChangesNothing)
{
    TToolbarListDialog dialog(&Frame, {Tools, Extra});
    dialog.List()->item(0)->setSelected(false);
    dialog.reject();
    EXPECT_TRUE(Tools->isVisible());
    EXPECT_TRUE(Extra->isVisible());
}

// A toolbar in a window never shown is not visible, yet it is not explicitly hidden either; its
// row is still selected, so the preselection follows "not hidden", not "visible".
TEST_F(TToolbarFixture, ToolbarOfAFrameNotYetShownCountsAsShown)
{
    QMainWindow hiddenFrame;
    QToolBar* bar = hiddenFrame.addToolBar(QStringLiteral("Tools"));
    TToolbarListDialog dialog(&hiddenFrame, {bar});
    EXPECT_TRUE(dialog.List()->item(0)->isSelected());
}

}   // namespace
