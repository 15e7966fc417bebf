/*
 * Shows and edits one statistics table in two pages: a unit list with the chosen unit's figures,
 * and the figures of the subordinate units. Choosing a unit, year, region or key reloads the grids
 * concerned, while typing sets a dirty flag per page, and the two flags together enable the save
 * button. The subordinates' grid mirrors a page object that holds the edits, whereas the entry
 * grid is itself the store of its unsaved figures. While code fills widgets it holds a shared busy
 * mark, so that the resulting signals are not taken for user input. The print object is made on
 * first use and dropped when its title or template would change.
 */
#include "stats/StatWindow.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "codes/codeselfrm.h"
#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "common/PickerResult.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "print/ClsCellPrint.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "stats/CardFigures.h"
#include "stats/FrmTjEditLog.h"
#include "stats/StatExchange.h"
#include "stats/StatGuard.h"
#include "stats/StatSum.h"

namespace zcgl {

using namespace stats;

namespace {

const QString Notice = QStringLiteral("提示信息");
const QColor LockColor(255, 254, 232);

bool WriteRight()
{
    return HasRight(CurUserId, CurFunId, QStringLiteral("IsWrite"), true);
}

}  // namespace

namespace {

// The situation table's keys; the classification table's take 取数 and leave page set-up,
// sorting, help and the separators out.
std::vector<StatSheetFrame::ToolKey> WindowKeys(bool situation)
{
    // A key is both the button's name and the value a click passes on, so it must match the texts
    // tested in Toolbar1_ButtonClick. The constructor uses 保存, 增加, 删除 and 接收 without a null test,
    // so both lists have to contain them.
    if (situation)
        return {{"打印", "打印", ""},       {"预览", "预览", ""},         {"设置", "设置", ""},
                {"输出", "输出", "输出Excel"}, {nullptr, "", ""},           {"增加", "增加", "增加单位"},
                {"删除", "删除", "删除单位"}, {"保存", "保存", ""},         {"日志", "日志", "修改日志"},
                {nullptr, "", ""},           {"发送", "发送", ""},         {"接收", "接收", ""},
                {"排序", "排序", ""},         {nullptr, "", ""},           {"Help", "帮助", "帮助主题"},
                {"Exit", "退出", ""}};
    return {{"打印", "打印", ""},         {"预览", "预览", ""},         {"输出", "输出", "输出Excel"},
            {"取数", "取数", "从卡片取数"}, {"增加", "增加", "增加单位"}, {"删除", "删除", "删除单位"},
            {"保存", "保存", ""},           {"日志", "日志", "修改日志"}, {"发送", "发送", ""},
            {"接收", "接收", ""},           {"Exit", "退出", ""}};
}

}  // namespace

StatWindow::StatWindow(const StatTable& table, const QString& name, QWidget* parent)
    : StatSheetFrame(name, table.caption, parent, WindowKeys(!table.cardLines)), table_(table), page_(table)
{
    level_ = RegionLevel(OwnUnitCode);
    // A group caption on the lines needs a fixed column of its own, so the digits start at column
    // 2; without groups they start at column 1.
    firstDigitCol_ = table.lines[0].group.isEmpty() ? 1 : 2;
    const bool situation = !table.cardLines;
    Button("保存")->setEnabled(false);
    const UnitTabs tabs = addUnitTabs(QStringLiteral("本级和附属单位资产"), QStringLiteral("下级单位资产"), 2685);
    ssTab1_ = tabs.tabs;
    cmdSum_ = tabs.sum;
    vfgUnit_ = tabs.units;
    vfgBj_ = tabs.own;
    vfgXj_ = tabs.subordinate;
    lblSheng_ = new QLabel(QStringLiteral("省"), this);
    NameControl(lblSheng_, "LblSheng");
    cboSheng_ = new QComboBox(this);
    NameControl(cboSheng_, "CboSheng");
    lblShi_ = new QLabel(QStringLiteral("市"), this);
    NameControl(lblShi_, "LblShi");
    cboShi_ = new QComboBox(this);
    NameControl(cboShi_, "CboShi");
    cboKey_ = new QComboBox(this);
    NameControl(cboKey_, situation ? "CboJyFs" : "CboZcLb");
    for (QWidget* w : std::initializer_list<QWidget*>{lblSheng_, cboSheng_, lblShi_, cboShi_, cboKey_})
        tabs.lists->addWidget(w);
    tabs.lists->addStretch(1);

    // The signal also comes when the cursor moves within a row. Reloading then would throw away
    // figures just typed for the same unit.
    connect(vfgUnit_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            unitRowChanged();
    });
    vfgBj_->setBeforeEdit([this](int row, int col, bool& cancel) { cancel = BjLocked(row, col); });
    vfgBj_->setKeyPressEdit([this](int, int col, int& key) {
        // Enter goes through untouched so that it can move to the next cell; other keys are
        // replaced by what the number filter returns for 12 integer and 2 decimal places.
        if (key == 13 || col < firstDigitCol_)
            return;
        int integers = 12, decimals = 2;
        key = NumTextKeyPress(vfgBj_->EditText(), key, integers, decimals, vfgBj_->EditSelStart(), vfgBj_->ColFormat(col));
    });
    vfgBj_->setEnterMovesNext(true);
    // Reacts to the user's changes alone: fills by code hold the busy mark, and so does the total
    // that bjTotal writes, which keeps this handler from calling itself.
    connect(vfgBj_, &FlexGrid::CellChanged, this, [this](int row, int) {
        if (busy_)
            return;
        bjTotal(row);
        bjDirty_ = true;
        updateSave();
    });
    vfgXj_->setBeforeEdit([this](int row, int col, bool& cancel) {
        const int cell = col - xjFirstCell();
        cancel = row < vfgXj_->FixedRows() || cell < 0 || !page_.cellEditable(cell);
        // Keeps the text from before the edit, which the after-edit handler passes on to decide
        // whether there is a change to log.
        if (!cancel)
            before_ = vfgXj_->TextMatrix(row, col);
    });
    vfgXj_->setAfterEdit([this](int row, int col) {
        const int r = row - vfgXj_->FixedRows();
        const int cell = col - xjFirstCell();
        page_.setCell(r, cell, vfgXj_->TextMatrix(row, col), before_);
        {
            BusyMark hold(busy_);
            const auto& cells = page_.rows()[r].cells;
            // The edited cell already shows its text, so just the recomputed totals at cells 4, 9,
            // 14 and so on are copied back. The row index is valid because the before-edit handler
            // refuses the fixed rows.
            for (int c = 4; c < cells.size(); c += 5)
                vfgXj_->setTextMatrix(row, xjFirstCell() + c, cells[c]);
        }
        xjDirty_ = xjDirty_ || page_.hasEdits();
        updateSave();
    });
    connect(cmdSum_, &QPushButton::clicked, this, &StatWindow::CmdSum_Click);
    connect(CboYear(), &QComboBox::currentIndexChanged, this, [this] { CboYear_Click(); });
    connect(cboSheng_, &QComboBox::currentIndexChanged, this, [this] { CboSheng_Click(); });
    connect(cboShi_, &QComboBox::currentIndexChanged, this, [this] {
        if (!busy_)
            guard([this] { LoadXj(); });
    });
    connect(cboKey_, &QComboBox::currentIndexChanged, this, [this] {
        if (busy_)
            return;
        guard([this] { LoadXj(); });
        print_.reset();
    });
    connect(ssTab1_, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });

    {
        // The signals are connected by now, so the list is filled under the busy mark and left
        // without a choice until the grids are set up.
        BusyMark hold(busy_);
        cboKey_->addItems(table.keyNames);
        cboKey_->setCurrentIndex(-1);
    }
    // Buttons and pages are hidden, not removed, so looking up a button by key and testing for
    // page 0 or 1 keep working.
    if (!OwnIsTraUnit) {
        for (const char* key : {"增加", "删除", "接收"})
            Button(key)->setVisible(false);
        ssTab1_->setTabVisible(1, false);
        ssTab1_->setTabText(0, QStringLiteral("附属单位资产"));
        cmdSum_->setVisible(false);
    } else if (level_ == 3) {
        ssTab1_->setTabVisible(1, false);
    }
    // The grid layout must exist before the units are loaded, since loading the first unit writes
    // into its cells. The subordinates are read under a guard of their own, so a database fault
    // here does not stop them from loading.
    guard([this] {
        InitGrid();
        LoadUnits();
    });
    {
        BusyMark hold(busy_);
        cboKey_->setCurrentIndex(0);
    }
    guard([this] { LoadXj(); });
    // The first page is already current and sends no change signal, so the button states are set
    // by hand.
    SSTab1_Click(0);
}

