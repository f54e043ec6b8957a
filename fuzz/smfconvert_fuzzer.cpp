// Fuzz target of the MIDI import's conversion to notation: arbitrary bytes
// through the reader and the conversion of the first staves and bars, as the
// import does for files within its size check. The first byte chooses the
// lyric source (bit 0: karaoke text events); the rest is the file.
#include "fileio/QKXRamStreams.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "smfimport/ConvertToScore.h"
#include "smfimport/ImportInstructions.h"
#include "smfimport/OpenMidiFile.h"
#include "smfimport/SMFData.h"
#include "smfimport/SMFImport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr size_t MaxInput = 48 * 1024;
// The conversion's cost grows with staves times bars, and longer songs only
// take longer through the same code: songs are cut after the bar where their
// staves would pass MaxConvertedItems (the import refuses scores past
// MaxImportItems, which the unit tests cover).
constexpr size_t MaxStaves = 6;
constexpr long long MaxConvertedItems = 128;
constexpr int32_t ImportBarTicks = 768;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Drops every event after lastTick, as if the file ended there.
void CutAfter(TSMFData& smf, int32_t lastTick)
{
    for (int t = 0; t < smf.TrackCount(); ++t) {
        TMidiFileBuf& events = smf.Track(t)->Events;
        const int32_t count = events.EventCount();
        if (count == 0 || events.EventAt(count - 1).Time <= lastTick)
            continue;
        TMidiFileBuf kept(TSMFTrackData::EventsGrowBy);
        for (int32_t i = 0; i < count && events.EventAt(i).Time <= lastTick; ++i)
            kept.Add(events.EventAt(i));
        events = std::move(kept);
    }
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
    if (instructions.size() > MaxStaves)
        instructions.resize(MaxStaves);
    int32_t bars = 0;
    int staves = 0;
    long long least = LeastImportItems(*smf, instructions, bars, lyricMode, &staves);
    Check(least >= 0 && bars >= 1 && staves >= int(instructions.size()));
    if (least > MaxConvertedItems) {
        // The song's first bars; late syllables alone cannot be cut.
        const long long keep = MaxConvertedItems / staves - 1;
        if (keep > 0) {
            CutAfter(*smf, static_cast<int32_t>(keep * ImportBarTicks - 1));
            least = LeastImportItems(*smf, instructions, bars, lyricMode, &staves);
        }
        if (least > MaxConvertedItems)
            return 0;
    }
    std::unique_ptr<TMusicScore> score = ConvertToScore(*smf, instructions, lyricMode);
    Check(score != nullptr);
    for (int s = 0; s < score->StaffCount(); ++s)
        Check(score->StaffAt(s)->ItemCount() <= TMusicStaff::StaffItemLimit);
    return 0;
}
