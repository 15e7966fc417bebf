/*
 * Shows the stored change reports of the units in a tree of unit, year and number, and lets the
 * user fill, edit, save, sum, send and print them. The figures live in table_; the grid is redrawn
 * from it after a change. Clicks in the tree go through tvUnit_NodeClick, which settles unsaved
 * changes, clears the window and then loads the next tree level or opens the file. While one of
 * the tags fieldTag_, treeTag_ and tableTag_ is not empty, the matching signal handlers do
 * nothing, so the code can set controls without seeming to be the user. The report template also
 * stores the column widths.
 */
#include "unitreports/frmQUnitRep.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/AssetSettings.h"
#include "common/Formatting.h"
#include "common/GridRoutines.h"
#include "platform/CellView.h"
#include "platform/DataTable.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "print/TableTitle.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"
#include "unitreports/FrmRevice.h"
#include "unitreports/FrmSend.h"
#include "unitreports/UnitRepFiles.h"
#include "unitreports/UnitWindows.h"
#include "unitreports/frmRepSumSet.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString RepTitle = QStringLiteral("单位报表");
// The node's key is kept apart from its text: the unit code padded to 10 characters by UnitKey,
// then 4 for the year and 3 for the report number. Its length tells the node's level.
constexpr int KeyRole = Qt::UserRole;

QLineEdit* field(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width, int limit,
                 Qt::Alignment align)
{
    // Positions are in twips. The edit starts 1000 twips right of the label, so a field placed at
    // 120 has its edit at 1120; a limit of 0 leaves the typing unlimited.
    auto* label = new QLabel(caption, parent);
    PlaceControl(label, parent, QStringLiteral("lbl") + name, left, top + 40, 1000, 300);
    auto* edit = new QLineEdit(parent);
    PlaceControl(edit, parent, name, left + 1000, top, width, 330);
    if (limit > 0)
        LimitTyping(edit, limit);
    edit->setAlignment(align | Qt::AlignVCenter);
    return edit;
}

}  // namespace

