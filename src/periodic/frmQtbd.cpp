/*
 * Runs the window in which one change of a fixed asset card is entered, stored, paged through and
 * corrected. Start_Form arranges one layout for the kind of change, then either NewChange empties
 * the boxes or a stored change is filled in and GetEnable decides what may be edited. LookupCard
 * brings in the card's present figures, entry gathers the boxes into a ChangeEntry, and CheckData
 * and Save pass that to the change routines. newEntry_ tells a new change from a stored one
 * throughout, while loading_ and changed_ decide whether closing asks about saving. Start_Form
 * leaves loading_ set, so SetLoadSec has to follow once the window is filled.
 */
#include "periodic/frmQtbd.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include "codes/codeselfrm.h"
#include "codes/frmCard1.h"
#include "common/BooksWrite.h"
#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "common/Periods.h"
#include "common/PickerResult.h"
#include "common/SqlText.h"
#include "periodic/frmBdlb.h"
#include "platform/AmountEntry.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Money.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

// A QPointer turns null by itself when the window is destroyed, so the next Instance call builds a
// new one instead of returning a dangling pointer.
QPointer<frmQtbd> loaded;

const QString ValueGroup = QStringLiteral("原值变动");
const QString DeptGroup = QStringLiteral("部门变动");
const QString Common = QStringLiteral("公用");
const QString MoneyPattern = QStringLiteral("#,##0.00");

// Text that cannot be read as an amount comes back unchanged, so an empty box stays empty. With
// the default pattern 10500 becomes 10,500.00.
QString money(const QString& text, const QString& pattern = MoneyPattern)
{
    const auto m = Money::fromText(text);
    return m ? Format(*m, pattern) : text;
}

// Takes the grouping commas out again: 10,500.00 becomes 10500.00.
QString plain(const QString& text) { return money(text, QStringLiteral("0.00")); }

}  // namespace

frmQtbd* frmQtbd::Loaded() { return loaded.data(); }

frmQtbd& frmQtbd::Instance()
{
    if (!loaded)
        loaded = new frmQtbd;
    return *loaded;
}

