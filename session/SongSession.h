// One open song, driven by the window and by the headless tool alike: the
// score (from a song file, a MIDI import, or lent by the caller), its play
// buffer, the score player and the MIDI manager. Opens, performs, plays,
// pauses, plays from a tick or a bar, feeds the library block by block,
// repeats, and exports. It tells its listener what happened and asks the
// user only through its UI interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mididev/MidiManager.h"
#include "mididev/OfflineRender.h"
#include "mididev/SoundSetup.h"
#include "perform/MidiFileBuf.h"
#include "perform/PracticeBuffer.h"
#include "perform/PracticeSettings.h"
#include "perform/ScoreMidiPlayer.h"
#include "session/SessionUi.h"
#include "songfile/ScoreLoader.h"

class TMidiNotifyQueue;
class TMusicScore;

enum class TSessionState { Empty, Loaded, Playing, Paused };
enum class TStopReason { User, Ended, Error };

class TSessionListener {
public:
    virtual ~TSessionListener() = default;
    virtual void SessionStateChanged(TSessionState) { }
    virtual void SessionPositionChanged(int32_t tick) { }
    // reason: the library's own words for an error, else empty.
    virtual void SessionStopped(TStopReason, const std::string& reason) { }
    // Play while playing: the song starts again (also the end with auto-repeat).
    virtual void SessionRepeating() { }
    // A new score is current; the previous one is still alive during the call.
    virtual void SessionSongChanged(TMusicScore* score) { }
};

struct TSessionOptions {
    // No question and no message about the song: failures and warnings are
    // left to the caller (LastOpen), and empty or incomplete song files are
    // kept as they loaded.
    bool Batch = false;
    // As the view shows a song file: every staff audited, and bar numbers
    // every fifth bar when the score numbers its bars.
    bool ForView = true;
};

// What the last Open or Load found.
struct TSongOpenReport {
    TScoreLoadInfo Info{};   // a MIDI file reads as a current "Standard MIDI File"
    bool IsMidi = false;
    bool Opened = false;
    bool Cancelled = false;    // the user cancelled a MIDI import
    std::string Message;       // why a MIDI file did not open
    std::string Reason;        // what is wrong with the file, for the user; "" when it opened
    bool Overflowed = false;   // the play buffer could not take the whole song
};

class TSongSession {
public:
    static constexpr int PlayBufferBlocks = 16;
    static constexpr int PlayBufferGrowBy = 16;

    // ui may be null (nothing is shown, every question is answered no).
    explicit TSongSession(TSessionUi* ui = nullptr, TSessionOptions options = {});
    ~TSongSession();
    TSongSession(const TSongSession&) = delete;
    TSongSession& operator=(const TSongSession&) = delete;

    void SetListener(TSessionListener* listener) { Listener = listener; }
    void SetOptions(const TSessionOptions& options) { Options = options; }
    // Where the library's notices go; the owner hands them to OnLibraryNotice.
    void SetNotifyTarget(const TMidiNotifyTarget& target) { Target = target; }
    // The MIDI utility library by file name or path, loaded at the first use
    // of the manager.
    void SetMidiLibrary(const std::string& name) { LibraryName = name; }
    void SetAutoRepeat(bool on) { AutoRepeat = on; }
    // For a program without an event loop: the library's notices go to a
    // queue of the session, and WaitForNotice handles the next one; false
    // when none came within the timeout.
    void UseNoticeQueue();
    bool WaitForNotice(std::chrono::milliseconds timeout);

    // True for names ending in .mid, .rmi or .kar, compared without regard to case.
    static bool IsMidiFileName(const std::string& path);

    // Reads the song and performs it. On failure the previous song stays.
    bool Open(const std::string& path);
    // Reads the song without performing it (no play buffer, no player).
    bool Load(const std::string& path);
    // Makes a score of the caller's current (not owned), performed.
    bool OpenScore(TMusicScore* score);
    // Opens the last opened path again.
    bool Reload();
    void Close();
    const TSongOpenReport& LastOpen() const { return Report; }
    const std::string& Path() const { return SongPath; }

    // Performs the score into the play buffer again (a MIDI file keeps its own).
    void Perform();
    bool CanPlay() const;
    bool Play();
    bool PlayFrom(int32_t tick);
    // False when the song has no such bar (see BarCount).
    bool PlayFromBar(int bar);
    void Pause();
    bool Resume();
    void Stop(TStopReason reason = TStopReason::User);
    // Resets the devices when nothing plays: all notes off, controllers back.
    void ResetDevices();
    // Next-block feeding, the end of the song and the repeat.
    void OnLibraryNotice(uint32_t value);
    // Reads the song position; moves the score player there and tells the
    // listener when an item changed. True when it changed.
    bool UpdatePosition();

    // The song's first tick of a bar (1-based) of the first shown staff; -1 when none.
    int32_t BarTick(int bar);
    int BarCount();
    // Last tick of the play buffer.
    int32_t EndTick() const;

    bool ExportMidi(const std::string& path, std::string* error);
    // Plays the play buffer through an offline output into a WAV file, as
    // fast as the machine allows.
    TOfflineRenderResult RenderWav(const TOfflineRenderRequest& request);

    // "" the mapper; a number is a device id; else a device name. False, with
    // the reason, when no device answers to it (a name is kept all the same).
    bool UseOutput(const std::string& output, std::string* reason);
    // Output, soundfont, audio driver, buffer and volume for the next play.
    // False, with the reason, when the set-up cannot work; nothing changes then.
    bool SetSoundSetup(const TSoundSetup& setup, std::string* reason = nullptr);
    // The outputs as listed now: the built-in synthesizer first, then every
    // device (the capture output only when asked for).
    std::vector<TSoundOutputInfo> ListSoundOutputs(bool includeCapture);

