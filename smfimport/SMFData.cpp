/*
 * Holds the per-track data of a read MIDI file. Events are staged in a vector as they are read,
 * then moved into the track's event buffer in song order by FinishEvents, which must run after the
 * last AddEvent. Text records are written to a stream as time, type and string, and read back as
 * lyrics by NextLyric. NextLyric reads on from the stream's current position, so callers rewind
 * first; HasLyrics rewinds by itself but leaves the position after its reads.
 */
#include "smfimport/SMFData.h"

#include <algorithm>
#include <cstring>

namespace {

// Events beyond what one buffer holds: the latest ones are dropped, as the
// buffer itself would drop them.
constexpr size_t StageLimit = size_t(TMidiFileBuf::MaxEvents) * 2;

// The inverse of SortsAfter, in the form the std algorithms take.
bool SortsBefore(const TMidiSongEvent& a, const TMidiSongEvent& b) { return b.SortsAfter(a); }

}   // namespace

void CopyBoundedText(char* target, int size, const char* text)
{
    // A size of zero or less writes nothing, and a null text gives an empty string. With size 4,
    // "Piano" becomes "Pia".
    if (size <= 0)
        return;
    size_t n = text ? std::strlen(text) : 0;
    n = std::min(n, size_t(size - 1));
    if (n)
        std::memcpy(target, text, n);
    target[n] = 0;
}

TSMFTrackData::TSMFTrackData() = default;

void TSMFTrackData::AddEvent(const TMidiSongEvent& event)
{
    // Staging is bounded: at twice the buffer's capacity it is sorted and only the first MaxEvents
    // in song order are kept. The stable sort keeps equal events in the order they were added.
    if (Staged.size() >= StageLimit) {
        std::stable_sort(Staged.begin(), Staged.end(), SortsBefore);
        Staged.resize(size_t(TMidiFileBuf::MaxEvents));
        StageOverflow = true;
    }
    Staged.push_back(event);
}

void TSMFTrackData::AddText(int32_t time, int type, const char* text)
{
    // Each record is the time as 32 bits, the type byte, then the text.
    Texts.WriteLong(static_cast<uint32_t>(time));
    Texts.PutByte(type);
    Texts.WriteString(text);
    HasTexts = true;
}

bool TSMFTrackData::HasContent() const { return !Staged.empty() || !Events.IsEmpty() || HasTexts; }

void TSMFTrackData::FinishEvents()
{
    // The buffer gets a block before anything is added.
    if (Events.GetLastBlock() < 0)
        Events.Allocate(1);
    // In song order (equal events in the order of adding), so that every
    // add lands at the end of the buffer.
    if (!std::is_sorted(Staged.begin(), Staged.end(), SortsBefore))
        std::stable_sort(Staged.begin(), Staged.end(), SortsBefore);
    // Starts from staging's own overflow so that losses there are reported too.
    bool overflow = StageOverflow;
    for (const TMidiSongEvent& e : Staged) {
        if (!Events.Add(e)) {
            overflow = true;
            break;
        }
    }
    // When events were lost but the buffer never rejected one, re-adding the last event to a full
    // buffer makes HasOverflowed report the loss.
    if (overflow && !Events.HasOverflowed() && Events.EventCount() >= TMidiFileBuf::MaxEvents) {
        // Sets the flag: the buffer is full and this sorts after everything.
        const TMidiSongEvent last = Events.EventAt(Events.EventCount() - 1);
        Events.Add(last);
    }
    // Swapping with an empty vector frees the staging memory.
    std::vector<TMidiSongEvent>().swap(Staged);
    StageOverflow = false;
}

bool TSMFTrackData::NextLyric(int mode, int32_t& time, char (&text)[LyricSize])
{
    // Any other mode, including LyricsNone, yields nothing.
    if (mode != LyricsFromLyricEvents && mode != LyricsFromTextEvents)
        return false;
    while (Texts.Tell() < Texts.Size() && !Texts.Failed()) {
        const int32_t t = static_cast<int32_t>(Texts.ReadLong());
        const int type = Texts.GetByte();
        int kept = 0;
        bool startsWithAt = false;
        // Reads up to a zero byte or the end of the stream; bytes past LyricSize - 1 are dropped,
        // so long texts are cut rather than overrun.
        for (int i = 0;; ++i) {
            const int b = Texts.Tell() < Texts.Size() ? Texts.GetByte() : 0;
            if (b == 0)
                break;
            if (i == 0)
                startsWithAt = b == '@';
            if (kept < LyricSize - 1)
                text[kept++] = static_cast<char>(b);
        }
        text[kept] = 0;
        // Empty records and records read after a stream failure are skipped.
        if (Texts.Failed() || kept == 0)
            continue;
        // Lyric mode takes type 5 (lyric) records; text mode takes type 1 (text) records whose
        // text does not start with '@'.
        const bool match = mode == LyricsFromLyricEvents ? type == 5 : (type == 1 && !startsWithAt);
        if (match) {
            time = t;
            return true;
        }
    }
    return false;
}

bool TSMFTrackData::HasLyrics(int mode)
{
    Texts.Rewind();
    if (mode == LyricsNone)
        return false;
    int32_t time = 0;
    char text[LyricSize];
    // Only a matching lyric at a time after 0 counts, so a track whose lyrics all sit at time 0
    // reports none.
    while (NextLyric(mode, time, text))
        if (time > 0)
            return true;
    return false;
}
