/*
 * Shows and maintains stored yearly unit figures in two grids. A row picked in the unit list
 * drives the first grid through unitRowChanged, a region picked in the province, city and county
 * lists drives the second through LoadXjFsDw, and both end in LoadFsDwGrid. Picking a province or
 * city refills the lists below it before the figures load. Fills from code hold busy_, and the
 * handlers of the lists, the year and the rows return while it is set, so a method that fills a
 * list has to start the load itself afterwards. Deleting and summing go ahead only with the write
 * right.
 */
#include "stats/FrmTjFsDwHzb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "stats/FrmTjZcQk.h"
#include "stats/FsDwGrid.h"
#include "stats/StatExchange.h"
#include "stats/StatGuard.h"
#include "stats/StatSum.h"

namespace zcgl {

using namespace stats;

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString Table = QStringLiteral("TjFsDw");

}  // namespace

namespace {

// The first text of each entry is the key that Toolbar1_ButtonClick compares, so a change here
// must be made there too.
const std::vector<StatSheetFrame::ToolKey> Keys{
    {"打印", "打印", ""},       {"预览", "预览", ""},         {"设置", "设置", ""},     {"输出", "输出", "输出Excel"},
    {"增加", "增加", "增加单位"}, {"删除", "删除", "删除单位"}, {"保存", "保存", "保存"}, {"日志", "日志", "修改日志"},
    {"发送", "发送", "发送"},     {"接收", "接收", "接收"},     {"排序", "排序", ""},     {"Help", "帮助", "帮助主题"},
    {"Exit", "退出", "退出"}};

}  // namespace

FrmTjFsDwHzb::FrmTjFsDwHzb(QWidget* parent)
    : StatSheetFrame(QStringLiteral("FrmTjFsDwHzb"), QStringLiteral("附属单位汇总表"), parent, Keys)
{
    // The function number current at construction is kept, because writeRight needs it long after
    // the window was opened.
    funId_ = CurFunId;
    level_ = RegionLevel(OwnUnitCode);
    const UnitTabs tabs = addUnitTabs(QStringLiteral("本级附属单位"), QStringLiteral("下级附属单位"), 3700);
    ssTab1_ = tabs.tabs;
    cmdSum_ = tabs.sum;
    vfgUnit_ = tabs.units;
    vfgBj_ = tabs.own;
    vfgXj_ = tabs.subordinate;
    const auto labelled = [&](QLabel*& label, QComboBox*& combo, const QString& caption, const char* lname,
                              const char* cname) {
        label = new QLabel(caption, this);
        NameControl(label, lname);
        combo = new QComboBox(this);
        NameControl(combo, cname);
        combo->setMinimumContentsLength(14);
        tabs.lists->addWidget(label);
        tabs.lists->addWidget(combo);
    };
    labelled(lblSheng_, cboSheng_, QStringLiteral("省"), "LblSheng", "CboSheng");
    labelled(lblShi_, cboShi_, QStringLiteral("市"), "LblShi", "CboShi");
    labelled(lblXian_, cboXian_, QStringLiteral("县"), "LblXian", "CboXian");
    chkIfSum_ = new QCheckBox(QStringLiteral("汇总单位"), this);
    NameControl(chkIfSum_, "ChkIfSum");
    tabs.lists->addWidget(chkIfSum_);
    tabs.lists->addStretch(1);
    for (FlexGrid* g : {vfgBj_, vfgXj_})
        g->setEditable(false);

    // The signal also comes when only the column changes; comparing the rows avoids reloading the
    // same unit's figures.
    connect(vfgUnit_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            unitRowChanged();
    });
    connect(cmdSum_, &QPushButton::clicked, this, &FrmTjFsDwHzb::CmdSum_Click);
    connect(CboYear(), &QComboBox::currentIndexChanged, this, [this] { CboYear_Click(); });
    connect(cboSheng_, &QComboBox::currentIndexChanged, this, [this] { CboSheng_Click(); });
    connect(cboShi_, &QComboBox::currentIndexChanged, this, [this] { CboShi_Click(); });
    connect(cboXian_, &QComboBox::currentIndexChanged, this, [this] { CboXian_Click(); });
    connect(chkIfSum_, &QCheckBox::clicked, this, [this] { ChkIfSum_Click(); });

    guard([this] {
        InitFsDwGrid();
        LoadFsDwUnits();
    });
}

