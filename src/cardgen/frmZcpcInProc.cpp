/*
 * Shows the progress of a long run and records a request to stop it. The window is first laid out
 * for a card run with two bars, and ShowAsFetch shrinks it for a fetch. Both the button and
 * reject() end in cmdCancel_Click, which leaves the request in IfCance and announces it with
 * Cancelled.
 */
#include "cardgen/frmZcpcInProc.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Twips.h"

namespace zcgl {

frmZcpcInProc::frmZcpcInProc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZcpcInProc"));
    setWindowTitle(QStringLiteral("正在生成卡片"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    Label1 = new QLabel(QStringLiteral("正在生成卡片。。。。。。"), this);
    PlaceControl(Label1, this, QStringLiteral("Label1"), 240, 180, 5400, 300);
    Label2 = new QLabel(QStringLiteral("当前进度"), this);
    PlaceControl(Label2, this, QStringLiteral("Label2"), 240, 600, 900, 300);
    ProgressBar2 = new QProgressBar(this);
    PlaceControl(ProgressBar2, this, QStringLiteral("ProgressBar2"), 1200, 600, 4440, 300);
    Label3 = new QLabel(QStringLiteral("总体进度"), this);
    PlaceControl(Label3, this, QStringLiteral("Label3"), 240, 1020, 900, 300);
    ProgressBar1 = new QProgressBar(this);
    PlaceControl(ProgressBar1, this, QStringLiteral("ProgressBar1"), 1200, 1020, 4440, 300);
    // A range of 0 to 0 would give Qt's busy animation; 0 to 1 at value 0 shows an empty bar.
    for (QProgressBar* bar : {ProgressBar1, ProgressBar2}) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 2400, 1440, 1095, 360);
    connect(cmdCancel, &QPushButton::clicked, this, &frmZcpcInProc::cmdCancel_Click);
    setFixedSize(Px(5880), Px(2280));
    SetProgressStarter(this, parent);
}

void frmZcpcInProc::ShowAsFetch()
{
    setWindowTitle(QStringLiteral("取普查资产"));
    for (QWidget* w : {static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(ProgressBar2),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3)})
        w->hide();
    // At its old top of 1440 the button would lie below the new height of 1300; from 600 it ends
    // at 960.
    cmdCancel->move(cmdCancel->x(), Px(600));
    setFixedSize(Px(5880), Px(1300));
    Label1->setText(QStringLiteral("请捎候，正在取房屋建筑类资产。。。。。。"));
}

void frmZcpcInProc::cmdCancel_Click()
{
    // Set before the signal, so a directly connected slot already finds it true.
    IfCance = true;
    hide();
    emit Cancelled();
}

void frmZcpcInProc::reject()
{
    // QDialog::reject() is not called, so rejected() and finished() are not emitted on this path;
    // listeners need Cancelled().
    cmdCancel_Click();
}

}  // namespace zcgl
