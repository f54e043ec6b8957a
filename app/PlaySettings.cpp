/*
 * Reads and writes the player's settings in one INI file through QSettings. Every call opens its
 * own QSettings on the stored path, and each write ends with sync, so values are on disk when the
 * call returns and nothing is cached between calls. Keys are built as "Section/Key", which the INI
 * format stores under a [Section] group. Numbers are stored as text and read back leniently,
 * falling back to defaults or clamped. File names go through the local 8-bit encoding and titles
 * through the ANSI conversion.
 */
#include "app/PlaySettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

#include "platform/qt/AnsiText.h"

namespace {

QString Key(const char* section, const char* key)
{
    return QString::fromLatin1(section) + u'/' + QString::fromLatin1(key);
}

// Numbered keys for the history: ("FileHistory", "Name", 3) gives "FileHistory/Name3".
QString Key(const char* section, const char* stem, int n)
{
    return QString::fromLatin1(section) + u'/' + QString::fromLatin1(stem) + QString::number(n);
}

// Paths do not make good keys (slashes are groups): a hash of the path.
QString ZoomKey(const QString& songPath)
{
    // Takes the first 16 hex digits of the SHA-1 of the UTF-8 path, so each song path maps to one
    // flat key under "Zoom". The same path always gives the same key.
    const QByteArray hash = QCryptographicHash::hash(songPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("Zoom/") + QString::fromLatin1(hash);
}

}   // namespace

QString TPlayerSettings::DefaultPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a writable configuration folder, the file goes in the home folder.
    if (dir.isEmpty())
        dir = QDir::homePath();
    return dir + u'/' + QString::fromLatin1(FileName);
}

