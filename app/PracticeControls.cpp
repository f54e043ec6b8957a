/*
 * Adds a Practice menu and a status-bar text to a main window, and edits the song session's
 * practice settings: tempo, transposition, metronome, count-in, loop and staff mute or solo. Most
 * commands copy the session's current settings, change one part and hand the copy to Apply. Apply
 * passes it to the session, reports a refusal, lays the score out again after a transposition and
 * calls Refresh. Refresh copies the session's state into the menu checks, the status text and the
 * score view. The metronome volume and the count-in are kept in an INI file and become the
 * defaults of each song that opens.
 */
#include "app/PracticeControls.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "app/dialogs/LoopDialog.h"
#include "app/dialogs/StavesDialog.h"
#include "model/MusicScore.h"
#include "session/SongSession.h"
#include "uikit/StaticScoreView.h"

namespace {

// The INI group that holds the remembered metronome volume and count-in.
constexpr const char* Section = "Practice";

}   // namespace

TPracticeControls::TPracticeControls(QMainWindow* frame, TSongSession& session, const QString& settingsPath)
    : QObject(frame), Frame(frame), Session(session), SettingsPath(settingsPath)
{
    PracticeMenu = new QMenu(QStringLiteral("&Practice"), frame);
    PracticeMenu->menuAction()->setStatusTip(QStringLiteral("Tempo, transposition, loop, metronome and staves"));
    // The Practice menu goes in before the bar's current last menu, or is simply appended when the
    // bar is still empty.
    const QList<QAction*> menus = frame->menuBar()->actions();
    if (menus.isEmpty())
        frame->menuBar()->addMenu(PracticeMenu);
    else
        frame->menuBar()->insertMenu(menus.back(), PracticeMenu);

    QMenu* tempo = PracticeMenu->addMenu(QStringLiteral("&Tempo"));
    Tempos = new QActionGroup(this);
    // Each preset stores its percent as data, so TempoAction can find it later; the action group
    // keeps at most one tempo checked.
    for (int percent : TempoPresets) {
        QAction* a = tempo->addAction(QStringLiteral("%1 %").arg(percent));
        a->setCheckable(true);
        a->setData(percent);
        a->setStatusTip(QStringLiteral("Plays at %1 % of the written tempo; the pitch stays").arg(percent));
        Tempos->addAction(a);
        connect(a, &QAction::triggered, this, [this, percent] { CmTempo(percent); });
    }
    tempo->addSeparator();
    connect(tempo->addAction(QStringLiteral("&Other...")), &QAction::triggered, this, &TPracticeControls::CmOtherTempo);

    QMenu* transpose = PracticeMenu->addMenu(QStringLiteral("T&ranspose"));
    // A disabled item that only shows the current transposition; Refresh sets its text.
    TransposeShown = transpose->addAction(QString());
    TransposeShown->setEnabled(false);
    transpose->addSeparator();
    connect(transpose->addAction(QStringLiteral("&Up a Semitone")), &QAction::triggered, this,
            [this] { CmTranspose(1); });
    connect(transpose->addAction(QStringLiteral("&Down a Semitone")), &QAction::triggered, this,
            [this] { CmTranspose(-1); });
    connect(transpose->addAction(QStringLiteral("&As Written")), &QAction::triggered, this, [this] { CmTranspose(0); });

    PracticeMenu->addSeparator();
    Metronome = PracticeMenu->addAction(QStringLiteral("&Metronome"));
    Metronome->setCheckable(true);
    Metronome->setStatusTip(QStringLiteral("A click on every beat, the first of the bar accented"));
    connect(Metronome, &QAction::triggered, this, &TPracticeControls::CmMetronome);
    connect(PracticeMenu->addAction(QStringLiteral("Metronome &Volume...")), &QAction::triggered, this,
            &TPracticeControls::CmMetronomeVolume);
    CountIn = PracticeMenu->addAction(QStringLiteral("&Count-in"));
    CountIn->setCheckable(true);
    CountIn->setStatusTip(QStringLiteral("One bar of clicks before the song starts"));
    connect(CountIn, &QAction::triggered, this, &TPracticeControls::CmCountIn);

    PracticeMenu->addSeparator();
    connect(PracticeMenu->addAction(QStringLiteral("&Loop...")), &QAction::triggered, this, &TPracticeControls::CmLoop);
    QAction* selection = PracticeMenu->addAction(QStringLiteral("Loop Selected &Bars"));
    selection->setStatusTip(QStringLiteral("Plays the bars selected in the score over and over"));
    connect(selection, &QAction::triggered, this, &TPracticeControls::CmLoopSelection);
    connect(PracticeMenu->addAction(QStringLiteral("Clear Loo&p")), &QAction::triggered, this,
            &TPracticeControls::CmClearLoop);
    connect(PracticeMenu->addAction(QStringLiteral("&Staves...")), &QAction::triggered, this,
            &TPracticeControls::CmStaves);
    PracticeMenu->addSeparator();
    connect(PracticeMenu->addAction(QStringLiteral("&Reset Practice")), &QAction::triggered, this,
            &TPracticeControls::CmReset);

    Line = new QLabel(frame->statusBar());
    Line->setObjectName(QStringLiteral("PracticeText"));
    frame->statusBar()->addPermanentWidget(Line);

    // Every song that opens starts with the remembered defaults.
    TPracticeSettings defaults;
    defaults.MetronomeVolume = DefaultMetronomeVolume();
    defaults.CountIn = DefaultCountIn();
    Session.SetPracticeDefaults(defaults);
    // SetPracticeDefaults is meant for songs that open later, so a song that is already open gets
    // the two remembered values directly.
    if (Session.Score()) {
        TPracticeSettings now = Session.Practice();
        now.MetronomeVolume = defaults.MetronomeVolume;
        now.CountIn = defaults.CountIn;
        Session.SetPractice(now);
    }
    // A new song brings its own settings: the menu follows.
    Poll = new QTimer(this);
    // Shown and ShownScore hold what the menu last displayed, so Refresh runs only when the
    // settings or the score changed outside this class, for instance when a new song opened.
    connect(Poll, &QTimer::timeout, this, [this] {
        if (!(Session.Practice() == Shown) || Session.Score() != ShownScore)
            Refresh();
    });
    Poll->start(250);
    connect(PracticeMenu, &QMenu::aboutToShow, this, &TPracticeControls::Refresh);
    Refresh();
}

