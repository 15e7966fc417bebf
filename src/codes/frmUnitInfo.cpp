/*
 * Shows the units of the own level and the subordinate level in two grids behind a tab bar, with
 * one detail panel shared by both. Moving to a row, switching tabs and reloading lead to
 * AskSaveUnit, which settles pending changes, fills the panel and notes the unit being edited.
 * SaveUnit and DeleteUnit write that state through WriteBooks and then patch the grid and the
 * stamps to match. IsDirty marks changed fields, and TrackChanges is off while code fills them
 * from a row.
 */
#include "codes/frmUnitInfo.h"

#include <QAction>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "codes/GridReport.h"
#include "codes/UnitInfoData.h"
#include "common/BooksWrite.h"
#include "codes/frmUReplace.h"
#include "common/InputFilters.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/KeyPressFilter.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "print/frmBPrint.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

const QString Caption = QStringLiteral("单位信息设置");
const QString Prompt = QStringLiteral("提示信息");
const QString OwnTabCaption = QStringLiteral("本级单位");
const QString Yes = QStringLiteral("是");
const QString No = QStringLiteral("否");
constexpr int NameMaxBytes = 40;
constexpr int ManagerMaxBytes = 10;

QString truth(bool b) { return b ? Yes : No; }

// One text per grid column, in the order of the headings. The level is reduced to yes or no: 0
// gives 否 and any other number 是. The category stays a number, which SelectCategory and SaveUnit
// read back.
QStringList rowTexts(const UnitRow& u)
{
    return {u.code, u.name, u.manager, truth(u.level != 0), truth(u.self), truth(u.traUnit),
            QString::number(u.category)};
}

// Turns the visible texts back into values for the input check, so it judges the rows as the grids
// show them, without a database read.
std::vector<UnitListRow> checkRows(const DataTable* list)
{
    std::vector<UnitListRow> rows;
    for (int r = 0; r < list->Rows(); ++r)
        rows.push_back({list->CellText(r, frmUnitInfo::ColCode), list->CellText(r, frmUnitInfo::ColName),
                        list->CellText(r, frmUnitInfo::ColTraUnit) == Yes});
    return rows;
}

// Copies each following row one place up and cuts off the last. Removing row 1 of 4 copies row 2
// to 1 and row 3 to 2, then leaves 3 rows. The loop covers hidden columns too, so the category
// moves with its unit.
void removeRow(DataTable* grid, int row)
{
    for (int r = row; r + 1 < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c)
            grid->setCellText(r, c, grid->CellText(r + 1, c));
    grid->setRows(grid->Rows() - 1);
}

}  // namespace

// Keeps the function id current at opening, so that later rights checks and the log use it even
// after CurFunId has changed.
frmUnitInfo::frmUnitInfo(QWidget* parent) : QDialog(parent), funId_(CurFunId)
{
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    resize(Px(10200), Px(6600));
    BuildMenus();
    BuildToolbar();

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(Toolbar1);
    layout->addWidget(body, 1);

    SSTab1 = new QTabBar;
    PlaceControl(SSTab1, body, QStringLiteral("SSTab1"), 120, 60, 6300, 360);
    SSTab1->addTab(OwnTabCaption);
    SSTab1->addTab(QStringLiteral("下级单位"));
    SSTab1->setExpanding(false);
    const QStringList headings = {QStringLiteral("单位代码"),   QStringLiteral("单位名称"),     QStringLiteral("会计主管"),
                                  QStringLiteral("级别"),       QStringLiteral("是否本单位"),   QStringLiteral("是否总工会单位"),
                                  QStringLiteral("单位性质")};
    const int widths[] = {1350, 2200, 1000, 600, 1000, 1400, 1000};
    // OwnLevel and Subordinate index dtUnit and must be 0 and 1, since other methods reach the
    // opposite list as 1 - list. Both grids occupy the same place and ShowList makes one of them
    // visible.
    for (int list : {OwnLevel, Subordinate}) {
        auto* grid = new DataTable;
        PlaceControl(grid, body, QStringLiteral("dtUnit"), 120, 420, 6300, 5100);
        NameControl(grid, QStringLiteral("dtUnit"), list);
        grid->setCols(ColCount);
        for (int c = 0; c < ColCount; ++c) {
            grid->setHeading(c, headings[c]);
            grid->setColWidth(c, widths[c]);
        }
        // Hidden but needed: it is where the category of a listed unit is kept between loading and
        // saving.
        grid->setColHidden(ColCategory, true);
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, list](const QModelIndex& current) { RowMoved(list, current.row()); });
        dtUnit[size_t(list)] = grid;
    }
    BuildDetail(body);
    // Connected after the tabs, grids and panel exist. Adding the first tab already emits
    // currentChanged, and the handler would reach for controls not yet made.
    connect(SSTab1, &QTabBar::currentChanged, this, &frmUnitInfo::SSTab1_Click);

    // Opening.
    LogId = LogFunctionIn(funId_, CurCopyId, CurYear);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The categories have to be in the box before LoadUnits, which selects the first unit's
    // category by searching it.
    FillCategories();
    LoadUnits();
    // Filling the panel is not an edit, so the form starts out unchanged and counts changes from
    // here on.
    TrackChanges = true;
    IsDirty = false;
    LockIfReadOnly(this, funId_);
}

