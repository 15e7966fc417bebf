/*
 * Runs the entry window for the construction-completion bill: project lines under two heading
 * rows, a sum line below them and three sign-off blocks. The constructor builds the controls, and
 * InitBill then shapes the grids and fills the department list. ReadBill spreads a stored ConsBill
 * over the controls, and ShownBill gathers them back into one for CheckBill and WriteBill.
 * WriteBill keeps the written bill and its line numbers until BillStored passes them to lines_,
 * which ties grid rows to stored lines. While code fills the grid, loading_ mutes its change
 * handler; carded_ holds the numbers of lines that may be neither edited nor deleted.
 */
#include "bills/FrmBConsB.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "bills/AddBillData.h"
#include "bills/BillTemplates.h"
#include "common/AssetSettings.h"
#include "common/BillNumbers.h"
#include "common/BillWindowKit.h"
#include "common/BooksWrite.h"
#include "common/Fillers.h"
#include "common/GridRoutines.h"
#include "common/InputFilters.h"
#include "common/Periods.h"
#include "platform/AmountEntry.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "platform/Dialogs.h"
#include "platform/EditModel.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Hidden column 0 plus twelve data columns. LineFields, the two heading rows, the widths, the edit
// limits and the cell arrays in ReadBill and ShownBill follow this same order, so a new or moved
// column has to be changed in each of them.
constexpr int Cols = 13;
constexpr int FirstLine = 2;
// Counts the two heading rows as well, so an empty bill offers 8 - 2 = 6 entry lines, rows 2 to 7.
constexpr int GridRows = 8;
// The stored columns by grid column; the first, 明细编号, is hidden.
const QStringList LineFields = {"",      "AssetType", "AssetName", "AsseUnit", "StruArea", "GovtM", "UnionM",
                                "SelfM", "OthM",      "SoilNo",    "HouseNo",  "Used",     "Notes"};
const QString Title = QStringLiteral("基本建设竣工(入帐)单");
const QString ErrorTitle = QStringLiteral("错误提示");
const QString Notice = QStringLiteral("提示信息");

BillTraits ConsBillTraits()
{
    // CheckBill passes the same "2" to CheckCode, so the two have to change together.
    return LinedBillTraits(QStringLiteral("2"), ConsBillTables(), QStringLiteral("FrmBConsBCx"),
                           QStringLiteral("基本建设竣工报告(入库)单.cll"));
}

}  // namespace

FrmBConsB::FrmBConsB(QWidget* parent) : BillFrame(ConsBillTraits(), QStringLiteral("FrmBConsB"), Title, parent)
{
    buildFields();
    setFixedSize(Px(12345), Px(7500));
}

void FrmBConsB::Start(const QVariantList& args)
{
    StartBillWindow<FrmBConsB>(args);
}

