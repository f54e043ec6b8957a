/*
 * Builds and owns the player's application object: the song session with its message bridge, the
 * settings file, the file history, the welcome score, the sound set-up, and the main window with
 * its client. The constructor prepares everything but the window. InitMainWindow then makes the
 * client and the frame, and the destructor stops playing and deletes the frame before the session.
 * A global pointer makes the latest constructed instance reachable through Instance. An idle
 * timer, started on demand by WakeIdle, updates the window while MIDI plays and carries out a
 * pending close once playing and any modal dialog are over.
 */
#include "app/PlayerApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <cstring>

#include "app/BusyCursor.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/dialogs/PlayFailure.h"
#include "app/dialogs/PlayerSound.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "render/StaffColorHandles.h"
#include "session/SongSession.h"
#include "uikit/LongTaskProgressDialog.h"

// The song session's messages and questions go to the application's message
// boxes over the main window, a long import to a progress window.
class TAppSessionUi : public TSessionUi {
public:
    TAppSessionUi(TQMPlayerApp* app, TPlayerMessages* messages) : App(app), Messages(messages) { }
    void ShowMessage(const std::string& text, const std::string& caption, TSessionIcon icon) override
    {
        // Indexed by the session icon's value: 0 gives no icon, 1 information, 2 stop.
        const TPlayerMessages::TIcon icons[] = {TPlayerMessages::NoIcon, TPlayerMessages::Information,
                                                TPlayerMessages::Stop};
        Messages->Show(App->Frame(), QString::fromLocal8Bit(text.c_str()), QString::fromLocal8Bit(caption.c_str()),
                       icons[int(icon)]);
    }
    // The window's client hears the stop with its reason and shows the
    // failure with a hint; without a client the box is shown here.
    void PlayFailed(const std::string& reason) override
    {
        // With a client the failure is the client's to show, so it is not shown twice.
        if (App->Client())
            return;
        Messages->Show(App->Frame(),
                       TPlayFailure::Text(QString::fromLocal8Bit(reason.c_str()), App->Sound().UsesBuiltInSynth()),
                       QString::fromLatin1(TPlayFailure::Caption), TPlayerMessages::Information);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override
    {
        return Messages->AskYesNo(App->Frame(), QString::fromLocal8Bit(text.c_str()),
                                  QString::fromLocal8Bit(caption.c_str()), TPlayerMessages::Question);
    }
    void SetBusy(bool busy) override { Cursor.SetBusy(busy); }
    std::unique_ptr<TLongTaskProgress> StartLongTask() override
    {
        // The caller owns the progress window through the returned pointer.
        return std::make_unique<TLongTaskProgressDialog>(App->Frame(), QString::fromLatin1(TQMPlayerApp::AppName));
    }

private:
    TQMPlayerApp* App;
    TPlayerMessages* Messages;
    TQMBusyCursor Cursor{false};
};

// The resources live in the static library: bring them in explicitly.
static void InitPlayerResources()
{
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(help);
}

namespace {

TQMPlayerApp* TheApp = nullptr;

void CopyField(char* to, size_t size, const char* text)
{
    // Copies at most size-1 characters and always ends the field with a zero, so a long text is
    // cut short.
    std::strncpy(to, text, size - 1);
    to[size - 1] = 0;
}

}   // namespace

TQMPlayerApp* TQMPlayerApp::Instance() { return TheApp; }

TMidiManager& TQMPlayerApp::Midi() { return Song->Midi(); }

TScoreMidiPlayer& TQMPlayerApp::Player() { return Song->Player(); }

std::string TQMPlayerApp::DefaultMidiLibrary()
{
    // Search order is the library beside the program, then the build-tree copy when one is
    // configured, else the bare file name.
    const std::string besideProgram = ExecutableFolder() + "/" + QM_MIDILIB_FILE_NAME;
    if (QFileInfo::exists(QString::fromLocal8Bit(besideProgram.c_str())))
        return besideProgram;
#ifdef QM_MIDILIB_BUILD_FILE
    if (QFileInfo::exists(QStringLiteral(QM_MIDILIB_BUILD_FILE)))
        return QM_MIDILIB_BUILD_FILE;
#endif
    return QM_MIDILIB_FILE_NAME;
}

TClientTextHeights TQMPlayerApp::TextHeightsFor(int screenHeight)
{
    return TClientTextHeights::FromScreenHeight(screenHeight);
}

std::unique_ptr<TMusicScore> TQMPlayerApp::MakeWelcomeScore()
{
    auto score = std::make_unique<TMusicScore>();
    score->AddStaff(new TMusicStaff);
    CopyField(score->Title, sizeof score->Title, "Quavermark Player");
    CopyField(score->Author, sizeof score->Author, "by the QMPlayer developers");
    score->Fonts->FontOf(FontPageTitleText).Set("Times New Roman", 24, FontBold | FontItalic, 0);
    score->Fonts->FontOf(FontPageText).Set("Times New Roman", 24, FontItalic, 0);
    return score;
}

TQMPlayerApp::TQMPlayerApp(const TQMPlayerAppConfig& config)
    : SettingsFile(config.SettingsPath), MessageBoxes(config.Messages ? config.Messages : &OwnMessages)
{
    TheApp = this;
    InitPlayerResources();
    // The session UI must exist before the session, which is given its pointer.
    SessionUi = std::make_unique<TAppSessionUi>(this, MessageBoxes);
    Song = std::make_unique<TSongSession>(SessionUi.get());
    Song->SetMidiLibrary(config.MidiLibrary.empty() ? DefaultMidiLibrary() : config.MidiLibrary);
    // The library is loaded at start, and a missing one reported then.
    Song->Midi();
    ColorSet = std::make_unique<TStaffColorHandles>();
    int height = config.ScreenHeight;
    if (height <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, the text heights are sized for a 768-pixel screen.
        height = screen ? screen->geometry().height() : 768;
    }
    Heights = TextHeightsFor(height);
    FileHistory.Clear();
    Welcome = MakeWelcomeScore();
    PlayOptions = TPlayerOptions{};
    // The sound set-up takes the session and the settings file, both built above.
    SoundSetup = std::make_unique<TPlayerSound>(*Song, SettingsFile);
    SoundSetup->Load(config.OutputDevice);
    // Instance initialisation.
    SettingsFile.ReadOptions(PlayOptions);

    IdleTimer.setInterval(IdleIntervalMs);
    connect(&IdleTimer, &QTimer::timeout, this, &TQMPlayerApp::IdleAction);
}

TQMPlayerApp::~TQMPlayerApp()
{
    IdleTimer.stop();
    if (PlayerClient)
        PlayerClient->StopIfPlaying();
    // The client goes with the frame; neither is reached while they go.
    TQMPlayerFrame* frame = MainFrame;
    MainFrame = nullptr;
    PlayerClient = nullptr;
    delete frame;
    Song.reset();
    ColorSet.reset();
    if (TheApp == this)
        TheApp = nullptr;
}

void TQMPlayerApp::InitMainWindow(const TCommandLine& commandLine)
{
    Arguments = commandLine;
    // The client is made first because the frame is given it, and WindowCreated runs only once the
    // frame exists.
    PlayerClient = new TQMPlayerClient(this);
    MainFrame = new TQMPlayerFrame(this, PlayerClient, QString::fromLatin1(AppName));
    PlayerClient->WindowCreated();
}

void TQMPlayerApp::Terminate() { SettingsFile.WriteOptions(PlayOptions); }

QString TQMPlayerApp::CaptionFor(const QString& path)
{
    const QString name = path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).completeBaseName();
    // For example, "/songs/a.waltz.mid" gives "a.waltz - " followed by AppName, and an empty path
    // gives "Untitled".
    return QStringLiteral("%1 - %2").arg(name, QString::fromLatin1(AppName));
}

