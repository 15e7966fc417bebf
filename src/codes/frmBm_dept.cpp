/*
 * Edits the departments of dept_info and adds printing, export and import to the base list editor.
 * The constructor extends the inherited menus, ties menu items and tool buttons to shared methods,
 * then builds the fields and opens the list. LoadDepts fills the grid and shows its first row;
 * ShowRow records the stored code as the old key and sets state "m", while an empty list gets
 * state "a". Printing goes through globals of the print engine, which preparePrint sets before a
 * print window opens.
 */
#include "codes/frmBm_dept.h"

#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include "common/CodeUsage.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "print/PrnEngine.h"
#include "print/frmBPrint.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"

namespace zcgl {

namespace {

const QString ReportName = QStringLiteral("部门编码");

// Inserts directly ahead of the given action, so several calls with the same one keep their order:
// print, preview, page setup and printer setup end up above m_quit as they are called. The menu
// owns the new action.
QAction* actionBefore(QMenu* menu, QAction* before, const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, menu);
    a->setObjectName(name);
    menu->insertAction(before, a);
    return a;
}

}  // namespace

frmBm_dept::frmBm_dept(QWidget* parent) : CodeListEditor(QStringLiteral("co02"), parent)
{
    setObjectName(QStringLiteral("frmBm_dept"));
    m_print = actionBefore(m_file, m_quit, QStringLiteral("m_print"), QStringLiteral("打印"));
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_preview = actionBefore(m_file, m_quit, QStringLiteral("m_preview"), QStringLiteral("打印预览"));
    m_printset = actionBefore(m_file, m_quit, QStringLiteral("m_printset"), QStringLiteral("打印设置"));
    m_printer = actionBefore(m_file, m_quit, QStringLiteral("m_printer"), QStringLiteral("打印机设置"));
    // Added after the four print items and still ahead of m_quit, so the line falls between them
    // and the quit item.
    m_file->insertSeparator(m_quit);
    // No new action is made here: m_del is the inherited delete action under a second name, and so
    // are m_hindex and m_hserch for the two help actions. A change through one pointer shows
    // through the other.
    m_del = m_delete;
    m_del->setObjectName(QStringLiteral("m_del"));
    m_out = actionBefore(m_edit, m_refresh, QStringLiteral("m_out"), QStringLiteral("数据引出(&O)"));
    m_in = actionBefore(m_edit, m_refresh, QStringLiteral("m_in"), QStringLiteral("数据引入(&I)"));
    m_edit->insertSeparator(m_refresh);
    m_hindex = m_content;
    m_hindex->setObjectName(QStringLiteral("m_hindex"));
    m_hindex->setText(QStringLiteral("帮助主题(&C)"));
    m_hserch = m_search;
    m_hserch->setObjectName(QStringLiteral("m_hserch"));
    m_hserch->setText(QStringLiteral("帮助索引(&I)"));
    // Drops all receivers of this action's triggered signal before the new one is connected;
    // otherwise an earlier handler would run together with HelpShowIndex. It must stay ahead of
    // the connect below.
    disconnect(m_hserch, &QAction::triggered, nullptr, nullptr);
    connect(m_hserch, &QAction::triggered, this, [] { HelpShowIndex(); });

    QAction* print = addToolButton(QStringLiteral("Print"), QStringLiteral("打印"));
    QAction* preview = addToolButton(QStringLiteral("Preview"), QStringLiteral("预览"), QStringLiteral("打印预览"));
    QAction* add = addToolButton(QStringLiteral("Add"), QStringLiteral("增加"));
    QAction* del = addToolButton(QStringLiteral("Delete"), QStringLiteral("删除"));
    QAction* out = addToolButton(QStringLiteral("Dataout"), QStringLiteral("引出"), QStringLiteral("数据引出"));
    QAction* in = addToolButton(QStringLiteral("Datain"), QStringLiteral("引入"), QStringLiteral("数据引入"));
    QAction* help = addToolButton(QStringLiteral("Help"), QStringLiteral("帮助"), QStringLiteral("帮助主题"));
    QAction* exit = addToolButton(QStringLiteral("Exit"), QStringLiteral("退出"));
    for (QAction* a : {print, m_print})
        connect(a, &QAction::triggered, this, &frmBm_dept::Print);
    for (QAction* a : {preview, m_preview})
        connect(a, &QAction::triggered, this, &frmBm_dept::Preview);
    for (QAction* a : {out, m_out})
        connect(a, &QAction::triggered, this, &frmBm_dept::DataOut);
    for (QAction* a : {in, m_in})
        connect(a, &QAction::triggered, this, &frmBm_dept::DataIn);
    connect(m_printset, &QAction::triggered, this, &frmBm_dept::PageSetup);
    connect(m_printer, &QAction::triggered, this, &frmBm_dept::PrinterSetup);
    connect(add, &QAction::triggered, this, [this] { AddCommand(); });
    connect(del, &QAction::triggered, this, [this] { DeleteCommand(); });
    connect(help, &QAction::triggered, this, &CodeListEditor::HelpCommand);
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    // The commands that need rows to work on. Add and import are left out, because they are the
    // ways to fill an empty list.
    listCommands_ = {print, preview, del, out, m_print, m_preview, m_del, m_out};

    buildWindow(QStringLiteral("部门编码"), 7725, 3375, 4800, {"部门代码", "部门名称", "负责人"}, {1500, 1980, 1200});
    txtDept = addField(QStringLiteral("txtDept"), QStringLiteral("部门代码"), 8, true);
    txtName = addField(QStringLiteral("txtName"), QStringLiteral("部门名称"), 20, true);
    txtManager = addField(QStringLiteral("txtManager"), QStringLiteral("负 责 人"), 10, true);
    txtManager->setFont(QFont(QStringLiteral("宋体"), 10));
    placeSaveButton();
    openList();
    // Set here because onActivated in this class does not call the base version, so an empty list
    // cannot count on the activation for its state.
    if (dt1->Rows() == 0)
        setEditState(QStringLiteral("a"));
}

