// The library's C exports: instances, handles, the device list and the
// play calls, over the sequencer and the output devices.
#include <time.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Backends.h"
#include "CaptureOutput.h"
#include "LiveSynthOutput.h"
#include "OfflineRenderer.h"
#include "RealtimeThread.h"
#include "Sequencer.h"
#include "SynthEngine.h"
#include "qmmidi/QMMidiLib.h"

namespace qmmidi {

// Nanoseconds on CLOCK_MONOTONIC. The capture log, the period stamps and HeardFrame all compare
// times on this one clock.
int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

namespace {

std::mutex ErrorMutex;
std::string LastError;

constexpr uint32_t InstanceMagic = 0x514D4931;   // marks a block this library set up
// Maps instance ids to sequencers and handles to outputs, and caches the numbered device list.
// RefreshDevices and AddOutput expect the caller to hold Mutex, while Output and Instance take it
// themselves.
class TRegistry {
public:
    std::mutex Mutex;
    std::map<uint32_t, std::shared_ptr<TSequencer>> Instances;
    std::map<TQMMidiHandle, std::shared_ptr<TOutputDevice>> Outputs;
    std::vector<TDeviceEntry> Devices;
    bool HaveDevices = false;
    uint32_t NextInstance = 1;
    TQMMidiHandle NextHandle = 0x100;

    void RefreshDevices()
    {
        Devices = ListDevices();
        HaveDevices = true;
    }

    TQMMidiHandle AddOutput(std::shared_ptr<TOutputDevice> out)
    {
        TQMMidiHandle h = NextHandle++;
        // Handles below 0x100 are never given out. When the counter wraps it restarts at 0x100, so
        // 0 is never a handle, which lets Play treat 0 as an unused port.
        if (NextHandle == 0)
            NextHandle = 0x100;
        Outputs[h] = std::move(out);
        return h;
    }

    std::shared_ptr<TOutputDevice> Output(TQMMidiHandle h)
    {
        std::lock_guard<std::mutex> lock(Mutex);
        auto it = Outputs.find(h);
        return it == Outputs.end() ? nullptr : it->second;
    }

    // The block must carry the library's size, and its Reserved bytes hold the id in bytes 0..3
    // and InstanceMagic in bytes 4..7, as AllocInst wrote them. A block that is zeroed or never
    // set up fails here. The returned shared pointer keeps the sequencer alive for the caller even
    // if the instance is freed meanwhile.
    std::shared_ptr<TSequencer> Instance(const TQMMidiInstance* inst)
    {
        if (!inst || inst->Size != QM_MIDI_INSTANCE_SIZE)
            return nullptr;
        uint32_t id = 0, magic = 0;
        std::memcpy(&id, inst->Reserved, 4);
        std::memcpy(&magic, inst->Reserved + 4, 4);
        if (magic != InstanceMagic)
            return nullptr;
        std::lock_guard<std::mutex> lock(Mutex);
        auto it = Instances.find(id);
        return it == Instances.end() ? nullptr : it->second;
    }
};

TRegistry& Registry()
{
    static TRegistry* registry = new TRegistry();   // outlives every static user
    return *registry;
}

}   // namespace

void SetLastError(const std::string& text)
{
    std::lock_guard<std::mutex> lock(ErrorMutex);
    LastError = text;
}

std::string GetLastErrorText()
{
    std::lock_guard<std::mutex> lock(ErrorMutex);
    return LastError;
}

}   // namespace qmmidi

using namespace qmmidi;

struct TQMRenderer {
    std::unique_ptr<TOfflineRenderer> Renderer;
};

extern "C" {

// Returns 1 after creating a sequencer and stamping its id into the caller's block, and 0 for a
// null block or a wrong size.
uint32_t AllocInst(TQMMidiInstance* instance)
{
    if (!instance || instance->Size != QM_MIDI_INSTANCE_SIZE)
        return 0;
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.Mutex);
    const uint32_t id = r.NextInstance++;
    r.Instances[id] = std::make_shared<TSequencer>();
    std::memcpy(instance->Reserved, &id, 4);
    std::memcpy(instance->Reserved + 4, &InstanceMagic, 4);
    return 1;
}

