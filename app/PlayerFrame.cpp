/*
 * Builds the main window around the client: menus, a toolbar and a status bar with a text label, a
 * bar/beat field and a play clock. It carries out the window-level commands (open, history,
 * export, options, help) and the settings it keeps: geometry, status bar visibility, last folder
 * and zoom per file. Actions are made by MakeAction with the object name cm<id> and found again by
 * Action(id), so BuildMenus must run before BuildToolbar and DescribeForAccessibility. Hint texts
 * come from one table, and each splits into a status tip and a tool tip. The clock counts
 * steady-clock milliseconds from ElapsedStart, set by StartClock or StartClockAt; each UpdatePlay
 * call redraws it and asks the client to refresh the play display.
 */
#include "app/PlayerFrame.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <chrono>

#include "app/BusyCursor.h"
#include "app/PlayerApp.h"
#include "app/PlayerClient.h"
#include "app/PracticeControls.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/FileHistoryDialog.h"
#include "app/dialogs/HelpWindow.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/dialogs/PlayerSound.h"
#include "app/dialogs/SessionSoundSource.h"
#include "app/dialogs/ToolbarListDialog.h"
#include "app/MixerLauncher.h"
#include "app/SongExport.h"
#include "session/SongSession.h"
#include "uikit/LongTaskProgressDialog.h"
#include "uikit/StaticScoreView.h"
#include "model/MusicScore.h"
#include "musicxml/MusicXmlExport.h"

namespace {

struct THint {
    int Id;
    const char* Text;
};

// Each text holds the status tip before the separator and the tool tip after it. A text with no
// separator serves as both.
const THint Hints[] = {
    {101, "File operations"},
    {102, "Open another song\nOpen another song (Ctrl+O)"},
    {103, "Show information about the song\nInformation from the author (Ctrl+I)"},
    {104, "Quit the program\nQuit (Ctrl+Q)"},
    {105, "View a list of recently open songs\tFile History"},
    {116, "Save the song's play data as a Standard MIDI File\nExport MIDI"},
    {117, "Render the song with the built-in synthesizer into a WAV sound file\nExport WAV"},
    {118, "Save a picture of the whole band of staves as PNG\nExport PNG Picture"},
    {119, "Save a picture of the whole band of staves as SVG\nExport SVG Picture"},
    {120, "View options"},
    {121, "Zoom in on the score\nZoom In (+)"},
    {122, "Zoom out of the score\nZoom Out (-)"},
    {130, "Tools"},
    {131, "Play the song\nStart Play (F5)"},
    {132, "Stop playing the song or send all notes off when not playing\nStop Play (Esc)"},
    {133, "Open the desktop's sound settings (the mixer)\nSound Settings"},
    {134, "Options"},
    {140, "Help commands"},
    {141, "Open help contents"},
    {142, "About this program"},
    {32040, "Show and hide the status bar"},
    {20304, "Enable/disable toolbars"},
};

// Where the two parts of a hint meet: a line feed (one text uses a tab).
int HintSplit(const QString& text)
{
    // A line feed is looked for first; -1 comes back when the text has neither separator.
    const int lf = int(text.indexOf(u'\n'));
    return lf >= 0 ? lf : int(text.indexOf(u'\t'));
}

}   // namespace

QString TQMPlayerFrame::HintText(int id)
{
    for (const THint& h : Hints)
        if (h.Id == id)
            return QString::fromLatin1(h.Text);
    // An id not in the table gives an empty text, so its action has an empty status tip and tool
    // tip.
    return {};
}

QString TQMPlayerFrame::StatusHint(int id)
{
    const QString text = HintText(id);
    const int split = HintSplit(text);
    // For id 102 this gives "Open another song". For id 105 the cut is at the tab, giving "View a
    // list of recently open songs".
    return split < 0 ? text : text.left(split);
}

QString TQMPlayerFrame::ToolTipHint(int id)
{
    const QString text = HintText(id);
    const int split = HintSplit(text);
    // For id 102 this gives "Open another song (Ctrl+O)", and for id 105 "File History"; the
    // character at the split is skipped.
    return split < 0 ? text : text.mid(split + 1);
}

