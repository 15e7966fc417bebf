/*
 * Lays out the bill with one unit box, two grids and four opinion blocks, and supplies the
 * unit-specific steps that ApprovalFrame leaves to its kinds. The unit is shown by name but
 * travels in the head as a code under BpUnit: HeadValues turns the chosen name into the code, and
 * ShowHead passes the stored value back to the box. A new bill gets its date in the last opinion
 * block.
 */
#include "approval/FrmBBpBfBs.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/Periods.h"
#include "common/Lookups.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

const QString Title = QStringLiteral("固定资产报废、报损及非正常损失报批（入帐）单");

}  // namespace

FrmBBpBfBs::FrmBBpBfBs(QWidget* parent) : ApprovalFrame(ScrapBillKind(), QStringLiteral("FrmBBpBfBs"), Title, parent)
{
    QWidget* body = Body();
    const int head = 660;
    AddLabel(QStringLiteral("单位："), 240, head, 600);
    CboDw = new QComboBox(body);
    PlaceControl(CboDw, body, QStringLiteral("CboDw"), 840, head, 3600, 300);
    // This signal also fires when code changes the index, so loading or clearing a bill can reach
    // MarkChanged too.
    connect(CboDw, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    AddAttachmentAndNumber(5160, 8280, head);
    AddGrids(1080, 3300);

    // The four opinion blocks, left to right.
    struct Block {
        const char* title;
        const char* labels[2];
        const char* boxes[2];
        const char* date;
    };
    static const Block blocks[] = {
        {"澜岳意见", {"主管领导：", "资产负责人："}, {"TxtLedger1", "TxtPrincipal1"}, "TxtDate1"},
        {"单位意见", {"主管领导：", "经  办  人："}, {"TxtLedger2", "TxtTransPer2"}, "TxtDate2"},
        {"技术部门", {"负责人：", "经  办  人："}, {"TxtPrincipal3", "TxtTransPer3"}, "TxtDate3"},
        {"资产部门意见", {"负责人：", "经  办  人："}, {"TxtPrincipal4", "TxtTransPer4"}, "TxtDate4"},
    };
    const int top = 4800;
    const int width = 2850;
    for (int i = 0; i < 4; ++i) {
        // Positions are in twips: the blocks start at 240, 3090, 5940 and 8790.
        const int left = 240 + i * width;
        QLabel* title = AddLabel(QString::fromUtf8(blocks[i].title), left + 120, top, width - 240);
        title->setAlignment(Qt::AlignCenter);
        for (int r = 0; r < 2; ++r) {
            // The two box rows sit 420 and 840 below the title and the date row 1260, so a third
            // row would need the date and the dividing line moved.
            AddLabel(QString::fromUtf8(blocks[i].labels[r]), left + 60, top + 420 * (r + 1), 1140);
            AddOpinionBox(QString::fromUtf8(blocks[i].boxes[r]), left + 1200, top + 420 * (r + 1), 1560);
        }
        AddLabel(QStringLiteral("日期："), left + 60, top + 1260, 1140);
        AddDateBox(QString::fromUtf8(blocks[i].date), left + 1200, top + 1260, 1560);
        if (i > 0) {
            auto* line = new QFrame(body);
            line->setFrameShape(QFrame::VLine);
            PlaceTwips(line, left - 15, top, 30, 1680);
        }
    }
}

void FrmBBpBfBs::StartWindow(bool IfCall, const QString& BCode, const QString& BUnitCode)
{
    RunApprovalWindow<FrmBBpBfBs>(IfCall, BCode, {BUnitCode});
}

void FrmBBpBfBs::Start(const QVariantList& args)
{
    // A missing argument reads as false or empty text, so an empty list opens a new bill.
    StartWindow(args.value(0).toBool(), args.value(1).toString(), args.value(2).toString());
}

void FrmBBpBfBs::LoadUnits()
{
    LoadBillUnits(CboDw);
}

void FrmBBpBfBs::ClearBpBill()
{
    ApprovalFrame::ClearBpBill();
    CboDw->setCurrentIndex(-1);
}

void FrmBBpBfBs::NewBillOpened()
{
    // The date box is found by the name given in the constructor and used without a null check, so
    // the two names must change together.
    findChild<DateW*>(QStringLiteral("TxtDate4"))->setDate(NewBillDate());
}

void FrmBBpBfBs::NewBillStarted()
{
    findChild<DateW*>(QStringLiteral("TxtDate4"))->setDate(NewBillDate());
    CboDw->setFocus();
}

void FrmBBpBfBs::ShowHead(const QVariantMap& head)
{
    ShowBillUnit(CboDw, NullText(head.value("BpUnit")));
}

QVariantMap FrmBBpBfBs::HeadValues()
{
    return {{QStringLiteral("BpUnit"), UnitCodeOf(CboDw->currentText())}};
}

QStringList FrmBBpBfBs::SendUnitNames() const
{
    return {CboDw->currentText()};
}

bool FrmBBpBfBs::CheckAfterNumber()
{
    return BillUnitChosen(CboDw);
}

void FrmBBpBfBs::AmountsAfterEdit(int row, int col)
{
    // Column 6 is column 4 times column 5, so 3 at 150 gives 450. The product is written even when
    // it is 0, replacing an amount typed by hand.
    if (col == 4 || col == 5)
        VfgSJ->setTextMatrix(row, 6, AmountCellText(CellNumber(row, 4) * CellNumber(row, 5)));
}

void FrmBBpBfBs::ReadOnlyView()
{
    CboDw->setEnabled(false);
}

}  // namespace zcgl
