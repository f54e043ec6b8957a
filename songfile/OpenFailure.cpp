/*
 * Turns a failed open of a song or MIDI file into a kind, a byte position and a sentence for the
 * user. Both describers first ask CheckFileReadable about the file system, then read the file with
 * ReadAll and look at its bytes. For a song file, DescribeSongFailure follows the loader's status,
 * decodes the compressed container with Inflate, checks the first line with IsSongHeader, and
 * reruns the loader over the plain bytes through StopOfLoad to find where reading stopped.
 * DescribeContent names what a file of the wrong kind looks like, from a leading signature or,
 * failing that, from how much of its start is text.
 */
#include "songfile/OpenFailure.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fileio/QKXRamStreams.h"
#include "model/MusicScore.h"
#include "songfile/ScoreLoader.h"

namespace {

// More than any song; a larger file is judged by its first bytes only.
constexpr size_t ReadLimit = 64u << 20;
// Caps the decoded song data so that a small container expanding hugely cannot fill memory.
// Inflate treats reaching the cap as success and leaves the reloaded first part to be judged by
// the loader.
constexpr size_t InflateLimit = 64u << 20;
constexpr char Marker[] = "[QMZ]";
// The container begins with the marker and its zero byte, so the zlib data starts MarkerBytes
// (six) bytes into the file; both Inflate and the compressed test in DescribeSongFailure rely on
// this.
constexpr size_t MarkerBytes = sizeof Marker;   // with its zero byte

// Each format used here takes %llu values, matching the unsigned long long arguments; unused
// arguments are ignored, and text past 255 characters is cut off.
std::string Format(const char* format, unsigned long long a, unsigned long long b = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// At stays 0 for failures that have no position in the file.
TOpenFailure Failure(TOpenFailureKind kind, std::string reason, uint64_t at = 0)
{
    return TOpenFailure{kind, at, std::move(reason)};
}

// True when the data starts with either accepted first line. The first is compared exactly; the
// second is written in lower case and each data byte is lowered before comparing, so any mix of
// cases matches it. Data shorter than a line cannot match that line.
bool IsSongHeader(const std::vector<unsigned char>& data)
{
    static const char* const lines[] = {"[Quavermark Lumenta]", "[quavermark software]"};
    for (const char* line : lines) {
        const size_t n = std::strlen(line);
        if (data.size() < n)
            continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same =
                line == lines[0] ? data[i] == (unsigned char)line[i] : std::tolower(data[i]) == (unsigned char)line[i];
        if (same)
            return true;
    }
    return false;
}

// The container's zlib data decoded into plain; false with the failure when
// it does not decode to its end.
bool Inflate(const std::vector<unsigned char>& file, std::vector<unsigned char>& plain, TOpenFailure& failure)
{
    // Zero-initialised so that zalloc, zfree and opaque are null, which makes zlib use its default
    // allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        failure = Failure(TOpenFailureKind::DamagedCompressed, "The compressed data cannot be decoded.");
        return false;
    }
    z.next_in = const_cast<Bytef*>(file.data() + MarkerBytes);
    // The caller checked that the file holds at least MarkerBytes bytes, so this subtraction
    // cannot wrap.
    z.avail_in = uInt(file.size() - MarkerBytes);
    std::vector<unsigned char> block(65536);
    int result = Z_OK;
    // Decodes into a 64 KiB block at a time and appends what each call produced. The loop ends on
    // the stream's end, on an error, on passing InflateLimit, or when zlib can make no progress
    // because all input is used up.
    while (result == Z_OK) {
        z.next_out = block.data();
        z.avail_out = uInt(block.size());
        result = inflate(&z, Z_NO_FLUSH);
        plain.insert(plain.end(), block.data(), block.data() + (block.size() - z.avail_out));
        if (plain.size() > InflateLimit)
            break;
        // Z_BUF_ERROR with no input left means the data stopped before the zlib stream's end.
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    // The failing position as a file offset: compressed bytes consumed plus the marker in front.
    // For example, decoding that fails after 400 compressed bytes gives byte 406.
    const uint64_t at = MarkerBytes + z.total_in;
    inflateEnd(&z);
    if (result == Z_STREAM_END || plain.size() > InflateLimit)
        return true;
    // Running out of input before the stream's end counts as truncation and is reported at the
    // file's length; any other zlib error is damage at the consumed position.
    if (result == Z_OK || (result == Z_BUF_ERROR && at >= file.size())) {
        failure = Failure(TOpenFailureKind::Truncated,
                          Format("The file is cut short: it ends at byte %llu, in the middle of its compressed "
                                 "song data. Copy the file again from where it came from.",
                                 file.size()),
                          file.size());
        return false;
    }
    failure = Failure(TOpenFailureKind::DamagedCompressed,
                      Format("The compressed song data is damaged at byte %llu of %llu; it cannot be decoded. "
                             "Copy the file again from where it came from.",
                             at, file.size()),
                      at);
    return false;
}

// Where the loader stopped in the plain song data.
uint64_t StopOfLoad(std::vector<unsigned char>& plain)
{
    // Wraps the plain bytes as a stream with its full size readable. The loader reads until it
    // stops, its score is deleted unused, and the stream's position is where reading stopped.
    TQKXFlatRamStream in(plain.data(), uint32_t(plain.size()), uint32_t(plain.size()));
    TScoreLoadInfo info;
    delete LoadScoreFromStream(in, info);
    return in.Tell();
}

}   // namespace

// Reads up to limit bytes in 64 KiB chunks, so a larger file yields only its first limit bytes.
// Returns false only when the file cannot be opened; a read that ends early leaves data shorter
// than the file.
bool ReadAll(const std::string& path, std::vector<unsigned char>& data, size_t limit)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // Grown as read: a buffer of the limit's size costs its zeroing on every call.
    data.clear();
    unsigned char chunk[1 << 16];
    for (size_t got;
         data.size() < limit && (got = std::fread(chunk, 1, std::min(sizeof chunk, limit - data.size()), f)) > 0;)
        data.insert(data.end(), chunk, chunk + got);
    std::fclose(f);
    return true;
}

