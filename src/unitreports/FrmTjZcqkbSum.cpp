/*
 * Lets the user choose units and adds their workbooks up into a summary. The check box picks one
 * of two kinds: the own-level summary, which needs the own entry workbook, or the one with
 * subordinate units, which needs the own-level summary to exist already. The two are therefore
 * made in that order. The dialog reports through result_, which becomes true only after a summary
 * has been written.
 */
#include "unitreports/FrmTjZcqkbSum.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "common/CodeLevels.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "unitreports/ZcqkbBook.h"

namespace zcgl {

namespace {
const QString Check = QStringLiteral("报表文件检测");
}

FrmTjZcqkbSum::FrmTjZcqkbSum(const QString& year, QWidget* parent) : QDialog(parent), year_(year)
{
    setObjectName(QStringLiteral("FrmTjZcqkbSum"));
    setWindowTitle(QStringLiteral("资产情况表汇总"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(7860), Px(5205));
    grid_ = new QTableWidget(0, 3, this);
    PlaceControl(grid_, this, QStringLiteral("MSGUnit"), 120, 120, 4300, 4500);
    grid_->setHorizontalHeaderLabels({QStringLiteral("选择"), QStringLiteral("单位代码"), QStringLiteral("单位名称")});
    grid_->setColumnWidth(0, Px(570));
    grid_->setColumnWidth(1, Px(1260));
    grid_->setColumnWidth(2, Px(2070));
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chkNext_ = new QCheckBox(QStringLiteral("包含下级"), this);
    PlaceControl(chkNext_, this, QStringLiteral("ChkNext"), 4700, 240, 2000, 300);
    const auto button = [this](const QString& name, const QString& caption, int top, auto slot) {
        auto* b = new QPushButton(caption, this);
        PlaceControl(b, this, name, 4700, top, 1200, 400);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button("Command1", QStringLiteral("全选"), 900, [this] { checkAll(true); });
    button("Command2", QStringLiteral("全消"), 1500, [this] { checkAll(false); });
    button("Command4", QStringLiteral("确定"), 3300, [this] { SumZcqkbBooks(); });
    button("Command3", QStringLiteral("取消"), 3900, [this] {
        // The dialog is hidden, not destroyed: it lives in StartWin, which still has to read the
        // result.
        result_ = false;
        hide();
    });
    progress_ = new QProgressBar(this);
    PlaceControl(progress_, this, QStringLiteral("pgbReport"), 120, 4700, 7500, 250);
    progress_->hide();
    // A unit of level 3 cannot tick the box, so it only ever makes the own-level summary.
    chkNext_->setEnabled(RegionLevel(OwnUnitCode) != 3);
    // The two kinds have different candidates, so a click rebuilds the list and any units unticked
    // before are ticked again.
    connect(chkNext_, &QCheckBox::clicked, this, [this] { FillUnits(); });
    FillUnits();
}

bool FrmTjZcqkbSum::StartWin(const QString& year, QWidget* parent)
{
    FrmTjZcqkbSum dialog(year, parent);
    ShowModal(&dialog);
    return dialog.Result();
}

void FrmTjZcqkbSum::FillUnits()
{
    grid_->setRowCount(0);
    for (const SumUnit& u : ZcqkbSumCandidates(year_, chkNext_->isChecked())) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Checked);
        // The level has no column of its own; it travels in the check item and is read back in
        // SumZcqkbBooks.
        check->setData(Qt::UserRole, u.level);
        grid_->setItem(row, 0, check);
        grid_->setItem(row, 1, new QTableWidgetItem(u.code));
        grid_->setItem(row, 2, new QTableWidgetItem(u.name));
    }
}

void FrmTjZcqkbSum::checkAll(bool on)
{
    for (int r = 0; r < grid_->rowCount(); ++r)
        grid_->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void FrmTjZcqkbSum::SumZcqkbBooks()
{
    const bool next = chkNext_->isChecked();
    const auto exists = [&](const QString& tag) { return QFileInfo::exists(ZcqkbBookPath(year_, OwnUnitCode + tag)); };
    // Each kind tests the file it builds on: the entry workbook for the own level, the own-level
    // summary for the wider one.
    if (!next && !exists(QString())) {
        MsgBox(QStringLiteral("请先填写本级申报表再执行本级汇总功能！"), vbOKOnly, Check);
        return;
    }
    if (next && !exists(OwnSummaryTag)) {
        MsgBox(QStringLiteral("请先生成本级汇总表再执行汇总功能！"), vbOKOnly, Check);
        return;
    }
    QList<SumUnit> units;
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->item(r, 0)->checkState() == Qt::Checked)
            units.push_back({grid_->item(r, 1)->text(), grid_->item(r, 2)->text(), grid_->item(r, 0)->data(Qt::UserRole).toInt()});
    if (units.isEmpty()) {   // a bare template would pass every audit
        MsgBox(QStringLiteral("请选择要汇总的单位！"), vbOKOnly, Check);
        return;
    }
    // The old summary stays until the new one is written whole.
    if (!next && exists(OwnSummaryTag) &&
        MsgBox(QStringLiteral("本级汇总表已经存在，是否覆盖？"), vbYesNo + vbQuestion, Check) != vbYes)
        return;
    if (next && exists(FullSummaryTag) &&
        MsgBox(QStringLiteral("汇总表已经存在，是否覆盖？"), vbYesNo + vbQuestion, Check) != vbYes)
        return;
    // The bar counts on twelve progress calls for each chosen unit, so three units give a range of
    // 0 to 36.
    progress_->setRange(0, int(units.size()) * 12);
    progress_->setValue(0);
    progress_->show();
    // The namespace picks the free function; the bare name would find this member.
    const SumResult r = zcgl::SumZcqkbBooks(year_, units, next, [this] {
        progress_->setValue(progress_->value() + 1);
        // Lets the bar repaint while the sum runs but holds back mouse and keyboard, so a second
        // click on OK cannot start another sum inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress_->hide();
    // Without a written summary the dialog stays open and result_ is left alone, so the user can
    // change the choice and try again.
    if (!r.written) {
        MsgBox(r.error, vbOKOnly + vbExclamation, Check);
        return;
    }
    // Skipped units do not undo the sum: the summary was written without them, and the user is
    // told which ones are lacking before the dialog ends as a success.
    if (!r.skipped.isEmpty())
        MsgBox(QStringLiteral("以下单位的报表文件不存在或不能打开，未汇总：\r\n") + r.skipped.join(QStringLiteral("\r\n")),
               vbOKOnly + vbExclamation, Check);
    result_ = true;
    hide();
}

}  // namespace zcgl
