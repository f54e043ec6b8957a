/*
 * Turns the base reader's callbacks into TSMFData. OnHeader fixes the ratio of program ticks to
 * file ticks, and every later handler stamps its event with ScaleTime(TrackTime). Each track is
 * built in CurrentTrack between OnTrackStart and OnTrackEnd and then moved into Data->Tracks.
 * Tempo and time signatures go to the conductor track, while key signatures and channel events go
 * to the track being read. Text events fill the song's information texts and track names and are
 * also kept as the track's text records. OnFileEnd then moves the staged events of every kept
 * track into Events.
 */
#include "smfimport/SMFImport.h"

#include <algorithm>
#include <cstring>

#include "perform/MidiSongEvent.h"

namespace {

// Frames per second of the SMPTE codes; 29 stands for 30 drop-frame.
void SmpteTicksPerSecond(int division, int64_t& numerator, int64_t& denominator)
{
    // The high byte holds minus the frame rate. For division 0xE728 the high byte 0xE7 reads as
    // -25, so fps is 25, and 0x28 gives 40 ticks per frame, which is 1000 file ticks per second.
    const int fps = -static_cast<int8_t>((division >> 8) & 0xFF);
    const int ticksPerFrame = division & 0xFF;
    // Program ticks per second at 120 BPM: 384.
    if (fps == 29) {
        // With 38400 over 2997 times ticks per frame, the rate works out to 29.97 frames per
        // second.
        numerator = 384 * 100;
        denominator = int64_t(2997) * ticksPerFrame;
    } else {
        numerator = 384;
        denominator = int64_t(fps) * ticksPerFrame;
    }
}

// Rounds half up for non-negative a and b and positive c: (3, 1, 2) gives (3 + 1) / 2 = 2.
int64_t MulDivRounded(int64_t a, int64_t b, int64_t c) { return (a * b + c / 2) / c; }

}   // namespace

TSMFImport::TSMFImport(TQKXStream* source, TSMFData* data, TQKXStream* log) : TSMFInStream(source, log), Data(data) { }

TSMFImport::~TSMFImport() = default;

void TSMFImport::OnHeader(int format, int tracks, int division)
{
    // The scale is program ticks per file tick, as numerator over denominator. Division 480 gives
    // 192/480, so FileDivision is 480, ScaleWhole 0 and ScaleRest 192. The SMPTE example gives
    // 384/1000, so FileDivision is 1000 * 192 / 384 = 500.
    int64_t numerator = ProgramTicks;
    int64_t denominator = division;
    if (division < 0)
        SmpteTicksPerSecond(division, numerator, denominator);
    // Division 0, or an SMPTE code with 0 ticks per frame, leaves the default 1:1 scale, and Error
    // sets Failed, which ends the read before any track.
    if (denominator <= 0) {
        Error("Division of %d cannot be read", division);
        return;
    }
    ScaleNumerator = numerator;
    ScaleDenominator = denominator;
    FileDivision = static_cast<int32_t>(denominator * ProgramTicks / numerator);
    ScaleWhole = static_cast<int32_t>(numerator / denominator);
    ScaleRest = static_cast<int32_t>(numerator % denominator);
}