frmUnitInfo::~frmUnitInfo() { LogFunctionOut(LogId); }

// Menus is keyed by the exact caption, including the & mark. LoadUnits and SetCommandsEnabled look
// actions up by those texts and use the result unchecked, so a caption changed here must be
// changed there as well.
void frmUnitInfo::BuildMenus()
{
    menuBar = new QMenuBar(this);
    auto add = [this](QMenu* menu, const QString& caption, auto slot) {
        QAction* a = menu->addAction(caption, this, slot);
        Menus.insert(caption, a);
        return a;
    };
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    add(file, QStringLiteral("打印(&P)"), &frmUnitInfo::PrintUnitList);
    add(file, QStringLiteral("打印预览(&V)"), &frmUnitInfo::PreviewUnitList);
    add(file, QStringLiteral("打印设置"), &frmUnitInfo::PrintSetup);
    add(file, QStringLiteral("打印机设置"), &frmUnitInfo::PrinterSetup);
    file->addSeparator();
    add(file, QStringLiteral("退出(&X)"), &QWidget::close);
    QMenu* edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    add(edit, QStringLiteral("增加(&A)"), &frmUnitInfo::AddUnit);
    add(edit, QStringLiteral("修改(&M)"), &frmUnitInfo::ModifyUnit);
    add(edit, QStringLiteral("保存(&S)"), &frmUnitInfo::SaveUnit);
    add(edit, QStringLiteral("删除(&D)"), &frmUnitInfo::DeleteUnit);
    add(edit, QStringLiteral("替换(&R)"), &frmUnitInfo::ReplaceUnits);
    edit->addSeparator();
    add(edit, QStringLiteral("刷新(&R)"), &frmUnitInfo::LoadUnits)->setShortcut(QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    add(help, QStringLiteral("关于(&A)..."), [this] {
        FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w"));
    });
    add(help, QStringLiteral("目录(&C)"), [] { HelpShowContents(); })->setVisible(false);
    add(help, QStringLiteral("索引(&I)"), [] { HelpShowIndex(); })->setVisible(false);
}

// Keys are stored in lower case, so "Add" is found as "add" in LoadUnits and SetCommandsEnabled.
// An empty tip falls back to the caption.
void frmUnitInfo::BuildToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const QString& caption, const QString& key, const QString& tip) {
        QAction* a = Toolbar1->addAction(caption, this, [this, key] { Toolbar1_ButtonClick(key); });
        a->setToolTip(tip.isEmpty() ? caption : tip);
        Buttons.insert(key.toLower(), a);
    };
    button(QStringLiteral("打印"), QStringLiteral("print"), {});
    button(QStringLiteral("预览"), QStringLiteral("prnview"), {});
    Toolbar1->addSeparator();
    button(QStringLiteral("增加"), QStringLiteral("Add"), QStringLiteral("增加单位"));
    button(QStringLiteral("修改"), QStringLiteral("Modify"), QStringLiteral("修改单位信息"));
    button(QStringLiteral("保存"), QStringLiteral("Save"), QStringLiteral("保存增加或修改后的单位信息"));
    button(QStringLiteral("删除"), QStringLiteral("Delete"), QStringLiteral("删除单位"));
    Toolbar1->addSeparator();
    button(QStringLiteral("刷新"), QStringLiteral("Refresh"), QStringLiteral("刷新单位信息"));
    Toolbar1->addSeparator();
    button(QStringLiteral("帮助"), QStringLiteral("help"), QStringLiteral("帮助主题"));
    button(QStringLiteral("退出"), QStringLiteral("Quit"), {});
}