frmQtbd::frmQtbd(QWidget* parent) : QWidget(parent, Qt::Window), funId_(CurFunId)
{
    setObjectName(QStringLiteral("frmQtbd"));
    // Closing destroys the window, which also ends its usage log entry through the destructor.
    // References from Instance must not be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    CloseOnEscape(this);
    setWindowTitle(QStringLiteral("固定资产其它变动"));

    tlbQtbd = new QToolBar(this);
    tlbQtbd->setObjectName(QStringLiteral("tlbQtbd"));
    tlbQtbd->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The slot parameter is generic because some buttons pass a lambda and others a member
    // function. The object name is built from the visible key, so changing a button's text also
    // changes the name it can be found by.
    auto button = [this](const QString& key, const QString& tip, auto slot) {
        QAction* a = tlbQtbd->addAction(key);
        a->setObjectName(QStringLiteral("tlbQtbd.") + key);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    tbFirst = button(QStringLiteral("最前"), QStringLiteral("第一次变动"), [this] { ShowChangeRecord(ChangeStep::First); });
    tbPrevious =
        button(QStringLiteral("前进"), QStringLiteral("上一次变动"), [this] { ShowChangeRecord(ChangeStep::Previous); });
    tbNext = button(QStringLiteral("后退"), QStringLiteral("下一次变动"), [this] { ShowChangeRecord(ChangeStep::Next); });
    tbLast = button(QStringLiteral("最后"), QStringLiteral("单击移动到最后一次变动"),
                    [this] { ShowChangeRecord(ChangeStep::Last); });
    tbDivider = tlbQtbd->addSeparator();
    tbAdd = button(QStringLiteral("增加"), QStringLiteral("增加变动"), &frmQtbd::NewChange);
    tbSave = button(QStringLiteral("保存"), QStringLiteral("保存变动"), &frmQtbd::Save);
    tlbQtbd->addSeparator();
    tbHelp = button(QStringLiteral("帮助"), QStringLiteral("获得操作帮助"), [] {});
    tbExit = button(QStringLiteral("退出"), QStringLiteral("退出固定资产其它变动"), &QWidget::close);
    tlbQtbd->setGeometry(0, 0, Px(9105), Px(480));

    // Labels take the same top as the box beside them and are moved down 60 units here, which
    // lines their text up with the text in the taller box. The tag property puts a control into a
    // group that ArrangeForKind shows or hides; an empty tag leaves it visible for each kind.
    auto label = [this](const QString& text, int left, int top, int width, const QString& tag = QString()) {
        auto* l = new QLabel(text, this);
        PlaceControl(l, this, QString(), left, top + 60, width, 255);
        l->setProperty("tag", tag);
        return l;
    };
    auto box = [this](const QString& name, int left, int top, int width, bool display, const QString& tag = QString()) {
        auto* e = new QLineEdit(this);
        PlaceControl(e, this, name, left, top, width, 315);
        e->setReadOnly(display);
        e->setProperty("tag", tag);
        return e;
    };
    label(QStringLiteral("卡片编号"), 240, 700, 1000);
    txtKpbh = box(QStringLiteral("txtKpbh"), 1320, 700, 1800, false);
    LimitTyping(txtKpbh, 20);
    cmdKpbh = new QPushButton(QStringLiteral("..."), this);
    PlaceControl(cmdKpbh, this, QStringLiteral("cmdKpbh"), 3150, 700, 330, 315);
    label(QStringLiteral("变动单编号"), 4800, 700, 1050);
    txtBddbh = box(QStringLiteral("txtBddbh"), 5900, 700, 1200, true);
    label(QStringLiteral("变动日期"), 240, 1100, 1000);
    dwBdrq = new DateW(this);
    PlaceControl(dwBdrq, this, QStringLiteral("dwBdrq"), 1320, 1100, 1500, 315);
    label(QStringLiteral("固定资产编号"), 4800, 1100, 1050);
    txtKvelbh = box(QStringLiteral("txtKvelbh"), 5900, 1100, 2800, true);
    label(QStringLiteral("固定资产名称"), 240, 1500, 1050);
    txtKvelmc = box(QStringLiteral("txtKvelmc"), 1320, 1500, 3300, true);
    label(QStringLiteral("规格型号"), 4800, 1500, 1050);
    txtGgxh = box(QStringLiteral("txtGgxh"), 5900, 1500, 2800, true);
    label(QStringLiteral("开始使用日期"), 240, 1900, 1050);
    txtKssyrq = box(QStringLiteral("txtKssyrq"), 1320, 1900, 1500, true);
    lblCaption = new QLabel(this);
    PlaceControl(lblCaption, this, QStringLiteral("lblCaption"), 0, 2350, 9105, 360);
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont big = lblCaption->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblCaption->setFont(big);

    label(QStringLiteral("变动前原值"), 240, 2850, 1050, ValueGroup);
    txtBdqyz = box(QStringLiteral("txtBdqyz"), 1320, 2850, 1800, true, ValueGroup);
    lblBdje = label(QStringLiteral("增加金额"), 4800, 2850, 1050, ValueGroup);
    lblBdje->setObjectName(QStringLiteral("lblBdje"));
    txtBdje = box(QStringLiteral("txtBdje"), 5900, 2850, 1800, false, ValueGroup);
    LimitTyping(txtBdje, 20);
    label(QStringLiteral("变动后原值"), 240, 3250, 1050, ValueGroup);
    txtBdhyz = box(QStringLiteral("txtBdhyz"), 1320, 3250, 1800, true, ValueGroup);
    for (QLineEdit* e : {txtBdqyz, txtBdje, txtBdhyz})
        e->setAlignment(Qt::AlignRight);

    // The department controls lie on the same area as the value controls above, so only one of the
    // two groups may be visible at a time.
    label(QStringLiteral("变动前部门"), 240, 2850, 1050, DeptGroup);
    txtBdqbm = box(QStringLiteral("txtBdqbm"), 1320, 2850, 3300, true, DeptGroup);
    label(QStringLiteral("变动后部门"), 4800, 2850, 1050, DeptGroup);
    txtBdhbm = box(QStringLiteral("txtBdhbm"), 5900, 2850, 2500, true, DeptGroup);
    cmdBdhbm = new QPushButton(QStringLiteral("..."), this);
    PlaceControl(cmdBdhbm, this, QStringLiteral("cmdBdhbm"), 8430, 2850, 330, 315);
    cmdBdhbm->setProperty("tag", DeptGroup);
    label(QStringLiteral("存放地点"), 240, 3250, 1050, DeptGroup);
    txtCfdd = box(QStringLiteral("txtCfdd"), 1320, 3250, 3300, true, DeptGroup);
    label(QStringLiteral("新存放地点"), 4800, 3250, 1050, DeptGroup);
    txtXCfdd = box(QStringLiteral("txtXCfdd"), 5900, 3250, 2800, false, DeptGroup);
    LimitTyping(txtXCfdd, 40);

    label(QStringLiteral("变动原因"), 240, 3700, 1050, Common)->setObjectName(QStringLiteral("lblBdyy"));
    txtBdyy = box(QStringLiteral("txtBdyy"), 1320, 3700, 7400, false, Common);
    LimitTyping(txtBdyy, 100);

    connect(cmdKpbh, &QPushButton::clicked, this, &frmQtbd::cmdKpbh_Click);
    connect(cmdBdhbm, &QPushButton::clicked, this, &frmQtbd::cmdBdhbm_Click);
    connect(txtKpbh, &QLineEdit::returnPressed, this, [this] {
        if (LookupCard())
            SendTab();
    });
    // Return emits returnPressed and then editingFinished. LookupCard notes the number in card_
    // before reading, so the second signal finds no difference and a wrong number is not reported
    // twice. A disabled box belongs to a stored change and is left alone.
    connect(txtKpbh, &QLineEdit::editingFinished, this, [this] {
        if (txtKpbh->isEnabled() && txtKpbh->text().trimmed() != card_)
            LookupCard();
    });
    InstallActiveNumKeyPress(txtBdje);
    // textEdited fires for typing only, not for setText or clear. Filling or reformatting the
    // amount from code therefore neither recalculates the value nor brings up the messages of
    // txtBdje_Change.
    connect(txtBdje, &QLineEdit::textEdited, this, &frmQtbd::txtBdje_Change);
    InstallEnterToTab(dwBdrq);
    InstallEnterToTab(txtXCfdd);
    connect(txtBdyy, &QLineEdit::returnPressed, this, [] { SendTab(); });
    // textChanged also fires when code fills these boxes, hence the loading_ test here and the
    // resetting of changed_ after a record has been shown.
    for (QLineEdit* e : {txtBdyy, txtXCfdd, txtBdhbm})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!loading_)
                changed_ = true;
        });

    // The names given here must match those entry asks for, or an edit would be left out of what
    // Save sends. The new department is missing because it comes from a picker; cmdBdhbm_Click
    // marks it by hand.
    auto* watch = new EditWatch(edits_, this);
    watch->watch(dwBdrq, QStringLiteral("date"));
    watch->watch(txtBdje, QStringLiteral("amount"));
    watch->watch(txtXCfdd, QStringLiteral("placeAfter"));
    watch->watch(txtBdyy, QStringLiteral("reason"));

    logId_ = LogFunctionIn(funId_, CurCopyId, CurYear);
    GetNextChangeNo();
    changed_ = false;
}

