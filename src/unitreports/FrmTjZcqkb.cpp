/*
 * Shows, fills in, audits and exchanges the asset statistics workbooks of a year. Choosing a row
 * in either unit list opens that unit's workbook, or the template when it has none yet. Entry runs
 * from the fill-in button to save or undo, and the enabled state of the save button is the one
 * record that it is under way. While it lasts, changing the unit, year or tab is turned back, and
 * audit, sum, send and receive are refused. The handlers set off each other's signals, so string
 * tags held for a scope tell a handler that the change came from the program and not from the
 * user.
 */
#include "unitreports/FrmTjZcqkb.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "codes/codeselfrm.h"
#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/PickerResult.h"
#include "platform/CellView.h"
#include "platform/CellXlsx.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"
#include "unitreports/FrmReviceBb.h"
#include "unitreports/FrmSendBb.h"
#include "unitreports/FrmTjZcqkbSum.h"
#include "unitreports/Frm_TjZcqkbMesge.h"
#include "unitreports/ZcqkbBook.h"
#include "unitreports/UnitWindows.h"
#include "unitreports/ZcqkbReceive.h"
#include "unitreports/ZcqkbUnits.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString ModifiedPrompt = QStringLiteral("数据已修改，请先保存数据！");
// The position in this list is the sheet index given to SetCurSheet, so the order must follow the
// sheets of the workbook: entry 0 switches to sheet 0, entry 11 to the twelfth sheet.
const QStringList SheetNames = {
    QStringLiteral("封面"), QStringLiteral("表1：行政性资产统计表"), QStringLiteral("表2：企事业资产情况统计表"),
    QStringLiteral("表3：所属疗休养院资产情况统计表"), QStringLiteral("表4：所属报社资产情况统计表"),
    QStringLiteral("表5：所属工人体育馆资产情况统计表"), QStringLiteral("表6：所属文化宫俱乐部资产情况统计表"),
    QStringLiteral("表7：所属国际海员俱乐部资产情况统计表"), QStringLiteral("表8：所属职工旅行社资产情况统计表"),
    QStringLiteral("表9：所属工会院校资产情况统计表"), QStringLiteral("表10：所属工会职工学校资产情况统计表"),
    QStringLiteral("表11：所属工会宾馆饭店资产情况统计表")};

void notice(const QString& text) { MsgBox(text, vbOKOnly, Notice); }

}  // namespace

