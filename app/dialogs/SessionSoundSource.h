// The Sound page's source over the window's song session, and the sound
// set-up handed to the session (it takes effect at the next Play).
#pragma once

#include <string>

#include "app/dialogs/SoundOptions.h"
#include "app/dialogs/SoundSetupSource.h"

class TSongSession;

class TSessionSoundSource : public TSoundSetupSource {
public:
    TSessionSoundSource(TSongSession& session, const std::string& outputOverride = {})
        : Session(session), Override(outputOverride)
    { }

    std::vector<TSoundOutputEntry> ListOutputs(bool includeCapture) override;
    std::string DefaultSoundFont() override;
    std::vector<std::string> AudioDrivers() override;
    std::string OutputOverride() override { return Override; }

private:
    TSongSession& Session;
    std::string Override;
};

// False, with the reason, when the output is not there now (it is kept all
// the same and tried again at the next Play).
bool ApplySoundOptions(TSongSession& session, const TSoundOptions& sound, std::string* reason);
