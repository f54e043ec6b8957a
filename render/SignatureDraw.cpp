// Drawing of clefs, key signatures and time signatures.
#include "model/ClefData.h"
#include "model/KeyData.h"
#include "model/MusicStaff.h"
#include "model/TimeSignatureData.h"
#include "render/ItemDraw.h"
#include "render/MusicFonts.h"
#include "render/StaffDrawInfo.h"

namespace {

// Positions of the key's accidentals by clef (rows) and letter A..G (columns).
constexpr int SharpPositions[4][7] = {
    {1, 0, -1, -2, -3, -4, -5}, {3, 2, 1, 0, -1, -2, -3}, {2, 1, 0, -1, -2, -3, -4}, {0, -1, -2, -3, -4, 2, 1}};
// Flat positions use the same layout as SharpPositions, rows chosen by ClefRow and columns by
// letter. DrawKey reads this table for flats, and for naturals when no sharps are being cancelled.
constexpr int FlatPositions[4][7] = {
    {1, 0, -1, -2, -3, 3, 2}, {3, 2, 1, 0, -1, 5, 4}, {2, 1, 0, -1, -2, 4, 3}, {0, -1, -2, -3, -4, 2, 1}};

// Any clef code outside 0..3 reads row 0 of the position tables, so clef 7 and clef -1 both index
// the tables safely.
int ClefRow(int clef) { return clef >= 0 && clef < 4 ? clef : 0; }

}   // namespace

// The clef data is ignored here: every clef, percussion included, reserves the width of the treble
// clef glyph.
int ClefDrawWidth(const TClefData&, TStaffDrawInfo& info) { return info.Fonts().GlyphWidth(GlyphTrebleClef); }

void DrawClef(const TClefData& clef, TStaffDrawInfo& info, int x)
{
    TMusicFonts& f = info.Fonts();
    // A percussion staff draws its own clef from pixel lines rather than a font glyph, so the clef
    // kind and octave shift play no part.
    if (info.GetStaff() && info.GetStaff()->Percussion) {
        // The neutral clef: two thick bars over the middle of the staff.
        const int s = f.GetStaffSpace();
        // Each bar is s/3 + 1 vertical lines wide and runs from staff position -2 to one pixel
        // below position 2. The second bar starts one staff space after the first. With s = 9 the
        // bars cover x+4..x+7 and x+13..x+16.
        for (int bar = 0; bar < 2; ++bar)
            for (int dx = 0; dx <= s / 3; ++dx)
                f.PixelLine(x + s / 2 + bar * s + dx, f.PosY(-2), x + s / 2 + bar * s + dx, f.PosY(2) + 1);
        return;
    }
    f.DrawClef(x, clef.GetClef(), clef.GetOctaveShift());
}

// The width is a sum of parts: half a flat width between two groups, then one glyph width per
// natural and one per sharp or flat letter. Only the low seven bits of each mask count.
int KeyDrawWidth(const TKeyData& key, TStaffDrawInfo& info)
{
    TMusicFonts& f = info.Fonts();
    // A natural is drawn for each letter whose sharp or flat the previous key cancels. Each mask
    // holds one bit per letter, A at bit 0.
    const unsigned naturals = key.GetSharpsToCancel() | key.GetFlatsToCancel();
    const unsigned flats = key.GetFlats() & 0x7F, sharps = key.GetSharps() & 0x7F;
    int w = 0;
    if (flats && sharps)
        w += f.GlyphWidth(GlyphFlat) / 2;
    if (naturals && (flats || sharps))
        w += f.GlyphWidth(GlyphFlat) / 2;
    // A letter marked both sharp and flat is counted once, as a sharp.
    for (int letter = 0; letter < 7; ++letter) {
        const unsigned bit = 1u << letter;
        if (naturals & bit)
            w += f.GlyphWidth(GlyphNatural);
        if (sharps & bit)
            w += f.GlyphWidth(GlyphSharp);
        else if (flats & bit)
            w += f.GlyphWidth(GlyphFlat);
    }
    return w;
}

void DrawKey(const TKeyData& key, TStaffDrawInfo& info, int x)
{
    TMusicFonts& f = info.Fonts();
    // The clef in force selects the table row, so the same key lands on different staff positions
    // under different clefs.
    const int row = ClefRow(key.GetClefInForce());
    const unsigned cancelSharps = key.GetSharpsToCancel();
    const unsigned naturals = cancelSharps | key.GetFlatsToCancel();
    const unsigned flats = key.GetFlats(), sharps = key.GetSharps();
    const int x0 = x;
    if (naturals) {
        // If any sharp is cancelled, every natural follows sharp order and sharp positions;
        // otherwise flat order and flat positions are used. For example, cancelling two sharps and
        // one flat draws all three naturals in sharp order.
        const bool sharpOrder = cancelSharps != 0;
        const int* order = sharpOrder ? SharpOrderLetters : FlatOrderLetters;
        const int* positions = sharpOrder ? SharpPositions[row] : FlatPositions[row];
        for (int i = 0; i < 7; ++i) {
            const int letter = order[i];
            if (naturals & (1u << letter))
                x += f.DrawGlyph(GlyphNatural, x, positions[letter]);
        }
        // Half a flat width follows the naturals even when the new key has no accidentals.
        x += f.GlyphWidth(GlyphFlat) / 2;
    }
    for (int i = 0; i < 7; ++i) {
        const int letter = FlatOrderLetters[i];
        if (flats & (1u << letter))
            x += f.DrawGlyph(GlyphFlat, x, FlatPositions[row][letter]);
    }
    // The gap before the sharps depends only on something having been drawn already, whether
    // naturals or flats.
    if (x > x0 && sharps)
        x += f.GlyphWidth(GlyphFlat) / 2;
    for (int i = 0; i < 7; ++i) {
        const int letter = SharpOrderLetters[i];
        if (sharps & (1u << letter))
            x += f.DrawGlyph(GlyphSharp, x, SharpPositions[row][letter]);
    }
}

int TimeSignatureDrawWidth(const TTimeSignatureData& sig, TStaffDrawInfo& info)
{
    // The font measures from the same style, beat count and beat value that DrawTimeSignature
    // passes it.
    return info.Fonts().TimeSignatureWidth(sig.GetStyle(), sig.GetBeats(), sig.GetBeatValue());
}

void DrawTimeSignature(const TTimeSignatureData& sig, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawTimeSignature(x, sig.GetStyle(), sig.GetBeats(), sig.GetBeatValue());
}
