/*
 * Takes in a report package by unpacking it into a work folder and letting StoreUnitReport file it
 * from there; the dialog is accepted only once the report is stored.
 */
#include "unitreports/FrmRevice.h"

#include <QFileInfo>
#include <QPlainTextEdit>

#include "platform/Dialogs.h"
#include "platform/WorkFolder.h"
#include "unitreports/FrmSend.h"
#include "unitreports/UnitRepFiles.h"

namespace zcgl {

FrmRevice::FrmRevice(QWidget* parent) : PackageReceiveDialog(RptPackageKind(), parent)
{
    setObjectName(QStringLiteral("FrmRevice"));
    txtFileName()->setPlainText(LastReceivedPackage());
}

void FrmRevice::receivePackage()
{
    const QString typed = txtFileName()->toPlainText();
    const QString package = MediaPath(typed);
    const auto refuse = [&](const QString& text, const QString& title) {
        MsgBox(text, vbOKOnly, title);
        setInputsEnabled(true);
    };
    if (!QFileInfo(package).isFile())
        return refuse(QStringLiteral("您要读取的报表文件不存在！"), QStringLiteral("提示信息"));
    setInputsEnabled(false);
    const WorkFolder scoped;
    const QString work = scoped.path() + u'/';
    const QString failure = unpackAside(package, scoped);
    if (!failure.isEmpty())
        return refuse(failure, QStringLiteral("报表接收"));
    // StoreUnitReport asks its questions through this callback; any answer but yes counts as no.
    const StoreResult r = StoreUnitReport(ReadRptInfo(work + RptInfoFile), work, [](const QString& question) {
        return MsgBox(question, vbYesNo + vbQuestion, QStringLiteral("报表接收")) == vbYes;
    });
    // An empty refusal means there is nothing to tell: the inputs just come back and the dialog
    // stays open.
    if (!r.stored) {
        if (!r.refusal.isEmpty())
            MsgBox(r.refusal, vbOKOnly, QStringLiteral("提示信息"));
        setInputsEnabled(true);
        return;
    }
    // Remembered only after success, and as typed rather than as resolved by MediaPath, because
    // the constructor offers it in the box next time.
    KeepReceivedPackage(typed);
    accept();
}

}  // namespace zcgl
