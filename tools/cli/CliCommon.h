// Shared pieces of the headless tool's commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/MusicScore.h"
#include "session/SongSession.h"

constexpr int ExitOk = 0;
constexpr int ExitOther = 1;
constexpr int ExitNoScore = 2;
constexpr int ExitPartial = 3;
constexpr int ExitUsage = 64;

extern const char* const CliUsage;

// Prints a one-line error and the usage to stderr; returns the usage exit code.
int CliUsageError(const std::string& message);

// The view options of layout and snapshot: --width, --height, --zoom, --at.
struct TCliViewArgs {
    int Width = 1024;
    int Height = 768;
    int Zoom = 0;   // 0 = the song's own
    int At = 0;     // ticks
    static const std::vector<std::string>& Names();
};
// Reads the view options; a bad value prints the usage error and sets
// exitCode. False then.
bool ParseCliViewArgs(const std::vector<std::pair<std::string, std::string>>& options, TCliViewArgs& view,
                      int& exitCode);

// Takes the options that stand alone (no value) out of args; found lists those met.
std::vector<std::string> TakeCliFlags(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                                      std::vector<std::string>& found);

// Splits arguments into positional ones and options; an option not in
// `known` (taking one value each when listed in `withValue`) is a usage error.
// Returns false after reporting the error.
bool SplitCliArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  std::vector<std::string>& positional, std::vector<std::pair<std::string, std::string>>& options,
                  int& exitCode);

// The song session of one command: batch mode (no questions; the command
// prints what went wrong), progress and the MIDI manager's messages on stderr.
class TCliUi : public TSessionUi {
public:
    void ShowMessage(const std::string& text, const std::string& caption, TSessionIcon icon) override;
    std::unique_ptr<TLongTaskProgress> StartLongTask() override;
};

struct TCliSong {
    TCliUi Ui;
    TSongSession Session{&Ui, TSessionOptions{.Batch = true, .ForView = false}};
    int ExitCode = ExitOther;

    TMusicScore* Score() const { return Session.Score(); }
    const TScoreLoadInfo& Info() const { return Session.LastOpen().Info; }
};

// Reads FILE as the player would, without performing it; prints a diagnostic
// line on failure. False when no score came back.
bool LoadCliSong(const std::string& path, TCliSong& song);
// Reads FILE and fills the play buffer: a MIDI file plays its own events,
// a song file its performance. Warns on stderr when the buffer overflowed.
bool PerformCliSong(const std::string& path, TCliSong& song);

// The practice options of play, render, events and export-midi: --tempo-percent,
// --transpose, --mute, --solo, --loop, --repeat-count, --metronome, --count-in.
struct TCliPracticeArgs {
    TPracticeSettings Settings;
    std::vector<int> Mute;
    std::vector<int> Solo;
    static const std::vector<std::string>& Names();   // those with a value
    static const std::vector<std::string>& Flags();   // those without
};
// Reads the practice options; a bad value prints the usage error naming the
// accepted range and sets exitCode. live: play, which may loop until stopped.
bool ParseCliPracticeArgs(const std::vector<std::pair<std::string, std::string>>& options,
                          const std::vector<std::string>& flags, bool live, TCliPracticeArgs& practice, int& exitCode);
// Hands the settings to the opened song; a staff or bar the song does not
// have is a usage error.
bool ApplyCliPractice(TCliSong& song, const TCliPracticeArgs& practice, int& exitCode);

int RunInfo(const std::vector<std::string>& args);
int RunDump(const std::vector<std::string>& args);
