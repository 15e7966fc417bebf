/*
 * Runs the entry window for the bill that removes fixed assets or issues them for use. Its lines
 * are asset cards chosen through PickCards, not typed: AddCards appends them below the existing
 * ones, and only the use and note columns take typing. ReadBill fills the window, ShownBill
 * gathers it for WriteBill, and BillStored passes the resulting line numbers to lines_. Posting is
 * a separate step after saving: m_dec_Click opens the posting dialog and m_ref_Click undoes a
 * posting. The shared flag posted_ decides which of the two is available and shuts the lines to
 * editing.
 */
#include "bills/FrmBDecB.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "bills/AddBillData.h"
#include "bills/BillTemplates.h"
#include "bills/FrmBDecBDec.h"
#include "bills/FrmBDecBInsert.h"
#include "common/AssetSettings.h"
#include "common/BillNumbers.h"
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
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

constexpr int Cols = 10;
// Leaves out the single heading row, so the grid is set to 1 + 8 = 9 rows and card lines start at
// row 1.
constexpr int DataRows = 8;
constexpr int ColAmount = 7;
const QString Title = QStringLiteral("固定资产减少、领用（出库）单");
const QString ErrorTitle = QStringLiteral("错误提示");
const QString Notice = QStringLiteral("提示信息");

BillTraits DecBillTraits()
{
    BillTraits s = LinedBillTraits(QStringLiteral("4"), DecBillTables(), QStringLiteral("FrmBDecBCx"),
                                   QStringLiteral("固定资产减少、领用(出库)单.cll"));
    // The part before the bar is the command's name, by which SetEditState and PostCommand look it
    // up, so a renamed command has to be changed there as well.
    s.postCommands = {"m_dec|减少资产(&J)", "m_ref|恢复资产(&H)"};
    s.deleteFallsBack = true;
    return s;
}

}  // namespace

// Held in a function variable, so another function can be assigned in place of the modal window. A
// cancelled picker gives nullopt, which differs from a confirmed one with no cards; InsertLine
// adds nothing in either case. An empty department item skips NameOfItem and leaves the picker's
// department name empty.
FrmBDecB::CardPicker FrmBDecB::PickCards = [](const QString& deptItem, const QStringList& onBill) {
    FrmBDecBInsert picker;
    picker.Dept_Id = CodeOfItem(deptItem);
    picker.dept_name = deptItem.isEmpty() ? QString() : NameOfItem(deptItem);
    picker.OnBill = onBill;
    picker.Load();
    ShowModal(&picker, Qt::WindowMaximized);
    return picker.IsOk ? std::optional<Picked>(Picked{picker.CardList, picker.dept_name}) : std::nullopt;
};

// True means the dialog was confirmed, and only then does m_dec_Click reload the bill.
FrmBDecB::PostDialog FrmBDecB::ShowPostDialog = [](const QString& billCode, const QString& deptId) {
    FrmBDecBDec dialog;
    dialog.BillCode = billCode;
    dialog.DeptId = deptId;
    dialog.Load();
    ShowModal(&dialog);
    return dialog.IsOk;
};

FrmBDecB::FrmBDecB(QWidget* parent) : BillFrame(DecBillTraits(), QStringLiteral("FrmBDecB"), Title, parent)
{
    buildFields();
    setFixedSize(Px(12345), Px(7200));
}

void FrmBDecB::Start(const QVariantList& args)
{
    StartBillWindow<FrmBDecB>(args);
}

