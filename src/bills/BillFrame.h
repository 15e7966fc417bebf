#pragma once
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "bills/BillData.h"
#include "common/BillNumbers.h"
#include "platform/EditModel.h"
#include "print/BillTemplate.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolBar;
class QVBoxLayout;

namespace zcgl {

class CellWorkbook;
class FlexGrid;

// Opens a bill window of the type for the registered starter's (IfCall, BCode).
template <typename Window>
void StartBillWindow(const QVariantList& args)
{
    Window window;
    window.StartWindow(args.value(0).toBool(), args.value(1).toString());
}

// The window every entry bill is shown in: one bill at a time, opened by StartWindow(IfCall,
// BCode) on a new bill (IfCall 0) or as a read-only view of a stored one. The frame owns
// the menus and toolbar, the state (current number, new and changed flags, filter
// condition), stepping 首张/上张/下张/末张 under the filter, the search through the bill
// kind's filter dialog, the save question, continuous entry, the write right, locking of a
// bill whose month is closed (and of a read-only user, on every load), delete with its card
// guard, the usage log, the print template on the shared report-cell control, and Esc,
// which closes the bill as its frame's close does.
//
// A bill plugs in only what differs:
//   - a BillTraits: tables and card links, number kind, filter dialog, template file, the
//     file menu's entries, whether it has line commands, which commands the closed-month
//     lock disables, whether an empty lock date is told, the delete box's icon, and
//     whether the form turns Enter into Tab;
//   - its fields, placed on Body() and handed over with setNumberBox();
//   - InitBill (lists, grid: once at opening), ClearBill (fields of a new bill),
//     NewBillOpened (fields of the bill offered at opening), ReadBill (show a stored bill),
//     LockDate (the date that decides the closed-month lock), CheckBill (its checks and
//     boxes, before the write; the frame has checked the right and the changed flag),
//     WriteBill (the write, in the frame's write of the books), BillStored, FinishEditing,
//     InsertLine/DeleteLine (line commands), TemplateOpened, FillTemplate, ResetTemplate.
// Fields report edits through MarkChanged(); WatchChanges() wires the usual controls, each
// under the column it is stored in, so that HeadEdits() tells what the user edited of the head
// since the bill was shown or saved.
struct BillTraits {
    QString numberKind;          // NextBillCode's kind
    BillTables tables;
    QString filterForm;          // the filter dialog's registered name
    QString templateFile;        // in the templates folder
    QStringList fileMenu;        // "name|caption" entries in order, "-" a separator
    bool lineCommands = false;   // 增加分录/删除分录 and their buttons
    QStringList editCommands;    // actions the closed-month lock disables
    bool tellEmptyDate = false;  // a stored bill without a date: "日期不能为空！", edit commands off
    int deleteIcon = 0;          // icon of "确定要删除当前单据吗？"
    bool formKeys = false;       // Enter moves on as Tab
    QStringList postCommands;    // "name|caption" entries after the line commands, run by PostCommand
    bool deleteFallsBack = false;   // after a delete with no later bill, the previous one is shown
};

// The traits every bill with lines and a 页面设置/打印/打印预览/退出 file menu shares.
BillTraits LinedBillTraits(const QString& numberKind, const BillTables& tables, const QString& filterForm,
                           const QString& templateFile);

class BillFrame : public QDialog {
    Q_OBJECT
public:
    ~BillFrame() override;

    // Prepare, show modally, and unload once closed.
    void StartWindow(bool IfCall, const QString& BCode);
    // What StartWindow does before and after the modal display (tests drive a prepared
    // window without it).
    void Prepare(bool IfCall, const QString& BCode);
    void Unload();

    // Commands.
    void m_add_Click();
    void m_save_Click() { SaveBill(); }
    void m_delete_Click();
    void numfind_Click();
    void m_insert_Click();
    void m_undo_Click();
    void Step(const QString& direction);   // ask, move, load
    void PrintBill();
    void PreviewBill();
    void PageSetup();
    // Fills the template from the window, as print and preview do first.
    void FillPrintTemplate();

    void MoveToBill(const QString& direction);
    void LoadBill();
    bool AskSaveChanges();
    bool SaveBill();
    void EnableEditCommands(bool enable);

    QString CurrentCode() const { return curCode_; }
    bool IsNew() const { return isNew_; }
    bool IsChanged() const { return changed_; }
    QString FilterWhere() const { return where_; }
    bool TemplateOpen() const { return template_.IsOpen(); }
    QAction* Command(const QString& name) const { return actions_.value(name); }
    CellWorkbook* Template() const { return template_.Book(); }
    void MarkChanged() { changed_ = true; }

protected:
    BillFrame(const BillTraits& traits, const QString& formName, const QString& caption, QWidget* parent);

