#include "app/dialogs/SessionSoundSource.h"

#include <QFileInfo>

#include "session/SongSession.h"

namespace {

constexpr const char* CaptureName = "QMPlayer Capture";

} // namespace

std::vector<TSoundOutputEntry> TSessionSoundSource::ListOutputs(bool includeCapture)
{
    std::vector<TSoundOutputEntry> outputs;
    const TMidiDeviceList& devices = Session.Midi().Devices();
    TMidiOutDeviceCaps caps;
    if (devices.GetOutDeviceCaps(TMidiDeviceList::MapperId, caps))
        outputs.push_back({caps.Name, true, false});
    const int count = devices.OutDeviceCount();
    for (int id = 0; id < count; ++id) {
        if (!devices.GetOutDeviceCaps(id, caps))
            continue;
        const bool capture = caps.Name == CaptureName;
        if (capture && !includeCapture)
            continue;
        outputs.push_back({caps.Name, false, capture});
    }
    return outputs;
}

std::string TSessionSoundSource::DefaultSoundFont()
{
    static const char* const Places[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",      "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",      "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3",
        "/usr/share/sounds/sf3/MuseScore_General.sf3", "/usr/share/sounds/sf2/TimGM6mb.sf2",
    };
    for (const char* place : Places)
        if (QFileInfo(QString::fromLatin1(place)).isFile())
            return QFileInfo(QString::fromLatin1(place)).canonicalFilePath().toLocal8Bit().toStdString();
    return {};
}

std::vector<std::string> TSessionSoundSource::AudioDrivers() { return {"auto", "pulseaudio", "alsa"}; }

bool ApplySoundOptions(TSongSession& session, const TSoundOptions& sound, std::string* reason)
{
    TMidiManager& midi = session.Midi();
    const TMidiLibrary& library = midi.GetLibrary();
    if (library.IsLoaded() && library.Extras().SetSoundFont)
        library.Extras().SetSoundFont(sound.SoundFont.c_str());
    return session.UseOutput(sound.Output, reason);
}
