// Song-file records of chords and rest-chords: members, chord parts and damaged nesting.
#include "fileio/QKXRamStreams.h"
#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/MusicNote.h"
#include "model/RestNote.h"
#include "support/ItemRecordWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Highest format version the loops cover; each loop runs 0..LastVersion inclusive, so 17 versions,
// the same range the random test draws with next() % 17.
constexpr int LastVersion = 16;

using TBytes = std::vector<uint8_t>;

// Writes one item record at the given version and copies out its bytes; Read hands these bytes
// straight to ReadItem and gets the item back, so the record includes the leading type word that
// ReadItem dispatches on.
TBytes ItemBytes(const TNotatedItem& item, int version)
{
    TQKXFlatRamStream s(64, 256);
    WriteItemRecord(s, item, version);
    return TBytes(s.Data(), s.Data() + s.Size());
}

// Concatenates records; the chord and rest-chord tests build a damaged record by appending member
// records after a parent record.
void Append(TBytes& to, const TBytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Appends a 16-bit word low byte first, e.g. 19 gives 0x13, 0x00; 0xFFFF is read back as the
// signed tag -1.
void Put(TBytes& bytes, unsigned word)
{
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
}

// Replaces the final word (the member count of an empty chord record).
void SetLastWord(TBytes& bytes, unsigned word)
{
    // Needs at least two bytes; overwrites the last word low byte first, the same order Put uses,
    // so the count or flag the reader sees is exactly the value given.
    bytes[bytes.size() - 2] = static_cast<uint8_t>(word & 0xFF);
    bytes[bytes.size() - 1] = static_cast<uint8_t>((word >> 8) & 0xFF);
}

// Item owns what ReadItem returned and is null when the record is refused; Failed is the stream's
// failure flag; Consumed is the stream position afterwards, compared with the byte count to show a
// reader stopped exactly at the record end.
struct TReadResult {
    std::unique_ptr<TNotatedItem> Item;
    bool Failed = false;
    uint32_t Consumed = 0;
};

// Takes the bytes by value, so the stream reads a local copy. Size and capacity are both the byte
// count, so a reader that asks for more runs out of data instead of finding any.
TReadResult Read(TBytes bytes, int version)
{
    TQKXFlatRamStream s(bytes.data(), uint32_t(bytes.size()), uint32_t(bytes.size()));
    TReadResult r;
    // ReadItem returns an owning raw pointer, which the unique_ptr takes over so refused and
    // accepted items are both released.
    r.Item.reset(ReadItem(version, s));
    r.Failed = s.Failed();
    r.Consumed = s.Tell();
    return r;
}

// Returns an owning raw pointer that the caller must hand on to AddChordNote or SetChordPart, or
// wrap in a unique_ptr.
TMusicNote* MakeNote(int position, int accidental = AccNone, int duration = DurQuarter)
{
    auto* n = new TMusicNote;
    n->SetPosition(position);
    n->SetAccidental(accidental);
    n->SetDuration(duration);
    return n;
}

// Members go in with positions 2, 0, -3, all eighth notes. The round trip expects them back in
// that order and the chord's duration equal to theirs. Chord-level attributes, visibility, colour
// and beam state are set so each shows up in the record.
std::unique_ptr<TChordData> MakeTriad()
{
    auto chord = std::make_unique<TChordData>();
    // EXPECT rather than ASSERT, because an ASSERT cannot return early from a helper that returns
    // a value.
    EXPECT_TRUE(chord->AddChordNote(MakeNote(2, AccSharp, DurEighth)));
    EXPECT_TRUE(chord->AddChordNote(MakeNote(0, AccNone, DurEighth)));
    EXPECT_TRUE(chord->AddChordNote(MakeNote(-3, AccFlat, DurEighth)));
    chord->SetAttribute(AttrAccent);
    chord->SetAttribute(AttrStaccato);
    chord->SetAttribute(AttrDotted);
    chord->SetVisibility(VisAlways);
    chord->SetColor(2);
    chord->SetBeamState(GroupFirst);
    return chord;
}

TEST(ChordRecord, ChordAtEveryVersion)
{
    auto chord = MakeTriad();
    // Each version is written and read with the same number, since the record layout depends on
    // it.
    for (int v = 0; v <= LastVersion; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const TBytes bytes = ItemBytes(*chord, v);
        TReadResult r = Read(bytes, v);
        ASSERT_TRUE(r.Item);
        EXPECT_FALSE(r.Failed);
        // The reader must take the whole record, no more and no fewer bytes, or the next item in a
        // song would be misread.
        EXPECT_EQ(r.Consumed, bytes.size());
        ASSERT_EQ(r.Item->GetItemType(), ItemChord);
        auto* copy = static_cast<TChordData*>(r.Item.get());
        ASSERT_EQ(copy->GetMemberCount(), 3);
        EXPECT_EQ(copy->GetMember(0)->GetPosition(), 2);
        EXPECT_EQ(copy->GetMember(1)->GetPosition(), 0);
        EXPECT_EQ(copy->GetMember(2)->GetPosition(), -3);
        EXPECT_EQ(copy->GetMember(0)->GetAccidental(), AccSharp);
        EXPECT_EQ(copy->GetMember(2)->GetAccidental(), AccFlat);
        EXPECT_EQ(copy->GetDuration(), DurEighth);
        EXPECT_EQ(copy->GetBeam(), GroupFirst);
        EXPECT_TRUE(copy->HasAttribute(AttrAccent));
        EXPECT_TRUE(copy->HasAttribute(AttrStaccato));
        // Compared with the original rather than a constant, so the check holds whatever unit play
        // durations use.
        EXPECT_EQ(copy->GetPlayDuration(), chord->GetPlayDuration());
        // Visibility is stored only from version 10; earlier records read back as 0.
        EXPECT_EQ(copy->GetVisibility(), v >= 10 ? VisAlways : 0);
        // After reading, every member carries the chord-member attribute and the chord's own
        // visibility.
        for (const TMusicNote* m : copy->GetMembers()) {
            EXPECT_TRUE(m->HasAttribute(AttrChordMember));
            EXPECT_EQ(m->GetVisibility(), copy->GetVisibility());
        }
        // What is read writes back to the same bytes.
        EXPECT_EQ(ItemBytes(*copy, v), bytes);
    }
}

// Checks only the size difference between versions 15 and 16; the contents are covered by
// ChordAtEveryVersion.
TEST(ChordRecord, OldChordCarriesTwoIgnoredWords)
{
    auto chord = MakeTriad();
    // For the three-member triad: 4 bytes for the chord's two words plus 2 bytes per member, so
    // the version 15 record is 4 + 6 = 10 bytes longer.
    const size_t v15 = ItemBytes(*chord, 15).size();
    const size_t v16 = ItemBytes(*chord, 16).size();
    // two words in the chord, one in each of the three members
    EXPECT_EQ(v15 - v16, 4u + 3u * 2u);
}

// The stored duration and position are overwritten with values no member has; reading ignores them
// and rebuilds both from the members.
TEST(ChordRecord, ReadingDerivesTheChordFromItsMembers)
{
    TChordData empty;
    TBytes b = ItemBytes(empty, 16);
    // The stored chord claims a whole note at position 20.
    b[3] = DurWhole;
    b[9] = 20;
    // The empty chord's count word becomes 2, and the two note records appended next back that
    // count.
    SetLastWord(b, 2);
    // Members out of order: the higher one first.
    Append(b, ItemBytes(*std::unique_ptr<TMusicNote>(MakeNote(-4, AccNone, DurHalf)), 16));
    Append(b, ItemBytes(*std::unique_ptr<TMusicNote>(MakeNote(3, AccNone, DurHalf)), 16));
    TReadResult r = Read(b, 16);
    ASSERT_TRUE(r.Item);
    EXPECT_FALSE(r.Failed);
    auto* chord = static_cast<TChordData*>(r.Item.get());
    ASSERT_EQ(chord->GetMemberCount(), 2);
    // In this model the lowest note is the one with the larger position: 3 is lowest and -4
    // highest, whatever order the records came in.
    EXPECT_EQ(chord->GetLowestNote()->GetPosition(), 3);
    EXPECT_EQ(chord->GetHighestNote()->GetPosition(), -4);
    // The chord takes its duration from the members (half), not from the whole note written into
    // the chord bytes.
    EXPECT_EQ(chord->GetDuration(), DurHalf);
    // reference note: the one farther from the centre line
    EXPECT_EQ(chord->GetNotePosition(), -4);
    // Half-note members give 384.
    EXPECT_EQ(chord->GetPlayDuration(), 384);
}

// 0xFFFF is read as the signed count -1; the reader takes no members and still returns the item
// without failing.
TEST(ChordRecord, NegativeMemberCountReadsNoMembers)
{
    TChordData empty;
    TBytes b = ItemBytes(empty, 16);
    SetLastWord(b, 0xFFFF);
    TReadResult r = Read(b, 16);
    ASSERT_TRUE(r.Item);
    EXPECT_EQ(r.Item->GetNoteCount(), 0);
    EXPECT_FALSE(r.Failed);
}

// The count claims 3, but after one note comes the word 19, which the reader does not accept as a
// member tag. The member list ends there without failing, and Consumed equals the full length, so
// the tag word itself is read.
TEST(ChordRecord, UnknownMemberTagEndsTheMembers)
{
    TChordData empty;
    TBytes b = ItemBytes(empty, 16);
    SetLastWord(b, 3);
    Append(b, ItemBytes(*std::unique_ptr<TMusicNote>(MakeNote(1)), 16));
    Put(b, 19);
    TReadResult r = Read(b, 16);
    ASSERT_TRUE(r.Item);
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(r.Item->GetNoteCount(), 1);
    EXPECT_EQ(r.Consumed, b.size());
}

// Name becomes the test-name suffix; Make builds a fresh item for each use, since the caller only
// borrows it to write bytes.
struct TBadMember {
    const char* Name;
    std::unique_ptr<TNotatedItem> (*Make)();
};

class ChordRecordBadMember : public testing::TestWithParam<TBadMember> { };

// Unlike an unknown tag, a known item kind other than a plain note in member position makes
// ReadItem refuse the whole chord: it returns null and the stream is marked failed.
TEST_P(ChordRecordBadMember, NonNoteMemberDamagesTheRecord)
{
    TChordData empty;
    TBytes b = ItemBytes(empty, 16);
    SetLastWord(b, 2);
    Append(b, ItemBytes(*std::unique_ptr<TMusicNote>(MakeNote(0)), 16));
    Append(b, ItemBytes(*GetParam().Make(), 16));
    TReadResult r = Read(b, 16);
    EXPECT_FALSE(r.Item);
    EXPECT_TRUE(r.Failed);
}

// The name generator uses Name, so each entry must be unique and a valid test identifier.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChordRecordBadMember,
    testing::Values(TBadMember{"Rest", [] { return std::unique_ptr<TNotatedItem>(new TRestNote); }},
                    TBadMember{"Clef", [] { return std::unique_ptr<TNotatedItem>(new TClefData); }},
                    TBadMember{"Chord",
                               [] {
                                   // The nested chord gets one note so its record carries a real
                                   // member.
                                   auto* c = new TChordData;
                                   c->AddChordNote(MakeNote(4));
                                   return std::unique_ptr<TNotatedItem>(c);
                               }},
                    TBadMember{"RestChord", [] { return std::unique_ptr<TNotatedItem>(new TRestChord); }}),
    [](const testing::TestParamInfo<TBadMember>& info) { return std::string(info.param.Name); });

