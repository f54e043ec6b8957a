// Detection and repair of CR LF damage.
#include "songfile/FileRepair.h"
#include "songfile/OpenFailure.h"

#include "fileio/QKXFStream.h"
#include "fileio/QKXRamStreams.h"
#include "model/MusicScore.h"
#include "songfile/ScoreLoader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint32_t ChunkSize = 65536;

}   // namespace

// Scans in chunks and carries afterCR across chunk boundaries. "a\r\nb" passes and "a\nb" fails at
// its LF. An LF right after a CR LF pair also passes, because afterCR stays set.
bool LooksTranslated(const char* path)
{
    TQKXFStream in(QKXModeRead | QKXModeShareRead, path);
    if (!in.IsOpen())
        return false;
    uint32_t left = in.Size();
    std::vector<uint8_t> chunk(ChunkSize);
    bool afterCR = false;
    while (left > 0) {
        uint32_t n = in.Read(chunk.data(), left < ChunkSize ? left : ChunkSize);
        if (n == 0)
            break;   // the file shrank: what is there has been scanned
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t b = chunk[i];
            if (b == CR)
                afterCR = true;
            else if (b == LF) {
                if (!afterCR)
                    return false;
            } else
                afterCR = false;
        }
        left -= n;
    }
    return true;
}

bool UntranslateFile(const char* source, const char* target)
{
    TQKXFStream in(QKXModeRead | QKXModeShareRead, source);
    if (!in.IsOpen())
        return false;
    TQKXFStream out(QKXModeWrite, target);
    std::vector<uint8_t> chunk(ChunkSize);
    std::vector<uint8_t> repaired;
    repaired.reserve(ChunkSize + 1);
    // A CR is held until the next byte decides: an LF drops it, and any other byte writes it
    // first. The state carries across chunks, so a pair split between two chunks is still joined.
    bool pendingCR = false;
    for (;;) {
        uint32_t n = in.Read(chunk.data(), ChunkSize);
        if (n == 0)
            break;
        repaired.clear();
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t b = chunk[i];
            if (b == CR) {
                if (pendingCR)
                    repaired.push_back(CR);
                pendingCR = true;
            } else if (b == LF) {
                // Here an LF right after a CR LF pair also counts as lone.
                if (!pendingCR)
                    return false;   // a lone LF: not made by a text-mode copy
                pendingCR = false;
                repaired.push_back(LF);
            } else {
                if (pendingCR)
                    repaired.push_back(CR);
                pendingCR = false;
                repaired.push_back(b);
            }
        }
        out.Write(repaired.data(), static_cast<uint32_t>(repaired.size()));
    }
    // A CR that ends the file has no LF after it and is kept.
    if (pendingCR)
        out.PutByte(CR);
    out.Flush();
    // Both the flush and the close must succeed.
    bool ok = out.IsOpen() && !out.Failed();
    out.Close();
    return ok && !out.Failed();
}

TMusicScore* LoadRepairedScore(const char* path, TScoreLoadInfo& info)
{
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir)
        dir = "/tmp";
    std::string name = dir;
    if (name.back() != '/')
        name += '/';
    name += "qmsXXXXXX";
    std::vector<char> temp(name.begin(), name.end());
    temp.push_back(0);
    // mkstemp replaces the X's and creates the file. The descriptor is closed because
    // UntranslateFile reopens the file by path.
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return nullptr;
    ::close(fd);
    TMusicScore* score = nullptr;
    if (UntranslateFile(path, temp.data()))
        score = LoadScore(temp.data(), info);
    ::unlink(temp.data());
    return score;
}

bool ShowsTextModeDamage(const char* path)
{
    // Read whole: a song file is small, and a huge file is no song.
    constexpr size_t Limit = 64u << 20;
    std::vector<uint8_t> data;
    if (!ReadAll(path, data, Limit + 1))
        return false;
    const size_t n = data.size();
    // A file longer than Limit is rejected after the read.
    if (n == 0 || n > Limit)
        return false;
    std::vector<uint8_t> repaired;
    repaired.reserve(n);
    bool pendingCR = false;
    bool pairs = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = data[i];
        if (b == LF) {
            if (!pendingCR)
                return false;
            pairs = true;
            pendingCR = false;
            repaired.push_back(LF);
            continue;
        }
        if (pendingCR)
            repaired.push_back(CR);
        // Repairs the same way as UntranslateFile, in memory: a CR is written only once the byte
        // after it is known not to be an LF.
        pendingCR = b == CR;
        if (!pendingCR)
            repaired.push_back(b);
    }
    if (pendingCR)
        repaired.push_back(CR);
    // A file without any CR LF pair shows no such damage.
    if (!pairs)
        return false;
    TQKXFlatRamStream in(repaired.data(), uint32_t(repaired.size()), uint32_t(repaired.size()));
    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> score(LoadScoreFromStream(in, info));
    // Only a score whose status is Current or Older counts as good.
    return score && (info.Status == Current || info.Status == Older);
}
