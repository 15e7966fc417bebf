/*
 * Shows the card list of a chosen unit in a grid and runs the collect, send, receive, picture and
 * print commands around it. Selecting a unit in either tree makes ShowUnitCards read its list into
 * rows_, which showRows copies to the grid and ShowCardTotals completes with a totals row. Grid
 * row i + 1 stands for rows_[i]: sorting reorders rows_ and refills the grid, while the class
 * filter only hides grid rows. The totals row exists in the grid alone and is taken off before
 * totals are made again.
 */
#include "unitreports/FrmCardAll.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/AssetSettings.h"
#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "print/ClsCellPrint.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"
#include "unitreports/FrmReviceCard.h"
#include "unitreports/FrmSendCard.h"
#include "unitreports/UnitWindows.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
// First entry of the class box, and the one filter value that hides no row.
const QString AllClasses = QStringLiteral("全部");
// Written to the CardName column of the totals row; CardRows and removeTotals recognise that row
// by this text in the last row.
const QString TotalLabel = QStringLiteral("合计");

// Amount columns get a wider numeric grid column with a money format, and SortCards compares them
// by value instead of as text.
bool moneyColumn(int col) { return col == CardValue0 || col == CardValue || col == 17 || col == CardDepr; }

}  // namespace

// Loads the trees before connecting the signals, so nothing done while building the window reads a
// card list.
FrmCardAll::FrmCardAll(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmCardAll"));
    setWindowTitle(QStringLiteral("单位卡片查询"));
    CloseOnEscape(this);
    // The id is kept for closeEvent, which passes it to LogFunctionOut.
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);

    auto* toolbar = addToolBar(QStringLiteral("Toolbar1"));
    NameControl(toolbar, QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The key is both the object name by which Button finds the action and the value
    // Toolbar1_ButtonClick dispatches on, so the three must agree.
    const auto button = [&](const QString& key, const QString& caption, const QString& tip = {}) {
        QAction* a = toolbar->addAction(caption, this, [this, key] { Toolbar1_ButtonClick(key); });
        a->setObjectName(key);
        if (!tip.isEmpty())
            a->setToolTip(tip);
        return a;
    };
    button(QStringLiteral("numshow"), QStringLiteral("隐藏"), QStringLiteral("隐藏单位"));
    button(QStringLiteral("Print"), QStringLiteral("打印"));
    button(QStringLiteral("Preview"), QStringLiteral("预览"), QStringLiteral("打印预览"));
    button(QStringLiteral("输出"), QStringLiteral("输出"));
    button(QStringLiteral("汇总"), QStringLiteral("汇总"), QStringLiteral("汇总本级资产"));
    button(QStringLiteral("图象"), QStringLiteral("图象"));
    button(QStringLiteral("发送"), QStringLiteral("发送"));
    // Hidden rather than left out where OwnIsTraUnit is false, so Button still finds the action.
    button(QStringLiteral("接收"), QStringLiteral("接收"), QStringLiteral("接收"))->setVisible(OwnIsTraUnit);
    button(QStringLiteral("Help"), QStringLiteral("帮助"), QStringLiteral("帮助主题"));
    button(QStringLiteral("Exit"), QStringLiteral("退出"), QStringLiteral("退出"));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    setCentralWidget(splitter_);
    stbUnit_ = new QTabWidget;
    NameControl(stbUnit_, QStringLiteral("STbUnit"));
    msgUnit_ = NewUnitTree(QStringLiteral("MSGUnit"));
    msgXjUnit_ = NewUnitTree(QStringLiteral("MSGXjUnit"));
    stbUnit_->addTab(msgUnit_, QStringLiteral("本级"));
    stbUnit_->addTab(msgXjUnit_, QStringLiteral("汇总资产"));
    splitter_->addWidget(stbUnit_);
    auto* frame = new QWidget;
    NameControl(frame, QStringLiteral("FrmCard"));
    auto* frameLayout = new QVBoxLayout(frame);
    auto* line = new QHBoxLayout;
    auto* label1 = new QLabel(QStringLiteral("类别："), frame);
    label1->setObjectName(QStringLiteral("Label1"));
    cboType_ = new QComboBox(frame);
    NameControl(cboType_, QStringLiteral("CboType"));
    cboType_->setMinimumWidth(Px(2400));
    lblGs_ = new QLabel(frame);
    lblGs_->setObjectName(QStringLiteral("LblGs"));
    line->addWidget(label1);
    line->addWidget(cboType_);
    line->addSpacing(Px(600));
    line->addWidget(lblGs_);
    line->addStretch(1);
    frameLayout->addLayout(line);
    vfgSJ_ = new FlexGrid(frame);
    NameControl(vfgSJ_, QStringLiteral("VfgSJ"));
    frameLayout->addWidget(vfgSJ_, 1);
    splitter_->addWidget(frame);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({Px(3000), Px(12000)});

    InitCardGrid();
    LoadCardUnits();
    print_ = std::make_unique<ClsCellPrint>();
    print_->setCellFileName(CurCopyId + windowTitle() + QStringLiteral(".cll"));
    print_->setColBodyTitle1(vfgSJ_);
    print_->setToTalType(0);
    print_->setCellTitle(windowTitle());
    print_->CellMode = 0;
    print_->OpenCell();

    // Column 2 of a tree item holds the unit code alone, column 0 the code and name together. The
    // pointer is null when no item is current, which is not a selection.
    connect(msgUnit_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (now)
            ShowUnitCards(now->text(2), true);
    });
    connect(msgXjUnit_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (now)
            ShowUnitCards(now->text(2), false);
    });
    for (QTreeWidget* tree : {msgUnit_, msgXjUnit_})
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) { item->setExpanded(!item->isExpanded()); });
    connect(stbUnit_, &QTabWidget::currentChanged, this, [this](int tab) { tabChanged(tab); });
    // ShowUnitCards changes the index too when it clears and refills the box; a non-empty
    // comboTag_ marks those changes so that only the user's choice filters.
    connect(cboType_, &QComboBox::currentIndexChanged, this, [this] {
        if (comboTag_.isEmpty())
            CboType_Click();
    });
    connect(vfgSJ_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { SortCards(col); });
    // The first tab is current from the start and sends no change signal, so its button states are
    // set by hand.
    tabChanged(0);
}

