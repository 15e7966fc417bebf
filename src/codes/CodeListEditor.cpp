/*
 * Runs the editing window for a list of codes: a grid of rows on the left, the fields of the
 * current row in a frame on the right. A derived editor supplies the SQL, texts and row writes;
 * this code drives them. LoadList fills the grid and ShowRow copies a row into the fields, while
 * editState_ ("a" adding, "m" changing) decides what SaveCommand writes. oldKey_ holds the code
 * the row was listed under, and edits_ the fields touched since they were filled. buildWindow must
 * come before the fields are added, and placeSaveButton after them.
 */
#include "codes/CodeListEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/PickerResult.h"
#include "common/InputFilters.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/KeyPressFilter.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "common/BooksWrite.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

// Positions inside the frame in twips, the unit PlaceTwips takes.
constexpr int FrameCaptionLeft = 150;
constexpr int FrameCaptionWidth = 900;
constexpr int FrameTop = 300;

QAction* menuItem(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

QAction* toolButton(QToolBar* bar, const QString& key, const QString& caption, const QString& tip = {})
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(key);
    a->setToolTip(tip.isEmpty() ? caption : tip);
    return a;
}

}  // namespace

CodeListEditor::CodeListEditor(const QString& funIdForLog, QWidget* parent)
    : QDialog(parent), funIdForLog_(funIdForLog), watch_(new EditWatch(edits_, this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    MenuBar = new QMenuBar(this);
    m_file = MenuBar->addMenu(QStringLiteral("文件(&F)"));
    m_file->setObjectName(QStringLiteral("m_file"));
    m_edit = MenuBar->addMenu(QStringLiteral("编辑(&E)"));
    m_edit->setObjectName(QStringLiteral("m_edit"));
    m_help = MenuBar->addMenu(QStringLiteral("帮助(&H)"));
    m_help->setObjectName(QStringLiteral("m_help"));
    m_quit = menuItem(m_file, QStringLiteral("m_quit"), QStringLiteral("退出(&X)"));
    m_add = menuItem(m_edit, QStringLiteral("m_add"), QStringLiteral("增加(&A)"));
    m_delete = menuItem(m_edit, QStringLiteral("m_delete"), QStringLiteral("删除(&D)"));
    m_edit->addSeparator();
    m_refresh = menuItem(m_edit, QStringLiteral("m_refresh"), QStringLiteral("刷新"));
    m_refresh->setShortcut(Qt::Key_F5);
    m_content = menuItem(m_help, QStringLiteral("m_content"), QStringLiteral("目录(&C)"));
    m_search = menuItem(m_help, QStringLiteral("m_search"), QStringLiteral("搜索(&S)"));
    QAction* hiddenSeparator = m_help->addSeparator();
    m_content->setVisible(false);
    m_search->setVisible(false);
    hiddenSeparator->setVisible(false);
    m_about = menuItem(m_help, QStringLiteral("m_about"), QStringLiteral("关于(&A)"));

    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    Toolbar1 = new QToolBar(CoolBar1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* coolLayout = new QVBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    coolLayout->addWidget(Toolbar1);

    dt1 = new DataTable(this);
    NameControl(dt1, QStringLiteral("dt1"));
    // The grid would use Enter and Delete itself; eventFilter takes them first.
    dt1->installEventFilter(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), Frame1);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setEnabled(false);
    // A button in a QDialog is auto-default unless told otherwise, and Enter could then press it.
    cmdSave->setAutoDefault(false);

    connect(m_quit, &QAction::triggered, this, &QDialog::reject);
    connect(m_add, &QAction::triggered, this, [this] { AddCommand(); });
    connect(m_delete, &QAction::triggered, this, [this] { DeleteCommand(); });
    connect(m_refresh, &QAction::triggered, this, [this] { Refresh(); });
    connect(m_content, &QAction::triggered, this, &CodeListEditor::HelpCommand);
    connect(m_search, &QAction::triggered, this, [] { HelpShowContents(); });
    connect(m_about, &QAction::triggered, this, &CodeListEditor::AboutCommand);
    connect(cmdSave, &QPushButton::clicked, this, [this] { SaveCommand(); });
    connect(dt1, &QAbstractItemView::clicked, this, [this] { onGridClick(); });
    connect(dt1, &QAbstractItemView::doubleClicked, this, [this] { onGridDoubleClick(); });
}

CodeListEditor::~CodeListEditor() = default;

// Sizes are in twips. With a width of 9000 and a gridWidth of 5000 the frame starts at 5120 and is
// 3820 wide, which leaves 60 at the right edge. frameWidth_ is set here and read by
// addFrameControl and placeSaveButton, so neither may run earlier.
void CodeListEditor::buildWindow(const QString& caption, int width, int height, int gridWidth,
                                 const QStringList& headings, const std::vector<int>& colWidths)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MenuBar);
    layout->addWidget(CoolBar1);
    auto* body = new QWidget(this);
    body->setFixedSize(Px(width), Px(height));
    layout->addWidget(body);
    dt1->setParent(body);
    Frame1->setParent(body);
    PlaceTwips(dt1, 60, 60, gridWidth, height - 120);
    frameWidth_ = width - gridWidth - 180;
    PlaceTwips(Frame1, gridWidth + 120, 0, frameWidth_, height - 60);
    dt1->setCols(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        dt1->setHeading(c, headings[c]);
        if (c < int(colWidths.size()))
            dt1->setColWidth(c, colWidths[size_t(c)]);
    }
    // An invalid index, as when the current row is cleared, becomes -1, which gridRowChanged
    // ignores.
    connect(dt1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChanged(current.isValid() ? current.row() : -1); });
    setFixedSize(sizeHint());
}

