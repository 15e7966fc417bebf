#pragma once
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <span>

#include "common/CodeUsage.h"
#include "platform/EditModel.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zcgl {

class DataTable;
class DbError;
class Recordset;

// Re-codes every code below `oldCode` in one statement: each takes `newCode` in place of
// the prefix. Runs inside the caller's transaction; returns the number of rows changed.
int RecodeDescendants(const QString& table, const QString& keyColumn, const QString& oldCode, const QString& newCode);

// What one code editor fixes of the frame.
struct CodeTreeParams {
    QString form;                     // object name
    QString caption;                  // window caption and report name
    QString table;
    QString keyColumn;
    QString nameColumn;
    std::span<const qint16> lens;     // the coding rule: [0] levels, [1..] lengths
    int flagSet = -1;                 // what sub_id_flag holds for "has sub-codes"
    int codeMaxLength = 15;           // characters the code box takes
    CodeKind kind = CodeKind::Class;  // for the used-code checks
    QString writeFunId;               // function whose write right Add, Save and Delete need
    QString logFunId;                 // function of the usage-log row
    QString labelPrefix;
    bool paddedLengths = false;       // every length in the rule label after a blank, as numbers print
    QString helpTopic;
    bool lockIfReadOnly = false;      // without the write right the window opens locked
    QStringList headings;
    QString noParentText;
    int scrollAfterRows = 12;         // a new last row is brought into view beyond this many rows
    int width = 8505, height = 4770;  // twips
};

// The frame of the code editors: the codes of one table as a tree and as a grid, and one
// code in the detail panel where it is added, changed or deleted. Each save and delete is
// one transaction; the tree and the grid change only once it has been committed.
class CodeTreeEditor : public QDialog {
    Q_OBJECT
public:
    ~CodeTreeEditor() override;

    const CodeTreeParams& TreeParams() const { return p_; }

    bool CheckParent(const QString& code);
    bool CheckIdLen(const QString& code) const;

    // Commands.
    void m_add_Click();
    void cmdSave_Click();
    void m_delete_Click();
    void m_refresh_Click();
    void m_print_Click();
    void m_preview_Click();
    void m_printset_Click();
    void m_printerset_Click();
    void m_content_Click();
    void m_search_Click();
    void m_about_Click();
    // A tree node clicked: its code's grid row becomes current.
    void Treview_NodeClick(QTreeWidgetItem* node);
    // The grid's current row changed or a row was clicked (Algorithm of loading a row).
    void dt1_RowChange(int row);

    // The tree node of a code; nullptr when the tree has none.
    QTreeWidgetItem* Node(const QString& code) const;
    // The grid row of a code; -1 when none.
    int GridRow(const QString& code) const;

    QString EditState;   // "a" new code, "m" the grid's current row
    int Tag = 0;         // the usage-log row of this opening

    QToolBar* Toolbar1;
    QTabWidget* SSTab1;
    QTreeWidget* Treview;
    DataTable* dt1;
    QGroupBox* Frame1;
    QLabel* lbl1;
    QLineEdit* txtCode;
    QLineEdit* txtName;
    QPushButton* cmdSave;
    QAction* m_print;
    QAction* m_preview;
    QAction* m_printset;
    QAction* m_printerset;
    QAction* m_quit;
    QAction* m_add;
    QAction* m_delete;
    QAction* m_refresh;
    QAction* m_content;
    QAction* m_search;
    QAction* m_about;
    QHash<QString, QAction*> Buttons;   // toolbar: Print, Preview, Add, Delete, Help, Exit

    // Pictures of the tree: 1 a code with sub-codes, 2 an expanded one, 3 a leaf.
    static int NodeImage(const QTreeWidgetItem* node);

protected:
    CodeTreeEditor(CodeTreeParams params, QWidget* parent);

    // Builds the window and opens it; subclasses call it last in their constructor.
    void Form_Load();