// Defined here because deleting the held print object needs the complete ClsCellPrint type.
StatWindow::~StatWindow() = default;

// Lays out both data grids and refills the region lists. It runs at opening and again after
// receiving data, so it clears old spans and list items first.
void StatWindow::InitGrid()
{
    BusyMark hold(busy_);
    // entry grid
    const int cols = firstDigitCol_ + kDigits + 1;
    // Fixed columns, five digits and a total: 8 columns with a group column, 7 without.
    vfgBj_->setCols(cols);
    vfgBj_->setFixedCols(firstDigitCol_);
    vfgBj_->setFixedRows(1);
    vfgBj_->setRows(1 + table_.lines.size());
    vfgBj_->clearSpans();
    if (firstDigitCol_ == 2) {
        vfgBj_->setTextMatrix(0, 0, QStringLiteral("项目"));
        vfgBj_->setColWidth(0, 300);
        vfgBj_->setSpan(0, 0, 1, 2);
    }
    vfgBj_->setTextMatrix(0, firstDigitCol_ - 1, QStringLiteral("项目"));
    vfgBj_->setColWidth(firstDigitCol_ - 1, firstDigitCol_ == 2 ? 2175 : 2370);
    for (int i = 0; i < table_.lines.size(); ++i) {
        if (firstDigitCol_ == 2)
            vfgBj_->setTextMatrix(i + 1, 0, table_.lines[i].group);
        vfgBj_->setTextMatrix(i + 1, firstDigitCol_ - 1, table_.lines[i].caption);
    }
    // Merges the group captions in blocks of one key. This relies on the lines being stored key by
    // key: with 13 stems the blocks are rows 1 to 13 and 14 to 26.
    if (firstDigitCol_ == 2) {
        const int per = int(table_.stems.size());
        for (int k = 0; k < table_.keys.size(); ++k)
            vfgBj_->setSpan(1 + k * per, 0, per, 1);
    }
    // The pass after the last digit is the total column, which is locked at every level. Columns
    // up to the own level are hidden: at level 2, digits 1 and 2 disappear, digit 3 is open, and 4
    // and 5 show but are locked.
    for (int d = 1; d <= kDigits + 1; ++d) {
        const int c = BjCol(d);
        vfgBj_->setTextMatrix(0, c, d <= kDigits ? DigitHeading(d) : QStringLiteral("合计"));
        vfgBj_->setColWidth(c, 1100);
        vfgBj_->setColDataType(c, FlexGrid::flexDTCurrency);
        vfgBj_->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        vfgBj_->setColHidden(c, d <= level_);
        for (int i = 0; i < table_.lines.size(); ++i)
            lockBj(i + 1, c, d > kDigits || !DigitOpen(level_, d));
    }

    // region lists
    cboSheng_->clear();
    cboShi_->clear();
    cboSheng_->addItem(AllItem);
    cboSheng_->addItems(RegionItems(table_, 1));
    cboSheng_->setCurrentIndex(0);
    cboShi_->addItem(AllItem);
    // A level 1 unit has its cities listed at once, from the first two characters of its own code.
    // At level 0 the city list waits until a province is chosen.
    if (level_ == 1)
        cboShi_->addItems(RegionItems(table_, 2, OwnUnitCode.left(2)));
    cboShi_->setCurrentIndex(0);
    const bool province = level_ == 0, city = level_ <= 1;
    lblSheng_->setVisible(province);
    cboSheng_->setVisible(province);
    lblShi_->setVisible(city);
    cboShi_->setVisible(city);

    // subordinates' grid
    const bool twoHeads = table_.stems.size() > 1;
    const int first = xjFirstCell();
    vfgXj_->clearSpans();
    vfgXj_->setCols(first + page_.cellCount());
    vfgXj_->setFixedCols(0);
    vfgXj_->setRows(twoHeads ? 2 : 1);
    vfgXj_->setFixedRows(twoHeads ? 2 : 1);
    // Must have as many entries as xjFirstCell() counts columns before the figures, and the same
    // column meanings as fillXj writes.
    const QStringList lead = twoHeads ? QStringList{QStringLiteral("单位代码"), QStringLiteral("是否汇总"), QStringLiteral("项目")}
                                      : QStringList{QString(), QString(), QStringLiteral("序号"), QStringLiteral("单位")};
    for (int c = 0; c < first; ++c) {
        for (int r = 0; r < vfgXj_->FixedRows(); ++r)
            vfgXj_->setTextMatrix(r, c, lead[c]);
        vfgXj_->setColWidth(c, twoHeads ? (c == 2 ? 1500 : 1200) : (c == 2 ? 600 : c == 3 ? 2000 : 1300));
        if (twoHeads)
            vfgXj_->setSpan(0, c, 2, 1);
    }
    // Code and summary mark are kept in the grid but hidden; deleting a subordinate reads the code
    // from column 0.
    vfgXj_->setColHidden(0, true);
    vfgXj_->setColHidden(1, true);
    for (int cell = 0; cell < page_.cellCount(); ++cell) {
        const int c = first + cell;
        const QString heading = SubordinatesPage::isTotalCell(cell) ? TotalHeading
                                                                    : DigitHeading(SubordinatesPage::digitOf(cell));
        if (twoHeads) {
            vfgXj_->setTextMatrix(0, c, table_.stemCaptions[cell / 5]);
            vfgXj_->setTextMatrix(1, c, heading);
            // Stretches the stem's caption over its four digits and the total, starting at cells
            // 0, 5, 10 and so on.
            if (cell % 5 == 0)
                vfgXj_->setSpan(0, c, 1, 5);
        } else {
            vfgXj_->setTextMatrix(0, c, heading);
        }
        vfgXj_->setColWidth(c, twoHeads ? 1200 : 1300);
        vfgXj_->setColDataType(c, FlexGrid::flexDTDouble);
        vfgXj_->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        const int d = SubordinatesPage::digitOf(cell);
        // A total has digit 0 and stays visible. At level 1 digit 2 is hidden, while 3, 4 and 5
        // are shown.
        vfgXj_->setColHidden(c, d != 0 && d <= level_ + 1);
    }
}

