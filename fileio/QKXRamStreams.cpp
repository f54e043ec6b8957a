// The sizer, segmented and flat memory streams.
#include "fileio/QKXRamStreams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// ---- TQKXSizerStream

void TQKXSizerStream::PutByte(int)
{
    // Nothing is stored: a write only advances the position and raises Length to the highest
    // position reached, so writing through a sizer measures how many bytes the same writes would
    // take.
    ++Position;
    if (Position > Length)
        Length = Position;
}

int TQKXSizerStream::GetByte()
{
    // Reading at or past the written length sets the sticky error flag; below it every byte reads
    // as 0, since no byte was kept.
    if (Position >= Length) {
        SetError();
        return 0;
    }
    ++Position;
    return 0;
}

bool TQKXSizerStream::Seek(uint32_t position)
{
    // Seeking to exactly Length, the append position, is allowed; going further returns false but,
    // unlike the base Seek, leaves the error flag alone.
    if (position > Length)
        return false;
    Position = position;
    return true;
}

void TQKXSizerStream::Reset()
{
    // Rewind clears the error flag and seeks to 0 while the old length still stands, then the
    // length drops, so the stream is empty at position 0.
    Rewind();
    Length = 0;
}

// ---- TQKXSegRamStream

TQKXSegRamStream::Segment* TQKXSegRamStream::NewSegment(uint16_t size)
{
    // The nothrow allocations return null instead of throwing, and callers turn that into the
    // error flag; the data bytes start zeroed.
    auto* s = new (std::nothrow) Segment;
    if (!s)
        return nullptr;
    s->Data = new (std::nothrow) uint8_t[size]();
    if (!s->Data) {
        delete s;
        return nullptr;
    }
    return s;
}

void TQKXSegRamStream::FreeChain(Segment* first)
{
    // Each segment's data goes before its node; a null pointer ends the walk, so freeing an empty
    // chain does nothing.
    while (first) {
        Segment* next = first->Next;
        delete[] first->Data;
        delete first;
        first = next;
    }
}

// A zero size becomes 1, since with 0 every write would open another segment without storing a
// byte.
TQKXSegRamStream::TQKXSegRamStream(uint16_t segmentSize) : SegSize(segmentSize ? segmentSize : 1)
{
    // Without a head segment Current stays null, and every later byte write or read sets the error
    // flag.
    Head = NewSegment(SegSize);
    Current = Head;
    if (!Head)
        SetError();
}

TQKXSegRamStream::~TQKXSegRamStream() { FreeChain(Head); }

int TQKXSegRamStream::SegmentCount() const
{
    int n = 0;
    for (Segment* s = Head; s; s = s->Next)
        ++n;
    return n;
}

void TQKXSegRamStream::PutByte(int byte)
{
    if (!Current) {
        SetError();
        return;
    }
    // A full segment is left only when the next byte arrives; an existing next segment is reused,
    // otherwise one is appended. With SegSize 4, the fifth byte lands in Data[0] of the second
    // segment.
    if (Offset >= SegSize) {
        if (!Current->Next) {
            Segment* s = NewSegment(SegSize);
            if (!s) {
                SetError();
                return;
            }
            Current->Next = s;
        }
        Current = Current->Next;
        Offset = 0;
    }
    Current->Data[Offset++] = static_cast<uint8_t>(byte);
    ++Position;
    if (Position > Length)
        Length = Position;
}

int TQKXSegRamStream::GetByte()
{
    // As in PutByte, the move to the next segment happens at the start of the next read, so a read
    // that ends a segment leaves Offset equal to SegSize there.
    if (Position >= Length || !Current) {
        SetError();
        return 0;
    }
    if (Offset >= SegSize) {
        if (!Current->Next) {
            SetError();
            return 0;
        }
        Current = Current->Next;
        Offset = 0;
    }
    ++Position;
    return Current->Data[Offset++];
}

