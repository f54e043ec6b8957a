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

int RunLayout(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    // The code returned when splitting or option parsing fails, unless those calls store a
    // different one here.
    int exitCode = ExitUsage;
    if (!SplitCliArgs(args, TCliViewArgs::Names(), positional, options, exitCode))
        return exitCode;
    if (positional.size() != 1)
        return CliUsageError("layout needs one FILE");
    TCliViewArgs viewArgs;
    if (!ParseCliViewArgs(options, viewArgs, exitCode))
        return exitCode;
    const int width = viewArgs.Width, height = viewArgs.Height, zoom = viewArgs.Zoom, at = viewArgs.At;

    // As the player's view shows the song.
    TCliSong song;
    // Set before loading, so the load runs with the view's options.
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
    // A zoom of zero or less keeps the view's own zoom. Likewise, a time of zero or less leaves
    // the view's position unchanged.
    if (zoom > 0)
        view.SetZoom(zoom);
    if (at > 0)
        view.MoveToTime(at);

    TBoxRecorder recorder;
    TMeasuringDC dc;
    view.Paint(dc, 0, width);
    // The boxes go out with the view size and staff space, so a reader can scale and place them.
    const std::string json = LayoutBoxesJson(recorder.Boxes(), width, height, view.StaffSpace());
    std::fwrite(json.data(), 1, json.size(), stdout);
    // Once loading has succeeded, the JSON is always written, and the result is whatever exit code
    // the load stored in the song.
    return song.ExitCode;
}
