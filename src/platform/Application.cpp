#include "platform/Application.h"

#include <QLibraryInfo>
#include <QLocale>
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

// The program speaks Chinese whatever the system's locale says. Qt reads its system locale,
// which the file dialog's sizes and dates follow, from these variables at its first use, so
// they are set before the application object exists.
int& ChineseSystemLocale(int& argc)
{
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN");
    return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(ChineseSystemLocale(argc), argv)
{
    setApplicationName(QStringLiteral("zcgl"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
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