// Returns null when the frame is not a TQMPlayerFrame or has no client. The staff context-menu
// signal is connected once for each new view, and ConnectedView records which view that was.
TStaticScoreView* TPracticeControls::View()
{
    auto* frame = qobject_cast<TQMPlayerFrame*>(Frame);
    TStaticScoreView* view = frame && frame->Client() ? frame->Client()->View() : nullptr;
    if (view && view != ConnectedView) {
        ConnectedView = view;
        connect(view, &TStaticScoreView::StaffContextMenuRequested, this, &TPracticeControls::ShowStaffMenu);
    }
    return view;
}

void TPracticeControls::ShowStaffMenu(int staff, QPoint global)
{
    // Requests for staff numbers outside the score, or requests made while no song is loaded, are
    // ignored.
    if (!Session.Score() || staff < 0 || staff >= Session.Score()->StaffCount())
        return;
    const TStaffMix& mix = Session.Practice().Staff(staff);
    QMenu menu(Frame);
    QAction* mute = menu.addAction(QStringLiteral("&Mute Staff %1").arg(staff));
    mute->setCheckable(true);
    mute->setChecked(mix.Mute);
    QAction* solo = menu.addAction(QStringLiteral("&Solo Staff %1").arg(staff));
    solo->setCheckable(true);
    solo->setChecked(mix.Solo);
    menu.addSeparator();
    QAction* staves = menu.addAction(QStringLiteral("S&taves..."));
    // exec blocks until the menu closes and returns null when it is dismissed, in which case
    // nothing changes.
    QAction* chosen = menu.exec(global);
    if (chosen == mute)
        ToggleStaff(staff, false);
    else if (chosen == solo)
        ToggleStaff(staff, true);
    else if (chosen == staves)
        CmStaves();
}

void TPracticeControls::ToggleStaff(int staff, bool solo)
{
    TPracticeSettings s = Session.Practice();
    // EditStaff gives a writable entry on the copy, and the flip only takes effect through Apply.
    TStaffMix& mix = s.EditStaff(staff);
    if (solo)
        mix.Solo = !mix.Solo;
    else
        mix.Mute = !mix.Mute;
    Apply(s);
}

