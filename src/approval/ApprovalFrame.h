#pragma once
#include <QDialog>
#include <functional>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>

#include "approval/ApprovalData.h"
#include "approval/ApprovalKind.h"
#include "common/BillNumbers.h"
#include "platform/Money.h"
#include "print/BillTemplate.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolBar;

namespace zcgl {

class CellWorkbook;
class DateW;
class FlexGrid;
class GridLines;

// The window of every approval bill: one bill at a time, keyed by its units and number,
// with the hidden bill list VfgBh, the detail grid VfgSJ, the totals grid VfgSum and the
// opinion blocks. The frame owns menus, toolbar and keys, the state (IsNewBill,
// CurBillCode, BillChanged, BillQueryWhere), listing and stepping, showing, totals, checks,
// save and delete, the line commands, locking and the print template. A kind plugs in its
// ApprovalKind (tables, columns, checks, template cell map) and its head: the unit combos,
// how they are shown and stored, their checks, and what follows a grid edit.
class ApprovalFrame : public QDialog {
    Q_OBJECT
public:
    ~ApprovalFrame() override;

    // StartWindow without the modal display and the unload (tests drive a prepared window).
    void Prepare(bool IfCall, const QString& BCode, const QStringList& unitCodes);
    void Unload();

    // The record routines.
    void SetBpGrid();
    void SetBpSumGrid();
    void LoadBpList();
    void MoveBpBill(const QString& direction);
    void ShowBpBill();
    virtual void ClearBpBill();
    void SumBpBill();
    bool CheckBpAmount();
    bool CheckBpBill();
    bool SaveBpBill();
    void DeleteBpBill();
    bool AskSaveBp();
    void EnableBpRows(bool enabled);
    void SetBpReadOnly();

    // Commands.
    void m_save_Click();
    void m_add_Click();
    void m_delete_Click();
    void m_insert_Click();
    void m_undo_Click();
    void numfind_Click();
    void Step(const QString& direction);
    void m_print_Click();
    void m_prnview_Click();
    void m_printer_Click();
    // 发送单据: the stored bill shown, head and lines, into an exchange file.
    // 接收单据: one exchange file of this kind into the bill tables, then the received bill shown.
    virtual void SendOrReceive(bool send);

    // The print template.
    void BpWidthsToCell();
    void BpWidthsFromCell();
    void FillBpCellHead();
    void FillBpCellRows();
    void FillBpCellFoot();
    void ResetBpCellTexts();
    void SaveBpCellWidths();
    CellWorkbook* Template() const { return template_.Book(); }
    QString TemplatePath() const { return template_.Path(); }
    static double TwipsPerPixel;   // the screen's; tests set it

    // State.
    bool IsNewBill = false;
    QString CurBillCode;
    bool BillChanged = false;
    QString BillQueryWhere;
    ApprovalList List;   // VfgBh's rows and current row

    QAction* Command(const QString& name) const { return actions_.value(name); }
    QMenu* Menu(const QString& name) const { return menus_.value(name); }
    bool Locked() const { return locked_; }
    const ApprovalKind& Kind() const { return kind_; }
    // A field's text as it prints: a combo's text, a date box's date, a box's text;
    // "#sumN" the totals grid's row N.
    QString FieldText(const QString& field) const;

    QLabel* lblTitle = nullptr;
    QLineEdit* TxtAtt = nullptr;
    QLineEdit* TxtYno = nullptr;
    FlexGrid* VfgBh = nullptr;
    FlexGrid* VfgSJ = nullptr;
    FlexGrid* VfgSum = nullptr;

protected:
    ApprovalFrame(const ApprovalKind& kind, const QString& formName, const QString& caption, QWidget* parent);

