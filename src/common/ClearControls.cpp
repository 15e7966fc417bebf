/*
 * Walks all descendant widgets of a window, at any depth, and empties each by its type. It blocks
 * no signals itself, so connected change handlers can run while the window is half cleared.
 */
#include "common/ClearControls.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/DateW.h"

namespace zcgl {

namespace {

// The line edits inside combo and spin boxes belong to those controls.
bool IsPartOfAnotherControl(const QWidget* w)
{
    // Looks at the direct parent only; clearing a spin box's inner edit would blank its display.
    const QWidget* parent = w->parentWidget();
    return qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent);
}

}  // namespace

void ClearControls(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* date = qobject_cast<DateW*>(w)) {
            date->setDateText(QString());
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            if (!IsPartOfAnotherControl(line))
                line->clear();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->clear();
        } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
            rich->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(-1);
            // Typed text can remain when the index was already -1, since setting the same index
            // changes nothing.
            if (combo->isEditable())
                combo->clearEditText();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setCheckState(Qt::Unchecked);
        }
    }
}

}  // namespace zcgl
