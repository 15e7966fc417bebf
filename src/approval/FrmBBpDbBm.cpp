/*
 * Handles a bill between two units, where the bill type decides which unit is preset to the user's
 * own and locked and which one is chosen. CboDjLx_Click applies that rule; opening, starting and
 * loading a bill call it directly, because setting the combo from code does not trigger its
 * activated signal. While a stored bill loads, a tag on the type combo holds the presets back. The
 * receiver is kept as a unit code when the name is known and as the typed text otherwise, and
 * loading, saving and sending each allow for both.
 */
#include "approval/FrmBBpDbBm.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/Periods.h"
#include "common/InputFilters.h"
#include "common/Lookups.h"
#include "common/SqlText.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbConvert.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

const QString Title = QStringLiteral("固定资产调拨、变卖（出租、投资）报批（入帐）单");
const QString TransferIn = QStringLiteral("调入");
const QString TransferOut = QStringLiteral("调出");
const QString Sale = QStringLiteral("变卖");
// Leaves out units with IfOther set; the sale list uses only the UnitLevel part and so takes them
// in as well.
const QString OwnLevel = QStringLiteral("UnitLevel=0 and IfOther =0");

void fillUnits(QComboBox* combo, const QString& condition)
{
    FillNameCombo(QString(), combo, QStringLiteral("UnitCode"), QStringLiteral("Unitname"),
                  QStringLiteral("UnitInfo"), condition, true, false);
}

}  // namespace

FrmBBpDbBm::FrmBBpDbBm(QWidget* parent) : ApprovalFrame(TransferBillKind(), QStringLiteral("FrmBBpDbBm"), Title, parent)
{
    QWidget* body = Body();
    AddLabel(QStringLiteral("单据类型："), 8280, 600, 1000);
    CboDjLx = new QComboBox(body);
    PlaceControl(CboDjLx, body, QStringLiteral("CboDjLx"), 9180, 600, 1800, 300);
    // The item's position is what HeadValues stores as BillType and ShowHead reads back: 0 for 调入,
    // 1 for 调出, 2 for 变卖. Reordering the items would change the meaning of stored bills.
    CboDjLx->addItems({TransferIn, TransferOut, Sale});
    CboDjLx->setCurrentIndex(-1);
    // The activated signal comes only from the user's choice, so code that sets the index must
    // call CboDjLx_Click itself.
    connect(CboDjLx, &QComboBox::activated, this, [this] { CboDjLx_Click(); });

    const int head = 1000;
    AddLabel(QStringLiteral("原单位："), 240, head, 800);
    CboYdw = new QComboBox(body);
    PlaceControl(CboYdw, body, QStringLiteral("CboYdw"), 1040, head, 2400, 300);
    AddLabel(QStringLiteral("接受单位："), 3600, head, 1000);
    CboJsDw = new QComboBox(body);
    CboJsDw->setEditable(true);
    // Text typed for a buyer stays in the edit line and is not added to the list on Enter.
    CboJsDw->setInsertPolicy(QComboBox::NoInsert);
    PlaceControl(CboJsDw, body, QStringLiteral("CboJsDw"), 4600, head, 2100, 300);
    // A buyer outside the unit list is typed: at most 40 bytes, no quotes.
    QLineEdit* receiver = CboJsDw->lineEdit();
    LimitTyping(receiver, 40, LimitUnit::Bytes);
    new KeyPressFilter(receiver, [](int key) { return key == '\'' || key == '"' ? 0 : key; });
    for (QComboBox* combo : {CboYdw, CboJsDw})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    // Typing a name need not change the index, so the edit text is watched as well.
    connect(CboJsDw, &QComboBox::editTextChanged, this, [this] { MarkChanged(); });
    AddAttachmentAndNumber(6780, 8280, head);
    AddGrids(1440, 3000);

    struct Block {
        const char* title;
        QList<std::pair<const char*, const char*>> fields;
        const char* date;
    };
    const Block blocks[] = {
        {"接收单位意见", {{"单位负责人：", "TxtPrincipal1"}, {"经  办  人：", "TxtTransPer1"}}, "TxtDate1"},
        {"澜岳意见", {{"主管领导：", "TxtLedger2"}, {"资产负责人：", "TxtPrincipal2"}}, "TxtDate2"},
        {"原单位意见",
         {{"主管领导：", "TxtLedger3"}, {"资产负责人：", "TxtPrincipal3"}, {"经  办  人：", "TxtTransPer3"}},
         "TxtDate3"},
    };
    const int top = 5460;
    const int width = 3795;
    for (int i = 0; i < 3; ++i) {
        const int left = 240 + i * width;
        QLabel* title = AddLabel(QString::fromUtf8(blocks[i].title), left + 120, top, width - 240);
        title->setAlignment(Qt::AlignCenter);
        // Rows are 360 apart and the date follows the last field, so it stands at 6540 in the
        // two-field blocks and at 6900 in the third.
        int y = top + 360;
        for (const auto& [label, box] : blocks[i].fields) {
            AddLabel(QString::fromUtf8(label), left + 120, y, 1200);
            AddOpinionBox(QString::fromUtf8(box), left + 1380, y, 2200);
            y += 360;
        }
        AddLabel(QStringLiteral("日期："), left + 120, y, 1200);
        AddDateBox(QString::fromUtf8(blocks[i].date), left + 1380, y, 2200);
        if (i > 0) {
            auto* line = new QFrame(body);
            line->setFrameShape(QFrame::VLine);
            PlaceTwips(line, left - 15, top, 30, 1800);
        }
    }

    QMenu* edit = EditMenu();
    edit->addSeparator()->setObjectName(QStringLiteral("m1_04"));
    AddAction(edit, QStringLiteral("m_other"), QStringLiteral("其它单位(&Q)"), [this] { m_other_Click(); });
}