// The background colour is the lock itself, not just its display: BjLocked reads it back. A
// missing cell item is therefore created first, and unlocking puts back the default brush.
void StatWindow::lockBj(int row, int col, bool locked)
{
    QTableWidgetItem* it = vfgBj_->item(row, col);
    if (!it) {
        vfgBj_->setTextMatrix(row, col, QString());
        it = vfgBj_->item(row, col);
    }
    if (it)
        it->setBackground(locked ? QBrush(LockColor) : QBrush());
}

bool StatWindow::BjLocked(int row, int col) const
{
    const QTableWidgetItem* it = vfgBj_->item(row, col);
    // The heading row and fixed columns are locked whatever their colour. Painting any other cell
    // in LockColor would lock it as well.
    return row < 1 || col < firstDigitCol_ || (it && it->background().color() == LockColor &&
                                                 it->background().style() != Qt::NoBrush);
}

void StatWindow::LoadUnits()
{
    const QList<UnitLine> lines = LoadUnitLines(table_);
    {
        BusyMark hold(busy_);
        vfgUnit_->setRows(1 + lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            vfgUnit_->setTextMatrix(i + 1, 0, lines[i].code);
            vfgUnit_->setTextMatrix(i + 1, 1, lines[i].name);
            vfgUnit_->setTextMatrix(i + 1, 2, lines[i].ifSum);
        }
        // With no units the cursor goes to the heading row, which CurrentUnit reports as no unit,
        // so the entry grid is emptied.
        vfgUnit_->setCurrentCell(lines.isEmpty() ? 0 : 1, 0);
    }
    // Called directly because the busy mark suppressed the signal, and because no signal would
    // come if the row number stayed the same.
    unitRowChanged();
}

