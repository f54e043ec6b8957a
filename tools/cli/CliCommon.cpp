/*
 * Shared plumbing for the qmplayer-cli commands: it prints usage errors that return ExitUsage,
 * splits raw arguments into positional ones, valued options and bare flags, opens a song through a
 * TSongSession and turns its load report into an exit code, and parses the view and practice
 * options into their structs. A command is expected to call TakeCliFlags first, because
 * SplitCliArgs treats every known "--" argument as taking the next argument as its value. It then
 * calls SplitCliArgs, the option parsers, LoadCliSong or PerformCliSong, and finally
 * ApplyCliPractice on the opened song. TCliUi sends session messages and long-task progress to
 * stderr.
 */
#include "CliCommon.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "model/LongTaskProgress.h"

const char* const CliUsage = "usage: qmplayer-cli <command> [options] FILE [OUT]\n"
                             "commands:\n"
                             "  info FILE            summary of a song\n"
                             "  dump FILE [--transpose N]  the loaded score as JSON\n"
                             "  events FILE          the performance's event list as JSON\n"
                             "  seek FILE T1 [T2 ...]  play positions at times in ticks\n"
                             "  export-midi FILE OUT.mid  the performance as a Standard MIDI File\n"
                             "  export-musicxml FILE OUT.musicxml  the score as MusicXML\n"
                             "  render FILE OUT.wav [--soundfont PATH] [--rate 44100]  offline WAV\n"
                             "  play FILE [--device N|NAME | --capture OUT.tsv] [--list-devices]\n"
                             "       [--from-bar N | --from-tick T] [--soundfont PATH] [--driver NAME]  live play\n"
                             "  practice options of play, render, events and export-midi:\n"
                             "       [--tempo-percent 25..200] [--transpose -12..12] [--mute LIST] [--solo LIST]\n"
                             "       [--loop A-B [--repeat-count N]] [--metronome] [--count-in]\n"
                             "  snapshot FILE OUT.png|OUT.svg [--width W] [--height H] [--zoom N] [--at TICKS]\n"
                             "  layout FILE [--width W] [--height H] [--zoom N] [--at TICKS]\n"
                             "options:\n"
                             "  --help               this text\n"
                             "  --version            the program version\n";

int CliUsageError(const std::string& message)
{
    // The whole usage text follows the message on every usage error, so each caller only has to
    // supply the one-line reason.
    std::fprintf(stderr, "qmplayer-cli: %s\n%s", message.c_str(), CliUsage);
    return ExitUsage;
}

// Each argument is matched exactly, so a value that happens to spell a flag is taken as the flag.
// Repeated flags are each added to found, and the order of the other arguments is kept.
std::vector<std::string> TakeCliFlags(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                                      std::vector<std::string>& found)
{
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        if (std::find(flags.begin(), flags.end(), a) != flags.end())
            found.push_back(a);
        else
            rest.push_back(a);
    }
    return rest;
}

bool SplitCliArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  std::vector<std::string>& positional, std::vector<std::pair<std::string, std::string>>& options,
                  int& exitCode)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only a double dash marks an option: "-" or "-x" stays positional, while a bare "--" is
        // not in known and fails as an unknown option.
        if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            // With an empty known list, as in TakeSingleFile, any "--" argument is a usage error.
            if (std::find(known.begin(), known.end(), a) == known.end()) {
                exitCode = CliUsageError("unknown option '" + a + "'");
                return false;
            }
            if (i + 1 >= args.size()) {
                exitCode = CliUsageError("option '" + a + "' needs a value");
                return false;
            }
            // The next argument is consumed as the value whatever it looks like: with known
            // {"--zoom"}, "song.qms --zoom 8" gives positional {"song.qms"} and options
            // {{"--zoom","8"}}, while "--zoom --width" gives the value "--width". Repeated options
            // are all kept in order.
            options.emplace_back(a, args[++i]);
        } else {
            positional.push_back(a);
        }
    }
    return true;
}

