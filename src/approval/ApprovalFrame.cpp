/*
 * Runs the common window of an approval bill: it shows one stored or new bill, checks and saves
 * it, deletes it, steps through the list, sends or receives it, and prints it through a workbook
 * template. What differs between bills comes from kind_ and the hooks of the derived windows.
 * Prepare sets up the grids, opens the template and then shows a bill or starts a new one.
 * ShowBpBill records what was read in shown_ and shownStamp_, and writeBill uses both to write
 * back untouched values and to detect rows changed by others. List holds the position, and
 * BillChanged decides whether AskSaveBp asks.
 */
#include "approval/ApprovalFrame.h"

#include <algorithm>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QDir>
#include <QToolBar>
#include <QVBoxLayout>

#include "approval/ApprovalPrint.h"
#include "common/AssetSettings.h"
#include "common/BillNumbers.h"
#include "common/BillWindowKit.h"
#include "common/BooksWrite.h"
#include "common/ChineseMoney.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/GridRoutines.h"
#include "common/InputFilters.h"
#include "common/Lookups.h"
#include "common/SqlText.h"
#include "common/Periods.h"
#include "platform/AmountEntry.h"
#include "platform/CellView.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/EditModel.h"
#include "platform/FlexGrid.h"
#include "platform/KeyFold.h"
#include "platform/KeyPressFilter.h"
#include "platform/Money.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbConvert.h"
#include "exchange/ClsSendGet.h"
#include "print/PrnEngine.h"
#include "print/frmCell.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

// A template width in pixels is multiplied by this to get grid twips: at 15, a 100 pixel column
// becomes 1500 twips. BpWidthsFromCell and BpWidthsToCell must use the same ratio, or the widths
// would drift with each opening and closing.
double ApprovalFrame::TwipsPerPixel = 15;

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString ErrorTitle = QStringLiteral("错误提示");
constexpr int FirstRow = 2;      // the detail grid's first data row
constexpr int NewRows = 8;       // heading rows and six empty lines
constexpr int MaxLineNo = 32767;

// Turns a failed save into the text shown to the user. Number 3421 is also thrown by writeBill
// itself, for a number over the limit or a line number over MaxLineNo, so both arrive here as the
// too-large message. Other errors show their number and description.
QString saveErrorText(const DbError& e)
{
    if (IsDuplicateKey(e))
        return QStringLiteral("该单据号已存在！");
    if (e.number() == 3421)
        return QStringLiteral("数据转换错误！请仔细检查是否有过大的数据。");
    return QStringLiteral("在保存数据时出现错误！") + QString::number(e.number()) + e.description();
}

// A writable place for a template whose own folder cannot be written.
QString writableCopyOf(const QString& file)
{
    return UserTemplateFolder() + u'/' + file;
}

}  // namespace

// The derived window adds its own fields and grids; Prepare needs them to exist. The number source
// is given a lambda, so the next bill number is fetched when a number is asked for and not while
// the window is built.
ApprovalFrame::ApprovalFrame(const ApprovalKind& kind, const QString& formName, const QString& caption,
                             QWidget* parent)
    : QDialog(parent), kind_(kind), number_([this] { return NextBillCode(kind_.tables.numberKind); })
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
    body_->setObjectName(QStringLiteral("Shape1"));
    body_->setFixedSize(Px(11865), Px(kind.windowHeight));
    layout->addWidget(body_, 1);
    buildMenus();
    buildToolbar();
    lblTitle = new QLabel(caption, body_);
    NameControl(lblTitle, QStringLiteral("lblTitle"));
    QFont font = lblTitle->font();
    font.setPointSizeF(15.75);
    font.setBold(true);
    lblTitle->setFont(font);
    lblTitle->setAlignment(Qt::AlignCenter);
    PlaceTwips(lblTitle, 240, 60, 11385, 480);
    // The function id is copied from the global at construction, because later rights checks must
    // ask about this window even when another function has since become the current one. The log
    // id is kept for the matching LogFunctionOut.
    funId_ = CurFunId;
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
}

ApprovalFrame::~ApprovalFrame()
{
    // Unload writes the same log entry, so the flag keeps a window that was unloaded properly from
    // being logged out twice. A window destroyed without Unload still gets its closing entry here.
    if (!unloaded_)
        LogFunctionOut(logId_);
}

// Registers a menu command under its name in actions_, where the toolbar, EnableBpRows and the
// read-only view look it up. The work runs inside RunBillCommand, so a command added some other
// way would miss whatever that wrapper does for the rest.
void ApprovalFrame::AddAction(QMenu* menu, const QString& name, const QString& caption,
                              const std::function<void()>& work)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    actions_.insert(name, a);
    connect(a, &QAction::triggered, this, [work] { RunBillCommand(work); });
}

