/*
 * Edits a table of hierarchical codes in a dialog that shows the rows as a tree and as a flat
 * grid, with one row's fields in a side panel. Form_Load reads the table once and fills both
 * views; after that the grid's current row leads, a tree click only moves it, and dt1_RowChange
 * reads the row afresh into the panel. A save or delete does its asking first, then runs its
 * statements inside WriteBooks, and only after success are the tree, the grid and the lookups
 * nodes_ and rows_ brought in line. EditState chooses insert or update, loadedStamp_ detects
 * foreign changes, and loading_ mutes the grid's row notices.
 */
#include "codes/CodeTreeEditor.h"

#include <QComboBox>

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/PrinterIcon.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "print/PrnEngine.h"
#include "print/frmBPrint.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "common/BooksWrite.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString RowChanged = QStringLiteral("此记录已被修改，请刷新后再执行！");
const QString OtherUserEditing = QStringLiteral("网上其他用户正在编辑！");
// CodeNode answers CodeRole from its own member, while ImageRole is stored in the base item by
// SetNodeImage.
constexpr int CodeRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// Panel geometry in twips.
constexpr int CaptionLeft = 120, CaptionWidth = 1700, ControlLeft = 1860, FirstFieldTop = 660, FieldPitch = 420;

// A number as the dialect's Str() writes it: a blank before a non-negative number.
QString StrOf(int n) { return n >= 0 ? QStringLiteral(" ") + QString::number(n) : QString::number(n); }

// Two blanks part code and name, and Treview_NodeClick cuts the code off at the first blank, so
// the separator must keep starting with one.
QString NodeText(const QString& code, const QString& name) { return code + QStringLiteral("  ") + name; }

// A class's node: its code and name kept apart, so a re-coding sets a field instead of
// storing a new text and code through the tree for each of thousands of descendants.
class CodeNode : public QTreeWidgetItem {
public:
    CodeNode(QString code, QString name) : code_(std::move(code)), name_(std::move(name)) {}

    QVariant data(int column, int role) const override
    {
        // The text is put together on each request, so code "01" and name "Cash" show as "01
        // Cash" and a later SetCode needs no stored text brought up to date.
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return NodeText(code_, name_);
        if (column == 0 && role == CodeRole)
            return code_;
        return QTreeWidgetItem::data(column, role);
    }

    const QString& Code() const { return code_; }
    // Quietly: the caller has the tree repainted.
    void SetCode(QString code) { code_ = std::move(code); }
    // Unlike SetCode this notifies the tree at once, which suits the change of a single node.
    void Rename(QString code, QString name)
    {
        code_ = std::move(code);
        name_ = std::move(name);
        emitDataChanged();
    }

private:
    QString code_, name_;
};

// The cast is unchecked. It holds because AddCodeNode puts nothing but CodeNode items into the
// tree; the invisible root item is not one and must not be passed.
CodeNode* AsCodeNode(QTreeWidgetItem* node) { return static_cast<CodeNode*>(node); }

}  // namespace

// Gives the rows below oldCode their new prefix in one statement. With oldCode 1001 and newCode
// 1002, substr starts at position 5, so 100101 becomes 1002 followed by 01, which is 100201. The
// row of oldCode itself is excluded, because UpdateRow changes it and looks it up by its old code.
int RecodeDescendants(const QString& table, const QString& keyColumn, const QString& oldCode, const QString& newCode)
{
    // The values must follow the order of the placeholders: new prefix, start position, the prefix
    // condition's own values, then the excluded code. The + 1 is there because substr counts from
    // 1.
    Params params{newCode, int(oldCode.size()) + 1};
    params += PrefixParams(oldCode);
    params << oldCode;
    return DataExecute(QStringLiteral("UPDATE %1 SET %2 = ? || substr(%2, ?) WHERE %3 AND %2 <> ?")
                           .arg(table, keyColumn, PrefixCondition(keyColumn)),
                       params);
}

CodeTreeEditor::CodeTreeEditor(CodeTreeParams params, QWidget* parent)
    : QDialog(parent), p_(std::move(params)), watch_(new EditWatch(edits_, this))
{
    BuildWindow();
}

CodeTreeEditor::~CodeTreeEditor()
{
    // Covers a window destroyed without passing through done(), so that its usage-log row is still
    // closed, and closed only once.
    if (!closed_)
        LogFunctionOut(Tag);
}

