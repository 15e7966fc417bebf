/*
 * Runs the common life of a ledger's result window. The constructor builds menus, toolbar, labels
 * and grid from a Frame, and clicks lead to the methods that print, query, show help or close.
 * Rows reach the grid through ShowRows, which runs the ledger's own build and handles its failure.
 * Printing, preview and page setup first write the page heads into variables shared with the print
 * engine, then hand it the grid, so SetHeads has to come first. Closing unloads the settings
 * dialog and ends the usage-log row. The free functions make and place parts of the frame and put
 * settings dialogs away.
 */
#include "ledgers/LedgerWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "codes/GridReport.h"
#include "common/GridRoutines.h"
#include "ledgers/AssetTables.h"
#include "platform/DataTable.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "print/PrnEngine.h"
#include "print/TableTitle.h"
#include "print/frmBPrint.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

// Query and UnloadDialog are pure virtual here. The menu and toolbar lambdas reach them only on a
// click, when the derived ledger is fully built, so the constructor itself must not call them.
LedgerWindow::LedgerWindow(const Frame& frame, QWidget* parent) : QMainWindow(parent), frame_(frame)
{
    setWindowTitle(frame.caption);
    // The window deletes itself once closed: it must be made with new, and a pointer to it is dead
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // No layout runs yet: Qt holds back a hidden window's resize event until it is shown, and by
    // then Layout finds the cool bar, panel and grid made.
    resize(Px(9585), Px(6735));

    m_file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    m_file->setObjectName(QStringLiteral("m_file"));
    AddMenuItem(m_file, "", QStringLiteral("打印(&P)"), [this] { MenuPrint(); })->setObjectName(frame.printMenuName);
    m_file->actions().last()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    AddMenuItem(m_file, "m_preview", QStringLiteral("打印预览"), [this] { PreviewLedger(); });
    AddMenuItem(m_file, "m_printset", QStringLiteral("打印设置"), [this] { PageSetup(); });
    AddMenuItem(m_file, "m_printer", QStringLiteral("打印机设置"), [this] { PrinterSetup(); });
    m_file->addSeparator()->setObjectName(QStringLiteral("m1_00"));
    AddMenuItem(m_file, "m_quit", QStringLiteral("退出(&X)"), [this] { Quit(); });
    m_que = menuBar()->addMenu(QStringLiteral("查询(&Q)"));
    m_que->setObjectName(QStringLiteral("m_que"));
    AddMenuItem(m_que, "m_query", QStringLiteral("查询(&F)"), [this] { Query(); });
    // The menu is built either way and merely hidden, so m_que can be used without a null test.
    m_que->menuAction()->setVisible(frame.queryMenu);
    m_help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    m_help->setObjectName(QStringLiteral("m_help"));
    AddMenuItem(m_help, "m_content", QStringLiteral("目录(&C)"), [this] { ShowHelpTopic(); })->setVisible(false);
    AddMenuItem(m_help, "m_search", QStringLiteral("搜索(&S)"), [] { HelpShowContents(); })->setVisible(false);
    m_help->addSeparator()->setVisible(false);
    AddMenuItem(m_help, "m_about", QStringLiteral("关于(&A)"), [this] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });

    QWidget* central = new QWidget(this);
    setCentralWidget(central);
    const std::vector<const char*> buttons = frame.queryMenu
                                                 ? std::vector<const char*>{"打印", "预览", "", "查询", "", "帮助", "退出"}
                                                 : std::vector<const char*>{"打印", "预览", "", "帮助", "退出"};
    // Separators are counted too, so the longer list fills slots 1 to 7 of the eight and slot 0
    // stays null.
    CoolBar1 = MakeCoolBar(central, Toolbar1, buttons, Buttons.data(), [this](int i) { Toolbar1_ButtonClick(i); });

    Picture1 = new QWidget(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    dt1 = new DataTable(Picture1);
    dt1->setObjectName(QStringLiteral("dt1"));
    // Without labels the three label pointers stay null, which HeadLeft and Layout test for, and
    // the grid starts at the panel's corner.
    if (frame.labels) {
        Labeltitle = MakeTitleLabel(frame.caption, Picture1);
        PlaceControl(Labeltitle, Picture1, QStringLiteral("Labeltitle"), 3960, 120, TwipsOf(Labeltitle->width()),
                     TwipsOf(Labeltitle->height()));
        lblDname = new QLabel(QStringLiteral("使用部门："), Picture1);
        lblName = new QLabel(QStringLiteral("资产类别："), Picture1);
        PlaceControl(lblDname, Picture1, QStringLiteral("lblDname"), 135, 510, 6000, 300);
        PlaceControl(lblName, Picture1, QStringLiteral("lblName"), 135, 855, 6000, 300);
        PlaceTwips(dt1, 75, 1185, 9255, 4455);
    } else {
        PlaceTwips(dt1, 0, 0, 9255, 4455);
    }
    title = new TableTitle(dt1);
    dt1->setHeadingHeight(40);
    AdjustTableTitle(dt1);

    // CurFunId is read now because a later right check can change it. The id returned is kept for
    // closeEvent.
    logId_ = LogFunctionIn(frame.funId.isEmpty() ? CurFunId : frame.funId, CurCopyId, CurYear);
}

