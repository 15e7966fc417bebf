/*
 * Draws the affiliated-unit sheet in a grid and carries it into a cell template for output.
 * InitFsDwFrame sets up the rows and the three heading columns and has to run before
 * ShowFsDwColumns, which replaces only the columns to their right. PrintFsDwTemplate opens the
 * template in the default form, has FillFsDwTemplate copy the grid's displayed texts into it, and
 * then prints, previews or exports.
 */
#include "stats/FsDwGrid.h"

#include <QFileInfo>

#include "platform/CellView.h"
#include "platform/CellWorkbook.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "print/frmCell.h"
#include "shell/LoginState.h"

namespace zcgl {

using namespace stats;

namespace {

constexpr int Sheet = 0;

struct FrameRow {
    const char* group;
    const char* line;
    const char* item;
};
// The index is the grid row, so the order has to agree with FsDwRow, FsDwShareRow and
// FsDwHeadingRow: rows 0 and 8 are headings, rows 3 and 11 shares.
const FrameRow Rows[kFsDwRows] = {
    {"项目", "项目", "项目"},
    {"非经营性资产存量和结构", "1", "资产总额"},
    {"非经营性资产存量和结构", "2", "固定资产"},
    {"非经营性资产存量和结构", "", "占资产总额的比率（%）"},
    {"非经营性资产存量和结构", "3", "负债总额"},
    {"非经营性资产存量和结构", "4", "净资产"},
    {"补充资料", "5", "占用土地面积"},
    {"补充资料", "6", "房屋建筑物面积"},
    {"项目", "项目", "项目"},
    {"经营性资产存量和结构", "1", "资产总额"},
    {"经营性资产存量和结构", "2", "固定资产"},
    {"经营性资产存量和结构", "", "占资产总额的比率（%）"},
    {"经营性资产存量和结构", "3", "负债总额"},
    {"经营性资产存量和结构", "4", "净资产"},
    {"补充资料", "5", "占用土地面积"},
    {"补充资料", "6", "房屋建筑物面积"},
};

void centre(FlexGrid* g, int row, int col)
{
    // A cell that has no item yet is skipped, so its text must be set before it is centred.
    if (QTableWidgetItem* it = g->item(row, col))
        it->setTextAlignment(Qt::AlignCenter);
}

}  // namespace

void InitFsDwFrame(FlexGrid* g, int itemWidth)
{
    g->clearSpans();
    g->setCols(3);
    g->setRows(kFsDwRows);
    g->setFixedRows(1);
    g->setFixedCols(3);
    for (int r = 0; r < kFsDwRows; ++r) {
        g->setTextMatrix(r, 0, QString::fromUtf8(Rows[r].group));
        g->setTextMatrix(r, 1, QString::fromUtf8(Rows[r].line));
        g->setTextMatrix(r, 2, QString::fromUtf8(Rows[r].item));
        for (int c = 0; c < 3; ++c)
            centre(g, r, c);
    }
    // equal fixed texts merge: "项目" across the heading rows, each group down column 0
    for (int r = 0; r < kFsDwRows;) {
        // The runs are row 0, rows 1 to 5, 6 to 7, row 8, rows 9 to 13 and 14 to 15. A heading row
        // is a run of one and is spanned across the three columns instead of down.
        int end = r + 1;
        while (end < kFsDwRows && QString::fromUtf8(Rows[end].group) == QString::fromUtf8(Rows[r].group))
            ++end;
        if (FsDwHeadingRow(r))
            g->setSpan(r, 0, 1, 3);
        else if (end - r > 1)
            g->setSpan(r, 0, end - r, 1);
        r = end;
    }
    const int widths[] = {800, 500, itemWidth};
    for (int c = 0; c < 3; ++c)
        g->setColWidth(c, widths[c]);
}

void ShowFsDwColumns(FlexGrid* g, const QList<FsDwColumn>& columns, int width)
{
    g->setCols(3);
    QList<QStringList> texts;
    for (const FsDwColumn& c : columns)
        texts << FsDwColumnTexts(c);
    // The total is worked out before it is appended, so it does not count itself. With no columns
    // it stands alone, its figures blank.
    texts << FsDwTotalTexts(texts);
    g->setCols(3 + int(texts.size()));
    for (int k = 0; k < texts.size(); ++k) {
        const int col = 3 + k;
        for (int r = 0; r < kFsDwRows; ++r) {
            g->setTextMatrix(r, col, texts[k][r]);
        }
        g->setColWidth(col, width);
        g->setColDataType(col, FlexGrid::flexDTDouble);
        g->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        centre(g, 0, col);
        centre(g, 8, col);
    }
}

void FillFsDwTemplate(CellWorkbook& book, const FlexGrid& g, const QString& title, bool numbers)
{
    const int rows = g.Rows(), cols = g.Cols(), fixed = g.FixedRows();
    // Sheet columns count from 1, so grid column k goes to sheet column k + 1 and the last one
    // used is cols.
    book.SetCols(cols + 1, Sheet);
    book.SetCellString(1, 1, Sheet, title);
    for (int i = 2; i < cols; ++i)
        book.SetColWidth(Px(g.ColWidth(i)), i + 1, Sheet);
    for (int j = 0; j < rows; ++j) {
        // With one fixed row, grid rows 0 to 7 go to sheet rows 3 to 10 and rows 8 to 15 to sheet
        // rows 12 to 19. Sheet row 11 between the blocks is not written; the ruling below uses the
        // same bounds.
        const int row = j <= fixed + 6 ? j + 3 : j + 4;
        for (int k = 3; k < cols; ++k) {
            // columns beyond the template's own take its figure column's look
            book.SetCellAlign(k + 1, row, Sheet,
                              (FsDwHeadingRow(j) ? CellWorkbook::AlignCentre : CellWorkbook::AlignRight) |
                                  CellWorkbook::AlignMiddle);
            if (j == FsDwShareRow(0) || j == FsDwShareRow(1))
                book.SetCellNumberFormat(k + 1, row, Sheet, QStringLiteral("0.00"));
            const QString text = g.TextDisplay(j, k);
            const QString trimmed = text.trimmed();
            bool numeric = false;
            trimmed.toDouble(&numeric);
            // A figure column also holds headings and blanks, which fail the conversion and go in
            // as text. A figure with thousands separators would fail it too.
            if (numbers && numeric && g.ColDataType(k) == FlexGrid::flexDTDouble)
                book.SetCellDouble(k + 1, row, Sheet, Val(trimmed));
            else
                book.SetCellString(k + 1, row, Sheet, text);
        }
    }
    // columns the template did not have get the ruling of the ones it has
    book.DrawGridLines(4, 3, cols, fixed + 9, Sheet);
    book.DrawGridLines(4, fixed + 11, cols, rows + 3, Sheet);
    book.SetCellString(1, rows + 4, Sheet, QStringLiteral("制表人：") + CurUserName);
}

void PrintFsDwTemplate(int mode, const FlexGrid& g, const QString& title, bool numbers)
{
    const QString path = CellTemplatePath(FsDwTemplate);
    std::shared_ptr<frmCell> form = frmCell::Default();
    CellWorkbook& book = form->Cell->Book();
    if (!QFileInfo::exists(path) || book.Open(path) != 1) {
        MsgBox(QStringLiteral("找不到打印模板“") + path + QStringLiteral("”，不能打印！"), vbOKOnly + vbExclamation,
               QStringLiteral("提示信息"));
        return;
    }
    if (mode == 3) {
        // the template just opened holds no figures, so only the page settings go back
        if (form->Cell->PrintPageSetup(Sheet))
            book.Save(path);
        form->Cell->Redraw();
        return;
    }
    FillFsDwTemplate(book, g, title, numbers);
    switch (mode) {
    case 0: form->Cell->PrintSheet(Sheet); break;
    case 1: form->Cell->PrintPreview(Sheet); break;
    case 2: form->Cell->ExportExcelDlg(); break;
    default: break;
    }
    form->Cell->Redraw();
    // The figures are cleared once the output is done. The pointer held here keeps the form alive
    // until this method returns, even after the default is dropped.
    book.Reset();
    frmCell::DropDefault();
}

}  // namespace zcgl