void CodeTreeEditor::BuildWindow()
{
    NameControl(this, p_.form);
    parentIcon_ = style()->standardIcon(QStyle::SP_DirClosedIcon);
    openIcon_ = style()->standardIcon(QStyle::SP_DirOpenIcon);
    leafIcon_ = style()->standardIcon(QStyle::SP_FileIcon);
    setWindowTitle(p_.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("文件(&F)"));
    QMenu* edit = menus->addMenu(QStringLiteral("编辑(&E)"));
    // The menus must be built before the toolbar, because the button table below copies the
    // pointers m_print, m_add and the others that BuildMenus sets.
    BuildMenus(file, edit, menus->addMenu(QStringLiteral("帮助(&H)")));
    layout->setMenuBar(menus);

    auto* coolBar = new QWidget(this);
    NameControl(coolBar, QStringLiteral("CoolBar1"));
    Toolbar1 = new QToolBar(coolBar);
    NameControl(Toolbar1, QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        const char* key;
        const char* caption;
        const char* tip;
        QIcon icon;
        QAction* command;
    } buttons[] = {
        {"Print", "打印", "打印", PrinterIcon(), m_print},
        {"Preview", "预览", "打印预览", style()->standardIcon(QStyle::SP_FileDialogContentsView), m_preview},
        {nullptr, nullptr, nullptr, {}, nullptr},
        {"Add", "增加", "增加", style()->standardIcon(QStyle::SP_FileDialogNewFolder), m_add},
        {"Delete", "删除", "删除", style()->standardIcon(QStyle::SP_TrashIcon), m_delete},
        {nullptr, nullptr, nullptr, {}, nullptr},
        {"Help", "帮助", "帮助主题", style()->standardIcon(QStyle::SP_DialogHelpButton), m_content},
        {nullptr, nullptr, nullptr, {}, nullptr},
        {"Exit", "退出", "退出", style()->standardIcon(QStyle::SP_DialogCloseButton), m_quit},
    };
    for (const auto& b : buttons) {
        // An entry without a key stands for a separator.
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* action = Toolbar1->addAction(b.icon, QString::fromUtf8(b.caption));
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromUtf8(b.tip));
        // The button triggers the menu's action instead of a handler of its own, so both routes
        // run the same command.
        connect(action, &QAction::triggered, b.command, &QAction::trigger);
        // Kept by key so that eventFilter can ask whether Delete is enabled.
        Buttons.insert(QString::fromLatin1(b.key), action);
    }
    coolBar->setFixedHeight(Toolbar1->sizeHint().height());
    layout->addWidget(coolBar);

    auto* body = new QWidget(this);
    const int bodyHeight = p_.height - 1200;
    body->setFixedSize(Px(p_.width), Px(bodyHeight));
    layout->addWidget(body);

    const int tabWidth = p_.width / 2;
    SSTab1 = new QTabWidget(body);
    PlaceControl(SSTab1, body, p_.form == QLatin1String("frmBm_Type") ? QStringLiteral("SSTab1") : QStringLiteral("SSTab"),
                 60, 60, tabWidth, bodyHeight - 120);
    Treview = new QTreeWidget;
    NameControl(Treview, QStringLiteral("Treview"));
    Treview->setHeaderHidden(true);
    Treview->setColumnCount(1);
    SSTab1->addTab(Treview, QStringLiteral("树状图"));
    dt1 = new DataTable;
    NameControl(dt1, QStringLiteral("dt1"));
    dt1->setCols(int(p_.headings.size()));
    for (int c = 0; c < p_.headings.size(); ++c) {
        dt1->setHeading(c, p_.headings[c]);
        dt1->setColWidth(c, c == 0 ? 1100 : c == 1 ? 1800 : 1200);
    }
    SSTab1->addTab(dt1, QStringLiteral("列表图"));

    Frame1 = new QGroupBox(body);
    PlaceControl(Frame1, body, QStringLiteral("Frame1"), tabWidth + 120, 60, p_.width - tabWidth - 180, bodyHeight - 120);
    lbl1 = new QLabel(Frame1);
    PlaceControl(lbl1, Frame1, QStringLiteral("lbl1"), CaptionLeft, 240, p_.width - tabWidth - 420, 300);
    lbl1->setStyleSheet(QStringLiteral("color: #000080;"));

    txtCode = new QLineEdit;
    AddField(QStringLiteral("代码："), txtCode, QStringLiteral("txtCode"));
    LimitTyping(txtCode, p_.codeMaxLength, LimitUnit::Bytes);
    txtName = new QLineEdit;
    AddField(QStringLiteral("名称："), txtName, QStringLiteral("txtName"));
    InstallTextKeyFilter(txtCode);
    InstallTextKeyFilter(txtName);
    WatchChanges(txtCode, p_.keyColumn);
    WatchChanges(txtName, p_.nameColumn);

    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), Frame1);
    NameControl(cmdSave, QStringLiteral("cmdSave"));
    cmdSave->setEnabled(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });

    connect(Treview, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { Treview_NodeClick(node); });
    // The icon depends on whether the node is expanded, so the unchanged image number is set again
    // just to have the icon chosen anew.
    connect(Treview, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { SetNodeImage(node, NodeImage(node)); });
    connect(Treview, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { SetNodeImage(node, NodeImage(node)); });
    // Program-made moves of the current row set loading_ first; without that check they would each
    // load the panel from the database.
    connect(dt1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!loading_)
            dt1_RowChange(current.isValid() ? current.row() : -1);
    });
    // A click on the row that is already current raises no row-change notice. This connection
    // reloads it all the same, which is also the way back from the add state to that row.
    connect(dt1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { dt1_RowChange(index.row()); });
    connect(dt1, &QAbstractItemView::doubleClicked, this, [this] { txtCode->setFocus(); });
    dt1->installEventFilter(this);
}

