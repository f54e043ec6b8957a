// The player under a real X server (Xvfb) with an accessibility bus: a
// screen reader's walk over AT-SPI finds a name on every interactive element
// of the main window and the help window (tests/app/atspi_walk.py).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(AtSpiTreeTest, EveryInteractiveElementHasAName)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "walked in the release build; the sanitized player is too slow for the walker's deadlines";
#endif
    // The player binary is looked for one level up from the test's own directory, in app/; a build
    // without it skips instead of failing.
    const QString player = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/qmplayer");
    if (!QFileInfo::exists(player))
        GTEST_SKIP() << "the player is not built";
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (xvfbRun.isEmpty() || session.isEmpty())
        GTEST_SKIP() << "xvfb-run or dbus-run-session is not installed (packages xvfb, dbus)";
    // The system's Python, where Debian puts pyatspi.
    const QString python = QStringLiteral("/usr/bin/python3");
    // QProcess::execute gives the exit code, which is nonzero when the import fails and negative
    // when Python cannot be started, so either case skips.
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0)
        GTEST_SKIP() << "pyatspi is not installed (package python3-pyatspi): no AT-SPI walk";

    // An empty temporary configuration home keeps any real settings out of the run, and
    // QMPLAYER_MIDI_OUTPUT picks the capture output.
    QTemporaryDir config;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QMPLAYER_MIDI_OUTPUT"), QStringLiteral("QMPlayer Capture"));
    // Without this address, the player and the walker use the bus that dbus-run-session starts,
    // not one inherited from the desktop.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The chain runs xvfb-run -a on a free display with a 1024x768, 24-bit screen, then
    // dbus-run-session, then the walker script, which is given the player and a song to open.
    process.start(xvfbRun,
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"), session,
                   QStringLiteral("--"), python, QStringLiteral(QM_SOURCE_DIR "/tests/app/atspi_walk.py"), player,
                   QStringLiteral(QM_SOURCE_DIR "/examples/ode-to-joy.qms")});
    // The walk has two minutes to finish; a hang fails the test instead of blocking it.
    ASSERT_TRUE(process.waitForFinished(120000)) << "the walk did not end";
    const QByteArray out = process.readAll();
    // MergedChannels puts stderr into the same output, so the X and platform-plugin failures can
    // be found there and turned into a skip.
    if (out.contains("could not connect to display") || out.contains("Could not load the Qt platform plugin"))
        GTEST_SKIP() << "no X server could be started: " << out.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << out.toStdString();
    // An exit code of 0 alone would also pass a walker that ended early; this summary line shows
    // that it reached the main window.
    EXPECT_TRUE(out.contains("interactive elements in the main window")) << out.toStdString();
}

}   // namespace
