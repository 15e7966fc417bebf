/*
 * Shows the bills matching a condition in a grid described by a ListSpec, and opens, prints or
 * queries them again from there. BillListSql builds the statement and BillListRows turns its
 * result into cell texts plus one hidden key list per row; the two must agree on the column order.
 * Start loads a window and shows it modally, and Query later replaces the rows through LoadList.
 * Menus and toolbar lead to the same methods. Titles and formats are applied in the constructor
 * and again on each activation, and the usage log row is closed once, by closeEvent or else by the
 * destructor.
 */
#include "queries/BillList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

#include "codes/GridReport.h"
#include "common/AssetSettings.h"
#include "common/Formatting.h"
#include "common/GridRoutines.h"
#include "common/InputFilters.h"
#include "platform/DataTable.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "print/PrnEngine.h"
#include "print/TableTitle.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

// Without ifnull a null name would make the whole concatenation null and lose the code too.
QString CodeAndNameExpr(const QString& code, const QString& name)
{
    return code + QStringLiteral(" || ' ' || ifnull(") + name + QStringLiteral(",'')");
}

// The quantity of a UnitPrice column directly follows its amount, and the keys come last. Columns
// Plain, UnitPrice and Money with one key select five values: text 0, amount 1, quantity 2, money
// 3, key 4. The from, where and order texts are joined as they stand, so they must bring their own
// spaces.
QString BillListSql(const ListSpec& spec, const QString& where)
{
    QStringList exprs;
    for (const ListColumn& c : spec.columns) {
        exprs << c.expr;
        if (c.cell == ListColumn::UnitPrice)
            exprs << c.quantity;
    }
    exprs << spec.keys;
    return QStringLiteral("select ") + exprs.join(u',') + spec.from + where + spec.order;
}

