/*
 * Drives the life of one bill in a modal window, from opening through loading, stepping, saving
 * and deleting to closing. Menu entries and toolbar buttons end in the same commands, which check
 * the write right, ask about unsaved changes, and then move the current number and reload.
 * LoadBill shows a stored bill and works out its lock, or falls back to a fresh bill when the
 * number finds nothing. Saving checks first, writes in one transaction and keeps a stamp of the
 * rows, against which the next save or delete is guarded. The number, the new and changed flags,
 * the stamp and the head edits describe the same bill, so they have to be reset together.
 */
#include "bills/BillFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/BillNumbers.h"
#include "common/BooksWrite.h"
#include "common/BillWindowKit.h"
#include "common/InputFilters.h"
#include "common/Periods.h"
#include "platform/CellView.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

}  // namespace

// Traits not set here keep their defaults: no message for an empty date, no post commands, no fall
// back after a delete. A bill that differs changes the returned copy before handing it to the
// frame.
BillTraits LinedBillTraits(const QString& numberKind, const BillTables& tables, const QString& filterForm,
                           const QString& templateFile)
{
    BillTraits s;
    s.numberKind = numberKind;
    s.tables = tables;
    s.filterForm = filterForm;
    s.templateFile = templateFile;
    // Each entry splits at the bar into the action's name and its caption: "m_print|打印(&P)"
    // becomes the action m_print shown as 打印(&P).
    s.fileMenu = {"m_printer|页面设置(&S)", "m_print|打印(&P)", "m_prnview|打印预览(&V)", "-", "m_quit|退出(&X)"};
    s.lineCommands = true;
    // Menu actions and toolbar buttons are listed separately because EnableEditCommands switches
    // each by its own name. m_add is left out, so a new bill can still be started from a bill in a
    // closed month.
    s.editCommands = {"m_save",        "m_delete",        "m_insert",        "m_undo",
                      "Toolbar1.save", "Toolbar1.delete", "Toolbar1.insert", "Toolbar1.undo"};
    s.deleteIcon = vbQuestion;
    s.formKeys = true;
    return s;
}

// Only the empty shell is built here. No virtual of the bill is called, since the derived part
// does not exist yet; InitBill waits for Prepare. headEdits_ has to stay declared before
// headWatch_, which is handed it during construction.
BillFrame::BillFrame(const BillTraits& traits, const QString& formName, const QString& caption, QWidget* parent)
    : QDialog(parent), traits_(traits), number_([kind = traits.numberKind] { return NextBillCode(kind); }),
      headWatch_(new EditWatch(headEdits_, this))
{
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->addWidget(menuBar_);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar_);
    body_ = new QWidget(this);
    layout->addWidget(body_, 1);
    // The menus come first because they fill actions_, which buildToolbar passes on to the
    // buttons.
    buildMenus();
    buildToolbar();
    // The function id is copied from the global so that right checks in this window keep using the
    // function it was opened under, even if another one becomes current.
    funId_ = CurFunId;
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
}

// Closes the usage log entry for a window that was built but never went through Unload; unloaded_
// keeps the entry from being closed twice.
BillFrame::~BillFrame()
{
    if (!unloaded_)
        LogFunctionOut(logId_);
}