std::optional<UnitLine> StatWindow::CurrentUnit() const
{
    const int r = vfgUnit_->currentRow();
    if (r < 1 || r >= vfgUnit_->Rows())
        return std::nullopt;
    return UnitLine{vfgUnit_->TextMatrix(r, 0), vfgUnit_->TextMatrix(r, 1), vfgUnit_->TextMatrix(r, 2)};
}

void StatWindow::unitRowChanged()
{
    if (busy_)
        return;
    const auto unit = CurrentUnit();
    guard([&] { LoadBj(unit ? unit->code : QString()); });
}

// Puts the old brush back after writing the text, since losing it would unlock a locked cell.
void StatWindow::setBjCell(int row, int col, const QString& text)
{
    QTableWidgetItem* it = vfgBj_->item(row, col);
    const QBrush keep = it ? it->background() : QBrush();
    vfgBj_->setTextMatrix(row, col, text);
    if (QTableWidgetItem* now = vfgBj_->item(row, col))
        now->setBackground(keep);
}

void StatWindow::bjTotal(int row)
{
    Money sum;
    // Adds all five digits, including those in hidden columns, so the total can exceed the sum of
    // the figures on screen.
    for (int d = 1; d <= kDigits; ++d)
        sum += CellValue(vfgBj_->TextMatrix(row, BjCol(d)));
    BusyMark hold(busy_);
    setBjCell(row, BjCol(kDigits + 1), FigureText(sum));
}

