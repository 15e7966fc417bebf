/*
 * Shows, rebuilds and prints the asset situation table for a range of codes, dates and a
 * department. StartWindow stores the selection in choice_; Form_Activate then fills empty dates,
 * selects the department and calls CmbDept_Click, which leads to LoadStateTable. Changing the
 * department or money unit updates choice_ and reloads directly. Printing takes its head line from
 * the labels on screen, so these must be kept in step with choice_. Closing the window also
 * unloads its settings dialog and ends the usage log entry.
 */
#include "ledgers/frm_state.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include "codes/GridReport.h"
#include "common/GridRoutines.h"
#include "common/Periods.h"
#include "ledgers/Frmgq.h"
#include "ledgers/LedgerWindow.h"
#include "platform/DataTable.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "print/PrnEngine.h"
#include "print/TableTitle.h"
#include "print/frmBPrint.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {
QPointer<frm_state> loaded;
const QString kCaption = QStringLiteral("固定资产情况表");
const QString kAll = QStringLiteral("[全部]");

// A money unit: the menu item's object name and text, the divisor stored in choice_, and the label
// beside the grid. The entries of kUnits match the Units array by index.
struct Unit {
    const char* name;
    const char* caption;
    int divisor;
    const char* label;
};
const Unit kUnits[] = {{"my", "元", 1, "单位:元"},
                       {"msy", "十元", 10, "单位:拾元"},
                       {"mby", "百元", 100, "单位:百元"},
                       {"mqy", "千元", 1000, "单位:千元"},
                       {"mwy", "万元", 10000, "单位:万元"}};
}  // namespace

