/*
 * Asks for the conditions of a fixed asset query and returns them as a WHERE text. The constructor
 * builds all controls in code, and one shared instance, reached through Default, keeps its fields
 * between calls. GetWhere shows the dialog modally; cmdOK_Click gathers the fields, has them
 * checked, builds the condition and closes only if some card matches. The result travels back
 * through where_ and Mv_ok, which GetWhere reads after the modal call. Leaving by the close box
 * unloads the shared instance, while Cancel keeps it with its entries.
 */
#include "queries/frmGdQ1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "common/ClearControls.h"
#include "common/Fillers.h"
#include "common/InputFilters.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

// The QPointer turns null when the dialog is destroyed by other means, so Default then makes a new
// one instead of returning a dead pointer.
QPointer<frmGdQ1>& loaded()
{
    static QPointer<frmGdQ1> dialog;
    return dialog;
}

// Two columns of captioned fields; a range puts "至" between its two boxes.
constexpr int LabelA = 120, BoxA = 1140, LabelB = 3660, BoxB = 4800, BoxW = 2400, RowH = 390;
// Row 0 starts at 300 twips and each row adds 390, so row 3 is at 1470. Called with the number of
// rows, it also gives the height of the group box around them.
constexpr int rowTop(int row) { return 300 + row * RowH; }

QLabel* caption(QWidget* parent, const QString& text, int left, int row, int width = 1000)
{
    auto* l = new QLabel(text, parent);
    PlaceTwips(l, left, rowTop(row) + 30, width, 240);
    return l;
}

template <typename T>
T* control(QWidget* parent, const char* name, int left, int row, int width = BoxW)
{
    auto* c = new T;
    PlaceControl(c, parent, QString::fromLatin1(name), left, rowTop(row), width, 300);
    return c;
}

QLineEdit* textBox(QWidget* parent, const char* name, int left, int row)
{
    QLineEdit* box = control<QLineEdit>(parent, name, left, row);
    InstallTextKeyFilter(box);
    InstallSelectAllText(box);
    return box;
}

QLabel* upTo(QWidget* parent, int row)
{
    QLabel* l = caption(parent, QStringLiteral("至"), LabelB, row, BoxB - LabelB - 60);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Entry 0 is the blank "no choice" line, so it and an unset index of -1 both give an empty text.
QString chosen(const QComboBox* combo) { return combo->currentIndex() > 0 ? combo->currentText() : QString(); }

}  // namespace

