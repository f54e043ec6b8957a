// The settings file "qmplayer.ini" (INI format) in the user's configuration
// directory: the "Options", "Sound" and "FileHistory" sections. Missing
// or unreadable values take their defaults; a failed write is not reported.
#pragma once

#include <QByteArray>
#include <QString>

#include "app/HistoryEntry.h"
#include "app/PlayerOptions.h"
#include "app/dialogs/SoundOptions.h"

class TPlayerSettings {
public:
    static constexpr const char* FileName = "qmplayer.ini";

    // The file in the user's configuration directory.
    static QString DefaultPath();

    explicit TPlayerSettings(const QString& path = DefaultPath()) : Path(path) { }

    const QString& FilePath() const { return Path; }

    void ReadOptions(TPlayerOptions& options) const;
    void WriteOptions(const TPlayerOptions& options) const;
    // The sound set-up; out-of-range numbers are brought into range.
    void ReadSound(TSoundOptions& sound) const;
    void WriteSound(const TSoundOptions& sound) const;
    bool ReadShowStatusBar() const;
    void WriteShowStatusBar(bool shown) const;
    // All THistoryEntry::Count entries, keys "Name1".."Name10", "Title1"..
    void ReadHistory(THistoryEntry* entries) const;
    void WriteHistory(const THistoryEntry* entries) const;
    // The main window's geometry and toolbar state as Qt saves them; empty
    // when none was saved.
    QByteArray ReadWindowGeometry() const;
    QByteArray ReadWindowState() const;
    void WriteWindow(const QByteArray& geometry, const QByteArray& state) const;
    // The folder of the last open or export; empty for none.
    QString ReadLastFolder() const;
    void WriteLastFolder(const QString& folder) const;
    // The zoom the user chose for a song file; 0 when none.
    int ReadZoom(const QString& songPath) const;
    void WriteZoom(const QString& songPath, int zoom) const;

private:
    int ReadInt(const char* section, const char* key, int fallback) const;
    void WriteInt(const char* section, const char* key, int value) const;

    QString Path;
};