frm_state::frm_state()
{
    loaded = this;
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Px(9585), Px(6735));

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("file"));
    AddMenuItem(file, "print", QStringLiteral("打印"), [this] { PrintStateTable(); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    AddMenuItem(file, "printview", QStringLiteral("打印预览"), [this] { PreviewStateTable(); });
    AddMenuItem(file, "printset", QStringLiteral("打印设置"), [this] { PageSetup(); });
    AddMenuItem(file, "printerset", QStringLiteral("打印机设置"), [this] { PrinterSetup(); });
    file->addSeparator()->setObjectName(QStringLiteral("aa"));
    AddMenuItem(file, "close", QStringLiteral("退出(&X)"), [this] { close(); });
    QMenu* view = menuBar()->addMenu(QStringLiteral("查看(&Q)"));
    view->setObjectName(QStringLiteral("view"));
    AddMenuItem(view, "refresh", QStringLiteral("刷新"), [this] { Toolbar1_ButtonClick(4); })->setShortcut(QKeySequence(Qt::Key_F5));
    AddMenuItem(view, "m_query", QStringLiteral("查询(&C)"), [this] { Query(); });
    view->addSeparator()->setVisible(false);
    QAction* fssb = AddMenuItem(view, "m_fssb", QStringLiteral("包括附属设备(&C)"), [] {});
    fssb->setCheckable(true);
    fssb->setChecked(true);
    fssb->setVisible(false);
    QMenu* unit = menuBar()->addMenu(QStringLiteral("单位(&U)"));
    unit->setObjectName(QStringLiteral("unit"));
    for (size_t i = 0; i < Units.size(); ++i) {
        // Copied so that the lambda holds its own unit after the loop has moved on.
        const Unit u = kUnits[i];
        Units[i] = AddMenuItem(unit, u.name, QString::fromUtf8(u.caption), [this, u] { SetMoneyUnit(u.divisor); });
        Units[i]->setCheckable(true);
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("help"));
    AddMenuItem(help, "m_topic", QStringLiteral("帮助主题"), [this] { Toolbar1_ButtonClick(7); })->setVisible(false);
    AddMenuItem(help, "m_index", QStringLiteral("帮助索引 "), [] { HelpShowContents(); })->setVisible(false);
    help->addSeparator()->setVisible(false);
    AddMenuItem(help, "m_about", QStringLiteral("关于"), [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });

    QWidget* central = new QWidget(this);
    setCentralWidget(central);
    // The empty texts keep their places in the numbering, which starts at 1: refresh is 4, query
    // 5, help 7 and exit 8, as Toolbar1_ButtonClick expects.
    CoolBar1 = MakeCoolBar(central, Toolbar1, {"打印", "预览", "", "刷新", "查询", "", "帮助", "退出"}, Buttons.data(),
                           [this](int i) { Toolbar1_ButtonClick(i); });

    Picture1 = new QWidget(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Labeltitle = MakeTitleLabel(kCaption, Picture1);
    Labeltitle->move(Px(3500), Px(60));
    lblYear = new QLabel(Picture1);
    PlaceControl(lblYear, Picture1, QStringLiteral("lblYear"), 3500, 560, 3000, 300);
    lblYear->setAlignment(Qt::AlignCenter);
    lblYear->setVisible(false);
    Labelcur = new QLabel(QString::fromUtf8(kUnits[4].label), Picture1);
    PlaceControl(Labelcur, Picture1, QStringLiteral("Labelcur"), 3000, 960, 1000, 300);
    LblDept = new QLabel(QStringLiteral("使用部门"), Picture1);
    PlaceControl(LblDept, Picture1, QStringLiteral("LblDept"), 4800, 960, 900, 300);
    CmbDept = new QComboBox(Picture1);
    PlaceControl(CmbDept, Picture1, QStringLiteral("CmbDept"), 5700, 920, 2400, 300);
    dt1 = new DataTable(Picture1);
    dt1->setObjectName(QStringLiteral("dt1"));
    PlaceTwips(dt1, 75, 1300, 9255, 4455);
    title = new TableTitle(dt1);
    dt1->setHeadingHeight(40);

    // The id is kept so that closeEvent can end this same log entry.
    logId_ = LogFunctionIn(QStringLiteral("gd04"), CurCopyId, CurYear);
    CmbDept->addItem(kAll);
    // The entry format (id)name is a contract: Form_Activate searches by it and CmbDept_Click cuts
    // the id back out.
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id"), {},
                         [&](const RowReader& r) { CmbDept->addItem(QStringLiteral("(%1)%2").arg(r.text(0), r.text(1))); });
    // activated fires only on a user's choice, so selecting an entry from code does not load the
    // table.
    connect(CmbDept, &QComboBox::activated, this, &frm_state::CmbDept_Click);
    // Set directly because SetMoneyUnit would also load the table, before any dates are chosen.
    // This value, the checked Units[4] and the label from kUnits[4] must agree.
    choice_.moneyUnit = 10000;
    Units[4]->setChecked(true);
    SetupStateColumns();
}

frm_state::~frm_state() = default;

frm_state* frm_state::Instance() { return loaded ? loaded.data() : new frm_state; }

frm_state* frm_state::Loaded() { return loaded.data(); }

// Lays out 16 columns: three descriptive ones, six pairs of quantity and amount, and a remark.
// Needs dt1 and title to exist already.
void frm_state::SetupStateColumns()
{
    dt1->setUpdatesEnabled(false);
    dt1->setCols(16);
    title->Clear();
    title->ThreeD = false;
    const QStringList pair{QStringLiteral("数量"), QStringLiteral("金额")};
    title->add(QStringLiteral("项目"), 0, 0);
    title->add(QStringLiteral("代码"), 1, 1);
    title->add(QStringLiteral("单位"), 2, 2);
    const char* groups[] = {"期初数", "本期增加", "本期减少", "累计增加", "累计减少", "期末数"};
    // Group g covers columns 3+2g and 4+2g: g = 0 gives 3 and 4, g = 3 gives 9 and 10, g = 5 gives
    // 13 and 14.
    for (int g = 0; g < 6; ++g) title->add(QString::fromUtf8(groups[g]), 3 + 2 * g, 4 + 2 * g, pair);
    title->add(QStringLiteral("备注"), 15, 15);
    dt1->setColWidth(0, 2200);
    for (int c = 3; c <= 14; ++c) {
        dt1->setColFormat(c, QStringLiteral("##,##b.00"));
        dt1->setColAlignment(c, 2);
        dt1->setColWidth(c, 1100);
    }
    dt1->setUpdatesEnabled(true);
    AdjustTableTitle(dt1);
}

// Only stores the selection; empty dates and the department entry are resolved in Form_Activate,
// which is handed on as the callback.
void frm_state::StartWindow(const QString& strCF, const QString& strCT, const QString& strSD, const QString& strED,
                            const QString& strDI, bool blnTL, bool blnMD)
{
    choice_.codeFrom = strCF;
    choice_.codeTo = strCT;
    choice_.startDate = strSD;
    choice_.endDate = strED;
    choice_.deptId = strDI;
    blnTL_ = blnTL;
    blnMD_ = blnMD;
    ShowTableWindow(this, [this] { Form_Activate(); });
}

bool frm_state::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(e);
}