frmGdQ1::frmGdQ1(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("固定资产查询条件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(7500), Px(7200));

    auto* frame = new QGroupBox(QStringLiteral("查询条件"), this);
    PlaceTwips(frame, 120, 60, 7260, rowTop(11));
    // Created in tab order.
    caption(frame, QStringLiteral("资产类别"), LabelA, 0);
    CboFixType = control<QComboBox>(frame, "CboFixType", BoxA, 0);
    caption(frame, QStringLiteral("使用部门"), LabelB, 0);
    cboDept = control<QComboBox>(frame, "cboDept", BoxB, 0);
    caption(frame, QStringLiteral("卡片编号"), LabelA, 1);
    TxtCardCode1 = textBox(frame, "TxtCardCode1", BoxA, 1);
    upTo(frame, 1);
    TxtCardCode2 = textBox(frame, "TxtCardCode2", BoxB, 1);
    caption(frame, QStringLiteral("资产编号"), LabelA, 2);
    TxtCard1 = textBox(frame, "TxtCard1", BoxA, 2);
    upTo(frame, 2);
    TxtCard2 = textBox(frame, "TxtCard2", BoxB, 2);
    caption(frame, QStringLiteral("资产名称"), LabelA, 3);
    TxtName = textBox(frame, "TxtName", BoxA, 3);
    caption(frame, QStringLiteral("规格型号"), LabelB, 3);
    TxtXh = textBox(frame, "TxtXh", BoxB, 3);
    caption(frame, QStringLiteral("入账日期"), LabelA, 4);
    DateW1 = control<DateW>(frame, "DateW1", BoxA, 4);
    upTo(frame, 4);
    DateW2 = control<DateW>(frame, "DateW2", BoxB, 4);
    caption(frame, QStringLiteral("启用日期"), LabelA, 5);
    DateW3 = control<DateW>(frame, "DateW3", BoxA, 5);
    upTo(frame, 5);
    DateW4 = control<DateW>(frame, "DateW4", BoxB, 5);
    caption(frame, QStringLiteral("折旧方式"), LabelA, 6);
    CboZj = control<QComboBox>(frame, "CboZj", BoxA, 6);
    caption(frame, QStringLiteral("使用情况"), LabelB, 6);
    cboUsed = control<QComboBox>(frame, "cboUsed", BoxB, 6);
    caption(frame, QStringLiteral("资产单位"), LabelA, 7);
    TxtUnit = textBox(frame, "TxtUnit", BoxA, 7);
    caption(frame, QStringLiteral("保管人员"), LabelB, 7);
    TxtUser = textBox(frame, "TxtUser", BoxB, 7);
    caption(frame, QStringLiteral("存放地点"), LabelA, 8);
    TxtPlace = textBox(frame, "TxtPlace", BoxA, 8);
    caption(frame, QStringLiteral("资产负责人"), LabelB, 8);
    TxtManager = textBox(frame, "TxtManager", BoxB, 8);
    caption(frame, QStringLiteral("填卡人"), LabelA, 9);
    TxtOperator = textBox(frame, "TxtOperator", BoxA, 9);
    caption(frame, QStringLiteral("原    值"), LabelA, 10);
    txtYZ1 = control<QLineEdit>(frame, "txtYZ1", BoxA, 10);
    upTo(frame, 10);
    txtYZ2 = control<QLineEdit>(frame, "txtYZ2", BoxB, 10);
    // The value boxes get a numeric key filter and a limit of 15 in place of the text filter that
    // textBox installs.
    for (QLineEdit* box : {txtYZ1, txtYZ2}) {
        LimitTyping(box, 15);
        InstallActiveNumKeyPress(box);
        InstallSelectAllText(box);
    }

    auto* change = new QGroupBox(QStringLiteral("变动方式"), this);
    // The second group box starts 60 twips below the first: 60+4590+60 is 4710. The buttons follow
    // from it at 4710+1470+120, or 6300, so a further row in either box moves them and needs a
    // taller window.
    const int changeTop = 60 + rowTop(11) + 60;
    PlaceTwips(change, 120, changeTop, 7260, rowTop(3));
    const char* options[] = {"增加", "减少", "原值变动"};
    for (int i = 0; i < 3; ++i) {
        Opt1[i] = new QRadioButton(QString::fromUtf8(options[i]));
        PlaceControl(Opt1[i], change, QStringLiteral("Opt1"), BoxA + i * 1500, rowTop(0), 1400, 300);
        NameControl(Opt1[i], QStringLiteral("Opt1"), i);
        connect(Opt1[i], &QRadioButton::clicked, this, [this, i] { Opt1_Click(i); });
    }
    lblType = caption(change, QStringLiteral("增加方式"), LabelA, 1);
    lblType->setObjectName(QStringLiteral("lblType"));
    cboType = control<QComboBox>(change, "cboType", BoxA, 1);
    lblDate = caption(change, QStringLiteral("增加日期"), LabelA, 2);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    txtdate1 = control<DateW>(change, "txtdate1", BoxA, 2);
    upTo(change, 2);
    txtdate2 = control<DateW>(change, "txtdate2", BoxB, 2);

    const int buttonTop = changeTop + rowTop(3) + 120;
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"));
    PlaceControl(cmdOK, this, QStringLiteral("cmdOK"), 2400, buttonTop, 1200, 375);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 3840, buttonTop, 1200, 375);
    cmdClear = new QPushButton(QStringLiteral("清除(&D)"));
    PlaceControl(cmdClear, this, QStringLiteral("cmdClear"), 5280, buttonTop, 1200, 375);
    // Qt makes push buttons in a dialog auto-default, so Enter in a field would press one. Here
    // Enter moves to the next field instead.
    for (QPushButton* b : {cmdOK, cmdCancel, cmdClear})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmGdQ1::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGdQ1::cmdCancel_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmGdQ1::cmdClear_Click);

    // The class and the method are picked, never typed; Enter moves on everywhere.
    for (QComboBox* pickOnly : {CboFixType, CboZj})
        pickOnly->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{cboDept, cboUsed, cboType, Opt1[0], Opt1[1], Opt1[2], DateW1,
                                                      DateW2, DateW3, DateW4, txtdate1, txtdate2})
        InstallEnterToTab(w);

    CboZj->addItems({QString(), QStringLiteral("平均年限法"), QStringLiteral("工作量法"), QStringLiteral("年数总和法"),
                     QStringLiteral("双倍余额递减法"), QStringLiteral("不计提折旧")});
    // The lists are filled after all controls exist. setChecked does not emit clicked, so
    // Opt1_Click is called by hand to fill cboType and set the two labels.
    fillLists();
    Opt1[0]->setChecked(true);
    Opt1_Click(0);
}

