#include "support/WindowManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace zcgl::test {

namespace {

// Ends a helper process started for the run, whatever way the run ends.
struct Ended {
    QProcess& process;
    ~Ended()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

}  // namespace

bool OnRealDisplay() { return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"); }

std::optional<WindowManagerRun> RunUnderWindowManager(const QString& filter)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QString wm;
    for (const char* name : {"openbox", "fluxbox"})
        if (wm.isEmpty())
            wm = QStandardPaths::findExecutable(QString::fromLatin1(name));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (xvfb.isEmpty() || wm.isEmpty() || xprop.isEmpty() || OnRealDisplay())
        return std::nullopt;
    WindowManagerRun result;

    // A display of its own: the server takes a free number and says which, so that runs side
    // by side never meet on one.
    QProcess server;
    const Ended serverEnded{server};
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    const QDeadlineTimer started(20000);
    while (!number.endsWith('\n') && server.state() != QProcess::NotRunning && !started.hasExpired()) {
        server.waitForReadyRead(200);
        number += server.readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
        result.output = QStringLiteral("the X server did not start: ") + QString::fromLocal8Bit(server.readAllStandardError());
        return result;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), u':' + QString::fromLatin1(number.trimmed()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess manager;
    const Ended managerEnded{manager};
    manager.setProcessEnvironment(env);
    manager.setStandardOutputFile(QProcess::nullDevice());
    manager.setStandardErrorFile(QProcess::nullDevice());
    manager.start(wm, {});
    // The first window maps once the window manager has taken the display: it says so on the
    // root window (a busy machine may take it longer than any fixed pause).
    const auto managing = [&] {
        QProcess look;
        look.setProcessEnvironment(env);
        look.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        look.waitForFinished(-1);
        return look.readAllStandardOutput().contains("window id");
    };
    while (manager.state() != QProcess::NotRunning && !managing())
        QThread::msleep(50);

    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!run.waitForFinished(240000)) {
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
