/*
 * Shows the cards found by a condition text in a grid, with menus and a toolbar to print, preview,
 * query again or open a card. StartForm builds the window, loads it and then runs it modally;
 * LoadCardQuery fills the grid and runs again when QueryAgain gets a new text from the condition
 * dialog. RowCard and RowCardCode mirror the grid's current row and are refreshed by
 * takeCurrentRow when the row, the data or the window's activation changes. The child widgets sit
 * in no layout, so resizeEvent places them.
 */
#include "queries/frmGdQr1.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

#include "codes/GridReport.h"
#include "platform/DataTable.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "print/frmBPrint.h"
#include "queries/CardQuery.h"
#include "queries/frmGdQ1.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

const QString Caption = QStringLiteral("固定资产查询结果");
const QString CountText = QStringLiteral("满足条件的固定资产卡片数目：");

}  // namespace

frmGdQr1::frmGdQr1(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // Qt holds the resize event back until the window is shown, so resizeEvent does not run here,
    // before the child widgets exist.
    resize(Px(12000), Px(7500));
    buildMenus();

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const char* buttons[][3] = {{"打印", "print", "打印"},       {"预览", "printlook", "打印预览"},
                                {"查询", "query", "查询条件"},   {"显示", "showcard", "显示卡片"},
                                {"帮助", "Help", "帮助主题"},    {"退出", "Exit", "退出"}};
    for (const auto& b : buttons) {
        const QString key = QString::fromUtf8(b[1]);
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b[0]));
        a->setObjectName(QStringLiteral("Toolbar1.") + key);
        a->setToolTip(QString::fromUtf8(b[2]));
        // key is captured by value because the loop variable is gone by the time the action fires.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    lblTitle->setFont(font);

    dt1 = new DataTable(this);
    dt1->setObjectName(QStringLiteral("dt1"));
    dt1->setCols(CardResultColumns);
    for (int c = 0; c < CardResultColumns; ++c) {
        dt1->setHeading(c, CardResultHeadings().at(c));
        dt1->setColWidth(c, CardResultWidths().at(c));
    }
    for (const int c : {4, 9, 15, 16})
        dt1->setColAlignment(c, 2);
    connect(dt1, &QAbstractItemView::doubleClicked, this, [this] { ShowCard(); });
    // An invalid index means that no row is current; the card noted last is then kept.
    connect(dt1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        if (now.isValid())
            takeCurrentRow();
    });

    // The id pairs this entry with the LogFunctionOut call in the destructor.
    logId_ = LogFunctionIn(QStringLiteral("gd03"), CurCopyId, CurYear);
    setProperty("Tag", QString::number(logId_));
}

frmGdQr1::~frmGdQr1() { LogFunctionOut(logId_); }

