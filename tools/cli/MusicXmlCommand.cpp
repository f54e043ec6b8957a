// export-musicxml: the score as MusicXML.
#include <cstdio>
#include <string>
#include <vector>

#include "CliCommon.h"
#include "musicxml/MusicXmlExport.h"

int RunExportMusicXml(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    // When the splitter stops the command, whatever code it leaves here is returned.
    int exitCode = ExitOk;
    if (!SplitCliArgs(args, {}, positional, options, exitCode))
        return exitCode;
    if (positional.size() != 2)
        return CliUsageError(positional.size() < 2 ? "FILE and OUT.musicxml are needed" : "too many arguments");
    TCliSong song;
    // A load that reports success but gives no score also ends here, with the load's exit code.
    if (!LoadCliSong(positional[0], song) || !song.Score())
        return song.ExitCode;
    std::string error;
    // On failure the exporter's reason goes to stderr and the result is ExitOther. Otherwise the
    // load's exit code stands.
    if (!ExportMusicXml(*song.Score(), positional[1], &error)) {
        std::fprintf(stderr, "qmplayer-cli: %s\n", error.c_str());
        return ExitOther;
    }
    return song.ExitCode;
}
