/*
 * Drives MIDI output through the run-time library. The constructor loads the library and allocates
 * its instance record; the port names chosen by UseMapperPort, UsePorts, SetPortName or
 * ApplySoundSetup are resolved to device ids and opened by SetActive. Play hands the library the
 * first block of an event buffer, and LoadNextBlock feeds it the rest. Active, OutPortCount,
 * OutPortNames and the devices are shared by these methods, and LastErrorText keeps the latest
 * reason an open or a start failed. A port change asked for while playing is stored in PendingPort
 * and applied by the next SetActive call made when nothing plays.
 */
#include "MidiManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "perform/MidiFileBuf.h"

namespace {

// Bytes 4-7 of a MIDI message event on port 0.
constexpr uint32_t ShortMessage(int status, int data1, int data2)
{
    // Status goes in the low byte and each data byte, masked to 7 bits, above it:
    // ShortMessage(0xB0, 64, 0) gives 0x000040B0.
    return uint32_t(status & 0xFF) | uint32_t(data1 & 0x7F) << 8 | uint32_t(data2 & 0x7F) << 16;
}

// Marks the messages object busy for the lifetime of a scope and clears it on every way out, early
// returns included.
class TBusyGuard {
public:
    explicit TBusyGuard(TUserMessages* messages) : Messages(messages)
    {
        if (Messages)
            Messages->SetBusy(true);
    }
    ~TBusyGuard()
    {
        if (Messages)
            Messages->SetBusy(false);
    }

private:
    TUserMessages* Messages;
};

}   // namespace

TMidiManager::TMidiManager(TUserMessages* messages, const std::string& libraryName) : Messages(messages)
{
    // The devices keep a pointer to the member Library, so they can be wired up before the library
    // is loaded.
    for (auto& d : OutDevices)
        d.SetLibrary(&Library);
    LoadLibrary(libraryName);
}

void TMidiManager::LoadLibrary(const std::string& libraryName)
{
    if (Library.Load(libraryName)) {
        Instance = std::make_unique<TQMMidiInstance>();
        // The record is zeroed and its Size set before AllocInst sees it; a zero result counts as
        // failure and unloads the library, so IsLoaded reports false.
        std::memset(Instance.get(), 0, sizeof(TQMMidiInstance));
        Instance->Size = QM_MIDI_INSTANCE_SIZE;
        if (Library.Functions().AllocInst(Instance.get()) == 0) {
            Instance.reset();
            Library.Unload();
        }
    }
    if (!Library.IsLoaded())
        Show("Unable to load the MIDI utility library DLL!\n\nMIDI input and output functions will not function.",
             "Error", TMessageIcon::Stop);
}

TMidiManager::~TMidiManager()
{
    // Playback stops and the ports close before the instance is freed and the library unloaded,
    // because all of these call into the library.
    if (IsPlaying())
        Stop();
    if (Active)
        SetActive(false);
    for (auto& d : OutDevices)
        d.Close();
    if (Library.IsLoaded() && Instance)
        Library.Functions().DeallocInst(Instance.get());
    Instance.reset();
    Library.Unload();
}

void TMidiManager::Show(const char* text, const char* caption, TMessageIcon icon) const
{
    if (Messages)
        Messages->ShowMessage(text, caption, icon);
}

void TMidiManager::UseMapperPort()
{
    // The port list changes only while inactive; the earlier state is restored afterwards, which
    // reopens the ports under the new name.
    const bool wasActive = Active != 0;
    if (wasActive)
        SetActive(false);
    OutPortCount = 0;
    TMidiOutDeviceCaps caps;
    // When the mapper's capabilities cannot be read, no port is left and reactivation opens
    // nothing.
    if (DeviceList.GetOutDeviceCaps(TMidiDeviceList::MapperId, caps)) {
        std::memset(OutPortNames[0], 0, PortNameSize);
        std::strncpy(OutPortNames[0], caps.Name.c_str(), PortNameSize - 1);
        OutPortCount = 1;
    }
    SetActive(wasActive);
}

