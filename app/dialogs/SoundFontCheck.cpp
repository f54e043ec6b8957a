/*
 * Checks a soundfont path step by step and returns the first problem found as a sentence, or an
 * empty string when the file passes every step. A file longer than its RIFF size says is accepted.
 */
#include "app/dialogs/SoundFontCheck.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

QString CheckSoundFontFile(const QString& path)
{
    const QFileInfo info(path);
    const QString name = QDir::toNativeSeparators(path);
    if (!info.exists())
        return QStringLiteral("The soundfont \"%1\" does not exist.").arg(name);
    if (info.isDir())
        return QStringLiteral("\"%1\" is a folder, not a soundfont file.").arg(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The soundfont \"%1\" cannot be read: %2.").arg(name, file.errorString());
    const QByteArray head = file.read(12);
    // The first 12 bytes hold "RIFF", a 4-byte little-endian size and the form "sfbk".
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "sfbk")
        return QStringLiteral("\"%1\" is not a soundfont.").arg(name);
    // The RIFF size covers the rest of the file; a shorter file was cut off.
    const quint32 riffSize = qFromLittleEndian<quint32>(head.constData() + 4);
    // Counted in 64 bits so a size near 4 GiB cannot wrap; a size of 1000 needs a file of at least
    // 1008 bytes.
    if (quint64(riffSize) + 8 > quint64(info.size()))
        return QStringLiteral("The soundfont \"%1\" is incomplete (the file was cut short).").arg(name);
    return {};
}