// Checks existence, then kind, then openability, then size, so each message names the first
// problem found. A stat failure with EACCES means a folder on the path blocks the lookup; any
// other stat failure is reported as a missing file. Opening for reading and closing at once is the
// permission test.
TOpenFailure CheckFileReadable(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == EACCES)
            return Failure(TOpenFailureKind::NoPermission,
                           "A folder on the way to the file may not be read. Ask the owner for access.");
        return Failure(TOpenFailureKind::Missing,
                       "The file does not exist. It may have been moved, renamed or deleted.");
    }
    if (S_ISDIR(st.st_mode))
        return Failure(TOpenFailureKind::NotAFile, "This is a folder, not a file.");
    if (!S_ISREG(st.st_mode))
        return Failure(TOpenFailureKind::NotAFile, "This is not a regular file.");
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return Failure(TOpenFailureKind::NoPermission,
                       "You have no permission to read the file. Ask its owner, or change its permissions.");
    ::close(fd);
    // The size is tested only after the open succeeded, so an unreadable 0-byte file gets
    // NoPermission, not Empty.
    if (st.st_size == 0)
        return Failure(TOpenFailureKind::Empty, "The file is empty (0 bytes).");
    return {};
}

// Signatures are tested in a fixed order and the first match wins; only when none fits does the
// text test on the first 4096 bytes decide.
std::string DescribeContent(const unsigned char* data, size_t size)
{
    // True when text's bytes occur at offset at and the data is long enough to hold them, so short
    // data is never read past its end.
    auto starts = [&](const char* text, size_t at = 0) {
        const size_t n = std::strlen(text);
        return size >= at + n && std::memcmp(data + at, text, n) == 0;
    };
    if (size == 0)
        return "an empty file";
    if (starts("MThd"))
        return "a Standard MIDI File";
    if (starts("RIFF") && starts("RMID", 8))
        return "a MIDI file in a RIFF wrapper";
    if (starts("RIFF") && starts("WAVE", 8))
        return "a WAV sound file";
    // Only the first 32 bytes are passed, enough to hold either first line that IsSongHeader
    // accepts.
    if (starts(Marker) || IsSongHeader(std::vector<unsigned char>(data, data + std::min<size_t>(size, 32))))
        return "a song file of the notation editor";
    if (starts("\x89PNG"))
        return "a PNG picture";
    if (starts("\xFF\xD8\xFF"))
        return "a JPEG picture";
    if (starts("GIF8"))
        return "a GIF picture";
    if (starts("%PDF"))
        return "a PDF document";
    if (starts("PK\x03\x04"))
        return "a ZIP archive";
    if (starts("\x1F\x8B"))
        return "a gzip-compressed file";
    // Besides an ID3 tag, an MPEG frame sync (0xFF followed by a byte with its top three bits set)
    // is taken as MP3.
    if (starts("ID3") || (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0))
        return "an MP3 sound file";
    if (starts("OggS"))
        return "an Ogg sound file";
    if (starts("fLaC"))
        return "a FLAC sound file";
    // The literal is split so that the hex escape stops after 7F; written together, the following
    // E would be read as part of the escape.
    if (starts("\x7F"
               "ELF"))
        return "a program";
    const size_t n = std::min<size_t>(size, 4096);
    size_t text = 0;
    bool zero = false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = data[i];
        zero = zero || c == 0;
        if (c == '\t' || c == '\n' || c == '\r' || (c >= 32 && c != 127))
            ++text;
    }
    // Text means no zero byte and at least 95 in 100 bytes printable, tab, newline or carriage
    // return. For example, with 4096 bytes and 200 control bytes, 389600 >= 389120 gives text;
    // with 210 control bytes, 388600 falls short.
    if (!zero && text * 100 >= n * 95) {
        const std::string head(reinterpret_cast<const char*>(data), n);
        if (head.find("score-partwise") != std::string::npos || head.find("score-timewise") != std::string::npos)
            return "a MusicXML score";
        // rfind from position 0 only tests whether the head starts with the XML declaration.
        if (head.rfind("<?xml", 0) == 0)
            return "an XML document";
        if (head.find("<html") != std::string::npos || head.find("<!DOCTYPE html") != std::string::npos)
            return "a web page";
        return "plain text";
    }
    return "unknown binary data";
}

