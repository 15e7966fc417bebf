/*
 * Groundwork for tests of code lists: it signs a user in under a function id with the write right
 * chosen by the test, turns grid rows and columns into string lists, and types into boxes through
 * key events. A test signs in before it opens a window, as the sign-in also sets CurFunId.
 */
#pragma once
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>

#include "../common/AccountSetFixture.h"
#include "platform/DataTable.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

namespace zcgl::test {

// Signed in as "wang" with both rights on the list's function id.
class CodeListFixture : public AccountSetFixture {
protected:
    void signIn(const QString& funId, int isWrite = -1)
    {
        // Qualified because the overload here hides the base one.
        TestDataFolder::signIn();
        CurFunId = funId;
        setRight("wang", funId, -1, isWrite);
    }

    static QStringList gridRow(const DataTable* grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
            cells << grid->CellText(row, c);
        return cells;
    }
    static QStringList column(const DataTable* grid, int col = 0)
    {
        QStringList cells;
        for (int r = 0; r < grid->Rows(); ++r)
            cells << grid->CellText(r, col);
        return cells;
    }
    // Types into a box as the keyboard does, through its key filters.
    static QString typed(QLineEdit* box, const QString& text)
    {
        box->clear();
        box->setFocus();
        for (QChar c : text) {
            // The key code is 0, so the character travels in the event's text alone.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
        return box->text();
    }
    static int openLogs() { return SysConn->Scalar("SELECT count(*) FROM syslogs").toInt(); }
};

}  // namespace zcgl::test
