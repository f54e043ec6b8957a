/*
 * Holds one song and drives it through the states Empty, Loaded, Playing and Paused. OpenPath
 * either imports a MIDI file or loads a song file, records the outcome in Report, and then hands
 * the score to TakeScore, which swaps ownership and tells the listener. Playing always goes
 * through StartPlay, which creates the MIDI manager on first use, opens the devices and sends a
 * buffer. The library's notices come back through OnLibraryNotice, either from the owner or from
 * WaitForNotice, to feed blocks, repeat or stop. Stop is where the devices close and the state
 * falls back to Loaded.
 */
#include "session/SongSession.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "mididev/MidiNotifyQueue.h"
#include "model/LongTaskProgress.h"
#include "model/MusicScore.h"
#include "model/StaffAudit.h"
#include "perform/MidiFileExport.h"
#include "session/PlayStart.h"
#include "smfimport/OpenMidiFile.h"
#include "songfile/FileRepair.h"
#include "songfile/OpenFailure.h"

// The MIDI manager's messages and busy state go to the session's UI.
class TSongSession::TManagerMessages : public TUserMessages {
public:
    // Ui may be null; every call is then dropped.
    explicit TManagerMessages(TSessionUi* ui) : Ui(ui) { }
    // Only the Stop icon is kept as it is; every other icon is shown as Information.
    void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) override
    {
        if (Ui)
            Ui->ShowMessage(text, caption, icon == TMessageIcon::Stop ? TSessionIcon::Stop : TSessionIcon::Information);
    }
    void SetBusy(bool busy) override
    {
        if (Ui)
            Ui->SetBusy(busy);
    }

private:
    TSessionUi* Ui;
};

namespace {

// Only '/' separates parts of the path. For example, "a/b/c.mid" gives "c.mid", and a path without
// a slash comes back whole.
std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The caption of the newer-format message: the writer's version.
std::string WriterVersionCaption(const TScoreLoadInfo& info)
{
    char text[64];
    // The version packs major and minor into one number, so 770 gives "3.2". Release 0 or 1
    // appends its label, and any other release appends nothing.
    std::snprintf(text, sizeof text, "%d.%d%s", info.WriterVersion / 256, info.WriterVersion % 256,
                  info.WriterRelease == 0       ? " Preview 1"
                      : info.WriterRelease == 1 ? " Beta 1"
                                                : "");
    return text;
}

// The message, a blank line and the reason.
std::string WithReason(const std::string& text, const std::string& reason)
{
    // An empty reason leaves the text unchanged, so no blank lines trail it.
    return reason.empty() ? text : text + "\n\n" + reason;
}

// Accepts only a whole decimal number from -1 to 65534. Text such as "12abc" fails because end
// does not reach the terminator, and id is left untouched on any failure.
bool ParseDeviceId(const std::string& text, int& id)
{
    if (text.empty())
        return false;
    // strtol reports overflow only through errno, so it is cleared to make ERANGE come from this
    // call alone.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || v < -1 || v > 65534)
        return false;
    id = int(v);
    return true;
}

}   // namespace

// The play buffer exists from construction on, so Events(), CanPlay and Reset can dereference it
// without a check.
TSongSession::TSongSession(TSessionUi* ui, TSessionOptions options)
    : Ui(ui), Options(options), PlayBuffer(std::make_unique<TMidiFileBuf>(PlayBufferGrowBy))
{
    PlayBuffer->Allocate(PlayBufferBlocks);
}

TSongSession::~TSongSession()
{
    // This goes first because Stop needs the manager to halt the play and close the devices.
    if (SessionState == TSessionState::Playing || SessionState == TSessionState::Paused)
        Stop();
    // The library posts nothing once it is unloaded.
    Manager.reset();
    Notices.reset();
    // OwnedScore is declared after ScorePlayer and is therefore destroyed first, so the player is
    // detached now rather than pointing at a freed score.
    ScorePlayer.Attach(nullptr);
}

// Creates the queue once and reuses it on later calls. It replaces any target given to
// SetNotifyTarget, so it must come before a play, because StartPlay passes Target to the library.
void TSongSession::UseNoticeQueue()
{
    if (!Notices)
        Notices = std::make_unique<TMidiNotifyQueue>();
    Target = Notices->Target();
}

