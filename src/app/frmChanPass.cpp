/*
 * Lets the signed-in user replace the password in their sysusers row. The constructor lays out the
 * form and shows CurUserId; the OK button then does all the checking and writing in cmdOK_Click. A
 * refused entry or a database error leaves the window open for another try, while success or a
 * user without a row closes it.
 */
#include "app/frmChanPass.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/InputFilters.h"
#include "platform/Dialogs.h"
#include "platform/PasswordBox.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Help.h"
#include "shell/Passwords.h"

namespace zcgl {

namespace {
const QString Notice = QStringLiteral("提示信息");
}

frmChanPass::frmChanPass(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      lblUser(new QLabel),
      txtOld(new QLineEdit),
      txtNew1(new QLineEdit),
      txtNew2(new QLineEdit),
      cmdOK(new QPushButton(QStringLiteral("确定(&O)"), this)),
      cmdCancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setObjectName(QStringLiteral("frmChanPass"));
    setWindowTitle(QStringLiteral("修改密码"));
    setFixedSize(Px(4500), Px(3150));

    auto* heading = new QLabel(QStringLiteral("修改当前用户的密码"), this);
    PlaceTwips(heading, 240, 120, 3000, 300);
    auto* frame = new QGroupBox(this);
    NameControl(frame, QStringLiteral("Frame1"));
    PlaceTwips(frame, 240, 420, 4020, 1980);
    PlaceCaptionedControls(frame,
                           {{"用  户", lblUser, "lblUser"},
                            {"旧密码", txtOld, "txtOld"},
                            {"新密码", txtNew1, "txtNew1"},
                            {"验  证", txtNew2, "txtNew2"}},
                           {240, 800, 1140, 2580, 240, 420});
    for (QLineEdit* box : {txtOld, txtNew1, txtNew2}) {
        MakePasswordBox(box, 10);
        InstallTextKeyFilter(box);
        InstallSelectAllText(box);
    }
    NameControl(cmdOK, QStringLiteral("cmdOK"));
    NameControl(cmdCancel, QStringLiteral("cmdCancel"));
    PlaceTwips(cmdOK, 1260, 2580, 1200, 390);
    PlaceTwips(cmdCancel, 2760, 2580, 1200, 390);
    // Qt makes buttons in a dialog auto-default, so Enter in a text box could press one of them.
    // With this off for both and no default set, neither is pressed that way.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmChanPass::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The buttons were made first; the order the user meets is the order of the form.
    const QList<QWidget*> order{txtOld, txtNew1, txtNew2, cmdOK, cmdCancel};
    // setTabOrder links two widgets at a time, so five controls take four calls, starting with
    // txtOld to txtNew1.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    txtOld->setFocus();

    lblUser->setText(CurUserId);
}

// F1 is used up here; other keys go on to QDialog, which among other things closes the window on
// Esc.
void frmChanPass::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpShowPage(QStringLiteral("修改密码.htm"));
        return;
    }
    QDialog::keyPressEvent(event);
}

// The old password is checked before the two new ones are compared, so a wrong old password is
// reported first. Each refusal closes the recordset before its message, so it is not held open
// while the user reads.
void frmChanPass::cmdOK_Click()
{
    try {
        Recordset& rs = SysOpenRs(QStringLiteral("SELECT * FROM sysusers WHERE user_id = ?"), {CurUserId});
        if (rs.Eof()) {
            // The built-in user has no row: its password is fixed.
            rs.Close();
            MsgBox(QStringLiteral("系统内置用户的密码不能修改！"), vbOKOnly + vbExclamation, Notice);
            reject();
            return;
        }
        const QVariant stored = rs["password"].value();
        if (!PasswordMatchesExactly(txtOld->text(), stored)) {
            rs.Close();
            MsgBox(QStringLiteral("旧密码不正确！"), vbOKOnly + vbExclamation, Notice);
            txtOld->setFocus();
            return;
        }
        if (txtNew2->text() != txtNew1->text()) {
            rs.Close();
            MsgBox(QStringLiteral("新密码不一致！"), vbOKOnly + vbExclamation, Notice);
            txtNew1->setFocus();
            return;
        }
        // The row takes the result of PasswordDigest, not the typed text; the check of the old
        // password above must keep understanding that form.
        rs["password"] = PasswordDigest(txtNew1->text());
        rs.Update();
        rs.Close();
    } catch (const DbError& e) {
        // Nothing was written: say why and let the user try again.
        QString text;
        // Number 22 matches none of the branches, so text stays empty and no message appears. The
        // window stays open in that case too.
        if (e.number() == DbErr::RecordChanged)
            text = QStringLiteral("已有人修改此记录！");
        else if (e.number() == 3421)
            text = QStringLiteral("日期错误！");
        else if (e.number() != 22)
            text = FallbackErrorText(e.number(), e.description());
        if (!text.isEmpty())
            MsgBox(text, vbOKOnly + vbExclamation, QStringLiteral("错误信息"));
        return;
    }
    // Hides the window before the message is shown. A caller waiting in exec() goes on only after
    // the message is dismissed, because this handler has to return first.
    accept();
    MsgBox(QStringLiteral("密码修改成功！"), vbOKOnly + vbInformation, Notice);
}

}  // namespace zcgl