    // What the library's capture output has recorded so far, oldest first.
    std::vector<TQMMidiCaptureRecord> CapturedMessages();
    void ClearCapture();

    TSessionState State() const { return SessionState; }
    bool IsPlaying() const { return SessionState == TSessionState::Playing; }
    TMusicScore* Score() const { return CurrentScore; }
    bool OwnsScore() const { return OwnedScore != nullptr; }
    TMidiFileBuf& Events() { return *PlayBuffer; }
    const TMidiFileBuf& Events() const { return *PlayBuffer; }
    TScoreMidiPlayer& Player() { return ScorePlayer; }
    // Loads the library on first use.
    TMidiManager& Midi();
    bool HasMidi() const { return Manager != nullptr; }
    // Tick at which the running play started (0 for a whole song).
    int32_t StartTick() const { return PlayOffset; }
    // The song position in ticks of the song; while paused, where the pause stopped.
    int32_t SongPosition() const;
    // Where a pause stopped.
    int32_t PausedTick() const { return PauseTick; }

    // ---- practice (session/SessionPractice.cpp) ----
    // Tempo, transposition, mute and solo, volume and pan, loop, metronome and
    // count-in for this song while it is open. False, with a message naming
    // the accepted range, when a value is out of range; nothing changes then.
    // The notation is transposed with the sound. While playing, the play goes
    // on from the song position with the new settings.
    bool SetPractice(const TPracticeSettings& settings, std::string* error = nullptr);
    const TPracticeSettings& Practice() const { return PracticeSet; }
    // What every song that opens starts with (the window's remembered
    // metronome and count-in); neutral for the headless tool.
    void SetPracticeDefaults(const TPracticeSettings& defaults) { PracticeDefaults = defaults; }
    // What a play from the start sends: the song's own buffer when the
    // settings are neutral, else the practice buffer (count-in and loop included).
    const TMidiFileBuf& PlayedEvents();
    // Its playing time, with the scaled tempo.
    uint32_t PlayedTotalMs();
    // Played ticks of the running play to song ticks (identity plus the start
    // tick for a plain play).
    const TPracticeTickMap& PlayedTickMap() const { return TickMap; }

private:
    bool OpenPath(const std::string& path, bool perform);
    std::unique_ptr<TMusicScore> LoadSongFile(const std::string& path, TScoreLoadInfo& info);
    std::unique_ptr<TMusicScore> ImportMidi(const std::string& path, std::unique_ptr<TMidiFileBuf>& events);
    void TakeScore(TMusicScore* score, std::unique_ptr<TMusicScore> owned);
    void ReportOverflow();
    // repeat: a start while playing counts as a repeat (the window's Play).
    bool StartPlay(const TMidiFileBuf& events, int32_t offset, bool repeat);
    void SetState(TSessionState state);
    void Show(const std::string& text, const std::string& caption, TSessionIcon icon);
    // Practice: what the buffer builder needs of the song, the spans of a
    // play, and a practice play from a span and tick.
    void PreparePractice();
    std::vector<TPracticeSpan> PlanSpans();
    TPracticeSpan LoopSpan();
    // Finds the span that holds tick (from `span` on first); past them all,
    // the rest of the song from tick. False past the song's end.
    bool PlaceInSpans(std::vector<TPracticeSpan>& spans, size_t& span, int32_t tick) const;
    bool StartPractice(std::vector<TPracticeSpan> spans, size_t span, int32_t tick, bool countIn, bool repeat);
    bool PracticeActive() const { return !PracticeSet.IsNeutral(); }
    bool LoopsForever() const { return PracticeSet.Loop.IsSet() && PracticeSet.RepeatCount == 0; }
    const TMidiFileBuf& PracticeSourceEvents() const { return PracticeSource ? *PracticeSource : *PlayBuffer; }

    class TManagerMessages;

    TSessionUi* Ui;
    TSessionOptions Options;
    TSessionListener* Listener = nullptr;
    TMidiNotifyTarget Target{};
    std::string LibraryName = QM_MIDILIB_FILE_NAME;
    std::unique_ptr<TMidiNotifyQueue> Notices;
    std::unique_ptr<TManagerMessages> ManagerMessages;
    std::unique_ptr<TMidiManager> Manager;
    TScoreMidiPlayer ScorePlayer;
    std::unique_ptr<TMidiFileBuf> PlayBuffer;
    TMidiFileBuf FromBuffer{PlayBufferGrowBy};
    std::unique_ptr<TMusicScore> OwnedScore;
    TMusicScore* CurrentScore = nullptr;
    TSongOpenReport Report;
    std::string SongPath;
    TSessionState SessionState = TSessionState::Empty;
    bool AutoRepeat = false;
    int32_t PlayOffset = 0;
    int32_t PauseTick = 0;

    TPracticeSettings PracticeSet;
    TPracticeSettings PracticeDefaults;
    int NotationTranspose = 0;                      // semitones the score's notation has moved
    std::unique_ptr<TMidiFileBuf> PracticeSource;   // performed with the practice's mutes; none: the song's own
    TPracticeSong PracticeInfo;
    TMidiFileBuf PracticeBuffer{PlayBufferGrowBy};
    TMidiFileBuf ExportBuffer{PlayBufferGrowBy};   // PlayedEvents
    std::vector<TPracticeSpan> PlaySpans;          // of the running practice play
    TPracticeTickMap TickMap;                      // of the running play
    bool PracticePlay = false;                     // the running play sends the practice buffer
    size_t PauseSpan = 0;
};
