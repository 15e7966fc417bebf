/*
 * Compares one month's detail total with the general ledger's balance for an account and shows the
 * verdict in txt_inf. dt1 holds the detail rows; dt2 holds two lines, the detail total in row 0
 * and the ledger amount in row 1, and hedui reads both back from those cells. A month change runs
 * DetailTotals and then txtAcc_Change; a change of the account text runs the second alone. That
 * order matters, because DetailTotals empties dt2 and refills row 0 before setLedgerLine appends
 * row 1.
 */
#include "periodic/frm_value_hedui.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>

#include "common/Fillers.h"
#include "common/InputFilters.h"
#include "periodic/LedgerCheck.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"

namespace zcgl {

// Set it before the window is made and leave it while the window is open: captions follow values_,
// fixed in the constructor, but the queries are given ChkDZ as it stands at each call.
QString frm_value_hedui::ChkDZ;

namespace {

QString mode(bool values, const char* value, const char* depreciation)
{
    return QString::fromUtf8(values ? value : depreciation);
}

const QString LedgerLabel = QStringLiteral("总帐合计");

void reportCheckError(const DbError& e)
{
    MsgBox(QStringLiteral("原值核对出现错误！"), vbExclamation, QStringLiteral(" "));
    MsgBox(e.description(), vbOKOnly);
}

}  // namespace

frm_value_hedui::frm_value_hedui(QWidget* parent) : QMainWindow(parent), values_(IsValueCheck(ChkDZ))
{
    setObjectName(QStringLiteral("frm_value_hedui"));
    // The window deletes itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* client = new QWidget(this);
    setCentralWidget(client);

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    for (const char* hidden : {"打印(&P)", "打印预览", "打印设置"})
        file->addAction(QString::fromUtf8(hidden))->setVisible(false);
    file->addSeparator()->setVisible(false);
    file->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    // Captured by value below, since the menu and toolbar actions run after this constructor has
    // returned.
    const QString topic = mode(values_, "KVELHELP\\固定资产原值核对.htm", "KVELHELP\\累计折旧原值核对.htm");
    help->addAction(QStringLiteral("目录(&C)"), this, [topic] { HelpShowPage(topic); })->setVisible(false);
    help->addAction(QStringLiteral("搜索(&S)"), this, [] { HelpShowContents(); })->setVisible(false);
    help->addSeparator()->setVisible(false);
    help->addAction(QStringLiteral("关于(&A)"), this, [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar1->addAction(QStringLiteral("帮助"), this, [topic] { HelpShowPage(topic); });
    Toolbar1->addAction(QStringLiteral("退出"), this, &QWidget::close);

    txt_inf = new QLabel(client);
    PlaceControl(txt_inf, client, QStringLiteral("txt_inf"), 120, 60, 7800, 300);
    txt_inf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* monthLabel = new QLabel(QStringLiteral("会计期："), client);
    PlaceControl(monthLabel, client, QStringLiteral("Label1"), 120, 480, 800, 300);
    cboMonth = new QComboBox(client);
    PlaceControl(cboMonth, client, QStringLiteral("cboMonth"), 960, 420, 900, 315);
    auto* accLabel = new QLabel(QStringLiteral("科目代码："), client);
    PlaceControl(accLabel, client, QStringLiteral("Label2"), 2100, 480, 1000, 300);
    txtAcc = new QLineEdit(client);
    PlaceControl(txtAcc, client, QStringLiteral("txtAcc"), 3100, 420, 1500, 315);
    txtAcc->setEnabled(false);
    LimitTyping(txtAcc, 25);
    auto* nameLabel = new QLabel(QStringLiteral("科目名称："), client);
    PlaceControl(nameLabel, client, QStringLiteral("Label3"), 4800, 480, 1000, 300);
    lblAcc = new QLabel(client);
    PlaceControl(lblAcc, client, QStringLiteral("lblAcc"), 5800, 420, 2100, 315);
    lblAcc->setFrameShape(QFrame::Box);
    dt1 = new DataTable(client);
    PlaceControl(dt1, client, QStringLiteral("dt1"), 120, 900, 7800, 3600);
    dt2 = new DataTable(client);
    PlaceControl(dt2, client, QStringLiteral("dt2"), 120, 4500, 7800, 700);
    dt2->horizontalHeader()->hide();
    dt1->setCols(4);
    const QStringList headings{"分类代码", "资产编号", "资产名称", "期末原值"};
    for (int c = 0; c < 4; ++c) {
        dt1->setHeading(c, headings[c]);
        dt1->setColWidth(c, c == 2 ? 2400 : 1500);
    }
    dt1->setColAlignment(3, 2);
    dt2->setCols(2);
    dt2->setColWidth(0, 5400);
    dt2->setColWidth(1, 1500);
    dt2->setColFormat(1, QStringLiteral("#,##0.00"));
    dt2->setColAlignment(1, 2);
    resize(Px(8400), Px(6600));

    // dt2's first column lies under dt1's first three, so its width is their sum: 1500 + 1500 +
    // 2400 = 5400, as set above. dt1's column 3 pairs with dt2's column 1 by n - 2.
    connect(dt1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int n, int, int) {
        if (n >= 3)
            dt2->setColWidth(n - 2, dt1->ColWidth(n));
        else
            dt2->setColWidth(0, dt1->ColWidth(0) + dt1->ColWidth(1) + dt1->ColWidth(2));
    });
    connect(dt1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        const int first = dt1->FirstShownCol();
        if (first >= 2)
            dt2->horizontalScrollBar()->setValue(dt2->horizontalHeader()->sectionPosition(first - 2));
    });
    // Column 0 of dt2 stands for three columns of dt1, so it gives no position to scroll to;
    // column 1 maps to column 3. A scroll bar emits valueChanged only when its value changes, so
    // the echo between the two handlers ends once both bars agree.
    connect(dt2->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        const int first = dt2->FirstShownCol();
        if (first > 0)
            dt1->horizontalScrollBar()->setValue(dt1->horizontalHeader()->sectionPosition(first + 2));
    });
    cboMonth->installEventFilter(this);
    InstallSelectAllText(txtAcc);
    InstallTextKeyFilter(txtAcc);

