/*
 * Carries out the editor's commands: saving, deleting, paging, adding, restoring a decrease,
 * querying, printing and closing. fCard and fCardCode name the card the commands act on, and
 * fLoadedStamp goes with it to the save and delete routines. Three changed-flags and the extra
 * window's own flag decide whether a command may leave the card, so a command that loads or stores
 * one ends with ClearDirtyFlags(). m_save_Click() returns nothing; a caller that must know the
 * outcome asks HasPendingChanges() afterwards. Menu, toolbar and key handling lead into the same
 * command methods, which do their own checks of rights and state.
 */
#include "card/frmKVEL.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>

#include "card/CardCheck.h"
#include "card/CardPrint.h"
#include "card/CardVouchers.h"
#include "card/ExtraFields.h"
#include "card/frmFJXX.h"
#include "common/Periods.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/ModalWindow.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"
namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString Changed = QStringLiteral("数据已修改，是否保存？");
constexpr int SavedNoteMs = 8000;   // how long the note of a save stays in the status bar

}  // namespace

// ---- commands

bool frmKVEL::writeRight()
{
    return HasRight(CurUserId, CurFunId, QStringLiteral("IsWrite"), true);
}

// The extra window is created on demand, so FJXX is tested for null before its flag counts. After
// m_save_Click() a true result means that the save was refused or failed.
bool frmKVEL::HasPendingChanges() const
{
    return card_modified || att_modified || repair_modified || (FJXX && FJXX->Modified);
}

// Makes the boxes as they now stand the new baseline. The recorded edits and the old baseline are
// dropped before FormValues() runs, so the new one cannot draw on them. extraWindow() creates the
// extra window if there is none, so a call after CloseExtraInfo() brings a fresh one into being.
void frmKVEL::ClearDirtyFlags()
{
    card_modified = att_modified = repair_modified = false;
    extraWindow()->Modified = false;
    edits_.clear();
    loadedForm_.reset();
    CardForm shown = FormValues();
    // Trimmed in the same way as m_save_Click() trims the two numbers that saveCard() puts into
    // its form.
    shown.card = shown.card.trimmed();
    shown.cardCode = shown.cardCode.trimmed();
    loadedForm_ = std::make_shared<const CardForm>(std::move(shown));
}

// True lets the calling command go on: nothing was pending, or the user answered No. Yes saves the
// card but still returns false, so pressing Next and answering Yes stores the card and stays on
// it. After No the flags are still set, and clearing them is left to the caller.
bool frmKVEL::pendingQuestion()
{
    if (!HasPendingChanges())
        return true;
    const int answer = MsgBox(Changed, vbYesNoCancel + vbQuestion, QStringLiteral("系统提示"));
    if (answer == vbYes)
        m_save_Click();
    return answer == vbNo;
}

void frmKVEL::focusIfEnabled(QWidget* w)
{
    if (w->isEnabled())
        w->setFocus();
}

// fail.tab indexes both the tab widget and Pic, so it must be 0 to 2. fail.focus is a Qt object
// name; when no child bears it, the tab still changes and the focus stays where it was.
void frmKVEL::goToFailure(const CheckFailure& fail)
{
    SSTab1->setCurrentIndex(fail.tab);
    Pic[fail.tab]->raise();
    if (fail.focus == QLatin1String("VSFlexGrid2")) {
        VSFlexGrid2->setRow(fail.row);
        VSFlexGrid2->setCol(int(RepairKeys.indexOf(QStringLiteral("repair_date"))));
        return;
    }
    if (auto* w = findChild<QWidget*>(fail.focus))
        focusIfEnabled(w);
}

