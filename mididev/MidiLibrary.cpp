/*
 * Opens the MIDI utility shared object with dlopen and fills two tables of function pointers from
 * its exports with dlsym. Load first unloads any earlier module, then opens the file, then has
 * Bind fill the tables; a failed Bind unloads again, so IsLoaded and the tables always agree. The
 * 25 entries of the first table are required, while the extras stay null where the library lacks
 * them, so callers test each extra before use. Unload clears both tables, so no pointer outlives
 * its module.
 */
#include "MidiLibrary.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

template <class F>
bool BindOne(void* module, const char* name, F& slot)
{
    // A missing symbol leaves the slot null, which is how a missing optional extra is later
    // recognised.
    slot = reinterpret_cast<F>(dlsym(module, name));
    return slot != nullptr;
}

}   // namespace

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    // readlink does not terminate its result, so the string is built from the returned length;
    // "/usr/local/bin/player" gives "/usr/local/bin", and on failure the result is empty and Load
    // goes straight to the library path.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string p(path, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

TMidiLibrary::~TMidiLibrary() { Unload(); }

bool TMidiLibrary::Load(const std::string& fileName)
{
    // Releases any earlier module and clears both tables first, so a failed load leaves nothing
    // bound.
    Unload();
    if (fileName.find('/') != std::string::npos) {
        // RTLD_NOW resolves every symbol when the file is opened, so a library with unmet
        // dependencies fails here rather than at its first call.
        Module = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    } else {
        const std::string folder = ExecutableFolder();
        if (!folder.empty())
            Module = dlopen((folder + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        // A bare name with no '/' makes dlopen search the standard library path.
        if (!Module)
            Module = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    if (!Module)
        return false;
    if (!Bind()) {
        Unload();
        return false;
    }
    return true;
}

bool TMidiLibrary::Bind()
{
    void* m = Module;
    // The && chain stops at the first missing export, leaving the slots after it null; Load then
    // unloads anyway.
    const bool all = BindOne(m, "AllocInst", Fn.AllocInst) && BindOne(m, "DeallocInst", Fn.DeallocInst) &&
        BindOne(m, "QMmidiOutOpen", Fn.OutOpen) && BindOne(m, "QMmidiOutClose", Fn.OutClose) &&
        BindOne(m, "QMmidiOutShortMsg", Fn.OutShortMsg) && BindOne(m, "QMmidiOutReset", Fn.OutReset) &&
        BindOne(m, "QMmidiOutCachePatches", Fn.OutCachePatches) &&
        BindOne(m, "QMmidiOutCacheDrumPatches", Fn.OutCacheDrumPatches) && BindOne(m, "QMmidiOutGetID", Fn.OutGetID) &&
        BindOne(m, "QMmidiInOpen", Fn.InOpen) && BindOne(m, "QMmidiInClose", Fn.InClose) &&
        BindOne(m, "QMmidiInStart", Fn.InStart) && BindOne(m, "QMmidiInStop", Fn.InStop) &&
        BindOne(m, "QMmidiInReset", Fn.InReset) && BindOne(m, "QMmidiInGetID", Fn.InGetID) &&
        BindOne(m, "IsPlaying", Fn.IsPlaying) && BindOne(m, "GetSPP", Fn.GetSPP) && BindOne(m, "Play", Fn.Play) &&
        BindOne(m, "Load", Fn.Load) && BindOne(m, "Stop", Fn.Stop) && BindOne(m, "IsRecording", Fn.IsRecording) &&
        BindOne(m, "SetRecording", Fn.SetRecording) && BindOne(m, "GetRecorded", Fn.GetRecorded) &&
        BindOne(m, "SetEchoWindow", Fn.SetEchoWindow) && BindOne(m, "SetEcho", Fn.SetEcho);
    if (!all)
        return false;
    // The extras are bound one by one and their results ignored, so any subset of them may be
    // present.
    BindOne(m, "QMmidiOutGetNumDevs", Ext.OutGetNumDevs);
    BindOne(m, "QMmidiOutGetDevCaps", Ext.OutGetDevCaps);
    BindOne(m, "QMCaptureCount", Ext.CaptureCount);
    BindOne(m, "QMCaptureRead", Ext.CaptureRead);
    BindOne(m, "QMCaptureClear", Ext.CaptureClear);
    BindOne(m, "QMOfflineOpen", Ext.OfflineOpen);
    BindOne(m, "QMSetSoundFont", Ext.SetSoundFont);
    BindOne(m, "QMGetLastError", Ext.GetLastError);
    BindOne(m, "QMOfflineFrames", Ext.OfflineFrames);
    BindOne(m, "QMSetSynthOptions", Ext.SetSynthOptions);
    BindOne(m, "QMFindSoundFont", Ext.FindSoundFont);
    BindOne(m, "QMAudioDrivers", Ext.AudioDrivers);
    BindOne(m, "QMRenderOpen", Ext.RenderOpen);
    BindOne(m, "QMRenderLoad", Ext.RenderLoad);
    BindOne(m, "QMRenderStep", Ext.RenderStep);
    BindOne(m, "QMRenderFrames", Ext.RenderFrames);
    BindOne(m, "QMRenderStop", Ext.RenderStop);
    BindOne(m, "QMRenderClose", Ext.RenderClose);
    return true;
}

void TMidiLibrary::Unload()
{
    // Loaded with RTLD_NODELETE: the code stays mapped, so nothing the
    // library left behind (its registry, a synthesizer ringing out) dangles.
    if (Module)
        dlclose(Module);
    Module = nullptr;
    Fn = TMidiLibFunctions{};
    Ext = TMidiLibExtras{};
}

std::string TMidiLibrary::LastError() const
{
    // Empty when the library has no such export.
    if (!Ext.GetLastError)
        return {};
    char text[512];
    Ext.GetLastError(text, sizeof text);
    return text;
}
