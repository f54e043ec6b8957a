/*
 * Key signature data: letter masks of sharps and flats, the clef and previous key masks that the
 * audit stores, and transposition among the fifteen named keys. Signed counts and masks convert
 * through the orders of sharps and flats. TransposeKey finds the current key's index from its
 * counts, then uses the tables to move between tonic semitone, tonic letter and signed count.
 */
#include "model/KeyData.h"

#include <algorithm>

#include "fileio/QKXStream.h"
#include "model/MidiPlayState.h"

// Letter indexes, 0 = A to 6 = G, in the order sharps are added (F C G D A E B); the flat order is
// its reverse.
const int SharpOrderLetters[7] = {5, 2, 6, 3, 0, 4, 1};
const int FlatOrderLetters[7] = {1, 4, 0, 3, 6, 2, 5};

namespace {

// The fifteen keys: C, C#, Db, D, Eb, E, F, F#, Gb, G, Ab, A, Bb, B, Cb.
constexpr int KeyTonicSemitone[15] = {0, 1, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11, 11};
// Staff-letter step of each tonic counted from C, so C#, C and Cb all give 0.
constexpr int KeyTonicLetterStep[15] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 0};
// Signed count of each key, positive for sharps and negative for flats; e.g. Eb, index 4, is -3.
constexpr int KeySignedCount[15] = {0, 7, -5, 2, -3, 4, -1, 6, -6, 1, -4, 3, -2, 5, -7};
// Key index for 0..7 sharps; e.g. 2 sharps gives index 3, D.
constexpr int KeyBySharps[8] = {0, 9, 3, 11, 5, 13, 7, 1};
// Key index for 0..7 flats; e.g. 3 flats gives index 4, Eb.
constexpr int KeyByFlats[8] = {0, 6, 12, 4, 10, 2, 8, 14};
// One spelling per tonic semitone (1 gives Db, 6 Gb, 11 B), which the preference in TransposeKey
// may change.
constexpr int KeyBySemitone[12] = {0, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};

}   // namespace

TKeyData::TKeyData(unsigned sharps, unsigned flats) { SetKey(sharps, flats); }

TKeyData::TKeyData(TQKXStream& in, int version)
{
    ReadHeader(in, version);
    Flats = in.ReadShort();
    Sharps = in.ReadShort();
    SetClefInForce(in.ReadShort());
    // Files before version 3 hold no cancelled masks, so they stay 0.
    if (version >= 3) {
        CancelledFlats = in.ReadShort();
        CancelledSharps = in.ReadShort();
    }
}

void TKeyData::SetKey(unsigned sharps, unsigned flats)
{
    Sharps = static_cast<uint16_t>(sharps);
    Flats = static_cast<uint16_t>(flats);
}

// The count is clamped to -7..7; e.g. 2 sets F and C, a sharp mask of 0x24.
void TKeyData::SetSignedKey(int count)
{
    Sharps = 0;
    Flats = 0;
    if (count > 7)
        count = 7;
    if (count < -7)
        count = -7;
    for (int i = 0; i < count; ++i)
        Sharps |= static_cast<uint16_t>(1u << SharpOrderLetters[i]);
    for (int i = 0; i < -count; ++i)
        Flats |= static_cast<uint16_t>(1u << FlatOrderLetters[i]);
}

int TKeyData::GetSignedKey() const { return SignedKeyCount(Sharps, Flats); }

void TKeyData::SetClefInForce(int clef) { ClefInForce = static_cast<uint8_t>(clef >= 0 && clef <= 3 ? clef : 0); }

void TKeyData::SetCancelled(unsigned sharps, unsigned flats)
{
    CancelledSharps = static_cast<uint16_t>(sharps);
    CancelledFlats = static_cast<uint16_t>(flats);
}

unsigned TKeyData::GetSharpsToCancel() const
{
    // Gives 0 when this key mixes sharps and flats, when the previous key mixed them, or when it
    // had no sharps; otherwise the previous sharps this key drops. Example: previous F C G (0x64),
    // current F (0x20), result 0x44.
    if ((Sharps && Flats) || (CancelledSharps && CancelledFlats) || !CancelledSharps)
        return 0;
    return CancelledSharps & ~static_cast<unsigned>(Sharps);
}

unsigned TKeyData::GetFlatsToCancel() const
{
    // Flats are cancelled only when the previous key had flats and no sharps.
    if (Sharps && Flats)
        return 0;
    if (CancelledFlats && !CancelledSharps)
        return CancelledFlats & ~static_cast<unsigned>(Flats);
    return 0;
}

int TKeyData::TransposeKey(int semitones, int preference, bool testOnly)
{
    // Only the leading run of letters in key order counts.
    const int sharpCount = std::clamp(CountKeySharps(Sharps), 0, 7);
    const int flatCount = std::clamp(CountKeyFlats(Flats), 0, 7);
    // Sharps win a tie, so an empty key is index 0, C.
    const int oldIndex = sharpCount < flatCount ? KeyByFlats[flatCount] : KeyBySharps[sharpCount];

    // The new tonic semitone wraps into 0..11 for negative shifts too; e.g. D (2) down 3 gives -1,
    // then 11.
    int d = (KeyTonicSemitone[oldIndex] + semitones) % 12;
    if (d < 0)
        d += 12;
    int newIndex = KeyBySemitone[d];
    // A negative preference turns B into Cb; a positive one turns Gb into F# and Db into C#.
    if (preference < 0 && newIndex == 13)
        newIndex = 14;
    if (preference > 0) {
        if (newIndex == 8)
            newIndex = 7;
        else if (newIndex == 2)
            newIndex = 1;
    }

    // The letter distance is turned to follow the sign of the shift, each whole octave adds 7, and
    // the sum is negated so downward is positive; e.g. C up 2 to D gives -1.
    int steps = KeyTonicLetterStep[newIndex] - KeyTonicLetterStep[oldIndex];
    if (semitones < 0 && steps > 0)
        steps -= 7;
    else if (semitones >= 0 && steps < 0)
        steps += 7;
    steps = -(semitones / 12 * 7 + steps);

    // With testOnly the shift is still computed and returned, but the masks stay unchanged.
    if (!testOnly)
        SetSignedKey(KeySignedCount[newIndex]);
    return steps;
}
