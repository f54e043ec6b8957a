/*
 * Each query reads the staff mixes through Staff, which returns a shared neutral entry for any
 * index not stored, so a short Staves vector behaves as if padded with neutral entries; EditStaff
 * is the one method here that grows it. Validate checks the fields in a fixed order and reports
 * only the first failure, or an empty string when all pass. Describe builds the status-bar line
 * from the settings that differ from their defaults.
 */
#include "perform/PracticeSettings.h"

#include <algorithm>

bool TPracticeSettings::IsNeutral() const
{
    if (TempoPercent != 100 || Transpose != 0 || Loop.IsSet() || Metronome || CountIn)
        return false;
    // An entry equal to a default TStaffMix counts as neutral, so entries that EditStaff added but
    // left unchanged still pass, as does an empty vector.
    return std::all_of(Staves.begin(), Staves.end(), [](const TStaffMix& s) { return s == TStaffMix{}; });
}

bool TPracticeSettings::AnyMuteOrSolo() const
{
    return std::any_of(Staves.begin(), Staves.end(), [](const TStaffMix& s) { return s.Mute || s.Solo; });
}

bool TPracticeSettings::IsSilenced(int staff) const
{
    const TStaffMix& mix = Staff(staff);
    if (mix.Mute)
        return true;
    // A mute is checked first, so a muted staff stays silent even when soloed; with staves 0 and 2
    // soloed, staff 1 is silenced and staff 2 plays.
    const bool anySolo = std::any_of(Staves.begin(), Staves.end(), [](const TStaffMix& s) { return s.Solo; });
    return anySolo && !mix.Solo;
}

const TStaffMix& TPracticeSettings::Staff(int staff) const
{
    // Returned for negative or unstored indices so callers always get a reference; being static it
    // outlives every call.
    static const TStaffMix neutral;
    return staff >= 0 && size_t(staff) < Staves.size() ? Staves[size_t(staff)] : neutral;
}

TStaffMix& TPracticeSettings::EditStaff(int staff)
{
    // Grows with default entries up to the index, e.g. staff 3 on a one-entry vector resizes it to
    // four entries.
    if (size_t(staff) >= Staves.size())
        Staves.resize(size_t(staff) + 1);
    return Staves[size_t(staff)];
}

std::string TPracticeSettings::Validate(int staffCount, int barCount) const
{
    const auto range = [](const char* what, int lo, int hi) {
        std::string text = what;
        text += " must be ";
        text += std::to_string(lo);
        text += "..";
        text += std::to_string(hi);
        return text;
    };
    if (TempoPercent < MinTempoPercent || TempoPercent > MaxTempoPercent)
        return range("tempo percent", MinTempoPercent, MaxTempoPercent);
    if (Transpose < -MaxTranspose || Transpose > MaxTranspose) {
        std::string text = range("transpose", -MaxTranspose, MaxTranspose);
        text += " semitones";
        return text;
    }
    for (size_t i = 0; i < Staves.size(); ++i) {
        const TStaffMix& s = Staves[i];
        // Default entries are skipped, so neutral entries beyond staffCount are not reported as
        // missing staves.
        if (s == TStaffMix{})
            continue;
        if (int(i) >= staffCount) {
            std::string text = "staff ";
            text += std::to_string(i);
            text += " does not exist: ";
            text += staffCount > 0 ? range("a staff", 0, staffCount - 1) : std::string("the song has no staves");
            return text;
        }
        // -1 passes as "the song's own", although the message names only 0..127.
        if (s.Volume < -1 || s.Volume > 127)
            return range("a staff's volume", 0, 127);
        if (s.Pan < -1 || s.Pan > 127)
            return range("a staff's pan", 0, 127);
    }
    // A LastBar set without a FirstBar is checked too, so a half-set loop is rejected instead of
    // ignored; with barCount 8, both 0-4 and 3-9 fail.
    if (Loop.IsSet() || Loop.LastBar != 0) {
        if (barCount < 1)
            return "the song has no bars to loop";
        if (Loop.FirstBar < 1 || Loop.FirstBar > barCount || Loop.LastBar < Loop.FirstBar || Loop.LastBar > barCount) {
            std::string text = "the loop must be bars A-B with 1 <= A <= B <= ";
            text += std::to_string(barCount);
            return text;
        }
    }
    if (RepeatCount < 0 || RepeatCount > MaxRepeatCount)
        return range("repeat count", 0, MaxRepeatCount);
    if (MetronomeVolume < 0 || MetronomeVolume > 127)
        return range("metronome volume", 0, 127);
    return "";
}

std::string TPracticeSettings::Describe() const
{
    std::string text;
    const auto part = [&text](const char* name, const std::string& value) {
        // The separator goes before every part except the first.
        if (!text.empty())
            text += " \xC2\xB7 ";
        text += name;
        text += value;
    };
    if (TempoPercent != 100)
        part("Tempo ", std::to_string(TempoPercent).append(1, '%'));
    // to_string already gives negative values their minus sign, so only positive ones get a "+": 2
    // gives "Transpose +2", -3 gives "Transpose -3".
    if (Transpose != 0)
        part(Transpose > 0 ? "Transpose +" : "Transpose ", std::to_string(Transpose));
    std::string muted;
    std::string solo;
    // Staff indices are listed 0-based and comma-separated, e.g. "Mute 0,2".
    for (size_t i = 0; i < Staves.size(); ++i) {
        if (Staves[i].Mute) {
            if (!muted.empty())
                muted += ',';
            muted += std::to_string(i);
        }
        if (Staves[i].Solo) {
            if (!solo.empty())
                solo += ',';
            solo += std::to_string(i);
        }
    }
    if (!muted.empty())
        part("Mute ", muted);
    if (!solo.empty())
        part("Solo ", solo);
    if (Loop.IsSet()) {
        std::string loop = std::to_string(Loop.FirstBar);
        loop += '-';
        loop += std::to_string(Loop.LastBar);
        // RepeatCount 0 (until stopped) adds nothing; 3 gives "Loop 3-4 x3".
        if (RepeatCount > 0) {
            loop += " x";
            loop += std::to_string(RepeatCount);
        }
        part("Loop ", loop);
    }
    if (Metronome)
        part("Metronome", "");
    if (CountIn)
        part("Count-in", "");
    return text;
}