void frmUnitInfo::BuildDetail(QWidget* body)
{
    Frame1 = new QGroupBox;
    PlaceControl(Frame1, body, QStringLiteral("Frame1"), 6600, 360, 3360, 5160);
    txtUnitCode = new QLineEdit;
    txtUnitName = new QLineEdit;
    txtManager = new QLineEdit;
    CboUnitType = new QComboBox;
    LimitTyping(txtUnitCode, 9);
    LimitTyping(txtUnitName, NameMaxBytes, LimitUnit::Bytes);
    LimitTyping(txtManager, ManagerMaxBytes, LimitUnit::Bytes);
    PlaceCaptionedControls(Frame1,
                           {{"单位代码", txtUnitCode, "txtUnitCode"},
                            {"单位名称", txtUnitName, "txtUnitName"},
                            {"会计主管", txtManager, "txtManager"},
                            {"单位类别", CboUnitType, "CboUnitType"}},
                           {120, 900, 1080, 2100, 360, 540});
    // Takes the label created last, so the category must remain the last captioned row and no
    // other label may be added to the frame before this line.
    LblUnitType = Frame1->findChildren<QLabel*>().last();
    LblUnitType->setObjectName(QStringLiteral("LblUnitType"));
    chkSelf = new QCheckBox(QStringLiteral("是本单位"));
    PlaceControl(chkSelf, Frame1, QStringLiteral("chkSelf"), 1080, 2640, 1800, 300);
    // Display only: it is ticked from the row shown, and SaveUnit reads it to tell whether the own
    // unit was edited.
    chkSelf->setEnabled(false);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"));
    PlaceControl(cmdSave, Frame1, QStringLiteral("cmdSave"), 1080, 3360, 1215, 375);
    cmdSave->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, &frmUnitInfo::SaveUnit);

    // textChanged also fires when code sets the text, unlike textEdited. That is why TrackChanges
    // must be off while a row is being loaded.
    for (QLineEdit* box : {txtUnitCode, txtUnitName, txtManager})
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (TrackChanges)
                IsDirty = true;
        });
    connect(CboUnitType, &QComboBox::currentIndexChanged, this, [this] {
        if (TrackChanges)
            IsDirty = true;
    });
    // Enter walks from code to name to manager and then on by SendTab; other keys are handed back
    // unchanged.
    new KeyPressFilter(txtUnitCode, [this](int key) {
        if (key != vbKeyReturn)
            return key;
        txtUnitName->setFocus();
        return 0;
    });
    new KeyPressFilter(txtUnitName, [this](int key) {
        if (key != vbKeyReturn)
            return key;
        txtManager->setFocus();
        return 0;
    });
    new KeyPressFilter(txtManager, [this](int key) {
        if (key != vbKeyReturn)
            return key;
        SendTab();
        return 0;
    });
}

