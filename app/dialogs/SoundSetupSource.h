// What the Sound page asks of the sound system: the outputs there are now,
// the default soundfont and the audio drivers. The window implements it over
// its song session; tests give a fake.
#pragma once

#include <string>
#include <vector>

struct TSoundOutputEntry {
    std::string Name;
    bool IsSynth = false;     // the built-in synthesizer
    bool IsCapture = false;   // the test output that records instead of sounding
};

class TSoundSetupSource {
public:
    virtual ~TSoundSetupSource() = default;
    // The outputs present now; the capture output only when asked for.
    virtual std::vector<TSoundOutputEntry> ListOutputs(bool includeCapture) = 0;
    // The General MIDI soundfont found on the system; "" when none is installed.
    virtual std::string DefaultSoundFont() = 0;
    // "auto" first, then the drivers the synthesizer offers.
    virtual std::vector<std::string> AudioDrivers() = 0;
    // An output this run uses in place of the saved one (named by the
    // environment); "" when none.
    virtual std::string OutputOverride() { return {}; }
};
