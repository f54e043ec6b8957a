// Song-file records of rests, notes, chords and rest-chords at every format version.
#include "fileio/QKXRamStreams.h"
#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/RestNote.h"
#include "support/ItemRecordWriter.h"
#include "support/RecordRoundTrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Round-trip loops run v from 0 through this value inclusive, so every test below covers 17 format
// versions.
constexpr int LastVersion = 16;

// Mask for one bit index; Bit(13) is 0x2000.
constexpr unsigned Bit(int b) { return 1u << b; }

// First version that keeps each attribute bit; the slur bits survive in the
// old slur state before they had bits of their own.
int AttributeFirstVersion(int bit)
{
    // Bits not listed fall to the default and count as present from version 0. For example
    // AttrGrace returns 7, so a grace bit written at version 6 is expected to vanish and one
    // written at 7 to come back.
    switch (bit) {
    case AttrRestChordMember: return 4;
    case AttrTenuto:
    case AttrReserved10:
    case AttrReserved11:
    case AttrDoubleDotted: return 5;
    case AttrGrace: return 7;
    case AttrTieDirectionSet:
    case AttrSlurDirectionSet: return 10;
    default: return 0;
    }
}

// Only the low 16 bits are examined. Each set bit is kept when the version reaches that bit's
// first version: Bit(AttrAccent) | Bit(AttrGrace) at version 6 gives Bit(AttrAccent) alone, and at
// version 7 both.
unsigned ExpectedAttributes(unsigned attributes, int version)
{
    unsigned kept = 0;
    for (int b = 0; b < 16; ++b) {
        if ((attributes & Bit(b)) && version >= AttributeFirstVersion(b))
            kept |= Bit(b);
    }
    return kept;
}

// Serialises through WriteNoteFamilyRecord into a fresh flat stream and copies the bytes from
// Data() to Data() + Size(); the write is expected to succeed, and the size tests read the vector
// length.
std::vector<uint8_t> RecordBytes(const TNotatedItem& item, int version)
{
    TQKXFlatRamStream s(64, 256);
    EXPECT_TRUE(WriteNoteFamilyRecord(s, item, version));
    return std::vector<uint8_t>(s.Data(), s.Data() + s.Size());
}

// Writes the record at a version and reads it back with the record
// constructor; the whole record must be consumed without a stream error.
template <class T>
std::unique_ptr<T> RoundTrip(const TNotatedItem& item, int version)
{
    return RoundTripRecord<T>(item, version, WriteNoteFamilyRecord);
}

// Reads a hand-built byte vector as a T record at the given version; when consumed is passed,
// tests compare the count it receives with the expected record length.
template <class T>
std::unique_ptr<T> FromBytes(std::vector<uint8_t> bytes, int version, uint32_t* consumed = nullptr)
{
    return RecordFromBytes<T>(std::move(bytes), version, consumed);
}

// Little-endian words.
void Put(std::vector<uint8_t>& bytes, unsigned word)
{
    // Appends the low byte first, so Put(b, 0x0305) adds 0x05 then 0x03; anything above 0xFFFF is
    // cut off by the masks.
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
}

// Every value differs from what an older version reads back, so a field that a version drops shows
// up as a mismatch, such as spacings 11 and 6 turning into 0 before version 9.
void FillSongNote(TSongNote& n, unsigned attributes)
{
    n.SetDuration(DurSixteenth);
    n.SetAccidentalSpacing(11);
    n.SetNoteSpacing(6);
    n.SetBeamState(GroupMiddle);
    n.SetTripletState(GroupEnd);
    n.SetStemDirection(StemDown);
    n.SetLyric(LyricNever);
    n.SetSlurDirection(1);
    n.SetAttributes(attributes);
    n.SetVisibility(VisOnTopStaff);
    n.SetColor(3);
}