bool TSongSession::WaitForNotice(std::chrono::milliseconds timeout)
{
    if (!Notices)
        return false;
    const uint32_t value = Notices->Wait(timeout);
    // Zero stands for no notice within the timeout, so a notice whose value is 0 is never handled.
    if (value == 0)
        return false;
    OnLibraryNotice(value);
    return true;
}

bool TSongSession::IsMidiFileName(const std::string& path)
{
    if (path.size() < 4)
        return false;
    // Only the last four characters are compared, so "song.MID" and ".kar" match but "a.midi" does
    // not.
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".mid" || ext == ".rmi" || ext == ".kar";
}

TMidiManager& TSongSession::Midi()
{
    // The manager is built lazily, so the library loads only when something needs it.
    // ManagerMessages is declared before Manager, so it outlives the raw pointer that Manager
    // keeps to it.
    if (!Manager) {
        ManagerMessages = std::make_unique<TManagerMessages>(Ui);
        Manager = std::make_unique<TMidiManager>(ManagerMessages.get(), LibraryName);
        Manager->UseMapperPort();
    }
    return *Manager;
}

void TSongSession::Show(const std::string& text, const std::string& caption, TSessionIcon icon)
{
    if (Ui)
        Ui->ShowMessage(text, caption, icon);
}

void TSongSession::SetState(TSessionState state)
{
    // Setting the same state again sends no notice, so listeners see only real changes.
    if (SessionState == state)
        return;
    SessionState = state;
    if (Listener)
        Listener->SessionStateChanged(state);
}

// ---- opening ----

std::unique_ptr<TMusicScore> TSongSession::ImportMidi(const std::string& path, std::unique_ptr<TMidiFileBuf>& events)
{
    // The import gets a buffer of its own, so a failed import leaves the current song's PlayBuffer
    // untouched.
    events = std::make_unique<TMidiFileBuf>(PlayBufferGrowBy);
    events->Allocate(PlayBufferBlocks);
    TMidiOpenResult result;
    std::unique_ptr<TMusicScore> score;
    {
        // The progress lives only inside this block, so the UI's progress ends before any error
        // message appears.
        std::unique_ptr<TLongTaskProgress> progress = Ui ? Ui->StartLongTask() : nullptr;
        score = OpenMidiFile(path.c_str(), *events, progress.get(), &result);
    }
    Report.IsMidi = true;
    // When the user cancels, only the report records it and no message is shown. When the importer
    // gives no message, the path is shown in its place.
    if (!score) {
        Report.Info.Status = NotAScore;
        Report.Cancelled = result.Status == MidiCancelled;
        Report.Message = result.Message;
        // A file-level reason is looked up only when the file could not be opened or read, not for
        // other import failures.
        if (result.Status == MidiOpenFailed || result.Status == MidiNotReadable)
            Report.Reason = DescribeMidiFailure(path).Reason;
        if (!Options.Batch && !Report.Cancelled)
            Show(WithReason(result.Message.empty() ? path : result.Message, Report.Reason), "Error - Could not open",
                 TSessionIcon::None);
        events.reset();
        return nullptr;
    }
    // A successful import reports itself as a current score of the present format, with a fixed
    // product name.
    std::snprintf(Report.Info.Product, sizeof Report.Info.Product, "Standard MIDI File");
    Report.Info.FormatVersion = ScoreFormatVersion;
    Report.Info.Status = Current;
    return score;
}

std::unique_ptr<TMusicScore> TSongSession::LoadSongFile(const std::string& path, TScoreLoadInfo& info)
{
    std::unique_ptr<TMusicScore> score(LoadScore(path.c_str(), info));
    // Repair is offered only interactively, only for a file that failed as not a score or with a
    // read error, and only when the file shows text-mode damage. A yes reloads from the repaired
    // data, and both score and info are overwritten.
    if (!Options.Batch && (info.Status == NotAScore || info.Status == ReadError) && ShowsTextModeDamage(path.c_str())) {
        const std::string text = "File: " + FileNameOf(path) +
            "\n\nThis binary file appears to have been improperly treated as an ASCII file. "
            "Would you like this program to attempt an automatic recovery of this file?";
        if (Ui && Ui->AskYesNo(text, "Improper File Translation"))
            score.reset(LoadRepairedScore(path.c_str(), info));
    }
    // In batch mode, New and ReadError results are also kept; interactively, only Current and
    // Older are kept. An unusable score that did load is freed on return.
    const bool usable = info.Status == Current || info.Status == Older ||
        (Options.Batch && (info.Status == New || info.Status == ReadError));
    if (usable && score) {
        if (Options.ForView)
            AuditScore(score.get(), true);
        return score;
    }
    Report.Reason = DescribeSongFailure(path, info).Reason;
    if (!Options.Batch) {
        // A Newer file gets the writer's version as its caption; every other failure gets the path
        // as its text.
        if (info.Status == Newer)
            Show(WithReason("File uses new format", Report.Reason), WriterVersionCaption(info), TSessionIcon::None);
        else
            Show(WithReason(path, Report.Reason), "Error - Could not open", TSessionIcon::None);
    }
    return nullptr;
}

