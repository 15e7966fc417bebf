/*
 * Sends the card folder up as a package, with a check box deciding whether the pictures go along.
 * OK settles and clears the target, makes the folders, writes the card info into the card folder
 * and then lets the base dialog pack that folder. Each failing step returns before the pack and
 * leaves the dialog open.
 */
#include "unitreports/FrmSendCard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "unitreports/CardPackage.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {
const QString Notice = QStringLiteral("提示信息");
}

FrmSendCard::FrmSendCard(QWidget* parent) : PackageSendDialog(CardPackageKind(), parent)
{
    setObjectName(QStringLiteral("FrmSendCard"));
    chkPic_ = new QCheckBox(QStringLiteral("是否发送图片"), this);
    PlaceControl(chkPic_, this, QStringLiteral("ChkPic"), 240, 1620, 2000, 300);
    // The box starts with the floppy path; the call resolves to this class's override even inside
    // the constructor.
    txtDir()->setText(floppyTarget());
}

QString FrmSendCard::defaultName() const { return CardDefaultName(); }
QString FrmSendCard::floppyTarget() const { return FloppyPrefix + CardDefaultName(); }
QString FrmSendCard::folderTarget() const
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/Send/") + CardDefaultName());
}

void FrmSendCard::cmdOK_Click()
{
    const QString typed = txtDir()->text();
    if (OnFloppy(typed) && !ChkFlo())
        return;
    const QString target = typed.trimmed();
    if (target.isEmpty())
        return;
    const QString archive = MediaPath(target);
    if (!clearTarget(archive))
        return;
    if (!QDir().mkpath(CardFolder()) || !QDir().mkpath(QFileInfo(archive).path())) {
        MsgBox(FolderFaultText(QFileInfo(archive).path()), vbOKOnly + vbExclamation, Notice);
        return;
    }
    // Written before packing so that the info file lies in the folder when it is packed.
    if (!WriteCardInfo(CardFolder(), QDate::currentDate())) {
        MsgBox(QStringLiteral("写文件错误，请重试。"), vbOKOnly, QStringLiteral("写报表信息"));
        return;
    }
    packAndClose(target, CardFolder(), QStringLiteral("卡片发送成功。"), Notice, chkPic_->isChecked());
}

}  // namespace zcgl