// Defined here, where ClsCellPrint is a complete type, because the unique_ptr member needs that to
// delete it.
FrmCardAll::~FrmCardAll() = default;

QAction* FrmCardAll::Button(const QString& key) const { return findChild<QAction*>(key); }

// Print, Preview and 输出 share PrintCardList, which tells them apart by modes 0, 1 and 2.
void FrmCardAll::Toolbar1_ButtonClick(const QString& key)
{
    if (key == u"numshow") ToggleUnitPane();
    else if (key == u"Print") PrintCardList(0);
    else if (key == u"Preview") PrintCardList(1);
    else if (key == u"输出") PrintCardList(2);
    else if (key == u"汇总") CollectCards();
    else if (key == u"图象") ShowPictures();
    else if (key == u"发送") SendUnitCards();
    else if (key == u"接收") ReceiveCards();
    else if (key == u"Exit") close();
}

void FrmCardAll::InitCardGrid()
{
    vfgSJ_->setFixedCols(0);
    vfgSJ_->setFixedRows(1);
    vfgSJ_->setCols(CardListCols);
    vfgSJ_->setRows(1);
    vfgSJ_->setEditable(false);
    vfgSJ_->verticalHeader()->hide();
    vfgSJ_->setRowHeight(0, Px(400));
    for (int c = 0; c < CardListCols; ++c) {
        vfgSJ_->setTextMatrix(0, c, CardListHeadings()[c]);
        vfgSJ_->setColWidth(c, moneyColumn(c) ? 1800 : 1400);
        if (moneyColumn(c)) {
            vfgSJ_->setColDataType(c, FlexGrid::flexDTDouble);
            vfgSJ_->setColFormat(c, MoneyFormat);
        }
    }
    // Hidden, not dropped: the grid columns must keep the same numbers as the fields of a
    // CardListRow, since showRows and SortCards use one index for both.
    vfgSJ_->setColHidden(CardUnitCode, true);
    vfgSJ_->setColHidden(CardUnitName, true);
}