// Thresholds per field: slur direction from 4, spacings from 9, visibility and colour from 10,
// lyric from 13; duration, beam, triplet and stem hold at every version. A field the version lacks
// reads back as 0, or LyricDefault for the lyric.
void ExpectSongNote(const TSongNote& n, unsigned attributes, int v)
{
    SCOPED_TRACE(testing::Message() << "version " << v);
    EXPECT_EQ(n.GetDuration(), DurSixteenth);
    EXPECT_EQ(n.GetAccidentalSpacing(), v >= 9 ? 11 : 0);
    EXPECT_EQ(n.GetNoteSpacing(), v >= 9 ? 6 : 0);
    EXPECT_EQ(n.GetBeam(), GroupMiddle);
    EXPECT_EQ(n.GetTriplet(), GroupEnd);
    EXPECT_EQ(n.GetStem(), StemDown);
    EXPECT_EQ(n.GetLyric(), v >= 13 ? LyricNever : LyricDefault);
    EXPECT_EQ(n.GetSlurDirection(), v >= 4 ? 1 : 0);
    EXPECT_EQ(n.GetAttributes(), ExpectedAttributes(attributes, v));
    EXPECT_EQ(n.GetVisibility(), v >= 10 ? VisOnTopStaff : 0);
    EXPECT_EQ(n.GetColor(), v >= 10 ? 3 : 0);
}

// Two sets that between them hold every attribute bit, without the
// exclusive pairs meeting.
const unsigned AttributeSets[2] = {
    Bit(AttrAccent) | Bit(AttrDotted) | Bit(AttrTieOut) | Bit(AttrChordMember) | Bit(AttrSlurOut) | Bit(AttrTenuto) |
        Bit(AttrReserved11) | Bit(AttrGrace) | Bit(AttrTieDirectionSet),
    Bit(AttrStaccato) | Bit(AttrTieIn) | Bit(AttrRestChordMember) | Bit(AttrSlurIn) | Bit(AttrReserved10) |
        Bit(AttrDoubleDotted) | Bit(AttrSlurDirectionSet),
};

// The rest offset -1000 returns from version 9 on and is 0 earlier; the bar duration set by
// SetBarDuration(3, 2) does not come back at any version from 0 to 16, so each copy reports none
// and 0.
TEST(NoteRecord, RestAtEveryVersion)
{
    for (unsigned attributes : AttributeSets) {
        TRestNote rest;
        FillSongNote(rest, attributes);
        rest.SetRestOffset(-1000);
        rest.SetBarDuration(3, 2);
        for (int v = 0; v <= LastVersion; ++v) {
            auto copy = RoundTrip<TRestNote>(rest, v);
            ExpectSongNote(*copy, attributes, v);
            EXPECT_EQ(copy->GetRestOffset(), v >= 9 ? -1000 : 0) << "version " << v;
            EXPECT_FALSE(copy->HasBarDuration());
            EXPECT_EQ(copy->GetBarDuration(), 0);
        }
    }
}

// Position, accidental and tie direction come back at every version, the muted, no-ledger and
// stem-hidden flags only from 16, and the notehead-shifted flag at none of them.
TEST(NoteRecord, NoteAtEveryVersion)
{
    for (unsigned attributes : AttributeSets) {
        TMusicNote note;
        FillSongNote(note, attributes);
        note.SetPosition(-37);
        note.SetAccidental(AccNatural);
        note.SetTieDirection(1);
        note.SetMuted(true);
        note.SetNoLedgerLines(true);
        note.SetStemHidden(true);
        note.SetNoteheadShifted(true);
        for (int v = 0; v <= LastVersion; ++v) {
            auto copy = RoundTrip<TMusicNote>(note, v);
            ExpectSongNote(*copy, attributes, v);
            EXPECT_EQ(copy->GetPosition(), -37);
            EXPECT_EQ(copy->GetAccidental(), AccNatural);
            EXPECT_EQ(copy->GetTieDirection(), 1);
            EXPECT_EQ(copy->IsMuted(), v >= 16) << "version " << v;
            EXPECT_EQ(copy->HasNoLedgerLines(), v >= 16) << "version " << v;
            EXPECT_EQ(copy->IsStemHidden(), v >= 16) << "version " << v;
            EXPECT_FALSE(copy->IsNoteheadShifted());
        }
    }
}

TEST(NoteRecord, AccidentalCodesByVersion)
{
    // Codes 0 to 7 are each round-tripped; at versions below 5 only codes up to AccNatural and
    // AccNone are compared, and the others are written but their readback is not checked.
    for (int code = 0; code <= 7; ++code) {
        TMusicNote note;
        note.SetAccidental(code);
        for (int v = 0; v <= LastVersion; ++v) {
            auto copy = RoundTrip<TMusicNote>(note, v);
            // Before version 5 only sharp, flat, natural and none can be stored.
            if (v >= 5 || code <= AccNatural || code == AccNone) {
                EXPECT_EQ(copy->GetAccidental(), code) << "version " << v;
            }
        }
    }
}

