#include "perform/PracticeSettings.h"

#include <algorithm>

bool TPracticeSettings::IsNeutral() const
{
    if (TempoPercent != 100 || Transpose != 0 || Loop.IsSet() || Metronome || CountIn)
        return false;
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
    const bool anySolo = std::any_of(Staves.begin(), Staves.end(), [](const TStaffMix& s) { return s.Solo; });
    return anySolo && !mix.Solo;
}

const TStaffMix& TPracticeSettings::Staff(int staff) const
{
    static const TStaffMix neutral;
    return staff >= 0 && size_t(staff) < Staves.size() ? Staves[size_t(staff)] : neutral;
}

TStaffMix& TPracticeSettings::EditStaff(int staff)
{
    if (size_t(staff) >= Staves.size())
        Staves.resize(size_t(staff) + 1);
    return Staves[size_t(staff)];
}

std::string TPracticeSettings::Validate(int staffCount, int barCount) const
{
    const auto range = [](const char* what, int lo, int hi) {
        return std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi);
    };
    if (TempoPercent < MinTempoPercent || TempoPercent > MaxTempoPercent)
        return range("tempo percent", MinTempoPercent, MaxTempoPercent);
    if (Transpose < -MaxTranspose || Transpose > MaxTranspose)
        return range("transpose", -MaxTranspose, MaxTranspose) + " semitones";
    for (size_t i = 0; i < Staves.size(); ++i) {
        const TStaffMix& s = Staves[i];
        if (s == TStaffMix{})
            continue;
        if (int(i) >= staffCount)
            return "staff " + std::to_string(i) + " does not exist: " +
                (staffCount > 0 ? range("a staff", 0, staffCount - 1) : std::string("the song has no staves"));
        if (s.Volume < -1 || s.Volume > 127)
            return range("a staff's volume", 0, 127);
        if (s.Pan < -1 || s.Pan > 127)
            return range("a staff's pan", 0, 127);
    }
    if (Loop.IsSet() || Loop.LastBar != 0) {
        if (barCount < 1)
            return "the song has no bars to loop";
        if (Loop.FirstBar < 1 || Loop.FirstBar > barCount || Loop.LastBar < Loop.FirstBar || Loop.LastBar > barCount)
            return "the loop must be bars A-B with 1 <= A <= B <= " + std::to_string(barCount);
    }
    if (RepeatCount < 0 || RepeatCount > MaxRepeatCount)
        return range("repeat count", 0, MaxRepeatCount);
    if (MetronomeVolume < 0 || MetronomeVolume > 127)
        return range("metronome volume", 0, 127);
    return "";
}

std::string TPracticeSettings::Describe() const
{
    std::vector<std::string> parts;
    if (TempoPercent != 100)
        parts.push_back("Tempo " + std::to_string(TempoPercent) + "%");
    if (Transpose != 0)
        parts.push_back("Transpose " + std::string(Transpose > 0 ? "+" : "") + std::to_string(Transpose));
    std::string muted;
    std::string solo;
    for (size_t i = 0; i < Staves.size(); ++i) {
        if (Staves[i].Mute)
            muted += (muted.empty() ? "" : ",") + std::to_string(i);
        if (Staves[i].Solo)
            solo += (solo.empty() ? "" : ",") + std::to_string(i);
    }
    if (!muted.empty())
        parts.push_back("Mute " + muted);
    if (!solo.empty())
        parts.push_back("Solo " + solo);
    if (Loop.IsSet()) {
        std::string loop = "Loop " + std::to_string(Loop.FirstBar) + "-" + std::to_string(Loop.LastBar);
        if (RepeatCount > 0)
            loop += " x" + std::to_string(RepeatCount);
        parts.push_back(loop);
    }
    if (Metronome)
        parts.push_back("Metronome");
    if (CountIn)
        parts.push_back("Count-in");
    std::string text;
    for (const std::string& p : parts)
        text += (text.empty() ? "" : " \xC2\xB7 ") + p;
    return text;
}
