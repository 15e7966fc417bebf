#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "MdbMaker.h"
#include "cardgen/CensusFrames.h"
#include "support/ErrorOf.h"

namespace zcgl::test {

// The real desktop-database files may not be committed: ZCGL_FIXTURES names the folder that
// holds them (.ci/run sets it). Empty when it is not there.
inline QString CensusFixture(const QString& name)
{
    const QString folder = qEnvironmentVariable("ZCGL_FIXTURES");
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    return !path.isEmpty() && QFile::exists(path) ? path : QString();
}

inline std::string NeedsCensusFixture(const QString& name)
{
    return "needs the census fixture " + name.toStdString() + " in the folder that ZCGL_FIXTURES names";
}

// A command of a shell script that writes `bytes` as they are.
inline QByteArray Printed(const QByteArray& bytes)
{
    QByteArray escaped;
    for (const char c : bytes)
        escaped += '\\' + QByteArray::number(quint8(c), 8).rightJustified(3, '0');
    return "printf '" + escaped + "'";
}

// The frames `write` makes.
inline QByteArray FramesOf(const std::function<void(census::FrameWriter&)>& write)
{
    QByteArray bytes;
    census::FrameWriter out([&](QByteArray& b) {
        bytes += b;
        b.clear();
    });
    write(out);
    return bytes;
}

inline QByteArray PrintedFrames(const std::function<void(census::FrameWriter&)>& write) { return Printed(FramesOf(write)); }

// A reader's answer to the opening of the file.
inline QByteArray OpenAnswer()
{
    return PrintedFrames([](census::FrameWriter& out) {
        out.head({}, 0);
        out.end(0);
    });
}

// A reader program of the test's own, a shell script, to start in the place of the census reader.
class StandInReader {
public:
    explicit StandInReader(const QByteArray& script)
    {
        QFile f(path());
        if (f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n" + script + "\n") > 0) {
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    QString path() const { return dir_.filePath("reader"); }
    // Where the stand-in lies, and what it may read and run beside it.
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// A field of a process's stat line, after its name; empty when it is gone.
inline QByteArray StatOf(qint64 pid, int field)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(field);
}

// The newest process of the name (any, when empty) whose parent is `parent` (this program unless
// given), or 0.
inline qint64 ChildPid(const QByteArray& name, qint64 parent = getpid())
{
    qint64 newest = 0, started = -1;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (pid <= 0 || !comm.open(QIODevice::ReadOnly) || (!name.isEmpty() && comm.readAll().trimmed() != name)
            || StatOf(pid, 1).toLongLong() != parent)
            continue;
        if (const qint64 start = StatOf(pid, 19).toLongLong(); start > started || (start == started && pid > newest)) {
            newest = pid;
            started = start;
        }
    }
    return newest;
}

// Calls `then` with the newest child of the name once this program has started it; the
// program's events go on meanwhile, a look at the file before the reader starts among them.
inline void OnceChildRuns(const QByteArray& name, std::function<void(qint64 pid)> then)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, then = std::move(then)] {
        if (const qint64 pid = ChildPid(name)) {
            poll->stop();
            poll->deleteLater();
            then(pid);
        }
    });
    poll->start(1);
}

// The processor time a process has had, in clock ticks; -1 when it is gone.
inline qint64 TicksOf(qint64 pid)
{
    const QByteArray user = StatOf(pid, 11), system = StatOf(pid, 12);
    return user.isEmpty() || system.isEmpty() ? -1 : user.toLongLong() + system.toLongLong();
}

// A line of /proc/PID/status or /proc/PID/limits that starts with `key`, or an empty text.
inline QByteArray ProcLine(qint64 pid, const char* file, const QByteArray& key)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).simplified();
    return {};
}

// What this program holds now (VmHWM: the most it held since ResetPeak), in bytes.
inline qint64 ResidentBytes(const char* key = "VmRSS:")
{
    return ProcLine(getpid(), "status", key).split(' ').value(0).toLongLong() << 10;
}
inline void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Whether the process is gone, or dead, or has a kill pending: ended, whatever the scheduler
// has done with it yet.
inline bool Ending(qint64 pid)
{
    const QByteArray state = ProcLine(pid, "status", "State:");
    if (state.isEmpty() || state.startsWith('Z') || state.startsWith('X'))
        return true;
    const quint64 kill = quint64(1) << (SIGKILL - 1);
    return (ProcLine(pid, "status", "ShdPnd:").toULongLong(nullptr, 16) & kill)
           || (ProcLine(pid, "status", "SigPnd:").toULongLong(nullptr, 16) & kill);
}

// Waits for the process's end on its descriptor: an end the program's own reaping cannot hide.
class ProcessEnd {
public:
    explicit ProcessEnd(qint64 pid) : fd_(int(syscall(SYS_pidfd_open, pid_t(pid), 0))) {}
    ~ProcessEnd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    void wait() const
    {
        pollfd p{fd_, POLLIN, 0};
        while (fd_ >= 0 && ::poll(&p, 1, -1) < 0) {
        }
    }

private:
    int fd_;
};

inline std::vector<MdbMaker::Column> MadeAssetColumns(MdbMaker::Type names)
{
    return {{"UnitCode", MdbMaker::Text}, {"AssetCode", MdbMaker::Text}, {"TypeCode", MdbMaker::Text}, {"AssetName", names},
            {"AsseSpec", MdbMaker::Text}, {"Price", MdbMaker::Double}, {"AssetNum", MdbMaker::Double}, {"OldM", MdbMaker::Double},
            {"NowM", MdbMaker::Double}};
}

// A census of the layout the import reads, with one unit, 1100001, and no asset yet; its
// equipment names long values where asked.
inline MdbMaker MadeCensus(MdbMaker::Type equipmentNames = MdbMaker::Text)
{
    MdbMaker m;
    m.table("UnitInfo", {{"UnitCode", MdbMaker::Text}, {"UnitName", MdbMaker::Text}, {"IFReive", MdbMaker::Long}});
    m.row("UnitInfo", {QString("1100001"), QString("普查单位甲"), 0.0});
    m.table("Pc_FwJz", {{"UnitCode", MdbMaker::Text}, {"AssetCode", MdbMaker::Text}, {"TypeCode", MdbMaker::Text},
                        {"AssetName", MdbMaker::Text}, {"SumM", MdbMaker::Double}});
    m.table("Pc_Cl", MadeAssetColumns(MdbMaker::Text));
    m.table("Pc_SbQc", MadeAssetColumns(equipmentNames));
    m.table("Pc_Td", {{"UnitCode", MdbMaker::Text}, {"AssetCode", MdbMaker::Text}, {"AssetName", MdbMaker::Text}, {"PcM", MdbMaker::Double}});
    return m;
}

// An equipment row of unit 1100001, SB and six digits of `n`.
inline std::vector<MdbMaker::Value> MadeEquipment(int n, const MdbMaker::Value& name)
{
    return {QString("1100001"), QString("SB%1").arg(n, 6, 10, QLatin1Char('0')), QString("20001"), name, QString("P4"),
            1000.0 + n % 500, 1.0 + n % 4, 0.0, 0.0};
}

}  // namespace zcgl::test