bool FrmTjFsDwHzb::writeRight()
{
    return HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true);
}

void FrmTjFsDwHzb::ADDComboUnit(const QString& V_id, QComboBox* V_ComboBox, const QString& V_Col_id,
                                const QString& V_Col_mc, const QString& V_table, const QString& V_Where, bool sfqsz,
                                bool IsAddNull, bool NameFlag)
{
    // Clearing a list and adding its first item both change the current index. Without the mark,
    // each refill would run the click handlers on a half-filled list.
    BusyMark hold(busy_);
    V_ComboBox->clear();
    if (IsAddNull)
        V_ComboBox->addItem(QString());
    const QString where = V_Where.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + V_Where;
    const auto rows = DataConn->ColumnTexts(
        QStringLiteral("SELECT distinct %1,%2 FROM %3%4 ORDER BY %1").arg(V_Col_id, V_Col_mc, V_table, where), {0, 1});
    const QString mark = chkIfSum_->isChecked() ? QStringLiteral("（汇总）") : QString();
    // The index is taken from the list after the item is added, so a leading blank counts: the
    // first unit then has index 1. If V_id is not found, sfqsz falls back to index 0.
    int remembered = -1;
    for (const QStringList& r : rows) {
        V_ComboBox->addItem(NameFlag ? r[0] + u' ' + (r[1] + mark).trimmed() : r[1].trimmed());
        if (r[0].trimmed() == V_id.trimmed())
            remembered = V_ComboBox->count() - 1;
    }
    if (sfqsz && V_ComboBox->count() > 0)
        V_ComboBox->setCurrentIndex(remembered >= 0 ? remembered : 0);
}

void FrmTjFsDwHzb::fillRegion(QComboBox* combo, int unitLevel, const QString& prefix)
{
    // The leading blank item is what the list rests on after a refill, so no region of this level
    // counts as chosen until the user picks one.
    ADDComboUnit(QString(), combo, QStringLiteral("UnitCode"), QStringLiteral("UnitName"), Table,
                 FsDwRegionClause(unitLevel, prefix), false, true, true);
    BusyMark hold(busy_);
    combo->setCurrentIndex(0);
}

void FrmTjFsDwHzb::InitFsDwGrid()
{
    {
        BusyMark hold(busy_);
        InitFsDwFrame(vfgBj_, 2000);
        InitFsDwFrame(vfgXj_, 2000);
    }
    // A list is shown only for levels below the own unit: level 0 sees all three, level 1 city and
    // county, level 2 the county alone.
    lblSheng_->setVisible(level_ == 0);
    cboSheng_->setVisible(level_ == 0);
    lblShi_->setVisible(level_ <= 1);
    cboShi_->setVisible(level_ <= 1);
    RefillFsDwRegions();
}

void FrmTjFsDwHzb::RefillFsDwRegions()
{
    // Only the topmost list the own unit may use is filled here; the lower ones follow from
    // CboSheng_Click and CboShi_Click. At level 1 that is the city list, limited to the first two
    // characters of the own code. From level 3 on there is nothing subordinate, so the second tab
    // is hidden.
    ssTab1_->setTabVisible(1, level_ < 3);
    if (level_ == 0)
        fillRegion(cboSheng_, 1, QString());
    else if (level_ == 1)
        fillRegion(cboShi_, 2, OwnUnitCode.left(2));
    else if (level_ == 2)
        fillRegion(cboXian_, 3, OwnUnitCode.left(4));
}

void FrmTjFsDwHzb::BuildFsDwData()
{
    stats::BuildFsDwData(Year());
}