// Default items. The note is five words (10 bytes) at 9, gains the header byte from 10 (11), and
// at 16 drops the ignored word, 11 - 2 = 9. The rest is three words (6) at 8, four with the offset
// word at 9 (8), and header plus four words at 16 (9). The chord record is four bytes shorter at
// 16 than at 15.
TEST(NoteRecord, RecordSizesByVersion)
{
    TMusicNote note;
    TRestNote rest;
    TChordData chord;
    // header byte from 10, ignored word up to 15, rest offset from 9
    EXPECT_EQ(RecordBytes(note, 9).size(), 10u);
    EXPECT_EQ(RecordBytes(note, 10).size(), 11u);
    EXPECT_EQ(RecordBytes(note, 15).size(), 11u);
    EXPECT_EQ(RecordBytes(note, 16).size(), 9u);
    EXPECT_EQ(RecordBytes(rest, 8).size(), 6u);
    EXPECT_EQ(RecordBytes(rest, 9).size(), 8u);
    EXPECT_EQ(RecordBytes(rest, 16).size(), 9u);
    EXPECT_EQ(RecordBytes(chord, 15).size(), 15u);
    EXPECT_EQ(RecordBytes(chord, 16).size(), 11u);
}

TEST(NoteRecord, Version4SpacingBitsIgnored)
{
    std::vector<uint8_t> b;
    // Bits 4 to 7 and 8 to 11 of 0x0FF2 are both 0xF, so each 4-bit spacing field holds 15.
    Put(b, 0x0FF2);   // quarter, spacing bits all set
    Put(b, 0);
    Put(b, 0);
    Put(b, 0);   // P
    Put(b, 0);   // ignored
    // Version 4 reads the duration from the first word but not the two spacing fields, which stay
    // 0.
    auto note = FromBytes<TMusicNote>(b, 4);
    EXPECT_EQ(note->GetDuration(), DurQuarter);
    EXPECT_EQ(note->GetAccidentalSpacing(), 0);
    EXPECT_EQ(note->GetNoteSpacing(), 0);

    // The same bytes read at version 9 give 15 for both spacings.
    auto later = FromBytes<TMusicNote>(b, 9);
    EXPECT_EQ(later->GetAccidentalSpacing(), 15);
    EXPECT_EQ(later->GetNoteSpacing(), 15);
}

// A raw third word of a rest record, the version it is read at, and the attribute mask expected
// from it.
struct TFlagCase {
    unsigned Word;
    int Version;
    unsigned Expected;
};

class NoteRecordFlags : public testing::TestWithParam<TFlagCase> { };

// The record is a header byte (only from 10), the duration word, a zero word, the flag word under
// test and an offset word (only from 9), matching the rest sizes checked above; only the third
// word varies between cases.
TEST_P(NoteRecordFlags, FlagWordReadsAsAttributes)
{
    const TFlagCase& c = GetParam();
    std::vector<uint8_t> b;
    b.push_back(0);   // header byte (versions 10 on)
    if (c.Version < 10)
        b.clear();
    Put(b, DurQuarter);
    Put(b, 0);
    Put(b, c.Word);
    if (c.Version >= 9)
        Put(b, 0);
    auto rest = FromBytes<TRestNote>(b, c.Version);
    EXPECT_EQ(rest->GetAttributes(), c.Expected);
}

// Record bit numbers are raw positions in the third word, not attribute indexes, which is why the
// expected masks use attribute names. Each case fixes one decoding rule: Bit(13) becomes the grace
// attribute at 7 but nothing at 6, and bits 14 and 15 become the two direction-set attributes only
// from 10.
INSTANTIATE_TEST_SUITE_P(Cases, NoteRecordFlags,
                         testing::Values(
                             // the later bit of an exclusive pair wins
                             TFlagCase{Bit(0) | Bit(2), 16, Bit(AttrDotted)},
                             TFlagCase{Bit(1) | Bit(10), 16, Bit(AttrTenuto)},
                             TFlagCase{Bit(11) | Bit(12), 16, Bit(AttrReserved11)},
                             // bits the version does not know
                             TFlagCase{Bit(0) | Bit(10) | Bit(11) | Bit(12), 4, 0},
                             TFlagCase{Bit(7) | Bit(8) | Bit(9), 3, 0}, TFlagCase{Bit(13), 6, 0},
                             TFlagCase{Bit(13), 7, Bit(AttrGrace)}, TFlagCase{Bit(14) | Bit(15), 9, 0},
                             TFlagCase{Bit(14) | Bit(15), 10, Bit(AttrTieDirectionSet) | Bit(AttrSlurDirectionSet)},
                             // the record order differs from the attribute order
                             TFlagCase{Bit(3), 0, Bit(AttrTieIn)}, TFlagCase{Bit(4), 0, Bit(AttrTieOut)},
                             TFlagCase{Bit(5), 0, Bit(AttrAccent)}, TFlagCase{Bit(6), 0, Bit(AttrChordMember)},
                             TFlagCase{Bit(7), 4, Bit(AttrRestChordMember)},
                             TFlagCase{Bit(8) | Bit(9), 4, Bit(AttrSlurOut) | Bit(AttrSlurIn)}));

