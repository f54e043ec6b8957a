/*
 * Implements the render and play commands. Both split and check their arguments with the shared
 * CLI helpers, load and perform the song through PerformCliSong, and apply the practice options.
 * Render then writes the played events to a WAV file; play sends them to a sound setup and waits.
 * A SIGINT handler sets the shared Interrupted flag, which the render progress callback and the
 * play wait loop poll so they can stop early. Play can also record the MIDI messages it sent and
 * write them to a text file once play stops.
 */
#include "SoundCommands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CliCommon.h"

namespace {

// Written only by the signal handler; volatile sig_atomic_t lets the polling code see the change.
// Each command resets it to 0 before it installs the handler.
volatile std::sig_atomic_t Interrupted = 0;

void OnInterrupt(int) { Interrupted = 1; }

// Accepts only a whole base-10 number within [min, max]. On failure value is left untouched, so
// the caller's default survives. Example: "44100" with 8000..192000 gives 44100; "44.1k" fails
// because end stops at '.'.
bool ParseNumber(const std::string& text, long min, long max, long& value)
{
    // Without this check an empty string would pass: strtol leaves end at the start, which is the
    // terminator, and returns 0.
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // errno catches overflow (ERANGE); *end catches trailing text after the digits.
    if (errno != 0 || *end != 0 || v < min || v > max)
        return false;
    value = v;
    return true;
}

// Prints the library's reason when play could not start, and notes the end.
class TCliPlayListener : public TSessionListener {
public:
    void SessionStopped(TStopReason reason, const std::string& why) override
    {
        if (reason == TStopReason::Error && !why.empty())
            std::fprintf(stderr, "qmplayer-cli: %s\n", why.c_str());
        // Ended is true only for a natural end of the song; RunPlay turns any other stop,
        // including an error, into exit code 130.
        Ended = reason == TStopReason::Ended;
    }
    bool Ended = false;
};

// The capture log as lines of time (microseconds), status, data and port.
bool WriteCapture(TSongSession& session, const std::string& path)
{
    const TMidiLibExtras& ext = session.Midi().GetLibrary().Extras();
    FILE* out = std::fopen(path.c_str(), "w");
    // The file is opened before the library's capture entry points are checked. If either entry
    // point is missing, the file is still created and closed empty, and false is returned.
    bool ok = out != nullptr && ext.CaptureCount && ext.CaptureRead;
    if (ok) {
        for (const auto& r : session.CapturedMessages())
            if (std::fprintf(out, "%lld\t%u\t%u\t%u\t%u\n", static_cast<long long>(r.TimeNs / 1000), r.Message & 0xFF,
                             (r.Message >> 8) & 0xFF, (r.Message >> 16) & 0xFF, unsigned(r.Port)) < 0)
                ok = false;
    }
    // fclose is checked too, because buffered writes may fail only when they are flushed.
    if (out && std::fclose(out) != 0)
        ok = false;
    return ok;
}

std::string Clock(uint32_t ms)
{
    char text[32];
    // Minutes are not wrapped at the hour, so 3,725,000 ms prints as 62:05.
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, ms / 1000 % 60);
    return text;
}

}   // namespace

