/*
 * Takes a stored decrease bill and posts it with a date and a decrease way for the cards in its
 * grid. Load reads the listed ways, keeps the first as the default and ends in GetData, which puts
 * the bill's date and lines on show. The user may change a way row by row in the grid or for the
 * selected rows through CmbDec. Command1_Click gathers the rows into postings for PostDecBill, and
 * the caller learns the outcome from IsOk. BillCode must be set before Load.
 */
#include "bills/FrmBDecBDec.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSet>

#include "bills/DecBillData.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/Periods.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {
// Columns 0 to 7 take the cells of DecBillLineCells as they come, so the way stands right after
// them at 8.
constexpr int ColWay = 8;
}

FrmBDecBDec::FrmBDecBDec(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBDecBDec"));
    setWindowTitle(QStringLiteral("固定资产减少"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* l1 = new QLabel(QStringLiteral("减少日期："), this);
    PlaceTwips(l1, 240, 285, 1000, 255);
    txtdate = new DateW(this);
    PlaceControl(txtdate, this, QStringLiteral("txtdate"), 1240, 240, 1500, 300);
    auto* l2 = new QLabel(QStringLiteral("减少方式："), this);
    PlaceTwips(l2, 3240, 285, 1000, 255);
    CmbDec = new QComboBox(this);
    PlaceControl(CmbDec, this, QStringLiteral("CmbDec"), 4240, 240, 2000, 300);
    VfgSJ = new FlexGrid(this);
    PlaceControl(VfgSJ, this, QStringLiteral("VfgSJ"), 240, 720, 11040, 4200);
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    PlaceControl(Command1, this, QStringLiteral("Command1"), 8520, 5100, 1200, 375);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    PlaceControl(Command2, this, QStringLiteral("Command2"), 9960, 5100, 1200, 375);
    setFixedSize(Px(11520), Px(5700));

    FlexGrid* g = VfgSJ;
    g->setCols(9);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRows(1);
    const char* heads[] = {"资产编号", "类别", "资产名称", "规格型号", "单位", "数量", "单价", "金额", "减少方式"};
    const int widths[] = {1500, 1200, 1500, 1000, 600, 900, 1200, 1400, 1500};
    for (int col = 0; col < 9; ++col) {
        g->setTextMatrix(0, col, QString::fromUtf8(heads[col]));
        g->setColWidth(col, widths[col]);
        g->setColAlignment(col, col >= 5 && col <= 7 ? Qt::AlignRight : Qt::AlignLeft);
    }
    g->setColFormat(5, QStringLiteral("#,###.##"));
    g->setColFormat(7, QStringLiteral("#,###.##"));
    g->setEditable(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cancelling the edit for the other columns keeps the bill's own data read-only while the grid
    // as a whole is editable.
    g->setBeforeEdit([](int, int col, bool& cancel) { cancel = col != ColWay; });

    connect(CmbDec, &QComboBox::activated, this, [this] { CmbDec_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void FrmBDecBDec::Load()
{
    CmbDec->clear();
    QString list;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select chan_type from fix_chan_type where add_flag='d' order by code"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString way = NullText(rs["chan_type"]);
        // The list is still empty on the first record alone, so later ways never replace the
        // default.
        if (defaultWay_.isEmpty() && list.isEmpty())
            defaultWay_ = way;
        CmbDec->addItem(way);
        list += u'|' + way;
    }
    // Adding to an empty combo makes the first item current; clearing that shows that no way has
    // been applied to selected rows yet.
    CmbDec->setCurrentIndex(-1);
    // The leading bar lets a way be typed that is not listed.
    VfgSJ->setColComboList(ColWay, list.isEmpty() ? QStringLiteral("|") : list);
    GetData();
}

void FrmBDecBDec::GetData()
{
    const std::optional<DecBillHead> head = ReadDecBillHead(BillCode);
    txtdate->setDateText(head ? head->date : QString());
    // Cutting back to the heading row drops earlier lines, so a second call does not double them.
    VfgSJ->setRows(1);
    for (const QStringList& cells : DecBillLineCells(BillCode)) {
        VfgSJ->AddItem();
        const int row = VfgSJ->Rows() - 1;
        for (int col = 0; col < 8; ++col) {
            // The class column shows the class name alone.
            const QString text = col == 1 ? NameOfItem(cells.value(1)) : cells.value(col);
            VfgSJ->setTextMatrix(row, col, text);
        }
        VfgSJ->setTextMatrix(row, ColWay, defaultWay_);
    }
}

void FrmBDecBDec::CmbDec_Click()
{
    QSet<int> rows;
    // The selection comes as cells, up to nine for one row, so the set brings them down to one
    // write per row. Heading rows are left out.
    for (const QModelIndex& index : VfgSJ->selectionModel()->selectedIndexes())
        if (index.row() >= VfgSJ->FixedRows())
            rows.insert(index.row());
    for (int row : rows)
        VfgSJ->setTextMatrix(row, ColWay, CmbDec->currentText());
}

void FrmBDecBDec::Command1_Click()
{
    // A way still being typed is in the cell editor; it has to reach the cell before the rows are
    // read below.
    VfgSJ->FinishEditing();
    if (!txtdate->isDate()) {
        MsgBox(QStringLiteral("日期格式错误"), vbOKOnly + vbExclamation, QStringLiteral("错误提示"));
        txtdate->setFocus();
        return;
    }
    QList<DecPosting> cards;
    for (int row = 1; row < VfgSJ->Rows(); ++row)
        if (!VfgSJ->TextMatrix(row, 0).isEmpty())
            cards << DecPosting{VfgSJ->TextMatrix(row, 0), VfgSJ->TextMatrix(row, ColWay)};
    // If the write does not go through, the dialog stays open with the ways as entered and IsOk
    // still false.
    if (!Written(PostDecBill(BillCode, txtdate->dateText(), cards)))
        return;
    IsOk = true;
    accept();
}

void FrmBDecBDec::Command2_Click()
{
    IsOk = false;
    reject();
}

}  // namespace zcgl