void CodeTreeEditor::BuildMenus(QMenu* file, QMenu* edit, QMenu* help)
{
    auto entry = [this](QMenu* menu, const char* name, const char* caption, void (CodeTreeEditor::*handler)()) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    m_print = entry(file, "m_print", "打印", &CodeTreeEditor::m_print_Click);
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_preview = entry(file, "m_preview", "打印预览", &CodeTreeEditor::m_preview_Click);
    m_printset = entry(file, "m_printset", "打印设置(&U)", &CodeTreeEditor::m_printset_Click);
    m_printerset = entry(file, "m_printerset", "打印机设置", &CodeTreeEditor::m_printerset_Click);
    file->addSeparator();
    m_quit = file->addAction(QStringLiteral("退出(&X)"));
    m_quit->setObjectName(QStringLiteral("m_quit"));
    // reject() ends in done(), which closes the usage-log row.
    connect(m_quit, &QAction::triggered, this, &QDialog::reject);

    m_add = entry(edit, "m_add", "增加(&A)", &CodeTreeEditor::m_add_Click);
    m_delete = entry(edit, "m_delete", "删除(&D)          ", &CodeTreeEditor::m_delete_Click);
    edit->addSeparator();
    m_refresh = entry(edit, "m_refresh", "刷新", &CodeTreeEditor::m_refresh_Click);
    m_refresh->setShortcut(QKeySequence(Qt::Key_F5));

    m_content = entry(help, "m_content", "目录(&C)", &CodeTreeEditor::m_content_Click);
    m_search = entry(help, "m_search", "搜索(&S)", &CodeTreeEditor::m_search_Click);
    m_content->setVisible(false);
    m_search->setVisible(false);
    help->addSeparator()->setVisible(false);
    m_about = entry(help, "m_about", "关于(&A)", &CodeTreeEditor::m_about_Click);
    for (QAction* a : {m_print, m_preview, m_printset, m_printerset, m_quit, m_add, m_delete, m_refresh, m_content,
                       m_search, m_about})
        addAction(a);   // shortcuts and hidden entries still reach the window
}

void CodeTreeEditor::AddField(const QString& caption, QWidget* control, const QString& name, int width)
{
    // panelRows_ counts the rows placed so far: the first field stands at 660 twips, the second at
    // 1080, the third at 1500. Form_Load uses the same count to put cmdSave below the last one.
    const int top = FirstFieldTop + panelRows_ * FieldPitch;
    auto* label = new QLabel(caption, Frame1);
    label->setGeometry(Px(CaptionLeft), Px(top + 30), Px(CaptionWidth), Px(300));
    PlaceControl(control, Frame1, name, ControlLeft, top, width, 330);
    ++panelRows_;
}

void CodeTreeEditor::WatchChanges(QLineEdit* box, const QString& column)
{
    // textChanged also fires when the program sets the text, so code that fills or empties the
    // panel has to clear edits_ and disable cmdSave afterwards, not before.
    connect(box, &QLineEdit::textChanged, this, [this] { cmdSave->setEnabled(true); });
    InstallSelectAllText(box);
    watch_->watch(box, column);
}

void CodeTreeEditor::WatchChanges(QComboBox* box, const QString& column)
{
    // As with the text boxes, a selection made by the program counts as a change too.
    connect(box, &QComboBox::currentIndexChanged, this, [this] { cmdSave->setEnabled(true); });
    watch_->watch(box, column);
}

// Writes just the columns the user edited, so the others keep what is stored. With only the name
// edited, the statement reads "update table set key=key,name=? where key=?" with the name and
// oldCode as values. The result is the number of rows updated; 0 means oldCode is no longer
// stored.
int CodeTreeEditor::UpdateEdited(const QString& oldCode, const QString& newCode,
                                 const std::vector<std::pair<QString, QVariant>>& columns)
{
    // The key set to itself when not edited, so that the update still finds its row.
    QStringList sets{p_.keyColumn + (Edited(p_.keyColumn) ? QStringLiteral("=?") : QStringLiteral("=") + p_.keyColumn)};
    Params values;
    // Values are appended in the order of their question marks: the new key if edited, the edited
    // columns, and last the old key for the where clause.
    if (Edited(p_.keyColumn))
        values << newCode;
    for (const auto& [column, value] : columns)
        if (Edited(column)) {
            sets << column + QStringLiteral("=?");
            values << value;
        }
    values << oldCode;
    return DataExecute(
        QStringLiteral("update %1 set %2 where %3=?").arg(p_.table, sets.join(QLatin1Char(',')), p_.keyColumn), values);
}

