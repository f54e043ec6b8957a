// A small reader of the 16-bit PCM WAV files the offline output writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace soundtest {

struct TWav {
    bool Ok = false;
    int Channels = 0;
    int SampleRate = 0;
    int Bits = 0;
    std::vector<int16_t> Samples;   // interleaved
    // Integer division drops a trailing partial frame, and with Channels 0 (nothing read) the
    // result is 0 instead of a division by zero.
    int64_t Frames() const { return Channels ? int64_t(Samples.size()) / Channels : 0; }
    double Seconds() const { return SampleRate ? double(Frames()) / SampleRate : 0; }
    int Peak() const
    {
        int peak = 0;
        // The sample is widened to int before it is negated, so -32768 gives 32768 instead of
        // overflowing int16_t.
        for (int16_t s : Samples)
            peak = std::max(peak, s < 0 ? -int(s) : int(s));
        return peak;
    }
    // First frame whose sample magnitude reaches the threshold; -1 if none.
    int64_t FirstFrameAbove(int threshold, int64_t from = 0) const
    {
        // Every channel of a frame is checked before moving to the next frame, so the result is a
        // frame index and not a sample index.
        for (int64_t f = from; f < Frames(); ++f)
            for (int c = 0; c < Channels; ++c) {
                const int s = Samples[size_t(f * Channels + c)];
                if (s >= threshold || s <= -threshold)
                    return f;
            }
        return -1;
    }
};

// Little-endian decoding: the top byte is widened to uint32_t before the shift by 24, so the
// result never passes through a signed int.
inline uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
inline uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

inline TWav ReadWav(const std::string& path)
{
    TWav wav;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return wav;
    // The whole file is read into memory in 64 KiB blocks and then parsed from that buffer.
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    // A RIFF header is 12 bytes: the RIFF tag, a size the parser ignores, and the WAVE form tag.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    size_t pos = 12;
    bool haveFormat = false;
    // Each chunk is an 8-byte header (tag, little-endian size) followed by its body. A chunk whose
    // size runs past the end of the file stops parsing and returns whatever has been read so far.
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = Le32(&bytes[pos + 4]);
        const unsigned char* body = &bytes[pos + 8];
        if (pos + 8 + size > bytes.size())
            return wav;
        // Only format tag 1 is accepted. Channels, rate and bits sit at offsets 2, 4 and 14 of the
        // fmt body.
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16) {
            if (Le16(body) != 1)
                return wav;   // PCM only
            wav.Channels = Le16(body + 2);
            wav.SampleRate = int(Le32(body + 4));
            wav.Bits = Le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(&bytes[pos], "data", 4) == 0 && haveFormat && wav.Bits == 16) {
            wav.Samples.resize(size / 2);
            for (size_t i = 0; i < wav.Samples.size(); ++i)
                wav.Samples[i] = int16_t(Le16(body + 2 * i));
            wav.Ok = true;
        }
        // Chunk bodies are padded to even length, so an odd size skips one extra byte: for size 5
        // the position advances 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return wav;
}

}   // namespace soundtest