void FrmBBpDbBm::StartWindow(bool IfCall, const QString& BCode, const QString& BYUnitCode, const QString& BJsUnitCode)
{
    RunApprovalWindow<FrmBBpDbBm>(IfCall, BCode, {BYUnitCode, BJsUnitCode});
}

void FrmBBpDbBm::Start(const QVariantList& args)
{
    StartWindow(args.value(0).toBool(), args.value(1).toString(), args.value(2).toString(), args.value(3).toString());
}

void FrmBBpDbBm::LoadUnits()
{
    // The type may not be known yet, so the receiver list starts with the wider condition;
    // CboDjLx_Click refills it to suit the type.
    fillUnits(CboYdw, OwnLevel);
    fillUnits(CboJsDw, QStringLiteral("UnitLevel=0 "));
}

void FrmBBpDbBm::selectName(QComboBox* combo, const QString& name)
{
    // The name must match a list item exactly; an unknown name gives -1, the same as an empty one.
    // The list therefore has to be filled before this is called.
    combo->setCurrentIndex(name.isEmpty() ? -1 : combo->findText(name));
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(QString());
}

void FrmBBpDbBm::CboDjLx_Click()
{
    const QString type = CboDjLx->currentText();
    // The list is refilled even during loading, because ShowHead looks the receiver up in it
    // afterwards. With no type chosen nothing changes.
    if (type == TransferIn || type == TransferOut)
        fillUnits(CboJsDw, OwnLevel);
    else if (type == Sale)
        fillUnits(CboJsDw, QStringLiteral("UnitLevel=0"));
    else
        return;
    if (Tagged(CboDjLx))
        return;
    // For 调入 the receiver is the own unit and locked, and the original unit is blanked for
    // choosing. For 调出 and 变卖 the roles are swapped.
    const bool in = type == TransferIn;
    selectName(in ? CboJsDw : CboYdw, OwnUnitName.trimmed());
    selectName(in ? CboYdw : CboJsDw, QString());
    CboJsDw->setEnabled(!in);
    CboYdw->setEnabled(in);
}

void FrmBBpDbBm::m_other_Click()
{
    // The receiver is remembered by its code before the editor may rename it.
    const QString text = CboJsDw->currentText().trimmed();
    const QString code = text.isEmpty() ? QString() : UnitCodeOf(text);
    FormRegistry::ShowRegisteredModal(QStringLiteral("frmBm_UnitOther"));
    // Only a sale's list includes the outside units, so the other types need no refill.
    if (CboDjLx->currentText() != Sale)
        return;
    // This refills the list but also blanks the receiver, so the receiver is put back below.
    CboDjLx_Click();
    if (text.isEmpty())
        return;
    // Looking the name up by the earlier code finds a renamed unit under its new name. A buyer
    // without a code, or whose code no longer gives a name, returns as the text that stood there.
    const QString name = code.isEmpty() ? QString() : UnitNameOf(code);
    if (!name.isEmpty())
        selectName(CboJsDw, name);
    else
        CboJsDw->setEditText(text);
}

void FrmBBpDbBm::ClearBpBill()
{
    ApprovalFrame::ClearBpBill();
    selectName(CboYdw, QString());
    selectName(CboJsDw, QString());
    // This cell of the totals grid holds the bill's Reason, which HeadValues reads from here.
    VfgSum->setTextMatrix(2, 1, QString());
}

void FrmBBpDbBm::NewBillOpened()
{
    // A newly opened window starts as 调入; NewBillStarted instead keeps the type already chosen.
    CboDjLx->setCurrentIndex(0);
    CboDjLx_Click();
    findChild<DateW*>(QStringLiteral("TxtDate3"))->setDate(NewBillDate());
}