    QWidget* Body() const { return body_; }
    void setNumberBox(QLineEdit* box) { numberBox_ = box; }
    QLineEdit* NumberBox() const { return numberBox_; }
    QString FunId() const { return funId_; }
    bool Locked() const { return locked_; }
    void WatchChanges(const QList<std::pair<QWidget*, QString>>& fieldsByColumn);
    const FieldEdits& HeadEdits() const { return headEdits_; }
    // Reports each user's edit of a watched field, by its column.
    EditWatch* HeadWatch() const { return headWatch_; }
    // The head column `field` is computed from `sources` (FieldEdits::derive).
    void DeriveHead(const QString& field, const QStringList& sources) { headEdits_.derive(field, sources); }
    // The title label lblTitle on the body, bold and centred, at its place in twips.
    QLabel* AddTitle(const QString& family, double points, int left, int top, int width);
    // The attachment count TxtAtt between "附件" and "张": digits and a point, 4 characters.
    QLineEdit* AddAttachmentBox(int left, int top);
    // A caption on the body, its top aligned with a box at that top.
    QLabel* AddCaption(const QString& text, int left, int top, int width);
    // A box for a person's name: at most 20 bytes.
    QLineEdit* AddPersonBox(const QString& name, int left, int top, int width);
    // The number box TxtYno: quotes dropped, Enter moves on; handed over as the number box.
    QLineEdit* AddNumberBox(int left, int top, int width);
    // The one-row sum line under a grid: the label cell fixed, the total in cell 1.
    static void SetUpSumGrid(FlexGrid* sum, const QString& label);
    // Lays the sum line under the grid, as wide as it: the label cell over the grid's first
    // labelCols columns yet never narrower than its label, the total cell over the rest.
    static void SizeSumGrid(FlexGrid* sum, const FlexGrid* grid, int labelCols);
    // A refusal box with the warning icon; the focus to the field when given. Answers false.
    static bool Refuse(const QString& text, const QString& title, QWidget* focus = nullptr);
    // Right check with its message, for a bill's own commands.
    bool MayWrite();
    // The bill on show as read or last saved. Its save hands this to the data routines,
    // whose guard refuses the save when another user changed the bill since.
    const BillStamp& ShownStamp() const { return shownStamp_; }
    void setShownStamp(const BillStamp& stamp) { shownStamp_ = stamp; }
    // Inside the write: a refusal when the date lies in a closed month, which another
    // workstation may have closed since the checks.
    static void RequireOpenDate(QString date, const QString& refusal);

    virtual void InitBill() {}
    virtual void ClearBill() = 0;
    virtual void NewBillOpened() {}
    virtual bool ReadBill(const QString& code) = 0;
    virtual QString LockDate() const = 0;
    // The checks, with their boxes, before anything is written; false stops the save.
    virtual bool CheckBill(bool isNew) = 0;
    // Inside the write transaction: checks again what the write depends on (throwing
    // WriteRefusal) and writes the bill on show; answers its code.
    virtual QString WriteBill(bool isNew) = 0;
    // After the commit: what the window takes from the stored bill.
    virtual void BillStored() {}
    virtual void FinishEditing() {}
    virtual void NewBillStarted() {}
    virtual void InsertLine() {}
    virtual void DeleteLine() {}
    virtual void PostCommand(const QString&) {}
    // After a save that left the saved bill on screen.
    virtual void BillSaved() {}
    // After the add command started its new bill.
    virtual void BillAdded() {}
    // A stored bill that may not change whatever its month (a posted one).
    virtual bool Frozen() const { return false; }
    // After a stored bill was shown and locked; closed tells the month's lock.
    virtual void BillShown(bool) {}
    // Asked before the add command's save question.
    virtual bool MayAdd() { return true; }
    // Asked before (asked false) and after (asked true) the delete question.
    virtual bool MayDelete(bool asked) { return asked || !IsNew(); }
    virtual void TemplateOpened(CellWorkbook&) {}
    virtual void FillTemplate(CellWorkbook& book) = 0;
    virtual void ResetTemplate(CellWorkbook& book) = 0;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildMenus();
    void buildToolbar();
    void toolbarClick(const QString& key);
    void startNewBill();
    void setLocked(bool lock);
    void setReadOnlyView();
    void openTemplate();
    bool StoreBill(bool isNew);

    BillTraits traits_;
    QMenuBar* menuBar_;
    QToolBar* toolbar_;
    QWidget* body_;
    QLineEdit* numberBox_ = nullptr;
    ProposedNumber number_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;

    QString curCode_;
    BillStamp shownStamp_, savedStamp_;
    bool isNew_ = false;
    bool changed_ = false;
    QString where_;
    QString funId_;
    int logId_ = -1;
    bool readOnlyUser_ = false;
    bool readOnlyView_ = false;
    bool locked_ = false;
    bool unloaded_ = false;
    BillTemplate template_;
    FieldEdits headEdits_;
    EditWatch* headWatch_;
};

}  // namespace zcgl
