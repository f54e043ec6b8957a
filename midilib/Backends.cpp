/*
 * Holds the fixed table of output backends, each with a name, a technology code, an optional
 * lister and an opener. ListDevices asks each lister in table order and marks every entry it adds
 * with its backend; an opener turns an open request into a shared output device, or null with the
 * error text set.
 */
#include "Backends.h"

#include "AlsaSeqOutput.h"
#include "CaptureOutput.h"
#include "LiveSynthOutput.h"
#include "OfflineOutput.h"
#include "qmmidi/QMMidiLib.h"

namespace qmmidi {

namespace {

std::shared_ptr<TOutputDevice> OpenSynth(const TOpenRequest& request, std::string& error)
{
    // The live synthesizer comes from TLiveSynth::Acquire; each synth device only holds a shared
    // reference to it.
    std::shared_ptr<TLiveSynth> synth = TLiveSynth::Acquire(error);
    if (!synth)
        return nullptr;
    return std::make_shared<TSynthOutput>(request.DeviceId, std::move(synth));
}

void ListCapture(std::vector<TDeviceEntry>& out)
{
    TDeviceEntry e;
    e.Name = TCaptureOutput::Name;
    out.push_back(e);
}

std::shared_ptr<TOutputDevice> OpenCapture(const TOpenRequest& request, std::string& error)
{
    return std::make_shared<TCaptureOutput>(request.DeviceId);
}

void ListAlsa(std::vector<TDeviceEntry>& out)
{
    for (const TAlsaPortInfo& p : ListAlsaPorts()) {
        TDeviceEntry e;
        e.Name = p.Name;
        e.Client = p.Client;
        e.Port = p.Port;
        out.push_back(e);
    }
}

std::shared_ptr<TOutputDevice> OpenAlsa(const TOpenRequest& request, std::string& error)
{
    // Client and port come only from the listed entry, so a request without one cannot be opened;
    // the entry's name later appears in the port's error messages.
    if (!request.Device) {
        error = "no ALSA sequencer port given";
        return nullptr;
    }
    TAlsaPortInfo port;
    port.Client = request.Device->Client;
    port.Port = request.Device->Port;
    port.Name = request.Device->Name;
    return TAlsaSeqOutput::Open(request.DeviceId, port, error);
}

std::shared_ptr<TOutputDevice> OpenOffline(const TOpenRequest& request, std::string& error)
{
    std::unique_ptr<TOfflineRenderer> renderer =
        TOfflineRenderer::Open(request.WavPath, request.SoundFont, request.SampleRate, error);
    if (!renderer)
        return nullptr;
    return std::make_shared<TOfflineOutput>(std::move(renderer));
}

}   // namespace

const std::vector<TBackendDef>& Backends()
{
    // Built once on first use; FindBackend and ListDevices hand out pointers into this table,
    // which stay valid for the rest of the program.
    static const std::vector<TBackendDef> table = {
        {"synth", QM_MIDI_TECH_SYNTH, nullptr, OpenSynth},
        {"capture", QM_MIDI_TECH_CAPTURE, ListCapture, OpenCapture},
        {"alsa", QM_MIDI_TECH_PORT, ListAlsa, OpenAlsa},
        {"offline", QM_MIDI_TECH_OFFLINE, nullptr, OpenOffline},
    };
    return table;
}

const TBackendDef* FindBackend(const std::string& name)
{
    // Exact, case-sensitive match on the name; an unknown name gives null.
    for (const TBackendDef& b : Backends())
        if (name == b.Name)
            return &b;
    return nullptr;
}

std::vector<TDeviceEntry> ListDevices()
{
    std::vector<TDeviceEntry> devices;
    for (const TBackendDef& b : Backends()) {
        // Backends without a lister, the synth and offline ones here, never appear in the device
        // list.
        if (!b.ListDevices)
            continue;
        // Only entries appended by this lister get its backend pointer; earlier ones keep their
        // own.
        const size_t first = devices.size();
        b.ListDevices(devices);
        for (size_t i = first; i < devices.size(); ++i)
            devices[i].Backend = &b;
    }
    return devices;
}

}   // namespace qmmidi