FrmTjZcqkb::FrmTjZcqkb(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTjZcqkb"));
    setWindowTitle(QStringLiteral("资产情况统计表"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    QMenu* file = menus->addMenu(QStringLiteral("文件"));
    file->setObjectName(QStringLiteral("mnufile"));
    AddMenuItem(file, "mnuprint", QStringLiteral("打印...(&P)"), [this] { cell1_->PrintSheet(cell1_->Book().GetCurSheet()); });
    AddMenuItem(file, "mnuprintall", QStringLiteral("打印全表(&A)"), [] {})->setVisible(false);
    AddMenuItem(file, "mnupre", QStringLiteral("打印预览(&V)"), [this] { PrintZcqkbBook(1); });
    AddMenuItem(file, "打印设置", QStringLiteral("打印设置(&S)"), [this] { PrintZcqkbBook(3); });
    AddMenuItem(file, "mnuout", QStringLiteral("输出"), [this] { PrintZcqkbBook(2); });
    AddMenuItem(file, "tt", QStringLiteral("模版恢复"), [this] { RestoreZcqkbTemplate(); });
    file->addSeparator()->setObjectName(QStringLiteral("ff"));
    AddMenuItem(file, "mnuexit", QStringLiteral("退出"), [this] { close(); });
    QMenu* sheets = menus->addMenu(QStringLiteral("切换报表"));
    sheets->setObjectName(QStringLiteral("mnubb"));
    for (int i = 0; i < SheetNames.size(); ++i)
        AddMenuItem(sheets, ControlName("bb", i), SheetNames[i], [this, i] { cell1_->Book().SetCurSheet(i); });

    toolbar_ = new QToolBar(this);
    NameControl(toolbar_, "Toolbar1");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar_);
    // The key serves twice: as the object name by which Button() finds the action, and as the
    // value Toolbar1_ButtonClick compares. A new button therefore needs a branch there, or a click
    // does nothing.
    const auto button = [&](const QString& key, const QString& caption, const QString& tip = {}) {
        QAction* a = toolbar_->addAction(caption, this, [this, key] { Toolbar1_ButtonClick(key); });
        a->setObjectName(key);
        a->setToolTip(tip.isEmpty() ? caption : tip);
        return a;
    };
    button("numshow", QStringLiteral("隐藏"), QStringLiteral("隐藏单位"));
    button("Print", QStringLiteral("打印"));
    button("Preview", QStringLiteral("预览"), QStringLiteral("打印预览"));
    button("输出", QStringLiteral("输出"));
    toolbar_->addSeparator();
    button("增加", QStringLiteral("增加"), QStringLiteral("增加附属单位"));
    button("删除", QStringLiteral("删除"), QStringLiteral("删除附属单位"));
    toolbar_->addSeparator()->setObjectName(QStringLiteral("m02"));
    button("填报", QStringLiteral("填报"), QStringLiteral("填报本级资产"));
    button("撤销", QStringLiteral("撤销"));
    button("保存", QStringLiteral("保存"))->setEnabled(false);
    button("汇总", QStringLiteral("汇总"));
    button("审核", QStringLiteral("审核"));
    button("发送", QStringLiteral("发送"));
    button("接收", QStringLiteral("接收"));
    toolbar_->addSeparator();
    button("Help", QStringLiteral("帮助"), QStringLiteral("帮助主题"))->setVisible(false);
    button("Exit", QStringLiteral("退出"));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter_, 1);
    stbUnit_ = new QTabWidget;
    NameControl(stbUnit_, "STbUnit");
    msgUnit_ = NewUnitTree("MSGUnit");
    msgXjUnit_ = NewUnitTree("MSGXjUnit");
    stbUnit_->addTab(msgUnit_, QStringLiteral("本级及附属"));
    stbUnit_->addTab(msgXjUnit_, QStringLiteral("下级单位"));
    splitter_->addWidget(stbUnit_);

    auto* frame = new QWidget;
    NameControl(frame, "FrmCard");
    auto* frameLayout = new QVBoxLayout(frame);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("年度"));
    NameControl(label, "Label2");
    cboYear_ = new QComboBox;
    NameControl(cboYear_, "CboYear");
    cboType_ = new QComboBox;
    NameControl(cboType_, "CboType");
    cboType_->addItems({QStringLiteral("本级汇总表"), QStringLiteral("汇总表")});
    cboType_->setEnabled(false);
    top->addWidget(label);
    top->addWidget(cboYear_);
    top->addWidget(cboType_);
    top->addStretch(1);
    frameLayout->addLayout(top);
    cell1_ = new CellView;
    NameControl(cell1_, "Cell1");
    frameLayout->addWidget(cell1_, 1);
    splitter_->addWidget(frame);
    splitter_->setSizes({Px(3000), Px(12000)});
    splitter_->setCollapsible(0, false);
    splitter_->setCollapsible(1, false);
    stbUnit_->setMinimumWidth(Px(500));
    frame->setMinimumWidth(Px(2000));

    // The view asks here before a cell is edited; the answer depends on entryAllowed_, so the
    // cells stay read-only until FillZcqkbBook has run.
    cell1_->setEditRequest([this](int, int, int, CellView::EditKind kind) { return editRequest(kind); });
    // Only sheet changes made outside OpenZcqkbBook are remembered. Loading a workbook may switch
    // sheets by itself, and without the tag that would overwrite the sheet the user was on.
    connect(cell1_, &CellView::sheetChanged, this, [this](int, int current) {
        if (cellTag_.isEmpty())
            rememberedSheet_ = current;
    });
    connect(cboYear_, &QComboBox::currentIndexChanged, this, [this] { CboYear_Click(); });
    connect(cboType_, &QComboBox::currentIndexChanged, this, [this] { CboType_Click(); });
    // The signal arrives after the tab has changed and carries only the new index, so the tab left
    // behind is kept in previousTab_.
    connect(stbUnit_, &QTabWidget::currentChanged, this, [this](int) { STbUnit_Click(previousTab_); });
    // The selection has already moved when this runs. During entry it is put back to the old row,
    // with unitTag_ held so that moving back does not call OpenZcqkbBook and throw away what was
    // typed.
    connect(msgUnit_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (!unitTag_.isEmpty() || !now)
            return;
        if (modified()) {
            notice(ModifiedPrompt);
            TagHold hold(unitTag_, "tmp");
            msgUnit_->setCurrentItem(before);
            return;
        }
        openRow(msgUnit_);
    });
    // No test for a running entry is needed here: entry starts only on the first tab, and
    // STbUnit_Click does not let the user leave that tab while it lasts.
    connect(msgXjUnit_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (unitTag_.isEmpty() && now)
            openRow(msgXjUnit_);
    });
    connect(msgUnit_, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* it) {
        it->setExpanded(!it->isExpanded());
    });

    // Load.
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
    {
        // Filling the combo changes its index, which would load the units before the window is
        // ready. The tag silences CboYear_Click, so previousYear_ has to be set by hand. If
        // CurYear is not in the list, findText gives -1 and max makes it the first entry.
        TagHold hold(yearTag_, "Tmp");
        FillYearCombo(cboYear_);
        cboYear_->setCurrentIndex(std::max(0, cboYear_->findText(CurYear)));
        previousYear_ = cboYear_->currentIndex();
    }
    if (!OwnIsTraUnit) {
        for (const char* key : {"增加", "删除", "汇总", "接收"})
            Button(key)->setVisible(false);
        toolbar_->findChild<QAction*>("m02")->setVisible(false);
        cboType_->setVisible(false);
    }
    // A unit of level 3 gets no list of subordinate units, and neither does a unit for which
    // OwnIsTraUnit is false.
    stbUnit_->setTabVisible(1, OwnIsTraUnit && RegionLevel(OwnUnitCode) != 3);
    resize(Px(15000), Px(9000));
    setWindowState(Qt::WindowMaximized);
    // Comes last because it selects the first row, whose signal opens a workbook and so uses the
    // connections, the year and the buttons set up above.
    LoadZcqkbUnits();
}

