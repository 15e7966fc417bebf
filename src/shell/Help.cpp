#include "shell/Help.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "shell/HelpWindow.h"

namespace zcgl {

namespace {

const QString HelpRoot = QStringLiteral(":/help/");
const QString HelpFolder = QStringLiteral("KVELHELP");

// The contents page lists every page of the help folder by its title.
QString contentsPage() { return HelpPageFor(QStringLiteral("目录.htm")); }

HelpWindow* helpWindow()
{
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow(HelpRoot + HelpFolder, contentsPage());
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

void show(const QString& page)
{
    if (page.isEmpty())
        return;
    // The window the user asked for help in is its owner.
    QWidget* owner = QApplication::activeWindow();
    HelpWindow* w = helpWindow();
    // A modal window blocks every window but its own: help asked for there belongs to it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w && w->parentWidget() != modal)
        w->setParent(modal, w->windowFlags());
    w->showPage(page);
    w->open(owner == w ? nullptr : owner);
}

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