void frmGdQr1::buildMenus()
{
    menuBar_ = new QMenuBar(this);
    // Returns the action so that the caller can still give it a shortcut or hide it.
    const auto add = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("文件(&F)"));
    add(file, "m_print", QStringLiteral("打印(&P)"), [this] { Toolbar1_ButtonClick(QStringLiteral("print")); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    add(file, "m_preview", QStringLiteral("打印预览"), [this] { Toolbar1_ButtonClick(QStringLiteral("printlook")); });
    add(file, "m_setup", QStringLiteral("打印设置"), [this] { PageSetupGridReport(dt1, Caption, nullptr, this); });
    add(file, "m_printer", QStringLiteral("打印机设置"), [this] { frmBPrint::PrinterSetup(588, this); });
    file->addSeparator();
    add(file, "m_exit", QStringLiteral("退出(&X)"), [this] { close(); });
    QMenu* show = menuBar_->addMenu(QStringLiteral("显示(&D)"));
    add(show, "m_query", QStringLiteral("查询条件(&T)"), [this] { QueryAgain(); });
    add(show, "m_showcard", QStringLiteral("显示卡片(&S)"), [this] { ShowCard(); });
    QMenu* help = menuBar_->addMenu(QStringLiteral("帮助(&H)"));
    add(help, "m_contents", QStringLiteral("目录(&C)"), [this] { Toolbar1_ButtonClick(QStringLiteral("Help")); })
        ->setVisible(false);
    add(help, "m_search", QStringLiteral("搜索(&S)"), [] { HelpShowContents(); })->setVisible(false);
    add(help, "m_about", QStringLiteral("关于(&A)"), [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });
}

void frmGdQr1::StartForm(const QString& strSqlWhere)
{
    // Must be on the heap, because WA_DeleteOnClose deletes it on closing; w is not to be used
    // after ShowModal. Loading comes first, so a message about an empty result or a database error
    // appears before the window does.
    auto* w = new frmGdQr1;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->LoadCardQuery(strSqlWhere);
    ShowModal(w, Qt::WindowMaximized);
}

void frmGdQr1::LoadCardQuery(const QString& where)
{
    CardQueryResult result;
    try {
        // The qualifier is needed: inside the class the plain name finds this method, not the free
        // function. If the call throws, the rows, count and title of the previous query stay.
        result = zcgl::LoadCardQuery(where);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    if (result.count == 0)
        MsgBox(QStringLiteral("没有符合条件的固定资产！"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
    // An empty result also gets here and replaces the former list. The number comes from the
    // result, not from the grid, whose rows include the totals row.
    count_ = result.count;
    dt1->SetAllRows(std::move(result.rows));
    lblTitle->setText(CountText + QString::number(count_));
    lblTitle->adjustSize();
    takeCurrentRow();
    // The title is placed from the right edge and has just changed its width, so it must be moved
    // again; null stands for "no real resize event".
    resizeEvent(nullptr);
}

void frmGdQr1::takeCurrentRow()
{
    const int row = dt1->CurrentRow();
    // With no current row, both fields keep their former values.
    if (row < 0)
        return;
    RowCardCode = dt1->CellText(row, CardResultColumns - 1);
    RowCard = dt1->CellText(row, 0);
}

void frmGdQr1::ShowCard()
{
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    takeCurrentRow();
    // The editor's mode is worked out from the cells of the whole row. If no starter is registered
    // under the name, nothing opens.
    QStringList cells;
    for (int c = 0; c < CardResultColumns; ++c)
        cells << dt1->CellText(row, c);
    if (const auto start = FormRegistry::StarterOf(QStringLiteral("frmKVEL.StartWindow")))
        start({true, CardModeOfRow(cells), RowCardCode, RowCard});
}

void frmGdQr1::QueryAgain()
{
    QString where;
    // On false the list stays as it is.
    if (frmGdQ1::Default()->GetWhere(where))
        LoadCardQuery(where);
}

void frmGdQr1::Toolbar1_ButtonClick(const QString& key)
{
    // The menus send the same keys as the toolbar. The comparison is case-sensitive, and an
    // unknown key does nothing.
    if (key == QLatin1String("print"))
        PrintGridReport(dt1, Caption, nullptr, this);
    else if (key == QLatin1String("printlook"))
        PreviewGridReport(dt1, Caption, nullptr, this);
    else if (key == QLatin1String("query"))
        QueryAgain();
    else if (key == QLatin1String("showcard"))
        ShowCard();
    else if (key == QLatin1String("Help"))
        HelpShowPage(QStringLiteral("KVELHELP\\查询固定资产卡片.htm"));
    else if (key == QLatin1String("Exit"))
        close();
}

void frmGdQr1::closeEvent(QCloseEvent* event)
{
    // The conditions last only as long as this window: QueryAgain finds them again, the next
    // result window does not.
    frmGdQ1::Unload();
    QDialog::closeEvent(event);
}

void frmGdQr1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpShowContents();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so the condition dialog is discarded here too.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmGdQr1::resizeEvent(QResizeEvent* event)
{
    if (event)
        QDialog::resizeEvent(event);
    if (isMinimized())
        return;
    const QRect r = rect();
    menuBar_->setGeometry(0, 0, r.width(), menuBar_->sizeHint().height());
    Toolbar1->setGeometry(0, menuBar_->height(), r.width(), Toolbar1->sizeHint().height());
    // Keeps 8 pixels free at the sides. For a window 1000 wide, r.right() is 999, so the grid
    // starts at 8 and is 999 - 8 - 8 = 983 wide. If no room is left, the grid keeps its last
    // geometry.
    const int left = r.left() + 8, top = r.top() + 42 + Px(500);
    const int width = r.right() - left - 8, height = r.bottom() - top - 8;
    if (width > 0 && height > 0)
        dt1->setGeometry(left, top, width, height);
    lblTitle->move(left + width - lblTitle->width() - Px(50), top - lblTitle->height() - 4);
}

void frmGdQr1::changeEvent(QEvent* event)
{
    // Coming back from another window, such as the card editor, notes the current row afresh.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        takeCurrentRow();
    QDialog::changeEvent(event);
}

}  // namespace zcgl