// Closes the usage log entry opened in the constructor, whose id is kept in logId_.
FrmTjZcqkb::~FrmTjZcqkb() { LogFunctionOut(logId_); }

// Looks the action up by object name and gives null for an unknown key. The callers use the result
// without a test, so a key renamed in the constructor must be renamed at each call as well.
QAction* FrmTjZcqkb::Button(const QString& key) const { return toolbar_->findChild<QAction*>(key); }
QString FrmTjZcqkb::Year() const { return cboYear_->currentText(); }
// Means that entry is under way, not that a cell has really changed: the save button is enabled by
// FillZcqkbBook and disabled again by opening, saving or undoing.
bool FrmTjZcqkb::modified() const { return Button("保存")->isEnabled(); }

// True tells the caller to stop; the user has then already seen the prompt.
bool FrmTjZcqkb::refuseWhileModified()
{
    if (!modified())
        return false;
    notice(ModifiedPrompt);
    return true;
}

bool FrmTjZcqkb::editRequest(int kind)
{
    if (entryAllowed_)
        return true;
    notice(kind == CellView::TypeOver ? QStringLiteral("请先执行“填报”功能后再录入数据")
                                      : QStringLiteral("请先执行“填报”功能后再编辑数据"));
    return false;
}

// Column 2 holds the key, as laid down in fillGrid and AddZcqkbUnit. Without a current row the key
// is empty.
QString FrmTjZcqkb::currentKey(const QTreeWidget* grid) const
{
    const QTreeWidgetItem* it = grid->currentItem();
    return it ? it->text(2) : QString();
}