void frmKVEL::m_save_Click()
{
    // A refusal here leaves the changed-flags set, which tells the callers that nothing was
    // stored.
    if (!writeRight() || !actions_.value(QStringLiteral("m_save"))->isEnabled()
        || !shownMonth_.Holds(MonthOfCards(fFix_Edit_State == QLatin1String("I"))))
        return;
    // Renew() is given the box itself, so fCardCode must be read from it afterwards; read earlier,
    // it would miss a number that Renew() puts there.
    if (editstate == QLatin1String("a"))
        cardCodeNumber_.Renew(TxtCardCode);
    fCard = txtCode1->text().trimmed();
    fCardCode = TxtCardCode->text().trimmed();
    if (fFix_Edit_State == QLatin1String("I") || fFix_Edit_State == QLatin1String("A")) {
        if (!saveCard())
            return;   // what the user typed stays, and so do the changed-flags
        showStoredRows();   // the lines added now have rows of their own
        fOldCard = txtCode1->text();
        StatusBar1->showMessage(QStringLiteral("卡片 %1 已保存").arg(fCard), SavedNoteMs);
        // Must come before m_Add_Click(): with flags still set, its pendingQuestion() would ask
        // about the card just stored.
        ClearDirtyFlags();
        if (editstate.toLower() == QLatin1String("a") && ContinuousAdd) {
            m_Add_Click();
            TxtCardCode->setReadOnly(editstate.toLower() != QLatin1String("a"));
            focusIfEnabled(txtCode1);
        } else {
            // The card now exists, so a further save is a change of it: the first save passes kind
            // "A", the next one "M".
            editstate = QStringLiteral("m");
            TxtCardCode->setEnabled(false);
        }
    } else if (fFix_Edit_State == QLatin1String("S")) {
        saveDecrease();
    } else {
        ClearDirtyFlags();
    }
}

