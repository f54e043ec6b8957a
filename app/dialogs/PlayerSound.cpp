/*
 * Keeps the current sound set-up and an output override, and applies them to the song session
 * through ApplySoundOptions. A change made while a song plays or is paused waits in Pending until
 * BeforePlay.
 */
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
    // Picking a different output ends the override, so the user's choice takes effect.
    if (options.Output != Current.Output)
        Override.clear();
    Current = options;
    Settings.WriteSound(Current);
    if (IsBusy())
        Pending = true;
    else
        Apply();
}

bool TPlayerSound::BeforePlay(std::string* reason)
{
    // Nothing to do while busy, or when nothing waits and the last apply worked; otherwise the
    // set-up is tried again.
    if (IsBusy() || (!Pending && Failure.empty()))
        return true;
    if (Apply())
        return true;
    if (reason)
        *reason = Failure;
    return false;
}

bool TPlayerSound::IsBusy() const
{
    return Session.State() == TSessionState::Playing || Session.State() == TSessionState::Paused;
}

bool TPlayerSound::Apply()
{
    Pending = false;
    Failure.clear();
    TSoundOptions effective = Current;
    effective.Output = EffectiveOutput();
    if (ApplySoundOptions(Session, effective, &Failure))
        return true;
    // A fallback reason so that BeforePlay never reports an empty one.
    if (Failure.empty())
        Failure = "the sound set-up cannot be used";
    return false;
}
