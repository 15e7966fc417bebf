#pragma once
#include <QProcess>
#include <QString>
#include <functional>
#include <memory>

#include "platform/Dialogs.h"

namespace zcgl::test {

// Work a test runs in a child process of its own test binary: to kill it on the way, or to
// run it under a memory limit. A task is registered by a static ChildTask; the child runs
// it instead of the tests and ends with its result.
class ChildTask {
public:
    using Work = std::function<int(const QString& argument)>;
    ChildTask(const char* name, Work work);

    // Starts the task in a child, handing it the argument; stdout and stderr are kept apart.
    // Given a step, the child is killed at that step of its file work (FileStepDone).
    static std::unique_ptr<QProcess> Start(const QString& name, const QString& argument, int killAtFileStep = 0);
    // Runs the task in a child killed at its file step 1, then 2, and on until a child ends
    // unkilled: `reset` sets the state up before each run, `check` looks at it after each,
    // told whether the child was killed. The number of killed runs.
    static int KillAtEachFileStep(const QString& name, const QString& argument, const std::function<void()>& reset,
                                  const std::function<void(bool killed)>& check);
    // In main: the task's result when this process is a child, -1 otherwise.
    static int RunIfAsked();
};

// In a child: the address space in use, and a limit on it from now on, as "ulimit -v" sets.
qint64 AddressSpaceInUse();
void LimitAddressSpace(qint64 bytes);

// In a child: answers every box with OK and the open dialog with `file`, and prints the text
// of each box as one line of stdout (its line breaks shown as " | "), marked when it was
// shown inside a write transaction.
class PrintedBoxes : public DialogHandler {
public:
    PrintedBoxes();
    ~PrintedBoxes() override;
    QString file;

    int messageBox(const MsgRecord& box) override;
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return file; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }

private:
    DialogHandler* previous_;
};

}  // namespace zcgl::test
