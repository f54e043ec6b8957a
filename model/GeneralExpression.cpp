/*
 * Reads and stores the layout that expression items share: staff position, preserve width,
 * justification and placement, plus label texts of fixed capacity. Derived readers call ReadCommon
 * first, may then patch old layouts with SetOldLayout, and read strings through ReadText, which
 * passes them to StoreText.
 */
#include "model/GeneralExpression.h"

#include <cstring>
#include <utility>

#include "fileio/QKXStream.h"
#include "model/ItemNames.h"
#include "model/NameList.h"

void TNtnGeneralExpression::ReadCommon(TQKXStream& in, int version)
{
    ReadHeader(in, version);
    if (version >= 11) {
        Position = static_cast<int8_t>(in.GetByte());
        // Flag byte: bit 0 preserve width, bits 1-2 justification, bits 3-4 placement; e.g. 0x0B
        // gives width on, Center, before other staff signatures.
        const int flags = in.GetByte();
        PreserveWidth = (flags & 1) != 0;
        Justification = static_cast<uint8_t>((flags >> 1) & 3);
        Placement = static_cast<uint8_t>((flags >> 3) & 3);
    } else {
        Position = -8;
        PreserveWidth = true;
        Justification = JustifyLeft;
        Placement = PlaceBeforeSignatures;
    }
}

void TNtnGeneralExpression::SetOldLayout(unsigned word, unsigned widthBit)
{
    // The high byte is read as signed, so 0xF8 becomes position -8.
    Position = static_cast<int8_t>((word >> 8) & 0xFF);
    PreserveWidth = (word & widthBit) != 0;
}

const char* TNtnGeneralExpression::GetJustificationName() const
{
    return NameListLookup(JustificationNames, Justification);
}

const char* TNtnGeneralExpression::GetPlacementName() const { return NameListLookup(PlacementNames, Placement); }

void TNtnGeneralExpression::ReadText(TQKXStream& in, TQMMemoryBlock& text)
{
    char buffer[TextCapacity];
    in.ReadString(buffer, TextCapacity);
    // Forces a terminator in case the stream filled the whole buffer.
    buffer[TextCapacity - 1] = 0;
    StoreText(text, buffer);
}

void TNtnGeneralExpression::StoreText(TQMMemoryBlock& block, const char* text)
{
    // strnlen stops after TextCapacity - 1 bytes, and a null text gives length 0 and a one-byte
    // block.
    const size_t n = text ? strnlen(text, TextCapacity - 1) : 0;
    TQMMemoryBlock stored(n + 1);
    if (n)
        std::memcpy(stored.Data(), text, n);
    // The new block is built in full before it replaces the target.
    block = std::move(stored);
}