QString TQMPlayerFrame::FormatTime(uint32_t ms)
{
    // For example, 3725000 ms gives 1 hour, 2 minutes and 5 seconds, shown as "1:02:05". 65000 ms
    // has no hours and shows as "1:05".
    const uint32_t hours = ms / 3600000;
    const uint32_t minutes = (ms % 3600000) / 60000;
    const uint32_t seconds = (ms % 60000) / 1000;
    if (hours == 0)
        return QString::asprintf("%u:%02u", minutes, seconds);
    return QString::asprintf("%u:%u:%02u", hours, minutes, seconds);
}

QString TQMPlayerFrame::OpenFilter()
{
    return QStringLiteral("Song Files (*.QMS *.MID *.RMI *.KAR *.qms *.mid *.rmi *.kar)");
}

// Lower case: the file system tells the cases apart and the songs are
// named in lower case.
QString TQMPlayerFrame::OpenDefaultSuffix() { return QStringLiteral("qms"); }

TQMPlayerFrame::TQMPlayerFrame(TQMPlayerApp* app, TQMPlayerClient* client, const QString& caption)
    : App(app), PlayerClient(client)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(caption);
    setWindowIcon(QIcon(QStringLiteral(":/icons/qmplayer.svg")));
    setCentralWidget(client);
    BuildMenus();
    BuildStatusBar();
    // The practice controls are given this window as parent; nothing here keeps a pointer to them.
    new TPracticeControls(this, App->Session(), App->Settings().FilePath());
    BuildToolbar();
    // The time field starts empty; the first text set with always true fills it.
    ShownText.clear();
    setAcceptDrops(true);
    DescribeForAccessibility();
    // Menus, toolbar, title lines, one staff and the status bar stay usable.
    const int lines = client->sizeHint().height() - client->View()->sizeHint().height();
    client->View()->setMinimumHeight(MinimumScoreHeight);
    // The window cannot shrink below the menu bar's width, nor below the height of menu bar,
    // toolbar, text lines, one staff's minimum and status bar.
    setMinimumSize(std::max(MinimumWidth, menuBar()->sizeHint().width()),
                   menuBar()->sizeHint().height() + Tools->sizeHint().height() + std::max(lines, 0) +
                       MinimumScoreHeight + statusBar()->sizeHint().height());

    // The status text stack shows its texts through this label. The null check covers texts pushed
    // before BuildStatusBar has made it.
    App->Status().SetShowFunction([this](const QString& text) {
        if (StatusLabel)
            StatusLabel->setText(text);
    });

    // Window set-up: the status bar as it was left.
    if (!App->Settings().ReadShowStatusBar())
        QMetaObject::invokeMethod(
            this, [this] { Action(CmStatusBarId)->trigger(); }, Qt::QueuedConnection);
}

// Clears the show function so the status stack no longer calls into this destroyed window.
TQMPlayerFrame::~TQMPlayerFrame() { App->Status().SetShowFunction({}); }

QAction* TQMPlayerFrame::MakeAction(int id, const QString& text, const QString& icon)
{
    auto* action = new QAction(text, this);
    // The object name cm<id> is how Action(id) finds the action again; the id also goes into the
    // action's data.
    action->setObjectName(QStringLiteral("cm%1").arg(id));
    action->setData(id);
    action->setStatusTip(StatusHint(id));
    action->setToolTip(ToolTipHint(id));
    if (!icon.isEmpty())
        action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    // Added to the window itself, so its shortcut works there even when no menu or toolbar shows
    // it.
    addAction(action);
    return action;
}

// Returns null for an id that MakeAction never created.
QAction* TQMPlayerFrame::Action(int id) const { return findChild<QAction*>(QStringLiteral("cm%1").arg(id)); }