void FrmBBpDbBm::NewBillStarted()
{
    CboDjLx_Click();
    findChild<DateW*>(QStringLiteral("TxtDate3"))->setDate(NewBillDate());
    VfgSum->setTextMatrix(2, 1, QString());
    // Exactly one unit box is open once a type is set, and the cursor goes to that one.
    if (CboJsDw->isEnabled())
        CboJsDw->setFocus();
    else if (CboYdw->isEnabled())
        CboYdw->setFocus();
}

void FrmBBpDbBm::ShowHead(const QVariantMap& head)
{
    // The tag must be set before the click and cleared after it, or the presets would be applied
    // to a stored bill.
    SetTag(CboDjLx, true);
    CboDjLx->setCurrentIndex(head.value("BillType").toInt());
    CboDjLx_Click();
    SetTag(CboDjLx, false);
    const bool in = CboDjLx->currentText() == TransferIn;
    // The tagged click returns before it locks a unit box, so the same rule is repeated here.
    CboJsDw->setEnabled(!in);
    CboYdw->setEnabled(in);
    selectName(CboYdw, UnitNameOf(NullText(head.value("OldUnit"))));
    const QString receiver = NullText(head.value("ReciUnit"));
    const QString name = UnitNameOf(receiver);
    // A stored value that leads to no existing unit is taken as the buyer's name itself and shown
    // as text.
    if (!name.isEmpty() && UnitExists(name)) {
        selectName(CboJsDw, name);
    } else {
        // The index goes first, since changing it rewrites the edit text.
        CboJsDw->setCurrentIndex(-1);
        CboJsDw->setEditText(receiver);
    }
    VfgSum->setTextMatrix(2, 1, NullText(head.value("Reason")));
}

void FrmBBpDbBm::NoHead()
{
    CboDjLx_Click();
}

QVariantMap FrmBBpDbBm::HeadValues()
{
    const QString receiver = CboJsDw->currentText().trimmed();
    return {
        {QStringLiteral("BillType"), CboDjLx->currentIndex()},
        {QStringLiteral("OldUnit"), UnitCodeOf(CboYdw->currentText())},
        {QStringLiteral("ReciUnit"), UnitExists(receiver) ? UnitCodeOf(receiver) : receiver},
        {QStringLiteral("Reason"), VfgSum->TextMatrix(2, 1)},
    };
}

QStringList FrmBBpDbBm::SendUnitNames() const
{
    return {CboYdw->currentText(), CboJsDw->currentText()};
}

// A sale's rows go out with the buyer's name as the receiver, not the code kept here.
QString FrmBBpDbBm::SendColumns(bool lines) const
{
    // Transfers send the row unchanged. A sale has to list its columns, so that a quoted literal
    // can stand in for ReciUnit; a column added to the tables reaches a sale only if it is added
    // here too.
    if (CboDjLx->currentText() != Sale)
        return QStringLiteral("*");
    return QStringLiteral("BillCode,OldUnit, ") + SqlQuote(CboJsDw->currentText().trimmed()) +
           (lines ? QStringLiteral(" as ReciUnit ,BillNo,AssetType,AssetName,AsseSpec,AsseUnit,AsseNum,UseTime,"
                                   "PriceO,PriceN,MoneyO,MoneyN,Notes ")
                  : QStringLiteral(" as ReciUnit,BillType,Attis,Reason,Principal1,TransPer1,Date1,Ledger2,"
                                   "Principal2,Date2,Ledger3,Principal3,TransPer3,Date3,RelaCode "));
}

bool FrmBBpDbBm::CheckUnits()
{
    const std::pair<QComboBox*, const char*> checks[] = {{CboYdw, "请选择原单位"}, {CboJsDw, "请选择接受单位"}};
    for (const auto& [combo, text] : checks) {
        // A locked box is passed over, since the user could not fill it; the first open box left
        // blank stops the check and takes the focus.
        if (combo->isEnabled() && combo->currentText().trimmed().isEmpty()) {
            MsgBox(QString::fromUtf8(text), vbOKOnly + vbExclamation, QStringLiteral("错误提示"));
            combo->setFocus();
            return false;
        }
    }
    return true;
}

void FrmBBpDbBm::AmountsAfterEdit(int row, int col)
{
    // A quantity edit refreshes both amounts, a price edit only its own: quantity 3 with 120 in
    // column 6 and 100 in column 7 gives 360 in column 8 and 300 in column 9. A product of 0
    // leaves the old amount in place.
    const double qty = CellNumber(row, 4);
    // An amount typed without a unit price stays.
    auto amount = [&](int priceCol, int moneyCol) {
        const double v = qty * CellNumber(row, priceCol);
        if (v != 0)
            VfgSJ->setTextMatrix(row, moneyCol, AmountCellText(v));
    };
    if (col == 4 || col == 6)
        amount(6, 8);
    if (col == 4 || col == 7)
        amount(7, 9);
}

void FrmBBpDbBm::ReadOnlyView()
{
    CboDjLx->setEnabled(false);
}

}  // namespace zcgl