QAction* TPracticeControls::TempoAction(int percent) const
{
    // This is a linear search on the stored percent. It returns null for a tempo that is not a
    // preset, such as 85 entered through Other.
    for (QAction* a : Tempos->actions())
        if (a->data().toInt() == percent)
            return a;
    return nullptr;
}

int TPracticeControls::DefaultMetronomeVolume() const
{
    QSettings file(SettingsPath, QSettings::IniFormat);
    const int v = file.value(QStringLiteral("%1/MetronomeVolume").arg(QLatin1String(Section)), 100).toInt();
    // A missing key gives 100, and stored values are clamped into the range 0 to 127.
    return std::clamp(v, 0, 127);
}

bool TPracticeControls::DefaultCountIn() const
{
    QSettings file(SettingsPath, QSettings::IniFormat);
    // The count-in is stored as 0 or 1.
    return file.value(QStringLiteral("%1/CountIn").arg(QLatin1String(Section)), 0).toInt() != 0;
}

void TPracticeControls::Remember(int metronomeVolume, bool countIn)
{
    QSettings file(SettingsPath, QSettings::IniFormat);
    file.setValue(QStringLiteral("%1/MetronomeVolume").arg(QLatin1String(Section)), metronomeVolume);
    file.setValue(QStringLiteral("%1/CountIn").arg(QLatin1String(Section)), countIn ? 1 : 0);
    TPracticeSettings defaults;
    defaults.MetronomeVolume = metronomeVolume;
    defaults.CountIn = countIn;
    // The session's defaults are updated as well, so songs that open later pick up the new values.
    Session.SetPracticeDefaults(defaults);
}

bool TPracticeControls::Apply(const TPracticeSettings& settings)
{
    std::string error;
    // The old transposition has to be read before SetPractice, because afterwards Practice()
    // returns the new settings.
    const int transposedBefore = Session.Practice().Transpose;
    const bool ok = Session.SetPractice(settings, &error);
    // The notation moved: the view lays the band out again.
    if (ok && settings.Transpose != transposedBefore)
        if (TStaticScoreView* view = View()) {
            view->SetScore(Session.Score());
            // The view goes back to the play position while a song is playing, and to the start
            // otherwise.
            view->MoveToTime(Session.IsPlaying() ? Session.SongPosition() : 0);
        }
    if (!ok)
        QMessageBox::warning(Frame, QStringLiteral("Practice"), QString::fromStdString(error));
    if (auto* frame = qobject_cast<TQMPlayerFrame*>(Frame); frame && ok)
        frame->ResetTimeDisplay(Session.PlayedTotalMs());
    // Refresh runs even after a refusal, so a check mark the user just toggled goes back to the
    // session's real state.
    Refresh();
    return ok;
}

void TPracticeControls::Refresh()
{
    Shown = Session.Practice();
    ShownScore = Session.Score();
    // A tempo that is not a preset, such as 85, leaves no tempo action checked.
    if (QAction* a = TempoAction(Shown.TempoPercent))
        a->setChecked(true);
    else if (Tempos->checkedAction())
        Tempos->checkedAction()->setChecked(false);
    // For example, a transposition of 3 shows "+3 semitones" and -2 shows "-2 semitones".
    TransposeShown->setText(
        Shown.Transpose == 0
            ? QStringLiteral("As written")
            : QStringLiteral("%1%2 semitones").arg(Shown.Transpose > 0 ? "+" : "").arg(Shown.Transpose));
    Metronome->setChecked(Shown.Metronome);
    CountIn->setChecked(Shown.CountIn);
    Line->setText(QString::fromStdString(Shown.Describe()));
    if (TStaticScoreView* view = View()) {
        // Both loop bars are sent as 0 when no loop is set.
        view->SetLoopBars(Shown.Loop.IsSet() ? Shown.Loop.FirstBar : 0, Shown.Loop.IsSet() ? Shown.Loop.LastBar : 0);
        std::vector<bool> muted;
        // The list has one entry for each staff of the score, and it is empty when no song is
        // loaded.
        const int staves = Session.Score() ? Session.Score()->StaffCount() : 0;
        for (int i = 0; i < staves; ++i)
            muted.push_back(Shown.IsSilenced(i));
        view->SetMutedStaves(std::move(muted));
    }
}

