/*
 * Runs the program from the single-instance check to the event loop. Settings and folders are read
 * first, then come the system database, the sign-in over the splash, the copy data and the main
 * window. A step that fails ends the run with exit code 1, while a cancelled sign-in or an
 * instance already running gives 0.
 */
#include "app/Main.h"

#include <QApplication>

#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "platform/WorkFolder.h"
#include "shell/ConfigIni.h"
#include "shell/DataAccess.h"
#include "shell/StartUp.h"
#include "shell/frmlogo.h"
#include "app/Login.h"
#include "app/FormRegistry.h"
#include "app/frmLog.h"
#include "app/frmmain.h"

namespace zcgl {

LoginOutcome FirstSignIn(QWidget* over)
{
    std::unique_ptr<frmLog> login;
    try {
        // The constructor already queries the users, so a DbError surfaces here and not in exec().
        login = std::make_unique<frmLog>(over);
    } catch (const DbError& e) {
        SharedRs.reset();
        SysConn.reset();
        ShowSysDbFailure(e);
        return LoginOutcome::Failed;
    }
    login->exec();
    return login->ModalResult() == 1 ? LoginOutcome::Passed : LoginOutcome::Cancelled;
}

int Main(const QString& programDir)
{
    SingleInstance instance(SingleInstanceName());
    // Tested before the clean-up below, so a second instance leaves without clearing work folders
    // the first may be using.
    if (instance.anotherIsRunning(LoginWindowTitle))
        return 0;
    ClearLeftWorkFolders();

    try {
        ReadRegKeyPath(programDir);
        frmlogo splash(ConfigFilePath(programDir));
        splash.show();
        QCoreApplication::processEvents();
        ReadFolders(programDir);
        SetDialogHomeFolder(DataFolder);
        if (!OpenSysDb())
            return 1;
        if (const LoginOutcome outcome = FirstSignIn(&splash); outcome != LoginOutcome::Passed)
            return outcome == LoginOutcome::Cancelled ? 0 : 1;
        if (!OpenCopyData())
            return 1;
        splash.close();
    } catch (const ConfigError& e) {
        MsgBox(ConfigFileRefusal(programDir, e.message), vbOKOnly + vbExclamation, QStringLiteral("错误信息"));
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
