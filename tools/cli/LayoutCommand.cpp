// layout FILE [--width W] [--height H] [--zoom N] [--at TICKS]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CliCommon.h"
#include "render/LayoutBoxes.h"
#include "render/MeasuringDC.h"
#include "render/ScoreViewState.h"
#include "render/StaffColorHandles.h"

namespace {

bool ParseLayoutInt(const std::string& text, long lo, long hi, int& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

}   // namespace

int RunLayout(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    int exitCode = ExitUsage;
    if (!SplitCliArgs(args, {"--width", "--height", "--zoom", "--at"}, positional, options, exitCode))
        return exitCode;
    if (positional.size() != 1)
        return CliUsageError("layout needs one FILE");
    int width = 1024, height = 768, zoom = 0, at = 0;
    for (const auto& [name, value] : options) {
        bool ok = true;
        if (name == "--width")
            ok = ParseLayoutInt(value, 1, 16384, width);
        else if (name == "--height")
            ok = ParseLayoutInt(value, 1, 16384, height);
        else if (name == "--zoom")
            ok = ParseLayoutInt(value, 1, 1000, zoom);
        else if (name == "--at")
            ok = ParseLayoutInt(value, 0, 2147483647L, at);
        if (!ok)
            return CliUsageError("bad value '" + value + "' for " + name);
    }

    // As the player's view shows the song.
    TCliSong song;
    song.Session.SetOptions(TSessionOptions{.Batch = true, .ForView = true});
    if (!LoadCliSong(positional[0], song))
        return song.ExitCode;
    TMusicScore* score = song.Score();

    TMeasuringDC screen;
    TStaffColorHandles colors;
    TNullViewHost host;
    TScoreViewState view(score, &colors, &screen, width, height);
    view.SetHost(&host);
    view.SetShowNames(true);
    view.SetScore(score);
    view.HideHiddenGroups();
    if (zoom > 0)
        view.SetZoom(zoom);
    if (at > 0)
        view.MoveToTime(at);

    TBoxRecorder recorder;
    TMeasuringDC dc;
    view.Paint(dc, 0, width);
    const std::string json = LayoutBoxesJson(recorder.Boxes(), width, height, view.StaffSpace());
    std::fwrite(json.data(), 1, json.size(), stdout);
    return song.ExitCode;
}
