/*
 * Shows and edits the report on a self-made asset as one page of fields, on top of BillFrame.
 * SelfBillColumns ties stored columns to control names: ReadBill walks it to fill the controls,
 * ShownBill walks it to collect them again for CheckBill and WriteBill, and FillTemplate uses it
 * for printing. Edits come through HeadWatch to fieldEdited, which refreshes the computed amounts.
 * carded_ and lockDate_ describe the report on show: they are set by ReadBill and emptied by
 * ClearBill, and carded_ makes eventFilter turn typing away.
 */
#include "bills/FrmBSelfB.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bills/BillTemplates.h"
#include "common/BillNumbers.h"
#include "common/BooksWrite.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "platform/AmountEntry.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/KeyPressFilter.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

const QString Title = QStringLiteral("自制(更新、改造、大修)固定资产报告(入账、入库)单");
// Filled by code and read-only. buildFields keeps them off the watched list, so writing a result
// into them does not count as a user's edit.
const QStringList Computed = {"Text5", "Text11", "Text15"};
// Typed amounts that FieldLeft brings into their kept form when the box is left; the computed
// boxes are not among them.
const QStringList AmountBoxes = {"Text2", "Text4", "Text9", "Text10", "Text12", "Text13", "Text14"};
// The computed columns and the typed ones each is worked out from.
const std::pair<QString, QStringList> Derived[] = {{"planM", {"planPrice", "planNum"}},
                                                   {"FactM", {"FactPrice", "FactNum"}},
                                                   {"TotalM", {"MaterM", "ManM", "OthM"}},
                                                   {"planUnit", {"AssetType"}},
                                                   {"FactUnit", {"AssetType"}}};

BillTraits SelfBillTraits()
{
    BillTraits s;
    // The same kind "3" is given to CheckCode in CheckBill; the two have to agree, or a new number
    // would be checked as another kind of bill.
    s.numberKind = QStringLiteral("3");
    s.tables = SelfBillTables();
    s.filterForm = QStringLiteral("FrmBSelfBcx");
    s.templateFile = QStringLiteral("自制固定资产报告单.cll");
    // An entry is the command's name and its caption with a bar between them; "-" stands for a
    // separator.
    s.fileMenu = {"m_printset|打印设置(&S)", "m_print|打印(&P)", "m_prnview|打印预览(&V)", "-", "m_quit|退出(&X)"};
    s.editCommands = {"m_save", "m_delete", "Toolbar1.save", "Toolbar1.delete"};
    return s;
}

int AmountKey(QLineEdit* b, int key)
{
    // The length rule goes first and may turn the key into 0, which means it is dropped; the
    // number rule is then skipped, having no key left to judge.
    key = AmountLengthKey(b->text(), b->hasSelectedText(), key);
    if (key)
        ActiveNumKeyPress(key);
    return key;
}

// Text16 holds several lines: Enter breaks the line and moves on, Shift+Enter only breaks
// it; typed text stays within 200 bytes.
class NotesKeys : public QObject {
public:
    // The box is also the parent, so the filter lives exactly as long as the box it watches.
    explicit NotesKeys(QPlainTextEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // The break is put in by hand and the event swallowed; passing Enter on as well would
            // let the box add a second one.
            box_->insertPlainText(QStringLiteral("\n"));
            if (!(e->modifiers() & Qt::ShiftModifier))
                SendTab();
            return true;
        }
        const QString typed = e->text();
        // Control characters such as Backspace are not printable and pass. With a selection the
        // check is skipped, since typing replaces the selected text. Otherwise the text is
        // measured as it would become: at 199 bytes a one-byte letter still fits, making 200, and
        // the next one is swallowed.
        if (!typed.isEmpty() && typed.at(0).isPrint() && !box_->textCursor().hasSelection()
            && ByteLen(box_->toPlainText() + typed) > 200)
            return true;
        return false;
    }

private:
    QPlainTextEdit* box_;
};

}  // namespace

FrmBSelfB::FrmBSelfB(QWidget* parent) : BillFrame(SelfBillTraits(), QStringLiteral("FrmBSelfB"), Title, parent)
{
    buildFields();
    setFixedSize(Px(11160), Px(8040));
}

void FrmBSelfB::Start(const QVariantList& args)
{
    // The window is a local object and is gone when Start returns. Missing arguments read as false
    // and an empty code.
    FrmBSelfB window;
    window.StartWindow(args.value(0).toBool(), args.value(1).toString());
}

