/*
 * Runs named pieces of work in child processes of the same test binary. Start passes the task's
 * name, argument and kill step through the environment, and RunIfAsked in the child reads them
 * back and runs the work. KillAtEachFileStep repeats this with a later kill each time, to show
 * what an interrupted run leaves behind. The rest serves the work inside the child: its memory
 * limit and its message boxes.
 */
#include "support/ChildTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/Database.h"
#include "platform/FileMoves.h"
#include "support/BooksWriteWatch.h"

namespace zcgl::test {

namespace {

const char* TaskVariable = "ZCGL_CHILD_TASK";
const char* ArgumentVariable = "ZCGL_CHILD_ARGUMENT";
const char* KillStepVariable = "ZCGL_CHILD_KILL_AT_FILE_STEP";
constexpr int RefusedWritesResult = 97;

// A static inside the function is built at first use, so static ChildTask objects in other source
// files can register before main whatever the order of their initialization.
QMap<QString, ChildTask::Work>& tasks()
{
    static QMap<QString, ChildTask::Work> all;
    return all;
}

}  // namespace

ChildTask::ChildTask(const char* name, Work work) { tasks().insert(QString::fromUtf8(name), std::move(work)); }

std::unique_ptr<QProcess> ChildTask::Start(const QString& name, const QString& argument, int killAtFileStep)
{
    auto child = std::make_unique<QProcess>();
    // Starts from the parent's whole environment, so the child also keeps what the parent set for
    // itself, such as its test home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(TaskVariable), name);
    env.insert(QString::fromLatin1(ArgumentVariable), argument);
    env.insert(QString::fromLatin1(KillStepVariable), QString::number(killAtFileStep));
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {});
    child->waitForStarted();
    return child;
}

int ChildTask::RunIfAsked()
{
    const QString name = qEnvironmentVariable(TaskVariable);
    if (name.isEmpty())
        return -1;
    const auto task = tasks().constFind(name);
    // An unregistered name ends the child with 99, where -1 would let it go on to the tests.
    if (task == tasks().cend())
        return 99;
    if (const int step = qEnvironmentVariableIntValue(KillStepVariable); step > 0)
        SetFileStepHook([step, done = 0]() mutable {
            // With step 3 the first two file steps pass and the third raises SIGKILL, which cannot
            // be caught: no destructor runs and no buffer is flushed.
            if (++done == step)
                std::raise(SIGKILL);
        });
    const int result = (*task)(qEnvironmentVariable(ArgumentVariable));
    // The watch's failures have no test to fail here: the child's result carries them.
    if (const int n = BooksWritesRefused(); n > 0) {
        std::fprintf(stderr, "%d write(s) of the books refused outside WriteBooks\n", n);
        // A task's own failure code is kept; the refused writes only replace a result of 0.
        return result != 0 ? result : RefusedWritesResult;
    }
    return result;
}

int ChildTask::KillAtEachFileStep(const QString& name, const QString& argument, const std::function<void()>& reset,
                                  const std::function<void(bool killed)>& check)
{
    // A task with 4 file steps is killed in runs 1 to 4 and ends by itself in run 5, so the result
    // is 4.
    for (int step = 1;; ++step) {
        reset();
        auto child = Start(name, argument, step);
        EXPECT_TRUE(child->waitForFinished(-1));
        const bool killed = child->exitStatus() == QProcess::CrashExit;
        if (!killed)
            EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString()
                                            << child->readAllStandardError().toStdString();
        check(killed);
        // The bound of 1000 ends the loop for a task that never finishes unkilled.
        if (!killed || step > 1000 || ::testing::Test::HasFatalFailure())
            return step - 1;
    }
}

qint64 AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The line gives the size in kB after its label, so "VmSize: 2048 kB" becomes 2097152 bytes.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void LimitAddressSpace(qint64 bytes)
{
    // The hard limit is set along with the soft one, so an ordinary process cannot raise it again.
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    setrlimit(RLIMIT_AS, &limit);
}

PrintedBoxes::PrintedBoxes() : previous_(SetDialogHandler(this)) {}

PrintedBoxes::~PrintedBoxes() { SetDialogHandler(previous_); }

int PrintedBoxes::messageBox(const MsgRecord& box)
{
    QString text = box.text;
    text.replace(u'\n', QStringLiteral(" | "));
    // The parent reads the boxes' lines: one shown inside a write transaction fails it there.
    if (Connection::AnyWriteOpen())
        text.prepend(QStringLiteral("message box shown inside a write transaction: "));
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
    // Flushed at once, so that a line already printed survives a later kill of the child.
    std::fflush(stdout);
    // A box with Yes and No is answered Yes, since it offers no OK.
    return (box.buttons == vbYesNo || box.buttons == vbYesNoCancel) ? vbYes : vbOK;
}

}  // namespace zcgl::test
