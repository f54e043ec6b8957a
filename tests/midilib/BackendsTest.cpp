// Every kind of output opens, plays a short song to its end and closes, or
// says why it cannot open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "SoundTestSupport.h"

using namespace soundtest;

namespace {

std::string LastError()
{
    // The zeroed 512-byte buffer receives the library's last error text; an empty result means no
    // reason was set.
    char text[512] = {};
    QMGetLastError(text, sizeof text);
    return text;
}

}   // namespace

TEST(MidiLibBackends, EveryOutputKindOpensPlaysAndCloses)
{
    const std::string wav = "/tmp/qmbackends-" + std::to_string(getpid()) + ".wav";
    struct TRow {
        const char* Kind;
        std::function<uint16_t(TQMMidiHandle&)> Open;
        bool MayBeMissing;   // needs hardware or a server the machine may lack
    };
    // The capture output must always open; the synthesizer and the offline WAV output are allowed
    // to fail on a machine without sound support.
    std::vector<TRow> rows = {
        {"synth", [](TQMMidiHandle& h) { return QMmidiOutOpen(&h, QM_MIDI_MAPPER_ID); }, true},
        {"capture", [](TQMMidiHandle& h) { return QMmidiOutOpen(&h, 0); }, false},
        {"offline", [&](TQMMidiHandle& h) { return QMOfflineOpen(&h, wav.c_str(), nullptr, 8000); }, true},
    };
    const uint16_t devices = QMmidiOutGetNumDevs();
    // Device 0 is the capture output, so each id from 1 up gets its own ALSA row.
    for (uint16_t id = 1; id < devices; ++id)
        rows.push_back({"alsa", [id](TQMMidiHandle& h) { return QMmidiOutOpen(&h, id); }, true});

    TMidiFileBuf song(16);
    song.Allocate(1);
    song.AddTempo(0, 1200);
    for (int i = 0; i < 8; ++i)
        AddNote(song, i * 12, 10, i % 2 ? 9 : 0, 50 + i);
    for (const TRow& row : rows) {
        TQMMidiHandle h = 0;
        const uint16_t status = row.Open(h);
        if (status != QM_MIDI_OK) {
            EXPECT_TRUE(row.MayBeMissing) << row.Kind;
            // A failed open must leave the handle at 0 and leave a reason behind.
            EXPECT_EQ(h, 0u) << row.Kind;
            EXPECT_FALSE(LastError().empty()) << row.Kind << " failed without a reason";
            continue;
        }
        TInstance inst;
        const TPlayResult r = PlayToEnd(inst.Get(), PlayInfo(h), song, std::chrono::seconds(20));
        EXPECT_TRUE(r.Started) << row.Kind;
        EXPECT_TRUE(r.Ended) << row.Kind;
        EXPECT_EQ(QMmidiOutClose(h), QM_MIDI_OK) << row.Kind;
        // Once closed, the handle is invalid, so a second close is refused.
        EXPECT_EQ(QMmidiOutClose(h), QM_MIDI_INVALID_HANDLE) << row.Kind;
    }
    // The offline row's WAV is removed whether or not it opened.
    unlink(wav.c_str());
}
