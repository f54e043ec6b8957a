// The player on a private D-Bus session bus: the MPRIS player interface
// plays, pauses and stops the song and tells its status and metadata.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "AppTestFixture.h"
#include "AppTestSongs.h"
#include "app/MprisService.h"
#include "app/PlayerClient.h"
#include "model/MusicScore.h"
#include "session/SongSession.h"

namespace {

// A dbus-daemon of the test's own, ended with the test.
class TPrivateBus {
public:
    // Starts a session dbus-daemon in the foreground that prints its address on stdout. It returns
    // false, with the reason in why, when the program is missing or does not answer within ten
    // seconds.
    bool Start(QString* why)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            *why = QStringLiteral("dbus-daemon is not installed");
            return false;
        }
        Daemon.start(daemon,
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // waitForReadyRead waits for the first output, the address line, so the readLine that
        // follows has a line to read.
        if (!Daemon.waitForStarted(10000) || !Daemon.waitForReadyRead(10000)) {
            *why =
                QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(Daemon.readAllStandardError());
            return false;
        }
        Address = QString::fromLatin1(Daemon.readLine()).trimmed();
        // An empty address line counts as a failure.
        return !Address.isEmpty();
    }
    // Both named connections the test opens are dropped before the daemon is terminated.
    ~TPrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("qmplayer-test-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("qmplayer-test-client"));
        Daemon.terminate();
        Daemon.waitForFinished(10000);
    }
    QString Address;

private:
    QProcess Daemon;
};

class MprisTest : public AppTest {
protected:
    // Reads one property of the player interface through org.freedesktop.DBus.Properties.Get. An
    // error reply or a reply without arguments gives an invalid QVariant; otherwise the
    // QDBusVariant the reply carries is unwrapped.
    QVariant Property(const char* name)
    {
        QDBusMessage get =
            QDBusMessage::createMethodCall(Service, QStringLiteral("/org/mpris/MediaPlayer2"),
                                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QString::fromLatin1(name);
        // BlockWithGui keeps processing events while the call waits, which the service needs
        // because it answers from this same process. The call times out after ten seconds.
        const QDBusMessage reply = Client().call(get, QDBus::BlockWithGui, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    // Calls a player method without arguments. It returns true only on a method reply, not on an
    // error or a timeout.
    bool Call(const char* method)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                           QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                           QString::fromLatin1(method));
        return Client().call(call, QDBus::BlockWithGui, 10000).type() == QDBusMessage::ReplyMessage;
    }
    // The connection is looked up by name on each use, so it is usable only after the test has
    // connected under that name.
    QDBusConnection Client() { return QDBusConnection(QStringLiteral("qmplayer-test-client")); }

    // Set from the registered bus name before any Property or Call.
    QString Service;
};

TEST_F(MprisTest, MediaKeysPlayPauseAndStop)
{
    TPrivateBus bus;
    QString why;
    if (!bus.Start(&why))
        GTEST_SKIP() << "no private D-Bus session bus: " << why.toStdString();
    StartApp();
    // The service registers on a connection of its own and the client uses another, both on the
    // private bus, so every call passes through the daemon.
    TMprisService mpris(App.get());
    ASSERT_TRUE(
        mpris.Register(QDBusConnection::connectToBus(bus.Address, QStringLiteral("qmplayer-test-service")), &why))
        << why.toStdString();
    ASSERT_TRUE(QDBusConnection::connectToBus(bus.Address, QStringLiteral("qmplayer-test-client")).isConnected());
    Service = mpris.RegisteredName();
    EXPECT_EQ(Service, QStringLiteral("org.mpris.MediaPlayer2.qmplayer"));

    EXPECT_EQ(Property("PlaybackStatus").toString(), QStringLiteral("Stopped"));
    EXPECT_FALSE(Property("CanPlay").toBool());   // the welcome score
    ASSERT_TRUE(App->Client()->OpenSong(Example("ode-to-joy.qms")));
    EXPECT_TRUE(Property("CanPlay").toBool());
    // Metadata arrives as a D-Bus map, which qdbus_cast turns into a QVariantMap. MPRIS gives
    // mpris:length in microseconds.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(Property("Metadata"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(),
              QString::fromLatin1(App->Session().Score()->Title));
    EXPECT_GT(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 0);

    // PlayPause starts playback when the song is stopped.
    ASSERT_TRUE(Call("PlayPause"));
    EXPECT_EQ(App->Session().State(), TSessionState::Playing);
    EXPECT_EQ(Property("PlaybackStatus").toString(), QStringLiteral("Playing"));
    // Paused once the song has gone on a little, Position says where.
    ASSERT_TRUE(QTest::qWaitFor([&] { return App->Session().SongPosition() > 0; }, 10000));
    ASSERT_TRUE(Call("PlayPause"));
    EXPECT_EQ(App->Session().State(), TSessionState::Paused);
    EXPECT_EQ(Property("PlaybackStatus").toString(), QStringLiteral("Paused"));
    const qlonglong at = Property("Position").toLongLong();
    EXPECT_GT(at, 0);
    EXPECT_LT(at, metadata.value(QStringLiteral("mpris:length")).toLongLong());
    // Play goes on from the paused state.
    ASSERT_TRUE(Call("Play"));
    EXPECT_EQ(App->Session().State(), TSessionState::Playing);
    ASSERT_TRUE(Call("Stop"));
    // Stop returns the session to Loaded, which MPRIS reports as Stopped.
    EXPECT_EQ(App->Session().State(), TSessionState::Loaded);
    EXPECT_EQ(Property("PlaybackStatus").toString(), QStringLiteral("Stopped"));
}

}   // namespace
