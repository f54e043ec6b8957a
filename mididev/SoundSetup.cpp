/*
 * Queries the MIDI utility library's text exports for the default soundfont and the audio driver
 * list, loading a separate library instance for each call. A library that fails to load gives an
 * empty soundfont or a driver list of just "auto".
 */
#include "SoundSetup.h"

#include <sstream>

#include "mididev/MidiLibrary.h"

namespace {

// A text answer of the library: the export fills text and returns its full length.
template <class F>
std::string LibraryText(F fn)
{
    if (!fn)
        return {};
    std::string text(256, '\0');
    uint32_t n = fn(text.data(), static_cast<uint32_t>(text.size()));
    // A length that leaves no room for the terminator, e.g. 300, means a second call with a
    // 301-byte buffer.
    if (n >= text.size()) {
        text.assign(n + 1, '\0');
        n = fn(text.data(), static_cast<uint32_t>(text.size()));
    }
    text.resize(std::min<size_t>(n, text.size() - 1));
    return text;
}

}   // namespace

std::string FindDefaultSoundFont()
{
    TMidiLibrary library;
    if (!library.Load())
        return {};
    return LibraryText(library.Extras().FindSoundFont);
}

std::vector<std::string> AvailableAudioDrivers()
{
    std::vector<std::string> drivers{"auto"};
    TMidiLibrary library;
    if (!library.Load())
        return drivers;
    // One driver per line; blank lines and a repeated "auto" are skipped.
    std::istringstream lines(LibraryText(library.Extras().AudioDrivers));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line != "auto")
            drivers.push_back(line);
    return drivers;
}
