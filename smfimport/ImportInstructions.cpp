/*
 * Turns the tracks of the file into staff instructions, appended in track order. Each non-empty
 * track up to index 255 that has note channels gives candidates: either one for all its channels
 * or one per channel. A candidate for the drum channel alone is marked percussion and kept whole.
 * Any other candidate becomes an upper and a lower staff when its notes span more than spanLimit.
 */
#include "smfimport/ImportInstructions.h"

#include "smfimport/DrumMap.h"
#include "smfimport/SMFData.h"

namespace {

// Tracks are numbered in 8 bits.
constexpr int MaxInstructionTrack = 255;

void AddCandidate(const TSMFTrackData& track, int trackIndex, uint16_t mask, int spanLimit,
                  TSMFImportInstructionList& instructions)
{
    TSMFImportInstructions in;
    in.Track = static_cast<uint8_t>(trackIndex);
    in.ChannelMask = mask;
    // A drum part stays one staff.
    if (mask == (1u << DrumChannel)) {
        in.Options |= ImportPercussion;
        instructions.push_back(in);
        return;
    }
    const int span = track.Events.GetMaxSpan(mask);
    if (span <= spanLimit) {
        instructions.push_back(in);
        return;
    }
    // The split is the lowest note plus half the span, clamped to 1..127 so the lower range ends
    // at split-1, which is at least 0. For example, lowest 40 and span 30 give upper 55–127 and
    // lower 0–54.
    int split = track.Events.GetNoteExtreme(false, mask) + span / 2;
    split = split < 1 ? 1 : split > 127 ? 127 : split;
    TSMFImportInstructions upper = in;
    upper.LowKey = static_cast<uint8_t>(split);
    upper.HighKey = 127;
    TSMFImportInstructions lower = in;
    lower.LowKey = 0;
    lower.HighKey = static_cast<uint8_t>(split - 1);
    // The upper staff is always pushed before the lower one.
    instructions.push_back(upper);
    instructions.push_back(lower);
}

}   // namespace

void BuildImportInstructions(const TSMFData& data, TSMFImportInstructionList& instructions, bool perChannel,
                             int spanLimit)
{
    if (instructions.capacity() < size_t(ImportInstructionsCapacity))
        instructions.reserve(ImportInstructionsCapacity);
    for (int t = 0; t < data.TrackCount() && t <= MaxInstructionTrack; ++t) {
        const TSMFTrackData& track = *data.Track(t);
        if (track.Events.IsEmpty())
            continue;
        const uint16_t mask = track.Events.GetChannelMask(3);
        if (mask == 0)
            continue;
        if (!perChannel) {
            AddCandidate(track, t, mask, spanLimit, instructions);
            continue;
        }
        // Each candidate here gets a mask with a single channel bit.
        for (int c = 0; c < 16; ++c)
            if (mask & (1u << c))
                AddCandidate(track, t, static_cast<uint16_t>(1u << c), spanLimit, instructions);
    }
}
