// A score built in code that uses every item kind the view draws: clefs,
// keys with naturals, time signatures, every bar line, endings, rests, notes
// with accidentals, dots, articulations and ledger lines, grace notes, chords
// with seconds and split stems, a rest-chord, beams, triplets, slurs, ties,
// every expression, lyrics with hyphens, a grand staff brace and bar numbers.
#pragma once

#include <cstdio>
#include <memory>

#include "model/BarLineData.h"
#include "model/ChordData.h"
#include "model/ClefData.h"
#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/FlowDirection.h"
#include "model/GenericControl.h"
#include "model/KeyData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/PatchData.h"
#include "model/PerformanceStyle.h"
#include "model/RestNote.h"
#include "model/SpecialEnding.h"
#include "model/StaffAudit.h"
#include "model/SustainPedal.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"
#include "model/TextExpression.h"
#include "model/TimeSignatureData.h"

namespace allitems {

// Appends items to one staff in the order the helpers are called, so the order of calls is the
// order of the staff. Each helper returns the appended item, which lets a caller keep setting it
// up afterwards, as in u.N(...)->SetAttribute(...). The staff reference is held, not copied, so
// the staff must outlive the builder.
class TBuilder {
public:
    explicit TBuilder(TMusicStaff& staff) : Staff(staff) { }

    // Returns the pointer with its own type T rather than a base type, so a caller can go on to
    // call setters of that kind, such as SetJustification on a tempo variance.
    template <class T>
    T* Add(T* item)
    {
        Staff.AppendItem(item);
        return item;
    }
    // Defaults give a quarter note with the default stem and no accidental, so u.N(0) is a plain
    // quarter at position 0.
    TMusicNote* N(int position, int duration = DurQuarter, int stem = StemDefault, int accidental = AccNone)
    {
        auto* n = new TMusicNote;
        n->SetPosition(position);
        n->SetDuration(duration);
        n->SetStemDirection(stem);
        n->SetAccidental(accidental);
        return Add(n);
    }
    TRestNote* R(int duration = DurQuarter)
    {
        auto* r = new TRestNote;
        r->SetDuration(duration);
        return Add(r);
    }
    TBarLineData* Bar(int kind = BarSingle, int count = 1) { return Add(new TBarLineData(kind, count)); }
    // The first note gets GroupFirst and the last GroupEnd; every other note gets GroupMiddle. The
    // conditional operator evaluates i++ before i == n, so the test sees the count already raised.
    // With four notes, i is 1, 2, 3 and 4 after each step, so the notes get First, Middle, Middle
    // and End. A one-note list gets only GroupFirst and never GroupEnd.
    void Beam(std::initializer_list<TSongNote*> notes)
    {
        int i = 0;
        const int n = static_cast<int>(notes.size());
        for (TSongNote* s : notes)
            s->SetBeamState(i++ == 0 ? GroupFirst : (i == n ? GroupEnd : GroupMiddle));
    }
    // Uses the same First/Middle/End scheme as Beam, but sets the triplet state, so one note list
    // can carry both a beam and a triplet.
    void Triplet(std::initializer_list<TSongNote*> notes)
    {
        int i = 0;
        const int n = static_cast<int>(notes.size());
        for (TSongNote* s : notes)
            s->SetTripletState(i++ == 0 ? GroupFirst : (i == n ? GroupEnd : GroupMiddle));
    }
    // Position and visibility are set before the item is appended. Visibility defaults to
    // VisAlways.
    template <class T>
    T* Expr(T* e, int position, int visibility = VisAlways)
    {
        e->SetPosition(position);
        e->SetVisibility(visibility);
        return Add(e);
    }

