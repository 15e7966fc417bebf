/*
 * Signs a user in and fixes the session's user, account set and business date. The constructor
 * fills the form from sysusers and the remembered settings, and each change of the user name
 * rebuilds the list of account sets. Command1_Click runs the checks in order and writes the shared
 * login state only after the last one has passed. Command2_Click handles every way of cancelling.
 * The caller reads the outcome from ModalResult().
 */
#include "app/frmLog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/InputFilters.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/PasswordBox.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "app/Login.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

void notice(const QString& text) { MsgBox(text, vbOKOnly + vbExclamation, Notice); }

// The window remembers three values in the "log" section: user, year and CopyId. The year is
// written but not read back in this window.
QString setting(const QString& key) { return GetSetting(ProgramSettingsName(), QStringLiteral("log"), key); }
void saveSetting(const QString& key, const QString& value)
{
    SaveSetting(ProgramSettingsName(), QStringLiteral("log"), key, value);
}

// A combo box takes Enter as a move to the next field, not as the default button.
class ComboEnterMovesOn : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the key, so the dialog never sees it and its default button is not
    // pressed. Both the main Enter key and the keypad one count.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        SendTab();
        return true;
    }
};

}  // namespace

frmLog::frmLog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      cboUserId(new QComboBox),
      txtPassword(new QLineEdit),
      cboCopy(new QComboBox),
      DTPicker1(new DateW),
      Command1(new QPushButton(QStringLiteral("确定(&O)"))),
      Command2(new QPushButton(QStringLiteral("取消(&C)")))
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(LoginWindowTitle);
    setFixedSize(Px(4800), Px(3300));

    auto* frame = new QGroupBox(this);
    NameControl(frame, QStringLiteral("Frame1"));
    PlaceTwips(frame, 240, 120, 4320, 2280);
    PlaceCaptionedControls(frame,
                           {{"用    户", cboUserId, "cboUserId"},
                            {"密    码", txtPassword, "txtPassword"},
                            {"帐    套", cboCopy, "cboCopy"},
                            {"业务日期", DTPicker1, "DTPicker1"}},
                           {240, 960, 1260, 2820, 300, 480});
    cboUserId->setEditable(true);
    cboUserId->setInsertPolicy(QComboBox::NoInsert);
    MakePasswordBox(txtPassword, 10);

    // The buttons were made without a parent; this places them in the window, which then owns
    // them.
    for (auto* b : {Command1, Command2})
        b->setParent(this);
    NameControl(Command1, QStringLiteral("Command1"));
    NameControl(Command2, QStringLiteral("Command2"));
    PlaceTwips(Command1, 1440, 2580, 1200, 390);
    PlaceTwips(Command2, 3000, 2580, 1200, 390);
    Command1->setDefault(true);
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    InstallTextKeyFilter(cboUserId->lineEdit());
    InstallTextKeyFilter(txtPassword);
    InstallSelectAllText(txtPassword);
    // Each filter is a child of its combo box and is deleted with it.
    for (QComboBox* combo : {cboUserId, cboCopy})
        combo->installEventFilter(new ComboEnterMovesOn(combo));

    connect(cboUserId, &QComboBox::editTextChanged, this, &frmLog::cboUserId_Change);
    connect(Command1, &QPushButton::clicked, this, &frmLog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmLog::Command2_Click);
    // Runs last, when the controls and connections exist. A DbError from its query leaves the
    // constructor, which is where FirstSignIn catches it.
    Form_Load();
}

void frmLog::Form_Load()
{
    Recordset& rs = SysOpenRs(QStringLiteral("SELECT * FROM sysusers"));
    {
        // The first item added to an editable combo box also fills its text. Without the blocker
        // that would start a lookup of account sets while the users are still being read.
        const QSignalBlocker quiet(cboUserId);
        for (; !rs.Eof(); rs.MoveNext())
            cboUserId->addItem(rs["user_id"].toString());
    }
    rs.Close();
    const QString remembered = setting(QStringLiteral("user")).trimmed();
    cboUserId->setEditText(remembered);
    cboUserId_Change();   // also when the text did not change
    DTPicker1->setDate(QDate::currentDate());
    modalResult_ = 2;
}

// Rebuilds the list for the name as typed so far, so it runs at each keystroke in the user box.
void frmLog::cboUserId_Change()
{
    const QString remembered = setting(QStringLiteral("CopyId"));
    cboCopy->clear();
    int selected = -1;
    const auto copies = CopiesOfUser(cboUserId->currentText().trimmed());
    for (int i = 0; i < copies.size(); ++i) {
        cboCopy->addItem(copies[i].fullName, copies[i].id);
        if (copies[i].id == remembered)
            selected = i;
    }
    // Adding the first item selects it by itself. Setting -1 undoes that when the remembered set
    // is not among this user's, and Command1_Click then asks for a choice.
    cboCopy->setCurrentIndex(selected);
}

void frmLog::Command1_Click()
{
    if (cboCopy->currentText().isEmpty()) {
        notice(QStringLiteral("请选择帐套"));
        cboCopy->setFocus();
        return;
    }
    if (DTPicker1->isEmpty() || !DTPicker1->isDate()) {
        notice(DTPicker1->isEmpty() ? QStringLiteral("请输入业务日期") : QStringLiteral("业务日期格式错误"));
        DTPicker1->setFocus();
        return;
    }
    const QString shown = cboCopy->currentText();
    // Takes the id from between the brackets of the shown name. For "(001)Main" the closing
    // bracket is at 4, so three characters from position 1 give "001".
    const QString copyId = shown.mid(1, shown.indexOf(')') - 1);
    const QString user = cboUserId->currentText().trimmed();
    // A local copy, so a refused sign-in leaves CurUserName as it was.
    QString userName = CurUserName;
    if (!CheckLogin(user, txtPassword->text(), &userName)) {
        cboUserId->setFocus();
        return;
    }
    saveSetting(QStringLiteral("user"), cboUserId->currentText());
    // Dereferencing is valid only because the empty and malformed cases returned above.
    const QDate date = *DTPicker1->date();
    const QString year = QString::number(date.year());
    saveSetting(QStringLiteral("year"), year);
    if (!CopyExists(copyId)) {
        notice(QStringLiteral("业务日期所在会计年没有建帐"));
        DTPicker1->setFocus();
        return;
    }
    // No check follows from here on, so the session values change together or not at all.
    CurUserId = user;
    CurUserName = userName;
    CurCopyId = copyId;
    CurYear = year;
    BizDate = date;
    saveSetting(QStringLiteral("CopyId"), CurCopyId);
    modalResult_ = 1;
    accept();
}

// Ends with done() rather than reject(): reject() is overridden to call this method and would
// recurse without end. During a change of user the running session still needs the database, so it
// stays open.
void frmLog::Command2_Click()
{
    if (ChangeUser) {
        modalResult_ = 2;
        done(QDialog::Rejected);
        return;
    }
    // The shared recordset goes before its connection, the same order as in FirstSignIn.
    SharedRs.reset();
    SysConn.reset();
    done(QDialog::Rejected);
}

void frmLog::reject() { Command2_Click(); }

// The zero delay runs the lambda once control is back in the event loop. With this as its context,
// the call is dropped if the window is destroyed first.
void frmLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The user types at once: the window comes to the front with the keyboard, after
    // whatever activation the windows shown before it still have queued, in the user box
    // with the proposed user selected, so that a name typed replaces it.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
        cboUserId->setFocus(Qt::ActiveWindowFocusReason);
        cboUserId->lineEdit()->selectAll();
    });
}

}  // namespace zcgl