void BillFrame::buildMenus()
{
    auto menu = [this](const QString& name, const QString& caption) {
        QMenu* m = menuBar_->addMenu(caption);
        m->setObjectName(name);
        menus_.insert(name, m);
        return m;
    };
    auto entry = [this](QMenu* m, const QString& name, const QString& caption, std::function<void()> work) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        actions_.insert(name, a);
        connect(a, &QAction::triggered, this, [work] { RunBillCommand(work); });
        return a;
    };
    QMenu* file = menu(QStringLiteral("m_file"), QStringLiteral("文件(&F)"));
    for (const QString& item : traits_.fileMenu) {
        if (item == QLatin1String("-")) {
            file->addSeparator();
            continue;
        }
        const QString name = item.section(u'|', 0, 0);
        // Closing is the fallback: m_quit has no branch of its own, and a file menu name outside
        // the four below would close the window too.
        std::function<void()> work = [this] { close(); };
        if (name == QLatin1String("m_print"))
            work = [this] { PrintBill(); };
        else if (name == QLatin1String("m_prnview"))
            work = [this] { PreviewBill(); };
        else if (name == QLatin1String("m_printer") || name == QLatin1String("m_printset"))
            work = [this] { PageSetup(); };
        entry(file, name, item.section(u'|', 1), work);
    }

    QMenu* edit = menu(QStringLiteral("m_edit"), QStringLiteral("编辑(&E)"));
    entry(edit, QStringLiteral("m_save"), QStringLiteral("保存(&S)"), [this] { m_save_Click(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    entry(edit, QStringLiteral("m_add"), QStringLiteral("增加(&A)"), [this] { m_add_Click(); });
    entry(edit, QStringLiteral("m_delete"), QStringLiteral("删除(&D)"), [this] { m_delete_Click(); });
    if (traits_.lineCommands) {
        edit->addSeparator();
        entry(edit, QStringLiteral("m_insert"), QStringLiteral("增加分录(&I)"), [this] { m_insert_Click(); });
        entry(edit, QStringLiteral("m_undo"), QStringLiteral("删除分录(&U)"), [this] { m_undo_Click(); });
    }
    if (!traits_.postCommands.isEmpty())
        edit->addSeparator();
    for (const QString& item : traits_.postCommands) {
        const QString name = item.section(u'|', 0, 0);
        entry(edit, name, item.section(u'|', 1), [this, name] { PostCommand(name); });
    }

    QMenu* view = menu(QStringLiteral("m_que"), QStringLiteral("查看(&Q)"));
    entry(view, QStringLiteral("numfind"), QStringLiteral("查询(&F)"), [this] { numfind_Click(); });
    const QString steps[] = {StepFirst, StepPrevious, StepNext, StepLast};
    const char* names[] = {"m_first", "m_previous", "m_next", "m_last"};
    const char* captions[] = {"第一张", "上一张", "下一张", "最后一张"};
    // The direction is captured by value, as the steps array is gone by the time the action fires.
    for (int i = 0; i < 4; ++i)
        entry(view, QString::fromLatin1(names[i]), QString::fromUtf8(captions[i]), [this, s = steps[i]] { Step(s); });

    QMenu* help = menu(QStringLiteral("m_help"), QStringLiteral("帮助(&H)"));
    entry(help, QStringLiteral("m_content"), QStringLiteral("目录(&C)"), [] { HelpShowContents(); })->setVisible(false);
    entry(help, QStringLiteral("m_search"), QStringLiteral("搜索(&S)"), [] { HelpShowContents(); })->setVisible(false);
    entry(help, QStringLiteral("m_about"), QStringLiteral("关于(&A)"),
          [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });
}

void BillFrame::buildToolbar()
{
    QList<BillToolButton> buttons = {
        {"打印", "print", "打印"}, {"预览", "prnview", "预览"}, {"保存", "save", "保存"}, {"增加", "add", "增加"},
        {"删除", "delete", "删除"}, {nullptr, "m2", nullptr},   {"查询", "查询", "查询"}, {"首张", "first", "第一张"},
        {"上张", "prior", "上一张"}, {"下张", "next", "下一张"}, {"末张", "last", "最后一张"}, {nullptr, "m3", nullptr},
    };
    // These buttons depend on the same trait as the menu entries m_insert and m_undo, so they
    // appear only where there is an action for them to trigger.
    if (traits_.lineCommands)
        buttons << BillToolButton{"增行", "insert", "插入分录"} << BillToolButton{"删行", "undo", "删除分录"}
                << BillToolButton{nullptr, "m4", nullptr};
    buttons << BillToolButton{"帮助", "help", "帮助主题"} << BillToolButton{"退出", "exit", "退出"};
    AddBillToolButtons(toolbar_, buttons, actions_, [this](const QString& key) { toolbarClick(key); });
}

// Translates a button key into the name of a menu action and triggers that: "prior" leads to
// m_previous. A key without an action, such as "insert" on a bill without line commands, does
// nothing.
void BillFrame::toolbarClick(const QString& key)
{
    static const QHash<QString, QString> commands = {
        {"print", "m_print"},   {"prnview", "m_prnview"}, {"save", "m_save"},   {"add", "m_add"},
        {"delete", "m_delete"}, {"查询", "numfind"},       {"first", "m_first"}, {"prior", "m_previous"},
        {"next", "m_next"},     {"last", "m_last"},        {"insert", "m_insert"}, {"undo", "m_undo"},
    };
    if (key == QLatin1String("help"))
        HelpShowContents();
    else if (key == QLatin1String("exit"))
        close();
    else if (QAction* a = actions_.value(commands.value(key)))
        a->trigger();
}

void BillFrame::StartWindow(bool IfCall, const QString& BCode)
{
    Prepare(IfCall, BCode);
    ShowModal(this);
    Unload();
}

// The number box must have been handed over by the time InitBill returns, because both branches
// below use it.
void BillFrame::Prepare(bool IfCall, const QString& BCode)
{
    InitBill();
    openTemplate();
    if (IfCall) {
        // Set before the load, since LoadBill takes readOnlyView_ into account when it decides the
        // lock.
        setReadOnlyView();
        curCode_ = BCode;
        LoadBill();
    } else {
        number_.Propose(numberBox_);
        isNew_ = true;
        NewBillOpened();
        EnableEditCommands(true);
        // Filling in the offered bill fires the text signals that set the flag, so it is cleared
        // last; otherwise closing an untouched bill would ask to save.
        changed_ = false;
    }
    // Tests isNew_ rather than IfCall: when the requested bill is not stored, LoadBill has started
    // a new one, whose number stays open.
    numberBox_->setReadOnly(!isNew_);
    LockIfReadOnly(this, funId_);
    if (ReadOnlyForm) {
        // Remembered because every later load or new bill works out the lock again and would
        // otherwise open the fields to this user.
        readOnlyUser_ = true;
        locked_ = true;
    }
}

void BillFrame::Unload()
{
    if (unloaded_)
        return;
    // Set before the work, so that a second call and the destructor both find the log entry
    // already dealt with.
    unloaded_ = true;
    if (CellWorkbook* book = template_.Book()) {
        // Runs before the save so that the file receives the reset template and not the figures of
        // the last bill printed.
        ResetTemplate(*book);
        // A template the user may not write (a read-only program folder) keeps its old
        // layout; the bill has been saved or dropped already, so nothing is lost.
        try {
            book->Save(template_.Path());
        } catch (const DbError&) {
        }
        template_.Redraw();
    }
    template_.Release();
    LogFunctionOut(logId_);
}

void BillFrame::setReadOnlyView()
{
    readOnlyView_ = true;
    HideForReadOnlyView(actions_, menus_.value(QStringLiteral("m_edit")), menus_.value(QStringLiteral("m_que")));
    setLocked(true);
}

void BillFrame::setLocked(bool lock)
{
    // Only real changes reach the controls: unlocking what was never locked would open
    // the read-only boxes of the design.
    if (lock == locked_)
        return;
    LockControls(this, lock);
    locked_ = lock;
}

bool BillFrame::MayWrite()
{
    return HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true);
}

// Text boxes report every change of their text, including those the program makes, so code that
// fills them has to clear changed_ afterwards. A combo box reports through activated, which Qt
// sends only for a user's choice. Controls of other types are passed over silently and must call
// MarkChanged() themselves.
void BillFrame::WatchChanges(const QList<std::pair<QWidget*, QString>>& fieldsByColumn)
{
    for (const auto& [w, column] : fieldsByColumn) {
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            connect(box, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
            headWatch_->watch(box, column);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            connect(combo, &QComboBox::activated, this, [this] { MarkChanged(); });
            headWatch_->watch(combo, column);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            connect(text, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
            headWatch_->watch(text, column);
        }
    }
}

// The text is the window title at the moment of the call and does not follow later changes. An
// empty family keeps the label's own font.
QLabel* BillFrame::AddTitle(const QString& family, double points, int left, int top, int width)
{
    auto* title = new QLabel(windowTitle(), body_);
    NameControl(title, QStringLiteral("lblTitle"));
    QFont font = title->font();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSizeF(points);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    PlaceTwips(title, left, top, width, 480);
    return title;
}

QLabel* BillFrame::AddCaption(const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, body_);
    // The caption starts 45 twips lower and is 255 high, so it ends level with a box of 300: at
    // top 600 both end at 900.
    PlaceTwips(l, left, top + 45, width, 255);
    return l;
}

QLineEdit* BillFrame::AddPersonBox(const QString& name, int left, int top, int width)
{
    auto* b = new QLineEdit(body_);
    PlaceControl(b, body_, name, left, top, width, 300);
    LimitTyping(b, 20, LimitUnit::Bytes);
    return b;
}

QLineEdit* BillFrame::AddNumberBox(int left, int top, int width)
{
    auto* b = new QLineEdit(body_);
    PlaceControl(b, body_, QStringLiteral("TxtYno"), left, top, width, 300);
    // Returning 0 swallows the key. Enter is therefore replaced by a Tab and does not also reach
    // the dialog.
    new KeyPressFilter(b, [](int key) {
        if (key == '\'' || key == '"')
            return 0;
        if (key == vbKeyReturn) {
            SendTab();
            return 0;
        }
        return key;
    });
    setNumberBox(b);
    return b;
}

void BillFrame::SetUpSumGrid(FlexGrid* sum, const QString& label)
{
    sum->setRows(1);
    sum->setCols(2);
    sum->setFixedRows(0);
    sum->setFixedCols(1);
    sum->setTextMatrix(0, 0, label);
    sum->setEditable(false);
    sum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sum->setRowHeight(0, Px(330) - 2);
}

// Hidden columns count as zero. With columns of 30, 100, 80 and 90 pixels, labelCols 2 and a label
// needing 47, the label cell is 130 wide and the total 170. With the 100 column hidden the label
// takes 47 and the total 153. Widths are read once, so call it again after the grid's columns
// change.
void BillFrame::SizeSumGrid(FlexGrid* sum, const FlexGrid* grid, int labelCols)
{
    const auto widthOf = [grid](int first, int last) {
        int width = 0;
        for (int col = first; col < last; ++col)
            width += grid->ColHidden(col) ? 0 : grid->columnWidth(col);
        return width;
    };
    const int margin = sum->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sum) + 1;
    const int label = std::max(widthOf(0, labelCols),
                               sum->fontMetrics().horizontalAdvance(sum->TextMatrix(0, 0)) + 2 * margin + 1);
    sum->resize(grid->width(), sum->height());
    sum->setColumnWidth(0, label);
    // Stops at zero when the label alone is wider than all the grid's columns.
    sum->setColumnWidth(1, std::max(0, widthOf(0, grid->columnCount()) - label));
}

