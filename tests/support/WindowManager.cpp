#include "support/WindowManager.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace zcgl::test {

bool OnRealDisplay() { return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"); }

std::optional<WindowManagerRun> RunUnderWindowManager(const QString& filter)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    QString wm;
    for (const char* name : {"openbox", "fluxbox"})
        if (wm.isEmpty())
            wm = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (xvfb.isEmpty() || wm.isEmpty() || OnRealDisplay())
        return std::nullopt;
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The window manager needs a moment to take the display before the first window maps.
    const QString script = QStringLiteral("\"$1\" >/dev/null 2>&1 & sleep 1; exec \"$2\" --gtest_also_run_disabled_tests --gtest_filter=\"$3\"");
    run.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1000x24"),
                     QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), wm,
                     QCoreApplication::applicationFilePath(), filter});
    WindowManagerRun result;
    if (!run.waitForFinished(120000)) {
        run.kill();
        run.waitForFinished();
        result.output = QStringLiteral("timed out\n");
    } else if (run.exitStatus() == QProcess::NormalExit) {
        result.exitCode = run.exitCode();
    }
    result.output += QString::fromLocal8Bit(run.readAll());
    return result;
}

}  // namespace zcgl::test
