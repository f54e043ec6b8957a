/*
 * Runs the main window's client area: four plain-text label lines around a score view, and the
 * link between the user's commands and the shared song session. Play, pause, stop, zoom and info
 * go to the session. The session reports back through the listener overrides, which update the
 * view's highlight, the bar/beat text, the status text stack and the frame's clock. MIDI library
 * notices and the command line both arrive as events posted to this widget and are handled in
 * event(). StartingPlay and ClockPending carry state from the commands to the callbacks that the
 * commands trigger.
 */
#include "app/PlayerClient.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStyle>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "app/BusyCursor.h"
#include "app/PlayerApp.h"
#include "app/PlayerFrame.h"
#include "app/dialogs/PlayFailure.h"
#include "app/dialogs/PlayerSound.h"
#include "app/dialogs/SongInfoDialog.h"
#include "model/MusicScore.h"
#include "perform/MidiFileBuf.h"
#include "platform/qt/AnsiText.h"
#include "session/PlayStart.h"
#include "uikit/StaticScoreView.h"
#include "uikit/SongTextLines.h"

namespace {

// strnlen stops at the end of the fixed-size field, so a text that fills the whole array without a
// terminator is still read only up to the array's size.
QString Field(const char* text, size_t size) { return AnsiToQString(std::string_view(text, strnlen(text, size))); }

}   // namespace

TQMPlayerClient::TQMPlayerClient(TQMPlayerApp* app, QWidget* parent)
    : QWidget(parent), App(app), Session(app->Session())
{
    setObjectName(QStringLiteral("TQMPlayerClient"));
    // Before any song is open the session has no score, so the view starts on the welcome score.
    TMusicScore* shown = Session.Score() ? Session.Score() : App->WelcomeScore();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const Qt::Alignment alignments[4] = {Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                         Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignVCenter};
    for (int i = 0; i < 4; ++i) {
        auto* line = new QLabel(this);
        // The lines are named TextLine101 to TextLine104.
        line->setObjectName(QStringLiteral("TextLine%1").arg(101 + i));
        line->setAlignment(alignments[i]);
        line->setTextFormat(Qt::PlainText);   // song texts are never markup
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        line->setPalette(palette);
        Lines[i] = line;
    }
    ScoreView = new TStaticScoreView(this, ViewId, QStringLiteral("Standard"), 0, 0, 100, 100, shown, &App->Colors());
    ScoreView->SetShowNames(true);
    ScoreView->EnableCaret(true);
    layout->addWidget(Lines[0]);
    layout->addWidget(Lines[1]);
    // The stretch factor 1 gives all spare height to the score view, so the text lines keep the
    // fixed heights set in SetTextLines.
    layout->addWidget(ScoreView, 1);
    layout->addWidget(Lines[2]);
    layout->addWidget(Lines[3]);
    Session.SetListener(this);
    Session.SetNotifyTarget(Notify.Target());
    connect(ScoreView, &TStaticScoreView::FollowPlaybackChanged, this, &TQMPlayerClient::FollowPlaybackChanged);
    connect(ScoreView, &TStaticScoreView::ZoomChangedByUser, this, [this] { RememberZoom(); });
}

TQMPlayerClient::~TQMPlayerClient()
{
    StopIfPlaying();
    // The library posts no more: drop what it left in the queue.
    QCoreApplication::removePostedEvents(this);
    Session.SetListener(nullptr);
    Session.SetNotifyTarget({});
}

bool TQMPlayerClient::ShowsWelcomeScore() const { return Session.Score() == App->WelcomeScore(); }

void TQMPlayerClient::WindowCreated()
{
    App->Status().Reset();
    // An empty path opens the welcome score. The command line is handled later, from the posted
    // Init event, once the window exists.
    OpenSong();
    QCoreApplication::postEvent(this, new QEvent(TPlayerEvents::Init()));
}

// ---- opening ----

