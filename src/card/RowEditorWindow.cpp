/*
 * Gives small row editors their common window: a grid, a frame with the fields of one row, a save
 * button, and the menu and toolbar. A derived window supplies the fields through finish and does
 * the row work in loadRow, clearFields, checkFields and rowValues. The text mode_ steers saving:
 * "a" appends a row, "m" overwrites the current one. The enabled save button doubles as the mark
 * of unsaved typing, and Modified records that the grid itself was changed. Two flags hold back
 * signals the window causes itself: moving_ for the grid's current row and fieldChanging_ for the
 * fields.
 */
#include "card/RowEditorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

namespace zcgl {

RowEditorWindow::RowEditorWindow(const Traits& traits, QWidget* parent) : QDialog(parent), traits_(traits)
{
    setWindowTitle(traits_.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    menuBar_ = new QMenuBar(this);
    Toolbar1 = new QToolBar(this);
    NameControl(Toolbar1, QStringLiteral("Toolbar1"));
    dt1 = new DataTable(this);
    NameControl(dt1, QStringLiteral("dt1"));
    Frame1 = new QGroupBox(this);
    NameControl(Frame1, QStringLiteral("Frame1"));
    cmdSave = new QPushButton(traits_.saveCaption, Frame1);
    NameControl(cmdSave, QStringLiteral("cmdSave"));
    cmdSave->setAutoDefault(false);
    buildMenusAndToolbar();

    dt1->setCols(int(traits_.headings.size()));
    for (int c = 0; c < traits_.headings.size(); ++c)
        dt1->setHeading(c, traits_.headings.at(c));
    dt1->installEventFilter(this);
    // A click on another row can arrive twice, through currentRowChanged and through clicked. The
    // first pass ends in SetData, which disables cmdSave, so the second one does not ask about
    // saving again.
    connect(dt1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { dt1_Click(i.row()); });
    connect(dt1, &QAbstractItemView::doubleClicked, this, [this] { focusIfEnabled(firstField_); });
    connect(dt1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // Moves made by the code set moving_ and do their own loading; only moves by mouse
                // or keyboard are handled here.
                if (!moving_ && now.isValid())
                    dt1_Click(now.row());
            });
    connect(cmdSave, &QPushButton::clicked, this, &RowEditorWindow::cmdSave_Click);
}

void RowEditorWindow::buildMenusAndToolbar()
{
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    // Creates an action, stores it in the member passed by reference and gives it its object name.
    auto entry = [](QMenu* menu, QAction*& a, const char* name, const QString& caption) {
        a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("文件(&F)"));
    entry(file, m_quit, "m_quit", QStringLiteral("退出(&X)"));
    QMenu* edit = menuBar_->addMenu(QStringLiteral("编辑(&E)"));
    entry(edit, m_add, "m_add", QStringLiteral("增加(&A)"));
    entry(edit, m_delete, "m_delete", QStringLiteral("删除(&D)    Del"));
    QMenu* help = menuBar_->addMenu(QStringLiteral("帮助(&H)"));
    entry(help, m_content, "m_content", QStringLiteral("目录(&C)"));
    entry(help, m_search, "m_search", QStringLiteral("搜索(&S)"));
    help->addSeparator()->setVisible(false);
    entry(help, m_about, "m_about", QStringLiteral("关于(&A)"));
    m_content->setVisible(false);
    m_search->setVisible(false);
    connect(m_quit, &QAction::triggered, this, &RowEditorWindow::m_quit_Click);
    connect(m_add, &QAction::triggered, this, &RowEditorWindow::m_add_Click);
    connect(m_delete, &QAction::triggered, this, &RowEditorWindow::m_delete_Click);
    connect(m_content, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(QStringLiteral("Help")); });
    connect(m_search, &QAction::triggered, this, [] { HelpShowContents(); });
    connect(m_about, &QAction::triggered, this,
            [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });

    // The keys become the buttons' object names and are the very texts Toolbar1_ButtonClick
    // compares with, so both places have to change together.
    const struct {
        const char* key;
        const char* caption;
        const char* tip;
    } buttons[] = {{"Add", "增加", "增加"}, {"Delete", "删除", "删除"}, {"Help", "帮助", "帮助主题"}, {"Exit", "退出", "退出"}};
    for (const auto& b : buttons) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        // The lambda keeps its own copy of the key, since the table of buttons is gone once this
        // method returns.
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
}

