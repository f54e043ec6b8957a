// Fuzz target of the MIDI file reader: arbitrary bytes through the Standard
// MIDI File reader, the collected texts and lyrics, the import instructions and
// size check, and the play buffer. The first byte chooses the lyric source
// (bit 0: karaoke text events); the rest is the file. The conversion to
// notation has a target of its own (smfconvert), being far slower per input.
#include "fileio/QKXRamStreams.h"
#include "perform/MidiFileBuf.h"
#include "smfimport/ImportInstructions.h"
#include "smfimport/OpenMidiFile.h"
#include "smfimport/PlayBufferFromTracks.h"
#include "smfimport/SMFData.h"
#include "smfimport/SMFImport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t MaxInput = 48 * 1024;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

TMidiFileBuf& PlayBuffer()
{
    static TMidiFileBuf play(16);
    if (play.GetLastBlock() < 0)
        play.Allocate(16);
    return play;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > MaxInput)
        return 0;
    const int lyricMode = (data[0] & 1) ? LyricsFromTextEvents : LyricsFromLyricEvents;
    std::vector<uint8_t> bytes(data + 1, data + size);
    TQKXFlatRamStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
    std::unique_ptr<TSMFData> smf = ReadMidiData(in);
    Check(smf->TrackCount() <= TSMFImport::MaxTracks);
    TSMFImportInstructionList instructions;
    BuildImportInstructions(*smf, instructions, true, ImportSpanLimit);
    Check(instructions.size() <= size_t(TSMFImport::MaxTracks) * 32);
    for (const TSMFImportInstructions& i : instructions)
        Check(i.Track < smf->TrackCount() && i.LowKey <= i.HighKey && i.ChannelMask != 0);
    int32_t bars = 0;
    int staves = 0;
    const long long least = LeastImportItems(*smf, instructions, bars, lyricMode, &staves);
    Check(least >= 0 && bars >= 1 && staves >= int(instructions.size()));
    for (int t = 0; t < smf->TrackCount(); ++t) {
        TSMFTrackData& track = *smf->Track(t);
        track.HasLyrics(lyricMode);
        track.RewindTexts();
        int32_t time = 0;
        char text[TSMFTrackData::LyricSize];
        while (track.NextLyric(lyricMode, time, text))
            Check(std::strlen(text) < sizeof text);
    }
    TMidiFileBuf& play = PlayBuffer();
    FillPlayBufferFromTracks(*smf, play);
    for (int32_t i = 1; i < play.EventCount(); ++i)
        Check(!play.EventAt(i - 1).SortsAfter(play.EventAt(i)));
    return 0;
}
