/*
 * Shows the stored changes of one kind in a grid and leads from there to the entry window frmQtbd
 * or to deletion. Start_Window is the way in: it creates or reuses the single window, rebuilds
 * columns and rows when the kind changes, and shows it. The member kind_ decides headings, rows,
 * caption and the visible commands. Columns 0, 5 and 6 hold the card, the change number and the
 * change date for every kind, and the handlers read them by these positions.
 */
#include "periodic/frmBdlb.h"

#include <QMenuBar>
#include <array>
#include <QPointer>
#include <QToolBar>

#include "codes/GridReport.h"
#include "common/InputFilters.h"
#include "common/PickerResult.h"
#include "periodic/frmQtbd.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "print/PrnEngine.h"
#include "print/frmBPrint.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

namespace zcgl {

namespace {

// The QPointer turns null by itself when the closed window is deleted, so Loaded() gives null and
// the next Start_Window builds a new list.
QPointer<frmBdlb> loaded;

// The number of the kind picks the text, so the strings must stand in the order of ChangeKind. The
// arrays in ShowForm and InitChangeGrid depend on the same order.
QString captionOf(ChangeKind kind) { return QStringLiteral("变动列表 — ") + QStringList{"原值增加", "原值减少", "部门转移"}[int(kind)]; }

}  // namespace

frmBdlb* frmBdlb::Loaded() { return loaded.data(); }

// Leaves the grid without columns or rows: these depend on the kind, which Start_Window sets
// afterwards.
frmBdlb::frmBdlb(QWidget* parent) : QMainWindow(parent), dtChange(new DataTable(this))
{
    setObjectName(QStringLiteral("frmBdlb"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Esc goes through Quit rather than close(), so an open entry window is closed along with the
    // list.
    CloseOnEscape(this, [this] { Quit(); });
    setWindowTitle(QStringLiteral("变动列表"));
    dtChange->setObjectName(QStringLiteral("dtChange"));
    setCentralWidget(dtChange);

    auto item = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    mnuFilePrint = item(file, "mnuFilePrint", QStringLiteral("打印(&P)"), &frmBdlb::PrintList);
    mnuFilePreview = item(file, "mnuFilePreview", QStringLiteral("预览(&D)"), &frmBdlb::PreviewList);
    mnuFilePrintSet = item(file, "mnuFilePrintSet", QStringLiteral("打印设置(&S)"), &frmBdlb::PageSetup);
    mnuFilePrinter = item(file, "mnuFilePrinter", QStringLiteral("打印机设置(&U)"), &frmBdlb::PrinterSetup);
    file->addSeparator();
    mnuFileExit = item(file, "mnuFileExit", QStringLiteral("退出(&X)"), &frmBdlb::Quit);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    mnuEditQa = item(edit, "mnuEditQa", QStringLiteral("原值调增(&Z)"), [this] { NewChange(ChangeKind::ValueIncrease); });
    mnuEditQd = item(edit, "mnuEditQd", QStringLiteral("原值调减(&B)"), [this] { NewChange(ChangeKind::ValueDecrease); });
    mnuEditQm = item(edit, "mnuEditQm", QStringLiteral("部门转移(&M)"), [this] { NewChange(ChangeKind::DeptTransfer); });
    edit->addSeparator();
    mnuEditDel = item(edit, "mnuEditDel", QStringLiteral("删除变动(&D)"), &frmBdlb::mnuEditDel_Click);
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    mnuHelpCon = item(help, "mnuHelpCon", QStringLiteral("目录(&C)"), [] {});
    mnuHelpFind = item(help, "mnuHelpFind", QStringLiteral("搜索(&S)"), [] {});
    mnuHelpCon->setVisible(false);
    mnuHelpFind->setVisible(false);
    mnuHelpAbout = item(help, "mnuHelpAbout", QStringLiteral("关于(&A)"),
                        [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });

    tlbChange = addToolBar(QStringLiteral("tlbChange"));
    tlbChange->setObjectName(QStringLiteral("tlbChange"));
    tlbChange->setMovable(false);
    tlbChange->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A button only triggers its menu entry. The command is connected once, at the menu, and a
    // change there holds for both.
    auto button = [this](const char* key, const QString& text, QAction* command) {
        QAction* a = tlbChange->addAction(text);
        a->setObjectName(QStringLiteral("tlbChange.") + QString::fromLatin1(key));
        connect(a, &QAction::triggered, command, &QAction::trigger);
        return a;
    };
    button("Print", QStringLiteral("打印"), mnuFilePrint)->setToolTip(QStringLiteral("打印"));
    button("Preview", QStringLiteral("预览"), mnuFilePreview)->setToolTip(QStringLiteral("预览"));
    tbValueAdd = button("ValueAdd", QStringLiteral("增值"), mnuEditQa);
    tbValueDec = button("ValueDec", QStringLiteral("贬值"), mnuEditQd);
    tbDeptMove = button("DeptMove", QStringLiteral("转移"), mnuEditQm);
    button("Delete", QStringLiteral("删除"), mnuEditDel);
    button("Help", QStringLiteral("帮助"), mnuHelpCon);
    button("Exit", QStringLiteral("退出"), mnuFileExit)->setToolTip(QStringLiteral("退出"));

    // Only the row counts; a double click in whichever column opens the same change.
    connect(dtChange, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { dtChange_DblClick(index.row()); });
}

frmBdlb::~frmBdlb() = default;

void frmBdlb::Start_Window(const QString& kindCode)
{
    // A code that names no kind falls back to the increases of value.
    const ChangeKind kind = ChangeKindOf(kindCode).value_or(ChangeKind::ValueIncrease);
    // A new window already has kind_ set to ValueIncrease, so comparing kinds alone would leave
    // its first list of increases without columns and rows.
    const bool fresh = !loaded;
    if (fresh)
        loaded = new frmBdlb;
    frmBdlb& list = *loaded;
    // Set on every call, also for a reused window: the rights checks and the entry window's log
    // follow the function the list was last opened under.
    list.funId_ = CurFunId;
    // Reopening the same kind keeps the rows as they stand, without reading the database again.
    if (fresh || list.kind_ != kind) {
        list.kind_ = kind;
        list.InitChangeGrid();
        list.LoadChangeList();
    }
    list.ShowForm();
    if (frmQtbd* entry = frmQtbd::Loaded())
        entry->close();
}

void frmBdlb::ShowForm()
{
    // All six are hidden first because a reused window may still show the pair of its former kind.
    for (QAction* a : {mnuEditQa, mnuEditQd, mnuEditQm, tbValueAdd, tbValueDec, tbDeptMove})
        a->setVisible(false);
    // The caption also serves as report name in printing and preview, so a printed list tells its
    // kind.
    setWindowTitle(captionOf(kind_));
    const std::array<std::pair<QAction*, QAction*>, 3> own{
        {{mnuEditQa, tbValueAdd}, {mnuEditQd, tbValueDec}, {mnuEditQm, tbDeptMove}}};
    own[int(kind_)].first->setVisible(true);
    own[int(kind_)].second->setVisible(true);
    showMaximized();
    raise();
}

void frmBdlb::InitChangeGrid()
{
    static const QStringList common{"卡片编号", "资产类别", "固定资产名称", "规格型号", "开始使用日期", "变动单编号", "变动日期"};
    static const QStringList own[3] = {
        {"调增前原值", "原值调增金额", "调增后原值", "原值调增原因"},
        {"调减前原值", "原值调减金额", "调减后原值", "原值调减原因"},
        {"转移前部门", "转移后部门", "存放地点", "新存放地点", "部门转移原因"}};
    // The rows go before the column count changes, so no cells of the former kind stand under the
    // new headings.
    dtChange->SetAllRows({});
    dtChange->setCols(ChangeListCols(kind_));
    // Seven common headings are followed by four for the value kinds, making 11, or by five for a
    // transfer, making 12. A column beyond them gets an empty heading.
    const QStringList headings = common + own[int(kind_)];
    const bool values = IsValueKind(kind_);
    for (int c = 0; c < dtChange->Cols(); ++c) {
        dtChange->setHeading(c, headings.value(c));
        // Columns 7 to 9 are amounts only for the value kinds; for a transfer the same positions
        // hold departments and a storage place. The reason in column 10 stays text.
        const bool amount = values && c >= 7 && c <= 9;
        dtChange->setColDataType(c, c == 5 ? 131 : amount ? 133 : DataTable::dtDateTime);
        dtChange->setColAlignment(c, (c == 4 || c == 5 || c == 6 || amount) ? 2 : 0);
        dtChange->setColFormat(c, amount ? QStringLiteral("#,##b.00") : QString());
        // The change number is hidden but must stay in the grid: ShowSavedChange finds the row by
        // it and the deletion passes it on.
        dtChange->setColHidden(c, c == 5);
        if (amount && kind_ == ChangeKind::ValueIncrease)
            dtChange->setColWidth(c, 1500);
    }
}

void frmBdlb::LoadChangeList()
{
    // Emptied before the query, so a failed read leaves an empty list instead of outdated rows.
    dtChange->SetAllRows({});
    try {
        dtChange->SetAllRows(ChangeListRows(kind_));
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

void frmBdlb::ShowSavedChange(const QStringList& row)
{
    // A change that is not listed yet gives a negative index and is simply appended.
    const int old = dtChange->FindRow(5, row.value(5));
    if (old >= 0)
        dtChange->RemoveRow(old);
    dtChange->AddRow(row);
}

void frmBdlb::dtChange_DblClick(int row)
{
    // Rows without a card number are passed over, as there is no change to open.
    if (row < 0 || row >= dtChange->Rows() || dtChange->CellText(row, 0).trimmed().isEmpty())
        return;
    // The cells are copied in column order, the hidden change number included, so the entry window
    // gets the complete row.
    QStringList cells;
    for (int c = 0; c < dtChange->Cols(); ++c)
        cells << dtChange->CellText(row, c);
    PickedCode = cells[0];
    // The swap spans only the call to Instance(). CurFunId is put back before the change is shown,
    // so the rest of the program keeps its own function id.
    const QString saved = CurFunId;
    CurFunId = funId_;   // the entry window logs under the list's function
    frmQtbd& entry = frmQtbd::Instance();
    CurFunId = saved;
    entry.ShowListedChange(ChangeKindCode(kind_), cells);
}

// Asks about the id kept in funId_, since the global CurFunId may have moved on to another
// function while the list is open.
bool frmBdlb::writeAllowed() { return HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true); }

void frmBdlb::NewChange(ChangeKind kind)
{
    if (!writeAllowed())
        return;
    // Clears a card left by an earlier double click, which would otherwise still be in this global
    // when the form for a new change starts.
    PickedCode.clear();
    frmQtbd::Instance().Start_Form(ChangeKindCode(kind));
}

void frmBdlb::mnuEditDel_Click()
{
    if (!writeAllowed())
        return;
    const int row = dtChange->CurrentRow();
    if (row < 0)
        return;
    // The row leaves the grid only when the deletion reports success; otherwise the list stays as
    // it was. The number comes from the hidden column 5, and text that is no number would convert
    // to 0.
    if (DeleteLastChange(kind_, dtChange->CellText(row, 0), dtChange->CellText(row, 5).toLongLong(),
                         dtChange->CellText(row, 6)))
        dtChange->RemoveRow(row);
}

void frmBdlb::PrintList()
{
    // Printing is passed over without a message when there is no printer; the preview has no such
    // condition.
    if (PrnHasPrinter())
        PrintGridReport(dtChange, windowTitle(), nullptr, this);
}

void frmBdlb::PreviewList()
{
    PreviewGridReport(dtChange, windowTitle(), nullptr, this);
    ResetMousePointer();
}

void frmBdlb::PageSetup()
{
    PageSetupGridReport(dtChange, windowTitle(), nullptr, this);
    ResetMousePointer();
}

void frmBdlb::PrinterSetup()
{
    if (PrnHasPrinter())
        frmBPrint::PrinterSetup(588, this);
}

void frmBdlb::Quit()
{
    // The entry window is looked up anew at each use, as it may have been closed in the meantime.
    if (frmQtbd* entry = frmQtbd::Loaded())
        entry->close();
    close();
}

}  // namespace zcgl
