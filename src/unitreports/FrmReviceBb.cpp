/*
 * Receives a .tjbb package for one fixed year. The package is unpacked into a work folder and
 * checked there, and ReceiveZcqkbPackage takes it over only after every check has passed and any
 * overwrite is confirmed. Each refusal gives the inputs back, so another file can be tried.
 */
#include "unitreports/FrmReviceBb.h"

#include <QFileInfo>
#include <QPlainTextEdit>

#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/WorkFolder.h"
#include "unitreports/BbPackage.h"
#include "unitreports/ZcqkbBook.h"
#include "unitreports/ZcqkbReceive.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

}  // namespace

FrmReviceBb::FrmReviceBb(const QString& year, QWidget* parent) : PackageReceiveDialog(BbPackageKind(), parent), year_(year)
{
    setObjectName(QStringLiteral("FrmReviceBb"));
}

// The outcome is read from Result because receivePackage ends the dialog with hide, not accept.
bool FrmReviceBb::StartWin(const QString& year, QWidget* parent)
{
    FrmReviceBb dialog(year, parent);
    ShowModal(&dialog);
    return dialog.Result();
}

void FrmReviceBb::receivePackage()
{
    setInputsEnabled(false);
    const QString package = MediaPath(txtFileName()->toPlainText());
    const auto refuse = [&](const QString& text) {
        MsgBox(text, vbOKOnly, Notice);
        setInputsEnabled(true);
    };
    if (!QFileInfo::exists(package) || !QFileInfo(package).isFile())
        return refuse(QStringLiteral("您要读取的报表文件不存在！"));
    if (!MakeZcqkbYearFolder(year_))
        return refuse(FolderFaultText(ZcqkbYearFolder(year_)));
    // An earlier receive for this year has to be finished before a new one starts; if that fails,
    // nothing is unpacked.
    if (!FinishZcqkbReceive(year_))
        return refuse(UnfinishedZcqkbReceiveText(year_));
    const WorkFolder scoped;
    const QString failure = unpackAside(package, scoped);
    if (!failure.isEmpty())
        return refuse(failure);
    const QString work = scoped.path() + u'/';
    const BbInfo info = ReadBbInfo(work + BbInfoFile);
    // The info is checked first, since the second check works with the sender it names.
    QString refusal = BbInfoRefusal(info, year_);
    if (refusal.isEmpty())
        refusal = ZcqkbPackageRefusal(work, info.sender);
    if (!refusal.isEmpty())
        return refuse(refusal);
    // A book named after the sender in the year's folder means it was received before; declining
    // leaves that book as it is.
    if (QFileInfo::exists(ZcqkbYearFolder(year_) + info.sender + QStringLiteral(".cll")) &&
        MsgBox(QStringLiteral("此报表已接收，是否覆盖？"), vbYesNo, Notice) != vbYes) {
        setInputsEnabled(true);
        return;
    }
    const QString failed = ReceiveZcqkbPackage(work, year_, info.sender);
    if (!failed.isEmpty())
        return refuse(failed);
    // Set before hiding, so the result stands when the modal run ends.
    result_ = true;
    hide();
    MsgBox(QStringLiteral("接收成功！"), vbOKOnly, Notice);
}

}  // namespace zcgl
