/*
 * Opens a Standard MIDI File or stream as a score and fills the play buffer. The data is read into
 * a TSMFData, then refused when the reader passes its event limit, finds no tracks, or when an
 * estimate of the score's items exceeds MaxImportItems. Otherwise it is converted to a score,
 * titled from the file name when it has no title, stripped of its last staff, given display
 * settings, and the play buffer is merged from the tracks. Every outcome sets a status in the
 * result, with a message for the refusals. A ".kar" name selects text events as lyrics; any other
 * name selects lyric events.
 */
#include "smfimport/OpenMidiFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "fileio/QKXFStream.h"
#include "model/LongTaskProgress.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "perform/MidiFileBuf.h"
#include "smfimport/ConvertToScore.h"
#include "smfimport/ImportInstructions.h"
#include "smfimport/PlayBufferFromTracks.h"
#include "smfimport/SMFImport.h"

namespace {

constexpr int ImportedZoom = 6;
constexpr int BoxedMeasureNumbers = 3;
constexpr int ImportedMeasureInterval = 3;
// One 4/4 bar in ticks, used only by the size estimate.
constexpr int ImportBarTicks = 768;

// The file's name without folder and extension.
void TitleFromName(const char* name, char* title, int size)
{
    // The base name starts after the last slash or backslash, and the extension is looked for only
    // in it: "songs/a.b/tune.mid" gives "tune".
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    size_t n = std::strlen(base);
    if (const char* dot = std::strrchr(base, '.'))
        n = size_t(dot - base);
    // The title is cut to size - 1 characters and always terminated.
    n = std::min(n, size_t(size - 1));
    std::memcpy(title, base, n);
    title[n] = 0;
}

}   // namespace

long long LeastImportItems(const TSMFData& data, const TSMFImportInstructionList& instructions, int32_t& bars,
                           int lyricMode, int* staves)
{
    // end becomes the latest event or lyric time in any track.
    int32_t end = 0;
    // One staff per instruction, plus one per track that has lyrics in this mode.
    long long count = (long long)instructions.size();
    for (int t = 0; t < data.TrackCount(); ++t) {
        TSMFTrackData& track = *data.Track(t);
        const TMidiFileBuf& events = track.Events;
        if (events.EventCount() > 0)
            end = std::max(end, events.EventAt(events.EventCount() - 1).Time);
        if (!track.HasLyrics(lyricMode))
            continue;
        ++count;
        int32_t time = 0;
        char text[TSMFTrackData::LyricSize];
        track.RewindTexts();
        while (track.NextLyric(lyricMode, time, text))
            end = std::max(end, time);
        // Rewinds so the conversion reads the lyrics from the start.
        track.RewindTexts();
    }
    // Whole 4/4 bars plus one: an end at tick 1600 gives 1600 / 768 = 2, so 3 bars.
    bars = end / ImportBarTicks + 1;
    if (staves)
        *staves = int(count);
    // Each staff needs bars + 1 items, capped at the staff limit. Three staves of 3 bars give 4 *
    // 3 = 12.
    return std::min<long long>(TMusicStaff::StaffItemLimit, bars + 1LL) * count;
}

namespace {

std::string TooLargeMessage(const char* path, const std::string& what)
{
    return std::string("File: ") + (path ? path : "") + "\nThis MIDI file " + what +
        ", more than this program imports.";
}

}   // namespace

int LyricModeForPath(const char* path)
{
    const size_t n = path ? std::strlen(path) : 0;
    // Checks the last four characters without regard to case, so "song.KaR" reads text events.
    if (n >= 4) {
        const char* ext = path + n - 4;
        if (ext[0] == '.' && std::toupper((unsigned char)ext[1]) == 'K' && std::toupper((unsigned char)ext[2]) == 'A' &&
            std::toupper((unsigned char)ext[3]) == 'R')
            return LyricsFromTextEvents;
    }
    return LyricsFromLyricEvents;
}

std::string MidiOpenFailureMessage(const char* path)
{
    return std::string("File: ") + (path ? path : "") +
        "\nThis file failed to open. It either does not exist, is in use by another program, or is protected by "
        "the operating system.";
}

std::string MidiNotReadableMessage(const char* path)
{
    return std::string("File: ") + (path ? path : "") + "\nThis file holds no MIDI data that this program can read.";
}

std::unique_ptr<TMusicScore> OpenMidiStream(TQKXStream& source, const char* name, TMidiFileBuf& playBuffer,
                                            TLongTaskProgress* progress, TMidiOpenResult* result)
{
    TMidiOpenResult local;
    TMidiOpenResult& r = result ? *result : local;
    // Clears a caller's result so no field from an earlier open remains.
    r = TMidiOpenResult{};
    const int lyricMode = LyricModeForPath(name);

    TSMFData data;
    TSMFImport reader(&source, &data);
    reader.Read();
    // Warnings and the failure flag are passed on even when a later check refuses the file.
    r.WarningCount = reader.WarningCount;
    r.ReadFailed = reader.Failed;
    if (reader.LimitExceeded) {
        r.Status = MidiTooLarge;
        r.Message = TooLargeMessage(name, "holds more than " + std::to_string(TSMFImport::MaxFileEvents) + " events");
        return nullptr;
    }
    // A missing or unreadable header leaves no tracks.
    if (data.TrackCount() == 0) {
        // Not MIDI data (no header, or one that cannot be read).
        r.Status = MidiNotReadable;
        r.Message = MidiNotReadableMessage(name);
        return nullptr;
    }
    TSMFImportInstructionList instructions;
    BuildImportInstructions(data, instructions, true, ImportSpanLimit);
    int32_t bars = 0;
    int staves = 0;
    // Estimates before converting, so an oversized score is never built.
    if (LeastImportItems(data, instructions, bars, lyricMode, &staves) > MaxImportItems) {
        r.Status = MidiTooLarge;
        r.Message =
            TooLargeMessage(name,
                            "would make a score of more than " + std::to_string(MaxImportItems) + " items (" +
                                std::to_string(staves) + " staves of " + std::to_string(bars) + " bars)");
        return nullptr;
    }

    std::unique_ptr<TMusicScore> score = ConvertToScore(data, instructions, lyricMode, progress);
    // A null score from the conversion is reported as a cancel.
    if (!score) {
        r.Status = MidiCancelled;
        return nullptr;
    }
    if (!score->Title[0])
        TitleFromName(name ? name : "", score->Title, sizeof score->Title);
    // The last staff is removed and deleted here.
    delete score->RemoveStaff(score->StaffCount() - 1);
    score->Zoom = ImportedZoom;
    score->ShowStaffNames = 1;
    score->MeasureNumberStyle = BoxedMeasureNumbers;
    score->MeasureNumberInterval = ImportedMeasureInterval;
    // The play buffer is filled from the read tracks, not from the score.
    FillPlayBufferFromTracks(data, playBuffer);
    r.Status = MidiOpened;
    return score;
}

std::unique_ptr<TMusicScore> OpenMidiFile(const char* path, TMidiFileBuf& playBuffer, TLongTaskProgress* progress,
                                          TMidiOpenResult* result)
{
    TQKXFStream file;
    // A null path or a failed open leaves the result with MidiOpenFailed and its message; the
    // stream is never read.
    if (!path || !file.Open(QKXModeRead | QKXModeShareRead, path)) {
        if (result) {
            *result = TMidiOpenResult{};
            result->Status = MidiOpenFailed;
            result->Message = MidiOpenFailureMessage(path);
        }
        return nullptr;
    }
    return OpenMidiStream(file, path, playBuffer, progress, result);
}