void TQMPlayerFrame::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu = file;
    file->menuAction()->setStatusTip(StatusHint(CmFileMenu));
    QAction* open = MakeAction(CmOpenId, QStringLiteral("&Open..."), QStringLiteral("open"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(open, &QAction::triggered, this, &TQMPlayerFrame::CmOpen);
    file->addAction(open);
    QAction* info = MakeAction(CmInfoId, QStringLiteral("&Info..."), QStringLiteral("info"));
    info->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    connect(info, &QAction::triggered, PlayerClient, &TQMPlayerClient::CmInfo);
    file->addAction(info);
    file->addSeparator();
    // The recent files, most recent first; hidden while free.
    for (int i = 0; i < THistoryEntry::Count; ++i) {
        // Placeholders for the history. RefreshRecentFiles fills the text, path and visibility
        // each time the File menu opens.
        QAction* recent = MakeAction(CmRecentFirstId + i, QStringLiteral("Recent file %1").arg(i + 1));
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, [this, recent] {
            const QString path = recent->data().toString();
            // A free entry has an empty path and opens nothing.
            if (!path.isEmpty())
                OpenByUser(path);
        });
        file->addAction(recent);
    }
    RecentEnd = file->addSeparator();
    QAction* history = MakeAction(CmHistoryId, QStringLiteral("&History..."));
    connect(history, &QAction::triggered, this, &TQMPlayerFrame::CmHistory);
    file->addAction(history);
    QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
    exportMenu->menuAction()->setObjectName(QStringLiteral("cmExportMenu"));
    exportMenu->menuAction()->setStatusTip(QStringLiteral("Save the song in another format"));
    const struct {
        int Id;
        const char* Text;
        TExportKind Kind;
    } exports[] = {{CmExportMidiId, "&MIDI...", TExportKind::Midi},
                   {CmExportWavId, "&WAV...", TExportKind::Wav},
                   {CmExportPngId, "&PNG Picture...", TExportKind::Png},
                   {CmExportSvgId, "&SVG Picture...", TExportKind::Svg}};
    for (const auto& e : exports) {
        QAction* a = MakeAction(e.Id, QString::fromLatin1(e.Text));
        const TExportKind kind = e.Kind;
        connect(a, &QAction::triggered, this, [this, kind] { CmExport(kind); });
        exportMenu->addAction(a);
    }
    // Made directly in the menu, so this action has no cm<id> name and no hint-table texts.
    QAction* musicXml = exportMenu->addAction(QStringLiteral("Music&XML..."));
    musicXml->setObjectName(QStringLiteral("cmExportMusicXml"));
    musicXml->setStatusTip(QStringLiteral("Saves the score as a MusicXML file for other notation programs"));
    musicXml->setToolTip(QStringLiteral("Export MusicXML"));
    connect(musicXml, &QAction::triggered, this, &TQMPlayerFrame::CmExportMusicXml);
    file->addSeparator();
    QAction* exit = MakeAction(CmExitId, QStringLiteral("E&xit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // Ctrl+Q works from any window of the application, not only from this one.
    exit->setShortcutContext(Qt::ApplicationShortcut);
    connect(exit, &QAction::triggered, this, &TQMPlayerFrame::CmExit);
    file->addAction(exit);
    connect(file, &QMenu::aboutToShow, this, &TQMPlayerFrame::RefreshRecentFiles);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->menuAction()->setStatusTip(StatusHint(CmViewMenu));
    QAction* zoomIn = MakeAction(CmZoomInId, QStringLiteral("Zoom &In"), QStringLiteral("zoomin"));
    zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::ALT | Qt::Key_Plus),
                          QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), QKeySequence(Qt::SHIFT | Qt::Key_Plus)});
    // Qt calls slots in the order they were connected. The client changes the zoom first, then
    // SaveZoom writes the new value.
    connect(zoomIn, &QAction::triggered, PlayerClient, &TQMPlayerClient::CmZoomIn);
    connect(zoomIn, &QAction::triggered, this, &TQMPlayerFrame::SaveZoom);
    view->addAction(zoomIn);
    QAction* zoomOut = MakeAction(CmZoomOutId, QStringLiteral("Zoom &Out"), QStringLiteral("zoomout"));
    zoomOut->setShortcuts({QKeySequence(Qt::Key_Minus), QKeySequence(Qt::ALT | Qt::Key_Minus),
                           QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)});
    connect(zoomOut, &QAction::triggered, PlayerClient, &TQMPlayerClient::CmZoomOut);
    connect(zoomOut, &QAction::triggered, this, &TQMPlayerFrame::SaveZoom);
    view->addAction(zoomOut);
    // Ctrl+wheel and pinch zoom are remembered as well.
    connect(PlayerClient->View(), &TStaticScoreView::ZoomChangedByUser, this, &TQMPlayerFrame::SaveZoom);
    view->addSeparator();
    QAction* statusBarAction = MakeAction(CmStatusBarId, QStringLiteral("&Status Bar"));
    statusBarAction->setCheckable(true);
    // Starts checked to match the status bar, which is visible when built. The constructor may
    // uncheck it from the saved setting.
    statusBarAction->setChecked(true);
    connect(statusBarAction, &QAction::toggled, this, &TQMPlayerFrame::CmStatusBar);
    view->addAction(statusBarAction);
    QAction* toolbars = MakeAction(CmToolbarsId, QStringLiteral("&Toolbars..."));
    connect(toolbars, &QAction::triggered, this, &TQMPlayerFrame::CmToolbars);
    view->addAction(toolbars);
    // The view follows the play position until the user scrolls away.
    auto* follow = new QAction(QStringLiteral("&Follow Playback"), this);
    follow->setObjectName(QStringLiteral("cmFollowPlayback"));
    follow->setCheckable(true);
    follow->setChecked(PlayerClient->FollowsPlayback());
    follow->setStatusTip(QStringLiteral("Keep the play position in view while the song plays"));
    addAction(follow);
    // Triggering passes the new checked state. The view's own change flows back through
    // FollowPlaybackChanged, and setChecked does not trigger the action again.
    connect(follow, &QAction::triggered, PlayerClient, &TQMPlayerClient::SetFollowPlayback);
    connect(PlayerClient, &TQMPlayerClient::FollowPlaybackChanged, follow, &QAction::setChecked);
    view->addAction(follow);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->menuAction()->setStatusTip(StatusHint(CmToolsMenu));
    QAction* play = MakeAction(CmPlayId, QStringLiteral("&Play"), QStringLiteral("play"));
    play->setShortcut(QKeySequence(Qt::Key_F5));
    connect(play, &QAction::triggered, PlayerClient, &TQMPlayerClient::CmPlay);
    tools->addAction(play);
    QAction* stop = MakeAction(CmStopId, QStringLiteral("&Stop"), QStringLiteral("stop"));
    // F6 and Escape both stop. When nothing plays, stop resets the devices instead.
    stop->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(Qt::Key_Escape)});
    connect(stop, &QAction::triggered, PlayerClient, &TQMPlayerClient::CmStop);
    tools->addAction(stop);
    // Space pauses and resumes.
    auto* pause = new QAction(QStringLiteral("P&ause/Resume"), this);
    pause->setObjectName(QStringLiteral("cmPauseResume"));
    pause->setShortcut(QKeySequence(Qt::Key_Space));
    pause->setStatusTip(QStringLiteral("Pause the song, or go on from where it was paused"));
    addAction(pause);
    connect(pause, &QAction::triggered, PlayerClient, &TQMPlayerClient::CmPauseResume);
    tools->addAction(pause);
    tools->addSeparator();
    QAction* volume = MakeAction(CmVolumeId, QStringLiteral("Sound &Settings"), QStringLiteral("volume"));
    connect(volume, &QAction::triggered, this, &TQMPlayerFrame::CmSoundSettings);
    tools->addAction(volume);
    tools->addSeparator();
    QAction* options = MakeAction(CmOptionsId, QStringLiteral("&Options..."));
    connect(options, &QAction::triggered, this, &TQMPlayerFrame::CmOptions);
    tools->addAction(options);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->menuAction()->setStatusTip(StatusHint(CmHelpMenu));
    QAction* helpAction = MakeAction(CmHelpId, QStringLiteral("&Help..."));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpAction, &QAction::triggered, this, &TQMPlayerFrame::CmHelp);
    help->addAction(helpAction);
    help->addSeparator();
    QAction* about = MakeAction(CmAboutId, QStringLiteral("&About..."));
    connect(about, &QAction::triggered, this, &TQMPlayerFrame::CmAbout);
    help->addAction(about);
}