// The order of calls matters. The place in fields_ is the grid column the box shows, and the watch
// number, from a counter shared with addFrameCombo, is the column index updateEdited asks for.
// Fields must therefore be added in column order, the code first.
QLineEdit* CodeListEditor::addField(const QString& objectName, const QString& caption, int maxLength,
                                    bool limitBytes, bool selectOnFocus)
{
    auto* box = new QLineEdit(Frame1);
    LimitTyping(box, maxLength, limitBytes ? LimitUnit::Bytes : LimitUnit::Characters);
    InstallTextKeyFilter(box);
    if (selectOnFocus)
        InstallSelectAllText(box);
    // textEdited comes from the user's typing and not from setText, so filling the fields from a
    // row does not enable saving.
    connect(box, &QLineEdit::textEdited, this, [this] { enableSave(); });
    addFrameControl(caption, box);
    NameControl(box, objectName);
    watch_->watch(box, QString::number(watched_++));
    fields_ << box;
    return box;
}

// Stacks a caption and its control as the next row of the frame. The control starts at 150 + 900 +
// 60 = 1110 and ends 150 short of the frame's edge, so a frame 3820 wide gives it 2560. frameRows_
// counts the rows placed so far and sets the top of the next.
void CodeListEditor::addFrameControl(const QString& caption, QWidget* control)
{
    control->setParent(Frame1);
    auto* label = new QLabel(caption, Frame1);
    const int top = FrameTop + frameRows_ * framePitch();
    PlaceTwips(label, FrameCaptionLeft, top + 40, FrameCaptionWidth, 270);
    const int left = FrameCaptionLeft + FrameCaptionWidth + 60;
    PlaceTwips(control, left, top, frameWidth_ - left - 150, 330);
    ++frameRows_;
}

QComboBox* CodeListEditor::addFrameCombo(const QString& objectName, const QString& caption, const QStringList& items)
{
    // Made without a parent; addFrameControl gives it to Frame1, which then owns it.
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->addItems(items);
    addFrameControl(caption, combo);
    combo->setObjectName(objectName);
    // An editable combo takes its typing in its inner line edit, so the filter sits there. Enter
    // moves to the next control; other keys go back unchanged.
    new KeyPressFilter(combo->lineEdit(), [](int key) {
        if (key == vbKeyReturn) {
            SendTab();
            return 0;
        }
        return key;
    });
    // activated is sent for a choice the user makes, not for one set by code.
    connect(combo, &QComboBox::activated, this, [this] { enableSave(); });
    watch_->watch(combo, QString::number(watched_++));
    return combo;
}

// Uses the number of rows placed so far, so it belongs after the last control. With two rows and a
// pitch of 400 the top is 300 + 800 + 150 = 1250.
void CodeListEditor::placeSaveButton()
{
    const int top = FrameTop + frameRows_ * framePitch() + 150;
    PlaceTwips(cmdSave, frameWidth_ - 1200, top, 1035, 375);
}