// 0x7FFF is a positive count of 32767 with only one member present; the reader runs out of bytes
// and refuses the chord rather than reading past the buffer.
TEST(ChordRecord, HugeMemberCountStopsAtTheEndOfTheStream)
{
    TChordData empty;
    TBytes b = ItemBytes(empty, 16);
    SetLastWord(b, 0x7FFF);
    Append(b, ItemBytes(*std::unique_ptr<TMusicNote>(MakeNote(0)), 16));
    TReadResult r = Read(b, 16);
    EXPECT_FALSE(r.Item);
    EXPECT_TRUE(r.Failed);
}

// Values differ from the defaults, so the version-dependent fields are visible after a round trip.
void FillRest(TRestNote& rest)
{
    rest.SetDuration(DurHalf);
    rest.SetRestOffset(-3);
    rest.SetAttribute(AttrDotted);
    rest.SetColor(1);
}

TEST(ChordRecord, RestChordWithNoteAtEveryVersion)
{
    TRestChord rc;
    FillRest(rc);
    TMusicNote* part = MakeNote(-5, AccFlat, DurEighth);
    part->SetAttribute(AttrTieOut);
    // SetChordPart takes ownership of the raw note and marks it with the rest-chord-member
    // attribute, which the next line checks.
    rc.SetChordPart(part);
    EXPECT_TRUE(part->HasAttribute(AttrRestChordMember));
    for (int v = 0; v <= LastVersion; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const TBytes bytes = ItemBytes(rc, v);
        TReadResult r = Read(bytes, v);
        ASSERT_TRUE(r.Item);
        EXPECT_FALSE(r.Failed);
        EXPECT_EQ(r.Consumed, bytes.size());
        ASSERT_EQ(r.Item->GetItemType(), ItemRestChord);
        auto* copy = static_cast<TRestChord*>(r.Item.get());
        EXPECT_EQ(copy->GetDuration(), DurHalf);
        // The rest offset is stored from version 9 and the colour from version 10; older records
        // read back zero.
        EXPECT_EQ(copy->GetRestOffset(), v >= 9 ? -3 : 0);
        EXPECT_EQ(copy->GetColor(), v >= 10 ? 1 : 0);
        ASSERT_TRUE(copy->GetChordPart());
        EXPECT_EQ(copy->GetChordPart()->GetItemType(), ItemNote);
        EXPECT_EQ(copy->GetChordPart()->GetPosition(), -5);
        EXPECT_EQ(copy->GetChordPart()->GetAccidental(), AccFlat);
        EXPECT_TRUE(copy->GetChordPart()->HasAttribute(AttrTieOut));
        EXPECT_TRUE(copy->GetChordPart()->HasAttribute(AttrRestChordMember));
        EXPECT_EQ(ItemBytes(*copy, v), bytes);
    }
}

