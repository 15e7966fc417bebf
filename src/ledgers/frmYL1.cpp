/*
 * Lists assets for one month in one of two variants, picked by yuL_, which also decides the title
 * and the help page. StartForm stores the variant and month before the window is shown, and
 * Activated brings title and month box into line with them and loads the list. A month picked in
 * the box goes straight to LoadAgeList. The building_ flag is set for the whole load, so an
 * activation that arrives meanwhile does nothing.
 */
#include "ledgers/frmYL1.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "common/Fillers.h"
#include "ledgers/AssetTables.h"
#include "ledgers/FrmYL.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "print/PrnEngine.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {
QPointer<frmYL1> loaded;

QString TitleOf(bool yuL) { return yuL ? QStringLiteral("逾龄资产统计表") : QStringLiteral("役龄资产统计表"); }
}  // namespace

frmYL1::frmYL1()
    : LedgerWindow({.caption = TitleOf(true), .helpTopic = QString(), .funId = QStringLiteral("gd03"), .labels = false})
{
    loaded = this;
    Labeltitle = MakeTitleLabel(TitleOf(true), Picture1);
    Labeltitle->move(Px(3000), Px(60));
    Label1 = new QLabel(QStringLiteral("会计期间："), Picture1);
    PlaceControl(Label1, Picture1, QStringLiteral("Label1"), 6200, 660, 1000, 300);
    cbomonth = new QComboBox(Picture1);
    PlaceControl(cbomonth, Picture1, QStringLiteral("cbomonth"), 7200, 600, 1400, 300);
    PlaceTwips(dt1, 75, 1000, 9255, 4455);
    dt1->setCols(12);
    const char* headings[] = {"资产编号", "资产名称", "规格型号", "使用部门", "使用日期", "使用年限",
                              "原值",     "累计折旧", "净值",     "总工作量", "累计工作量", "剩余工作量"};
    for (int c = 0; c < 12; ++c) {
        dt1->setHeading(c, QString::fromUtf8(headings[c]));
        dt1->setColWidth(c, c < 6 ? 1300 : 1200);
        if (c >= 6)
            dt1->setColAlignment(c, 2);
    }
    FillPeriodCombo(cbomonth);
    // This signal comes only from the user's own choice, not from an index set in code.
    connect(cbomonth, &QComboBox::textActivated, this, &frmYL1::cbomonth_Click);
}

frmYL1* frmYL1::Instance() { return loaded ? loaded.data() : new frmYL1; }

frmYL1* frmYL1::Loaded() { return loaded.data(); }

void frmYL1::StartForm(bool blnYuL, const QString& strYM)
{
    yuL_ = blnYuL;
    strYM_ = strYM;
    ShowTableWindow(this, [this] { Form_Activate(); });
}

void frmYL1::Activated()
{
    // Closing the message box in LoadAgeList activates the window again; without this test that
    // would log and load a second time.
    if (building_)
        return;
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
    setWindowTitle(TitleOf(yuL_));
    Labeltitle->setText(TitleOf(yuL_));
    Labeltitle->adjustSize();
    // Centred only after adjustSize, since the two titles may differ in width: a label of 300 in a
    // picture of 900 starts at 300.
    Labeltitle->move((Picture1->width() - Labeltitle->width()) / 2, Labeltitle->y());
    const QSignalBlocker quiet(cbomonth);
    // A month missing from the box gives index -1 and an empty box, while the load still uses
    // strYM_.
    cbomonth->setCurrentIndex(cbomonth->findText(strYM_));
    LoadAgeList();
}

void frmYL1::cbomonth_Click()
{
    strYM_ = cbomonth->currentText();
    LoadAgeList();
}

void frmYL1::LoadAgeList()
{
    building_ = true;
    for (int c = 6; c <= 11; ++c) dt1->setColFormat(c, QStringLiteral("##,##b.00"));
    bool found = true;
    ShowRows([&] { return std::optional(LoadAgeRows(yuL_, strYM_, &found)); }, false);
    // Only the last reported month is remembered, so repeated activations stay quiet, but going
    // from one missing month to another and back reports the first again.
    if (!found && warned_ != strYM_) {
        warned_ = strYM_;
        MsgBox(QStringLiteral("会计期间") + strYM_ + QStringLiteral("不存在！"), vbExclamation, QStringLiteral("提示信息"));
    }
    // Cleared only after the message box has returned, as its closing is what the flag guards
    // against.
    building_ = false;
}

void frmYL1::SetHeads(PrintCommand command) const
{
    // Both heads are set on each command, so no text from an earlier print is left in them.
    PrnHeadRight.clear();
    PrnHeadLeft = command == PrintCommand::Dialog || command == PrintCommand::Preview
                      ? QStringLiteral("制表人：") + CurUserName + QString(30, QLatin1Char(' ')) + Label1->text()
                            + cbomonth->currentText()
                      : QString();
}

void frmYL1::ShowHelpTopic()
{
    HelpShowContents();
    HelpShowTopic(yuL_ ? QStringLiteral("KVELHELP\\逾龄资产统计表.htm") : QStringLiteral("KVELHELP\\役龄资产统计表.htm"));
}

void frmYL1::Query() { FrmYL::StartForm(yuL_, false); }

void frmYL1::UnloadDialog()
{
    UnloadSettings(FrmYL::Loaded());
}

}  // namespace zcgl
