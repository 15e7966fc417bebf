/*
 * Builds the common frame of the statistics windows: a toolbar, room for extra lists, the year
 * list and one body below. The constructor lays out the top row; a window then adds its body
 * through setBody, addUnitTabs or makeGrid. Toolbar clicks arrive as key texts and become print
 * modes 0 to 3, which printGrid and printCell share. Filling a list is marked on the list itself
 * through Busy, so change handlers can ask busy() and stay quiet.
 */
#include "stats/StatSheetFrame.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Fillers.h"
#include "platform/CellView.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "print/ClsCellPrint.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"
#include "stats/StatGuard.h"

namespace zcgl {

namespace {
const QString BusyMark = QStringLiteral("Tmp");
}

const std::vector<StatSheetFrame::ToolKey>& StatSheetFrame::SheetKeys()
{
    // A null key stands for a separator. The key, not the caption, is what Toolbar1_ButtonClick
    // compares and what Button looks up.
    static const std::vector<ToolKey> keys{{"打印", "打印", ""},   {"预览", "预览", ""},
                                           {"设置", "设置", ""},   {"输出", "输出", "输出Excel"},
                                           {nullptr, "", ""},      {"Help", "帮助", "帮助主题"},
                                           {"Exit", "退出", "退出"}};
    return keys;
}

StatSheetFrame::StatSheetFrame(const QString& name, const QString& caption, QWidget* parent,
                               const std::vector<ToolKey>& keys)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Closing deletes the dialog, so it has to be created with new, and its destructor then writes
    // the log's closing entry.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    toolbar_ = new QToolBar(this);
    NameControl(toolbar_, "Toolbar1");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    top->addWidget(toolbar_, 1);
    lists_ = new QHBoxLayout;
    top->addLayout(lists_);
    auto* label1 = new QLabel(QStringLiteral("年度"), this);
    NameControl(label1, "Label1");
    cboYear_ = new QComboBox(this);
    NameControl(cboYear_, "CboYear");
    top->addWidget(label1);
    top->addWidget(cboYear_);
    layout->addLayout(top);
    for (const ToolKey& k : keys) {
        if (!k.key) {
            toolbar_->addSeparator();
            continue;
        }
        const QString key = QString::fromUtf8(k.key);
        QAction* a = toolbar_->addAction(QString::fromUtf8(k.caption), this, [this, key] { Toolbar1_ButtonClick(key); });
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(k.tip));
    }
    // The id is kept for LogFunctionOut in the destructor, which pairs the two entries.
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
    // Held until the constructor ends, so both the filling and the choice of the last year happen
    // under the mark. With an empty list the index is -1, which selects nothing.
    Busy hold(cboYear_);
    FillYearCombo(cboYear_);
    cboYear_->setCurrentIndex(cboYear_->count() - 1);
}

StatSheetFrame::~StatSheetFrame()
{
    LogFunctionOut(logId_);
}

QAction* StatSheetFrame::Button(const QString& key) const
{
    // Finds the action by the object name given in the constructor; an unknown key gives null.
    return toolbar_->findChild<QAction*>(key);
}

QString StatSheetFrame::Year() const
{
    return cboYear_->currentText();
}

void StatSheetFrame::Toolbar1_ButtonClick(const QString& key)
{
    // The position in this list is the mode number, and it differs from the toolbar order: 输出 is
    // the fourth button in SheetKeys but mode 2, and 设置 is mode 3. Reordering the list would send
    // clicks to the wrong case in printGrid and printCell.
    static const QStringList modes{QStringLiteral("打印"), QStringLiteral("预览"), QStringLiteral("输出"),
                                   QStringLiteral("设置")};
    if (modes.contains(key))
        PrintSheet(int(modes.indexOf(key)));
    else if (key == u"Exit")
        close();
}

// Label and list are appended to the row between toolbar and year, so calls made in sequence
// appear from left to right. labelOut may be null when the caller has no use for the label.
QComboBox* StatSheetFrame::addList(const char* name, const char* labelName, const QString& label, QLabel** labelOut)
{
    auto* l = new QLabel(label, this);
    NameControl(l, QString::fromUtf8(labelName));
    auto* list = new QComboBox(this);
    NameControl(list, QString::fromUtf8(name));
    list->setMinimumWidth(Px(2000));
    lists_->addWidget(l);
    lists_->addWidget(list);
    if (labelOut)
        *labelOut = l;
    return list;
}

void StatSheetFrame::setBody(QWidget* body)
{
    // The cast relies on the constructor having installed a QVBoxLayout. The stretch of 1 gives
    // the body the height the top row leaves over.
    static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
}