void ApprovalFrame::buildMenus()
{
    auto menu = [this](const QString& name, const QString& caption) {
        QMenu* m = menuBar_->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        menus_.insert(name, m);
        return m;
    };
    QMenu* file = menu(QStringLiteral("m_file"), QStringLiteral("文件(&F)"));
    AddAction(file, QStringLiteral("m_print"), QStringLiteral("打印"), [this] { m_print_Click(); });
    AddAction(file, QStringLiteral("m_printer"), QStringLiteral("打印设置"), [this] { m_printer_Click(); });
    AddAction(file, QStringLiteral("m_prnview"), QStringLiteral("打印预览"), [this] { m_prnview_Click(); });
    AddAction(file, kind_.sendMenu, QStringLiteral("发送单据(&S)"), [this] { SendOrReceive(true); });
    AddAction(file, QStringLiteral("numRevice"), QStringLiteral("接收单据(&R)"), [this] { SendOrReceive(false); });
    AddAction(file, QStringLiteral("m_quit"), QStringLiteral("退出(&X)"), [this] { close(); });
    // A summarising unit only receives approval bills, every other unit only sends them.
    actions_.value(kind_.sendMenu)->setVisible(!OwnIsTraUnit);
    actions_.value(QStringLiteral("numRevice"))->setVisible(OwnIsTraUnit);

    QMenu* edit = menu(QStringLiteral("m_edit"), QStringLiteral("编辑(&E)"));
    AddAction(edit, QStringLiteral("m_save"), QStringLiteral("保存(&S)"), [this] { m_save_Click(); });
    actions_.value(QStringLiteral("m_save"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    AddAction(edit, QStringLiteral("m_add"), QStringLiteral("增加(&A)"), [this] { m_add_Click(); });
    AddAction(edit, QStringLiteral("m_delete"), QStringLiteral("删除(&D)"), [this] { m_delete_Click(); });
    edit->addSeparator()->setObjectName(QStringLiteral("m1_03"));
    AddAction(edit, QStringLiteral("m_insert"), QStringLiteral("增加分录(&I)"), [this] { m_insert_Click(); });
    AddAction(edit, QStringLiteral("m_undo"), QStringLiteral("删除分录(&U)"), [this] { m_undo_Click(); });

    QMenu* view = menu(QStringLiteral("m_que"), QStringLiteral("查看(&Q)"));
    AddAction(view, QStringLiteral("numfind"), QStringLiteral("查询(&F)"), [this] { numfind_Click(); });
    AddAction(view, QStringLiteral("m_first"), QStringLiteral("第一张"), [this] { Step(BpFirst); });
    AddAction(view, QStringLiteral("m_previous"), QStringLiteral("上一张"), [this] { Step(BpPrevious); });
    AddAction(view, QStringLiteral("m_next"), QStringLiteral("下一张"), [this] { Step(BpNext); });
    AddAction(view, QStringLiteral("m_last"), QStringLiteral("最后一张"), [this] { Step(BpLast); });

    QMenu* help = menu(QStringLiteral("m_help"), QStringLiteral("帮助(&H)"));
    AddAction(help, QStringLiteral("m_content"), QStringLiteral("目录(&C)"), [] { HelpShowContents(); });
    AddAction(help, QStringLiteral("m_search"), QStringLiteral("搜索(&S)"), [] { HelpShowContents(); });
    help->addSeparator()->setObjectName(QStringLiteral("m1_00"));
    AddAction(help, QStringLiteral("m_about"), QStringLiteral("关于(&A)"),
              [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });
}

// In this table a null caption marks a separator, and the second entry is the key that
// toolbarClick translates. A new button therefore needs an entry in the command table there as
// well.
void ApprovalFrame::buildToolbar()
{
    AddBillToolButtons(toolbar_,
                       {
                           {"打印", "print", "打印"},   {"预览", "prnview", "预览"},    {nullptr, "", nullptr},
                           {"保存", "save", "保存"},    {"增加", "add", "增加"},        {"删除", "delete", "删除"},
                           {nullptr, "m2", nullptr},    {"查询", "查询", "查询"},       {"首张", "first", "第一张"},
                           {"上张", "prior", "上一张"}, {"下张", "next", "下一张"},     {"末张", "last", "最后一张"},
                           {nullptr, "m3", nullptr},    {"增行", "insert", "插入分录"}, {"删行", "undo", "删除分录"},
                           {nullptr, "m4", nullptr},    {"帮助", "help", "帮助主题"},   {"退出", "exit", "退出"},
                       },
                       actions_, [this](const QString& key) { toolbarClick(key); });
}

void ApprovalFrame::toolbarClick(const QString& key)
{
    static const QHash<QString, QString> commands = {
        {"print", "m_print"},   {"prnview", "m_prnview"}, {"save", "m_save"},     {"add", "m_add"},
        {"delete", "m_delete"}, {"查询", "numfind"},       {"first", "m_first"},   {"prior", "m_previous"},
        {"next", "m_next"},     {"last", "m_last"},        {"insert", "m_insert"}, {"undo", "m_undo"},
        {"help", "m_content"},  {"exit", "m_quit"},
    };
    // Buttons trigger the menu action instead of calling the method, so both ways share one path
    // through RunBillCommand. An unknown key gives an empty name, finds no action and does
    // nothing.
    if (QAction* a = actions_.value(commands.value(key)))
        a->trigger();
}

// ---- fields

QLabel* ApprovalFrame::AddLabel(const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, body_);
    // A label is 45 twips lower than the box beside it and 255 high, so both end at the same line:
    // 45 + 255 = 300, the height of the boxes.
    PlaceTwips(l, left, top + 45, width, 255);
    return l;
}

// The name carries meaning: it is three characters of prefix followed by the head column, and
// ShowBpBill and shownHeadValues get the column with mid(3). A box must also be listed in
// kind_.opinionBoxes to be loaded and saved. The limit of 20 counts bytes, so a Chinese character
// uses up more than one.
QLineEdit* ApprovalFrame::AddOpinionBox(const QString& name, int left, int top, int width)
{
    auto* b = new QLineEdit(body_);
    PlaceControl(b, body_, name, left, top, width, 300);
    LimitTyping(b, 20, LimitUnit::Bytes);
    connect(b, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    return b;
}

// As with the opinion boxes, the name minus its first three characters is the head column. The
// kind's dates list must name the box, and the box must exist before a bill is shown, since it is
// looked up by name without a null test.
DateW* ApprovalFrame::AddDateBox(const QString& name, int left, int top, int width)
{
    auto* d = new DateW(body_);
    PlaceControl(d, body_, name, left, top, width, 300);
    connect(d, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    return d;
}

void ApprovalFrame::AddAttachmentAndNumber(int attLeft, int numberLeft, int top)
{
    AddLabel(QStringLiteral("附件"), attLeft, top, 420);
    TxtAtt = new QLineEdit(body_);
    PlaceControl(TxtAtt, body_, QStringLiteral("TxtAtt"), attLeft + 480, top, 540, 300);
    LimitTyping(TxtAtt, 4);
    InstallActiveNumKeyPress(TxtAtt);
    connect(TxtAtt, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    AddLabel(QStringLiteral("张"), attLeft + 1080, top, 240);

    AddLabel(QStringLiteral("编   号："), numberLeft, top, 900);
    TxtYno = new QLineEdit(body_);
    PlaceControl(TxtYno, body_, QStringLiteral("TxtYno"), numberLeft + 900, top, 1800, 300);
    // Returning 0 drops the key, which keeps both kinds of quote out of the bill number. Return
    // goes to the class cell of the first line. This box is not connected to MarkChanged, so a
    // proposed or typed number alone does not make the bill count as changed.
    new KeyPressFilter(TxtYno, [this](int key) {
        if (key == '\'' || key == '"')
            return 0;
        if (key == vbKeyReturn) {
            VfgSJ->setFocus();
            VfgSJ->setCurrentCell(FirstRow, 0);
            return 0;
        }
        return key;
    });
}

void ApprovalFrame::AddGrids(int top, int gridHeight)
{
    VfgBh = new FlexGrid(body_);
    NameControl(VfgBh, QStringLiteral("VfgBh"));
    VfgBh->setVisible(false);
    VfgBh->setFixedRows(0);
    VfgBh->setFixedCols(0);
    VfgBh->setRows(0);
    // One column for each unit code and a last one for the bill number: two unit keys give three
    // columns. syncList fills them in that order.
    VfgBh->setCols(int(kind_.tables.unitKeys.size()) + 1);

    VfgSJ = new FlexGrid(body_);
    PlaceControl(VfgSJ, body_, QStringLiteral("VfgSJ"), 240, top, 11385, gridHeight);
    VfgSum = new FlexGrid(body_);
    const int sumRows = int(kind_.totalCaptions.size());
    // The totals grid sits directly under the detail grid, with 300 twips a row and 30 for the
    // frame: three captions give 930 twips.
    PlaceControl(VfgSum, body_, QStringLiteral("VfgSum"), 240, top + gridHeight, 11385, 300 * sumRows + 30);
    connect(VfgSJ, &FlexGrid::CellChanged, this, [this](int row, int col) { cellChanged(row, col); });
    connect(VfgSJ, &FlexGrid::AfterUserResize, this, [this] { SetBpSumGrid(); });
    VfgSJ->setBeforeEdit([this](int row, int col, bool& cancel) { beforeEdit(row, col, cancel); });
    // Tracks which stored line a grid row came from and which of its cells the user edited;
    // writeBill depends on both. It takes the line columns in grid order, so kind_.columns and
    // tables.lineColumns must run parallel.
    lines_ = new GridLines(VfgSJ, kind_.tables.lineColumns, this);
    connect(lines_, &GridLines::cellEdited, this, [this](int row, int col) { afterEdit(row, col); });
    VfgSJ->setKeyPressEdit([this](int, int col, int& key) {
        const ApprovalColumn& c = kind_.columns.value(col);
        // Only number columns with a display format are filtered while typing. Twelve whole digits
        // agree with the check in writeBill, which refuses values from 10^12 upwards.
        if (!c.number || VfgSJ->ColFormat(col).isEmpty())
            return;
        int integers = 12;
        int decimals = 2;
        key = NumTextKeyPress(VfgSJ->EditText(), key, integers, decimals, VfgSJ->EditSelStart(), VfgSJ->ColFormat(col));
    });
    // Only the reason (row 2 of a three-row totals grid) takes typing.
    VfgSum->setBeforeEdit([this](int row, int col, bool& cancel) {
        cancel = !(row == 2 && col == 1);
        VfgSum->setEditMaxLength(40);
    });
    // The captions stay in sight under the class column while the reason is typed.
    connect(VfgSum->horizontalScrollBar(), &QScrollBar::valueChanged, VfgSum,
            [this](int value) {
                if (value != 0)
                    VfgSum->horizontalScrollBar()->setValue(0);
            });
    VfgSum->setAfterEdit([this](int, int) {
        if (!Tagged(VfgSum))
            MarkChanged();
    });
}

// ---- state helpers

bool ApprovalFrame::Tagged(const QWidget* w)
{
    // A non-empty Tag means the program itself is filling the grid. The change handlers test it,
    // so loading a bill or refreshing totals does not set BillChanged.
    return !w->property("Tag").toString().isEmpty();
}

// Code that can run inside another load remembers the old state and puts it back, as
// resetDetailRows and SumBpBill do. Clearing the tag outright there would end the protection of
// ShowBpBill halfway through its load.
void ApprovalFrame::SetTag(QWidget* w, bool loading)
{
    w->setProperty("Tag", loading ? QStringLiteral("Tmp") : QString());
}

void ApprovalFrame::MarkChanged()
{
    BillChanged = true;
}

// A summarising unit is also offered the units with IfTraUnit set; the others do not see them. The
// own unit is preselected, and if it is not among the entries findText gives -1 and nothing is
// selected.
void ApprovalFrame::LoadBillUnits(QComboBox* combo)
{
    const QString condition = OwnIsTraUnit ? QStringLiteral("UnitLevel=0 and IfOther =0")
                                           : QStringLiteral("UnitLevel=0 and IfTraUnit =0 and IfOther =0");
    FillNameCombo(QString(), combo, QStringLiteral("UnitCode"), QStringLiteral("Unitname"), QStringLiteral("UnitInfo"),
                  condition, true, false);
    combo->setCurrentIndex(combo->findText(OwnUnitName.trimmed()));
}

void ApprovalFrame::ShowBillUnit(QComboBox* combo, const QString& code)
{
    const QString name = UnitNameOf(code);
    // An unknown code has no name, and searching for an empty text could hit a blank entry, so
    // that case clears the selection directly.
    combo->setCurrentIndex(name.isEmpty() ? -1 : combo->findText(name));
}

bool ApprovalFrame::BillUnitChosen(QComboBox* combo)
{
    if (!combo->currentText().trimmed().isEmpty())
        return true;
    MsgBox(QStringLiteral("请选择单位"), vbOKOnly + vbExclamation, ErrorTitle);
    combo->setFocus();
    return false;
}

bool ApprovalFrame::MayWrite()
{
    return HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true);
}

// A read-only user or a read-only view overrides a request to unlock, so callers can pass just the
// state of the period. The controls are touched only when the state really changes, which makes
// locked_ the record that m_insert_Click and m_undo_Click trust.
void ApprovalFrame::setLocked(bool lock)
{
    lock = lock || readOnlyUser_ || readOnlyView_;
    if (lock == locked_)
        return;
    LockControls(this, lock);
    locked_ = lock;
}

// Switches the commands that delete a bill or change its number of lines, in the menu and on the
// toolbar. Saving is not among them, so a bill without its deciding date can still be given one.
// Names not found in actions_ are skipped.
void ApprovalFrame::EnableBpRows(bool enabled)
{
    for (const char* name : {"m_delete", "m_insert", "m_undo", "Toolbar1.delete", "Toolbar1.insert", "Toolbar1.undo"})
        if (QAction* a = actions_.value(QString::fromLatin1(name)))
            a->setEnabled(enabled);
}

// Copies List into the hidden grid VfgBh. List is the master and nothing is read back from the
// grid here, so a change to List has to be followed by this call for the two to agree.
void ApprovalFrame::syncList()
{
    const int cols = VfgBh->Cols();
    VfgBh->setRows(int(List.rows.size()));
    for (int r = 0; r < List.rows.size(); ++r) {
        const ApprovalKey& k = List.rows[r];
        for (int c = 0; c < cols - 1; ++c)
            VfgBh->setTextMatrix(r, c, k.units.value(c));
        VfgBh->setTextMatrix(r, cols - 1, k.code);
    }
    if (List.current())
        VfgBh->setCurrentCell(List.row, 0);
}

QString ApprovalFrame::numberFormat(const QString& kind) const
{
    if (kind == QLatin1String("qty"))
        return QtyFormat;
    if (kind == QLatin1String("price"))
        return PriceFormat;
    return QStringLiteral("###,##0.00");
}

// Gives the print template the text of a field by its name. A name starting with # means a row of
// the totals grid: its first four characters are skipped and the rest is the row number, so a 1
// after them reads row 1. Other names are looked up among the child widgets, and an unknown one
// prints as empty.
QString ApprovalFrame::FieldText(const QString& field) const
{
    if (field.startsWith(u'#'))
        return VfgSum->TextMatrix(field.mid(4).toInt(), 1);
    QWidget* w = findChild<QWidget*>(field);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    // DateW is itself a QLineEdit, so it must be tested before the plain box below; otherwise the
    // raw text with its mask would be returned instead of the date.
    if (auto* date = qobject_cast<DateW*>(w))
        return date->dateText();
    if (auto* box = qobject_cast<QLineEdit*>(w))
        return box->text();
    return QString();
}

// ---- opening and closing

void ApprovalFrame::Prepare(bool IfCall, const QString& BCode, const QStringList& unitCodes)
{
    // The order matters: the columns must exist before widths can be applied, and the template
    // must be open before BpWidthsFromCell reads from it. The first SumBpBill fills the totals of
    // the still empty grid.
    LoadUnits();
    SetBpGrid();
    openTemplate();
    BpWidthsFromCell();
    SumBpBill();
    if (IfCall) {
        // The view is made read-only before the bill is shown, so that when ShowBpBill unlocks a
        // bill of an open period, setLocked still keeps it locked. The list holds just the
        // requested bill.
        SetBpReadOnly();
        CurBillCode = BCode;
        List.rows = {ApprovalKey{unitCodes, BCode}};
        List.row = 0;
        syncList();
        ShowBpBill();
    } else {
        number_.Propose(TxtYno);
        IsNewBill = true;
        NewBillOpened();
        // Comes last, because the proposal and the hook of the derived window may fill fields that
        // report a change. A new bill nobody has touched must close without a question.
        BillChanged = false;
    }
    TxtYno->setReadOnly(!IsNewBill);
    LockIfReadOnly(this, funId_);
    // LockIfReadOnly has already locked the controls, so the flags only record that. With
    // readOnlyUser_ set, setLocked turns any later unlock into no change.
    if (ReadOnlyForm) {
        readOnlyUser_ = true;
        locked_ = true;
    }
}

// May be called more than once; the flag makes the second call do nothing. The widths are saved
// before the template is released, since SaveBpCellWidths still needs the open workbook.
void ApprovalFrame::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    SaveBpCellWidths();
    template_.Release();
    LogFunctionOut(logId_);
}

void ApprovalFrame::SetBpReadOnly()
{
    readOnlyView_ = true;
    HideForReadOnlyView(actions_, menus_.value(QStringLiteral("m_edit")), menus_.value(QStringLiteral("m_que")));
    VfgSJ->setEditable(false);
    VfgSum->setEditable(false);
    ReadOnlyView();
    setLocked(true);
}

// Tells the caller whether it may leave the current bill. True means nothing was changed, the
// changes were saved, or the user gave them up. False means the user cancelled, has no write
// right, or the save was refused, and the caller must then stay where it is.
bool ApprovalFrame::AskSaveBp()
{
    // Text still in an open cell editor is committed first. Without this the last entry would not
    // have set BillChanged yet and would be lost without a question.
    EndEditing();
    if (!BillChanged)
        return true;
    switch (MsgBox(QStringLiteral("数据已更改，是否保存！"), vbYesNoCancel + vbExclamation, Notice)) {
    case vbYes:
        return MayWrite() && SaveBpBill();
    case vbNo:
        return true;
    default:
        return false;
    }
}

void ApprovalFrame::EndEditing()
{
    VfgSJ->FinishEditing();
    VfgSum->FinishEditing();
}

void ApprovalFrame::closeEvent(QCloseEvent* event)
{
    // Starts as false, so a command that ends before the assignment leaves the window open with
    // its data.
    bool leave = false;
    RunBillCommand([&] { leave = AskSaveBp(); });
    if (!leave) {
        event->ignore();
        return;
    }
    event->accept();
    // The dialog is ended directly, because QDialog's own close handling calls reject, and reject
    // here leads back to close.
    QDialog::done(QDialog::Rejected);
}

// Escape reaches a dialog as reject, which would hide it at once. Going through close gives
// AskSaveBp its chance to ask about changes.
void ApprovalFrame::reject()
{
    close();
}

void ApprovalFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        event->accept();
        return;
    }
    // EnterMovesOn gets the first chance at the key; whatever it does not handle gets the normal
    // dialog treatment, including Escape.
    if (!EnterMovesOn(this, event, VfgSJ))
        QDialog::keyPressEvent(event);
}

