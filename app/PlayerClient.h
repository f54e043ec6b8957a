// The client window of the main frame: the song's title, author and
// copyright lines around the score view. A view of the application's song
// session: it hands the commands and the MIDI library's notifications to the
// session and shows what the session reports.
#pragma once

#include <QString>
#include <QWidget>
#include <utility>
#include <memory>

#include "app/CommandLine.h"
#include "app/QtMidiNotifyTarget.h"
#include "session/SongSession.h"
#include "uikit/ZoomChoice.h"

class QLabel;
class TMidiFileBuf;
class TMusicScore;
class TQMPlayerApp;
class TStaticScoreView;

class TQMPlayerClient : public QWidget, private TSessionListener {
    Q_OBJECT

public:
    static constexpr int ViewId = 200;

    explicit TQMPlayerClient(TQMPlayerApp* app, QWidget* parent = nullptr);
    ~TQMPlayerClient() override;

    // After the window exists: "Ready", the welcome score, then the
    // command-line event posted to itself.
    void WindowCreated();

    // Opens a song file, a MIDI file, or the welcome score for an empty
    // path. True when the song came up; on failure the previous song stays.
    bool OpenSong(const QString& path = {});
    // The song position from the library, the score player moved there and
    // the view's play highlight redrawn when it changed.
    void UpdatePlayDisplay();
    void ProcessCommandLine(const TCommandLine& line);
    // Stops a playback of this client (program end).
    void StopIfPlaying();
    // Posts the Play command to this window.
    void PostPlay();

    bool IsPlaying() const { return Session.IsPlaying(); }
    bool IsPaused() const { return Session.State() == TSessionState::Paused; }
    // "Bar 12, beat 3" at the play position while a song plays or is
    // paused; empty otherwise. BarBeatChanged tells each change.
    QString BarBeatText() const { return BarBeat; }
    // The view follows the play position (View > Follow Playback).
    bool FollowsPlayback() const;
    void SetFollowPlayback(bool on);
    // Play time in milliseconds at a tick of the song.
    uint32_t MsAtTick(int32_t tick) const;
    bool IsPlayPending() const { return PlayPending; }
    TMusicScore* CurrentScore() const { return Session.Score(); }
    bool ShowsWelcomeScore() const;
    TStaticScoreView* View() const { return ScoreView; }
    TMidiFileBuf& PlayBuffer() { return Session.Events(); }
    QLabel* TitleLine() const { return Lines[0]; }
    QLabel* AuthorLine() const { return Lines[1]; }
    QLabel* Copyright1Line() const { return Lines[2]; }
    QLabel* Copyright2Line() const { return Lines[3]; }

public slots:
    void CmInfo();
    void CmZoomIn();
    void CmZoomOut();
    // Play: from the first selected bar when bars are selected.
    void CmPlay();
    void CmStop();
    // Space: pauses a playing song, resumes a paused one, else plays.
    void CmPauseResume();
    // The view follows the play position again.
    void CmFollowPlayback();

signals:
    void BarBeatChanged(const QString& text);
    void FollowPlaybackChanged(bool on);

protected:
    bool event(QEvent* event) override;

private:
    void RememberZoom();
    void SetTextLines();
    void SetBarBeat(const QString& text);
    // The sound set-up checks before a play; false, with the reason shown, when it cannot play.
    bool SoundReady();
    void ClockFromStart();
    // The sound stopped or starts again: the highlight goes.
    void ClearPlayDisplay();
    void MidiNotification(uint32_t value);

    // What the session reports.
    void SessionStateChanged(TSessionState state) override;
    void SessionPositionChanged(int32_t tick) override;
    void SessionStopped(TStopReason reason, const std::string& why) override;
    void SessionRepeating() override;
    void SessionSongChanged(TMusicScore* score) override;

    TQMPlayerApp* App;
    TSongSession& Session;
    TZoomMemory Zooms;   // the user's zoom per file while the program runs
    QLabel* Lines[4] = {};
    TStaticScoreView* ScoreView = nullptr;
    bool PlayPending = false;
    TSessionState ShownState = TSessionState::Empty;
    bool StartingPlay = false;   // inside a Play or a repeat's new start
    QString BarBeat;
    bool ClockPending = false;   // the clock waits for the play's start tick
    TQtMidiNotifyTarget Notify{this};
};