void FrmBDecB::buildFields()
{
    QWidget* body = Body();
    lblTitle = AddTitle(QStringLiteral("楷体_GB2312"), 15.75, 2640, 60, 7200);
    lblTitle->setStyleSheet(QStringLiteral("color: green"));
    // The red frame and its label mark a bill as already decreased. They start hidden, and
    // SetEditState shows and hides them together.
    Shpdec = new QFrame(body);
    Shpdec->setObjectName(QStringLiteral("Shpdec"));
    Shpdec->setStyleSheet(QStringLiteral("#Shpdec { border: 2px solid red; }"));
    PlaceTwips(Shpdec, 240, 60, 1200, 420);
    lbldec = new QLabel(QStringLiteral("已减少"), body);
    NameControl(lbldec, QStringLiteral("lbldec"));
    lbldec->setStyleSheet(QStringLiteral("color: red"));
    lbldec->setAlignment(Qt::AlignCenter);
    PlaceTwips(lbldec, 300, 120, 1080, 300);
    Shpdec->hide();
    lbldec->hide();

    AddCaption(QStringLiteral("使用部门："), 240, 600, 1000);
    CmbDept = new QComboBox(body);
    PlaceControl(CmbDept, body, QStringLiteral("CmbDept"), 1240, 600, 2400, 300);
    AddCaption(QStringLiteral("日期："), 3960, 600, 600);
    txtdate = new DateW(body);
    PlaceControl(txtdate, body, QStringLiteral("txtdate"), 4560, 600, 1500, 300);
    AddCaption(QStringLiteral("单据类型："), 6360, 600, 1000);
    CboType = new QComboBox(body);
    PlaceControl(CboType, body, QStringLiteral("CboType"), 7360, 600, 1200, 300);
    AddCaption(QStringLiteral("编号："), 9120, 600, 600);
    TxtYno = AddNumberBox(9720, 600, 2280);
    TxtAtt = AddAttachmentBox(9720, 240);

    VfgSJ = new FlexGrid(body);
    PlaceControl(VfgSJ, body, QStringLiteral("VfgSJ"), 240, 1020, 11760, 3960);
    VfgSum = new FlexGrid(body);
    PlaceControl(VfgSum, body, QStringLiteral("VfgSum"), 240, 4980, 11760, 330);

    AddCaption(QStringLiteral("资产负责人："), 240, 5520, 1200);
    TxtAssetPer = AddPersonBox(QStringLiteral("TxtAssetPer"), 1440, 5520, 1560);
    AddCaption(QStringLiteral("仓库保管员："), 3240, 5520, 1200);
    TxtWareHouPer = AddPersonBox(QStringLiteral("TxtWareHouPer"), 4440, 5520, 1560);
    AddCaption(QStringLiteral("单位负责人："), 6240, 5520, 1200);
    TxtUnitPer = AddPersonBox(QStringLiteral("TxtUnitPer"), 7440, 5520, 1560);
    AddCaption(QStringLiteral("领用人："), 9240, 5520, 840);
    TxtUser = AddPersonBox(QStringLiteral("TxtUser"), 10080, 5520, 1560);

    WatchChanges({{CboType, "BillType"},
                  {CmbDept, "dept_id"},
                  {TxtAtt, "Attis"},
                  {txtdate, "DelDate"},
                  {TxtAssetPer, "AssetPer"},
                  {TxtWareHouPer, "WareHouPer"},
                  {TxtUnitPer, "UnitPer"},
                  {TxtUser, "UsePer"}});
    // Only the use and the note are named as stored fields. Columns 0 to 7 keep empty names
    // because their contents come from the asset card.
    QStringList fields(Cols);
    fields[8] = QStringLiteral("AsseUse");
    fields[9] = QStringLiteral("AsseNote");
    lines_ = new GridLines(VfgSJ, fields, this);
    // No total is worked out here. The amount column cannot be typed in, and ReadBill, AddCards
    // and DeleteLine each call ShowTotal themselves.
    connect(VfgSJ, &FlexGrid::CellChanged, this, [this] {
        if (!loading_)
            MarkChanged();
    });
    connect(VfgSJ, &FlexGrid::AfterUserResize, this, [this] { SizeSumGrid(); });
}

void FrmBDecB::InitBill()
{
    InitGrid();
    CboType->clear();
    CboType->addItems({DecreaseType, RequisitionType});
    // No type is preselected, so the user has to choose one before CheckBill accepts the bill.
    CboType->setCurrentIndex(-1);
    FillCodeCombo(QString(), CmbDept, QStringLiteral("Dept_Id"), QStringLiteral("dept_name"),
                  QStringLiteral("Dept_Info"), QString(), false, false, true);
    ShowTotal();
}

