/*
 * Shows, edits, checks, saves and prints one asset increase bill on top of BillFrame, which calls
 * the overrides here. The grid VfgSJ holds the lines, lines_ ties each row to its stored line
 * number and the user's edits, and VfgSum shows the amount total. Edits pass through beforeEdit
 * and afterEdit, and a changed amount cell refreshes the total. Saving takes the window through
 * ShownBill: CheckBill tests it, WriteBill tests again and writes, and BillStored then gives the
 * rows their stored numbers. While loading_ is set, grid changes neither mark the bill as changed
 * nor refresh the total.
 */
#include "bills/FrmBAddB.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "bills/BillTemplates.h"
#include "common/AssetSettings.h"
#include "common/BillNumbers.h"
#include "common/BooksWrite.h"
#include "common/Formatting.h"
#include "common/GridRoutines.h"
#include "common/InputFilters.h"
#include "common/Periods.h"
#include "platform/AmountEntry.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/EditModel.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

constexpr int Cols = 9;
// Blank lines a fresh grid starts with; with the heading row that makes 9 grid rows, and ReadBill
// adds more for a longer bill.
constexpr int DataRows = 8;
constexpr int ColMoney = 6;
// The stored columns by grid column.
const QStringList LineFields = {"AssetType", "AssetName", "AsseSpec",   "AsseUnit", "Numb",
                                "Price",     "AsseMoney", "AsseSource", "AsseNote"};
const QString Title = QStringLiteral("固定资产增加（入帐、入库）单");

BillTraits AddBillTraits()
{
    BillTraits s;
    // CheckBill passes the same kind to CheckCode, so the two must stay alike.
    s.numberKind = QStringLiteral("1");
    s.tables = AddBillTables();
    s.filterForm = QStringLiteral("FrmBAddBCx");
    s.templateFile = Title + QStringLiteral(".cll");
    s.fileMenu = {"m_print|打印", "m_printer|打印设置", "m_prnview|打印预览", "m_quit|退出(&X)"};
    s.lineCommands = true;
    // Each command is listed under both its menu name and its toolbar name, so a new edit command
    // needs both entries.
    s.editCommands = {"m_delete", "m_insert", "m_undo", "Toolbar1.delete", "Toolbar1.insert", "Toolbar1.undo"};
    s.tellEmptyDate = true;
    s.deleteIcon = vbQuestion;
    s.formKeys = true;
    return s;
}

// Positions are in twips, and every box gets the same height of 300. The body is the Qt parent and
// deletes the box.
QLineEdit* box(QWidget* body, const QString& name, int left, int top, int width)
{
    auto* b = new QLineEdit(body);
    PlaceControl(b, body, name, left, top, width, 300);
    return b;
}

}  // namespace

FrmBAddB::FrmBAddB(QWidget* parent) : BillFrame(AddBillTraits(), QStringLiteral("FrmBAddB"), Title, parent)
{
    // Only the controls are made here. The grid's columns, pick lists and handlers wait for
    // InitBill.
    buildFields();
    setFixedSize(Px(11865), Px(6465));
}

void FrmBAddB::Start(const QVariantList& args)
{
    StartBillWindow<FrmBAddB>(args);
}