LedgerWindow::~LedgerWindow() = default;

void LedgerWindow::Toolbar1_ButtonClick(int index)
{
    // The short toolbar has 帮助 at 4 and 退出 at 5; adding 2 turns them into 6 and 7, the numbers the
    // switch knows.
    if (!frame_.queryMenu && index >= 4)
        index += 2;
    switch (index) {
    case 1: PrintButton(); break;
    case 2: PreviewLedger(); break;
    case 4: Query(); break;
    case 6: ShowHelpTopic(); break;
    case 7: Quit(); break;
    default: break;
    }
}

// With no department chosen the preview reads "使用部门：全部", while the print dialog's head leaves the
// label bare. The two flags decide this, not the label text, so a ledger has to keep them in step
// with its labels. A window without labels gets an empty head.
QString LedgerWindow::HeadLeft(bool preview) const
{
    if (!lblDname)
        return {};
    const QString six(6, QLatin1Char(' '));
    if (!preview)
        return lblDname->text().trimmed() + six + lblName->text().trimmed();
    return lblDname->text().trimmed() + (allDepts_ ? QStringLiteral("全部") : QString()) + six
           + lblName->text().trimmed() + (allClasses_ ? QStringLiteral("全部") : QString());
}

void LedgerWindow::SetHeads(PrintCommand command) const
{
    // Direct printing and page setup clear the left head; as the variable is shared, the text of
    // an earlier command would otherwise stay in it.
    PrnHeadLeft = command == PrintCommand::Dialog || command == PrintCommand::Preview
                      ? HeadLeft(command == PrintCommand::Preview)
                      : QString();
    PrnHeadRight.clear();
}

// A heading without groups goes to the print calls as null, the same as having no second heading
// level.
const TableTitle* LedgerWindow::printTitle() const { return title->count() > 0 ? title : nullptr; }

void LedgerWindow::PrintLedger()
{
    PrnSetupOnly = false;
    SetHeads(PrintCommand::Dialog);
    ShowPrintGridReport(dt1, ReportName(), printTitle(), this);
}

void LedgerWindow::PrintNow()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetHeads(PrintCommand::Direct);
    PrintGridReport(dt1, ReportName(), printTitle(), this);
    ResetMousePointer();
}

void LedgerWindow::PreviewLedger()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetHeads(PrintCommand::Preview);
    PreviewGridReport(dt1, ReportName(), printTitle(), this);
    ResetMousePointer();
}

void LedgerWindow::PageSetup()
{
    PrnSetupOnly = false;
    SetHeads(PrintCommand::PageSetup);
    PageSetupGridReport(dt1, ReportName(), printTitle(), this);
}

void LedgerWindow::PrinterSetup()
{
    if (!PrnHasPrinter())
        return;
    // Raised only around the dialog. Left on, it would still be set for a later PrintNow or
    // PreviewLedger, which do not clear it themselves.
    PrnSetupOnly = true;
    frmBPrint::PrinterSetup(588, this);
    PrnSetupOnly = false;
}

void LedgerWindow::Quit() { close(); }

// ShowSettingsAgain clears the flag when the dialog is reopened from its result window. That
// window unloads the dialog when it closes, so until then Cancel must keep it alive.
void CancelSettings(QWidget* dialog, bool firstFlag)
{
    if (firstFlag)
        UnloadSettings(dialog);
    else
        dialog->hide();
}

void UnloadSettings(QWidget* dialog)
{
    if (!dialog)
        return;
    // Hidden first: a visible dialog's close runs its Cancel, which closes again, and a close
    // inside a close is refused, leaving the dialog open.
    dialog->hide();
    dialog->close();
}

void LedgerWindow::ShowHelpTopic() { HelpShowPage(frame_.helpTopic); }

// The result is false both for a build that gives nothing and for a database fault. `restore`
// matters only for the fault; a build that gives nothing puts the former rows back whatever it
// says.
bool LedgerWindow::ShowRows(const std::function<std::optional<std::vector<QStringList>>()>& build, bool restore,
                            bool markLast)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<QStringList> former;
    // The cell texts are copied before the build runs, so that a fault inside it can be undone
    // from the copy.
    for (int r = 0; r < dt1->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < dt1->Cols(); ++c) row << dt1->CellText(r, c);
        former.push_back(row);
    }
    bool ok = true;
    try {
        std::optional<std::vector<QStringList>> rows = build();
        ok = rows.has_value();
        dt1->SetAllRows(ok ? std::move(*rows) : std::move(former));
    } catch (const DbError& e) {
        ok = false;
        dt1->SetAllRows(restore ? std::move(former) : std::vector<QStringList>{});
        // A build stopped halfway may have left repainting off. It is turned on, and the pointer
        // reset, before the message appears.
        dt1->setUpdatesEnabled(true);
        ResetMousePointer();
        ShowFallbackError(e.number(), e.description());
    }
    // This runs after a failure too, so restored rows get their totals row coloured and current
    // again. An empty grid gives last = -1 and is passed over.
    if (const int last = dt1->Rows() - 1; markLast && last >= 0) {
        dt1->setRowBackColor(last, QColor(255, 255, 240));
        dt1->setCurrentRow(last);
    }
    ResetMousePointer();
    return ok;
}