    QWidget* Body() const { return body_; }
    // Placing the common fields; the frame keeps them by name.
    QLabel* AddLabel(const QString& text, int left, int top, int width);
    QLineEdit* AddOpinionBox(const QString& name, int left, int top, int width);
    DateW* AddDateBox(const QString& name, int left, int top, int width);
    void AddAttachmentAndNumber(int attLeft, int numberLeft, int top);
    void AddGrids(int top, int gridHeight);
    void AddAction(QMenu* menu, const QString& name, const QString& caption, const std::function<void()>& work);
    QMenu* EditMenu() const { return menus_.value(QStringLiteral("m_edit")); }
    bool MayWrite();
    void MarkChanged();
    // A one-unit bill's unit list: the own level's units (a summarising unit's own kind
    // too), the own unit chosen; its name shown for a code; the check that one is chosen.
    static void LoadBillUnits(QComboBox* combo);
    static void ShowBillUnit(QComboBox* combo, const QString& code);
    static bool BillUnitChosen(QComboBox* combo);
    // A line cell's number as the bill stores it: an amount as kept, a quantity as typed,
    // full-width forms read as ASCII.
    double CellNumber(int row, int col) const;
    // A computed amount cell: kept to the cent as the bill stores it, "" for 0; a figure past
    // what an amount holds shows as it is, for the check to refuse.
    static QString AmountCellText(double amount);
    static bool Tagged(const QWidget* w);
    static void SetTag(QWidget* w, bool loading);

    // What the kind adds.
    virtual void LoadUnits() = 0;                              // fill the unit combos at loading
    virtual void NewBillOpened() = 0;                          // a new bill at opening
    virtual void NewBillStarted() = 0;                         // after the add command's clearing
    virtual void ShowHead(const QVariantMap& head) = 0;        // units (and type, reason)
    virtual void NoHead() {}                                   // the header row was missing
    virtual QVariantMap HeadValues() = 0;                      // units (and type, reason) to store
    virtual bool CheckAfterNumber() { return true; }           // right after the number check
    virtual bool CheckUnits() { return true; }                 // after the date checks
    virtual void AmountsAfterEdit(int row, int col) = 0;
    virtual bool RefuseEdit(int /*row*/, int /*col*/) { return false; }   // a cell the kind keeps closed
    virtual bool CheckLine(int /*row*/) { return true; }                  // after the kind's line checks
    virtual void ReadOnlyView() = 0;                           // the kind's controls of the read-only view
    virtual void EndEditing();                                 // cell edits in progress
    virtual QStringList SendUnitNames() const = 0;             // the unit combos' texts, in key order
    virtual QString SendColumns(bool lines) const;             // the select list of the sent rows

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildMenus();
    void buildToolbar();
    void toolbarClick(const QString& key);
    void setLocked(bool lock);
    void startNewBill();
    void openTemplate();
    void fillPrintTemplate();
    bool refuse(const QString& text, const QString& title, QWidget* focus);
    // The bill as read or last saved: its stored rows and what the window showed of its head.
    // A save writes an edited field's value and every other one as stored; a loaded line is
    // known by the row it moved to (lines_), not by its place.
    struct Shown {
        QVariantMap storedHead, shownHead;
        QList<QVariantMap> storedLines;
    };
    // A bill's rows as stored, each line beside the grid row that shows it.
    struct StoredRows {
        QVariantMap head;
        QList<std::pair<int, QVariantMap>> lines;
    };
    QVariantMap shownHeadValues();
    void rememberShown(const StoredRows& stored);
    StoredRows writeBill();
    QVariant lineNumber(int col, const QString& text) const;
    QList<std::optional<Money>> totals() const;
    const ApprovalDateCheck& lockDate() const;
    QString totalText(Money total) const;
    void beforeEdit(int row, int col, bool& cancel);
    void afterEdit(int row, int col);
    void cellChanged(int row, int col);
    void resetDetailRows();
    void syncList();
    void sendBill();
    void receiveBill();
    QString numberFormat(const QString& kind) const;

    const ApprovalKind& kind_;
    QMenuBar* menuBar_;
    QToolBar* toolbar_;
    QWidget* body_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QString funId_;
    int logId_ = -1;
    bool readOnlyUser_ = false;
    bool readOnlyView_ = false;
    bool locked_ = false;
    bool unloaded_ = false;
    BillTemplate template_;
    QByteArray shownStamp_;   // the bill on show as read or last saved, for the guard of its save
    Shown shown_;
    GridLines* lines_;   // each row's stored line, by its place in shown_.storedLines, and its edits
    ProposedNumber number_;
};

// An approval bill opened as StartWindow does: prepared, shown modally, unloaded.
template <class Form>
void RunApprovalWindow(bool IfCall, const QString& BCode, const QStringList& units)
{
    Form window;
    window.Prepare(IfCall, BCode, units);
    window.exec();
    window.Unload();
}

}  // namespace zcgl
