#include "app/Main.h"

#include <QApplication>

#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "shell/ConfigIni.h"
#include "shell/DataAccess.h"
#include "shell/StartUp.h"
#include "shell/frmlogo.h"
#include "app/Login.h"
#include "app/FormRegistry.h"
#include "app/frmLog.h"
#include "app/frmmain.h"

namespace zcgl {

int Main()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    SingleInstance instance(SingleInstanceName());
    if (instance.anotherIsRunning(LoginWindowTitle))
        return 0;

    try {
        ReadRegKeyPath(programDir);
        frmlogo splash(ConfigFilePath(programDir));
        splash.show();
        QCoreApplication::processEvents();
        ReadFolders(programDir);
        if (!OpenSysDb())
            return 1;
        {
            frmLog login;
            login.exec();
            if (login.ModalResult() != 1)
                return 0;   // cancelled at the first sign-in
        }
        if (!OpenCopyData())
            return 1;
        splash.close();
    } catch (const ConfigError& e) {
        MsgBox(e.message, vbOKOnly + vbExclamation, QStringLiteral("错误信息"));
        return 1;
    }
    FormRegistry::RegisterAll();
    frmmain main;
    try {
        main.Form_Load();
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        SysConn.reset();
        return 1;
    }
    main.show();
    return QApplication::exec();
}

}  // namespace zcgl
