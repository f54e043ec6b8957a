// Records of the expression items, in the layout of each format version.
#include "support/ItemRecordWriter.h"

#include <cstring>

#include "fileio/QKXStream.h"
#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/FlowDirection.h"
#include "model/GenericControl.h"
#include "model/ItemNames.h"
#include "model/PatchData.h"
#include "model/PerformanceStyle.h"
#include "model/SustainPedal.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"
#include "model/TextExpression.h"

namespace {

// Keeps only the low eight bits of the position, so a position of -3 is stored as 253.
int PositionByte(const TNtnGeneralExpression& e) { return e.GetPosition() & 0xFF; }

// Header byte, then from version 11 on position and layout flags.
void WriteCommon(TQKXStream& out, const TNtnGeneralExpression& e, int version)
{
    // Before version 11 only the item header is written here; each case below then stores the
    // position and width flag in its own older layout.
    WriteItemHeader(out, e, version);
    if (version >= 11) {
        out.PutByte(PositionByte(e));
        // Layout byte: bit 0 preserve width, bits 1-2 justification, bits 3-4 placement. For
        // example, preserve width with justification 2 and placement 1 gives 1 | 4 | 8 = 13.
        out.PutByte((e.GetPreserveWidth() ? 1 : 0) | (e.GetJustification() & 3) << 1 | (e.GetPlacement() & 3) << 3);
    }
}

// Old records pack the position into the high byte of their first word.
int OldWord(const TNtnGeneralExpression& e, int low, int widthBit)
{
    // The value goes in the low bits, widthBit flags preserve width, and the position byte fills
    // bits 8-15. For example, low 5, widthBit 0x10 with preserve width, and position -1 give
    // 0xFF15.
    return low | (e.GetPreserveWidth() ? widthBit : 0) | PositionByte(e) << 8;
}

// Index of an old tempo name, or -1.
int OldTempoIndex(const char* text)
{
    // Compares against the twelve names from OldTempoName with a case-sensitive strcmp and returns
    // the first exact match.
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(text, OldTempoName(i)) == 0)
            return i;
    return -1;
}

}   // namespace