// Works from the outside in: first the file system, then the loader's own status for header
// problems and limits, and only then the bytes themselves, which are read again and reloaded to
// find the point of failure.
TOpenFailure DescribeSongFailure(const std::string& path, const TScoreLoadInfo& info)
{
    TOpenFailure readable = CheckFileReadable(path);
    if (readable.Kind != TOpenFailureKind::None)
        return readable;
    switch (info.Status) {
    // A 0-byte file has already returned Empty above, so New here means the loader found at most
    // one byte of data in a file that is not empty.
    case New: return Failure(TOpenFailureKind::Empty, "The file holds a single byte: there is no song in it.");
    case Newer: {
        char text[256];
        // WriterVersion packs major*256 + minor; for example, 515 prints as 2.3.
        std::snprintf(text, sizeof text,
                      "The song was saved in format version %d by version %d.%d of the notation editor; this program "
                      "reads format versions up to %d. Save the song in the older format there.",
                      info.FormatVersion, info.WriterVersion / 256, info.WriterVersion % 256, ScoreFormatVersion);
        return Failure(TOpenFailureKind::UnsupportedVersion, text);
    }
    case UnsupportedKind:
        return Failure(TOpenFailureKind::UnsupportedVersion,
                       "The file is a kind of song file that this program does not read.");
    case WrongProduct:
        return Failure(TOpenFailureKind::UnsupportedVersion,
                       std::string("The file was written by another product (\"") + info.Product +
                           "\"), which this program does not read.");
    default: break;
    }
    // A set Limit means the loader stopped on purpose at one of its limits, and that is reported
    // instead of damage.
    if (info.Limit[0])
        return Failure(TOpenFailureKind::TooLarge,
                       std::string("Loading stopped at a limit of this program: ") + info.Limit + ".");

    std::vector<unsigned char> file;
    if (!ReadAll(path, file, ReadLimit))
        return Failure(TOpenFailureKind::NoPermission, "The file cannot be read.");
    // The marker is compared with its zero byte included, since the container stores it that way.
    const bool compressed = file.size() >= MarkerBytes && std::memcmp(file.data(), Marker, MarkerBytes) == 0;
    std::vector<unsigned char> plainData;
    if (compressed) {
        TOpenFailure failure;
        if (!Inflate(file, plainData, failure))
            return failure;
    }
    std::vector<unsigned char>& plain = compressed ? plainData : file;
    // An uncompressed file without a song header is something else altogether. Its look is
    // described, with a hint to rename it when it looks like MIDI.
    if (!compressed && !IsSongHeader(plain)) {
        const std::string looks = DescribeContent(plain.data(), plain.size());
        const bool midi = looks.find("MIDI") != std::string::npos;
        return Failure(TOpenFailureKind::NotASongFile,
                       "This is not a song file: it looks like " + looks + "." +
                           (midi ? " Give it the ending .mid to open it." : ""));
    }
    // A container that decodes but holds no song header is counted as damaged rather than foreign,
    // since its marker matched.
    if (compressed && !IsSongHeader(plain))
        return Failure(TOpenFailureKind::DamagedData,
                       "The compressed file does not hold a song: its content looks like " +
                           DescribeContent(plain.data(), plain.size()) + ".");
    // Reloads the plain data to learn how far the loader got.
    const uint64_t stop = StopOfLoad(plain);
    const char* inside = compressed ? " of the decompressed song data" : "";
    // A loader that used up all the data stopped for want of more, so the data is cut short;
    // stopping earlier means the bytes at that point are bad.
    if (stop >= plain.size()) {
        const std::string where = compressed
            ? "The song data inside the compressed file ends early, after %llu bytes."
            : "The file is cut short: it ends at byte %llu, in the middle of the song.";
        return Failure(TOpenFailureKind::Truncated,
                       Format(where.c_str(), plain.size()) + " Copy the file again from where it came from.",
                       plain.size());
    }
    // The first line was accepted above, so NotAScore here means a later header field was
    // rejected.
    if (info.Status == NotAScore)
        return Failure(TOpenFailureKind::DamagedData, Format("The song file's header is damaged near byte %llu.", stop),
                       stop);
    return Failure(TOpenFailureKind::DamagedData,
                   std::string("The song data is damaged: it cannot be read from byte ") + std::to_string(stop) +
                       inside + " on.",
                   stop);
}

