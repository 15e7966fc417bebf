#pragma once
#include <QDialog>
#include <QStringList>

class QAction;
class QPushButton;
class QToolBar;
class QMenuBar;
class QGroupBox;

namespace zcgl {

class DataTable;

// The frame of the small windows that edit rows of one asset in an in-memory grid (major
// repairs, attached equipment): menus, toolbar, the grid `dt1`, a frame of fields and the
// save button, with the edit mode "a" (Save appends) and "m" (Save overwrites the current
// row). Each window plugs in its columns, fields and checks.
class RowEditorWindow : public QDialog {
    Q_OBJECT
public:
    bool editstate = true;   // read once, when the window loads
    bool Modified = false;

    DataTable* dt1;
    QPushButton* cmdSave;
    QAction *m_add, *m_delete, *m_content, *m_search, *m_about, *m_quit;

    QString Mode() const { return mode_; }
    bool Unloaded() const { return unloaded_; }

    void SetData();
    void ClearData();
    void EnableData(bool flag);

    void Form_Load();
    void Form_Activate();
    void m_add_Click();
    void m_delete_Click();
    void cmdSave_Click();
    void m_quit_Click();
    void Toolbar1_ButtonClick(const QString& key);
    // A click on a grid row (the grid's change of current row does the same).
    void dt1_Click(int row);
    void dt1_KeyDown(int key);

    // What each window of the family sets apart.
    struct Traits {
        QString caption, helpTopic, saveCaption, deleteTitle;
        QStringList headings;
        bool rightCheck = false;          // Add, Delete and Save need the write right
        bool loadAfterDelete = false;     // rows left after Delete: the new current row is loaded
        bool disableSaveInEdit = false;   // Save of mode "m" disables Save
        bool askBeforeRowChange = false;  // a click with unsaved fields asks to save first
        bool quitUnloadsUnmodified = false;
    };

protected:
    explicit RowEditorWindow(const Traits& traits, QWidget* parent = nullptr);
    // Lays the common parts out; the window has placed its fields in Frame1 before. The
    // window loads (Form_Load) when it is first shown.
    void finish(const QList<QWidget*>& fields, QWidget* firstField);
    // The window's own parts.
    virtual void loadRow(const QStringList& cells) = 0;
    virtual void clearFields() = 0;
    virtual bool checkFields() = 0;   // false after a message
    virtual QStringList rowValues() const = 0;

    QGroupBox* Frame1;
    void focusIfEnabled(QWidget* w);
    bool fieldChanging_ = false;   // the window is filling its fields

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildMenusAndToolbar();
    bool mayWrite() const;
    void fieldChanged();

    Traits traits_;
    QString mode_ = QStringLiteral("a");
    QList<QWidget*> fields_;
    QWidget* firstField_ = nullptr;
    QMenuBar* menuBar_;
    QToolBar* Toolbar1;
    bool moving_ = false;   // the program moves the grid's current row
    bool unloaded_ = false;
    bool loaded_ = false;
};

}  // namespace zcgl
