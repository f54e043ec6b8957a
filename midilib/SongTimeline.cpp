/*
 * Queues copies of the song's event blocks and turns each event's tick into song time through a
 * short tempo map of segments, each starting at a time and tick pair with a tempo or a pause. Peek
 * walks the queue from the front, applies tempo and pause events as it meets them, and stops at
 * the first MIDI message, which it holds until Pop takes it. TakeFront advances through the
 * blocks. TickAt maps a time back to a tick through the same segments, and Reset restores one
 * default-tempo segment at zero.
 */
#include "SongTimeline.h"

#include <algorithm>
#include <cstring>

namespace qmmidi {

namespace {

// One tick lasts us/192 microseconds, which is us x 1000 in units of nanoseconds x 192; so 192
// ticks at 500000 us give 96000000000, that is 0.5 s.
TScaledTime TicksToScaled(int64_t ticks, uint32_t us) { return static_cast<TScaledTime>(ticks) * us * 1000; }

}   // namespace

TSongTimeline::TSongTimeline() { Reset(); }

void TSongTimeline::Reset()
{
    Blocks.clear();
    FrontIndex = 0;
    RemainingEvents = 0;
    Complete = false;
    Segments.clear();
    Segments.push_back(TSegment{});
    LastScaled = 0;
    LastTick = 0;
    HavePeeked = false;
}

void TSongTimeline::AddBlock(const TQMMidiBlockRecord* block)
{
    if (Complete)
        return;
    if (!block) {
        Complete = true;
        return;
    }
    auto copy = std::make_unique<TQMMidiBlockRecord>();
    // A count of zero or less copies nothing and marks the end, and only the valid events are
    // copied into the fresh block.
    const int count = std::clamp<int>(block->Count, 0, QM_MIDI_BLOCK_EVENTS);
    copy->Count = static_cast<int16_t>(count);
    copy->Reserved = 0;
    std::memcpy(copy->Events, block->Events, sizeof(TQMMidiEventRecord) * static_cast<size_t>(count));
    if (count < QM_MIDI_BLOCK_EVENTS)
        Complete = true;
    // Empty blocks are not queued, so Front never points into a block with no events.
    if (count > 0) {
        Blocks.push_back(std::move(copy));
        RemainingEvents += count;
    }
}

const TQMMidiEventRecord* TSongTimeline::Front() const
{
    if (Blocks.empty())
        return nullptr;
    return &Blocks.front()->Events[FrontIndex];
}

void TSongTimeline::TakeFront()
{
    --RemainingEvents;
    // A block is dropped as soon as its last event is taken, and the next block is read from its
    // first event.
    if (++FrontIndex >= Blocks.front()->Count) {
        Blocks.pop_front();
        FrontIndex = 0;
    }
}

void TSongTimeline::PushSegment(const TSegment& s)
{
    TSegment& last = Segments.back();
    if (last.Scaled == s.Scaled && last.Tick == s.Tick) {
        last = s;   // several changes at one instant: only the last counts
        return;
    }
    Segments.push_back(s);
    // Only the most recent MaxSegments segments are kept, so TickAt cannot reach times before the
    // oldest one.
    if (Segments.size() > MaxSegments)
        Segments.pop_front();
}

TScaledTime TSongTimeline::TimeOfTick(int32_t tick) const
{
    const TSegment& s = Segments.back();
    // A pause holds the clock at its start, and a tick at or before the segment's start maps to
    // that start.
    if (s.Pause || tick <= s.Tick)
        return s.Scaled;
    return s.Scaled + TicksToScaled(int64_t(tick) - s.Tick, s.TempoUs);
}

void TSongTimeline::ApplyTempo(int32_t tick, uint32_t us)
{
    if (us == 0)
        return;   // no sensible tempo: keep the one in force
    TSegment s;
    // The new segment starts where the current one reaches the tick, so the times of earlier
    // events stay fixed.
    s.Scaled = TimeOfTick(tick);
    s.Tick = tick;
    s.TempoUs = us;
    PushSegment(s);
}

void TSongTimeline::ApplyPause(int32_t tick, uint32_t units)
{
    if (units == 0)
        return;
    const uint32_t us = Segments.back().TempoUs;
    TSegment pause;
    pause.Scaled = TimeOfTick(tick);
    pause.Tick = tick;
    pause.TempoUs = us;
    pause.Pause = true;
    PushSegment(pause);
    TSegment after;
    // The resume segment shares the pause's tick but starts later by the pause length at the
    // current tempo: 2 units at 500000 us are 96 ticks, 48000000000, 0.25 s. Because its time
    // differs, PushSegment keeps both segments.
    after.Scaled = pause.Scaled + TicksToScaled(int64_t(units) * PauseUnitTicks, us);
    after.Tick = tick;
    after.TempoUs = us;
    PushSegment(after);
}

bool TSongTimeline::Peek(TTimedMessage& out)
{
    // Repeated calls return the same message until Pop takes it, without touching the queue or the
    // tempo map.
    if (HavePeeked) {
        out = Peeked;
        return true;
    }
    while (const TQMMidiEventRecord* e = Front()) {
        // Times never run backwards, whatever the block says.
        const int32_t tick = std::max({e->Time, LastTick, Segments.back().Tick});
        const int type = e->Flags >> 4;
        if (type == QM_EVENT_MIDI) {
            Peeked.Event = *e;
            Peeked.Tick = tick;
            Peeked.Scaled = TimeOfTick(tick);
            HavePeeked = true;
            out = Peeked;
            return true;
        }
        // The time is taken before the event is applied, so a tempo or pause event ends at the
        // time the old tempo gives it.
        const TScaledTime at = TimeOfTick(tick);
        if (type == QM_EVENT_TEMPO)
            ApplyTempo(tick, uint32_t(e->Status) | uint32_t(e->Data1) << 8 | uint32_t(e->Data2) << 16);
        else if (type == QM_EVENT_PAUSE)
            ApplyPause(tick, uint32_t(e->Status) | uint32_t(e->Data1) << 8);
        // Signatures and unknown kinds carry nothing to play.
        LastScaled = std::max(LastScaled, at);
        LastTick = std::max(LastTick, tick);
        TakeFront();
    }
    return false;
}

void TSongTimeline::Pop()
{
    // Without a held message there is nothing to take, so a stray Pop leaves the queue alone.
    if (!HavePeeked)
        return;
    HavePeeked = false;
    LastScaled = std::max(LastScaled, Peeked.Scaled);
    LastTick = std::max(LastTick, Peeked.Tick);
    TakeFront();
}

TScaledTime TSongTimeline::EndScaled() const { return std::max(LastScaled, Segments.back().Scaled); }

int32_t TSongTimeline::TickAt(TScaledTime scaled) const
{
    if (scaled <= 0)
        return Segments.front().Scaled <= 0 ? Segments.front().Tick : 0;
    // The segment holding the time: the last one starting at or before it.
    auto it = std::upper_bound(Segments.begin(), Segments.end(), scaled,
                               [](TScaledTime t, const TSegment& s) { return t < s.Scaled; });
    // A time before the oldest kept segment maps to that segment's start tick.
    if (it == Segments.begin())
        return Segments.front().Tick;
    const TSegment& s = *(it - 1);
    int64_t tick = s.Tick;
    if (!s.Pause && s.TempoUs > 0)
        tick += static_cast<int64_t>((scaled - s.Scaled) / (TScaledTime(s.TempoUs) * 1000));
    // The result never passes the tick where the next segment begins.
    if (it != Segments.end())
        tick = std::min<int64_t>(tick, it->Tick);
    return static_cast<int32_t>(std::clamp<int64_t>(tick, INT32_MIN, INT32_MAX));
}

}   // namespace qmmidi
