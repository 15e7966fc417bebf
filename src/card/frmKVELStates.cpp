#include "card/frmKVEL.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <tuple>

#include "card/CardCheck.h"
#include "card/ExtraFields.h"
#include "card/frmFJXX.h"
#include "common/AssetSettings.h"
#include "common/CardNumbers.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/Periods.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "platform/ModalWindow.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
namespace zcgl {

namespace {

// Blank rows are included, so that index r here and index r in rowLines mean the same grid row.
GridRows gridRows(const FlexGrid* grid)
{
    GridRows rows;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->Cols(); ++c)
            row << grid->TextMatrix(r, c);
        rows.push_back(row);
    }
    return rows;
}

// Gives one entry for each row below the fixed ones, holding the row's key and the keys of the
// columns edited in it.
RowLines rowLines(const GridLines& lines, const QStringList& keys)
{
    RowLines out;
    for (int r = lines.grid()->FixedRows(); r < lines.grid()->Rows(); ++r) {
        RowLine line{lines.key(r), {}};
        for (const QString& key : keys)
            if (lines.edited(r, key))
                line.edited.insert(key);
        out.push_back(line);
    }
    return out;
}

void selectText(QComboBox* c, const QString& text)
{
    // A text that is not in the list also leaves nothing selected, because findText then gives -1.
    c->setCurrentIndex(text.isEmpty() ? -1 : c->findText(text));
}

}  // namespace

// ---- control states

void frmKVEL::EnableAll(bool f)
{
    // The names used here have to be keys of actions_: the looked-up pointer is used at once,
    // without a null test.
    for (const char* name : {"m_hf"})
        actions_.value(QString::fromLatin1(name))->setEnabled(false);
    for (const char* name : {"m_Add", "Toolbar1.add", "m_delete", "Toolbar1.delete", "m_save", "Toolbar1.save",
                             "m_copy", "Toolbar1.copy"})
        actions_.value(QString::fromLatin1(name))->setEnabled(f);
    for (QWidget* w : std::initializer_list<QWidget*>{
             VSFlexGrid1, VSFlexGrid2, txtCode1, TxtCardCode, cmdcode1, TxtRzDate, TxtQyDate, TxtJkDate, cboAddType,
             txtName1, txtCode2, cmdcode2, TxtUnit, cboDept, cboUsed, txtType, txtPlace, Txt_value, TxtDj, txtdec,
             txtCZL, txtCZ, TxtZnum, txtyear, Txtmonth, Txtlnum, TxtnumUnit, cboZJ, TxtUser, TxtManager, TxtOperator})
        w->setEnabled(f);
    // The decrease date and the quantity stay closed to typing whatever f is.
    TxtBfDate->setEnabled(false);
    txt_num->setReadOnly(true);
    extraWindow()->editstate = f;
}

void frmKVEL::EnableAdd(bool f)
{
    // Save and both grids depend on a card number being shown, not on f. Callers therefore fill
    // txtCode1 before they call this, as NewBlankCard and LoadCardForm do.
    const bool filled = !txtCode1->text().isEmpty();
    actions_.value(QStringLiteral("m_hf"))->setEnabled(false);
    for (const char* name : {"m_Add", "Toolbar1.add", "m_delete", "Toolbar1.delete", "m_copy", "Toolbar1.copy"})
        actions_.value(QString::fromLatin1(name))->setEnabled(f);
    for (const char* name : {"m_save", "Toolbar1.save"})
        actions_.value(QString::fromLatin1(name))->setEnabled(filled);
    VSFlexGrid1->setEnabled(filled);
    VSFlexGrid2->setEnabled(filled);
    // The card code can be typed only while the card is new, even when the rest of a stored card
    // is open.
    TxtCardCode->setEnabled(editstate == QLatin1String("a"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtCode1, cmdcode1, TxtRzDate, TxtQyDate, TxtJkDate, cboAddType, txtName1, txtCode2, cmdcode2, TxtUnit,
             cboDept, cboUsed, txtType, txtPlace, Txt_value, TxtDj, txtdec, txtCZL, txtCZ, TxtZnum, txtyear, Txtmonth,
             Txtlnum, cboZJ, TxtUser, TxtManager, TxtOperator})
        w->setEnabled(f);
    TxtnumUnit->setEnabled(f && workload());
    TxtBfDate->setEnabled(false);
    txt_num->setReadOnly(true);
    extraWindow()->editstate = f;
    SetGray();
}

