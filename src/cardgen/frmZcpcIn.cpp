/*
 * Imports assets from a census file as cards, unit by unit. The first show opens the file and
 * lists its units; choosing a unit copies its assets into staging and lists the staged rows in the
 * grid. There they are ticked, changed in bulk through the edit window, which writes to staging
 * and grid alike, and finally made into cards. Reads of the file and the card run process window
 * events while they work, so the shared busy_ flag turns away the other commands and the closing
 * of the window until they finish.
 */
#include "cardgen/frmZcpcIn.h"

#include <algorithm>
#include <functional>
#include <new>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>

#include "cardgen/CensusStaging.h"
#include "cardgen/frmZcpcInEdit.h"
#include "cardgen/frmZcpcInProc.h"
#include "cardgen/CardWriter.h"
#include "common/AssetSettings.h"
#include "common/Fillers.h"
#include "common/InputFilters.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Heap.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

// Indexed by CensusCol and kept in its order. The last two entries have no heading because they
// belong to the type and asset codes, which are hidden in the grid.
const struct {
    const char* heading;
    int width;
} Columns[CensusCol::Count] = {
    {"选择", 435},     {"已生成", 630},  {"资产类别", 1980}, {"资产名称", 2355}, {"入账日期", 1095}, {"启用日期", 1035},
    {"建卡日期", 1005}, {"规格型号", 1125}, {"单位", 885},     {"使用方式", 1350}, {"资产来源", 1665}, {"部门", 1500},
    {"数量", 900},     {"单价", 1260},   {"金额", 1200},    {"折旧", 1200},    {"", 900},        {"", 900},
};

void reportCensusError(const QString& what, const QString& why)
{
    MsgBox(what + QLatin1Char('\n') + why, vbOKOnly + vbExclamation, Notice);
}

void reportCensusError(const QString& what, const DbError& e) { reportCensusError(what, e.description()); }