frmGdQ1* frmGdQ1::Default()
{
    // The instance has no parent to delete it; Unload is what frees it.
    if (!loaded())
        loaded() = new frmGdQ1;
    return loaded();
}

void frmGdQ1::Unload()
{
    // deleteLater leaves the object alive until the event loop runs, so GetWhere can still finish
    // after calling this. The pointer is cleared at once so that Default does not hand out a
    // dialog about to be deleted.
    if (loaded())
        loaded()->deleteLater();
    loaded() = nullptr;
}

void frmGdQ1::fillLists()
{
    FillCodeCombo(QString(), cboDept, QStringLiteral("Dept_Id"), QStringLiteral("Dept_Name"), QStringLiteral("Dept_Info"),
                  QString(), false, true, true);
    FillCodeCombo(QString(), CboFixType, QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("fix_code"),
                  QString(), false, true, true);
    FillListFromSql(cboUsed, QStringLiteral("used_type"), QStringLiteral("fix_used"), QString(), true,
                    QStringLiteral("order by code"));
    // The blank line is added after the filling, since chosen takes position 0 to mean no choice.
    cboUsed->insertItem(0, QString());
    for (QComboBox* combo : {cboDept, CboFixType, cboUsed, CboZj})
        combo->setCurrentIndex(0);
}

// With no button checked the answer is 0, the same option the constructor and cmdClear_Click
// select.
int frmGdQ1::option() const
{
    for (int i = 0; i < 3; ++i)
        if (Opt1[i]->isChecked())
            return i;
    return 0;
}

void frmGdQ1::Opt1_Click(int index)
{
    // The index is cast straight to the Change enum and also picks the label pair, so button
    // order, enum values and labels must agree and the index must be 0 to 2.
    const auto change = CardQueryFields::Change(index);
    const char* labels[][2] = {{"增加方式", "增加日期"}, {"减少方式", "减少日期"}, {"变动方式", "变动日期"}};
    // The ways differ per kind of change, so an earlier choice is dropped and the list goes back
    // to blank.
    cboType->clear();
    cboType->addItem(QString());
    cboType->addItems(ChangeWays(change));
    cboType->setCurrentIndex(0);
    lblType->setText(QString::fromUtf8(labels[index][0]));
    lblDate->setText(QString::fromUtf8(labels[index][1]));
}

