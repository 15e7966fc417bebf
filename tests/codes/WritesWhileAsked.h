#pragma once
#include <QString>

#include "BooksSetUp.h"
#include "shell/DataAccess.h"
#include "support/ScriptedDialogs.h"

namespace zcgl::test {

// Answers like ScriptedDialogs; while a question waits, another workstation runs a write on
// a connection of its own, and fails at once if this one holds the write lock.
class WritesWhileAsked : public ScriptedDialogs {
public:
    explicit WritesWhileAsked(QString sql) : sql_(std::move(sql)) {}
    int messageBox(const MsgRecord& box) override
    {
        levels += QString::number(DataConn->TransLevel());
        if (box.buttons != vbOKOnly) {
            const auto other = Connection::open(DataConn->path());
            other->setBusyTimeout(50);
            try {
                const BooksSetUp setUp(*other);
                other->Execute(sql_);
                wrote = true;
            } catch (const DbError&) {
            }
        }
        return ScriptedDialogs::messageBox(box);
    }
    QString levels;   // the write level at each box, in order
    bool wrote = false;

private:
    QString sql_;
};

}  // namespace zcgl::test