    // ---- what each editor plugs in -----------------------------------------------------
    virtual void SetUpEditor() {}
    // The grid's cells of a stored row.
    virtual QStringList RowValues(Recordset& rs) const = 0;
    virtual void FillPanel(Recordset& rs) = 0;
    virtual void ClearDetailPanel() = 0;
    // The editor's field checks, in its order, before the write begins; false after its message.
    virtual bool CheckFields(const QString& code) = 0;
    // Inside the write: what CheckFields read from the file, read again (RefuseInside).
    virtual void CheckStoredFields(const QString& /*code*/) {}
    // In state "a" after the parent test, before the write begins: false stops the save (the
    // user said no).
    virtual bool BeforeInsert(const QString& /*code*/) { return true; }
    // Inside the write: after the insert, the rows that go with it.
    virtual void InsertRow(const QString& code) = 0;
    virtual void AfterInsert(const QString& /*code*/) {}
    // Writes the panel into the row of oldCode; the number of rows changed.
    virtual int UpdateRow(const QString& oldCode, const QString& newCode) = 0;
    // The grid's cells for the panel's values.
    virtual QStringList PanelValues(const QString& code) const = 0;
    virtual QString DeleteQuestion(const QString& code) const = 0;
    // Maps an error of the save or the delete to the editor's message; by default a
    // duplicate code is "代码已存在！" and a delete the file refuses "此代码已使用，不能删除！".
    virtual void ShowSaveError(const DbError& e);
    virtual void ShowDeleteError(const DbError& e);
    // Whether the delete first shows the row it deletes in the panel.
    virtual bool ShowsRowBeforeDelete() const { return false; }

    // Adds a captioned control to the panel below the ones added before.
    void AddField(const QString& caption, QWidget* control, const QString& name, int width = 1800);
    // The length check and the name check that every editor makes, with "名称不能为空！".
    bool CheckLengthAndName(const QString& code);
    // A refused check: the message with the warning icon, the focus on the field.
    static void Refuse(const QString& text, const QString& title, QWidget* focus);
    // A refusal inside the write: shown after the roll back, then the focus on the field.
    [[noreturn]] void RefuseInside(const QString& text, QWidget* focus = nullptr,
                                   const QString& title = QStringLiteral("提示信息"));
    // Connects a panel box holding `column` so that its changes enable Save and the user's
    // own edits of it mark the column.
    void WatchChanges(QLineEdit* box, const QString& column);
    void WatchChanges(QComboBox* box, const QString& column);
    bool Edited(const QString& column) const { return edits_.edited(column); }
    // The user's pick of a column's value in another window: an edit its box cannot see.
    void Picked(const QString& column) { edits_.mark(column); }
    // Updates the stored row of oldCode: the code when it was edited, and of `columns` those
    // the user edited, each with its value; every other column stays as stored. The number of
    // rows changed.
    int UpdateEdited(const QString& oldCode, const QString& newCode,
                     const std::vector<std::pair<QString, QVariant>>& columns);
    QString TrimmedCode() const;
    QString ParentOf(const QString& code) const;

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus(QMenu* file, QMenu* edit, QMenu* help);
    void OpenTable();
    void LoadCodeTree(Recordset& rs);
    void LoadGrid(Recordset& rs);
    QTreeWidgetItem* AddCodeNode(const QString& code, const QString& name, int image);
    void SetNodeImage(QTreeWidgetItem* node, int image);
    void RenameSubCodes(const QString& oldCode, const QString& newCode);
    // Opens the stored row of a code; answers its digest, empty when there is none.
    QByteArray OpenRow(Recordset& rs, const QString& code) const;
    QByteArray RowStamp(const QString& code) const;
    void RenameNode(const QString& oldCode, const QString& newCode, const QString& name);
    void RebuildRowIndex();
    void ReadyForNextCode();
    void Form_Activate();
    bool WriteAllowed();
    bool ParentStored(const QString& code) const;
    void SaveInsert(const QString& code);
    void SaveUpdate(const QString& oldCode, const QString& code, bool hasSubCodes);
    void AfterSavedInsert(const QString& code);
    void AfterSavedUpdate(const QString& oldCode, const QString& code, bool recoded);
    void DeleteCurrent(const QString& code);
    bool PrepareReport();

    CodeTreeParams p_;
    QIcon parentIcon_, openIcon_, leafIcon_;
    QHash<QString, QTreeWidgetItem*> nodes_;
    QHash<QString, int> rows_;
    int panelRows_ = 0;
    bool loading_ = false;
    QByteArray loadedStamp_;   // the panel's row as loaded or last saved (RowStamp)
    QWidget* refusalFocus_ = nullptr;   // where a refusal inside the write sends the focus
    FieldEdits edits_;   // of the code in the panel, since it was loaded or saved
    EditWatch* watch_;
    bool closed_ = false;
};

}  // namespace zcgl
