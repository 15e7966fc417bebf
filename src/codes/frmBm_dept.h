/*
 * Declares the department editor: overrides that feed the base list editor with SQL and messages,
 * and public commands for printing and table transfer that the menu items and tool buttons share.
 * LoadList leads to LoadDepts, and Refresh builds on it to set the state and the commands for an
 * empty list.
 */
#pragma once
#include "codes/CodeListEditor.h"

namespace zcgl {

// "部门编码": the departments of the account set, with printing of the list and export and
// import of the table through the table-transfer window.
class frmBm_dept : public CodeListEditor {
    Q_OBJECT
public:
    explicit frmBm_dept(QWidget* parent = nullptr);

    QLineEdit* txtDept;
    QLineEdit* txtName;
    QLineEdit* txtManager;
    QAction* m_print;
    QAction* m_preview;
    QAction* m_printset;
    QAction* m_printer;
    // The inherited delete action under this name, not a separate object; the same holds for
    // m_hindex and m_hserch.
    QAction* m_del;
    QAction* m_out;
    QAction* m_in;
    QAction* m_hindex;
    QAction* m_hserch;

    void LoadDepts();
    void ShowDeptRow();
    bool SaveDept() { return SaveCommand(); }
    // Returns false when there is no current row, the user declines or the delete fails; the grid
    // then keeps its row.
    bool DeleteDept();

    void LoadList() override { LoadDepts(); }
    void DeleteCommand() override;
    void Refresh() override;
    void Print();
    void Preview();
    void PageSetup();
    void PrinterSetup();
    void DataOut();
    void DataIn();

protected:
    QString listSql() const override { return QStringLiteral("select * from dept_info order by dept_id"); }
    QStringList rowCells(Recordset& rs) const override;
    void insertRow(const QStringList& values) override;
    int updateRow(const QStringList& values, const QString& oldKey) override;
    int deleteRow(const QString& code) override;
    bool rowInUse(const QString& code) const override;
    // Refuses by throwing DbErr::InUse, as there is no return value.
    void checkUpdate(const QStringList& values, const QString& oldKey) const override;
    std::vector<Required> requiredFields() const override;
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("SETHELP\\部门编码.htm"); }
    void ShowRow() override;
    void onGridClick() override;
    void onActivated() override;
    void f1Help() override { HelpCommand(); }
    void showWriteFault(const DbError& e, bool saving) override;

private:
    void preparePrint();
    void printWith(void (*show)(QWidget*));
    void transfer(const QString& direction);
    QList<QAction*> listCommands_;   // enabled by Refresh only while the list has rows
};

}  // namespace zcgl