void FrmBConsB::buildFields()
{
    QWidget* body = Body();
    lblTitle = AddTitle(QStringLiteral("楷体_GB2312"), 15.75, 2640, 60, 7200);
    lblTitle->setStyleSheet(QStringLiteral("color: green"));

    AddCaption(QStringLiteral("基建部门："), 240, 600, 1000);
    CboDept = new QComboBox(body);
    PlaceControl(CboDept, body, QStringLiteral("CboDept"), 1240, 600, 2800, 300);
    TxtAtt = AddAttachmentBox(5400, 600);
    AddCaption(QStringLiteral("编   号："), 8880, 600, 900);
    TxtYno = AddNumberBox(9780, 600, 2220);

    VfgSJ = new FlexGrid(body);
    PlaceControl(VfgSJ, body, QStringLiteral("VfgSJ"), 240, 1020, 11760, 3600);
    VfgSum = new FlexGrid(body);
    PlaceControl(VfgSum, body, QStringLiteral("VfgSum"), 240, 4620, 11760, 330);

    const char* blocks[] = {"财务(审计)部门审核", "资产部门验收", "基建部门"};
    for (int i = 0; i < 3; ++i) {
        // The three blocks start at 240, 4200 and 8160.
        const int left = 240 + i * 3960;
        auto* head = AddCaption(QString::fromUtf8(blocks[i]), left, 5100, 3600);
        head->setAlignment(Qt::AlignCenter);
        AddCaption(QStringLiteral("负责人："), left, 5460, 900);
        TxtPrincipal[i] = AddPersonBox(QStringLiteral("TxtPrincipal%1").arg(i + 1), left + 900, 5460, 2400);
        AddCaption(QStringLiteral("经办人："), left, 5880, 900);
        TxtTransPer[i] = AddPersonBox(QStringLiteral("TxtTransPer%1").arg(i + 1), left + 900, 5880, 2400);
        AddCaption(QStringLiteral("日期："), left, 6300, 900);
        TxtDate[i] = new DateW(body);
        PlaceControl(TxtDate[i], body, QStringLiteral("TxtDate%1").arg(i + 1), left + 900, 6300, 1500, 300);
    }

    QList<std::pair<QWidget*, QString>> watched{{CboDept, "dept_id"}, {TxtAtt, "Attis"}};
    // Same order as the blocks above. Index 2 is the construction department, whose date CheckBill
    // requires and lockDate_ keeps.
    const char* dates[] = {"CwDate", "ZcDate", "JjDate"};
    for (int i = 0; i < 3; ++i)
        watched << std::pair<QWidget*, QString>{TxtPrincipal[i], QStringLiteral("Principal%1").arg(i + 1)}
                << std::pair<QWidget*, QString>{TxtTransPer[i], QStringLiteral("TransPer%1").arg(i + 1)}
                << std::pair<QWidget*, QString>{TxtDate[i], QString::fromLatin1(dates[i])};
    WatchChanges(watched);
    lines_ = new GridLines(VfgSJ, LineFields, this);
    // Choosing an asset class makes afterEdit rewrite the unit cell, so the unit is declared as
    // following from the class.
    lines_->derive(QStringLiteral("AsseUnit"), {QStringLiteral("AssetType")});
    connect(lines_, &GridLines::cellEdited, this, [this](int row, int col) { afterEdit(row, col); });
    // Columns 5 to 8 are the four funds that make up the total. The building area in column 4 is
    // numeric too, but changing it only marks the bill as changed.
    connect(VfgSJ, &FlexGrid::CellChanged, this, [this](int, int col) {
        if (loading_)
            return;
        MarkChanged();
        if (col >= 5 && col <= 8)
            ShowTotal();
    });
    connect(VfgSJ, &FlexGrid::AfterUserResize, this, [this] { SizeSumGrid(); });
}

// InitGrid has to run first, because ShowTotal reads VfgSJ and writes into VfgSum, and both grids
// get their shape there.
void FrmBConsB::InitBill()
{
    InitGrid();
    FillCodeCombo(QString(), CboDept, QStringLiteral("Dept_Id"), QStringLiteral("dept_name"),
                  QStringLiteral("Dept_Info"), QString(), false, false, true);
    ShowTotal();
}

