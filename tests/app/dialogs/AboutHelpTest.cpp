/*
 * Checks the About dialog and the help pages held in the Qt resources. The version line depends on
 * the build's pointer size. The help checks walk one fixed topic list: each topic maps to an
 * existing qrc page, and unknown names fall back to the contents page. Every local link resolves,
 * and the contents page links every other topic. Later requests reuse one shared help window,
 * which Quit tears down.
 */
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/HelpWindow.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

TEST(AboutDialog, NamesTheProgramAndTheBuildsWordSize)
{
    // sizeof(void*) is 8 on a 64-bit build and 4 on a 32-bit one.
    const QString expected =
        sizeof(void*) == 8 ? QStringLiteral("Version 1.75.7 (64-bit)") : QStringLiteral("Version 1.75.7 (32-bit)");
    EXPECT_EQ(TAboutDialog::VersionLine(), expected);
    TAboutDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Quavermark Player")));
    EXPECT_TRUE(texts.contains(expected));
}

const char* const Topics[] = {"index",    "opening",  "playing",     "viewing", "options",  "history",
                              "songinfo", "toolbars", "commandline", "keys",    "exporting"};

TEST(HelpWindow, EveryTopicHasItsPage)
{
    for (const char* topic : Topics) {
        const QString url = THelpWindow::TopicUrl(QString::fromLatin1(topic));
        EXPECT_EQ(url, QStringLiteral("qrc:/help/%1.html").arg(QString::fromLatin1(topic)));
        // mid(3) drops "qrc", turning "qrc:/help/x.html" into ":/help/x.html", the resource path
        // form that QFile opens.
        EXPECT_TRUE(QFile::exists(url.mid(3))) << topic;
    }
}

TEST(HelpWindow, UnknownOrEmptyTopicGivesTheContents)
{
    EXPECT_EQ(THelpWindow::TopicUrl(QString()), QStringLiteral("qrc:/help/index.html"));
    EXPECT_EQ(THelpWindow::TopicUrl(QStringLiteral("no-such-topic")), QStringLiteral("qrc:/help/index.html"));
    // A name with "../" counts as unknown and also gives the contents page.
    EXPECT_EQ(THelpWindow::TopicUrl(QStringLiteral("../index")), QStringLiteral("qrc:/help/index.html"));
}

// Every local link of every page leads to a page of the help.
TEST(HelpWindow, LinksBetweenPagesResolve)
{
    // Group 1 captures the link target up to any '#'. Targets holding ':' are excluded, so scheme
    // URLs are not checked, and the optional anchor is ignored.
    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)(#[^\"]*)?\""));
    for (const char* topic : Topics) {
        QFile page(QStringLiteral(":/help/%1.html").arg(QString::fromLatin1(topic)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic;
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << topic;
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + target))
                << topic << " links " << target.toStdString();
        }
    }
}

TEST(HelpWindow, ContentsListsTheTopics)
{
    QFile page(QStringLiteral(":/help/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* topic : Topics) {
        if (std::string_view(topic) != "index") {
            EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1.html\"").arg(QString::fromLatin1(topic)))) << topic;
        }
    }
}

TEST(HelpWindow, OneWindowShowsTheLastRequestedTopic)
{
    THelpWindow::ShowContents(nullptr);
    QWidget* first = THelpWindow::Window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(THelpWindow::Browser()->source().toString(), QStringLiteral("qrc:/help/index.html"));
    EXPECT_FALSE(THelpWindow::Browser()->toPlainText().isEmpty());
    THelpWindow::ShowTopic(nullptr, QStringLiteral("keys"));
    EXPECT_EQ(THelpWindow::Window(), first);
    EXPECT_EQ(THelpWindow::Browser()->source().toString(), QStringLiteral("qrc:/help/keys.html"));
    THelpWindow::Quit();
    EXPECT_EQ(THelpWindow::Window(), nullptr);
    // A second Quit with no window open must be harmless.
    THelpWindow::Quit();
}

}   // namespace
