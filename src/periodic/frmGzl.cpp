/*
 * Lets the user type the month's workload in one column of the grid and stores each entry at once.
 * The grid first asks dt1_ValidateEdit, which may refuse the text; dt1_CellEdited then writes the
 * amount through StoreWorkload and reads the row back, because the accumulated figure changes with
 * it. The hidden column WkMonthStored holds the last stored amount, from which a failed write is
 * undone on screen.
 */
#include "periodic/frmGzl.h"

#include "common/Periods.h"
#include "periodic/Workload.h"
#include "platform/AmountEntry.h"
#include "platform/DataTable.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shell/Rights.h"

namespace zcgl {

namespace {

// One entry per value of WorkloadCol, in the same order; a width of 0 marks a column to be hidden.
struct Column {
    const char* title;
    int width;
};
constexpr Column Columns[WkCols] = {{"卡片号", 1200},       {"名称", 1980},         {"工作总量", 1500},
                                    {"本月工作量", 1500},   {"累计工作量", 1500},   {"当月工作量原", 0},
                                    {"累计工作量原", 0},    {"当月累计工作", 0}};

}  // namespace

frmGzl::frmGzl(QWidget* parent)
    : PeriodListWindow(QStringLiteral("工作量"), QStringLiteral("KVELHELP\\工作量.htm"), parent)
{
    setObjectName(QStringLiteral("frmGzl"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Px(9180), Px(5925));
    setCentralWidget(dt1);
    dt1->setCols(WkCols);
    for (int c = 0; c < WkCols; ++c) {
        dt1->setHeading(c, QString::fromUtf8(Columns[c].title));
        if (Columns[c].width == 0) {
            dt1->setColHidden(c, true);
        } else {
            dt1->setColWidth(c, Columns[c].width);
        }
        if (c >= WkTotal) {
            dt1->setColFormat(c, QStringLiteral("#,##0.00"));
            dt1->setColAlignment(c, 2);
        }
    }
    dt1->setSelectionBehavior(QAbstractItemView::SelectItems);
    dt1->setValidateEdit([this](int row, int col, const QString& text) { return dt1_ValidateEdit(row, col, text); });
    connect(dt1, &DataTable::CellEdited, this, &frmGzl::dt1_CellEdited);

    // The columns must be set up before this, and AfterLoad has to follow it, since it judges the
    // rows loaded here.
    GetData();
    dt1->setColEditable(WkMonth, true);
    dt1->setEditable(true);
    AfterLoad();
    // Stands last so that the setEditable(true) above cannot undo what it locks.
    LockIfReadOnly(this, FunId());
}

void frmGzl::GetData()
{
    // If the read fails the grid stays empty, and AfterLoad or Refresh then switches printing off.
    dt1->SetAllRows({});
    try {
        dt1->SetAllRows(WorkloadRows());
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    // Puts the cursor on the first card's editable cell, ready for typing; an empty grid has no
    // such cell.
    if (dt1->Rows() > 0)
        dt1->setCurrentIndex(dt1->model()->index(0, WkMonth));
}

bool frmGzl::dt1_ValidateEdit(int, int col, const QString& text)
{
    if (col != WkMonth)
        return false;
    const auto notice = CheckWorkloadEntry(text);
    if (!notice)
        return true;
    // The box is chosen by the opening words of the notice, so rewording the size notice in
    // CheckWorkloadEntry would change the box shown here.
    if (notice->startsWith(QStringLiteral("数据太大")))
        MsgBox(*notice, vbOKOnly + vbExclamation, QStringLiteral(" "));
    else
        MsgBox(*notice, vbOKOnly, QStringLiteral("提示信息"));
    return false;
}

void frmGzl::dt1_CellEdited(int row, int col)
{
    if (col != WkMonth)
        return;
    const QString card = dt1->CellText(row, WkCard);
    // Text that yields no amount would be stored as zero; the validation before this refuses such
    // text.
    const Money amount = ReadEntry(dt1->CellText(row, WkMonth)).value_or(Money());
    const auto shown = [](const DbError& e) {
        MsgBox(QStringLiteral("错误号： ") + QString::number(e.number()) + QStringLiteral("\n错误描述：") + e.description()
                   + QStringLiteral("\n请刷新后重新执行。"),
               vbOKOnly + vbExclamation, QStringLiteral("错误提示"));
    };
    if (!Written(StoreWorkload(card, amount, shown))) {
        // Only the month's cell was changed on screen, so restoring it is enough: with 100 stored
        // and 130 refused by the database, it shows 100 again.
        dt1->setCellText(row, WkMonth, dt1->CellText(row, WkMonthStored));
        return;
    }
    try {
        // Reads the one card again and refreshes the stored copies too. Otherwise a later failure
        // would put back the amount from before this entry. If the card is no longer found, the
        // row stays as it is.
        const auto fresh = WorkloadRows(card);
        if (!fresh.empty())
            for (int c = WkTotal; c < WkCols; ++c)
                dt1->setCellText(row, c, fresh.front().value(c));
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

}  // namespace zcgl
