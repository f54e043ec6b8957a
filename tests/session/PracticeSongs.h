// Songs for the practice tests: a melody, a drum staff and a bass over eight
// bars of 4/4 (a tie across the bar line from bar 4 into bar 5), and a melody
// whose meter changes from 3/4 to 6/8.
#pragma once

#include <cstdio>
#include <memory>

#include "model/BarLineData.h"
#include "model/ClefData.h"
#include "model/KeyData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/TempoData.h"
#include "model/TimeSignatureData.h"

namespace practice_songs {

constexpr int Quarter = 192;
constexpr int Bar44 = 4 * Quarter;

inline TMusicNote* Note(int duration, int position, int accidental = -1)
{
    auto* note = new TMusicNote;
    note->SetDuration(duration);
    note->SetPosition(position);
    if (accidental >= 0)
        note->SetAccidental(accidental);
    return note;
}

inline TMusicStaff* Staff(const char* name, int channel, int sharps = 0)
{
    auto* staff = new TMusicStaff;
    std::snprintf(staff->Name, sizeof staff->Name, "%s", name);
    staff->Channel = channel;
    staff->AppendItem(new TClefData());
    staff->AppendItem(new TKeyData(sharps == 0 ? 0u : 0x01u << 5 /* F */, 0));
    staff->AppendItem(new TTimeSignatureData(4, 2));
    return staff;
}

// Staff 0 melody (channel 1, G major, with a sharp and a natural), staff 1
// drums (channel 10), staff 2 bass (channel 2). 120 beats per minute unless asked.
inline std::unique_ptr<TMusicScore> PracticeSong(int tempo = 120, int bars = 8)
{
    auto score = std::make_unique<TMusicScore>();
    TMusicStaff* melody = Staff("Melody", 0, 1);
    melody->AppendItem(new TTempoData(tempo));
    TMusicStaff* drums = Staff("Drums", 9);
    TMusicStaff* bass = Staff("Bass", 1);
    for (int bar = 1; bar <= bars; ++bar) {
        for (int n = 0; n < 4; ++n) {
            TMusicNote* note = Note(DurQuarter, (bar + n) % 7 - 3, n == 1 ? AccSharp : n == 2 ? AccNatural : -1);
            if (bar == 4 && n == 3)
                note->SetAttribute(AttrTieOut);
            if (bar == 5 && n == 0) {
                note->SetPosition((4 + 3) % 7 - 3);
                note->SetAttribute(AttrTieIn);
            }
            melody->AppendItem(note);
            drums->AppendItem(Note(DurQuarter, 1));
        }
        bass->AppendItem(Note(1 /* half */, 4 - bar % 3));
        bass->AppendItem(Note(1, 5 - bar % 3));
        melody->AppendItem(new TBarLineData());
        drums->AppendItem(new TBarLineData());
        bass->AppendItem(new TBarLineData());
    }
    score->AddStaff(melody);
    score->AddStaff(drums);
    score->AddStaff(bass);
    return score;
}

// Two bars of 3/4 in quarters, then two bars of 6/8 in eighths, at 120 unless asked.
inline std::unique_ptr<TMusicScore> MeterChangeSong(int tempo = 120)
{
    auto score = std::make_unique<TMusicScore>();
    auto* staff = new TMusicStaff;
    staff->AppendItem(new TClefData());
    staff->AppendItem(new TTimeSignatureData(3, 2));
    staff->AppendItem(new TTempoData(tempo));
    for (int bar = 1; bar <= 4; ++bar) {
        if (bar == 3)
            staff->AppendItem(new TTimeSignatureData(6, 3));
        const int notes = bar <= 2 ? 3 : 6;
        for (int n = 0; n < notes; ++n)
            staff->AppendItem(Note(bar <= 2 ? DurQuarter : DurEighth, n - 2));
        staff->AppendItem(new TBarLineData());
    }
    score->AddStaff(staff);
    return score;
}

}   // namespace practice_songs