// With f true the card can still be decreased, and the decrease date and the type are the input
// boxes left open. With f false these close too, and in mode S m_hf becomes available instead.
void frmKVEL::EnableSub(bool f)
{
    actions_.value(QStringLiteral("m_hf"))->setEnabled(fFix_Edit_State == QLatin1String("S") && !f);
    for (const char* name : {"m_Add", "Toolbar1.add", "m_delete", "Toolbar1.delete"})
        actions_.value(QString::fromLatin1(name))->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{
             VSFlexGrid1, VSFlexGrid2, txtCode1, TxtCardCode, TxtRzDate, TxtQyDate, TxtJkDate, txtName1, txtCode2,
             cmdcode2, TxtUnit, cboDept, cboUsed, txtType, txtPlace, Txt_value, TxtDj, txtdec, txtCZL, txtCZ, TxtZnum,
             txtyear, Txtmonth, Txtlnum, TxtnumUnit, cboZJ, TxtUser, TxtManager, TxtOperator, txt_num, TxtZcmc,
             TxtJe})
        w->setEnabled(false);
    TxtBfDate->setEnabled(f);
    cboAddType->setEnabled(f);
    lblAddType->setText(QStringLiteral("减少方式"));
    extraWindow()->editstate = false;
    SetGray();
}

void frmKVEL::SetGray()
{
    QPalette pal = Txt_value->palette();
    // The colour is written for all colour groups at once, so the box no longer greys by itself.
    // This has to run after each change of its enabled state, which is why EnableAdd and EnableSub
    // call it last.
    pal.setColor(QPalette::Text, Txt_value->isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled,
                                                                                                 QPalette::Text));
    Txt_value->setPalette(pal);
}

bool frmKVEL::initialCardsViewed() const { return fFix_Edit_State == QLatin1String("I") && Start_Flag; }

void frmKVEL::EnableInitialView()
{
    // EnableAdd(false) leaves save on whenever a card number is shown and does not disable the
    // three figure boxes below, so both are handled after it.
    EnableAdd(false);
    // Saving an unchangeable card would do nothing.
    for (const char* name : {"m_save", "Toolbar1.save"})
        actions_.value(QString::fromLatin1(name))->setEnabled(false);
    for (QLineEdit* figure : {txt_num, TxtJe, TxtZcmc})
        figure->setEnabled(false);
}

void frmKVEL::SetFormReadOnly(bool flag)
{
    LockControls(this, flag);
    keepBoxesLocked();
}

void frmKVEL::LockIfReadOnlyUser(const QString& funId)
{
    LockIfReadOnly(this, funId);
    // ReadOnlyForm is shared and StartWindow may set it later for another reason. The user's own
    // state is kept here, so that LoadCardForm can lock each card again after loading it.
    readOnlyUser_ = ReadOnlyForm;
}

void frmKVEL::EnableSubQ(bool flag)
{
    if (fFix_Edit_State == QLatin1String("I") || fFix_Edit_State == QLatin1String("A")) {
        actions_.value(QStringLiteral("m_Add"))->setEnabled(true);
        actions_.value(QStringLiteral("Toolbar1.add"))->setEnabled(true);
        EnableDelete(flag);
    } else if (fFix_Edit_State == QLatin1String("S")) {
        actions_.value(QStringLiteral("m_hf"))->setEnabled(!flag);
        for (const char* name : {"m_Add", "Toolbar1.add", "m_delete", "Toolbar1.delete"})
            actions_.value(QString::fromLatin1(name))->setEnabled(false);
        for (DateW* d : {TxtRzDate, TxtQyDate, TxtJkDate})
            d->setEnabled(false);
        TxtBfDate->setEnabled(true);
    }
}

void frmKVEL::EnableDelete(bool enabled)
{
    actions_.value(QStringLiteral("m_delete"))->setEnabled(enabled);
    actions_.value(QStringLiteral("Toolbar1.delete"))->setEnabled(enabled);
}