void FrmBDecB::InitGrid()
{
    FlexGrid* g = VfgSJ;
    g->setCols(Cols);
    g->setFixedRows(1);
    g->setFixedCols(0);
    resetGridRows();
    // The first character of each part sets the alignment and is cut off by mid(1): ">数量" gives
    // the heading 数量 aligned right, "<单位" gives 单位 aligned left.
    const QStringList parts =
        QStringLiteral("<资产编号|<资产类别|<资产名称|<规格型号|<单位|>数量|>单价|>金额|<用途|<备注").split(u'|');
    const int widths[Cols] = {1800, 1800, 1500, 900, 1200, 1200, 1200, 1200, 1400, 1400};
    for (int col = 0; col < Cols; ++col) {
        g->setTextMatrix(0, col, parts[col].mid(1));
        g->setColAlignment(col, parts[col].startsWith(u'>') ? Qt::AlignRight : Qt::AlignLeft);
        g->setColWidth(col, widths[col]);
    }
    for (int col = 5; col <= 7; ++col)
        g->setColDataType(col, FlexGrid::flexDTDouble);
    g->setColFormat(5, QtyFormat);
    g->setColFormat(6, PriceFormat);
    g->setColFormat(7, MoneyFormat);
    g->setRowHeight(0, Px(400));
    g->setEditable(true);
    g->setEnterMovesNext(true);
    g->setBeforeEdit([this](int row, int col, bool& cancel) { beforeEdit(row, col, cancel); });

    SetUpSumGrid(VfgSum, QStringLiteral("合计金额（大写）"));
    SizeSumGrid();
}

// An edit is refused in columns 0 to 7, on a posted bill, in a row without a card number, and from
// row 2 on when the row above is blank. The row > 1 test keeps the heading out of that last
// comparison.
void FrmBDecB::beforeEdit(int row, int col, bool& cancel)
{
    // Only the use and the note of a card line are typed; lines fill from the top.
    cancel = col < 8 || posted_ || VfgSJ->TextMatrix(row, 0).isEmpty() || (row > 1 && GridRowEmpty(VfgSJ, row - 1));
    if (!cancel)
        VfgSJ->setEditMaxLength(col == 8 ? 200 : 40);
}

// Cutting back to the heading drops the old lines with their contents. The flag ends up false
// whatever it was before, so ReadBill, which needs it raised while it fills the grid, makes the
// same two setRows calls itself.
void FrmBDecB::resetGridRows()
{
    loading_ = true;
    VfgSJ->setRows(1);
    VfgSJ->setRows(1 + DataRows);
    loading_ = false;
}

void FrmBDecB::SizeSumGrid()
{
    BillFrame::SizeSumGrid(VfgSum, VfgSJ, 1);
}

// Adds up column 7 only: amounts of 1200.50 and 300 come to 1500.50, shown as text in the sum
// line. When EntryTotal gives no value, a message appears and the earlier text stays.
void FrmBDecB::ShowTotal()
{
    QStringList amounts;
    for (int row = 1; row < VfgSJ->Rows(); ++row)
        amounts << VfgSJ->TextMatrix(row, ColAmount);
    const auto total = EntryTotal(amounts, LineLimit);
    if (!total) {
        MsgBox(QStringLiteral("您的输入错误。"), vbOKOnly + vbExclamation, Notice);
        return;
    }
    VfgSum->setTextMatrix(0, 1, AddBillTotalsText(total->toDouble(), MoneyFormat));
}

// InsertLine passes this list to the picker, which thereby knows the cards the bill already holds.
QStringList FrmBDecB::GridCards() const
{
    QStringList cards;
    for (int row = 1; row < VfgSJ->Rows(); ++row)
        if (!VfgSJ->TextMatrix(row, 0).isEmpty())
            cards << VfgSJ->TextMatrix(row, 0);
    return cards;
}

// A stored, unposted decrease bill in an open period gets m_dec enabled and m_ref disabled; once
// it is posted the two swap and the red mark appears. A requisition bill gets neither command. A
// closed period disables both, but the mark stays, as it depends only on type and posting.
void FrmBDecB::SetEditState(bool closed)
{
    const bool decrease = CboType->currentText() == DecreaseType;
    const bool stored = !IsNew();
    Command(QStringLiteral("m_dec"))->setEnabled(decrease && stored && !posted_ && !closed);
    Command(QStringLiteral("m_ref"))->setEnabled(decrease && posted_ && !closed);
    Shpdec->setVisible(decrease && posted_);
    lbldec->setVisible(decrease && posted_);
}

