// snapshot FILE OUT.png|OUT.svg [--width W] [--height H] [--zoom N] [--at TICKS]
#include "SnapshotCommand.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSvgGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tools/cli/CliCommon.h"
#include "platform/qt/MusicFontLoader.h"
#include "platform/qt/QtDeviceContext.h"
#include "render/ScoreViewState.h"
#include "render/StaffColorHandles.h"
#include "uikit/ClientAreaPainter.h"
#include "uikit/SongTextLines.h"

namespace {

// Returns the text from the last dot on, with ASCII letters lowered, so "Out.PNG" gives ".png".
// For "a.b/out" it gives ".b/out", which the caller then rejects.
std::string LowerExtension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = path.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

}   // namespace

int RunSnapshot(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    // Starts as ExitUsage, so a failed argument split ends with the usage status.
    int exitCode = ExitUsage;
    if (!SplitCliArgs(args, TCliViewArgs::Names(), positional, options, exitCode))
        return exitCode;
    if (positional.size() != 2)
        return CliUsageError("snapshot needs FILE and OUT.png or OUT.svg");
    TCliViewArgs viewArgs;
    if (!ParseCliViewArgs(options, viewArgs, exitCode))
        return exitCode;
    const int width = viewArgs.Width, height = viewArgs.Height, zoom = viewArgs.Zoom, at = viewArgs.At;
    const std::string& file = positional[0];
    const std::string& out = positional[1];
    const std::string ext = LowerExtension(out);
    if (ext != ".png" && ext != ".svg")
        return CliUsageError("OUT must end in .png or .svg");

    // As the player's view shows the song.
    TCliSong song;
    // Set before loading so the song is prepared in batch mode and for the view, as the options
    // name it.
    song.Session.SetOptions(TSessionOptions{.Batch = true, .ForView = true});
    if (!LoadCliSong(file, song))
        return song.ExitCode;
    TMusicScore* score = song.Score();

    // Uses the offscreen platform unless the user chose one, so no display is needed. It must be
    // set before QGuiApplication is constructed.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QGuiApplication keeps references to argc and argv, which must stay valid
    // while it exists.
    static int argc = 1;
    static char name[] = "qmplayer-cli";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    if (!LoadMusicFont()) {
        std::fprintf(stderr, "qmplayer-cli: the music font QMSV15 cannot be found\n");
        return ExitOther;
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Text heights follow the primary screen's height, or 1080 when there is no screen.
    const TClientTextHeights heights =
        TClientTextHeights::FromScreenHeight(screen ? screen->geometry().height() : 1080);
    const TSongTextLines lines(*score, heights);
    const QSize size(width, height);
    const QRect area = lines.ViewRect(size);

    TQtDeviceContext screenDC;
    TStaffColorHandles colors;
    TNullViewHost host;
    TScoreViewState view(score, &colors, &screenDC, area.width(), area.height());
    view.SetHost(&host);
    view.SetShowNames(true);
    view.SetScore(score);
    view.HideHiddenGroups();
    if (zoom > 0)
        view.SetZoom(zoom);
    if (at > 0)
        view.MoveToTime(at);

    bool written = false;
    if (ext == ".png") {
        // At the screen's pixel density (QT_SCALE_FACTOR), drawn sharp.
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        // The image is allocated in device pixels but painted in logical units; for example,
        // 800x600 at ratio 2 allocates 1600x1200.
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        {
            // The painter lives in its own scope, so it has finished with the image before save
            // runs.
            QPainter painter(&image);
            PaintClientArea(painter, size, lines, view);
        }
        written = image.save(QString::fromLocal8Bit(out.c_str()), "PNG");
    } else {
        QSvgGenerator svg;
        svg.setFileName(QString::fromLocal8Bit(out.c_str()));
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(lines.Title());
        QPainter painter;
        if (painter.begin(&svg)) {
            PaintClientArea(painter, size, lines, view);
            // painter.end() reports whether the SVG output could be completed; its result is the
            // written status.
            written = painter.end();
        }
    }
    if (!written) {
        std::fprintf(stderr, "qmplayer-cli: cannot write %s\n", out.c_str());
        return ExitOther;
    }
    return song.ExitCode;
}
