// Shared pieces of the item drawings: note heads, the drawing of one head
// with its accessories, groups (beams, triplet brackets), slurs and ties.
#pragma once

class TStaffDrawInfo;
class TLayoutRecord;
class TMusicNote;
class TChordData;
class TSongNote;
class TNotatedItem;
class TMusicFonts;
class TClefData;
class TBarLineData;
class TSpecialEnding;
class TRestNote;
class TRestChord;
class TNtnGeneralExpression;
class TKeyData;
class TTimeSignatureData;
struct TClipRange;

// Head glyph of a note: grace, whole, half or filled.
int NoteHeadGlyph(const TSongNote& note);
// Accidental glyph of an accidental code (43 for none).
int AccidentalGlyph(int accidental);
// What a syllable or label is centred on: half the rest glyph, or half the
// heads of the record's columns.
int HalfHeadWidth(TMusicFonts& fonts, const TSongNote& note, const TLayoutRecord& record);
// Distance from x to the right end of the previous (before < 0) or the left
// end of the next record whose item is not an expression.
int RestNeighbourDistance(TStaffDrawInfo& info, const TLayoutRecord& record, bool before);
// x of a bar rest centred in its bar, relative to the record's x.
int BarRestOffset(TStaffDrawInfo& info, const TLayoutRecord& record);

// One head with its accidental, ties, ledger lines, stem, articulations and dots.
void DrawNote(TStaffDrawInfo& info, const TMusicNote& note, const TLayoutRecord& record, int x, int accidentalShift,
              int headColumns, const TChordData* chord);

// mode 0: a beam group with its stems; 1: a triplet bracket.
void DrawGroup(TStaffDrawInfo& info, int mode, TClipRange clip, int firstRecord, int x);
// Draws the slur through the record's note; returns the item index of its last note.
int DrawSlur(TStaffDrawInfo& info, TClipRange clip, int record, int x);
// Space before a tied-in head back to its source (0: the source is in the band).
int TieInDistance(TStaffDrawInfo& info, const TLayoutRecord& record, int position, bool& found);
int TieOutDistance(TStaffDrawInfo& info, const TLayoutRecord& record, int position, bool& found);

// The kind a bar line is drawn as, with its neighbours in the band.
int EffectiveBarKind(TStaffDrawInfo& info, const TLayoutRecord& record);

// Clefs, key signatures (naturals of the key before first) and time signatures.
int ClefDrawWidth(const TClefData& clef, TStaffDrawInfo& info);
void DrawClef(const TClefData& clef, TStaffDrawInfo& info, int x);
int KeyDrawWidth(const TKeyData& key, TStaffDrawInfo& info);
void DrawKey(const TKeyData& key, TStaffDrawInfo& info, int x);
int TimeSignatureDrawWidth(const TTimeSignatureData& sig, TStaffDrawInfo& info);
void DrawTimeSignature(const TTimeSignatureData& sig, TStaffDrawInfo& info, int x);

// Expressions: the label's own width and drawing, and the expression's width
// in the band (the label's when it keeps its width) and drawing with its
// placement and justification.
int ExpressionLabelWidth(const TNtnGeneralExpression& expression, TStaffDrawInfo& info);
void DrawExpressionLabel(const TNtnGeneralExpression& expression, TStaffDrawInfo& info, int x);
int ExpressionDrawWidth(const TNtnGeneralExpression& expression, TStaffDrawInfo& info);
void DrawExpression(const TNtnGeneralExpression& expression, TStaffDrawInfo& info, TLayoutRecord& record, int x);

// Notes, chords and rests: where the head starts and the stem stands in the
// item's space, the space a note or rest leaves after itself, widths and drawings.
int NoteheadOffset(const TSongNote& note, TStaffDrawInfo& info, const TLayoutRecord& record);
int StemX(const TMusicNote& note, TStaffDrawInfo& info, const TLayoutRecord& record);
int SongNoteTrailingSpace(const TSongNote& note, TStaffDrawInfo& info);
int NoteDrawWidth(const TMusicNote& note, TStaffDrawInfo& info, const TLayoutRecord& record);
void DrawMusicNote(const TMusicNote& note, TStaffDrawInfo& info, const TLayoutRecord& record, int x);
void DrawChord(const TChordData& chord, TStaffDrawInfo& info, const TLayoutRecord& record, int x);
int RestDrawWidth(const TRestNote& rest, TStaffDrawInfo& info, const TLayoutRecord& record);
void DrawRest(const TRestNote& rest, TStaffDrawInfo& info, TLayoutRecord& record, int x);
void DrawRestChord(const TRestChord& rest, TStaffDrawInfo& info, TLayoutRecord& record, int x);

// Bar lines (with bar numbers and repeat counts) and special endings.
int BarLineDrawWidth(const TBarLineData& bar, TStaffDrawInfo& info, const TLayoutRecord& record);
void DrawBarLine(const TBarLineData& bar, TStaffDrawInfo& info, const TLayoutRecord& record, int x);
int EndingDrawWidth(const TSpecialEnding& ending, TStaffDrawInfo& info);
void DrawEnding(const TSpecialEnding& ending, TStaffDrawInfo& info, const TLayoutRecord& record, int x);
