/*
 * Lays out a grid as a printable report sheet, fills it, and sends it to the printer, preview,
 * Excel or a file. Titles, head and tail lines are set first, because OpenCell uses their counts
 * to decide whether the saved template still fits or is built again. Each output call runs
 * FillCell, which puts body rows between the column titles and the totals or tail rows. Closing
 * takes those rows and values out again and saves the bare layout as the template for the next
 * opening.
 */
#include "print/ClsCellPrint.h"

#include <QFile>
#include <QFileInfo>

#include "common/Formatting.h"
#include "platform/CellView.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"
#include "print/PrnEngine.h"
#include "print/frmCell.h"

namespace zcgl {

namespace {

constexpr int Sheet = 0;
constexpr int TitleAlign = 36;
constexpr int BodyTextAlign = 17;
constexpr int BodyNumberAlign = 18;
constexpr int ValueAlign = 32;
constexpr int BodyRowHeight = 20;
const QString TotalsLabel = QStringLiteral("合计金额：");
const QString TotalsPattern = QStringLiteral("##,###,###,###,##.00");

// Position i in this list stands for sheet column i + 1. With grid column 1 of three hidden, the
// list is {0, 2} and sheet column 2 shows grid column 2. A null grid gives an empty list.
std::vector<int> visibleColumns(const FlexGrid* grid)
{
    std::vector<int> cols;
    if (grid)
        for (int c = 0; c < grid->Cols(); ++c)
            if (!grid->ColHidden(c))
                cols.push_back(c);
    return cols;
}

// The column's declared type decides, not its text: double and currency columns are written as
// numbers and aligned as such, a column of another type is written as text.
bool numericColumn(const FlexGrid* grid, int col)
{
    const auto type = grid->ColDataType(col);
    return type == FlexGrid::flexDTDouble || type == FlexGrid::flexDTCurrency;
}

}  // namespace

ClsCellPrint::ClsCellPrint() { frmCell::DropDefault(); }

ClsCellPrint::~ClsCellPrint()
{
    // A destructor cannot pass the error on: it is shown instead.
    try {
        End();
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

// The empty case is separate because splitting an empty string would give one empty part instead
// of none.
void ClsCellPrint::setSumAmount(const QString& mvardate)
{
    sumParts_ = mvardate.isEmpty() ? QStringList() : mvardate.split(u',');
}

// Reads the amounts from the first row below the fixed rows. They are left in sumParts_ for the
// totals row; the returned string is always empty.
QString ClsCellPrint::SumAmountEx(const FlexGrid* grid)
{
    // The parts are kept as a list, so an amount written with thousands separators stays whole.
    sumParts_.clear();
    if (grid) {
        const int row = grid->FixedRows();
        for (int c : visibleColumns(grid))
            sumParts_ << TrimBlanks(grid->TextMatrix(row, c));
    }
    return QString();
}

// The grid is also kept in bodyGrid_: OpenCell gives it the template's column widths, and its
// visible columns are counted when there are no title lines.
void ClsCellPrint::setColBodyTitle1(FlexGrid* vNewValue)
{
    bodyGrid_ = vNewValue;
    // Taken from the grid as lists: a caption holding "," or ";" stays one caption.
    titleLines_.clear();
    if (!vNewValue)
        return;
    for (int r = 0; r < vNewValue->FixedRows(); ++r) {
        QStringList line;
        for (int c : visibleColumns(vNewValue))
            line << TrimBlanks(vNewValue->TextMatrix(r, c));
        titleLines_.append(line);
    }
}

// Two title lines of two captions come out as "A,B;C,D". A caption that itself holds a comma would
// be cut in two if this text were passed back to setColBodyTitle.
QString ClsCellPrint::ColBodyTitle() const
{
    QStringList lines;
    for (const QStringList& line : titleLines_)
        lines << line.join(u',');
    return lines.join(u';');
}

void ClsCellPrint::setColBodyTitle(const QString& vNewValue)
{
    titleLines_.clear();
    if (vNewValue.isEmpty())
        return;
    for (const QString& line : vNewValue.split(u';'))
        titleLines_.append(line.split(u','));
}

// Null before OpenCell and after End.
CellView* ClsCellPrint::Cell() const { return form_ ? form_->Cell : nullptr; }

// Needs an open form_ and does not check for it, so the public output methods return early when
// there is none.
CellWorkbook& ClsCellPrint::book() const { return form_->Cell->Book(); }

QString ClsCellPrint::TemplatePath() const { return CellTemplatePath(cellFileName_); }

// Row count of the bare template, without body rows. The 2 stands for row 0, which holds no report
// content, and row 1 with the title. One head line, two title lines, one totals row and one tail
// line give 1 + 2 + 1 + 1 + 2 = 7, that is rows 0 to 6.
int ClsCellPrint::layoutRows() const
{
    return headLines() + TitleLineCount() + tailLines() + totalsRow() + 2;
}

// The first title line sets the width of the report, and further title lines are cut to it. Sheet
// columns run from 1 to this number.
int ClsCellPrint::dataCols() const
{
    if (!titleLines_.isEmpty())
        return int(titleLines_.first().size());
    return int(visibleColumns(bodyGrid_).size());
}

// ---- opening

void ClsCellPrint::OpenCell()
{
    const QString path = TemplatePath();
    // Must happen before the layout is measured, since the head and tail texts decide how many
    // rows the template should have.
    if (CellMode == 0) {
        cellHead_.clear();
        cellTaile_.clear();
    }
    frmCell::DropDefault();
    form_ = std::make_shared<frmCell>();
    const bool exists = QFile::exists(path);
    const bool opened = exists && book().Open(path) == 1;
    // These modes build the layout anew at every opening, even when the stored template would fit.
    if (CellMode == 2 || CellMode == 3) {
        if (opened)
            emptySheet();
        CreateCellFile();
    } else if (opened && templateFits()) {
        // A fitting template passes its column widths to the grid, so widths saved at the last
        // closing come back on screen.
        GetCellColWidths(bodyGrid_);
    } else {
        // A template that cannot be read or no longer fits the grid is laid out again,
        // keeping the page settings it had.
        if (opened)
            emptySheet();
        CreateCellFile();
    }
}

// Only the counts are compared. Column 0 is not a report column, hence the - 1. The row test works
// because SaveCellFile removes the body rows before it saves.
bool ClsCellPrint::templateFits() const
{
    return book().GetCols(Sheet) - 1 == dataCols() && book().GetRows(Sheet) == layoutRows();
}

// Strips everything but row 0 and column 0 while the workbook stays open, which is how its page
// settings survive. The sizes set here are provisional; BuildCellLayout sets the final ones.
void ClsCellPrint::emptySheet()
{
    CellWorkbook& b = book();
    b.DeleteCol(1, b.GetCols(Sheet) - 1, Sheet);
    b.DeleteRow(1, b.GetRows(Sheet) - 1, Sheet);
    b.SetCols(bodyGrid_ ? bodyGrid_->Cols() : 1, Sheet);
    b.SetRows(50, Sheet);
}

void ClsCellPrint::CreateCellFile()
{
    BuildCellLayout();
    book().Save(TemplatePath());
}

void ClsCellPrint::BuildCellLayout()
{
    CellWorkbook& b = book();
    const int n = dataCols();
    const int H = headLines(), T = TitleLineCount(), L = tailLines();
    b.SetCols(n + 1, Sheet);
    // Index of the last row, so the sheet gets c + 1 rows. With one head line, two title lines,
    // one tail line and a totals row, c is 6: title in row 1, head in 2, captions in 3 and 4,
    // totals in 5, tail in 6.
    const int c = H + T + L + 1 + totalsRow();
    b.SetRows(c + 1, Sheet);

    b.MergeCells(1, 1, n, 1, Sheet);
    b.SetCellString(1, 1, Sheet, cellTitle_);
    b.SetCellFontSize(1, 1, Sheet, 20);
    b.SetCellAlign(1, 1, Sheet, TitleAlign);
    b.SetRowHeight(45, 1, Sheet);

    // Labels of a line spread evenly: part p goes to column p * w + 1.
    auto labelLine = [&](const QString& line, int row) {
        const QStringList parts = line.split(u',');
        // With six columns and three labels w is 2, so the labels stand in columns 1, 3 and 5 and
        // leave 2, 4 and 6 for the values.
        const int w = n / int(parts.size());
        for (int p = 0; p < parts.size(); ++p)
            b.SetCellString(p * w + 1, row, Sheet, parts[p]);
    };
    // Asked first because splitting an empty text would still give one empty line.
    const QStringList heads = H ? cellHead_.split(u';') : QStringList();
    for (int k = 0; k < heads.size(); ++k)
        labelLine(heads[k], k + 2);

    for (int r = 0; r < T; ++r) {
        const QStringList& line = titleLines_[r];
        for (int s = 1; s <= n && s <= line.size(); ++s) {
            b.SetCellString(s, H + r + 2, Sheet, line[s - 1]);
            b.SetCellAlign(s, H + r + 2, Sheet, TitleAlign);
        }
    }
    if (T > 1)
        MergeTitleCells();
    if (totalsRow())
        b.SetCellString(1, H + T + 2, Sheet, TotalsLabel);
    const QStringList tails = L ? cellTaile_.split(u';') : QStringList();
    for (int k = 0; k < tails.size(); ++k)
        labelLine(tails[k], c - L + 1 + k);
}

// Joins equal neighbouring captions within each title row, then merges downwards each column that
// no such join has touched. The two must not overlap, which is what acrossMerged keeps track of.
void ClsCellPrint::MergeTitleCells()
{
    CellWorkbook& b = book();
    const int n = dataCols();
    const int first = headLines() + 2, last = headLines() + TitleLineCount() + 1;
    std::vector<bool> acrossMerged(size_t(n + 1), false);
    for (int r = first; r <= last; ++r) {
        int start = 1;
        // Runs one column past the end so that a run reaching the last column is closed too. For
        // "Item, Amount, Amount" the step c = 4 merges columns 2 to 3.
        for (int c = 2; c <= n + 1; ++c) {
            if (c <= n && b.GetCellString(c, r, Sheet) == b.GetCellString(start, r, Sheet))
                continue;
            if (c - 1 > start) {
                b.MergeCells(start, r, c - 1, r, Sheet);
                for (int m = start; m <= c - 1; ++m)
                    acrossMerged[size_t(m)] = true;
            }
            start = c;
        }
    }
    for (int c = 1; c <= n; ++c)
        if (!acrossMerged[size_t(c)])
            b.MergeCells(c, first, c, last, Sheet);
}

// Pairs sheet column s with the s-th visible grid column, so hidden columns do not shift the
// widths. SetCellColWidths is the same walk in the other direction.
void ClsCellPrint::GetCellColWidths(FlexGrid* grid)
{
    if (!grid)
        return;
    const std::vector<int> cols = visibleColumns(grid);
    for (int s = 1; s <= int(cols.size()) && s <= dataCols(); ++s)
        grid->setColumnWidth(cols[size_t(s - 1)], book().GetColWidth(s, Sheet));
}

void ClsCellPrint::SetCellColWidths(const FlexGrid* grid)
{
    if (!grid)
        return;
    const std::vector<int> cols = visibleColumns(grid);
    for (int s = 1; s <= int(cols.size()) && s <= dataCols(); ++s)
        book().SetColWidth(grid->columnWidth(cols[size_t(s - 1)]), s, Sheet);
}

// ---- filling

void ClsCellPrint::FillCell(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail)
{
    if (!form_)
        return;
    // Remembered so that SaveCellFile can store this grid's widths as they are at closing.
    lastContent_ = V_Content;
    SetCellColWidths(V_Content);
    FillHeadValues(V_Title);
    FillCellBody(V_Content);
    FillTailValues(V_Detail);
}

void ClsCellPrint::FillHeadValues(const QString& text)
{
    if (CellMode == 0)
        return;
    const QStringList lines = text.split(u';');
    // Head lines begin in row 2, below the title. Surplus lines in the text are ignored.
    for (int k = 0; k < headLines() && k < lines.size(); ++k)
        FillLabelLine(k + 2, lines[k].split(u','));
}

void ClsCellPrint::FillTailValues(const QString& text)
{
    if (CellMode == 0)
        return;
    const QStringList lines = text.split(u';');
    const int rows = book().GetRows(Sheet);
    // Counted from the end of the sheet, so the place is right however many body rows lie above.
    for (int k = 0; k < tailLines() && k < lines.size(); ++k)
        FillLabelLine(rows - tailLines() + k, lines[k].split(u','));
}

// Puts values into the gaps after the labels of a row. With labels in columns 1, 3 and 5 of six,
// three values go to 2, 4 and 6. A gap of several columns is merged into one cell.
void ClsCellPrint::FillLabelLine(int row, const QStringList& values)
{
    CellWorkbook& b = book();
    const int n = dataCols();
    // A value from an earlier fill carries a mark. Without that test a second fill would take it
    // for a label and shift the values after it.
    auto isLabel = [&](int col) {
        return !b.GetCellString(col, row, Sheet).isEmpty() && b.GetValueMark(col, row, Sheet).isEmpty();
    };
    // The value cell runs from `from` to `to`; without room between two labels the value
    // has no cell (rather than overwriting the next label).
    auto putValue = [&](int from, int to, int k) {
        if (from > to)
            return;
        b.MergeCells(from, row, to, row, Sheet);
        b.SetCellAlign(from, row, Sheet, ValueAlign);
        if (k < values.size()) {
            b.SetCellString(from, row, Sheet, values[k]);
            b.SetValueMark(from, row, Sheet, values[k]);
        }
    };
    int prev = 0, k = 0;
    for (int i = 1; i <= n; ++i) {
        if (isLabel(i)) {
            if (prev > 0) {
                // With the values used up, this gap is still merged and aligned, and the rest of
                // the row is left as it is.
                if (k >= values.size()) {
                    putValue(prev + 1, i - 1, k);
                    return;
                }
                // k moves on even when two labels touch and the value has no cell, so later values
                // stay with their own labels.
                putValue(prev + 1, i - 1, k++);
            }
            prev = i;
        }
        // The last label's value runs to the right edge; a label in the last column gets none. In
        // a row without labels prev is still 0, and the first value takes the whole width.
        if (i == n && prev != n)
            putValue(prev + 1, n, k);
    }
}

void ClsCellPrint::FillCellBody(const FlexGrid* grid)
{
    PrepareCellBody(grid);
    if (!grid)
        return;
    CellWorkbook& b = book();
    const int n = dataCols();
    const int first = headLines() + TitleLineCount() + 2;
    const std::vector<int> cols = visibleColumns(grid);
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        // The first grid row below the fixed rows lands on the first body row: with first = 5 and
        // two fixed rows, grid row 2 goes to sheet row 5.
        const int row = first + r - grid->FixedRows();
        for (int s = 1; s <= n && s <= int(cols.size()); ++s) {
            const int col = cols[size_t(s - 1)];
            const QString text = grid->TextDisplay(r, col);
            if (!numericColumn(grid, col)) {
                b.SetCellString(s, row, Sheet, text);
                continue;
            }
            // An empty amount stays blank instead of being printed as a zero.
            if (text.isEmpty())
                continue;
            // Amounts keep their cents: the value as the grid shows it, in its format.
            if (const auto value = ParseNumber(text)) {
                b.SetCellDouble(s, row, Sheet, *value);
                b.SetCellNumberFormat(s, row, Sheet, grid->ColFormat(col));
            } else {
                b.SetCellString(s, row, Sheet, text);
            }
        }
    }
}

// Makes room for the grid's rows and formats them; it has to run before the cells are written,
// because it deletes the previous body.
void ClsCellPrint::PrepareCellBody(const FlexGrid* grid)
{
    CellWorkbook& b = book();
    const int n = dataCols();
    const int H = headLines(), T = TitleLineCount(), L = tailLines();
    const int first = H + T + 2;
    // Whatever exceeds the bare layout is the body of the last fill: 10 rows against a layout of 7
    // means 3 to delete. This holds only while the head, title, tail and totals settings are the
    // same as when the sheet was laid out.
    const int earlier = b.GetRows(Sheet) - layoutRows();
    if (earlier > 0)
        b.DeleteRow(first, earlier, Sheet);
    const int bodyRows = grid ? grid->Rows() - grid->FixedRows() : 0;
    if (bodyRows > 0)
        b.InsertRow(first, bodyRows, Sheet);

    const int rows = b.GetRows(Sheet);
    const std::vector<int> cols = visibleColumns(grid);
    for (int r = first; r <= rows - L - 1; ++r) {
        b.SetRowHeight(BodyRowHeight, r, Sheet);
        for (int s = 1; s <= n && s <= int(cols.size()); ++s) {
            if (numericColumn(grid, cols[size_t(s - 1)])) {
                b.SetCellAlign(s, r, Sheet, BodyNumberAlign);
            } else {
                b.SetCellAlign(s, r, Sheet, BodyTextAlign);
                b.SetCellTextStyle(s, r, Sheet, CellWorkbook::TextStyleText);
            }
        }
    }

    // The row just above the tail lines: the totals row when there is one, otherwise the last body
    // row.
    const int m = rows - L - 1;
    // Type 1 shows one amount across columns 2 to n; text that cannot be formatted as a number
    // appears unchanged. Type 2 gives each part its own column, the first part in column 2. Column
    // 1 keeps the totals label in both.
    if (toTalType_ == 1) {
        b.MergeCells(2, m, n, m, Sheet);
        const QString amount = SumAmount();
        b.SetCellString(2, m, Sheet, VbFormatNumberText(amount, TotalsPattern).value_or(amount));
        b.SetCellAlign(2, m, Sheet, BodyNumberAlign);
    } else if (toTalType_ == 2) {
        for (int i = 2; i <= n && i - 2 < sumParts_.size(); ++i)
            b.SetCellString(i, m, Sheet, sumParts_[i - 2]);
    }

    // Old lines are cleared first, then the grid is drawn from the first caption row to the last
    // row above the tail; title, head and tail lines stay without borders.
    b.ClearBorders(1, H + 2, n, rows - L - 1, Sheet);
    b.DrawGridLines(1, H + 2, n, rows - L - 1, Sheet, CellWorkbook::BorderThin);
    // The title, head lines and column captions repeat at the top of each page.
    b.SetPrintTopTitle(1, H + T + 1, Sheet);
    // The first column names each row, so it stays beside the figures on every page.
    b.SetPrintLeftTitle(1, 1, Sheet);
    // Only tail lines repeat at the bottom of a page: without them the last row is a body
    // or totals row, which must print once.
    if (L > 0)
        b.SetPrintBottomTitle(rows - 1, rows - 1, Sheet);
    else
        b.SetPrintBottomTitle(0, 0, Sheet);
}

// Brings the sheet back to the bare layout: body rows, borders, filled values and totals go,
// labels and captions stay. Saving with the body rows left in would make templateFits refuse the
// template at the next opening.
void ClsCellPrint::ResetCellBody()
{
    CellWorkbook& b = book();
    const int n = dataCols();
    const int H = headLines(), T = TitleLineCount(), L = tailLines();
    const int earlier = b.GetRows(Sheet) - layoutRows();
    if (earlier > 0)
        b.DeleteRow(H + T + 2, earlier, Sheet);
    const int rows = b.GetRows(Sheet);
    b.ClearBorders(1, H + 2, n, rows - 1, Sheet);
    if (CellMode != 0)
        ClearValues(2, H + 1);
    // Without tail lines the range is empty and nothing is cleared.
    ClearValues(rows - L, rows - 1);
    // The amounts of the last fill would otherwise print on a later report.
    if (toTalType_ == 1 || toTalType_ == 2)
        for (int c = 2; c <= n; ++c)
            b.SetCellString(c, rows - L - 1, Sheet, QString());
}

// Only cells with a value mark are emptied, which is what keeps the labels in the saved template.
void ClsCellPrint::ClearValues(int firstRow, int lastRow)
{
    CellWorkbook& b = book();
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 0; c <= dataCols(); ++c)
            if (!b.GetValueMark(c, r, Sheet).isEmpty())
                b.SetCellString(c, r, Sheet, QString());
}

// ---- output

void ClsCellPrint::PrintCell(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail)
{
    // The printer is checked before filling, so without one the sheet stays untouched.
    if (!form_ || !PrnHasPrinter())
        return;
    FillCell(V_Title, V_Content, V_Detail);
    form_->Cell->PrintSheet(Sheet);
}

void ClsCellPrint::PrintPreview(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail)
{
    if (!form_)
        return;
    FillCell(V_Title, V_Content, V_Detail);
    form_->Cell->PrintPreview(Sheet);
}

void ClsCellPrint::ExportExcelDlg(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail)
{
    if (!form_)
        return;
    FillCell(V_Title, V_Content, V_Detail);
    form_->Cell->ExportExcelDlg();
}

void ClsCellPrint::printset()
{
    if (form_)
        form_->Cell->PrintPageSetup(Sheet);
}

// An empty result means that the user cancelled or gave a blank name. The extension is added only
// when the name has none.
QString ClsCellPrint::AskCellFileName()
{
    const auto chosen = GetSaveFileName({QStringLiteral("选择文件"), QStringLiteral("cll(*.cll)|*.cll"), QString()});
    if (!chosen || chosen->trimmed().isEmpty())
        return QString();
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".cll");
    return path;
}