// Builds the controls first, then loads the tree, the classes and the widths, and connects the
// signals of the tree, the grid and the header fields last, so that the loading does not count as
// the user's work.
frmQUnitRep::frmQUnitRep(QWidget* parent) : QDialog(parent), cell_(std::make_unique<CellView>())
{
    setObjectName(QStringLiteral("frmQUnitRep"));
    setWindowTitle(QStringLiteral("单位报表查询"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    QMenu* file = menus->addMenu(QStringLiteral("文件(&F)"));
    AddMenuItem(file, "mnuFile_Print", QStringLiteral("打印(&P)"), [this] { PrintRep(false); });
    AddMenuItem(file, "mnuFile_PrnView", QStringLiteral("打印预览(&V)"), [this] { PrintRep(true); });
    AddMenuItem(file, "mnuFile_Printer", QStringLiteral("页面设置(&S)"), [this] { PageSetup(); });
    file->addSeparator();
    AddMenuItem(file, "mnuhf", QStringLiteral("恢复模板"), [this] { RestoreTemplate(); });
    file->addSeparator();
    AddMenuItem(file, "mnuFile_Quit", QStringLiteral("退出(&X)"), [this] { close(); });
    QMenu* oper = menus->addMenu(QStringLiteral("操作(&O)"));
    AddMenuItem(oper, "mnuOper_Built", QStringLiteral("增加(&B)"), [this] { BuildRep(); });
    AddMenuItem(oper, "mnuOper_Save", QStringLiteral("保存(&S)"), [this] { SaveUnitRep(true); });
    AddMenuItem(oper, "mnuOper_Reset", QStringLiteral("重填(&R)"), [this] { ResetRep(); });
    oper->addSeparator();
    AddMenuItem(oper, "mnuOper_Send", QStringLiteral("发送(&E)"), [this] { SendRep(); });
    QAction* receiveItem = AddMenuItem(oper, "mnuOper_Recieve", QStringLiteral("接收(&I)"), [this] { ReceiveRep(); });
    QAction* countItem = AddMenuItem(oper, "mnuOper_Count", QStringLiteral("汇总(&C)"), [this] { CountRep(); });
    oper->addSeparator();
    AddMenuItem(oper, "mnuOper_Delete", QStringLiteral("删除(&D)"), [this] { DeleteRep(); });
    QMenu* help = menus->addMenu(QStringLiteral("帮助(&H)"));
    AddMenuItem(help, "mnuHelp_Content", QStringLiteral("目录(&C)"), [] {})->setVisible(false);
    AddMenuItem(help, "mnuHelp_Search", QStringLiteral("搜索(&S)"), [] {})->setVisible(false);
    AddMenuItem(help, "mnuHelp_About", QStringLiteral("关于(&A)"), [] {});

    auto* toolbar = new QToolBar(this);
    NameControl(toolbar, QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar);
    const auto button = [&](const char* key, const QString& caption, const QString& tip) {
        // The key serves twice: as the argument of Toolbar1_ButtonClick and as the object name by
        // which Button finds the action.
        const QString k = QString::fromLatin1(key);
        QAction* a = toolbar->addAction(caption, this, [this, k] { Toolbar1_ButtonClick(k); });
        a->setObjectName(k);
        if (!tip.isEmpty())
            a->setToolTip(tip);
        return a;
    };
    button("print", QStringLiteral("打印"), QStringLiteral("打印"));
    button("prnview", QStringLiteral("预览"), QStringLiteral("预览"));
    button("Built", QStringLiteral("增加"), {});
    save_ = button("save", QStringLiteral("保存"), QStringLiteral("保存对数据的更改"));
    button("reset", QStringLiteral("重填"), QStringLiteral("放弃对上次保存以后对数据的更改"));
    button("send", QStringLiteral("发送"), QStringLiteral("发送报表"));
    QAction* receiveButton = button("recieve", QStringLiteral("接收"), QStringLiteral("接收报表"));
    QAction* countButton = button("count", QStringLiteral("汇总"), {});
    button("delete", QStringLiteral("删除"), QStringLiteral("删除选中的报表"));
    button("help", QStringLiteral("帮助"), QStringLiteral("帮助主题"));
    button("quit", QStringLiteral("退出"), QStringLiteral("退出"));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    NameControl(splitter_, QStringLiteral("fraWidth"));
    layout->addWidget(splitter_, 1);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    auto* lblUnit = new QLabel(QStringLiteral("请选择单位"), left);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    leftLayout->addWidget(lblUnit);
    tvUnit_ = new QTreeWidget(left);
    NameControl(tvUnit_, QStringLiteral("tvUnit"));
    tvUnit_->setHeaderHidden(true);
    leftLayout->addWidget(tvUnit_);
    splitter_->addWidget(left);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(2, 2, 2, 2);
    fraInfo_ = new QGroupBox(right);
    NameControl(fraInfo_, QStringLiteral("fraInfo"));
    fraInfo_->setMinimumHeight(Px(1100));
    fraInfo_->setMinimumWidth(Px(10800));   // the header fields end at 10700 twips
    txtUnitName_ = field(fraInfo_, QStringLiteral("txtUnitName"), QStringLiteral("单位名称"), 120, 180, 4200, 0, Qt::AlignLeft);
    auto* dateLabel = new QLabel(QStringLiteral("报表日期"), fraInfo_);
    PlaceControl(dateLabel, fraInfo_, QStringLiteral("lbldwRepDate"), 5500, 220, 1000, 300);
    dwRepDate_ = new QDateEdit(fraInfo_);
    PlaceControl(dwRepDate_, fraInfo_, QStringLiteral("dwRepDate"), 6500, 180, 1600, 330);
    dwRepDate_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dwRepDate_->setCalendarPopup(true);
    txtRepId_ = field(fraInfo_, QStringLiteral("txtRepId"), QStringLiteral("报表编号"), 8400, 180, 800, 3, Qt::AlignHCenter);
    txtUM_ = field(fraInfo_, QStringLiteral("txtUM"), QStringLiteral("单位负责人"), 120, 630, 1500, 20, Qt::AlignHCenter);
    txtAM_ = field(fraInfo_, QStringLiteral("txtAM"), QStringLiteral("财务负责人"), 2800, 630, 1500, 20, Qt::AlignHCenter);
    txtFM_ = field(fraInfo_, QStringLiteral("txtFM"), QStringLiteral("资产负责人"), 5500, 630, 1500, 20, Qt::AlignHCenter);
    txtZbr_ = field(fraInfo_, QStringLiteral("txtZbr"), QStringLiteral("制表人"), 8200, 630, 1500, 20, Qt::AlignHCenter);
    rightLayout->addWidget(fraInfo_);
    dt1_ = new DataTable(right);
    NameControl(dt1_, QStringLiteral("dt1"));
    rightLayout->addWidget(dt1_, 1);
    splitter_->addWidget(right);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({Px(2800), Px(12000)});
    resize(Px(15000), Px(9000));
    setWindowState(windowState() | Qt::WindowMaximized);

    // Load.
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
    dwRepDate_->setDate(QDate::currentDate());
    logId2_ = LogFunctionIn(QStringLiteral("gd03"), CurCopyId, CurYear);
    QDir().mkpath(UnitRepFolder());
    // Receiving and summing are offered in the menu and on the toolbar, so both places must be
    // switched together.
    for (QAction* a : {receiveItem, countItem, receiveButton, countButton})
        a->setVisible(OwnIsTraUnit);
    LoadRepRoot();
    if (federation())
        LoadAllRepUnits();
    table_ = LoadRepClasses();
    dt1_->setCols(ChangeCols);
    title_ = new TableTitle(dt1_);
    dt1_->setHeadingHeight(48);
    AdjustTableTitle(dt1_);
    title_->Clear();
    title_->ThreeD = false;
    // The subtitles are indexed by grid column: mid(2, 10) gives those of columns 2 to 11, mid(12,
    // 8) those of columns 12 to 19. A change of columns must keep the three in step.
    const QStringList& subs = ChangeSubTitles();
    title_->add(QStringLiteral("类别项目"), 0, 0);
    title_->add(QStringLiteral("期初数(万元)"), 1, 1);
    title_->add(QStringLiteral("本年增加(万元)"), 2, 11, subs.mid(2, 10));
    title_->add(QStringLiteral("本年减少(万元)"), 12, 19, subs.mid(12, 8));
    title_->add(QStringLiteral("期末数"), 20, 20);
    for (int c = 1; c <= 20; ++c)
        dt1_->setColFormat(c, GridMoneyFormat);
    dt1_->setColWidth(0, 1800);
    // Column 21 carries the class code of the row, which showTable puts behind the amounts.
    dt1_->setColHidden(21, true);
    showTable();
    LoadRepWidths();
    connect(title_, &QHeaderView::sectionResized, this, [this] {
        // LoadRepWidths sets widths under this tag; without the test, loading them would mark them
        // as changed and closeEvent would write them back.
        if (!tableTag_.isEmpty())
            return;
        title_->RedrawTitle(2);
        widthsChanged_ = true;
    });
    connect(dt1_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { editCell(i.row(), i.column()); });
    connect(tvUnit_, &QTreeWidget::currentItemChanged, this, &frmQUnitRep::currentNodeChanged);
    for (QLineEdit* e : {txtUnitName_, txtRepId_, txtUM_, txtAM_, txtFM_, txtZbr_})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (fieldTag_.isEmpty())
                setModified(true);
        });
    // A new date brings a new report number. The tag test keeps showHeader from replacing the
    // number of a stored report while it sets that report's date.
    connect(dwRepDate_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!fieldTag_.isEmpty())
            return;
        txtRepId_->setText(RepNumberForDate(d));
        setModified(true);
    });
    // The save action starts enabled, and its state is the modified flag, so a new window has to
    // be reset here.
    setModified(false);
}

