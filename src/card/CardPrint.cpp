/*
 * Fills three report-cell workbooks from a card form and prints, previews or sets up the pages of
 * one of them. The constructor opens each workbook and notes whether that worked; the three
 * commands check that note first, and then Print and Preview write the cells and pass sheet 0 on.
 * The same workbooks serve card after card, so the sheets with detail rows are cut back to their
 * fixed rows before the new ones go in. PutBackTemplates takes the card's data out before saving,
 * since the saved file is the one the next constructor opens.
 */
#include "card/CardPrint.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

#include "platform/AmountEntry.h"
#include "platform/CellView.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/VbConvert.h"
#include "print/PrnEngine.h"
#include "print/frmCell.h"

namespace zcgl {

namespace {

constexpr int Sheet = 0;
constexpr int DetailRowHeight = 26;
constexpr int TextAlign = 17;     // left, bottom
constexpr int NumberAlign = 18;   // right, bottom
const QString DetailNumberFormat = QStringLiteral("#,##0.00");
const QString BlankDate = QStringLiteral("    -  -  ");
const QString Notice = QStringLiteral("提示信息");

const QString ClassLabel = QStringLiteral("资产类别：");
const QString CardNoLabel = QStringLiteral("卡片编号：");
const QString NameLabel = QStringLiteral("资产名称：");
const QString ManagerLabel = QStringLiteral("资产负责人：");
const QString OperatorLabel = QStringLiteral("填卡人：");

QString DateText(const QString& date) { return date.isEmpty() ? BlankDate : date; }

// A row shorter than the template expects gives empty text for its absent cells instead of reading
// past the end of the list.
QString Cell(const QStringList& row, int col) { return col < row.size() ? row.at(col) : QString(); }

// The detail rows' layout: height, alignment and kind of each column, then the ruling.
void FormatDetailRows(CellWorkbook& b, int first, int last, const std::function<bool(int)>& numberCol,
                      int ruleFrom, int ruleTo)
{
    // Used as one more than the last column: with GetCols at 9, columns 1 to 8 are formatted and
    // ruled. Row counts in this code work the same way.
    const int cols = b.GetCols(Sheet);
    for (int r = first; r <= last; ++r) {
        b.SetRowHeight(DetailRowHeight, r, Sheet);
        for (int c = 1; c < cols; ++c) {
            if (numberCol(c)) {
                b.SetCellAlign(c, r, Sheet, NumberAlign);
                b.SetCellNumberFormat(c, r, Sheet, DetailNumberFormat);
            } else {
                b.SetCellAlign(c, r, Sheet, TextAlign);
                b.SetCellTextStyle(c, r, Sheet, CellWorkbook::TextStyleText);
            }
        }
    }
    // The ruling may start above the detail rows: the card sheet is ruled from row 3 while its
    // details start at row 10, so the block gets one continuous grid.
    b.ClearBorders(1, ruleFrom, cols - 1, ruleTo, Sheet);
    b.DrawGridLines(1, ruleFrom, cols - 1, ruleTo, Sheet);
}

// Numbers of the detail rows are left blank when they are 0.
void SetNonZero(CellWorkbook& b, int col, int row, const QString& text)
{
    const double v = KeptEntryNumber(text);   // as typed or shown with separators
    // Skipping the cell is enough to leave it blank because the sizing step has just deleted the
    // last card's detail rows and inserted new ones.
    if (v != 0)
        b.SetCellDouble(col, row, Sheet, v);
}

void DeleteRowsFrom(CellWorkbook& b, int first, int keep)
{
    // keep is the GetRows value that shall remain, not a number of detail rows. A card sheet
    // printed with 3 items reports 14, so with keep 11 the 3 rows from row 10 go and the footer
    // moves back up to row 10. At 11 or less nothing is deleted.
    const int extra = b.GetRows(Sheet) - keep;
    if (extra > 0)
        b.DeleteRow(first, extra, Sheet);
}

}  // namespace

const std::array<QString, 3> CardPrintTemplates::FileNames = {
    QStringLiteral("固定资产卡片.cll"), QStringLiteral("固定资产折旧信息.cll"), QStringLiteral("固定资产修理记录.cll")};

namespace {

QString UserCopy(const QString& fileName)
{
    return UserTemplateFolder() + u'/' + fileName;
}

}  // namespace

QString CardPrintTemplates::TemplatePath(const QString& fileName)
{
    // Looked up again at each call, so once PutBackTemplates has put a copy in the user's folder
    // the next call already finds that one.
    const QString own = UserCopy(fileName);
    return QFileInfo::exists(own) ? own : CellTemplatePath(fileName);
}

CardPrintTemplates::CardPrintTemplates()
{
    for (int t = 0; t < 3; ++t) {
        forms_[t] = std::make_unique<frmCell>();
        CellWorkbook& b = forms_[t]->Cell->Book();
        // Open reports success as 1. A failure is not told here; its text is kept by tab for
        // ready, which shows it when that tab is asked for.
        loaded_[t] = b.Open(TemplatePath(FileNames[t])) == 1;
        if (!loaded_[t])
            errors_[t] = b.ErrorText();
    }
}

// Defined here and not in the header because the unique_ptr members need the complete frmCell to
// delete it, and the header only declares that class.
CardPrintTemplates::~CardPrintTemplates() = default;

CellWorkbook& CardPrintTemplates::Book(int tab) { return forms_[tab]->Cell->Book(); }

// The tab indexes the arrays unchecked, so it must be 0, 1 or 2. The path in the message is worked
// out at the time of asking.
bool CardPrintTemplates::ready(int tab)
{
    if (!loaded_[tab]) {
        MsgBox(QStringLiteral("打印模板不能打开，不能打印：") + QDir::toNativeSeparators(TemplatePath(FileNames[tab])) +
                   u'\n' + errors_[tab],
               vbExclamation, Notice);
        return false;
    }
    return true;
}

void CardPrintTemplates::fill(int tab, const CardForm& f)
{
    if (tab == CardTab)
        FillCardTemplate(f);
    else if (tab == DeprTab)
        FillDeprTemplate(f);
    else
        FillRepairTemplate(f);
}

bool CardPrintTemplates::Print(int tab, const CardForm& f)
{
    // The printer is asked for first, so without one the template message does not appear as well.
    if (!PrnHasPrinter() || !ready(tab))
        return false;
    fill(tab, f);
    return forms_[tab]->Cell->PrintSheet(Sheet);
}

bool CardPrintTemplates::Preview(int tab, const CardForm& f)
{
    if (!ready(tab))
        return false;
    fill(tab, f);
    forms_[tab]->Cell->PrintPreview(Sheet);
    return true;
}

bool CardPrintTemplates::PageSetup(int tab)
{
    if (!ready(tab))
        return false;
    forms_[tab]->Cell->PrintPageSetup(Sheet);
    return true;
}

void CardPrintTemplates::FillCardTemplate(const CardForm& f)
{
    CellWorkbook& b = Book(CardTab);
    const auto text = [&b](int col, int row, const QString& s) { b.SetCellString(col, row, Sheet, s); };
    text(1, 2, ClassLabel + f.classCode + f.className);
    text(7, 2, CardNoLabel + f.cardCode);
    text(1, 4, f.card);
    text(2, 4, f.name);
    text(4, 4, f.eType);
    text(5, 4, f.used);
    text(7, 4, f.addType);
    text(1, 6, DateText(f.rzDate));
    text(2, 6, DateText(f.qyDate));
    text(3, 6, DateText(f.jkDate));
    text(4, 6, DateText(f.bfDate));
    text(5, 6, f.unit);
    b.SetCellDouble(6, 6, Sheet, KeptEntryNumber(f.num));
    b.SetCellDouble(7, 6, Sheet, KeptEntryNumber(f.dj));
    b.SetCellDouble(8, 6, Sheet, KeptEntryNumber(f.je));
    text(1, 8, f.dept);
    text(3, 8, f.place);
    text(8, 8, f.user);
    // The footer is found by the row count, since the last print's detail rows may still be in the
    // sheet. It is written before the resizing and moves with it: 5 old items put it at row 15,
    // the cut brings it to 10, and 2 new items push it to 12.
    const int last = b.GetRows(Sheet) - 1;
    text(1, last, ManagerLabel + f.manager);
    text(5, last, OperatorLabel + f.operatorName);

    SizeCardRows(int(f.att.size()));
    // Columns 3 and 4 are merged in the detail rows, so row cell 3 goes to column 5 and cells 4 to
    // 6 go to columns 6 to 8.
    int d = 10;
    for (const QStringList& row : f.att) {
        text(1, d, Cell(row, 0));
        text(2, d, Cell(row, 1));
        text(3, d, Cell(row, 2));
        text(5, d, Cell(row, 3));
        for (int c = 4; c <= 6; ++c)
            SetNonZero(b, c + 2, d, Cell(row, c));
        ++d;
    }
}

void CardPrintTemplates::SizeCardRows(int dataRows)
{
    CellWorkbook& b = Book(CardTab);
    DeleteRowsFrom(b, 10, 11);
    b.InsertRow(10, dataRows, Sheet);
    // With the footer in row rows - 1, the details end at rows - 2. Without any items that is 9,
    // so the merging and formatting loops do nothing and the ruling covers rows 3 to 9.
    const int rows = b.GetRows(Sheet);
    for (int r = 10; r <= rows - 2; ++r)
        b.MergeCells(3, r, 4, r, Sheet);
    FormatDetailRows(b, 10, rows - 2, [](int c) { return c >= 6; }, 3, rows - 2);
    b.SetPrintTopTitle(9, 9, Sheet);
}

void CardPrintTemplates::FillDeprTemplate(const CardForm& f)
{
    CellWorkbook& b = Book(DeprTab);
    const auto text = [&b](int col, int row, const QString& s) { b.SetCellString(col, row, Sheet, s); };
    const bool workload = f.method == Workload;
    // An empty ratio stays empty instead of printing a lone percent sign.
    const auto percent = [](const QString& s) { return s.isEmpty() ? s : s + u'%'; };
    text(1, 3, NameLabel + f.name);
    text(4, 3, CardNoLabel + f.cardCode);
    text(1, 5, f.value0);
    text(2, 5, f.monthValue);
    text(3, 5, f.dec0);
    text(4, 5, f.zjValue);
    // The captions in rows 6 and 8 depend on the method, so they are rewritten at each fill: the
    // card printed before may have used the other kind.
    text(3, 6, workload ? QStringLiteral("总工作量") : QStringLiteral("使用年限"));
    text(4, 6, workload ? QStringLiteral("累计工作量") : QStringLiteral("已计提月份"));
    // LoadCardForm leaves method at -1 when the stored text is not in DeprMethods; the cell is
    // then empty.
    text(1, 7, f.method >= 0 && f.method < DeprMethods.size() ? DeprMethods.at(f.method) : QString());
    text(2, 7, percent(f.czl));
    text(3, 7, workload ? f.znum : f.year + QStringLiteral("年") + f.month + QStringLiteral("月"));
    text(4, 7, f.lnum);
    text(2, 8, workload ? QStringLiteral("折旧单位") : QStringLiteral("月折旧率"));
    text(3, 8, workload ? QStringLiteral("工作量单位") : QStringLiteral("月折旧额"));
    text(1, 9, f.cz);
    text(2, 9, workload ? f.zjUnit : percent(f.zjUnit));
    text(3, 9, f.numUnit);
    text(4, 9, f.ljDec);
}

void CardPrintTemplates::FillRepairTemplate(const CardForm& f)
{
    CellWorkbook& b = Book(RepairTab);
    const auto text = [&b](int col, int row, const QString& s) { b.SetCellString(col, row, Sheet, s); };
    text(1, 2, NameLabel + f.name);
    text(6, 2, CardNoLabel + f.cardCode);
    SizeRepairRows(int(f.repair.size()));
    int d = 4;
    for (const QStringList& row : f.repair) {
        for (int c : {0, 1, 2})
            text(c + 1, d, Cell(row, c));
        for (int c : {3, 4, 5})
            SetNonZero(b, c + 1, d, Cell(row, c));
        text(7, d, Cell(row, 6));
        ++d;
    }
}

void CardPrintTemplates::SizeRepairRows(int dataRows)
{
    CellWorkbook& b = Book(RepairTab);
    // This sheet has no footer: rows 1 to 3 stay, which GetRows reports as 4. Two records make it
    // 6, and the details run from row 4 to rows - 1, which is 5.
    DeleteRowsFrom(b, 4, 4);
    b.InsertRow(4, dataRows, Sheet);
    const int rows = b.GetRows(Sheet);
    FormatDetailRows(b, 4, rows - 1, [](int c) { return c >= 4 && c <= 6; }, 3, rows - 1);
    b.SetPrintTopTitle(1, 3, Sheet);
}

void CardPrintTemplates::ResetCardTemplate()
{
    CellWorkbook& b = Book(CardTab);
    b.SetCellString(1, 2, Sheet, ClassLabel);
    b.SetCellString(7, 2, Sheet, CardNoLabel);
    // These are the column and row pairs FillCardTemplate writes as text. A cell added there has
    // to be added here too, or the saved template keeps one card's data.
    for (const auto& [col, row] : {std::pair{1, 4}, {2, 4}, {4, 4}, {5, 4}, {7, 4}, {1, 6}, {2, 6}, {3, 6}, {4, 6},
                                   {5, 6}, {1, 8}, {3, 8}, {8, 8}})
        b.SetCellString(col, row, Sheet, QString());
    for (int col = 6; col <= 8; ++col)
        b.SetCellDouble(col, 6, Sheet, 0);
    const int last = b.GetRows(Sheet) - 1;
    b.SetCellString(1, last, Sheet, ManagerLabel);
    b.SetCellString(5, last, Sheet, OperatorLabel);
    DeleteRowsFrom(b, 10, 11);
    const int rows = b.GetRows(Sheet);
    b.ClearBorders(1, 3, b.GetCols(Sheet) - 1, rows - 2, Sheet);
    b.DrawGridLines(1, 3, b.GetCols(Sheet) - 1, rows - 2, Sheet);
}

void CardPrintTemplates::ResetDeprTemplate()
{
    CellWorkbook& b = Book(DeprTab);
    b.SetCellString(1, 3, Sheet, NameLabel);
    b.SetCellString(4, 3, Sheet, CardNoLabel);
    // Rows 5, 7 and 9 hold the values. The captions in rows 6 and 8 keep the last card's wording
    // until FillDeprTemplate sets them again.
    for (int row : {5, 7, 9})
        for (int col = 1; col <= 4; ++col)
            b.SetCellString(col, row, Sheet, QString());
}

void CardPrintTemplates::ResetRepairTemplate()
{
    CellWorkbook& b = Book(RepairTab);
    b.SetCellString(1, 2, Sheet, NameLabel);
    b.SetCellString(6, 2, Sheet, CardNoLabel);
    DeleteRowsFrom(b, 4, 4);
    const int rows = b.GetRows(Sheet);
    b.ClearBorders(1, 3, b.GetCols(Sheet) - 1, rows - 1, Sheet);
    b.DrawGridLines(1, 3, b.GetCols(Sheet) - 1, rows - 1, Sheet);
}

void CardPrintTemplates::PutBackTemplates()
{
    ResetCardTemplate();
    ResetDeprTemplate();
    ResetRepairTemplate();
    for (int t = 0; t < 3; ++t) {
        if (!loaded_[t])
            continue;   // what failed to open is not ours to overwrite
        // When the user's own copy exists already, path is that copy, and the second attempt below
        // goes to the same file.
        const QString path = TemplatePath(FileNames[t]);
        try {
            Book(t).Save(path);
        } catch (const DbError&) {
            // A program folder the user may not write: the edited copy lives in the user's
            // own data folder from now on.
            const QString own = UserCopy(FileNames[t]);
            try {
                QDir().mkpath(QFileInfo(own).absolutePath());
                Book(t).Save(own);
            } catch (const DbError& e) {
                MsgBox(QStringLiteral("打印模板不能保存：") + QDir::toNativeSeparators(path) + u'\n' + e.description(),
                       vbExclamation, Notice);
            }
        }
        forms_[t]->Cell->Redraw();
    }
}

}  // namespace zcgl