void FrmBDecB::ClearBill()
{
    loading_ = true;
    for (QLineEdit* b : {TxtAtt, TxtAssetPer, TxtWareHouPer, TxtUnitPer, TxtUser})
        b->clear();
    txtdate->setDateText(QString());
    CboType->setCurrentIndex(-1);
    CmbDept->setCurrentIndex(-1);
    // ReadBill and AddCards lock the department once the bill has cards, so it has to be freed
    // again for the next bill.
    CmbDept->setEnabled(true);
    VfgSJ->setEnabled(true);
    loading_ = false;
    resetGridRows();
    lines_->clear();
    VfgSum->setTextMatrix(0, 1, QString());
    posted_ = false;
    lockDate_.clear();
    // Comes after posted_ is reset, since SetEditState reads it. Passing true keeps both posting
    // commands off while no bill is shown.
    SetEditState(true);
}

void FrmBDecB::NewBillOpened()
{
    txtdate->setDate(NewBillDate());
    posted_ = false;
    // A new bill has nothing to post yet, so it is treated like one in a closed period and both
    // commands stay off.
    SetEditState(true);
}

void FrmBDecB::NewBillStarted()
{
    VfgSJ->setFocus();
    ShowTotal();
}

// Only asks whether one department row exists. A failed query ends like an empty table, with the
// message and false.
bool FrmBDecB::HasDepartments()
{
    try {
        if (!DataConn->Scalar(QStringLiteral("SELECT 1 FROM Dept_Info LIMIT 1")).isNull())
            return true;
    } catch (const DbError&) {
    }
    MsgBox(QStringLiteral("没有部门信息，不能增加减少单!"), vbOKOnly + vbInformation, QStringLiteral("系统提示"));
    return false;
}

bool FrmBDecB::MayAdd()
{
    return HasDepartments();
}

// Opens the number box for typing and goes straight to the card picker, as a new bill gets its
// lines from there.
void FrmBDecB::BillAdded()
{
    TxtYno->setReadOnly(false);
    InsertLine();
}

// Returns false before a control is changed when no head is found. The grid is filled with
// loading_ raised, so showing a stored bill does not count as a change through the grid's handler.
bool FrmBDecB::ReadBill(const QString& code)
{
    const std::optional<DecBillHead> h = ReadDecBillHead(code);
    if (!h)
        return false;
    setShownStamp(h->stamp);
    // Kept apart from the shown stamp, because RestoreDecBill takes this one when a posting is
    // undone.
    decreaseStamp_ = h->decreaseStamp;
    loading_ = true;
    CboType->setCurrentIndex(CboType->findText(h->type));
    SelectComboByCode(CmbDept, h->deptId);
    // A department missing from the list is added from the bill's own text, so that it is shown
    // and its code can be read back when the bill is saved.
    if (CmbDept->currentIndex() < 0 && !h->deptItem.isEmpty()) {
        CmbDept->addItem(h->deptItem);
        CmbDept->setCurrentIndex(CmbDept->count() - 1);
    }
    TxtAtt->setText(h->attis);
    txtdate->setDateText(h->date);
    TxtYno->setText(h->code);
    TxtUnitPer->setText(h->unitPer);
    TxtAssetPer->setText(h->assetPer);
    TxtWareHouPer->setText(h->wareHouPer);
    TxtUser->setText(h->usePer);
    VfgSJ->setRows(1);
    VfgSJ->setRows(1 + DataRows);
    lines_->clear();
    QList<int> numbers;
    // numbers is filled in step with the returned lines, so grid row 1 belongs to numbers[0].
    // Lines are placed one after another from row 1, and the ninth line is the first that needs an
    // extra row.
    const QList<QStringList> lines = DecBillLineCells(code, &numbers);
    int row = 1;
    for (const QStringList& cells : lines) {
        if (row >= VfgSJ->Rows())
            VfgSJ->AddItem();
        // value() yields an empty string where a line has fewer than ten cells, where indexing
        // would run past the end.
        for (int col = 0; col < Cols; ++col)
            VfgSJ->setTextMatrix(row, col, cells.value(col));
        lines_->loaded(row, numbers[row - 1]);
        ++row;
    }
    loading_ = false;
    posted_ = h->posted;
    lockDate_ = h->date;
    // With cards on the bill the department is fixed, since the picker chooses cards for a given
    // department.
    CmbDept->setEnabled(lines.isEmpty());
    ShowTotal();
    return true;
}

// ReadBill sets posted_ but leaves the commands alone, because whether the period is closed is
// known only here.
void FrmBDecB::BillShown(bool closed)
{
    SetEditState(closed);
}