frmQtbd::~frmQtbd() { LogFunctionOut(logId_); }

// Goes through the labels, boxes and buttons below the window, at any depth, and picks those whose
// tag equals the given text exactly.
QList<QWidget*> frmQtbd::tagged(const QString& tag) const
{
    QList<QWidget*> out;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("tag").toString() == tag)
            out << w;
    return out;
}

// An unknown kind text falls back to a value increase. The receiving department is emptied here
// because a stored transfer is shown without its code, and one left from an earlier change would
// otherwise go into the next entry.
void frmQtbd::Start_Form(const QString& kind)
{
    loading_ = true;
    kind_ = ChangeKindOf(kind).value_or(ChangeKind::ValueIncrease);
    newEntry_ = false;
    receiverCode_.clear();
    receiverName_.clear();
    ArrangeForKind();
}

void frmQtbd::ArrangeForKind()
{
    struct Look {
        const char* caption;
        const char* title;
        const char* amount;
        int height;
    };
    // The table is indexed by the numeric value of kind_, so its rows must keep the order of
    // ChangeKind: increase, decrease, transfer. The transfer row has no amount caption, and the
    // null is tested before lblBdje is set.
    static const Look looks[] = {{"其它变动——原值增加", " 原  值  增  加 ", "增加金额", 4600},
                                 {"其它变动——原值减少", " 原  值  减  少 ", "减少金额", 4600},
                                 {"其它变动——部门转移", " 部  门  转  移 ", nullptr, 5290}};
    const Look& look = looks[int(kind_)];
    setWindowTitle(QString::fromUtf8(look.caption));
    lblCaption->setText(QString::fromUtf8(look.title));
    if (look.amount)
        lblBdje->setText(QString::fromUtf8(look.amount));
    setFixedSize(Px(9105), Px(look.height - 450));
    const bool values = IsValueKind(kind_);
    for (QWidget* w : tagged(ValueGroup))
        w->setVisible(values);
    for (QWidget* w : tagged(DeptGroup))
        w->setVisible(!values);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    // Date and month are taken together: Save later asks shownMonth_ whether the month the window
    // was arranged for still holds before it writes.
    dwBdrq->setDate(NewBillDate());
    shownMonth_ = WindowMonth();
    // PickedCode is shared with the pickers, so it must be empty before Start_Form is called for a
    // new change. When it is not, the boxes keep their contents for the caller to fill.
    if (PickedCode.isEmpty()) {
        // A new change gets back what showing a stored one took away.
        tbDivider->setVisible(true);
        tbAdd->setVisible(true);
        tbSave->setVisible(true);
        tbSave->setEnabled(true);
        dwBdrq->setEnabled(true);
        NewChange();
    }
    changed_ = false;
}