// Builds a tree from rows of code, name and level, which must come with parents before their
// children. atLevel[l] is the latest item at level l, and a unit hangs under the nearest filled
// level above its own. With levels 0, 1, 3 in turn, the third unit finds nothing at level 2 and
// goes under the level 1 item; a unit with no item above it becomes a root.
void FrmCardAll::fillTree(QTreeWidget* tree, const QString& sql, const QVariantList& params)
{
    tree->clear();
    std::vector<QTreeWidgetItem*> atLevel;
    for (const QStringList& u : DataConn->ColumnTexts(sql, {0, 1, 2}, params)) {
        // Text that is no number counts as level 0, and levels above 3 are treated as 3.
        const int level = std::clamp(u[2].toInt(), 0, 3);
        QTreeWidgetItem* parent = nullptr;
        for (int l = level - 1; l >= 0 && !parent; --l)
            if (l < int(atLevel.size()))
                parent = atLevel[l];
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, u[0] + u' ' + u[1]);
        item->setText(1, u[1]);
        item->setText(2, u[0]);
        // Forgets deeper items of the branch just left. After levels 0, 1, 2, 1, a unit of level 3
        // goes under the second level 1 item, not under the old level 2 one. Levels skipped on the
        // way down are filled with null.
        atLevel.resize(level + 1);
        atLevel[level] = item;
    }
}

// Runs at start and after each receive dialog. The pending receive, the own unit's entry and its
// card list are dealt with before UpUnit is queried; a card list that cannot be written is
// reported, but the trees still load.
void FrmCardAll::LoadCardUnits()
{
    FinishCardReceive();   // a receive the program did not see to its end
    EnsureOwnUpUnit();
    QString error;
    if (!BuildOwnCardList(&error))
        MsgBox(QStringLiteral("不能写入本单位卡片清单：") + error, vbOKOnly + vbExclamation, Notice);
    // The pattern takes the own unit and every unit whose code starts with its code: own code 101
    // also finds 101001. Ordering by code puts the shorter parent code first, as fillTree needs.
    const QString own = QStringLiteral("select UnitCode, UnitName, UnitLevel from UpUnit where UnitCode like ? || '%' order by UnitCode");
    fillTree(msgUnit_, own, {OwnUnitCode});
    // Where OwnIsTraUnit holds, the collected tree is not tied to the own code but takes codes of
    // up to 7 characters; otherwise both trees list the same units.
    if (OwnIsTraUnit)
        fillTree(msgXjUnit_, QStringLiteral("select UnitCode, UnitName, UnitLevel from UpUnit where length(UnitCode)<=7 order by UnitCode"), {});
    else
        fillTree(msgXjUnit_, own, {OwnUnitCode});
    msgUnit_->expandAll();
    msgXjUnit_->collapseAll();
}

// Empty when the tree has no current item.
QString FrmCardAll::currentUnit(const QTreeWidget* tree) const
{
    return tree->currentItem() ? tree->currentItem()->text(2) : QString();
}

// Collecting is enabled on the first tab only and sending on the second only. If the tab's tree
// has a current unit, its list is read from file again.
void FrmCardAll::tabChanged(int tab)
{
    Button(QStringLiteral("汇总"))->setEnabled(tab == 0);
    Button(QStringLiteral("发送"))->setEnabled(tab == 1);
    const QTreeWidget* tree = tab == 0 ? msgUnit_ : msgXjUnit_;
    if (tree->currentItem())
        ShowUnitCards(currentUnit(tree), tab == 0);
}

