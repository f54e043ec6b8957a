// Loading of the music font as an application font.
#include "platform/qt/MusicFontLoader.h"

#include "platform/qt/QtDeviceContext.h"
#include "render/MusicFontMetrics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

// Absolute path of the file this process added as the music font; empty until a candidate loads.
QString& LoadedFile()
{
    static QString file;
    return file;
}

// Case-insensitive check over every family the font database knows, whether installed or added by
// this process.
bool FamilyAvailable()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(QLatin1String(MusicFontFaceName), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// QFontDatabase needs a GUI application; a plain QCoreApplication, or none at all, makes the
// loader give up.
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}   // namespace

// Search order is the environment variable's path, paths beside the executable, then build and
// install paths set at compile time.
QStringList MusicFontCandidates()
{
    QStringList out;
    const QString env = qEnvironmentVariable(MusicFontPathVariable);
    if (!env.isEmpty())
        out << env;
    if (QCoreApplication::instance()) {
        const QDir app(QCoreApplication::applicationDirPath());
#ifdef QM_MUSIC_FONT_RELATIVE
        out << QDir::cleanPath(app.filePath(QStringLiteral(QM_MUSIC_FONT_RELATIVE)));
#endif
        out << app.filePath(QStringLiteral("qmsv15.otf"));
    }
#ifdef QM_MUSIC_FONT_BUILD_PATH
    out << QStringLiteral(QM_MUSIC_FONT_BUILD_PATH);
#endif
#ifdef QM_MUSIC_FONT_INSTALL_PATH
    out << QStringLiteral(QM_MUSIC_FONT_INSTALL_PATH);
#endif
    // removeDuplicates keeps the first occurrence, so the search order is preserved.
    out.removeDuplicates();
    return out;
}

bool LoadMusicFont()
{
    if (!HaveGuiApplication())
        return false;
    // Once a file is loaded, or the family is already present, nothing more is added; the result
    // still reflects whether the family is present now.
    if (!LoadedFile().isEmpty() || FamilyAvailable())
        return FamilyAvailable();
    for (const QString& path : MusicFontCandidates()) {
        if (!QFileInfo(path).isFile())
            continue;
        // A negative id means Qt could not load the file.
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A file is kept only if it provides the expected family; otherwise it is removed again,
        // so unrelated fonts do not stay registered.
        if (families.contains(QLatin1String(MusicFontFaceName), Qt::CaseInsensitive)) {
            LoadedFile() = QFileInfo(path).absoluteFilePath();
            return true;
        }
        QFontDatabase::removeApplicationFont(id);
    }
    // No candidate provided the family, so the database is checked once more.
    return FamilyAvailable();
}

QString LoadedMusicFontFile() { return LoadedFile(); }

// Stricter than LoadMusicFont: it creates a font by the face name and checks that the face
// actually selected is the music face, comparing at most 32 characters.
bool IsMusicFontInstalled()
{
    if (!LoadMusicFont())
        return false;
    TQtDeviceContext dc;
    TLogFont desc;
    desc.SetFaceName(MusicFontFaceName);
    // A negative height asks for a 10-pixel em rather than a 10-pixel cell.
    desc.Height = -10;
    desc.OutPrecision = OutPrecisionTrueTypeOnly;
    const auto font = dc.CreateFont(desc);
    dc.SelectFont(font.get());
    const QString face = QString::fromStdString(dc.GetTextFace()).left(32);
    // The font is deselected before the font object goes out of scope.
    dc.SelectFont(nullptr);
    return face.compare(QLatin1String(MusicFontFaceName), Qt::CaseInsensitive) == 0;
}
