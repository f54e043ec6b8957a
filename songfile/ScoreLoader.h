// Reads a song file (plain or in the compressed container) into a new score.
#pragma once

#include <cstdint>

class TMusicScore;
class TQKXStream;
class TLongTaskProgress;

// The only values of TScoreLoadInfo::Status.
enum LoadStatus : int {
    New = 0,               // the file holds 0 or 1 bytes: a new, empty score
    Current = 1,           // loaded; format version 16
    Older = 2,             // loaded; format version below 16
    NotAScore = 3,         // unreadable, wrong first line or malformed product line
    Newer = 4,             // format version above 16
    UnsupportedKind = 5,   // positive kind value after the first line
    WrongProduct = 6,      // product is neither of the accepted names
    ReadError = 7,         // the data failed after a good header; the score is incomplete
};

struct TScoreLoadInfo {
    char Product[128];
    int FormatVersion;
    int WriterVersion;   // major*256 + minor
    int WriterRelease;   // 0 preview, 1 beta, 2 or more release
    int Status;          // a LoadStatus
    char Limit[96];      // with ReadError: the limit that stopped the load, else empty
};

// Limits far above any real song (a full 64-staff score holds 768,000 items in
// about 12 MB), so that damaged or hostile data stops loading with ReadError
// before it costs much time or memory.
struct TScoreLimits {
    int Staves = 1024;
    int ItemsPerStaff = 12000;   // the boundary bar lines included
    int ItemsPerScore = 1 << 20;
    uint32_t LyricBytesPerStaff = 1 << 20;
    uint64_t DecompressedBytes = 64u << 20;
    // Past this much decompressed data, compressed data may expand at most
    // InflateRatio times (real songs stay under 40).
    uint64_t RatioFloorBytes = 4u << 20;
    uint32_t InflateRatio = 100;
};

// The newest format version read.
constexpr int ScoreFormatVersion = 16;

// Loads the file. A returned score (owned by the caller) comes with status
// New, Current, Older or ReadError; the other statuses come with none.
TMusicScore* LoadScore(const char* path, TScoreLoadInfo& info, TLongTaskProgress* progress = nullptr);

// Loads from a stream positioned anywhere (it is rewound); the container marker
// is recognised as in a file.
TMusicScore* LoadScoreFromStream(TQKXStream& in, TScoreLoadInfo& info, TLongTaskProgress* progress = nullptr,
                                 const TScoreLimits& limits = TScoreLimits());