// ---- grids

void ApprovalFrame::SetBpGrid()
{
    FlexGrid* g = VfgSJ;
    const int cols = int(kind_.columns.size());
    // Building the grid fires CellChanged for headings too. The tag keeps that from marking the
    // bill as changed or summing columns that are not complete yet.
    SetTag(g, true);
    g->setCols(cols);
    g->setFixedCols(0);
    g->setRows(2);
    g->setFixedRows(2);
    for (int c = 0; c < cols; ++c) {
        const ApprovalColumn& col = kind_.columns[c];
        g->setTextMatrix(0, c, col.title0);
        g->setTextMatrix(1, c, col.title1);
        g->setColWidth(c, col.width);
        g->setColAlignment(c, (col.leftAligned ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        if (col.number) {
            g->setColDataType(c, FlexGrid::flexDTDouble);
            g->setColFormat(c, numberFormat(col.format));
        }
    }
    // Equal heading cells merge: down both heading rows, or along the upper one.
    for (int c = 0; c < cols;) {
        int span = 1;
        while (c + span < cols && kind_.columns[c + span].title0 == kind_.columns[c].title0)
            ++span;
        if (kind_.columns[c].title0 == kind_.columns[c].title1)
            g->setSpan(0, c, 2, 1);
        else if (span > 1)
            g->setSpan(0, c, 1, span);
        c += kind_.columns[c].title0 == kind_.columns[c].title1 ? 1 : span;
    }
    g->setEditable(true);
    g->setEnterMovesNext(true);

    VfgSum->setCols(2);
    VfgSum->setRows(int(kind_.totalCaptions.size()));
    VfgSum->setFixedRows(0);
    VfgSum->setFixedCols(1);
    for (int r = 0; r < kind_.totalCaptions.size(); ++r) {
        VfgSum->setTextMatrix(r, 0, kind_.totalCaptions[r]);
        VfgSum->setRowHeight(r, Px(300));
    }
    VfgSum->horizontalHeader()->hide();
    VfgSum->verticalHeader()->hide();
    VfgSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VfgSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Typing is possible only if there is a third row, the one for the reason. With one or two
    // captions the grid holds nothing but computed totals.
    VfgSum->setEditable(kind_.totalCaptions.size() > 2);
    SetBpSumGrid();

    g->setRows(NewRows);
    SetTag(g, false);

    QString classes;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select code, name from fix_code where sub_id_flag = 0 order by code"));
    // Each entry keeps the code as the cell's value and shows code and name: code 01 named X
    // becomes "|#01;01 X". That is why TextMatrix of column 0 gives the bare code for the database
    // and TextDisplay the readable text for printing. Both values go in with one arg call, so a
    // percent sign in them is not taken for a placeholder.
    for (; !rs.Eof(); rs.MoveNext())
        classes += QStringLiteral("|#%1;%1 %2").arg(rs["code"].toString(), rs["name"].toString());
    g->setColComboList(0, classes);
}

// Keeps the totals grid in line with the detail grid: its caption column copies the width of
// column 0, and its text column takes all the others together. Widths of 100, 60, 80 and 40 give
// 100 and 180. It must run after anything that changes a detail column's width.
void ApprovalFrame::SetBpSumGrid()
{
    // The captions sit under the class column, which is made wide enough to show them whole.
    int captions = 0;
    for (const QString& c : kind_.totalCaptions)
        captions = std::max(captions, VfgSum->TextFitWidth(c));
    if (VfgSJ->columnWidth(0) < captions)
        VfgSJ->setColumnWidth(0, captions);
    VfgSum->resize(VfgSJ->width(), VfgSum->height());
    VfgSum->setColumnWidth(0, VfgSJ->columnWidth(0));
    int rest = 0;
    for (int c = 1; c < VfgSJ->Cols(); ++c)
        rest += VfgSJ->columnWidth(c);
    VfgSum->setColumnWidth(1, rest);
}

void ApprovalFrame::resetDetailRows()
{
    const bool tagged = Tagged(VfgSJ);
    SetTag(VfgSJ, true);
    // Shrinking to the heading rows first throws the old lines away. Setting NewRows directly
    // would keep the texts of the rows that remain.
    VfgSJ->setRows(FirstRow);
    VfgSJ->setRows(NewRows);
    SetTag(VfgSJ, tagged);
}

void ApprovalFrame::beforeEdit(int row, int col, bool& cancel)
{
    VfgSJ->setEditMaxLength(kind_.columns.value(col).maxLength);
    // Lines are filled from the top, without gaps.
    cancel = (row > FirstRow && GridRowEmpty(VfgSJ, row - 1)) || RefuseEdit(row, col);
}

// Completes a line after an edit: a class brings its unit, and other columns go to the derived
// window's calculation. The row is compared before and after, because writeBill writes the stored
// value back for a loaded cell that is not marked as edited. An unmarked derived amount would keep
// its old value in the database.
void ApprovalFrame::afterEdit(int row, int col)
{
    // What the step sets is derived from the user's edit: the save writes it with the edit.
    QStringList before;
    for (int c = 0; c < VfgSJ->Cols(); ++c)
        before << VfgSJ->TextMatrix(row, c);
    if (col == 0) {
        // The ifnull turns a missing unit into an empty text, so a null result can only mean that
        // no such class exists. In that case the class cell is cleared, and the unit in column 3
        // becomes empty too.
        const QVariant unit = DataConn->Scalar(
            QStringLiteral("select ifnull(unit, '') from fix_code where code=? and sub_id_flag = 0"),
            {VfgSJ->TextMatrix(row, 0)});
        if (unit.isNull())
            VfgSJ->setTextMatrix(row, 0, QString());
        VfgSJ->setTextMatrix(row, 3, unit.toString().trimmed());
    } else {
        AmountsAfterEdit(row, col);
    }
    for (int c = 0; c < VfgSJ->Cols(); ++c)
        if (VfgSJ->TextMatrix(row, c) != before[c])
            lines_->mark(row, c);
}

void ApprovalFrame::cellChanged(int row, int col)
{
    // A class name or a quantity with its decimals shows whole, not cut or wrapped.
    if (VfgSJ->FitColumnToCell(row, col))
        SetBpSumGrid();
    if (Tagged(VfgSJ))
        return;
    MarkChanged();
    if (kind_.totalColumns.contains(col))
        SumBpBill();
}

// A number cell's value to check and store: prices and amounts kept to 2 places as every
// amount box keeps them; quantities keep their decimals.
QVariant ApprovalFrame::lineNumber(int col, const QString& text) const
{
    // A quantity is read as a plain number with its decimals. Other columns go through ReadEntry,
    // and a text it gives no value for counts as 0 here, which is why CheckBpBill and writeBill
    // test the text itself before a save.
    if (kind_.columns.value(col).format == QLatin1String("qty"))
        return Val(AsciiAmountText(text));
    return ReadEntry(text, LineLimit).value_or(Money()).toVariant();
}

double ApprovalFrame::CellNumber(int row, int col) const
{
    return lineNumber(col, VfgSJ->TextMatrix(row, col)).toDouble();
}

QString ApprovalFrame::AmountCellText(double amount)
{
    // The condition is written as a negation so that NaN, for which every comparison is false,
    // also takes this branch and never reaches the conversion to Money.
    if (!(std::fabs(amount) < double(Money::EntryLimit)))
        return PlainNumberText(amount);
    const Money kept = Money::fromDouble(amount).round2();
    return kept.isZero() ? QString() : MoneyText(kept);
}

QString ApprovalFrame::totalText(Money total) const
{
    const QString words = MoneyToChinese(total);
    // Pads the amount in words to 50 places, counting a Chinese character as two, so the currency
    // signs of the rows line up roughly. Ten characters get 30 blanks; from 25 on there are none,
    // and qMax keeps the count from going negative.
    const int blanks = 50 - 2 * int(words.size());
    return words + QString(qMax(blanks, 0), u' ') + QStringLiteral("   ￥ ")
           + FormatNonZero(total.toDouble(), MoneyFormat);
}

// Gives one sum per total column, or a single one over all of them when kind_.oneTotal is set: two
// total columns then yield one entry rather than two. An entry without a value means EntryTotal
// could not give a total within the limit. Empty rows are passed along as empty texts.
QList<std::optional<Money>> ApprovalFrame::totals() const
{
    QList<QStringList> columns;
    for (int col : kind_.totalColumns) {
        if (!kind_.oneTotal || columns.isEmpty())
            columns << QStringList();
        for (int row = FirstRow; row < VfgSJ->Rows(); ++row)
            columns.last() << VfgSJ->TextMatrix(row, col);
    }
    QList<std::optional<Money>> out;
    for (const QStringList& amounts : columns)
        out << EntryTotal(amounts, LineLimit);
    return out;
}

// Entry i of totals() belongs to row i of the totals grid, so kind_.totalCaptions must have a row
// for each sum. The grid is tagged meanwhile, since a refreshed total is not an edit by the user.
// This only informs the user of a range problem; CheckBpAmount is what stops the save.
void ApprovalFrame::SumBpBill()
{
    const QList<std::optional<Money>> sums = totals();
    const bool tagged = Tagged(VfgSum);
    SetTag(VfgSum, true);
    const auto over = std::find(sums.begin(), sums.end(), std::nullopt);
    if (over != sums.end()) {
        MsgBox(kind_.totalRangeText, vbOKOnly + vbExclamation, Notice);
        // A total kept from before would print as this bill's.
        if (kind_.blankOutOfRange)
            VfgSum->setTextMatrix(int(over - sums.begin()), 1, QString());
    } else {
        for (int i = 0; i < sums.size(); ++i)
            VfgSum->setTextMatrix(i, 1, totalText(*sums[i]));
    }
    SetTag(VfgSum, tagged);
}

bool ApprovalFrame::CheckBpAmount()
{
    for (const std::optional<Money>& sum : totals()) {
        if (!sum) {
            MsgBox(QStringLiteral("您的输入数据太大!。"), vbOKOnly + vbExclamation, Notice);
            return false;
        }
    }
    return true;
}

// ---- list, stepping, showing

void ApprovalFrame::LoadBpList()
{
    List.rows = ListApprovalBills(kind_.tables, CurBillCode, BillQueryWhere);
    syncList();
}

void ApprovalFrame::MoveBpBill(const QString& direction)
{
    MoveApprovalBill(kind_.tables, List, CurBillCode, BillQueryWhere, direction);
    syncList();
}

// The question about changes comes before the move, because ShowBpBill overwrites the fields. If
// the user cancels, neither the list nor the screen moves.
void ApprovalFrame::Step(const QString& direction)
{
    if (!AskSaveBp())
        return;
    MoveBpBill(direction);
    ShowBpBill();
}

void ApprovalFrame::numfind_Click()
{
    const auto filter = FormRegistry::FilterOf(kind_.filterForm);
    QString where;
    // A kind without a registered filter, or a filter the user cancels, leaves the earlier
    // condition and list in force.
    if (!filter || !filter(where))
        return;
    BillQueryWhere = where;
    LoadBpList();
    Step(BpFirst);
}

// The required date decides whether a stored bill may still change.
const ApprovalDateCheck& ApprovalFrame::lockDate() const
{
    for (const ApprovalDateCheck& d : kind_.dates)
        if (!d.emptyText.isEmpty())
            return d;
    return kind_.dates.last();
}

// Empties the fields common to all kinds, but not the number or the lines. Clearing fires
// textChanged and so MarkChanged; both callers reset BillChanged afterwards.
void ApprovalFrame::ClearBpBill()
{
    TxtAtt->clear();
    for (const QString& name : kind_.opinionBoxes)
        findChild<QLineEdit*>(name)->clear();
    for (const ApprovalDateCheck& d : kind_.dates)
        findChild<DateW*>(d.box)->setDateText(DateW::EmptyMask);
}

// Loads the list's current bill into the window and makes it the baseline for the next save.
// Without a current bill the screen stays as it is. The same method serves to reload a bill that
// another user has changed.
void ApprovalFrame::ShowBpBill()
{
    const ApprovalKey* key = List.current();
    if (!key)
        return;
    if (VfgSJ->isEnabled() && VfgSJ->isVisible())
        VfgSJ->setFocus();
    SetTag(VfgSJ, true);
    SetTag(VfgSum, true);
    const ApprovalBill bill = ReadApprovalBill(kind_.tables, *key);
    // Kept from the same read as the shown values. WriteApprovalBill and DeleteApprovalBill
    // compare it with the rows in the database, so it must not be refreshed without showing the
    // bill again.
    shownStamp_ = bill.stamp;
    if (!bill.head) {
        // Lines can exist without a head row. The head fields are then emptied so the previous
        // bill's values do not remain, and the lines below are still shown.
        ClearBpBill();
        NoHead();
    } else {
        const QVariantMap& h = *bill.head;
        ShowHead(h);
        const double attis = h.value("Attis").toDouble();
        // A count of zero or a missing one shows as an empty box, not as 0.
        TxtAtt->setText(attis > 0 ? NumText(attis) : QString());
        TxtYno->setText(h.value("BillCode").toString());
        for (const QString& box : kind_.opinionBoxes)
            findChild<QLineEdit*>(box)->setText(NullText(h.value(box.mid(3))));
        for (const ApprovalDateCheck& d : kind_.dates) {
            const QVariant v = h.value(d.box.mid(3));
            findChild<DateW*>(d.box)->setDateText(v.isNull() ? DateW::EmptyMask : v.toString());
        }
        const ApprovalDateCheck& deciding = lockDate();
        const QVariant date = h.value(deciding.box.mid(3));
        // Without the deciding date no period can be tested. The bill is unlocked so the date can
        // be filled in, but deleting it or adding and removing lines stays disabled.
        if (date.isNull() || date.toString().trimmed().isEmpty()) {
            MsgBox(kind_.emptyLockDateText, vbOKOnly + vbExclamation, Notice);
            setLocked(false);
            EnableBpRows(false);
        } else {
            QString text = date.toString();
            const bool closed = IsFixClosedAt(text);
            setLocked(closed);
            EnableBpRows(!closed);
        }
    }
    resetDetailRows();
    StoredRows stored{bill.head.value_or(QVariantMap()), {}};
    int row = FirstRow;
    for (const QVariantMap& line : bill.lines) {
        // The grid starts with six empty lines, so the seventh stored line is the first that needs
        // a row of its own.
        if (row >= VfgSJ->Rows())
            VfgSJ->AddItem();
        for (int c = 0; c < kind_.columns.size(); ++c) {
            const QVariant v = line.value(kind_.tables.lineColumns[c]);
            QString text = kind_.columns[c].number ? NumText(v) : NullText(v);
            // A stored 0 that must be typed again to save would lock the bill.
            if (text.isEmpty() && !v.isNull() && kind_.zeroShownColumns.contains(c))
                text = QStringLiteral("0");
            VfgSJ->setTextMatrix(row, c, text);
        }
        stored.lines.push_back({row, line});
        ++row;
    }
    // Must follow the filling of all fields, because it reads the boxes again to learn how the
    // stored values look on screen.
    rememberShown(stored);
    SumBpBill();
    // Filling the boxes above has set BillChanged through their textChanged signals; the tags
    // protect only the grids. Reset any earlier, the flag would come back on.
    BillChanged = false;
    IsNewBill = false;
    TxtYno->setReadOnly(true);
    SetTag(VfgSJ, false);
    SetTag(VfgSum, false);
}

// ---- checks, save, delete

bool ApprovalFrame::refuse(const QString& text, const QString& title, QWidget* focus)
{
    MsgBox(text, vbOKOnly + vbExclamation, title);
    if (focus)
        focus->setFocus();
    return false;
}

// Stops at the first fault, shows its message and puts the focus where it can be corrected. It
// goes from the number to the dates, units and totals, and then through the lines from the top.
// The number is tested for a new bill only, as the box of a stored bill is read-only.
bool ApprovalFrame::CheckBpBill()
{
    if (IsNewBill && !CheckCode(kind_.tables.numberKind, TxtYno->text())) {
        TxtYno->setFocus();
        return false;
    }
    if (!CheckAfterNumber())
        return false;
    for (const ApprovalDateCheck& d : kind_.dates) {
        DateW* box = findChild<DateW*>(d.box);
        QString text = box->dateText();
        // An empty date is refused only when the kind has a text for that case; otherwise the date
        // is optional and its other checks are skipped. In the same way, a date without closedText
        // is not tested against closed periods.
        if (text.isEmpty()) {
            if (!d.emptyText.isEmpty())
                return refuse(d.emptyText, ErrorTitle, box);
            continue;
        }
        if (!box->isDate())
            return refuse(d.formatText, ErrorTitle, box);
        if (!d.closedText.isEmpty() && IsFixClosedAt(text))
            return refuse(d.closedText, d.closedTitle, box);
    }
    if (!CheckUnits())
        return false;
    if (!CheckBpAmount()) {
        VfgSJ->setFocus();
        return false;
    }
    bool any = false;
    for (int row = FirstRow; row < VfgSJ->Rows(); ++row) {
        if (GridRowEmpty(VfgSJ, row))
            continue;
        any = true;
        for (const ApprovalLineCheck& c : kind_.lineChecks) {
            const QString text = VfgSJ->TextMatrix(row, c.col);
            const std::optional<QString> fault =
                c.value ? EntryFault(text, kind_.columns.value(c.col).title1, LineLimit) : std::nullopt;
            // A value column must hold a valid number other than zero, and a text column must not
            // be empty. An empty quantity gives 0 and so shows the kind's own text, while an entry
            // with a fault shows that fault.
            if (fault || (c.value ? lineNumber(c.col, text).toDouble() == 0 : text.isEmpty())) {
                MsgBox(fault.value_or(c.text), vbOKOnly + vbExclamation, ErrorTitle);
                VfgSJ->setCurrentCell(row, c.col);
                VfgSJ->setFocus();
                return false;
            }
        }
        // A number cell past the kind's own checks: text that is no number is named, never
        // stored as 0 (a number too large is the save's to refuse).
        for (int c = 0; c < kind_.columns.size(); ++c) {
            if (!kind_.columns[c].number)
                continue;
            if (ReadEntry(VfgSJ->TextMatrix(row, c), LineLimit).wrong()) {
                MsgBox(AmountWrongText(kind_.columns[c].title1), vbOKOnly + vbExclamation, ErrorTitle);
                VfgSJ->setCurrentCell(row, c);
                VfgSJ->setFocus();
                return false;
            }
        }
        // The derived window checks the line last, when its numbers are known to be readable.
        if (!CheckLine(row))
            return false;
    }
    if (!any) {
        MsgBox(QStringLiteral("请录入明细数据！"), vbOKOnly + vbExclamation, ErrorTitle);
        VfgSJ->setCurrentCell(qMin(FirstRow + 1, VfgSJ->Rows() - 1), 0);
        return false;
    }
    return true;
}

// Collects the head as it stands on screen, by column name. An empty date becomes a null value,
// not an empty text. rememberShown and writeBill both use it, so values compare equal exactly when
// the user has left a field alone.
QVariantMap ApprovalFrame::shownHeadValues()
{
    QVariantMap head = HeadValues();
    head.insert(QStringLiteral("Attis"), Val(TxtAtt->text()));
    head.insert(QStringLiteral("BillCode"), TxtYno->text().trimmed());
    for (const QString& box : kind_.opinionBoxes)
        head.insert(box.mid(3), findChild<QLineEdit*>(box)->text());
    for (const ApprovalDateCheck& d : kind_.dates) {
        const QString text = findChild<DateW*>(d.box)->dateText();
        head.insert(d.box.mid(3), text.isEmpty() ? QVariant() : QVariant(text));
    }
    return head;
}

void ApprovalFrame::rememberShown(const StoredRows& stored)
{
    // Keeps the head twice: as stored, and as the boxes give it back. The difference between the
    // two is what writeBill needs to tell an edit from a mere effect of display.
    shown_ = {stored.head, shownHeadValues(), {}};
    lines_->clear();
    for (const auto& [row, line] : stored.lines) {
        // A grid row is tied to its position in storedLines and not to its row number, because
        // inserting or deleting rows shifts the numbers while the stored line stays the same.
        lines_->loaded(row, int(shown_.storedLines.size()));
        shown_.storedLines << line;
    }
}

// Builds the rows from the screen, writes them and moves List to the new key. It runs inside the
// write started by SaveBpBill, so it changes List but leaves shown_ alone; the caller restores
// List on failure and takes over the returned rows only after success.
ApprovalFrame::StoredRows ApprovalFrame::writeBill()
{
    const ApprovalTables& t = kind_.tables;
    QVariantMap head = shownHeadValues();
    // A field that still reads as it did when shown gets its stored value back, so that saving
    // does not alter what the display simplified. A null Attis shows as an empty box and reads
    // back as 0; as 0 equals the remembered 0, null is written again. Only a field the user
    // changed takes the screen's value.
    if (!IsNewBill)
        for (auto it = head.begin(); it != head.end(); ++it)
            if (shown_.shownHead.contains(it.key()) && shown_.shownHead.value(it.key()) == *it
                && shown_.storedHead.contains(it.key()))
                *it = shown_.storedHead.value(it.key());
    StoredRows written{head, {}};
    QList<QVariantMap> lines;
    for (int row = FirstRow; row < VfgSJ->Rows(); ++row) {
        if (GridRowEmpty(VfgSJ, row))
            continue;
        // After startNewBill, shown_ still describes the bill shown before, so a new bill must not
        // look up stored lines. An index of -1 makes all its cells come from the screen.
        const QVariant loaded = IsNewBill ? QVariant() : lines_->key(row);
        const qsizetype at = loaded.isValid() ? loaded.toInt() : -1;
        const bool wasShown = at >= 0 && at < shown_.storedLines.size();
        QVariantMap line;
        line.insert(QStringLiteral("BillCode"), head.value("BillCode"));
        for (const QString& u : t.unitKeys)
            line.insert(u, head.value(u));
        // The grid row serves as line number, so the first line is 2 and skipped empty rows leave
        // gaps: filled rows 2, 3 and 5 are stored as 2, 3 and 5. On loading they are shown in rows
        // 2, 3 and 4 and take those numbers at the next save.
        line.insert(QStringLiteral("BillNo"), row);
        for (int c = 0; c < kind_.columns.size(); ++c) {
            const QString text = VfgSJ->TextMatrix(row, c);
            // An unedited cell writes back its stored value, because the cell may show it with
            // fewer decimals or as a different text than the database holds.
            if (wasShown && !lines_->edited(row, t.lineColumns[c])) {
                line.insert(t.lineColumns[c], shown_.storedLines[at].value(t.lineColumns[c]));
            } else if (kind_.columns[c].number) {
                // The columns hold numbers below 10^12; the database would take any value.
                if (ReadEntry(text, LineLimit).tooLarge())
                    throw DbError(3421, QString());
                line.insert(t.lineColumns[c], lineNumber(c, text));
            } else {
                line.insert(t.lineColumns[c], text);
            }
        }
        // A line number above MaxLineNo is refused with the same error as a number that is too
        // large. Throwing here happens before WriteApprovalBill, so nothing of the bill has been
        // written.
        if (row > MaxLineNo)
            throw DbError(3421, QString());
        lines << line;
        written.lines.push_back({row, line});
    }
    std::optional<ApprovalKey> oldKey;
    // The old key comes from the list and not from the fields, since the user may have chosen
    // another unit and so changed the key. IsNewBill must be tested too: after startNewBill the
    // list can still point at the bill shown before.
    if (!IsNewBill && List.current())
        oldKey = *List.current();
    WriteApprovalBill(t, head, lines, oldKey, shownStamp_);
    ApprovalKey key;
    for (const QString& u : t.unitKeys)
        key.units << head.value(u).toString();
    key.code = head.value("BillCode").toString();
    if (oldKey) {
        List.rows[List.row] = key;
    } else {
        List.rows << key;
        List.row = int(List.rows.size()) - 1;
    }
    return written;
}

// Returns true only when the bill has been written; with nothing changed it returns false as well.
// The order is fixed: commit open cells, renew the number of a new bill, check, write, and only
// then take over the new state.
bool ApprovalFrame::SaveBpBill()
{
    EndEditing();
    if (!BillChanged)
        return false;
    if (!FilePeriodHolds())
        return false;
    if (IsNewBill)
        number_.Renew(TxtYno);
    if (!CheckBpBill())
        return false;
    // writeBill changes List before the write is known to have succeeded, so this copy is needed
    // to go back to the old position and key.
    const ApprovalList before = List;
    QByteArray saved;
    StoredRows stored;
    const bool written = WriteShownBill(
        [&] {
            // Another workstation may have closed the month since the checks.
            for (const ApprovalDateCheck& d : kind_.dates) {
                QString text = findChild<DateW*>(d.box)->dateText();
                if (!d.closedText.isEmpty() && !text.isEmpty() && IsFixClosedAt(text))
                    throw WriteRefusal{d.closedText, d.closedTitle};
            }
            stored = writeBill();
            // Read within the same write, so that it describes exactly the rows just stored. Read
            // later, it could include another user's change, which the next save would then
            // overwrite without noticing.
            saved = ReadApprovalStamp(kind_.tables, *List.current());
        },
        [](const DbError& e) { MsgBox(saveErrorText(e), vbOKOnly + vbExclamation, ErrorTitle); },
        [&] {
            // The old key is put back before the reload; otherwise ShowBpBill would look for the
            // bill under a key that was not stored.
            List = before;
            ShowBpBill();
        });
    if (!written) {
        List = before;
        return false;
    }
    // The baseline moves forward only after a successful write. Without this the next save would
    // compare against the old rows and take the user's own save for a foreign change.
    shownStamp_ = saved;
    rememberShown(stored);
    syncList();
    const bool wasNew = IsNewBill;
    // Taken before startNewBill, which proposes a new number in the same box. When bills are added
    // continuously it clears CurBillCode as well.
    CurBillCode = TxtYno->text().trimmed();
    BillChanged = false;
    if (wasNew && ContinuousAdd != 0)
        startNewBill();
    else
        IsNewBill = false;
    TxtYno->setReadOnly(!IsNewBill);
    return true;
}

void ApprovalFrame::DeleteBpBill()
{
    const ApprovalKey* current = List.current();
    if (!current)
        return;
    if (MsgBox(QStringLiteral("确定要删除当前单据吗？"), vbOKCancel + vbQuestion, Notice) != vbOK)
        return;
    // A copy is needed because removing the row from List below invalidates the pointer into it,
    // and the key is still compared afterwards.
    const ApprovalKey gone = *current;
    const WriteResult deleted = WriteBooks([&] { DeleteApprovalBill(kind_.tables, gone, shownStamp_); },
                                           [](const DbError& e) {
                                               MsgBox(QStringLiteral("在保存数据时出现错误！")
                                                          + QString::number(e.number()) + e.description(),
                                                      vbOKOnly + vbExclamation, ErrorTitle);
                                           });
    if (deleted == WriteResult::Changed) {
        ShowBpBill();   // what the other user left
        return;
    }
    if (!Written(deleted))
        return;
    List.rows.removeAt(List.row);
    // Steps back by one so that the next step lands on the successor: with A, B, C and B deleted,
    // the rows are A, C and the position is A, from where next leads to C. For the first row the
    // position becomes -1, no bill.
    --List.row;
    syncList();
    // The deleted bill's edits went with it.
    BillChanged = false;
    MoveBpBill(BpNext);
    // Without a successor the bill before is tried. If that gives nothing either, or still names
    // the deleted bill, the window goes over to a new bill.
    if (!List.current() || *List.current() == gone)
        MoveBpBill(BpPrevious);
    if (!List.current() || *List.current() == gone) {
        List.row = -1;
        startNewBill();
        return;
    }
    ShowBpBill();
}

// ---- commands

void ApprovalFrame::m_save_Click()
{
    if (MayWrite())
        SaveBpBill();
}

// Turns the window to an empty new bill without asking, so callers must have dealt with unsaved
// changes. List keeps its rows and position, which is why writeBill relies on IsNewBill and not on
// the list.
void ApprovalFrame::startNewBill()
{
    ClearBpBill();
    number_.Propose(TxtYno);
    resetDetailRows();
    IsNewBill = true;
    TxtYno->setReadOnly(false);
    CurBillCode.clear();
    shownStamp_.clear();
    // Releases the lock of a closed bill shown before; for a read-only user or view setLocked
    // keeps it.
    setLocked(false);
    SumBpBill();
    EnableBpRows(true);
    NewBillStarted();
    // Last on purpose: the cleared fields and NewBillStarted may have set the flag, and an
    // untouched new bill must not raise the save question.
    BillChanged = false;
}

void ApprovalFrame::m_add_Click()
{
    if (!MayWrite())
        return;
    if (!VfgSJ->isEnabled())
        VfgSJ->setEnabled(true);
    if (!AskSaveBp())
        return;
    startNewBill();
}

void ApprovalFrame::m_delete_Click()
{
    if (MayWrite() && !IsNewBill)
        DeleteBpBill();
}

void ApprovalFrame::m_insert_Click()
{
    if (!MayWrite() || locked_)
        return;
    const int row = VfgSJ->Row();
    if (row < FirstRow)
        return;
    const bool tagged = Tagged(VfgSJ);
    // An added empty line is not yet a change to save, so the grid is tagged while the rows move.
    // The change is noted when something is entered.
    SetTag(VfgSJ, true);
    if (kind_.insertBefore) {
        VfgSJ->AddItem(QString(), row);
        VfgSJ->setCurrentCell(row, qMax(VfgSJ->Col(), 0));
    } else {
        GridAddRow(VfgSJ);
    }
    SetTag(VfgSJ, tagged);
}

void ApprovalFrame::m_undo_Click()
{
    if (!MayWrite() || locked_)
        return;
    VfgSJ->setFocus();
    // Read after the focus has moved to the grid. Heading rows, or -1 for no row, end the command.
    const int row = VfgSJ->Row();
    if (row < FirstRow)
        return;
    VfgSJ->RemoveItem(row);
    // An empty row is added at the end for the one removed, so the grid keeps its number of rows.
    // Since a removed line has no edited cell to report it, BillChanged is set by hand and the
    // totals are summed again.
    VfgSJ->AddItem();
    BillChanged = true;
    SumBpBill();
}

// ---- sending and receiving

void ApprovalFrame::SendOrReceive(bool send)
{
    if (!AskSaveBp())
        return;
    if (send)
        sendBill();
    else
        receiveBill();
}

// The derived windows can narrow the columns sent. sendBill passes false for the head table and
// true for the line table.
QString ApprovalFrame::SendColumns(bool) const
{
    return QStringLiteral("*");
}

// Sends the bill as stored, not as shown; SendOrReceive has offered to save changes before. The
// same condition selects from both tables, which works because the lines carry the full key of the
// head.
void ApprovalFrame::sendBill()
{
    const ApprovalTables& t = kind_.tables;
    // The stored key: a receiver outside UnitInfo is stored (and so sent) under its name.
    const QVariantMap key = HeadValues();
    QString where = QStringLiteral(" WHERE  BillCode=") + SqlQuote(TxtYno->text());
    for (const QString& col : t.unitKeys)
        where += QStringLiteral(" and  ") + col + u'=' + SqlQuote(key.value(col).toString());
    {
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral("SELECT * from  ") + t.head + where);
        if (rs.Eof()) {
            MsgBox(QStringLiteral("没有单据发送！"), vbOKOnly, Notice);
            return;
        }
    }
    // The first unit goes with its code; a receiver that is an outside unit or no unit of
    // UnitInfo goes by its name alone, which receivers accept in that place.
    QStringList units;
    for (const QString& text : SendUnitNames()) {
        const QString name = text.trimmed();
        if (units.isEmpty() || (UnitExists(name) && !UnitIsOther(name))) {
            units << UnitCodeOf(name) + u' ' + text;
            continue;
        }
        // A receiver would read a name that begins like a unit code as that unit.
        if (!IsFreeUnitName(name)) {
            MsgBox(QStringLiteral("接受单位“") + name + QStringLiteral("”的名称以单位编码开头，不能发送！"), vbOKOnly, Notice);
            return;
        }
        units << name;
    }
    ClsSendGet s;
    s.setGTranType(0);
    s.setCyName(kind_.exchangeKind);
    s.SetBillCode(TxtYno->text());
    s.setTableHdName(t.head);
    s.setTableDtlName(t.lines);
    s.setRelevaField((t.unitKeys + QStringList{QStringLiteral("BillCode")}).join(u','));
    s.setGetSysVer(QStringLiteral("1"));
    s.SetUnit(units.join(u','));
    s.setSqlHdStr(QStringLiteral("SELECT ") + SendColumns(false) + QStringLiteral(" from  ") + t.head + where);
    s.setSqlDtlStr(QStringLiteral("SELECT ") + SendColumns(true) + QStringLiteral(" from  ") + t.lines + where);
    s.setCheck(QStringLiteral(";"));
    s.outputtbl();
}

void ApprovalFrame::receiveBill()
{
    ClsSendGet r;
    r.setGTranType(1);
    r.setCyName(kind_.exchangeKind);
    r.FrmShowFlag = true;
    r.inputtbl();
    // An empty condition means no bill came in, so the list and the bill on screen stay untouched.
    if (r.GetReleWhere().isEmpty())
        return;
    auto received = [&r](const QString& col) {
        for (const auto& [name, value] : r.ReceivedKeys())
            if (SameKey(name, col))
                return value.toString();
        return QString();
    };
    ApprovalKey got;
    for (const QString& col : kind_.tables.unitKeys)
        got.units << received(col);
    got.code = received(QStringLiteral("BillCode"));
    LoadBpList();
    for (int i = 0; i < List.rows.size(); ++i) {
        const ApprovalKey& k = List.rows[i];
        // Number and unit codes are compared with SameKey rather than with the == of ApprovalKey,
        // so that the received spelling is matched by the same key rules as the column names
        // above.
        bool match = SameKey(k.code, got.code) && k.units.size() == got.units.size();
        for (int u = 0; match && u < k.units.size(); ++u)
            match = SameKey(k.units[u], got.units[u]);
        if (match) {
            List.row = i;
            break;
        }
    }
    syncList();
    ShowBpBill();
}

// ---- the print template

void ApprovalFrame::openTemplate()
{
    const QString copy = writableCopyOf(kind_.print.file);
    // The user's copy is preferred only when the template in its own folder cannot be written.
    // This mirrors SaveBpCellWidths, which creates the copy in just that case, so saved widths are
    // found again.
    const bool ownCopy = QFileInfo::exists(copy) && !QFileInfo(CellTemplatePath(kind_.print.file)).isWritable();
    template_.Open(kind_.print.file, kind_.print.emptyRows, ownCopy ? copy : QString());
}

void ApprovalFrame::BpWidthsFromCell()
{
    if (CellWorkbook* book = Template())
        for (int c = 0; c < VfgSJ->Cols(); ++c)
            VfgSJ->setColWidth(c, PixelsToTwips(book->GetColWidth(c + 1, 0), TwipsPerPixel));
    // Narrow stored widths must not cut the headings.
    for (int r = 0; r < VfgSJ->FixedRows(); ++r)
        for (int c = 0; c < VfgSJ->Cols(); ++c)
            VfgSJ->FitColumnToCell(r, c);
    SetBpSumGrid();
}

void ApprovalFrame::BpWidthsToCell()
{
    if (CellWorkbook* book = Template())
        for (int c = 0; c < VfgSJ->Cols(); ++c)
            book->SetColWidth(TwipsToPixels(VfgSJ->ColWidth(c), TwipsPerPixel), c + 1, 0);
}

void ApprovalFrame::FillBpCellHead()
{
    if (CellWorkbook* book = Template())
        FillApprovalCells(*book, kind_.print, false, [this](const QString& f) { return FieldText(f); });
}

// Passes on all detail rows, empty ones included, where number cells count as 0. The class column
// goes in as displayed, code with name, and the other text columns with their plain value.
void ApprovalFrame::FillBpCellRows()
{
    CellWorkbook* book = Template();
    if (!book)
        return;
    QList<QVariantList> rows;
    for (int row = FirstRow; row < VfgSJ->Rows(); ++row) {
        QVariantList cells;
        for (int c = 0; c < VfgSJ->Cols(); ++c) {
            if (kind_.columns[c].number)
                cells << CellNumber(row, c);
            else
                cells << (c == 0 ? VfgSJ->TextDisplay(row, c) : VfgSJ->TextMatrix(row, c));
        }
        rows << cells;
    }
    FillApprovalRows(*book, kind_.print, rows);
}

void ApprovalFrame::FillBpCellFoot()
{
    if (CellWorkbook* book = Template())
        FillApprovalCells(*book, kind_.print, true, [this](const QString& f) { return FieldText(f); });
}

void ApprovalFrame::ResetBpCellTexts()
{
    if (CellWorkbook* book = Template())
        ResetApprovalTemplate(*book, kind_.print);
}

// Stores the column widths in the template for the next opening. The texts of the last printed
// bill are reset before saving, as they would otherwise be kept in the template file.
void ApprovalFrame::SaveBpCellWidths()
{
    CellWorkbook* book = Template();
    if (!book)
        return;
    // A template without its base rows is left as it is rather than reset into pieces.
    if (book->GetRows(0) < kind_.print.emptyRows) {
        template_.Release(true);
        return;
    }
    ResetBpCellTexts();
    BpWidthsToCell();
    // A program folder the user may not write keeps the template as shipped; the user's
    // widths and page setup go into a copy of its own.
    QString to = template_.Path();
    if (!QFileInfo(to).isWritable()) {
        to = writableCopyOf(kind_.print.file);
        QDir().mkpath(QFileInfo(to).path());
    }
    try {
        book->Save(to);
    } catch (const DbError&) {
    }
    template_.Release(true);
}

// Fills the workbook anew for each print or preview. Open cell editors are committed first so that
// the last entry is printed, and the current grid widths are carried over so the print follows the
// screen.
void ApprovalFrame::fillPrintTemplate()
{
    EndEditing();
    BpWidthsToCell();
    FillBpCellHead();
    FillBpCellRows();
    FillBpCellFoot();
}

void ApprovalFrame::m_print_Click() { template_.Print([this] { fillPrintTemplate(); }); }

void ApprovalFrame::m_prnview_Click() { template_.Preview([this] { fillPrintTemplate(); }); }

void ApprovalFrame::m_printer_Click() { template_.PageSetup(); }

}  // namespace zcgl
