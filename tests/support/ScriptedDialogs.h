#pragma once
#include <QColor>
#include <QFont>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Dialogs.h"
#include "support/QtPrinters.h"

namespace zcgl::test {

// Fails the running test when a box or dialog is shown while a connection of this process
// holds a write transaction: every other workstation's write would wait on it.
void FailIfInsideWrite(const char* what, const QString& detail);

// Answers the program's boxes and dialogs from a queue and records every box shown.
// A box with no answer queued, or an answer left over at the end, fails the test.
class ScriptedDialogs : public DialogHandler {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    ScriptedDialogs& answer(int msgAnswer);                 // next message box
    ScriptedDialogs& answerInput(std::optional<QString> text);
    ScriptedDialogs& answerFile(std::optional<QString> path);   // next open/save/folder dialog
    ScriptedDialogs& answerFont(std::optional<QFont> font);
    ScriptedDialogs& answerColor(std::optional<QColor> color);

    const std::vector<MsgRecord>& boxes() const { return boxes_; }
    const MsgRecord& last() const;
    void clear() { boxes_.clear(); }

    int messageBox(const MsgRecord& box) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& initial) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;

private:
    DialogHandler* previous_;
    std::vector<MsgRecord> boxes_;
    std::deque<int> msgAnswers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<std::optional<QString>> files_;
    std::deque<std::optional<QFont>> fonts_;
    std::deque<std::optional<QColor>> colors_;
};

// Answers like ScriptedDialogs; the first box whose text is `asked` (any question, when `asked`
// is empty) runs `meanwhile` once before it is answered, as another workstation acting while
// the box waits.
class ActsWhileAsked : public ScriptedDialogs {
public:
    QString asked;
    std::function<void()> meanwhile;
    int messageBox(const MsgRecord& box) override
    {
        if (meanwhile && (asked.isEmpty() ? box.buttons != vbOKOnly : box.text == asked))
            std::exchange(meanwhile, {})();
        return ScriptedDialogs::messageBox(box);
    }
};

}  // namespace zcgl::test