void TQMPlayerFrame::BuildToolbar()
{
    Tools = new QToolBar(QStringLiteral("Tools"), this);
    Tools->setObjectName(QStringLiteral("Tools"));
    Tools->setMovable(true);
    Tools->setFloatable(true);
    Tools->setIconSize(QSize(24, 24));
    // Takes the actions made in BuildMenus, so their tips, icons and slots are shared with the
    // menus.
    Tools->addAction(Action(CmOpenId));
    Tools->addAction(Action(CmInfoId));
    Tools->addSeparator();
    Tools->addAction(Action(CmZoomInId));
    Tools->addAction(Action(CmZoomOutId));
    Tools->addSeparator();
    Tools->addAction(Action(CmPlayId));
    Tools->addAction(Action(CmStopId));
    Tools->addSeparator();
    Tools->addAction(Action(CmVolumeId));
    addToolBar(Qt::TopToolBarArea, Tools);
}

void TQMPlayerFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    QFont small = bar->font();
    small.setPointSize(8);
    bar->setFont(small);
    StatusLabel = new QLabel(bar);
    StatusLabel->setObjectName(QStringLiteral("StatusText"));
    StatusLabel->setTextFormat(Qt::PlainText);
    // The stretch factor 1 lets the status text take all the width left by the two permanent
    // fields.
    bar->addWidget(StatusLabel, 1);
    TimeField = new QLabel(bar);
    TimeField->setObjectName(QStringLiteral("TimeField"));
    TimeField->setAlignment(Qt::AlignCenter);
    TimeField->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TimeField->setFont(small);
    const QFontMetrics metrics(small);
    // Wide enough for TimeFieldChars digit widths plus 8 pixels.
    TimeField->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('0')) * TimeFieldChars + 8);
    BarBeatField = new QLabel(bar);
    BarBeatField->setObjectName(QStringLiteral("BarBeatField"));
    BarBeatField->setFont(small);
    connect(PlayerClient, &TQMPlayerClient::BarBeatChanged, BarBeatField, &QLabel::setText);
    // Permanent widgets keep their order, so the bar/beat field sits left of the time field at the
    // right end.
    bar->addPermanentWidget(BarBeatField);
    bar->addPermanentWidget(TimeField);
}

