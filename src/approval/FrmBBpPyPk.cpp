/*
 * Builds the stocktake approval window on top of ApprovalFrame and supplies what is particular to
 * this bill: the type and unit boxes, four opinion blocks, the line arithmetic and the line check.
 * The type box steers the rest, because it decides which difference columns may be typed in, which
 * quantity relation is accepted and which fields CheckLine demands. ShowHead and HeadValues carry
 * type and unit between the boxes and the stored head, the type as its index in the box. Grid
 * edits pass through RefuseEdit and AmountsAfterEdit, and both read the type box afresh, so
 * nothing about the direction is cached.
 */
#include "approval/FrmBBpPyPk.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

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

const QString Title = QStringLiteral("固定资产盘盈盘亏报批（入帐）单");
// These texts are added to CboDjLx in this order and compared as text elsewhere, while BillType
// stores the index: 0 for 盘盈, 1 for 盘亏. Swapping them in the box would change the meaning of
// stored bills.
const QString Surplus = QStringLiteral("盘盈");
const QString Deficit = QStringLiteral("盘亏");

// Grid columns.
enum {
    Price = 4,
    BookQty = 5,
    BookValue = 6,
    ActualQty = 7,
    ActualValue = 8,
    SurplusQty = 9,
    SurplusValue = 10,
    DeficitQty = 11,
    DeficitValue = 12,
};

QString plain(double d)
{
    return PlainNumberText(d);
}

}  // namespace