// Reads only the first 4096 bytes, enough to tell MIDI from other content. A file that starts like
// MIDI but did not import is reported as damaged or cut short, with its size, since no finer
// position is known.
TOpenFailure DescribeMidiFailure(const std::string& path)
{
    TOpenFailure readable = CheckFileReadable(path);
    if (readable.Kind != TOpenFailureKind::None)
        return readable;
    std::vector<unsigned char> head;
    if (!ReadAll(path, head, 4096))
        return Failure(TOpenFailureKind::NoPermission, "The file cannot be read.");
    const bool midi = (head.size() >= 4 && std::memcmp(head.data(), "MThd", 4) == 0) ||
        (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "RMID", 4) == 0);
    if (!midi) {
        const std::string looks = DescribeContent(head.data(), head.size());
        const bool song = looks.find("song file") != std::string::npos;
        return Failure(TOpenFailureKind::NotASongFile,
                       "This is not a MIDI file: it looks like " + looks + "." +
                           (song ? " Give it the ending .qms to open it." : ""));
    }
    // st is zeroed first, so st_size reads 0 if this stat fails.
    struct stat st { };
    ::stat(path.c_str(), &st);
    return Failure(TOpenFailureKind::Truncated,
                   "The MIDI data is damaged or cut short (the file has " + std::to_string(st.st_size) +
                       " bytes); no track could be read.",
                   uint64_t(st.st_size));
}
