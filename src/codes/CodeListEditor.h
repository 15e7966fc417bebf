#pragma once
#include <QDialog>
#include <QStringList>
#include <vector>

#include "platform/Database.h"
#include "platform/EditModel.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;

namespace zcgl {

class DataTable;

// The record-changed texts: most lists write the ASCII spelling, the department save the
// full-width one.
inline const QString RecordChangedText = QStringLiteral("此记录已被修改, 请刷新后再执行!");
inline const QString RecordChangedTextWide = QStringLiteral("此记录已被修改，请刷新后再执行！");
inline const QString BusyText = QStringLiteral("网上其他用户正在编辑！");
inline const QString NoticeTitle = QStringLiteral("提示信息");

// A modal editor of one flat code list: the rows in the grid dt1, one row's fields in the
// edit frame, edit state "a" (new row) or "m" (the current row, found again by the old
// key). Every write runs in its own transaction on DataConn. A list plugs in its table's
// statements, fields and texts; the steps here are the ones every list shares.
class CodeListEditor : public QDialog {
    Q_OBJECT
public:
    ~CodeListEditor() override;

    QWidget* CoolBar1;
    QToolBar* Toolbar1;
    QMenuBar* MenuBar;
    QMenu* m_file;
    QMenu* m_edit;
    QMenu* m_help;
    QAction* m_quit;
    QAction* m_add;
    QAction* m_delete;
    QAction* m_refresh;
    QAction* m_content;
    QAction* m_search;
    QAction* m_about;
    DataTable* dt1;
    QFrame* Frame1;
    QPushButton* cmdSave;

    QString EditState() const { return editState_; }
    QString OldKey() const { return oldKey_; }
    int LogId() const { return logId_; }

    // The commands of the menus, the toolbar and the keys.
    virtual void AddCommand();
    // true when nothing was refused and nothing failed.
    virtual bool SaveCommand();
    virtual void DeleteCommand();
    virtual void Refresh();
    void HelpCommand();
    void AboutCommand();
    // Loads the list into the grid.
    virtual void LoadList();

protected:
    struct Texts {
        QString duplicate;
        QString inUse;
        QString inUseChange;   // a save that would change a code other rows still name
        QString changed = RecordChangedText;
        QString changedTitle;   // empty: the message title nothing sets
        QString requiredTitle;
    };
    struct Required {
        QWidget* field;
        QString message;
    };

    CodeListEditor(const QString& funIdForLog, QWidget* parent);

    // Builds the window: caption, the body's size in twips under the toolbar, the grid's
    // width, headings and column widths; the edit frame gets one labelled box per field.
    void buildWindow(const QString& caption, int width, int height, int gridWidth, const QStringList& headings,
                     const std::vector<int>& colWidths);
    // Adds a captioned box to the edit frame, typing limited to maxLength characters (bytes
    // when `limitBytes`), quotes filtered out.
    QLineEdit* addField(const QString& objectName, const QString& caption, int maxLength, bool limitBytes,
                        bool selectOnFocus = true);
    // A captioned control of the list's own kind in the next row of the frame.
    void addFrameControl(const QString& caption, QWidget* control);
    // An editable combo in the frame: Enter moves on, choosing an item enables cmdSave.
    QComboBox* addFrameCombo(const QString& objectName, const QString& caption, const QStringList& items);
    void placeSaveButton();
    // The toolbar of the lists: Add, Delete, Help, Exit.
    void frameToolbar();
    QAction* addToolButton(const QString& key, const QString& caption, const QString& tip = {});
    // The window's load: the usage-log row (for lists that log), then the list.
    void openList();

    // What a list supplies.
    virtual QString listSql() const = 0;
    virtual QStringList rowCells(Recordset& rs) const = 0;
    virtual QStringList fieldValues() const;   // trimmed, one per grid column
    virtual void insertRow(const QStringList& values) = 0;
    virtual int updateRow(const QStringList& values, const QString& oldKey) = 0;
    virtual int deleteRow(const QString& code) = 0;
    virtual bool rowInUse(const QString&) const { return false; }
    // Throws DbErr::InUse when the row may not be changed so.
    virtual void checkUpdate(const QStringList&, const QString&) const {}
    virtual std::vector<Required> requiredFields() const = 0;
    virtual Texts texts() const = 0;
    virtual QString helpPage() const = 0;
    virtual bool rightOnAdd() const { return true; }
    virtual bool rightOnDelete() const { return true; }
    // The usage states ask for the right only once the row stands in the fields.
    virtual bool deleteRightAfterFill() const { return false; }
    // What a delete empties, and what it fills from the current row before it asks.
    virtual void emptyForDelete();
    virtual void fillForDelete(int row);
    virtual bool logsUse() const { return true; }

    // The frame's steps, for the lists to call and refine.
    virtual void ShowRow();
    virtual void ClearEdit();
    virtual void onActivated();
    virtual void onGridClick() {}
    virtual void onGridDoubleClick() {}
    virtual void f1Help();
    bool writeRight() const;
    // Shows the message for a failed write; `saving` chooses the save's texts.
    virtual void showWriteFault(const DbError& e, bool saving);
    // The delete of one row in its own transaction: true when it went; otherwise the
    // message has been shown and the transaction rolled back.
    bool deleteInTransaction(const QString& code);
    // Updates the stored row of oldKey in `table`: of `columns` (one per value, the key first)
    // those whose field the user edited, with their `values`; the key set to itself when not
    // edited, so the update still finds its row. Every other column stays as stored.
    int updateEdited(const QString& table, const QStringList& columns, const Params& values,
                     const QString& oldKey) const;
    // The fields a save fills and a delete empties.
    QList<QLineEdit*> fields() const { return fields_; }
    QLineEdit* codeBox() const { return fields_.value(0); }
    void setEditState(const QString& s) { editState_ = s; }
    void setOldKey(const QString& k) { oldKey_ = k; }
    void enableSave() const;
    void setCurrentRowQuietly(int row);
    // Empties the grid and appends the rows of the list's SELECT.
    void fillGrid();
    // The first n cells of a grid row, trimmed, into the first n fields.
    void fillFields(int row, int n);
    // A double click hands the row's code to the opener.
    void pickCurrentCode() const;
    int framePitch() const { return 500; }

    void done(int result) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void gridRowChanged(int row);

    QString funIdForLog_;
    QString editState_;
    QString oldKey_;
    int logId_ = -1;
    bool quiet_ = false;
    QList<QLineEdit*> fields_;
    // The user's edits of the row shown, by the index of each field's value.
    FieldEdits edits_;
    EditWatch* watch_;
    int watched_ = 0;
    int frameRows_ = 0;
    int frameWidth_ = 0;
};

}  // namespace zcgl
