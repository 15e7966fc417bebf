#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

namespace zcgl {

// One running copy per user: the first copy listens on a local socket named after the
// program; a later copy connects, asks the first to bring the window of a given title to
// the front, and learns that it must end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy answered; it has been asked to raise `windowTitle`.
    // Otherwise this copy becomes the one that listens. Any failure to reach the other
    // copy is ignored.
    bool anotherIsRunning(const QString& windowTitle);

    // What the listening copy does with a request: raise the visible top-level window of
    // that title, if there is one.
    static void RaiseWindowTitled(const QString& title);

signals:
    void raiseRequested(const QString& title);

private:
    void onConnection();
    QString name_;
    QLocalServer* server_ = nullptr;
};

QString SingleInstanceName();   // the program's name and the user's

}  // namespace zcgl
