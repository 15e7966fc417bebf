#pragma once
#include <QHash>
#include <QString>
#include <functional>

#include "platform/CodePlace.h"

class QAction;
class QKeyEvent;
class QMenu;
class QToolBar;
class QWidget;

namespace zcgl {

class DbError;

// What the bill windows share around their records: the toolbar, commands that tell a
// database error instead of letting it out of the event loop, the read-only view's
// hiding, and Enter moving on as Tab.

// Runs a command; a database error is told with the common fallback text.
void RunBillCommand(const std::function<void()>& work);

// A write refused because another user changed the bill since it was shown: tells so in
// the data layer's words and asks whether to show the stored bill again (true: yes).
bool AskReloadChangedBill(const DbError& e);

// Writes the bill on show in a write of the books (WriteBooks, as called from `caller`); true
// once committed. A bill another user changed since it was shown is offered, after the roll
// back, to be shown again as stored: `reload` on yes.
bool WriteShownBill(const std::function<void()>& work, const std::function<void(const DbError&)>& onError,
                    const std::function<void()>& reload,
                    CodePlace caller = CodePlace::current());

// One toolbar button: caption, key and tool tip; a null caption is a separator.
struct BillToolButton {
    const char* caption;
    const char* key;
    const char* tip;
};
// The buttons in order, each registered as "Toolbar1." + key in `actions` (a separator
// without a key is not); a click calls onClick with the key, through RunBillCommand.
void AddBillToolButtons(QToolBar* toolbar, const QList<BillToolButton>& buttons, QHash<QString, QAction*>& actions,
                        const std::function<void(const QString& key)>& onClick);
// The read-only view: the Edit and View menus and every toolbar button but print,
// preview, help and exit hidden.
void HideForReadOnlyView(const QHash<QString, QAction*>& actions, QMenu* edit, QMenu* view);
// Enter outside the grid (any grid when none is named) moves on as Tab; true when the key
// was Enter (taken either way).
bool EnterMovesOn(QWidget* form, QKeyEvent* event, const QWidget* grid);

}  // namespace zcgl
