// The info and dump commands.
#include <cstdio>
#include <memory>

#include "CliCommon.h"
#include "Cp1252.h"
#include "ScoreJson.h"
#include "model/AuditNtnIdx.h"
#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/RestNote.h"

namespace {

// Reads the one FILE argument; false (with exitCode set) on a usage error.
bool TakeSingleFile(const std::vector<std::string>& args, std::string& file, int& exitCode)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    // The empty known list makes any "--" argument a usage error, since these commands take no
    // options.
    if (!SplitCliArgs(args, {}, positional, options, exitCode))
        return false;
    // Exactly one positional argument is accepted; none and more than one get different messages.
    if (positional.size() != 1) {
        exitCode = CliUsageError(positional.empty() ? "no FILE given" : "too many arguments");
        return false;
    }
    file = positional.front();
    return true;
}

// Walks each staff with an audit cursor so that every note's pitch comes
// from the clef, key and bar accidentals in force where it stands.
struct TPitchWalk {
    const TMusicScore* Score = nullptr;
    int StaffIndex = -1;
    int ItemIndex = -1;
    // Created anew for each staff, so audit state never carries over from one staff to the next.
    std::unique_ptr<TAuditNtnIdx> Cursor;
    TMidiPlayState State;

    // WriteDumpJson calls this with the walk as context. Items are met staff by staff; a change of
    // staff index rebuilds the cursor and resets ItemIndex, so the first item of the new staff is
    // always positioned.
    static void Hook(const TNotatedItem& object, int staffIndex, int itemIndex, TJsonWriter& out, void* context)
    {
        if (!object.IsPitched())
            return;
        auto& walk = *static_cast<TPitchWalk*>(context);
        if (walk.StaffIndex != staffIndex) {
            walk.StaffIndex = staffIndex;
            walk.ItemIndex = -1;
            walk.Cursor = std::make_unique<TAuditNtnIdx>(walk.Score->StaffAt(staffIndex));
        }
        // Several pitched objects can share one item index; the cursor moves and the state is
        // copied only once per item, and every object there uses that state.
        if (walk.ItemIndex != itemIndex) {
            walk.ItemIndex = itemIndex;
            walk.Cursor->GoTo(itemIndex);
            walk.State = walk.Cursor->GetState();
            walk.State.Mode = 0;   // as when performing: the transposition counts
            walk.State.Transposition = walk.Score->StaffAt(staffIndex)->Transposition;
        }
        out.Field("Pitch", static_cast<const TMusicNote&>(object).GetPitch(walk.State));
    }
};

}   // namespace

// Prints the load report even when loading failed, since Info is filled either way; the score
// lines follow only when a score came back.
int RunInfo(const std::vector<std::string>& args)
{
    std::string file;
    int exitCode = ExitOk;
    if (!TakeSingleFile(args, file, exitCode))
        return exitCode;
    TCliSong song;
    LoadCliSong(file, song);
    const TScoreLoadInfo& info = song.Info();
    std::printf("File: %s\n", file.c_str());
    std::printf("Load status: %d\n", info.Status);
    std::printf("Product: %s, format version %d, written by version %d.%02d (release %d)\n",
                Cp1252ToUtf8(info.Product).c_str(), info.FormatVersion, info.WriterVersion / 256,
                info.WriterVersion % 256, info.WriterRelease);
    if (!song.Score())
        return song.ExitCode;
    const TMusicScore& score = *song.Score();
    std::printf("Title: %s\n", Cp1252ToUtf8(score.Title).c_str());
    std::printf("Author: %s\n", Cp1252ToUtf8(score.Author).c_str());
    std::printf("Copyright: %s\n", Cp1252ToUtf8(score.Copyright1).c_str());
    if (score.Copyright2[0])
        std::printf("           %s\n", Cp1252ToUtf8(score.Copyright2).c_str());
    std::printf("Staves: %d\n", score.StaffCount());
    for (int i = 0; i < score.StaffCount(); ++i) {
        const TMusicStaff& staff = *score.StaffAt(i);
        // Channel is stored from 0 and printed from 1. The hidden mark comes from the score's
        // ShownStaves set.
        std::printf("  %2d %-24s %-10s channel %2d, %d items%s%s\n", i, Cp1252ToUtf8(staff.Name).c_str(),
                    Cp1252ToUtf8(staff.Group).c_str(), staff.Channel + 1, staff.ItemCount(),
                    staff.Lyrics ? ", lyrics" : "", score.ShownStaves.Get(i) ? "" : ", hidden");
    }
    // A partly read score still prints everything but returns ExitPartial, as set by the load.
    return song.ExitCode;
}

int RunDump(const std::vector<std::string>& args)
{
    // --transpose N: the notation as the practice transposes it.
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    int exitCode = ExitOk;
    TCliPracticeArgs practice;
    // Only --transpose is known and no flags are passed; live is false, so no loop option can
    // arise here.
    if (!SplitCliArgs(args, {"--transpose"}, positional, options, exitCode) ||
        !ParseCliPracticeArgs(options, {}, false, practice, exitCode))
        return exitCode;
    if (positional.size() != 1)
        return CliUsageError(positional.empty() ? "no FILE given" : "too many arguments");
    const std::string& file = positional.front();
    TCliSong song;
    // A failed load skips the practice and still goes on to the dump, which then returns the exit
    // code the load set.
    if (LoadCliSong(file, song) && !ApplyCliPractice(song, practice, exitCode))
        return exitCode;
    TPitchWalk walk;
    walk.Score = song.Score();
    // The flush is checked as well, because an error on buffered output may appear only when
    // stdout is flushed.
    if (!WriteDumpJson(stdout, song.Info(), song.Score(), TPitchWalk::Hook, &walk) || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "qmplayer-cli: cannot write the output\n");
        return ExitOther;
    }
    return song.ExitCode;
}