// Proposes the highest number of the whole table plus one, so 41 gives 42 and an empty table,
// where max is null, gives 1. It is a preview only: a new change is sent with number 0, and Save
// then shows the number really stored.
void frmQtbd::GetNextChangeNo()
{
    const QVariant max = DataConn->Scalar(QStringLiteral("select max(sno) as maxsno from fix_change"));
    txtBddbh->setText(max.isNull() ? QStringLiteral("1") : QString::number(max.toLongLong() + 1));
}

// The date box and the save button are not covered; callers that lock or open the whole window set
// those two themselves.
void frmQtbd::setInputsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdKpbh, txtKpbh, txtBdje, cmdBdhbm, txtXCfdd, txtBdyy})
        w->setEnabled(on);
}

// Clears what belongs to the previous change, including the receiving department, which is held
// outside the boxes. The date is left as it stands, so several changes can be entered for the same
// day.
void frmQtbd::NewChange()
{
    edits_.clear();
    GetNextChangeNo();
    newEntry_ = true;
    setInputsEnabled(true);
    for (QLineEdit* e : {txtKpbh, txtKvelbh, txtKssyrq, txtKvelmc, txtGgxh, txtBdje, txtBdqyz, txtBdhyz, txtBdqbm,
                         txtBdhbm, txtCfdd, txtXCfdd, txtBdyy})
        e->clear();
    card_.clear();
    receiverCode_.clear();
    receiverName_.clear();
    cmdKpbh->setFocus();
}