void FrmTjFsDwHzb::LoadFsDwGrid(FlexGrid* grid, const QString& unitCode, int ifSum)
{
    // Only the own unit's plain rows are rebuilt, and before they are read, so the grid shows the
    // fresh figures. Summaries and other units' rows are read as stored.
    if (unitCode == OwnUnitCode && ifSum == 0)
        BuildFsDwData();
    const auto columns = LoadFsDwColumns(unitCode, QString::number(ifSum), Year());
    BusyMark hold(busy_);
    ShowFsDwColumns(grid, columns, 1600);
}

QString FrmTjFsDwHzb::chosenRegion() const
{
    // The narrowest choice wins: county before city before province. An empty result means nothing
    // is chosen, and both callers then do nothing.
    for (const QComboBox* c : {cboXian_, cboShi_, cboSheng_}) {
        const QString code = CodeOfItem(c->currentText()).trimmed();
        if (!code.isEmpty())
            return code;
    }
    return QString();
}

void FrmTjFsDwHzb::LoadXjFsDw()
{
    const QString code = chosenRegion();
    if (!code.isEmpty())
        LoadFsDwGrid(vfgXj_, code, chkIfSum_->isChecked() ? 1 : 0);
}

void FrmTjFsDwHzb::LoadFsDwUnits()
{
    const QList<UnitLine> lines = FsDwUnitLines();
    {
        // Resizing the list and setting the current cell can raise currentCellChanged. The block
        // must end before unitRowChanged is called below, which would otherwise return at its
        // busy_ check and load nothing.
        BusyMark hold(busy_);
        vfgUnit_->setRows(1 + lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            vfgUnit_->setTextMatrix(i + 1, 0, lines[i].code);
            vfgUnit_->setTextMatrix(i + 1, 1, lines[i].name);
            vfgUnit_->setTextMatrix(i + 1, 2, lines[i].ifSum);
        }
        // Row 0 holds the headings, so an empty list parks there and unitRowChanged rejects it.
        vfgUnit_->setCurrentCell(lines.isEmpty() ? 0 : 1, 0);
    }
    unitRowChanged();
}

void FrmTjFsDwHzb::unitRowChanged()
{
    if (busy_)
        return;
    const int r = vfgUnit_->currentRow();
    if (r < 1 || r >= vfgUnit_->Rows())
        return;
    // Column 0 of the row holds the unit code and column 2 the summary flag, as LoadFsDwUnits
    // wrote them; together they name the set of rows to load.
    guard([&] { LoadFsDwGrid(vfgBj_, vfgUnit_->TextMatrix(r, 0), vfgUnit_->TextMatrix(r, 2).toInt()); });
}

void FrmTjFsDwHzb::DelFsDwUnit()
{
    QString code;
    // The visible tab decides what is deleted: the current row of the unit list, or the region
    // chosen in the lists. The code is fixed before the right check and the question, and a
    // missing choice ends the call without either.
    const bool listed = ssTab1_->currentIndex() == 0;
    if (listed) {
        const int r = vfgUnit_->currentRow();
        if (r < 1 || r >= vfgUnit_->Rows())
            return;
        code = vfgUnit_->TextMatrix(r, 0);
    } else {
        code = chosenRegion();
        if (code.isEmpty())
            return;
    }
    if (!writeRight())
        return;
    if (MsgBox(QStringLiteral("确认删除该单位吗？"), vbYesNo + vbQuestion, Notice) != vbYes)
        return;
    if (!guard([&] { DeleteUnitRows(FsDwTable(), Year(), code, std::nullopt); }))
        return;
    if (listed) {
        BusyMark hold(busy_);
        vfgUnit_->RemoveItem(vfgUnit_->currentRow());
    } else {
        guard([this] { InitFsDwGrid(); });
    }
}

