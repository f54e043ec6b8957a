// The offline output: a handle on an offline renderer, so that a song
// played through "Play" renders into a WAV file on the sample clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "OfflineRenderer.h"
#include "OutputDevice.h"
#include "qmmidi/QMMidiLib.h"

namespace qmmidi {

class TOfflineOutput : public TOutputDevice {
public:
    static constexpr uint16_t DeviceIdOffline = 0xFFFE;

    explicit TOfflineOutput(std::unique_ptr<TOfflineRenderer> renderer)
        : TOutputDevice(DeviceIdOffline, QM_MIDI_TECH_OFFLINE), Render(std::move(renderer))
    { }
    uint16_t Send(uint32_t message, int port, int64_t idealNs) override
    {
        Render->Send(message);
        return QM_MIDI_OK;
    }
    TOfflineRenderer* Renderer() override { return Render.get(); }
    void Close() override { Render->Close(); }

private:
    std::unique_ptr<TOfflineRenderer> Render;
};

}   // namespace qmmidi