// The part may be a whole chord; GetNoteCount and GetNote on the rest-chord reach through to that
// chord's members.
TEST(ChordRecord, RestChordWithChordAtEveryVersion)
{
    TRestChord rc;
    FillRest(rc);
    // release hands the triad's ownership to the rest-chord.
    rc.SetChordPart(MakeTriad().release());
    for (int v = 0; v <= LastVersion; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const TBytes bytes = ItemBytes(rc, v);
        TReadResult r = Read(bytes, v);
        ASSERT_TRUE(r.Item);
        EXPECT_FALSE(r.Failed);
        auto* copy = static_cast<TRestChord*>(r.Item.get());
        ASSERT_TRUE(copy->GetChordPart());
        EXPECT_EQ(copy->GetChordPart()->GetItemType(), ItemChord);
        EXPECT_EQ(copy->GetNoteCount(), 3);
        EXPECT_EQ(copy->GetNote(2)->GetPosition(), -3);
        EXPECT_EQ(ItemBytes(*copy, v), bytes);
    }
}

TEST(ChordRecord, RestChordWithoutChordPart)
{
    TRestChord rc;
    FillRest(rc);
    // Versions 0, 9 and 16 cover the oldest layout, the first with a rest offset and the newest.
    for (int v : {0, 9, 16}) {
        const TBytes bytes = ItemBytes(rc, v);
        TReadResult r = Read(bytes, v);
        ASSERT_TRUE(r.Item);
        EXPECT_FALSE(r.Failed);
        EXPECT_EQ(r.Consumed, bytes.size());
        EXPECT_FALSE(static_cast<TRestChord*>(r.Item.get())->GetChordPart());
        EXPECT_FALSE(r.Item->HasNotes());
    }
}

