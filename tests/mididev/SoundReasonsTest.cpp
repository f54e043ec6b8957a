// Every failure of the sound path says why, naming what failed; the
// set-up lists what the system offers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "../midilib/SoundTestSupport.h"
#include "mididev/MidiManager.h"
#include "mididev/OfflineRender.h"
#include "mididev/SoundSetup.h"

using namespace soundtest;

namespace {

// Each test gets a fresh temporary folder holding a text file with a soundfont name, and a
// one-note song on channel 0.
class SoundReasons : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/qmreasonsXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        Folder = dir;
        NotASoundFont = Folder + "/notes.sf2";
        // The name ends in .sf2 but the content is plain text, so loading it must be rejected as
        // not a soundfont.
        std::ofstream(NotASoundFont) << "these are not instruments\n";
        Song.Allocate(1);
        AddNote(Song, 0, 96, 0, 60);
    }
    void TearDown() override
    {
        unlink(NotASoundFont.c_str());
        // out.wav may never have been written; a failed unlink is ignored.
        unlink((Folder + "/out.wav").c_str());
        rmdir(Folder.c_str());
    }
    std::string Folder;
    std::string NotASoundFont;
    TMidiFileBuf Song{16};
};

}   // namespace

TEST_F(SoundReasons, RenderFailuresNameTheirCause)
{
    struct TCase {
        const char* What;
        std::string WavPath;
        std::string SoundFont;
        uint32_t Rate;
        std::string MustMention;
    };
    // Each case fails for one reason, and its error must contain MustMention; the path cases
    // require the exact path that was given.
    const std::vector<TCase> cases = {
        {"missing soundfont", Folder + "/out.wav", Folder + "/none.sf2", 44100, Folder + "/none.sf2"},
        {"not a soundfont", Folder + "/out.wav", NotASoundFont, 44100, NotASoundFont},
        {"unwritable file", "/nonexistent-folder/out.wav", "", 44100, "/nonexistent-folder/out.wav"},
        {"bad sample rate", Folder + "/out.wav", "", 1000, "sample rate"},
    };
    for (const TCase& c : cases) {
        // Cases that rely on the default soundfont are skipped when none is found, since they
        // would otherwise fail for a different reason.
        if (c.SoundFont.empty() && FindDefaultSoundFont().empty())
            continue;
        TOfflineRenderRequest request;
        request.WavPath = c.WavPath;
        request.SoundFont = c.SoundFont;
        request.SampleRate = c.Rate;
        const TOfflineRenderResult r = RenderToWav(Song, request);
        EXPECT_FALSE(r.Ok) << c.What;
        EXPECT_NE(r.Error.find(c.MustMention), std::string::npos) << c.What << ": " << r.Error;
    }
}

TEST_F(SoundReasons, SetUpRefusesWhatCannotWorkAndSaysWhy)
{
    TMidiManager m;
    ASSERT_TRUE(m.HasLibrary());
    struct TCase {
        const char* What;
        TSoundSetup Setup;
        std::string MustMention;
    };
    // Each of the five set-ups has one bad field; the manager must refuse it and put the offending
    // value or setting into reason.
    std::vector<TCase> cases(5);
    cases[0] = {"unknown output name", {}, "No Such Synth"};
    cases[0].Setup.Output = "No Such Synth";
    cases[1] = {"output number out of range", {}, "99"};
    // An output can be given as a number in text; 99 lies beyond the listed devices.
    cases[1].Setup.Output = "99";
    cases[2] = {"not a soundfont", {}, NotASoundFont};
    cases[2].Setup.SoundFont = NotASoundFont;
    cases[3] = {"unknown driver", {}, "nosuchdriver"};
    cases[3].Setup.Driver = "nosuchdriver";
    cases[4] = {"volume out of range", {}, "volume"};
    cases[4].Setup.MasterVolumePercent = 250;
    for (const TCase& c : cases) {
        std::string reason;
        EXPECT_FALSE(m.ApplySoundSetup(c.Setup, &reason)) << c.What;
        EXPECT_NE(reason.find(c.MustMention), std::string::npos) << c.What << ": " << reason;
    }
    // A good set-up by number: the capture output plays.
    TSoundSetup capture;
    // The output "0" chooses device 0, the capture output.
    capture.Output = "0";
    std::string reason;
    ASSERT_TRUE(m.ApplySoundSetup(capture, &reason)) << reason;
    m.SetActive(true);
    TNotifyQueue queue;
    EXPECT_TRUE(m.Play(queue.Target(), Song)) << m.LastError();
    // A successful Play leaves LastError empty.
    EXPECT_EQ(m.LastError(), "");
    m.Stop();
    m.SetActive(false);
}

TEST_F(SoundReasons, PlayOnAnOutputThatDoesNotExistNamesIt)
{
    TMidiManager m;
    const std::string name = "Gone Synth";
    m.UsePorts(&name, 1);
    m.SetActive(true);
    TNotifyQueue queue;
    EXPECT_FALSE(m.Play(queue.Target(), Song));
    // The error quotes the port name in single quotes.
    EXPECT_NE(m.LastError().find("'Gone Synth'"), std::string::npos) << m.LastError();
    m.SetActive(false);
}

TEST_F(SoundReasons, WithoutTheLibraryEveryPlaySaysSo)
{
    // No message sink is passed and the library path does not exist, so the failure can only be
    // seen through LastError and reason.
    TMidiManager m(nullptr, "/nonexistent/libqmmid32b.so");
    TNotifyQueue queue;
    EXPECT_FALSE(m.Play(queue.Target(), Song));
    EXPECT_NE(m.LastError().find("library"), std::string::npos) << m.LastError();
    std::string reason;
    // Without the library even a default set-up is refused.
    EXPECT_FALSE(m.ApplySoundSetup(TSoundSetup{}, &reason));
    EXPECT_NE(reason.find("library"), std::string::npos) << reason;
}

TEST_F(SoundReasons, OutputsAndDriversAreListedAsTheSystemOffersThem)
{
    TMidiManager m;
    const std::vector<TSoundOutputInfo> plain = m.ListOutputs(false);
    ASSERT_FALSE(plain.empty());
    // The first entry is the mapper, with Id -1, and it is the synthesizer.
    EXPECT_EQ(plain[0].Id, -1);
    EXPECT_TRUE(plain[0].IsSynth);
    for (const auto& o : plain)
        EXPECT_FALSE(o.IsCapture) << o.Name;
    const std::vector<TSoundOutputInfo> all = m.ListOutputs(true);
    // Passing true adds exactly one output, the capture output, and places it second.
    ASSERT_EQ(all.size(), plain.size() + 1);
    EXPECT_TRUE(all[1].IsCapture);
    EXPECT_EQ(all[1].Name, "QMPlayer Capture");

    const std::vector<std::string> drivers = AvailableAudioDrivers();
    ASSERT_FALSE(drivers.empty());
    EXPECT_EQ(drivers[0], "auto");
    // "auto" must come first and appear only once.
    EXPECT_EQ(std::count(drivers.begin(), drivers.end(), "auto"), 1);
    const std::string sf = FindDefaultSoundFont();
    if (!sf.empty()) {
        struct stat st { };
        // A default soundfont, when one is found, must exist on disk.
        EXPECT_EQ(stat(sf.c_str(), &st), 0) << sf;
    }
}