// Rebuilds the table from choice_. It runs at each window activation as well as on refresh, so it
// has to bear being called repeatedly.
void frm_state::Form_Activate()
{
    // Loading or the message box below can activate the window again; the flag stops a nested
    // rebuild.
    if (building_)
        return;
    building_ = true;
    Frmgq::Hidden();
    // Columns 9 to 12 are the accumulated increase and decrease pairs, shown only when totals were
    // asked for.
    for (int c = 9; c <= 12; ++c) dt1->setColHidden(c, !blnTL_);
    PrnHasTitleGroups = false;
    QString unused;
    // An empty start means the first period of the login year. If StartYear is 2003 and StartMonth
    // 04, login year 2003 starts at period 04 and 2004 at 01. The date found is stored in choice_,
    // so later activations keep it.
    if (choice_.startDate.isEmpty()) {
        const bool firstYear = CurYear.toInt() == StartYear;
        GetPeriodDates(CurYear, firstYear ? StartMonth : QStringLiteral("01"), choice_.startDate, unused);
    }
    if (choice_.endDate.isEmpty())
        GetPeriodDates(CurYear, CurMonth, unused, choice_.endDate);
    lblYear->setText(choice_.startDate + QStringLiteral(" — ") + choice_.endDate);
    // The label is sized to its new text first, since centring uses its width.
    lblYear->adjustSize();
    lblYear->move((Picture1->width() - lblYear->width()) / 2, lblYear->y());
    lblYear->setVisible(true);

    // A department gone since the list was filled shows the whole unit.
    int index = 0;
    if (!choice_.deptId.isEmpty()) {
        // The closing bracket makes the match exact: id 1 looks for (1) and does not hit (12). The
        // search starts at 1 because entry 0 stands for all departments, which is also the
        // fallback.
        const QString head = QStringLiteral("(%1)").arg(choice_.deptId);
        for (int i = 1; i < CmbDept->count() && index == 0; ++i)
            if (CmbDept->itemText(i).startsWith(head))
                index = i;
    }
    CmbDept->setCurrentIndex(index);
    // Selecting by code sends no activated signal, so the handler is called here. It also resets
    // choice_.deptId to the entry really selected, which is empty after the fallback.
    CmbDept_Click();
    if (dt1->Rows() > 0)
        dt1->setCurrentRow(0);
    // After a failed load the grid is hidden and must not get the focus.
    if (dt1->isVisible())
        dt1->setFocus();
    blnMD_ = false;
    const QString range = lblYear->text();
    // A date can still be empty if no period date was found. Dismissing the message activates the
    // window and rebuilds once more; remembering the range keeps the same message from returning
    // each time.
    if ((choice_.startDate.isEmpty() || choice_.endDate.isEmpty()) && warned_ != range) {
        warned_ = range;
        MsgBox(QStringLiteral("会计期间不完整，起止日期为空的一端不计任何变动。"), vbExclamation, QStringLiteral("提示信息"));
    }
    building_ = false;
}

void frm_state::CmbDept_Click()
{
    const QString entry = CmbDept->currentText();
    // For (0102)财务部 the bracket is at index 5, so mid(1, 4) yields 0102. The entry for all
    // departments yields an empty id.
    choice_.deptId = entry == kAll || entry.isEmpty() ? QString() : entry.mid(1, entry.indexOf(QLatin1Char(')')) - 1);
    LoadStateTable();
}

void frm_state::LoadStateTable()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dt1->setVisible(false);
    try {
        // The qualifier is needed because this method hides the free function of the same name.
        // Only a successful load shows the grid again; after a database error it is emptied and
        // stays hidden until a later load succeeds.
        dt1->SetAllRows(zcgl::LoadStateTable(choice_));
        dt1->setVisible(true);
        ResetMousePointer();
    } catch (const DbError&) {
        dt1->SetAllRows({});
        // The pointer is reset before the message, so the user does not answer it under a wait
        // cursor.
        ResetMousePointer();
        MsgBox(QStringLiteral("读取数据错误。"), vbOKOnly, QStringLiteral("提示信息"));
    }
}

