#pragma once
#include <QDialog>
#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QRadioButton;
class QToolBar;

namespace zcgl {

class DataTable;

// What one picker sets on the shared frame: names, texts, sizes and the few behaviours
// in which the pickers differ.
struct PickerSetup {
    QString form;
    QString caption;
    int width = 5520, height = 5415;   // twips
    QString listName = QStringLiteral("dt1");
    QString searchName = QStringLiteral("txt1");
    QString labelName = QStringLiteral("lbl1");
    QStringList headings;
    QString codeLabel, nameLabel;
    int codeLimit = 9, nameLimit = 20;

    // The edit command: no menu item when editMenu is empty, no button when editKey is.
    QString editMenu, editCaption;
    QKeySequence editShortcut;
    bool editVisible = true;
    QString editKey, editTip;

    bool findMenuFirst = false;        // "查找(&S)": the moves, then refresh; else "查看"
    bool helpAccelerators = false;     // "帮助主题(&C)" ... "关于(&A)..."
    bool rulesItem = false;            // the hidden "会计制度(&R)"
    QString helpPage = QStringLiteral("CODEHELP\\选择代码.htm");

    bool selectAllOnEntry = true;      // the search box selects its text when entered
    bool enterLocates = true;          // Enter in the search box locates; else goes to the list
    bool locateAfterMove = true;       // the move commands locate the search text afterwards
    bool enterChoosesAlways = false;   // Enter on the list also while choose is disabled
    bool doubleClickAlways = true;     // a double click also while choose is disabled
    bool focusAfterEdit = true;        // the list takes the focus when the editor closed
    bool writesName = false;           // choose sets PickedName
    bool clearsNameOnLoad = false;
};

// The modal picker: a list of code and name pairs, a search by code or by name, and a
// choose command that hands the code (and in some members the name) back through
// PickedCode/PickedName. Every activation loads the list again. Choose hides the picker,
// which stays loaded; close, Esc and the close box unload it.
class PickerFrame : public QDialog {
    Q_OBJECT
public:
    ~PickerFrame() override;

    // Shown modally. Choosing hides the picker and it stays loaded for the next caller, also
    // when the opener asked for deletion on close; closing unloads it.
    int exec() override;

    QMenuBar* MenuBar;
    QToolBar* Toolbar1;
    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLabel* SearchLabel;      // lbl1 / Labelkm
    QLineEdit* SearchBox;     // txt1 / Textkm
    DataTable* List;          // dt1 / Dt1 / Datatbl1
    QMap<QString, QAction*> Buttons;   // by key
    QMap<QString, QAction*> Menus;     // by item name

    // The load of an activation: empties the picker result, lists the member's rows and
    // selects the by-code mode. A statement that fails shows the error and unloads the
    // picker with nothing picked.
    void Form_Load();
    void Refresh();                        // load, then the focus goes to the list
    void findcode(int position);           // 1 first, 2 prior, 3 next, 4 last; others only locate
    void Toolbar1_ButtonClick(const QString& key);
    void selectmenu_Click();
    void closemenu_Click();
    void Edit();
    void Help();
    void About();

    bool ByCode() const;
    void SetMode(bool byCode);

protected:
    explicit PickerFrame(const PickerSetup& setup);

    // Called first in every load: a member that builds its texts from its inputs sets them.
    virtual void PrepareLoad() {}
    // The member's rows: code and name, in the order to show.
    virtual std::vector<QStringList> ReadRows() = 0;
    // After the rows are in: the frame makes row 0 current.
    virtual void AfterFill();
    // Opens the member's editor; false when there is none to open.
    virtual bool OpenEditor();
    virtual void EndChoose();              // hides
    virtual void CloseCommand();           // unloads
    virtual void SearchTextChanged() {}

    void MoveCurrent(int position);
    bool ChooseEnabled() const { return chooseEnabled_; }

    PickerSetup setup_;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, void (PickerFrame::*slot)(),
                     bool visible = true);
    void setChooseEnabled(bool enabled);
    void listEnter();
    void listDoubleClick();

    bool chooseEnabled_ = false;
    bool failed_ = false;
};

// The one loaded instance of a picker, made at first use; closing deletes it.
template <class Picker>
Picker& SharedPicker()
{
    static QPointer<Picker> slot;
    if (!slot)
        slot = new Picker;
    return *slot;
}

}  // namespace zcgl