void frmUnitInfo::FillCategories()
{
    CboUnitType->clear();
    // The blank entry must stay at index 0 with value 0: SelectCategory and AddUnit use it for "no
    // category". It is there even if the read below fails.
    CboUnitType->addItem(QString(), 0);
    try {
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral("SELECT * FROM TjUnitType"));
        for (; !rs.Eof(); rs.MoveNext())
            CboUnitType->addItem(rs["UnitTypeName"].toString(), rs["UnitType"].toInt());
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

int frmUnitInfo::ShownList() const { return SSTab1->currentIndex() == 0 ? OwnLevel : Subordinate; }

// moving_ makes RowMoved ignore the selection change, so callers follow up with their own
// AskSaveUnit and the user is not asked twice.
void frmUnitInfo::SetCurrentRow(int list, int row)
{
    moving_ = true;
    dtUnit[size_t(list)]->setCurrentRow(row);
    moving_ = false;
}

void frmUnitInfo::RowMoved(int list, int row)
{
    // A row of -1 means there is no current row any more, for instance after a grid has been
    // emptied.
    if (moving_ || row < 0)
        return;
    AskSaveUnit(list, row);
    IsDirty = false;
}

void frmUnitInfo::ShowList(int list)
{
    dtUnit[size_t(list)]->setVisible(true);
    dtUnit[size_t(1 - list)]->setVisible(false);
}

void frmUnitInfo::LoadUnits()
{
    UnitLists lists;
    try {
        // Both lists are read before a grid is touched, so a failed read leaves the display as it
        // was.
        lists = LoadUnitLists(BaseCode);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    // One map serves both lists, keyed by unit code, and is rebuilt together with the grids so
    // that stamps and rows belong to the same read.
    stamps_.clear();
    for (int list : {OwnLevel, Subordinate}) {
        DataTable* grid = dtUnit[size_t(list)];
        grid->setRows(0);
        for (const UnitRow& u : list == OwnLevel ? lists.own : lists.subordinate) {
            grid->AddRow(rowTexts(u));
            stamps_.insert(u.code, u.stamp);
        }
    }
    const SubordinateCodeRule rule = DeriveSubordinateRule(BaseCode);
    CodePrefix = rule.prefix;
    CodeSuffix = rule.suffix;
    // Removing the tab while it is the current one makes the bar switch, which runs SSTab1_Click
    // at once. The count test keeps a later refresh from removing it again.
    if (rule.none() && SSTab1->count() == 2)
        SSTab1->removeTab(1);
    // Books of another type get no add command and no subordinate tab. The tab may already be gone
    // through the rule above, hence the second count test.
    if (CopyType != QStringLiteral("总工会单位")) {
        Menus.value(QStringLiteral("增加(&A)"))->setVisible(false);
        Buttons.value(QStringLiteral("add"))->setVisible(false);
        if (SSTab1->count() == 2)
            SSTab1->removeTab(1);
    }
    // Asked after the tabs have been settled, since removing one can change which list is shown.
    const int list = ShownList();
    ShowList(list);
    if (dtUnit[size_t(list)]->Rows() == 0 && list == Subordinate)
        return;
    SetCurrentRow(list, 0);
    // Typing still pending is asked about here, after the reload. SaveUnit then sends
    // editedStamp_, taken when the fields were filled, and not the stamp just read.
    AskSaveUnit(list, 0);
}

void frmUnitInfo::SetCommandsEnabled(bool enabled)
{
    for (const char* caption : {"打印(&P)", "打印预览(&V)", "增加(&A)", "修改(&M)", "删除(&D)", "刷新(&R)"})
        Menus.value(QString::fromUtf8(caption))->setEnabled(enabled);
    for (const char* key : {"print", "prnview", "add", "modify", "save", "delete"})
        Buttons.value(QString::fromUtf8(key))->setEnabled(enabled);
    cmdSave->setEnabled(enabled);
}

// Empties the panel and forgets the edited unit before showing the other list. With the code box
// empty, AskSaveUnit has nothing to ask about.
void frmUnitInfo::SSTab1_Click()
{
    TrackChanges = false;
    txtUnitCode->clear();
    txtUnitName->clear();
    txtManager->clear();
    TrackChanges = true;
    // If the new list has no rows, this stays -1, and both EditedRow and SaveUnit then find no
    // unit to edit.
    editedList_ = -1;
    editedCode_.clear();
    dtUnit[0]->hide();
    dtUnit[1]->hide();
    // Undoes the disabling at the end of this method, which an earlier switch to an empty
    // subordinate tab may have left behind.
    SetCommandsEnabled(true);
    const bool own = SSTab1->tabText(SSTab1->currentIndex()) == OwnTabCaption;
    chkSelf->setVisible(own);
    LblUnitType->setVisible(own);
    CboUnitType->setVisible(own);
    // One code box serves both lists, so its limit is set again at each switch: 9 for the own
    // level and 6 for subordinates.
    LimitTyping(txtUnitCode, own ? 9 : 6);
    const int list = own ? OwnLevel : Subordinate;
    ShowList(list);
    SetCurrentRow(list, 0);
    // Switching tabs drops unsaved changes without a question.
    IsDirty = false;
    AskSaveUnit(list, 0);
    if (!own && CodePrefix == SubordinateCodeRule::NoSubordinates && CodeSuffix == SubordinateCodeRule::NoSubordinates) {
        dtUnit[size_t(list)]->hide();
        SetCommandsEnabled(false);
        return;
    }
    IsDirty = false;
}

// Looks the row up by code instead of keeping a row number, which would go stale when rows are
// removed or reloaded. Returns -1 when no unit is being edited.
int frmUnitInfo::EditedRow() const
{
    if (editedList_ < 0 || editedCode_.isEmpty())
        return -1;
    return dtUnit[size_t(editedList_)]->FindRow(ColCode, editedCode_);
}

void frmUnitInfo::SelectCategory(int category)
{
    // Blank is set first, so a category missing from the box shows as blank. findData gives -1 for
    // it and 0 for category 0, and neither passes the test below.
    CboUnitType->setCurrentIndex(0);
    const int index = CboUnitType->findData(category);
    if (index > 0)
        CboUnitType->setCurrentIndex(index);
}

// Works in two steps: it first settles pending changes of the unit in the panel, then loads the
// given row. A form with a blank code is dropped without a question.
void frmUnitInfo::AskSaveUnit(int list, int row)
{
    if (!txtUnitCode->text().trimmed().isEmpty() && IsDirty) {
        const int answer = MsgBox(QStringLiteral("单位（代码为：") + txtUnitCode->text() +
                                      QStringLiteral("）信息已修改，是否保存？"),
                                  vbYesNo + vbQuestion, Prompt);
        // editedList_ and editedCode_ still name the previous unit here, since they are replaced
        // further down. SaveUnit depends on that to write to the right row.
        if (answer == vbYes)
            SaveUnit();
        else
            IsDirty = false;
    }
    // Checked after the save, because saving can add a row. An empty grid or a row out of range
    // leaves the panel as it is.
    const DataTable* grid = dtUnit[size_t(list)];
    if (row < 0 || row >= grid->Rows())
        return;
    TrackChanges = false;
    txtUnitCode->setText(grid->CellText(row, ColCode));
    txtUnitName->setText(grid->CellText(row, ColName));
    txtManager->setText(grid->CellText(row, ColManager));
    chkSelf->setChecked(grid->CellText(row, ColSelf) == Yes);
    // The category box is hidden for subordinates, whose category SaveUnit takes from the grid.
    if (list == OwnLevel)
        SelectCategory(grid->CellText(row, ColCategory).toInt());
    // The code of the first row of either list cannot be edited; other rows are open unless the
    // whole form is read-only.
    txtUnitCode->setReadOnly(row == 0 || ReadOnlyForm);
    editedList_ = list;
    editedCode_ = grid->CellText(row, ColCode);
    // Taken together with the field texts, so a save carries the stamp of the version the user was
    // looking at.
    editedStamp_ = stamps_.value(editedCode_);
    // Needed after a "yes" above while adding: SaveUnit ends in AddUnit, which leaves the form in
    // adding mode although an existing row is now shown.
    IsAdding = false;
    TrackChanges = true;
}

// Offers an empty form for a new unit. Clearing filled fields sets IsDirty, as tracking is on, but
// AskSaveUnit ignores that for as long as the code is blank.
void frmUnitInfo::AddUnit()
{
    if (!HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true))
        return;
    chkSelf->setChecked(false);
    txtManager->clear();
    txtUnitName->clear();
    txtUnitCode->clear();
    CboUnitType->setCurrentIndex(0);
    // The row shown before may have been the first of its list, whose code is locked.
    txtUnitCode->setReadOnly(false);
    txtUnitCode->setFocus();
    txtUnitCode->end(false);
    IsAdding = true;
}

// Loads the current row into the panel again, which also ends adding mode. Pending changes are
// asked about first by AskSaveUnit.
void frmUnitInfo::ModifyUnit()
{
    if (!HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true))
        return;
    const int list = ShownList();
    const int row = dtUnit[size_t(list)]->CurrentRow();
    if (row >= 0)
        AskSaveUnit(list, row);
}

