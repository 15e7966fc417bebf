/*
 * Sends one year's asset statistics workbooks up as a package. OK first settles the target path,
 * then checks that the own workbook and the summaries its level calls for exist, audits them,
 * writes the info into the year folder and only then hands that folder to the base dialog for
 * packing. A missing workbook or a failed audit also closes the dialog, while a refused target or
 * a write error leaves it open for another try. The audit itself is static, so the entry window
 * runs the same check without opening this dialog.
 */
#include "unitreports/FrmSendBb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "platform/Dialogs.h"
#include "common/CodeLevels.h"
#include "shell/LoginState.h"
#include "unitreports/BbPackage.h"
#include "unitreports/Frm_TjZcqkbMesge.h"
#include "unitreports/ZcqkbBook.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {
const QString Notice = QStringLiteral("提示信息");
QString sendFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Send/"); }
}  // namespace

// Shared by every audit in the program: each SedMesge call overwrites it, so its text belongs to
// the latest audit alone.
QString FrmSendBb::strMesge;

FrmSendBb::FrmSendBb(const QString& year, QWidget* parent) : PackageSendDialog(BbPackageKind(), parent), year_(year)
{
    setObjectName(QStringLiteral("FrmSendBb"));
    // A virtual call in a constructor resolves to this class's own override, which is the floppy
    // path wanted here.
    txtDir()->setText(floppyTarget());
}

QString FrmSendBb::defaultName() const { return BbDefaultName(); }
QString FrmSendBb::floppyTarget() const { return FloppyPrefix + BbDefaultName(); }
QString FrmSendBb::folderTarget() const { return QDir::toNativeSeparators(sendFolder() + BbDefaultName()); }

bool FrmSendBb::SedMesge(const QString& bookPath, const QString& templatePath)
{
    const AuditResult r = AuditZcqkbFile(bookPath, templatePath);
    strMesge = r.messages;
    return r.failed;
}

// Turns SedMesge's answer round: true here means the workbook passed. On failure it has already
// shown the messages and closed the dialog, so the caller only has to return.
bool FrmSendBb::audit(const QString& key, const QString& caption)
{
    if (!SedMesge(ZcqkbBookPath(year_, key), ZcqkbTemplatePath()))
        return true;
    Frm_TjZcqkbMesge::ShowMessages(caption, this);
    reject();
    return false;
}

void FrmSendBb::cmdOK_Click()
{
    const bool regional = OwnUnitCode.size() <= 6;
    const int level = RegionLevel(OwnUnitCode);
    if (regional && MsgBox(QStringLiteral("请确定生成汇总表后未修改本级数据或接收下级报表，否则重新汇总本级和下级数据，是否继续？"),
                           vbYesNo, Notice) != vbYes)
        return;
    const QString typed = txtDir()->text();
    if (OnFloppy(typed) && !ChkFlo())
        return;
    QDir().mkpath(sendFolder());
    const QString target = typed.trimmed();
    if (target.isEmpty())
        return;
    const QString archive = MediaPath(target);
    if (!clearTarget(archive))
        return;
    if (!QFileInfo(archive).dir().exists() && !QDir().mkpath(QFileInfo(archive).path())) {
        MsgBox(FolderFaultText(QFileInfo(archive).path()), vbOKOnly + vbExclamation, Notice);
        return;
    }
    if (!MakeZcqkbYearFolder(year_)) {
        MsgBox(FolderFaultText(ZcqkbYearFolder(year_)), vbOKOnly + vbExclamation, Notice);
        return;
    }
    // The tag is appended to the own unit code, so an empty tag tests the entry workbook and the
    // two summary tags test the summaries.
    const auto missing = [&](const QString& tag) { return !QFileInfo::exists(ZcqkbBookPath(year_, OwnUnitCode + tag)); };
    const auto closeWith = [&](const QString& text) {
        MsgBox(text, vbOKOnly, Notice);
        reject();
    };
    if (missing(QString()))
        return closeWith(QStringLiteral("本级申报表不存在！"));
    if (regional && missing(OwnSummaryTag))
        return closeWith(QStringLiteral("本级汇总表不存在,请先执行汇总功能生成本级汇总表！"));
    if (regional && level <= 2 && missing(FullSummaryTag))
        return closeWith(QStringLiteral("包含下级单位数据的汇总表不存在,请先执行汇总功能生成包含下级单位数据的汇总表！"));
    // A code of six characters or fewer is audited through its own summary; an eight-character
    // code has the bare code as key and so its entry workbook is audited.
    if (!audit(OwnUnitCode + (regional ? OwnSummaryTag : QString()), QStringLiteral("本级汇总表错误提示信息")))
        return;
    // An affiliated unit has no full summary: its own workbook was its one audit.
    if (regional && level != 3 &&
        !audit(OwnUnitCode + FullSummaryTag, QStringLiteral("本级汇总表（包含下级单位数据）错误提示信息")))
        return;
    // Must come before packing, because the info is written into the very folder that is packed.
    if (!WriteBbInfo(ZcqkbYearFolder(year_), year_, QDate::currentDate())) {
        MsgBox(QStringLiteral("写文件错误，请重试。"), vbOKOnly, QStringLiteral("写报表信息"));
        return;
    }
    packAndClose(target, ZcqkbYearFolder(year_), QStringLiteral("资产情况报表发送成功。"), Notice);
}

}  // namespace zcgl