bool BillFrame::Refuse(const QString& text, const QString& title, QWidget* focus)
{
    MsgBox(text, vbOKOnly + vbExclamation, title);
    if (focus)
        focus->setFocus();
    return false;
}

// The group spans 1320 twips from left: 附件 from 0 to 420, the box from 480 to 1020, 张 from 1080.
QLineEdit* BillFrame::AddAttachmentBox(int left, int top)
{
    auto* before = new QLabel(QStringLiteral("附件"), body_);
    PlaceTwips(before, left, top + 45, 420, 255);
    auto* box = new QLineEdit(body_);
    PlaceControl(box, body_, QStringLiteral("TxtAtt"), left + 480, top, 540, 300);
    LimitTyping(box, 4);
    InstallActiveNumKeyPress(box);
    auto* after = new QLabel(QStringLiteral("张"), body_);
    PlaceTwips(after, left + 1080, top + 45, 240, 255);
    return box;
}

// Names without an action are skipped, so one list can serve bills with and without line commands.
void BillFrame::EnableEditCommands(bool enable)
{
    for (const QString& name : traits_.editCommands)
        if (QAction* a = actions_.value(name))
            a->setEnabled(enable);
}

// The fields are cleared before the number is proposed, so clearing cannot wipe it. An empty
// curCode_ makes 上张 go to the last bill, and an empty stamp makes the guard treat the bill as new.
void BillFrame::startNewBill()
{
    ClearBill();
    number_.Propose(numberBox_);
    curCode_.clear();
    shownStamp_.clear();
    isNew_ = true;
    // Drops a closed month's lock left by the previous bill, but keeps that of a read-only user or
    // view.
    setLocked(readOnlyUser_ || readOnlyView_);
    EnableEditCommands(true);
    numberBox_->setReadOnly(false);
    NewBillStarted();
    // Last, because ClearBill and NewBillStarted may set fields, which counts as a change.
    changed_ = false;
    headEdits_.clear();
}

