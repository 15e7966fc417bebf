#include "stats/FrmTjFsDw.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Fillers.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"
#include "stats/FsDwGrid.h"
#include "stats/StatGuard.h"

namespace zcgl {

using namespace stats;

FrmTjFsDw::FrmTjFsDw(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTjFsDw"));
    setWindowTitle(QStringLiteral("附属单位统计表"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    toolbar_ = new QToolBar(this);
    NameControl(toolbar_, "Toolbar1");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    top->addWidget(toolbar_, 1);
    auto* label1 = new QLabel(QStringLiteral("年度"), this);
    NameControl(label1, "Label1");
    cboYear_ = new QComboBox(this);
    NameControl(cboYear_, "CboYear");
    top->addWidget(label1);
    top->addWidget(cboYear_);
    layout->addLayout(top);
    const auto onKey = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    AddKeyButton(toolbar_, QStringLiteral("打印"), QStringLiteral("打印"), QString(), onKey);
    AddKeyButton(toolbar_, QStringLiteral("预览"), QStringLiteral("预览"), QString(), onKey);
    AddKeyButton(toolbar_, QStringLiteral("设置"), QStringLiteral("设置"), QString(), onKey);
    AddKeyButton(toolbar_, QStringLiteral("输出"), QStringLiteral("输出"), QStringLiteral("输出Excel"), onKey);
    AddKeyButton(toolbar_, QStringLiteral("Help"), QStringLiteral("帮助"), QStringLiteral("帮助主题"), onKey);
    AddKeyButton(toolbar_, QStringLiteral("Exit"), QStringLiteral("退出"), QStringLiteral("退出"), onKey);
    vfgSj_ = new FlexGrid(this);
    NameControl(vfgSj_, "VfgSj");
    vfgSj_->setEditable(false);
    layout->addWidget(vfgSj_, 1);
    connect(cboYear_, &QComboBox::currentIndexChanged, this, [this] { CboYear_Click(); });

    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
    busy_ = true;
    FillYearCombo(cboYear_);
    cboYear_->setCurrentIndex(cboYear_->count() - 1);
    busy_ = false;
    InitFsDwSheet();
    RunShown([this] { LoadFsDwSheet(); });
}

FrmTjFsDw::~FrmTjFsDw()
{
    LogFunctionOut(logId_);
}

QAction* FrmTjFsDw::Button(const QString& key) const
{
    return toolbar_->findChild<QAction*>(key);
}

QString FrmTjFsDw::Year() const
{
    return cboYear_->currentText();
}

void FrmTjFsDw::InitFsDwSheet()
{
    InitFsDwFrame(vfgSj_, 2300);
}

void FrmTjFsDw::LoadFsDwSheet()
{
    columns_.clear();
    vfgSj_->setCols(3);
    columns_ = LoadFsDwSheetColumns(Year());
    ShowFsDwColumns(vfgSj_, columns_, 1400);
}

int FrmTjFsDw::FindFsDwColumn(int headingRow, const QString& unitCode) const
{
    const int k = stats::FindFsDwColumn(columns_, headingRow == 8 ? 1 : 0, unitCode);
    return k < 0 ? -1 : k + 3;
}

void FrmTjFsDw::PrintFsDwSheet(int mode)
{
    RunShown([&] {
        PrintFsDwTemplate(mode, *vfgSj_, Year() + QStringLiteral("年度机关和直属企事业单位资产统计表"), false);
    });
}

void FrmTjFsDw::CboYear_Click()
{
    if (!busy_)
        RunShown([this] { LoadFsDwSheet(); });
}

void FrmTjFsDw::Toolbar1_ButtonClick(const QString& key)
{
    if (key == u"打印")
        PrintFsDwSheet(0);
    else if (key == u"预览")
        PrintFsDwSheet(1);
    else if (key == u"输出")
        PrintFsDwSheet(2);
    else if (key == u"设置")
        PrintFsDwSheet(3);
    else if (key == u"Exit")
        close();
}

}  // namespace zcgl