int32_t TSMFImport::ScaleTime(uint32_t fileTicks) const
{
    const int64_t t = fileTicks;
    const int64_t d = ScaleDenominator;
    const int64_t whole = ScaleNumerator / d;
    const int64_t rest = ScaleNumerator % d;
    // Splitting t into multiples of d plus a remainder keeps the products small. For 192/480 and t
    // = 1000 this gives 0 + 2 * 192 + round(40 * 192 / 480) = 384 + 16 = 400.
    const int64_t v = whole * t + (t / d) * rest + MulDivRounded(t % d, rest, d);
    return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

TSMFTrackData* TSMFImport::ConductorTrack() const
{
    // While no track is kept yet, the current one takes these events, and OnTrackEnd keeps it even
    // when it is empty.
    if (Data && !Data->Tracks.empty())
        return Data->Tracks.front().get();
    return CurrentTrack.get();
}

void TSMFImport::OnTrackStart() { CurrentTrack = std::make_unique<TSMFTrackData>(); }

void TSMFImport::OnTrackEnd()
{
    if (!CurrentTrack || !Data)
        return;
    // Past EventLimit the track is dropped and Error sets Failed, so ReadTrack and Read stop
    // collecting.
    EventTotal += CurrentTrack->PendingEvents();
    if (EventTotal > EventLimit) {
        LimitExceeded = true;
        Error("more than %lld events in the file", static_cast<long long>(EventLimit));
        CurrentTrack.reset();
        return;
    }
    // The first track is kept even without content, so conductor events always have a home. Later
    // tracks are kept only with content and below MaxTracks.
    if (Data->Tracks.empty() || CurrentTrack->HasContent()) {
        if (Data->TrackCount() < MaxTracks) {
            Data->Tracks.push_back(std::move(CurrentTrack));
        } else {
            Warning("Track dropped: more than %d tracks", MaxTracks);
        }
    }
    CurrentTrack.reset();
}

void TSMFImport::OnFileEnd()
{
    CurrentTrack.reset();
    if (!Data)
        return;
    // Finishing waits for the file end because later tracks still add tempo and time signature
    // events to the first track's staging.
    for (auto& track : Data->Tracks)
        track->FinishEvents();
}

void TSMFImport::OnChannelEvent(int status, int data1, int data2)
{
    if (!CurrentTrack)
        return;
    // Status high nibbles 8 to E map to kinds 0 to 6. A note on with velocity 0 is stored as a
    // note off.
    int kind = (status >> 4) & 7;
    if (kind == MsgNoteOn && data2 == 0)
        kind = MsgNoteOff;
    TMidiSongEvent e;
    e.Time = ScaleTime(TrackTime);
    e.SetMessage(kind, 0, status & 0x0F, data1 & 0x7F, data2 & 0x7F);
    CurrentTrack->AddEvent(e);
}

void TSMFImport::OnPortPrefix(int port)
{
    if (CurrentTrack)
        CurrentTrack->Port = port;
}

void TSMFImport::OnText(int type, const char* text)
{
    if (!CurrentTrack || !Data || !text || !*text)
        return;
    const int32_t time = ScaleTime(TrackTime);
    char(&info)[4][TSMFData::InfoSize] = Data->Info;
    switch (type) {
    case 1:
        // The author is taken only while fewer than two tracks are kept, the text lies at time 0
        // and no author is set yet. It is the part after the first "By ".
        if (Data->TrackCount() < 2 && !info[TSMFData::InfoAuthor][0] && time == 0) {
            if (const char* by = std::strstr(text, "By "))
                CopyBoundedText(info[TSMFData::InfoAuthor], TSMFData::InfoSize, by + 3);
        }
        break;
    case 2:
        if (!info[TSMFData::InfoCopyright1][0]) {
            if (const char* cr = std::strchr(text, '\r')) {
                const size_t n = std::min(size_t(cr - text), size_t(TSMFData::InfoSize - 1));
                std::memcpy(info[TSMFData::InfoCopyright1], text, n);
                info[TSMFData::InfoCopyright1][n] = 0;
                const char* second = cr + 1;
                if (*second == '\n')
                    ++second;
                if (*second)
                    CopyBoundedText(info[TSMFData::InfoCopyright2], TSMFData::InfoSize, second);
            } else {
                CopyBoundedText(info[TSMFData::InfoCopyright1], TSMFData::InfoSize, text);
            }
        } else if (!info[TSMFData::InfoCopyright2][0]) {
            CopyBoundedText(info[TSMFData::InfoCopyright2], TSMFData::InfoSize, text);
        }
        break;
    case 3:
        if (!CurrentTrack->Names[TSMFTrackData::TrackName][0])
            CopyBoundedText(CurrentTrack->Names[TSMFTrackData::TrackName], TSMFTrackData::NameSize, text);
        // The title comes only from a name in the first track read.
        if (Data->Tracks.empty() && !info[TSMFData::InfoTitle][0])
            CopyBoundedText(info[TSMFData::InfoTitle], TSMFData::InfoSize, text);
        break;
    case 4:
        if (!CurrentTrack->Names[TSMFTrackData::InstrumentName][0])
            CopyBoundedText(CurrentTrack->Names[TSMFTrackData::InstrumentName], TSMFTrackData::NameSize, text);
        break;
    default: break;
    }
    if (type >= 1 && type <= 15)
        CurrentTrack->AddText(time, type, text);
}

void TSMFImport::OnTimeSignature(int numerator, int power, int clocks, int notated32)
{
    if (TSMFTrackData* conductor = ConductorTrack()) {
        TMidiSongEvent e;
        e.Time = ScaleTime(TrackTime);
        e.SetTimeSignature(numerator, power);
        conductor->AddEvent(e);
    }
}

void TSMFImport::OnTempo(uint32_t microseconds)
{
    if (microseconds == 0) {
        Warning("Tempo of 0 microseconds ignored");
        return;
    }
    if (TSMFTrackData* conductor = ConductorTrack()) {
        TMidiSongEvent e;
        e.Time = ScaleTime(TrackTime);
        // Gives whole beats per minute, truncated: 500000 gives 120 and 600001 gives 99.
        e.SetTempo(static_cast<int>(60000000u / microseconds));
        conductor->AddEvent(e);
    }
}

void TSMFImport::OnKeySignature(int sharpsFlats, bool minor)
{
    if (!CurrentTrack)
        return;
    TMidiSongEvent e;
    e.Time = ScaleTime(TrackTime);
    e.SetKeySignature(sharpsFlats, minor);
    CurrentTrack->AddEvent(e);
}

std::unique_ptr<TSMFData> ReadMidiData(TQKXStream& source)
{
    auto data = std::make_unique<TSMFData>();
    // Data is returned even when the read fails, holding whatever was collected until then.
    TSMFImport reader(&source, data.get());
    reader.Read();
    return data;
}