void frmKVEL::HideEditCommands()
{
    m_edit->menuAction()->setVisible(false);
    m_In->menuAction()->setVisible(false);
    m_que->menuAction()->setVisible(false);
    for (const char* key : {"save", "add", "delete", "copy", "Query", "First", "Prior", "Next", "Last", "sep3", "sep10"})
        actions_.value(QStringLiteral("Toolbar1.") + QString::fromUtf8(key))->setVisible(false);
}

// ---- opening and showing cards

void frmKVEL::Start(const QVariantList& args)
{
    frmKVEL editor;
    // This has to be set before StartWindow, which chooses between viewing cards and a blank new
    // card by it.
    editor.Start_Flag = args.value(4).toBool();
    editor.StartWindow(args.value(0).toBool(), args.value(1).toString(), args.value(2).toString(),
                       args.value(3).toString());
}

void frmKVEL::StartWindow(bool BIfCall, const QString& BFix_Edit_State, const QString& BCardCode, const QString& BCard)
{
    // The mode is stored before anything else because fillLists, ClearCardForm and the loading
    // methods all read it.
    fFix_Edit_State = BFix_Edit_State;
    CardEditMode = BFix_Edit_State;
    if (BFix_Edit_State == QLatin1String("I"))
        fFix_State = QStringLiteral("0");
    else if (BFix_Edit_State == QLatin1String("A"))
        fFix_State = QStringLiteral("1");
    m_In->menuAction()->setVisible(BFix_Edit_State == QLatin1String("A"));
    SSTab1->setCurrentIndex(0);
    const bool copyVisible = BFix_Edit_State != QLatin1String("S");
    actions_.value(QStringLiteral("m_copy"))->setVisible(copyVisible);
    actions_.value(QStringLiteral("Toolbar1.copy"))->setVisible(copyVisible);
    fix_card_fields = CardColumnCount();
    const std::vector<ExtraItem> items = ExtraItems();
    att_fields = int(items.size());
    extraWindow();
    fillLists();
    cboZJ->setCurrentIndex(0);
    fCard.clear();
    fCardCode.clear();
    fCode.clear();
    ClearCardForm();
    ClearDirtyFlags();
    const QString funId = CurFunId;
    if (BFix_Edit_State == QLatin1String("I") || BFix_Edit_State == QLatin1String("A")) {
        setWindowTitle(QStringLiteral("固定资产增加"));
        editstate = QStringLiteral("a");
        if (initialCardsViewed())
            FindCard(1);
        else
            NewBlankCard();
        LockIfReadOnlyUser(funId);
        // A user who may only read has no use for the blank new card, so a search for a stored one
        // replaces it.
        if (ReadOnlyForm)
            FindCard(1);
        actions_.value(QStringLiteral("m_hf"))->setVisible(false);
        // This comes last, over whatever the card search and the lock check left enabled.
        if (initialCardsViewed())
            EnableInitialView();
    } else if (BFix_Edit_State == QLatin1String("S")) {
        setWindowTitle(QStringLiteral("固定资产减少"));
        EnableSub(true);
        // The inner LIMIT 1 lets the database stop at the first row, since only whether there is a
        // card at all matters here.
        if (DataConn->Scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM fix_card LIMIT 1)")).toInt() > 0) {
            FindCard(1);
        } else {
            // With no cards there is nothing to decrease, and "m" keeps a number from being
            // proposed for the blank form.
            editstate = QStringLiteral("m");
            ClearCardForm();
        }
        LockIfReadOnlyUser(funId);
    }
    if (BIfCall) {
        // A call for one given card overrides what the mode set up above: the edit commands are
        // hidden and the card passed in is shown.
        readOnlyView_ = true;
        ReadOnlyForm = true;
        HideEditCommands();
        fCard = BCard;
        fCardCode = BCardCode;
        ShowCardByCode();
        // Showing the card turns controls on again through EnableAdd or EnableSub, so they are
        // closed only afterwards.
        EnableAll(false);
    }
    // Filling the form may have set the modified flags, and a window just opened must not count as
    // changed.
    ClearDirtyFlags();
    prints();
    ShowModal(this);
}