void TPracticeControls::CmTempo(int percent)
{
    TPracticeSettings s = Session.Practice();
    s.TempoPercent = percent;
    Apply(s);
}

void TPracticeControls::CmOtherTempo()
{
    bool ok = false;
    // The dialog starts at the current tempo and moves in steps of 5. The value is used only when
    // the dialog is accepted.
    const int percent =
        QInputDialog::getInt(Frame, QStringLiteral("Tempo"), QStringLiteral("Tempo in percent (25 to 200):"),
                             Session.Practice().TempoPercent, TPracticeSettings::MinTempoPercent,
                             TPracticeSettings::MaxTempoPercent, 5, &ok);
    if (ok)
        CmTempo(percent);
}

void TPracticeControls::CmTranspose(int semitones)
{
    TPracticeSettings s = Session.Practice();
    // A value of 0 goes back to the written key. Otherwise the step is added and the result is
    // clamped to one octave either way, so pressing Up at +12 stays at +12.
    s.Transpose = semitones == 0 ? 0 : std::clamp(s.Transpose + semitones, -12, 12);
    Apply(s);
}

void TPracticeControls::CmMetronome(bool on)
{
    TPracticeSettings s = Session.Practice();
    s.Metronome = on;
    Apply(s);
}

void TPracticeControls::CmMetronomeVolume()
{
    bool ok = false;
    const int volume = QInputDialog::getInt(Frame, QStringLiteral("Metronome Volume"),
                                            QStringLiteral("Loudness of the click (0 to 127):"),
                                            Session.Practice().MetronomeVolume, 0, 127, 5, &ok);
    if (!ok)
        return;
    TPracticeSettings s = Session.Practice();
    s.MetronomeVolume = volume;
    // The volume is remembered as a default only when the session accepted it.
    if (Apply(s))
        Remember(volume, s.CountIn);
}

void TPracticeControls::CmCountIn(bool on)
{
    TPracticeSettings s = Session.Practice();
    s.CountIn = on;
    if (Apply(s))
        Remember(s.MetronomeVolume, on);
}

void TPracticeControls::CmLoop()
{
    TPracticeSettings s = Session.Practice();
    TLoopDialog dialog(Frame, Session.BarCount(), s);
    // The settings are applied only when the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        Apply(s);
}

void TPracticeControls::CmLoopSelection()
{
    TStaticScoreView* view = View();
    // Without a view this counts as no selection, and a first bar of 0 or less also means nothing
    // is selected.
    const std::pair<int, int> bars = view ? view->SelectedBars() : std::pair<int, int>{0, 0};
    if (bars.first <= 0) {
        QMessageBox::information(Frame, QStringLiteral("Practice"),
                                 QStringLiteral("Select the bars to loop in the score first, by dragging over them."));
        return;
    }
    TPracticeSettings s = Session.Practice();
    // The bars are ordered, so a right-to-left drag over bars 7 to 4 loops bars 4 to 7.
    s.Loop = {std::min(bars.first, bars.second), std::max(bars.first, bars.second)};
    Apply(s);
}

void TPracticeControls::CmClearLoop()
{
    TPracticeSettings s = Session.Practice();
    s.Loop = {};
    // Clearing the loop also zeroes its repeat count.
    s.RepeatCount = 0;
    Apply(s);
}

void TPracticeControls::CmStaves()
{
    // The staves dialog needs the loaded score, so nothing happens without a song.
    if (!Session.Score())
        return;
    TPracticeSettings s = Session.Practice();
    TStavesDialog dialog(Frame, *Session.Score(), s);
    if (dialog.exec() == QDialog::Accepted)
        Apply(s);
}

void TPracticeControls::CmReset()
{
    // Every setting goes back to its default except the metronome volume and count-in, which are
    // kept.
    TPracticeSettings s;
    s.MetronomeVolume = Session.Practice().MetronomeVolume;
    s.CountIn = Session.Practice().CountIn;
    Apply(s);
}