// With the final word set to 1 the reader looks for a part record. A tag of -1 is not accepted as
// a part, so the read ends with no part and without failing.
TEST(ChordRecord, RestChordUnknownPartTagLeavesNoPart)
{
    TRestChord rc;
    TBytes b = ItemBytes(rc, 16);
    SetLastWord(b, 1);
    Put(b, 0xFFFF);   // tag -1
    TReadResult r = Read(b, 16);
    ASSERT_TRUE(r.Item);
    EXPECT_FALSE(r.Failed);
    EXPECT_FALSE(r.Item->HasNotes());
}

// Reuses TBadMember. Chord is left out of these cases because a chord is a valid part.
class RestChordBadPart : public testing::TestWithParam<TBadMember> { };

TEST_P(RestChordBadPart, NonNotePartDamagesTheRecord)
{
    TRestChord rc;
    TBytes b = ItemBytes(rc, 16);
    SetLastWord(b, 1);
    Append(b, ItemBytes(*GetParam().Make(), 16));
    TReadResult r = Read(b, 16);
    EXPECT_FALSE(r.Item);
    EXPECT_TRUE(r.Failed);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RestChordBadPart,
    testing::Values(TBadMember{"Rest", [] { return std::unique_ptr<TNotatedItem>(new TRestNote); }},
                    TBadMember{"Clef", [] { return std::unique_ptr<TNotatedItem>(new TClefData); }},
                    TBadMember{"RestChord",
                               [] {
                                   // The inner rest-chord gets a note part, so its record is
                                   // complete and is refused only for its kind.
                                   auto* inner = new TRestChord;
                                   inner->SetChordPart(MakeNote(1));
                                   return std::unique_ptr<TNotatedItem>(inner);
                               }}),
    [](const testing::TestParamInfo<TBadMember>& info) { return std::string(info.param.Name); });