// Nothing is stored until the card fields and any changed extra values have passed their checks.
// On false the caller keeps the flags and the typed text.
bool frmKVEL::saveCard()
{
    CardForm f = FormValues();
    f.card = fCard;
    f.cardCode = fCardCode;
    // A save by shortcut or toolbar need not take the focus out of a box, so the leave step of a
    // price or value just typed may not have run yet. This callback lets the check run that step,
    // and then hands the recalculated figures back to the form being checked.
    CheckContext ctx{editstate, fFix_Edit_State, fCode, [this](CardForm& form) {
                         QWidget* focused = focusWidget();
                         if (focused == TxtDj && leaveStepDue(TxtDj))
                             priceLeave();
                         else if (focused == Txt_value && leaveStepDue(Txt_value))
                             value0Leave();
                         // Just the figures are copied. Assigning the whole form would bring back
                         // the untrimmed card number and code from the boxes.
                         const CardForm now = FormValues();
                         form.value0 = now.value0;
                         form.monthValue = now.monthValue;
                         form.je = now.je;
                         form.dj = now.dj;
                         form.zjValue = now.zjValue;
                         form.cz = now.cz;
                         form.czl = now.czl;
                         form.zjUnit = now.zjUnit;
                         form.numUnit = now.numUnit;
                     }};
    if (const auto fail = CheckCardInput(f, ctx)) {
        goToFailure(*fail);
        return false;
    }
    SaveContext save;
    save.kind = editstate.toUpper();
    // The number the card was last stored or loaded under. If a card stored as 0012 is retyped as
    // 0013, f.card is 0013 and savedCardNo is still 0012. It is empty for a new card.
    save.savedCardNo = fOldCard;
    save.stamp = fLoadedStamp;
    save.mode = fFix_Edit_State;
    save.stateText = fFix_State;
    save.classCode = fCode;
    save.attChanged = att_modified;
    save.repairChanged = repair_modified;
    if (FJXX && FJXX->Modified) {
        if (const auto fault = ExtraValueFault(FJXX->Items(), FJXX->Values())) {
            MsgBox(*fault, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            return false;
        }
        save.extraModified = true;
        save.extraItems = FJXX->Items();
        save.extraValues = FJXX->Values();
    }
    QStringList goneItems;
    // save.stamp holds a copy of the stamp from before the save, while the pointer lets the
    // routine put the new stamp into fLoadedStamp for the next save.
    const SaveResult result = SaveCardData(f, save, &fLoadedStamp, &goneItems);
    if (!goneItems.isEmpty())
        MsgBox(ExtraItemsGoneText(goneItems), vbOKOnly + vbExclamation, Notice);
    if (result == SaveResult::Duplicate)
        focusIfEnabled(txtCode1);
    return result == SaveResult::Saved;
}

// Each early return leaves the changed-flags alone, so a cancelled or refused decrease still
// counts as pending if it did before.
void frmKVEL::saveDecrease()
{
    if (MsgBox(QStringLiteral("确定要减少固定资产") + fCard + QStringLiteral("?"), vbOKCancel + vbQuestion, QString())
        != vbOK)
        return;
    if (const auto fail = CheckDecrease(fCard, TxtBfDate->dateText(), cboAddType->currentText())) {
        goToFailure(*fail);
        return;
    }
    if (!SaveDecData(fCard, TxtBfDate->dateText(), cboAddType->currentText()))
        return;
    ShowCardByCode();   // the figures the decrease took from the stored card
    // The marks and locks follow the reload, so that filling the form cannot undo them. The date
    // and type stay locked until m_hf_Click() takes the decrease back.
    lbldec->show();
    Shpdec->show();
    actions_.value(QStringLiteral("m_hf"))->setEnabled(true);
    TxtBfDate->setEnabled(false);
    cboAddType->setEnabled(false);
    ClearDirtyFlags();
}

void frmKVEL::m_delete_Click()
{
    if (!actions_.value(QStringLiteral("m_delete"))->isEnabled() || !writeRight() || !shownMonth_.Holds())
        return;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_card where card=?"), {fCard});
    // fCard is looked up again because the row may have gone since it was shown. A new card that
    // was not saved yet normally ends here too.
    if (rs.Eof()) {
        MsgBox(QStringLiteral("该固定资产不存在！"), vbOKOnly + vbExclamation, QString());
        focusIfEnabled(txtCode1);
        return;
    }
    QString addDate = rs.value("add_date").toString();
    rs.Close();
    // Mode "I" asks about a closing without regard to a date; the other modes ask about the
    // add_date of this card.
    const bool closed = fFix_Edit_State == QLatin1String("I") ? AnyFixClosed() : IsFixClosedAt(addDate);
    if (closed) {
        MsgBox(QStringLiteral("该固定资产已入帐，不能删除！"), vbOKOnly + vbExclamation, Notice);
        focusIfEnabled(txtCode1);
        return;
    }
    if (MsgBox(QStringLiteral("确定要删除固定资产") + fCard + QStringLiteral("?"), vbOKCancel + vbQuestion, QString())
        != vbOK)
        return;
    DeleteCardData();
    focusIfEnabled(txtCode1);
    ClearDirtyFlags();
}

void frmKVEL::DeleteCardData()
{
    // The zcgl:: is needed: inside the member of the same name, an unqualified call would find the
    // member and not the store routine. The stamp lets the routine report Changed, and then the
    // card is reloaded instead of removed.
    const DeleteResult result = zcgl::DeleteCardData(fCard, fLoadedStamp);
    if (result == DeleteResult::Changed)
        ShowCardByCode();   // what the other user left
    if (result != DeleteResult::Deleted)
        return;
    lbldec->hide();
    Shpdec->hide();
    // The card is gone: its unsaved edits must not raise the save question on the move.
    ClearDirtyFlags();
    fCardCode = TxtCardCode->text();
    // The cases are FindCard() positions: 3 moves to the next card, 2 to the prior one.
    // TxtCardCode still shows the deleted card, and FindCard() searches from that code. Without a
    // neighbour the editor turns to a new blank card.
    switch (NeighbourAfterDelete(fFix_State, fCardCode)) {
    case 3:
        editstate = QStringLiteral("m");
        FindCard(3);
        break;
    case 2:
        editstate = QStringLiteral("m");
        FindCard(2);
        break;
    default:
        m_Add_Click();
        break;
    }
    ClearDirtyFlags();
}

// Positions are 1 first, 2 prior, 3 next and 4 last, within the mode and the conditions in
// fQueryWhere. When no row is found, the card on show stays.
void frmKVEL::FindCard(int position)
{
    if (!pendingQuestion())
        return;
    ClearDirtyFlags();
    const auto found = FindCardRow(position, fFix_Edit_State, TxtCardCode->text(), fQueryWhere);
    if (!found) {
        ClearDirtyFlags();
        return;
    }
    editstate = QStringLiteral("m");
    if (found->first != fCard) {
        fCard = found->first;
        fCardCode = found->second;
        ShowCardByCode();
        CalcDecFields();
    }
    // Filling the boxes runs their change steps, which can raise the flags again, so they are
    // cleared once more after the load.
    ClearDirtyFlags();
    fOldCard = txtCode1->text();
}

void frmKVEL::m_Add_Click()
{
    if (!actions_.value(QStringLiteral("m_Add"))->isEnabled() || !writeRight())
        return;
    if (!pendingQuestion())
        return;
    editstate = QStringLiteral("a");
    NewBlankCard();
    fCard = txtCode1->text();
    fCardCode = TxtCardCode->text();
    fOldCard.clear();
    // What belongs to the previous card is dropped, or the first save of the new card would carry
    // the old stamp.
    fLoadedStamp.clear();
    fLoadedDecrease.clear();
    TxtOperator->setText(CurUserName);
    // This unlocks the form as a whole, so the boxes that stay locked for a new card are locked
    // after it.
    SetFormReadOnly(false);
    TxtBfDate->setEnabled(false);
    txt_num->setReadOnly(true);
    EnableDelete(true);
    ClearDirtyFlags();
}

// Undoes saveDecrease() on the stored card and on the screen: the marks go, the command is
// disabled, and the type and date are emptied and opened for input. If the restore fails, the
// screen is left as it was.
void frmKVEL::m_hf_Click()
{
    if (!actions_.value(QStringLiteral("m_hf"))->isEnabled() || !writeRight() || !shownMonth_.Holds())
        return;
    if (!RestoreDecrease(fCard, fLoadedDecrease)) {
        focusIfEnabled(txtCode1);
        return;
    }
    lbldec->hide();
    Shpdec->hide();
    actions_.value(QStringLiteral("m_hf"))->setEnabled(false);
    cboAddType->setCurrentIndex(-1);
    cboAddType->setEnabled(true);
    TxtBfDate->setDateText(QString());
    TxtBfDate->setEnabled(true);
    ClearDirtyFlags();
}

void frmKVEL::m_copy_Click()
{
    if (!writeRight())
        return;
    QWidget* w = FormRegistry::Create(QStringLiteral("FrmCardCopy"));
    if (!w)
        return;
    w->setProperty("SourceCard", txtCode1->text());
    ShowModal(w);
    // The window answers through a property, which must be read before the delete. A property it
    // does not have gives an invalid QVariant, and c_flag then keeps its value.
    const QVariant copied = w->property("c_flag");
    delete w;
    if (copied.isValid())
        c_flag = copied.toBool();
    if (!c_flag)
        return;
    fCard = txtCode1->text().trimmed();
    fCardCode = TxtCardCode->text().trimmed();
    fCode = txtCode2->text().trimmed();
    FindCard(4);
}

void frmKVEL::m_In_Click(const QString& billType)
{
    if (!writeRight())
        return;
    QWidget* w = FormRegistry::Create(QStringLiteral("frmCreatCard"));
    if (!w)
        return;
    w->setProperty("BillType", billType);
    ShowModal(w);
    const bool ok = w->property("IsOk").toBool();
    delete w;
    if (ok)
        FindCard(4);
}

// Unlike pendingQuestion(), a successful save goes on to the query here, and there is no Cancel.
// After No the card is loaded again, so discarded input does not remain on screen if the user then
// cancels the conditions.
void frmKVEL::m_Query_Click()
{
    if (HasPendingChanges()) {
        if (MsgBox(Changed, vbYesNo + vbQuestion, QString()) == vbYes) {
            m_save_Click();
            if (HasPendingChanges())
                return;   // the save failed: what was typed stays, and no query replaces it
            CloseExtraInfo();
        } else {
            CloseExtraInfo();
            ShowCardByCode();
        }
    }
    // The conditions dialog serves the editor: no value-change option, since the paging
    // reads the card table alone.
    if (!queryDialog_)
        queryDialog_ = FormRegistry::Create(QStringLiteral("frmGdQ1"));
    if (queryDialog_)
        queryDialog_->setProperty("IsCard", true);
    if (const auto filter = FormRegistry::FilterOf(QStringLiteral("frmGdQ1"))) {
        QString where;
        // When the filter returns false, fQueryWhere keeps the earlier conditions and the card
        // does not change.
        if (filter(where)) {
            fQueryWhere = where;
            FindCard(1);
        }
    }
    ClearDirtyFlags();
}

// readOnlyView_ is copied only at creation, so it has to be set before the first call; a later
// change does not reach an existing window.
frmFJXX* frmKVEL::extraWindow()
{
    if (!FJXX) {
        FJXX = new frmFJXX(this);
        FJXX->SetItems(ExtraItems());
        FJXX->fix_card_fields = fix_card_fields;
        FJXX->att_fields = att_fields;
        FJXX->IsReadOnly = readOnlyView_;
    }
    return FJXX;
}

// Unsaved extra values go with the window, and HasPendingChanges() no longer counts them. Deleting
// a null FJXX is harmless.
void frmKVEL::CloseExtraInfo()
{
    delete FJXX;
    FJXX = nullptr;
}

void frmKVEL::LoadExtraFields()
{
    frmFJXX* w = extraWindow();
    // Another workstation may have added, renamed or deleted items since the last load.
    const ExtraValues loaded = LoadExtraValues(fCard);
    if (loaded.items != w->Items())
        w->SetItems(loaded.items);
    att_fields = int(loaded.items.size());
    w->att_fields = att_fields;
    w->SetValues(loaded.values);
}

void frmKVEL::m_FJXX_Click()
{
    if (!actions_.value(QStringLiteral("m_FJXX"))->isEnabled())
        return;
    frmFJXX* w = extraWindow();
    // Values typed earlier and not yet saved must survive reopening the window, so they are read
    // from the store only when nothing was changed.
    if (!w->Modified)
        LoadExtraFields();
    if (att_fields == 0) {
        MsgBox(QStringLiteral("无附加信息！"), vbOKOnly + vbExclamation, QString());
        return;
    }
    // A card being added has no row yet, so it is exempt from this test.
    if (editstate.toLower() != QLatin1String("a")
        && DataConn->Scalar(QStringLiteral("select count(*) from fix_card where card=?"), {fCard}).toInt() == 0) {
        MsgBox(QStringLiteral("该资产编号不存在！"), vbOKOnly + vbExclamation, QString());
        focusIfEnabled(txtCode1);
        return;
    }
    ShowModal(w);
}

void frmKVEL::showPictures()
{
    // Pictures are filed under the unit code joined with fCard: unit 01 and card 0005 give 010005.
    // The card number must therefore be settled by a save first.
    if (editstate.toLower() == QLatin1String("a") || card_modified) {
        MsgBox(QStringLiteral("请先保存卡片！"), vbOKOnly, Notice);
        return;
    }
    if (const auto start = FormRegistry::StarterOf(QStringLiteral("FrmImage.StartWin")))
        start({true, OwnUnitCode, OwnUnitCode + fCard, ReadOnlyForm});
}

void frmKVEL::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Print")) {
        m_print_Click();
    } else if (key == QLatin1String("PreView")) {
        m_prnview_Click();
    } else if (key == QLatin1String("save")) {
        m_save_Click();
    } else if (key == QLatin1String("add")) {
        m_Add_Click();
    } else if (key == QLatin1String("delete")) {
        m_delete_Click();
    } else if (key == QLatin1String("copy")) {
        m_copy_Click();
    } else if (key == QStringLiteral("图象")) {
        showPictures();
    } else if (key == QLatin1String("Query")) {
        m_Query_Click();
    } else if (key == QLatin1String("First")) {
        FindCard(1);
    } else if (key == QLatin1String("Prior")) {
        FindCard(2);
    } else if (key == QLatin1String("Next")) {
        FindCard(3);
    } else if (key == QLatin1String("Last")) {
        FindCard(4);
    } else if (key == QLatin1String("Help")) {
        const QString topic = fFix_Edit_State == QLatin1String("A")   ? QStringLiteral("KVELHELP\\固定资产增加.htm")
                              : fFix_Edit_State == QLatin1String("S") ? QStringLiteral("KVELHELP\\固定资产减少.htm")
                                                                      : QStringLiteral("KVELHELP\\原始卡片录入.htm");
        HelpShowPage(topic);
    } else if (key == QLatin1String("Exit")) {
        m_quit_Click();
    }
}

