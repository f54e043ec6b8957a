// Small staves built in code for the audit, index and range tests.
#pragma once

#include <initializer_list>
#include <memory>

#include "model/BarLineData.h"
#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/FlowDirection.h"
#include "model/KeyData.h"
#include "model/MusicNote.h"
#include "model/MusicStaff.h"
#include "model/RestNote.h"
#include "model/SpecialEnding.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"
#include "model/TextExpression.h"
#include "model/TimeSignatureData.h"

namespace auditfixture {

// Mask for one attribute number, so that several attributes can be OR-ed into the unsigned sets
// these helpers take.
constexpr unsigned Bit(int attribute) { return 1u << attribute; }

inline void ApplyAttributes(TSongNote& note, unsigned attributes)
{
    // Sets each attribute whose bit is on, up to NoteAttributeCount. Higher bits are ignored, and
    // attributes already on the note are never cleared.
    for (int bit = 0; bit < NoteAttributeCount; ++bit)
        if (attributes & Bit(bit))
            note.SetAttribute(bit);
}

// Returns a heap note that the caller owns until it is handed to a staff or chord.
inline TMusicNote* MakeNote(int position, int duration = DurQuarter, unsigned attributes = 0, int stem = StemDefault)
{
    auto* note = new TMusicNote;
    note->SetPosition(position);
    note->SetDuration(duration);
    note->SetStemDirection(stem);
    ApplyAttributes(*note, attributes);
    return note;
}

// Builds a staff item by item; indexes count from the opening bar line (0).
class TStaffBuilder {
public:
    // The builder owns the staff. The tests show that a fresh staff already holds an opening bar
    // line at index 0 and a closing one at LastIndex. Appending lands before the closing bar line,
    // which is why next() returns LastIndex.
    TStaffBuilder() : Staff(std::make_unique<TMusicStaff>()) { }

    TMusicStaff& staff() { return *Staff; }
    TMusicStaff* get() { return Staff.get(); }
    // Index the next item will get.
    int next() const { return Staff->LastIndex(); }

    // Returns the same pointer with the type it was passed in with, so callers can keep setting up
    // the item after it is in the staff.
    template <class T>
    T* add(T* item)
    {
        Staff->AppendItem(item);
        return item;
    }
    TMusicNote* note(int position, int duration = DurQuarter, unsigned attributes = 0, int stem = StemDefault)
    {
        return add(MakeNote(position, duration, attributes, stem));
    }
    // Beamed notes are always stem up, so neighbours agree on stem direction. state sets the
    // note's place in its beam group.
    TMusicNote* beamed(int position, int state, int duration = DurEighth, unsigned attributes = 0)
    {
        TMusicNote* n = note(position, duration, attributes, StemUp);
        n->SetBeamState(state);
        return n;
    }
    // Like beamed, but sets the triplet group state and leaves the beam state alone.
    TMusicNote* triplet(int position, int state, int duration = DurEighth)
    {
        TMusicNote* n = note(position, duration, 0, StemUp);
        n->SetTripletState(state);
        return n;
    }
    TRestNote* rest(int duration = DurQuarter, unsigned attributes = 0)
    {
        auto* r = new TRestNote;
        r->SetDuration(duration);
        ApplyAttributes(*r, attributes);
        return add(r);
    }
    // Every member gets the same duration, attributes and stem. A note the chord refuses is
    // deleted here, since nothing else holds it.
    TChordData* chord(std::initializer_list<int> positions, int duration = DurQuarter, unsigned attributes = 0,
                      int stem = StemDefault)
    {
        auto* c = new TChordData;
        for (int p : positions) {
            TMusicNote* m = MakeNote(p, duration, attributes, stem);
            if (!c->AddChordNote(m))
                delete m;
        }
        return add(c);
    }
    TBarLineData* bar(int kind = BarSingle, int count = 1) { return add(new TBarLineData(kind, count)); }
    TTimeSignatureData* time(int beats, int exponent) { return add(new TTimeSignatureData(beats, exponent)); }
    TKeyData* key(int signedCount)
    {
        auto* k = new TKeyData;
        k->SetSignedKey(signedCount);
        return add(k);
    }
    TClefData* clef(int kind, int shift = OctaveNone) { return add(new TClefData(kind, shift)); }
    // The beat unit is fixed to TempoQuarter.
    TTempoData* tempo(int quarters) { return add(new TTempoData(quarters, TempoQuarter)); }
    TTempoVariance* tempoVariance(int kind) { return add(new TTempoVariance(kind)); }
    // Velocity and volume default to -1, which the tests treat as unset, so the audit fills them
    // from the level.
    TDynamicLevelData* dynamic(int level, int velocity = -1, int volume = -1)
    {
        return add(new TDynamicLevelData(level, velocity, volume));
    }
    TDynamicVariance* dynamicVariance(int kind) { return add(new TDynamicVariance(kind)); }
    TSpecialEnding* ending(unsigned mask) { return add(new TSpecialEnding(mask)); }
    TFlowDirection* flow(int kind) { return add(new TFlowDirection(kind)); }

private:
    std::unique_ptr<TMusicStaff> Staff;
};

}   // namespace auditfixture