void CodeTreeEditor::Form_Load()
{
    // Placed at load and not in BuildWindow, because each field added in between moves it down.
    // With two fields it stands at 660 + 2 * 420 + 120 = 1620 twips.
    cmdSave->setGeometry(Px(ControlLeft), Px(FirstFieldTop + panelRows_ * FieldPitch + 120), Px(1200), Px(390));
    adjustSize();
    setFixedSize(size());

    Tag = LogFunctionIn(p_.logFunId, CurCopyId, CurYear);
    SetUpEditor();
    // lens[0] is shown as the number of levels and the remaining entries as their lengths. The
    // values 3, 4, 6, 8 give " 3级 (4-6-8 )", or " 3级 ( 4- 6- 8 )" with paddedLengths.
    QString rule = p_.labelPrefix + StrOf(p_.lens[0]) + QStringLiteral("级 (");
    QStringList lengths;
    for (std::size_t k = 1; k < p_.lens.size(); ++k)
        lengths << (p_.paddedLengths ? StrOf(p_.lens[k]) : QString::number(p_.lens[k]));
    lbl1->setText(rule + lengths.join(u'-') + QStringLiteral(" )"));

    OpenTable();
    if (dt1->Rows() == 0) {
        EditState = QStringLiteral("a");
        cmdSave->setEnabled(false);
    } else {
        // The notice is muted and the row loaded by a direct call, so it is loaded exactly once,
        // even if row 0 was current already and no notice would come.
        loading_ = true;
        dt1->setCurrentRow(0);
        loading_ = false;
        dt1_RowChange(0);
    }
    if (p_.lockIfReadOnly)
        LockIfReadOnly(this, p_.writeFunId);
}

void CodeTreeEditor::OpenTable()
{
    Recordset rs;
    // The order by key matters to the tree: a code sorts before the longer codes that begin with
    // it, so a parent's node exists by the time its children are added.
    DataOpenRsVar(rs, QStringLiteral("select * from %1 order by %2").arg(p_.table, p_.keyColumn));
    LoadCodeTree(rs);
    // LoadCodeTree has run the recordset to its end, and LoadGrid reads the same rows again from
    // the start.
    rs.MoveFirst();
    LoadGrid(rs);
    rs.Close();
}

void CodeTreeEditor::LoadCodeTree(Recordset& rs)
{
    Treview->clear();
    // clear() above has deleted the items, so the pointers held here are dangling and must go
    // before new nodes are looked up.
    nodes_.clear();
    for (; !rs.Eof(); rs.MoveNext())
        AddCodeNode(TrimBlanks(rs[p_.keyColumn].toString()), TrimBlanks(rs[p_.nameColumn].toString()),
                    rs["sub_id_flag"].toBool() ? 1 : 3);
}

// Hands the rows over in one call with the row notices muted, then indexes them. RowValues has to
// put the code in column 0, since the index is built from that column.
void CodeTreeEditor::LoadGrid(Recordset& rs)
{
    loading_ = true;
    std::vector<QStringList> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back(RowValues(rs));
    dt1->SetAllRows(std::move(rows));
    loading_ = false;
    RebuildRowIndex();
}

void CodeTreeEditor::RebuildRowIndex()
{
    rows_.clear();
    rows_.reserve(dt1->Rows());
    for (int row = dt1->Rows() - 1; row >= 0; --row)   // the first of equal codes wins
        rows_.insert(dt1->CellText(row, 0), row);
}

QTreeWidgetItem* CodeTreeEditor::Node(const QString& code) const { return nodes_.value(code); }
// Returns -1 when the grid has no row of that code.
int CodeTreeEditor::GridRow(const QString& code) const { return rows_.value(code, -1); }
QString CodeTreeEditor::ParentOf(const QString& code) const { return ParentCode(code, p_.lens); }
QString CodeTreeEditor::TrimmedCode() const { return TrimBlanks(txtCode->text()); }

int CodeTreeEditor::NodeImage(const QTreeWidgetItem* node) { return node->data(0, ImageRole).toInt(); }

void CodeTreeEditor::SetNodeImage(QTreeWidgetItem* node, int image)
{
    // The image number is the lasting state, 1 for a code with sub-codes and 3 for a leaf; the
    // icon is derived from it. An expanded node with children shows the open folder whatever its
    // number.
    node->setData(0, ImageRole, image);
    node->setIcon(0, node->isExpanded() && node->childCount() > 0 ? openIcon_ : image == 1 ? parentIcon_ : leafIcon_);
}

// Returns null when the code gets no place in the tree. Such a row can still stand in the grid, so
// callers must not count on a node for each grid row.
QTreeWidgetItem* CodeTreeEditor::AddCodeNode(const QString& code, const QString& name, int image)
{
    if (CodeLevel(code, p_.lens) == 0)
        return nullptr;   // a stored code that fits no level has no place in the tree
    const QString parentCode = ParentOf(code);
    QTreeWidgetItem* parent = parentCode.isEmpty() ? Treview->invisibleRootItem() : Node(parentCode);
    if (!parent)
        return nullptr;   // its parent is not stored
    auto* node = new CodeNode(code, name);
    // Children stay in code order; loading in code order appends at the end.
    int at = parent->childCount();
    // Searches from the end: with children 0101 and 0103, the code 0102 starts at 2, steps back
    // over 0103 and is inserted at 1. Codes that arrive in order need a single comparison.
    while (at > 0 && parent->child(at - 1)->data(0, CodeRole).toString() > code)
        --at;
    parent->insertChild(at, node);
    nodes_.insert(code, node);
    SetNodeImage(node, image);
    // The first child turns a leaf parent into a folder.
    if (!parentCode.isEmpty() && NodeImage(parent) != 1)
        SetNodeImage(parent, 1);
    return node;
}