// Defined here, where CellView is a complete type, because the unique_ptr cell_ has to delete it.
frmQUnitRep::~frmQUnitRep() = default;

// In a federation's account set the other units stand in the tree below the own one; elsewhere the
// root starts alone.
bool frmQUnitRep::federation() const { return CopyType == QStringLiteral("总工会单位"); }

QAction* frmQUnitRep::Button(const QString& key) const { return findChild<QAction*>(key); }
// There is no separate flag: the report counts as modified exactly while the save action is
// enabled. Enabling that action for another reason would bring up the save question.
bool frmQUnitRep::Modified() const { return save_->isEnabled(); }
void frmQUnitRep::setModified(bool on) { save_->setEnabled(on); }

void frmQUnitRep::Toolbar1_ButtonClick(const QString& key)
{
    // Lower case, because the keys are not written uniformly: the button "Built" has to reach the
    // branch "built".
    const QString k = key.toLower();
    if (k == u"print") PrintRep(false);
    else if (k == u"prnview") PrintRep(true);
    else if (k == u"built") BuildRep();
    else if (k == u"save") SaveUnitRep(true);
    else if (k == u"reset") ResetRep();
    else if (k == u"send") SendRep();
    else if (k == u"recieve") ReceiveRep();
    else if (k == u"count") CountRep();
    else if (k == u"delete") DeleteRep();
    else if (k == u"quit") close();
}