void FrmBAddB::buildFields()
{
    QWidget* body = Body();
    lblTitle = AddTitle(QStringLiteral("楷体_GB2312"), 15.75, 2400, 60, 7000);
    lblTitle->setStyleSheet(QStringLiteral("color: green"));

    TxtAtt = AddAttachmentBox(360, 660);
    AddCaption(QStringLiteral("日期："), 4320, 660, 600);
    txtdate = new DateW(body);
    PlaceControl(txtdate, body, QStringLiteral("txtdate"), 4920, 660, 1500, 300);
    AddCaption(QStringLiteral("编号："), 8280, 660, 600);
    TxtYno = box(body, QStringLiteral("TxtYno"), 8880, 660, 2400);
    // Returning 0 swallows the key. Both quote characters are kept out of the number, and Enter
    // moves on to the class cell of the first line.
    new KeyPressFilter(TxtYno, [this](int key) {
        if (key == '\'' || key == '"')
            return 0;
        if (key == vbKeyReturn) {
            VfgSJ->setFocus();
            VfgSJ->setCurrentCell(1, 0);
            return 0;
        }
        return key;
    });
    setNumberBox(TxtYno);

    VfgSJ = new FlexGrid(body);
    PlaceControl(VfgSJ, body, QStringLiteral("VfgSJ"), 240, 1080, 11280, 3240);
    VfgSum = new FlexGrid(body);
    PlaceControl(VfgSum, body, QStringLiteral("VfgSum"), 240, 4320, 11280, 330);

    AddCaption(QStringLiteral("单位负责人："), 240, 4800, 1200);
    TxtUnitPer = AddPersonBox(QStringLiteral("TxtUnitPer"), 1440, 4800, 1800);
    AddCaption(QStringLiteral("资产负责人："), 4080, 4800, 1200);
    TxtAssetPer = AddPersonBox(QStringLiteral("TxtAssetPer"), 5280, 4800, 1800);
    AddCaption(QStringLiteral("仓库保管员："), 7920, 4800, 1200);
    TxtWareHouPer = AddPersonBox(QStringLiteral("TxtWareHouPer"), 9120, 4800, 1800);

    // The names are the head's stored columns. ShownBill passes on the edits noted under them
    // through HeadEdits, so a renamed column must be changed here too.
    WatchChanges({{TxtAtt, "Attis"},
                  {txtdate, "ADDate"},
                  {TxtUnitPer, "UnitPer"},
                  {TxtAssetPer, "AssetPer"},
                  {TxtWareHouPer, "WareHouPer"}});
    lines_ = new GridLines(VfgSJ, LineFields, this);
    // These two columns are filled by afterEdit rather than typed alone: the unit follows the
    // class, and the amount follows quantity and price. The names must match LineFields.
    lines_->derive(QStringLiteral("AsseUnit"), {QStringLiteral("AssetType")});
    lines_->derive(QStringLiteral("AsseMoney"), {QStringLiteral("Numb"), QStringLiteral("Price")});
    connect(lines_, &GridLines::cellEdited, this, [this](int row, int col) { afterEdit(row, col); });
    // afterEdit's own writes arrive here as well, so a new quantity or price reaches the total
    // through the amount cell. Without the loading_ test, merely opening a bill would mark it as
    // changed and add up the total again for each line.
    connect(VfgSJ, &FlexGrid::CellChanged, this, [this](int, int col) {
        if (loading_)
            return;
        MarkChanged();
        if (col == ColMoney)
            UpdateTotals();
    });
    connect(VfgSJ, &FlexGrid::AfterUserResize, this, [this] { LayoutTotalsRow(); });
}

void FrmBAddB::InitBill()
{
    InitGrid();
    UpdateTotals();
}