// Takes a plain copy of the controls, so checking and building the condition work without the
// dialog. Range ends are passed on as entered, with no check here.
CardQueryFields frmGdQ1::Fields() const
{
    CardQueryFields f;
    f.fixType = CboFixType->currentText();
    f.dept = chosen(cboDept);
    f.cardCode1 = TxtCardCode1->text();
    f.cardCode2 = TxtCardCode2->text();
    f.card1 = TxtCard1->text();
    f.card2 = TxtCard2->text();
    f.name = TxtName->text();
    f.model = TxtXh->text();
    f.accDate1 = DateW1->dateText();
    f.accDate2 = DateW2->dateText();
    f.startDate1 = DateW3->dateText();
    f.startDate2 = DateW4->dateText();
    f.decMethod = CboZj->currentText();
    f.used = chosen(cboUsed);
    f.unit = TxtUnit->text();
    f.keeper = TxtUser->text();
    f.place = TxtPlace->text();
    f.manager = TxtManager->text();
    f.operatorName = TxtOperator->text();
    f.value1 = txtYZ1->text();
    f.value2 = txtYZ2->text();
    f.change = CardQueryFields::Change(option());
    f.way = chosen(cboType);
    f.changeDate1 = txtdate1->dateText();
    f.changeDate2 = txtdate2->dateText();
    return f;
}

// Returns true only after a successful OK; otherwise SqlWhere is left untouched.
bool frmGdQ1::GetWhere(QString& SqlWhere)
{
    // The shared instance still holds the outcome of the last call, so both flags are reset before
    // showing.
    Mv_ok = false;
    closedByBox_ = false;
    // The value change option is hidden while IsCard is set. If it was left checked by an earlier
    // call, the choice falls back to the first option, or a hidden button would shape the
    // condition.
    Opt1[2]->setVisible(!IsCard);
    if (IsCard && Opt1[2]->isChecked()) {
        Opt1[0]->setChecked(true);
        Opt1_Click(0);
    }
    ShowModal(this);
    // The result is copied to a local before Unload schedules the deletion.
    const bool ok = Mv_ok;
    if (ok)
        SqlWhere = where_;
    // Only the shared instance is unloaded; a dialog made elsewhere stays with its owner.
    if (closedByBox_ && loaded() == this)
        Unload();
    return ok;
}

// Each failing step returns without accept, so the dialog stays open with its entries and the user
// can correct them.
void frmGdQ1::cmdOK_Click()
{
    const CardQueryFields f = Fields();
    if (const auto fault = CheckCardQuery(f)) {
        MsgBox(fault->message, vbOKOnly + vbExclamation, Notice);
        // A fault names its control by object name, so renaming a control in the constructor loses
        // the jump to the faulty field. A name without a match leaves the focus where it is.
        if (auto* w = findChild<QWidget*>(fault->control))
            w->setFocus();
        return;
    }
    const QString where = BuildCardWhere(f);
    try {
        // The condition is tried on the database first, so a caller does not get one that finds
        // nothing at that moment. The second argument says whether value changes are being asked
        // for.
        if (!AnyCardMatches(where, f.change == CardQueryFields::ValueChange)) {
            MsgBox(QStringLiteral("没有符合条件的固定资产！"), vbOKOnly + vbExclamation, Notice);
            return;
        }
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    // where_ is set only after the probe has passed, together with the flag that lets GetWhere
    // read it.
    where_ = where;
    Mv_ok = true;
    accept();
}

void frmGdQ1::cmdCancel_Click() { reject(); }

void frmGdQ1::cmdClear_Click()
{
    ClearControls(this);
    // The option is set again after the clearing, and Opt1_Click brings the list and labels back
    // in line with it.
    Opt1[0]->setChecked(true);
    Opt1_Click(0);
}

void frmGdQ1::closeEvent(QCloseEvent* event)
{
    // The close box unloads the dialog: the next call starts from empty fields.
    closedByBox_ = event->spontaneous();
    QDialog::closeEvent(event);
}

void frmGdQ1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ResetMousePointer();
    // The instance is reused, so the focus is put back on the first field at each showing.
    CboFixType->setFocus();
}

bool frmGdQ1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == CboFixType || watched == CboZj)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed here and sent on as a Tab.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SendTab();
            return true;
        }
        // Printable keys are swallowed so that typing cannot change the choice. Arrow keys carry
        // no text and Tab is not printable, so both still reach the combo box.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zcgl