RepHeader frmQUnitRep::Header() const
{
    return {txtUnitName_->text(), dwRepDate_->date(), txtRepId_->text(), txtUM_->text(), txtAM_->text(),
            txtFM_->text(), txtZbr_->text()};
}

void frmQUnitRep::showHeader(const RepHeader& h)
{
    // Without the tag, filling the fields would mark the report as modified, and setting the date
    // would compute a new number.
    TagHold hold(fieldTag_, QStringLiteral("tmp"));
    txtUnitName_->setText(h.unitName);
    // A header without a valid date, such as the empty one from ClearUnitRep, shows today's date.
    dwRepDate_->setDate(h.date.isValid() ? h.date : QDate::currentDate());
    txtRepId_->setText(h.number);
    txtUM_->setText(h.um);
    txtAM_->setText(h.am);
    txtFM_->setText(h.fm);
    txtZbr_->setText(h.zbr);
}

void frmQUnitRep::showTable()
{
    // The order of the cells is the grid's column order: the name in 0, the amounts in 1 to 20,
    // the code in 21.
    std::vector<QStringList> rows;
    rows.reserve(table_.size());
    for (const ChangeRow& r : table_) {
        QStringList cells{r.name};
        for (int c = 1; c <= 20; ++c)
            cells << Format(r.v[c], GridMoneyFormat);
        cells << r.code;
        rows.push_back(cells);
    }
    dt1_->SetAllRows(std::move(rows));
}

QTreeWidgetItem* frmQUnitRep::Node(const QString& key) const
{
    // Walks the whole tree, so a key is found at whatever level it stands; nullptr when it is not
    // listed.
    for (QTreeWidgetItemIterator it(tvUnit_); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

QTreeWidgetItem* frmQUnitRep::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    if (Node(key))   // a key listed already is passed over
        return nullptr;
    // Without a parent the node becomes a top-level one.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvUnit_);
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    return node;
}

void frmQUnitRep::selectNode(const QString& key)
{
    // Moves the highlight without loading anything: the tag stops currentNodeChanged from treating
    // this as a click. A key that is not listed leaves no current node.
    TagHold hold(treeTag_, QStringLiteral("tmp"));
    tvUnit_->setCurrentItem(Node(key));
}

void frmQUnitRep::LoadRepRoot()
{
    // Clearing the tree changes the current node, which must not be taken for a click.
    TagHold hold(treeTag_, QStringLiteral("tmp"));
    tvUnit_->clear();
    QTreeWidgetItem* root = addNode(nullptr, UnitKey(OwnUnitCode), OwnUnitName);
    tvUnit_->setCurrentItem(root);
}

void frmQUnitRep::LoadAllRepUnits()
{
    // Needs the root that LoadRepRoot made. The own unit is left out by ifself=0, and a unit
    // already listed is passed over by addNode.
    QTreeWidgetItem* root = tvUnit_->topLevelItem(0);
    for (const QStringList& u : DataConn->ColumnTexts(
             QStringLiteral("select UnitCode, Unitname from unitinfo where ifself=0 and IfOther=0 order by unitcode"), {0, 1}))
        addNode(root, UnitKey(u[0]), u[0] + u[1]);
}

void frmQUnitRep::LoadRepNodes(const QString& folder, const QString& key)
{
    if (!QFileInfo(folder).isDir())
        return;
    if (key.size() == 10) {
        // The own unit of a federation has both its years and the other units below it. The tree
        // is therefore built anew, the years first and the units after them, and the node selected
        // again because the old one is gone.
        if (key == UnitKey(OwnUnitCode) && federation()) {
            LoadRepRoot();
            QTreeWidgetItem* root = tvUnit_->topLevelItem(0);
            for (const QString& year : RepYearFolders(folder))
                addNode(root, key + year, year);
            LoadAllRepUnits();
            selectNode(key);
        } else if (QTreeWidgetItem* unit = Node(key)) {
            for (const QString& year : RepYearFolders(folder))
                addNode(unit, key + year, year);
            unit->sortChildren(0, Qt::AscendingOrder);
        }
    } else if (QTreeWidgetItem* year = Node(key)) {
        for (const QString& number : RepNumbers(folder))
            addNode(year, key + number, number);
        year->sortChildren(0, Qt::AscendingOrder);
    }
    setModified(false);
}

void frmQUnitRep::removeBelow(const QString& key)
{
    if (QTreeWidgetItem* node = Node(key))
        qDeleteAll(node->takeChildren());
}

void frmQUnitRep::currentNodeChanged(QTreeWidgetItem* now, QTreeWidgetItem*)
{
    // No node is current while the tree is emptied.
    if (!treeTag_.isEmpty() || !now)
        return;
    tvUnit_NodeClick(now->data(0, KeyRole).toString());
}

// Goes to the node of the key and loads what belongs to it. False when the user wanted to save but
// the save did not go through; the window then stays on the report as it was. The answer no drops
// the changes.
bool frmQUnitRep::tvUnit_NodeClick(const QString& key)
{
    if (Modified()) {
        const int answer = MsgBox(QStringLiteral("报表已修改，是否保存？"), vbYesNo + vbQuestion, Notice);
        // Saved without reselecting, since the tree is on its way to the new key and SaveUnitRep
        // would click its own nodes in between.
        if (answer == vbYes && !SaveUnitRep(false)) {
            // The tree has already moved its highlight to the clicked node, so it is put back on
            // the last node loaded.
            selectNode(selectedKey_);
            return false;
        }
    }
    ClearUnitRep();
    reportPath_.clear();
    // A unit or year node is emptied and filled from the folder again at a click, so reports saved
    // or deleted since then show up correctly.
    if (key.size() <= 14)
        removeBelow(key);
    unitCode_ = KeyUnitCode(key);
    // For example, a unit key of 10 characters followed by "2024" has 14 and lists that year's
    // numbers; with "001" behind it has 17 and opens the report.
    if (key.size() == 10)
        LoadRepNodes(UnitRepFolder() + unitCode_, key);
    else if (key.size() == 14)
        LoadRepNodes(UnitRepFolder() + unitCode_ + u'/' + KeyYear(key), key);
    else if (key.size() == 17)
        OpenUnitRep(UnitRepPath(unitCode_, KeyYear(key), KeyNumber(key)));
    // Selected after the loading because LoadRepNodes may have rebuilt the tree and replaced the
    // node.
    selectNode(key);
    if (QTreeWidgetItem* node = Node(key))
        node->setExpanded(true);
    selectedKey_ = key;
    setModified(false);
    return true;
}

void frmQUnitRep::OpenUnitRep(const QString& path)
{
    // ResetRep calls this with an empty path when no stored report is open, which is no error.
    if (path.trimmed().isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("文件不存在，请检查。"), vbOKOnly, QStringLiteral("打开报表错误"));
        return;
    }
    RepHeader header;
    QString error;
    if (!ReadUnitRepFile(path, table_, header, &error)) {
        MsgBox(QStringLiteral("不能打开报表：") + error, vbOKOnly + vbExclamation, QStringLiteral("打开报表错误"));
        return;
    }
    // Set after the file has been read, so a report that failed to open does not become the one
    // that DeleteRep and ResetRep act on.
    reportPath_ = path;
    showHeader(header);
    showTable();
    setModified(false);
}