void FrmBConsB::InitGrid()
{
    // Any CellChanged raised while the grid is being shaped must neither mark the bill as changed
    // nor recompute the total.
    loading_ = true;
    FlexGrid* g = VfgSJ;
    g->setCols(Cols);
    g->setRows(FirstLine);
    g->setFixedRows(FirstLine);
    g->setFixedCols(0);
    const QStringList row0 = QStringLiteral(
        "明细编号\t资产类别\t工程项目\t单位\t建筑面积\t资金来源\t资金来源\t资金来源\t资金来源\t土地证号\t房产证号\t用途\t备注")
                                 .split(u'\t');
    const QStringList row1 = QStringLiteral(
        "明细编号\t资产类别\t工程项目\t单位\t建筑面积\t政府补助\t工会补助\t自筹经费\t其他经费\t土地证号\t房产证号\t用途\t备注")
                                 .split(u'\t');
    const int widths[Cols] = {600, 1200, 1800, 400, 1200, 1200, 1200, 1200, 1200, 800, 800, 800, 800};
    for (int col = 0; col < Cols; ++col) {
        g->setTextMatrix(0, col, row0[col]);
        g->setTextMatrix(1, col, row1[col]);
        g->setColWidth(col, widths[col]);
        g->setColAlignment(col, col >= 4 && col <= 8 ? Qt::AlignRight : Qt::AlignLeft);
    }
    // Equal neighbouring headings merge: 资金来源 over the four funds, the others over both rows.
    g->clearSpans();
    for (int col = 0; col < Cols; ++col)
        if (row0[col] == row1[col])
            g->setSpan(0, col, 2, 1);
    g->setSpan(0, 5, 1, 4);
    for (int row = 0; row < FirstLine; ++row)
        for (int col = 0; col < Cols; ++col)
            if (QTableWidgetItem* item = g->item(row, col))
                item->setTextAlignment(Qt::AlignCenter);
    g->setColDataType(0, FlexGrid::flexDTLong);
    for (int col = 4; col <= 8; ++col) {
        g->setColDataType(col, FlexGrid::flexDTDouble);
        g->setColFormat(col, QStringLiteral("###,##0.00"));
    }
    g->setColHidden(0, true);
    g->setRows(GridRows);
    loading_ = false;

    QString classes;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select code, name from fix_code where sub_id_flag = 0 order by code"));
    // Each class adds "|code name", so codes 01 and 02 named A and B give "|01 A|02 B". The code
    // stands first because afterEdit takes it back out of the chosen text with CodeOfItem.
    for (; !rs.Eof(); rs.MoveNext())
        classes += u'|' + rs["code"].toString().trimmed() + u' ' + rs["name"].toString().trimmed();
    // With no classes found, the column gets a lone "|" instead of an empty list string.
    g->setColComboList(1, classes.isEmpty() ? QStringLiteral("|") : classes);
    g->setEditable(true);
    g->setEnterMovesNext(true);
    g->setBeforeEdit([this](int row, int col, bool& cancel) { beforeEdit(row, col, cancel); });
    // Only the numeric columns 4 to 8 are filtered, to 12 integer and 2 decimal digits. The text
    // columns are bounded by the lengths set in beforeEdit.
    g->setKeyPressEdit([g](int, int col, int& key) {
        if (col < 4 || col > 8)
            return;
        int integers = 12;
        int decimals = 2;
        key = NumTextKeyPress(g->EditText(), key, integers, decimals, g->EditSelStart(), g->ColFormat(col));
    });

    SetUpSumGrid(VfgSum, QStringLiteral("原值合计金额（大写）"));
    SizeSumGrid();
}

// Has to run after VfgSJ's column widths change: at set-up, after the user drags a column and
// after a template's widths are applied. The call needs its BillFrame qualifier, since this method
// hides the frame's method of the same name.
void FrmBConsB::SizeSumGrid()
{
    BillFrame::SizeSumGrid(VfgSum, VfgSJ, 2);
}

// Hands the four fund cells of each line, blank ones included, to EntryTotal in one list: a line
// with 100 and 50 and another with 200 come to 350. When EntryTotal gives no value, the user is
// told and the sum line keeps its previous text.
void FrmBConsB::ShowTotal()
{
    QStringList amounts;
    for (int row = FirstLine; row < VfgSJ->Rows(); ++row)
        for (int col = 5; col <= 8; ++col)
            amounts << VfgSJ->TextMatrix(row, col);
    const auto total = EntryTotal(amounts, LineLimit);
    if (!total) {
        MsgBox(QStringLiteral("您的输入错误。"), vbOKOnly + vbExclamation, Notice);
        return;
    }
    VfgSum->setTextMatrix(0, 1, AddBillTotalsText(total->toDouble(), MoneyFormat));
}

// isStored is asked first because a row typed since the last save has no stored number to look up
// in carded_.
bool FrmBConsB::cardedRow(int row) const
{
    return lines_->isStored(row) && carded_.contains(lines_->key(row).toInt());
}

void FrmBConsB::beforeEdit(int row, int col, bool& cancel)
{
    // Lines are filled from the top, without gaps.
    if (row > FirstLine && GridRowEmpty(VfgSJ, row - 1)) {
        cancel = true;
        return;
    }
    if (cardedRow(row)) {
        cancel = true;
        // The message waits for the event loop, so it opens after the grid has dealt with the
        // refused edit. Shown directly, the modal box would run its own event loop inside the
        // grid's callback.
        QTimer::singleShot(0, this, [] { MsgBox(CardedLineText, vbOKOnly + vbExclamation, Notice); });
        return;
    }
    // Indexed by grid column. The amount columns 4 to 8 hold 0 here, as their digits are limited
    // by the key filter set in InitGrid.
    const int limits[Cols] = {0, 15, 20, 10, 0, 0, 0, 0, 0, 20, 20, 200, 20};
    if (col > 0)
        VfgSJ->setEditMaxLength(limits[col]);
}

