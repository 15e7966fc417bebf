/*
 * Builds the common frame around one grid, dt1: menus, toolbar, keys, printing and usage log. A
 * derived window places and fills dt1 in its own constructor and then calls AfterLoad; later
 * reloads go through Refresh, which calls the derived Reload. Both paths end by switching printing
 * on or off by the row count. The function id is taken from the global CurFunId at construction
 * and stays with the window until its destructor ends the log row.
 */
#include "periodic/PeriodListWindow.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>

#include "codes/GridReport.h"
#include "common/InputFilters.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "print/PrnEngine.h"
#include "print/frmBPrint.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

PeriodListWindow::PeriodListWindow(const QString& caption, const QString& helpTopic, QWidget* parent)
    : QMainWindow(parent), dt1(new DataTable(this)), caption_(caption), helpTopic_(helpTopic), funId_(CurFunId)
{
    // Closing destroys the window, so it must be created on the heap; the destructor that ends the
    // log row then runs on close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    dt1->setObjectName(QStringLiteral("dt1"));

    // The slot parameter is generic so that member functions and captureless lambdas both fit.
    // With this as context, the connections end with the window.
    auto item = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    m_print = item(m_file, "m_print", QStringLiteral("打印"), &PeriodListWindow::PrintList);
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_preview = item(m_file, "m_preview", QStringLiteral("打印预览"), &PeriodListWindow::PreviewList);
    m_printset = item(m_file, "m_printset", QStringLiteral("打印设置"), &PeriodListWindow::PageSetup);
    m_printer = item(m_file, "m_printer", QStringLiteral("打印机设置"), &PeriodListWindow::PrinterSetup);
    m_file->addSeparator();
    m_quit = item(m_file, "m_quit", QStringLiteral("退出(&X)"), &QWidget::close);
    m_edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    m_refresh = item(m_edit, "m_refresh", QStringLiteral("刷新"), &PeriodListWindow::Refresh);
    m_refresh->setShortcut(QKeySequence(Qt::Key_F5));
    m_help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    m_hindex = item(m_help, "m_hindex", QStringLiteral("帮助主题(&C)"), &PeriodListWindow::ShowHelp);
    m_hindex->setVisible(false);
    m_hserch = item(m_help, "m_hserch", QStringLiteral("帮助索引(&I)"), [] { HelpShowIndex(); });
    m_hserch->setVisible(false);
    m_about = item(m_help, "m_about", QStringLiteral("关于(&A)"),
                   [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });

    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const char* key, const QString& text, const QString& tip, auto slot) {
        QAction* a = Toolbar1->addAction(text);
        a->setObjectName(QStringLiteral("Toolbar1.") + QString::fromLatin1(key));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    tbPrint = button("Print", QStringLiteral("打印"), QStringLiteral("打印"), &PeriodListWindow::PrintList);
    tbPreview = button("Preview", QStringLiteral("预览"), QStringLiteral("打印预览"), &PeriodListWindow::PreviewList);
    Toolbar1->addSeparator();
    tbHelp = button("Help", QStringLiteral("帮助"), QStringLiteral("帮助主题"), &PeriodListWindow::ShowHelp);
    tbExit = button("Exit", QStringLiteral("退出"), QStringLiteral("退出"), &QWidget::close);

    // The id returned here is what the destructor hands to LogFunctionOut, so it must not be
    // overwritten while the window lives.
    logId_ = LogFunctionIn(funId_, CurCopyId, CurYear);
}

PeriodListWindow::~PeriodListWindow() { LogFunctionOut(logId_); }

void PeriodListWindow::PrintList() { ShowPrintGridReport(dt1, caption_, nullptr, this); }

void PeriodListWindow::PreviewList()
{
    PreviewGridReport(dt1, caption_, nullptr, this);
    ResetMousePointer();
}

void PeriodListWindow::PageSetup()
{
    PageSetupGridReport(dt1, caption_, nullptr, this);
    ResetMousePointer();
}

void PeriodListWindow::PrinterSetup()
{
    // Without a printer the command does nothing and shows no message here.
    if (PrnHasPrinter())
        frmBPrint::PrinterSetup(588, this);
}

void PeriodListWindow::ShowHelp() { HelpShowPage(helpTopic_); }

void PeriodListWindow::Refresh()
{
    // Reload has to come first, because the row count read next decides whether printing is on. A
    // reload that leaves the grid empty therefore switches printing off.
    Reload();
    EnablePrinting(dt1->Rows() > 0);
}

void PeriodListWindow::EnablePrinting(bool on)
{
    // Page setup and printer setup are left out, so they stay available for an empty list.
    for (QAction* a : {tbPrint, tbPreview, m_print, m_preview})
        a->setEnabled(on);
}

// Called by the derived constructor after its first load. The base constructor cannot do this
// itself: a virtual call to Reload from there would not reach the derived class.
void PeriodListWindow::AfterLoad()
{
    const bool rows = dt1->Rows() > 0;
    EnablePrinting(rows);
    if (!rows)
        SendTab();
}

bool PeriodListWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        ResetMousePointer();
    // The activation is only observed; passing it on keeps the normal handling of QMainWindow.
    return QMainWindow::event(e);
}

void PeriodListWindow::keyPressEvent(QKeyEvent* e)
{
    // Keys arrive here only when the focused widget has not accepted them. Esc needs its own
    // branch because QMainWindow, unlike QDialog, does not close on it.
    if (e->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

}  // namespace zcgl