void frmQUnitRep::ClearUnitRep()
{
    showHeader({});
    // Back to the own classes: the rows a summed or opened report added go with it.
    table_ = LoadRepClasses();
    showTable();
}

// Saves the shown table under the unit, the year of the report date and the number. True once the
// file is written; false when the right is missing, the header is incomplete, the user declines to
// overwrite, or the write fails. With `reselect` the tree is led to the saved report afterwards.
bool frmQUnitRep::SaveUnitRep(bool reselect)
{
    if (!HasRight(CurUserId, CurFunId, QStringLiteral("IsWrite"), true))
        return false;
    const RepHeader header = Header();
    const RepHeadProblem problem = CheckRepHead(unitCode_, header);
    if (!problem.message.isEmpty()) {
        MsgBox(problem.message, vbOKOnly, Notice);
        if (problem.focus == RepHeadProblem::UnitName)
            txtUnitName_->setFocus();
        else if (problem.focus == RepHeadProblem::RepId)
            txtRepId_->setFocus();
        return false;
    }
    const QString year = header.date.toString(QStringLiteral("yyyy"));
    // The path comes from the header fields and not from reportPath_: a changed date year or
    // number writes another file and leaves the opened one in place.
    const QString path = UnitRepPath(unitCode_, year, header.number);
    if (QFileInfo::exists(path) &&
        MsgBox(QStringLiteral("文件已存在，是否覆盖？"), vbYesNo + vbQuestion, Notice) != vbYes)
        return false;
    const QString error = WriteUnitRepFile(path, table_, header);
    if (!error.isEmpty()) {
        MsgBox(QStringLiteral("保存报表时发生错误：") + error, vbOKOnly + vbExclamation, RepTitle);
        return false;
    }
    // Reset before the clicks below, which would otherwise ask to save again.
    setModified(false);
    if (reselect) {
        const QString unitKey = UnitKey(unitCode_);
        // A unit that is not in the tree yet gets a node under the root, with its code as the
        // text, so that the clicks have somewhere to start.
        if (!Node(unitKey)) {
            TagHold hold(treeTag_, QStringLiteral("tmp"));
            addNode(tvUnit_->topLevelItem(0), unitKey, unitCode_);
        }
        for (const QString& key : {unitKey, unitKey + year, unitKey + year + header.number})
            if (Node(key))
                tvUnit_NodeClick(key);
    }
    return true;
}