void DeallocInst(TQMMidiInstance* instance)
{
    std::shared_ptr<TSequencer> seq = Registry().Instance(instance);
    if (!seq)
        return;
    // The song is stopped before the id leaves the registry, so no playing sequencer is left
    // without an entry.
    seq->Stop();
    TRegistry& r = Registry();
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(r.Mutex);
        uint32_t id = 0;
        std::memcpy(&id, instance->Reserved, 4);
        r.Instances.erase(id);
        last = r.Instances.empty();
    }
    // Zeroing Reserved makes every later call with this block fail the magic check.
    std::memset(instance->Reserved, 0, sizeof instance->Reserved);
    seq.reset();
    // ReleaseIdle runs only after the last instance is gone, and it still keeps the synthesizer if
    // any output handle holds it.
    if (last)
        TLiveSynth::ReleaseIdle();
}

uint16_t QMmidiOutOpen(TQMMidiHandle* handle, uint16_t deviceId)
{
    if (!handle)
        return QM_MIDI_BAD_PARAM;
    *handle = 0;
    TRegistry& r = Registry();
    TOpenRequest request;
    request.DeviceId = deviceId;
    const TBackendDef* backend = nullptr;
    TDeviceEntry entry;
    // The mapper id always means the built-in synthesizer and carries no device entry. Other ids
    // index the cached device list, which is built on first use.
    if (deviceId == QM_MIDI_MAPPER_ID) {
        backend = FindBackend("synth");
    } else {
        std::lock_guard<std::mutex> lock(r.Mutex);
        if (!r.HaveDevices)
            r.RefreshDevices();
        if (deviceId >= r.Devices.size()) {
            SetLastError("no output device " + std::to_string(deviceId) + " (there are " +
                         std::to_string(r.Devices.size()) + ")");
            return QM_MIDI_BAD_DEVICE_ID;
        }
        // The entry is copied out, so the unlocked Open below reads a stable copy even if another
        // thread refreshes the list.
        entry = r.Devices[deviceId];
        backend = entry.Backend;
        request.Device = &entry;
    }
    std::string error;
    // Open runs without the registry lock, because starting an audio driver or a file can take
    // time. A missing backend is reported the same way as a failed open.
    std::shared_ptr<TOutputDevice> out = backend ? backend->Open(request, error) : nullptr;
    if (!out) {
        SetLastError(error.empty() ? "the output device could not be opened" : error);
        return QM_MIDI_NO_DRIVER;
    }
    // The handle is added under the lock only after the output exists, so a failed open leaves
    // *handle at 0.
    std::lock_guard<std::mutex> lock(r.Mutex);
    *handle = r.AddOutput(std::move(out));
    return QM_MIDI_OK;
}

uint16_t QMmidiOutClose(TQMMidiHandle handle)
{
    std::shared_ptr<TOutputDevice> out;
    {
        TRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.Mutex);
        auto it = r.Outputs.find(handle);
        if (it == r.Outputs.end())
            return QM_MIDI_INVALID_HANDLE;
        out = std::move(it->second);
        r.Outputs.erase(it);
    }
    // A song still playing keeps its outputs until it stops.
    if (out)
        out->Close();
    return QM_MIDI_OK;
}

uint16_t QMmidiOutShortMsg(TQMMidiHandle handle, uint32_t message)
{
    std::shared_ptr<TOutputDevice> out = Registry().Output(handle);
    if (!out)
        return QM_MIDI_INVALID_HANDLE;
    // Only channel messages are accepted, with status 0x80..0xEF in the low byte. Data bytes and
    // system messages are refused.
    const uint32_t status = message & 0xFF;
    if (status < 0x80 || status >= 0xF0)
        return QM_MIDI_BAD_PARAM;
    // The mask clears the top bit of both data bytes and everything above them. For example,
    // 0x00BF3C90 is sent as 0x003F3C90.
    return out->Send(message & 0x7F7FFF, 0, -1);
}