// The first page holds the sum button above the unit list and the own grid; the second holds an
// empty row for the caller's lists above the subordinates' grid. Only the unit list gets its
// columns here; the caller sets up the other two grids.
StatSheetFrame::UnitTabs StatSheetFrame::addUnitTabs(const QString& ownPage, const QString& subordinatePage,
                                                     int unitsWidth)
{
    UnitTabs t{};
    t.tabs = new QTabWidget(this);
    NameControl(t.tabs, "SSTab1");
    setBody(t.tabs);

    auto* page0 = new QWidget;
    auto* p0 = new QVBoxLayout(page0);
    t.sum = new QPushButton(QStringLiteral("汇总"), page0);
    NameControl(t.sum, "CmdSum");
    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(t.sum);
    sumRow->addStretch(1);
    p0->addLayout(sumRow);
    auto* grids = new QHBoxLayout;
    t.units = new FlexGrid(page0);
    NameControl(t.units, "VfgUnit");
    t.own = new FlexGrid(page0);
    NameControl(t.own, "VfgBj");
    // With stretch 0 against 1, extra width goes to the own grid while the unit list stays narrow.
    grids->addWidget(t.units, 0);
    grids->addWidget(t.own, 1);
    p0->addLayout(grids, 1);
    t.tabs->addTab(page0, ownPage);

    auto* page1 = new QWidget;
    auto* p1 = new QVBoxLayout(page1);
    t.lists = new QHBoxLayout;
    p1->addLayout(t.lists);
    t.subordinate = new FlexGrid(page1);
    NameControl(t.subordinate, "VfgXj");
    p1->addWidget(t.subordinate, 1);
    t.tabs->addTab(page1, subordinatePage);

    t.units->setCols(3);
    t.units->setRows(1);
    t.units->setFixedCols(0);
    const QStringList heads{QStringLiteral("单位代码"), QStringLiteral("单位名称"), QStringLiteral("是否汇总")};
    const int widths[] = {900, 1725, 900};
    for (int c = 0; c < 3; ++c) {
        t.units->setTextMatrix(0, c, heads[c]);
        t.units->setColWidth(c, widths[c]);
    }
    t.units->setEditable(false);
    t.units->setMinimumWidth(Px(unitsWidth));
    t.units->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

FlexGrid* StatSheetFrame::makeGrid(const char* name)
{
    auto* grid = new FlexGrid(this);
    NameControl(grid, QString::fromUtf8(name));
    grid->setEditable(false);
    // The single row is for the headings; ShowGridRows adds the data rows below the fixed ones.
    grid->setRows(1);
    setBody(grid);
    return grid;
}

bool StatSheetFrame::guard(const std::function<void()>& work)
{
    return stats::RunShown(work);
}

StatSheetFrame::Busy::Busy(QComboBox* list) : list_(list)
{
    list_->setProperty("Tag", BusyMark);
}

// The tag is emptied, not put back to an earlier value, so only one Busy at a time may hold a
// list. The list has to outlive its holder.
StatSheetFrame::Busy::~Busy()
{
    list_->setProperty("Tag", QString());
}

bool StatSheetFrame::busy(const QComboBox* list)
{
    return list->property("Tag").toString() == BusyMark;
}

std::unique_ptr<ClsCellPrint> StatSheetFrame::gridPrint(const QString& fileName, FlexGrid* grid, const QString& title)
{
    auto print = std::make_unique<ClsCellPrint>();
    print->setCellFileName(fileName);
    print->setColBodyTitle1(grid);
    print->setToTalType(0);
    print->setCellTitle(title);
    print->setCellHead(QStringLiteral("制表日期："));
    print->setCellTaile(QStringLiteral("制表人："));
    print->CellMode = 1;
    // The titles and grid are set before the file is opened. A database error here is shown, and
    // the object is still returned.
    guard([&] { print->OpenCell(); });
    return print;
}

void StatSheetFrame::printGrid(ClsCellPrint* print, FlexGrid* grid, int mode)
{
    // A window that has no print object yet gets no action and no message.
    if (!print)
        return;
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    guard([&] {
        switch (mode) {
        case 0: print->PrintCell(date, grid, CurUserName); break;
        case 1: print->PrintPreview(date, grid, CurUserName); break;
        case 2: print->ExportExcelDlg(date, grid, CurUserName); break;
        case 3: print->printset(); break;
        default: break;
        }
    });
}

void StatSheetFrame::printCell(CellView* cell, int mode)
{
    switch (mode) {
    case 0: cell->PrintSheet(0); break;
    case 1: cell->PrintPreview(0); break;
    case 2: cell->ExportExcelDlg(); break;
    case 3: cell->PrintPageSetup(0); break;
    default: break;
    }
    // The view is redrawn after every mode, including an unknown one.
    cell->Redraw();
}

// Replaces the data rows below the fixed ones: with 2 fixed rows and 5 data rows the grid gets 7,
// and the first data row lands in row 2. Texts beyond the last column are dropped, and a short row
// leaves its remaining cells unwritten.
void ShowGridRows(FlexGrid* grid, const QList<QStringList>& rows)
{
    const int fixed = grid->FixedRows();
    grid->setRows(fixed + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < grid->Cols(); ++c)
            grid->setTextMatrix(fixed + r, c, rows[r][c]);
}

}  // namespace zcgl