void frmUnitInfo::FocusField(UnitField field)
{
    switch (field) {
    case UnitField::Code: txtUnitCode->setFocus(); break;
    case UnitField::Name: txtUnitName->setFocus(); break;
    case UnitField::Manager: txtManager->setFocus(); break;
    case UnitField::None: break;
    }
}

bool frmUnitInfo::CheckUnitInput()
{
    // A new unit belongs to the list on show, an existing one to the list it was loaded from. A
    // negative list means there is nothing to check.
    const int list = IsAdding ? ShownList() : editedList_;
    if (list < 0)
        return false;
    UnitInput in;
    in.code = txtUnitCode->text();
    in.name = txtUnitName->text();
    in.manager = txtManager->text();
    in.subordinateTab = list == Subordinate;
    in.adding = IsAdding;
    // A unit being added has no row yet, so -1 stands for it.
    in.editedRow = IsAdding ? -1 : EditedRow();
    in.shown = checkRows(dtUnit[size_t(list)]);
    in.other = checkRows(dtUnit[size_t(1 - list)]);
    in.baseCode = BaseCode;
    in.rule = {CodePrefix, CodeSuffix};
    const UnitCheck check = zcgl::CheckUnitInput(in);
    if (check.ok())
        return true;
    MsgBox(check.message, vbOKOnly, Prompt);
    FocusField(check.focus);
    return false;
}

