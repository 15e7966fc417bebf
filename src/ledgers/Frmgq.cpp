/*
 * Collects a class range, a date range, a department and a totals option, and opens the situation
 * table with them. The constructor builds the controls and fills in defaults from the current
 * accounting period; StartWindow fills them from a caller's choice instead. Each class code looks
 * up its name as it changes, and CmdOk_Click relies on those names to tell whether the codes
 * exist. After the checks the dialog hides, starts the table window and closes itself.
 */
#include "ledgers/Frmgq.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "codes/frmCode1.h"
#include "common/InputFilters.h"
#include "common/PickerResult.h"
#include "common/Periods.h"
#include "ledgers/LedgerWindow.h"
#include "ledgers/frm_state.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {
// Cleared by Qt when the dialog is deleted, so Instance never returns a dead one.
QPointer<Frmgq> loaded;

// The name of a class of any level; empty when there is none.
QString AnyClassName(const QString& code)
{
    return DataConn->Scalar(QStringLiteral("SELECT name FROM fix_code WHERE code = ?"), {code}).toString();
}
}  // namespace

Frmgq::Frmgq()
{
    loaded = this;
    setWindowTitle(QStringLiteral("固定资产情况查询设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(6200), Px(3300));
    Frame1 = new QGroupBox(this);
    PlaceControl(Frame1, this, QStringLiteral("Frame1"), 120, 60, 4600, 3100);
    auto label = [this](const char* text, const char* name, int left, int top) {
        auto* l = new QLabel(QString::fromUtf8(text), Frame1);
        PlaceControl(l, Frame1, QString::fromLatin1(name), left, top, 900, 300);
    };
    // Builds one class line: code box, picker button and read-only name box. The pointers come in
    // by reference so that the members themselves are set.
    auto codeLine = [&](int top, QLineEdit*& code, const char* codeName, QToolButton*& pick, const char* pickName,
                        QLineEdit*& name, const char* nameName) {
        code = new QLineEdit(Frame1);
        PlaceControl(code, Frame1, QString::fromLatin1(codeName), 1100, top, 1300, 300);
        InstallTextKeyFilter(code);
        InstallSelectAllText(code);
        pick = new QToolButton(Frame1);
        pick->setText(QStringLiteral("…"));
        PlaceControl(pick, Frame1, QString::fromLatin1(pickName), 2420, top, 300, 300);
        name = new QLineEdit(Frame1);
        name->setReadOnly(true);
        name->setStyleSheet(QStringLiteral("background: rgb(224, 224, 224)"));
        PlaceControl(name, Frame1, QString::fromLatin1(nameName), 2740, top, 1700, 300);
        // The handlers below outlive this call, so they keep the widget pointers by value.
        QLineEdit* box = code;
        QLineEdit* shown = name;
        // An unknown code yields an empty name, which is how CmdOk_Click recognises a wrong code.
        connect(code, &QLineEdit::textChanged, this, [shown](const QString& t) {
            if (!t.isEmpty())
                shown->setText(AnyClassName(t));
        });
        connect(pick, &QToolButton::clicked, this, [this, box] { cmdCode_Click(box); });
    };
    label("分类代码", "Label1", 120, 260);
    codeLine(240, Txtcodef, "Txtcodef", cmdCodeF, "cmdCodeF", Txtnf, "Txtnf");
    label("到", "Label2", 700, 660);
    codeLine(640, Txtcodet, "Txtcodet", cmdCodeT, "cmdCodeT", Txtnt, "Txtnt");
    label("起始日期", "Label3", 120, 1060);
    Mskdatef = new DateW(Frame1);
    Mskdatef->setAlignment(Qt::AlignCenter);
    PlaceControl(Mskdatef, Frame1, QStringLiteral("Mskdatef"), 1100, 1040, 1600, 300);
    label("终止日期", "Label4", 120, 1460);
    Mskdatet = new DateW(Frame1);
    Mskdatet->setAlignment(Qt::AlignCenter);
    PlaceControl(Mskdatet, Frame1, QStringLiteral("Mskdatet"), 1100, 1440, 1600, 300);
    InstallEnterToTab(Mskdatef);
    InstallEnterToTab(Mskdatet);
    label("使用部门", "Label5", 120, 1860);
    CmbDept = new QComboBox(Frame1);
    PlaceControl(CmbDept, Frame1, QStringLiteral("CmbDept"), 1100, 1840, 3340, 300);
    ChkTotal = new QCheckBox(QStringLiteral("包括累计发生"), Frame1);
    PlaceControl(ChkTotal, Frame1, QStringLiteral("ChkTotal"), 1100, 2300, 2000, 300);
    CmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    Cmdquit = new QPushButton(QStringLiteral("取消(&C)"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would then
    // press one.
    CmdOk->setAutoDefault(false);
    Cmdquit->setAutoDefault(false);
    PlaceControl(CmdOk, this, QStringLiteral("CmdOk"), 4900, 240, 1100, 400);
    PlaceControl(Cmdquit, this, QStringLiteral("Cmdquit"), 4900, 780, 1100, 400);
    connect(CmdOk, &QPushButton::clicked, this, &Frmgq::CmdOk_Click);
    connect(Cmdquit, &QPushButton::clicked, this, &Frmgq::reject);

    // Position 0 means every department. The other entries read "(id)name", a form that
    // StartWindow searches and CmdOk_Click takes apart, so all of these must change together.
    CmbDept->addItem(QStringLiteral("[全部]"));
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id"), {},
                         [&](const RowReader& r) { CmbDept->addItem(QStringLiteral("(%1)%2").arg(r.text(0), r.text(1))); });
    CmbDept->setCurrentIndex(0);
    // The range runs from the first accounting month of the current year to the current month. If
    // the account set started in 2007-05 and it is now 2007-08, it starts with month 05; a year
    // later it starts with 01. The variable unused takes the date each call does not need.
    QString start, end, unused;
    GetPeriodDates(CurYear, CurYear.toInt() == StartYear ? StartMonth : QStringLiteral("01"), start, unused);
    GetPeriodDates(CurYear, CurMonth, unused, end);
    Mskdatef->setDateText(start);
    Mskdatet->setDateText(end);
}

Frmgq* Frmgq::Instance() { return loaded ? loaded.data() : new Frmgq; }

Frmgq* Frmgq::Loaded() { return loaded.data(); }

void Frmgq::Hidden() { Instance()->hide(); }

void Frmgq::reject() { UnloadSettings(this); }

void Frmgq::StartWindow(const QString& strCF, const QString& strCT, const QString& strSD, const QString& strED,
                        const QString& strDI, bool)
{
    // Setting a code that differs from the shown one fires textChanged, which also refreshes the
    // name beside it.
    Txtcodef->setText(strCF);
    Txtcodet->setText(strCT);
    Mskdatef->setDateText(strSD);
    Mskdatet->setDateText(strED);
    if (strDI.isEmpty()) {
        CmbDept->setCurrentIndex(0);
    } else {
        // The closing bracket makes the whole id match, so "(1)" does not find "(10)". When no
        // entry matches, the earlier selection stays.
        const QString head = QStringLiteral("(%1)").arg(strDI);
        for (int i = 1; i < CmbDept->count(); ++i)
            if (CmbDept->itemText(i).startsWith(head)) {
                CmbDept->setCurrentIndex(i);
                break;
            }
    }
    show();
    raise();
    activateWindow();
}

void Frmgq::cmdCode_Click(QLineEdit* box)
{
    ShowModal(&frmCode1::Instance());
    box->setFocus();
    // An empty PickedCode leaves the box as it was.
    if (!PickedCode.isEmpty())
        box->setText(PickedCode);
}

void Frmgq::CmdOk_Click()
{
    // Shows the message and moves the focus to the field at fault. It returns void, so the checks
    // can refuse and leave in one statement.
    auto refuse = [](const char* text, QWidget* focus) {
        MsgBox(QString::fromUtf8(text), vbExclamation, QStringLiteral("提示信息"));
        focus->setFocus();
    };
    if (!Txtcodef->text().trimmed().isEmpty() && Txtnf->text().isEmpty())
        return refuse("分类代码不正确", Txtcodef);
    if (!Txtcodet->text().trimmed().isEmpty() && Txtnt->text().isEmpty())
        return refuse("分类代码不正确", Txtcodet);
    // An empty date is accepted; only one that has been filled in must be valid.
    if (!Mskdatef->isEmpty() && !Mskdatef->isDate())
        return refuse("起始日期不正确", Mskdatef);
    if (!Mskdatet->isEmpty() && !Mskdatet->isDate())
        return refuse("终止日期不正确", Mskdatet);
    // The dates are dereferenced only after both isDate tests hold. Equal dates pass, giving a
    // range of one day.
    if (Mskdatef->isDate() && Mskdatet->isDate() && *Mskdatet->date() < *Mskdatef->date())
        return refuse("起始日期应小于终止日期", Mskdatef);
    const QString entry = CmbDept->currentText();
    // Takes the id from between the brackets: in "(0102)X" the closing bracket is at 5, so mid(1,
    // 4) gives "0102". The first entry gives an empty id.
    const QString dept = CmbDept->currentIndex() <= 0 ? QString() : entry.mid(1, entry.indexOf(QLatin1Char(')')) - 1);
    const QString sd = Mskdatef->dateText(), ed = Mskdatet->dateText();
    const QString cf = Txtcodef->text(), ct = Txtcodet->text();
    const bool totals = ChkTotal->isChecked();
    hide();
    frm_state::Instance()->StartWindow(cf, ct, sd, ed, dept, totals, true);
    // As the dialog is already hidden, QDialog takes this close without calling reject, and
    // WA_DeleteOnClose then frees it.
    close();
}

}  // namespace zcgl