void TSongSession::TakeScore(TMusicScore* score, std::unique_ptr<TMusicScore> owned)
{
    // This compares pointers, so performing the current score again through OpenScore keeps its
    // practice settings and transposition.
    const bool changed = score != CurrentScore;
    // The old score is held until after SessionSongChanged, because the listener may still use it
    // during the call.
    std::unique_ptr<TMusicScore> old = std::move(OwnedScore);
    OwnedScore = std::move(owned);
    CurrentScore = score;
    if (changed) {
        // Practice settings belong to the song while it is open; a new one starts from the defaults.
        PracticeSet = PracticeDefaults;
        NotationTranspose = 0;
    }
    // This runs on every change, including the same score, because the performed buffer may have
    // changed.
    PreparePractice();
    if (Listener)
        Listener->SessionSongChanged(score);
    old.reset();
    SetState(score ? TSessionState::Loaded : TSessionState::Empty);
}

void TSongSession::ReportOverflow()
{
    // This is read after the buffer was performed or imported, so it reflects the song just
    // opened.
    Report.Overflowed = PlayBuffer->HasOverflowed();
    if (Report.Overflowed && !Options.Batch)
        Show("Midi Data Overflow Detected. Not all of the song will play.", "Midi Play Warning",
             TSessionIcon::Information);
}

bool TSongSession::OpenPath(const std::string& path, bool perform)
{
    // A play is stopped before anything is replaced, so the library never sends a buffer that is
    // about to change.
    if (SessionState == TSessionState::Playing || SessionState == TSessionState::Paused)
        Stop();
    // The report is cleared first, so a failure describes only this attempt. On failure, SongPath,
    // the score and PlayBuffer all stay as they were.
    Report = TSongOpenReport{};
    std::unique_ptr<TMusicScore> score;
    std::unique_ptr<TMidiFileBuf> midiEvents;
    const bool midi = IsMidiFileName(path);
    if (midi)
        score = ImportMidi(path, midiEvents);
    else
        score = LoadSongFile(path, Report.Info);
    if (!score)
        return false;

    TMusicScore* raw = score.get();
    if (midi) {
        // An imported file's events become the play buffer, and the player takes its duration from
        // them instead of performing the score.
        PlayBuffer = std::move(midiEvents);
        ScorePlayer.Attach(raw);
        ScorePlayer.UseBufferDuration(*PlayBuffer);
    } else if (perform) {
        PlayBuffer->Reset();
        ScorePlayer.Attach(raw);
        ScorePlayer.Perform(*PlayBuffer);
    } else {
        // Load leaves the buffer reset and the player detached.
        PlayBuffer->Reset();
        ScorePlayer.Attach(nullptr);
    }
    // This applies to song files only, and only when the score numbers its bars.
    if (!midi && Options.ForView && raw->MeasureNumberStyle != 0)
        raw->MeasureNumberInterval = 5;
    // The path is set only after success, so Reload after a failed open reopens the previous song.
    SongPath = path;
    Report.Opened = true;
    TakeScore(raw, std::move(score));
    ReportOverflow();
    return true;
}

bool TSongSession::Open(const std::string& path) { return OpenPath(path, true); }

bool TSongSession::Load(const std::string& path) { return OpenPath(path, false); }

