#include "shell/Help.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>

namespace zcgl {

namespace {

const QString HelpRoot = QStringLiteral(":/help/");
const QString HelpFolder = QStringLiteral("KVELHELP");

QTextBrowser* helpWindow()
{
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("Main"));
        window->setWindowTitle(QStringLiteral("帮助"));
        window->setSearchPaths({HelpRoot + HelpFolder});
        window->setOpenExternalLinks(true);
        window->resize(720, 560);
    }
    return window;
}

void show(const QString& page)
{
    if (page.isEmpty())
        return;
    QTextBrowser* w = helpWindow();
    w->setSource(QUrl(QStringLiteral("qrc") + page));
    w->show();
    w->raise();
    w->activateWindow();
}

// The contents page lists every page of the help folder by its title.
QString contentsPage() { return HelpPageFor(QStringLiteral("目录.htm")); }

}  // namespace

QString HelpPageFor(const QString& topicPath)
{
    QString name = QString(topicPath).replace('\\', '/');
    if (!name.contains('/'))
        name = HelpFolder + '/' + name;
    const QString page = HelpRoot + name;
    return QFile::exists(page) ? page : QString();
}

void HelpShowTopic(const QString& topicPath) { show(HelpPageFor(topicPath)); }
void HelpShowContents() { show(contentsPage()); }
void HelpShowIndex() { show(contentsPage()); }

void HelpShowPage(const QString& topicPath)
{
    HelpShowContents();
    HelpShowTopic(topicPath);
}

}  // namespace zcgl