void TMidiManager::UsePorts(const std::string* names, int count)
{
    const bool wasActive = Active != 0;
    if (wasActive)
        SetActive(false);
    OutPortCount = 0;
    for (int i = 0; i < count && i < MaxPorts; ++i) {
        std::memset(OutPortNames[i], 0, PortNameSize);
        // Names are cut to PortNameSize - 1 bytes and padded with zeros; names past MaxPorts are
        // dropped, and OutPortCount counts those copied.
        std::strncpy(OutPortNames[i], names[i].c_str(), PortNameSize - 1);
        OutPortCount = static_cast<uint32_t>(i + 1);
    }
    SetActive(wasActive);
}

void TMidiManager::EchoOff()
{
    if (Library.IsLoaded() && Instance)
        Library.Functions().SetEcho(Instance.get(), 0, 0);
}

bool TMidiManager::FindDeviceId(const char* name, int& id) const
{
    const int count = DeviceList.OutDeviceCount();
    // The search starts at -1, so the mapper is tried first and a device with the mapper's name
    // resolves to it; when nothing matches, id is left as it was.
    for (int i = -1; i < count; ++i) {
        TMidiOutDeviceCaps caps;
        if (DeviceList.GetOutDeviceCaps(i, caps) && caps.Name == name) {
            id = i;
            return true;
        }
    }
    return false;
}

void TMidiManager::SetPortName(const std::string& name)
{
    // Every name is cleared, so only port 0 remains; an empty name stands for the mapper, and when
    // the mapper cannot be read the manager is left with no port.
    OutPortCount = 0;
    std::memset(OutPortNames, 0, sizeof OutPortNames);
    if (name.empty()) {
        TMidiOutDeviceCaps caps;
        if (!DeviceList.GetOutDeviceCaps(TMidiDeviceList::MapperId, caps))
            return;
        std::strncpy(OutPortNames[0], caps.Name.c_str(), PortNameSize - 1);
    } else {
        std::strncpy(OutPortNames[0], name.c_str(), PortNameSize - 1);
    }
    OutPortCount = 1;
}

void TMidiManager::SetActive(bool on)
{
    // Closing every device before taking the new name makes the activation below reopen the ports
    // under it.
    if (HavePendingPort && !IsPlaying()) {
        // A set-up chosen while playing takes effect now.
        HavePendingPort = false;
        for (auto& d : OutDevices)
            d.Close();
        SetPortName(PendingPort);
    }
    if (on)
        LastErrorText.clear();
    EchoOff();
    // portClosed is true when any chosen port is not open; if Active already matches the request,
    // turning off returns at once and turning on with every port open only repeats EchoOff.
    bool portClosed = false;
    for (uint32_t i = 0; i < OutPortCount; ++i)
        if (!OutDevices[i].IsOpen())
            portClosed = true;
    if ((Active != 0) == on) {
        if (!on)
            return;
        if (!portClosed) {
            EchoOff();
            return;
        }
    }
    // Closing all devices when any port is closed makes the loop below open each port afresh.
    if (portClosed || !on)
        for (auto& d : OutDevices)
            d.Close();
    Active = on ? 1 : 0;
    if (!on)
        return;
    // Each port is tried even after another fails, and LastErrorText keeps the last failure;
    // Active stays 1 even when nothing opened, a case Play then refuses.
    for (uint32_t i = 0; i < OutPortCount; ++i) {
        int id = 0;
        if (!FindDeviceId(OutPortNames[i], id)) {
            LastErrorText = std::string("there is no MIDI output named '") + OutPortNames[i] + "'";
            continue;
        }
        if (!OutDevices[i].Open(static_cast<uint16_t>(id))) {
            const std::string why = Library.LastError();
            LastErrorText = std::string("the MIDI output '") + OutPortNames[i] + "' could not be opened" +
                (why.empty() ? std::string() : ": " + why);
        }
    }
    EchoOff();
}