bool TSongSession::OpenScore(TMusicScore* score)
{
    // A null score changes nothing; the current song and a running play stay.
    if (!score)
        return false;
    if (SessionState == TSessionState::Playing || SessionState == TSessionState::Paused)
        Stop();
    Report = TSongOpenReport{};
    Report.Info.Status = Current;
    Report.Opened = true;
    PlayBuffer->Reset();
    ScorePlayer.Attach(score);
    ScorePlayer.Perform(*PlayBuffer);
    if (Options.ForView && score->MeasureNumberStyle != 0)
        score->MeasureNumberInterval = 5;
    // The path is cleared so that Reload performs this score again instead of reading a file.
    SongPath.clear();
    // The current score performed again stays owned.
    std::unique_ptr<TMusicScore> owned = score == OwnedScore.get() ? std::move(OwnedScore) : nullptr;
    TakeScore(score, std::move(owned));
    ReportOverflow();
    return true;
}

// Without a path this performs the current score again; with no score at all, OpenScore(nullptr)
// returns false.
bool TSongSession::Reload()
{
    if (SongPath.empty())
        return OpenScore(CurrentScore);
    // This is a copy because OpenPath reassigns SongPath while it is still using its argument.
    const std::string path = SongPath;
    return Open(path);
}

void TSongSession::Close()
{
    if (SessionState == TSessionState::Playing || SessionState == TSessionState::Paused)
        Stop();
    ScorePlayer.Attach(nullptr);
    PlayBuffer->Reset();
    SongPath.clear();
    Report = TSongOpenReport{};
    // A null score frees any owned score, sets the state to Empty and gives the listener null.
    TakeScore(nullptr, nullptr);
}

void TSongSession::Perform()
{
    // An imported MIDI file has no performance to redo; its imported events stay as they are.
    if (!CurrentScore || Report.IsMidi)
        return;
    PlayBuffer->Reset();
    ScorePlayer.Attach(CurrentScore);
    ScorePlayer.Perform(*PlayBuffer);
    // The practice data depends on the freshly performed buffer, so it is prepared again.
    PreparePractice();
}

// ---- playing ----

bool TSongSession::CanPlay() const
{
    // A buffer with fewer than two events in its first block counts as unplayable.
    const TSingleMidiBuf* first = PlayBuffer->GetBlock(0);
    return first && first->Count >= 2;
}

bool TSongSession::StartPlay(const TMidiFileBuf& events, int32_t offset, bool repeat)
{
    TMidiManager& midi = Midi();
    // This is read before any state change, because a resume that finds the player busy must still
    // end the paused session.
    const bool resume = SessionState == TSessionState::Paused;
    if (SessionState == TSessionState::Playing) {
        // The end of a repeat, or a new start while playing.
        midi.Stop();
        if (repeat && Listener)
            Listener->SessionRepeating();
    } else {
        if (midi.IsPlaying()) {
            // A paused session cannot resume, so it is stopped with the Error reason, which closes
            // its devices, before the user is told.
            if (resume)
                Stop(TStopReason::Error);
            Show("The MIDI player is currently in use by another program. The song cannot be performed at this time.",
                 "Play Not Possible", TSessionIcon::Information);
            return false;
        }
        // A resume finds the devices still open.
        midi.SetActive(true);
        midi.CachePatches(events);
        // The state is set before Play, so a failed Play can still go through Stop, which acts
        // only on Playing or Paused.
        SetState(TSessionState::Playing);
    }
    PlayOffset = offset;
    ScorePlayer.Attach(CurrentScore);
    ScorePlayer.SeekTo(offset);
    if (Listener)
        Listener->SessionPositionChanged(offset);
    if (!midi.Play(Target, events)) {
        // The manager's error is saved before Stop, which closes the devices.
        const std::string why = midi.LastError();
        Stop(TStopReason::Error);
        if (Ui)
            Ui->PlayFailed(why);
        return false;
    }
    return true;
}

bool TSongSession::Play()
{
    if (!CanPlay())
        return false;
    if (PracticeActive())
        return StartPractice(PlanSpans(), 0, 0, true, true);
    PracticePlay = false;
    // A plain play clears the map, so SongPosition adds PlayOffset to the library's position
    // instead of mapping it.
    TickMap.Clear();
    return StartPlay(*PlayBuffer, 0, true);
}

