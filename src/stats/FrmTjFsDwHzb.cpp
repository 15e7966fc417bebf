#include "stats/FrmTjFsDwHzb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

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
#include "shell/UsageLog.h"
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

using Busy = BusyMark;

}  // namespace

FrmTjFsDwHzb::FrmTjFsDwHzb(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTjFsDwHzb"));
    setWindowTitle(QStringLiteral("附属单位汇总表"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    funId_ = CurFunId;
    level_ = RegionLevel(OwnUnitCode);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout;
    toolbar_ = new QToolBar(this);
    NameControl(toolbar_, "Toolbar1");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    top->addWidget(toolbar_, 1);
    auto* frame1 = new QWidget(this);
    NameControl(frame1, "Frame1");
    auto* yearRow = new QHBoxLayout(frame1);
    auto* label1 = new QLabel(QStringLiteral("年度"), frame1);
    NameControl(label1, "Label1");
    cboYear_ = new QComboBox(frame1);
    NameControl(cboYear_, "CboYear");
    yearRow->addWidget(label1);
    yearRow->addWidget(cboYear_);
    top->addWidget(frame1);
    layout->addLayout(top);
    const auto onKey = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    const struct {
        const char* key;
        const char* caption;
        const char* tip;
    } buttons[] = {{"打印", "打印", ""},        {"预览", "预览", ""},         {"设置", "设置", ""},
                   {"输出", "输出", "输出Excel"}, {"增加", "增加", "增加单位"}, {"删除", "删除", "删除单位"},
                   {"保存", "保存", "保存"},     {"日志", "日志", "修改日志"}, {"发送", "发送", "发送"},
                   {"接收", "接收", "接收"},     {"排序", "排序", ""},         {"Help", "帮助", "帮助主题"},
                   {"Exit", "退出", "退出"}};
    for (const auto& b : buttons)
        AddKeyButton(toolbar_, QString::fromUtf8(b.key), QString::fromUtf8(b.caption), QString::fromUtf8(b.tip), onKey);

    ssTab1_ = new QTabWidget(this);
    NameControl(ssTab1_, "SSTab1");
    layout->addWidget(ssTab1_, 1);
    auto* page0 = new QWidget;
    auto* p0 = new QVBoxLayout(page0);
    cmdSum_ = new QPushButton(QStringLiteral("汇总"), page0);
    NameControl(cmdSum_, "CmdSum");
    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(cmdSum_);
    sumRow->addStretch(1);
    p0->addLayout(sumRow);
    auto* grids = new QHBoxLayout;
    vfgUnit_ = new FlexGrid(page0);
    NameControl(vfgUnit_, "VfgUnit");
    vfgBj_ = new FlexGrid(page0);
    NameControl(vfgBj_, "VfgBj");
    grids->addWidget(vfgUnit_, 0);
    grids->addWidget(vfgBj_, 1);
    p0->addLayout(grids, 1);
    ssTab1_->addTab(page0, QStringLiteral("本级附属单位"));

    auto* page1 = new QWidget;
    auto* p1 = new QVBoxLayout(page1);
    auto* lists = new QHBoxLayout;
    const auto labelled = [&](QLabel*& label, QComboBox*& combo, const QString& caption, const char* lname,
                              const char* cname) {
        label = new QLabel(caption, page1);
        NameControl(label, lname);
        combo = new QComboBox(page1);
        NameControl(combo, cname);
        combo->setMinimumContentsLength(14);
        lists->addWidget(label);
        lists->addWidget(combo);
    };
    labelled(lblSheng_, cboSheng_, QStringLiteral("省"), "LblSheng", "CboSheng");
    labelled(lblShi_, cboShi_, QStringLiteral("市"), "LblShi", "CboShi");
    labelled(lblXian_, cboXian_, QStringLiteral("县"), "LblXian", "CboXian");
    chkIfSum_ = new QCheckBox(QStringLiteral("汇总单位"), page1);
    NameControl(chkIfSum_, "ChkIfSum");
    lists->addWidget(chkIfSum_);
    lists->addStretch(1);
    p1->addLayout(lists);
    vfgXj_ = new FlexGrid(page1);
    NameControl(vfgXj_, "VfgXj");
    p1->addWidget(vfgXj_, 1);
    ssTab1_->addTab(page1, QStringLiteral("下级附属单位"));

    vfgUnit_->setCols(3);
    vfgUnit_->setRows(1);
    vfgUnit_->setFixedCols(0);
    const QStringList unitHeads{QStringLiteral("单位代码"), QStringLiteral("单位名称"), QStringLiteral("是否汇总")};
    const int unitWidths[] = {900, 1725, 900};
    for (int c = 0; c < 3; ++c) {
        vfgUnit_->setTextMatrix(0, c, unitHeads[c]);
        vfgUnit_->setColWidth(c, unitWidths[c]);
    }
    vfgUnit_->setEditable(false);
    vfgUnit_->setMinimumWidth(Px(3700));
    vfgUnit_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (FlexGrid* g : {vfgBj_, vfgXj_})
        g->setEditable(false);

    connect(vfgUnit_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            unitRowChanged();
    });
    connect(cmdSum_, &QPushButton::clicked, this, &FrmTjFsDwHzb::CmdSum_Click);
    connect(cboYear_, &QComboBox::currentIndexChanged, this, [this] { CboYear_Click(); });
    connect(cboSheng_, &QComboBox::currentIndexChanged, this, [this] { CboSheng_Click(); });
    connect(cboShi_, &QComboBox::currentIndexChanged, this, [this] { CboShi_Click(); });
    connect(cboXian_, &QComboBox::currentIndexChanged, this, [this] { CboXian_Click(); });
    connect(chkIfSum_, &QCheckBox::clicked, this, [this] { ChkIfSum_Click(); });

    // opening
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
    {
        Busy hold(busy_);
        FillYearCombo(cboYear_);
        cboYear_->setCurrentIndex(cboYear_->count() - 1);
    }
    guard([this] {
        InitFsDwGrid();
        LoadFsDwUnits();
    });
}

FrmTjFsDwHzb::~FrmTjFsDwHzb()
{
    LogFunctionOut(logId_);
}

QAction* FrmTjFsDwHzb::Button(const QString& key) const
{
    return toolbar_->findChild<QAction*>(key);
}

QString FrmTjFsDwHzb::Year() const
{
    return cboYear_->currentText();
}

bool FrmTjFsDwHzb::guard(const std::function<void()>& work)
{
    return RunShown(work);
}

bool FrmTjFsDwHzb::writeRight()
{
    return HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true);
}