// Copies the unit of the chosen asset class into column 3. Because ifnull turns a missing unit
// into an empty string, a null result means the code was not found and the unit cell is left
// alone, while a class without a unit blanks it.
void FrmBConsB::afterEdit(int row, int col)
{
    if (col != 1)
        return;
    const QVariant unit = DataConn->Scalar(QStringLiteral("SELECT ifnull(unit, '') FROM fix_code WHERE code=?"),
                                           {CodeOfItem(VfgSJ->TextMatrix(row, 1))});
    if (!unit.isNull())
        VfgSJ->setTextMatrix(row, 3, unit.toString().trimmed());
}

// Shrinking to the heading rows and growing again drops the old entry rows with their contents. It
// ends with loading_ false instead of restoring the earlier value, so a caller that needs the flag
// up afterwards cannot use it; ReadBill therefore repeats the two setRows calls itself.
void FrmBConsB::resetGridRows()
{
    loading_ = true;
    VfgSJ->setRows(FirstLine);
    VfgSJ->setRows(GridRows);
    loading_ = false;
}

void FrmBConsB::ClearBill()
{
    loading_ = true;
    CboDept->setCurrentIndex(-1);
    TxtAtt->clear();
    for (int i = 0; i < 3; ++i) {
        TxtPrincipal[i]->clear();
        TxtTransPer[i]->clear();
        TxtDate[i]->setDateText(QString());
    }
    VfgSJ->setEnabled(true);
    loading_ = false;
    // This lowers loading_ on its way out, so it comes after the controls above have been emptied.
    resetGridRows();
    lines_->clear();
    VfgSum->setTextMatrix(0, 1, QString());
    // Left in place, the previous bill's numbers could lock lines of the next bill.
    carded_.clear();
    lockDate_.clear();
}

void FrmBConsB::NewBillStarted()
{
    VfgSJ->setFocus();
    // Column 0 is hidden, so the cursor goes to the asset class, the first column the user can
    // see.
    VfgSJ->setCurrentCell(FirstLine, 1);
}

// Returns false before touching a control when the bill is not found, so what is on screen stays
// as it was.
bool FrmBConsB::ReadBill(const QString& code)
{
    const std::optional<ConsBill> b = ReadConsBill(code);
    if (!b)
        return false;
    setShownStamp(b->stamp);
    loading_ = true;
    SelectComboByCode(CboDept, b->deptId);
    // The bill's department may be absent from the list. Its stored text is then added as an extra
    // item, so the bill still shows it and ShownBill can read the code back from it.
    if (CboDept->currentIndex() < 0 && !b->deptItem.isEmpty()) {
        CboDept->addItem(b->deptItem);
        CboDept->setCurrentIndex(CboDept->count() - 1);
    }
    TxtAtt->setText(b->attis);
    TxtYno->setText(b->code);
    for (int i = 0; i < 3; ++i) {
        TxtPrincipal[i]->setText(b->principal[i]);
        TxtTransPer[i]->setText(b->transPer[i]);
        TxtDate[i]->setDateText(b->date[i]);
    }
    VfgSJ->setRows(FirstLine);
    VfgSJ->setRows(GridRows);
    lines_->clear();
    for (const ConsBillLine& l : b->lines) {
        // Lines return to the grid row they were saved from. Rows 2 to 7 exist already, and a line
        // for row 8 adds one. Only a single row is added per line, so lines past the end have to
        // arrive in rising order without gaps.
        if (l.gridRow >= VfgSJ->Rows())
            VfgSJ->AddItem();
        // Position 0 stays empty because the line number is kept in lines_, not in the hidden
        // column.
        const QString cells[Cols] = {QString(), l.assetType, l.assetName, l.asseUnit, l.struArea, l.govtM, l.unionM,
                                     l.selfM,   l.othM,      l.soilNo,    l.houseNo,  l.used,     l.notes};
        for (int col = 1; col < Cols; ++col)
            VfgSJ->setTextMatrix(l.gridRow, col, cells[col]);
        // Ties the row to its stored number, which cardedRow, ShownBill and DeleteLine later get
        // back through key().
        lines_->loaded(l.gridRow, l.billNo);
    }
    loading_ = false;
    lockDate_ = b->date[2];
    carded_ = CardedLineNos(ConsBillTables(), b->code);
    // The per-cell totals were muted during loading, so the sum is worked out once here, after
    // loading_ is down.
    ShowTotal();
    return true;
}

