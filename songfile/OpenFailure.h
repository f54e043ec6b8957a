// Why a song or MIDI file did not open, in words for the user: the file is
// missing, unreadable, empty, something else (and what it looks like), cut
// short, or damaged, or of a version this program does not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TScoreLoadInfo;

enum class TOpenFailureKind {
    None,                 // nothing wrong with the file itself
    Missing,              // no such file
    NoPermission,         // the file exists but may not be read
    NotAFile,             // a folder or a device
    Empty,                // 0 bytes (a song file of 1 byte counts too)
    NotASongFile,         // neither a song file nor a MIDI file; Reason says what it looks like
    Truncated,            // the data ends early; At is the file's length
    DamagedCompressed,    // the compressed data fails to decode at byte At of the file
    DamagedData,          // the song data cannot be read from byte At of the (decompressed) data
    UnsupportedVersion,   // newer format version, other kind or other product
    TooLarge,             // past a limit of the loader
};

struct TOpenFailure {
    TOpenFailureKind Kind = TOpenFailureKind::None;
    uint64_t At = 0;
    std::string Reason;   // one or two sentences; empty for None
};

// The file-system side: missing, no permission, not a file, empty.
TOpenFailure CheckFileReadable(const std::string& path);

// Reads at most limit bytes of the file into data; false if it cannot be opened.
bool ReadAll(const std::string& path, std::vector<unsigned char>& data, size_t limit);

// What a file's first bytes look like: "a Standard MIDI File", "a PNG
// picture", "plain text", ... ("unknown binary data" when nothing fits).
std::string DescribeContent(const unsigned char* data, size_t size);

// Why a song file did not open, given what LoadScore reported.
TOpenFailure DescribeSongFailure(const std::string& path, const TScoreLoadInfo& info);

// Why a MIDI file did not open (the import found no MIDI data or could not
// open it); a file that is readable MIDI data gives None.
TOpenFailure DescribeMidiFailure(const std::string& path);
