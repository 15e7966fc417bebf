/*
 * Builds a settings dialog around a class code and a department code, each with a label showing
 * the name found in the database. Typing, pasting and the pickers all go through the code boxes,
 * whose change signal refreshes the labels. OK then judges a code by its label alone, without
 * another query, so the labels must stay in step with the boxes. When both codes pass, the derived
 * dialog adds its own checks through CheckMore and takes over in Accept.
 */
#include "ledgers/ClassDeptDialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "codes/codeselfrm.h"
#include "codes/frmCode1.h"
#include "common/InputFilters.h"
#include "common/PickerResult.h"
#include "ledgers/LedgerWindow.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"

namespace zcgl {

// Only rows with sub_id_flag 0 match, so typing the code of a class that has sub-classes leaves
// the name empty, and OK refuses it like an unknown code.
QString ClassNameOf(const QString& code)
{
    return DataConn->Scalar(QStringLiteral("SELECT name FROM fix_code WHERE sub_id_flag = 0 AND code = ?"), {code.trimmed()})
        .toString()
        .trimmed();
}

// No level condition applies here, unlike for classes: any dept_id in the table gives a name.
QString DeptNameOf(const QString& deptId)
{
    return DataConn->Scalar(QStringLiteral("SELECT dept_name FROM dept_info WHERE dept_id = ?"), {deptId.trimmed()})
        .toString()
        .trimmed();
}

ClassDeptDialog::ClassDeptDialog(const QString& caption, int heightTwips, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // The 30 comes off after the conversion by Px, so it is not in twips. The frame ends at
    // heightTwips - 1040 and the buttons start at heightTwips - 950, which keeps a gap of 90 at
    // any height; a taller dialog gains its room inside the frame.
    setFixedSize(Px(5310), Px(heightTwips) - 30);
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    PlaceControl(Frame1, this, QStringLiteral("Frame1"), 120, 60, 5055, heightTwips - 1100);

    // The pointers are taken by reference because the lambda creates the controls and stores them
    // in the members.
    auto line = [this](int top, QLabel*& label, const QString& text, const char* labelName, QLineEdit*& box,
                       const char* boxName, QToolButton*& button, const char* buttonName, QLabel*& name,
                       const char* nameName) {
        label = new QLabel(text, Frame1);
        PlaceControl(label, Frame1, QString::fromLatin1(labelName), 120, top + 40, 1000, 300);
        box = new QLineEdit(Frame1);
        PlaceControl(box, Frame1, QString::fromLatin1(boxName), 1150, top, 1455, 330);
        InstallDigitKeyFilter(box);
        button = new QToolButton(Frame1);
        button->setText(QStringLiteral("…"));
        PlaceControl(button, Frame1, QString::fromLatin1(buttonName), 2620, top, 330, 330);
        name = new QLabel(Frame1);
        name->setFrameShape(QFrame::Panel);
        name->setFrameShadow(QFrame::Sunken);
        PlaceControl(name, Frame1, QString::fromLatin1(nameName), 2960, top, 2055, 330);
    };
    // The first box spans 150 to 480 and the second 600 to 930, so further fields of a derived
    // dialog fit below 930.
    line(150, Label1, QStringLiteral("资产类别："), "Label1", txtcode, "txtcode", cmdcode, "cmdcode", lblName, "lblName");
    line(600, Label2, QStringLiteral("使用部门："), "Label2", txtId, "txtId", cmdId, "cmdId", LblDname, "LblDname");
    // The names follow every change, typed, pasted or set; the code is a bound value.
    connect(txtcode, &QLineEdit::textChanged, this, [this](const QString& t) { lblName->setText(ClassNameOf(t)); });
    connect(txtId, &QLineEdit::textChanged, this, [this](const QString& t) { LblDname->setText(DeptNameOf(t)); });
    connect(cmdcode, &QToolButton::clicked, this, &ClassDeptDialog::cmdcode_Click);
    connect(cmdId, &QToolButton::clicked, this, &ClassDeptDialog::cmdId_Click);

    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    // Without this, Enter in a code box would press a button, as QDialog makes its push buttons
    // auto-default.
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    PlaceControl(cmdOk, this, QStringLiteral("cmdOk"), 1300, heightTwips - 950, 1100, 400);
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 2900, heightTwips - 950, 1100, 400);
    connect(cmdOk, &QPushButton::clicked, this, &ClassDeptDialog::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &ClassDeptDialog::cmdCancel_Click);
}

void ClassDeptDialog::cmdcode_Click()
{
    ShowModal(&frmCode1::Instance());
    txtcode->setFocus();
    // With no code picked, the box and its name stay as they were.
    if (PickedCode.isEmpty())
        return;
    const QString name = PickedName;
    txtcode->setText(PickedCode);
    // Must follow setText, whose change signal has just written the looked-up name into this
    // label.
    lblName->setText(name);
}

void ClassDeptDialog::cmdId_Click()
{
    codeselfrm& picker = codeselfrm::Instance();
    // The picker is a shared instance, so its query, type and current item are set before each
    // showing.
    picker.totalsql = QStringLiteral(" select * from dept_info order by dept_id");
    picker.CheckType = QStringLiteral("部门");
    picker.curitem = txtId->text();
    ShowModal(&picker);
    txtId->setFocus();
    if (PickedCode.isEmpty())
        return;
    const QString name = PickedName;
    txtId->setText(PickedCode);
    LblDname->setText(name);
}

void ClassDeptDialog::cmdOk_Click()
{
    const QString title = QStringLiteral("错误提示");
    // An empty box passes; text with an empty label stops here, with the focus back on the box to
    // correct.
    if (lblName->text().isEmpty() && !txtcode->text().isEmpty()) {
        MsgBox(QStringLiteral("资产类别输入不正确！"), vbExclamation, title);
        txtcode->setFocus();
        return;
    }
    if (LblDname->text().isEmpty() && !txtId->text().isEmpty()) {
        MsgBox(QStringLiteral("使用部门输入不正确！"), vbExclamation, title);
        txtId->setFocus();
        return;
    }
    if (!CheckMore())
        return;
    // Hiding does not set off WA_DeleteOnClose, so the dialog and its entries still exist when
    // Accept runs.
    hide();
    Accept();
}

// Esc arrives here too, through reject.
void ClassDeptDialog::cmdCancel_Click() { CancelSettings(this, FirstFlag); }

}  // namespace zcgl
