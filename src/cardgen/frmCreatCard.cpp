/*
 * Shows the uncarded lines of one kind of bill in a grid, lets the user tick and complete them,
 * and turns them into cards. The constructor builds the widgets without data; the first show fills
 * the pick lists and then the grid, because the bill kind arrives as a property set in between.
 * From then on the grid holds the working data: clicks, cell edits and the combo boxes above it
 * write there, and saving reads it back, checks it and passes it to the card writer. The outcome
 * reaches the caller through the property IsOk.
 */
#include "cardgen/frmCreatCard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "cardgen/CardWriter.h"
#include "common/AssetSettings.h"
#include "common/Periods.h"
#include "common/Fillers.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"

namespace zcgl {

namespace {

// Indexed by BillCol, so the entries have to stand in the order of that enumeration; a column
// added there needs its heading and width at the same place here.
const struct {
    const char* heading;
    int width;
} Columns[BillCol::Count] = {
    {"状态", 570},     {"单据编号", 1170}, {"明细编号", 915}, {"资产类别", 2130}, {"资产名称", 1830}, {"入账日期", 1095},
    {"启用日期", 1035}, {"建卡日期", 1005}, {"规格型号", 1125}, {"单位", 885},     {"使用方式", 1350}, {"资产来源", 1005},
    {"部门", 900},     {"数量", 900},     {"单价", 1200},    {"金额", 900},
};

// Puts a bar before every entry, the first included: "a" and "b" give "|a|b", and an empty list
// gives an empty string.
QString pickList(const QStringList& entries)
{
    QString list;
    for (const QString& e : entries)
        list += QLatin1Char('|') + e;
    return list;
}

QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

}  // namespace

frmCreatCard::frmCreatCard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCreatCard"));
    setWindowTitle(QStringLiteral("生成固定资产卡片"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // False from the start, so a window closed by its title bar reads as not saved.
    setProperty("IsOk", false);

    menuBar_ = new QMenuBar(this);
    auto entry = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("文件(&F)"));
    saveAction_ = entry(file, "MnuFile_Save", QStringLiteral("生成卡片(&S)"));
    QAction* exit = entry(file, "MnuFile_Exit", QStringLiteral("退出(&E)"));
    QMenu* edit = menuBar_->addMenu(QStringLiteral("编辑(&E)"));
    selectAllAction_ = entry(edit, "MnuEdit_SelectAll", QStringLiteral("全选(&A)"));
    clearAllAction_ = entry(edit, "MnuEdit_ClearAll", QStringLiteral("全清(&C)"));
    QMenu* help = menuBar_->addMenu(QStringLiteral("帮助(&H)"));
    entry(help, "MnuHelp_Contents", QStringLiteral("帮助主题(&C)"))->setVisible(false);
    entry(help, "MnuHelp_Index", QStringLiteral("帮助索引(&I)"))->setVisible(false);
    QAction* about = entry(help, "MnuHelp_About", QStringLiteral("关于(A)"));
    connect(saveAction_, &QAction::triggered, this, &frmCreatCard::MnuFile_Save);
    connect(exit, &QAction::triggered, this, &frmCreatCard::MnuFile_Exit);
    connect(selectAllAction_, &QAction::triggered, this, &frmCreatCard::MnuEdit_SelectAll);
    connect(clearAllAction_, &QAction::triggered, this, &frmCreatCard::MnuEdit_ClearAll);
    connect(about, &QAction::triggered, this, [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
        QAction* same;
    } buttons[] = {{"生成", "Save", "生成卡片", saveAction_},
                   {"全选", "SelectAll", "全选所有凭证", selectAllAction_},
                   {"全消", "ClearAll", "全消所有凭证", clearAllAction_},
                   {"帮助", "Help", "", nullptr},
                   {"退出", "Exit", "", exit}};
    for (const auto& b : buttons) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        if (*b.tip)
            a->setToolTip(QString::fromUtf8(b.tip));
        // The button passes its click to the menu entry instead of calling the method itself, so
        // both ways run the same slot, and it greys with the entry whenever that one's state
        // changes.
        if (QAction* same = b.same) {
            connect(a, &QAction::triggered, same, &QAction::trigger);
            connect(same, &QAction::enabledChanged, a, &QAction::setEnabled);
        }
    }

    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        c->setMinimumWidth(Px(2000));
        return c;
    };
    cboUsed = combo("cboUsed");
    CboSource = combo("CboSource");
    cboDept = combo("cboDept");
    labelDept_ = new QLabel(QStringLiteral("使用部门"), this);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("使用情况"), this));
    controls->addWidget(cboUsed);
    controls->addWidget(new QLabel(QStringLiteral("资产来源"), this));
    controls->addWidget(CboSource);
    controls->addWidget(labelDept_);
    controls->addWidget(cboDept);
    controls->addStretch();
    // The department choice stays out of sight until SetUpForBillType finds that the bills are of
    // the kind that takes one.
    labelDept_->hide();
    cboDept->hide();
    // The signal activated comes from a choice by the user and not from setCurrentIndex, so
    // filling the lists and blanking them writes nothing into the grid.
    connect(cboUsed, &QComboBox::activated, this, [this] { applyToSelection(BillCol::Used, cboUsed->currentText()); });
    connect(CboSource, &QComboBox::activated, this,
            [this] { applyToSelection(BillCol::Source, CboSource->currentText()); });
    connect(cboDept, &QComboBox::activated, this, [this] { applyToSelection(BillCol::Dept, cboDept->currentText()); });

    VSFlexGrid1 = new FlexGrid(this);
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    // One heading row and no fixed column: the data row with index i stands in grid row i + 1, an
    // offset that filling, reading back and error positions all rely on.
    VSFlexGrid1->setFixedCols(0);
    VSFlexGrid1->setFixedRows(1);
    VSFlexGrid1->setCols(BillCol::Count);
    VSFlexGrid1->setRows(1);
    VSFlexGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < BillCol::Count; ++c) {
        VSFlexGrid1->setTextMatrix(0, c, QString::fromUtf8(Columns[c].heading));
        VSFlexGrid1->setColWidth(c, Columns[c].width);
    }
    VSFlexGrid1->setColKey(BillCol::Tick, QStringLiteral("State"));
    VSFlexGrid1->setColDataType(BillCol::Tick, FlexGrid::flexDTBoolean);
    for (int c : {BillCol::AccDate, BillCol::StartDate, BillCol::CardDate})
        VSFlexGrid1->setColDataType(c, FlexGrid::flexDTDate);
    VSFlexGrid1->setColDataType(BillCol::Quantity, FlexGrid::flexDTDouble);
    for (int c : {BillCol::Price, BillCol::Amount})
        VSFlexGrid1->setColDataType(c, FlexGrid::flexDTDouble);
    VSFlexGrid1->setColFormat(BillCol::Price, PriceFormat);
    VSFlexGrid1->setColFormat(BillCol::Amount, MoneyFormat);
    VSFlexGrid1->setEditable(true);
    // Asked before a cell opens for editing; the answer depends on the bill kind, which is read
    // when the question comes and so may be set after this point.
    VSFlexGrid1->setBeforeEdit([this](int row, int col, bool& cancel) { cancel = !cellEditable(row, col); });
    connect(VSFlexGrid1, &QTableWidget::cellClicked, this, [this] { VSFlexGrid1_Click(); });
    // A department, use or source chosen later shows whole as well.
    connect(VSFlexGrid1, &FlexGrid::CellChanged, VSFlexGrid1,
            [this](int row, int col) { VSFlexGrid1->FitColumnToCell(row, col); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    statusPanel_ = new QLabel(this);
    StatusBar1->addWidget(statusPanel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->setMenuBar(menuBar_);
    layout->addWidget(Toolbar1);
    auto* pad = new QHBoxLayout;
    pad->setContentsMargins(Px(120), 0, Px(120), 0);
    pad->addLayout(controls);
    layout->addLayout(pad);
    layout->addWidget(VSFlexGrid1, 1);
    layout->addWidget(StatusBar1);
    resize(Px(12000), Px(8000));
}

// A window can be shown more than once, for instance after being hidden. The flag limits loading
// to the first time, so that a later show does not replace what the user has entered.
void frmCreatCard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// The self-built type has to be looked up first, since SetUpForBillType hands the result to the
// listing. The pick lists are in place before the rows arrive.
void frmCreatCard::Form_Load()
{
    hasSelfBuiltType_ = FindSelfBuiltType();
    FillCommonLists();
    SetUpForBillType();
}

void frmCreatCard::FillCommonLists()
{
    FillCodeCombo(QString(), cboDept, QStringLiteral("dept_id"), QStringLiteral("dept_name"), QStringLiteral("dept_info"),
                  QString(), false, false, true);
    FillListFromSql(cboUsed, QStringLiteral("used_type"), QStringLiteral("fix_used"), QString(), true,
                    QStringLiteral("order by code"));
    FillListFromSql(CboSource, QStringLiteral("chan_type"), QStringLiteral("fix_chan_type"),
                    QStringLiteral("add_flag='a'"), true, QStringLiteral("order by code"));
    // Filling a combo box selects its first entry; -1 leaves the three blank, so none seems to
    // have been applied to the rows.
    for (QComboBox* c : {cboDept, cboUsed, CboSource})
        c->setCurrentIndex(-1);
    // The grid cells offer the same entries as the combo boxes, taken from them after filling so
    // that the two cannot differ.
    VSFlexGrid1->setColComboList(BillCol::Dept, pickList(itemsOf(cboDept)));
    VSFlexGrid1->setColComboList(BillCol::Used, pickList(itemsOf(cboUsed)));
    VSFlexGrid1->setColComboList(BillCol::Source, pickList(itemsOf(CboSource)));
}

void frmCreatCard::SetUpForBillType()
{
    // A property that is unset or names no known kind counts as the add kind.
    kind_ = BillKindOf(property("BillType").toString()).value_or(BillKind::Add);
    if (kind_ == BillKind::Add) {
        labelDept_->show();
        cboDept->show();
    }
    const BillListing listing = ListBillLines(kind_, hasSelfBuiltType_);
    // This is the listing's own count of bill lines, not the number of grid rows; it decides
    // whether saving and ticking are offered at all.
    lineCount_ = listing.lineCount;
    fillGrid(listing.rows);
    // The column is hidden but keeps its texts, which cellEditable and applyToSelection still
    // consult to tell whether a row is a line.
    if (kind_ == BillKind::Self)
        VSFlexGrid1->setColHidden(BillCol::LineNo, true);
    const bool any = lineCount_ > 0;
    for (QAction* a : {saveAction_, selectAllAction_, clearAllAction_})
        a->setEnabled(any);
    for (const char* key : {"Save", "SelectAll", "ClearAll"})
        if (auto* a = Toolbar1->findChild<QAction*>(QString::fromLatin1(key)))
            a->setEnabled(any);
    statusPanel_->setText(QStringLiteral("明细数量：") + QString::number(lineCount_));
}

// Each row must hold at least BillCol::Count texts in column order. Setting the row count first
// also drops surplus rows of an earlier filling; painting is held back until the last cell is in.
void frmCreatCard::fillGrid(const BillRows& rows)
{
    VSFlexGrid1->setUpdatesEnabled(false);
    VSFlexGrid1->setRows(1 + int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; c < BillCol::Count; ++c)
            VSFlexGrid1->setTextMatrix(i + 1, c, rows[i][c]);
    VSFlexGrid1->setUpdatesEnabled(true);
}

// The reverse of fillGrid: grid row 1 becomes index 0. Every row is included, ticked or not, so
// that an index in the result leads back to its grid row.
BillRows frmCreatCard::Rows() const
{
    BillRows rows;
    rows.reserve(VSFlexGrid1->Rows());
    for (int r = 1; r < VSFlexGrid1->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < BillCol::Count; ++c)
            cells << VSFlexGrid1->TextMatrix(r, c);
        rows.push_back(cells);
    }
    return rows;
}

// The heading and rows without a line number take no edits. Otherwise the three dates, the use and
// the source are open for each kind; add bills open the department as well and construction bills
// the model. The tick is not among them, because VSFlexGrid1_Click changes it.
bool frmCreatCard::cellEditable(int row, int col) const
{
    if (row < 1 || VSFlexGrid1->TextMatrix(row, BillCol::LineNo).isEmpty())
        return false;
    using namespace BillCol;
    switch (kind_) {
    case BillKind::Add:
        return col == AccDate || col == StartDate || col == CardDate || col == Used || col == Source || col == Dept;
    case BillKind::Cons:
        return col == AccDate || col == StartDate || col == CardDate || col == Spec || col == Used || col == Source;
    case BillKind::Self:
        return col == AccDate || col == StartDate || col == CardDate || col == Used || col == Source;
    }
    return false;
}

// Flips the tick of the clicked row and, on a row with a bill code, carries the new state down
// over the following rows whose code is empty. With codes A, empty, empty, B in rows 1 to 4, a
// click on row 1 sets rows 1 to 3 alike and stops at B, while a click on row 2 changes that row
// alone. Self-made bills get no such spread.
void frmCreatCard::VSFlexGrid1_Click()
{
    const int row = VSFlexGrid1->Row();
    if (VSFlexGrid1->Col() != BillCol::Tick || row < 1)
        return;
    const QString tick = CellTicked(VSFlexGrid1->TextMatrix(row, BillCol::Tick)) ? QStringLiteral("False")
                                                                                 : QStringLiteral("True");
    VSFlexGrid1->setTextMatrix(row, BillCol::Tick, tick);
    if (kind_ == BillKind::Self || VSFlexGrid1->TextMatrix(row, BillCol::BillCode).isEmpty())
        return;
    for (int r = row + 1; r < VSFlexGrid1->Rows() && VSFlexGrid1->TextMatrix(r, BillCol::BillCode).isEmpty(); ++r)
        VSFlexGrid1->setTextMatrix(r, BillCol::Tick, tick);
}

void frmCreatCard::setAllTicks(const QString& tick)
{
    // The column is found by the key the constructor gave it, so that key and this text have to
    // stay the same.
    for (int r = 1; r < VSFlexGrid1->Rows(); ++r)
        VSFlexGrid1->setTextMatrix(r, VSFlexGrid1->ColIndex(QStringLiteral("State")), tick);
}

// Select-all can include the heading row, and rows without a line number carry no line data; both
// are passed over, so a common value lands on bill lines alone.
void frmCreatCard::applyToSelection(int col, const QString& value)
{
    const QModelIndexList selected = VSFlexGrid1->selectionModel()->selectedRows();
    for (const QModelIndex& i : selected)
        if (i.row() >= 1 && !VSFlexGrid1->TextMatrix(i.row(), BillCol::LineNo).isEmpty())
            VSFlexGrid1->setTextMatrix(i.row(), col, value);
}

void frmCreatCard::MnuFile_Save()
{
    // Moving the focus and ending the edit come before the rows are read; otherwise a value still
    // being typed in a cell would be missing from them.
    cboUsed->setFocus();
    VSFlexGrid1->FinishEditing();
    const BillRows rows = Rows();
    if (!shownMonth_.Holds())
        return;
    if (const auto failed = CheckBillCardInput(rows)) {
        // The check counts data rows from 0, so a failure at row 0 selects grid row 1. The window
        // stays open with the cursor on the cell to correct.
        VSFlexGrid1->setRow(failed->row + 1);
        VSFlexGrid1->setCol(failed->col);
        return;
    }
    // When the run is not committed the window stays as it is, with IsOk still false, and the user
    // can try again.
    if (!CreateCardsFromBills(kind_, rows))
        return;
    // Set before the dialog is accepted, because the caller may read it as soon as the modal call
    // returns.
    setProperty("IsOk", true);
    hide();
    accept();
}

void frmCreatCard::MnuFile_Exit()
{
    setProperty("IsOk", false);
    hide();
    reject();
}

}  // namespace zcgl