void StatWindow::LoadBj(const QString& unitCode)
{
    {
        BusyMark hold(busy_);
        // Blanks the cells first so that nothing of the previous unit remains when there is no
        // unit or the reading fails.
        for (int i = 0; i < table_.lines.size(); ++i)
            for (int d = 1; d <= kDigits + 1; ++d)
                setBjCell(i + 1, BjCol(d), QString());
        if (!unitCode.isEmpty()) {
            const auto unit = CurrentUnit();
            const QString ifSum = unit ? unit->ifSum : QStringLiteral("0");
            const EntrySheet sheet = LoadEntry(table_, Year(), unitCode, ifSum);
            for (int i = 0; i < table_.lines.size(); ++i) {
                // A figure that is not present is shown as an empty cell, to tell it from a stored
                // zero.
                for (int d = 1; d <= kDigits; ++d)
                    setBjCell(i + 1, BjCol(d), sheet.present[i][d - 1] ? FigureText(sheet.values[i][d - 1]) : QString());
                bjTotal(i + 1);
            }
            const bool ownFigures = unitCode == OwnUnitCode && ifSum == u"0";
            if (table_.cardLines)
                for (int i = 1; i < table_.lines.size(); ++i)
                    for (int d = 1; d <= level_ + 1; ++d)
                        lockBj(i + 1, BjCol(d), !EntryCellOpen(table_, level_, i, d, ownFigures));
        }
    }
    // Reached when the sheet was read without an error; the grid then matches the stored figures
    // and there is nothing to save.
    bjDirty_ = false;
    updateSave();
}

// Takes the five digits from the cells, hidden columns included, so figures the user cannot see
// are handed back for saving too. The total is left out because it is derived.
QList<Figures> StatWindow::bjValues() const
{
    QList<Figures> v;
    for (int i = 0; i < table_.lines.size(); ++i) {
        Figures f{};
        for (int d = 1; d <= kDigits; ++d)
            f[d - 1] = CellValue(vfgBj_->TextMatrix(i + 1, BjCol(d)));
        v.push_back(f);
    }
    return v;
}