void frmKVEL::fillLists()
{
    // Clearing and filling a combo box changes its current index; without the block, handlers
    // would run on half-filled lists.
    cboDept->blockSignals(true);
    cboUsed->blockSignals(true);
    cboAddType->blockSignals(true);
    cboDept->clear();
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from dept_info order by dept_id "));
    for (; !rs.Eof(); rs.MoveNext())
        cboDept->addItem(rs.value("dept_id").toString().trimmed() + QLatin1Char(' ')
                         + rs.value("dept_name").toString().trimmed());
    FillListFromSql(cboUsed, QStringLiteral("used_type"), QStringLiteral("fix_used"), QString(), true,
                    QStringLiteral("order by code"));
    // cboAddType serves both directions: it lists the types flagged "d" in mode S and those
    // flagged "a" otherwise.
    FillListFromSql(cboAddType, QStringLiteral("chan_type"), QStringLiteral("fix_chan_type"),
                    QStringLiteral("add_flag=?"), true, QStringLiteral("order by code"),
                    {fFix_Edit_State == QLatin1String("S") ? QStringLiteral("d") : QStringLiteral("a")});
    for (QComboBox* c : {cboDept, cboUsed, cboAddType}) {
        // Qt selects the first item added to an empty combo box. The selection is removed before
        // signals return, or a card would start with a department nobody picked.
        c->setCurrentIndex(-1);
        c->blockSignals(false);
    }
}

void frmKVEL::ClearCardForm()
{
    txtCode1->setEnabled(true);
    const QString day = ProposedCardDate(fFix_Edit_State, QDate::currentDate());
    TxtRzDate->setDateText(day);
    TxtQyDate->setDateText(day);
    TxtJkDate->setDateText(day);
    TxtBfDate->setDateText(QString());
    txt_num->setText(QStringLiteral("1"));
    txtyear->setText(QStringLiteral("5"));
    Txtmonth->setText(QStringLiteral("0"));
    cboZJ->setCurrentIndex(0);
    cboDept->setCurrentIndex(-1);
    cboAddType->setCurrentIndex(-1);
    for (QLineEdit* b : {txtName1, TxtZcmc, TxtCardCode, TxtUnit, txtCode2, txtType, txtPlace, Txt_value, TxtDj,
                         txt_month_value, TxtUser, TxtManager, TxtOperator, TxtZnum, Txtlnum, TxtJe, TxtnumUnit, txtdec,
                         TxtLjDec, txtCZL, TxtZJunit})
        b->clear();
    txtCode1->clear();
    lblName2->clear();
    showRows({}, {}, {}, {});
    lbldec->hide();
    Shpdec->hide();
}

void frmKVEL::NewBlankCard()
{
    ClearCardForm();
    // Class and department are still empty here; classLookup or deptClick proposes the number
    // again once the one that CardNoType names is chosen.
    FillNewCardNo();
    TxtOperator->setText(CurUserName);
    txt_num->setText(QStringLiteral("1"));
    EnableAdd(true);
    txtyear->setText(QStringLiteral("5"));
    Txtmonth->setText(QStringLiteral("0"));
    ClearDirtyFlags();
}

void frmKVEL::FillNewCardNo()
{
    if (editstate == QLatin1String("m"))
        return;
    txtCode1->setText(NextCardNo(txtCode2->text(), deptCode()));
    cardCodeNumber_.Propose(TxtCardCode);
}

// fCard decides whether the card exists and fCardCode which one is loaded, so both have to be set
// before the call. A card not found turns into a blank new one with a proposed number.
void frmKVEL::ShowCardByCode()
{
    const bool found = DataConn->Scalar(QStringLiteral("select count(*) from fix_card where card=?"), {fCard}).toInt() > 0;
    if (!found) {
        editstate = QStringLiteral("a");
        ClearCardForm();
        FillNewCardNo();
    } else {
        editstate = QStringLiteral("m");   // before the load, so no new number is proposed
        LoadCardForm();
    }
    if (initialCardsViewed())
        EnableInitialView();
}