bool TQMPlayerClient::OpenSong(const QString& path)
{
    TQMPlayerBusy busy(&App->Status());
    // The session swaps its song in place, so a playing song is stopped before the new one is
    // opened.
    if (Session.IsPlaying())
        CmStop();
    const bool opened =
        path.isEmpty() ? Session.OpenScore(App->WelcomeScore()) : Session.Open(path.toLocal8Bit().toStdString());
    // On failure nothing below runs: the caption, text lines and history still describe the
    // previous song.
    if (!opened)
        return false;
    SetTextLines();
    App->SetCaption(path);
    // The welcome score (empty path) is kept out of the history and never auto-plays.
    if (!path.isEmpty())
        App->AddToHistory(path, Session.Score()->Title);
    ScoreView->setFocus(Qt::OtherFocusReason);
    if (!path.isEmpty() && App->Options().AutoPlay)
        PostPlay();
    return true;
}

void TQMPlayerClient::SetTextLines()
{
    const TClientTextHeights& heights = App->TextHeights();
    const TMusicScore* score = Session.Score();
    Lines[0]->setText(Field(score->Title, sizeof score->Title));
    Lines[1]->setText(Field(score->Author, sizeof score->Author));
    Lines[2]->setText(Field(score->Copyright1, sizeof score->Copyright1));
    Lines[3]->setText(Field(score->Copyright2, sizeof score->Copyright2));
    const QFont fonts[4] = {TextStyleFont(score->Fonts->FontOf(FontPageTitleText), heights.Title),
                            TextStyleFont(score->Fonts->FontOf(FontPageText), heights.Author),
                            TextStyleFont(score->Fonts->FontOf(FontPageSmallText), heights.Small),
                            TextStyleFont(score->Fonts->FontOf(FontPageSmallText), heights.Small)};
    // Each line is 1.3 times its text height; for example a 20-pixel title gets a 26-pixel line
    // (20 * 13 / 10).
    const int pixels[4] = {heights.Title, heights.Author, heights.Small, heights.Small};
    for (int i = 0; i < 4; ++i) {
        Lines[i]->setFont(fonts[i]);
        Lines[i]->setFixedHeight(pixels[i] * 13 / 10);
    }
    // The author line keeps ten border widths from the right edge.
    Lines[1]->setContentsMargins(0, 0, 10 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth), 0);
    for (QLabel* line : Lines)
        line->update();
}

// ---- commands ----

void TQMPlayerClient::CmInfo()
{
    TSongInfoDialog dialog(window(), *Session.Score());
    dialog.exec();
}

void TQMPlayerClient::CmZoomIn()
{
    ScoreView->ZoomBy(2);
    RememberZoom();
}

void TQMPlayerClient::CmZoomOut()
{
    ScoreView->ZoomBy(-2);
    RememberZoom();
}

void TQMPlayerClient::RememberZoom()
{
    if (Session.Score())
        Zooms.Remember(Session.Path(), ScoreView->Zoom());
}

void TQMPlayerClient::PostPlay()
{
    // Set until the queued CmPlay runs, so IsPlayPending reports a play that is on its way.
    PlayPending = true;
    QMetaObject::invokeMethod(this, &TQMPlayerClient::CmPlay, Qt::QueuedConnection);
}

void TQMPlayerClient::CmPlay()
{
    PlayPending = false;
    Session.SetAutoRepeat(App->Options().AutoRepeat);
    // The sound check only runs for a song the session can play.
    if (Session.CanPlay() && !SoundReady())
        return;
    // Any error reported while this flag is set is shown by SessionStopped as a failure to start
    // rather than a stop during play.
    StartingPlay = true;
    ScoreView->SetFollowPlayback(true);
    const int bar = ScoreView->SelectedBars().first;
    // Bar 1, or a bar whose tick is 0, plays from the start. A later selected bar with a positive
    // tick plays from that bar.
    if (bar > 1 && Session.BarTick(bar) > 0)
        Session.PlayFromBar(bar);
    else
        Session.Play();
    StartingPlay = false;
    ClockFromStart();
}

bool TQMPlayerClient::SoundReady()
{
    std::string reason;
    if (App->Sound().BeforePlay(&reason))
        return true;
    App->Messages().Show(window(),
                         TPlayFailure::Text(QString::fromLocal8Bit(reason.c_str()), App->Sound().UsesBuiltInSynth()),
                         QString::fromLatin1(TPlayFailure::Caption), TPlayerMessages::Information);
    return false;
}

