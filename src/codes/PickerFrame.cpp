/*
 * Implements the window shared by the pickers: it builds menus, toolbar, search box and list from
 * a PickerSetup, and a derived class supplies the rows through ReadRows. Showing or activating the
 * window runs Form_Load, which clears the global result, refills the list and decides whether
 * choosing is enabled. Menu items, buttons, Enter and double click then meet in selectmenu_Click,
 * which writes PickedCode and hides the window. Leaving goes through closeEvent instead, which
 * deletes the picker. Because each activation loads again, the search text and the current row do
 * not survive a switch to another window.
 */
#include "codes/PickerFrame.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/GridRoutines.h"
#include "common/InputFilters.h"
#include "common/PickerResult.h"
#include "platform/DataTable.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "platform/KeyPressFilter.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"

namespace zcgl {

namespace {

// The type is tested first because the cast is valid for key events only. Return on the main block
// and Enter on the keypad are different keys in Qt, and both count.
bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// Frame1 is created before the search controls, which take it as their parent, so the declaration
// order in the class matters. No rows are read here: ReadRows is pure virtual and cannot be
// reached until the derived object exists, so the first load waits for showEvent.
PickerFrame::PickerFrame(const PickerSetup& setup)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint),
      MenuBar(new QMenuBar(this)),
      Toolbar1(new QToolBar(this)),
      Frame1(new QGroupBox(QStringLiteral("查找条件"), this)),
      Option1(new QRadioButton(QStringLiteral("按代码查找"), Frame1)),
      Option2(new QRadioButton(QStringLiteral("按名称查找"), Frame1)),
      SearchLabel(new QLabel(Frame1)),
      SearchBox(new QLineEdit(Frame1)),
      List(new DataTable(this)),
      setup_(setup)
{
    NameControl(this, setup_.form);
    setWindowTitle(setup_.caption);
    // The sizes are the outer window's; the title bar and borders take their share.
    setFixedSize(Px(setup_.width) - 8, Px(setup_.height) - 30);
    NameControl(MenuBar, QStringLiteral("MenuBar"));
    NameControl(Toolbar1, QStringLiteral("Toolbar1"));
    NameControl(Frame1, QStringLiteral("Frame1"));
    NameControl(Option1, QStringLiteral("Option1"));
    NameControl(Option2, QStringLiteral("Option2"));
    NameControl(SearchLabel, setup_.labelName);
    NameControl(SearchBox, setup_.searchName);
    NameControl(List, setup_.listName);
    buildMenus();
    buildToolbar();

    auto* search = new QGridLayout(Frame1);
    search->addWidget(Option1, 0, 0);
    search->addWidget(Option2, 1, 0);
    search->addWidget(SearchLabel, 0, 1);
    search->addWidget(SearchBox, 1, 1);
    search->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->setMenuBar(MenuBar);
    layout->addWidget(Toolbar1);
    layout->addWidget(Frame1);
    layout->addWidget(List, 1);

    List->setCols(2);
    for (int col = 0; col < 2; ++col)
        List->setHeading(col, setup_.headings.value(col));
    List->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Compact rows, as the small picker windows were drawn to show a screenful of codes.
    List->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Key events reach the list itself while mouse events reach its viewport, so eventFilter has
    // to watch both objects.
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this);
    Option1->installEventFilter(this);
    Option2->installEventFilter(this);
    Option1->setChecked(true);
    // The clicked signal comes from the user only, not from setChecked, so SetMode can check a
    // button without calling itself again.
    connect(Option1, &QRadioButton::clicked, this, [this] { SetMode(true); });
    connect(Option2, &QRadioButton::clicked, this, [this] { SetMode(false); });

    // Return answers 0 whether it searched from the top or moved the focus to the list, and so
    // does the single quote; other keys are handed back unchanged.
    new KeyPressFilter(SearchBox, [this](int key) {
        if (key == '\'')
            return 0;
        if (key == vbKeyReturn) {
            if (setup_.enterLocates)
                findcode(1);
            else
                List->setFocus();
            return 0;
        }
        return key;
    });
    if (setup_.selectAllOnEntry)
        InstallSelectAllText(SearchBox);
    connect(SearchBox, &QLineEdit::textChanged, this, [this] { SearchTextChanged(); });
    SetMode(true);
    // This must follow buildMenus and buildToolbar, because it looks the items up by name and uses
    // them without a null test. Choosing stays off until a load brings rows.
    setChooseEnabled(false);
}

PickerFrame::~PickerFrame() = default;