void FrmTjFsDwHzb::ADDComboUnit(const QString& V_id, QComboBox* V_ComboBox, const QString& V_Col_id,
                                const QString& V_Col_mc, const QString& V_table, const QString& V_Where, bool sfqsz,
                                bool IsAddNull, bool NameFlag)
{
    Busy hold(busy_);
    V_ComboBox->clear();
    if (IsAddNull)
        V_ComboBox->addItem(QString());
    const QString where = V_Where.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + V_Where;
    const auto rows = DataConn->ColumnTexts(
        QStringLiteral("SELECT distinct %1,%2 FROM %3%4 ORDER BY %1").arg(V_Col_id, V_Col_mc, V_table, where), {0, 1});
    const QString mark = chkIfSum_->isChecked() ? QStringLiteral("（汇总）") : QString();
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
    ADDComboUnit(QString(), combo, QStringLiteral("UnitCode"), QStringLiteral("UnitName"), Table,
                 FsDwRegionClause(unitLevel, prefix), false, true, true);
    Busy hold(busy_);
    combo->setCurrentIndex(0);
}

void FrmTjFsDwHzb::InitFsDwGrid()
{
    {
        Busy hold(busy_);
        InitFsDwFrame(vfgBj_, 2000);
        InitFsDwFrame(vfgXj_, 2000);
    }
    lblSheng_->setVisible(level_ == 0);
    cboSheng_->setVisible(level_ == 0);
    lblShi_->setVisible(level_ <= 1);
    cboShi_->setVisible(level_ <= 1);
    RefillFsDwRegions();
}

void FrmTjFsDwHzb::RefillFsDwRegions()
{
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
    if (unitCode == OwnUnitCode && ifSum == 0)
        BuildFsDwData();
    const auto columns = LoadFsDwColumns(unitCode, QString::number(ifSum), Year());
    Busy hold(busy_);
    ShowFsDwColumns(grid, columns, 1600);
}

QString FrmTjFsDwHzb::chosenRegion() const
{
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
        Busy hold(busy_);
        vfgUnit_->setRows(1 + lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            vfgUnit_->setTextMatrix(i + 1, 0, lines[i].code);
            vfgUnit_->setTextMatrix(i + 1, 1, lines[i].name);
            vfgUnit_->setTextMatrix(i + 1, 2, lines[i].ifSum);
        }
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
    guard([&] { LoadFsDwGrid(vfgBj_, vfgUnit_->TextMatrix(r, 0), vfgUnit_->TextMatrix(r, 2).toInt()); });
}

void FrmTjFsDwHzb::DelFsDwUnit()
{
    QString code;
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
        Busy hold(busy_);
        vfgUnit_->RemoveItem(vfgUnit_->currentRow());
    } else {
        guard([this] { InitFsDwGrid(); });
    }
}

void FrmTjFsDwHzb::CmdSum_Click()
{
    if (!writeRight())
        return;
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
    guard([this] {
        RefillFsDwRegions();
        LoadFsDwUnits();
        LoadXjFsDw();
    });
}

void FrmTjFsDwHzb::Toolbar1_ButtonClick(const QString& key)
{
    if (key == u"打印")
        PrintFsDwHzb(0);
    else if (key == u"预览")
        PrintFsDwHzb(1);
    else if (key == u"输出")
        PrintFsDwHzb(2);
    else if (key == u"设置")
        PrintFsDwHzb(3);
    else if (key == u"删除")
        DelFsDwUnit();
    else if (key == u"发送")
        DoSend();
    else if (key == u"接收")
        DoRecive();
    else if (key == u"Exit")
        close();
}

void FrmTjFsDwHzb::CboSheng_Click()
{
    if (busy_)
        return;
    const QString code = CodeOfItem(cboSheng_->currentText()).trimmed();
    const QString p = code.left(2);
    guard([&] {
        if (!code.isEmpty() && IsMunicipality(code)) {
            Busy hold(busy_);
            cboShi_->clear();
            cboShi_->addItem(QString());
        } else {
            fillRegion(cboShi_, 2, p);
        }
        fillRegion(cboXian_, 3, p);
        {
            Busy hold(busy_);
            cboShi_->setCurrentIndex(0);
        }
        LoadXjFsDw();
    });
}

void FrmTjFsDwHzb::CboShi_Click()
{
    if (busy_)
        return;
    const QString city = CodeOfItem(cboShi_->currentText()).trimmed();
    const QString province = CodeOfItem(cboSheng_->currentText()).trimmed();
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
    unitRowChanged();
    guard([this] { LoadXjFsDw(); });
}

void FrmTjFsDwHzb::ChkIfSum_Click()
{
    guard([this] { RefillFsDwRegions(); });
}

}  // namespace zcgl