// ---- time display ----

int64_t TQMPlayerFrame::NowMs()
{
    using namespace std::chrono;
    // A steady clock, so changes to the system time do not move the play clock.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TQMPlayerFrame::SetTimeText(const QString& text, bool always)
{
    // UpdatePlay passes false because it runs on every idle round, while the shown text changes
    // only once a second.
    if (!always && text == ShownText)
        return;
    ShownText = text.left(31);
    TimeField->setText(ShownText);
}

void TQMPlayerFrame::ResetTimeDisplay(uint32_t totalMs)
{
    // 600 ms is added before formatting. For example, a 59500 ms song becomes 60100 ms and shows
    // as "1:00", not "0:59".
    TotalMs = totalMs + 600;
    TotalText = FormatTime(TotalMs);
    SetTimeText(QStringLiteral("0:00 / %1").arg(TotalText), true);
}

void TQMPlayerFrame::StartClock()
{
    ElapsedStart = NowMs();
    SetTimeText(QStringLiteral("0:00 / %1").arg(TotalText), true);
}

void TQMPlayerFrame::StartClockAt(uint32_t ms)
{
    // Back-dates the start so that UpdatePlay's elapsed time continues from ms. For example, 75000
    // ms makes it show "1:15" at once.
    ElapsedStart = NowMs() - int64_t(ms);
    SetTimeText(QStringLiteral("%1 / %2").arg(FormatTime(ms), TotalText), true);
}

void TQMPlayerFrame::ShowZero() { SetTimeText(QStringLiteral("0:00 / %1").arg(TotalText), true); }

void TQMPlayerFrame::UpdatePlay()
{
    int64_t elapsed = NowMs() - ElapsedStart;
    // The elapsed time is clamped between 0 and the padded total, so the clock never runs past the
    // shown length.
    if (elapsed < 0)
        elapsed = 0;
    if (elapsed > TotalMs)
        elapsed = TotalMs;
    SetTimeText(QStringLiteral("%1 / %2").arg(FormatTime(uint32_t(elapsed)), TotalText), false);
    PlayerClient->UpdatePlayDisplay();
}

QString TQMPlayerFrame::TimeText() const { return TimeField->text(); }

QString TQMPlayerFrame::StatusText() const { return StatusLabel->text(); }

// ---- commands ----

void TQMPlayerFrame::OpenByUser(const QString& path)
{
    // A file opened by the user cancels a close that the command line asked for.
    App->SetCloseRequest(false);
    PlayerClient->OpenSong(path);
}

void TQMPlayerFrame::CmOpen()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(OpenFilter());
    dialog.setDefaultSuffix(OpenDefaultSuffix());
    dialog.setDirectory(StartFolder());
    // An empty selection, so the dialog offers no earlier file name.
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    RememberFolder(dialog.selectedFiles().first());
    OpenByUser(dialog.selectedFiles().first());
}