// Files the item in Menus under its name, so names must be unique: a second item of the same name
// would take over the entry. With a null slot the caller connects the action itself or leaves it
// without effect.
QAction* PickerFrame::addItem(QMenu* menu, const QString& name, const QString& caption, void (PickerFrame::*slot)(),
                              bool visible)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setVisible(visible);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    Menus.insert(name, action);
    return action;
}

void PickerFrame::buildMenus()
{
    const bool acc = setup_.helpAccelerators;
    QMenu* file = MenuBar->addMenu(QStringLiteral("文件(&F)"));
    if (!setup_.editMenu.isEmpty()) {
        QAction* edit = addItem(file, setup_.editMenu, setup_.editCaption, &PickerFrame::Edit, setup_.editVisible);
        edit->setShortcut(setup_.editShortcut);
    }
    addItem(file, QStringLiteral("selectmenu"), QStringLiteral("选择退出(&E)"), &PickerFrame::selectmenu_Click);
    addItem(file, QStringLiteral("closemenu"), QStringLiteral("退出(&X)"), &PickerFrame::closemenu_Click);

    const bool findFirst = setup_.findMenuFirst;
    QMenu* view = MenuBar->addMenu(findFirst ? QStringLiteral("查找(&S)") : QStringLiteral("查看"));
    // Refresh stands before the moves in one menu layout and after them in the other, so it is
    // wrapped up here and run once in either branch.
    const auto addRefresh = [&] {
        addItem(view, QStringLiteral("refreshmenu"), QStringLiteral("刷新"), &PickerFrame::Refresh)
            ->setShortcut(QKeySequence(Qt::Key_F5));
    };
    if (!findFirst) {
        addRefresh();
        view->addSeparator();
    }
    const struct {
        const char* name;
        const char* caption;
        const char* accelerated;
        int position;
    } moves[] = {
        {"findfirstmenu", "第一个", "第一个(&F)", 1},
        {"findpremenu", "上一个", "上一个(&P)", 2},
        {"findnextmenu", "下一个", "下一个(&N)", 3},
        {"findlastmenu", "最后一个", "最后一个(&L)", 4},
    };
    for (const auto& m : moves) {
        QAction* a = addItem(view, QString::fromLatin1(m.name), QString::fromUtf8(findFirst ? m.accelerated : m.caption),
                             nullptr);
        // The position is copied because the array is gone by the time the action fires. The
        // numbers are those that findcode expects.
        const int position = m.position;
        connect(a, &QAction::triggered, this, [this, position] { findcode(position); });
    }
    if (findFirst) {
        view->addSeparator();
        addRefresh();
    }

    QMenu* help = MenuBar->addMenu(QStringLiteral("帮助(&H)"));
    addItem(help, QStringLiteral("m_topic"), acc ? QStringLiteral("帮助主题(&C)") : QStringLiteral("帮助主题"),
            &PickerFrame::Help, false);
    addItem(help, QStringLiteral("m_index"), acc ? QStringLiteral("帮助索引(&I)") : QStringLiteral("帮助索引"),
            nullptr, false);
    // HelpShowIndex is not a member of the frame, so it does not fit the slot parameter of addItem
    // and is connected separately.
    connect(Menus.value(QStringLiteral("m_index")), &QAction::triggered, this, [] { HelpShowIndex(); });
    if (setup_.rulesItem)
        addItem(help, QStringLiteral("m_zdfg"), QStringLiteral("会计制度(&R)"), nullptr, false);
    if (acc)
        help->addSeparator()->setVisible(false);
    addItem(help, QStringLiteral("m_about"), acc ? QStringLiteral("关于(&A)...") : QStringLiteral("关于"),
            &PickerFrame::About);
}