void FrmTjZcqkb::openRow(const QTreeWidget* grid)
{
    if (grid->currentItem())
        OpenZcqkbBook(currentKey(grid));
}

// currentPath_ keeps the unit's own path even when the template is loaded in its place, and
// newBook_ records that case for FillZcqkbBook. Opening also ends any entry, since the save button
// is disabled at the end.
void FrmTjZcqkb::OpenZcqkbBook(const QString& key)
{
    currentPath_ = ChooseZcqkbFile(Year(), key, stbUnit_->currentIndex(), cboType_->currentIndex());
    TagHold hold(cellTag_, "tmp");
    QString path = currentPath_;
    newBook_ = !QFileInfo::exists(path);
    if (newBook_)
        path = ZcqkbTemplatePath();
    if (LoadZcqkbBook(cell1_->Book(), path)) {
        entryAllowed_ = false;
        // Returns to the sheet last looked at, as far as the workbook has it: with sheet 5
        // remembered and 4 sheets in the book, min(5, 3) shows sheet 3. The tag is still held, so
        // 5 stays remembered for the next book.
        cell1_->Book().SetCurSheet(std::min(rememberedSheet_, cell1_->Book().GetTotalSheets() - 1));
    } else {
        notice(QStringLiteral("打开文件失败") + path);
    }
    Button("保存")->setEnabled(false);
}

void FrmTjZcqkb::SaveZcqkbBook()
{
    if (!msgUnit_->currentItem()) {
        notice(QStringLiteral("请选择单位！"));
        return;
    }
    const QString key = currentKey(msgUnit_);
    try {
        // The folder failure is thrown as a DbError so that it ends in the same message and early
        // return as a failure inside Save.
        if (!MakeZcqkbYearFolder(Year()))
            throw DbError(CellErr::PathNotFound, FolderFaultText(ZcqkbYearFolder(Year())));
        cell1_->Book().Save(ZcqkbBookPath(Year(), key));
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("保存失败：") + e.description(), vbOKOnly + vbExclamation, Notice);
        return;   // still in entry: nothing was lost
    }
    // The state changes only after Save has come back: the file now exists, so the book is no
    // longer new, and a further entry needs the fill-in button again.
    currentPath_ = ZcqkbBookPath(Year(), key);
    newBook_ = false;
    entryAllowed_ = false;
    Button("保存")->setEnabled(false);
    Button("填报")->setEnabled(true);
}

void FrmTjZcqkb::PrintZcqkbBook(int mode)
{
    const int sheet = cell1_->Book().GetCurSheet();
    switch (mode) {
    case 0: cell1_->PrintSheet(sheet); break;
    case 1: cell1_->PrintPreview(sheet); break;
    case 3: cell1_->PrintPageSetup(sheet); break;
    case 2: {
        // The export works on a second copy read from disk, so that replacing formulas with text
        // leaves the book on screen with its formulas. A unit still showing the template has no
        // file at currentPath_, and the export ends without a message.
        CellWorkbook copy;
        if (!QFileInfo::exists(currentPath_) || copy.Open(currentPath_) != 1)
            return;
        copy.ReplaceFormulasWithText(&cell1_->Book());
        copy.SetCurSheet(sheet);
        ExportCellXlsxDialog(copy);
        break;
    }
    default: break;
    }
}

void FrmTjZcqkb::ToggleZcqkbUnits()
{
    QAction* b = Button("numshow");
    // The caption doubles as the state: it names what the next click will do. The text given to
    // this button in the constructor must match the one compared here.
    const bool hide = b->text() == QStringLiteral("隐藏");
    stbUnit_->setVisible(!hide);
    b->setText(hide ? QStringLiteral("显示") : QStringLiteral("隐藏"));
    b->setToolTip(hide ? QStringLiteral("显示单位") : QStringLiteral("隐藏单位"));
}

void FrmTjZcqkb::RestoreZcqkbTemplate()
{
    // The namespace is needed: without it the name would find this member function and not the
    // free one that does the work.
    const RestoreResult r = zcgl::RestoreZcqkbTemplate();
    notice(r.message);
}