void frmQtbd::cmdKpbh_Click()
{
    QString first, last;
    GetPeriodDates(CurYear, CurMonth, first, last);
    frmCard1& picker = frmCard1::Instance();
    // Offers cards added before the period's first date and not yet disposed of. If that date is 1
    // March, a card added on 29 February is listed and one added on 1 March is not.
    picker.inisql = "select * from fix_card where add_date<" + SqlDate(first) + " and dec_date is null order by card";
    ShowModal(&picker);
    if (PickedCode.isEmpty())
        return;
    txtKpbh->setText(PickedCode);
    txtKpbh->setEnabled(true);
    // Set before LookupCard, which would otherwise treat the card as that of a stored change and
    // lock the inputs through GetEnable.
    newEntry_ = true;
    for (QLineEdit* e : {txtBdje, txtBdyy, txtBdhbm, txtXCfdd})
        e->clear();
    receiverCode_.clear();
    receiverName_.clear();
    txtKpbh->setFocus();
    if (LookupCard())
        txtBdhyz->setText(txtBdqyz->text());
}

void frmQtbd::cmdBdhbm_Click()
{
    codeselfrm& picker = codeselfrm::Instance();
    picker.totalsql = QStringLiteral(" select * from dept_info order by dept_id");
    picker.CheckType = QStringLiteral("部门");
    ShowModal(&picker);
    if (!PickedCode.isEmpty()) {
        receiverCode_ = PickedCode;
        receiverName_ = PickedName;
        // The choice bypasses the watched boxes. Without this mark, a new department picked for a
        // stored transfer would not be listed among its edited fields.
        edits_.mark(QStringLiteral("deptAfter"));
        txtBdhbm->setText(QStringLiteral("编号：") + receiverCode_ + QStringLiteral("名称：") + receiverName_);
    }
    // Runs after a cancelled pick too. For a stored change, a card that is found also leads to
    // another GetEnable, so its right to be edited is tested again.
    LookupCard();
}

