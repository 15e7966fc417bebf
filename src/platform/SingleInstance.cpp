/*
 * Lets a second copy of the program hand over to the one already running. A starting copy calls
 * anotherIsRunning, which either sends the window title as one line of UTF-8 and returns true, or
 * sets up the server and returns false. From then on the listening copy needs a running event
 * loop: each line received becomes a raiseRequested signal, which brings the window forward.
 */
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace zcgl {

namespace {
constexpr int WaitMs = 1000;
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::anotherIsRunning(const QString& windowTitle)
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(WaitMs)) {
        socket.write(windowTitle.toUtf8() + '\n');
        // The caller is about to end and may have no event loop, so the bytes are pushed out here.
        socket.waitForBytesWritten(WaitMs);
        socket.disconnectFromServer();
        return true;
    }
    server_ = new QLocalServer(this);
    // The option takes effect only when set before listen().
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A copy that crashed leaves its socket file behind.
        QLocalServer::removeServer(name_);
        server_->listen(name_);
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    connect(this, &SingleInstance::raiseRequested, this, &SingleInstance::RaiseWindowTitled);
    return false;
}

void SingleInstance::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A title can arrive in pieces; an unfinished line stays buffered until the next
            // readyRead.
            while (socket->canReadLine())
                emit raiseRequested(QString::fromUtf8(socket->readLine()).trimmed());
        });
    }
}

void SingleInstance::RaiseWindowTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) {
            // A minimised window has to be restored first, as raising alone would not open it.
            w->showNormal();
            w->raise();
            w->activateWindow();
            return;
        }
}

QString SingleInstanceName()
{
    // The user's name keeps the copies of different users on one machine apart.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME", QStringLiteral("user")));
    return QStringLiteral("zcgl-%1").arg(user);
}

}  // namespace zcgl
