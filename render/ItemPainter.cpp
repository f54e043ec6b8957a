/*
 * Dispatches each notated item, by its item type, to the width, trailing-space and drawing
 * functions declared in ItemDraw.h, after casting it to its concrete data type. Width and Draw
 * cover clefs, keys, time signatures, the ten expression types, notes, chords, rests, rest chords,
 * bar lines and endings; TrailingSpace covers only the four note and rest types. Any other type
 * gets 0 as width or space and is not drawn.
 */
#include "render/ItemPainter.h"

#include "model/BarLineData.h"
#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/GeneralExpression.h"
#include "model/KeyData.h"
#include "model/MusicNote.h"
#include "model/NotatedItem.h"
#include "model/RestNote.h"
#include "model/SpecialEnding.h"
#include "model/TimeSignatureData.h"
#include "render/ItemDraw.h"

// Notes, chords, rests and rest chords all take their trailing space from SongNoteTrailingSpace
// through their song-note base.
int TItemPainter::TrailingSpace(const TNotatedItem& item, TStaffDrawInfo& info, TLayoutRecord& record)
{
    switch (item.GetItemType()) {
    case ItemNote:
    case ItemChord:
    case ItemRest:
    case ItemRestChord: return SongNoteTrailingSpace(static_cast<const TSongNote&>(item), info);
    default: return 0;
    }
}

// Notes and chords share NoteDrawWidth through TMusicNote, and both rest types share RestDrawWidth
// through TRestNote, while Draw sends each to its own function.
int TItemPainter::Width(const TNotatedItem& item, TStaffDrawInfo& info, TLayoutRecord& record)
{
    switch (item.GetItemType()) {
    case ItemClef: return ClefDrawWidth(static_cast<const TClefData&>(item), info);
    case ItemKey: return KeyDrawWidth(static_cast<const TKeyData&>(item), info);
    case ItemTimeSig: return TimeSignatureDrawWidth(static_cast<const TTimeSignatureData&>(item), info);
    case ItemPatch:
    case ItemTempo:
    case ItemDynamic:
    case ItemPedal:
    case ItemFlow:
    case ItemControl:
    case ItemTempoVariance:
    case ItemDynamicVariance:
    case ItemPerformanceStyle:
    case ItemText: return ExpressionDrawWidth(static_cast<const TNtnGeneralExpression&>(item), info);
    case ItemNote:
    case ItemChord: return NoteDrawWidth(static_cast<const TMusicNote&>(item), info, record);
    case ItemRest:
    case ItemRestChord: return RestDrawWidth(static_cast<const TRestNote&>(item), info, record);
    case ItemBarLine: return BarLineDrawWidth(static_cast<const TBarLineData&>(item), info, record);
    case ItemEnding: return EndingDrawWidth(static_cast<const TSpecialEnding&>(item), info);
    default: return 0;
    }
}

// Expressions and rests receive the record as non-const, the others take it read-only.
void TItemPainter::Draw(const TNotatedItem& item, TStaffDrawInfo& info, TLayoutRecord& record, int x)
{
    switch (item.GetItemType()) {
    case ItemClef: DrawClef(static_cast<const TClefData&>(item), info, x); break;
    case ItemKey: DrawKey(static_cast<const TKeyData&>(item), info, x); break;
    case ItemTimeSig: DrawTimeSignature(static_cast<const TTimeSignatureData&>(item), info, x); break;
    case ItemPatch:
    case ItemTempo:
    case ItemDynamic:
    case ItemPedal:
    case ItemFlow:
    case ItemControl:
    case ItemTempoVariance:
    case ItemDynamicVariance:
    case ItemPerformanceStyle:
    case ItemText: DrawExpression(static_cast<const TNtnGeneralExpression&>(item), info, record, x); break;
    case ItemNote: DrawMusicNote(static_cast<const TMusicNote&>(item), info, record, x); break;
    case ItemChord: DrawChord(static_cast<const TChordData&>(item), info, record, x); break;
    case ItemRest: DrawRest(static_cast<const TRestNote&>(item), info, record, x); break;
    case ItemRestChord: DrawRestChord(static_cast<const TRestChord&>(item), info, record, x); break;
    case ItemBarLine: DrawBarLine(static_cast<const TBarLineData&>(item), info, record, x); break;
    case ItemEnding: DrawEnding(static_cast<const TSpecialEnding&>(item), info, record, x); break;
    default: break;
    }
}