uint16_t QMmidiOutReset(TQMMidiHandle handle)
{
    std::shared_ptr<TOutputDevice> out = Registry().Output(handle);
    if (!out)
        return QM_MIDI_INVALID_HANDLE;
    // Four controller messages go to each of the 16 channels, with the controller number in bits
    // 8..15 and value 0, 64 messages in all. Their return codes are not checked.
    for (uint32_t ch = 0; ch < 16; ++ch) {
        out->Send(0xB0 | ch | 64u << 8, 0, -1);    // sustain off
        out->Send(0xB0 | ch | 123u << 8, 0, -1);   // all notes off
        out->Send(0xB0 | ch | 120u << 8, 0, -1);   // all sound off
        out->Send(0xB0 | ch | 121u << 8, 0, -1);   // reset all controllers
    }
    return QM_MIDI_OK;
}

uint16_t QMmidiOutCachePatches(TQMMidiHandle handle, uint16_t bank, uint16_t* masks, uint16_t mode)
{
    // No device of this library caches patches: a query finds nothing cached.
    if (!Registry().Output(handle))
        return QM_MIDI_INVALID_HANDLE;
    // A query fills all 128 mask words with zero. Other modes only confirm that the handle exists.
    if (mode == QM_CACHE_QUERY && masks)
        std::memset(masks, 0, 128 * sizeof(uint16_t));
    return QM_MIDI_OK;
}

uint16_t QMmidiOutCacheDrumPatches(TQMMidiHandle handle, uint16_t patch, uint16_t* masks, uint16_t mode)
{
    // The drum patch number takes the place of the bank, and the answer is the same.
    return QMmidiOutCachePatches(handle, patch, masks, mode);
}

uint16_t QMmidiOutGetID(TQMMidiHandle handle, uint16_t* deviceId)
{
    if (!deviceId)
        return QM_MIDI_BAD_PARAM;
    std::shared_ptr<TOutputDevice> out = Registry().Output(handle);
    if (!out)
        return QM_MIDI_INVALID_HANDLE;
    *deviceId = out->DeviceId;
    return QM_MIDI_OK;
}

uint16_t QMmidiInOpen(TQMMidiInstance* instance, TQMMidiHandle* handle, uint16_t deviceId)
{
    // The handle is zeroed even though opening always fails.
    if (handle)
        *handle = 0;
    return QM_MIDI_BAD_DEVICE_ID;   // no input devices
}

uint16_t QMmidiInClose(TQMMidiHandle handle) { return QM_MIDI_INVALID_HANDLE; }
uint16_t QMmidiInStart(TQMMidiHandle handle) { return QM_MIDI_INVALID_HANDLE; }
uint16_t QMmidiInStop(TQMMidiHandle handle) { return QM_MIDI_INVALID_HANDLE; }
uint16_t QMmidiInReset(TQMMidiHandle handle) { return QM_MIDI_INVALID_HANDLE; }

uint16_t QMmidiInGetID(TQMMidiHandle handle, uint16_t* deviceId) { return QM_MIDI_INVALID_HANDLE; }

uint32_t IsPlaying(TQMMidiInstance* instance)
{
    std::shared_ptr<TSequencer> seq = Registry().Instance(instance);
    return seq && seq->IsPlaying() ? 1 : 0;
}

int32_t GetSPP(TQMMidiInstance* instance)
{
    std::shared_ptr<TSequencer> seq = Registry().Instance(instance);
    return seq ? seq->GetSPP() : 0;
}

uint32_t Play(TQMMidiInstance* instance, const TQMMidiNotifyTarget* target, const TQMMidiPlayInfo* info,
              const TQMMidiBlockRecord* block)
{
    std::shared_ptr<TSequencer> seq = Registry().Instance(instance);
    if (!seq || !info || !block)
        return 0;
    TPortList ports;
    for (int p = 0; p < QM_MIDI_OUT_PORTS; ++p)
        if (info->OutHandles[p] != 0)
            ports[p] = Registry().Output(info->OutHandles[p]);
    return seq->Play(target, ports, block) ? 1 : 0;
}

void Load(TQMMidiInstance* instance, const TQMMidiBlockRecord* block)
{
    if (std::shared_ptr<TSequencer> seq = Registry().Instance(instance))
        seq->Load(block);
}

void Stop(TQMMidiInstance* instance)
{
    if (std::shared_ptr<TSequencer> seq = Registry().Instance(instance))
        seq->Stop();
}