void TQMPlayerFrame::CmHistory()
{
    TFileHistory& history = App->History();
    TFileHistoryDialog dialog(
        this, history.Entries(), [&history] { history.Load(); }, [&history] { history.Save(); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int index = dialog.SelectedIndex();
    // The dialog's index is checked against the history size and for a free entry before it is
    // used.
    if (index < 0 || index >= THistoryEntry::Count || history.At(index).IsFree())
        return;
    OpenByUser(QString::fromLocal8Bit(history.At(index).Name));
}

void TQMPlayerFrame::CmExportMusicXml() { CmExport(TExportKind::MusicXml); }

void TQMPlayerFrame::CmExport(TExportKind kind)
{
    const TExportFormat& format = ExportFormatOf(kind);
    const QString title = QString::fromLatin1(format.Title);
    const TMusicScore* score = PlayerClient->CurrentScore();
    // Nothing is exported from the welcome score.
    if (!score || PlayerClient->ShowsWelcomeScore()) {
        App->Messages().Show(this, QStringLiteral("Open a song first; then it can be exported."), title,
                             TPlayerMessages::Information);
        return;
    }
    const QString songPath = QString::fromLocal8Bit(App->Session().Path().c_str());
    const QString name = SuggestedExportName(songPath, QString::fromLatin1(score->Title), kind);
    // The suggested name, built from the song's path and title, is placed in the start folder.
    const QString path = QFileDialog::getSaveFileName(this, title, QDir(StartFolder()).filePath(name),
                                                      QString::fromLatin1(format.Filter));
    if (path.isEmpty())
        return;
    RememberFolder(path);
    ExportTo(kind, path);
}

bool TQMPlayerFrame::ExportTo(TExportKind kind, const QString& path)
{
    const TExportFormat& format = ExportFormatOf(kind);
    const QString title = QString::fromLatin1(format.Title);
    QString error;
    bool ok = false;
    if (kind == TExportKind::Wav) {
        // The render reads the play buffer that a playing song is fed from.
        PlayerClient->StopIfPlaying();
        TLongTaskProgressDialog progress(this, title);
        progress.SetText(qPrintable(QStringLiteral("Rendering %1").arg(QFileInfo(path).fileName())));
        progress.SetTotal(1000);
        // An optional hook that gets the progress dialog before the render starts.
        if (ProgressHook)
            ProgressHook(progress);
        ok = ExportSong(
            App->Session(), kind, path, App->TextHeights(),
            [&progress](double fraction) {
                // The fraction is scaled to the dialog's 1000 steps, and only the increase is
                // stepped. For example, 0.25 after 0.20 steps 50. A smaller fraction moves
                // nothing.
                const int step = int(fraction * 1000);
                if (step > progress.GetStep())
                    progress.Step(step - progress.GetStep());
                // Returning false asks the export to stop.
                return !progress.IsCancelRequested();
            },
            &error);
    } else {
        TQMPlayerBusy busy(&App->Status());
        ok = ExportSong(App->Session(), kind, path, App->TextHeights(), {}, &error);
    }
    if (ok) {
        statusBar()->showMessage(QStringLiteral("Exported %1").arg(QFileInfo(path).fileName()), 4000);
        return true;
    }
    // A cancel by the user ends quietly, with no warning box.
    if (error == QStringLiteral("The export was cancelled."))
        return false;
    App->Messages().Show(this, QStringLiteral("%1 could not be written.\n\n%2").arg(path, error), title,
                         TPlayerMessages::Warning);
    return false;
}

void TQMPlayerFrame::CmSoundSettings()
{
    // When no mixer program can be started, a message says how to get one.
    if (TMixerLauncher::Launch())
        return;
    App->Messages().Show(this,
                         QStringLiteral("No sound settings program was found.\n\nInstall one, for example "
                                        "pavucontrol (PulseAudio Volume Control), or open the sound settings of "
                                        "your desktop."),
                         QStringLiteral("Sound Settings"), TPlayerMessages::Information);
}

void TQMPlayerFrame::CmOptions()
{
    TSessionSoundSource source(App->Session(), App->Sound().OutputOverride());
    // The sound options are edited in a copy and applied only when the dialog is accepted.
    TSoundOptions sound = App->Sound().Options();
    TOptionsDialog dialog(this, App->Options(), sound, source);
    if (dialog.exec() == QDialog::Accepted)
        App->Sound().Change(sound);
}

void TQMPlayerFrame::CmToolbars()
{
    TToolbarListDialog dialog(this, {Tools});
    dialog.exec();
}

void TQMPlayerFrame::CmHelp() { THelpWindow::ShowContents(this); }

void TQMPlayerFrame::CmAbout()
{
    TAboutDialog dialog(this);
    dialog.exec();
}

void TQMPlayerFrame::CmStatusBar(bool shown)
{
    statusBar()->setVisible(shown);
    // Saves the bar's visibility so that the next start restores it.
    App->Settings().WriteShowStatusBar(!statusBar()->isHidden());
}

void TQMPlayerFrame::CmExit() { close(); }

// ---- window events ----

void TQMPlayerFrame::closeEvent(QCloseEvent* event)
{
    // Stops the playback, saves the geometry and toolbar state, then closes the help window before
    // the window closes.
    PlayerClient->StopIfPlaying();
    SaveWindow();
    THelpWindow::Quit();
    event->accept();
}

void TQMPlayerFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any list of URLs is accepted here; dropEvent and OpenDropped check that the first is a local
    // file.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

bool TQMPlayerFrame::OpenDropped(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    // Only the first URL is opened; the others are ignored.
    OpenByUser(urls.first().toLocalFile());
    return true;
}

void TQMPlayerFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
        OpenDropped(urls);
    }
}

