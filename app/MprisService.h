// The player on the desktop's media bus (MPRIS over D-Bus): media keys and
// panel controls play, pause and stop it, and the panel shows the song.
// Object /org/mpris/MediaPlayer2 with the interfaces org.mpris.MediaPlayer2
// and org.mpris.MediaPlayer2.Player, under "org.mpris.MediaPlayer2.qmplayer"
// (".instance<pid>" added when another player holds the name).
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

class TQMPlayerApp;

class TMprisService : public QObject {
    Q_OBJECT

public:
    static constexpr const char* ServiceName = "org.mpris.MediaPlayer2.qmplayer";
    static constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr int WatchIntervalMs = 250;

    explicit TMprisService(TQMPlayerApp* app, QObject* parent = nullptr);
    ~TMprisService() override;

    // False, with the reason, when there is no bus or the object cannot be placed.
    bool Register(const QDBusConnection& bus, QString* reason = nullptr);
    const QString& RegisteredName() const { return Name; }

    // "Playing", "Paused" or "Stopped".
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    // Microseconds into the song while it plays or pauses, else 0.
    qlonglong Position() const;
    bool CanPlay() const;

    // Tells the bus what changed since the last call (also run by a timer).
    void CheckChanges();

    void PlayPause();
    void Play();
    void Pause();
    void Stop();
    void Raise();
    void Quit();

private:
    void PropertiesChanged(const char* interface, const QVariantMap& changed);

    TQMPlayerApp* App;
    QDBusConnection Bus{QString()};
    QString Name;
    QString ShownStatus;
    QVariantMap ShownMetadata;
    QTimer Watch;
};

class TMprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    explicit TMprisRootAdaptor(TMprisService* service);
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("QMPlayer"); }
    QString DesktopEntry() const { return QStringLiteral("qmplayer"); }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const;

public slots:
    void Raise();
    void Quit();

private:
    TMprisService* Service;
};

class TMprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(double Volume READ Volume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPlay)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanControl READ Yes)

public:
    explicit TMprisPlayerAdaptor(TMprisService* service);
    QString PlaybackStatus() const { return Service->PlaybackStatus(); }
    QVariantMap Metadata() const { return Service->Metadata(); }
    double Rate() const { return 1.0; }
    double Volume() const { return 1.0; }
    qlonglong Position() const;
    bool No() const { return false; }
    bool Yes() const { return true; }
    bool CanPlay() const { return Service->CanPlay(); }

public slots:
    void PlayPause() { Service->PlayPause(); }
    void Play() { Service->Play(); }
    void Pause() { Service->Pause(); }
    void Stop() { Service->Stop(); }
    void Next() { }
    void Previous() { }

private:
    TMprisService* Service;
};