void CodeTreeEditor::RenameNode(const QString& oldCode, const QString& newCode, const QString& name)
{
    // Taking the entry out and inserting it again also works when only the name changed and both
    // codes are equal.
    if (QTreeWidgetItem* node = nodes_.take(oldCode)) {
        AsCodeNode(node)->Rename(newCode, name);
        nodes_.insert(newCode, node);
    }
    const int row = rows_.value(oldCode, -1);
    if (row >= 0) {
        rows_.remove(oldCode);
        dt1->setCellText(row, 0, newCode);
        rows_.insert(newCode, row);
    }
}

void CodeTreeEditor::RenameSubCodes(const QString& oldCode, const QString& newCode)
{
    // The node is looked up by its old code, so this has to run before RenameNode moves that entry
    // to the new one.
    QTreeWidgetItem* top = Node(oldCode);
    if (!top)
        return;
    std::vector<QTreeWidgetItem*> pending;
    for (int i = 0; i < top->childCount(); ++i)
        pending.push_back(top->child(i));
    // Thousands of descendants are renamed in one stroke: the tree is told once, by the
    // repaint, and the grid once, not once for each text.
    std::vector<std::pair<int, QString>> cells;
    while (!pending.empty()) {
        CodeNode* node = AsCodeNode(pending.back());
        pending.pop_back();
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
        const QString code = node->Code();
        QString renamed = code;
        // Only the leading part is exchanged: with 01 becoming 02, the sub-code 0103 turns into
        // 0203.
        renamed.replace(0, oldCode.size(), newCode);
        nodes_.remove(code);
        nodes_.insert(renamed, node);
        const auto row = rows_.constFind(code);
        if (row != rows_.cend()) {
            // The row number is copied first, because erasing the entry invalidates the iterator.
            const int at = *row;
            rows_.erase(row);
            rows_.insert(renamed, at);
            cells.emplace_back(at, renamed);
        }
        node->SetCode(std::move(renamed));
    }
    // SetCode gives no notice, so without this repaint the visible nodes would go on showing their
    // old codes.
    Treview->viewport()->update();
    dt1->SetColumnTexts(0, cells);
}

// Loads the grid's current row into the panel and switches to the modify state. The row is read
// from the database and not from the grid, and its digest is kept in loadedStamp_ for SaveUpdate
// to compare.
void CodeTreeEditor::dt1_RowChange(int row)
{
    EditState = QStringLiteral("m");
    if (row < 0)
        return;
    // The grid's own current row takes precedence over the row passed in, which serves only when
    // nothing is current.
    const QString code = dt1->CellText(dt1->CurrentRow() >= 0 ? dt1->CurrentRow() : row, 0);
    Recordset rs;
    loadedStamp_ = OpenRow(rs, code);
    if (!rs.Eof()) {
        FillPanel(rs);
        // Filling the panel has raised the change signals, so the edits they recorded are dropped
        // here, and cmdSave is disabled below for the same reason.
        edits_.clear();
        if (QTreeWidgetItem* node = Node(code))
            Treview->setCurrentItem(node);
    }
    rs.Close();
    cmdSave->setEnabled(false);
}

void CodeTreeEditor::Treview_NodeClick(QTreeWidgetItem* node)
{
    const QString code = node->text(0).section(u' ', 0, 0);
    const int row = GridRow(code);
    if (row < 0)
        return;
    // Setting the row that is already current would raise no notice, so it is loaded directly.
    if (row == dt1->CurrentRow())
        dt1_RowChange(row);
    else
        dt1->setCurrentRow(row);   // loads it through the row-change notice
}

bool CodeTreeEditor::CheckIdLen(const QString& code) const { return CodeLevel(TrimBlanks(code), p_.lens) > 0; }

bool CodeTreeEditor::ParentStored(const QString& code) const
{
    // A code of the first level's length has no parent to look for.
    if (code.size() == p_.lens[1])
        return true;
    const QString parent = ParentOf(code);
    // Asks the database and not the tree, so a parent added or deleted on another workstation
    // counts. It can throw DbError, which SaveInsert leaves to WriteBooks, while CheckParent
    // handles it for the check before the write.
    return parent.isEmpty()
           || DataConn->Scalar(QStringLiteral("select 1 from %1 where %2=?").arg(p_.table, p_.keyColumn), {parent})
                  .isValid();
}

