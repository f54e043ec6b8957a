// Fuzz target of the MIDI import's conversion to notation: arbitrary bytes
// through the reader and the conversion of the first staves, as the import
// does for files within its size check. The first byte chooses the lyric
// source (bit 0: karaoke text events); the rest is the file.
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
// The conversion's cost grows with staves times bars: scores past a few
// thousand items take only longer, through the same code (the import refuses
// them past MaxImportItems, which the unit tests cover).
constexpr size_t MaxStaves = 6;
constexpr long long MaxConvertedItems = 4096;

void Check(bool ok)
{
    if (!ok)
        std::abort();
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
    const long long least = LeastImportItems(*smf, instructions, bars);
    Check(least >= 0 && bars >= 1);
    if (least <= MaxConvertedItems) {
        std::unique_ptr<TMusicScore> score = ConvertToScore(*smf, instructions, lyricMode);
        Check(score != nullptr);
        for (int s = 0; s < score->StaffCount(); ++s)
            Check(score->StaffAt(s)->ItemCount() <= TMusicStaff::StaffItemLimit);
    }
    return 0;
}
