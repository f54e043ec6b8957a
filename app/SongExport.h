// The File > Export formats: MIDI, WAV, PNG and SVG pictures of the whole
// band, MusicXML. Every export writes a temporary file in the target's
// folder and renames it into place, so that a failed or cancelled export
// leaves no partial file and an existing file stays as it was.
#pragma once

#include <QString>
#include <functional>

class TMusicScore;
class TSongSession;
struct TClientTextHeights;

enum class TExportKind { Midi, Wav, Png, Svg, MusicXml };

struct TExportFormat {
    TExportKind Kind;
    const char* Title;    // "Export MIDI"
    const char* Suffix;   // "mid"
    const char* Filter;   // the save dialog's filter
};

const TExportFormat& ExportFormatOf(TExportKind kind);

// The file name the save dialog offers: the song file's name (else its
// title, else "score") with the format's suffix.
QString SuggestedExportName(const QString& songPath, const QString& title, TExportKind kind);

// Runs write(tempPath, error) and renames the result to path; on failure the
// temporary file is removed and error says why.
bool WriteThroughTempFile(const QString& path, const std::function<bool(const QString&, QString*)>& write,
                          QString* error);

// The whole band (every bar, not only the part the window shows) with the
// title, author and copyright lines, as a PNG or SVG picture.
bool WriteBandPicture(TMusicScore& score, const TClientTextHeights& heights, const QString& path, bool svg,
                      QString* error);

// progress(fraction) returns false to cancel (WAV only; may be empty).
bool ExportSong(TSongSession& session, TExportKind kind, const QString& path, const TClientTextHeights& heights,
                const std::function<bool(double)>& progress, QString* error);
