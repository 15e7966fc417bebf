/*
 * Receives a card package: it completes any earlier receive, unpacks the new package into a work
 * folder and hands that to ReceiveCardPackage, accepting the dialog on success.
 */
#include "unitreports/FrmReviceCard.h"

#include <QFileInfo>
#include <QPlainTextEdit>

#include "platform/Dialogs.h"
#include "platform/WorkFolder.h"
#include "unitreports/CardPackage.h"
#include "unitreports/FrmSend.h"

namespace zcgl {

FrmReviceCard::FrmReviceCard(QWidget* parent) : PackageReceiveDialog(CardPackageKind(), parent)
{
    setObjectName(QStringLiteral("FrmReviceCard"));
    txtFileName()->setPlainText(LastReceivedPackage());
}

void FrmReviceCard::receivePackage()
{
    setInputsEnabled(false);
    const QString package = MediaPath(txtFileName()->toPlainText());
    // Gives the inputs back after the message, so the user can correct the path and try again.
    const auto refuse = [&](const QString& text) {
        MsgBox(text, vbOKOnly, QStringLiteral("提示信息"));
        setInputsEnabled(true);
    };
    if (!QFileInfo(package).isFile())
        return refuse(QStringLiteral("您要读取的报表文件不存在！"));
    // A receive left half done must be completed first, so two packages are never in progress
    // together.
    if (!FinishCardReceive())
        return refuse(UnfinishedCardReceiveText());
    // Unpacked aside first: nothing reaches the card folder before the package is accepted.
    const WorkFolder work;
    const QString failure = unpackAside(package, work);
    if (!failure.isEmpty())
        return refuse(failure);
    // An empty text means the package was taken; otherwise the dialog stays open.
    const QString refusal = ReceiveCardPackage(work.path());
    if (!refusal.isEmpty())
        return refuse(refusal);
    accept();
}

}  // namespace zcgl
