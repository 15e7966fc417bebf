#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace zcgl::test {

// Types `text` key by key at the caret, as the keyboard does, Chinese too (QTest's key clicks
// take ASCII only).
inline void TypeKeys(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(box, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Types `text` key by key over the whole of a box's text; an empty text deletes it.
inline void TypeOver(QLineEdit* box, const QString& text)
{
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    TypeKeys(box, text);
}
}  // namespace zcgl::test