bool TSongSession::PlayFrom(int32_t tick)
{
    // A start at tick 0 or earlier goes through Play, so the start-while-playing repeat and the
    // practice spans apply.
    if (tick <= 0)
        return Play();
    if (!CanPlay())
        return false;
    if (PracticeActive()) {
        std::vector<TPracticeSpan> spans = PlanSpans();
        size_t span = 0;
        // PlaceInSpans fails past the song's end, and nothing starts then.
        return PlaceInSpans(spans, span, tick) && StartPractice(std::move(spans), span, tick, true, false);
    }
    PracticePlay = false;
    TickMap.Clear();
    // On overflow the play still goes on with the part that was built; only an empty result
    // refuses to play.
    if (!BuildPlayFrom(*PlayBuffer, tick, FromBuffer) && !Options.Batch)
        Show("Midi Data Overflow Detected. Not all of the song will play.", "Midi Play Warning",
             TSessionIcon::Information);
    if (FromBuffer.IsEmpty())
        return false;
    return StartPlay(FromBuffer, tick, false);
}

bool TSongSession::PlayFromBar(int bar)
{
    // BarTick gives -1 for a missing bar or a missing score, which ends the call here.
    const int32_t tick = BarTick(bar);
    return tick >= 0 && PlayFrom(tick);
}

int32_t TSongSession::SongPosition() const
{
    if (SessionState == TSessionState::Paused)
        return PauseTick;
    if (!Manager)
        return PlayOffset;
    // A practice play sends a different buffer, so its ticks are translated through the segments
    // of the tick map.
    if (PracticePlay)
        return TickMap.ToSong(Manager->GetSongPosition());
    // The library counts from the start of the sent buffer. For example, after PlayFrom(1920), a
    // library position of 480 is song tick 2400.
    return Manager->GetSongPosition() + PlayOffset;
}

void TSongSession::Pause()
{
    if (SessionState != TSessionState::Playing)
        return;
    // The position is taken before the sequencer stops.
    PauseTick = SongPosition();
    if (PracticePlay && Manager) {
        const TPracticeTickMap::TSegment* segment = TickMap.At(Manager->GetSongPosition());
        // A position that falls in no segment, or in one without a span, resumes from the first
        // span.
        PauseSpan = segment && segment->Span >= 0 ? size_t(segment->Span) : 0;
    }
    // The devices stay open for the resume.
    Manager->Stop();
    SetState(TSessionState::Paused);
}

bool TSongSession::Resume()
{
    if (SessionState != TSessionState::Paused)
        return false;
    if (PracticeActive()) {
        // A pause inside a practice play resumes in the same spans and span; otherwise the spans
        // are planned afresh from the start.
        std::vector<TPracticeSpan> spans = PracticePlay ? PlaySpans : PlanSpans();
        size_t span = PracticePlay ? PauseSpan : 0;
        if (!PlaceInSpans(spans, span, PauseTick))
            return false;
        return StartPractice(std::move(spans), span, PauseTick, true, false);
    }
    PracticePlay = false;
    TickMap.Clear();
    if (PauseTick <= 0)
        return StartPlay(*PlayBuffer, 0, false);
    // A fresh start at the paused tick, with the state in force there.
    if (!BuildPlayFrom(*PlayBuffer, PauseTick, FromBuffer) || FromBuffer.IsEmpty()) {
        // The paused devices are still open, so a failed rebuild closes them through Stop.
        Stop(TStopReason::Error);
        return false;
    }
    return StartPlay(FromBuffer, PauseTick, false);
}

void TSongSession::Stop(TStopReason reason)
{
    if (SessionState != TSessionState::Playing && SessionState != TSessionState::Paused)
        return;
    std::string why;
    if (Manager) {
        // For an error, the library's own error is preferred and the manager's error is the
        // fallback; the other reasons carry an empty reason.
        if (reason == TStopReason::Error) {
            why = Manager->GetLibrary().LastError();
            if (why.empty())
                why = Manager->LastError();
        }
        Manager->Stop();
        Manager->SetActive(false);
    }
    PlayOffset = 0;
    PracticePlay = false;
    TickMap.Clear();
    // The state changes before SessionStopped, so the listener already sees Loaded.
    SetState(TSessionState::Loaded);
    if (Listener)
        Listener->SessionStopped(reason, why);
}

void TSongSession::ResetDevices()
{
    // The devices are opened only for the reset and closed again afterwards.
    TMidiManager& midi = Midi();
    midi.SetActive(true);
    midi.ResetDevices();
    midi.SetActive(false);
}