bool StatWindow::CheckBj()
{
    const auto fault = CheckEntry(table_, bjValues());
    if (!fault)
        return true;
    MsgBox(fault->message, vbOKOnly, Notice);
    // Puts the cursor on the cell at fault so the user can correct it straight away.
    vfgBj_->setCurrentCell(BjRow(fault->line), BjCol(fault->digit));
    return false;
}

// Asks for the write right and leaves the work to saveBjGrid. Save calls the inner routine
// directly because it has already asked once for both pages.
void StatWindow::SaveBj()
{
    if (WriteRight())
        saveBjGrid();
}

void StatWindow::SaveXj()
{
    if (WriteRight())
        saveXjGrid();
}

void StatWindow::saveBjGrid()
{
    const auto unit = CurrentUnit();
    if (!unit)
        return;
    // Ends an open cell editor first, so that text still being typed is part of the check and of
    // the saved figures.
    vfgBj_->FinishEditing();
    if (!CheckBj())
        return;
    // A refused check or a database fault leaves bjDirty_ as it was, which Save uses to see that
    // the figures were not stored.
    if (guard([&] { SaveEntry(table_, Year(), *unit, bjValues()); })) {
        bjDirty_ = false;
        updateSave();
    }
}

void StatWindow::LoadXj()
{
    // Before a key is chosen the index is -1, which is raised to 0 so that the first key is read.
    // Loading drops corrections not yet saved, which is why the dirty flag is cleared below.
    page_.load(ChosenRegion(cboSheng_->currentText(), cboShi_->currentText()), std::max(0, cboKey_->currentIndex()),
               Year());
    fillXj();
    xjDirty_ = false;
    updateSave();
}

void StatWindow::fillXj()
{
    BusyMark hold(busy_);
    const int fixed = vfgXj_->FixedRows();
    vfgXj_->setRows(fixed + page_.rows().size());
    const bool twoHeads = table_.stems.size() > 1;
    const int regionLevel = RegionLevel(ChosenRegion(cboSheng_->currentText(), cboShi_->currentText()));
    for (int i = 0; i < page_.rows().size(); ++i) {
        const auto& r = page_.rows()[i];
        const int row = fixed + i;
        vfgXj_->setTextMatrix(row, 0, r.code);
        vfgXj_->setTextMatrix(row, 1, r.ifSum);
        if (twoHeads) {
            vfgXj_->setTextMatrix(row, 2, r.name);
        } else {
            // With a single stem, column 2 is a running number from 1 and the name moves to column
            // 3.
            vfgXj_->setTextMatrix(row, 2, QString::number(i + 1));
            vfgXj_->setTextMatrix(row, 3, r.name);
        }
        for (int c = 0; c < r.cells.size(); ++c)
            vfgXj_->setTextMatrix(row, xjFirstCell() + c, r.cells[c]);
    }
    if (twoHeads)   // the situation page shows the levels below the chosen region
        for (int cell = 0; cell < page_.cellCount(); ++cell) {
            // Each column is set to hidden or shown on every fill, so going back to a wider region
            // brings its digits back. For a region of level 1, digit 2 is hidden and 3 to 5
            // remain.
            const int d = SubordinatesPage::digitOf(cell);
            vfgXj_->setColHidden(xjFirstCell() + cell, d != 0 && d <= regionLevel + 1);
        }
}

void StatWindow::saveXjGrid()
{
    vfgXj_->FinishEditing();
    if (guard([this] { page_.save(); })) {
        xjDirty_ = false;
        updateSave();
    }
}

void StatWindow::Save()
{
    if (!WriteRight())
        return;
    // Both editors are ended before the flags are tested, because finishing an edit can itself set
    // one.
    vfgBj_->FinishEditing();
    vfgXj_->FinishEditing();
    // The page in view is saved even without changes, the other just when dirty. If the entry
    // figures are still dirty afterwards, their saving was refused or failed, and the
    // subordinates' page is left unsaved too.
    if (bjDirty_ || ssTab1_->currentIndex() == 0) {
        saveBjGrid();
        if (bjDirty_)
            return;
    }
    if (xjDirty_ || ssTab1_->currentIndex() == 1)
        saveXjGrid();
}