// The department code is taken out of the combo text, which also works for an item that ReadBill
// added itself.
DecBillHead FrmBDecB::ShownHead() const
{
    DecBillHead h;
    h.stamp = ShownStamp();
    h.code = TxtYno->text();
    h.date = txtdate->dateText();
    h.deptItem = CmbDept->currentText();
    h.deptId = CodeOfItem(h.deptItem);
    h.type = CboType->currentText();
    h.attis = TxtAtt->text();
    h.unitPer = TxtUnitPer->text();
    h.assetPer = TxtAssetPer->text();
    h.wareHouPer = TxtWareHouPer->text();
    h.usePer = TxtUser->text();
    h.edits = HeadEdits();
    return h;
}

// Tests the head first and stops at the first fault. The date must be present, valid and in an
// open period, and both department and type must be chosen before the lines are looked at.
bool FrmBDecB::CheckBill(bool isNew)
{
    if (isNew && !CheckCode(QStringLiteral("4"), TxtYno->text())) {
        TxtYno->setFocus();
        return false;
    }
    QString date = txtdate->dateText();
    if (date.isEmpty())
        return Refuse(QStringLiteral("日期不能为空！"), ErrorTitle, txtdate);
    if (!txtdate->isDate())
        return Refuse(QStringLiteral("日期格式错误"), ErrorTitle, txtdate);
    if (IsFixClosedAt(date))
        return Refuse(QStringLiteral("日期必须控制在未结帐的会计期内！"), Notice, txtdate);
    if (CmbDept->currentText().isEmpty())
        return Refuse(QStringLiteral("请录入部门信息！"), ErrorTitle, CmbDept);
    if (CboType->currentText().isEmpty())
        return Refuse(QStringLiteral("请录入单据类型信息！"), ErrorTitle, CboType);
    for (int row = 1; row < VfgSJ->Rows(); ++row) {
        // Row 1 must have a card even if it is otherwise blank, so a bill has at least one line. A
        // later row is at fault only if it holds something but no card number; wholly blank rows
        // pass.
        const bool missing = VfgSJ->TextMatrix(row, 0).isEmpty() && (row == 1 || !GridRowEmpty(VfgSJ, row));
        if (missing) {
            Refuse(QStringLiteral("请录入资产编号信息"), ErrorTitle);
            VfgSJ->setCurrentCell(row, 0);
            VfgSJ->setFocus();
            return false;
        }
    }
    return true;
}

// Takes only the card number, use and note of each filled row. Quantity, price and amount are
// shown in the grid but do not travel with the bill.
DecBill FrmBDecB::ShownBill() const
{
    DecBill bill{ShownHead(), {}};
    for (int row = 1; row < VfgSJ->Rows(); ++row) {
        if (GridRowEmpty(VfgSJ, row))
            continue;
        DecBillLine l;
        l.gridRow = row;
        l.card = VfgSJ->TextMatrix(row, 0);
        l.use = VfgSJ->TextMatrix(row, 8);
        l.note = VfgSJ->TextMatrix(row, 9);
        l.billNo = lines_->key(row).toInt();
        if (const FieldEdits* edits = lines_->edits(row); edits && lines_->isStored(row))
            l.edits = *edits;
        bill.lines << l;
    }
    return bill;
}

QString FrmBDecB::WriteBill(bool)
{
    InBooksWrite();
    // The snapshot is taken before the period test, so the date that is tested is the very one
    // that gets written.
    stored_ = ShownBill();
    RequireOpenDate(stored_.head.date, QStringLiteral("日期必须控制在未结帐的会计期内！"));
    storedNumbers_ = WriteDecBill(stored_);
    return stored_.head.code;
}

void FrmBDecB::BillStored()
{
    QHash<int, QVariant> numbers;
    // storedNumbers_ has one number for each written line, in the same order; gridRow leads each
    // number back to its row.
    for (int i = 0; i < stored_.lines.size(); ++i)
        numbers.insert(stored_.lines[i].gridRow, storedNumbers_[i]);
    lines_->stored(numbers);
    // Whether the bill is posted is not among the values gathered from the controls, so it is read
    // back from the database. A head that cannot be found counts as not posted.
    const std::optional<DecBillHead> stored = ReadDecBillHead(stored_.head.code.trimmed());
    posted_ = stored && stored->posted;
    lockDate_ = stored_.head.date;
}