    TMusicStaff& Staff;
};

// Every note gets the same duration and stem, and the notes are added in list order. The chord's
// own stem is set only when a direction is forced, and UpdateChord runs once after all notes are
// in. The chord is not appended to any staff; the caller passes it to Add.
inline TChordData* Chord(std::initializer_list<int> positions, int duration = DurQuarter, int stem = StemDefault)
{
    auto* c = new TChordData;
    for (int p : positions) {
        auto* n = new TMusicNote;
        n->SetPosition(p);
        n->SetDuration(duration);
        n->SetStemDirection(stem);
        c->AddChordNote(n);
    }
    if (stem != StemDefault)
        c->SetStemDirection(stem);
    c->UpdateChord();
    return c;
}

// Returns a new score that the caller deletes; the snapshot test holds it in a unique_ptr. The
// upper staff is filled completely before the lower one, and AuditScore runs only after both
// staves are filled.
inline TMusicScore* MakeAllItemsScore()
{
    auto* score = new TMusicScore;
    // sizeof bounds the write, so a longer text would be cut to fit the array and stay terminated.
    std::snprintf(score->Title, sizeof score->Title, "%s", "Every Item");
    std::snprintf(score->Author, sizeof score->Author, "%s", "QMPlayer tests");
    score->ShowStaffNames = 1;
    score->MeasureNumberStyle = 2;
    score->MeasureNumberInterval = 1;

    auto* upper = new TMusicStaff;
    std::snprintf(upper->Name, TMusicStaff::NameSize, "%s", "Melody");
    upper->BarConnection = 1;
    upper->SetBoundaries(-16, 14);
    upper->Lyrics = std::make_unique<TStaffLyrics>();
    // The hyphenated words in this line are the lyric hyphens the header lists.
    upper->Lyrics->AppendLine()->ParseLine(
        "Ev-ery lit-tle thing is sung and tied to-geth-er now one two three four five six", false, false);
    score->AddStaff(upper);
    auto* lower = new TMusicStaff;
    std::snprintf(lower->Name, TMusicStaff::NameSize, "%s", "Bass");
    lower->BarConnection = 2;
    score->AddStaff(lower);

    TBuilder u(*upper);
    u.Add(new TClefData(ClefTreble));
    u.Add(new TKeyData(0, 0x12));   // B and E flat
    u.Add(new TTimeSignatureData(4, 2));
    u.Expr(new TTempoData(96, TempoDottedQuarter), -12);
    // The pointer is kept so the width setting can be changed after the level is appended.
    auto* dyn = u.Expr(new TDynamicLevelData(2), 9);
    dyn->SetPreserveWidth(false);
    u.N(0);
    u.N(-2, DurQuarter, StemDefault, AccNatural)->SetAttribute(AttrStaccato);
    u.N(2, DurQuarter)->SetAttribute(AttrTenuto);
    u.N(-6, DurQuarter)->SetAttribute(AttrAccent);
    u.Bar();
    // Beams: rising eighths, a zigzag, a dotted pair and sixteenths.
    u.Beam({u.N(3, DurEighth), u.N(2, DurEighth), u.N(1, DurEighth), u.N(0, DurEighth)});
    u.Beam({u.N(-1, DurEighth), u.N(1, DurEighth)});
    // Held in a variable so that it can be marked dotted and still be passed into the beam list.
    auto* d8 = u.N(2, DurEighth);
    d8->SetAttribute(AttrDotted);
    u.Beam({d8, u.N(0, DurSixteenth)});
    u.Bar();
    u.Beam({u.N(-3, DurSixteenth), u.N(-1, DurSixteenth), u.N(1, DurSixteenth), u.N(-1, DurSixteenth)});
    // The three eighths are created first and then grouped twice, once as a beam and once as a
    // triplet, using the same pointers.
    auto* t1 = u.N(2, DurEighth);
    auto* t2 = u.N(1, DurEighth);
    auto* t3 = u.N(0, DurEighth);
    u.Beam({t1, t2, t3});
    u.Triplet({t1, t2, t3});
    // A quarter-note triplet with no beam, which tests triplet brackets on their own.
    auto* q1 = u.N(-1, DurQuarter);
    auto* q2 = u.N(0, DurQuarter);
    auto* q3 = u.N(1, DurQuarter);
    u.Triplet({q1, q2, q3});
    // A local repeat close with a count of 2, followed directly by the matching open.
    u.Bar(BarLocalRepeatClose, 2);
    u.Bar(BarLocalRepeatOpen);
    // Slurs and ties, accidentals, ledger lines and grace notes.
    auto* s1 = u.N(1, DurQuarter, StemDefault, AccSharp);
    s1->SetAttribute(AttrSlurOut);
    u.N(0, DurQuarter)->SetAttribute(AttrSlurOut);
    u.N(-1, DurQuarter, StemDefault, AccFlat);
    // A grace eighth with its stem forced up, before the tied note.
    auto* grace = u.N(-4, DurEighth, StemUp);
    grace->SetAttribute(AttrGrace);
    // The tie goes out to the half note at the same position -3 that starts the next bar.
    u.N(-3, DurQuarter, StemDefault, AccDoubleSharp)->SetAttribute(AttrTieOut);
    u.Bar();
    u.N(-3, DurHalf);
    u.N(-9, DurQuarter, StemDefault, AccDoubleFlat);
    u.N(8, DurQuarter);
    u.Expr(new TDynamicVariance(VarianceCrescendo), 9);
    u.Bar(BarSectionClose);
    u.Bar(BarSectionOpen);
    u.Add(new TKeyData(0x01, 0));   // A sharp: naturals for B and E
    u.Add(new TTimeSignatureData(4, 2, SigCommonTime));
    auto* second = u.Add(Chord({1, 0, -2}, DurQuarter, StemUp));
    (void)second;
    // Positions one apart make a second, with the stem forced down. The chord above also has
    // adjacent positions, with the stem up.
    u.Add(Chord({3, 2}, DurQuarter, StemDown));
    auto* dotted = u.N(0, DurQuarter);
    // A double-dotted quarter followed by a sixteenth.
    dotted->SetAttribute(AttrDoubleDotted);
    u.N(-1, DurSixteenth);
    u.Bar();
    // An ending is placed before the master repeat close and another after it.
    u.Add(new TSpecialEnding(0x01));
    // The fermata is centred over the whole rest that follows.
    u.Expr(new TTempoVariance(VarianceFermata), -8)->SetJustification(JustifyCenter);
    u.R(DurWhole);
    u.Bar(BarMasterRepeatClose);
    u.Add(new TSpecialEnding(0x02));
    u.Add(new TTimeSignatureData(2, 1, SigAllaBreve));
    u.Expr(new TTempoVariance(VarianceRitardando), -8);
    u.N(-2, DurHalf);
    u.Expr(new TTempoVariance(VarianceBreathMark), -7);
    u.R(DurHalf);
    u.Bar(BarMasterRepeatOpen);
    u.Add(new TTimeSignatureData(6, 3));
    u.Expr(new TPerformanceStyle(StyleLegato), -8);
    u.Expr(new TFlowDirection(FlowSegno), -9);
    // This bar mixes notes with rests of every length down to sixty-fourths, including a dotted
    // sixteenth rest.
    u.N(1, DurEighth);
    u.R(DurEighth);
    u.N(2, DurEighth, StemDown);
    u.R(DurSixteenth);
    u.R(DurThirtysecond);
    u.R(DurSixtyfourth);
    u.R(DurSixtyfourth);
    auto* dr = u.R(DurSixteenth);
    dr->SetAttribute(AttrDotted);
    u.R(DurEighth);
    u.R(DurThirtysecond);
    u.Expr(new TFlowDirection(FlowDSalFine), -9);
    u.Bar(BarDouble);
    u.Add(new TClefData(ClefAlto));
    u.N(0, DurWhole);
    u.Bar();
    // A tenor clef with OctaveDown, after the alto clef of the previous bar.
    u.Add(new TClefData(ClefTenor, OctaveDown));
    u.Expr(new TTextExpression("a text", FontPageText), -9);
    u.Expr(new TFlowDirection(FlowCoda), -9);
    u.N(1, DurHalf, StemUp);
    u.N(1, DurHalf, StemUp);

    TBuilder b(*lower);
    b.Add(new TClefData(ClefBass));
    b.Add(new TKeyData(0, 0x12));
    b.Add(new TTimeSignatureData(4, 2));
    // The pedal goes down before the whole-note chord and comes up after it.
    b.Expr(new TSustainPedal(true), 9);
    b.Add(Chord({4, 2, 0}, DurWhole));
    b.Expr(new TSustainPedal(false), 9);
    b.Bar();
    b.R(DurHalf);
    // The chord part is built by hand instead of with b.N, because b.N would also append it to the
    // staff as a separate note.
    auto* rc = b.Add(new TRestChord);
    rc->SetDuration(DurHalf);
    {
        auto* part = new TMusicNote;
        part->SetPosition(-2);
        part->SetDuration(DurHalf);
        part->SetStemDirection(StemUp);
        rc->SetChordPart(part);
    }
    b.Bar();
    auto* patch = b.Expr(new TPatchData(TPatchInfo{0, 0, 33}), -8);
    (void)patch;
    b.Expr(new TGenericControl(1), 10);
    b.Add(Chord({6, 4, 2}, DurHalf, StemUp));
    b.Add(Chord({0, -1, -3, -5}, DurHalf, StemDown));
    b.Bar(BarLocalRepeatClose, 2);
    b.Bar(BarLocalRepeatOpen);
    b.R(DurWhole);
    b.Bar();
    // Tied over the section close and open bars to the whole note at the same position 6.
    b.N(6, DurWhole)->SetAttribute(AttrTieOut);
    b.Bar(BarSectionClose);
    b.Bar(BarSectionOpen);
    b.N(6, DurWhole);
    b.Bar();
    b.R(DurWhole);
    b.Bar(BarMasterRepeatClose);
    b.R(DurWhole);
    b.Bar(BarMasterRepeatOpen);
    b.R(DurQuarter);
    b.N(3, DurQuarter, StemDown)->SetAttribute(AttrDotted);
    b.R(DurEighth);
    b.Bar(BarDouble);
    b.N(0, DurWhole);
    b.Bar();
    b.N(2, DurWhole);

    // Called once, after the last item of both staves has been appended.
    AuditScore(score, true);
    return score;
}

}   // namespace allitems
