// Limits of the MIDI import: events in the file and the size of the score it
// would make, each stopping the import with MidiTooLarge and a message.
#include "fileio/QKXRamStreams.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "perform/MidiFileBuf.h"
#include "smfimport/ImportInstructions.h"
#include "smfimport/OpenMidiFile.h"
#include "smfimport/SMFData.h"
#include "smfimport/SMFImport.h"
#include "support/SmfWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// tracks x 16 channels, each with a note at the start and one ending at
// endTicks (at least 96).
TSmfBytes WideLongSong(int tracks, uint32_t endTicks)
{
    // Deltas are relative to the previous event, so each track holds 16 notes sounding from 0 to
    // 48 and 16 more from endTicks - 48 to endTicks: 64 note events per track. The last song event
    // therefore ends exactly at endTicks, and endTicks below 96 would wrap the unsigned delta.
    TSmfWriter smf;
    for (int t = 0; t < tracks; ++t) {
        TSmfTrackWriter& track = smf.AddTrack();
        for (int c = 0; c < 16; ++c)
            track.NoteOn(0, c, 60);
        for (int c = 0; c < 16; ++c)
            track.NoteOff(c == 0 ? 48 : 0, c, 60);
        for (int c = 0; c < 16; ++c)
            track.NoteOn(c == 0 ? endTicks - 96 : 0, c, 62);
        for (int c = 0; c < 16; ++c)
            track.NoteOff(c == 0 ? 48 : 0, c, 62);
        track.EndOfTrack();
    }
    return smf.Build();
}

TEST(MidiLimitsTest, EventLimitStopsTheReadingAtItsEdge)
{
    // Two tracks of 64 note events give 128 events in all, so a limit of 128 is met exactly and a
    // limit of 127 is passed by one.
    const TSmfBytes bytes = WideLongSong(2, 192);   // 64 note events per track
    for (int64_t limit : {128, 127}) {
        // Each pass reads its own copy through a new stream, TSMFData and reader, so nothing from
        // the 128 pass carries into the 127 pass.
        std::vector<uint8_t> copy = bytes;
        TQKXFlatRamStream in(copy.data(), uint32_t(copy.size()), uint32_t(copy.size()));
        TSMFData data;
        TSMFImport reader(&in, &data);
        reader.EventLimit = limit;
        const bool ok = reader.Read();
        // The limit is inclusive: exactly EventLimit events still read through, and one more makes
        // Read fail with LimitExceeded set.
        EXPECT_EQ(ok, limit == 128) << limit;
        EXPECT_EQ(reader.LimitExceeded, limit == 127) << limit;
    }
}

TEST(MidiLimitsTest, LeastItemsCountStavesTimesBars)
{
    struct Case {
        uint32_t endTicks;
        int bars;
    } cases[] = {{96, 1}, {767, 1}, {768, 2}, {768 * 99 + 5, 100}, {768 * 50000, 50001}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = WideLongSong(1, c.endTicks);
        TQKXFlatRamStream in(bytes.data(), uint32_t(bytes.size()), uint32_t(bytes.size()));
        std::unique_ptr<TSMFData> data = ReadMidiData(in);
        TSMFImportInstructionList instructions;
        BuildImportInstructions(*data, instructions, true, ImportSpanLimit);
        // One track of 16 channels yields one import instruction, and so one staff, per channel.
        ASSERT_EQ(instructions.size(), 16u);
        int32_t bars = 0;
        const long long items = LeastImportItems(*data, instructions, bars);
        EXPECT_EQ(bars, c.bars) << c.endTicks;
        // Each staff counts at least bars + 1 items, capped at StaffItemLimit, so the 50001-bar
        // case shows the cap rather than 16 * 50002.
        EXPECT_EQ(items, 16LL * std::min(c.bars + 1, int(TMusicStaff::StaffItemLimit))) << c.endTicks;
    }
}

