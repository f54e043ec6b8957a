/*
 * Holds a fixed number of flags, eight to a byte, bit 0 first. Bits is the flag count and Data the
 * padded bytes. Flag access outside 0..Bits-1 reads false and ignores writes. Insertion and
 * removal shift flags within the fixed count.
 */
#include "model/QMBoolArray.h"

#include <algorithm>

int TQMBoolArray::ByteCountFor(int count)
{
    // Always at least one byte, then padded by n % 4. For example, 10 flags give 2 + 2 = 4 bytes,
    // 24 give 4 bytes, and 0 give 2 bytes.
    const int n = std::max(count, 0) / 8 + 1;
    return n + n % 4;
}

TQMBoolArray::TQMBoolArray(int count) : Bits(std::max(count, 0)), Data(size_t(ByteCountFor(count)), 0) { }

bool TQMBoolArray::Get(int i) const
{
    if (i < 0 || i >= Bits)
        return false;
    return (Data[size_t(i / 8)] >> (i % 8)) & 1;
}

void TQMBoolArray::Set(int i, bool flag)
{
    if (i < 0 || i >= Bits)
        return;
    const uint8_t mask = uint8_t(1u << (i % 8));
    if (flag)
        Data[size_t(i / 8)] |= mask;
    else
        Data[size_t(i / 8)] &= uint8_t(~mask);
}

// Also sets the padding bits past Bits, which GetByte shows; Count, First and Last read only up to
// Bits.
void TQMBoolArray::SetAll(bool flag) { std::fill(Data.begin(), Data.end(), flag ? 0xFF : 0x00); }

int TQMBoolArray::Count(bool flag) const
{
    int n = 0;
    for (int i = 0; i < Bits; ++i)
        if (Get(i) == flag)
            ++n;
    return n;
}

int TQMBoolArray::First() const
{
    for (int i = 0; i < Bits; ++i)
        if (Get(i))
            return i;
    return -1;
}

int TQMBoolArray::Last() const
{
    for (int i = Bits - 1; i >= 0; --i)
        if (Get(i))
            return i;
    return -1;
}

void TQMBoolArray::InsertAt(int i, bool flag)
{
    if (i < 0 || i >= Bits)
        return;
    // The last flag falls off the end, since the size does not change.
    for (int k = Bits - 1; k > i; --k)
        Set(k, Get(k - 1));
    Set(i, flag);
}

void TQMBoolArray::RemoveAt(int i)
{
    if (i < 0 || i >= Bits)
        return;
    // The last flag keeps its old value, so it now appears twice.
    for (int k = i; k < Bits - 1; ++k)
        Set(k, Get(k + 1));
}

uint8_t TQMBoolArray::GetByte(int index) const
{
    // Covers the padding bytes as well as the bytes that hold flags.
    if (index < 0 || index >= ByteCount())
        return 0;
    return Data[size_t(index)];
}

void TQMBoolArray::SetByte(int index, uint8_t value)
{
    if (index >= 0 && index < ByteCount())
        Data[size_t(index)] = value;
}