// Takes over the fields once they exist, then lays out the window. Until it has run, fields_ is
// not filled and EnableData has no fields to switch.
void RowEditorWindow::finish(const QList<QWidget*>& fields, QWidget* firstField)
{
    fields_ = fields;
    firstField_ = firstField;
    // Only line edits are connected here; a field of another kind does not enable the save button
    // through this loop.
    for (QWidget* f : fields_)
        if (auto* box = qobject_cast<QLineEdit*>(f))
            connect(box, &QLineEdit::textChanged, this, &RowEditorWindow::fieldChanged);
    PlaceTwips(menuBar_, 0, 0, 9600, 330);
    PlaceTwips(Toolbar1, 0, 330, 9600, 500);
    PlaceTwips(dt1, 120, 900, 5800, 4300);
    // Four columns get 1375 twips each. From eight columns on the share falls below 780 (5500 / 8
    // = 687), and the minimum applies.
    for (int c = 0; c < dt1->Cols(); ++c)   // every column in view
        dt1->setColWidth(c, std::max(780, 5500 / dt1->Cols()));
    PlaceTwips(Frame1, 6050, 840, 3400, 4360);
    setFixedSize(Px(9600), Px(5400));
}

void RowEditorWindow::fieldChanged()
{
    // Text put in by loadRow or clearFields is no typing and must not enable saving.
    if (!fieldChanging_)
        cmdSave->setEnabled(true);
}

void RowEditorWindow::focusIfEnabled(QWidget* w)
{
    if (w && w->isEnabled())
        w->setFocus();
}

bool RowEditorWindow::mayWrite() const
{
    // Windows without rightCheck let everyone write; the others ask for the IsWrite right of the
    // current user and function.
    return !traits_.rightCheck || HasRight(CurUserId, CurFunId, QStringLiteral("IsWrite"), true);
}

// Hands the current row's cell texts, in column order, to loadRow. Without a current row the
// fields keep their content.
void RowEditorWindow::SetData()
{
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    QStringList cells;
    for (int c = 0; c < dt1->Cols(); ++c)
        cells << dt1->CellText(row, c);
    fieldChanging_ = true;
    loadRow(cells);
    fieldChanging_ = false;
    // The fields now equal the row, so there is nothing to save until something is typed.
    cmdSave->setEnabled(false);
}

// Leaves the save button as it was; callers that want it disabled do that themselves.
void RowEditorWindow::ClearData()
{
    fieldChanging_ = true;
    clearFields();
    fieldChanging_ = false;
}

// Switches the fields together with adding and deleting. The save button is not included, because
// its state follows the typing.
void RowEditorWindow::EnableData(bool flag)
{
    for (QWidget* f : fields_)
        f->setEnabled(flag);
    m_add->setEnabled(flag);
    m_delete->setEnabled(flag);
}

// Resets the state for a fresh start. It runs at the first show and again after a real close, but
// not after a mere hide, which leaves loaded_ true.
void RowEditorWindow::Form_Load()
{
    mode_ = QStringLiteral("a");
    Modified = false;
    unloaded_ = false;
    loaded_ = true;
    EnableData(editstate);
    cmdSave->setEnabled(false);
}

// Runs on each activation of the window and picks the mode by the grid: an empty one waits for a
// first row, a filled one shows its current row for changing.
void RowEditorWindow::Form_Activate()
{
    if (dt1->Rows() == 0) {
        mode_ = QStringLiteral("a");
        ClearData();
        focusIfEnabled(firstField_);
    } else {
        mode_ = QStringLiteral("m");
        SetData();
    }
    cmdSave->setEnabled(false);
}

void RowEditorWindow::m_add_Click()
{
    // The toolbar and the Down key call this directly, so the disabled menu entry has to be
    // checked here too.
    if (!mayWrite() || !m_add->isEnabled())
        return;
    mode_ = QStringLiteral("a");
    ClearData();
    focusIfEnabled(firstField_);
}

void RowEditorWindow::m_delete_Click()
{
    if (!mayWrite() || !m_delete->isEnabled() || dt1->Rows() == 0)
        return;
    if (MsgBox(QStringLiteral("确定要删除这条记录？"), vbOKCancel + vbQuestion, traits_.deleteTitle) == vbCancel)
        return;
    // Removing a row can move the current row; without the flag that would run dt1_Click, and its
    // save question, in the middle of the deletion.
    moving_ = true;
    dt1->RemoveRow(std::max(dt1->CurrentRow(), 0));
    moving_ = false;
    if (dt1->Rows() == 0) {
        ClearData();
        mode_ = QStringLiteral("a");
    } else if (traits_.loadAfterDelete) {
        mode_ = QStringLiteral("m");
        SetData();
    }
    Modified = true;
}