// The object name and the key in Buttons are the same string, which Toolbar1_ButtonClick compares
// again. A setup with an empty editKey gets no edit button, while the other keys are fixed and
// setChooseEnabled relies on five of them.
void PickerFrame::buildToolbar()
{
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    const struct {
        QString key, caption, tip;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {QStringLiteral("Select"), QStringLiteral("选择"), QStringLiteral("选择退出"), QStyle::SP_DialogApplyButton},
        {setup_.editKey, QStringLiteral("编辑"), setup_.editTip, QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("First"), QStringLiteral("最前"), QStringLiteral("第一个"), QStyle::SP_MediaSkipBackward},
        {QStringLiteral("Prior"), QStringLiteral("前进"), QStringLiteral("上一个"), QStyle::SP_MediaSeekBackward},
        {QStringLiteral("Next"), QStringLiteral("后退"), QStringLiteral("下一个"), QStyle::SP_MediaSeekForward},
        {QStringLiteral("Last"), QStringLiteral("最后"), QStringLiteral("最后一个"), QStyle::SP_MediaSkipForward},
        {QStringLiteral("Help"), QStringLiteral("帮助"), QStringLiteral("帮助主题"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("Exit"), QStringLiteral("退出"), QStringLiteral("退出"), QStyle::SP_DialogCloseButton},
    };
    for (const auto& b : buttons) {
        if (b.key.isEmpty())
            continue;
        QAction* action = Toolbar1->addAction(style()->standardIcon(b.icon), b.caption);
        action->setObjectName(b.key);
        action->setToolTip(b.tip);
        const QString key = b.key;
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        Buttons.insert(key, action);
    }
}

void PickerFrame::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Select"))
        selectmenu_Click();
    else if (key == setup_.editKey)
        Edit();
    else if (key == QLatin1String("First"))
        findcode(1);
    else if (key == QLatin1String("Prior"))
        findcode(2);
    else if (key == QLatin1String("Next"))
        findcode(3);
    else if (key == QLatin1String("Last"))
        findcode(4);
    else if (key == QLatin1String("Help"))
        Help();
    else if (key == QLatin1String("Exit"))
        closemenu_Click();
}

// Only choosing and the four moves depend on there being rows; refresh, edit, help and exit stay
// usable on an empty list. The flag is kept as well because listEnter and listDoubleClick have no
// action of their own to ask.
void PickerFrame::setChooseEnabled(bool enabled)
{
    chooseEnabled_ = enabled;
    for (const char* name : {"selectmenu", "findfirstmenu", "findpremenu", "findnextmenu", "findlastmenu"})
        Menus.value(QString::fromLatin1(name))->setEnabled(enabled);
    for (const char* key : {"Select", "First", "Prior", "Next", "Last"})
        Buttons.value(QString::fromLatin1(key))->setEnabled(enabled);
}

// Asks Option2, so the search is by code even if neither button is checked.
bool PickerFrame::ByCode() const { return !Option2->isChecked(); }

// The text is cleared last. If there was any, textChanged fires and SearchTextChanged then finds
// the new mode, label and limit already in place.
void PickerFrame::SetMode(bool byCode)
{
    (byCode ? Option1 : Option2)->setChecked(true);
    SearchLabel->setText(byCode ? setup_.codeLabel : setup_.nameLabel);
    LimitTyping(SearchBox, byCode ? setup_.codeLimit : setup_.nameLimit);
    SearchBox->clear();
}