void BillFrame::m_add_Click()
{
    if (!MayWrite() || !MayAdd() || !AskSaveChanges())
        return;
    try {
        startNewBill();
    } catch (const DbError& e) {
        MsgBox(e.description(), vbOKOnly, QString());
        return;
    }
    // Reached only through the add command; the new bills of continuous entry and of a failed load
    // do not call it.
    BillAdded();
}

// ReadBill has to hand over the stamp through setShownStamp(), as nothing here sets it; without
// that, saves and deletes would be guarded by the previous bill's stamp.
void BillFrame::LoadBill()
{
    if (curCode_.isEmpty() || !ReadBill(curCode_)) {
        changed_ = false;
        startNewBill();
        return;
    }
    QString date = LockDate();
    // A closed month locks the fields and turns off the edit commands. An empty date locks
    // nothing; it turns off the commands only where tellEmptyDate is set. Frozen() does both,
    // whatever the date.
    bool closed = false;
    bool commands = true;
    if (date.isEmpty()) {
        if (traits_.tellEmptyDate) {
            MsgBox(QStringLiteral("日期不能为空！"), vbOKOnly + vbExclamation, Notice);
            commands = false;
        }
    } else {
        closed = IsFixClosedAt(date);
        commands = !closed;
    }
    const bool frozen = Frozen();
    setLocked(closed || frozen || readOnlyUser_ || readOnlyView_);
    EnableEditCommands(commands && !frozen);
    changed_ = false;
    headEdits_.clear();
    isNew_ = false;
    // Follows setLocked, whose unlocking can open read-only boxes. The number of a stored bill
    // must not be edited, since deleting takes the bill's code from this box.
    numberBox_->setReadOnly(true);
    BillShown(closed);
}