int TPlayerSettings::ReadInt(const char* section, const char* key, int fallback) const
{
    QSettings settings(Path, QSettings::IniFormat);
    bool ok = false;
    // Blanks around the number are allowed; " 7 " gives 7. A missing or non-numeric value such as
    // "x" returns the fallback.
    const int value = settings.value(Key(section, key)).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void TPlayerSettings::WriteInt(const char* section, const char* key, int value) const
{
    QSettings settings(Path, QSettings::IniFormat);
    settings.setValue(Key(section, key), QString::number(value));
    settings.sync();
}

void TPlayerSettings::ReadOptions(TPlayerOptions& options) const
{
    // Any non-zero number counts as on and is written back as 1.
    options.AutoPlay = ReadInt("Options", "AutoPlay", 0) != 0 ? 1 : 0;
    options.AutoRepeat = ReadInt("Options", "AutoRepeat", 0) != 0 ? 1 : 0;
}

void TPlayerSettings::WriteOptions(const TPlayerOptions& options) const
{
    QSettings settings(Path, QSettings::IniFormat);
    settings.setValue(Key("Options", "AutoPlay"), QString::number(options.AutoPlay));
    settings.setValue(Key("Options", "AutoRepeat"), QString::number(options.AutoRepeat));
    settings.sync();
}

void TPlayerSettings::ReadSound(TSoundOptions& sound) const
{
    QSettings settings(Path, QSettings::IniFormat);
    const TSoundOptions defaults;
    sound.Output = settings.value(Key("Sound", "Output")).toString().trimmed().toLocal8Bit().toStdString();
    sound.SoundFont = settings.value(Key("Sound", "SoundFont")).toString().trimmed().toLocal8Bit().toStdString();
    const QString driver = settings.value(Key("Sound", "Driver")).toString().trimmed().toLower();
    // The driver name is lower-cased; an empty entry keeps the default driver.
    sound.Driver = driver.isEmpty() ? defaults.Driver : driver.toStdString();
    // A negative buffer size becomes 0 and a too-large one MaxBufferFrames. The volume is kept
    // between MinVolumePercent and MaxVolumePercent.
    sound.BufferFrames =
        std::clamp(ReadInt("Sound", "BufferFrames", defaults.BufferFrames), 0, TSoundOptions::MaxBufferFrames);
    sound.MasterVolumePercent = std::clamp(ReadInt("Sound", "MasterVolume", defaults.MasterVolumePercent),
                                           TSoundOptions::MinVolumePercent, TSoundOptions::MaxVolumePercent);
}

void TPlayerSettings::WriteSound(const TSoundOptions& sound) const
{
    QSettings settings(Path, QSettings::IniFormat);
    settings.setValue(Key("Sound", "Output"), QString::fromLocal8Bit(sound.Output.c_str()));
    settings.setValue(Key("Sound", "SoundFont"), QString::fromLocal8Bit(sound.SoundFont.c_str()));
    settings.setValue(Key("Sound", "Driver"), QString::fromStdString(sound.Driver));
    settings.setValue(Key("Sound", "BufferFrames"), QString::number(sound.BufferFrames));
    settings.setValue(Key("Sound", "MasterVolume"), QString::number(sound.MasterVolumePercent));
    settings.sync();
}

// A missing value means shown, since the default is 1.
bool TPlayerSettings::ReadShowStatusBar() const { return ReadInt("Options", "ShowStatusBar", 1) != 0; }

void TPlayerSettings::WriteShowStatusBar(bool shown) const { WriteInt("Options", "ShowStatusBar", shown ? 1 : 0); }

void TPlayerSettings::ReadHistory(THistoryEntry* entries) const
{
    QSettings settings(Path, QSettings::IniFormat);
    // Keys count from 1 and the array from 0, so entry 0 is Name1 and Title1. A missing key reads
    // as an empty string.
    for (int i = 1; i <= THistoryEntry::Count; ++i) {
        THistoryEntry& e = entries[i - 1];
        const QString title = settings.value(Key("FileHistory", "Title", i)).toString();
        const QString name = settings.value(Key("FileHistory", "Name", i)).toString();
        THistoryEntry::CopyText(e.Title, QStringToAnsi(title));
        THistoryEntry::CopyText(e.Name, name.toLocal8Bit().toStdString());
    }
}

void TPlayerSettings::WriteHistory(const THistoryEntry* entries) const
{
    QSettings settings(Path, QSettings::IniFormat);
    for (int i = 1; i <= THistoryEntry::Count; ++i) {
        const THistoryEntry& e = entries[i - 1];
        // All Count slots are written, free ones too, so a shorter history overwrites a longer one
        // stored before.
        settings.setValue(Key("FileHistory", "Name", i), QString::fromLocal8Bit(e.Name));
        settings.setValue(Key("FileHistory", "Title", i), AnsiToQString(e.Title));
    }
    settings.sync();
}

QByteArray TPlayerSettings::ReadWindowGeometry() const
{
    QSettings settings(Path, QSettings::IniFormat);
    // Stored as Base64 text; a missing key gives an empty array.
    return QByteArray::fromBase64(settings.value(Key("Window", "Geometry")).toString().toLatin1());
}

QByteArray TPlayerSettings::ReadWindowState() const
{
    QSettings settings(Path, QSettings::IniFormat);
    return QByteArray::fromBase64(settings.value(Key("Window", "State")).toString().toLatin1());
}

void TPlayerSettings::WriteWindow(const QByteArray& geometry, const QByteArray& state) const
{
    QSettings settings(Path, QSettings::IniFormat);
    settings.setValue(Key("Window", "Geometry"), QString::fromLatin1(geometry.toBase64()));
    settings.setValue(Key("Window", "State"), QString::fromLatin1(state.toBase64()));
    settings.sync();
}

QString TPlayerSettings::ReadLastFolder() const
{
    QSettings settings(Path, QSettings::IniFormat);
    return settings.value(Key("Window", "LastFolder")).toString();
}

void TPlayerSettings::WriteLastFolder(const QString& folder) const
{
    QSettings settings(Path, QSettings::IniFormat);
    settings.setValue(Key("Window", "LastFolder"), folder);
    settings.sync();
}

int TPlayerSettings::ReadZoom(const QString& songPath) const
{
    QSettings settings(Path, QSettings::IniFormat);
    bool ok = false;
    const int zoom = settings.value(ZoomKey(songPath)).toString().toInt(&ok);
    // Zero, negative or non-numeric zooms read as 0, meaning none chosen.
    return ok && zoom > 0 ? zoom : 0;
}

void TPlayerSettings::WriteZoom(const QString& songPath, int zoom) const
{
    QSettings settings(Path, QSettings::IniFormat);
    settings.setValue(ZoomKey(songPath), QString::number(zoom));
    settings.sync();
}