void FrmBAddB::InitGrid()
{
    FlexGrid* g = VfgSJ;
    g->setCols(Cols);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRows(1 + DataRows);
    // The first character of each title gives the alignment and is cut off for the heading: ">数量"
    // becomes the heading 数量, aligned right, and "<备注" becomes 备注, aligned left.
    const QString titles = QStringLiteral("<资产类别|<资产名称|<规格型号|<单位|>数量|>单价|>金额|<来源|<备注");
    const QStringList parts = titles.split(u'|');
    for (int col = 0; col < Cols; ++col) {
        g->setTextMatrix(0, col, parts[col].mid(1));
        g->setColAlignment(col, parts[col].startsWith(u'>') ? Qt::AlignRight : Qt::AlignLeft);
        g->setColWidth(col, 1200);
    }
    for (int col = 4; col <= 6; ++col)
        g->setColDataType(col, FlexGrid::flexDTDouble);
    g->setRowHeight(0, Px(400));
    const int widths[][2] = {{0, 1800}, {1, 1500}, {2, 900}, {8, 1400}, {7, 1800}};
    // Must come after the loop above, which gives every column 1200; columns 3 to 6 keep that
    // width.
    for (const auto& w : widths)
        g->setColWidth(w[0], w[1]);
    g->setColFormat(4, QtyFormat);
    g->setColFormat(5, PriceFormat);
    g->setColFormat(6, MoneyFormat);
    g->setEditable(true);
    g->setEnterMovesNext(true);

    SetUpSumGrid(VfgSum, QStringLiteral("合计金额（大写）"));
    LayoutTotalsRow();

    // Pick lists: leaf classes by code, and the change ways of the increase kind only.
    QString classes = QStringLiteral("|");
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select code, name from fix_code where sub_id_flag = 0 order by code"));
    // Each entry is "#code;code name": the cell keeps the bare code, which afterEdit looks up,
    // while the list shows code and name. FillTemplate therefore reads this column by its
    // displayed text.
    for (; !rs.Eof(); rs.MoveNext())
        classes += QStringLiteral("#%1;%1 %2|").arg(rs["code"].toString(), rs["name"].toString().trimmed());
    g->setColComboList(0, classes);
    QString sources = QStringLiteral("|");
    DataOpenRsVar(rs, QStringLiteral("select chan_type from fix_chan_type where add_flag ='a'"));
    for (; !rs.Eof(); rs.MoveNext())
        sources += rs["chan_type"].toString() + u'|';
    g->setColComboList(7, sources);

    g->setBeforeEdit([this](int row, int col, bool& cancel) { beforeEdit(row, col, cancel); });
    g->setKeyPressEdit([g](int, int col, int& key) {
        if (col < 4 || col > 6)
            return;
        int integers = 12;
        int decimals = 0;
        key = NumTextKeyPress(g->EditText(), key, integers, decimals, g->EditSelStart(), g->ColFormat(col));
    });
}

// Tells whether cards were already made from the row's stored line, which locks it against editing
// and deletion. A line not stored yet is never locked. carded_ is as old as the last ReadBill, so
// WriteBill checks again before writing.
bool FrmBAddB::cardedRow(int row) const
{
    return lines_->isStored(row) && carded_.contains(lines_->key(row).toInt());
}