// An empty number returns false without a message. A database error and an unknown card each show
// their own message, and the boxes keep what they held before. True means that ShowCard has filled
// in the card.
bool frmQtbd::LookupCard()
{
    const QString card = txtKpbh->text().trimmed();
    card_ = card;
    if (card.isEmpty())
        return false;
    std::optional<CardForChange> read;
    try {
        read = ReadCardForChange(card);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
    if (!read) {
        MsgBox(QStringLiteral("您输入的卡片编号不正确。"), vbOKOnly, QStringLiteral("提示信息"));
        txtKpbh->setFocus();
        return false;
    }
    changed_ = false;
    ShowCard(*read);
    // Only a stored change can be locked; a new one keeps its inputs open.
    if (!newEntry_)
        GetEnable();
    return true;
}

// Fills the side before the change and leaves the amount, the value after and the reason alone.
// The department code and the two dec texts are kept in members because entry needs them and no
// box holds them on their own.
void frmQtbd::ShowCard(const CardForChange& read)
{
    value_ = read.value;
    dec_ = read.dec;
    dec0_ = read.dec0;
    giverCode_ = read.deptId;
    giverName_ = read.deptName;
    txtKvelbh->setText(read.className);
    txtKssyrq->setText(read.startDate);
    txtKvelmc->setText(read.name);
    txtGgxh->setText(read.type);
    txtBdqyz->setText(money(read.value));
    txtBdqbm->setText(QStringLiteral("编号：") + giverCode_ + QStringLiteral("名称：") + giverName_);
    txtCfdd->setText(read.place);
}

// Recalculates the value after the change at each keystroke. With 10,000.00 before and 500 typed,
// an increase shows 10,500.00 and a decrease 9,500.00. The early returns for bad input leave the
// last result standing, except that an amount too large is cleared and the value before is shown
// again.
void frmQtbd::txtBdje_Change()
{
    if (!loading_)
        changed_ = true;
    const QString typed = txtBdje->text().trimmed();
    const Money before = Money::fromText(txtBdqyz->text()).value_or(Money());
    if (typed.isEmpty()) {
        txtBdhyz->setText(txtBdqyz->text());
        return;
    }
    // An amount, or a value after it, past what the books keep: the amount is cleared.
    const auto tooLarge = [this] {
        MsgBox(QStringLiteral("输入的数字太大，请重新输入！"), vbOKOnly + vbExclamation, QStringLiteral("错误提示"));
        txtBdje->clear();
        txtBdhyz->setText(txtBdqyz->text());
        if (txtBdje->isEnabled())
            txtBdje->setFocus();
    };
    const EnteredAmount amount = ReadEntry(typed);
    if (amount.tooLarge()) {
        tooLarge();
        return;
    }
    // Text that starts as a number but has something left over is refused as well, not cut down to
    // its numeric part.
    if (!amount || amount.hasRest()) {
        MsgBox(QStringLiteral("请输入数字。"), vbOKOnly);
        txtBdje->setFocus();
        return;
    }
    if (*amount <= Money())
        MsgBox(QStringLiteral("变动金额应大于零。"), vbOKOnly);
    // Equality passes: a decrease of 500 on a value of 500 leaves 0.00.
    if (kind_ == ChangeKind::ValueDecrease && *amount > before) {
        MsgBox(QStringLiteral("减少的价值不得大于原值。"), vbOKOnly);
        txtBdje->setFocus();
        return;
    }
    // The sum is tested as well as the amount, since two figures that each fit can together reach
    // the limit.
    const Money after = kind_ == ChangeKind::ValueIncrease ? before + *amount : before - *amount;
    if (ReachesLimit(after, Money::EntryLimit)) {
        tooLarge();
        return;
    }
    txtBdhyz->setText(Format(after, MoneyPattern));
}

ChangeEntry frmQtbd::entry() const
{
    ChangeEntry e;
    e.card = txtKpbh->text().trimmed();
    e.name = txtKvelmc->text();
    e.date = dwBdrq->dateText();
    e.valueBefore = txtBdqyz->text();
    e.amount = txtBdje->text();
    e.deptBefore = giverCode_;
    e.deptAfter = receiverCode_;
    e.placeBefore = txtCfdd->text();
    e.placeAfter = txtXCfdd->text();
    e.dec = dec_;
    e.dec0 = dec0_;
    e.reason = txtBdyy->text();
    // Number 0 stands for a change not yet stored. For a stored one, edited is always created,
    // even if it stays empty, so no edits can be told from a new change, where it is unset.
    e.sno = newEntry_ ? 0 : txtBddbh->text().toLongLong();
    if (!newEntry_) {
        e.edited.emplace();
        for (const char* field : {"date", "amount", "deptAfter", "placeAfter", "reason"})
            if (edits_.edited(QLatin1String(field)))
                e.edited->insert(QLatin1String(field));
    }
    return e;
}

// CheckChangeEntry returns nothing when the entry is acceptable. A refusal with empty text still
// counts as a refusal but is shown without a message.
bool frmQtbd::CheckData()
{
    const auto refusal = CheckChangeEntry(kind_, entry());
    if (refusal && !refusal->isEmpty())
        MsgBox(*refusal, vbOKOnly);
    return !refusal;
}

void frmQtbd::Save()
{
    // The boxes lose their commas before entry reads them as text. Empty boxes are skipped, and
    // setText does not set off the amount calculation.
    for (QLineEdit* e : {txtBdje, txtBdqyz, txtBdhyz})
        if (!e->text().trimmed().isEmpty())
            e->setText(plain(e->text()));
    if (!dwBdrq->isDate()) {
        MsgBox(QStringLiteral("请录入正确的日期！"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
        return;
    }
    // If the month has moved on since the window was arranged, nothing is written, even when the
    // date would suit the new month.
    if (!shownMonth_.Holds())
        return;
    if (!InCurPeriod(dwBdrq->dateText())) {
        MsgBox(QStringLiteral("变动日期必须在当前会计期内！"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
        return;
    }
    if (CheckData()) {
        try {
            const SaveOutcome out = SaveOtherChange(kind_, entry());
            if (out.saved) {
                // Must come before UpdateChangeList, which builds its row from the boxes and would
                // otherwise list the figures read before saving.
                if (newEntry_ && out.card)
                    ShowCard(*out.card);   // the figures the change took, should another user have changed the card
                txtBddbh->setText(QString::number(out.sno));
                UpdateChangeList(out.sno);
                // From here on the window shows a stored change: saving again sends this number
                // instead of adding a second change, and with edits_ emptied it names only what
                // was edited since.
                newEntry_ = false;
                edits_.clear();
            } else if (!out.refusal.isEmpty()) {
                MsgBox(out.refusal, vbOKOnly);
            }
        } catch (const DbError& e) {
            const QString head = QString::number(e.number()) + "\n" + e.description() + "\n";
            if (IsValueKind(kind_))
                MsgBox(head + QStringLiteral("保存变动失败"), vbOKOnly, ChangeTypeOf(kind_));
            else
                MsgBox(head + QStringLiteral("保存数据错误。"), vbOKOnly, ChangeTypeOf(kind_));
        }
    }
    // Reached after a refused or failed save as well, but not after the early returns above.
    WriteBooks(MarkCurrentPeriodDue, [](const DbError& e) { ShowFallbackError(e.number(), e.description()); });
    changed_ = false;
}

// Does nothing unless the list window is open on the same kind. Columns 0 to 6 are common to both
// layouts; a value change then has before, amount, after and reason in 7 to 10, a transfer has two
// departments, two places and the reason in 7 to 11. ShowListedChange reads by these positions, so
// both must change together.
void frmQtbd::UpdateChangeList(qint64 sno)
{
    frmBdlb* list = frmBdlb::Loaded();
    if (!list || list->Kind() != kind_)
        return;
    QStringList row{txtKpbh->text().trimmed(), txtKvelbh->text(), txtKvelmc->text(), txtGgxh->text(),
                    txtKssyrq->text(), QString::number(sno), dwBdrq->dateText()};
    if (IsValueKind(kind_)) {
        const Money before = Money::fromText(txtBdqyz->text()).value_or(Money());
        const Money amount = ReadEntry(txtBdje->text()).value_or(Money());
        // The value after is worked out again from the two other boxes, since ShowCard may just
        // have replaced the value before: 12000 plus 500 is listed as 12500.
        const Money after = kind_ == ChangeKind::ValueIncrease ? before + amount : before - amount;
        txtBdhyz->setText(after.toText());
        row << before.toText() << amount.toText() << after.toText() << txtBdyy->text();
    } else {
        row << giverName_ << receiverName_ << txtCfdd->text() << txtXCfdd->text() << txtBdyy->text();
    }
    list->ShowSavedChange(row);
}

// Locks everything first and opens fields only on a positive answer, so a database error leaves
// the change read-only. Card, number and date are read from the boxes, which must be filled
// beforehand. The card box stays locked even then, so a stored change cannot be moved to another
// card.
void frmQtbd::GetEnable()
{
    setInputsEnabled(false);
    dwBdrq->setEnabled(false);
    tbSave->setEnabled(false);
    bool editable = false;
    try {
        editable = ChangeIsEditable(txtKpbh->text().trimmed(), txtBddbh->text().toLongLong(), dwBdrq->dateText());
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
    if (!editable)
        return;
    dwBdrq->setEnabled(true);
    // Showing a stored change hides this button, so enabling it alone would not be enough.
    tbSave->setVisible(true);
    tbSave->setEnabled(true);
    txtBdyy->setEnabled(true);
    if (IsValueKind(kind_)) {
        txtBdje->setEnabled(true);
    } else {
        cmdBdhbm->setEnabled(true);
        txtXCfdd->setEnabled(true);
    }
}

void frmQtbd::ShowListedChange(const QString& kind, const QStringList& row)
{
    // Has to come first: it sets the kind that chooses the columns below, and it may begin a new
    // change, which the following lines turn back into a stored one.
    Start_Form(kind);
    tbSave->setVisible(false);
    tbAdd->setVisible(false);
    tbDivider->setVisible(false);
    setInputsEnabled(false);
    dwBdrq->setEnabled(false);
    txtBdhbm->setEnabled(false);
    newEntry_ = false;
    // Edits noted for the change shown before must not be sent with this one.
    edits_.clear();
    txtBddbh->setText(row.value(5));
    dwBdrq->setDateText(row.value(6));
    txtKpbh->setText(row.value(0));
    // Keeps the number box from starting a lookup, which would put the card's present figures over
    // those of the stored change.
    card_ = row.value(0);
    txtKvelbh->setText(row.value(1));
    txtKssyrq->setText(row.value(4));
    txtKvelmc->setText(row.value(2));
    txtGgxh->setText(row.value(3));
    if (IsValueKind(kind_)) {
        txtBdqyz->setText(money(row.value(7)));
        txtBdje->setText(money(row.value(8)));
        txtBdhyz->setText(money(row.value(9)));
        txtBdyy->setText(row.value(10));
    } else {
        txtBdqbm->setText(row.value(7));
        txtBdhbm->setText(row.value(8));
        txtCfdd->setText(row.value(9));
        txtXCfdd->setText(row.value(10));
        txtBdyy->setText(row.value(11));
        // The row carries the department only as display text, so the code is fetched by the
        // change number in column 5.
        giverCode_ = TransferGiver(row.value(5).toLongLong());
        giverName_ = row.value(7);
    }
    GetEnable();
}

// Steps from the number now in the box, within the current kind. When there is no change in that
// direction, or the read fails, the window stays exactly as it was.
void frmQtbd::ShowChangeRecord(ChangeStep step)
{
    std::optional<QStringList> row;
    try {
        row = StepChange(kind_, step, qint64(txtBddbh->text().toDouble()));
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("发生类型：") + QString::number(e.number()) + QStringLiteral(" 错误\n") + e.description(),
               vbOKOnly, windowTitle());
        return;
    }
    if (!row)
        return;
    newEntry_ = false;
    edits_.clear();
    txtKpbh->setText(row->value(0));
    card_ = row->value(0);
    txtKvelbh->setText(row->value(1));
    txtKvelmc->setText(row->value(2));
    txtGgxh->setText(row->value(3));
    txtKssyrq->setText(row->value(4));
    txtBddbh->setText(row->value(5));
    dwBdrq->setDateText(row->value(6));
    if (IsValueKind(kind_)) {
        txtBdqyz->setText(money(row->value(7)));
        txtBdje->setText(money(row->value(8)));
        txtBdhyz->setText(money(row->value(9)));
        txtBdyy->setText(row->value(10));
    } else {
        giverCode_ = TransferGiver(row->value(5).toLongLong());
        // Takes what follows the first separator, so a text of the form X部门：Y gives Y; without the
        // separator the name is empty.
        giverName_ = row->value(7).section(QStringLiteral("部门："), 1);
        // The receiver's code stays empty until a department is picked. An entry made before that
        // has no deptAfter among its edited fields, which tells the empty code from a real choice.
        receiverCode_.clear();
        receiverName_.clear();
        txtBdqbm->setText(row->value(7));
        txtBdhbm->setText(row->value(8));
        txtBdyy->setText(row->value(11));
    }
    changed_ = false;
    tbSave->setVisible(false);
    tbAdd->setVisible(false);
    tbDivider->setVisible(false);
    setInputsEnabled(false);
    dwBdrq->setEnabled(false);
    // Comes last because it judges the change by the boxes just filled.
    GetEnable();
}

// The conditions run from left to right: nothing is asked unless something changed after loading,
// and the entry is checked only after a yes. The base handler is called on each path, so the
// answer decides about saving, not about closing. The boxes can still be read here, as the window
// is destroyed only after this handler.
void frmQtbd::closeEvent(QCloseEvent* e)
{
    if (changed_ && !loading_
        && MsgBox(QStringLiteral("您已录入变动，保存吗？"), vbYesNo + vbQuestion, windowTitle()) == vbYes
        && tbSave->isVisible() && CheckData()) {
        try {
            SaveOtherChange(kind_, entry());
        } catch (const DbError& err) {
            ShowFallbackError(err.number(), err.description());
        }
    }
    QWidget::closeEvent(e);
}

}  // namespace zcgl