// Starts a new report. For another unit the window is cleared and its name filled in, and the
// figures are typed by hand; for the own unit, or when none is chosen, the figures are read from
// the account set.
void frmQUnitRep::BuildRep()
{
    if (!unitCode_.isEmpty() && unitCode_ != OwnUnitCode) {
        const QString key = UnitKey(unitCode_);
        if (tvUnit_NodeClick(key)) {
            // Filling in the name alone is not an edit worth saving, so it is kept from setting
            // the modified flag.
            TagHold hold(fieldTag_, QStringLiteral("tmp"));
            if (QTreeWidgetItem* node = Node(key))
                txtUnitName_->setText(node->text(0));
        }
    } else {
        // Read into a copy, which replaces table_ once the reading has gone through.
        ChangeTable read = table_;
        try {
            ReadChangeData(read);
        } catch (const DbError& e) {
            // A table read part way would pass for a report: the shown one stays.
            MsgBox(QStringLiteral("错误代码：") + QString::number(e.number()) + QStringLiteral("\n错误描述：")
                       + e.description() + QStringLiteral("\n请稍后重试。"),
                   vbOKOnly, QStringLiteral("读取变动情况错误"));
            return;
        }
        table_ = std::move(read);
        showTable();
        unitCode_ = OwnUnitCode;
        txtUnitName_->setText(OwnUnitName);
        selectNode(UnitKey(OwnUnitCode));
        txtRepId_->clear();
        setModified(true);
    }
    // The number is still empty in both cases and is the next thing to enter.
    txtRepId_->setFocus();
}

void frmQUnitRep::ResetRep()
{
    // Starts from the own classes again, so rows that the shown report had added are dropped
    // before the stored file is read back.
    table_ = LoadRepClasses();
    showTable();
    const QString path = reportPath_;
    OpenUnitRep(path);
}

// Puts one amount into the table and recomputes the totals. False when the window has no unit name
// or the cell is not open to input.
bool frmQUnitRep::EditRepCell(int row, int col, double value)
{
    if (txtUnitName_->text().isEmpty()) {
        MsgBox(QStringLiteral("请增加报表或录入选择的单位！"), vbOKOnly, Notice);
        return false;
    }
    // The last row holds the totals: with 8 rows, rows 0 to 6 can be edited. Columns 11 and 19
    // close the groups of increases and decreases, and 20 is the closing balance.
    if (row < 0 || row + 1 >= int(table_.size()) || col < 1 || col > 20 || col == 11 || col == 19 || col == 20)
        return false;   // the computed cells follow the others
    table_[row].v[col] = value;
    SumRepTotals(table_);
    showTable();
    setModified(true);
    return true;
}

void frmQUnitRep::editCell(int row, int col)
{
    if (txtUnitName_->text().isEmpty()) {
        MsgBox(QStringLiteral("请增加报表或录入选择的单位！"), vbOKOnly, Notice);
        return;
    }
    // The same limits as in EditRepCell, tested beforehand so that nobody is asked for a value
    // that would then be refused. Both tests have to change together.
    if (row < 0 || row + 1 >= int(table_.size()) || col < 1 || col > 20 || col == 11 || col == 19 || col == 20)
        return;
    // A column without a subtitle is named as the opening balance, column 1, in the prompt.
    const std::optional<QString> typed = InputBox(
        table_[row].name + QStringLiteral("：") + (ChangeSubTitles()[col].isEmpty() ? QStringLiteral("期初数") : ChangeSubTitles()[col]),
        windowTitle(), QString::number(table_[row].v[col], 'f', 2));
    // Cancelling differs from an empty entry: cancelled leaves the cell alone, empty sets it to 0.
    if (!typed)
        return;
    bool ok = false;
    // Thousands separators are taken out first, so "1,234.50" is read as 1234.5. Text that is no
    // number leaves the cell unchanged.
    const double value = QString(*typed).remove(u',').trimmed().toDouble(&ok);
    if (ok || typed->trimmed().isEmpty())
        EditRepCell(row, col, ok ? value : 0);
}