void frm_state::SetMoneyUnit(int unit)
{
    for (size_t i = 0; i < Units.size(); ++i) {
        // Clicking a checkable item toggles it, so choosing the current unit again would uncheck
        // it; setting every item restores a single check. Unit 1000, for example, checks Units[3]
        // and shows 单位:千元.
        Units[i]->setChecked(kUnits[i].divisor == unit);
        if (kUnits[i].divisor == unit)
            Labelcur->setText(QString::fromUtf8(kUnits[i].label));
    }
    choice_.moneyUnit = unit;
    LoadStateTable();
}

void frm_state::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1: PrintStateTable(); break;
    case 2: PreviewStateTable(); break;
    case 4:
        blnMD_ = true;
        // Refresh takes the same path as an activation, so it does nothing while a rebuild is
        // running.
        Form_Activate();
        break;
    case 5: Query(); break;
    case 7:
        HelpShowContents();
        HelpShowTopic(QStringLiteral("KVELHELP\\固定资产情况表.htm"));
        break;
    case 8: close(); break;
    default: break;
    }
}

void frm_state::Query()
{
    // Passes on the selection in use, including dates that Form_Activate filled in.
    Frmgq::Instance()->StartWindow(choice_.codeFrom, choice_.codeTo, choice_.startDate, choice_.endDate, choice_.deptId,
                                   blnTL_);
}

QString frm_state::HeadLine() const
{
    // Reads the visible labels and the combo, so the printed line names what the screen shows. The
    // date part is empty until the first activation has set lblYear.
    return QStringLiteral("制表人：") + CurUserName + QStringLiteral("  ") + Labelcur->text().trimmed()
           + QStringLiteral(" 部门：") + CmbDept->currentText() + QStringLiteral("  时间：") + lblYear->text().trimmed();
}

void frm_state::PrintStateTable()
{
    if (!PrnHasPrinter())
        return;
    PrnSetupOnly = false;
    PrnHeadLeft = HeadLine();
    ShowPrintGridReport(dt1, kCaption, title, this);
}

void frm_state::PreviewStateTable()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrnHeadLeft = HeadLine();
    PreviewGridReport(dt1, kCaption, title, this);
    ResetMousePointer();
}

void frm_state::PageSetup()
{
    PrnSetupOnly = false;
    // Cleared for page setup; printing and previewing each build the head line anew.
    PrnHeadLeft.clear();
    PageSetupGridReport(dt1, kCaption, title, this);
}

void frm_state::PrinterSetup()
{
    if (!PrnHasPrinter())
        return;
    // This flag is global, so it is raised only around the call and lowered again; otherwise later
    // jobs would still find it set.
    PrnSetupOnly = true;
    frmBPrint::PrinterSetup(588, this);
    PrnSetupOnly = false;
}

void frm_state::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1)
        HelpShowContents();
    else if (e->key() == Qt::Key_Escape)
        close();
    else
        QMainWindow::keyPressEvent(e);
}

void frm_state::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // A minimized window has no useful size to lay out.
    if (!isMinimized())
        Layout();
}

void frm_state::Layout()
{
    // Must come first, as the centring and the right-aligned controls below use the new panel and
    // grid sizes.
    LayOutPanel(centralWidget()->rect(), CoolBar1, Picture1, dt1, 42);
    Labeltitle->move((Picture1->width() - Labeltitle->width()) / 2, Labeltitle->y());
    lblYear->move((Picture1->width() - lblYear->width()) / 2, lblYear->y());
    // Works leftwards from the grid's right edge, each control placed from the one before. With
    // the edge at 9330 twips, the 2400 wide combo starts at 6930, its 900 wide label at 6030, and
    // the 1000 wide unit label, after a gap of 480, at 4550.
    const int right = dt1->x() + dt1->width();
    CmbDept->move(right - CmbDept->width(), CmbDept->y());
    LblDept->move(CmbDept->x() - LblDept->width(), LblDept->y());
    Labelcur->move(LblDept->x() - Labelcur->width() - Px(480), Labelcur->y());
}

void frm_state::closeEvent(QCloseEvent* e)
{
    UnloadSettings(Frmgq::Loaded());
    LogFunctionOut(logId_);
    // Marks the log entry as ended. The window is deleted once the close is accepted, which also
    // clears `loaded`.
    logId_ = -1;
    QMainWindow::closeEvent(e);
}

}  // namespace zcgl