void TQMPlayerClient::ClockFromStart()
{
    // The clock shows the song's time from where the play started (a bar, a resume).
    TQMPlayerFrame* frame = App->Frame();
    // A start at tick 0 needs nothing here: SessionStateChanged already started the clock at 0:00.
    if (frame && Session.IsPlaying() && Session.StartTick() > 0)
        frame->StartClockAt(MsAtTick(Session.StartTick()));
}

void TQMPlayerClient::CmPauseResume()
{
    switch (Session.State()) {
    // Pause keeps the position; the Paused state callback then replaces the status text.
    case TSessionState::Playing: Session.Pause(); break;
    case TSessionState::Paused: {
        if (!SoundReady())
            return;
        StartingPlay = true;
        Session.Resume();
        StartingPlay = false;
        ClockFromStart();
        break;
    }
    // Stopped, empty or other states fall through to a normal play.
    default: CmPlay(); break;
    }
}

void TQMPlayerClient::CmFollowPlayback() { SetFollowPlayback(true); }

void TQMPlayerClient::SetFollowPlayback(bool on)
{
    ScoreView->SetFollowPlayback(on);
    if (!on)
        return;
    // Show the play position at once.
    if (Session.State() == TSessionState::Playing || Session.State() == TSessionState::Paused)
        ScoreView->UpdatePlayHighlight(Session.Player());
}

bool TQMPlayerClient::FollowsPlayback() const { return ScoreView->FollowsPlayback(); }

uint32_t TQMPlayerClient::MsAtTick(int32_t tick) const
{
    if (tick <= 0)
        return 0;
    // The song's time less the time of what plays from the tick on.
    TMidiFileBuf rest(TSongSession::PlayBufferGrowBy);
    // Builds, in a scratch buffer, what would play from the tick on. If that cannot be built, 0 is
    // returned.
    if (!BuildPlayFrom(Session.Events(), tick, rest))
        return 0;
    const uint32_t whole = Session.Events().GetDurationMs();
    const uint32_t after = rest.GetDurationMs();
    // For example, a 120000 ms song with 45000 ms left after the tick gives 75000 ms. The
    // subtraction stops at 0 if the rest is not shorter.
    return whole > after ? whole - after : 0;
}

void TQMPlayerClient::SetBarBeat(const QString& text)
{
    // Repeated position updates with the same bar and beat emit nothing.
    if (text == BarBeat)
        return;
    BarBeat = text;
    emit BarBeatChanged(text);
}

void TQMPlayerClient::ClearPlayDisplay() { ScoreView->ClearPlayHighlight(); }

void TQMPlayerClient::CmStop()
{
    if (Session.State() == TSessionState::Playing || Session.State() == TSessionState::Paused) {
        Session.Stop();
        return;
    }
    // When nothing plays, Stop resets the devices instead; the busy status and cursor last for
    // that reset.
    TQMPlayerBusy busy(&App->Status());
    Session.ResetDevices();
    repaint();
}

void TQMPlayerClient::StopIfPlaying()
{
    if (Session.State() == TSessionState::Playing || Session.State() == TSessionState::Paused)
        CmStop();
}

// ---- play display and notifications ----

void TQMPlayerClient::UpdatePlayDisplay() { Session.UpdatePosition(); }

void TQMPlayerClient::MidiNotification(uint32_t value)
{
    Session.SetAutoRepeat(App->Options().AutoRepeat);
    // Only a song-end notice can start a repeat, so only then does a reported error count as a
    // failure to start.
    StartingPlay = value == QM_SEQ_SONG_END;   // a repeat starts again
    Session.OnLibraryNotice(value);
    StartingPlay = false;
}

// ---- what the session reports ----

void TQMPlayerClient::SessionSongChanged(TMusicScore* score)
{
    ScoreView->SetScore(score ? score : App->WelcomeScore());
    if (score) {
        const std::string& path = Session.Path();
        // The zoom is taken from the in-memory store for the path, given the score's own zoom,
        // whether the file is a MIDI file, and the view's readable zoom.
        ScoreView->SetZoom(
            Zooms.ZoomFor(path, score->Zoom, TSongSession::IsMidiFileName(path), ScoreView->ReadableZoom()));
    }
    ScoreView->HideHiddenGroups();
    ScoreView->EnableCaret(true);
    SetBarBeat({});
}