// Blank rows are skipped but each line remembers its gridRow: with rows 2 and 4 filled, the bill
// has two lines carrying 2 and 4. BillStored needs those row numbers to bring the new line numbers
// back to the right rows.
ConsBill FrmBConsB::ShownBill() const
{
    ConsBill b;
    b.stamp = ShownStamp();
    b.edits = HeadEdits();
    b.code = TxtYno->text();
    b.deptItem = CboDept->currentText();
    b.deptId = CodeOfItem(b.deptItem);
    b.attis = TxtAtt->text();
    for (int i = 0; i < 3; ++i) {
        b.principal[i] = TxtPrincipal[i]->text();
        b.transPer[i] = TxtTransPer[i]->text();
        b.date[i] = TxtDate[i]->dateText();
    }
    const FlexGrid* g = VfgSJ;
    for (int row = FirstLine; row < g->Rows(); ++row) {
        if (GridRowEmpty(g, row))
            continue;
        ConsBillLine l;
        l.gridRow = row;
        l.billNo = lines_->key(row).toInt();
        // Edits are passed on only for a line that is already stored. A new row travels with its
        // cell texts alone.
        if (const FieldEdits* edits = lines_->edits(row); edits && lines_->isStored(row))
            l.edits = *edits;
        // Pointers into l in grid order, without the hidden column, so column 1 fills cells[0] and
        // column 12 fills cells[11].
        QString* cells[] = {&l.assetType, &l.assetName, &l.asseUnit, &l.struArea, &l.govtM, &l.unionM,
                            &l.selfM,     &l.othM,      &l.soilNo,   &l.houseNo,  &l.used,  &l.notes};
        for (int col = 1; col < Cols; ++col)
            *cells[col - 1] = g->TextMatrix(row, col);
        b.lines << l;
    }
    return b;
}

// Stops at the first fault in the head and puts the focus there. The number is checked only for a
// new bill. The finance and asset dates may stay empty but must be valid if given, while the
// construction date is required because it decides the accounting period.
bool FrmBConsB::CheckBill(bool isNew)
{
    if (isNew && !CheckCode(QStringLiteral("2"), TxtYno->text())) {
        TxtYno->setFocus();
        return false;
    }
    if (CboDept->currentText().isEmpty())
        return Refuse(QStringLiteral("请选择基建部门！"), ErrorTitle, CboDept);
    if (!TxtDate[0]->isEmpty() && !TxtDate[0]->isDate())
        return Refuse(QStringLiteral("财务部门审核日期格式错误！"), ErrorTitle, TxtDate[0]);
    if (!TxtDate[1]->isEmpty() && !TxtDate[1]->isDate())
        return Refuse(QStringLiteral("资产部门验收日期格式错误！"), ErrorTitle, TxtDate[1]);
    if (TxtDate[2]->isEmpty())
        return Refuse(QStringLiteral("基建部门日期不能为空！"), ErrorTitle, TxtDate[2]);
    if (!TxtDate[2]->isDate())
        return Refuse(QStringLiteral("基建部门日期格式错误！"), ErrorTitle, TxtDate[2]);
    QString date = TxtDate[2]->dateText();
    if (IsFixClosedAt(date))
        return Refuse(QStringLiteral("基建部门日期必须控制在未结帐的会计期内！"), Notice, TxtDate[2]);
    // Only the first entry line is tested here, so that a bill cannot be wholly empty; the filled
    // lines go to CheckConsBillLines below.
    if (VfgSJ->TextMatrix(FirstLine, 1).isEmpty()) {
        MsgBox(QStringLiteral("请录入资产类别！"), vbOKOnly + vbExclamation, ErrorTitle);
        VfgSJ->setCurrentCell(FirstLine, 1);
        return false;
    }
    const QList<BillFault> faults = CheckConsBillLines(ShownBill().lines);
    // The faults are shown one after another, and the cursor is left on the cell of the last one.
    for (const BillFault& f : faults) {
        MsgBox(f.message, vbOKOnly + vbExclamation, f.title);
        VfgSJ->setCurrentCell(f.row, f.col);
    }
    return faults.isEmpty();
}

QString FrmBConsB::WriteBill(bool)
{
    InBooksWrite();
    // CheckBill has tested this already, but the period may be closed between that check and the
    // write.
    RequireOpenDate(TxtDate[2]->dateText(), QStringLiteral("基建部门日期必须控制在未结帐的会计期内！"));
    // Kept as a member so that BillStored works from exactly the lines that were written, whose
    // order storedNumbers_ shares.
    stored_ = ShownBill();
    storedNumbers_ = WriteConsBill(stored_);
    return stored_.code;
}