void RowEditorWindow::cmdSave_Click()
{
    // The right is checked first, then the fields, so rowValues is called only for entries that
    // passed checkFields.
    if (!mayWrite() || !checkFields())
        return;
    const QStringList values = rowValues();
    if (mode_ == QLatin1String("a")) {
        // Making the new row current would otherwise load it and switch to mode "m". Mode "a"
        // stays, so several rows can be entered one after the other.
        moving_ = true;
        dt1->AddRow(values);
        dt1->setCurrentRow(dt1->Rows() - 1);
        moving_ = false;
        ClearData();
        if (traits_.disableSaveInEdit)
            cmdSave->setEnabled(false);
        focusIfEnabled(firstField_);
    } else if (dt1->CurrentRow() >= 0) {
        // Changing a row writes the values over its cells from column 0 on; columns beyond the
        // number of values keep their text.
        for (int c = 0; c < values.size(); ++c)
            dt1->setCellText(dt1->CurrentRow(), c, values.at(c));
        if (traits_.disableSaveInEdit)
            cmdSave->setEnabled(false);
    }
    Modified = true;
}

void RowEditorWindow::dt1_Click(int row)
{
    if (row < 0)
        return;
    if (traits_.askBeforeRowChange && cmdSave->isEnabled()) {
        if (MsgBox(QStringLiteral("数据已经改变，是否保存记录？"), vbYesNo + vbQuestion, QStringLiteral("提示信息")) ==
            vbYes) {
            cmdSave_Click();
            cmdSave->setEnabled(false);
        }
    }
    // setCurrentRow fires currentRowChanged when the row differs, and the flag keeps that from
    // calling this method again.
    moving_ = true;
    dt1->setCurrentRow(row);
    moving_ = false;
    mode_ = QStringLiteral("m");
    SetData();
}

void RowEditorWindow::dt1_KeyDown(int key)
{
    // With no current row the keys do nothing, and a key press in an empty grid cannot start a
    // row.
    if (dt1->CurrentRow() < 0)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (dt1->Rows() > 0)
            focusIfEnabled(firstField_);
    } else if (key == Qt::Key_Down && dt1->CurrentRow() == dt1->Rows() - 1) {
        m_add_Click();
    } else if (key == Qt::Key_Delete) {
        m_delete_Click();
    }
}

void RowEditorWindow::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Add")) {
        m_add_Click();
    } else if (key == QLatin1String("Delete")) {
        m_delete_Click();
    } else if (key == QLatin1String("Help")) {
        HelpShowContents();
        HelpShowTopic(traits_.helpTopic);
    } else if (key == QLatin1String("Exit")) {
        m_quit_Click();
    }
}

// Closing goes through closeEvent and really unloads the window; hiding keeps rows, fields and
// loaded_ for the next show. Only windows with quitUnloadsUnmodified close here, and only while
// nothing was changed.
void RowEditorWindow::m_quit_Click()
{
    if (traits_.quitUnloadsUnmodified && !Modified)
        close();
    else
        hide();
}

void RowEditorWindow::closeEvent(QCloseEvent* event)
{
    // Once rows were changed, closing by the title bar only hides the window, so the edited grid
    // survives and Form_Load does not run at the next show.
    if (Modified) {
        event->ignore();
        hide();
        return;
    }
    Modified = false;
    unloaded_ = true;
    loaded_ = false;
    QDialog::closeEvent(event);
}

void RowEditorWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpShowContents();
        return;
    }
    // QDialog would reject on Escape; here it follows the same rule as the exit command.
    if (event->key() == Qt::Key_Escape) {
        m_quit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RowEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dt1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Read before the key is handled, because deleting changes both the current row and the
        // number of rows.
        const int before = dt1->CurrentRow();
        dt1_KeyDown(key);
        // Down on the last row starts a new row; elsewhere the grid moves on by itself.
        if (key == Qt::Key_Delete || key == Qt::Key_Return || key == Qt::Key_Enter ||
            (key == Qt::Key_Down && before == dt1->Rows() - 1))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool RowEditorWindow::event(QEvent* event)
{
    // Loading has to come before activation: Form_Load sets mode "a", and Form_Activate then turns
    // it into "m" if the grid has rows. In the reverse order a filled grid would append on save
    // where it should change.
    if (event->type() == QEvent::Show && !loaded_)
        Form_Load();
    else if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

}  // namespace zcgl