CardPrintTemplates& frmKVEL::prints()
{
    if (!prints_)
        prints_ = std::make_unique<CardPrintTemplates>();
    return *prints_;
}

// Printing and preview take the boxes as they stand, so edits not yet saved appear on paper too.
void frmKVEL::m_print_Click() { prints().Print(SSTab1->currentIndex(), FormValues()); }

void frmKVEL::m_prnview_Click() { prints().Preview(SSTab1->currentIndex(), FormValues()); }

void frmKVEL::m_printer_Click() { prints().PageSetup(SSTab1->currentIndex()); }

void frmKVEL::LocaCard()
{
    const QString card = FirstCardWithoutVoucher(fFix_Edit_State, fFix_State);
    if (card.isEmpty()) {
        MsgBox(QStringLiteral("没有未生成凭证的记录!"), vbExclamation, QStringLiteral("信息提示"));
        return;
    }
    if (card != fCard) {
        fCard = card;
        // The search returns just the card number; the code is looked up so that fCard and
        // fCardCode go on naming the same card.
        fCardCode = DataConn->Scalar(QStringLiteral("select CardCode from fix_card where card=?"), {card}).toString();
        txtCode1->setText(card);
        ShowCardByCode();
    }
    focusIfEnabled(txtCode1);
}

bool frmKVEL::MakeCardVouchers()
{
    return CardVouchers(fFix_Edit_State, TxtJkDate->dateText()).MakeCardVouchers();
}