void PickerFrame::Form_Load()
{
    // Once a load has failed, the picker is only waiting to close. Dismissing the error box can
    // activate the window again, and without this test the failing statement would run a second
    // time.
    if (failed_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrepareLoad();
    PickedCode.clear();
    if (setup_.clearsNameOnLoad)
        PickedName.clear();
    // The list is emptied before SetMode clears the search box, so a SearchTextChanged set off by
    // that works on no rows instead of stale ones.
    List->SetAllRows({});
    SetMode(true);
    std::vector<QStringList> rows;
    try {
        rows = ReadRows();
    } catch (const DbError& e) {
        // Reported once; the picker then goes, leaving nothing picked.
        failed_ = true;
        setChooseEnabled(false);
        // The wait cursor is taken off before the error box opens. Override cursors form a stack,
        // so each way out of the load has to restore exactly once.
        QApplication::restoreOverrideCursor();
        ShowFallbackError(e.number(), e.description());
        // The close is queued because the load may be running inside showEvent or changeEvent,
        // which should finish first.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // Asked before the move in the next step, since the content of rows is not defined afterwards.
    setChooseEnabled(!rows.empty());
    List->SetAllRows(std::move(rows));
    AfterFill();
    QApplication::restoreOverrideCursor();
}

void PickerFrame::AfterFill()
{
    if (List->Rows() > 0)
        List->setCurrentRow(0);
}

void PickerFrame::Refresh()
{
    Form_Load();
    List->setFocus();
}

// With no current row, shown by a negative index, first, prior and last do nothing, but next goes
// from -1 to row 0 if there are rows. At either end the row stays put, without wrapping round.
void PickerFrame::MoveCurrent(int position)
{
    int row = List->CurrentRow();
    const int last = List->Rows() - 1;
    switch (position) {
    case 1:
        if (row >= 0)
            row = 0;
        break;
    case 2:
        if (row > 0)
            --row;
        break;
    case 3:
        if (row < last)
            ++row;
        break;
    case 4:
        if (row >= 0)
            row = last;
        break;
    default:
        return;
    }
    if (row >= 0)
        List->setCurrentRow(row);
}

// Moves first, then searches on from the row reached. Take the codes 1001, 1201, 1002, 1202 and
// the search text 10 in code mode: next from row 0 moves to row 1, passes 1201 and stops at row 2.
// Another next reaches row 3, runs past the end and returns to row 2, which was remembered in
// before.
void PickerFrame::findcode(int position)
{
    const int before = List->CurrentRow();
    MoveCurrent(position);
    if (setup_.locateAfterMove && List->Rows() > 0) {
        // The moves search on from the row they reached, in their direction, so they step
        // through the matches (through every row while the search box is empty); a move
        // that finds no further match stays where it was.
        const int col = ByCode() ? 0 : 1;
        const QString text = SearchBox->text();
        const bool up = position == 2 || position == 4;
        // Position 1 and the numbers outside 1 to 4 search from row 0, wherever the current row
        // is.
        const bool fromTop = position != 2 && position != 3 && position != 4;
        int row = fromTop ? 0 : std::max(List->CurrentRow(), 0);
        while (row >= 0 && row < List->Rows() && !KeyStartsWith(List->CellText(row, col), text))
            row += up ? -1 : 1;
        // Running off the top leaves -1 and running off the bottom leaves Rows(), so both ends
        // come out as -1. A search from the top passes that on to ShowTableRow, while the other
        // moves go back to the old row.
        const int found = row < List->Rows() ? row : -1;
        if (found >= 0 || fromTop)
            ShowTableRow(List, found);
        else
            List->setCurrentRow(before);
    }
    List->setFocus();
}

// With an empty list or no current row the picker still ends, but with an empty PickedCode. Column
// 0 holds the code and column 1 the name, as ReadRows delivers them.
void PickerFrame::selectmenu_Click()
{
    const int row = List->Rows() > 0 ? List->CurrentRow() : -1;
    PickedCode = row >= 0 ? List->CellText(row, 0) : QString();
    if (setup_.writesName)
        PickedName = row >= 0 ? List->CellText(row, 1) : QString();
    EndChoose();
}

// Hiding a dialog ends its exec loop without a closeEvent, so the picker is not deleted. The
// return value of exec does not tell choosing from leaving; PickedCode does.
void PickerFrame::EndChoose() { hide(); }

void PickerFrame::closemenu_Click() { CloseCommand(); }

void PickerFrame::CloseCommand() { close(); }

bool PickerFrame::OpenEditor() { return false; }

// The reload shows what the editor changed, but it also clears the result and the search text. It
// is skipped when no editor was opened.
void PickerFrame::Edit()
{
    if (!OpenEditor())
        return;
    Form_Load();
    if (setup_.focusAfterEdit)
        List->setFocus();
}

void PickerFrame::Help() { HelpShowPage(setup_.helpPage); }

void PickerFrame::About() { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); }

// With enterChoosesAlways, Enter on an empty list ends the picker with an empty code.
void PickerFrame::listEnter()
{
    if (chooseEnabled_ || setup_.enterChoosesAlways)
        selectmenu_Click();
}

void PickerFrame::listDoubleClick()
{
    if (chooseEnabled_ || setup_.doubleClickAlways)
        selectmenu_Click();
}

int PickerFrame::exec()
{
    // QDialog::exec would delete a picker marked so even when choosing only hid it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    return QDialog::exec();
}

// Deletion is deferred because the event is still being handled. It also empties the QPointer in
// SharedPicker, so the next use makes a new picker.
void PickerFrame::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        deleteLater();
}

// A show that also activates the window can load twice, so PrepareLoad and ReadRows must bear
// being repeated.
void PickerFrame::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Load();
}

void PickerFrame::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Becoming the active window, also coming back from the About box, an editor or any
    // other window, loads the list again. Showing loads it too, where no window manager
    // activates the picker.
    if (isActiveWindow() && isVisible())
        Form_Load();
}

// Esc is taken here because QDialog would answer it with reject(), bypassing an overridden
// CloseCommand.
void PickerFrame::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        CloseCommand();
        return;
    case Qt::Key_F1:
        Help();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Returning true keeps the event from the widget, so an Enter or double click handled here has no
// second effect there. Enter on a search option goes to SendTab instead of reaching the dialog as
// a key press.
bool PickerFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List && isEnter(event)) {
        listEnter();
        return true;
    }
    if (watched == List->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        listDoubleClick();
        return true;
    }
    if ((watched == Option1 || watched == Option2) && isEnter(event)) {
        SendTab();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zcgl