void FrmBSelfB::buildFields()
{
    // Controls are placed in twips and named here; the names matter, since box, date and the
    // SelfBillColumns loops find the controls by them.
    QWidget* body = Body();
    lblTitle = AddTitle(QString(), 14, 240, 60, 10560);

    // A caption starts 45 twips lower than its field and is 255 high, so it ends level with the
    // bottom of the 300 high box beside it.
    auto caption = [body](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, body);
        PlaceTwips(l, left, top + 45, width, 255);
    };
    // Collects the controls the user fills in. At the end they get change tracking by column and
    // the window's event filter, so a new input field has to be added here too.
    QList<QWidget*> watched;
    // A text box with its byte limit, or an amount box (limit 0).
    auto text = [&](const QString& name, int left, int top, int width, int bytes) {
        auto* b = new QLineEdit(body);
        PlaceControl(b, body, name, left, top, width, 300);
        // The byte limit doubles as the switch: above 0 the box takes text, 0 makes it an amount
        // box whose keys pass through AmountKey.
        if (bytes > 0) {
            LimitTyping(b, bytes, LimitUnit::Bytes);
            InstallEnterToTab(b);
        } else {
            // The two quantities, Text4 and Text9, are left-aligned; the money amounts stand
            // right.
            b->setAlignment(name == QLatin1String("Text4") || name == QLatin1String("Text9") ? Qt::AlignLeft
                                                                                             : Qt::AlignRight);
            new KeyPressFilter(b, [b](int key) { return AmountKey(b, key); });
        }
        if (!Computed.contains(name))
            watched << b;
        // editingFinished comes when the box is left or Enter is pressed, not at each key, so an
        // amount is not rewritten while it is being typed.
        if (AmountBoxes.contains(name))
            connect(b, &QLineEdit::editingFinished, this, [this, name] { FieldLeft(name); });
        return b;
    };
    auto computed = [&](const QString& name, int left, int top) {
        QLineEdit* b = text(name, left, top, 1680, 0);
        b->setReadOnly(true);
        return b;
    };
    auto dateBox = [&](const QString& name, int left, int top) {
        auto* d = new DateW(body);
        PlaceControl(d, body, name, left, top, 1500, 300);
        InstallEnterToTab(d);
        watched << d;
    };
    auto list = [&](const QString& name, int left, int top, int width) {
        auto* c = new QComboBox(body);
        PlaceControl(c, body, name, left, top, width, 300);
        InstallEnterToTab(c);
        watched << c;
        return c;
    };

    caption(QStringLiteral("制造部门："), 240, 660, 1000);
    CboDept = list(QStringLiteral("CboDept"), 1200, 660, 2400);
    watched << AddAttachmentBox(4080, 660);
    caption(QStringLiteral("编   号："), 7320, 660, 1000);
    TxtYno = new QLineEdit(body);
    PlaceControl(TxtYno, body, QStringLiteral("TxtYno"), 8280, 660, 2400, 300);
    InstallTextKeyFilter(TxtYno);
    // The number box goes to BillFrame through setNumberBox and is not put in the watched list
    // with the other fields.
    setNumberBox(TxtYno);

    caption(QStringLiteral("资产名称："), 240, 1080, 1000);
    text(QStringLiteral("Text1"), 1200, 1080, 2400, 40);
    caption(QStringLiteral("类别："), 4080, 1080, 600);
    Combo1 = list(QStringLiteral("Combo1"), 4680, 1080, 2400);
    // activated comes from the user's choice alone. When ReadBill selects the class through
    // showItem, the units stored with the report are therefore not replaced by those of the class.
    connect(Combo1, &QComboBox::activated, this, [this] { classChosen(); });
    caption(QStringLiteral("规格型号："), 7320, 1080, 1000);
    text(QStringLiteral("Text6"), 8280, 1080, 2400, 20);

    caption(QStringLiteral("计划数"), 240, 1500, 1000);
    caption(QStringLiteral("单位："), 240, 1800, 1000);
    text(QStringLiteral("Text3"), 1200, 1800, 1200, 10);
    caption(QStringLiteral("单价(元)："), 2640, 1800, 1000);
    text(QStringLiteral("Text2"), 3600, 1800, 1680, 0);
    caption(QStringLiteral("数量："), 240, 2160, 1000);
    text(QStringLiteral("Text4"), 1200, 2160, 1200, 0);
    caption(QStringLiteral("金额(元)："), 2640, 2160, 1000);
    computed(QStringLiteral("Text5"), 3600, 2160);
    caption(QStringLiteral("批准日期："), 240, 2520, 1000);
    dateBox(QStringLiteral("DateW1"), 1200, 2520);
    caption(QStringLiteral("批准依据："), 240, 2880, 1000);
    text(QStringLiteral("Text7"), 1200, 2880, 4080, 40);

    caption(QStringLiteral("成本项目(元)"), 240, 3300, 1400);
    const char* costs[][2] = {{"材料费：", "Text12"}, {"人工费：", "Text13"}, {"其他费：", "Text14"}, {"合  计：", "Text15"}};
    // Four rows 360 twips apart, from 3600 down to 4680; the first three are typed costs, the last
    // is their computed total Text15.
    for (int i = 0; i < 4; ++i) {
        caption(QString::fromUtf8(costs[i][0]), 240, 3600 + 360 * i, 1000);
        if (i < 3)
            text(QString::fromUtf8(costs[i][1]), 1200, 3600 + 360 * i, 1680, 0);
        else
            computed(QString::fromUtf8(costs[i][1]), 1200, 3600 + 360 * i);
    }

    caption(QStringLiteral("实际数"), 5640, 1500, 1000);
    caption(QStringLiteral("单位："), 5640, 1800, 1000);
    text(QStringLiteral("Text8"), 6600, 1800, 1200, 10);
    caption(QStringLiteral("单价(元)："), 8040, 1800, 1000);
    text(QStringLiteral("Text10"), 9000, 1800, 1680, 0);
    caption(QStringLiteral("数量："), 5640, 2160, 1000);
    text(QStringLiteral("Text9"), 6600, 2160, 1200, 0);
    caption(QStringLiteral("金额(元)："), 8040, 2160, 1000);
    computed(QStringLiteral("Text11"), 9000, 2160);
    caption(QStringLiteral("完工日期："), 5640, 2520, 1000);
    dateBox(QStringLiteral("DateW2"), 6600, 2520);

    caption(QStringLiteral("备注(余料处理情况)"), 5640, 3300, 2400);
    Text16 = new QPlainTextEdit(body);
    PlaceControl(Text16, body, QStringLiteral("Text16"), 5640, 3600, 5040, 1380);
    new NotesKeys(Text16);
    watched << Text16;

    const char* groups[] = {"财务(审计)部门审核", "资产部门验收", "基建部门"};
    // Three equal blocks, starting at 240, 3840 and 7440. The number added to the names runs from
    // 1, so the third block's date is TxtDate3, which BillStored reads as the lock date.
    for (int i = 0; i < 3; ++i) {
        const int left = 240 + 3600 * i;
        const QString n = QString::number(i + 1);
        caption(QString::fromUtf8(groups[i]), left, 5160, 3000);
        caption(QStringLiteral("负责人："), left, 5520, 900);
        text(QStringLiteral("TxtPrincipal") + n, left + 900, 5520, 1800, 20);
        caption(QStringLiteral("经办人："), left, 5880, 900);
        text(QStringLiteral("TxtTransPer") + n, left + 900, 5880, 1800, 20);
        caption(QStringLiteral("日期："), left, 6240, 900);
        dateBox(QStringLiteral("TxtDate") + n, left + 900, 6240);
    }
    // Pairs a control with the column it is stored in. One whose name is not in SelfBillColumns
    // gets no tracking, but still gets the event filter below.
    QList<std::pair<QWidget*, QString>> byColumn;
    for (QWidget* w : watched)
        for (const SelfColumn& c : SelfBillColumns())
            if (c.control == w->objectName())
                byColumn.append({w, c.column});
    WatchChanges(byColumn);
    // Qt runs the filter installed last first. Installing the window's own filter after NotesKeys
    // lets the carded check stop a key before the notes box acts on it.
    for (QWidget* w : watched)
        w->installEventFilter(this);
    // Names the sources of each computed column, among them the two units, which follow from the
    // asset class by way of classChosen.
    for (const auto& [field, sources] : Derived)
        DeriveHead(field, sources);
    connect(HeadWatch(), &EditWatch::edited, this, [this](const QString& column) { fieldEdited(column); });
}