void frmQUnitRep::DeleteRep()
{
    if (reportPath_.isEmpty()) {
        MsgBox(QStringLiteral("请选择您要删除的报表。"), vbOKOnly, RepTitle);
        return;
    }
    // Unit, year and number are taken from the path of the opened file, not from the header
    // fields, which may have been edited since. A stored report lies at unit/year/file, and the
    // file name begins with the three characters of the number.
    const QStringList parts = QDir(UnitRepFolder()).relativeFilePath(reportPath_).split(u'/');
    if (parts.size() != 3)
        return;
    const QString unit = parts[0], year = parts[1], number = parts[2].left(3);
    const QString unitKey = UnitKey(unit);
    // The unit need not be in the tree; its code then stands in for the name.
    const QTreeWidgetItem* unitNode = Node(unitKey);
    const QString name = unitNode ? unitNode->text(0) : unit;
    if (MsgBox(QStringLiteral("确实要删除报表吗？\r\n报表单位：") + name + QStringLiteral("\r\n报表年度：") + year +
                   QStringLiteral("\r\n报表编号：") + number,
               vbYesNo + vbExclamation, RepTitle) != vbYes)
        return;
    QFile file(reportPath_);
    if (!file.remove()) {
        MsgBox(QStringLiteral("删除报表时发生错误\r\n错误代码：") + QString::number(int(file.error())) +
                   QStringLiteral("\r\n错误描述：") + file.errorString() + QStringLiteral("\r\n请稍后重试！"),
               vbOKOnly, RepTitle);
        return;
    }
    // Deleting the node moves the highlight to another one, which must not count as a click and
    // load something.
    TagHold hold(treeTag_, QStringLiteral("tmp"));
    delete Node(unitKey + year + number);
    // The figures remain on the screen, but they no longer stand for a stored file.
    reportPath_.clear();
}

void frmQUnitRep::SendRep()
{
    const QTreeWidgetItem* node = tvUnit_->currentItem();
    if (!node) {
        MsgBox(QStringLiteral("请先选择您要发送的报表。"), vbOKOnly, Notice);
        return;
    }
    const QString key = node->data(0, KeyRole).toString();
    // Only a key of 17 characters names a single report; units and years cannot be sent.
    if (key.size() != 17) {
        MsgBox(QStringLiteral("请选择您要发送的报表。"), vbOKOnly, QStringLiteral("报表发送"));
        return;
    }
    if (KeyUnitCode(key) != OwnUnitCode) {
        MsgBox(QStringLiteral("您要发送的报表，必须是本单位的报表，请重新选择。"), vbOKOnly, QStringLiteral("报表发送"));
        return;
    }
    // The dialog is given the path of the stored file, not the figures on the screen.
    FrmSend dialog(UnitRepPath(KeyUnitCode(key), KeyYear(key), KeyNumber(key)), this);
    ShowModal(&dialog);
}

void frmQUnitRep::ReceiveRep()
{
    FrmRevice dialog(this);
    ShowModal(&dialog);
}

void frmQUnitRep::CountRep()
{
    frmRepSumSet dialog(this);
    ShowModal(&dialog);
    // Chosen is read after the dialog has closed; an empty choice changes nothing.
    SumChosenReps(dialog.Chosen());
}

void frmQUnitRep::SumChosenReps(const QList<RepEntry>& chosen)
{
    if (chosen.isEmpty())
        return;
    // Summed into a fresh table of the own classes, so a refusal, or a choice whose files are all
    // gone, leaves the shown report untouched.
    ChangeTable summed = LoadRepClasses();
    const RepSum sum = SumUnitReports(summed, chosen);
    if (!sum.refusal.isEmpty()) {
        MsgBox(sum.refusal, vbOKOnly + vbExclamation, Notice);
        return;
    }
    // Missing files do not stop the sum, but they are named, and the wording differs when nothing
    // at all was added.
    if (!sum.missing.isEmpty())
        MsgBox((sum.added == 0 ? QStringLiteral("选中的报表文件都已不存在，未汇总：\n")
                               : QStringLiteral("以下报表文件已不存在，未汇总在内：\n"))
                   + QDir::toNativeSeparators(sum.missing.join(u'\n')),
               vbOKOnly + vbExclamation, Notice);
    if (sum.added == 0)
        return;
    table_ = std::move(summed);
    // The sum belongs to the own unit, so saving puts it among the own reports. It counts as
    // modified until then, as no file holds it yet.
    unitCode_ = OwnUnitCode;
    showTable();
    txtUnitName_->setText(OwnUnitName + QStringLiteral("——汇总"));
    setModified(true);
}