void frmKVEL::LoadCardForm()
{
    CardForm f;
    CardStatus st;
    // A failed load returns before anything is touched, so the form keeps what it showed.
    if (!zcgl::LoadCardForm(fCardCode, f, st))
        return;
    fLoadedStamp = st.stamp;
    fLoadedDecrease = st.decreaseStamp;
    const bool decrease = fFix_Edit_State == QLatin1String("S");
    // One combo box shows either type, and fillLists has filled it with the list that matches the
    // mode.
    f.addType = decrease ? st.decType : st.addType;
    // The decrease date of a card in use starts empty: the user types the real one.
    if (decrease && st.decDate.isEmpty())
        f.bfDate.clear();
    // The card shown before may have left the form locked. The lock is lifted first, and the
    // branches below set the state this card needs.
    SetFormReadOnly(false);
    ShowForm(f);
    if (fFix_Edit_State == QLatin1String("I") || fFix_Edit_State == QLatin1String("A")) {
        EnableAdd(true);
        QString date = fFix_Edit_State == QLatin1String("A") ? st.addDate : FixStartDate;
        if (IsFixClosedAt(date)) {
            SetFormReadOnly(true);
            EnableDelete(false);
        } else {
            SetFormReadOnly(false);
            EnableDelete(true);
            // Called after EnableDelete(true) so that it can take deletion back for a card that
            // has a decrease date.
            EnableSubQ(st.decDate.isEmpty());
            if (!st.decDate.isEmpty())
                cboAddType->setEnabled(false);
        }
        TxtBfDate->setEnabled(false);
    } else if (decrease) {
        // A card not yet decreased opens the date and type for input. One already decreased shows
        // them closed, and is locked as well when the period of its decrease date is closed.
        if (st.decDate.isEmpty()) {
            cboAddType->setCurrentIndex(-1);
            EnableSub(true);
        } else {
            QString date = st.decDate;
            if (IsFixClosedAt(date)) {
                EnableSub(false);
                SetFormReadOnly(true);
                EnableDelete(false);
            } else {
                EnableSub(false);
            }
        }
        actions_.value(QStringLiteral("m_save"))->setText(QStringLiteral("减少(&S)"));
        actions_.value(QStringLiteral("Toolbar1.save"))->setText(QStringLiteral("减少"));
        lblAddType->setText(QStringLiteral("减少方式"));
    }
    lbldec->setVisible(!st.decDate.isEmpty());
    Shpdec->setVisible(!st.decDate.isEmpty());
    // This has to follow the branches above, since they unlock the form for cards in an open
    // period.
    if (readOnlyUser_)
        SetFormReadOnly(true);
    LoadExtraFields();
}

CardForm frmKVEL::FormValues() const
{
    // CalcDecFields calls this after nearly each edit, so it only reads the controls and hands on
    // their texts as typed, unchecked.
    CardForm f;
    f.card = txtCode1->text();
    f.cardCode = TxtCardCode->text();
    f.classCode = txtCode2->text();
    f.className = lblName2->text();
    f.name = txtName1->text();
    f.eType = txtType->text();
    f.unit = TxtUnit->text();
    f.num = txt_num->text();
    f.dj = TxtDj->text();
    f.je = TxtJe->text();
    f.addType = cboAddType->currentText();
    f.dept = cboDept->currentText();
    f.used = cboUsed->currentText();
    f.place = txtPlace->text();
    f.jkDate = TxtJkDate->dateText();
    f.rzDate = TxtRzDate->dateText();
    f.qyDate = TxtQyDate->dateText();
    f.bfDate = TxtBfDate->dateText();
    f.user = TxtUser->text();
    f.manager = TxtManager->text();
    f.operatorName = TxtOperator->text();
    f.value0 = Txt_value->text();
    f.monthValue = txt_month_value->text();
    f.dec0 = txtdec->text();
    f.ljDec = TxtLjDec->text();
    f.zjValue = txt_zj_value->text();
    f.czl = txtCZL->text();
    f.cz = txtCZ->text();
    f.method = cboZJ->currentIndex();
    f.year = txtyear->text();
    f.month = Txtmonth->text();
    f.lnum = Txtlnum->text();
    f.znum = TxtZnum->text();
    f.zjUnit = TxtZJunit->text();
    f.numUnit = TxtnumUnit->text();
    // isVisibleTo ignores whether Pic[0] itself is showing, so the answer is the same when another
    // tab is in front.
    f.djVisible = TxtDj->isVisibleTo(Pic[0]);
    f.att = gridRows(VSFlexGrid1);
    f.repair = gridRows(VSFlexGrid2);
    f.attLines = rowLines(*attLines_, AttKeys);
    f.repairLines = rowLines(*repairLines_, RepairKeys);
    // Edit marks are kept by box, while the card needs them by column. One box can stand for
    // several columns, and all of them then count as edited.
    for (auto box = heldColumns_.cbegin(); box != heldColumns_.cend(); ++box)
        if (edits_.edited(box.key()))
            for (const QString& column : box.value())
                f.edited.insert(column);
    f.loaded = loadedForm_;
    return f;
}