void TMidiManager::CachePatches(const TMidiFileBuf& events)
{
    // Only open ports whose device reports patch caching are touched.
    if (!Active || !Library.IsLoaded())
        return;
    const TMidiLibFunctions& fn = Library.Functions();
    for (uint32_t i = 0; i < OutPortCount; ++i) {
        const TMidiOutDevice& device = OutDevices[i];
        if (!device.IsOpen())
            continue;
        const uint16_t id = device.GetID();
        TMidiOutDeviceCaps caps;
        // Device ids are 16-bit; the id equal to MapperId is turned back into -1 for the device
        // list.
        const int capsId = id == MapperId ? TMidiDeviceList::MapperId : int(id);
        if (!DeviceList.GetOutDeviceCaps(capsId, caps) || !caps.CachesPatches)
            continue;
        TChannelMasks patches{};
        TChannelMasks drumKeys{};
        // For both instruments and drum keys, what is already cached is queried into the mask
        // array and then uncached, before this port's usage in the song is filled in.
        fn.OutCachePatches(device.Handle, 0, patches.data(), QM_CACHE_QUERY);
        fn.OutCachePatches(device.Handle, 0, patches.data(), QM_CACHE_UNCACHE);
        fn.OutCacheDrumPatches(device.Handle, 0, drumKeys.data(), QM_CACHE_QUERY);
        fn.OutCacheDrumPatches(device.Handle, 0, drumKeys.data(), QM_CACHE_UNCACHE);
        events.GetPatchUsage(static_cast<int>(i), patches, DrumChannelMask, drumKeys);
        // A failed instrument caching is reported except on the mapper; drum caching failures are
        // never reported.
        if (fn.OutCachePatches(device.Handle, 0, patches.data(), QM_CACHE_BEST_FIT) != QM_MIDI_OK && id != MapperId)
            Show("An attempt to cache patches failed", "Patch Cache", TMessageIcon::Information);
        fn.OutCacheDrumPatches(device.Handle, 0, drumKeys.data(), QM_CACHE_BEST_FIT);
    }
}

bool TMidiManager::Play(const TMidiNotifyTarget& window, const TMidiFileBuf& events)
{
    if (!Library.IsLoaded() || !Instance) {
        LastErrorText = "the MIDI utility library is not loaded";
        return false;
    }
    // Block 0 goes with the start call, and the later blocks follow through LoadNextBlock.
    const TSingleMidiBuf* first = events.GetBlock(0);
    if (events.IsEmpty() || !first) {
        LastErrorText = "the song has nothing to play";
        return false;
    }
    TQMMidiPlayInfo info;
    std::memset(&info, 0, sizeof info);
    info.TimerPeriod = static_cast<uint16_t>(TimerPeriod);
    info.TimerResolution = static_cast<uint16_t>(TimerResolution);
    // Handles are copied only while active, so an inactive manager finds none open below.
    if (Active)
        for (uint32_t i = 0; i < OutPortCount; ++i)
            info.OutHandles[i] = OutDevices[i].Handle;
    bool anyOpen = false;
    // The record is packed: read its handles by value.
    for (uint32_t i = 0; i < QM_MIDI_OUT_PORTS; ++i)
        anyOpen = anyOpen || info.OutHandles[i] != 0;
    if (!anyOpen) {
        // The reason of the failed open stands; else no output was chosen.
        if (LastErrorText.empty())
            LastErrorText = Active ? "no MIDI output is open" : "the MIDI outputs are not active";
        return false;
    }
    // The buffer is read again by LoadNextBlock and must stay alive until Stop; NextBlock is 1
    // because block 0 is sent now, and 0 means nothing is playing.
    PlayBuffer = &events;
    NextBlock = 1;
    EndSent = false;
    // Only the low byte of the result is tested; zero means the start failed, and the play state
    // is undone so LoadNextBlock does nothing.
    if ((Library.Functions().Play(Instance.get(), &window, &info, first->Record()) & 0xFF) == 0) {
        LastErrorText = Library.LastError();
        if (LastErrorText.empty())
            LastErrorText = "the MIDI utility library could not start the song";
        PlayBuffer = nullptr;
        NextBlock = 0;
        return false;
    }
    LastErrorText.clear();
    return true;
}

