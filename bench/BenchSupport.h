#pragma once
// What every bench shares: an account set of its own, the median of a few timed runs and
// the one line per job and size.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <unistd.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "DataFolderSetup.h"
#include "PlainSql.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/Heap.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl::bench {

// A fresh account set in a temporary folder, the data connection open on it while this lives,
// its period the login state's current one (a write of the books refuses any other) and its
// start month.
class BenchAccountSet {
public:
    explicit BenchAccountSet(const setup::CopySpec& copy = {})
    {
        const QString path = QDir(dir_.path()).filePath(copy.dataFile());
        setup::CreateAccountDataFile(path, copy);
        OpenDataConnection(path);
        CurYear = QString::number(copy.year);
        CurMonth = QStringLiteral("%1").arg(copy.month, 2, 10, QLatin1Char('0'));
        // The account set starts in its first month, as the sign-in reads it.
        StartYear = copy.year;
        StartMonth = CurMonth;
    }
    ~BenchAccountSet() { CloseDataConnections(); }
    BenchAccountSet(const BenchAccountSet&) = delete;
    BenchAccountSet& operator=(const BenchAccountSet&) = delete;

private:
    QTemporaryDir dir_;
};

// A system database of its own, the system connection open on it while this lives: the
// windows log their use there.
class BenchSystem {
public:
    BenchSystem()
    {
        const QString path = QDir(dir_.path()).filePath(setup::SystemDbName);
        setup::CreateSystemDatabase(path);
        OpenSysConnection(path);
    }
    ~BenchSystem() { SysConn.reset(); }
    BenchSystem(const BenchSystem&) = delete;
    BenchSystem& operator=(const BenchSystem&) = delete;

private:
    QTemporaryDir dir_;
};

// Ends the bench, naming the job and what is missing, when the job's work did not happen:
// the time of work not done is never reported.
[[noreturn]] inline void Fail(const char* job, const QString& what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", job, qPrintable(what));
    std::fflush(stderr);
    std::_Exit(1);
}

inline void Require(bool done, const char* job, const QString& what)
{
    if (!done)
        Fail(job, what);
}

// The boxes a bench's jobs are expected to show, each answered as scripted; any other box
// or dialog ends the bench, since a timed run that shows one has gone wrong and one left
// to the screen would wait for ever. Installed for its lifetime, then the one before it.
class BenchDialogs : public DialogHandler {
public:
    struct Answer {
        QString text;   // a part of the box's text
        int answer = vbOK;
    };
    explicit BenchDialogs(std::initializer_list<Answer> script = {}) : script_(script)
    {
        previous_ = SetDialogHandler(this);
    }
    ~BenchDialogs() override { SetDialogHandler(previous_); }
    BenchDialogs(const BenchDialogs&) = delete;
    BenchDialogs& operator=(const BenchDialogs&) = delete;

    QString file;   // what a file dialog picks; none expected while empty

    int messageBox(const MsgRecord& box) override
    {
        for (const Answer& a : script_)
            if (box.text.contains(a.text))
                return a.answer;
        Fail("unexpected box", box.title + QStringLiteral(": ") + box.text);
    }
    std::optional<QString> openFile(const FileDialogRequest& request) override { return picked(request); }
    std::optional<QString> saveFile(const FileDialogRequest& request) override { return picked(request); }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override
    {
        Fail("unexpected input box", prompt);
    }
    std::optional<QString> chooseFolder(const QString& title, const QString&) override
    {
        Fail("unexpected folder dialog", title);
    }
    std::optional<QFont> chooseFont(const QFont&) override { Fail("unexpected dialog", QStringLiteral("font")); }
    std::optional<QColor> chooseColor(const QColor&) override { Fail("unexpected dialog", QStringLiteral("colour")); }

private:
    std::optional<QString> picked(const FileDialogRequest& request)
    {
        if (file.isEmpty())
            Fail("unexpected file dialog", request.title);
        return file;
    }

    std::vector<Answer> script_;
    DialogHandler* previous_ = nullptr;
};

// The boxes of an exchange package's send and receive: the count sent, the question whose
// data it is, the count received; a file dialog picks `file`.
class ExchangeAnswers : public BenchDialogs {
public:
    ExchangeAnswers()
        : BenchDialogs{{QStringLiteral("共转出")},
                       {QStringLiteral("的资料!是否继续？"), vbYes},
                       {QStringLiteral("您此次共成功接收了")}}
    {
    }
};

// The job last reported, named when the time limit ends the bench.
inline char LastJob[64] = "setup";

// Ends the bench when it outlives its own time limit (ZCGL_BENCH_LIMIT seconds where set,
// for runs under a profiler), naming the last job reported: nothing may wait for ever.
inline void StartTimeLimit(unsigned seconds)
{
    const unsigned limit = qEnvironmentVariableIsSet("ZCGL_BENCH_LIMIT")
                               ? unsigned(qEnvironmentVariableIntValue("ZCGL_BENCH_LIMIT"))
                               : seconds;
    std::signal(SIGALRM, [](int) {
        static const char said[] = "time limit passed; the last job reported: ";
        (void)!write(2, said, sizeof said - 1);
        (void)!write(2, LastJob, strnlen(LastJob, sizeof LastJob));
        (void)!write(2, "\n", 1);
        std::_Exit(2);
    });
    alarm(limit);
}