void BillFrame::MoveToBill(const QString& direction)
{
    curCode_ = StepBill(traits_.tables, direction, curCode_, where_);
}

// When no bill lies that way the number stays the same and the current bill is simply read again,
// which also drops edits the user chose not to save.
void BillFrame::Step(const QString& direction)
{
    if (!AskSaveChanges())
        return;
    MoveToBill(direction);
    LoadBill();
}

void BillFrame::numfind_Click()
{
    const auto filter = FormRegistry::FilterOf(traits_.filterForm);
    QString where;
    if (!filter || !filter(where))
        return;
    // Kept for all later stepping until another search replaces it; a cancelled dialog leaves the
    // old condition in force.
    where_ = where;
    Step(StepFirst);
}

bool BillFrame::AskSaveChanges()
{
    // Ends a cell edit still in progress, so that its value counts in changed_.
    FinishEditing();
    if (!changed_)
        return true;
    switch (MsgBox(QStringLiteral("数据已更改，是否保存！"), vbYesNoCancel + vbExclamation, Notice)) {
    case vbYes:
        // A refused or failed save answers false and thereby also stops the step, add or close
        // that asked.
        return SaveBill();
    case vbNo:
        return true;
    default:
        return false;
    }
}

// True means that something was written: an unchanged bill answers false as well.
bool BillFrame::SaveBill()
{
    FinishEditing();
    if (!MayWrite() || !changed_)
        return false;
    const bool wasNew = isNew_;
    if (!StoreBill(isNew_))
        return false;
    // Takes over the stamp of the rows just written; with the old one, the next save would mistake
    // this save for another user's change.
    shownStamp_ = savedStamp_;
    // Read from the box, because a new bill's number may have been renewed during the save.
    curCode_ = numberBox_->text().trimmed();
    changed_ = false;
    if (ContinuousAdd != 0 && wasNew) {
        startNewBill();
    } else {
        isNew_ = false;
        numberBox_->setReadOnly(true);
        BillSaved();
    }
    return true;
}