void FrmTjFsDwHzb::CmdSum_Click()
{
    if (!writeRight())
        return;
    // Two results are kept apart: guard tells whether the work failed, done whether SumUnitTree
    // reported it carried out. The unit list is reloaded only when both are good, since the run
    // may have changed which units have rows.
    bool done = false;
    if (!guard([&] {
            done = SumUnitTree(FsDwTable(), Year(),
                               [] { return MsgBox(OverwriteQuestion, vbYesNo + vbQuestion, Notice) == vbYes; });
        }))
        return;
    if (done)
        guard([this] { LoadFsDwUnits(); });
}

void FrmTjFsDwHzb::PrintFsDwHzb(int mode)
{
    // The grid of the tab in front is printed, under the same title for both.
    const FlexGrid& g = ssTab1_->currentIndex() == 1 ? *vfgXj_ : *vfgBj_;
    guard([&] { PrintFsDwTemplate(mode, g, Year() + QStringLiteral("年度附属单位资产汇总表"), true); });
}

void FrmTjFsDwHzb::DoSend()
{
    FrmTjZcQk::DoSend(Year());
}

void FrmTjFsDwHzb::DoRecive()
{
    guard([] { ReceiveStats(); });
    // Receiving and refreshing are guarded separately, so the lists and grids are reloaded
    // whatever the first step returned. The regions come first, because LoadXjFsDw reads its unit
    // from those lists.
    guard([this] {
        RefillFsDwRegions();
        LoadFsDwUnits();
        LoadXjFsDw();
    });
}

void FrmTjFsDwHzb::Toolbar1_ButtonClick(const QString& key)
{
    if (key == u"删除")
        DelFsDwUnit();
    else if (key == u"发送")
        DoSend();
    else if (key == u"接收")
        DoRecive();
    else
        StatSheetFrame::Toolbar1_ButtonClick(key);
}

void FrmTjFsDwHzb::CboSheng_Click()
{
    if (busy_)
        return;
    const QString code = CodeOfItem(cboSheng_->currentText()).trimmed();
    const QString p = code.left(2);
    guard([&] {
        // A municipality has no city level here: the city list keeps just a blank, and the
        // counties are found by the two-character province prefix.
        if (!code.isEmpty() && IsMunicipality(code)) {
            BusyMark hold(busy_);
            cboShi_->clear();
            cboShi_->addItem(QString());
        } else {
            fillRegion(cboShi_, 2, p);
        }
        // Until a city is picked, the counties of the whole province are offered.
        fillRegion(cboXian_, 3, p);
        {
            BusyMark hold(busy_);
            cboShi_->setCurrentIndex(0);
        }
        // This must come after both refills. City and county are then blank, so chosenRegion
        // yields the province just picked and not an earlier city.
        LoadXjFsDw();
    });
}

void FrmTjFsDwHzb::CboShi_Click()
{
    if (busy_)
        return;
    const QString city = CodeOfItem(cboShi_->currentText()).trimmed();
    const QString province = CodeOfItem(cboSheng_->currentText()).trimmed();
    // The prefix comes from the narrowest choice: a city code beginning 3201 gives 3201, otherwise
    // a province beginning 32 gives 32, otherwise the own unit's first two characters are used.
    // The last case serves a level 1 unit, whose province list is hidden and empty.
    const QString p = !city.isEmpty() ? city.left(4) : !province.isEmpty() ? province.left(2) : OwnUnitCode.left(2);
    guard([&] {
        fillRegion(cboXian_, 3, p);
        LoadXjFsDw();
    });
}

void FrmTjFsDwHzb::CboXian_Click()
{
    if (!busy_)
        guard([this] { LoadXjFsDw(); });
}

void FrmTjFsDwHzb::CboYear_Click()
{
    if (busy_)
        return;
    // The unit list does not depend on the year, so it stays and only the figures of the current
    // row and the chosen region are read again.
    unitRowChanged();
    guard([this] { LoadXjFsDw(); });
}

void FrmTjFsDwHzb::ChkIfSum_Click()
{
    // The item texts carry the summary mark only while the box is checked, so the list has to be
    // rebuilt for its names to match.
    guard([this] { RefillFsDwRegions(); });
}

}  // namespace zcgl
