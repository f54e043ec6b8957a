// The way from an item's performance into the song event buffer.
#include <algorithm>

#include "perform/ItemPerform.h"
#include "perform/MidiFileBuf.h"

namespace {

thread_local TPerformStage* OpenStage = nullptr;

// Events still waiting after a release beyond which they move to the heap.
constexpr size_t FarAfter = 2048;

// Held events below which the stage never drops any for lack of room.
constexpr size_t KeepAtLeast = size_t(1) << 14;

// Bits below the time and priority of a sort key: an event's place among the due ones.
constexpr int DueBits = 22;
constexpr uint64_t DueMask = (uint64_t(1) << DueBits) - 1;

TPerformStage* StageFor(const TMidiFileBuf& events)
{
    return OpenStage && &OpenStage->Buffer() == &events ? OpenStage : nullptr;
}

}   // namespace

void AddPerformedEvent(TMidiFileBuf& events, const TMidiSongEvent& event)
{
    if (TPerformStage* stage = StageFor(events))
        stage->Hold(event);
    else
        events.Add(event);
}

void AddPerformedTempo(TMidiFileBuf& events, int32_t time, int bpm)
{
    TMidiSongEvent e;
    e.Time = time;
    e.SetTempo(bpm);
    AddPerformedEvent(events, e);
}

void AddPerformedPause(TMidiFileBuf& events, int32_t time, int units)
{
    TMidiSongEvent e;
    e.Time = time;
    e.SetPause(units);
    AddPerformedEvent(events, e);
}

void AddPerformedKeySignature(TMidiFileBuf& events, int32_t time, int key)
{
    TMidiSongEvent e;
    e.Time = time;
    e.SetKeySignature(key, false);
    AddPerformedEvent(events, e);
}

void AddPerformedTimeSignature(TMidiFileBuf& events, int32_t time, int beats, int unitPower)
{
    TMidiSongEvent e;
    e.Time = time;
    e.SetTimeSignature(beats, unitPower);
    AddPerformedEvent(events, e);
}

bool PerformanceFull(const TMidiFileBuf& events)
{
    const TPerformStage* stage = StageFor(events);
    return stage && stage->IsFull();
}

bool PerformanceDropsFrom(const TMidiFileBuf& events, int32_t time)
{
    const TPerformStage* stage = StageFor(events);
    return stage && (stage->IsFull() || stage->DropsFrom(time));
}

TPerformStage::TPerformStage(TMidiFileBuf& events) : Events(events), Outer(OpenStage)
{
    Capacity = Room();
    if (events.HasOverflowed())
        Taken = Capacity + 1;
    OpenStage = this;
}

int64_t TPerformStage::Room() const
{
    const int64_t blocks = Events.GetGrowBy() > 0 ? TMidiFileBuf::MaxBlocks : Events.GetLastBlock() + 1;
    return std::max<int64_t>(0, blocks * TMidiFileBuf::BlockEvents - Events.EventCount());
}

TPerformStage::~TPerformStage()
{
    Release(INT64_MAX);
    OpenStage = Outer;
}

uint64_t TPerformStage::KeyOf(int32_t time, int priority)
{
    // Compares as SortsAfter does: by time, then by priority.
    return (uint64_t(uint32_t(time) ^ 0x80000000u) << 3) | uint64_t(priority);
}

bool TPerformStage::DropsFrom(int32_t time) const { return KeyOf(time, 0) >= Cutoff; }

bool TPerformStage::Later(const THeld& a, const THeld& b) { return a.Key != b.Key ? a.Key > b.Key : a.Order > b.Order; }

void TPerformStage::Hold(const TMidiSongEvent& event)
{
    if (int64_t(Held.size() + Far.size()) >= MaxHeld) {
        Full = true;
        return;
    }
    ++Taken;
    const uint64_t key = KeyOf(event.Time, event.SortPriority());
    if (key >= Cutoff)
        return;
    Held.push_back({key, NextOrder++, event});
    const size_t held = Held.size() + Far.size();
    if (held > KeepAtLeast && int64_t(held) > 2 * (Room() + 1))
        DropBeyondRoom();
}

void TPerformStage::DropBeyondRoom()
{
    // An event with Room() + 1 held events before it in song order never
    // reaches the buffer: those fill it and record the overflow first.
    const size_t keep = size_t(Room() + 1);
    std::vector<THeld> all = std::move(Far);
    all.insert(all.end(), Held.begin(), Held.end());
    Held.clear();
    if (keep < all.size()) {
        const auto earlier = [](const THeld& a, const THeld& b) { return Later(b, a); };
        std::nth_element(all.begin(), all.begin() + std::ptrdiff_t(keep), all.end(), earlier);
        all.resize(keep);
        // An event performed from now on comes after every kept one of its
        // key: from the last kept key on, none can reach the buffer.
        Cutoff = std::min(Cutoff, std::max_element(all.begin(), all.end(), earlier)->Key);
    }
    // Every event now waits in the heap; those held from here on were
    // performed after all of them.
    Far = std::move(all);
    std::make_heap(Far.begin(), Far.end(), Later);
}

void TPerformStage::Release(int64_t time)
{
    std::vector<THeld> due;
    const auto later = &Later;
    // The due events in the order they were performed: those from the heap
    // came before every event still held. When everything is due, and the
    // order of performing fits below the key, the heap's order is of no use.
    const bool all = time > INT32_MAX && !Far.empty() && NextOrder <= uint64_t(1) << DueBits;
    if (all) {
        due = std::move(Far);
        Far.clear();
    }
    while (!Far.empty() && Far.front().Event.Time < time) {
        std::pop_heap(Far.begin(), Far.end(), later);
        due.push_back(Far.back());
        Far.pop_back();
    }
    size_t kept = 0;
    for (const THeld& h : Held) {
        if (h.Event.Time < time)
            due.push_back(h);
        else
            Held[kept++] = h;
    }
    Held.resize(kept);
    // Song order, equal events in the order performed: the key above the
    // order of performing (the place in `due`, at most MaxHeld events, but
    // when all came out at once), sorted as plain numbers.
    static_assert(MaxHeld <= int64_t(1) << DueBits);
    std::vector<uint64_t> order(due.size());
    std::vector<uint32_t> placeOf(all ? NextOrder : 0);
    for (size_t i = 0; i < due.size(); ++i) {
        uint64_t rank = i;
        if (all) {
            rank = due[i].Order;
            placeOf[rank] = uint32_t(i);
        }
        order[i] = (due[i].Key << DueBits) | rank;
    }
    // A full buffer drops every later event: only the events it still has
    // room for and one more, which records the overflow, need their order.
    const size_t wanted = size_t(std::min<int64_t>(int64_t(due.size()), Room() + 1));
    if (wanted < order.size())
        std::nth_element(order.begin(), order.begin() + std::ptrdiff_t(wanted), order.end());
    order.resize(wanted);
    std::sort(order.begin(), order.end());
    for (const uint64_t o : order) {
        const uint64_t rank = o & DueMask;
        Events.Add(due[all ? placeOf[rank] : rank].Event);
    }
    // Many events far ahead (long sweeps) wait in the heap, so that the
    // next windows do not go through them again.
    if (Held.size() > FarAfter) {
        for (const THeld& h : Held) {
            Far.push_back(h);
            std::push_heap(Far.begin(), Far.end(), later);
        }
        Held.clear();
    }
}