void TMidiManager::LoadNextBlock()
{
    // With a buffer whose current block is 2: Play sends block 0, the next two calls send blocks 1
    // and 2, the third sends a single null Load, and later calls send nothing.
    if (!PlayBuffer || NextBlock == 0 || !Library.IsLoaded())
        return;
    if (NextBlock > PlayBuffer->GetCurrentBlock()) {
        // Beyond the last block: the song's end is marked once, so that the
        // library does not wait for more.
        if (!EndSent)
            Library.Functions().Load(Instance.get(), nullptr);
        EndSent = true;
        return;
    }
    const TSingleMidiBuf* block = PlayBuffer->GetBlock(NextBlock);
    // A missing block is not skipped: NextBlock stays put and the next call asks for it again.
    if (!block)
        return;
    Library.Functions().Load(Instance.get(), block->Record());
    ++NextBlock;
}

void TMidiManager::Stop()
{
    if (Library.IsLoaded() && Instance)
        Library.Functions().Stop(Instance.get());
    // Clearing the buffer pointer turns LoadNextBlock into a no-op after a stop; EndSent is reset
    // by the next Play.
    PlayBuffer = nullptr;
    NextBlock = 0;
}

bool TMidiManager::IsPlaying() const
{
    if (!Library.IsLoaded() || !Instance)
        return false;
    return (Library.Functions().IsPlaying(Instance.get()) & 0xFF) != 0;
}

int32_t TMidiManager::GetSongPosition() const
{
    if (!Library.IsLoaded() || !Instance)
        return 0;
    return Library.Functions().GetSPP(Instance.get());
}

void TMidiManager::ResetDevices()
{
    if (!Active)
        return;
    // The messages object stays busy for the whole reset, which sends 132 messages per channel to
    // each open port, 2112 per port.
    TBusyGuard busy(Messages);
    for (uint32_t i = 0; i < OutPortCount; ++i) {
        const TMidiOutDevice& device = OutDevices[i];
        if (!device.IsOpen())
            continue;
        for (int c = 0; c < 16; ++c) {
            // Per channel: sustain (controller 64) off, volume (controller 7) full, pan
            // (controller 10) centred, pitch bend centred at 64 in its high byte, then a note-off
            // for each of the 128 keys.
            device.SendRetry(ShortMessage(0xB0 | c, 64, 0));
            device.SendRetry(ShortMessage(0xB0 | c, 7, 127));
            device.SendRetry(ShortMessage(0xB0 | c, 10, 64));
            device.SendRetry(ShortMessage(0xE0 | c, 0, 64));
            for (int key = 0; key < 128; ++key)
                device.SendRetry(ShortMessage(0x80 | c, key, 0));
        }
    }
}

namespace {

// A soundfont file is a RIFF file of form "sfbk".
bool LooksLikeSoundFont(const std::string& path, std::string& why)
{
    // stat runs first so that a missing file and an unreadable one get different reasons.
    struct stat st { };
    if (stat(path.c_str(), &st) != 0) {
        why = "the soundfont " + path + " does not exist";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "the soundfont " + path + " cannot be read: " + std::strerror(errno);
        return false;
    }
    unsigned char head[12] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // Bytes 0-3 must read RIFF and bytes 8-11 sfbk; bytes 4-7 are not checked, and a file shorter
    // than 12 bytes fails.
    if (n != sizeof head || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0) {
        why = "the file " + path + " is not a soundfont (.sf2 or .sf3)";
        return false;
    }
    return true;
}

}   // namespace

