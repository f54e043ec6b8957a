// The pictures of the README and the help: the main window with a song, the
// message of a cut-short file and the Options dialog, drawn by the program
// itself (build/release/tests/pictures/). Run under xvfb-run with
// QT_QPA_PLATFORM=xcb to make them as a desktop shows them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

#include "AppTestFixture.h"
#include "AppTestSongs.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/dialogs/PlayerSound.h"
#include "app/dialogs/SessionSoundSource.h"
#include "uikit/StaticScoreView.h"

namespace {

class HelpPicturesTest : public AppTest {
protected:
    QString Picture(const char* name)
    {
        const QString folder = QStringLiteral(QM_TEST_OUTPUT_DIR "/pictures");
        QDir().mkpath(folder);
        return folder + u'/' + QString::fromLatin1(name);
    }
    // The picture is of the right size and not of one colour.
    static void ExpectDrawn(const QString& path, QSize least)
    {
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_GE(image.width(), least.width());
        EXPECT_GE(image.height(), least.height());
        const QRgb first = image.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != first;
        EXPECT_TRUE(varied) << path.toStdString();
    }
};

TEST_F(HelpPicturesTest, MainWindowErrorBoxAndOptions)
{
    // The built-in synthesizer, as a user has it (nothing plays here).
    StartApp({}, 800, false);
    TQMPlayerFrame* frame = App->Frame();
    frame->resize(900, 520);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_TRUE(App->Client()->OpenSong(Example("greensleeves.qms")));
    QCoreApplication::processEvents();
    const QString window = Picture("main-window.png");
    ASSERT_TRUE(frame->grab().save(window));
    ExpectDrawn(window, QSize(600, 400));
    // File > Export > PNG Picture: the whole band.
    const QString band = Picture("exported-band.png");
    ASSERT_TRUE(frame->ExportTo(TExportKind::Png, band));
    // Wider than the window shows it: the band runs to the song's last bar.
    ExpectDrawn(band, QSize(App->Client()->View()->width() + 1, 150));

    // A song file that lost its end on the way.
    const QString song = TempFile(QStringLiteral("greensleeves.qms"));
    QFile full(Example("greensleeves.qms"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    ASSERT_TRUE(WriteBytes(song, bytes.left(bytes.size() * 2 / 3)));
    EXPECT_FALSE(App->Client()->OpenSong(song));
    ASSERT_EQ(Messages.Messages.size(), 1u);
    // As the program's message boxes show it.
    QMessageBox box(QMessageBox::NoIcon, Messages.Messages[0].Caption, Messages.Messages[0].Text, QMessageBox::Ok,
                    frame);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QString error = Picture("error-cut-short.png");
    ASSERT_TRUE(box.grab().save(error));
    ExpectDrawn(error, QSize(200, 80));
    box.hide();

    TSessionSoundSource source(App->Session(), App->Sound().OutputOverride());
    TSoundOptions sound = App->Sound().Options();
    TOptionsDialog options(frame, App->Options(), sound, source);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    const QString dialog = Picture("options.png");
    ASSERT_TRUE(options.grab().save(dialog));
    ExpectDrawn(dialog, QSize(250, 150));
    auto* pages = options.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QString soundPage = Picture("options-sound.png");
    ASSERT_TRUE(options.grab().save(soundPage));
    ExpectDrawn(soundPage, QSize(250, 150));
}

}   // namespace
