/*
 * Builds two kinds of imported staff: a conductor staff from the tempo, time-signature and
 * key-signature events of track 0, and a channel staff from the note and program messages on the
 * channels named in an instruction's mask. Each builder creates the staff and calls context.Begin
 * with its quantum and beat ticks before reading any event, even when the track is missing. Events
 * are then fed to the context in track order until the track ends, the context reports
 * cancellation, or it has no room. A channel staff ends with FinishHeldNotes, so notes still
 * sounding at the track's end are closed. Staff names come from the track name, or the instrument
 * name when that is empty, trimmed of surrounding whitespace.
 */
#include "smfimport/ImportStaffBuilders.h"

#include <cstring>

#include "model/MusicStaff.h"
#include "model/TempoData.h"
#include "model/TimeSignatureData.h"
#include "perform/MidiFileBuf.h"
#include "smfimport/ImportContext.h"
#include "smfimport/ImportInstructions.h"
#include "smfimport/SMFData.h"

namespace {

// Quantum and beat ticks handed to Begin for the conductor staff; the beat is four quanta.
constexpr int ConductorQuantum = 24;
constexpr int ConductorBeat = 96;

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Lowest set bit of the 16-channel mask: 0x0C (channels 2 and 3) gives 2; an empty mask gives 0.
int LowestChannel(uint16_t mask)
{
    for (int c = 0; c < 16; ++c)
        if (mask & (1u << c))
            return c;
    return 0;
}

}   // namespace

bool NameStaffFromTrack(TMusicStaff& staff, const TSMFTrackData& track)
{
    const char* source = track.Names[TSMFTrackData::TrackName];
    if (!source[0])
        source = track.Names[TSMFTrackData::InstrumentName];
    char name[TMusicStaff::NameSize];
    // The copy is cut to NameSize - 1 characters and always terminated, so the trimming below
    // stays inside the buffer.
    CopyBoundedText(name, TMusicStaff::NameSize, source);
    size_t end = std::strlen(name);
    while (end > 0 && IsTrimmed(name[end - 1]))
        --end;
    name[end] = 0;
    size_t start = 0;
    while (name[start] && IsTrimmed(name[start]))
        ++start;
    // An empty or all-whitespace source leaves the staff's name untouched and reports false.
    if (!name[start])
        return false;
    CopyBoundedText(staff.Name, TMusicStaff::NameSize, name + start);
    return true;
}

std::unique_ptr<TMusicStaff> MakeConductorStaff(TSMFImportContext& context)
{
    auto staff = std::make_unique<TMusicStaff>();
    CopyBoundedText(staff->Name, TMusicStaff::NameSize, "Tempo Track");
    CopyBoundedText(staff->Group, TMusicStaff::GroupSize, "Conductor");
    const TSMFTrackData* track = context.Data.Track(0);
    // Begin runs before the null check, so the context is set up for this staff even when there is
    // no track 0.
    context.Begin(TSMFImportContext::ConductorStaff, staff.get(), ConductorQuantum, ConductorBeat, nullptr, track);
    if (!track)
        return staff;
    const TMidiFileBuf& events = track->Events;
    const int32_t count = events.EventCount();
    // Stopping on cancellation or a full context drops the rest of the track's events.
    for (int32_t i = 0; i < count && !context.IsCancelled() && context.HasRoom(); ++i) {
        const TMidiSongEvent& e = events.EventAt(i);
        switch (e.GetType()) {
        case EventTempo: context.AddItemAt(e.Time, new TTempoData(e.GetBPM(), TempoQuarter)); break;
        case EventTimeSignature:
            // A signature without beats would make bars of no length.
            if (e.GetBeats() > 0) {
                context.AddItemAt(e.Time, new TTimeSignatureData(e.GetBeats(), e.GetBeatUnitPower()));
                // The meter goes to the context as well as onto the staff as an item.
                context.AddMeter(e.GetBeats(), e.GetBeatUnitPower());
            }
            break;
        case EventKeySignature: context.AddKey(e.Time, e.GetKey()); break;
        default: break;
        }
    }
    return staff;
}

std::unique_ptr<TMusicStaff> MakeChannelStaff(TSMFImportContext& context, const TSMFImportInstructions& instructions)
{
    auto staff = std::make_unique<TMusicStaff>();
    // A mask with several channels merges them all into one staff that reports the lowest of them.
    staff->Channel = LowestChannel(instructions.ChannelMask);
    const TSMFTrackData* track = context.Data.Track(instructions.Track);
    context.Begin(TSMFImportContext::ChannelStaff, staff.get(), instructions.QuantumTicks(), instructions.BeatTicks(),
                  &instructions, track);
    if (!track)
        return staff;
    NameStaffFromTrack(*staff, *track);
    staff->Percussion = (instructions.Options & ImportPercussion) != 0;
    const TMidiFileBuf& events = track->Events;
    const int32_t count = events.EventCount();
    for (int32_t i = 0; i < count && !context.IsCancelled() && context.HasRoom(); ++i) {
        const TMidiSongEvent& e = events.EventAt(i);
        // Key signatures carry no channel, so they are taken before the channel filter; percussion
        // staves ignore them.
        if (e.GetType() == EventKeySignature) {
            if (!staff->Percussion)
                context.AddKey(e.Time, e.GetKey());
            continue;
        }
        // Only channel messages whose channel bit is set in the mask get past this point.
        if (!e.IsMessage() || !(instructions.ChannelMask & (1u << e.GetChannel())))
            continue;
        switch (e.GetMessageKind()) {
        case MsgNoteOn:
            // A note-on with velocity 0 is a note-off in MIDI, so it closes the note.
            if (e.Data2 > 0)
                context.NoteOn(e.Time, e.Data1);
            else
                context.NoteOff(e.Time, e.Data1);
            break;
        case MsgNoteOff: context.NoteOff(e.Time, e.Data1); break;
        case MsgProgramChange:
            // Only the first program change counts. It is stored one-based so that 0 can mean
            // unset: program 0 is stored as 1.
            if (staff->DefaultPatch.Patch == 0)
                staff->DefaultPatch.Patch = e.Data1 + 1;
            break;
        default: break;
        }
    }
    // Runs after a cancel or a full context as well, so no note is left open.
    context.FinishHeldNotes();
    return staff;
}