// Returns false and writes nothing for item types that are not expressions. Otherwise it writes
// the shared part through WriteCommon, then the type's fields in the layout of the given version.
bool WriteExpressionRecord(TQKXStream& out, const TNotatedItem& item, int version)
{
    switch (item.GetItemType()) {
    case ItemText: {
        const auto& e = static_cast<const TTextExpression&>(item);
        WriteCommon(out, e, version);
        // From version 11 the whole font is a byte. Older records keep only the low four bits of
        // the font, with 0x10 as the width flag in the packed word.
        if (version >= 11)
            out.PutByte(e.GetFont() & 0xFF);
        else
            out.WriteShort(OldWord(e, e.GetFont() & 15, 0x10));
        out.WriteString(e.GetText());
        return true;
    }
    case ItemFlow: {
        const auto& e = static_cast<const TFlowDirection&>(item);
        WriteCommon(out, e, version);
        // Flow, patch and generic control records have the same body in every version; only the
        // common part before it changes.
        out.WriteShort(e.GetKind());
        return true;
    }
    case ItemPatch: {
        const auto& e = static_cast<const TPatchData&>(item);
        WriteCommon(out, e, version);
        out.WriteShort(e.GetUseBank());
        out.WriteShort(e.GetBank());
        out.WriteShort(e.GetPatch());
        return true;
    }
    case ItemPerformanceStyle: {
        const auto& e = static_cast<const TPerformanceStyle&>(item);
        WriteCommon(out, e, version);
        if (version >= 11)
            out.PutByte(e.GetStyle());
        else
            out.WriteShort(OldWord(e, e.GetStyle() & 0x7F, 0x80));
        return true;
    }
    case ItemTempo: {
        const auto& e = static_cast<const TTempoData&>(item);
        WriteCommon(out, e, version);
        if (version >= 11) {
            out.WriteShort(e.GetTempo());
            out.PutByte(e.GetBase() & 0xFF);
            out.WriteString(e.GetText());
            return true;
        }
        // Older tempo records write the full position as a short instead of the packed word. The
        // base joins from version 3 and the flag word from version 4, and the text itself is never
        // stored.
        out.WriteShort(e.GetPosition());
        out.WriteShort(e.GetTempo());
        if (version >= 3)
            out.WriteShort(e.GetBase() & 0xFF);
        if (version >= 4) {
            // Bits 0-3 name index, bit 4 shown, bit 5 named, bit 6 preserve width.
            int flags = e.GetVisibility() != VisNever ? 0x10 : 0;
            // Text that is not one of the twelve old names leaves the named bit clear. A shown
            // tempo named by index 3 with preserve width therefore gives 0x10 | 0x20 | 3 | 0x40 =
            // 0x73.
            const int index = e.HasText() ? OldTempoIndex(e.GetText()) : -1;
            if (index >= 0)
                flags |= 0x20 | index;
            if (e.GetPreserveWidth())
                flags |= 0x40;
            out.WriteShort(flags);
        }
        return true;
    }
    case ItemTempoVariance: {
        const auto& e = static_cast<const TTempoVariance&>(item);
        WriteCommon(out, e, version);
        if (version >= 11) {
            out.PutByte(e.GetKind());
            out.PutByte(e.GetHold());
        } else {
            out.WriteShort(OldWord(e, e.GetKind() & 0x7F, 0x80));
            out.WriteShort(e.GetHold());
        }
        return true;
    }
    case ItemDynamic: {
        const auto& e = static_cast<const TDynamicLevelData&>(item);
        WriteCommon(out, e, version);
        // Versions up to 3 store only the position and level as plain shorts, with no velocity or
        // volume.
        if (version <= 3) {
            out.WriteShort(e.GetPosition());
            out.WriteShort(e.GetLevel());
            return true;
        }
        // The level sits in the low bits, 0x20 marks a set velocity and 0x40 a set volume. For
        // example, level 6 with velocity set gives 0x26.
        int b = e.GetLevel() | (e.GetVelocitySet() ? 0x20 : 0) | (e.GetVolumeSet() ? 0x40 : 0);
        if (version >= 11) {
            out.PutByte(b);
        } else {
            // Only versions 4 to 9 mark a never-visible dynamic with bit 0x80; version 10 drops
            // the mark.
            if (version <= 9 && e.GetVisibility() == VisNever)
                b |= 0x80;
            out.WriteShort(OldWord(e, b, 0x10));
        }
        out.WriteShort(e.GetVelocity());
        out.WriteShort(e.GetVolume());
        return true;
    }
    case ItemDynamicVariance: {
        const auto& e = static_cast<const TDynamicVariance&>(item);
        WriteCommon(out, e, version);
        if (version >= 11)
            out.PutByte(e.GetKind());
        else
            out.WriteShort(OldWord(e, e.GetKind() & 0x7F, 0x80));
        return true;
    }
    case ItemControl: {
        const auto& e = static_cast<const TGenericControl&>(item);
        WriteCommon(out, e, version);
        out.WriteShort(e.GetController());
        out.WriteShort(e.GetMode());
        out.WriteShort(e.GetBase());
        out.WriteShort(e.GetStep());
        // Writes every one of the PointCount points, active or not, as three shorts each.
        for (int i = 0; i < TGenericControl::PointCount; ++i) {
            const TGenericControl::TControlPoint& p = e.GetPoint(i);
            out.WriteShort(p.Active);
            out.WriteShort(p.Delay);
            out.WriteShort(p.Value);
        }
        return true;
    }
    case ItemPedal: {
        const auto& e = static_cast<const TSustainPedal&>(item);
        WriteCommon(out, e, version);
        // From version 11 the pedal state is one byte. Older records give the position as a short,
        // then a word with bit 0 for down and bit 1 for preserve width.
        if (version >= 11) {
            out.PutByte(e.GetState());
        } else {
            out.WriteShort(e.GetPosition());
            out.WriteShort((e.IsDown() ? 1 : 0) | (e.GetPreserveWidth() ? 2 : 0));
        }
        return true;
    }
    default: return false;
    }
}
