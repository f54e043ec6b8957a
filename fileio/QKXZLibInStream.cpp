// Decompressing stream over zlib's inflate.
#include "fileio/QKXZLibInStream.h"

#include <algorithm>
#include <cstring>

TQKXZLibInStream::TQKXZLibInStream(TQKXStream* source, bool ownsSource)
    : InBuffer(new uint8_t[BufferSize]), OutBuffer(new uint8_t[BufferSize]), Source(source), OwnsSource(ownsSource)
{
    // Output pointers are set so no bytes count as available before decoding starts.
    Decoder.next_out = OutBuffer;
    Decoder.avail_out = BufferSize;
}

TQKXZLibInStream::~TQKXZLibInStream()
{
    EndDecoder();
    delete[] OutBuffer;
    delete[] InBuffer;
    if (OwnsSource)
        delete Source;
}

bool TQKXZLibInStream::IsContainer(TQKXStream& source)
{
    source.Rewind();
    char marker[16];
    // ReadString keeps at most 15 characters and stops just after the zero byte, where the
    // compressed data begins.
    source.ReadString(marker, sizeof marker);
    return std::strcmp(marker, "[QMZ]") == 0;
}

void TQKXZLibInStream::EndDecoder()
{
    if (DecoderOpen) {
        inflateEnd(&Decoder);
        DecoderOpen = false;
    }
}

void TQKXZLibInStream::Start()
{
    // A source without the marker leaves the state NotStarted, so every Fill calls Start again,
    // rewinding the source each time.
    if (!Source || !IsContainer(*Source))
        return;
    DecodeState = StateInflating;
    std::memset(&Decoder, 0, sizeof Decoder);
    if (inflateInit(&Decoder) != Z_OK) {
        DecodeState = StateFailed;
    } else {
        DecoderOpen = true;
    }
    ReadIndex = 0;
    Decoder.next_in = InBuffer;
    Decoder.avail_in = 0;
    Decoder.next_out = OutBuffer;
    Decoder.avail_out = BufferSize;
}

bool TQKXZLibInStream::Fill()
{
    if (DecodeState == StateNotStarted)
        Start();
    if (Error || DecodeState == StateNotStarted)
        return false;
    for (;;) {
        // BufferSize - avail_out bytes have been produced; while some lie beyond ReadIndex they
        // are served before decoding more.
        if (BufferSize - Decoder.avail_out > ReadIndex)
            return true;
        ReadIndex = 0;
        Decoder.next_out = OutBuffer;
        Decoder.avail_out = BufferSize;
        // New input is read only once the decoder used all of it; a source read of 0 switches to
        // finishing, where inflate is called with Z_FINISH.
        if (DecodeState == StateInflating && Decoder.avail_in == 0) {
            uint32_t n = Source->Read(InBuffer, BufferSize);
            if (n == 0) {
                DecodeState = StateFinishing;
            } else {
                Decoder.next_in = InBuffer;
                Decoder.avail_in = n;
            }
        }
        if (DecodeState == StateInflating || DecodeState == StateFinishing) {
            int ret = inflate(&Decoder, DecodeState == StateInflating ? Z_PARTIAL_FLUSH : Z_FINISH);
            // Any result other than Z_OK or Z_STREAM_END, Z_BUF_ERROR included, marks decoding
            // failed.
            if (ret == Z_STREAM_END)
                DecodeState = StateEnded;
            else if (ret != Z_OK)
                DecodeState = StateFailed;
            // The limits are checked after each inflate call, on the running totals.
            if (const int limit = OverLimit()) {
                LimitHit = limit;
                DecodeState = StateFailed;
                return false;
            }
        }
        bool produced = Decoder.avail_out < BufferSize;
        // An empty call repeats the loop while decoding is under way; once Ended or Failed, which
        // sorts after it, it returns false.
        if (!produced && DecodeState >= StateEnded)
            return false;
    }
}

void TQKXZLibInStream::SetOutputLimit(uint64_t maxBytes, uint64_t floorBytes, uint32_t maxRatio)
{
    LimitBytes = maxBytes;
    LimitFloor = floorBytes;
    LimitRatio = maxRatio;
}

int TQKXZLibInStream::OverLimit() const
{
    const uint64_t out = Decoder.total_out;
    // The size limit is tested first. With ratio 100 and a 1 MiB floor, 2 MiB out of 10 KiB in
    // hits the ratio limit.
    if (out > LimitBytes)
        return SizeLimit;
    if (LimitRatio > 0 && out > LimitFloor && out > uint64_t(Decoder.total_in) * LimitRatio)
        return RatioLimit;
    return NoLimit;
}

void TQKXZLibInStream::PutByte(int) { SetError(); }

int TQKXZLibInStream::GetByte()
{
    if (!Fill()) {
        SetError();
        return 0;
    }
    ++Delivered;
    return OutBuffer[ReadIndex++];
}

uint32_t TQKXZLibInStream::Read(void* buffer, uint32_t length)
{
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t count = 0;
    while (count < length && Fill()) {
        uint32_t n = std::min(length - count, Available());
        std::memcpy(out + count, OutBuffer + ReadIndex, n);
        ReadIndex += n;
        Delivered += n;
        count += n;
    }
    // A clean end of the data returns a short count without the flag; only a failed decode sets
    // it.
    if (count < length && DecodeState == StateFailed)
        SetError();
    return count;
}

bool TQKXZLibInStream::Seek(uint32_t position)
{
    // A backward seek drops the decoder, so the next Fill starts over from the source's marker.
    if (position < Delivered) {
        EndDecoder();
        DecodeState = StateNotStarted;
        LimitHit = NoLimit;
        Delivered = 0;
        ReadIndex = 0;
        Decoder.avail_in = 0;
        Decoder.next_out = OutBuffer;
        Decoder.avail_out = BufferSize;
    }
    // Forward seeking decodes and discards until the position is reached.
    while (Delivered < position) {
        if (!Fill())
            return false;
        uint32_t n = std::min(position - Delivered, Available());
        ReadIndex += n;
        Delivered += n;
    }
    return true;
}

bool TQKXZLibInStream::CheckEnd(uint32_t limit)
{
    uint32_t dropped = 0;
    while (dropped < limit && Fill()) {
        uint32_t n = std::min(limit - dropped, Available());
        ReadIndex += n;
        Delivered += n;
        dropped += n;
    }
    // The result reflects only failure and the flag, so stopping at the limit before the stream
    // ends also yields true.
    return DecodeState != StateFailed && !Error;
}
