#include <QApplication>
#include <QDir>

#include "platform/Dialogs.h"
#include "shell/DataAccess.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString sysDb = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/QQzSYS.mda"));
    try {
        zcgl::OpenSysConnection(sysDb);
    } catch (const zcgl::DbError& e) {
        zcgl::ShowFallbackError(e.number(), e.description());
        return 1;
    }
    return 0;
}