// What every bench's main makes first: windows drawn offscreen, no box left to the screen
// (every box fails unless a job scripts it), the program's way with freed memory, and the
// bench's time limit.
class BenchApp {
public:
    BenchApp(int& argc, char** argv, unsigned limitSeconds) : app_(offscreen(argc), argv)
    {
        KeepFreedMemory();
        StartTimeLimit(limitSeconds);
    }

private:
    static int& offscreen(int& argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication app_;
    BenchDialogs dialogs_;
};

// Wall time; with ZCGL_BENCH_CPU set and `wall` false, the process's processor time
// instead, which a machine busy with other work disturbs less. Processor time leaves out
// waiting for the disk, so a job that commits writes is timed by the wall clock.
inline double ElapsedMs(const std::function<void()>& work, bool wall = false)
{
    // What the setup or the run before left to write goes to the disk first: written back
    // during the run, it would slow its syncs.
    ::sync();
    static const bool cpu = qEnvironmentVariableIsSet("ZCGL_BENCH_CPU");
    if (cpu && !wall) {
        const auto now = [] {
            timespec t{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
        };
        const double start = now();
        work();
        return now() - start;
    }
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median of `runs` timed calls of work, each given the number of its run.
inline double MedianMs(int runs, const std::function<void(int)>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(ElapsedMs([&] { work(run); }));
    return Median(std::move(times));
}

// A job and its plain side timed in turn, run by run. This machine now and then changes
// speed by a third or more for minutes at a time; timing all of one side's runs and then
// all of the other's lets such a change fall between them and the ratio follow it. Each
// pair's ratio comes from two runs side by side, and the line gives their median.
struct PairedTimes {
    double ours = 0, plain = 0, ratio = 0;
};

// Runs timed in turn, the n-th of each side together.
inline PairedTimes Paired(std::vector<double> ours, std::vector<double> plain)
{
    std::vector<double> ratios;
    for (size_t n = 0; n < ours.size() && n < plain.size(); ++n)
        ratios.push_back(plain[n] > 0 ? ours[n] / plain[n] : 0.0);
    return {Median(std::move(ours)), Median(std::move(plain)), Median(std::move(ratios))};
}

inline PairedTimes PairedMs(int runs, const std::function<void(int)>& ours, const std::function<void(int)>& plain,
                            bool wall = false)
{
    std::vector<double> own, bare;
    for (int run = 0; run < runs; ++run) {
        own.push_back(ElapsedMs([&] { ours(run); }, wall));
        bare.push_back(ElapsedMs([&] { plain(run); }, wall));
    }
    return Paired(std::move(own), std::move(bare));
}

inline PairedTimes PairedWallMs(int runs, const std::function<void(int)>& ours, const std::function<void(int)>& plain)
{
    return PairedMs(runs, ours, plain, true);
}

inline double WallMs(const std::function<void()>& work) { return ElapsedMs(work, true); }

// The median of `runs` openings of a window, each from its making by `open` until it has
// been shown and activated, its grid filled; the window is closed and deleted outside the
// timing, so every run makes a new one.
inline double OpenWindowMs(int runs, const std::function<QWidget*()>& open)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QWidget* window = nullptr;
        times.push_back(ElapsedMs([&] {
            window = open();
            QCoreApplication::processEvents();
        }));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return Median(std::move(times));
}

// `<job> cards=<N> ours_ms=<X> plain_ms=<Y> ratio=<X/Y>`, N counting what the job scales with.
// With ZCGL_BENCH_JOBS=<job>,<job>... only those jobs run, for profiling one of them.
inline bool JobWanted(const char* job)
{
    static const QStringList jobs = qEnvironmentVariable("ZCGL_BENCH_JOBS").split(u',', Qt::SkipEmptyParts);
    return jobs.isEmpty() || jobs.contains(QLatin1String(job));
}

inline void Report(const char* job, int count, const PairedTimes& t)
{
    std::snprintf(LastJob, sizeof LastJob, "%s", job);
    std::printf("%s cards=%d ours_ms=%.4f plain_ms=%.4f ratio=%.3f\n", job, count, t.ours, t.plain, t.ratio);
    std::fflush(stdout);
}

// `<job> cards=<N> ours_ms=<X>`: a window's opening, an absolute time with nothing bare
// to set it beside.
inline void ReportTime(const char* job, int count, double ours)
{
    std::snprintf(LastJob, sizeof LastJob, "%s", job);
    std::printf("%s cards=%d ours_ms=%.4f\n", job, count, ours);
    std::fflush(stdout);
}

// Reports a window's rebuild beside its plain side as `job`, and its opening as
// `job`_window. The rebuild is what a new choice or an activation does to the open window:
// the rows computed and the grid filled. The opening adds making the window and writing
// its usage-log row. `open` makes or finds the window and hands back its grid.
inline void TimeWindow(const char* job, int cards, int runs, const std::function<DataTable*()>& open,
                       const std::function<void()>& rebuild, const std::function<double()>& plain)
{
    if (!JobWanted(job))
        return;
    const double opening = OpenWindowMs(runs, [&] { return open()->window(); });
    DataTable* grid = open();
    QCoreApplication::processEvents();
    double sum = 0;
    const PairedTimes times = PairedMs(runs, [&](int) { rebuild(); }, [&](int) { sum += plain(); });
    const int rows = grid->Rows();
    grid->window()->setAttribute(Qt::WA_DeleteOnClose);
    grid->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Require(rows >= 3 && sum != 0, job, QStringLiteral("%1 rows in the grid, the plain side summed %2").arg(rows).arg(sum));
    Report(job, cards, times);
    ReportTime((std::string(job) + "_window").c_str(), cards, opening);
}

}  // namespace zcgl::bench