bool LedgerWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(e);
}

void LedgerWindow::Form_Activate()
{
    // The next heading drawn starts the print engine's title groups afresh.
    PrnHasTitleGroups = false;
    Activated();
}

void LedgerWindow::keyPressEvent(QKeyEvent* e)
{
    // With the 查询 menu F1 opens the help contents, unlike toolbar 帮助, which goes to ShowHelpTopic
    // in both forms of the window.
    if (e->key() == Qt::Key_F1 && !frame_.queryMenu)
        ShowHelpTopic();
    else if (e->key() == Qt::Key_F1)
        HelpShowContents();
    else if (e->key() == Qt::Key_Escape)
        Quit();
    else
        QMainWindow::keyPressEvent(e);
}

void LedgerWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // A minimised window keeps its last layout instead of being fitted to the size it has then.
    if (!isMinimized())
        Layout();
}

void LedgerWindow::Layout()
{
    LayOutPanel(centralWidget()->rect(), CoolBar1, Picture1, dt1, frame_.top);
    // Needs the panel width LayOutPanel has just set: a panel of 784 and a title of 184 put the
    // title at x = 300.
    if (Labeltitle)
        Labeltitle->move((Picture1->width() - Labeltitle->width()) / 2, Labeltitle->y());
}

QString MonthTableWindow::ReportName() const { return TableReportName(windowTitle(), analysis_); }

// `buttons` must have room for labels.size() + 1 pointers, as slot 0 is not written. Each button
// holds its own copy of `click`, and the connections end with the bar, their context object.
QWidget* MakeCoolBar(QWidget* parent, QToolBar*& toolbar, const std::vector<const char*>& labels, QAction** buttons,
                     const std::function<void(int)>& click)
{
    QWidget* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("CoolBar1"));
    toolbar = new QToolBar(bar);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    (new QHBoxLayout(bar))->addWidget(toolbar);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= int(labels.size()); ++i) {
        const char* label = labels[size_t(i - 1)];
        QAction* button = *label ? toolbar->addAction(QString::fromUtf8(label)) : toolbar->addSeparator();
        button->setObjectName(ControlName(QStringLiteral("Toolbar1"), i));
        QObject::connect(button, &QAction::triggered, bar, [click, i] { click(i); });
        buttons[i] = button;
    }
    return bar;
}

QLabel* MakeTitleLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Labeltitle"));
    QFont big = label->font();
    big.setPointSize(18);
    label->setFont(big);
    label->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0)"));
    // Has to follow the font change, since the title is placed and centred by this width.
    label->adjustSize();
    return label;
}

// The grid's x serves as its left, right and bottom margin. A client area of 800 by 600 with top
// 42 gives a panel of 784 by 550; a grid at (5, 79) in it becomes 774 by 466.
void LayOutPanel(const QRect& client, QWidget* coolBar, QWidget* panel, QWidget* grid, int top)
{
    coolBar->setGeometry(0, 0, client.width(), Px(600));
    const int w = client.width() - 16, h = client.height() - top - 8;
    panel->move(8, top);
    panel->resize(w > 0 ? w : panel->width(), h > 0 ? h : panel->height());
    const int gx = grid->x(), gy = grid->y();
    const int gw = panel->width() - 2 * gx, gh = panel->height() - gy - gx;
    grid->resize(gw > 0 ? gw : grid->width(), gh > 0 ? gh : grid->height());
}

// For a LedgerWindow the activation otherwise arrives through event(), so `activate` should do the
// same work as Form_Activate.
void ShowTableWindow(QMainWindow* window, const std::function<void()>& activate)
{
    window->showMaximized();
    window->raise();
    // Already the active window: no activation follows.
    if (window->isActiveWindow())
        activate();
    window->activateWindow();
}

void LedgerWindow::closeEvent(QCloseEvent* e)
{
    // Done here and not in the destructor, where the derived ledger is already gone and its
    // UnloadDialog out of reach.
    UnloadDialog();
    LogFunctionOut(logId_);
    // Back to the value the field has while no log row is open.
    logId_ = -1;
    QMainWindow::closeEvent(e);
}

}  // namespace zcgl