// A two-bit slur state from a version-3 record and the attribute mask it should become.
struct TSlurStateCase {
    unsigned State;
    unsigned Expected;
};

class NoteRecordOldSlur : public testing::TestWithParam<TSlurStateCase> { };

TEST_P(NoteRecordOldSlur, Version3SlurState)
{
    const TSlurStateCase& c = GetParam();
    std::vector<uint8_t> b;
    Put(b, DurEighth);
    // The state sits in bits 6 and 7 of the second word; state 3 becomes 0xC0.
    Put(b, c.State << 6);
    Put(b, Bit(7) | Bit(8) | Bit(9));   // not known before version 4
    Put(b, 0);
    Put(b, 0);
    // At version 3 the state turns into slur attributes (1 gives out, 2 out and in, 3 in), bits 7
    // to 9 of the third word are dropped, and the slur direction stays 0.
    auto note = FromBytes<TMusicNote>(b, 3);
    EXPECT_EQ(note->GetAttributes(), c.Expected);
    EXPECT_EQ(note->GetSlurDirection(), 0);

    // From version 4 the same bits are the slur direction and a lyric bit.
    auto later = FromBytes<TMusicNote>(b, 4);
    // Only bit 6 survives as the direction: state 3 gives 1 and state 2 gives 0. The third word's
    // bits 7 to 9 now yield rest-chord member and both slur bits whatever the state.
    EXPECT_EQ(later->GetSlurDirection(), int(c.State & 1));
    EXPECT_EQ(later->GetAttributes(), Bit(AttrRestChordMember) | Bit(AttrSlurOut) | Bit(AttrSlurIn));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoteRecordOldSlur,
                         testing::Values(TSlurStateCase{0, 0}, TSlurStateCase{1, Bit(AttrSlurOut)},
                                         TSlurStateCase{2, Bit(AttrSlurOut) | Bit(AttrSlurIn)},
                                         TSlurStateCase{3, Bit(AttrSlurIn)}));

// Header byte plus five words, the 11-byte note layout of versions 10 to 15; 3u << 7 sets bits 7
// and 8 of the second word, which version 12 ignores and version 13 reads as lyric 3.
TEST(NoteRecord, LyricFromVersion13)
{
    std::vector<uint8_t> b;
    b.push_back(0);
    Put(b, DurQuarter);
    Put(b, 3u << 7);
    Put(b, 0);
    Put(b, 0);
    Put(b, 0);
    EXPECT_EQ(FromBytes<TMusicNote>(b, 12)->GetLyric(), LyricDefault);
    EXPECT_EQ(FromBytes<TMusicNote>(b, 13)->GetLyric(), 3);
}

TEST(NoteRecord, Version4AccidentalAndTieBits)
{
    std::vector<uint8_t> b;
    Put(b, DurQuarter);
    Put(b, 0);
    Put(b, 0);
    Put(b, 0x0305);   // position 5, accidental bits 3, tie bit of version 4 clear
    Put(b, 0);
    // The low byte of the fourth word is the signed position and the accidental field starts at
    // bit 8.
    auto note = FromBytes<TMusicNote>(b, 4);
    EXPECT_EQ(note->GetPosition(), 5);
    EXPECT_EQ(note->GetAccidental(), AccNone);
    EXPECT_EQ(note->GetTieDirection(), 0);

    std::vector<uint8_t> t;
    Put(t, DurQuarter);
    Put(t, 0);
    Put(t, 0);
    Put(t, 0x04FE);   // position -2, sharp, tie direction down in the old bit
    Put(t, 0);
    // The low byte 0xFE is -2 as a signed byte; the high byte 0x04 sets only bit 10, so version 4
    // reads the remaining accidental bits as 0, which comes back as AccSharp, and the tie bit as
    // 1.
    auto tied = FromBytes<TMusicNote>(t, 4);
    EXPECT_EQ(tied->GetPosition(), -2);
    EXPECT_EQ(tied->GetAccidental(), AccSharp);
    EXPECT_EQ(tied->GetTieDirection(), 1);
    // from version 5 bit 10 belongs to the accidental
    auto v5 = FromBytes<TMusicNote>(t, 5);
    // With bit 10 inside the field the accidental is binary 100, that is 4, and no tie bit is
    // left.
    EXPECT_EQ(v5->GetAccidental(), 4);
    EXPECT_EQ(v5->GetTieDirection(), 0);
}

