#include "unitreports/FrmReviceBb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "shell/LoginState.h"
#include "unitreports/BbPackage.h"
#include "unitreports/ZcqkbBook.h"
#include "unitreports/ZcqkbUnits.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

// The receiver's own workbooks are its own work: a package never replaces them.
bool ownBook(const QString& fileName)
{
    for (const QString& tag : {QString(), OwnSummaryTag, FullSummaryTag})
        if (fileName.compare(OwnUnitCode + tag + QStringLiteral(".cll"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

FrmReviceBb::FrmReviceBb(const QString& year, QWidget* parent) : PackageReceiveDialog(BbPackageKind(), parent), year_(year)
{
    setObjectName(QStringLiteral("FrmReviceBb"));
}

bool FrmReviceBb::StartWin(const QString& year, QWidget* parent)
{
    FrmReviceBb dialog(year, parent);
    ShowModal(&dialog);
    return dialog.Result();
}

void FrmReviceBb::cmdOK_Click()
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
        return refuse(QStringLiteral("不能建立文件夹") + ZcqkbYearFolder(year_));
    const ScopedWorkFolder scoped;
    const QString work = scoped.path;
    const QString failure = unpackAside(package, scoped);
    if (!failure.isEmpty())
        return refuse(failure);
    const BbInfo info = ReadBbInfo(work + BbInfoFile);
    const QString refusal = BbInfoRefusal(info, year_);
    if (!refusal.isEmpty())
        return refuse(refusal);
    const QString folder = ZcqkbYearFolder(year_);
    if (QFileInfo::exists(folder + info.sender + QStringLiteral(".cll")) &&
        MsgBox(QStringLiteral("此报表已接收，是否覆盖？"), vbYesNo, Notice) != vbYes) {
        setInputsEnabled(true);
        return;
    }
    for (const QFileInfo& f : QDir(work).entryInfoList(QDir::Files, QDir::Name)) {
        const QString name = f.fileName();
        if (name == BbInfoFile || name == BbUnitListFile || ownBook(name))
            continue;
        const QString to = folder + name;
        const QString fresh = to + QStringLiteral(".new");
        QFile::remove(fresh);
        // The work folder is private and removed afterwards: its files are moved, not copied.
        if (!QFile::rename(f.filePath(), fresh) || (QFileInfo::exists(to) && !QFile::remove(to)) || !QFile::rename(fresh, to)) {
            QFile::remove(fresh);
            return refuse(QStringLiteral("不能写入文件") + to);
        }
    }
    MergeZcqkbUnitList(year_, ReadAnsiLines(work + BbUnitListFile), info.sender);
    result_ = true;
    hide();
    MsgBox(QStringLiteral("接收成功！"), vbOKOnly, Notice);
}

}  // namespace zcgl