FrmBBpPyPk::FrmBBpPyPk(QWidget* parent) : ApprovalFrame(StocktakeBillKind(), QStringLiteral("FrmBBpPyPk"), Title, parent)
{
    QWidget* body = Body();
    const int head = 660;
    AddLabel(QStringLiteral("单据类型："), 240, head, 1000);
    CboDjLx = new QComboBox(body);
    PlaceControl(CboDjLx, body, QStringLiteral("CboDjLx"), 1200, head, 1080, 300);
    CboDjLx->addItems({Surplus, Deficit});
    // The type decides which columns the lines carry, so a new type is a change to save.
    connect(CboDjLx, &QComboBox::currentIndexChanged, this, [this] {
        // ShowHead tags the box while it fills it, so loading a stored type does not count as a
        // user's change.
        if (!Tagged(CboDjLx))
            MarkChanged();
    });
    AddLabel(QStringLiteral("单位："), 2520, head, 600);
    CboDw = new QComboBox(body);
    PlaceControl(CboDw, body, QStringLiteral("CboDw"), 3120, head, 3000, 300);
    connect(CboDw, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    AddAttachmentAndNumber(6360, 8160, head);
    AddGrids(1080, 3300);

    // One opinion block: its heading, pairs of label and box name, the name of its date box and
    // the width kept for labels. TxtDate3 is looked up by name when a new bill begins, so that
    // name must stay in step with the lookups below.
    struct Block {
        const char* title;
        QList<std::pair<const char*, const char*>> fields;
        const char* date;
        int labelWidth;
    };
    const Block blocks[] = {
        {"澜岳意见", {{"主管领导：", "TxtLedger1"}, {"资产负责人：", "TxtPrincipal1"}}, "TxtDate1", 1200},
        {"财务（审计）部门意见", {{"负  责  人：", "TxtPrincipal2"}, {"经  办  人：", "TxtTransPer2"}}, "TxtDate2", 1200},
        {"单位意见",
         {{"主管领导：", "TxtLedger3"}, {"资产部门负责人：", "TxtPrincipal3"}, {"经  办  人：", "TxtTransPer3"}},
         "TxtDate3",
         1500},
        {"使用部门意见", {{"负责人：", "TxtPrincipal4"}, {"经  办  人：", "TxtTransPer4"}}, "TxtDate4", 1200},
    };
    const int top = 4860;
    const int width = 2850;
    // Collects the controls in tab order while they are created; the blocks append theirs in the
    // loop and the totals grid closes the list.
    QList<QWidget*> order = {CboDjLx, CboDw, TxtAtt, TxtYno, VfgSJ};
    for (int i = 0; i < 4; ++i) {
        const Block& b = blocks[i];
        // Blocks stand side by side 2850 apart, so their left edges are 240, 3090, 5940 and 8790.
        const int left = 240 + i * width;
        QLabel* title = AddLabel(QString::fromUtf8(b.title), left + 60, top, width - 120);
        title->setAlignment(Qt::AlignCenter);
        int y = top + 360;
        for (const auto& [label, box] : b.fields) {
            AddLabel(QString::fromUtf8(label), left + 60, y, b.labelWidth);
            order << AddOpinionBox(QString::fromUtf8(box), left + 60 + b.labelWidth, y, width - 180 - b.labelWidth);
            // The date row follows the last box, so a block with three boxes has its date at 6300
            // and one with two at 5940; both fit beside the 1800 high divider that starts at 4860.
            y += 360;
        }
        AddLabel(QStringLiteral("日期："), left + 60, y, b.labelWidth);
        order << AddDateBox(QString::fromUtf8(b.date), left + 60 + b.labelWidth, y, width - 180 - b.labelWidth);
        if (i > 0) {
            auto* line = new QFrame(body);
            line->setFrameShape(QFrame::VLine);
            PlaceTwips(line, left - 15, top, 30, 1800);
        }
    }
    order << VfgSum;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FrmBBpPyPk::StartWindow(bool IfCall, const QString& BCode, const QString& BUnitCode)
{
    RunApprovalWindow<FrmBBpPyPk>(IfCall, BCode, {BUnitCode});
}

void FrmBBpPyPk::Start(const QVariantList& args)
{
    // Missing arguments read as false and empty text, so a short list is accepted and opens a new
    // bill.
    StartWindow(args.value(0).toBool(), args.value(1).toString(), args.value(2).toString());
}

bool FrmBBpPyPk::surplus() const
{
    // With nothing selected this and deficit() are both false, so neither may be taken as the
    // opposite of the other.
    return CboDjLx->currentText().trimmed() == Surplus;
}

bool FrmBBpPyPk::deficit() const
{
    return CboDjLx->currentText().trimmed() == Deficit;
}

void FrmBBpPyPk::LoadUnits()
{
    LoadBillUnits(CboDw);
}

void FrmBBpPyPk::ClearBpBill()
{
    ApprovalFrame::ClearBpBill();
    CboDw->setCurrentIndex(-1);
}

void FrmBBpPyPk::NewBillOpened()
{
    // Index 0 makes 盘盈 the type of a freshly opened window. NewBillStarted leaves the type alone,
    // so the next bill keeps the last one chosen.
    CboDjLx->setCurrentIndex(0);
    findChild<DateW*>(QStringLiteral("TxtDate3"))->setDate(NewBillDate());
}

void FrmBBpPyPk::NewBillStarted()
{
    findChild<DateW*>(QStringLiteral("TxtDate3"))->setDate(NewBillDate());
    CboDw->setFocus();
}

void FrmBBpPyPk::ShowHead(const QVariantMap& head)
{
    SetTag(CboDjLx, true);
    // A null BillType shows no selection rather than falling to index 0, which would pass for 盘盈.
    CboDjLx->setCurrentIndex(head.value("BillType").isNull() ? -1 : head.value("BillType").toInt());
    SetTag(CboDjLx, false);
    ShowBillUnit(CboDw, NullText(head.value("BpUnit")));
}

QVariantMap FrmBBpPyPk::HeadValues()
{
    return {{QStringLiteral("BillType"), CboDjLx->currentIndex()},
            {QStringLiteral("BpUnit"), UnitCodeOf(CboDw->currentText())}};
}

QStringList FrmBBpPyPk::SendUnitNames() const
{
    return {CboDw->currentText()};
}

bool FrmBBpPyPk::CheckAfterNumber()
{
    return BillUnitChosen(CboDw);
}

// Only the difference columns of the bill's own direction take typing.
bool FrmBBpPyPk::RefuseEdit(int, int col)
{
    // Without a chosen type neither test matches, and all four difference columns stay open here.
    const QString type = CboDjLx->currentText();
    return (type == Deficit && (col == SurplusQty || col == SurplusValue)) ||
           (type == Surplus && (col == DeficitQty || col == DeficitValue));
}

// Recalculates one row from the cell just edited. A typed value changes only the value difference;
// a price or difference quantity refreshes the products; a book or actual quantity also derives
// the differences and may be refused.
void FrmBBpPyPk::AmountsAfterEdit(int row, int col)
{
    FlexGrid* g = VfgSJ;
    auto v = [&](int c) { return CellNumber(row, c); };
    auto put = [&](int c, const QString& text) { g->setTextMatrix(row, c, text); };
    auto clear = [&](std::initializer_list<int> cols) {
        for (int c : cols)
            put(c, QString());
    };
    if (col == BookValue || col == ActualValue) {
        // A value typed directly gives the difference as it stands.
        if (surplus()) {
            // The sign is kept: under 盘盈 a book value of 100 and an actual value of 130 give 30,
            // and the reverse gives -30.
            const double d = v(ActualValue) - v(BookValue);
            put(SurplusValue, d == 0 ? QString() : plain(d));
        } else if (deficit()) {
            const double d = v(BookValue) - v(ActualValue);
            put(DeficitValue, d == 0 ? QString() : plain(d));
        }
        return;
    }
    // Typed difference values, like columns outside the arithmetic, stay as entered.
    if (col != Price && col != BookQty && col != ActualQty && col != SurplusQty && col != DeficitQty)
        return;
    // An edit of the actual quantity leaves the book value alone, so one typed by hand survives
    // it.
    if (col != ActualQty)
        put(BookValue, AmountCellText(v(BookQty) * v(Price)));
    const bool quantity = col == BookQty || col == ActualQty;
    // Tests the cell text, not the number, so a blank quantity means not entered yet and is never
    // compared as zero.
    const bool both = !g->TextMatrix(row, BookQty).isEmpty() && !g->TextMatrix(row, ActualQty).isEmpty();
    if (quantity && both) {
        const double d = v(ActualQty) - v(BookQty);
        QString wrong;
        // Equal quantities are refused as well: book 5 and actual 5 give 0, which is neither a
        // surplus nor a deficit. Only the edited quantity, its value and the derived difference
        // are cleared; the other quantity remains.
        if (surplus() && !(d > 0))
            wrong = QStringLiteral("盘盈单内实存数量必须大于帐存数量！");
        else if (deficit() && !(d < 0))
            wrong = QStringLiteral("盘亏单内实存数量必须小于帐存数量！");
        if (!wrong.isEmpty()) {
            MsgBox(wrong, vbOKOnly + vbInformation, QStringLiteral("系统提示"));
            if (col == ActualQty)
                clear({ActualQty, ActualValue});
            else
                clear({BookQty, BookValue});
            if (surplus())
                clear({SurplusQty, SurplusValue});
            else
                clear({DeficitQty, DeficitValue});
            // After the grid has moved on from the edit.
            QTimer::singleShot(0, g, [g, row, col] { g->setCurrentCell(row, col); });
            return;
        }
    }
    put(ActualValue, AmountCellText(v(ActualQty) * v(Price)));
    // After a quantity edit these two products are only provisional, since the branches below
    // overwrite or clear them.
    put(SurplusValue, AmountCellText(v(SurplusQty) * v(Price)));
    put(DeficitValue, AmountCellText(v(DeficitQty) * v(Price)));
    if (!quantity)
        return;
    // A missing quantity counts as no difference, which empties all four difference cells.
    const double d = both ? v(ActualQty) - v(BookQty) : 0;
    if (d > 0) {
        put(SurplusQty, plain(d));
        // Taken from the two value cells, not from quantity times price. With price 10, book 5 and
        // actual 8 it is 80 - 50 = 30, but with a book value typed as 45 it becomes 35.
        put(SurplusValue, plain(v(ActualValue) - v(BookValue)));
        clear({DeficitQty, DeficitValue});
    } else if (d < 0) {
        put(DeficitQty, plain(-d));
        put(DeficitValue, plain(v(BookValue) - v(ActualValue)));
        clear({SurplusQty, SurplusValue});
    } else {
        clear({DeficitQty, DeficitValue, SurplusQty, SurplusValue});
    }
}

bool FrmBBpPyPk::CheckLine(int row)
{
    auto v = [&](int c) { return CellNumber(row, c); };
    // Returns false so that each check can report, move to the cell and leave in one statement.
    auto fail = [&](const QString& text, int col, bool focus) {
        MsgBox(text, vbOKOnly + vbExclamation, QStringLiteral("错误提示"));
        VfgSJ->setCurrentCell(row, col);
        if (focus)
            VfgSJ->setFocus();
        return false;
    };
    // Any type other than 盘盈 is checked by the deficit rules, including no selection. Only the
    // difference quantity is required; its value may be zero.
    if (CboDjLx->currentText() == Surplus) {
        if (v(DeficitQty) != 0 || v(DeficitValue) != 0)
            return fail(QStringLiteral("盘盈单内不允许录入盘亏资料！"), DeficitQty, true);
        if (v(SurplusQty) == 0)
            return fail(QStringLiteral("请录入盘盈数量"), SurplusQty, true);
    } else {
        if (v(SurplusQty) != 0 || v(SurplusValue) != 0)
            return fail(QStringLiteral("盘亏单内不允许录入盘盈资料！"), SurplusQty, false);
        if (v(DeficitQty) == 0)
            return fail(QStringLiteral("请录入盘亏数量"), DeficitQty, true);
    }
    return true;
}

void FrmBBpPyPk::ReadOnlyView()
{
    CboDjLx->setEnabled(false);
    CboDw->setEnabled(false);
}

}  // namespace zcgl