void frmKVEL::m_quit_Click()
{
    close();
}

void frmKVEL::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpShowContents();
        return;
    }
    // QDialog's own handling of Escape calls reject(), which hides the window without a close
    // event. Going through close() keeps the save question and the clean-up in closeEvent().
    if (event->key() == Qt::Key_Escape) {
        m_quit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Cancel, or a Yes whose save fails, ignores the event before anything is released, so the editor
// stays usable. No falls through to the clean-up and drops the edits.
void frmKVEL::closeEvent(QCloseEvent* event)
{
    if (HasPendingChanges()) {
        const int answer = MsgBox(Changed, vbYesNoCancel + vbQuestion, QString());
        if (answer == vbCancel) {
            event->ignore();
            return;
        }
        if (answer == vbYes) {
            m_save_Click();
            if (HasPendingChanges()) {   // the save failed: the typed card stays on screen
                event->ignore();
                return;
            }
        }
    }
    CloseExtraInfo();
    delete queryDialog_;   // the next query starts from empty conditions
    LogFunctionOut(logId_);
    logId_ = -1;
    if (readOnlyView_)
        ReadOnlyForm = false;   // the view's lock must not reach the next window
    // prints_ is tested directly, because prints() would create the templates just to put them
    // back.
    if (prints_)
        prints_->PutBackTemplates();
    // Ends a modal loop started by exec(); accepting the event alone would leave the result unset.
    done(QDialog::Rejected);
    event->accept();
}

}  // namespace zcgl