// Builds the tree from a flat list in which each parent comes before its children. The stack holds
// the path to the last item added. For levels 1, 2, 2, 3, 1 the second row goes under the first,
// the third pops the second and joins the first as well, the fourth goes under the third, and the
// fifth empties the stack and becomes a new top item. Callers hold unitTag_, so clearing and
// filling open no workbook.
void FrmTjZcqkb::fillGrid(QTreeWidget* grid, const QList<ZcqkbUnitRow>& rows)
{
    grid->clear();
    std::vector<QTreeWidgetItem*> parents;   // the last item of each level
    for (const ZcqkbUnitRow& r : rows) {
        while (!parents.empty() && parents.back()->data(0, Qt::UserRole).toInt() >= r.level)
            parents.pop_back();
        auto* it = new QTreeWidgetItem({r.text, r.name, r.key});
        it->setData(0, Qt::UserRole, r.level);
        if (parents.empty())
            grid->addTopLevelItem(it);
        else
            parents.back()->addChild(it);
        parents.push_back(it);
    }
}

// An interrupted receive is finished and the own unit ensured before the rows are read, so that
// the list reflects both.
void FrmTjZcqkb::LoadZcqkbUnits()
{
    {
        TagHold hold(unitTag_, "tmp");
        FinishZcqkbReceive(Year());   // a receive the program did not see to its end
        EnsureOwnZcqkbUnit(Year());
        fillGrid(msgUnit_, ZcqkbOwnRows(Year()));
        msgUnit_->expandAll();
        // With no current row left, selecting the first one after the tag is released is a real
        // change, so its signal fires and opens the workbook.
        msgUnit_->setCurrentItem(nullptr);
    }
    if (msgUnit_->topLevelItemCount() > 0)
        msgUnit_->setCurrentItem(msgUnit_->topLevelItem(0));
}

// Leaves the choice of a row to the caller, since the tag keeps this refill from opening a
// workbook.
void FrmTjZcqkb::LoadZcqkbXjUnits()
{
    TagHold hold(unitTag_, "Temp");
    fillGrid(msgXjUnit_, ZcqkbSubordinateRows(Year()));
    msgXjUnit_->collapseAll();
}

void FrmTjZcqkb::FillZcqkbBook()
{
    if (!msgUnit_->currentItem()) {
        notice(QStringLiteral("请选择单位！"));
        return;
    }
    if (stbUnit_->currentIndex() == 1) {
        notice(QStringLiteral("请在本级及附属表中进行填报！"));
        return;
    }
    const QString key = currentKey(msgUnit_);
    // Besides the own code only keys longer than six characters may be filled in. With own code
    // 11, the key 1101 is refused, while an eight-character key is accepted.
    if (key != OwnUnitCode && key.size() <= 6) {
        notice(QStringLiteral("非本级单位不能填报！"));
        return;
    }
    entryAllowed_ = true;
    CellWorkbook& book = cell1_->Book();
    LockOtherLevels(book, RegionLevel(key));
    // Only a book made from the template is stamped and given last year's figures; doing this to a
    // saved one would write over its entries. For the year 2010 the figures come from the 2009
    // workbook of the same key.
    if (newBook_) {
        StampNewZcqkbBook(book, Year(), QDate::currentDate());
        CarryLastYear(book, ZcqkbBookPath(QString::number(Year().toInt() - 1), key));
        book.SetCurSheet(0);
    }
    Button("填报")->setEnabled(false);
    // From here on modified() is true, which blocks changes of unit, year and tab until the entry
    // is saved or undone.
    Button("保存")->setEnabled(true);
}

