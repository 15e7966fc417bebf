#pragma once
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace zcgl::test {

// Where a screenshot test saves its pictures (ZCGL_SHOT_DIR).
inline QString ShotPath(const QString& name) { return qEnvironmentVariable("ZCGL_SHOT_DIR") + u'/' + name; }

// Grabs the modal window the next command opens, then closes it.
inline void GrabNextModal(const QString& file)
{
    QTimer::singleShot(800, [file] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            w->grab().save(file);
            w->close();
        }
    });
}

}  // namespace zcgl::test
