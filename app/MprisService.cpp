/*
 * Publishes the player on the D-Bus session bus as an MPRIS media player. TMprisService reads
 * state from the application's song session and client, and forwards play, pause, stop, raise and
 * quit to the same commands the window uses. Two adaptors, parented to the service, expose its
 * properties and slots under the two MPRIS interfaces. Register must succeed before anything is
 * announced: it places the object, takes a name and starts a timer for CheckChanges. CheckChanges
 * compares status and metadata with the last values sent and emits PropertiesChanged for the
 * differences.
 */
#include "app/MprisService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>
#include <unistd.h>

#include "app/PlayerApp.h"
#include "app/PlayerClient.h"
#include "app/PlayerFrame.h"
#include "model/MusicScore.h"
#include "platform/qt/AnsiText.h"
#include "session/SongSession.h"

namespace {

// The score's text fields are fixed char arrays that may fill their whole size; strnlen keeps the
// read inside the array.
QString Field(const char* text, size_t size) { return AnsiToQString(std::string_view(text, strnlen(text, size))); }

}   // namespace

TMprisService::TMprisService(TQMPlayerApp* app, QObject* parent) : QObject(parent), App(app)
{
    // Each adaptor is a child of the service and is freed with it. ExportAdaptors puts exactly
    // these children on the bus.
    new TMprisRootAdaptor(this);
    new TMprisPlayerAdaptor(this);
    Watch.setInterval(WatchIntervalMs);
    connect(&Watch, &QTimer::timeout, this, &TMprisService::CheckChanges);
}

TMprisService::~TMprisService()
{
    // Name is set only by a successful Register, so an unregistered service leaves the bus alone.
    if (!Name.isEmpty() && Bus.isConnected()) {
        Bus.unregisterObject(QString::fromLatin1(ObjectPath));
        Bus.unregisterService(Name);
    }
}

bool TMprisService::Register(const QDBusConnection& bus, QString* reason)
{
    Bus = bus;
    if (!Bus.isConnected()) {
        if (reason)
            *reason = QStringLiteral("no D-Bus session bus: %1").arg(Bus.lastError().message());
        return false;
    }
    if (!Bus.registerObject(QString::fromLatin1(ObjectPath), this, QDBusConnection::ExportAdaptors)) {
        if (reason)
            *reason = QStringLiteral("the media player object cannot be placed on the bus");
        return false;
    }
    QString name = QString::fromLatin1(ServiceName);
    // When the plain name is taken, one more try appends the process id, e.g. ".instance4321". If
    // that fails too, the object is taken off the bus again so nothing half-registered stays.
    if (!Bus.registerService(name)) {
        name += QStringLiteral(".instance%1").arg(::getpid());
        if (!Bus.registerService(name)) {
            Bus.unregisterObject(QString::fromLatin1(ObjectPath));
            if (reason)
                *reason = QStringLiteral("the name %1 cannot be taken: %2").arg(name, Bus.lastError().message());
            return false;
        }
    }
    Name = name;
    // The current values become the baseline, so the first timer tick signals only real changes.
    ShownStatus = PlaybackStatus();
    ShownMetadata = Metadata();
    Watch.start();
    return true;
}

QString TMprisService::PlaybackStatus() const
{
    switch (App->Session().State()) {
    case TSessionState::Playing: return QStringLiteral("Playing");
    case TSessionState::Paused: return QStringLiteral("Paused");
    default: return QStringLiteral("Stopped");
    }
}

qlonglong TMprisService::Position() const
{
    const TSessionState state = App->Session().State();
    if (!App->Client() || (state != TSessionState::Playing && state != TSessionState::Paused))
        return 0;
    // MPRIS positions are in microseconds: a song 1500 ms in gives 1500000.
    return qlonglong(App->Client()->MsAtTick(App->Session().SongPosition())) * 1000;
}

