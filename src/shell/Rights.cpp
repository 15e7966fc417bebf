/*
 * Looks up a user's rights in the system database and locks a window's controls when writing is
 * not granted. HasRight and LockIfReadOnly share one query, hasRightRow, which asks within
 * CurCopyId. LockControls walks the widget tree, and lockControl picks the property to change by
 * the widget's class. The template apply keeps the control's earlier state in a dynamic property
 * on the control itself, so a later unlock can put it back.
 */
#include "shell/Rights.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/DataTable.h"
#include "platform/FlexGrid.h"
#include "platform/KeyFold.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

QString CurFunId;
bool ReadOnlyForm = false;

namespace {

const char* const SavedState = "zcglLockSaved";   // the control's own state before locking

// A locked combo box shows its value but takes no mouse, wheel or key that would change it.
class ComboLock : public QObject {
public:
    // The object name is how lockCombo finds the filter again among the combo's children, so no
    // pointer has to be kept.
    static constexpr const char* Name = "zcglComboLock";
    explicit ComboLock(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(Name)); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Returning true swallows the key. Tab and Backtab pass, so the keyboard can still
            // leave a locked box.
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        default:
            return false;
        }
    }
};

bool hasRightRow(const QString& userId, const QString& funId, const QString& right)
{
    // Any right other than IsWrite is answered from IsRead. Only these two literals reach the SQL
    // text, as a column name cannot be bound as a parameter.
    const QString column = SameKey(right, u"IsWrite")
                               ? QStringLiteral("IsWrite") : QStringLiteral("IsRead");
    const Recordset& rs = SysOpenRs(
        QStringLiteral("SELECT * FROM userfuns WHERE user_id = ? AND fun_id = ? AND copy_id = ? AND %1 = -1")
            .arg(column),
        {userId, funId, CurCopyId});
    const bool granted = rs.RecordCount() > 0;
    SharedRs->Close();
    return granted;
}

// Locks one control, remembering its own state the first time.
template <typename Get, typename Set>
void apply(QWidget* w, bool lock, bool lockedValue, Get get, Set set)
{
    if (lock) {
        // A second lock must not save again: a writable edit box saves false, and saving while it
        // is locked would store true and leave it read-only after the unlock.
        if (!w->property(SavedState).isValid())
            w->setProperty(SavedState, get());
        set(lockedValue);
    } else {
        // Without a saved state the control gets the opposite of its locked value: an edit box
        // becomes writable, a grid editable.
        const QVariant saved = w->property(SavedState);
        set(saved.isValid() ? saved.toBool() : !lockedValue);
        // Setting an invalid QVariant removes the dynamic property, so the next lock saves the
        // state afresh.
        w->setProperty(SavedState, QVariant());
    }
}

void lockEnabled(QWidget* w, bool lock)
{
    apply(w, lock, false, [w] { return w->isEnabled(); }, [w](bool v) { w->setEnabled(v); });
}

void lockCombo(QComboBox* c, bool lock)
{
    // A combo box has no read-only property of its own, so the presence of the filter child stands
    // for its locked state.
    QObject* filter = c->findChild<QObject*>(QLatin1String(ComboLock::Name), Qt::FindDirectChildrenOnly);
    apply(c, lock, true, [filter] { return filter != nullptr; }, [c, filter](bool locked) mutable {
        if (locked && !filter) {
            filter = new ComboLock(c);
            c->installEventFilter(filter);
        } else if (!locked && filter) {
            // Qt takes a destroyed filter off the object it watches, so no removeEventFilter is
            // needed.
            delete filter;
            filter = nullptr;
        }
        // The filter watches the combo alone, so the inner edit of an editable one is locked
        // separately.
        if (c->lineEdit())
            c->lineEdit()->setReadOnly(locked);
    });
}

void lockControl(QWidget* w, bool lock)
{
    // DateW is tested first, so a date control is disabled whatever class it builds on. A widget
    // that matches no test, such as a label, is left as it is.
    if (auto* d = qobject_cast<DateW*>(w))
        return lockEnabled(d, lock);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            return;   // the inner edit of a combo or spin box goes with its owner
        return apply(e, lock, true, [e] { return e->isReadOnly(); }, [e](bool v) { e->setReadOnly(v); });
    }
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return apply(t, lock, true, [t] { return t->isReadOnly(); }, [t](bool v) { t->setReadOnly(v); });
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return apply(t, lock, true, [t] { return t->isReadOnly(); }, [t](bool v) { t->setReadOnly(v); });
    if (auto* c = qobject_cast<QComboBox*>(w))
        return lockCombo(c, lock);
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return lockEnabled(w, lock);
    if (auto* g = qobject_cast<FlexGrid*>(w))
        return apply(g, lock, false, [g] { return g->Editable(); }, [g](bool v) { g->setEditable(v); });
    if (auto* g = qobject_cast<DataTable*>(w))
        return apply(g, lock, false, [g] { return g->Editable(); }, [g](bool v) { g->setEditable(v); });
}

}  // namespace

bool HasRight(const QString& userId, const QString& funId, const QString& right, bool showMessage)
{
    CurFunId = funId;
    const bool granted = hasRightRow(userId, funId, right);
    if (!granted && showMessage)
        MsgBox(QStringLiteral("抱歉, 您无权执行此功能"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
    return granted;
}

void LockIfReadOnly(QWidget* form, const QString& funId)
{
    // Asks hasRightRow directly, so CurFunId keeps the value of the last HasRight and no message
    // appears.
    ReadOnlyForm = !hasRightRow(CurUserId, funId, QStringLiteral("IsWrite"));
    if (ReadOnlyForm)
        LockControls(form, true);
}

void LockControls(QWidget* form, bool lock)
{
    for (QWidget* w : form->findChildren<QWidget*>())
        lockControl(w, lock);
}

}  // namespace zcgl