bool FrmBSelfB::eventFilter(QObject* watched, QEvent* event)
{
    // Typing into a carded report is answered, as the lined bills answer it for a carded line.
    if (carded_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Printable characters, Backspace and Delete count as changes. Arrow keys and Tab do not,
        // so the user can still move through a carded report.
        const bool edits = (!key->text().isEmpty() && key->text().at(0).isPrint()) || key->key() == Qt::Key_Backspace
                           || key->key() == Qt::Key_Delete;
        if (edits) {
            MsgBox(CardedLineText, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            return true;
        }
    }
    return BillFrame::eventFilter(watched, event);
}

QLineEdit* FrmBSelfB::box(const QString& name) const
{
    // Gives null when no line edit has that name. FillTemplate relies on this to pass over the
    // lists and the notes box.
    return Body()->findChild<QLineEdit*>(name);
}

DateW* FrmBSelfB::date(const QString& name) const
{
    return Body()->findChild<DateW*>(name);
}

void FrmBSelfB::InitBill()
{
    FillCodeCombo(QString(), CboDept, QStringLiteral("Dept_Id"), QStringLiteral("Dept_Name"), QStringLiteral("Dept_Info"),
                  QString(), true, false, true);
    // The condition sub_id_flag=0 narrows the classes offered, while the department list is filled
    // without one.
    FillCodeCombo(QString(), Combo1, QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("fix_code"),
                  QStringLiteral("sub_id_flag=0"), true, false, true);
    classChosen();
}

void FrmBSelfB::classChosen()
{
    // Choosing a class writes to the unit boxes as well, so the report is marked as changed here
    // and not left to the watched fields.
    MarkChanged();
    // ifnull turns a class's missing unit into an empty text, which then empties both unit boxes.
    // A null result leaves the boxes as they are.
    const QVariant unit = DataConn->Scalar(QStringLiteral("select ifnull(unit, '') from fix_code where code=?"),
                                           {CodeOfItem(Combo1->currentText())});
    if (!unit.isNull()) {
        box(QStringLiteral("Text3"))->setText(unit.toString());
        box(QStringLiteral("Text8"))->setText(unit.toString());
    }
}

void FrmBSelfB::fieldEdited(const QString& column)
{
    // Each step derives one computed box from its sources as they stand, never a source.
    const auto text = [this](const char* name) { return box(QString::fromLatin1(name))->text(); };
    // Only the side concerned is worked out: an edit of planNum renews Text5 from Text2 and Text4
    // and leaves the actual amount in Text11 alone. Writing the result starts no further round,
    // since the computed boxes are not watched.
    if (column == QLatin1String("planPrice") || column == QLatin1String("planNum"))
        box(QStringLiteral("Text5"))->setText(SelfProduct(text("Text2"), text("Text4")));
    else if (column == QLatin1String("FactPrice") || column == QLatin1String("FactNum"))
        box(QStringLiteral("Text11"))->setText(SelfProduct(text("Text10"), text("Text9")));
    else if (column == QLatin1String("MaterM") || column == QLatin1String("ManM") || column == QLatin1String("OthM"))
        SumCosts();
}

void FrmBSelfB::FieldLeft(const QString& name)
{
    // Only a field marked as edited is rewritten. Stepping through a stored report with Tab thus
    // leaves its amounts exactly as they were read.
    for (const SelfColumn& c : SelfBillColumns())
        if (c.control == name && HeadEdits().marked(c.column))
            box(name)->setText(KeptEntryText(box(name)->text(), LineLimit));
}

void FrmBSelfB::SumCosts()
{
    // Works from the three boxes as shown, so the total also follows when a cost is emptied.
    box(QStringLiteral("Text15"))
        ->setText(SelfCostTotal(box(QStringLiteral("Text12"))->text(), box(QStringLiteral("Text13"))->text(),
                                box(QStringLiteral("Text14"))->text()));
}

void FrmBSelfB::ClearBill()
{
    CboDept->setCurrentIndex(-1);
    Combo1->setCurrentIndex(-1);
    // The search also turns up date boxes, which are emptied through setDateText, and the inner
    // editor of a combo box, known by its parent, which is left to the index reset above.
    for (QLineEdit* b : Body()->findChildren<QLineEdit*>()) {
        if (auto* d = qobject_cast<DateW*>(b))
            d->setDateText(QString());
        else if (!qobject_cast<QComboBox*>(b->parentWidget()))
            b->clear();
    }
    Text16->clear();
    lockDate_.clear();
    // Without this a blank report opened after a carded one would go on refusing keys.
    carded_ = false;
}

void FrmBSelfB::showItem(QComboBox* combo, const QString& code, const QString& name)
{
    // Compares codes and not whole items, so a department or class renamed since the report was
    // written is still found under its present name.
    for (int i = 0; i < combo->count(); ++i) {
        if (CodeOfItem(combo->itemText(i)) == code) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // A code the list no longer holds is still shown, so the report can be corrected.
    combo->addItem(name.isEmpty() ? code : code + u' ' + name);
    combo->setCurrentIndex(combo->count() - 1);
}

bool FrmBSelfB::ReadBill(const QString& code)
{
    // An unknown number returns false before a field is touched, so what is on show stays whole.
    const std::optional<SelfBill> bill = ReadSelfBill(code);
    if (!bill)
        return false;
    // The stamp of the bill as read is kept with the window; ShownBill hands it back for the next
    // write.
    setShownStamp(bill->stamp);
    // The lists and the notes box are dealt with by name first, then dates, then plain boxes. The
    // last branch uses box unchecked, so a column added to SelfBillColumns needs a control of its
    // name in buildFields.
    for (const SelfColumn& c : SelfBillColumns()) {
        const QString value = bill->value(c.column);
        if (c.control == QLatin1String("CboDept"))
            showItem(CboDept, value, bill->value("DeptName"));
        else if (c.control == QLatin1String("Combo1"))
            showItem(Combo1, value, bill->value("ClassName"));
        else if (c.control == QLatin1String("Text16"))
            Text16->setPlainText(value);
        else if (DateW* d = date(c.control))
            d->setDateText(value);
        else
            box(c.control)->setText(value);
    }
    lockDate_ = bill->value("JjDate");
    // Read once for the typing check in eventFilter; WriteBill asks the database again and does
    // not rely on this value.
    carded_ = BillHasCards(SelfBillTables(), code);
    return true;
}

SelfBill FrmBSelfB::ShownBill() const
{
    // The reverse of ReadBill, with the same branches: lists give back their code alone, not the
    // item text. The stamp and the edit marks go along, so the writer also learns which columns
    // the user changed.
    SelfBill bill;
    bill.stamp = ShownStamp();
    bill.edits = HeadEdits();
    for (const SelfColumn& c : SelfBillColumns()) {
        if (c.control == QLatin1String("CboDept"))
            bill[c.column] = CodeOfItem(CboDept->currentText());
        else if (c.control == QLatin1String("Combo1"))
            bill[c.column] = CodeOfItem(Combo1->currentText());
        else if (c.control == QLatin1String("Text16"))
            bill[c.column] = Text16->toPlainText();
        else if (DateW* d = date(c.control))
            bill[c.column] = d->dateText();
        else
            bill[c.column] = box(c.control)->text();
    }
    return bill;
}

bool FrmBSelfB::CheckBill(bool isNew)
{
    // The number is checked for a new report alone; for an existing one it is the key it was
    // stored under.
    if (isNew && !CheckCode(QStringLiteral("3"), TxtYno->text())) {
        TxtYno->setFocus();
        return false;
    }
    // The fault names the control it concerns, so the cursor can be put there; a name that matches
    // no control just leaves the focus where it is.
    if (const BillCheck fault = CheckSelfBill(ShownBill())) {
        MsgBox(fault->message, vbOKOnly + vbExclamation, fault->title);
        if (QWidget* w = Body()->findChild<QWidget*>(fault->field))
            w->setFocus();
        return false;
    }
    return true;
}

QString FrmBSelfB::WriteBill(bool isNew)
{
    InBooksWrite();
    const SelfBill bill = ShownBill();
    // Asked inside the transaction: cards made meanwhile still stop the change.
    if (!isNew && BillHasCards(SelfBillTables(), bill.value("BillCode").trimmed()))
        throw WriteRefusal{CardedLineText, QStringLiteral("提示信息")};
    // Reached only after the card check above; a refusal thrown there leaves before anything of
    // the report is written.
    WriteSelfBill(bill);
    return bill.value("BillCode");
}

void FrmBSelfB::BillStored()
{
    // Takes the lock date from the third block's date as just stored, so the window need not read
    // the report again.
    lockDate_ = date(QStringLiteral("TxtDate3"))->dateText();
}

void FrmBSelfB::FillTemplate(CellWorkbook& book)
{
    QMap<QString, QString> fields;
    // Gathers texts by control name. Controls that are neither date nor line edit fall through and
    // are added by hand below.
    for (const SelfColumn& c : SelfBillColumns()) {
        if (DateW* d = date(c.control))
            fields[c.control] = d->dateText();
        else if (QLineEdit* b = box(c.control))
            fields[c.control] = b->text();
    }
    fields["CboDept"] = CboDept->currentText();
    // The class is printed by its name alone, while the department above keeps the whole item text
    // with its code.
    fields["Combo1"] = NameOfItem(Combo1->currentText());
    fields["Text16"] = Text16->toPlainText();
    FillSelfBillTemplate(book, fields);
}

void FrmBSelfB::ResetTemplate(CellWorkbook& book)
{
    ResetSelfBillTemplate(book);
}

}  // namespace zcgl
