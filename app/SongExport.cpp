/*
 * Implements the export commands: a format table looked up by kind, a suggested file name, and a
 * write-then-rename helper that every export goes through. ExportSong first checks that a score is
 * loaded, then dispatches by kind. MIDI, MusicXML and WAV each wrap a writer in a lambda that
 * writes to the temporary path and turns its error text into the message. Pictures go through
 * WriteBandPicture, which lays the whole band out once to measure it, sizes the picture from that,
 * then paints it. The caller's error string is set only on failure.
 */
#include "app/SongExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "model/MusicScore.h"
#include "musicxml/MusicXmlExport.h"
#include "platform/qt/QtDeviceContext.h"
#include "render/ScoreDrawInfo.h"
#include "render/ScoreViewState.h"
#include "render/StaffColorHandles.h"
#include "session/SongSession.h"
#include "uikit/ClientAreaPainter.h"
#include "uikit/SongTextLines.h"

namespace {

// ExportFormatOf searches this table by Kind and falls back to the first row, so a kind without a
// row gets the MIDI entry.
const TExportFormat Formats[] = {
    {TExportKind::Midi, "Export MIDI", "mid", "MIDI files (*.mid)"},
    {TExportKind::Wav, "Export WAV", "wav", "WAV sound files (*.wav)"},
    {TExportKind::Png, "Export PNG Picture", "png", "PNG pictures (*.png)"},
    {TExportKind::Svg, "Export SVG Picture", "svg", "SVG pictures (*.svg)"},
    {TExportKind::MusicXml, "Export MusicXML", "musicxml", "MusicXML files (*.musicxml *.xml)"},
};

// A PNG wider than this cannot be made (and would not be useful).
constexpr int PictureWidthLimit = 32000;
// Laid out with this much room, the band holds every bar it can.
constexpr int LayoutRoom = 1 << 24;

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}   // namespace

const TExportFormat& ExportFormatOf(TExportKind kind)
{
    for (const TExportFormat& f : Formats)
        if (f.Kind == kind)
            return f;
    return Formats[0];
}

QString SuggestedExportName(const QString& songPath, const QString& title, TExportKind kind)
{
    // completeBaseName drops only the last suffix, so "song.v2.qms" gives "song.v2". An unsaved
    // song uses its trimmed title, with slashes replaced so that a title like "A/B" gives
    // "A-B.mid" rather than a path.
    QString name = songPath.isEmpty() ? title.trimmed() : QFileInfo(songPath).completeBaseName();
    name.replace(u'/', u'-');
    if (name.isEmpty())
        name = QStringLiteral("score");
    return name + u'.' + QString::fromLatin1(ExportFormatOf(kind).Suffix);
}

bool WriteThroughTempFile(const QString& path, const std::function<bool(const QString&, QString*)>& write,
                          QString* error)
{
    // The writer's message is collected here, so the writer always gets a non-null pointer even
    // when the caller passes no error string.
    QString why;
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    // Both checks come before the writer runs, so nothing is written for a target that cannot be
    // replaced.
    if (!folder.exists()) {
        if (error)
            *error = QStringLiteral("The folder %1 does not exist.").arg(folder.path());
        return false;
    }
    if (target.isDir()) {
        if (error)
            *error = QStringLiteral("%1 is a folder.").arg(path);
        return false;
    }
    // The hidden temporary sits in the target's own folder and carries the process id, so two
    // running players exporting to the same target never share one: /tmp/a.png is written as
    // /tmp/.a.png.1234.part.
    const QString temp = folder.filePath(QStringLiteral(".%1.%2.part").arg(target.fileName()).arg(::getpid()));
    bool ok = write(temp, &why);
    // Messages name the file the user chose.
    why.replace(temp, path);
    // A writer that reports success without leaving a file counts as a failure, so rename is never
    // tried on a missing source.
    if (ok && !QFileInfo::exists(temp)) {
        ok = false;
        if (why.isEmpty())
            why = QStringLiteral("The folder %1 cannot be written to.").arg(folder.path());
    }
    // Because the temporary is in the same folder, rename replaces an existing target in one step.
    // errno is read right after the failing call, before anything else can change it.
    if (ok &&
        std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
            0) {
        ok = false;
        why = QStringLiteral("The file cannot be put in place: %1.").arg(ErrnoText(errno));
    }
    if (!ok) {
        // Every failure, including a rename that fails after a complete write, removes the
        // temporary. A generic message is used when the writer gave no reason.
        QFile::remove(temp);
        if (error)
            *error = why.isEmpty() ? QStringLiteral("The file could not be written.") : why;
    }
    return ok;
}

