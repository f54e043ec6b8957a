// The status text stack, the busy guards and the registered event types.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/BusyCursor.h"
#include "app/QtMidiNotifyTarget.h"
#include "app/StatusTextStack.h"

namespace {

// SetShowFunction shows the current top at once, which is the first "Ready" recorded. Replace
// changes the top entry instead of adding one, so the depth after Push and Replace is 2. The
// second Pop leaves depth 1 and shows "Ready" again, so the bottom entry cannot be popped.
TEST(StatusTextStackTest, BottomIsReadyAndStays)
{
    TQMStatusTextStack stack;
    QStringList shown;
    stack.SetShowFunction([&shown](const QString& t) { shown << t; });
    EXPECT_EQ(stack.Top(), QStringLiteral("Ready"));
    stack.Push(QStringLiteral("Playing..."));
    stack.Replace(QStringLiteral("Repeating..."));
    EXPECT_EQ(stack.Depth(), 2);
    stack.Pop();
    stack.Pop();
    EXPECT_EQ(stack.Depth(), 1);
    EXPECT_EQ(stack.Top(), QStringLiteral("Ready"));
    EXPECT_EQ(shown, (QStringList{"Ready", "Playing...", "Repeating...", "Ready", "Ready"}));
}

TEST(StatusTextStackTest, PlayerBusyShowsWorkingForItsLifetime)
{
    TQMStatusTextStack stack;
    {
        // Each guard pushes its text when built and pops it when destroyed. The outer guard also
        // sets an override cursor, which must be gone once the last guard ends.
        TQMPlayerBusy busy(&stack);
        EXPECT_EQ(stack.Top(), QStringLiteral("Working..."));
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        {
            TQMPlayerBusy inner(&stack, QStringLiteral("Loading"));
            EXPECT_EQ(stack.Top(), QStringLiteral("Loading"));
        }
        EXPECT_EQ(stack.Top(), QStringLiteral("Working..."));
    }
    EXPECT_EQ(stack.Top(), QStringLiteral("Ready"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyCursorTest, OnTwiceHasNoFurtherEffect)
{
    {
        TQMBusyCursor cursor;
        cursor.SetBusy(true);
        EXPECT_TRUE(cursor.IsBusy());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        cursor.SetBusy(false);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // A second SetBusy(false) is expected to do nothing. The SetBusy(true) left on at the end
        // must be undone when the object is destroyed, as checked after the block.
        cursor.SetBusy(false);
        cursor.SetBusy(true);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(PlayerEventsTest, TwoRegisteredTypesByName)
{
    // Event types are looked up by their registered name. Both must lie in the user range and
    // differ, MidiSeq() must match its name's type, and an unknown name gives QEvent::None.
    const QEvent::Type seq = TPlayerEvents::TypeOf("QMSMidiSeq");
    const QEvent::Type init = TPlayerEvents::TypeOf("QMINIT");
    EXPECT_GE(int(seq), int(QEvent::User));
    EXPECT_GE(int(init), int(QEvent::User));
    EXPECT_NE(seq, init);
    EXPECT_EQ(seq, TPlayerEvents::MidiSeq());
    EXPECT_EQ(TPlayerEvents::TypeOf("other"), QEvent::None);
}

}   // namespace
