#include "support/ChildTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <cstdio>
#include <sys/resource.h>

namespace zcgl::test {

namespace {

const char* TaskVariable = "ZCGL_CHILD_TASK";
const char* ArgumentVariable = "ZCGL_CHILD_ARGUMENT";

QMap<QString, ChildTask::Work>& tasks()
{
    static QMap<QString, ChildTask::Work> all;
    return all;
}

}  // namespace

ChildTask::ChildTask(const char* name, Work work) { tasks().insert(QString::fromUtf8(name), std::move(work)); }

std::unique_ptr<QProcess> ChildTask::Start(const QString& name, const QString& argument)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(TaskVariable), name);
    env.insert(QString::fromLatin1(ArgumentVariable), argument);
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
    if (task == tasks().cend())
        return 99;
    return (*task)(qEnvironmentVariable(ArgumentVariable));
}

qint64 AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void LimitAddressSpace(qint64 bytes)
{
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    setrlimit(RLIMIT_AS, &limit);
}

PrintedBoxes::PrintedBoxes() : previous_(SetDialogHandler(this)) {}

PrintedBoxes::~PrintedBoxes() { SetDialogHandler(previous_); }

int PrintedBoxes::messageBox(const MsgRecord& box)
{
    QString text = box.text;
    std::fputs((text.replace(u'\n', QStringLiteral(" | ")) + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
    return (box.buttons == vbYesNo || box.buttons == vbYesNoCancel) ? vbYes : vbOK;
}

}  // namespace zcgl::test
