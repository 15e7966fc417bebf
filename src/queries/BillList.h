#pragma once
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QToolBar;

namespace zcgl {

class DataTable;
class TableTitle;

// A bill kind's list: its columns (each with the SELECT expression of its cell, its heading
// and, under a two-level heading, the group it belongs to), the joins, and where a row's
// bill opens. Every list of the bill queries is such a table on one frame.
struct ListColumn {
    QString head;    // the column's heading; under a group, its sub-title
    QString group = {};   // the main title over a run of adjacent columns; empty: none
    QString expr;    // the cell's SELECT expression
    enum Cell {
        Plain,       // as read; Null empty
        Date,        // "yyyy-mm-dd"
        Qty,         // formatted text: QtyFormat
        Money,       // formatted text: MoneyFormat
        UnitPrice,   // expr divided by quantity, MoneyFormat; empty when the quantity is 0 or Null
    } cell = Plain;
    QString quantity = {};              // UnitPrice: the divisor's expression
    const QString* format = nullptr;    // the grid's number format of the column
    int width = 1200;                   // twips
};

struct ListSpec {
    QString caption;   // also the report name of its print format
    QString from;      // " from ... where <joins> ", so condition clauses can follow
    QString order = {};   // follows the condition: " order by ..."
    std::vector<ListColumn> columns;
    int billCodeColumn = 0;
    // Set: the SELECT expressions of the bill's key, kept with each row and passed to the
    // bill window in this order, so a key that no cell shows whole still opens its bill.
    QStringList keys = {};
    QString billWindow;    // the registered start method that shows a bill read-only
    QString billCaption;   // the bill command's caption
    QString billTip;
    bool twoLevel = false;
    std::function<bool(QString&)> getWhere;   // the kind's filter dialog
    std::function<void()> unloadFilter;       // set: 退出 also unloads the dialog
};

// A cell of a code, one blank and its name; a Null name leaves the code and the blank.
QString CodeAndNameExpr(const QString& code, const QString& name);

// The list's statement: its SELECT followed directly by the condition text, then the order.
QString BillListSql(const ListSpec& spec, const QString& where);
// One row per record, in the order read, one cell per column; with `keys`, also each
// row's key values.
std::vector<QStringList> BillListRows(const ListSpec& spec, const QString& where,
                                      std::vector<QStringList>* keys = nullptr);

// The list window frame: grid, menus, toolbar, the usage log, the bill command, 查询,
// printing, preview and page setup. Modal; every opening is a new window.
class BillListWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BillListWindow(ListSpec spec, QWidget* parent = nullptr);
    ~BillListWindow() override;

    // Fills a new list for the condition, shows it modally, returns once it closed (and
    // was deleted).
    static void Start(BillListWindow* window, const QString& strSqlWhere);

    // Replaces the rows with the bills of the condition; false after a database fault,
    // which is reported and leaves the grid empty.
    bool LoadList(const QString& where);
    void BillCommand();
    void Query();
    void Doprint();
    void DoPreView();
    void PageSetup();
    void Quit();
    void Toolbar1_ButtonClick(const QString& key);
    void Form_Activate();

    const ListSpec& Spec() const { return spec_; }
    int LogId() const { return logId_; }

    DataTable* dt1;
    TableTitle* title = nullptr;
    QWidget* CoolBar1;
    QToolBar* Toolbar1;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildToolbar();
    void setTitle();
    void setFormats();

    ListSpec spec_;
    std::vector<QStringList> keys_;   // the bill key of each row, when the spec has keys
    int logId_ = -1;
    bool loggedOut_ = false;
};

}  // namespace zcgl
