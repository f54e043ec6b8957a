/*
 * Implements the events, seek and export-midi commands. Each one splits its arguments, loads FILE
 * through PerformCliSong, then writes JSON to stdout or a MIDI file. Events and export-midi also
 * accept the practice flags and options, which are applied to the loaded song before its played
 * events are read or exported. Seek parses every time before loading, so one bad time fails fast.
 * It then reattaches the score and seeks to each time in the order given. Output is built in one
 * string and written once, and a failed write turns the result into ExitOther.
 */
#include "PerformCommands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "CliCommon.h"
#include "model/MusicScore.h"
#include "perform/MidiFileBuf.h"
#include "perform/ScoreMidiPlayer.h"

namespace {

// Splits with an empty list of option names and throws the options list away, keeping only the
// positionals.
bool TakePositional(const std::vector<std::string>& args, std::vector<std::string>& positional, int& exitCode)
{
    std::vector<std::pair<std::string, std::string>> options;
    return SplitCliArgs(args, {}, positional, options, exitCode);
}

// Positional arguments and the practice options.
bool TakePracticeArgs(const std::vector<std::string>& args, std::vector<std::string>& positional,
                      TCliPracticeArgs& practice, int& exitCode)
{
    std::vector<std::string> flags;
    // Flags are removed first, so the splitter sees only positionals and options that take values.
    const std::vector<std::string> rest = TakeCliFlags(args, TCliPracticeArgs::Flags(), flags);
    std::vector<std::pair<std::string, std::string>> options;
    // Short-circuits: practice parsing runs only when splitting succeeded, so a split failure
    // keeps the splitter's exit code.
    return SplitCliArgs(rest, TCliPracticeArgs::Names(), positional, options, exitCode) &&
        ParseCliPracticeArgs(options, flags, false, practice, exitCode);
}

bool WriteOut(const std::string& text)
{
    // A short write and a failed flush both count as failure, so output lost in the stdio buffer
    // is reported too.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "qmplayer-cli: cannot write the output\n");
        return false;
    }
    return true;
}

// Accepts a whole decimal int32. For example, "480" gives 480 and "-5" gives -5, while "48x", ""
// and "3000000000" fail.
bool ParseTicks(const std::string& text, int32_t& ticks)
{
    if (text.empty())
        return false;
    // Cleared first because strtoll sets errno only on error, so a stale value would reject good
    // input.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // `*end != 0` rejects trailing characters. The bounds reject values that fit in long long but
    // not in int32_t.
    if (errno != 0 || *end != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    ticks = int32_t(v);
    return true;
}

}   // namespace

int RunEvents(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    TCliPracticeArgs practice;
    int exitCode = ExitOk;
    if (!TakePracticeArgs(args, positional, practice, exitCode))
        return exitCode;
    if (positional.size() != 1)
        return CliUsageError(positional.empty() ? "no FILE given" : "too many arguments");
    TCliSong song;
    if (!PerformCliSong(positional[0], song))
        return song.ExitCode;
    if (!ApplyCliPractice(song, practice, exitCode))
        return exitCode;

    const TMidiFileBuf& events = song.Session.PlayedEvents();
    const int32_t count = events.EventCount();
    std::string text;
    // Reserves about 28 bytes per event line so appending rarely reallocates.
    text.reserve(64 + size_t(count) * 28);
    char line[96];
    std::snprintf(line, sizeof line, "{\"TotalMs\": %u, \"Overflow\": %s, \"Count\": %d, \"Events\": [",
                  song.Session.PlayedTotalMs(), events.HasOverflowed() ? "true" : "false", count);
    text += line;
    for (int32_t i = 0; i < count; ++i) {
        const TMidiSongEvent& e = events.EventAt(i);
        // Each event is the array [Time, Type, Status, Data1, Data2, Port]. The comma separator is
        // left out before the first event.
        std::snprintf(line, sizeof line, "%s[%d, %d, %d, %d, %d, %d]", i ? ", " : "", e.Time, e.GetType(), e.Status,
                      e.Data1, e.Data2, e.GetPort());
        text += line;
    }
    text += "]}\n";
    return WriteOut(text) ? song.ExitCode : ExitOther;
}

int RunSeek(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    int exitCode = ExitOk;
    if (!TakePositional(args, positional, exitCode))
        return exitCode;
    // FILE and at least one time are needed. With only FILE, the message names the missing time.
    if (positional.size() < 2)
        return CliUsageError(positional.empty() ? "no FILE given" : "no time given");
    std::vector<int32_t> times;
    for (size_t i = 1; i < positional.size(); ++i) {
        int32_t t = 0;
        if (!ParseTicks(positional[i], t))
            return CliUsageError("not a time in ticks: '" + positional[i] + "'");
        times.push_back(t);
    }
    TCliSong song;
    if (!PerformCliSong(positional[0], song))
        return song.ExitCode;

    // As when play starts: the score is attached again before positions are asked for.
    TScoreMidiPlayer& player = song.Session.Player();
    player.Attach(song.Score());
    const int staves = song.Score()->StaffCount();
    std::string text;
    char part[64];
    // Seeks happen in the order given, so each one starts from where the previous left the player.
    // Changed is what SeekTo returned.
    for (int32_t t : times) {
        const bool changed = player.SeekTo(t);
        std::snprintf(part, sizeof part, "{\"Time\": %d, \"Changed\": %s, \"Staves\": [", t,
                      changed ? "true" : "false");
        text += part;
        for (int s = 0; s < staves; ++s) {
            // One [ItemIndex, Pass] pair per staff, in staff order.
            const TPlayPosition p = player.GetPlayPosition(s);
            std::snprintf(part, sizeof part, "%s[%d, %d]", s ? ", " : "", p.ItemIndex, p.Pass);
            text += part;
        }
        // One JSON object per line, one line per requested time.
        text += "]}\n";
    }
    return WriteOut(text) ? song.ExitCode : ExitOther;
}

int RunExportMidi(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    TCliPracticeArgs practice;
    int exitCode = ExitOk;
    if (!TakePracticeArgs(args, positional, practice, exitCode))
        return exitCode;
    if (positional.size() != 2)
        return CliUsageError(positional.size() < 2 ? "FILE and OUT.mid are needed" : "too many arguments");
    TCliSong song;
    if (!PerformCliSong(positional[0], song))
        return song.ExitCode;
    if (!ApplyCliPractice(song, practice, exitCode))
        return exitCode;
    std::string error;
    // On failure the export's reason goes to stderr and the result is ExitOther. Otherwise the
    // load's exit code stands.
    if (!song.Session.ExportMidi(positional[1], &error)) {
        std::fprintf(stderr, "qmplayer-cli: %s\n", error.c_str());
        return ExitOther;
    }
    return song.ExitCode;
}
