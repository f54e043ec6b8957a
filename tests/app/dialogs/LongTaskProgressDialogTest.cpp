/*
 * Checks the progress window for long tasks: it stays hidden until the task first reports, shows
 * its caption, text and bar, and turns Cancel, Escape and the close box into a yes/no question.
 * Most tests replace the question through Answer, so a TAnswer decides the reply and records how
 * often and over which window it was asked. The last two tests let a timer click the real message
 * box instead. A Yes only sets a request that the task reads through IsCancelRequested, and in
 * these tests the window stays open afterwards.
 */
#include "uikit/LongTaskProgressDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the cancel question with a fixed reply and counts the questions.
struct TAnswer {
    // Reply is what the replaced question returns. Asked counts the calls, and AskedOver keeps the
    // window passed to the last one.
    bool Reply = false;
    int Asked = 0;
    QWidget* AskedOver = nullptr;
};

// The lambda reads answer by reference, so the reply can change between presses, as NoThenYes
// does. The TAnswer must therefore live as long as the dialog may still ask.
void Answer(TLongTaskProgressDialog& dialog, TAnswer& answer)
{
    dialog.SetConfirmation([&answer](QWidget* window) {
        ++answer.Asked;
        answer.AskedOver = window;
        return answer.Reply;
    });
}

// Nothing is shown at construction. The two Steps after SetTotal(5) leave the bar at 2 of 5 and
// make the window visible.
TEST(LongTaskProgressDialog, OpensAtTheFirstReportWithTextAndCount)
{
    TLongTaskProgressDialog progress(nullptr, QStringLiteral("Importing"));
    EXPECT_FALSE(progress.Window()->isVisible());
    EXPECT_EQ(progress.Window()->windowTitle(), QStringLiteral("Importing"));
    progress.SetTotal(5);
    progress.SetText("Converting MIDI data to notation");
    progress.Step();
    progress.Step();
    EXPECT_TRUE(progress.Window()->isVisible());
    EXPECT_EQ(progress.TextLabel()->text(), QStringLiteral("Converting MIDI data to notation"));
    EXPECT_EQ(progress.Bar()->maximum(), 5);
    EXPECT_EQ(progress.Bar()->value(), 2);
    EXPECT_EQ(progress.CancelButton()->text(), QStringLiteral("Cancel"));
}

// A second SetTotal restarts the bar at 0 with the new maximum even after it was full at 3 of 3.
// 0xFB is not a valid UTF-8 byte, so the expected label checks that SetText reads it as one
// code-page character.
TEST(LongTaskProgressDialog, NewTotalStartsTheBarAgainAndTextsAreInTheWindowsCodePage)
{
    TLongTaskProgressDialog progress(nullptr, QStringLiteral("Importing"));
    progress.SetTotal(3);
    progress.Step(3);
    EXPECT_EQ(progress.Bar()->value(), 3);
    progress.SetTotal(10);
    progress.SetText("Formatting Staff: Fl\xFBte");
    EXPECT_EQ(progress.Bar()->maximum(), 10);
    EXPECT_EQ(progress.Bar()->value(), 0);
    EXPECT_EQ(progress.TextLabel()->text(), QString::fromUtf8("Formatting Staff: Fl\u00FBte"));
}

// Without SetTotal the range stays 0 to 0, which QProgressBar draws as a busy indicator rather
// than a fraction.
TEST(LongTaskProgressDialog, WithoutATotalTheBarShowsActivityOnly)
{
    TLongTaskProgressDialog progress(nullptr, QStringLiteral("Working"));
    progress.SetText("Reading");
    EXPECT_EQ(progress.Bar()->minimum(), 0);
    EXPECT_EQ(progress.Bar()->maximum(), 0);
}

struct TCancelCase {
    bool Reply;
    bool Cancelled;
};

class LongTaskProgressCancel : public testing::TestWithParam<TCancelCase> { };

