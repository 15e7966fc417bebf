/*
 * Common plumbing for the bill windows: running commands, building toolbars, saving and moving on
 * with Enter. Toolbar clicks pass through RunBillCommand, so a database error ends in a message
 * instead of leaving the Qt slot. Saves pass through WriteShownBill, which treats a record changed
 * by someone else apart from other errors and offers a reload. Buttons are registered under
 * "Toolbar1." plus their key, and HideForReadOnlyView finds them by that prefix.
 */
#include "common/BillWindowKit.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include "common/BooksWrite.h"
#include "common/InputFilters.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"

namespace zcgl {

void RunBillCommand(const std::function<void()>& work)
{
    try {
        // Exceptions of types other than DbError are not caught here and reach the caller.
        work();
    } catch (const DbError& e) {
        MsgBox(FallbackErrorText(e.number(), e.description()), vbOKOnly + vbExclamation, QStringLiteral("错误信息"));
    }
}

void AddBillToolButtons(QToolBar* toolbar, const QList<BillToolButton>& buttons, QHash<QString, QAction*>& actions,
                        const std::function<void(const QString& key)>& onClick)
{
    for (const BillToolButton& b : buttons) {
        const QString key = QString::fromUtf8(b.key);
        QAction* a = b.caption ? toolbar->addAction(QString::fromUtf8(b.caption)) : toolbar->addSeparator();
        // An entry without a key is shown but neither connected nor registered. A separator with a
        // key is registered, so it can be hidden along with its buttons.
        if (key.isEmpty())
            continue;
        a->setObjectName(QStringLiteral("Toolbar1.") + key);
        if (b.caption) {
            a->setToolTip(QString::fromUtf8(b.tip));
            // onClick and key are captured by value because the click comes long after this
            // function's arguments are gone.
            QObject::connect(a, &QAction::triggered, toolbar, [onClick, key] { RunBillCommand([&] { onClick(key); }); });
        }
        actions.insert(QStringLiteral("Toolbar1.") + key, a);
    }
}

void HideForReadOnlyView(const QHash<QString, QAction*>& actions, QMenu* edit, QMenu* view)
{
    edit->menuAction()->setVisible(false);
    view->menuAction()->setVisible(false);
    static const QStringList kept = {"print", "prnview", "help", "exit"};
    // mid(9) cuts off the nine characters of "Toolbar1."; keyed separators are hidden too, as
    // their keys are not in the kept list.
    for (auto it = actions.begin(); it != actions.end(); ++it)
        if (it.key().startsWith(QLatin1String("Toolbar1.")) && !kept.contains(it.key().mid(9)))
            it.value()->setVisible(false);
}

bool AskReloadChangedBill(const DbError& e)
{
    return MsgBox(e.description() + QLatin1Char('\n') + QStringLiteral("是否放弃本次修改，重新读取该单据？"),
                  vbYesNo + vbExclamation, QStringLiteral("提示信息"))
           == vbYes;
}

bool WriteShownBill(const std::function<void()>& work, const std::function<void(const DbError&)>& onError,
                    const std::function<void()>& reload, CodePlace caller)
{
    // Not derived from DbError, so handlers for DbError let it pass and it reaches the catch
    // below. The question and the reload thus come after WriteBooks has been left.
    struct ChangedMeanwhile {
        DbError error;
    };
    try {
        return Written(WriteBooks(
            [&] {
                try {
                    work();
                } catch (const DbError& e) {
                    if (e.number() == DbErr::RecordChanged)
                        throw ChangedMeanwhile{e};
                    throw;
                }
            },
            onError, caller));
    } catch (const ChangedMeanwhile& changed) {
        if (AskReloadChangedBill(changed.error))
            reload();
        // False even after a reload, since the user's changes were not written.
        return false;
    }
}

bool EnterMovesOn(QWidget* form, QKeyEvent* event, const QWidget* grid)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    bool inGrid = false;
    // Walks up the parents because the focus may be in an editor inside the grid. Without a given
    // grid, any FlexGrid counts.
    for (QWidget* w = form->focusWidget(); w; w = w->parentWidget())
        inGrid = inGrid || (grid ? w == grid : qobject_cast<FlexGrid*>(w) != nullptr);
    if (!inGrid)
        SendTab();
    // Enter is consumed inside a grid as well, only without moving the focus.
    event->accept();
    return true;
}

}  // namespace zcgl