    FillMonthCombo(cboMonth);
    dt2->SetAllRows({});
    setWindowTitle(mode(values_, "固定资产明细帐与总帐核对", "累计折旧明细帐与总帐核对"));
    if (!values_)
        dt1->setHeading(3, QStringLiteral("累计折旧值"));
    dt2->AddRow({mode(values_, "固定资产明细帐合计", "累计折旧明细帐合计"), QString()});
    dt2->AddRow({LedgerLabel, QString()});
    cboMonth->setCurrentText(CurMonth);
    // activated fires for the user's choice, not for setCurrentText, hence the direct
    // cboMonth_Click below.
    connect(cboMonth, &QComboBox::activated, this, &frm_value_hedui::cboMonth_Click);
    connect(txtAcc, &QLineEdit::textChanged, this, &frm_value_hedui::txtAcc_Change);
    cboMonth_Click();
    try {
        // textChanged is already connected, so a non-empty account runs the check here; an empty
        // one leaves the result that cboMonth_Click has just produced.
        txtAcc->setText(LedgerCheckAccount(ChkDZ));
    } catch (const DbError& e) {
        reportCheckError(e);
    }
}

void frm_value_hedui::cboMonth_Click()
{
    month_ = cboMonth->currentText();
    DetailTotals();
    txtAcc_Change();
}

void frm_value_hedui::DetailTotals()
{
    dt1->SetAllRows({});
    dt2->SetAllRows({});
    double total = 0;
    try {
        dt1->SetAllRows(LedgerDetailRows(ChkDZ, month_, total));
    } catch (const DbError& e) {
        reportCheckError(e);
    }
    // The line is added even after a failed read, because setLedgerLine and hedui count on the
    // detail total being row 0.
    const QString text = CStr(total);
    dt2->AddRow({mode(values_, "固定资产明细合计", "累计折旧明细合计"), total < 0 ? text : " " + text});
}

void frm_value_hedui::setLedgerLine(double amount)
{
    // Row 1 is replaced, not added to, so repeated account changes leave dt2 with two lines. Row 0
    // must already be there, or the ledger line would take its place.
    if (dt2->Rows() > 1)
        dt2->RemoveRow(1);
    dt2->AddRow({LedgerLabel, CStr(amount)});
}

void frm_value_hedui::txtAcc_Change()
{
    const QString acc = txtAcc->text().trimmed();
    try {
        const QString name = acc.isEmpty() ? QString()
                                           : DataConn->Scalar(QStringLiteral("select acc_comment from acc_chart where "
                                                                             "acc_id=?"),
                                                              {acc})
                                                 .toString();
        lblAcc->setText(name);
        // An unknown code and an account with an empty comment are treated alike: no verdict and a
        // ledger amount of 0. A database error returns earlier and leaves the ledger line and the
        // verdict as they were.
        if (!name.isEmpty()) {
            ledger_data();
            hedui();
            return;
        }
    } catch (const DbError& e) {
        reportCheckError(e);
        return;
    }
    txt_inf->clear();
    setLedgerLine(0);
}

// LedgerBalance is evaluated before setLedgerLine touches dt2, so an exception from it leaves the
// old line in place; txtAcc_Change catches a DbError.
void frm_value_hedui::ledger_data() { setLedgerLine(LedgerBalance(txtAcc->text().trimmed(), cboMonth->currentText())); }

void frm_value_hedui::hedui()
{
    const double detail = Val(dt2->CellText(0, 1));
    const double ledger = Val(dt2->CellText(1, 1));
    // Both branches set the colour, so blue or red from an earlier check does not stay on.
    QPalette p = txt_inf->palette();
    if (LedgerTotalsAgree(detail, ledger)) {
        txt_inf->setText(mode(values_, "固定资产明细帐与总帐一致！", "累计折旧明细帐与总帐一致！"));
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    } else {
        txt_inf->setText(mode(values_, "固定资产明细帐与总帐不一致！", "累计折旧明细帐与总帐不一致！"));
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    }
    txt_inf->setPalette(p);
}

void frm_value_hedui::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HelpShowContents();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool frm_value_hedui::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == cboMonth && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The key is consumed, so Enter moves on from the month box instead of reaching the combo
        // box itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SendTab();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace zcgl