// Returns the formatted cells and, when keys is given, fills it with one entry per row at the same
// index.
std::vector<QStringList> BillListRows(const ListSpec& spec, const QString& where, std::vector<QStringList>* keys)
{
    if (keys)
        keys->clear();
    std::vector<QStringList> rows;
    const int columns = int(spec.columns.size());
    DataConn->ForEachRow(BillListSql(spec, where), {}, [&](const RowReader& r) {
        QStringList row;
        row.reserve(columns);
        // Counts selected values, not grid columns; the two drift apart after each UnitPrice
        // column, which uses two values for one cell.
        int at = 0;
        for (const ListColumn& c : spec.columns) {
            const int i = at++;
            switch (c.cell) {
            case ListColumn::Plain:
                row << r.text(i);
                break;
            case ListColumn::Date:
                // Cuts a time part off: "2024-01-05 00:00:00" becomes "2024-01-05".
                row << r.text(i).left(10);
                break;
            case ListColumn::Qty:
            case ListColumn::Money: {
                // The null check is on the text, so an unknown amount stays blank while a stored 0
                // is formatted as a figure.
                const QString text = r.text(i);
                row << (text.isNull() ? QString()
                                      : Format(r.real(i), c.cell == ListColumn::Qty ? QtyFormat : MoneyFormat));
                break;
            }
            case ListColumn::UnitPrice: {
                // Must advance at even when the price stays blank, or the later cells and keys
                // would read the wrong values. An amount of 100 with a quantity of 4 shows 25 in
                // MoneyFormat.
                const int q = at++;
                // No price from a quantity of 0 or an unknown one: the cell stays empty.
                const double quantity = r.real(q);
                row << (r.text(i).isNull() || r.text(q).isNull() || quantity == 0
                            ? QString()
                            : Format(r.real(i) / quantity, MoneyFormat));
                break;
            }
            }
        }
        // The keys are whatever follows the last column, so at must have passed all cells by now.
        if (keys) {
            QStringList key;
            for (qsizetype k = 0; k < spec.keys.size(); ++k)
                key << r.text(at++);
            keys->push_back(std::move(key));
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

BillListWindow::BillListWindow(ListSpec spec, QWidget* parent) : QMainWindow(parent), spec_(std::move(spec))
{
    setWindowTitle(spec_.caption);
    CloseOnEscape(this, [this] { Quit(); });
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(Px(11595), Px(6240));
    buildMenus();

    auto* central = new QWidget(this);
    setCentralWidget(central);
    // The toolbar strip and the grid have no layout in the central widget; resizeEvent places
    // both.
    CoolBar1 = new QWidget(central);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    Toolbar1 = new QToolBar(CoolBar1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    (new QHBoxLayout(CoolBar1))->addWidget(Toolbar1);
    CoolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    // Needs Toolbar1, which is why it runs here and not beside buildMenus.
    buildToolbar();

    dt1 = new DataTable(central);
    dt1->setObjectName(QStringLiteral("dt1"));
    const int columns = int(spec_.columns.size());
    dt1->setCols(columns);
    for (int c = 0; c < columns; ++c) {
        const ListColumn& col = spec_.columns[size_t(c)];
        dt1->setHeading(c, col.head);
        // Plain columns without a format keep the grid's default alignment.
        if (col.format || col.cell != ListColumn::Plain)
            dt1->setColAlignment(c, col.cell == ListColumn::Date ? 0 : 2);
    }
    connect(dt1, &QAbstractItemView::doubleClicked, this, [this] { BillCommand(); });

    // Two rows: the item that opened the list, and "gd03", whose row is closed at unload.
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
    if (spec_.twoLevel) {
        // Created for two-level lists only; elsewhere title is tested for null before setTitle is
        // called.
        title = new TableTitle(dt1);
        dt1->setHeadingHeight(40);   // room for the group line over the column heads
    }
    // After the title, whose heading replaces the grid's and its widths.
    for (int c = 0; c < columns; ++c)
        dt1->setColWidth(c, spec_.columns[size_t(c)].width);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Replaces the id of the first log row, so closeEvent and the destructor close this second
    // one.
    logId_ = LogFunctionIn(QStringLiteral("gd03"), CurCopyId, CurYear);
    setProperty("Tag", QString::number(logId_));
    AdjustTableTitle(dt1);
    if (title)
        setTitle();
    setFormats();
}

BillListWindow::~BillListWindow()
{
    // Covers a window destroyed without a close event; after closeEvent the flag is set and
    // nothing is logged twice.
    if (!loggedOut_)
        LogFunctionOut(logId_);
}

void BillListWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("m_File"));
    AddMenuItem(file, "m_Print", QStringLiteral("打印(&P)"), [this] { Doprint(); });
    AddMenuItem(file, "m_Printer", QStringLiteral("打印设置(&S)"), [this] { PageSetup(); });
    AddMenuItem(file, "m_PrnView", QStringLiteral("打印预览(&V)"), [this] { DoPreView(); });
    file->addSeparator()->setObjectName(QStringLiteral("m_Fgf"));
    AddMenuItem(file, "m_Quit", QStringLiteral("退出(&X)"), [this] { Quit(); });
    QMenu* find = menuBar()->addMenu(QStringLiteral("查看(&S)"));
    find->setObjectName(QStringLiteral("m_Find"));
    AddMenuItem(find, "m_Query", QStringLiteral("查询(&Q)"), [this] { Query(); });
    AddMenuItem(find, "m_Bpd", spec_.billCaption + QStringLiteral("(&P)"), [this] { BillCommand(); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("m_Help"));
    AddMenuItem(help, "m_Content", QStringLiteral("目录(&C)"), [this] { Toolbar1_ButtonClick(QStringLiteral("help")); })
        ->setVisible(false);
    AddMenuItem(help, "m_Search", QStringLiteral("搜索(&S)"), [] {})->setVisible(false);
    AddMenuItem(help, "m_About", QStringLiteral("关于(&A)"), [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });
}

void BillListWindow::buildToolbar()
{
    struct Button {
        const char* key;
        QString caption, tip;
    };
    const Button buttons[] = {
        {"print", QStringLiteral("打印"), QStringLiteral("打印")},
        {"prnview", QStringLiteral("预览"), QStringLiteral("预览")},
        {"", {}, {}},
        {"Query", QStringLiteral("查询"), QStringLiteral("查询")},
        {"Bpd", spec_.billCaption, spec_.billTip.isEmpty() ? spec_.billCaption : spec_.billTip},
        {"m4", {}, {}},
        {"help", QStringLiteral("帮助"), QStringLiteral("帮助主题")},
        {"Quit", QStringLiteral("退出"), QStringLiteral("退出")},
    };
    for (const Button& b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        // An entry without a caption becomes a separator and never reaches Toolbar1_ButtonClick.
        if (b.caption.isEmpty()) {
            Toolbar1->addSeparator()->setObjectName(QStringLiteral("Toolbar1.") + key);
            continue;
        }
        QAction* a = Toolbar1->addAction(b.caption);
        a->setObjectName(QStringLiteral("Toolbar1.") + key);
        a->setToolTip(b.tip);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
}

// The window must come from new, since closing it deletes it, and the caller must not use w
// afterwards. A failed load has already shown its error, and the window still opens with an empty
// list.
void BillListWindow::Start(BillListWindow* w, const QString& strSqlWhere)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->LoadList(strSqlWhere);
    ShowModal(w, Qt::WindowMaximized);
}

bool BillListWindow::LoadList(const QString& where)
{
    // Emptied before the query runs, so a failure leaves an empty grid and not the rows of the
    // previous condition.
    dt1->SetAllRows({});
    keys_.clear();
    try {
        dt1->SetAllRows(BillListRows(spec_, where, spec_.keys.isEmpty() ? nullptr : &keys_));
        return true;
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
}

// Starts the bill window with true followed by what identifies the bill: the row's keys or, if the
// spec has none, the text of its bill code column. No current row means nothing happens.
void BillListWindow::BillCommand()
{
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    QVariantList args{true};
    if (spec_.keys.isEmpty()) {
        args << dt1->CellText(row, spec_.billCodeColumn);
    } else {
        // Keys are matched to the grid by row number alone, so the grid must keep the order in
        // which LoadList filled it.
        if (size_t(row) >= keys_.size())
            return;
        for (const QString& key : keys_[size_t(row)])
            args << key;
    }
    // The starter may be empty for a window name that is not registered, and the command then does
    // nothing.
    if (const auto start = FormRegistry::StarterOf(spec_.billWindow))
        start(args);
}

void BillListWindow::Query()
{
    QString where;
    // When getWhere returns false the present list stays as it is.
    if (spec_.getWhere && spec_.getWhere(where))
        LoadList(where);
}

void BillListWindow::Doprint()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Printing, preview and page setup all pass title, which is null for a list without group
    // headings.
    PrintGridReport(dt1, spec_.caption, title, this);
    ResetMousePointer();
}

void BillListWindow::DoPreView()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PreviewGridReport(dt1, spec_.caption, title, this);
    ResetMousePointer();
}

void BillListWindow::PageSetup()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PageSetupGridReport(dt1, spec_.caption, title, this);
    ResetMousePointer();
}

void BillListWindow::Quit()
{
    // The filter hook runs before close, because closing can delete this window and spec_ with it.
    if (spec_.unloadFilter)
        spec_.unloadFilter();
    close();
}

void BillListWindow::Toolbar1_ButtonClick(const QString& key)
{
    // Lower case makes "Query", "Bpd" and "Quit" of the button table match the names below.
    const QString k = key.toLower();
    if (k == QLatin1String("print"))
        Doprint();
    else if (k == QLatin1String("prnview"))
        DoPreView();
    else if (k == QLatin1String("query"))
        Query();
    else if (k == QLatin1String("bpd"))
        BillCommand();
    else if (k == QLatin1String("help"))
        HelpShowPage(QStringLiteral("KVELHELP\\登记簿.htm"));
    else if (k == QLatin1String("quit"))
        Quit();
}

// Joins neighbouring columns of the same group under one heading. Groups "", A, A, "" give a
// single heading for column 0, A over columns 1 to 2 with two sub-heads, and a single heading for
// column 3. Columns of one group must be adjacent, or the group appears twice. Needs title to be
// set.
void BillListWindow::setTitle()
{
    dt1->setUpdatesEnabled(false);
    title->Clear();
    title->ThreeD = false;
    const int columns = int(spec_.columns.size());
    for (int c = 0; c < columns;) {
        const QString& group = spec_.columns[size_t(c)].group;
        if (group.isEmpty()) {
            title->add(spec_.columns[size_t(c)].head, c, c);
            ++c;
            continue;
        }
        QStringList subs;
        const int first = c;
        for (; c < columns && spec_.columns[size_t(c)].group == group; ++c)
            subs << spec_.columns[size_t(c)].head;
        title->add(group, first, c - 1, subs);
    }
    dt1->setUpdatesEnabled(true);
}

void BillListWindow::setFormats()
{
    // The spec holds pointers to format strings, so those strings must outlive the window; a
    // changed string takes effect at the next activation.
    for (int c = 0; c < int(spec_.columns.size()); ++c)
        if (const QString* format = spec_.columns[size_t(c)].format)
            dt1->setColFormat(c, *format);
}

void BillListWindow::Form_Activate()
{
    // PrnHasTitleGroups is shared by all windows that print, so it is reset each time this one
    // becomes active.
    if (title) {
        // The print engine's title table starts afresh with this list's groups.
        PrnHasTitleGroups = false;
        setTitle();
    }
    setFormats();
}

bool BillListWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(e);
}

void BillListWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // The minimized size says nothing about the layout, so the grid keeps its last one.
    if (isMinimized())
        return;
    const QRect client = centralWidget()->rect();
    CoolBar1->setGeometry(0, 0, client.width(), 40);
    const int left = 8, top = 43;
    // Leaves 8 pixels at each side and below. A client area of 800 by 600 gives a grid of 784 by
    // 549.
    const int width = client.width() - left - 8, height = client.height() - top - 8;
    dt1->move(left, top);
    // A side that would be zero or negative in a very small window keeps its former length.
    dt1->resize(width > 0 ? width : dt1->width(), height > 0 ? height : dt1->height());
}

void BillListWindow::closeEvent(QCloseEvent* e)
{
    // The flag keeps a repeated close, and the destructor after it, from closing the log row
    // again.
    if (!loggedOut_) {
        LogFunctionOut(logId_);
        loggedOut_ = true;
    }
    QMainWindow::closeEvent(e);
}

}  // namespace zcgl
