#include "app/dialogs/PlayerSound.h"

#include "app/PlaySettings.h"
#include "app/dialogs/SessionSoundSource.h"
#include "session/SongSession.h"

void TPlayerSound::Load(const std::string& outputOverride)
{
    Settings.ReadSound(Current);
    Override = outputOverride;
    Apply();
}

void TPlayerSound::Change(const TSoundOptions& options)
{
    if (options == Current)
        return;
    if (options.Output != Current.Output)
        Override.clear();
    Current = options;
    Settings.WriteSound(Current);
    if (Session.State() == TSessionState::Playing || Session.State() == TSessionState::Paused)
        Pending = true;
    else
        Apply();
}

void TPlayerSound::BeforePlay()
{
    if (Pending && Session.State() != TSessionState::Playing && Session.State() != TSessionState::Paused)
        Apply();
}

void TPlayerSound::Apply()
{
    Pending = false;
    TSoundOptions effective = Current;
    effective.Output = EffectiveOutput();
    ApplySoundOptions(Session, effective, nullptr);
}