void TQMPlayerClient::SessionStateChanged(TSessionState state)
{
    // The previous state decides whether a Playing state is a resume.
    const TSessionState was = ShownState;
    ShownState = state;
    ScoreView->SetPlaybackActive(state == TSessionState::Playing || state == TSessionState::Paused);
    if (state == TSessionState::Paused) {
        // Paused takes the place of "Playing..." instead of adding a text, so the single Pop in
        // SessionStopped removes it.
        App->Status().Replace(QStringLiteral("Paused"));
        return;
    }
    if (state != TSessionState::Playing)
        return;
    // A resume takes the place of the pause's status text.
    if (was != TSessionState::Paused)
        App->Status().Push(QStringLiteral("Playing..."));
    else
        App->Status().Replace(QStringLiteral("Playing..."));
    repaint();
    if (TQMPlayerFrame* frame = App->Frame())
        frame->StartClock();
    // The start tick is known with the first position (also for a resume from
    // the desktop's media keys).
    ClockPending = true;
    // The idle processing drives the clock and highlight while playing.
    App->WakeIdle();
}

void TQMPlayerClient::SessionRepeating()
{
    TQMPlayerFrame* frame = App->Frame();
    if (frame)
        frame->ShowZero();
    ClearPlayDisplay();
    update();
    App->Status().Replace(QStringLiteral("Repeating..."));
    repaint();
    if (frame)
        frame->StartClock();
    App->WakeIdle();
}

void TQMPlayerClient::SessionPositionChanged(int32_t)
{
    // std::exchange clears the flag, so the clock is corrected only on the first position of each
    // play.
    if (std::exchange(ClockPending, false))
        ClockFromStart();
    ScoreView->UpdatePlayHighlight(Session.Player());
    int bar = 0, beat = 0;
    // The bar/beat text only changes when the view can place the play item in a bar and beat.
    if (ScoreView->State().BarAndBeat(ScoreView->State().PlayItem(), bar, beat))
        SetBarBeat(QStringLiteral("Bar %1, beat %2").arg(bar).arg(beat));
}

void TQMPlayerClient::SessionStopped(TStopReason reason, const std::string& why)
{
    if (App->Frame())
        App->Frame()->ShowZero();
    ClearPlayDisplay();
    SetBarBeat({});
    repaint();
    // Removes the one "Playing..." or "Paused" text that this play pushed.
    App->Status().Pop();
    if (reason == TStopReason::Error) {
        const QString text = QString::fromLocal8Bit(why.c_str());
        const bool synth = App->Sound().UsesBuiltInSynth();
        App->Messages().Show(window(),
                             StartingPlay ? TPlayFailure::Text(text, synth) : TPlayFailure::StoppedText(text, synth),
                             QString::fromLatin1(TPlayFailure::Caption), TPlayerMessages::Information);
    }
}

void TQMPlayerClient::ProcessCommandLine(const TCommandLine& line)
{
    if (!line.File.isEmpty()) {
        const bool opened = OpenSong(line.File);
        // With AutoPlay on, OpenSong has already posted a play. This posts one only when AutoPlay
        // is off, so the song is not started twice. The welcome score, which a failed open can
        // leave in place, is never played.
        if (line.Play && opened && !ShowsWelcomeScore() && !App->Options().AutoPlay)
            PostPlay();
    }
    if (line.Close)
        App->SetCloseRequest(true);
    ScoreView->setFocus(Qt::OtherFocusReason);
}

bool TQMPlayerClient::event(QEvent* e)
{
    if (e->type() == TPlayerEvents::MidiSeq()) {
        // Notices from the MIDI library arrive as posted events, so they are handled on this
        // widget's thread.
        MidiNotification(static_cast<TMidiSeqEvent*>(e)->Value);
        return true;
    }
    if (e->type() == TPlayerEvents::Init()) {
        ProcessCommandLine(App->CommandLine());
        return true;
    }
    return QWidget::event(e);
}