void TQMPlayerApp::SetCaption(const QString& path)
{
    if (!MainFrame)
        return;
    MainFrame->setWindowTitle(CaptionFor(path));
    MainFrame->ResetTimeDisplay(Song->PlayedTotalMs());
    MainFrame->SongShown(path);
}

void TQMPlayerApp::SetCloseRequest(bool on)
{
    CloseRequested = on;
    if (on)
        WakeIdle();
}

void TQMPlayerApp::WakeIdle()
{
    // Starting an active timer would restart its interval, so it is started only when stopped.
    if (!IdleTimer.isActive())
        IdleTimer.start();
}

void TQMPlayerApp::IdleAction()
{
    // While MIDI plays, the timer keeps running and only refreshes the window.
    if (Song->Midi().IsPlaying()) {
        if (MainFrame)
            MainFrame->UpdatePlay();
        return;
    }
    // Nothing plays: the client may still be about to start or to stop.
    const bool clientBusy = PlayerClient && (PlayerClient->IsPlaying() || PlayerClient->IsPlayPending());
    if (CloseRequested) {
        // The close waits while the client is playing or about to play and while a modal dialog is
        // open; the timer keeps ticking meanwhile.
        if (clientBusy || QApplication::activeModalWidget())
            return;
        IdleTimer.stop();
        if (MainFrame)
            QMetaObject::invokeMethod(MainFrame, "CmExit", Qt::QueuedConnection);
        return;
    }
    // With no close pending, the timer stops once the client is idle, and WakeIdle starts it
    // again.
    if (!clientBusy)
        IdleTimer.stop();
}