void FrmBDecB::FinishEditing()
{
    VfgSJ->FinishEditing();
}

// Does not insert at the cursor: the picked cards are appended by AddCards below the last card. A
// cancelled or empty choice leaves the lines as they are.
void FrmBDecB::InsertLine()
{
    if (!HasDepartments())
        return;
    const std::optional<Picked> picked = PickCards(CmbDept->currentText(), GridCards());
    if (picked && !picked->cards.isEmpty())
        AddCards(picked->cards, picked->deptItem);
    if (VfgSJ->Rows() < 1 + DataRows)
        VfgSJ->setRows(1 + DataRows);
}

void FrmBDecB::AddCards(const QStringList& cards, const QString& pickerDeptItem)
{
    // Finds the first row without a card: with cards in rows 1 to 3, next becomes 4.
    int next = 1;
    while (next < VfgSJ->Rows() && !VfgSJ->TextMatrix(next, 0).isEmpty())
        ++next;
    // The picker's department is taken over only when the bill has none yet; a department already
    // chosen stays.
    if (CmbDept->currentText().isEmpty()) {
        SelectComboByCode(CmbDept, CodeOfItem(pickerDeptItem));
        MarkChanged();
    }
    // Cuts off the blank rows so that AddItem appends exactly at next. With next at 4, rows 0 to 3
    // remain and the first AddItem creates row 4.
    VfgSJ->setRows(next);
    const QList<QStringList> rows = DecCardCells(cards);
    for (const QStringList& cells : rows) {
        VfgSJ->AddItem();
        // Only the card's own columns are filled. Use and note stay blank for the user to type.
        for (int col = 0; col < 8; ++col)
            VfgSJ->setTextMatrix(next, col, cells.value(col));
        ++next;
    }
    // Pads the grid with blank rows again, back to the usual nine, if the cards did not fill it.
    if (VfgSJ->Rows() < 1 + DataRows)
        VfgSJ->setRows(1 + DataRows);
    MarkChanged();
    if (!rows.isEmpty())
        CmbDept->setEnabled(false);
    ShowTotal();
}

// Has three outcomes: nullopt when the question cannot be settled, because FilePeriodHolds fails
// or the date is invalid, otherwise true for closed and false for open. Callers must test the
// optional itself before its value, as an optional holding false still counts as true in a
// condition.
std::optional<bool> FrmBDecB::periodClosed()
{
    if (!FilePeriodHolds())
        return std::nullopt;
    if (!txtdate->isDate()) {
        Refuse(QStringLiteral("日期格式错误"), ErrorTitle, txtdate);
        return std::nullopt;
    }
    QString date = txtdate->dateText();
    return IsFixClosedAt(date);
}

// Nothing is written to the database here: the row leaves the grid and the bill is marked as
// changed. The bill must already be stored, its period open and its cards not yet decreased, or
// the row stays.
void FrmBDecB::DeleteLine()
{
    VfgSJ->setFocus();
    const int row = VfgSJ->Row();
    if (row < 1)
        return;
    if (!DecBillExists(TxtYno->text())) {
        Refuse(QStringLiteral("该单据不存在，不能删除分项！"), ErrorTitle);
        return;
    }
    const std::optional<bool> closed = periodClosed();
    if (!closed)
        return;
    if (*closed) {
        Refuse(QStringLiteral("该单据所在日期已经结账，不能删除该单据分项！"), Notice, txtdate);
        return;
    }
    if (posted_) {
        Refuse(QStringLiteral("该单据已经减少，不能删除分项！"), ErrorTitle);
        return;
    }
    VfgSJ->RemoveItem(row);
    // Replaces the removed row with a blank one at the end, so the row count stays the same.
    VfgSJ->AddItem();
    ShowTotal();
    MarkChanged();
}

// With asked false the checks are skipped and deletion is allowed outright. Otherwise the bill
// must exist, lie in an open period and not be posted.
bool FrmBDecB::MayDelete(bool asked)
{
    if (!asked)
        return true;
    if (!DecBillExists(TxtYno->text()))
        return Refuse(QStringLiteral("该单据不存在，不能删除！"), ErrorTitle);
    const std::optional<bool> closed = periodClosed();
    if (!closed)
        return false;
    if (*closed)
        return Refuse(QStringLiteral("该单据所在日期已经结账，不能删除该单据！"), Notice, txtdate);
    if (posted_)
        return Refuse(QStringLiteral("该单据已经减少，不能删除！"), ErrorTitle);
    return true;
}

