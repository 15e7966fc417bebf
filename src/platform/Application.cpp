#include "platform/Application.h"

#include "platform/DbError.h"
#include "platform/Dialogs.h"

namespace zcgl {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("zcgl"));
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
