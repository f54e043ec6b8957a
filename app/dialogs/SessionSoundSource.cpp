/*
 * Passes the Sound page's questions to the song session and the sound library functions, and
 * copies a TSoundOptions field by field into the session's TSoundSetup.
 */
#include "app/dialogs/SessionSoundSource.h"

#include "session/SongSession.h"

std::vector<TSoundOutputEntry> TSessionSoundSource::ListOutputs(bool includeCapture)
{
    std::vector<TSoundOutputEntry> outputs;
    for (const TSoundOutputInfo& info : Session.ListSoundOutputs(includeCapture))
        outputs.push_back({info.Name, info.IsSynth, info.IsCapture});
    return outputs;
}

std::string TSessionSoundSource::DefaultSoundFont() { return FindDefaultSoundFont(); }

std::vector<std::string> TSessionSoundSource::AudioDrivers() { return AvailableAudioDrivers(); }

bool ApplySoundOptions(TSongSession& session, const TSoundOptions& sound, std::string* reason)
{
    TSoundSetup setup;
    setup.Output = sound.Output;
    setup.SoundFont = sound.SoundFont;
    setup.Driver = sound.Driver;
    setup.BufferFrames = sound.BufferFrames;
    setup.MasterVolumePercent = sound.MasterVolumePercent;
    // The result and the reason come straight from SetSoundSetup.
    return session.SetSoundSetup(setup, reason);
}