bool BillFrame::StoreBill(bool isNew)
{
    if (!FilePeriodHolds())
        return false;
    // Done before the checks, so that CheckBill sees the number that will be written.
    if (isNew)
        number_.Renew(numberBox_);
    if (!CheckBill(isNew))
        return false;
    // The stamp is read within the same write as the bill, so no other user's change can fall
    // between them. It waits in savedStamp_ until SaveBill knows that the write succeeded.
    if (!WriteShownBill([&] { savedStamp_ = ReadBillStamp(traits_.tables, WriteBill(isNew).trimmed()); },
                        ShowSaveError, [this] { LoadBill(); }))
        return false;
    BillStored();
    // Cleared after BillStored, which may still set head fields from the stored bill.
    headEdits_.clear();
    return true;
}

void BillFrame::RequireOpenDate(QString date, const QString& refusal)
{
    if (IsFixClosedAt(date))
        throw WriteRefusal{refusal, Notice};
}

void BillFrame::m_delete_Click()
{
    // By default MayDelete(false) refuses a new bill, which has nothing stored to delete.
    if (!MayWrite() || !MayDelete(false))
        return;
    if (MsgBox(QStringLiteral("确定要删除当前单据吗？"), vbOKCancel + traits_.deleteIcon, Notice) != vbOK)
        return;
    if (!MayDelete(true))
        return;
    const WriteResult deleted = WriteBooks(
        [&] { DeleteBill(traits_.tables, numberBox_->text().trimmed(), shownStamp_); },
        [](const DbError& e) {
            MsgBox(QStringLiteral("在保存数据时出现错误！") + QString::number(e.number()) + e.description(),
                   vbOKOnly + vbExclamation, QStringLiteral("错误提示"));
        });
    if (deleted == WriteResult::Changed) {
        changed_ = false;
        // If the other user deleted the bill, the load finds nothing and starts a new one.
        LoadBill();   // what the other user left
        return;
    }
    if (!Written(deleted))
        return;
    // The deleted bill's edits are gone with it: the step does not offer to save them.
    changed_ = false;
    // curCode_ still holds the deleted number, and stepping looks for the nearest one after it.
    // With bills 1, 2 and 3, deleting 2 shows 3. Deleting 3 finds no later bill, so the load fails
    // and a new bill starts; with deleteFallsBack, 上张 from no bill then shows 2.
    Step(StepNext);
    if (traits_.deleteFallsBack && isNew_)
        Step(StepPrevious);
}

void BillFrame::m_insert_Click()
{
    if (MayWrite())
        InsertLine();
}

void BillFrame::m_undo_Click()
{
    if (MayWrite())
        DeleteLine();
}

void BillFrame::openTemplate()
{
    template_.Open(traits_.templateFile);
    if (CellWorkbook* book = template_.Book())
        TemplateOpened(*book);
}

// The cell being typed in is finished first, so the printout has its value. Without an open
// workbook nothing is filled.
void BillFrame::FillPrintTemplate()
{
    FinishEditing();
    if (CellWorkbook* book = template_.Book())
        FillTemplate(*book);
}

void BillFrame::PrintBill() { template_.Print([this] { FillPrintTemplate(); }); }

void BillFrame::PreviewBill() { template_.Preview([this] { FillPrintTemplate(); }); }

void BillFrame::PageSetup() { template_.PageSetup(); }

void BillFrame::closeEvent(QCloseEvent* event)
{
    // Starts as false, so the window stays open unless the question was answered in full.
    bool leave = false;
    RunBillCommand([&] { leave = AskSaveChanges(); });
    if (!leave) {
        event->ignore();
        return;
    }
    event->accept();
    // Calls done() directly: reject() is overridden to call close(), which would lead back here.
    QDialog::done(QDialog::Rejected);
}

void BillFrame::reject()
{
    close();   // Esc closes as the frame's close does, asking about changes
}

void BillFrame::keyPressEvent(QKeyEvent* event)
{
    if (traits_.formKeys && EnterMovesOn(this, event, nullptr))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;   // no default button to press
    // Esc goes through here to QDialog, which calls reject() and so reaches the question in
    // closeEvent.
    QDialog::keyPressEvent(event);
}

}  // namespace zcgl
