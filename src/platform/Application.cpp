#include "platform/Application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "platform/DbError.h"
#include "platform/Dialogs.h"

namespace zcgl {

namespace {

// Qt's own texts in Chinese (file dialogs, standard buttons, context menus), from the
// translations installed with Qt; none when they are not installed.
void LoadQtTranslations(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return;
    }
    QCoreApplication::installTranslator(qt);
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("zcgl"));
    LoadQtTranslations(*this);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
}

}  // namespace zcgl