QAction* CodeListEditor::addToolButton(const QString& key, const QString& caption, const QString& tip)
{
    return toolButton(Toolbar1, key, caption, tip);
}

void CodeListEditor::frameToolbar()
{
    QAction* add = toolButton(Toolbar1, QStringLiteral("Add"), QStringLiteral("增加"));
    QAction* del = toolButton(Toolbar1, QStringLiteral("Delete"), QStringLiteral("删除"));
    Toolbar1->addSeparator();
    QAction* help = toolButton(Toolbar1, QStringLiteral("Help"), QStringLiteral("帮助"), QStringLiteral("帮助主题"));
    QAction* exit = toolButton(Toolbar1, QStringLiteral("Exit"), QStringLiteral("退出"));
    connect(add, &QAction::triggered, this, [this] { AddCommand(); });
    connect(del, &QAction::triggered, this, [this] { DeleteCommand(); });
    connect(help, &QAction::triggered, this, &CodeListEditor::HelpCommand);
    connect(exit, &QAction::triggered, this, &QDialog::reject);
}

void CodeListEditor::openList()
{
    // The id is kept so that done can close the same log entry.
    if (logsUse())
        logId_ = LogFunctionIn(funIdForLog_, CurCopyId, CurYear);
    LoadList();
}

bool CodeListEditor::writeRight() const
{
    return HasRight(CurUserId, CurFunId, QStringLiteral("IsWrite"), true);
}

void CodeListEditor::enableSave() const { cmdSave->setEnabled(true); }

// Moves the current row without gridRowChanged reacting. Otherwise ShowRow would run in the middle
// of a refill, or a second time when the caller shows the row itself.
void CodeListEditor::setCurrentRowQuietly(int row)
{
    quiet_ = true;
    dt1->setCurrentRow(row);
    quiet_ = false;
}

void CodeListEditor::gridRowChanged(int row)
{
    if (quiet_ || row < 0)
        return;
    ShowRow();
}

void CodeListEditor::fillGrid()
{
    // The current row is let go before the rows are, so that emptying and refilling the grid does
    // not load passing rows into the fields.
    setCurrentRowQuietly(-1);
    dt1->setRows(0);
    Recordset& rs = DataOpenRs(listSql());
    for (; !rs.Eof(); rs.MoveNext())
        dt1->AddRow(rowCells(rs));
    rs.Close();
}

// Puts the first n cells of a row into the first n fields, trimmed. Clearing edits_ afterwards
// keeps the filled text from counting as the user's edit; editState_ and oldKey_ stay as they
// were.
void CodeListEditor::fillFields(int row, int n)
{
    for (int c = 0; c < n && c < fields_.size(); ++c)
        fields_[c]->setText(dt1->CellText(row, c).trimmed());
    edits_.clear();
}

// Writes just the columns whose fields were edited, so another user's change to the rest is kept.
// With columns code, name and note and only the name edited, the statement is SET code=code,
// name=? WHERE code = ?, with the name and oldKey as values. Both lists must follow the watch
// numbers, the key at 0. Returns the rows changed.
int CodeListEditor::updateEdited(const QString& table, const QStringList& columns, const Params& values,
                                 const QString& oldKey) const
{
    const bool keyEdited = edits_.edited(QStringLiteral("0"));
    // The key is always in the SET list, as itself when unedited: the list is then never empty,
    // and the row count still tells whether the row exists.
    QStringList sets{columns[0] + (keyEdited ? QStringLiteral("=?") : QStringLiteral("=") + columns[0])};
    Params params;
    if (keyEdited)
        params << values[0];
    for (int i = 1; i < columns.size(); ++i)
        if (edits_.edited(QString::number(i))) {
            sets << columns[i] + QStringLiteral("=?");
            params << values[i];
        }
    // Last, because the WHERE placeholder follows those of the SET list.
    params << oldKey;
    return DataExecute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), columns[0]), params);
}

// PickedCode keeps its earlier value when no row is current.
void CodeListEditor::pickCurrentCode() const
{
    if (dt1->CurrentRow() >= 0)
        PickedCode = dt1->CellText(dt1->CurrentRow(), 0);
}

void CodeListEditor::LoadList()
{
    fillGrid();
    if (dt1->Rows() == 0) {
        ClearEdit();
        editState_ = QStringLiteral("a");
    } else {
        // The move is quiet and ShowRow is called outright, so the first row is loaded once and
        // loaded even if no change of row is signalled.
        setCurrentRowQuietly(0);
        ShowRow();
    }
}