QVariantMap TMprisService::Metadata() const
{
    QVariantMap map;
    const TMusicScore* score = App->Session().Score();
    TQMPlayerClient* client = App->Client();
    // No score, or the welcome score on show, gives empty metadata, meaning no track.
    if (!score || (client && client->ShowsWelcomeScore()))
        return map;
    const QString path = QString::fromLocal8Bit(App->Session().Path().c_str());
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/org/qmplayer/song")));
    QString title = Field(score->Title, sizeof score->Title);
    // A score without a title shows its file name without the last extension.
    if (title.isEmpty())
        title = QFileInfo(path).completeBaseName();
    map.insert(QStringLiteral("xesam:title"), title);
    const QString author = Field(score->Author, sizeof score->Author);
    if (!author.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{author});
    map.insert(QStringLiteral("mpris:length"), qlonglong(App->Session().Player().GetTotalMs()) * 1000);
    if (!path.isEmpty())
        map.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString());
    return map;
}

bool TMprisService::CanPlay() const
{
    const TQMPlayerClient* client = App->Client();
    return App->Session().CanPlay() && client && !client->ShowsWelcomeScore();
}

void TMprisService::CheckChanges()
{
    if (Name.isEmpty())
        return;
    QVariantMap changed;
    const QString status = PlaybackStatus();
    if (status != ShownStatus) {
        ShownStatus = status;
        changed.insert(QStringLiteral("PlaybackStatus"), status);
    }
    const QVariantMap metadata = Metadata();
    // CanPlay and CanPause depend on the score shown, so they are sent along whenever the metadata
    // changes.
    if (metadata != ShownMetadata) {
        ShownMetadata = metadata;
        changed.insert(QStringLiteral("Metadata"), metadata);
        changed.insert(QStringLiteral("CanPlay"), CanPlay());
        changed.insert(QStringLiteral("CanPause"), CanPlay());
    }
    if (!changed.isEmpty())
        PropertiesChanged("org.mpris.MediaPlayer2.Player", changed);
}

void TMprisService::PropertiesChanged(const char* interface, const QVariantMap& changed)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(ObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries three arguments: the interface, the changed values and an empty
    // list of invalidated names.
    signal << QString::fromLatin1(interface) << changed << QStringList();
    Bus.send(signal);
}

// As the window's own commands, so that the clock and the status follow.
void TMprisService::PlayPause()
{
    if (App->Session().State() == TSessionState::Playing)
        Pause();
    else
        Play();
}

void TMprisService::Play()
{
    TQMPlayerClient* client = App->Client();
    const TSessionState state = App->Session().State();
    // Paused resumes; stopped starts only when a song can be played; Playing does nothing.
    if (client && state == TSessionState::Paused)
        client->CmPauseResume();
    else if (client && state != TSessionState::Playing && CanPlay())
        client->CmPlay();
    // Announces the new state at once rather than at the next timer tick.
    CheckChanges();
}

void TMprisService::Pause()
{
    if (App->Client() && App->Session().State() == TSessionState::Playing)
        App->Client()->CmPauseResume();
    CheckChanges();
}

void TMprisService::Stop()
{
    if (App->Client())
        App->Client()->StopIfPlaying();
    CheckChanges();
}

void TMprisService::Raise()
{
    if (TQMPlayerFrame* frame = App->Frame()) {
        frame->showNormal();
        frame->raise();
        frame->activateWindow();
    }
}

void TMprisService::Quit()
{
    if (TQMPlayerFrame* frame = App->Frame())
        QMetaObject::invokeMethod(frame, "CmExit", Qt::QueuedConnection);
}

TMprisRootAdaptor::TMprisRootAdaptor(TMprisService* service) : QDBusAbstractAdaptor(service), Service(service) { }

QStringList TMprisRootAdaptor::SupportedMimeTypes() const
{
    return {QStringLiteral("audio/midi"), QStringLiteral("audio/x-midi"),
            QStringLiteral("application/x-qmplayer-song")};
}

void TMprisRootAdaptor::Raise() { Service->Raise(); }

void TMprisRootAdaptor::Quit() { Service->Quit(); }

TMprisPlayerAdaptor::TMprisPlayerAdaptor(TMprisService* service) : QDBusAbstractAdaptor(service), Service(service) { }

qlonglong TMprisPlayerAdaptor::Position() const { return Service->Position(); }
