#pragma once
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <functional>
#include <memory>

#include "card/CardForm.h"
#include "card/CardStore.h"
#include "common/BillNumbers.h"
#include "common/CardNumbers.h"
#include "common/WindowMonth.h"
#include "platform/EditModel.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;

namespace zcgl {

// The mode of the card editor opened last ("I", "A" or "S"); the card copy window reads it.
extern QString CardEditMode;

class DateW;
class FlexGrid;
class frmFJXX;
class CardPrintTemplates;

// The asset card editor: modes "I" initial cards, "A" cards added in the period, "S" card
// decrease, and a read-only view of one card. Its data work lives in the card routines;
// the window carries the fields, their recalculation chain and the commands.
class frmKVEL : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool c_flag MEMBER c_flag)
public:
    explicit frmKVEL(QWidget* parent = nullptr);
    ~frmKVEL() override;

    // Prepares the mode, shows the window modally and returns when it has closed.
    void StartWindow(bool BIfCall, const QString& BFix_Edit_State, const QString& BCardCode, const QString& BCard);
    // Registered starter: {BIfCall, mode, card code, card[, Start_Flag]}.
    static void Start(const QVariantList& args);

    void FindCard(int position);
    void EnableAll(bool flag);
    void EnableAdd(bool flag);
    void EnableSub(bool flag);
    void SetFormReadOnly(bool flag);
    void EnableSubQ(bool flag);
    void EnableDelete(bool enabled);

    // Commands.
    void m_save_Click();
    void m_delete_Click();
    void m_Add_Click();
    void m_hf_Click();
    void m_copy_Click();
    void m_Query_Click();
    void m_FJXX_Click();
    void m_In_Click(const QString& billType);
    void m_quit_Click();
    void Toolbar1_ButtonClick(const QString& key);
    // Print, preview and page setup of the tab in front, through its print template.
    void m_print_Click();
    void m_prnview_Click();
    void m_printer_Click();
    // Shows the card of the first change of the month without voucher.
    void LocaCard();

    // The fields as texts, and back (the change steps run as the fields are filled).
    CardForm FormValues() const;
    void ShowForm(const CardForm& f);
    bool HasPendingChanges() const;
    void ClearDirtyFlags();

    int fix_card_fields = 0;
    int att_fields = 0;
    QString fFix_Edit_State;
    QString fCard, fCardCode, fCode;
    frmFJXX* FJXX = nullptr;
    QString editstate;
    bool c_flag = false;
    bool Start_Flag = false;

    bool card_modified = false;
    bool att_modified = false;
    bool repair_modified = false;
    QString fFix_State;
    QString fQueryWhere;
    QString fOldCard;
    QByteArray fLoadedStamp;   // the card on show as loaded or last saved
    QByteArray fLoadedDecrease;   // its decrease rows as loaded, for a restore

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildCardTab(QWidget* page);
    void buildDeprTab(QWidget* page);
    void buildRepairTab(QWidget* page);
    void buildGrid(FlexGrid* grid, const QStringList& keys, const QStringList& titles, const QList<int>& widths,
                   const QStringList& numbers);
    void wireFields();
    void fillLists();

    void ShowCardByCode();
    void LoadCardForm();
    void ClearCardForm();
    void NewBlankCard();
    void FillNewCardNo();
    void HideEditCommands();
    void SetGray();
    // Mode "I" once the asset system has started: the initial cards are only viewed.
    bool initialCardsViewed() const;
    // Everything that would edit or save disabled, the figures that look editable too.
    void EnableInitialView();
    void LockIfReadOnlyUser(const QString& funId);
    void CloseExtraInfo();
    frmFJXX* extraWindow();
    void LoadExtraFields();
    void DeleteCardData();
    bool saveCard();     // modes "I" and "A"; true when stored
    void saveDecrease();
    bool pendingQuestion();   // false: the calling command stops
    void focusIfEnabled(QWidget* w);
    void goToFailure(const CheckFailure& fail);
    void showPictures();
    bool writeRight();
    bool MakeCardVouchers();
    CardPrintTemplates& prints();

    // The steps of the user's own edit of a field (a box by its name), and the leave steps.
    void fieldEdited(const QString& field);
    void CalcDecFields();
    void amountStep();
    void value0Change();
    void value0Leave();
    void monthValueStep();
    void netValueStep();
    void salvageChange();
    void ratioChange();
    void methodSwitch();
    void methodPicked();
    void classLookup();
    void showClassName();
    void deptClick();
    void priceLeave();
    void pickClass();
    void markModified();
    // A leave step rewrites a box of a stored card only once the user edited it.
    bool leaveStepDue(const QObject* box) const;
    // The locked boxes stay locked whatever a lock of the whole form undoes.
    void keepBoxesLocked();
    void setText(QLineEdit* box, const QString& text);
    bool workload() const;
    void gridCellChanged(FlexGrid* grid, int row, int col);
    // The grids show these rows, each with its line; the rows as stored after a save.
    void showRows(const GridRows& att, const RowLines& attLines, const GridRows& repair, const RowLines& repairLines);
    void showStoredRows();
    void gridCurrentCell(FlexGrid* grid, int row, int col);
    void gridDeleteKey(FlexGrid* grid);
    void attAfterEdit(int row, int col);
    // A number cell as kept: text that is no amount, or too large, is refused with a notice
    // and emptied. False when refused.
    bool gridAmountKept(FlexGrid* grid, int row, int col);
    QString deptCode() const;

    QMenuBar* menuBar_;
    QToolBar* Toolbar1;
    QTabWidget* SSTab1;
    QStatusBar* StatusBar1;
    QWidget* Pic[3];
    QHash<QString, QAction*> actions_;   // menu entries by name, toolbar buttons by key
    QMenu *m_file, *m_edit, *m_att, *m_que, *m_In, *m_help;

    QLineEdit *txtCode1, *TxtCardCode, *txtCode2, *txtName1, *txtType, *TxtUnit, *txt_num, *TxtDj, *TxtJe;
    QLineEdit *txtPlace, *TxtUser, *TxtManager, *TxtOperator, *TxtZcmc;
    QPushButton *cmdcode1, *cmdcode2;
    QLabel *lblName2, *lblAddType, *lblDate, *lbldec;
    QFrame* Shpdec;
    QComboBox *cboAddType, *cboDept, *cboUsed, *cboZJ;
    DateW *TxtJkDate, *TxtRzDate, *TxtQyDate, *TxtBfDate;
    QLineEdit *Txt_value, *txt_month_value, *txtdec, *TxtLjDec, *txt_zj_value, *txtCZL, *txtCZ;
    QLineEdit *txtyear, *Txtmonth, *Txtlnum, *TxtZnum, *TxtZJunit, *TxtnumUnit;
    QLabel *Label23, *Label24, *Label25, *Label26, *Label12, *Label30, *Label31;
    FlexGrid *VSFlexGrid1, *VSFlexGrid2;
    GridLines *attLines_, *repairLines_;   // the grids' lines, each known by its stored row

    int logId_ = -1;
    bool readOnlyView_ = false;
    bool readOnlyUser_ = false;   // the user may only read: every load keeps the form locked
    QPointer<QWidget> queryDialog_;   // the conditions dialog this editor used
    bool filling_ = false;   // the program is filling the grids
    QHash<QObject*, std::function<void()>> leaveSteps_;
    // The boxes the user edited since the card was loaded or saved, with those a step derived
    // from them, and the fix_card columns each box holds.
    FieldEdits edits_;
    QHash<QString, QStringList> heldColumns_;
    std::shared_ptr<const CardForm> loadedForm_;   // the boxes as they showed the card then
    std::unique_ptr<CardPrintTemplates> prints_;   // opened when the window starts
    const WindowMonth shownMonth_;
    ProposedNumber cardCodeNumber_{NextCardCode};
};

}  // namespace zcgl
