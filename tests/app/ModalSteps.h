#pragma once
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "support/Screenshots.h"

namespace zcgl::test {

// Saves a picture of the window when ZCGL_SHOT_DIR names a folder.
inline void shoot(QWidget* w, const QString& name)
{
    if (qEnvironmentVariableIsSet("ZCGL_SHOT_DIR"))
        w->grab().save(ShotPath(name + ".png"));
}

// Runs the body once a modal window of class T has come up.
template <typename T>
void whenShown(const std::function<void(T*)>& body)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, body] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            body(w);
        }
    });
    timer->start(10);
}

}  // namespace zcgl::test