// One click asks once, over the dialog's own window, and the request matches the reply. Either way
// the task may keep stepping from 1 to 2, and the window stays up.
TEST_P(LongTaskProgressCancel, CancelAsksFirstAndOnlyYesRequestsIt)
{
    TLongTaskProgressDialog progress(nullptr, QStringLiteral("Importing"));
    TAnswer answer{GetParam().Reply};
    Answer(progress, answer);
    progress.SetTotal(4);
    progress.Step();
    progress.CancelButton()->click();
    EXPECT_EQ(answer.Asked, 1);
    EXPECT_EQ(answer.AskedOver, progress.Window());
    EXPECT_EQ(progress.IsCancelRequested(), GetParam().Cancelled);
    // The task goes on or stops; the window stays until the task ends.
    progress.Step();
    EXPECT_EQ(progress.Bar()->value(), 2);
    EXPECT_TRUE(progress.Window()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Table, LongTaskProgressCancel,
                         testing::Values(TCancelCase{false, false}, TCancelCase{true, true}));

// A No leaves the dialog ready to ask again. After a Yes the button is disabled and a third press
// asks nothing, so Asked ends at 2.
TEST(LongTaskProgressDialog, NoThenYesCancelsOnTheSecondTry)
{
    TLongTaskProgressDialog progress(nullptr, QStringLiteral("Importing"));
    TAnswer answer;
    Answer(progress, answer);
    progress.SetText("Converting MIDI data to notation");
    progress.CancelPressed();
    EXPECT_FALSE(progress.IsCancelRequested());
    answer.Reply = true;
    progress.CancelPressed();
    EXPECT_TRUE(progress.IsCancelRequested());
    // Once requested there is nothing more to ask.
    progress.CancelPressed();
    EXPECT_EQ(answer.Asked, 2);
    EXPECT_FALSE(progress.CancelButton()->isEnabled());
}

// reject() is what Escape triggers in a QDialog, and close() is the close box. Each asks once, and
// when answered No, neither hides the window nor requests cancelling.
TEST(LongTaskProgressDialog, EscapeAndTheCloseBoxAskTheSameQuestion)
{
    TLongTaskProgressDialog progress(nullptr, QStringLiteral("Importing"));
    TAnswer answer;
    Answer(progress, answer);
    progress.SetText("Converting MIDI data to notation");
    progress.Window()->reject();
    progress.Window()->close();
    EXPECT_EQ(answer.Asked, 2);
    EXPECT_TRUE(progress.Window()->isVisible());
    EXPECT_FALSE(progress.IsCancelRequested());
}

// A click queued while the task runs is taken when the task next asks
// whether to go on.
TEST(LongTaskProgressDialog, QueuedClickIsTakenWhenTheTaskPolls)
{
    TLongTaskProgressDialog progress(nullptr, QStringLiteral("Importing"));
    TAnswer answer{true};
    Answer(progress, answer);
    progress.SetText("Converting MIDI data to notation");
    // The queued click is not delivered until events are processed, so Asked is still 0 on the
    // next line. IsCancelRequested lets pending events through, which runs the click and its
    // question before it answers.
    QMetaObject::invokeMethod(progress.CancelButton(), "click", Qt::QueuedConnection);
    EXPECT_EQ(answer.Asked, 0);
    EXPECT_TRUE(progress.IsCancelRequested());
    EXPECT_EQ(answer.Asked, 1);
}

// The standard question box, answered by a timer.
void AnswerQuestionBox(QMessageBox::StandardButton reply, QString& text, QString& caption)
{
    // A zero-delay single shot fires only once an event loop runs, here the question box's modal
    // loop, so it must be set up before the call that opens the box. It checks that each visible
    // QMessageBox is a question with Yes and No, copies its text and caption into the references,
    // which must outlive that loop, and clicks the reply.
    QTimer::singleShot(0, [reply, &text, &caption] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                text = box->text();
                caption = box->windowTitle();
                EXPECT_EQ(box->icon(), QMessageBox::Question);
                EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
                EXPECT_NE(box->button(QMessageBox::No), nullptr);
                box->button(reply)->click();
            }
        }
    });
}

// The static default question returns true only when Yes is clicked, and it accepts a null parent.
TEST(LongTaskProgressDialog, StandardQuestionAsksAreYouSure)
{
    QString text;
    QString caption;
    AnswerQuestionBox(QMessageBox::No, text, caption);
    EXPECT_FALSE(TLongTaskProgressDialog::AskCancelConfirmation(nullptr));
    EXPECT_EQ(text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(caption, QStringLiteral("Cancel Confirmation"));
    AnswerQuestionBox(QMessageBox::Yes, text, caption);
    EXPECT_TRUE(TLongTaskProgressDialog::AskCancelConfirmation(nullptr));
}

// Without SetConfirmation the dialog falls back to the standard box, so the timer's Yes turns the
// button click into a cancel request.
TEST(LongTaskProgressDialog, DefaultQuestionAnsweredYesCancels)
{
    TLongTaskProgressDialog progress(nullptr, QStringLiteral("Importing"));
    progress.SetText("Converting MIDI data to notation");
    QString text;
    QString caption;
    AnswerQuestionBox(QMessageBox::Yes, text, caption);
    progress.CancelButton()->click();
    EXPECT_TRUE(progress.IsCancelRequested());
    EXPECT_EQ(text, QStringLiteral("Are you sure?"));
}

}   // namespace
