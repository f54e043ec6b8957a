// The song session's practice settings: the buffer a practice play sends,
// and live changes while playing.
#include <algorithm>

#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/ScoreTranspose.h"
#include "session/PlayStart.h"
#include "session/SongSession.h"

// Validation runs first, and a rejected setting changes nothing. The message is written only when
// error is given.
bool TSongSession::SetPractice(const TPracticeSettings& settings, std::string* error)
{
    const int staves = CurrentScore ? CurrentScore->StaffCount() : 0;
    const std::string problem = settings.Validate(staves, BarCount());
    if (!problem.empty()) {
        if (error)
            *error = problem;
        return false;
    }
    const bool playing = SessionState == TSessionState::Playing;
    // Events up to the position have gone out already.
    const int32_t position = playing ? SongPosition() + 1 : 0;
    size_t span = 0;
    if (playing && PracticePlay && Manager) {
        // The running play's tick map gives the span now sounding. A missing segment or a negative
        // Span means span 0.
        const TPracticeTickMap::TSegment* segment = TickMap.At(Manager->GetSongPosition());
        span = segment && segment->Span >= 0 ? size_t(segment->Span) : 0;
    }
    const bool sameLoop = settings.Loop == PracticeSet.Loop && settings.RepeatCount == PracticeSet.RepeatCount;
    // A paused play whose loop or repeat count changed drops its spans, so the resume plans them
    // again.
    if (SessionState == TSessionState::Paused && !sameLoop) {
        // The resume finds its place in the new loop's spans.
        PlaySpans = {};
        PracticePlay = false;
    }

    if (CurrentScore && settings.Transpose != NotationTranspose) {
        // Only the difference from the applied transposition is applied, so setting the same value
        // twice transposes once.
        TransposeScore(*CurrentScore, settings.Transpose - NotationTranspose);
        NotationTranspose = settings.Transpose;
    }
    PracticeSet = settings;
    // PreparePractice reads PracticeSet and the transposed score, so it must come after both.
    PreparePractice();
    if (!playing)
        return true;

    // Live: go on from the song position with the state in force there.
    if (!PracticeActive())
        return PlayFrom(position);
    // The running spans are kept when practice play continues with the same loop; otherwise they
    // are planned again.
    std::vector<TPracticeSpan> spans = PracticePlay && sameLoop ? PlaySpans : PlanSpans();
    return PlaceInSpans(spans, span, position) && StartPractice(std::move(spans), span, position, false, false);
}

bool TSongSession::PlaceInSpans(std::vector<TPracticeSpan>& spans, size_t& span, int32_t tick) const
{
    // Spans are half-open [First, End). The current span is tried first, then every span in order.
    if (span < spans.size() && tick >= spans[span].First && tick < spans[span].End)
        return true;
    for (size_t k = 0; k < spans.size(); ++k) {
        if (tick >= spans[k].First && tick < spans[k].End) {
            span = k;
            return true;
        }
    }
    // Past the loop that repeats until stopped: the rest of the song, once.
    if (tick >= PracticeInfo.EndTick)
        return false;
    // The spans are replaced by one span from the tick to the song's end.
    spans = {{tick, PracticeInfo.EndTick}};
    span = 0;
    return true;
}