void TSongSession::OnLibraryNotice(uint32_t value)
{
    // Each next-block notice makes the manager hand the library its next block of the buffer.
    if (value == QM_SEQ_NEXT_BLOCK) {
        if (Manager)
            Manager->LoadNextBlock();
    } else if (value == QM_SEQ_SONG_END) {
        // A late end notice of a playback already stopped changes nothing.
        if (SessionState != TSessionState::Playing)
            return;
        // An endless practice loop starts its loop span again without count-in. With auto-repeat,
        // Play is called while still Playing, so StartPlay takes its repeat branch and the
        // listener hears SessionRepeating.
        if (PracticePlay && LoopsForever())
            StartPractice({LoopSpan()}, 0, LoopSpan().First, false, true);
        else if (AutoRepeat)
            Play();
        else
            Stop(TStopReason::Ended);
    } else if (value == QM_SEQ_ERROR) {
        // The library stopped on a failed output; its end notice follows.
        if (SessionState == TSessionState::Playing)
            Stop(TStopReason::Error);
    }
}

bool TSongSession::UpdatePosition()
{
    if (!Manager || SessionState != TSessionState::Playing)
        return false;
    const int32_t tick = SongPosition();
    // SeekTo reports whether the score item changed, so the listener hears only of real moves.
    if (!ScorePlayer.SeekTo(tick))
        return false;
    if (Listener)
        Listener->SessionPositionChanged(tick);
    return true;
}

int32_t TSongSession::BarTick(int bar) { return CurrentScore ? BarStartTick(*CurrentScore, bar) : -1; }

int TSongSession::BarCount() { return CurrentScore ? CountBars(*CurrentScore) : 0; }

int32_t TSongSession::EndTick() const
{
    const int32_t count = PlayBuffer->EventCount();
    // This is the time of the last event; an empty buffer gives 0.
    return count > 0 ? PlayBuffer->EventAt(count - 1).Time : 0;
}

// ---- exports and outputs ----

bool TSongSession::ExportMidi(const std::string& path, std::string* error)
{
    // This writes PlayedEvents, so active practice settings, count-in and loop go into the file.
    if (WriteMidiFile(PlayedEvents(), path.c_str()))
        return true;
    if (error)
        *error = path + ": cannot be written";
    return false;
}

std::vector<TQMMidiCaptureRecord> TSongSession::CapturedMessages()
{
    const TMidiLibExtras& ext = Midi().GetLibrary().Extras();
    // Capture support is optional in the library's extras, so a missing count or read function
    // yields an empty list.
    if (!ext.CaptureCount || !ext.CaptureRead)
        return {};
    std::vector<TQMMidiCaptureRecord> records(ext.CaptureCount());
    // The vector is sized to the count first and then shrunk to the number of records the read
    // actually returned.
    records.resize(ext.CaptureRead(0, records.data(), static_cast<uint32_t>(records.size())));
    return records;
}

void TSongSession::ClearCapture()
{
    const TMidiLibExtras& ext = Midi().GetLibrary().Extras();
    if (ext.CaptureClear)
        ext.CaptureClear();
}

bool TSongSession::SetSoundSetup(const TSoundSetup& setup, std::string* reason)
{
    return Midi().ApplySoundSetup(setup, reason);
}

std::vector<TSoundOutputInfo> TSongSession::ListSoundOutputs(bool includeCapture)
{
    return Midi().ListOutputs(includeCapture);
}

bool TSongSession::UseOutput(const std::string& output, std::string* reason)
{
    TMidiManager& midi = Midi();
    int id = 0;
    // An empty name and the mapper's id both select the mapper, and they always succeed.
    if (output.empty() || (ParseDeviceId(output, id) && id == TMidiDeviceList::MapperId)) {
        midi.UseMapperPort();
        return true;
    }
    TMidiOutDeviceCaps caps;
    if (ParseDeviceId(output, id)) {
        // An id is checked against the device list only when the library is loaded.
        if (midi.HasLibrary() && !midi.Devices().GetOutDeviceCaps(id, caps)) {
            if (reason)
                *reason = "no output device " + std::to_string(id);
            return false;
        }
        midi.UsePorts(&caps.Name, 1);
        return true;
    }
    // A name is set as the port before it is looked up, so it stays in use even when no device
    // matches.
    midi.UsePorts(&output, 1);
    const int count = midi.Devices().OutDeviceCount();
    // The search starts at -1 because ParseDeviceId also accepts -1 as a device id.
    for (int i = -1; i < count; ++i)
        if (midi.Devices().GetOutDeviceCaps(i, caps) && caps.Name == output)
            return true;
    if (reason)
        *reason = "no output device " + output;
    return false;
}