void frmKVEL::ShowForm(const CardForm& f)
{
    // The card as stored: no step runs on the program's own texts.
    txtName1->setText(f.name);
    selectText(cboAddType, f.addType);
    TxtJkDate->setDateText(f.jkDate);
    txtCode1->setText(f.card);
    TxtCardCode->setText(f.cardCode);
    TxtRzDate->setDateText(f.rzDate);
    TxtQyDate->setDateText(f.qyDate);
    TxtBfDate->setDateText(f.bfDate);
    txtCode2->setText(f.classCode);
    // Set before showClassName below, which looks the name up by fCode and not by the box.
    fCode = f.classCode.trimmed();
    txtType->setText(f.eType);
    txtPlace->setText(f.place);
    TxtUnit->setText(f.unit);
    TxtUser->setText(f.user);
    TxtManager->setText(f.manager);
    TxtOperator->setText(f.operatorName);
    selectText(cboDept, f.dept);
    selectText(cboUsed, f.used);
    cboZJ->setCurrentIndex(f.method);
    const std::pair<QLineEdit*, const QString*> texts[] = {
        {TxtZnum, &f.znum},       {Txtlnum, &f.lnum},      {TxtnumUnit, &f.numUnit}, {txtyear, &f.year},
        {Txtmonth, &f.month},     {txt_num, &f.num},       {TxtDj, &f.dj},           {TxtJe, &f.je},
        {Txt_value, &f.value0},   {txt_month_value, &f.monthValue}, {txtdec, &f.dec0}, {TxtLjDec, &f.ljDec},
        {txt_zj_value, &f.zjValue}, {txtCZL, &f.czl},     {txtCZ, &f.cz},
    };
    // The texts go straight to the boxes and not through the marking setText, so loading a card
    // adds no edit marks.
    for (const auto& [box, text] : texts)
        box->setText(*text);
    showClassName();
    // This reads the boxes, so it runs once they are all filled. The monthly rate is computed here
    // and not taken from f.
    CalcDecFields();
    showRows(f.att, f.attLines, f.repair, f.repairLines);
}

void frmKVEL::showRows(const GridRows& att, const RowLines& attLines, const GridRows& repair,
                       const RowLines& repairLines)
{
    // Without this, each cell written would run gridCellChanged, which flags changes and adds
    // rows.
    filling_ = true;
    const std::tuple<FlexGrid*, GridLines*, const GridRows*, const RowLines*> grids[] = {
        {VSFlexGrid1, attLines_, &att, &attLines}, {VSFlexGrid2, repairLines_, &repair, &repairLines}};
    for (const auto& [grid, lines, rows, keys] : grids) {
        // Keys and edit marks belong to row numbers, so those of the previous card go before the
        // new rows take their places.
        lines->clear();
        grid->setRows(1);
        // Cutting the grid to its header first drops the old texts. It then gets at least six
        // rows: no stored rows give the header and five blank ones, while seven give nine, the
        // last one blank for a new entry.
        grid->setRows(std::max(6, int(rows->size()) + 2));
        for (int r = 0; r < int(rows->size()); ++r) {
            for (int c = 0; c < grid->Cols(); ++c)
                grid->setTextMatrix(r + 1, c, (*rows)[r].value(c));
            // Stored rows count from 0 and the grid's from 1, below the header. A row without an
            // entry in keys gets no key.
            if (r < int(keys->size()))
                lines->loaded(r + 1, (*keys)[r].key);
        }
    }
    filling_ = false;
}

// Fills both grids again from the database for fCard and leaves the boxes alone. Grid entries not
// yet saved are replaced, and their edit marks go with them.
void frmKVEL::showStoredRows()
{
    RowLines attLines, repairLines;
    const GridRows att = LoadAttRows(fCard, &attLines), repair = LoadRepairRows(fCard, &repairLines);
    showRows(att, attLines, repair, repairLines);
}

}  // namespace zcgl
