#pragma once
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zcgl::test {

// Saves a picture of the window into $ZCGL_SHOTS when that is set.
inline void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ZCGL_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name + ".png"));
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
