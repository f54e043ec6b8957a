// What a musician changes to practise with a song: tempo, transposition,
// per-staff mute, solo, volume and pan, a loop of bars, metronome and count-in.
// Neutral settings play the song as it is.
#pragma once

#include <string>
#include <vector>

struct TStaffMix {
    bool Mute = false;
    bool Solo = false;
    int Volume = -1;   // 0..127, -1: the song's own
    int Pan = -1;      // 0..127, -1: the song's own
    bool operator==(const TStaffMix&) const = default;
};

struct TPracticeLoop {
    int FirstBar = 0;   // 1-based bars of the first shown staff; 0: no loop
    int LastBar = 0;
    bool IsSet() const { return FirstBar > 0; }
    bool operator==(const TPracticeLoop&) const = default;
};

struct TPracticeSettings {
    static constexpr int MinTempoPercent = 25;
    static constexpr int MaxTempoPercent = 200;
    static constexpr int MaxTranspose = 12;
    static constexpr int MaxRepeatCount = 999;

    int TempoPercent = 100;
    int Transpose = 0;               // semitones; drums never move
    std::vector<TStaffMix> Staves;   // by staff index; missing entries are neutral
    TPracticeLoop Loop;
    int RepeatCount = 0;   // times the loop plays in all; 0: until stopped
    bool Metronome = false;
    int MetronomeVolume = 100;   // 0..127, the accented click's velocity
    bool CountIn = false;        // one bar of clicks before the start

    bool operator==(const TPracticeSettings&) const = default;

    // Plays the song exactly as performed.
    bool IsNeutral() const;
    // Everything but the notation's transposition and the staves' mutes
    // leaves the performance alone; these two ask for a new one.
    bool AnyMuteOrSolo() const;
    // Muted, or another staff is soloed and this one is not.
    bool IsSilenced(int staff) const;
    const TStaffMix& Staff(int staff) const;
    TStaffMix& EditStaff(int staff);

    // "" when valid, else a message naming the accepted range. staffCount and
    // barCount are those of the song (a loop needs bars 1..barCount).
    std::string Validate(int staffCount, int barCount) const;
    // One line for a status bar ("" when neutral), e.g. "Tempo 80% · Transpose +2 · Loop 3-4".
    std::string Describe() const;
};
