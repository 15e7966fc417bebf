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

LedgerWindow::LedgerWindow(const Frame& frame, QWidget* parent) : QMainWindow(parent), frame_(frame)
{
    setWindowTitle(frame.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Px(9585), Px(6735));

    m_file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    m_file->setObjectName(QStringLiteral("m_file"));
    auto item = [](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, slot);
        return a;
    };
    item(m_file, "", QStringLiteral("打印(&P)"), [this] { PrintLedger(); })->setObjectName(frame.printMenuName);
    m_file->actions().last()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    item(m_file, "m_preview", QStringLiteral("打印预览"), [this] { PreviewLedger(); });
    item(m_file, "m_printset", QStringLiteral("打印设置"), [this] { PageSetup(); });
    item(m_file, "m_printer", QStringLiteral("打印机设置"), [this] { PrinterSetup(); });
    m_file->addSeparator()->setObjectName(QStringLiteral("m1_00"));
    item(m_file, "m_quit", QStringLiteral("退出(&X)"), [this] { Quit(); });
    m_que = menuBar()->addMenu(QStringLiteral("查询(&Q)"));
    m_que->setObjectName(QStringLiteral("m_que"));
    item(m_que, "m_query", QStringLiteral("查询(&F)"), [this] { Query(); });
    m_help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    m_help->setObjectName(QStringLiteral("m_help"));
    item(m_help, "m_content", QStringLiteral("目录(&C)"), [this] { ShowHelpTopic(); })->setVisible(false);
    item(m_help, "m_search", QStringLiteral("搜索(&S)"), [] { HelpShowContents(); })->setVisible(false);
    m_help->addSeparator()->setVisible(false);
    item(m_help, "m_about", QStringLiteral("关于(&A)"), [this] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });

    QWidget* central = new QWidget(this);
    setCentralWidget(central);
    CoolBar1 = new QWidget(central);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    Toolbar1 = new QToolBar(CoolBar1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    (new QHBoxLayout(CoolBar1))->addWidget(Toolbar1);
    CoolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    const char* labels[] = {"", "打印", "预览", "", "查询", "", "帮助", "退出"};
    for (int i = 1; i <= 7; ++i) {
        Buttons[size_t(i)] = (i == 3 || i == 5) ? Toolbar1->addSeparator() : Toolbar1->addAction(QString::fromUtf8(labels[i]));
        Buttons[size_t(i)]->setObjectName(ControlName(QStringLiteral("Toolbar1"), i));
        connect(Buttons[size_t(i)], &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
    }

    Picture1 = new QWidget(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    dt1 = new DataTable(Picture1);
    dt1->setObjectName(QStringLiteral("dt1"));
    if (frame.labels) {
        Labeltitle = new QLabel(frame.caption, Picture1);
        Labeltitle->setObjectName(QStringLiteral("Labeltitle"));
        QFont big = Labeltitle->font();
        big.setPointSize(18);
        Labeltitle->setFont(big);
        Labeltitle->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0)"));
        Labeltitle->adjustSize();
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

    logId_ = LogFunctionIn(frame.funId.isEmpty() ? CurFunId : frame.funId, CurCopyId, CurYear);
}

LedgerWindow::~LedgerWindow() = default;

void LedgerWindow::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1: PrintButton(); break;
    case 2: PreviewLedger(); break;
    case 4: Query(); break;
    case 6: ShowHelpTopic(); break;
    case 7: Quit(); break;
    default: break;
    }
}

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

void LedgerWindow::PrintLedger()
{
    PrnSetupOnly = false;
    PrnHeadLeft = HeadLeft(false);
    ShowPrintGridReport(dt1, windowTitle(), title, this);
}

void LedgerWindow::PreviewLedger()
{
    if (frame_.previewNeedsPrinter && !PrnHasPrinter())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrnHeadLeft = HeadLeft(true);
    PreviewGridReport(dt1, windowTitle(), title, this);
    ResetMousePointer();
}

void LedgerWindow::PageSetup()
{
    PrnSetupOnly = false;
    PageSetupGridReport(dt1, windowTitle(), title, this);
}

void LedgerWindow::PrinterSetup()
{
    if (!PrnHasPrinter())
        return;
    PrnSetupOnly = true;
    frmBPrint::PrinterSetup(588, this);
    PrnSetupOnly = false;
}

void LedgerWindow::Quit() { close(); }

void CancelSettings(QWidget* dialog, bool firstFlag)
{
    if (firstFlag)
        dialog->close();
    else
        dialog->hide();
}

void LedgerWindow::ShowHelpTopic() { HelpShowPage(frame_.helpTopic); }

bool LedgerWindow::ShowRows(const std::function<std::optional<std::vector<QStringList>>()>& build)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<QStringList> former;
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
        dt1->SetAllRows(std::move(former));
        ResetMousePointer();
        ShowFallbackError(e.number(), e.description());
    }
    if (const int last = dt1->Rows() - 1; last >= 0) {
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
    if (e->key() == Qt::Key_F1)
        HelpShowContents();
    else if (e->key() == Qt::Key_Escape)
        Quit();
    else
        QMainWindow::keyPressEvent(e);
}

void LedgerWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (!isMinimized())
        Layout();
}

void LedgerWindow::Layout()
{
    const QRect client = centralWidget()->rect();
    CoolBar1->setGeometry(0, 0, client.width(), Px(600));
    const int left = 8, top = frame_.top;
    const int w = client.width() - left - 8, h = client.height() - top - 8;
    Picture1->move(left, top);
    Picture1->resize(w > 0 ? w : Picture1->width(), h > 0 ? h : Picture1->height());
    const int gx = dt1->x(), gy = dt1->y();
    const int gw = Picture1->width() - 2 * gx, gh = Picture1->height() - gy - gx;
    dt1->resize(gw > 0 ? gw : dt1->width(), gh > 0 ? gh : dt1->height());
    if (Labeltitle)
        Labeltitle->move((Picture1->width() - Labeltitle->width()) / 2, Labeltitle->y());
}

void LedgerWindow::closeEvent(QCloseEvent* e)
{
    UnloadDialog();
    LogFunctionOut(logId_);
    logId_ = -1;
    QMainWindow::closeEvent(e);
}

}  // namespace zcgl
