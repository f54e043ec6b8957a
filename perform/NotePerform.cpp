// Play of rests, notes, chords and rest-chords.
#include <algorithm>

#include "model/ChordData.h"
#include "model/MidiPlayState.h"
#include "model/MusicNote.h"
#include "model/PerformanceStyle.h"
#include "model/RestNote.h"
#include "perform/ItemPerform.h"
#include "perform/ItemPerformer.h"
#include "perform/MidiFileBuf.h"

int ArticulatedLength(int rule, int length)
{
    int l = length;
    switch (rule) {
    // Staccato keeps 2/3 of notes under 96 ticks, 1/3 of those under 192 and 1/4 of longer ones,
    // so 144 becomes 48. Portato keeps 5/7 or 5/8. The normal rule trims 2, 32 or 48 ticks
    // depending on the length band.
    case ArticulateStaccato: l = length < 96 ? length * 2 / 3 : length < 192 ? length / 3 : length / 4; break;
    case ArticulatePortato: l = length < 192 ? length * 5 / 7 : length * 5 / 8; break;
    default: l = length < 192 ? length - 2 : length < 384 ? length - 32 : length - 48; break;
    }
    // Never below one tick; a normal 1-tick note would otherwise come out as -1.
    return std::max(l, 1);
}

void AddChannelMessage(TMidiFileBuf& events, const TMidiPlayState& state, int32_t time, int kind, int data1, int data2)
{
    TMidiSongEvent e;
    e.Time = time;
    // Both data bytes are cut to seven bits, and the port and channel come from the play state.
    e.SetMessage(kind, int(state.Device), int(state.Channel), data1 & 0x7F, data2 & 0x7F);
    AddPerformedEvent(events, e);
}

namespace {

// A negative result means the note plays its full written length.
int LengthRule(const TMusicNote& note, const TMidiPlayState& state)
{
    const bool staccato = note.HasAttribute(AttrStaccato);
    // A slur out keeps the note connected unless it is also staccato, in which case it plays as
    // portato.
    if (note.HasAttribute(AttrSlurOut))
        return staccato ? ArticulatePortato : -1;
    if (staccato)
        return ArticulateStaccato;
    if (note.HasAttribute(AttrTenuto))
        return -1;
    switch (state.Style) {
    case StyleLegato:
    case StyleTenuto: return -1;
    case StyleStaccato: return ArticulateStaccato;
    default: return ArticulateNormal;
    }
}

}   // namespace

void PerformNote(const TMusicNote& note, TMidiPlayState& state, TMidiFileBuf& events)
{
    int velocity = int(state.Velocity);
    // An accent scales velocity by 7/5, so 80 becomes 112, capped at 127.
    if (note.HasAttribute(AttrAccent))
        velocity = std::min(127, velocity * 7 / 5);
    velocity = std::clamp(velocity, 1, 127);
    const int key = note.GetPitch(state);

    int32_t start = state.CurrentTime;
    int length = note.GetPlayDuration();
    const int graceDelay = int(state.GraceCount) * GraceNoteTicks;
    // Grace notes start after the grace notes before them and last GraceNoteTicks each. The main
    // note that follows is delayed and shortened by them only when they fit inside its length.
    if (note.HasAttribute(AttrGrace)) {
        start += graceDelay;
        length = GraceNoteTicks;
    } else if (graceDelay > 0 && graceDelay < length) {
        start += graceDelay;
        length -= graceDelay;
    }

    const bool muted = note.IsMuted();
    // A tied-in note continues an earlier note-on, and a muted note sounds nothing.
    if (!note.HasAttribute(AttrTieIn) && !muted)
        AddChannelMessage(events, state, start, MsgNoteOn, key, velocity);
    // A tied-out note keeps sounding into the next note, so it gets no release here.
    if (note.HasAttribute(AttrTieOut) || muted)
        return;
    const int rule = LengthRule(note, state);
    if (rule >= 0)
        length = ArticulatedLength(rule, length);
    else
        length = std::max(length, 1);
    // The release is a note-on with velocity 0.
    AddChannelMessage(events, state, start + length, MsgNoteOn, key, 0);
}

void PerformChord(TChordData& chord, TMidiPlayState& state, TMidiFileBuf& events)
{
    if (chord.IsMuted())
        return;
    // Null members are skipped, and each member goes through TItemPerformer::Perform.
    for (TMusicNote* member : chord.GetMembers())
        if (member)
            TItemPerformer::Perform(*member, state, events);
}

void PerformRestChord(TRestChord& rest, TMidiPlayState& state, TMidiFileBuf& events)
{
    if (TMusicNote* part = rest.GetChordPart())
        TItemPerformer::Perform(*part, state, events);
}
