/*
 * Lays a year's summaries into a hidden workbook and copies them to a grid for viewing, while
 * printing uses the workbook itself. The order is fixed: fill the workbook, build the grid from
 * it, then redraw.
 */
#include "stats/FrmTjHzb.h"

#include <QComboBox>

#include "common/CodeLevels.h"
#include "platform/CellView.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "stats/StatAnalysis.h"

namespace zcgl {

FrmTjHzb::FrmTjHzb(QWidget* parent) : StatSheetFrame(QStringLiteral("FrmTjHzb"), QStringLiteral("资产统计汇总表"), parent)
{
    cell1_ = new CellView(this);
    NameControl(cell1_, "Cell1");
    cell1_->setVisible(false);
    vfgSj_ = makeGrid("VfgSj");
    connect(CboYear(), &QComboBox::currentIndexChanged, this, [this] { CboYear_Click(); });
    CboYear_Click();
}

void FrmTjHzb::CboYear_Click()
{
    if (busy(CboYear()))
        return;
    FillHzbSheet();
    ShowHzbSheet();
    cell1_->Redraw();
}

void FrmTjHzb::FillHzbSheet()
{
    // Starting from true, a fill that throws shows no second message here; only a returned false
    // brings up the workbook's error text.
    bool opened = true;
    guard([&] { opened = stats::FillHzbSheet(cell1_->Book(), Year()); });
    if (!opened)
        MsgBox(cell1_->Book().ErrorText(), vbExclamation, QStringLiteral("提示信息"));
}

void FrmTjHzb::ShowHzbSheet()
{
    CellWorkbook& book = cell1_->Book();
    const stats::GridRows rows = stats::HzbGridRows(book);
    vfgSj_->clearSpans();
    vfgSj_->setFixedRows(0);
    vfgSj_->setFixedCols(0);
    // Grid column c shows sheet column c + 1, since the sheet's column 0 is left out.
    vfgSj_->setCols(std::max(book.GetCols(0) - 1, 0));
    for (int c = 0; c < vfgSj_->Cols(); ++c) {
        vfgSj_->setColWidth(c, book.GetColWidth(c + 1, 0) * TwipsPerPixel);
        vfgSj_->setColHidden(c, false);
    }
    ShowGridRows(vfgSj_, rows);
    vfgSj_->setFixedRows(std::min<int>(2, vfgSj_->Rows()));
    vfgSj_->setFixedCols(std::min(2, vfgSj_->Cols()));
    stats::MergeFixedCells(vfgSj_);
    const int level = RegionLevel(OwnUnitCode);
    // Hides one column per level above the own unit, in the grid and in the sheet, so that the
    // printout matches the screen. Level 2 hides grid columns 2 and 3, which are sheet columns 3
    // and 4; level 0 hides none.
    for (int c = 2; c <= level + 1; ++c) {
        vfgSj_->setColHidden(c, true);
        book.SetColHidden(c + 1, 0, true);
    }
    stats::FreezeFormulas(book, 0);
}

void FrmTjHzb::PrintHzb(int mode)
{
    CellWorkbook& book = cell1_->Book();
    book.SetCellString(1, 1, 0, Year() + QStringLiteral("年度工会资产统计汇总表"));
    book.SetCellString(1, 41, 0, QStringLiteral("制表人：") + CurUserName);
    printCell(cell1_, mode);
}

}  // namespace zcgl