void FrmTjZcqkb::AuditZcqkbBook()
{
    // The audit reads the file on disk, so entries not yet saved would be left out of it.
    if (refuseWhileModified())
        return;
    if (stbUnit_->currentIndex() == 1) {
        notice(QStringLiteral("只能审核本级及附属单位表！"));
        return;
    }
    if (!msgUnit_->currentItem()) {
        notice(QStringLiteral("请选择单位！"));
        return;
    }
    const QString key = currentKey(msgUnit_);
    if (key != OwnUnitCode && key.size() <= 6) {
        notice(QStringLiteral("非本级单位不能填报！"));
        return;
    }
    const QString unit = msgUnit_->currentItem()->text(0);
    // True means that the audit failed, so the messages belong to this branch.
    if (FrmSendBb::SedMesge(ZcqkbBookPath(Year(), key), ZcqkbTemplatePath()))
        Frm_TjZcqkbMesge::ShowMessages(QStringLiteral("申报表") + unit + QStringLiteral("错误提示信息"), this);
    else
        notice(QStringLiteral("申报表“") + unit + QStringLiteral("”审核通过！"));
}

void FrmTjZcqkb::AddZcqkbUnit()
{
    if (stbUnit_->currentIndex() != 0)
        return;
    // The picker is one shared instance, so its type, current item and query are set anew before
    // each use. It answers through PickedCode and PickedName, and an empty code means that nothing
    // was picked.
    codeselfrm& picker = codeselfrm::Instance();
    picker.CheckType = QStringLiteral("单位");
    picker.curitem.clear();
    picker.totalsql = ZcqkbAddableUnitsSql(Year());
    ShowModal(&picker);
    if (PickedCode.isEmpty())
        return;
    const QString code = PickedCode, name = PickedName;
    AddZcqkbUnitRow(Year(), code, name);
    auto* it = new QTreeWidgetItem({code + u' ' + name, name, code});
    it->setData(0, Qt::UserRole, RegionLevel(OwnUnitCode));
    msgUnit_->addTopLevelItem(it);
    // Selecting the new row opens its workbook through the list's signal. During an entry that
    // handler moves the selection back, so the entry stays on screen.
    msgUnit_->setCurrentItem(it);
}

void FrmTjZcqkb::DelZcqkbUnit()
{
    if (stbUnit_->currentIndex() != 0 || !msgUnit_->currentItem())
        return;
    const QString key = currentKey(msgUnit_);
    if (key.size() <= 6) {
        notice(QStringLiteral("非附属单位不能删除！"));
        return;
    }
    if (MsgBox(QStringLiteral("确认删除该单位吗？"), vbYesNo + vbQuestion, Notice) != vbYes)
        return;
    if (!DeleteZcqkbUnit(Year(), key))
        notice(QStringLiteral("不能删除文件") + ZcqkbBookPath(Year(), key));
    // Deleting the current row makes the tree choose another one; the tag keeps that from opening
    // a workbook.
    TagHold hold(unitTag_, "tmp");
    delete msgUnit_->currentItem();
}

void FrmTjZcqkb::SendZcqkbBook()
{
    // The package is made from the files in the year folder, so a running entry has to be saved or
    // undone first.
    if (refuseWhileModified())
        return;
    FrmSendBb send(Year(), this);
    ShowModal(&send);
}

void FrmTjZcqkb::undo()
{
    if (!modified())
        return;
    // Opening the row again reads the file, or the template for a new book, and that discards what
    // was typed.
    openRow(stbUnit_->currentIndex() == 0 ? msgUnit_ : msgXjUnit_);
    Button("保存")->setEnabled(false);
    Button("填报")->setEnabled(true);
}

void FrmTjZcqkb::sum()
{
    if (refuseWhileModified())
        return;
    if (FrmTjZcqkbSum::StartWin(Year(), this)) {
        notice(QStringLiteral("汇总成功"));
        // The list is read again because a new summary may have to appear in it.
        LoadZcqkbUnits();
    }
}

void FrmTjZcqkb::receive()
{
    if (refuseWhileModified())
        return;
    if (!FrmReviceBb::StartWin(Year(), this))
        return;
    if (stbUnit_->currentIndex() == 0) {
        LoadZcqkbUnits();
        // An emptied list is the sign for STbUnit_Click to load it afresh when the user next goes
        // to that tab, so received units show up then.
        msgXjUnit_->clear();
    } else {
        LoadZcqkbXjUnits();
        if (msgXjUnit_->topLevelItemCount() > 0 && !msgXjUnit_->currentItem())
            msgXjUnit_->setCurrentItem(msgXjUnit_->topLevelItem(0));
    }
}