void frmBm_dept::LoadDepts()
{
    try {
        CodeListEditor::ClearEdit();
        fillGrid();
        if (dt1->Rows() > 0) {
            // ShowRow reads the grid's current row, so the first row must be made current before
            // the call.
            setCurrentRowQuietly(0);
            ShowRow();
        }
        cmdSave->setEnabled(false);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

QStringList frmBm_dept::rowCells(Recordset& rs) const
{
    return {rs["Dept_Id"].toString(), rs["dept_name"].toString(), rs["Manager"].toString()};
}

void frmBm_dept::ShowRow()
{
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    // The key comes from the grid, not from the text box, so it still holds the stored code after
    // the user types another one.
    setOldKey(dt1->CellText(row, 0).trimmed());
    setEditState(QStringLiteral("m"));
    ShowDeptRow();
}

void frmBm_dept::onGridClick()
{
    if (dt1->CurrentRow() < 0)
        return;
    setEditState(QStringLiteral("m"));
    ShowDeptRow();
}

void frmBm_dept::ShowDeptRow()
{
    // Clearing comes before the row test, so with no current row the boxes end up empty instead of
    // showing the last department.
    for (QLineEdit* box : fields())
        box->clear();
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    fillFields(row, 3);
    // Follows the fill, so Save ends up off whatever the new texts set off.
    cmdSave->setEnabled(false);
}

void frmBm_dept::onActivated() { ResetMousePointer(); }

void frmBm_dept::insertRow(const QStringList& v)
{
    DataExecute(QStringLiteral("insert into dept_info(dept_id,dept_name,manager) values(?, ?, ?)"), {v[0], v[1], v[2]});
}

int frmBm_dept::updateRow(const QStringList& v, const QString& oldKey)
{
    return updateEdited(QStringLiteral("dept_info"),
                        {QStringLiteral("dept_id"), QStringLiteral("dept_name"), QStringLiteral("manager")},
                        {v[0], v[1], v[2]}, oldKey);
}

int frmBm_dept::deleteRow(const QString& code)
{
    return DataExecute(QStringLiteral("delete   from dept_info where dept_id = ?"), {code});
}

bool frmBm_dept::rowInUse(const QString& code) const { return CodeInUse(CodeKind::Dept, code); }

void frmBm_dept::checkUpdate(const QStringList& values, const QString& oldKey) const
{
    // Only a change of code is refused for a department in use; its name and manager stay
    // editable. With 01 in use, 01 to 02 throws, while 01 to 01 passes without the lookup.
    if (values[0] != oldKey && CodeInUse(CodeKind::Dept, oldKey))
        throw DbError(DbErr::InUse, texts().inUseChange);
}

std::vector<CodeListEditor::Required> frmBm_dept::requiredFields() const
{
    return {{txtDept, QStringLiteral("请录入部门代码！")}, {txtName, QStringLiteral("请录入部门名称！")}};
}

CodeListEditor::Texts frmBm_dept::texts() const
{
    Texts t;
    t.duplicate = QStringLiteral("部门应唯一！");
    t.inUse = QStringLiteral("此部门已被使用，不能删除！");
    t.inUseChange = QStringLiteral("此部门已被使用，不能修改部门代码！");
    t.changed = RecordChangedTextWide;
    t.changedTitle = NoticeTitle;
    t.requiredTitle = NoticeTitle;
    return t;
}

// The two numbers tested here give the same notice for a save and a delete; other errors go on to
// the base class.
void frmBm_dept::showWriteFault(const DbError& e, bool saving)
{
    // The data file cannot be reached: the save is rolled back and the program goes on.
    if (e.number() == DbErr::CannotOpen || e.number() == 3011) {
        MsgBox(QStringLiteral("不能打开数据库。"), vbExclamation, NoticeTitle);
        return;
    }
    CodeListEditor::showWriteFault(e, saving);
}

bool frmBm_dept::DeleteDept()
{
    const int row = dt1->CurrentRow();
    if (row < 0)
        return false;
    // No is the default button, so pressing Enter at once deletes nothing.
    if (MsgBox(QStringLiteral("是否删除此部门？"), vbYesNo + vbQuestion + vbDefaultButton2, NoticeTitle) != vbYes)
        return false;
    setOldKey(dt1->CellText(row, 0).trimmed());
    if (!deleteInTransaction(OldKey()))
        return false;
    // The row leaves the grid only after the delete in the table has succeeded, so a refused or
    // failed delete keeps it in view.
    dt1->RemoveRow(row);
    return true;
}

void frmBm_dept::DeleteCommand()
{
    if (!writeRight())
        return;
    ShowDeptRow();
    // The result is not needed: after a refusal, a failure or a success alike, the boxes are
    // emptied and refilled from the row that is then current.
    DeleteDept();
    for (QLineEdit* box : fields())
        box->clear();
    if (dt1->Rows() == 0) {
        setEditState(QStringLiteral("a"));
        txtDept->setFocus();
    } else {
        ShowRow();
    }
    cmdSave->setEnabled(false);
}

void frmBm_dept::Refresh()
{
    LoadDepts();
    const bool rows = dt1->Rows() > 0;
    // LoadDepts reaches ShowRow, and so state "m", only when there are rows; an empty list gets
    // its state here.
    if (!rows)
        setEditState(QStringLiteral("a"));
    for (QAction* a : listCommands_)
        a->setEnabled(rows);
}

void frmBm_dept::preparePrint()
{
    PrnGrid = dt1;
    // A local copy that is read back after PrnOpenFormat, so if that call changes the name, the
    // changed one reaches PrnReportName.
    QString name = ReportName;
    PrnOpenFormat(name);
    PrnReportName = name;
    // Takes no arguments, so the grid and the report name are set before it.
    PrnLoadGridColumns();
}

// Print, preview and page setup differ only in the function passed as show. A DbError from the
// preparation or from the window itself is reported here, and the mouse pointer is reset in both
// cases.
void frmBm_dept::printWith(void (*show)(QWidget*))
{
    try {
        preparePrint();
        show(this);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
    ResetMousePointer();
}

void frmBm_dept::Print()
{
    // Printing alone asks for a printer first; preview and page setup go ahead without this test.
    if (PrnHasPrinter())
        printWith(&frmBPrint::ShowPrint);
}

void frmBm_dept::Preview() { printWith(&frmBPrint::Preview); }
void frmBm_dept::PageSetup() { printWith(&frmBPrint::PageSetup); }
void frmBm_dept::PrinterSetup() { frmBPrint::PrinterSetup(588, this); }

// Export and import share this path, and both ask for the write right. The transfer window is
// looked up by name in the registry; if no starter is found, the call is skipped.
void frmBm_dept::transfer(const QString& direction)
{
    if (!writeRight())
        return;
    const bool out = direction == u"out";
    // namestr, tname, ctype1, ctype2, indexs1, indexs2
    if (auto start = FormRegistry::StarterOf(QStringLiteral("frminout.Transfer")))
        start({direction, QStringLiteral("dept_info"), QString(), out ? QStringLiteral("部门") : QString(),
               QStringLiteral("dept_id"), QStringLiteral("dept_name")});
    // An import can change the table, so the list is read again and the commands that need rows
    // are switched to match. An export leaves the list as it is.
    if (!out)
        Refresh();
}

void frmBm_dept::DataOut() { transfer(QStringLiteral("out")); }
void frmBm_dept::DataIn() { transfer(QStringLiteral("in")); }

}  // namespace zcgl