// ---- remembered state ----

bool TQMPlayerFrame::RestoreWindow()
{
    const QByteArray geometry = App->Settings().ReadWindowGeometry();
    // Without stored geometry, or when it cannot be applied, the toolbar state is not restored
    // either and false is returned.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        return false;
    restoreState(App->Settings().ReadWindowState());
    return true;
}

void TQMPlayerFrame::SaveWindow() { App->Settings().WriteWindow(saveGeometry(), saveState()); }

QString TQMPlayerFrame::StartFolder() const
{
    const QString folder = App->Settings().ReadLastFolder();
    // The last folder is used only if it still exists. Otherwise the user's music folder, then the
    // home folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return QFileInfo(music).isDir() ? music : QDir::homePath();
}

void TQMPlayerFrame::RememberFolder(const QString& file)
{
    // The folder of the chosen file is stored, not the file.
    App->Settings().WriteLastFolder(QFileInfo(file).absolutePath());
}

void TQMPlayerFrame::SaveZoom()
{
    const std::string& path = App->Session().Path();
    // Nothing is stored for the welcome score or for a session without a path.
    if (!path.empty() && !PlayerClient->ShowsWelcomeScore())
        App->Settings().WriteZoom(QString::fromLocal8Bit(path.c_str()), PlayerClient->View()->Zoom());
}

