#include "stats/StatSheetFrame.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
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

StatSheetFrame::StatSheetFrame(const QString& name, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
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
    const auto button = [&](const char* key, const QString& caption, const QString& tip) {
        QAction* a = toolbar_->addAction(caption, this, [this, key] { Toolbar1_ButtonClick(QString::fromUtf8(key)); });
        a->setObjectName(QString::fromUtf8(key));
        a->setToolTip(tip);
    };
    button("打印", QStringLiteral("打印"), QString());
    button("预览", QStringLiteral("预览"), QString());
    button("设置", QStringLiteral("设置"), QString());
    button("输出", QStringLiteral("输出"), QStringLiteral("输出Excel"));
    toolbar_->addSeparator();
    button("Help", QStringLiteral("帮助"), QStringLiteral("帮助主题"));
    button("Exit", QStringLiteral("退出"), QStringLiteral("退出"));
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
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
    return toolbar_->findChild<QAction*>(key);
}

QString StatSheetFrame::Year() const
{
    return cboYear_->currentText();
}

void StatSheetFrame::Toolbar1_ButtonClick(const QString& key)
{
    static const QStringList modes{QStringLiteral("打印"), QStringLiteral("预览"), QStringLiteral("输出"),
                                   QStringLiteral("设置")};
    if (modes.contains(key))
        PrintSheet(int(modes.indexOf(key)));
    else if (key == u"Exit")
        close();
}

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
    static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
}

FlexGrid* StatSheetFrame::makeGrid(const char* name)
{
    auto* grid = new FlexGrid(this);
    NameControl(grid, QString::fromUtf8(name));
    grid->setEditable(false);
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
    guard([&] { print->OpenCell(); });
    return print;
}

void StatSheetFrame::printGrid(ClsCellPrint* print, FlexGrid* grid, int mode)
{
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
    cell->Redraw();
}

void ShowGridRows(FlexGrid* grid, const QList<QStringList>& rows)
{
    const int fixed = grid->FixedRows();
    grid->setRows(fixed + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < grid->Cols(); ++c)
            grid->setTextMatrix(fixed + r, c, rows[r][c]);
}

}  // namespace zcgl