TEST(NoteRecord, Version16NoteFlagsAndIgnoredWord)
{
    std::vector<uint8_t> b;
    b.push_back(0xFF);   // header: visibility 3, colour 3
    Put(b, DurHalf);
    Put(b, 0);
    Put(b, 0);
    Put(b, 0x7F00 | 0x80);   // position -128, accidental 7, tie down, the three flags
    uint32_t used = 0;
    // Bits 8 to 14 of 0x7F80 are all set, so the three accidental bits give 7 and the four above
    // them give tie down and the three flags; 1 + 4 × 2 = 9 bytes are consumed.
    auto note = FromBytes<TMusicNote>(b, 16, &used);
    EXPECT_EQ(used, 9u);
    EXPECT_EQ(note->GetVisibility(), VisNever);
    EXPECT_EQ(note->GetColor(), 3);
    EXPECT_EQ(note->GetPosition(), -128);
    EXPECT_EQ(note->GetAccidental(), 7);
    EXPECT_EQ(note->GetTieDirection(), 1);
    EXPECT_TRUE(note->IsMuted());
    EXPECT_TRUE(note->HasNoLedgerLines());
    EXPECT_TRUE(note->IsStemHidden());

    Put(b, 0xFFFF);   // the ignored word of version 15
    // Version 15 also reads the extra word, 11 bytes in all, and does not decode the flag bits, so
    // all three read false although they are set.
    auto old = FromBytes<TMusicNote>(b, 15, &used);
    EXPECT_EQ(used, 11u);
    EXPECT_FALSE(old->IsMuted());
    EXPECT_FALSE(old->HasNoLedgerLines());
    EXPECT_FALSE(old->IsStemHidden());
}

// Only the low 12 bits of the fourth word are the offset, in two's complement: 0x0800 is -2048,
// 0xF003 loses its top nibble and gives 3, and 0xFFFE keeps 0xFFE, which is -2.
TEST(NoteRecord, RestOffsetIsSigned12Bits)
{
    struct {
        unsigned Word;
        int Offset;
    } cases[] = {{0x0000, 0}, {0x07FF, 2047}, {0x0800, -2048}, {0x0FFF, -1}, {0xF003, 3}, {0xFFFE, -2}};
    for (const auto& c : cases) {
        std::vector<uint8_t> b;
        b.push_back(0);
        Put(b, DurQuarter);
        Put(b, 0);
        Put(b, 0);
        Put(b, c.Word);
        EXPECT_EQ(FromBytes<TRestNote>(b, 16)->GetRestOffset(), c.Offset) << std::hex << c.Word;
    }
}

// Each version's record loses its final byte; building a note from the short stream must leave the
// stream in its failed state.
TEST(NoteRecord, TruncatedRecordFailsTheStream)
{
    TMusicNote note;
    for (int v : {0, 9, 15, 16}) {
        std::vector<uint8_t> b = RecordBytes(note, v);
        b.pop_back();
        TQKXFlatRamStream s(b.data(), uint32_t(b.size()), uint32_t(b.size()));
        TMusicNote copy(s, v);
        EXPECT_TRUE(s.Failed()) << "version " << v;
    }
}

TEST(NoteRecord, WriterRefusesOtherItems)
{
    // An item whose type is ItemClef; the writer returns false for it and the stream stays empty.
    struct TOther : TNotatedItem {
        int GetItemType() const override { return ItemClef; }
    } other;
    TQKXFlatRamStream s(16, 16);
    EXPECT_FALSE(WriteNoteFamilyRecord(s, other, 16));
    EXPECT_EQ(s.Size(), 0u);
}

}   // namespace