// Runs a step of the census work; whatever stops it, from the census file, the data file or
// memory, is told in words under `what`, naming the census file the step reads, if any. False
// when it stopped. A progress window shown for the step is hidden before the box, which is
// 资产导入's.
bool censusStep(const QString& what, const std::function<void()>& work, QWidget* progress = nullptr,
                const CensusSource* read = nullptr)
{
    // Takes either a DbError or a plain text; the overloads of reportCensusError sort out which.
    // The progress window is hidden first so that it does not stand over the message.
    const auto report = [&](const auto& why) {
        if (progress)
            progress->hide();
        reportCensusError(what, why);
    };
    try {
        work();
        return true;
    } catch (const DbError& e) {
        report(e);
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so this handler has to stand before the general
        // one, or the out-of-memory wording would not be reached.
        report(read ? CensusFaultText(*read, QStringLiteral("无法读取：内存不足。")) : QStringLiteral("内存不足。"));
    } catch (const std::exception& e) {
        // The text of a standard exception is plain bytes, read here in the system's local
        // encoding.
        report(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace

frmZcpcIn::frmZcpcIn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmZcpcIn"));
    setWindowTitle(QStringLiteral("导入资产清查初始卡片"));
    CloseOnEscape(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // The five buttons share top, width and height, in twips; the left edge alone differs.
    auto button = [this](QPushButton*& b, const char* name, const char* caption, int left) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        PlaceControl(b, this, QString::fromLatin1(name), left, 240, 1035, 360);
    };
    button(Command1, "Command1", "生成卡片", 255);
    button(Command2, "Command2", "批量修改", 1492);
    button(Command5, "Command5", "全 选", 2729);
    button(Command4, "Command4", "全 消", 3966);
    button(Command3, "Command3", "退  出", 5205);
    Label1 = new QLabel(QStringLiteral("普查单位："), this);
    PlaceControl(Label1, this, QStringLiteral("Label1"), 7260, 315, 1000, 240);
    CboUnit = new QComboBox(this);
    PlaceControl(CboUnit, this, QStringLiteral("CboUnit"), 8370, 255, 3285, 300);

    VfgSj = new FlexGrid(this);
    PlaceControl(VfgSj, this, QStringLiteral("VfgSj"), 15, 735, 11805, 6885);
    VfgSj->setFixedCols(0);
    VfgSj->setFixedRows(1);
    VfgSj->setCols(CensusCol::Count);
    VfgSj->setRows(1);
    // Cells are not edited in place: ticks change through VfgSj_Click and the buttons, other
    // values through the bulk edit window.
    VfgSj->setEditable(false);
    VfgSj->setSelectionBehavior(QAbstractItemView::SelectRows);
    VfgSj->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    VfgSj->setFont(font);
    VfgSj->verticalHeader()->setMinimumSectionSize(Px(280));
    for (int c = 0; c < CensusCol::Count; ++c) {
        VfgSj->setTextMatrix(0, c, QString::fromUtf8(Columns[c].heading));
        VfgSj->setColWidth(c, Columns[c].width);
    }
    using namespace CensusCol;
    for (int c : {AccDate, StartDate, AddDate})
        VfgSj->setColDataType(c, FlexGrid::flexDTDate);
    for (int c : {Tick, Carded})
        VfgSj->setColDataType(c, FlexGrid::flexDTBoolean);
    VfgSj->setColDataType(Quantity, FlexGrid::flexDTDouble);
    for (int c : {Price, Amount, Depr})
        VfgSj->setColDataType(c, FlexGrid::flexDTDouble);
    VfgSj->setColFormat(Price, PriceFormat);
    VfgSj->setColFormat(Amount, MoneyFormat);
    VfgSj->setColFormat(Depr, MoneyFormat);
    // The codes stay in the grid unseen because a staged row is identified by unit, type and asset
    // code; Rows() carries them to the edit and the card run.
    VfgSj->setColHidden(TypeCode, true);
    VfgSj->setColHidden(AssetCode, true);
    VfgSj->FitColumns();   // the headings whole before any row is listed
    resize(Px(11880), Px(7710));

    connect(CboUnit, &QComboBox::activated, this, &frmZcpcIn::CboUnit_Click);
    connect(Command1, &QPushButton::clicked, this, &frmZcpcIn::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmZcpcIn::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmZcpcIn::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmZcpcIn::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmZcpcIn::Command5_Click);
    connect(VfgSj, &QTableWidget::cellClicked, this, &frmZcpcIn::VfgSj_Click);
}

frmZcpcIn::~frmZcpcIn()
{
    // What the window held goes back to the system with it: the list, whose cells would go only
    // after this, and the census file's reader.
    VfgSj->setRows(0);
    source_.reset();
    // This comes last, since only memory already freed by the two steps above can be given back.
    GiveBackFreedMemory();
}

void frmZcpcIn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void frmZcpcIn::Form_Load()
{
    // Set here as well, so that a load made before the window is first shown is not repeated by
    // showEvent.
    loaded_ = true;
    QString classes, depts;
    // An entry holds the code between "#" and ";" and then the text that goes with it. Code 01
    // with name X gives "|#01;01 X"; the department list below leaves the code out of the text.
    for (const QStringList& r : DataConn->ColumnTexts(
             QStringLiteral("SELECT code, name FROM fix_code WHERE sub_id_flag = 0 ORDER BY code"), {0, 1}))
        classes += QStringLiteral("|#") + r[0] + QLatin1Char(';') + r[0] + QLatin1Char(' ') + r[1];
    for (const QStringList& r :
         DataConn->ColumnTexts(QStringLiteral("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id"), {0, 1}))
        depts += QStringLiteral("|#") + r[0] + QLatin1Char(';') + r[1];
    VfgSj->setColComboList(CensusCol::Class, classes);
    VfgSj->setColComboList(CensusCol::Dept, depts);

    const QString folder = CensusFolder();
    // Without the folder the window stays open but source_ stays empty, and choosing a unit then
    // does nothing.
    if (folder.isEmpty()) {
        MsgBox(QStringLiteral("未找到资产普查软件安装路径！"), vbOKOnly, Notice);
        return;
    }
    OpenCensus(std::make_unique<MdbCensusSource>(QDir(folder).filePath(QString::fromLatin1(CensusFileName))));
}

// The source is stored before it is opened because readCensus works on source_: it resumes it,
// cancels it and names it in messages. The raw pointer is kept since Open is called on the
// concrete type. If opening fails the source is dropped, which leaves the window as if no file had
// been found.
void frmZcpcIn::OpenCensus(std::unique_ptr<MdbCensusSource> file)
{
    MdbCensusSource* opened = file.get();
    source_ = std::move(file);
    if (!readCensus(QStringLiteral("不能打开资产普查数据库！"), QStringLiteral("请捎候，正在打开资产普查数据库。。。。。。"),
                    [opened](frmZcpcInProc*) { opened->Open(); })) {
        source_.reset();
        return;
    }
    LoadUnits(std::move(source_));
}

// Takes over the source and replaces the unit list. If reading the units fails, the list stays
// empty while the source is kept.
void frmZcpcIn::LoadUnits(std::unique_ptr<CensusSource> source)
{
    source_ = std::move(source);
    CboUnit->clear();
    readCensus(QStringLiteral("读取资产普查数据时出现错误！"), QStringLiteral("请捎候，正在取普查单位。。。。。。"),
               [this](frmZcpcInProc*) { CboUnit->addItems(CensusUnitItems(*source_)); });
    // Adding items to an empty combo box selects the first one; the reset makes the user choose a
    // unit before anything is fetched.
    CboUnit->setCurrentIndex(-1);
}

// A read of the census file under the fetch's progress window: its 取消 stops the read, and
// no other window starts work meanwhile. False when the read was refused, told under `what`.
bool frmZcpcIn::readCensus(const QString& what, const QString& label, const std::function<void(frmZcpcInProc*)>& work)
{
    // Raised before the progress window appears, because from there on events are processed and a
    // click could otherwise start a second read.
    busy_ = true;
    auto* proc = new frmZcpcInProc(this);
    proc->ShowAsFetch();
    if (!label.isEmpty())
        proc->Label1->setText(label);
    // The same source serves one read after another, and an earlier one may have been cancelled,
    // so it is resumed before the work starts.
    source_->Resume();
    connect(proc, &frmZcpcInProc::Cancelled, this, [this] {
        if (source_)
            source_->Cancel();
    });
    // The read takes input for its cancel only: the window behind waits.
    ShowBlocking(proc);
    // Lets the progress window paint before the work occupies this thread.
    QApplication::processEvents();
    // censusStep returns normally after a reported failure too, so the progress window is deleted
    // and busy_ lowered on both outcomes. The window must outlive the work, which holds a pointer
    // to it.
    const bool done = censusStep(what, [&] { work(proc); }, proc, source_.get());
    delete proc;
    busy_ = false;
    return done;
}

QString frmZcpcIn::UnitCode() const
{
    return CodeOfItem(CboUnit->currentText());
}

// Stages first and lists after, so the grid shows the stored rows and not the file's own. Units
// staged before pass the same way: the fetch adds just the assets that are not staged yet.
void frmZcpcIn::CboUnit_Click()
{
    if (busy_ || !source_ || CboUnit->currentIndex() < 0)
        return;
    if (!FetchCensusAssets()) {
        // Nothing of a refused unit is listed, nor is it left chosen.
        CboUnit->setCurrentIndex(-1);
        VfgSj->setRows(1);
        return;
    }
    ListCensusRows();
}

bool frmZcpcIn::FetchCensusAssets()
{
    return readCensus(QStringLiteral("读取资产普查数据时出现错误！"), QString(), [this](frmZcpcInProc* proc) {
        // The namespace is spelled out because the member of the same name hides the free
        // function.
        zcgl::FetchCensusAssets(*source_, UnitCode(), [proc](const QString& step) {
            proc->Label1->setText(step);
            // Paints the new step text and also takes in a click on cancel, which could not arrive
            // while the tables are being read without a pause.
            QApplication::processEvents();
        });
    });
}

void frmZcpcIn::ListCensusRows()
{
    // Declared first so that its destructor runs last, after the rows read have been released.
    const FreedMemoryGivenBack givenBack;   // the rows read, and the list before, once the grid holds the list
    // Filling the grid is inside the step too, so running out of memory there is reported like a
    // failed query. The grid is then emptied to its heading, so that no partial list is left.
    if (!censusStep(QStringLiteral("读取导入数据时出现错误！"), [&] { setRows(zcgl::ListCensusRows(UnitCode())); }))
        VfgSj->setRows(1);
}

void frmZcpcIn::setRows(CensusRows rows)
{
    VfgSj->setUpdatesEnabled(false);
    // The grid holds most of what the window holds for a row: the rows listed before go first, a
    // row read goes as the grid takes it, and a Null is no cell, which reads back the same.
    VfgSj->setRows(1);
    VfgSj->setRows(1 + int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        for (int c = 0; c < CensusCol::Count; ++c)
            if (!rows[i][c].isNull())
                VfgSj->setTextMatrix(i + 1, c, rows[i][c]);
        // Releases the texts of this row at once, so that the list and the grid do not both hold
        // the whole unit at the end.
        rows[i] = QStringList();
    }
    VfgSj->FitColumns();
    VfgSj->setUpdatesEnabled(true);
}

// Every row is copied, ticked or not, with grid row 1 at index 0. The bulk edit and the card run
// rely on this to write their results back to row i + 1.
CensusRows frmZcpcIn::Rows() const
{
    CensusRows rows;
    rows.reserve(VfgSj->Rows());
    for (int r = 1; r < VfgSj->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < CensusCol::Count; ++c)
            cells << VfgSj->TextMatrix(r, c);
        rows.push_back(cells);
    }
    return rows;
}

// Flips the tick of the clicked row, unless the click is outside the tick column, on the heading,
// or on a row whose card exists already.
void frmZcpcIn::VfgSj_Click()
{
    const int row = VfgSj->Row();
    if (busy_ || row < 1 || VfgSj->Rows() <= 1 || VfgSj->Col() != CensusCol::Tick
        || CellTicked(VfgSj->TextMatrix(row, CensusCol::Carded)))
        return;
    VfgSj->setTextMatrix(row, CensusCol::Tick,
                         CellTicked(VfgSj->TextMatrix(row, CensusCol::Tick)) ? QStringLiteral("False")
                                                                              : QStringLiteral("True"));
}

void frmZcpcIn::setTicks(bool tick)
{
    for (int r = 1; r < VfgSj->Rows(); ++r)
        if (!tick || !CellTicked(VfgSj->TextMatrix(r, CensusCol::Carded)))
            VfgSj->setTextMatrix(r, CensusCol::Tick, tick ? QStringLiteral("True") : QStringLiteral("False"));
}

void frmZcpcIn::Command4_Click()
{
    if (!busy_)
        setTicks(false);
}

void frmZcpcIn::Command5_Click()
{
    if (!busy_)
        setTicks(true);
}

std::vector<int> frmZcpcIn::SelectedDataRows() const
{
    // Ctrl+A takes the heading row in too: only the data rows count.
    std::vector<int> indices;
    for (const QModelIndex& i : VfgSj->selectionModel()->selectedRows())
        if (i.row() >= VfgSj->FixedRows())
            indices.push_back(i.row() - VfgSj->FixedRows());
    // A selection need not come in row order, for instance when rows were picked with Ctrl;
    // sorting gives the edit ascending indices. Grid rows 5 and 2 become 1 and 4.
    std::sort(indices.begin(), indices.end());
    return indices;
}

void frmZcpcIn::Command2_Click()
{
    if (busy_ || !HasRight(CurUserId, CurFunId, QStringLiteral("IsWrite"), true))
        return;
    const std::vector<int> indices = SelectedDataRows();
    if (indices.empty()) {
        MsgBox(QStringLiteral("请先选中要批量修改的资产行！"), vbOKOnly + vbExclamation, Notice);
        return;
    }
    if (!edit_)
        edit_ = new frmZcpcInEdit(this);
    if (!edit_->StarWin())
        return;
    CensusRows rows = Rows();
    try {
        // The staging is changed first and the grid after it, so a DbError here leaves the cells
        // as they were. Only the selected rows are written back, since the others did not change.
        ApplyCensusEdit(UnitCode(), rows, indices, edit_->Values());
        for (int i : indices)
            for (int c = 0; c < CensusCol::Count; ++c)
                VfgSj->setTextMatrix(i + 1, c, rows[i][c]);
        VfgSj->FitColumns();
    } catch (const DbError& e) {
        reportCensusError(QStringLiteral("修改导入数据时出现错误！"), e);
    }
    delete edit_;
}

void frmZcpcIn::Command1_Click()
{
    // The right to write is checked before the month, and both before any row is read, so a
    // refused user sees no message about the data.
    if (busy_ || !HasRight(CurUserId, CurFunId, QStringLiteral("IsWrite"), true)
        || !shownMonth_.Holds(CensusCardsMonth()))
        return;
    CensusRows rows = Rows();
    // A failure is given as a data row index and a column; the cursor is put on that cell and
    // nothing has been written yet.
    if (const auto failed = CheckCensusInput(rows)) {
        VfgSj->setRow(failed->row + 1);
        VfgSj->setCol(failed->col);
        return;
    }
    if (rows.empty())
        return;
    busy_ = true;
    auto* proc = new frmZcpcInProc(this);
    // The first bar counts the rows of the list, the second the cards of the current row, which
    // starts again from 0 with each row.
    proc->ProgressBar1->setRange(0, int(rows.size()));
    const auto paint = [proc] {
        if (!proc->IfCance)
            QApplication::processEvents();
    };
    CensusRunObserver observer;
    observer.rowStarted = [proc, paint](int done, int) {
        proc->ProgressBar1->setValue(done);
        proc->ProgressBar2->setValue(0);
        paint();
    };
    observer.cardStored = [proc, paint](int done, int ofRow) {
        // A range of 0 to 0 would turn the bar into a running busy display, so its end is at least
        // 1.
        proc->ProgressBar2->setRange(0, std::max(ofRow, 1));
        proc->ProgressBar2->setValue(done);
        paint();
    };
    // The run asks this by itself; a click on cancel merely sets the flag, so the run stops at a
    // point of its own choosing.
    observer.cancelled = [proc] { return proc->IfCance; };
    // A refusal of the month comes before the progress shows; every box after it is gone.
    // The run holds the data file's write lock: no other window may start work meanwhile,
    // and once 取消 hid the progress none is taken in.
    observer.began = [proc] {
        ShowBlocking(proc);
        QApplication::processEvents();
    };
    observer.ended = [proc] { proc->hide(); };
    CreateCensusCards(UnitCode(), rows, observer);
    // The run reports through the rows it was given, and the carded marks are copied back after a
    // cancelled run too. Row i still stands at i + 1, because busy_ kept the list from being
    // replaced meanwhile.
    for (int i = 0; i < int(rows.size()); ++i)
        VfgSj->setTextMatrix(i + 1, CensusCol::Carded, rows[i][CensusCol::Carded]);
    delete proc;
    busy_ = false;
}

void frmZcpcIn::closeEvent(QCloseEvent* event)
{
    // The work in progress still uses this window and its progress child, so closing waits until
    // it is over.
    if (busy_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmZcpcIn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = TwipsOf(height()), w = TwipsOf(width());
    if (h < 800 || w < 200)
        return;
    // The grid starts 100 twips below the buttons, which end at 240 + 360. A window of 11880 by
    // 7710 gives it a width of 11680 and a height of 6450 from top 700, leaving 560 below.
    PlaceTwips(VfgSj, 40, 240 + 360 + 100, w - 200, h - 360 - 900);
}

}  // namespace zcgl