void FrmBDecB::PostCommand(const QString& name)
{
    if (name == QLatin1String("m_dec"))
        m_dec_Click();
    else if (name == QLatin1String("m_ref"))
        m_ref_Click();
}

// Changes are offered for saving first, because the posting dialog gets only the bill number and
// department, not what is on screen. After a confirmed posting the reload brings in the new posted
// state and stamps.
void FrmBDecB::m_dec_Click()
{
    if (!MayWrite() || !AskSaveChanges())
        return;
    if (MsgBox(QStringLiteral("确定要减少当前单据的卡片吗？"), vbOKCancel + vbQuestion, Notice) != vbOK)
        return;
    if (!DecBillExists(TxtYno->text())) {
        Refuse(QStringLiteral("该单据不存在，不能减少！"), QString());
        return;
    }
    const std::optional<bool> closed = periodClosed();
    if (!closed)
        return;
    if (*closed) {
        Refuse(QStringLiteral("单据日期已经结账，不能减少卡片资产！"), Notice, txtdate);
        return;
    }
    // The type box may have been changed since SetEditState last set the command, so the type is
    // tested again here.
    if (CboType->currentText() != DecreaseType) {
        Refuse(QStringLiteral("不是减少单据，不能减少卡片资产！"), Notice);
        return;
    }
    if (ShowPostDialog(TxtYno->text(), CodeOfItem(CmbDept->currentText())))
        LoadBill();
}

void FrmBDecB::m_ref_Click()
{
    // The command's enabled state stands for the conditions in SetEditState: a decrease bill that
    // is posted and was in an open period when shown. The period is still asked again below, as it
    // may have been closed since.
    if (!MayWrite() || !Command(QStringLiteral("m_ref"))->isEnabled())
        return;
    const std::optional<bool> closed = periodClosed();
    if (!closed)
        return;
    if (*closed) {
        Refuse(QStringLiteral("单据日期已经结账，不能恢复卡片资产！"), Notice, txtdate);
        return;
    }
    // The stamp read with the bill goes along, so that a bill altered in the meantime comes back
    // as Changed. Any result other than Written or Changed leaves the window as it is.
    const WriteResult restored = RestoreDecBill(TxtYno->text().trimmed(), decreaseStamp_);
    if (restored == WriteResult::Written || restored == WriteResult::Changed)
        LoadBill();   // a bill changed elsewhere is shown as it stands
}

// This grid has no hidden column, so grid column 0 belongs to sheet column 1, hence col + 1 here
// and in SaveColWidths.
void FrmBDecB::TemplateOpened(CellWorkbook& book)
{
    for (int col = 0; col < Cols; ++col)
        VfgSJ->setColumnWidth(col, book.GetColWidth(col + 1, 0));
    SizeSumGrid();
}

void FrmBDecB::SaveColWidths(CellWorkbook& book) const
{
    for (int col = 0; col < Cols; ++col)
        book.SetColWidth(VfgSJ->columnWidth(col), col + 1, 0);
}

// The present column widths are stored in the sheet before it is filled. Rows go over in full,
// blank ones included, and the head and foot values are matched by position, so their order here
// must agree with DecBillSheet.
void FrmBDecB::FillTemplate(CellWorkbook& book)
{
    SaveColWidths(book);
    LinedPrint p;
    p.head = {CboType->currentText(), CmbDept->currentText(), txtdate->dateText(), TxtAtt->text(), TxtYno->text()};
    for (int row = 1; row < VfgSJ->Rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < Cols; ++col)
            cells << VfgSJ->TextMatrix(row, col);
        p.rows << cells;
    }
    p.words = VfgSum->TextMatrix(0, 1);
    p.foot = {TxtAssetPer->text(), TxtWareHouPer->text(), TxtUnitPer->text(), TxtUser->text()};
    FillLinedTemplate(book, DecBillSheet(), p);
}

// The order matters: widths written before the reset could be lost to it.
void FrmBDecB::ResetTemplate(CellWorkbook& book)
{
    ResetLinedTemplate(book, DecBillSheet());
    SaveColWidths(book);
}

}  // namespace zcgl