bool CodeTreeEditor::CheckParent(const QString& code)
{
    try {
        return ParentStored(code);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
}

void CodeTreeEditor::Refuse(const QString& text, const QString& title, QWidget* focus)
{
    MsgBox(text, vbOKOnly + vbExclamation, title);
    if (focus)
        focus->setFocus();
}

// The counterpart of Refuse for code running inside WriteBooks: no box opens here, the exception
// carries the text out. It never returns, so steps after a call run only if nothing was refused.
// The control to focus is remembered for cmdSave_Click, which sets it once the write is over.
void CodeTreeEditor::RefuseInside(const QString& text, QWidget* focus, const QString& title)
{
    refusalFocus_ = focus;
    throw WriteRefusal{text, title};
}

bool CodeTreeEditor::CheckLengthAndName(const QString& code)
{
    if (!CheckIdLen(code)) {
        Refuse(QStringLiteral("代码长度错误！"), Notice, txtCode);
        return false;
    }
    if (TrimBlanks(txtName->text()).isEmpty()) {
        Refuse(QStringLiteral("名称不能为空！"), Notice, txtName);
        return false;
    }
    return true;
}

bool CodeTreeEditor::WriteAllowed()
{
    return HasRight(CurUserId, p_.writeFunId, QStringLiteral("IsWrite"), true);
}

void CodeTreeEditor::m_add_Click()
{
    if (!WriteAllowed())
        return;
    // Only the state changes here; the row is inserted by the next cmdSave_Click.
    EditState = QStringLiteral("a");
    ClearDetailPanel();
    txtCode->setFocus();
}

// Leaves the panel empty and in the add state, so that codes can be entered one after another.
// Clearing edits_ and disabling cmdSave come after the boxes are emptied, because emptying them
// counts as an edit.
void CodeTreeEditor::ReadyForNextCode()
{
    txtCode->clear();
    txtName->clear();
    EditState = QStringLiteral("a");
    ClearDetailPanel();
    edits_.clear();
    cmdSave->setEnabled(false);
    txtCode->setFocus();
}

void CodeTreeEditor::cmdSave_Click()
{
    if (!WriteAllowed())
        return;
    const QString code = TrimmedCode();
    const bool adding = EditState == QLatin1String("a");
    const int row = dt1->CurrentRow();
    // Stays empty for a new row. Otherwise it is the code still shown in the grid, which is how
    // the stored row is found when the user has typed another code.
    const QString oldCode = adding || row < 0 ? QString() : TrimBlanks(dt1->CellText(row, 0));
    // Every check that shows a box or asks runs before the write begins; what it read from the
    // file is read again inside, so no box waits while the write lock is held.
    if (!CheckFields(code))
        return;
    if (adding) {
        if (!CheckParent(code)) {
            Refuse(p_.noParentText, Notice, txtCode);
            return;
        }
        if (!BeforeInsert(code))
            return;
    } else if (ParentOf(code) != ParentOf(oldCode)) {
        // A code may change only within its parent: under 01, 0101 may become 0105 but not 0201.
        Refuse(QStringLiteral("代码不可跨级修改！"), Notice, txtCode);
        return;
    }
    // Both are filled inside the write and used after it, when the views are updated.
    bool hadSubCodes = false;
    QByteArray savedStamp;
    // Cleared so that a refusal without a control does not focus the one left from an earlier
    // save.
    refusalFocus_ = nullptr;
    const WriteResult result = WriteBooks(
        [&] {
            CheckStoredFields(code);
            if (adding) {
                SaveInsert(code);
                return;
            }
            // Read inside the write, since another workstation may have added or removed sub-codes
            // since the list was loaded.
            hadSubCodes = DataConn->Scalar(QStringLiteral("select sub_id_flag from %1 where %2=?")
                                               .arg(p_.table, p_.keyColumn),
                                           {oldCode})
                              .toLongLong() != 0;
            SaveUpdate(oldCode, code, hadSubCodes);
            // Taken in the same write as the update, so no other user's change can slip in between
            // and be mistaken for this one.
            savedStamp = RowStamp(code);
        },
        [this](const DbError& e) { ShowSaveError(e); });
    if (result == WriteResult::Refused && refusalFocus_)
        refusalFocus_->setFocus();
    if (!Written(result))
        return;
    if (adding) {
        AfterSavedInsert(code);
    } else {
        // With the new stamp the same row can be edited and saved again without being reloaded.
        loadedStamp_ = savedStamp;
        AfterSavedUpdate(oldCode, code, hadSubCodes && code != oldCode);
    }
}

QByteArray CodeTreeEditor::OpenRow(Recordset& rs, const QString& code) const
{
    DataOpenRsVar(rs, QStringLiteral("select * from %1 where %2=?").arg(p_.table, p_.keyColumn), {code});
    // An absent row gives an empty stamp, which differs from the digest of a row that was loaded.
    return rs.Eof() ? QByteArray() : rs.RowDigest();
}

QByteArray CodeTreeEditor::RowStamp(const QString& code) const
{
    Recordset rs;
    return OpenRow(rs, code);
}

// Runs inside the write: it confirms the parent again, inserts the row, then marks the parent as
// having sub-codes. When the parent's update reaches no row the save is refused, so a child is not
// saved under a missing parent.
void CodeTreeEditor::SaveInsert(const QString& code)
{
    if (!ParentStored(code))
        RefuseInside(p_.noParentText, txtCode);
    InsertRow(code);
    const QString parent = ParentOf(code);
    if (!parent.isEmpty()
        && DataExecute(QStringLiteral("update %1 set sub_id_flag=? where %2=?").arg(p_.table, p_.keyColumn),
                       {p_.flagSet, parent}) < 1)
        RefuseInside(RowChanged);
    AfterInsert(code);
}

void CodeTreeEditor::SaveUpdate(const QString& oldCode, const QString& code, bool hasSubCodes)
{
    // Another workstation's save since the panel was loaded would be written over.
    if (RowStamp(oldCode) != loadedStamp_)
        RefuseInside(RowChanged);
    // Needed only when the code itself changes. RecodeDescendants leaves this row alone, so
    // UpdateRow below still finds it by oldCode.
    if (code != oldCode) {
        if (CodeInUse(p_.kind, oldCode, hasSubCodes))
            RefuseInside(QStringLiteral("此代码已使用，不能修改！"), txtCode);
        if (hasSubCodes)
            RecodeDescendants(p_.table, p_.keyColumn, oldCode, code);
    }
    // Also catches a row that was already gone when the panel was loaded: both stamps are then
    // empty and equal, and only the count shows that nothing was updated.
    if (UpdateRow(oldCode, code) < 1)
        RefuseInside(RowChanged);
}

// The tree and the grid take their texts from the panel, so ReadyForNextCode, which empties it,
// has to come last.
void CodeTreeEditor::AfterSavedInsert(const QString& code)
{
    AddCodeNode(code, TrimBlanks(txtName->text()), 3);
    dt1->AddRow(PanelValues(code));
    const int last = dt1->Rows() - 1;
    // Keeps the rule of RebuildRowIndex that the first of equal codes is the one indexed.
    if (!rows_.contains(code))
        rows_.insert(code, last);
    // Unmuted, selecting the new row would load it and switch to the modify state, although the
    // panel is about to be emptied for the next code.
    loading_ = true;
    dt1->setCurrentRow(last);
    loading_ = false;
    if (dt1->Rows() > p_.scrollAfterRows)
        dt1->scrollTo(dt1->currentIndex());
    ReadyForNextCode();
}

void CodeTreeEditor::AfterSavedUpdate(const QString& oldCode, const QString& code, bool recoded)
{
    // The sub-codes go first, while the node can still be found under oldCode.
    if (recoded)
        RenameSubCodes(oldCode, code);
    RenameNode(oldCode, code, TrimBlanks(txtName->text()));
    const int row = dt1->CurrentRow();
    const QStringList values = PanelValues(code);
    for (int c = 0; c < values.size() && row >= 0; ++c)
        dt1->setCellText(row, c, values[c]);
    if (QTreeWidgetItem* node = Node(code))
        Treview->setCurrentItem(node);
    edits_.clear();
    cmdSave->setEnabled(false);
}

void CodeTreeEditor::m_delete_Click()
{
    if (!WriteAllowed())
        return;
    if (dt1->Rows() == 0) {
        // With nothing to delete, the command turns to entering a first code.
        EditState = QStringLiteral("a");
        txtCode->setFocus();
        return;
    }
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    const QString code = TrimBlanks(dt1->CellText(row, 0));
    if (ShowsRowBeforeDelete()) {
        txtCode->setText(code);
        txtName->setText(TrimBlanks(dt1->CellText(row, 1)));
    }
    // Setting the texts above has enabled it through the change signals.
    cmdSave->setEnabled(false);

    // Why the code cannot go, or "" when it can. Asked before the question and again inside
    // the write, so no lock is held while the user decides.
    const auto refusal = [this, &code]() -> QString {
        // ifnull reads a missing flag as 0, which leaves an invalid result to mean that no row has
        // this code.
        const QVariant flag = DataConn->Scalar(
            QStringLiteral("select ifnull(sub_id_flag, 0) from %1 where %2=?").arg(p_.table, p_.keyColumn), {code});
        if (!flag.isValid())
            return RowChanged;   // another user deleted it
        if (flag.toLongLong() != 0)
            return QStringLiteral("有下级代码，不能删除！");
        if (CodeInUse(p_.kind, code))
            return QStringLiteral("此代码已使用，不能删除！");
        return {};
    };
    try {
        if (const QString text = refusal(); !text.isEmpty()) {
            MsgBox(text, vbOKOnly + vbExclamation, Notice);
            return;
        }
    } catch (const DbError& e) {
        ShowDeleteError(e);
        return;
    }
    if (MsgBox(DeleteQuestion(code), vbOKCancel + vbQuestion, Notice) != vbOK)
        return;
    const WriteResult result = WriteBooks(
        [&] {
            if (const QString text = refusal(); !text.isEmpty())
                RefuseInside(text);
            const QString parent = ParentOf(code);
            if (!parent.isEmpty()) {
                // Looks for another code below the same parent. Deleting 0102 under 01 passes over
                // 01 and 0102 themselves, so a stored 0101 counts and keeps the parent's flag. The
                // values follow the placeholders: prefix condition, parent, code.
                Params params = PrefixParams(parent);
                params << parent << code;
                const bool siblings =
                    DataConn
                        ->Scalar(QStringLiteral("select 1 from %1 where %2 and %3 <> ? and %3 <> ? limit 1")
                                     .arg(p_.table, PrefixCondition(p_.keyColumn), p_.keyColumn),
                                 params)
                        .isValid();
                // With its last sub-code gone the parent becomes a leaf again; a flag left set
                // would make the refusal above block the parent's own deletion.
                if (!siblings
                    && DataExecute(
                           QStringLiteral("update %1 set sub_id_flag=0 where %2 =?").arg(p_.table, p_.keyColumn),
                           {parent})
                           < 1)
                    RefuseInside(RowChanged);
            }
            if (DataExecute(QStringLiteral("delete from %1 where %2=?").arg(p_.table, p_.keyColumn), {code}) < 1)
                RefuseInside(RowChanged);
        },
        [this](const DbError& e) { ShowDeleteError(e); });
    if (Written(result))
        DeleteCurrent(code);
}

void CodeTreeEditor::DeleteCurrent(const QString& code)
{
    if (QTreeWidgetItem* node = nodes_.take(code)) {
        // Fetched before the delete, which also takes the node out of its parent. It is null for a
        // first-level code.
        QTreeWidgetItem* parent = node->parent();
        delete node;
        if (parent && parent->childCount() == 0) {
            parent->setExpanded(false);
            SetNodeImage(parent, 3);
        }
    }
    const int row = dt1->CurrentRow();
    loading_ = true;
    dt1->RemoveRow(row);
    // Rows below the removed one have moved up by one, so their indexed numbers no longer hold.
    RebuildRowIndex();
    // The following row takes over, or the new last one: removing row 4 of rows 0 to 4 gives
    // min(4, 3) = 3. Removing the only row gives -1.
    const int next = std::min(row, dt1->Rows() - 1);
    dt1->setCurrentRow(next);
    loading_ = false;
    if (dt1->Rows() == 0) {
        EditState = QStringLiteral("a");
        ClearDetailPanel();
        txtCode->setFocus();
    } else {
        // Called directly because the notice was muted during the removal.
        dt1_RowChange(next);
    }
}

void CodeTreeEditor::m_refresh_Click()
{
    LogFunctionOut(Tag);   // one open log row per window
    Form_Load();
}

// Points the shared print state at this grid and this caption's format, and is therefore called
// again for each print, preview and page setup. On false the error has been shown and the command
// stops.
bool CodeTreeEditor::PrepareReport()
{
    try {
        PrnGrid = dt1;
        QString name = p_.caption;
        PrnOpenFormat(name);
        PrnReportName = name;
        PrnLoadGridColumns();
        return true;
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
}

void CodeTreeEditor::m_print_Click()
{
    // The printer is asked for first, so without one no report is prepared.
    if (PrnHasPrinter() && PrepareReport())
        frmBPrint::ShowPrint(this);
}

void CodeTreeEditor::m_preview_Click()
{
    if (PrepareReport())
        frmBPrint::Preview(this);
}

void CodeTreeEditor::m_printset_Click()
{
    if (PrepareReport())
        frmBPrint::PageSetup(this);
}

void CodeTreeEditor::m_printerset_Click() { frmBPrint::PrinterSetup(588, this); }
void CodeTreeEditor::m_content_Click() { HelpShowPage(p_.helpTopic); }
void CodeTreeEditor::m_search_Click() { HelpShowContents(); }

void CodeTreeEditor::m_about_Click()
{
    FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w"));
}

void CodeTreeEditor::ShowSaveError(const DbError& e)
{
    if (e.number() == DbErr::Locked)
        Refuse(OtherUserEditing, Notice, nullptr);
    else if (IsDuplicateKey(e))
        Refuse(QStringLiteral("代码已存在！"), Notice, txtCode);
    else
        ShowFallbackError(e.number(), e.description());
}

// Serves both the check made before the question and the write itself.
void CodeTreeEditor::ShowDeleteError(const DbError& e)
{
    if (e.number() == DbErr::Locked || e.number() == DbErr::StatementFault)
        Refuse(QStringLiteral("此代码已使用，不能删除！"), Notice, nullptr);
    else if (e.number() == DbErr::RecordChanged)
        Refuse(OtherUserEditing, Notice, nullptr);
    else
        ShowFallbackError(e.number(), e.description());
}

// Runs when the window is shown and whenever it becomes active, so an empty list is always ready
// for its first code.
void CodeTreeEditor::Form_Activate()
{
    if (dt1->Rows() == 0) {
        EditState = QStringLiteral("a");
        cmdSave->setEnabled(false);
        txtCode->setFocus();
    }
}

void CodeTreeEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void CodeTreeEditor::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event comes when the window loses activation as well, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void CodeTreeEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        m_search_Click();
        return;
    }
    QDialog::keyPressEvent(event);   // Esc closes
}

void CodeTreeEditor::done(int result)
{
    // Leaving by the menu, Esc or the close button arrives here; closed_ keeps the destructor from
    // closing the log row a second time.
    if (!closed_) {
        LogFunctionOut(Tag);
        closed_ = true;
    }
    QDialog::done(result);
}

bool CodeTreeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dt1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the grid moves the focus on like Tab. Returning true ends the event here,
            // so the dialog does not also treat it as a press of its default button.
            SendTab();
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (Buttons.value(QStringLiteral("Delete"))->isEnabled())
                m_delete_Click();
            // The key is consumed even while the Delete button is disabled.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zcgl
