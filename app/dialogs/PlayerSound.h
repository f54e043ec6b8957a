// The window's sound set-up: read from the settings at start, saved when the
// Options dialog changes it, and handed to the song session at once when
// nothing plays, else just before the next Play.
#pragma once

#include <string>

#include "app/dialogs/SoundOptions.h"

class TPlayerSettings;
class TSongSession;

class TPlayerSound {
public:
    TPlayerSound(TSongSession& session, const TPlayerSettings& settings) : Session(session), Settings(settings) { }

    // Reads the saved set-up and applies it. An output named by the caller
    // (command line, environment) is used instead of the saved one until the
    // user picks an output.
    void Load(const std::string& outputOverride = {});
    const TSoundOptions& Options() const { return Current; }
    // Saves a changed set-up; applies it unless a song plays.
    void Change(const TSoundOptions& options);
    // Applies a change made while a song played, or a set-up that could not
    // be applied before (a port plugged in since). False, with the reason,
    // when the set-up cannot be used.
    bool BeforePlay(std::string* reason);
    bool UsesBuiltInSynth() const { return EffectiveOutput().empty(); }
    // The output named by the caller that this run uses; "" when none.
    const std::string& OutputOverride() const { return Override; }

private:
    std::string EffectiveOutput() const { return Override.empty() ? Current.Output : Override; }
    bool IsBusy() const;
    bool Apply();

    TSongSession& Session;
    const TPlayerSettings& Settings;
    TSoundOptions Current;
    std::string Override;
    bool Pending = false;   // applied at the next Play
    std::string Failure;    // why the last apply failed; "" when it worked
};