// Expects FILE and OUT.wav, practice options, --soundfont, and --rate (default 44100, allowed 8000
// to 192000). TakeCliFlags runs before SplitCliArgs, so the practice flags are moved into flags
// before named options are checked against known.
int RunRender(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    int exitCode = ExitOk;
    std::vector<std::string> flags;
    std::vector<std::string> known = TCliPracticeArgs::Names();
    known.insert(known.end(), {"--soundfont", "--rate"});
    TCliPracticeArgs practice;
    if (!SplitCliArgs(TakeCliFlags(args, TCliPracticeArgs::Flags(), flags), known, positional, options, exitCode) ||
        !ParseCliPracticeArgs(options, flags, false, practice, exitCode))
        return exitCode;
    if (positional.size() != 2)
        return CliUsageError(positional.size() < 2 ? "render needs FILE and OUT.wav" : "too many arguments");
    std::string soundFont;
    long rate = 44100;
    for (const auto& [name, value] : options) {
        if (name == "--soundfont")
            soundFont = value;
        else if (name == "--rate" && !ParseNumber(value, 8000, 192000, rate))
            return CliUsageError("bad --rate '" + value + "'");
    }

    TCliSong song;
    if (!PerformCliSong(positional[0], song))
        return song.ExitCode;
    if (!ApplyCliPractice(song, practice, exitCode))
        return exitCode;
    // Only the events the performance actually played are rendered; an empty buffer is reported
    // instead of writing a silent file.
    const TMidiFileBuf& events = song.Session.PlayedEvents();
    if (events.IsEmpty()) {
        std::fprintf(stderr, "qmplayer-cli: %s: nothing to render\n", positional[0].c_str());
        return ExitOther;
    }

    const bool progress = isatty(STDERR_FILENO) != 0;
    TOfflineRenderRequest request;
    request.WavPath = positional[1];
    request.SoundFont = soundFont;
    request.SampleRate = static_cast<uint32_t>(rate);
    // Prints a percentage only when stderr is a terminal, showing 100 for any done above 1.
    // Returns false once Ctrl+C has set Interrupted.
    request.Progress = [progress](double done) {
        if (progress)
            std::fprintf(stderr, "\rrendering %3d%%", static_cast<int>(done > 1 ? 100 : done * 100));
        return Interrupted == 0;
    };
    Interrupted = 0;
    // The handler is installed only around RenderWav and reset to SIG_DFL afterwards, so a Ctrl+C
    // at any other moment ends the program at once.
    std::signal(SIGINT, OnInterrupt);
    const TOfflineRenderResult result = song.Session.RenderWav(request);
    std::signal(SIGINT, SIG_DFL);
    // Blanks the progress line with spaces and returns the cursor to the start of the line.
    if (progress)
        std::fprintf(stderr, "\r              \r");
    if (!result.Ok) {
        std::fprintf(stderr, "qmplayer-cli: %s\n", result.Error.c_str());
        return ExitOther;
    }
    // The load's own exit code is passed on, so a partial load still shows in the status.
    return song.ExitCode;
}