// Saves the panel as a new unit or onto the edited one, then brings the grid, stamps_ and the
// edited-unit fields in line. Returns silently when nothing has changed.
void frmUnitInfo::SaveUnit()
{
    if (!HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true) || !IsDirty)
        return;
    const int list = IsAdding ? ShownList() : editedList_;
    // The 0 for a new unit merely passes the test below; the row is not read while adding.
    const int row = IsAdding ? 0 : EditedRow();
    if (list < 0 || row < 0 || !CheckUnitInput())
        return;
    // Measures the trimmed name, the same text that is stored, so blanks at the ends do not count
    // against the limit.
    if (AnsiLen(txtUnitName->text().trimmed()) > UnitNameMaxBytes) {
        MsgBox(UnitNameTooLong, vbOKOnly, Prompt);
        return;
    }
    DataTable* grid = dtUnit[size_t(list)];
    UnitRecord unit;
    // An empty old code marks a unit that does not exist yet. For an existing one it is the code
    // as loaded, which may differ from the one typed.
    unit.oldCode = IsAdding ? QString() : editedCode_;
    unit.code = txtUnitCode->text();
    unit.name = txtUnitName->text().trimmed();
    unit.manager = txtManager->text();
    unit.subordinate = list == Subordinate;
    // The category list is hidden on the subordinate tab: such a unit keeps its own.
    unit.category = list == OwnLevel || IsAdding ? CboUnitType->currentData().toInt()
                                                 : grid->CellText(row, ColCategory).toInt();
    unit.stamp = editedStamp_;
    QByteArray saved;
    // The write hands back the unit's new stamp in saved. A duplicate key can still occur after
    // CheckUnitInput, which compared with the rows listed and not with the table.
    const WriteResult result = WriteBooks([&] { saved = SaveUnitRecord(unit); },
                                          [this](const DbError& e) {
                                              if (IsDuplicateKey(e)) {
                                                  MsgBox(QStringLiteral("单位编码已存在。"), vbOKOnly, Prompt);
                                                  txtUnitCode->setFocus();
                                              } else {
                                                  ShowFallbackError(e.number(), e.description());
                                              }
                                          });
    if (!Written(result))
        return;
    // The removal must come first. When the code is unchanged both lines use the same key, and the
    // reverse order would throw away the new stamp.
    stamps_.remove(unit.oldCode);
    stamps_.insert(unit.code, saved);
    if (IsAdding) {
        // Mirrors what a load would show: a new subordinate gets level 1 and 是 for the union
        // column, an own-level unit 0 and 否. It is not the own unit in either case.
        grid->AddRow(rowTexts({unit.code, unit.name, unit.manager, unit.subordinate ? 1 : 0, false, unit.subordinate,
                               unit.category}));
        // Units are entered one after another until the user leaves.
        AddUnit();
        return;
    }
    grid->setCellText(row, ColCode, unit.code);
    grid->setCellText(row, ColName, unit.name);
    grid->setCellText(row, ColManager, unit.manager);
    grid->setCellText(row, ColCategory, QString::number(unit.category));
    // EditedRow searches by this code, so it has to follow a changed code or the next save would
    // not find its row.
    editedCode_ = unit.code;
    editedStamp_ = saved;
    // The own unit's code and name are also held in globals, which would otherwise keep the old
    // values until they are set again.
    if (chkSelf->isChecked()) {
        OwnUnitCode = unit.code;
        OwnUnitName = unit.name;
    }
    IsAdding = false;
    IsDirty = false;
}