void frmQUnitRep::PrintRep(bool preview)
{
    // Writes the widths into the template first, because the copy opened below is read from it and
    // should print with the columns as they are on the screen.
    SaveRepWidths();
    // The report is printed from a copy: the template keeps no figures.
    CellView copy;
    if (copy.Book().Open(UnitRepTemplatePath()) != 1) {
        MsgBox(QStringLiteral("不能打开模板：") + copy.Book().ErrorText(), vbOKOnly + vbExclamation, RepTitle);
        return;
    }
    WriteRepSheet(copy.Book(), table_, Header());
    if (preview)
        copy.PrintPreview(0);
    else
        copy.PrintSheet(0);
}

void frmQUnitRep::PageSetup()
{
    // Works on the template itself and not on a copy, as the page settings are to be kept there
    // for later printing. Cancelling the dialog saves nothing.
    if (cell_->Book().Open(UnitRepTemplatePath()) != 1)
        return;
    if (cell_->PrintPageSetup(0))
        cell_->Book().Save(UnitRepTemplatePath());
}

void frmQUnitRep::RestoreTemplate()
{
    // The backup is first copied under another name, so a copy that fails leaves the present
    // template where it is.
    const QString fresh = UnitRepTemplatePath() + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a leftover from an earlier try would make it fail.
    QFile::remove(fresh);
    if (!QFile::copy(UnitRepBackupPath(), fresh)) {
        MsgBox(QStringLiteral("不能恢复模板：") + UnitRepBackupPath(), vbOKOnly + vbExclamation, RepTitle);
        return;
    }
    // The copy takes over the permissions of the backup; a write-protected one would give a
    // template into which widths and page settings could not be saved.
    QFile::setPermissions(fresh, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // QFile::rename does not replace an existing file, so the old template has to go first.
    QFile::remove(UnitRepTemplatePath());
    QFile::rename(fresh, UnitRepTemplatePath());
    // The restored template brings its own column widths, which the grid takes over.
    LoadRepWidths();
}

void frmQUnitRep::SaveRepWidths()
{
    CellWorkbook& book = cell_->Book();
    if (book.Open(UnitRepTemplatePath()) != 1)
        return;
    // Sheet columns count from 1, so grid column 0 goes to sheet column 1 and column 20 to 21. The
    // hidden code column is not part of the sheet's widths.
    for (int c = 0; c <= 20; ++c)
        book.SetColWidth(Px(dt1_->ColWidth(c)), c + 1, 0);
    try {
        book.Save(UnitRepTemplatePath());
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("不能保存模板：") + e.description(), vbOKOnly + vbExclamation, RepTitle);
    }
    widthsChanged_ = false;
}

void frmQUnitRep::LoadRepWidths()
{
    // Setting the widths fires sectionResized; the tag keeps that from counting as a change by the
    // user.
    TagHold hold(tableTag_, QStringLiteral("Tmp"));
    if (cell_->Book().Open(UnitRepTemplatePath()) == 1)
        for (int c = 1; c <= 20; ++c)
            dt1_->setStoredColWidth(c, TwipsOf(cell_->Book().GetColWidth(c + 1, 0)));
    // Narrow stored widths would cut the headings.
    title_->FitColumnsToTitles();
}

void frmQUnitRep::closeEvent(QCloseEvent* event)
{
    // A save that was wanted but did not go through keeps the window open; the answer no closes it
    // and drops the changes.
    if (Modified() && MsgBox(QStringLiteral("报表已修改，是否保存？"), vbYesNo + vbQuestion, Notice) == vbYes &&
        !SaveUnitRep(true)) {
        event->ignore();
        return;
    }
    if (widthsChanged_)
        SaveRepWidths();
    // Ends the two log entries that the constructor began.
    LogFunctionOut(logId_);
    LogFunctionOut(logId2_);
    logId_ = logId2_ = -1;
    event->accept();
    // Ends the dialog here: the base close event would run reject(), which closes again, and a
    // close inside a close is refused.
    done(Rejected);
}

// Escape reaches a dialog as reject, so it is led through closeEvent and its save question as
// well.
void frmQUnitRep::reject() { close(); }

}  // namespace zcgl