void CodeListEditor::ShowRow()
{
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    editState_ = QStringLiteral("m");
    // Taken from the grid as listed, untrimmed, because updates look the row up by it after the
    // code box may have been changed.
    oldKey_ = dt1->CellText(row, 0);
    for (int i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(dt1->CellText(row, i));
    edits_.clear();
    cmdSave->setEnabled(false);
}

// Leaves editState_ alone; callers that want a new record set "a" themselves.
void CodeListEditor::ClearEdit()
{
    for (QLineEdit* box : fields_)
        box->clear();
    edits_.clear();
    cmdSave->setEnabled(false);
}

QStringList CodeListEditor::fieldValues() const
{
    QStringList values;
    for (QLineEdit* box : fields_)
        values << box->text().trimmed();
    return values;
}

// rightOnAdd only decides whether the right is asked for this early; SaveCommand asks for it in
// any case.
void CodeListEditor::AddCommand()
{
    if (rightOnAdd() && !writeRight())
        return;
    editState_ = QStringLiteral("a");
    ClearEdit();
    codeBox()->setFocus();
}

// True when the record was written or there was nothing to write; false when the right is lacking,
// a required field is empty or the write failed, and the typed text then stays in the fields.
bool CodeListEditor::SaveCommand()
{
    if (!writeRight())
        return false;
    const Texts t = texts();
    for (const Required& r : requiredFields()) {
        // A combo has no "text" property, so it is asked directly. Other controls must have one,
        // or they read as empty and block the save.
        const auto* combo = qobject_cast<const QComboBox*>(r.field);
        const QString text = (combo ? combo->currentText() : r.field->property("text").toString()).trimmed();
        if (text.isEmpty()) {
            MsgBox(r.message, vbExclamation, t.requiredTitle);
            r.field->setFocus();
            return false;
        }
    }
    const QStringList values = fieldValues();
    if (editState_ != u"a" && editState_ != u"m") {
        cmdSave->setEnabled(false);
        return true;
    }
    // The check and the update share one write, so what checkUpdate finds still holds when the row
    // changes. An update that touches no row means the record under oldKey_ is gone, and the throw
    // turns that into a refusal. Database errors go to showWriteFault.
    const WriteResult written = WriteBooks(
        [&] {
            if (editState_ == u"a") {
                insertRow(values);
            } else {
                checkUpdate(values, oldKey_);
                if (updateRow(values, oldKey_) < 1)
                    throw WriteRefusal{t.changed, t.changedTitle};
            }
        },
        [this](const DbError& e) { showWriteFault(e, true); });
    if (!Written(written))
        return false;
    if (editState_ == u"a") {
        // The grid is extended in place and not reloaded, so the values must come in the order of
        // its columns.
        dt1->AddRow(values);
        dt1->setCurrentRow(dt1->Rows() - 1);
        dt1->scrollTo(dt1->currentIndex());
        // Selecting the new row has run ShowRow through gridRowChanged, which filled the fields
        // and set the state to "m". Both are put back so that the next record can be typed at
        // once.
        ClearEdit();
        editState_ = QStringLiteral("a");
        codeBox()->setFocus();
    } else {
        const int row = dt1->CurrentRow();
        for (int c = 0; c < values.size(); ++c)
            dt1->setCellText(row, c, values[c]);
        // Reloads the fields from the updated cells, which also empties edits_; without that a
        // second save would write the same columns again.
        ShowRow();
        dt1->setFocus();
        oldKey_ = values.value(0);
    }
    cmdSave->setEnabled(false);
    return true;
}

// The right is asked for either before the fields change or after the chosen row is shown in them,
// as deleteRightAfterFill says, and not at all when rightOnDelete is false.
void CodeListEditor::DeleteCommand()
{
    if (rightOnDelete() && !deleteRightAfterFill() && !writeRight())
        return;
    // Comes before the test for a row, so with no row current the fields still end up empty.
    emptyForDelete();
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    fillForDelete(row);
    cmdSave->setEnabled(false);
    if (rightOnDelete() && deleteRightAfterFill() && !writeRight())
        return;
    // Read from the box, so fillForDelete must have put the row's code there; this text goes into
    // both the question and the delete.
    const QString code = codeBox()->text();
    if (MsgBox(QStringLiteral("确定要删除") + code + QStringLiteral("？"), vbOKCancel + vbQuestion, NoticeTitle) != vbOK)
        return;
    if (!deleteInTransaction(code))
        return;
    // The row leaves the grid only after the database has let it go. ShowRow then loads whichever
    // row became current, and an emptied grid switches to adding.
    dt1->RemoveRow(row);
    if (dt1->CurrentRow() < 0) {
        editState_ = QStringLiteral("a");
        ClearEdit();
        codeBox()->setFocus();
    } else {
        ShowRow();
    }
}

void CodeListEditor::emptyForDelete()
{
    for (QLineEdit* box : fields_)
        box->clear();
}

// Shows the code alone; the other fields stay blank from emptyForDelete.
void CodeListEditor::fillForDelete(int row) { fillFields(row, 1); }

void CodeListEditor::Refresh() { LoadList(); }

// The test for use and the delete share one write, so no use can slip in between them. A delete
// that finds no row is refused as a changed record, and false leaves the grid as it is.
bool CodeListEditor::deleteInTransaction(const QString& code)
{
    const Texts t = texts();
    return Written(WriteBooks(
        [&] {
            if (rowInUse(code))
                throw WriteRefusal{t.inUse, NoticeTitle};
            if (deleteRow(code) < 1)
                throw WriteRefusal{RecordChangedText, t.changedTitle};
        },
        [this](const DbError& e) { showWriteFault(e, false); }));
}

// Turns a database error into the message for its kind. The same kind can read differently by
// action: a record in use gives inUseChange on saving and inUse on deleting.
void CodeListEditor::showWriteFault(const DbError& e, bool saving)
{
    const Texts t = texts();
    switch (ClassifyWriteFault(e)) {
    case WriteFault::Duplicate:
        if (saving) {
            MsgBox(t.duplicate, vbExclamation, NoticeTitle);
            codeBox()->setFocus();
            return;
        }
        // A duplicate makes sense only when saving; from a delete it is reported like an unknown
        // error, by number and description.
        break;
    case WriteFault::InUse:
        MsgBox(saving ? t.inUseChange : t.inUse, vbExclamation, NoticeTitle);
        return;
    case WriteFault::Busy:
        MsgBox(BusyText, vbExclamation, NoticeTitle);
        return;
    case WriteFault::Changed:
        // The department save writes the full-width spelling, every delete the ASCII one.
        MsgBox(saving ? t.changed : RecordChangedText, vbExclamation, t.changedTitle);
        return;
    case WriteFault::Other:
        break;
    }
    ShowFallbackError(e.number(), e.description());
}

void CodeListEditor::HelpCommand() { HelpShowPage(helpPage()); }

void CodeListEditor::AboutCommand()
{
    QWidget* about = FormRegistry::Create(QStringLiteral("frmabt_w"));
    if (auto* dialog = qobject_cast<QDialog*>(about)) {
        // The flags are passed along because setParent with a parent alone clears the window flags
        // and would embed the dialog as a child widget.
        dialog->setParent(this, dialog->windowFlags());
        ShowModal(dialog);
    }
    // Reached for a widget that is no dialog and for null as well, which delete ignores.
    delete about;
}

void CodeListEditor::f1Help() { HelpShowContents(); }

// With an empty list there is nothing to change, so each activation returns the window to adding
// with the cursor in the code box.
void CodeListEditor::onActivated()
{
    if (dt1->Rows() == 0) {
        editState_ = QStringLiteral("a");
        codeBox()->setFocus();
    }
}

void CodeListEditor::changeEvent(QEvent* event)
{
    // The event also comes when the window loses activation, which the second test leaves out.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        onActivated();
    QDialog::changeEvent(event);
}

void CodeListEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        f1Help();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter in a box moves on (the key filters do it); it never presses a button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Handles keys on the grid before the grid sees them. Delete follows the menu item, so disabling
// m_delete disables the key too; the key is swallowed either way.
bool CodeListEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dt1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SendTab();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            if (m_delete->isEnabled())
                DeleteCommand();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// accept, reject and the close button end here, so the log entry from openList is closed whichever
// way the window goes. Resetting logId_ drops the id once used.
void CodeListEditor::done(int result)
{
    if (logsUse())
        LogFunctionOut(logId_);
    logId_ = -1;
    QDialog::done(result);
}

}  // namespace zcgl
