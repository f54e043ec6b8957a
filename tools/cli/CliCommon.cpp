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
                             "  dump FILE            the loaded score as JSON\n"
                             "  events FILE          the performance's event list as JSON\n"
                             "  seek FILE T1 [T2 ...]  play positions at times in ticks\n"
                             "  export-midi FILE OUT.mid  the performance as a Standard MIDI File\n"
                             "  export-musicxml FILE OUT.musicxml  the score as MusicXML\n"
                             "  render FILE OUT.wav [--soundfont PATH] [--rate 44100]  offline WAV\n"
                             "  play FILE [--device N|NAME | --capture OUT.tsv] [--list-devices]\n"
                             "       [--from-bar N | --from-tick T] [--soundfont PATH] [--driver NAME]  live play\n"
                             "  snapshot FILE OUT.png|OUT.svg [--width W] [--height H] [--zoom N] [--at TICKS]\n"
                             "  layout FILE [--width W] [--height H] [--zoom N] [--at TICKS]\n"
                             "options:\n"
                             "  --help               this text\n"
                             "  --version            the program version\n";

int CliUsageError(const std::string& message)
{
    std::fprintf(stderr, "qmplayer-cli: %s\n%s", message.c_str(), CliUsage);
    return ExitUsage;
}

bool SplitCliArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  std::vector<std::string>& positional, std::vector<std::pair<std::string, std::string>>& options,
                  int& exitCode)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            if (std::find(known.begin(), known.end(), a) == known.end()) {
                exitCode = CliUsageError("unknown option '" + a + "'");
                return false;
            }
            if (i + 1 >= args.size()) {
                exitCode = CliUsageError("option '" + a + "' needs a value");
                return false;
            }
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
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    std::fprintf(stderr, "qmplayer-cli: %s: %s\n", caption.c_str(), line.c_str());
}

std::unique_ptr<TLongTaskProgress> TCliUi::StartLongTask() { return std::make_unique<TCliProgress>(); }

namespace {

bool OpenCliSong(const std::string& path, TCliSong& song, bool perform)
{
    TSongSession& session = song.Session;
    const bool opened = perform ? session.Open(path) : session.Load(path);
    const TSongOpenReport& report = session.LastOpen();
    if (report.IsMidi) {
        if (!opened) {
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
        case ReadError:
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
            const int s = report.Info.Status;
            std::fprintf(stderr, "qmplayer-cli: %s: %s (load status %d)\n", path.c_str(),
                         s >= 3 && s <= 6 ? reasons[s] : "cannot be loaded", s);
            song.ExitCode = ExitNoScore;
            return false;
        }
        if (!opened)
            return false;
    }
    if (perform && report.Overflowed)
        std::fprintf(stderr, "qmplayer-cli: Midi Data Overflow Detected. Not all of the song will play.\n");
    return true;
}

}   // namespace

bool LoadCliSong(const std::string& path, TCliSong& song) { return OpenCliSong(path, song, false); }

bool PerformCliSong(const std::string& path, TCliSong& song) { return OpenCliSong(path, song, true); }

const std::vector<std::string>& TCliViewArgs::Names()
{
    static const std::vector<std::string> names{"--width", "--height", "--zoom", "--at"};
    return names;
}

bool ParseCliViewArgs(const std::vector<std::pair<std::string, std::string>>& options, TCliViewArgs& view,
                      int& exitCode)
{
    const auto parse = [](const std::string& text, long lo, long hi, int& out) {
        if (text.empty())
            return false;
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (errno != 0 || *end != 0 || v < lo || v > hi)
            return false;
        out = static_cast<int>(v);
        return true;
    };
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