TEST(MidiLimitsTest, TinyFileThatWouldMakeAHugeScoreIsRefused)
{
    // 1.6 kB: 128 staves of 20000 bars.
    std::vector<uint8_t> bytes = WideLongSong(8, 768 * 20000);
    // The file stays under 4 kB, so the refusal can only come from the projected score size and
    // not from the size of the file.
    ASSERT_LT(bytes.size(), 4096u);
    TQKXFlatRamStream in(bytes.data(), uint32_t(bytes.size()), uint32_t(bytes.size()));
    TMidiFileBuf play(16);
    play.Allocate(16);
    TMidiOpenResult result;
    auto score = OpenMidiStream(in, "wide.mid", play, nullptr, &result);
    EXPECT_EQ(score, nullptr);
    // 8 tracks of 16 channels give 128 staves, and 768 * 20000 ticks end in bar 20001, which is
    // the count the message reports.
    EXPECT_EQ(result.Status, MidiTooLarge);
    EXPECT_NE(result.Message.find("File: wide.mid"), std::string::npos) << result.Message;
    EXPECT_NE(result.Message.find("more than 1048576 items (128 staves of 20001 bars)"), std::string::npos)
        << result.Message;
}

TEST(MidiLimitsTest, LateLyricsLengthenTheSongAndAddTheirStaves)
{
    // 128 staves of one bar, then a track whose only syllable comes in bar 20001.
    TSmfWriter smf;
    for (int t = 0; t < 8; ++t) {
        TSmfTrackWriter& track = smf.AddTrack();
        for (int c = 0; c < 16; ++c)
            track.NoteOn(0, c, 60);
        for (int c = 0; c < 16; ++c)
            track.NoteOff(c == 0 ? 48 : 0, c, 60);
        track.EndOfTrack();
    }
    // A single lyric event (text type 5) in bar 20001, in a track with no notes.
    smf.AddTrack().Text(768 * 20000, 5, "la").EndOfTrack();
    std::vector<uint8_t> bytes = smf.Build();
    ASSERT_LT(bytes.size(), 4096u);

    TQKXFlatRamStream in(bytes.data(), uint32_t(bytes.size()), uint32_t(bytes.size()));
    std::unique_ptr<TSMFData> data = ReadMidiData(in);
    TSMFImportInstructionList instructions;
    BuildImportInstructions(*data, instructions, true, ImportSpanLimit);
    // The lyric track adds no instruction: the 128 instructions come only from the note channels.
    ASSERT_EQ(instructions.size(), 128u);
    int32_t bars = 0;
    int staves = 0;
    // With lyrics off, the syllable is ignored: 128 staves of one bar count 128 * (1 + 1) = 256
    // items.
    EXPECT_EQ(LeastImportItems(*data, instructions, bars, LyricsNone, &staves), 128LL * 2);
    EXPECT_EQ(staves, 128);
    // Read as lyrics, the syllable stretches the song to 20001 bars and adds one lyric staff, and
    // every one of the 129 staves reaches the StaffItemLimit cap.
    EXPECT_EQ(LeastImportItems(*data, instructions, bars, LyricsFromLyricEvents, &staves),
              129LL * TMusicStaff::StaffItemLimit);
    EXPECT_EQ(bars, 20001);
    EXPECT_EQ(staves, 129);

    // ReadMidiData has already consumed the first stream, so a new stream reads the same bytes
    // from the start.
    TQKXFlatRamStream again(bytes.data(), uint32_t(bytes.size()), uint32_t(bytes.size()));
    TMidiFileBuf play(16);
    play.Allocate(16);
    TMidiOpenResult result;
    EXPECT_EQ(OpenMidiStream(again, "late.mid", play, nullptr, &result), nullptr);
    EXPECT_EQ(result.Status, MidiTooLarge);
    // The open counts the lyric staff as well, so the refusal names 129 staves rather than the 128
    // note staves.
    EXPECT_NE(result.Message.find("more than 1048576 items (129 staves of 20001 bars)"), std::string::npos)
        << result.Message;
}

}   // namespace