// With 5 cards and a totals row the grid has 7 rows, so the last index is 6 and the result 5. Rows
// hidden by the class filter are counted as well.
int FrmCardAll::CardRows() const
{
    const int rows = vfgSJ_->Rows() - 1;
    return rows > 0 && vfgSJ_->TextMatrix(rows, CardName) == TotalLabel ? rows - 1 : std::max(0, rows);
}

// Shows a unit's list unfiltered. A list that cannot be read or is refused leaves rows_ empty, so
// the cards of the previous unit never stay on screen under the new one.
void FrmCardAll::ShowUnitCards(const QString& unitCode, bool own)
{
    {
        // Without the tag, clearing the box and adding the first entry would each run the filter
        // on the rows of the previous unit.
        TagHold hold(comboTag_, QStringLiteral("tmp"));
        cboType_->clear();
        cboType_->addItem(AllClasses);
    }
    auto rows = ReadCardList(own ? UnitCardListPath(unitCode) : CollectedCardListPath(unitCode));
    // A list the totals row cannot sum is refused whole, as one that does not open shows.
    if (rows) {
        if (const QString fault = CardListSumFault(*rows); !fault.isEmpty()) {
            MsgBox(fault, vbOKOnly + vbExclamation, Notice);
            rows.reset();
        }
    }
    rows_ = rows ? *std::move(rows) : std::vector<CardListRow>();
    showRows();
    TagHold hold(comboTag_, QStringLiteral("tmp"));
    cboType_->addItems(CardClassNames(rows_));
}

void FrmCardAll::showRows()
{
    vfgSJ_->setUpdatesEnabled(false);
    vfgSJ_->setRows(int(rows_.size()) + 1);
    for (int i = 0; i < int(rows_.size()); ++i) {
        // Grid rows are reused, so one hidden by an earlier filter would otherwise hide the card
        // that now lands in it.
        vfgSJ_->setRowHidden(i + 1, false);
        for (int c = 0; c < CardListCols; ++c)
            vfgSJ_->setTextMatrix(i + 1, c, rows_[i][c]);
    }
    vfgSJ_->setUpdatesEnabled(true);
    ShowCardTotals();
}

// Does nothing when the last row is a card or the heading, so it can be called twice in a row, as
// CboType_Click and ShowCardTotals do.
void FrmCardAll::removeTotals()
{
    const int last = vfgSJ_->Rows() - 1;
    if (last > 0 && vfgSJ_->TextMatrix(last, CardName) == TotalLabel)
        vfgSJ_->setRows(last);
}

// Sums only the cards the filter leaves visible and appends the result as a new last row. A grid
// without cards gets no totals row, just the count text for 0.
void FrmCardAll::ShowCardTotals()
{
    removeTotals();
    const int cards = vfgSJ_->Rows() - 1;
    if (cards <= 0) {
        lblGs_->setText(CardCountText(0));
        return;
    }
    std::vector<const CardListRow*> shown;
    for (int i = 0; i < cards && i < int(rows_.size()); ++i)
        if (!vfgSJ_->isRowHidden(i + 1))
            shown.push_back(&rows_[i]);
    const CardTotals t = SumCardRows(shown);
    const int total = vfgSJ_->Rows();
    vfgSJ_->setRows(total + 1);
    vfgSJ_->setTextMatrix(total, CardName, TotalLabel);
    // A sum of zero is shown as a blank cell.
    const auto put = [&](int col, Money sum) {
        vfgSJ_->setTextMatrix(total, col, sum.isZero() ? QString() : ValueText(QVariant::fromValue(sum)));
    };
    put(CardValue0, t.value0);
    put(CardValue, t.value);
    put(CardDepr, t.depr);
    lblGs_->setText(CardCountText(t.cards));
}

// Hides the cards whose class differs from the chosen text, compared whole, then makes the totals
// again for those left.
void FrmCardAll::CboType_Click()
{
    removeTotals();
    const QString chosen = cboType_->currentText();
    for (int i = 0; i < int(rows_.size()); ++i)
        vfgSJ_->setRowHidden(i + 1, chosen != AllClasses && rows_[i][CardClass] != chosen);
    ShowCardTotals();
}