void frmUnitInfo::DeleteUnit()
{
    if (!HasRight(CurUserId, funId_, QStringLiteral("IsWrite"), true))
        return;
    const int list = ShownList();
    DataTable* grid = dtUnit[size_t(list)];
    const int row = grid->CurrentRow();
    if (row < 0)
        return;
    const QString code = grid->CellText(row, ColCode);
    const QString name = grid->CellText(row, ColName);
    // Shared by the check before the question and by the write itself. A locked record is reported
    // as a unit in use, other errors with number and description.
    const auto failed = [](const DbError& e) {
        const QString text = e.number() == DbErr::Locked
                                 ? QStringLiteral("单位已用，不能删除。")
                                 : QStringLiteral("删除单位时发生错误\n错误代码：%1\n错误描述：%2")
                                       .arg(e.number())
                                       .arg(e.description());
        MsgBox(text, vbOKOnly + vbExclamation, QStringLiteral("单位删除"));
    };
    try {
        // Asked before the confirmation, so the user is not made to confirm a deletion that would
        // then be refused.
        if (const QString refusal = UnitDeleteRefusalText(CheckUnitDelete(code)); !refusal.isEmpty()) {
            MsgBox(refusal, vbOKOnly, Prompt);
            return;
        }
    } catch (const DbError& e) {
        failed(e);
        return;
    }
    if (MsgBox(QStringLiteral("确实要删除单位:") + name + QStringLiteral("吗？"), vbYesNo + vbQuestion, Prompt) != vbYes)
        return;
    // The unit as this list showed it: another user's edit since then is not deleted unseen.
    if (!Written(WriteBooks([&] { DeleteUnitRecord(code, stamps_.value(code)); }, failed)))
        return;
    // The grid is changed once the record is gone; a refused or failed write returns above and
    // leaves the row in place.
    removeRow(grid, row);
    stamps_.remove(code);
    // The deleted unit's pending changes have nothing left to be saved onto.
    if (code == editedCode_) {
        IsDirty = false;
        editedCode_.clear();
    }
    if (grid->Rows() == 0)
        return;
    // The selection may now lie on a different unit, since rows have moved up. The first row is
    // selected and loaded so that the panel and the grid agree.
    SetCurrentRow(list, 0);
    grid->setFocus();
    AskSaveUnit(list, 0);
}

void frmUnitInfo::ReplaceUnits()
{
    {
        // The inner block destroys the dialog, and so closes its usage log entry, before the lists
        // are reloaded. The reload happens however the dialog was left.
        frmUReplace replace(this);
        ShowModal(&replace);
    }
    LoadUnits();
}

void frmUnitInfo::PrintUnitList() { PrintGridReport(dtUnit[size_t(ShownList())], Caption, nullptr, this); }

void frmUnitInfo::PreviewUnitList() { PreviewGridReport(dtUnit[size_t(ShownList())], Caption, nullptr, this); }

void frmUnitInfo::PrintSetup() { PageSetupGridReport(dtUnit[size_t(ShownList())], Caption, nullptr, this); }

void frmUnitInfo::PrinterSetup() { frmBPrint::PrinterSetup(588, this); }

// Keys are compared in lower case, matching the map. Quit and help are handled apart because close
// returns a bool and the help call is no member of this class, so neither fits Command. An unknown
// key yields a null pointer and does nothing.
void frmUnitInfo::Toolbar1_ButtonClick(const QString& key)
{
    using Command = void (frmUnitInfo::*)();
    static const QHash<QString, Command> commands = {
        {QStringLiteral("print"), &frmUnitInfo::PrintUnitList}, {QStringLiteral("prnview"), &frmUnitInfo::PreviewUnitList},
        {QStringLiteral("add"), &frmUnitInfo::AddUnit},         {QStringLiteral("modify"), &frmUnitInfo::ModifyUnit},
        {QStringLiteral("save"), &frmUnitInfo::SaveUnit},       {QStringLiteral("delete"), &frmUnitInfo::DeleteUnit},
        {QStringLiteral("refresh"), &frmUnitInfo::LoadUnits},
    };
    const QString k = key.toLower();
    if (k == QLatin1String("quit"))
        close();
    else if (k == QLatin1String("help"))
        HelpShowContents();
    else if (const Command command = commands.value(k))
        (this->*command)();
}

void frmUnitInfo::keyPressEvent(QKeyEvent* event)
{
    // Not the dialog's own Esc, which would only hide it: left to the application, which
    // presses 退出 as in every window that has one.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zcgl
