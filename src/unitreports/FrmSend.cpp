/*
 * Sends a report file as a .rpt package: the typed target is normalised, the report and its info
 * file are gathered in a work folder, and that folder is packed to the target. It also keeps the
 * path of the last received package, which FrmRevice and FrmReviceCard offer when they open.
 */
#include "unitreports/FrmSend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "platform/WorkFolder.h"
#include "unitreports/UnitRepFiles.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {
const QString SendTitle = QStringLiteral("报表发送");
const QString DefaultName = QStringLiteral("rptdata.rpt");
}  // namespace

QString LastReceivedPackage()
{
    return GetSetting(ProgramSettingsName(), QStringLiteral("发送接收"), QStringLiteral("VORFReviceDir"));
}

void KeepReceivedPackage(const QString& path)
{
    SaveSetting(ProgramSettingsName(), QStringLiteral("发送接收"), QStringLiteral("VORFReviceDir"), path.trimmed());
}

FrmSend::FrmSend(const QString& reportPath, QWidget* parent)
    : PackageSendDialog(RptPackageKind(), parent), reportPath_(reportPath)
{
    setObjectName(QStringLiteral("FrmSend"));
    txtDir()->setText(FloppyPrefix);
}

QString FrmSend::defaultName() const { return DefaultName; }
QString FrmSend::floppyTarget() const { return FloppyPrefix + DefaultName; }
QString FrmSend::folderTarget() const { return QDir::toNativeSeparators(UnitRepFolder() + DefaultName); }

void FrmSend::cmdOK_Click()
{
    const QString typed = txtDir()->text();
    if (OnFloppy(typed) && !ChkFlo())
        return;
    if (typed.trimmed().isEmpty())
        return;
    const PackageTarget target = NormaliseRptTarget(typed);
    txtDir()->setText(target.boxText);
    const QString archive = MediaPath(target.path);
    // Judged from the typed text, because the box already holds the normalised form. A closing
    // slash means a folder was typed; clearTarget is asked only when a file was named.
    const bool folderForm = typed.trimmed().endsWith(u'\\') || typed.trimmed().endsWith(u'/');
    if (!folderForm && !clearTarget(archive))
        return;
    if (!QDir().mkpath(QFileInfo(archive).path())) {
        MsgBox(FolderFaultText(QFileInfo(archive).path()), vbOKOnly + vbExclamation, SendTitle);
        return;
    }
    setInputsEnabled(false);
    const WorkFolder scoped;
    const QString work = scoped.path() + u'/';
    const QString stored = work + QFileInfo(reportPath_).fileName();
    // The order matters: nothing is written unless the work folder is valid, and the first failure
    // stops the rest and leaves the dialog open.
    if (!scoped.isValid() || !WriteRptInfo(work, reportPath_) || !QFile::copy(reportPath_, stored)) {
        MsgBox(QStringLiteral("写文件错误，请重试。"), vbOKOnly, QStringLiteral("写报表信息"));
        setInputsEnabled(true);
        return;
    }
    // Windows does not delete a read-only file, so write permission is set first. The new contents
    // are already complete in the work folder when the old archive goes.
    QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(archive);
    setInputsEnabled(true);
    // The packing reads from the work folder, so scoped has to live until this call returns.
    packAndClose(target.path, work, QStringLiteral("报表发送成功。"), SendTitle);
}

}  // namespace zcgl