// Sorts upward by the clicked column. Equal cards keep their former order, so clicking one column
// and then another sorts by the second and, within it, by the first.
void FrmCardAll::SortCards(int col)
{
    if (col < 0 || col >= CardListCols)
        return;
    std::stable_sort(rows_.begin(), rows_.end(), [col](const CardListRow& a, const CardListRow& b) {
        // As text "10" would come before "9"; amounts are therefore converted before they are
        // compared.
        return moneyColumn(col) ? CardAmount(a[col], false) < CardAmount(b[col], false) : a[col] < b[col];
    });
    showRows();
    // showRows has made every row visible again, so the chosen class must be applied anew.
    CboType_Click();
}

// An empty string means success. The grid is not refreshed here; a list is read when its unit or
// tab is next selected.
void FrmCardAll::CollectCards()
{
    const QString error = CollectUnitCards();
    if (!error.isEmpty()) {
        MsgBox(error, vbOKOnly + vbExclamation, Notice);
        return;
    }
    MsgBox(QStringLiteral("汇总成功！"), vbOKOnly, Notice);
}

// The own unit's collected list decides whether there is anything to send: one that cannot be read
// and one without cards both stop before the dialog opens.
void FrmCardAll::SendUnitCards()
{
    BuildOwnCardList();
    const auto collected = ReadCardList(CollectedCardListPath(OwnUnitCode));
    if (!collected || collected->empty()) {
        MsgBox(QStringLiteral("没有卡片要发送，请先汇总卡片！"), vbOKOnly, Notice);
        return;
    }
    FrmSendCard dialog(this);
    ShowModal(&dialog);
}

void FrmCardAll::ReceiveCards()
{
    FrmReviceCard dialog(this);
    ShowModal(&dialog);
    // Done even when the dialog was cancelled; rebuilding the trees also drops the current
    // selection.
    LoadCardUnits();
}

void FrmCardAll::ShowPictures()
{
    const int row = vfgSJ_->Row();
    // Leaves out the heading row and the totals row, whose index is rows_.size() + 1.
    if (row < 1 || row > int(rows_.size()))
        return;
    const bool own = stbUnit_->currentIndex() == 0;
    // On the collected tab the unit is the one whose list is open, which need not be the unit the
    // card itself belongs to.
    const QString unit = own ? rows_[row - 1][CardUnitCode] : currentUnit(msgXjUnit_);
    // Unit code and card number joined: 101 and 00012 give 10100012.
    const QString cardId = rows_[row - 1][CardUnitCode] + rows_[row - 1][CardNo];
    // The picture window is found by its registered name; with no starter registered the command
    // does nothing.
    if (const auto start = FormRegistry::StarterOf(QStringLiteral("FrmImage.StartWin")))
        start({own, unit, cardId, true});
}

void FrmCardAll::PrintCardList(int mode)
{
    switch (mode) {
    case 0: print_->PrintCell(windowTitle(), vfgSJ_, QString()); break;
    case 1: print_->PrintPreview(windowTitle(), vfgSJ_, QString()); break;
    default: print_->ExportExcelDlg(windowTitle(), vfgSJ_, QString()); break;
    }
}

// The button's caption holds the state: 隐藏 means the unit pane is visible and the next click hides
// it.
void FrmCardAll::ToggleUnitPane()
{
    QAction* toggle = Button(QStringLiteral("numshow"));
    const bool hide = toggle->text() == QStringLiteral("隐藏");
    stbUnit_->setVisible(!hide);
    toggle->setText(hide ? QStringLiteral("显示") : QStringLiteral("隐藏"));
    toggle->setToolTip(hide ? QStringLiteral("显示单位") : QStringLiteral("隐藏单位"));
}

// Releases the printer while the window object may still exist; print_ is null afterwards, so
// PrintCardList must not run after closing.
void FrmCardAll::closeEvent(QCloseEvent* event)
{
    LogFunctionOut(logId_);
    logId_ = -1;
    print_.reset();
    QMainWindow::closeEvent(event);
}

}  // namespace zcgl
