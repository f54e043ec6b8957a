/*
 * Owns a zero-filled byte buffer and its length; a length of 0 means there is no buffer.
 * Text-based construction and SetText always leave a closing zero. Copying makes a new buffer, and
 * moving leaves the source empty with length 0. Text never gives null.
 */
#include "model/QMMemoryBlock.h"

#include <algorithm>
#include <cstring>

namespace {
// Text returns this when there is no buffer.
const char EmptyText[1] = {0};
}

TQMMemoryBlock::TQMMemoryBlock(size_t size) { Resize(size); }

TQMMemoryBlock::TQMMemoryBlock(const void* bytes, size_t size)
{
    Resize(size);
    if (size && bytes)
        std::memcpy(Block.get(), bytes, size);
}

TQMMemoryBlock::TQMMemoryBlock(const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    // One extra byte for the closing zero; null or empty text gives a single zero byte.
    Resize(n + 1);
    if (n)
        std::memcpy(Block.get(), text, n);
}

TQMMemoryBlock::TQMMemoryBlock(const TQMMemoryBlock& other) : TQMMemoryBlock(other.Block.get(), other.Length) { }

TQMMemoryBlock& TQMMemoryBlock::operator=(const TQMMemoryBlock& other)
{
    if (this != &other) {
        // The copy is made first, so if allocation throws, this object is left unchanged.
        TQMMemoryBlock copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TQMMemoryBlock::TQMMemoryBlock(TQMMemoryBlock&& other) noexcept : Block(std::move(other.Block)), Length(other.Length)
{
    other.Length = 0;
}

TQMMemoryBlock& TQMMemoryBlock::operator=(TQMMemoryBlock&& other) noexcept
{
    if (this != &other) {
        Block = std::move(other.Block);
        Length = other.Length;
        other.Length = 0;
    }
    return *this;
}

const char* TQMMemoryBlock::Text() const { return Length ? reinterpret_cast<const char*>(Block.get()) : EmptyText; }

void TQMMemoryBlock::Resize(size_t size)
{
    // Keeping the same size also keeps the contents.
    if (size == Length)
        return;
    if (size == 0) {
        Block.reset();
        Length = 0;
        return;
    }
    // The () zero-fills the new buffer, so growing leaves zeros past the old bytes, while
    // shrinking cuts the data off.
    std::unique_ptr<uint8_t[]> grown(new uint8_t[size]());
    if (Length)
        std::memcpy(grown.get(), Block.get(), std::min(size, Length));
    Block = std::move(grown);
    Length = size;
}

void TQMMemoryBlock::Clear()
{
    if (Length)
        std::memset(Block.get(), 0, Length);
}

void TQMMemoryBlock::SetText(const char* text)
{
    // Clearing first means shorter text leaves no old tail behind, and empty text leaves all
    // zeros. The buffer never shrinks here.
    Clear();
    const size_t n = text ? std::strlen(text) : 0;
    if (!n)
        return;
    // Grows only when the text and its zero do not fit.
    if (Length < n + 1)
        Resize(n + 1);
    std::memcpy(Block.get(), text, n);
}

std::unique_ptr<uint8_t[]> TQMMemoryBlock::Detach()
{
    // The caller takes the buffer; with length 0, Text then returns EmptyText.
    Length = 0;
    return std::move(Block);
}
