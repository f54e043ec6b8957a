/*
 * Builds a notation score from parsed MIDI data. It adds a conductor staff first, then one channel
 * staff for each import instruction, in order, and places lyric staves directly beneath the staves
 * that carry them. A lyric track that one of the instructions reads goes under the first staff
 * made from it. Any other lyric track goes under the staff picked by SingerOf, or else at the end.
 * Progress counts one step per instruction and one per lyric track, and a cancel at any point
 * discards the score and returns null.
 */
#include "smfimport/ConvertToScore.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/LongTaskProgress.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/QMBoolArray.h"
#include "smfimport/FormatImported.h"
#include "smfimport/ImportContext.h"
#include "smfimport/ImportStaffBuilders.h"
#include "smfimport/LyricsStaff.h"
#include "perform/MidiFileBuf.h"
#include "smfimport/SMFData.h"

namespace {

// The marked set holds this many track numbers; the second loop checks that bound before reading
// it.
constexpr int MarkedTracks = 256;
// Syllables and note starts this close count as one time.
constexpr int SyllableSlack = 24;

TScoreInfoTexts InfoTextsOf(const TSMFData& data)
{
    TScoreInfoTexts texts;
    // The structure is zeroed first, so every text field is terminated even when a source text is
    // missing.
    std::memset(&texts, 0, sizeof texts);
    CopyBoundedText(texts.Title, sizeof texts.Title, data.Info[TSMFData::InfoTitle]);
    CopyBoundedText(texts.Author, sizeof texts.Author, data.Info[TSMFData::InfoAuthor]);
    CopyBoundedText(texts.Copyright1, sizeof texts.Copyright1, data.Info[TSMFData::InfoCopyright1]);
    CopyBoundedText(texts.Copyright2, sizeof texts.Copyright2, data.Info[TSMFData::InfoCopyright2]);
    return texts;
}

// Adds the staff after a unique name; at index, or at the end for -1.
TMusicStaff* AddStaff(TMusicScore& score, std::unique_ptr<TMusicStaff> staff, int index = -1)
{
    // The name is made unique before the score takes ownership through the released raw pointer.
    // The pointer is returned so the caller can keep working with a staff the score now owns.
    score.MakeStaffNameUnique(*staff);
    TMusicStaff* added = staff.release();
    if (index < 0)
        score.AddStaff(added);
    else
        score.InsertStaff(added, index);
    return added;
}

bool TrackHasLyrics(const TSMFData& data, int track, int lyricMode)
{
    TSMFTrackData* t = data.Track(track);
    return t && t->HasLyrics(lyricMode);
}

// This holds for consecutive instructions of the same track and channels where the later one's
// keys sit directly below the earlier one's. For example, an upper LowKey of 60 pairs with a lower
// HighKey of 59.
bool IsLowerHalf(const TSMFImportInstructions& upper, const TSMFImportInstructions& lower)
{
    return upper.Track == lower.Track && upper.ChannelMask == lower.ChannelMask && upper.LowKey > 0 &&
        lower.HighKey + 1 == upper.LowKey;
}

// The channel staff (by instruction) on whose note starts most syllables of
// the track fall, at least half of them; -1 when none.
int SingerOf(const TSMFData& data, int lyricTrack, int lyricMode, const TSMFImportInstructionList& instructions,
             const std::vector<TMusicStaff*>& channels)
{
    TSMFTrackData* words = data.Track(lyricTrack);
    if (!words)
        return -1;
    std::vector<int32_t> times;
    int32_t time = 0;
    char text[TSMFTrackData::LyricSize];
    words->RewindTexts();
    while (words->NextLyric(lyricMode, time, text))
        times.push_back((time + SyllableSlack / 2) / SyllableSlack);
    // The text reader is rewound afterwards, so MakeLyricsStaff reads the track from its start.
    words->RewindTexts();
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    // Each staff scores the syllables that fall on its note starts, less half
    // of its note starts that carry no syllable.
    int best = -1;
    int64_t bestScore = 0;
    size_t bestMatched = 0;
    for (size_t i = 0; i < instructions.size() && i < channels.size(); ++i) {
        const TSMFImportInstructions& in = instructions[i];
        const TSMFTrackData* track = data.Track(in.Track);
        // Percussion staves and staves that already carry a lyric staff are never chosen.
        if (!track || channels[i]->LayerWithNext || (in.Options & ImportPercussion))
            continue;
        std::vector<int32_t> starts;
        for (int32_t e = 0; e < track->Events.EventCount(); ++e) {
            const TMidiSongEvent& ev = track->Events.EventAt(e);
            if (ev.IsNoteStart() && (in.ChannelMask & (1u << ev.GetChannel())) && ev.Data1 >= in.LowKey &&
                ev.Data1 <= in.HighKey)
                starts.push_back((ev.Time + SyllableSlack / 2) / SyllableSlack);
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        size_t matched = 0;
        for (int32_t t : starts)
            matched += std::binary_search(times.begin(), times.end(), t);
        // For example, 10 distinct starts with 6 matched score 2*6 - 4 = 8. A strictly higher
        // score is needed to win, so on a tie the earlier staff stays.
        const int64_t score = 2 * int64_t(matched) - int64_t(starts.size() - matched);
        if (matched > 0 && (best < 0 || score > bestScore)) {
            bestScore = score;
            bestMatched = matched;
            best = int(i);
        }
    }
    // The winner must match at least half of the distinct syllable slots. With no syllables at
    // all, best stays -1.
    return bestMatched * 2 >= times.size() ? best : -1;
}

}   // namespace

std::unique_ptr<TMusicScore> ConvertToScore(const TSMFData& data, const TSMFImportInstructionList& instructions,
                                            int lyricMode, TLongTaskProgress* progress)
{
    auto score = std::make_unique<TMusicScore>(InfoTextsOf(data));
    TSMFImportContext context(data, progress);
    AddStaff(*score, MakeConductorStaff(context));

    // The total is one step per instruction plus one per lyric track; each lyric track steps
    // exactly once, in one loop or the other.
    int total = int(instructions.size());
    for (int t = 0; t < data.TrackCount(); ++t)
        if (TrackHasLyrics(data, t, lyricMode))
            ++total;
    if (progress) {
        progress->SetTotal(total);
        progress->SetText("Converting MIDI data to notation");
    }

    TQMBoolArray marked(MarkedTracks);
    std::vector<TMusicStaff*> channels;
    const TSMFImportInstructions* previous = nullptr;
    TMusicStaff* previousStaff = nullptr;
    for (const TSMFImportInstructions& in : instructions) {
        if (IsCancelRequested(progress))
            break;
        TMusicStaff* channel = AddStaff(*score, MakeChannelStaff(context, in));
        // Only consecutive instructions are compared, so the two halves of a split part must
        // follow each other in the list.
        if (previous && IsLowerHalf(*previous, in)) {
            // The halves of a split part: a brace, bar lines through both.
            previousStaff->BarConnection = 1;
            channel->BarConnection = 2;
        }
        previous = &in;
        previousStaff = channel;
        channels.push_back(channel);
        if (progress)
            progress->Step();
        const int track = in.Track;
        // Only the first staff made from a lyric track takes its lyrics. The track is marked even
        // when the lyric staff comes out empty, so the second loop does not try it again.
        if (marked.Get(track) || !TrackHasLyrics(data, track, lyricMode))
            continue;
        std::unique_ptr<TMusicStaff> lyrics = MakeLyricsStaff(context, track, lyricMode);
        if (lyrics->Lyrics) {
            // The lyric staff is inserted directly below its channel staff, which is then layered
            // with the next staff.
            AddStaff(*score, std::move(lyrics), score->IndexOfStaff(channel) + 1);
            channel->LayerWithNext = 1;
        }
        marked.Set(track, true);
        if (progress)
            progress->Step();
    }
    for (int t = 0; t < data.TrackCount() && !IsCancelRequested(progress); ++t) {
        // This handles lyric tracks that no instruction produced a staff for.
        if ((t < MarkedTracks && marked.Get(t)) || !TrackHasLyrics(data, t, lyricMode))
            continue;
        std::unique_ptr<TMusicStaff> lyrics = MakeLyricsStaff(context, t, lyricMode);
        // Under the staff whose notes start where the syllables do, else at the end.
        const int singer = SingerOf(data, t, lyricMode, instructions, channels);
        if (lyrics->Lyrics && singer >= 0) {
            AddStaff(*score, std::move(lyrics), score->IndexOfStaff(channels[size_t(singer)]) + 1);
            channels[size_t(singer)]->LayerWithNext = 1;
        } else if (lyrics->Lyrics) {
            AddStaff(*score, std::move(lyrics));
        }
        if (progress)
            progress->Step();
    }
    // Formatting is skipped after a cancel, and a cancel during formatting still discards the
    // score.
    if (!IsCancelRequested(progress))
        FormatImportedScore(*score, instructions, progress);
    if (IsCancelRequested(progress))
        return nullptr;
    return score;
}