int RunPlay(const std::vector<std::string>& argsIn)
{
    std::vector<std::string> flags;
    std::vector<std::string> flagNames = TCliPracticeArgs::Flags();
    flagNames.push_back("--list-devices");
    const std::vector<std::string> args = TakeCliFlags(argsIn, flagNames, flags);
    // --list-devices is a flag that takes no value, so it is pulled out with the practice flags
    // before the named options are split.
    const bool listDevices = std::find(flags.begin(), flags.end(), "--list-devices") != flags.end();
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    int exitCode = ExitOk;
    std::vector<std::string> known = TCliPracticeArgs::Names();
    known.insert(known.end(), {"--device", "--capture", "--from-bar", "--from-tick", "--soundfont", "--driver"});
    TCliPracticeArgs practice;
    if (!SplitCliArgs(args, known, positional, options, exitCode) ||
        !ParseCliPracticeArgs(options, flags, true, practice, exitCode))
        return exitCode;
    std::string device;
    std::string capturePath;
    TSoundSetup setup;
    long fromBar = 0;
    // Sentinels: fromBar 0 and fromTick -1 both mean the option was not given.
    long fromTick = -1;
    for (const auto& [name, value] : options) {
        if (name == "--device") {
            if (value.empty())
                return CliUsageError("bad --device '" + value + "'");
            device = value;
        } else if (name == "--from-bar") {
            if (!ParseNumber(value, 1, INT32_MAX, fromBar))
                return CliUsageError("bad --from-bar '" + value + "' (a bar from 1)");
        } else if (name == "--from-tick") {
            if (!ParseNumber(value, 0, INT32_MAX, fromTick))
                return CliUsageError("bad --from-tick '" + value + "' (ticks from 0)");
        } else if (name == "--soundfont") {
            setup.SoundFont = value;
        } else if (name == "--driver") {
            static const char* const drivers[] = {"auto", "pipewire", "pulseaudio", "alsa", "jack"};
            if (std::find(std::begin(drivers), std::end(drivers), value) == std::end(drivers))
                return CliUsageError("bad --driver '" + value + "' (auto, pipewire, pulseaudio, alsa or jack)");
            setup.Driver = value;
        } else if (name == "--capture") {
            capturePath = value;
        }
    }
    if (!device.empty() && !capturePath.empty())
        return CliUsageError("--device and --capture exclude each other");
    if (fromBar > 0 && fromTick >= 0)
        return CliUsageError("--from-bar and --from-tick exclude each other");

    // Listing devices needs no FILE. Without a MIDI library the command ends with ExitOther and
    // lists nothing.
    if (listDevices) {
        TCliUi ui;
        TSongSession session(&ui);
        if (!session.Midi().HasLibrary())
            return ExitOther;
        for (const TSoundOutputInfo& output : session.ListSoundOutputs(true))
            std::printf("%d\t%s\n", output.Id, output.Name.c_str());
        return std::fflush(stdout) == 0 ? ExitOk : ExitOther;
    }
    if (positional.size() != 1)
        return CliUsageError(positional.empty() ? "no FILE given" : "too many arguments");

    TCliSong song;
    if (!PerformCliSong(positional[0], song))
        return song.ExitCode;
    if (!ApplyCliPractice(song, practice, exitCode))
        return exitCode;
    TSongSession& session = song.Session;
    int32_t startTick = 0;
    if (fromBar > 0) {
        // A negative BarTick marks a bar outside the song, which is reported together with the
        // valid range.
        startTick = session.BarTick(int(fromBar));
        if (startTick < 0)
            return CliUsageError("bad --from-bar '" + std::to_string(fromBar) + "' (the song has bars 1 to " +
                                 std::to_string(session.BarCount()) + ")");
    } else if (fromTick >= 0) {
        // A tick equal to EndTick is accepted; only ticks past the end are rejected.
        if (fromTick > session.EndTick())
            return CliUsageError("bad --from-tick '" + std::to_string(fromTick) + "' (the song ends at tick " +
                                 std::to_string(session.EndTick()) + ")");
        startTick = int32_t(fromTick);
    }

    // The port: the built-in synthesizer, the chosen device, or the capture output.
    setup.Output = device;
    // With --capture, the output becomes the name of the last listed output marked IsCapture. If
    // no output is marked, Output stays empty, because --device cannot also be set.
    if (!capturePath.empty())
        for (const TSoundOutputInfo& output : session.ListSoundOutputs(true))
            if (output.IsCapture)
                setup.Output = output.Name;
    std::string reason;
    if (!session.SetSoundSetup(setup, &reason)) {
        std::fprintf(stderr, "qmplayer-cli: %s\n", reason.c_str());
        return ExitOther;
    }
    // Clears old records so that only this play's messages are written to the capture file.
    if (!capturePath.empty())
        session.ClearCapture();

    if (!session.CanPlay()) {
        std::fprintf(stderr, "qmplayer-cli: %s: nothing to play\n", positional[0].c_str());
        return ExitOther;
    }
    TCliPlayListener listener;
    session.SetListener(&listener);
    session.UseNoticeQueue();
    // Tick 0 uses Play rather than PlayFrom.
    if (!(startTick > 0 ? session.PlayFrom(startTick) : session.Play()))
        return ExitOther;

    Interrupted = 0;
    // sigaction saves the previous handler in previous so that it can be put back after the loop.
    struct sigaction action { };
    struct sigaction previous { };
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
    const bool showTime = isatty(STDERR_FILENO) != 0;
    // The total length is only looked up when the clock is shown.
    const uint32_t totalMs = showTime ? session.PlayedTotalMs() : 0;
    const auto start = std::chrono::steady_clock::now();
    // Runs until Ctrl+C or until play stops. Each wait has a 50 ms limit, so the clock is redrawn
    // and Interrupted is checked between waits.
    while (!Interrupted && session.IsPlaying()) {
        session.WaitForNotice(std::chrono::milliseconds(50));
        if (showTime) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            std::fprintf(stderr, "\r%s / %s ", Clock(static_cast<uint32_t>(ms.count())).c_str(),
                         Clock(totalMs).c_str());
        }
    }
    if (showTime)
        std::fprintf(stderr, "\n");
    session.Stop();
    sigaction(SIGINT, &previous, nullptr);

    // 130 is the shell's status for a program ended by SIGINT (128 + 2).
    int result = listener.Ended ? ExitOk : 130;
    if (!capturePath.empty() && !WriteCapture(session, capturePath)) {
        std::fprintf(stderr, "qmplayer-cli: cannot write %s\n", capturePath.c_str());
        result = ExitOther;
    }
    // A successful play of a partly loaded song reports ExitPartial instead of ExitOk.
    if (result == ExitOk && song.ExitCode == ExitPartial)
        result = ExitPartial;
    return result;
}