bool TQKXSegRamStream::Seek(uint32_t position)
{
    if (position > Length)
        return false;
    // Every seek walks from the head, so its cost grows with position / SegSize.
    Current = Head;
    Offset = 0;
    Position = 0;
    // Walk forward as the byte reads would, a segment at a time.
    while (Position < position && Current) {
        if (Offset >= SegSize) {
            if (!Current->Next) {
                SetError();
                return false;
            }
            Current = Current->Next;
            Offset = 0;
        }
        // Each pass moves at most to the end of the current segment. With SegSize 4 and position
        // 10 the steps are 4, 4 and 2, ending in the third segment at Offset 2.
        uint32_t step = std::min<uint32_t>(position - Position, SegSize - Offset);
        Offset = static_cast<uint16_t>(Offset + step);
        Position += step;
    }
    // True only when the walk got all the way; a missing head ends it early unless the target is
    // 0.
    return Position == position;
}

void TQKXSegRamStream::Reset()
{
    TQKXSizerStream::Reset();
    // The head segment and its old bytes stay; only the segments after it are freed.
    if (Head) {
        FreeChain(Head->Next);
        Head->Next = nullptr;
    }
    Current = Head;
    Offset = 0;
}

// ---- TQKXFlatRamStream

TQKXFlatRamStream::TQKXFlatRamStream(uint32_t capacity, uint32_t growthStep)
    : Cap(capacity), OwnsMemory(true), GrowthStep(growthStep), Block(nullptr)
{
    // With capacity 0 Block stays null and the first write grows it by the step.
    if (capacity) {
        Block = static_cast<uint8_t*>(std::malloc(capacity));
        if (!Block) {
            Cap = 0;
            SetError();
        }
    }
    Cursor = Block;
}

TQKXFlatRamStream::TQKXFlatRamStream(void* memory, uint32_t capacity, uint32_t length)
    : Cap(memory ? capacity : 0), OwnsMemory(false), GrowthStep(0), Block(static_cast<uint8_t*>(memory))
{
    // Null memory gives capacity 0, and the length is clipped to the capacity so reads stay inside
    // the supplied block.
    Length = std::min(length, Cap);
    Cursor = Block;
}

TQKXFlatRamStream::~TQKXFlatRamStream()
{
    if (OwnsMemory)
        std::free(Block);
}

void TQKXFlatRamStream::PutByte(int byte)
{
    if (Position >= Cap) {
        if (GrowthStep == 0) {
            SetError();
            return;
        }
        // Below one step the block jumps to the step, otherwise it adds one: step 4096 takes Cap 0
        // to 4096, then 8192.
        uint32_t newCap = Cap < GrowthStep ? GrowthStep : Cap + GrowthStep;
        if (newCap <= Cap) {   // wrapped around
            SetError();
            return;
        }
        // realloc may move the block, so the cursor is rebuilt from Position and pointers taken
        // earlier from Data() no longer hold.
        auto* grown = static_cast<uint8_t*>(std::realloc(Block, newCap));
        if (!grown) {
            SetError();
            return;
        }
        Block = grown;
        Cap = newCap;
        Cursor = Block + Position;
    }
    *Cursor++ = static_cast<uint8_t>(byte);
    ++Position;
    if (Position > Length)
        Length = Position;
}

int TQKXFlatRamStream::GetByte()
{
    if (Position >= Length) {
        SetError();
        return 0;
    }
    ++Position;
    return *Cursor++;
}

bool TQKXFlatRamStream::Seek(uint32_t position)
{
    if (position > Length)
        return false;
    Position = position;
    Cursor = Block + position;
    return true;
}

uint32_t TQKXFlatRamStream::Read(void* buffer, uint32_t length)
{
    // A failed stream takes the byte-wise base path, which stops once it sees the flag.
    if (Failed())
        return TQKXStream::Read(buffer, length);
    // Length 10, Position 8 and a request of 4 copy 2 bytes, set the flag and return 2.
    uint32_t n = std::min(length, Length - Position);
    if (n)
        std::memcpy(buffer, Cursor, n);
    Cursor += n;
    Position += n;
    if (n < length)
        SetError();   // as the byte-wise read would at the end of the data
    return n;
}
