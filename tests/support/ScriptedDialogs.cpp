/*
 * Plays the user's part in a test. While a ScriptedDialogs object lives it is the installed dialog
 * handler, and each box or dialog the program shows takes its answer from the front of a queue the
 * test filled beforehand. Open, save and folder dialogs share one queue, so their answers must be
 * queued in the order the dialogs come. A mismatch is a non-fatal failure, so the program under
 * test runs on with a default answer.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include "platform/Database.h"

namespace zcgl::test {

void FailIfInsideWrite(const char* what, const QString& detail)
{
    if (Connection::AnyWriteOpen())
        ADD_FAILURE() << what << " shown inside a write transaction: " << detail.toStdString();
}

namespace {

template <typename T>
T take(std::deque<T>& queue, const char* what, const QString& detail)
{
    // ADD_FAILURE does not leave the function, so the caller still needs a value: T{} is 0 for a
    // message box and nullopt for the dialogs.
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected " << what << ": " << detail.toStdString();
        return T{};
    }
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
}

}  // namespace

ScriptedDialogs::ScriptedDialogs() : previous_(SetDialogHandler(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    // The handler found at construction comes back, so nested objects must end in the reverse
    // order of their creation.
    SetDialogHandler(previous_);
    EXPECT_TRUE(msgAnswers_.empty()) << msgAnswers_.size() << " message box answer(s) not used";
    EXPECT_TRUE(inputs_.empty() && files_.empty() && fonts_.empty() && colors_.empty())
        << "dialog answer(s) not used";
}

ScriptedDialogs& ScriptedDialogs::answer(int a) { msgAnswers_.push_back(a); return *this; }
ScriptedDialogs& ScriptedDialogs::answerInput(std::optional<QString> t) { inputs_.push_back(std::move(t)); return *this; }
ScriptedDialogs& ScriptedDialogs::answerFile(std::optional<QString> p) { files_.push_back(std::move(p)); return *this; }
ScriptedDialogs& ScriptedDialogs::answerFont(std::optional<QFont> f) { fonts_.push_back(std::move(f)); return *this; }
ScriptedDialogs& ScriptedDialogs::answerColor(std::optional<QColor> c) { colors_.push_back(std::move(c)); return *this; }

// The reference points into boxes_: copy the record if it must outlive clear() or the next box.
const MsgRecord& ScriptedDialogs::last() const
{
    static const MsgRecord none;
    if (boxes_.empty()) {
        ADD_FAILURE() << "no message box was shown";
        return none;
    }
    return boxes_.back();
}

int ScriptedDialogs::messageBox(const MsgRecord& box)
{
    FailIfInsideWrite("message box", box.title + " / " + box.text);
    // Recorded before an answer is sought, so last() shows even a box nobody expected.
    boxes_.push_back(box);
    const int a = take(msgAnswers_, "message box", box.title + " / " + box.text);
    // An empty queue gives 0, which is passed on as vbCancel.
    return a ? a : vbCancel;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString&, const QString&)
{
    FailIfInsideWrite("input box", prompt);
    return take(inputs_, "input box", prompt);
}

std::optional<QString> ScriptedDialogs::openFile(const FileDialogRequest& r)
{
    FailIfInsideWrite("open dialog", r.title);
    return take(files_, "open dialog", r.title);
}
std::optional<QString> ScriptedDialogs::saveFile(const FileDialogRequest& r)
{
    FailIfInsideWrite("save dialog", r.title);
    return take(files_, "save dialog", r.title);
}
std::optional<QString> ScriptedDialogs::chooseFolder(const QString& title, const QString&)
{
    FailIfInsideWrite("folder dialog", title);
    return take(files_, "folder dialog", title);
}
std::optional<QFont> ScriptedDialogs::chooseFont(const QFont&) { return take(fonts_, "font dialog", QString()); }
std::optional<QColor> ScriptedDialogs::chooseColor(const QColor&) { return take(colors_, "colour dialog", QString()); }

}  // namespace zcgl::test