// Calls the method for a button's key. An unknown key does nothing, and neither does Help, whose
// button is hidden.
void FrmTjZcqkb::Toolbar1_ButtonClick(const QString& key)
{
    if (key == "numshow")
        ToggleZcqkbUnits();
    else if (key == "Print")
        PrintZcqkbBook(0);
    else if (key == "Preview")
        PrintZcqkbBook(1);
    else if (key == "输出")
        PrintZcqkbBook(2);
    else if (key == "增加")
        AddZcqkbUnit();
    else if (key == "删除")
        DelZcqkbUnit();
    else if (key == "填报")
        FillZcqkbBook();
    else if (key == "撤销")
        undo();
    else if (key == "保存")
        SaveZcqkbBook();
    else if (key == "汇总")
        sum();
    else if (key == "审核")
        AuditZcqkbBook();
    else if (key == "发送")
        SendZcqkbBook();
    else if (key == "接收")
        receive();
    else if (key == "Exit")
        close();
}

// The combo already shows the new year when this runs. During entry it is set back to
// previousYear_, with yearTag_ held so that this does not call the loading code again.
// previousYear_ moves on only once the new year has been accepted.
void FrmTjZcqkb::CboYear_Click()
{
    if (!yearTag_.isEmpty())
        return;
    if (modified()) {
        notice(ModifiedPrompt);
        TagHold hold(yearTag_, "tmp");
        cboYear_->setCurrentIndex(previousYear_);
        return;
    }
    LoadZcqkbUnits();
    if (stbUnit_->currentIndex() == 0) {
        msgXjUnit_->clear();
    } else {
        LoadZcqkbXjUnits();
        if (msgXjUnit_->topLevelItemCount() > 0 && !msgXjUnit_->currentItem())
            msgXjUnit_->setCurrentItem(msgXjUnit_->topLevelItem(0));
    }
    previousYear_ = cboYear_->currentIndex();
}

void FrmTjZcqkb::CboType_Click()
{
    // The type matters only for the subordinate list. typeTag_ is held while the tabs change, so
    // resetting the combo there does not open a subordinate's book.
    if (typeTag_.isEmpty() && msgXjUnit_->currentItem())
        OpenZcqkbBook(currentKey(msgXjUnit_));
}

void FrmTjZcqkb::STbUnit_Click(int previousTab)
{
    if (!tabTag_.isEmpty())
        return;
    // A refused change puts the first tab back under tabTag_ and leaves previousTab_ as it was.
    if (previousTab == 0 && modified()) {
        notice(ModifiedPrompt);
        TagHold hold(tabTag_, "tmp");
        stbUnit_->setCurrentIndex(0);
        return;
    }
    previousTab_ = stbUnit_->currentIndex();
    TagHold hold(typeTag_, "tmp");
    if (previousTab_ == 0) {
        cboType_->setCurrentIndex(0);
        cboType_->setEnabled(false);
        openRow(msgUnit_);
        Button("汇总")->setEnabled(true);
    } else {
        if (msgXjUnit_->topLevelItemCount() == 0)
            LoadZcqkbXjUnits();
        cboType_->setEnabled(true);
        // Selecting a row opens it through the signal; a row that is already current gives no
        // signal and has to be opened directly. Either way the workbook is opened once.
        if (!msgXjUnit_->currentItem() && msgXjUnit_->topLevelItemCount() > 0)
            msgXjUnit_->setCurrentItem(msgXjUnit_->topLevelItem(0));
        else
            openRow(msgXjUnit_);
        Button("汇总")->setEnabled(false);
    }
}

// The exit button, the menu, the window's close box and Esc all end here, because QDialog's close
// handling calls reject. Not calling the base method keeps the window open.
void FrmTjZcqkb::reject()
{
    if (modified() && MsgBox(QStringLiteral("报表已修改，是否退出？"), vbYesNo, Notice) != vbYes)
        return;
    QDialog::reject();
}

}  // namespace zcgl
