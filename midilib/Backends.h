// The library's outputs as one table of backends: each row names a kind of
// output, lists its devices and opens one. The device list and every open
// walk this table; nothing else knows the concrete outputs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "OutputDevice.h"

namespace qmmidi {

struct TBackendDef;

// One listed output device.
struct TDeviceEntry {
    std::string Name;   // at most 31 characters, unique in the list
    const TBackendDef* Backend = nullptr;
    int Client = 0;   // the backend's own address of the device
    int Port = 0;
};

// What an open needs beyond the device.
struct TOpenRequest {
    uint16_t DeviceId = 0;
    const TDeviceEntry* Device = nullptr;   // null for backends without a list
    std::string WavPath;
    std::string SoundFont;
    uint32_t SampleRate = 0;
};

struct TBackendDef {
    const char* Name;
    int Technology;   // QM_MIDI_TECH_*
    // Appends the devices of the backend; null when it lists none.
    void (*ListDevices)(std::vector<TDeviceEntry>& out);
    // Opens an output; null with the reason in error on failure.
    std::shared_ptr<TOutputDevice> (*Open)(const TOpenRequest& request, std::string& error);
};

// The rows in list order: "synth", "capture", "alsa", "offline".
const std::vector<TBackendDef>& Backends();
const TBackendDef* FindBackend(const std::string& name);
// The numbered devices of every backend in table order.
std::vector<TDeviceEntry> ListDevices();

}   // namespace qmmidi