void StatWindow::updateSave()
{
    if (QAction* a = Button("保存"))
        a->setEnabled(bjDirty_ || xjDirty_);
}

void StatWindow::AddUnit()
{
    if (!WriteRight() || ssTab1_->currentIndex() != 0)
        return;
    codeselfrm& picker = codeselfrm::Instance();
    picker.CheckType = QStringLiteral("单位");
    picker.curitem.clear();
    // Hands the picker the query for the units on offer; the choice comes back in the shared
    // PickedCode and PickedName.
    picker.totalsql = AddUnitPickerSql(table_);
    ShowModal(&picker);
    if (PickedCode.isEmpty())
        return;
    // The unit is added to the grid alone, with mark 0 for own figures; nothing is written to the
    // database until the sheet is saved. The explicit call at the end loads its figures, as the
    // busy mark held back the row signal.
    const int row = vfgUnit_->Rows();
    {
        BusyMark hold(busy_);
        vfgUnit_->setRows(row + 1);
        vfgUnit_->setTextMatrix(row, 0, PickedCode);
        vfgUnit_->setTextMatrix(row, 1, StripStarMark(PickedName));
        vfgUnit_->setTextMatrix(row, 2, QStringLiteral("0"));
        vfgUnit_->setCurrentCell(row, 0);
    }
    unitRowChanged();
}

void StatWindow::DelUnit()
{
    if (!WriteRight())
        return;
    if (ssTab1_->currentIndex() == 0) {
        const auto unit = CurrentUnit();
        if (!unit || MsgBox(QStringLiteral("确认删除该单位吗？"), vbYesNo + vbQuestion, Notice) != vbYes)
            return;
        // Deletes just the chosen line, own or summary as its mark says. The grid row goes after
        // the database has succeeded, so a fault leaves the two in agreement.
        if (!guard([&] { DeleteUnitRows(table_, Year(), unit->code, unit->ifSum); }))
            return;
        {
            BusyMark hold(busy_);
            vfgUnit_->RemoveItem(vfgUnit_->currentRow());
        }
        // Removing the row moved the cursor under the busy mark, so the sheet of the unit now
        // current is loaded here.
        unitRowChanged();
    } else if (ssTab1_->currentIndex() == 1) {
        const int row = vfgXj_->currentRow();
        if (row < vfgXj_->FixedRows() || row >= vfgXj_->Rows())
            return;
        if (MsgBox(QStringLiteral("确认删除该单位吗？"), vbYesNo + vbQuestion, Notice) != vbYes)
            return;
        const QString code = vfgXj_->TextMatrix(row, 0);
        // The unit's own and summary lines both go, so the page is read again.
        guard([&] {
            DeleteUnitRows(table_, Year(), code, std::nullopt);
            LoadXj();
        });
    }
}

void StatWindow::CmdSum_Click()
{
    if (!WriteRight())
        return;
    bool done = false;
    // A false result from guard means a fault, whereas done staying false means the user declined
    // to overwrite. The units are read again just after a completed sum, which may have added a
    // summary line.
    if (!guard([&] {
            done = SumUnitTree(table_, Year(), [] { return MsgBox(OverwriteQuestion, vbYesNo + vbQuestion, Notice) == vbYes; });
        }))
        return;
    if (done)
        guard([this] { LoadUnits(); });
}

void StatWindow::GetCard()
{
    if (!WriteRight())
        return;
    const auto unit = CurrentUnit();
    // The cards supply the own unit's own figures, so neither another unit's line nor the summary
    // line may take them.
    if (!unit || unit->code != OwnUnitCode || unit->ifSum != u"0") {
        MsgBox(QStringLiteral("不是本单位不能取数"), vbOKOnly, QStringLiteral("提示信息！"));
        return;
    }
    QStringList figures;
    if (!guard([&] { figures = CardFigures(); }))
        return;
    // The figures go into the column of the own digit, line by line in the order of the table's
    // lines: at level 0 that is digit 1. The shorter of the two lists ends the loop.
    const int c = BjCol(level_ + 1);
    for (int i = 0; i < figures.size() && i < table_.lines.size(); ++i) {
        {
            BusyMark hold(busy_);
            setBjCell(i + 1, c, figures[i]);
        }
        bjTotal(i + 1);
    }
    // The fill ran under the busy mark, so the change handler did not set the flag. Nothing is
    // stored until the user saves.
    bjDirty_ = true;
    updateSave();
}

