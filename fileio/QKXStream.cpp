// Base behaviour of the byte stream family and its typed helpers.
#include "fileio/QKXStream.h"

#include <cstdarg>
#include <cstdio>

TQKXStream::~TQKXStream() = default;

// The flag is sticky: among these methods only Rewind clears it.
void TQKXStream::SetError() { Error = 1; }

// The base operations fail by setting the flag, so a stream overrides only what it supports.
void TQKXStream::PutByte(int) { SetError(); }

int TQKXStream::GetByte()
{
    SetError();
    return 0;
}

bool TQKXStream::Seek(uint32_t)
{
    SetError();
    return false;
}

uint32_t TQKXStream::Tell()
{
    SetError();
    return 0;
}

uint32_t TQKXStream::Size()
{
    SetError();
    return 0;
}

void TQKXStream::Flush() { }

bool TQKXStream::Rewind()
{
    // The flag is cleared before seeking, so Seek's result decides whether the rewound stream is
    // usable.
    Error = 0;
    return Seek(0);
}

void TQKXStream::Reset() { Rewind(); }

void TQKXStream::ResetZeroFilled(uint32_t count)
{
    Reset();
    // Errors raised by these writes, such as a non-growing flat stream running out of capacity,
    // are cleared again by the Rewind that follows.
    for (uint32_t i = 0; i < count; ++i)
        PutByte(0);
    Rewind();
}

void TQKXStream::Write(const void* data, uint32_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Writes go on byte by byte after a failure; only the flag records it.
    for (uint32_t i = 0; i < length; ++i)
        PutByte(bytes[i]);
}

uint32_t TQKXStream::Read(void* buffer, uint32_t length)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < length; ++i) {
        int b = GetByte();
        // The flag is checked after each byte, and the count delivered before the failure is
        // returned.
        if (Error)
            return i;
        bytes[i] = static_cast<uint8_t>(b);
    }
    return length;
}

void TQKXStream::WriteBool(bool flag) { PutByte(flag ? 1 : 0); }

bool TQKXStream::ReadBool() { return GetByte() != 0; }

void TQKXStream::WriteShort(int value)
{
    // Low byte first, only the low 16 bits kept: 0x12345 is written as 0x45, 0x23.
    uint8_t b[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
    Write(b, 2);
}

// A short read marks the stream failed on every kind of stream (a file
// stream's Read is silent at the end of the file) and yields 0.
uint16_t TQKXStream::ReadShortSlow()
{
    uint8_t b[2];
    if (Read(b, 2) != 2) {
        SetError();
        return 0;
    }
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void TQKXStream::WriteLong(uint32_t value)
{
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 24)};
    Write(b, 4);
}

uint32_t TQKXStream::ReadLong()
{
    // The fast path takes four bytes straight from the window without a virtual call, but only
    // when all four are there and no error is pending.
    if (FastEnd - FastPtr >= 4 && !Error) {
        const uint8_t* b = FastPtr;
        FastPtr += 4;
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
            (static_cast<uint32_t>(b[3]) << 24);
    }
    uint8_t b[4];
    if (Read(b, 4) != 4) {
        SetError();
        return 0;
    }
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
        (static_cast<uint32_t>(b[3]) << 24);
}

void TQKXStream::WriteString(const char* text)
{
    // A null text writes only the zero byte, as an empty string would.
    if (text) {
        for (const char* p = text; *p; ++p)
            PutByte(static_cast<uint8_t>(*p));
    }
    PutByte(0);
}

void TQKXStream::ReadString(char* buffer, int size)
{
    if (!buffer)
        size = 0;
    int kept = 0;
    // Reading goes on to the zero byte even when the buffer is full, so the stream ends just after
    // the string: size 4 and "hello" give "hel". At the end of the data GetByte's 0 ends the loop.
    for (;;) {
        int b = GetByte();
        if (b == 0)
            break;
        if (kept < size - 1)
            buffer[kept++] = static_cast<char>(b);
    }
    if (size > 0)
        buffer[kept] = 0;
}

int TQKXStream::ReadLine(char* buffer, int size)
{
    if (!buffer)
        size = 0;
    int kept = 0;
    int count = 0;
    for (;;) {
        int b = GetByte();
        // LF or zero ends the line; CR is skipped and not counted, while bytes beyond the buffer
        // are counted.
        if (b == 0 || b == 10)
            break;
        if (b == 13)
            continue;
        ++count;
        if (kept < size - 1)
            buffer[kept++] = static_cast<char>(b);
    }
    if (size > 0)
        buffer[kept] = 0;
    return count;
}

void TQKXStream::Printf(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the text at 255 characters; an encoding failure writes nothing.
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    for (const char* p = text; *p; ++p) {
        // Each LF is written as CR LF.
        if (*p == 10)
            PutByte(13);
        PutByte(static_cast<uint8_t>(*p));
    }
}

TQKXStream& TQKXStream::operator<<(char c)
{
    PutByte(static_cast<uint8_t>(c));
    return *this;
}

TQKXStream& TQKXStream::operator<<(int16_t v)
{
    WriteShort(v);
    return *this;
}

TQKXStream& TQKXStream::operator<<(int32_t v)
{
    WriteLong(static_cast<uint32_t>(v));
    return *this;
}

TQKXStream& TQKXStream::operator<<(const char* text)
{
    WriteString(text);
    return *this;
}

TQKXStream& TQKXStream::operator>>(char& c)
{
    c = static_cast<char>(GetByte());
    return *this;
}

TQKXStream& TQKXStream::operator>>(int16_t& v)
{
    v = static_cast<int16_t>(ReadShort());
    return *this;
}

TQKXStream& TQKXStream::operator>>(int32_t& v)
{
    v = static_cast<int32_t>(ReadLong());
    return *this;
}