void TQMPlayerFrame::SongShown(const QString& path)
{
    if (!path.isEmpty()) {
        const int zoom = App->Settings().ReadZoom(path);
        // Only a positive stored zoom that differs from the view's current zoom is applied.
        if (zoom > 0 && zoom != PlayerClient->View()->Zoom())
            PlayerClient->View()->SetZoom(zoom);
    }
    // The score view keeps its own description: the song, the bar and the staff.
}

QList<QAction*> TQMPlayerFrame::RecentActions() const
{
    QList<QAction*> actions;
    // One action per history slot, in slot order; each comes from Action(), so it is null only if
    // BuildMenus has not run.
    for (int i = 0; i < THistoryEntry::Count; ++i)
        actions << Action(CmRecentFirstId + i);
    return actions;
}

void TQMPlayerFrame::RefreshRecentFiles()
{
    TFileHistory& history = App->History();
    // Reloads the history each time the menu opens, so the list reflects what is stored at that
    // moment.
    history.Load();
    int shown = 0;
    for (int i = 0; i < THistoryEntry::Count; ++i) {
        QAction* action = Action(CmRecentFirstId + i);
        const THistoryEntry& entry = history.At(i);
        if (entry.IsFree()) {
            action->setVisible(false);
            // A free slot goes back to its placeholder text, hidden, with no path.
            action->setText(QStringLiteral("Recent file %1").arg(i + 1));
            action->setData(QString());
            continue;
        }
        const QString path = QString::fromLocal8Bit(entry.Name);
        const bool missing = history.IsMissing(i);
        QString name = QFileInfo(path).fileName();
        // A literal & in a file name is doubled so that it is shown rather than taken as a
        // mnemonic.
        name.replace(u'&', QStringLiteral("&&"));
        // Slots 1 to 9 get their digit as mnemonic. The tenth shows "10", with the 0 as mnemonic.
        action->setText(QStringLiteral("&%1 %2%3")
                            .arg(i < 9 ? QString::number(i + 1) : QStringLiteral("1&0"))
                            .arg(name, missing ? QStringLiteral(" (missing)") : QString()));
        action->setData(path);
        // A missing file stays listed but disabled, and its status tip points to File > History.
        action->setEnabled(!missing);
        action->setStatusTip(missing ? QStringLiteral("%1 is no longer there; File > History removes it").arg(path)
                                     : QStringLiteral("Open %1").arg(path));
        action->setToolTip(path);
        action->setVisible(true);
        ++shown;
    }
    // The separator after the recent files is hidden when no entry is shown.
    RecentEnd->setVisible(shown > 0);
}

void TQMPlayerFrame::DescribeForAccessibility()
{
    menuBar()->setAccessibleName(QStringLiteral("Menu bar"));
    Tools->setAccessibleName(QStringLiteral("Tools"));
    Tools->setAccessibleDescription(QStringLiteral("Open, song information, zoom, play, stop and sound settings"));
    for (QAction* action : Tools->actions()) {
        if (QWidget* button = Tools->widgetForAction(action)) {
            QString name = action->text();
            name.remove(u'&');
            // Builds the spoken name from the action text: for example, "&Open..." becomes "Open"
            // once the &, anything after a tab and the dots are removed.
            name = name.section(u'\t', 0, 0).remove(QStringLiteral("...")).trimmed();
            button->setAccessibleName(name);
            button->setAccessibleDescription(action->statusTip());
        }
    }
    // The toolbar's own button for what does not fit.
    if (auto* more = Tools->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More tools"));
        more->setAccessibleDescription(QStringLiteral("The toolbar buttons that do not fit into the window"));
    }
    statusBar()->setAccessibleName(QStringLiteral("Status bar"));
    StatusLabel->setAccessibleName(QStringLiteral("Status"));
    TimeField->setAccessibleName(QStringLiteral("Play time"));
    if (BarBeatField) {
        BarBeatField->setAccessibleName(QStringLiteral("Bar and beat"));
        BarBeatField->setAccessibleDescription(QStringLiteral("Where playback is in the song"));
    }
    TimeField->setAccessibleDescription(QStringLiteral("Time played and length of the song"));
    PlayerClient->View()->setAccessibleName(QStringLiteral("Score"));
    PlayerClient->View()->setAccessibleDescription(QStringLiteral("The score of the song"));
}