// Makes a fresh print object for the subordinates' grid. For the card-fed table the file name
// contains the chosen key and the title contains year and key, which is why a change of either
// drops the object; the other table uses neither. The settings are made before OpenCell.
void StatWindow::renewPrint()
{
    print_ = std::make_unique<ClsCellPrint>();
    const QString key = table_.cardLines ? cboKey_->currentText() : QString();
    print_->setCellFileName(CurCopyId + key + table_.caption + QStringLiteral(".cll"));
    print_->setColBodyTitle1(vfgXj_);
    print_->setToTalType(0);
    print_->setCellTitle(table_.cardLines ? Year() + QStringLiteral("年度") + key + QStringLiteral("情况表") : table_.caption);
    print_->setCellHead(QStringLiteral("制表日期："));
    print_->setCellTaile(QStringLiteral("制表人："));
    print_->CellMode = 1;
    print_->OpenCell();
}

void StatWindow::Print(int kind)
{
    // The object is kept between calls and built anew after it was dropped.
    if (!print_)
        renewPrint();
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    switch (kind) {
    case 0: print_->PrintCell(date, vfgXj_, CurUserName); break;
    case 1: print_->PrintPreview(date, vfgXj_, CurUserName); break;
    case 2: print_->ExportExcelDlg(date, vfgXj_, CurUserName); break;
    case 3: print_->printset(); break;
    default: break;
    }
}

void StatWindow::ShowLog()
{
    FrmTjEditLog::StarWin(page_.logPath());
}

void StatWindow::Send()
{
    guard([this] { DoSend(Year()); });
}

void StatWindow::Receive()
{
    // The reload has its own guard, so the window is refreshed even when receiving ends with a
    // database fault.
    guard([] { ReceiveStats(); });
    guard([this] {
        InitGrid();
        LoadUnits();
        LoadXj();
    });
}

void StatWindow::Toolbar1_ButtonClick(const QString& key)
{
    if (key == u"取数")
        GetCard();
    else if (key == u"增加")
        AddUnit();
    else if (key == u"删除")
        DelUnit();
    else if (key == u"保存")
        Save();
    else if (key == u"日志")
        ShowLog();
    else if (key == u"发送")
        Send();
    else if (key == u"接收")
        Receive();
    else
        StatSheetFrame::Toolbar1_ButtonClick(key);
}

void StatWindow::SSTab1_Click(int tab)
{
    // Printing works on the subordinates' grid, so these buttons are live on that page alone. The
    // null test is needed because the classification table's toolbar has no 设置.
    for (const char* key : {"打印", "预览", "设置", "输出"})
        if (QAction* a = Button(key))
            a->setEnabled(tab == 1);
    if (QAction* a = Button("增加"))
        a->setEnabled(tab != 1);
}

void StatWindow::CboSheng_Click()
{
    if (busy_)
        return;
    {
        // Refilling the city list would fire its own handler and read the page in between; under
        // the busy mark the page is read once, after both lists are settled.
        BusyMark hold(busy_);
        cboShi_->clear();
        cboShi_->addItem(AllItem);
        if (cboSheng_->currentText() != AllItem)
            cboShi_->addItems(RegionItems(table_, 2, CodeOfItem(cboSheng_->currentText()).left(2)));
        cboShi_->setCurrentIndex(0);
    }
    guard([this] { LoadXj(); });
}

void StatWindow::CboYear_Click()
{
    if (busy_)
        return;
    // The year applies to both pages. They are loaded under separate guards, so a fault in one
    // does not keep the other from loading.
    unitRowChanged();
    guard([this] { LoadXj(); });
    // The year is part of the printed title for this kind of table alone; the other's print object
    // can stay.
    if (table_.cardLines)
        print_.reset();
}

}  // namespace zcgl