bool TMidiManager::ApplySoundSetup(const TSoundSetup& setup, std::string* reason)
{
    std::string why;
    // Every failure returns false and reports its text through reason when one is given.
    auto fail = [&](const std::string& text) {
        if (reason)
            *reason = text;
        return false;
    };
    // All checks come before any change, so a refused setup leaves the sound settings and the
    // ports as they were.
    if (!Library.IsLoaded())
        return fail("the MIDI utility library is not loaded");
    if (!setup.SoundFont.empty() && !LooksLikeSoundFont(setup.SoundFont, why))
        return fail(why);
    if (setup.MasterVolumePercent < 0 || setup.MasterVolumePercent > 200)
        return fail("the master volume must be 0..200 %");
    if (setup.BufferFrames < 0 || setup.BufferFrames > 65536)
        return fail("the buffer size must be 0..65536 frames");
    const std::vector<std::string> drivers = AvailableAudioDrivers();
    if (!setup.Driver.empty() && std::find(drivers.begin(), drivers.end(), setup.Driver) == drivers.end())
        return fail("the audio driver '" + setup.Driver + "' is not available");

    // The output: the synthesizer, a device by number or by name.
    std::string portName;
    if (!setup.Output.empty()) {
        char* end = nullptr;
        errno = 0;
        // Output counts as a number only when the whole text parses as decimal, so "2a" is taken
        // as a name; "2" with two devices is refused with "outputs are -1 to 1".
        const long id = std::strtol(setup.Output.c_str(), &end, 10);
        TMidiOutDeviceCaps caps;
        if (end && *end == 0 && errno == 0) {
            const int count = DeviceList.OutDeviceCount();
            if (id < -1 || id >= count || !DeviceList.GetOutDeviceCaps(static_cast<int>(id), caps))
                return fail("there is no MIDI output " + setup.Output + " (outputs are -1 to " +
                            std::to_string(count - 1) + ")");
            // The mapper leaves portName empty, which SetPortName turns back into the mapper's
            // name.
            if (id != TMidiDeviceList::MapperId)
                portName = caps.Name;
        } else {
            int id = 0;
            if (!FindDeviceId(setup.Output.c_str(), id))
                return fail("there is no MIDI output named '" + setup.Output + "'");
            if (id != TMidiDeviceList::MapperId)
                portName = setup.Output;
        }
    }
    const TMidiLibExtras& ext = Library.Extras();
    // The soundfont and synthesizer options reach the library at once, where it has the exports;
    // an empty soundfont path is passed as null.
    if (ext.SetSoundFont)
        ext.SetSoundFont(setup.SoundFont.empty() ? nullptr : setup.SoundFont.c_str());
    if (ext.SetSynthOptions)
        ext.SetSynthOptions(setup.Driver.c_str(), static_cast<uint32_t>(setup.BufferFrames),
                            static_cast<uint32_t>(setup.MasterVolumePercent));
    // The ports change now when nothing plays, else at the next start.
    if (!IsPlaying()) {
        // Applied now: any earlier pending choice is dropped, and the ports reopen under the new
        // name if they were active.
        HavePendingPort = false;
        const bool wasActive = Active != 0;
        if (wasActive)
            SetActive(false);
        SetPortName(portName);
        SetActive(wasActive);
    } else {
        // Kept for SetActive, which applies it on the first call made while nothing plays.
        PendingPort = portName;
        HavePendingPort = true;
    }
    return true;
}

std::vector<TSoundOutputInfo> TMidiManager::ListOutputs(bool includeCapture)
{
    std::vector<TSoundOutputInfo> list;
    TMidiOutDeviceCaps caps;
    // The mapper comes first, marked as a synthesizer and not as capture, when its capabilities
    // can be read.
    if (DeviceList.GetOutDeviceCaps(TMidiDeviceList::MapperId, caps))
        list.push_back({TMidiDeviceList::MapperId, caps.Name, true, false});
    const int count = DeviceList.OutDeviceCount();
    for (int id = 0; id < count; ++id) {
        if (!DeviceList.GetOutDeviceCaps(id, caps))
            continue;
        const bool capture = caps.Technology == QM_MIDI_TECH_CAPTURE;
        if (capture && !includeCapture)
            continue;
        list.push_back({id, caps.Name, caps.Technology == QM_MIDI_TECH_SYNTH, capture});
    }
    return list;
}