// Loading the template again drops the filled content from the workbook, so the report just saved
// does not carry over into the template.
void ClsCellPrint::SaveAsAndReopen(const QString& path)
{
    book().Save(path);
    book().Open(TemplatePath());
}

void ClsCellPrint::CellSaveAs(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail)
{
    if (!form_)
        return;
    FillCell(V_Title, V_Content, V_Detail);
    const QString path = AskCellFileName();
    if (!path.isEmpty())
        SaveAsAndReopen(path);
}

void ClsCellPrint::CellSaveAsEx(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail,
                                const QString& V_FileName)
{
    if (!form_)
        return;
    FillCell(V_Title, V_Content, V_Detail);
    SaveAsAndReopen(V_FileName);
}

// The order matters: values and body rows must be out before the save, and the widths go in last
// so that the stored template has those of the last grid filled.
void ClsCellPrint::SaveCellFile()
{
    if (!form_)
        return;
    ResetCellBody();
    SetCellColWidths(lastContent_);
    book().Save(TemplatePath());
}

// Saves the template and lets the form go. A later call finds form_ empty and returns, so
// CloseCell followed by the destructor saves once.
void ClsCellPrint::End()
{
    if (!form_)
        return;
    // The instance goes even when the save fails, so the object ends only once.
    struct Release {
        ClsCellPrint* self;
        ~Release()
        {
            self->form_.reset();
            frmCell::DropDefault();
        }
    } release{this};
    SaveCellFile();
}

// Unlike the destructor, this lets an error from saving reach the caller.
void ClsCellPrint::CloseCell() { End(); }

}  // namespace zcgl