uint32_t IsRecording(TQMMidiInstance* instance) { return 0; }
void SetRecording(TQMMidiInstance* instance, uint32_t on) { }
uint32_t GetRecorded(TQMMidiInstance* instance, TQMMidiBlockRecord* block) { return 0; }
void SetEchoWindow(TQMMidiInstance* instance, const TQMMidiNotifyTarget* target) { }
void SetEcho(TQMMidiInstance* instance, TQMMidiHandle handle, uint16_t channel) { }

uint16_t QMmidiOutGetNumDevs(void)
{
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.Mutex);
    // Unlike Open and GetDevCaps, this call always rebuilds the list, so device numbers may change
    // after it.
    r.RefreshDevices();
    return static_cast<uint16_t>(r.Devices.size());
}

uint16_t QMmidiOutGetDevCaps(uint16_t deviceId, TQMMidiOutCaps* caps)
{
    if (!caps)
        return QM_MIDI_BAD_PARAM;
    // Because caps is zeroed first, the strncpy below never overwrites the last byte, so the name
    // stays terminated and overlong names are cut.
    std::memset(caps, 0, sizeof *caps);
    std::string name;
    int technology = 0;
    if (deviceId == QM_MIDI_MAPPER_ID) {
        name = "QMPlayer GM Synthesizer";
        technology = QM_MIDI_TECH_SYNTH;
    } else {
        TRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.Mutex);
        if (!r.HaveDevices)
            r.RefreshDevices();
        if (deviceId >= r.Devices.size())
            return QM_MIDI_BAD_DEVICE_ID;
        name = r.Devices[deviceId].Name;
        // An entry without a backend reports technology 0.
        technology = r.Devices[deviceId].Backend ? r.Devices[deviceId].Backend->Technology : 0;
    }
    std::strncpy(caps->Name, name.c_str(), sizeof caps->Name - 1);
    caps->Technology = static_cast<uint16_t>(technology);
    caps->Support = 0;   // nothing here caches patches
    return QM_MIDI_OK;
}

uint32_t QMCaptureCount(void) { return TCaptureOutput::Count(); }

uint32_t QMCaptureRead(uint32_t first, TQMMidiCaptureRecord* records, uint32_t max)
{
    return TCaptureOutput::Read(first, records, max);
}

void QMCaptureClear(void) { TCaptureOutput::Clear(); }

uint16_t QMOfflineOpen(TQMMidiHandle* handle, const char* wavPath, const char* soundFont, uint32_t sampleRate)
{
    if (!handle)
        return QM_MIDI_BAD_PARAM;
    *handle = 0;
    if (!wavPath || !*wavPath) {
        SetLastError("no WAV file name given");
        return QM_MIDI_BAD_PARAM;
    }
    TOpenRequest request;
    // This id sits just below the mapper id, and the offline backend is looked up by name in the
    // backend table.
    request.DeviceId = QM_MIDI_MAPPER_ID - 1;
    request.WavPath = wavPath;
    request.SoundFont = soundFont ? soundFont : "";
    request.SampleRate = sampleRate;
    std::string error;
    std::shared_ptr<TOutputDevice> out = FindBackend("offline")->Open(request, error);
    if (!out) {
        SetLastError(error);
        // Failure here returns QM_MIDI_ERROR with the backend's reason as the last error.
        return QM_MIDI_ERROR;
    }
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.Mutex);
    *handle = r.AddOutput(std::move(out));
    return QM_MIDI_OK;
}

void QMSetSoundFont(const char* path) { TLiveSynth::SetSoundFont(path ? path : ""); }

uint32_t QMGetLastError(char* text, uint32_t size)
{
    const std::string e = GetLastErrorText();
    if (text && size > 0) {
        const size_t n = std::min<size_t>(e.size(), size - 1);
        std::memcpy(text, e.data(), n);
        text[n] = 0;
    }
    // The full length is returned even when the text is cut, so a caller can ask with size 0 and
    // then allocate length + 1. For example, a 40-character error with size 16 copies 15
    // characters and a terminator and returns 40.
    return static_cast<uint32_t>(e.size());
}