bool WriteBandPicture(TMusicScore& score, const TClientTextHeights& heights, const QString& path, bool svg,
                      QString* error)
{
    const TSongTextLines lines(score, heights);
    TQtDeviceContext screenDC;
    TStaffColorHandles colors;
    TNullViewHost host;
    // First laid out with all the room there is, to measure the band.
    TScoreViewState view(&score, &colors, &screenDC, LayoutRoom, 2000);
    view.SetHost(&host);
    view.SetShowNames(true);
    view.SetScore(&score);
    view.HideHiddenGroups();
    const TScoreDrawInfo& band = view.DrawInfo();
    // The band's width is the largest x reached by any staff, taken at the position past its last
    // record. Staves that return null are skipped.
    int bandWidth = 0;
    for (int i = 0; i < band.StaffCount(); ++i) {
        const TStaffDrawInfo* staff = band.StaffInfo(i);
        if (staff)
            bandWidth = std::max(bandWidth, staff->RecordX(staff->GetRecordCount()));
    }
    const int space = view.StaffSpace();
    // Two staff spaces of room are added to the view's x offset and the band, with a floor of 200
    // pixels for a tiny score. For example, offset 40, band 1000 and space 8 give 1056.
    const int width = std::max(200, view.GetXOffset() + bandWidth + 2 * space);
    const int bandHeight = band.TotalHeight() + 2 * space;
    const QSize probe(width, 1000);
    // The text's height is what ViewRect takes away from a 1000-pixel probe. If it leaves 880 for
    // the band, the text needs 120, and the picture is bandHeight + 120 tall.
    const int textHeight = probe.height() - lines.ViewRect(probe).height();
    const QSize size(width, bandHeight + textHeight);
    // Only PNG is limited; a band that is too wide is refused before any file is touched.
    if (!svg && width > PictureWidthLimit) {
        if (error)
            *error = QStringLiteral("The band is %1 pixels wide, more than a PNG picture can hold (%2). Export an SVG "
                                    "picture or zoom out.")
                         .arg(width)
                         .arg(PictureWidthLimit);
        return false;
    }
    const QRect area = lines.ViewRect(size);
    // The view gets the band's share of the final size, so its layout matches the area
    // PaintClientArea paints.
    view.Resize(area.width(), area.height());

    return WriteThroughTempFile(
        path,
        [&](const QString& temp, QString* why) {
            if (svg) {
                QSvgGenerator generator;
                generator.setFileName(temp);
                generator.setSize(size);
                generator.setViewBox(QRect(QPoint(0, 0), size));
                generator.setTitle(lines.Title());
                generator.setDescription(QStringLiteral("Score band"));
                QPainter painter;
                if (!painter.begin(&generator)) {
                    *why = QStringLiteral("The SVG file cannot be created.");
                    return false;
                }
                PaintClientArea(painter, size, lines, view);
                // The end of painting is checked because the SVG output is completed there.
                if (!painter.end()) {
                    *why = QStringLiteral("The SVG file could not be written.");
                    return false;
                }
                return true;
            }
            QImage image(size, QImage::Format_RGB32);
            // A picture this size may not fit in memory; QImage is then null, and that is reported
            // instead of painting.
            if (image.isNull()) {
                *why = QStringLiteral("There is not enough memory for a picture of %1 x %2 pixels.")
                           .arg(size.width())
                           .arg(size.height());
                return false;
            }
            // The image is filled first because a new RGB32 QImage holds uninitialised pixels.
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                PaintClientArea(painter, size, lines, view);
            }
            if (!image.save(temp, "PNG")) {
                *why = QStringLiteral("The PNG file could not be written.");
                return false;
            }
            return true;
        },
        error);
}

bool ExportSong(TSongSession& session, TExportKind kind, const QString& path, const TClientTextHeights& heights,
                const std::function<bool(double)>& progress, QString* error)
{
    TMusicScore* score = session.Score();
    if (!score) {
        if (error)
            *error = QStringLiteral("There is no song to export. Open a song first.");
        return false;
    }
    switch (kind) {
    case TExportKind::Png:
    case TExportKind::Svg: return WriteBandPicture(*score, heights, path, kind == TExportKind::Svg, error);
    case TExportKind::Midi:
        return WriteThroughTempFile(
            path,
            [&](const QString& temp, QString* why) {
                std::string text;
                if (session.ExportMidi(QFile::encodeName(temp).toStdString(), &text))
                    return true;
                *why = QString::fromLocal8Bit(text.c_str());
                return false;
            },
            error);
    case TExportKind::MusicXml:
        return WriteThroughTempFile(
            path,
            [&](const QString& temp, QString* why) {
                std::string text;
                if (ExportMusicXml(*score, QFile::encodeName(temp).toStdString(), &text))
                    return true;
                *why = QString::fromLocal8Bit(text.c_str());
                return false;
            },
            error);
    case TExportKind::Wav: {
        // The progress wrapper sets this flag, so a render stopped by the user gets a plain
        // "cancelled" message instead of the renderer's own error text.
        bool cancelled = false;
        const bool ok = WriteThroughTempFile(
            path,
            [&](const QString& temp, QString* why) {
                TOfflineRenderRequest request;
                request.WavPath = QFile::encodeName(temp).toStdString();
                // With no progress callback, Progress is left unset in the request.
                if (progress)
                    request.Progress = [&](double fraction) {
                        if (progress(fraction))
                            return true;
                        cancelled = true;
                        return false;
                    };
                const TOfflineRenderResult result = session.RenderWav(request);
                if (result.Ok)
                    return true;
                *why = cancelled ? QStringLiteral("The export was cancelled.")
                                 : QString::fromLocal8Bit(result.Error.c_str());
                return false;
            },
            error);
        return ok;
    }
    }
    // Reached only for a kind value outside the enumeration.
    return false;
}