void FrmBConsB::BillStored()
{
    // Numbers reach the rows only once stored, so a failed save hands none out.
    QHash<int, QVariant> numbers;
    // If rows 2 and 4 were written and got numbers 7 and 8, the hash becomes {2: 7, 4: 8}. Blank
    // rows have no entry.
    for (int i = 0; i < stored_.lines.size(); ++i)
        numbers.insert(stored_.lines[i].gridRow, storedNumbers_[i]);
    lines_->stored(numbers);
    lockDate_ = TxtDate[2]->dateText();
}

void FrmBConsB::FinishEditing()
{
    VfgSJ->FinishEditing();
}

// Puts a blank row at the current position and pushes the rest down. Until it is filled,
// beforeEdit refuses edits in the row right below it.
void FrmBConsB::InsertLine()
{
    const int row = VfgSJ->Row();
    if (row < FirstLine)
        return;
    VfgSJ->AddItem(QString(), row);
    VfgSJ->setRow(row);
}

// A stored line is deleted from the database at once, after a confirmation, while a line not yet
// stored just leaves the grid. The database goes first: if its deletion does not succeed, the
// method returns with the row still in place.
void FrmBConsB::DeleteLine()
{
    VfgSJ->setFocus();
    const int row = VfgSJ->Row();
    if (row < FirstLine)
        return;
    if (cardedRow(row)) {
        MsgBox(CardedLineText, vbOKOnly + vbExclamation, Notice);
        return;
    }
    const int no = lines_->key(row).toInt();
    if (no > 0) {
        if (MsgBox(QStringLiteral("确定要删除当前单据明细吗？"), vbOKCancel + vbQuestion, Notice) != vbOK)
            return;
        BillStamp after;
        const bool deleted = WriteShownBill(
            [&] { after = DeleteConsBillLine(TxtYno->text().trimmed(), no, ShownStamp()); },
            [](const DbError& e) {
                MsgBox(QStringLiteral("删除分录时出现错误！") + QString::number(e.number()) + e.description(),
                       vbOKOnly + vbExclamation, ErrorTitle);
            },
            [this] { LoadBill(); });
        if (!deleted)
            return;
        // The deletion gives the bill a new stamp. The window has to take it over, as ShownBill
        // sends the shown stamp along with the next save.
        setShownStamp(after);
    }
    // The blank row added at the end keeps the row count unchanged. With loading_ up the removal
    // does not mark the bill as changed, and the total is redone once afterwards.
    loading_ = true;
    VfgSJ->RemoveItem(row);
    VfgSJ->AddItem();
    loading_ = false;
    ShowTotal();
}

// Grid column n matches sheet column n, because the hidden column 0 has no place on the sheet.
// SaveColWidths is the reverse of this.
void FrmBConsB::TemplateOpened(CellWorkbook& book)
{
    for (int col = 1; col < Cols; ++col)
        VfgSJ->setColumnWidth(col, book.GetColWidth(col, 0));
    SizeSumGrid();
}

void FrmBConsB::SaveColWidths(CellWorkbook& book) const
{
    for (int col = 1; col < Cols; ++col)
        book.SetColWidth(VfgSJ->columnWidth(col), col, 0);
}

// Blank rows are passed on too, so lines keep their position from the grid. The foot takes nine
// values: principal, handler and date for each block, in block order.
void FrmBConsB::FillTemplate(CellWorkbook& book)
{
    SaveColWidths(book);
    LinedPrint p;
    p.head = {CboDept->currentText(), TxtAtt->text(), TxtYno->text()};
    for (int row = FirstLine; row < VfgSJ->Rows(); ++row) {
        QStringList cells;
        for (int col = 1; col < Cols; ++col)
            cells << VfgSJ->TextMatrix(row, col);
        p.rows << cells;
    }
    p.words = VfgSum->TextMatrix(0, 1);
    for (int i = 0; i < 3; ++i)
        p.foot << TxtPrincipal[i]->text() << TxtTransPer[i]->text() << TxtDate[i]->dateText();
    FillLinedTemplate(book, ConsBillSheet(), p);
}

// The widths are written after the reset, so the template ends up with those now shown in the
// grid.
void FrmBConsB::ResetTemplate(CellWorkbook& book)
{
    ResetLinedTemplate(book, ConsBillSheet());
    SaveColWidths(book);
}

}  // namespace zcgl