void QMSetSynthOptions(const char* driver, uint32_t periodFrames, uint32_t gainPercent)
{
    // Both values are clamped before the int conversion, frames to 65536 and gain to 200, so
    // neither can overflow.
    TLiveSynth::SetOptions(driver ? driver : "", static_cast<int>(std::min<uint32_t>(periodFrames, 1u << 16)),
                           static_cast<int>(std::min<uint32_t>(gainPercent, 200)));
}

namespace {

// Same contract as QMGetLastError: the text is copied as far as size - 1 allows, always
// terminated, and the full length is returned.
uint32_t CopyText(const std::string& e, char* text, uint32_t size)
{
    if (text && size > 0) {
        const size_t n = std::min<size_t>(e.size(), size - 1);
        std::memcpy(text, e.data(), n);
        text[n] = 0;
    }
    return static_cast<uint32_t>(e.size());
}

}   // namespace

uint32_t QMFindSoundFont(char* text, uint32_t size) { return CopyText(TSynthEngine::FindSoundFont(""), text, size); }

uint32_t QMAudioDrivers(char* text, uint32_t size)
{
    std::string list;
    for (const std::string& d : TSynthEngine::AudioDrivers())
        list += d + "\n";
    return CopyText(list, text, size);
}

uint64_t QMOfflineFrames(TQMMidiHandle handle)
{
    std::shared_ptr<TOutputDevice> out = Registry().Output(handle);
    // A handle that is not open, or whose output has no renderer, reports 0 frames.
    TOfflineRenderer* renderer = out ? out->Renderer() : nullptr;
    return renderer ? renderer->FramesWritten() : 0;
}

uint32_t QMMakeThreadRealtime(int32_t priority)
{
    // The result is 1 for a direct grant, 2 for a grant through RealtimeKit and 0 when no
    // real-time priority was obtained.
    switch (MakeThreadRealtime(priority)) {
    case TRealtimeGrant::Direct: return 1;
    case TRealtimeGrant::RealtimeKit: return 2;
    case TRealtimeGrant::None: break;
    }
    return 0;
}

TQMRenderer* QMRenderOpen(const char* wavPath, const char* soundFont, uint32_t sampleRate)
{
    if (!wavPath || !*wavPath) {
        SetLastError("no WAV file name given");
        return nullptr;
    }
    std::string error;
    std::unique_ptr<TOfflineRenderer> renderer =
        TOfflineRenderer::Open(wavPath, soundFont ? soundFont : "", sampleRate, error);
    if (!renderer) {
        SetLastError(error);
        return nullptr;
    }
    // The renderer is returned as an opaque heap object that only QMRenderClose deletes.
    return new TQMRenderer{std::move(renderer)};
}

void QMRenderLoad(TQMRenderer* renderer, const TQMMidiBlockRecord* block)
{
    if (renderer)
        renderer->Renderer->AddBlock(block);
}

int32_t QMRenderStep(TQMRenderer* renderer)
{
    if (!renderer) {
        SetLastError("no renderer");
        return QM_RENDER_FAILED;
    }
    // A failed step copies the renderer's error into the last error, and any other result maps one
    // to one.
    switch (renderer->Renderer->Process()) {
    case TOfflineRenderer::TStep::More: return QM_RENDER_MORE;
    case TOfflineRenderer::TStep::NeedBlock: return QM_RENDER_NEED_BLOCK;
    case TOfflineRenderer::TStep::Done: return QM_RENDER_DONE;
    case TOfflineRenderer::TStep::Failed: break;
    }
    SetLastError(renderer->Renderer->Error());
    return QM_RENDER_FAILED;
}

uint64_t QMRenderFrames(const TQMRenderer* renderer) { return renderer ? renderer->Renderer->FramesWritten() : 0; }

void QMRenderStop(TQMRenderer* renderer)
{
    if (renderer)
        renderer->Renderer->Stop();
}

uint32_t QMRenderClose(TQMRenderer* renderer)
{
    if (!renderer)
        return 0;
    // The wrapper is deleted whether or not the file closed cleanly, so the pointer must not be
    // used after this call.
    const bool ok = renderer->Renderer->Close();
    if (!ok)
        SetLastError(renderer->Renderer->Error());
    delete renderer;
    return ok ? 1 : 0;
}

}   // extern "C"