namespace {

// The progress of a long import as one line on stderr, shown only on a terminal.
class TCliProgress : public TLongTaskProgress {
public:
    // Whether stderr is a terminal is read once, so piping stderr to a file gets no progress text
    // at all.
    TCliProgress() : Shown(isatty(STDERR_FILENO) == 1) { }
    ~TCliProgress() override
    {
        if (Shown && Printed)
            std::fputs("\r\033[K", stderr);
    }

protected:
    void Changed() override
    {
        if (!Shown)
            return;
        // Each change rewrites the same terminal line instead of adding lines; the step count is
        // appended only when a total is known (greater than 0).
        std::fprintf(stderr, "\r\033[K%s", GetText().c_str());
        if (GetTotal() > 0)
            std::fprintf(stderr, " (%d/%d)", GetStep(), GetTotal());
        std::fflush(stderr);
        Printed = true;
    }

private:
    bool Shown;
    bool Printed = false;
};

}   // namespace

void TCliUi::ShowMessage(const std::string& text, const std::string& caption, TSessionIcon)
{
    // One line: a paragraph break or a line break becomes one blank.
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            line += text[i];
            continue;
        }
        line += ' ';
        // A double newline is folded into the same single blank, so "A\n\nB\nC" prints as "A B C";
        // three newlines in a row give two blanks. The icon is ignored.
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    std::fprintf(stderr, "qmplayer-cli: %s: %s\n", caption.c_str(), line.c_str());
}

// Each long task gets its own progress line; the caller owns it, and destroying it clears the
// line.
std::unique_ptr<TLongTaskProgress> TCliUi::StartLongTask() { return std::make_unique<TCliProgress>(); }

namespace {

bool OpenCliSong(const std::string& path, TCliSong& song, bool perform)
{
    TSongSession& session = song.Session;
    // perform selects Open, which also fills the play buffer, over Load, which only reads the
    // score; the report is read in both cases.
    const bool opened = perform ? session.Open(path) : session.Load(path);
    const TSongOpenReport& report = session.LastOpen();
    if (report.IsMidi) {
        if (!opened) {
            // For MIDI an empty message is taken as a cancelled import; newlines are flattened so
            // the diagnostic stays on one line.
            std::string message = report.Message.empty() ? "the import was cancelled" : report.Message;
            std::replace(message.begin(), message.end(), '\n', ' ');
            std::fprintf(stderr, "qmplayer-cli: %s\n", message.c_str());
            song.ExitCode = ExitNoScore;
            return false;
        }
        song.ExitCode = ExitOk;
    } else {
        switch (report.Info.Status) {
        case New:
        case Current:
        case Older: song.ExitCode = ExitOk; break;
        // A read error still keeps the partly loaded score and returns true unless the session
        // failed to open; only the exit code marks it as ExitPartial.
        case ReadError:
            // A non-empty Limit names the limit that stopped loading and is printed in place of
            // the generic read-error text.
            if (report.Info.Limit[0])
                std::fprintf(stderr, "qmplayer-cli: %s: loading stopped at a limit (%s), the score is incomplete\n",
                             path.c_str(), report.Info.Limit);
            else
                std::fprintf(stderr, "qmplayer-cli: %s: read error, the score is incomplete\n", path.c_str());
            song.ExitCode = ExitPartial;
            break;
        default:
            static const char* const reasons[] = {"",
                                                  "",
                                                  "",
                                                  "not a song file",
                                                  "written by a newer version",
                                                  "unsupported kind of file",
                                                  "wrong product"};
            // Statuses 3 to 6 get a reason from the table; any other value reaching this branch
            // prints "cannot be loaded". The raw number is always shown.
            const int s = report.Info.Status;
            std::fprintf(stderr, "qmplayer-cli: %s: %s (load status %d)\n", path.c_str(),
                         s >= 3 && s <= 6 ? reasons[s] : "cannot be loaded", s);
            song.ExitCode = ExitNoScore;
            return false;
        }
        if (!opened)
            return false;
    }
    // The overflow warning matters only when the buffer was filled, so a plain load never prints
    // it.
    if (perform && report.Overflowed)
        std::fprintf(stderr, "qmplayer-cli: Midi Data Overflow Detected. Not all of the song will play.\n");
    return true;
}

}   // namespace