void TSongSession::PreparePractice()
{
    // The old info and source are cleared before any early return, so none of them outlives a
    // settings change.
    PracticeInfo = TPracticeSong{};
    PracticeSource.reset();
    // A song only loaded (not performed) has nothing to play.
    if (!CurrentScore || PracticeSet.IsNeutral() || (!Report.IsMidi && PlayBuffer->IsEmpty()))
        return;
    TMusicScore& score = *CurrentScore;
    const int staves = score.StaffCount();
    // A song file is performed again into its own buffer, with silenced staves muted only for that
    // performance. Their own Muted flags are restored afterwards.
    if (!Report.IsMidi && (PracticeSet.AnyMuteOrSolo() || NotationTranspose != 0)) {
        // A song file performs again: silenced staves skip their notes, and
        // the transposed notation sounds transposed.
        std::vector<int> muted(size_t(std::max(0, staves)));
        for (int i = 0; i < staves; ++i) {
            TMusicStaff* staff = score.StaffAt(i);
            muted[size_t(i)] = staff->Muted;
            if (PracticeSet.IsSilenced(i))
                staff->Muted = 1;
        }
        PracticeSource = std::make_unique<TMidiFileBuf>(PlayBufferGrowBy);
        PracticeSource->Allocate(PlayBufferBlocks);
        ScorePlayer.Attach(CurrentScore);
        ScorePlayer.Perform(*PracticeSource);
        for (int i = 0; i < staves; ++i)
            score.StaffAt(i)->Muted = muted[size_t(i)];
    }
    if (Report.IsMidi) {
        // A MIDI file's staves are its channels; staves sharing a channel
        // (a split piano) are silenced together.
        PracticeInfo.TransposeEvents = PracticeSet.Transpose;
        // Staves without notes are ignored. A channel is silenced only when no heard stave sounds
        // on it. If staves 0 and 1 share channel 0 and only stave 0 is silenced, the channel still
        // plays.
        uint16_t heard = 0;
        uint16_t silenced = 0;
        for (int i = 0; i < staves; ++i) {
            const TMusicStaff* staff = score.StaffAt(i);
            bool sounds = false;
            for (int k = 0; k < staff->ItemCount() && !sounds; ++k)
                sounds = staff->ItemAt(k)->HasNotes();
            if (!sounds)
                continue;
            const uint16_t bit = uint16_t(1u << (staff->Channel & 15));
            (PracticeSet.IsSilenced(i) ? silenced : heard) |= bit;
        }
        PracticeInfo.SilencedChannels[0] = uint16_t(silenced & ~heard);
    }
    for (int i = 0; i < staves; ++i) {
        const TMusicStaff* staff = score.StaffAt(i);
        // Song files use the stave's device as port, 0 to 7; MIDI files use port 0.
        const int port = Report.IsMidi ? 0 : (staff->Device & 7);
        if (staff->Percussion)
            PracticeInfo.DrumChannels[size_t(port)] |= uint16_t(1u << (staff->Channel & 15));
        const TStaffMix& mix = PracticeSet.Staff(i);
        // A mix entry is added only when volume or pan is set (0 or more).
        if (mix.Volume >= 0 || mix.Pan >= 0)
            PracticeInfo.Mix.push_back({port, staff->Channel & 15, mix.Volume, mix.Pan});
    }
    PracticeInfo.BarStarts = BarStartTicks(score);
    const TMidiFileBuf& source = PracticeSourceEvents();
    const int32_t count = source.EventCount();
    // EndTick is one past the last event's time, or 0 when there are no events.
    PracticeInfo.EndTick = count > 0 ? source.EventAt(count - 1).Time + 1 : 0;
}

TPracticeSpan TSongSession::LoopSpan()
{
    const TPracticeLoop& loop = PracticeSet.Loop;
    // A missing first bar (-1) starts at 0. When LastBar is the last bar, the loop runs to
    // EndTick. End is at least first + 1, so the span is never empty.
    const int32_t first = std::max(0, BarTick(loop.FirstBar));
    const int32_t next = loop.LastBar < BarCount() ? BarTick(loop.LastBar + 1) : -1;
    const int32_t end = next > first ? next : PracticeInfo.EndTick;
    return {first, std::max(first + 1, end)};
}

std::vector<TPracticeSpan> TSongSession::PlanSpans()
{
    if (!PracticeSet.Loop.IsSet())
        return {{0, PracticeInfo.EndTick}};
    const TPracticeSpan loop = LoopSpan();
    return PracticeSpans(PracticeInfo.EndTick, loop.First, loop.End, PracticeSet.RepeatCount);
}

bool TSongSession::StartPractice(std::vector<TPracticeSpan> spans, size_t span, int32_t tick, bool countIn, bool repeat)
{
    PlaySpans = std::move(spans);
    const bool whole = BuildPracticeBuffer(PracticeSourceEvents(), PracticeInfo, PracticeSet, PlaySpans,
                                           TPracticeStart{span, tick, countIn}, PracticeBuffer, TickMap);
    // An overflow warns, unless in batch mode, and the partial buffer still plays.
    if (!whole && !Options.Batch)
        Show("Midi Data Overflow Detected. Not all of the song will play.", "Midi Play Warning",
             TSessionIcon::Information);
    // With fewer than two events nothing starts, and practice play stays as it was.
    if (PracticeBuffer.EventCount() < 2)
        return false;
    PracticePlay = true;
    return StartPlay(PracticeBuffer, tick, repeat);
}

const TMidiFileBuf& TSongSession::PlayedEvents()
{
    if (!PracticeActive() || !CurrentScore)
        return *PlayBuffer;
    // Built apart from the running play's buffer and tick map.
    TPracticeTickMap map;
    // A local tick map and ExportBuffer are used so the running play's buffer and map stay
    // untouched. The buffer is rebuilt from the start with the count-in on each call.
    BuildPracticeBuffer(PracticeSourceEvents(), PracticeInfo, PracticeSet, PlanSpans(), TPracticeStart{0, 0, true},
                        ExportBuffer, map);
    return ExportBuffer;
}

uint32_t TSongSession::PlayedTotalMs()
{
    if (!PracticeActive())
        return ScorePlayer.GetTotalMs();
    // While practising, the length comes from the rebuilt practice buffer, not from the score
    // player.
    return PlayedEvents().GetDurationMs();
}
