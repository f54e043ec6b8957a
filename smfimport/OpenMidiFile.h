// Opening a Standard MIDI File as the player does: read, convert, fill the
// play buffer from the tracks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "smfimport/ImportInstructions.h"

class TLongTaskProgress;
class TMidiFileBuf;
class TMusicScore;
class TQKXStream;
class TSMFData;

enum TMidiOpenStatus : int {
    MidiOpened = 0,
    MidiOpenFailed = 1,    // the file could not be opened
    MidiNotReadable = 2,   // no MIDI data in it
    MidiCancelled = 3,     // the user cancelled the conversion
    MidiTooLarge = 4,      // past a limit of the import; the message names it
};

// The most items an imported score may hold, counted before the conversion.
constexpr long long MaxImportItems = 1 << 20;

// The fewest items the conversion makes: each staff gets a bar line per 4/4
// bar of the song's length (bars), up to a staff's limit. The lyrics of
// lyricMode (TSMFLyricMode) add a staff per track that has them, and the last
// syllable may end the song after the last event. staves: how many staves.
long long LeastImportItems(const TSMFData& data, const TSMFImportInstructionList& instructions, int32_t& bars,
                           int lyricMode = 0, int* staves = nullptr);

struct TMidiOpenResult {
    int Status = MidiOpenFailed;
    std::string Message;    // the text to show for a failure, else empty
    int WarningCount = 0;   // the reader's diagnostics (never shown)
    bool ReadFailed = false;
};

// 2 for ".kar" names (any case), else 1.
int LyricModeForPath(const char* path);
// The open failure text for a path.
std::string MidiOpenFailureMessage(const char* path);
// The text for a file that opened but holds no MIDI data.
std::string MidiNotReadableMessage(const char* path);

// Reads the file, converts it to a score (title from the file name when the
// file has none; conductor staff removed; display settings for imported
// songs) and fills the play buffer from the tracks. None on failure or cancel.
std::unique_ptr<TMusicScore> OpenMidiFile(const char* path, TMidiFileBuf& playBuffer,
                                          TLongTaskProgress* progress = nullptr, TMidiOpenResult* result = nullptr);
// The same for a stream; name gives the title and the lyric mode.
std::unique_ptr<TMusicScore> OpenMidiStream(TQKXStream& source, const char* name, TMidiFileBuf& playBuffer,
                                            TLongTaskProgress* progress = nullptr, TMidiOpenResult* result = nullptr);