// A chord is accepted as a part, but its member is a rest-chord. That refusal inside the chord
// propagates out, so the outer rest-chord is refused too.
TEST(ChordRecord, RestChordPartWithBadMemberDamagesTheRecord)
{
    // a rest-chord whose chord holds a rest-chord
    TChordData empty;
    TBytes chord = ItemBytes(empty, 16);
    // The chord's count word becomes 1 so that the rest-chord record appended next is read as its
    // member.
    SetLastWord(chord, 1);
    Append(chord, ItemBytes(TRestChord(), 16));
    TRestChord rc;
    TBytes b = ItemBytes(rc, 16);
    SetLastWord(b, 1);
    Append(b, chord);
    TReadResult r = Read(b, 16);
    EXPECT_FALSE(r.Item);
    EXPECT_TRUE(r.Failed);
}

// Bodies are pseudo-random bytes after a valid tag, so the readers meet truncated counts, bad tags
// and odd versions.
TEST(ChordRecord, RandomBytesReadSafely)
{
    // Damaged records of every note kind at every version: read or refused,
    // never more than the bytes given.
    uint32_t seed = 12345;
    // Linear congruential generator giving 15-bit values (0..32767); the fixed seed makes every
    // run read the same bytes.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    // Rounds cycle through the four note kinds in turn, so each reader gets 1000 rounds.
    const int tags[] = {ItemNote, ItemRest, ItemChord, ItemRestChord};
    for (int round = 0; round < 4000; ++round) {
        TBytes b;
        Put(b, unsigned(tags[round % 4]));
        // Body length 0..63 bytes, including empty bodies that fail on the first read.
        const size_t n = next() % 64;
        for (size_t i = 0; i < n; ++i) {
            const unsigned r = next();
            // small words now and then, so that member counts and tags look plausible
            b.push_back(static_cast<uint8_t>(r % 3 == 0 ? r % 20 : r & 0xFF));
        }
        // Version 0..16, matching LastVersion.
        const int version = int(next() % 17);
        TReadResult r = Read(b, version);
        // The one hard rule: the reader never consumes more bytes than exist. Either a null item
        // or a returned one is acceptable.
        EXPECT_LE(r.Consumed, b.size());
        // Any item that is returned is still a song note, and every note it exposes is a plain
        // note, never a nested kind.
        if (r.Item) {
            EXPECT_TRUE(r.Item->IsSongNote());
            for (int i = 0; i < r.Item->GetNoteCount(); ++i)
                EXPECT_EQ(r.Item->GetNote(i)->GetItemType(), ItemNote);
        }
    }
}

}   // namespace
