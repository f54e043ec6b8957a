/*
 * Converts between staff positions and MIDI pitches. A position is counted in letter steps, and a
 * larger position is a lower note, since Steps subtracts it. Floor division splits the steps into
 * a letter and an octave, and the pitch is built up from 21. SpellPitch works the other way: it
 * picks a letter and an accidental from the key's sign, then turns them back into a position.
 */
#include "model/NotePitch.h"

// Semitones above A for each letter from A to G.
const int LetterSemitones[NoteLetterCount] = {0, 2, 3, 5, 7, 8, 10};
// For each semitone above A, the letter used to spell it with flats; for example, semitone 1 is
// letter 1, B.
const int FlatSpellingLetters[12] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6, 0};
// The same with sharps; for example, semitone 1 is letter 0, A.
const int SharpSpellingLetters[12] = {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};

namespace {

// Division and remainder rounding towards minus infinity, so that absurd
// positions far below the staff still give a letter in 0..6.
int FloorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

// Letter steps above the A six octaves below the clef's reference.
int Steps(int clef, int position) { return ClefBase(clef) + 56 - position; }

}   // namespace

int ClefBase(int clef)
{
    // The clef is masked to 0..3, so any value indexes the table.
    static const int Bases[4] = {29, 17, 23, 21};
    return Bases[clef & 3];
}

int NormalizePitch(int n)
{
    // Negative values fold into 1..12: -1 gives 11 and -12 gives 12.
    if (n < 0)
        return 12 - ((-n) % 12);
    // Values above 127 fold into 115..126: 130 gives 15 % 12 + 115 = 118.
    if (n > 127)
        return (n - 115) % 12 + 115;
    return n;
}

int OctaveShiftSteps(int octaveShift)
{
    switch (octaveShift) {
    // Code 1 raises the pitch by a full octave of seven letter steps, code 2 lowers it, and any
    // other code has no effect.
    case 1: return 7;
    case 2: return -7;
    default: return 0;
    }
}

int PositionLetter(int clef, int position) { return FloorMod(Steps(clef, position), 7); }

int PositionOctave(int clef, int octaveShift, int position)
{
    return FloorDiv(Steps(clef, position) + OctaveShiftSteps(octaveShift), 7) - 8;
}

int PositionBasePitch(int clef, int octaveShift, int position)
{
    // Example with clef 0 (base 29), position 0 and no shift: there are 85 steps, so the letter is
    // 85 mod 7 = 1 (B), the octave is 12 - 8 = 4, and the pitch is 21 + 48 + 2 = 71.
    return 21 + 12 * PositionOctave(clef, octaveShift, position) + LetterSemitones[PositionLetter(clef, position)];
}

TSpelledPitch SpellPitch(int clef, int key, int pitch)
{
    // Pitches below 9 are raised by an octave, and then 9 is subtracted so that semitone 0 is A.
    int p = pitch < 9 ? pitch + 12 : pitch;
    p -= 9;
    const int s = FloorMod(p, 12);
    int e = FloorDiv(p, 12) - 1;

    int letter;
    int accidental;
    if (key < 0) {
        letter = FlatSpellingLetters[s];
        // The note is flat when the semitone above it shares its letter. For example, s = 1 gives
        // letter 1 and then flat; s = 0 is natural because s = 1 moves to letter 1.
        accidental = FlatSpellingLetters[(s + 1) % 12] == letter ? AccFlat : AccNatural;
        if (s == 11)
            ++e;   // A flat belongs to the next octave
        // With six or more flats, s = 2 is spelled as letter 2 flat. With seven flats, s = 7 is
        // also spelled as letter 5 flat.
        if (key < -5) {
            if (key <= -7 && s == 7) {
                letter = 5;
                accidental = AccFlat;
            } else if (s == 2) {
                letter = 2;
                accidental = AccFlat;
            }
        }
    } else {
        letter = SharpSpellingLetters[s];
        // The note is sharp when the semitone below it shares its letter; for example, s = 1 gives
        // letter 0 sharp.
        accidental = SharpSpellingLetters[(s + 11) % 12] == letter ? AccSharp : AccNatural;
        // With six or more sharps, s = 8 is spelled as letter 4 sharp. With seven sharps, s = 3 is
        // also spelled as letter 1 sharp.
        if (key > 5) {
            if (key >= 7 && s == 3) {
                letter = 1;
                accidental = AccSharp;
            } else if (s == 8) {
                letter = 4;
                accidental = AccSharp;
            }
        }
    }
    // Reverses Steps: the octave counts seven positions, and a higher letter gives a lower
    // position value.
    return {ClefBase(clef) - letter - 7 * e, accidental};
}