void FrmBAddB::beforeEdit(int row, int col, bool& cancel)
{
    // Lines are filled from the top, without gaps.
    if (row > 1 && GridRowEmpty(VfgSJ, row - 1)) {
        cancel = true;
        return;
    }
    if (cardedRow(row)) {
        cancel = true;
        // The message waits until the grid has finished handling the cancelled edit, instead of
        // opening a modal box in the middle of it. With this window as context, the call is
        // dropped if the window is gone by then.
        QTimer::singleShot(0, this, [] {
            MsgBox(CardedLineText, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
        });
        return;
    }
    // Longest text by grid column: name and model 20, unit 10, note 40. The pick list and number
    // columns pass 0.
    const int limits[Cols] = {0, 20, 20, 10, 0, 0, 0, 0, 40};
    VfgSJ->setEditMaxLength(limits[col]);
}

void FrmBAddB::afterEdit(int row, int col)
{
    FlexGrid* g = VfgSJ;
    const QString text = g->TextMatrix(row, col);
    if (col == 0) {
        // ifnull turns a class without a unit into an empty text, so a null answer can only mean
        // that no leaf class has this code. In that case both the class and the unit are cleared.
        const QVariant unit = DataConn->Scalar(
            QStringLiteral("select ifnull(unit, '') from fix_code where code=? and sub_id_flag = 0"), {text});
        if (unit.isNull()) {
            g->setTextMatrix(row, 0, QString());
            g->setTextMatrix(row, 3, QString());
        } else {
            g->setTextMatrix(row, 3, unit.toString().trimmed());
        }
    } else if (col == 4 || col == 5) {
        // Quantity 3 at price 2.5 puts 7.5 in the amount cell. A product of zero leaves the cell
        // as it stands, so an amount entered by hand is not wiped.
        const auto amount = EntryProduct(g->TextMatrix(row, 4), g->TextMatrix(row, 5), LineLimit);
        if (!amount)   // shown as it is, for the line check to name
            g->setTextMatrix(row, ColMoney, PlainNumberText(Val(AsciiAmountText(g->TextMatrix(row, 4)))
                                                                    * Val(AsciiAmountText(g->TextMatrix(row, 5)))));
        else if (!amount->isZero())
            g->setTextMatrix(row, ColMoney, CStr(amount->toDouble()));
    } else if (col == 7) {
        // A source that is not among the increase ways is cleared, so only ways from the pick list
        // stay in the cell.
        const QVariant found = DataConn->Scalar(
            QStringLiteral("select 1 from fix_chan_type where chan_type=? and add_flag='a'"), {text});
        if (found.isNull())
            g->setTextMatrix(row, 7, QString());
    }
}

// Adds up the amount cells below the heading row, blank lines included. Callers must handle
// nullopt: UpdateTotals shows a message, and CheckTotalLimit makes CheckBill refuse the save.
std::optional<Money> FrmBAddB::Total() const
{
    QStringList amounts;
    for (int row = 1; row < VfgSJ->Rows(); ++row)
        amounts << VfgSJ->TextMatrix(row, ColMoney);
    return EntryTotal(amounts, LineLimit);
}

void FrmBAddB::UpdateTotals()
{
    const auto total = Total();
    // The totals row keeps its previous text when the sum is over the limit.
    if (!total) {
        MsgBox(QStringLiteral("您的输入错误。"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
        return;
    }
    VfgSum->setTextMatrix(0, 1, AddBillTotalsText(total->toDouble(), MoneyFormat));
}

void FrmBAddB::LayoutTotalsRow()
{
    BillFrame::SizeSumGrid(VfgSum, VfgSJ, 1);
}

// Shrinking to the heading row first drops every data row, so no old text survives, and a grid
// that had grown for a long bill returns to 8 lines.
void FrmBAddB::resetGridRows()
{
    VfgSJ->setRows(1);
    VfgSJ->setRows(1 + DataRows);
}

void FrmBAddB::ClearBill()
{
    VfgSJ->setEnabled(true);
    for (QLineEdit* b : {TxtAtt, TxtUnitPer, TxtAssetPer, TxtWareHouPer})
        b->clear();
    txtdate->setDate(NewBillDate());
    // Emptying the grid is not a user's change, so it must not mark the bill.
    loading_ = true;
    resetGridRows();
    lines_->clear();
    loading_ = false;
    // These are line numbers of the bill shown before. Left in place, they could lock lines of the
    // next bill that happen to have the same numbers.
    carded_.clear();
    lockDate_.clear();
}

void FrmBAddB::NewBillOpened()
{
    txtdate->setDate(NewBillDate());
}

void FrmBAddB::NewBillStarted()
{
    VfgSJ->setCurrentCell(1, 0);
    VfgSJ->setFocus();
    // Needed because ClearBill empties the grid with loading_ set, which keeps the total from
    // following by itself.
    UpdateTotals();
}

bool FrmBAddB::ReadBill(const QString& code)
{
    const std::optional<AddBill> bill = ReadAddBill(code);
    if (!bill) {
        TxtAtt->clear();
        return false;
    }
    // ShownBill hands this stamp back on saving, so what is written carries the state the bill was
    // read in.
    setShownStamp(bill->stamp);
    loading_ = true;
    TxtAtt->setText(bill->attis);
    txtdate->setDateText(bill->date);
    TxtYno->setText(bill->code);
    TxtUnitPer->setText(bill->unitPer);
    TxtAssetPer->setText(bill->assetPer);
    TxtWareHouPer->setText(bill->wareHouPer);
    resetGridRows();
    lines_->clear();
    for (const AddBillLine& l : bill->lines) {
        if (l.gridRow >= VfgSJ->Rows())
            VfgSJ->AddItem();
        const QString cells[Cols] = {l.assetType, l.assetName, l.asseSpec, l.asseUnit, l.numb,
                                     l.price,     l.money,     l.source,   l.note};
        for (int col = 0; col < Cols; ++col)
            VfgSJ->setTextMatrix(l.gridRow, col, cells[col]);
        // Ties the row to its stored line number, which cardedRow and ShownBill look up later.
        lines_->loaded(l.gridRow, l.billNo);
    }
    loading_ = false;
    // The lock date is the stored date, not the one in the date box. Editing the box does not move
    // it until BillStored runs.
    lockDate_ = bill->date;
    carded_ = CardedLineNos(AddBillTables(), bill->code);
    UpdateTotals();
    return true;
}

// Collects the window's state without changing it, for both CheckBill and WriteBill. Blank rows
// are skipped, so a line's place in the list can differ from its gridRow, which is why gridRow is
// kept with it.
AddBill FrmBAddB::ShownBill() const
{
    AddBill bill;
    bill.stamp = ShownStamp();
    bill.code = TxtYno->text();
    bill.date = txtdate->dateText();
    bill.attis = TxtAtt->text();
    bill.unitPer = TxtUnitPer->text();
    bill.assetPer = TxtAssetPer->text();
    bill.wareHouPer = TxtWareHouPer->text();
    bill.edits = HeadEdits();
    const FlexGrid* g = VfgSJ;
    for (int row = 1; row < g->Rows(); ++row) {
        if (GridRowEmpty(g, row))
            continue;
        AddBillLine l;
        l.gridRow = row;
        // A row without a stored number gives 0 here.
        l.billNo = lines_->key(row).toInt();
        // Only a stored line carries its edits; a new line has nothing stored to compare with and
        // goes with its cells alone.
        if (const FieldEdits* edits = lines_->edits(row); edits && lines_->isStored(row))
            l.edits = *edits;
        l.assetType = g->TextMatrix(row, 0);
        l.assetName = g->TextMatrix(row, 1);
        l.asseSpec = g->TextMatrix(row, 2);
        l.asseUnit = g->TextMatrix(row, 3);
        l.numb = g->TextMatrix(row, 4);
        l.price = g->TextMatrix(row, 5);
        l.money = g->TextMatrix(row, 6);
        l.source = g->TextMatrix(row, 7);
        l.note = g->TextMatrix(row, 8);
        bill.lines << l;
    }
    return bill;
}

bool FrmBAddB::CheckTotalLimit()
{
    return Total().has_value();
}

bool FrmBAddB::CheckBill(bool isNew)
{
    const QString errorTitle = QStringLiteral("错误提示");
    const QString notice = QStringLiteral("提示信息");
    // The number is tested only for a new bill; a stored bill passes with the one it has.
    if (isNew && !CheckCode(QStringLiteral("1"), TxtYno->text())) {
        TxtYno->setFocus();
        return false;
    }
    // The order matters: an empty date gets its own message, and the closed period is looked up
    // only for text that is a real date.
    QString date = txtdate->dateText();
    if (date.isEmpty())
        return Refuse(QStringLiteral("请录入日期"), errorTitle, txtdate);
    if (!txtdate->isDate())
        return Refuse(QStringLiteral("日期格式错误"), errorTitle, txtdate);
    if (IsFixClosedAt(date))
        return Refuse(QStringLiteral("日期必须控制在未结帐的会计期内！"), notice, txtdate);
    if (!CheckTotalLimit())
        return Refuse(QStringLiteral("您的输入数据太大!。"), notice, VfgSJ);
    const AddBill bill = ShownBill();
    // The fault names the grid row and column, so the cursor can be put on the offending cell. The
    // test against existing cards runs only for a stored bill whose lines have passed the first
    // test.
    BillCheck fault = CheckAddBillLines(bill.lines);
    if (!fault && !isNew)
        fault = CheckCardedLines(bill);
    if (fault) {
        MsgBox(fault->message, vbOKOnly + vbExclamation, fault->title);
        VfgSJ->setCurrentCell(fault->row, fault->col);
        VfgSJ->setFocus();
        return false;
    }
    return true;
}

QString FrmBAddB::WriteBill(bool isNew)
{
    InBooksWrite();
    // CheckBill asked the same before the write began, but the period may have been closed since.
    // Asking again within the write settles it.
    RequireOpenDate(txtdate->dateText(), QStringLiteral("日期必须控制在未结帐的会计期内！"));
    // The bill is kept as a member because BillStored must match the returned numbers with exactly
    // the lines written here.
    stored_ = ShownBill();
    // Cards made from its lines meanwhile still stop the change.
    if (!isNew)
        if (const BillCheck fault = CheckCardedLines(stored_))
            throw WriteRefusal{fault->message, fault->title};
    storedNumbers_ = WriteAddBill(stored_);
    return stored_.code;
}

void FrmBAddB::BillStored()
{
    // The rows keep the numbers their lines were stored under, for the next save.
    QHash<int, QVariant> numbers;
    // The two lists run side by side. If grid rows 1 and 3 held lines and the numbers given were 4
    // and 5, row 1 is tied to 4 and row 3 to 5.
    for (int i = 0; i < stored_.lines.size(); ++i)
        numbers.insert(stored_.lines[i].gridRow, storedNumbers_[i]);
    lines_->stored(numbers);
    // The date just saved becomes the lock date.
    lockDate_ = txtdate->dateText();
}

void FrmBAddB::FinishEditing()
{
    VfgSJ->FinishEditing();
}

void FrmBAddB::InsertLine()
{
    if (VfgSJ->Row() < 1)
        return;
    GridAddRow(VfgSJ);
    UpdateTotals();
}

void FrmBAddB::DeleteLine()
{
    VfgSJ->setFocus();
    // A row below 1 is the heading or no selection, and there is nothing to delete.
    const int row = VfgSJ->Row();
    if (row < 1)
        return;
    if (cardedRow(row)) {
        MsgBox(CardedLineText, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
        return;
    }
    // The rows below move up, and a blank one is added at the end, so the grid keeps its number of
    // rows.
    VfgSJ->RemoveItem(row);
    VfgSJ->AddItem();
    MarkChanged();
    UpdateTotals();
}

// Takes the column widths from the template. Sheet columns count from 1 and grid columns from 0,
// so grid column 0 reads sheet column 1. The totals row is laid out afterwards because it follows
// the grid's widths.
void FrmBAddB::TemplateOpened(CellWorkbook& book)
{
    for (int col = 0; col <= 8; ++col)
        VfgSJ->setColumnWidth(col, book.GetColWidth(col + 1, 0));
    LayoutTotalsRow();
}

void FrmBAddB::SaveColWidths(CellWorkbook& book) const
{
    for (int col = 0; col <= 8; ++col)
        book.SetColWidth(VfgSJ->columnWidth(col), col + 1, 0);
}

void FrmBAddB::FillTemplate(CellWorkbook& book)
{
    // Puts the grid's present widths into the sheet, so the print follows columns the user has
    // resized.
    SaveColWidths(book);
    AddBillPrint p;
    p.title = lblTitle->text();
    p.attis = TxtAtt->text();
    p.date = txtdate->dateText();
    p.code = TxtYno->text();
    for (int row = 1; row < VfgSJ->Rows(); ++row) {
        // The class is printed as displayed, with its name, while the other columns give their
        // cell text. Blank grid rows are passed on as well.
        QStringList cells{VfgSJ->TextDisplay(row, 0)};
        for (int col = 1; col <= 8; ++col)
            cells << VfgSJ->TextMatrix(row, col);
        p.rows << cells;
    }
    p.totals = VfgSum->TextMatrix(0, 1);
    p.unitPer = TxtUnitPer->text();
    p.assetPer = TxtAssetPer->text();
    p.wareHouPer = TxtWareHouPer->text();
    FillAddBillTemplate(book, p);
}

void FrmBAddB::ResetTemplate(CellWorkbook& book)
{
    ResetAddBillTemplate(book);
    // Must follow the reset, so that the sheet ends up with the grid's present widths.
    SaveColWidths(book);
}

}  // namespace zcgl
