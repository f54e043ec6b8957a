// qmplayer-cli: the player's core without a window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CliCommon.h"
#include "PerformCommands.h"
#include "SnapshotLauncher.h"
#include "SoundCommands.h"

#ifndef QM_VERSION
#define QM_VERSION "0.0.0"
#endif

// Declared here without a header; the Commands table below refers to them.
int RunExportMusicXml(const std::vector<std::string>& args);
int RunLayout(const std::vector<std::string>& args);

namespace {

struct TCommand {
    const char* Name;
    int (*Run)(const std::vector<std::string>&);
};

// Searched in order by exact name; the first match is called with the arguments that follow the
// name.
const TCommand Commands[] = {
    {"info", RunInfo},
    {"dump", RunDump},
    {"events", RunEvents},
    {"seek", RunSeek},
    {"export-midi", RunExportMidi},
    {"render", RunRender},
    {"play", RunPlay},
    {"snapshot", RunSnapshotHelper},
    {"export-musicxml", RunExportMusicXml},
    {"layout", RunLayout},
};

}   // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // --help and --version take effect wherever they appear, even after a command name, and then
    // no command runs.
    for (const auto& a : args) {
        if (a == "--help") {
            std::fputs(CliUsage, stdout);
            return ExitOk;
        }
        if (a == "--version") {
            std::printf("qmplayer-cli %s\n", QM_VERSION);
            return ExitOk;
        }
    }
    if (args.empty())
        return CliUsageError("no command given");
    const std::string name = args.front();
    // The command name is removed, so each Run function sees only its own arguments.
    args.erase(args.begin());
    for (const auto& c : Commands)
        if (name == c.Name)
            return c.Run(args);
    return CliUsageError("unknown command '" + name + "'");
}