bool LoadCliSong(const std::string& path, TCliSong& song) { return OpenCliSong(path, song, false); }

bool PerformCliSong(const std::string& path, TCliSong& song) { return OpenCliSong(path, song, true); }

const std::vector<std::string>& TCliViewArgs::Names()
{
    // Built once on first call; the returned reference stays valid for the whole run.
    static const std::vector<std::string> names{"--width", "--height", "--zoom", "--at"};
    return names;
}

namespace {

bool ParseLong(const std::string& text, long lo, long hi, long& out)
{
    // Needed because strtol on an empty string returns 0 and leaves end on the terminator, which
    // the checks below would accept as 0.
    if (text.empty())
        return false;
    // strtol sets errno only on overflow, so it is cleared first to avoid reporting an earlier
    // error.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // end must reach the terminator, so "12x" fails. strtol still accepts leading blanks and a
    // sign, so " +5" passes. Bounds are inclusive, and out is left untouched on failure.
    if (errno != 0 || *end != 0 || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

}   // namespace

bool ParseCliViewArgs(const std::vector<std::pair<std::string, std::string>>& options, TCliViewArgs& view,
                      int& exitCode)
{
    const auto parse = [](const std::string& text, long lo, long hi, int& out) {
        long v = 0;
        if (!ParseLong(text, lo, hi, v))
            return false;
        // The narrowing to int is lossless because every range below lies inside int.
        out = static_cast<int>(v);
        return true;
    };
    // Options other than these four are skipped without error, so a command can pass its whole
    // option list. A repeated option overwrites, so the last one wins.
    for (const auto& [name, value] : options) {
        bool ok = true;
        if (name == "--width")
            ok = parse(value, 1, 16384, view.Width);
        else if (name == "--height")
            ok = parse(value, 1, 16384, view.Height);
        else if (name == "--zoom")
            ok = parse(value, 1, 1000, view.Zoom);
        else if (name == "--at")
            ok = parse(value, 0, 2147483647L, view.At);
        if (!ok) {
            exitCode = CliUsageError("bad value '" + value + "' for " + name);
            return false;
        }
    }
    return true;
}

namespace {

// "1,3,4": staff indexes from 0.
bool ParseStaffList(const std::string& text, std::vector<int>& staves)
{
    size_t at = 0;
    // Using <= makes a trailing comma produce one more empty piece that ParseLong rejects; "",
    // "1," and "1,,3" all fail. For "1,3,4" the pieces are "1", "3" and "4", after which at
    // becomes 6 and the loop ends.
    while (at <= text.size()) {
        // find returns npos for the last piece; min turns it into the string end so substr takes
        // the rest.
        const size_t comma = std::min(text.find(',', at), text.size());
        long v = 0;
        if (!ParseLong(text.substr(at, comma - at), 0, 9999, v))
            return false;
        // Values are appended, not replacing the list, so repeating --mute or --solo adds staves
        // to those already given.
        staves.push_back(int(v));
        at = comma + 1;
    }
    return !staves.empty();
}

}   // namespace

const std::vector<std::string>& TCliPracticeArgs::Names()
{
    static const std::vector<std::string> names{"--tempo-percent", "--transpose", "--mute",
                                                "--solo",          "--loop",      "--repeat-count"};
    return names;
}

const std::vector<std::string>& TCliPracticeArgs::Flags()
{
    static const std::vector<std::string> flags{"--metronome", "--count-in"};
    return flags;
}

bool ParseCliPracticeArgs(const std::vector<std::pair<std::string, std::string>>& options,
                          const std::vector<std::string>& flags, bool live, TCliPracticeArgs& practice, int& exitCode)
{
    TPracticeSettings& s = practice.Settings;
    const auto bad = [&](const std::string& name, const std::string& value, const std::string& range) {
        exitCode = CliUsageError("bad " + name + " '" + value + "' (" + range + ")");
        return false;
    };
    bool repeatGiven = false;
    for (const auto& [name, value] : options) {
        long v = 0;
        if (name == "--tempo-percent") {
            if (!ParseLong(value, TPracticeSettings::MinTempoPercent, TPracticeSettings::MaxTempoPercent, v))
                return bad(name, value, "a percentage from 25 to 200");
            s.TempoPercent = int(v);
        } else if (name == "--transpose") {
            if (!ParseLong(value, -TPracticeSettings::MaxTranspose, TPracticeSettings::MaxTranspose, v))
                return bad(name, value, "semitones from -12 to 12");
            s.Transpose = int(v);
        } else if (name == "--mute" || name == "--solo") {
            // --mute and --solo fill separate lists that ApplyCliPractice marks on the staves
            // later; a staff index is not checked against the song here.
            std::vector<int>& list = name == "--mute" ? practice.Mute : practice.Solo;
            if (!ParseStaffList(value, list))
                return bad(name, value, "staff indexes from 0, comma-separated");
        } else if (name == "--loop") {
            // The split happens at the first dash, so "-2" fails (empty A) and "3-3" is accepted
            // as a one-bar loop, while "5-2" fails because B < A.
            const size_t dash = value.find('-');
            long a = 0, b = 0;
            if (dash == std::string::npos || !ParseLong(value.substr(0, dash), 1, 1000000, a) ||
                !ParseLong(value.substr(dash + 1), 1, 1000000, b) || b < a)
                return bad(name, value, "bars A-B, 1-based, A <= B");
            s.Loop = {int(a), int(b)};
        } else if (name == "--repeat-count") {
            if (!ParseLong(value, 1, TPracticeSettings::MaxRepeatCount, v))
                return bad(name, value, "a count from 1 to 999");
            s.RepeatCount = int(v);
            repeatGiven = true;
        }
    }
    // Flags are applied after the valued options; a flag set here is never cleared by anything
    // later.
    for (const std::string& f : flags) {
        if (f == "--metronome")
            s.Metronome = true;
        else if (f == "--count-in")
            s.CountIn = true;
    }
    // These cross-checks run after all options are read, so they do not depend on argument order.
    if (repeatGiven && !s.Loop.IsSet()) {
        exitCode = CliUsageError("--repeat-count needs --loop A-B");
        return false;
    }
    // Outside live play a loop must have an end, so a loop without a repeat count is rejected
    // unless live is set.
    if (s.Loop.IsSet() && !repeatGiven && !live) {
        exitCode = CliUsageError("--loop needs --repeat-count N (1 to 999) here; only play loops until stopped");
        return false;
    }
    return true;
}

bool ApplyCliPractice(TCliSong& song, const TCliPracticeArgs& practice, int& exitCode)
{
    // A copy is edited so the parsed practice args stay unchanged.
    TPracticeSettings settings = practice.Settings;
    for (int staff : practice.Mute)
        settings.EditStaff(staff).Mute = true;
    for (int staff : practice.Solo)
        settings.EditStaff(staff).Solo = true;
    // With nothing changed from neutral, the session is not touched and its settings stay as they
    // were.
    if (settings.IsNeutral())
        return true;
    std::string error;
    if (!song.Session.SetPractice(settings, &error)) {
        // A failure from the session, such as a staff or bar the song does not have, is reported
        // as a usage error carrying the session's own text.
        exitCode = CliUsageError(error);
        return false;
    }
    return true;
}
