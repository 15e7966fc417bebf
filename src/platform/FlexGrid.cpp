/*
 * Turns a QTableWidget into a grid whose headings are ordinary cells, told from data by
 * isFixedCell alone, so drawing, editing, caret moves and mouse presses each ask it. An edit
 * passes through the nested delegate: createEditor asks the BeforeEdit handler and builds the
 * editor, setEditorData fills it, and setModelData stores the result through setTextMatrix before
 * anyone is told. Column settings are kept by column number, and TextDisplay turns a stored text
 * into the shown one, for drawing and for fitting widths alike. Flags such as pressing_ and
 * judgingKey_ are set just around one call, to change what a method called from within it answers.
 */
#include "platform/FlexGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/AmountEntry.h"
#include "platform/ColumnFit.h"
#include "platform/KeyPressFilter.h"
#include "platform/ShownText.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbFormat.h"

namespace zcgl {

// Draws heading cells as headings and data cells in their column's format, and edits
// data cells in a line edit that reports its keys to KeyPressEdit.
class FlexGrid::Delegate : public ShownTextDelegate {
public:
    explicit Delegate(FlexGrid* grid) : ShownTextDelegate(grid), grid_(grid) {}

    // A null editor makes the view start no edit, which is how headings and refused cells stay
    // closed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int row = index.row();
        const int col = index.column();
        if (grid_->isFixedCell(row, col))
            return nullptr;
        // Cleared before the handler runs, so a limit set for one cell does not carry over to the
        // next edit.
        grid_->editMaxLength_ = 0;
        bool cancel = false;
        if (grid_->beforeEdit_)
            grid_->beforeEdit_(row, col, cancel);
        if (cancel)
            return nullptr;
        QLineEdit* line = nullptr;
        QWidget* editor = nullptr;
        const QString list = grid_->ColComboList(col);
        if (!list.isEmpty()) {
            bool typing = false;
            auto* combo = new QComboBox(parent);
            for (const PickItem& item : ParsePickList(list, &typing))
                combo->addItem(item.text, item.key);
            combo->setEditable(typing);
            // Typed text goes to the cell alone; without this, Enter would also add it to the
            // editor's list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            // There is a line edit here just when typing is allowed, so this has to follow
            // setEditable. For a pure pick list it is null, and no keys are filtered or limited.
            line = combo->lineEdit();
            editor = combo;
        } else {
            line = new QLineEdit(parent);
            line->setFrame(false);
            editor = line;
        }
        if (line) {
            if (grid_->editMaxLength_ > 0)
                LimitTyping(line, grid_->editMaxLength_);
            new KeyPressFilter(line, [grid = grid_, row, col](int key) {
                if (grid->keyPressEdit_) {
                    // Backspace and Return put no character in place of the selection, so for them
                    // EditText keeps reporting the whole text.
                    grid->judgingKey_ = key != vbKeyBack && key != vbKeyReturn;
                    grid->keyPressEdit_(row, col, key);
                    grid->judgingKey_ = false;
                }
                return key;
            });
        }
        grid_->editor_ = line;
        grid_->editorWidget_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = grid_->TextMatrix(index.row(), index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The cell stores an item's key, so the search goes by data and not by the shown text.
            // A text that is no key is shown as typed text where the list allows that.
            const int at = combo->findData(text);
            if (at >= 0)
                combo->setCurrentIndex(at);
            else if (combo->isEditable())
                combo->setEditText(text);
            return;
        }
        static_cast<QLineEdit*>(editor)->setText(text);
    }

    // Turns what the editor shows back into what the cell stores. With the list "#1;Cash|Other",
    // picking "Cash" stores "1" and picking "Other" stores "Other"; typed text that matches no
    // item is stored as it is.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            text = combo->currentText();
            const int at = combo->findText(text, Qt::MatchExactly);
            if (at >= 0 && combo->itemData(at).isValid())
                text = combo->itemData(at).toString();
            else if (at < 0 && !combo->isEditable())
                return;
        } else {
            text = static_cast<QLineEdit*>(editor)->text();
            // A number typed or pasted in full-width forms is kept as the same number in ASCII.
            const int type = grid_->ColDataType(index.column());
            // Other columns keep full-width characters, which may be meant there.
            if (type == FlexGrid::flexDTLong || type == FlexGrid::flexDTDouble || type == FlexGrid::flexDTCurrency)
                text = AsciiAmountText(text);
        }
        // Opening a cell and leaving it, or Enter, without a change is no edit.
        if (text == grid_->TextMatrix(index.row(), index.column()))
            return;
        // The text is stored first, so that CellChanged, CellEdited and the AfterEdit handler,
        // told in this order, all find the new text in the cell.
        grid_->setTextMatrix(index.row(), index.column(), text);
        emit grid_->CellEdited(index.row(), index.column());
        if (grid_->afterEdit_)
            grid_->afterEdit_(index.row(), index.column());
    }

    // Headings stay text even in a Boolean column. For a Boolean data cell the style's cell panel
    // is drawn first and the box, centred, on top of it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (grid_->isFixedCell(index.row(), index.column()) || grid_->ColDataType(index.column()) != flexDTBoolean) {
            ShownTextDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        QStyle* style = grid_->style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, grid_);
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled
                    | (CellChecked(grid_->TextMatrix(index.row(), index.column())) ? QStyle::State_On : QStyle::State_Off);
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &box, grid_),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &box, grid_));
        box.rect = QStyle::alignedRect(cell.direction, Qt::AlignCenter, size, cell.rect);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, grid_);
    }

    // With EnterMovesNext on, Enter in the editor stores the text, closes the editor and then
    // moves on. NoHint keeps the view from choosing a next cell of its own, and returning true
    // keeps the base class from handling the same key again.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && grid_->enterMovesNext_) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(watched);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                grid_->MoveToNextCell();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

protected:
    // Headings are centred just in columns that were given an alignment; elsewhere the default
    // stays. Data cells get their column's alignment with vertical centring added.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int col = index.column();
        if (grid_->isFixedCell(index.row(), col)) {
            option->backgroundBrush = grid_->palette().button();
            if (grid_->alignments_.contains(col))
                option->displayAlignment = Qt::AlignCenter;
        } else {
            option->text = grid_->TextDisplay(index.row(), col);
            if (grid_->alignments_.contains(col))
                option->displayAlignment = grid_->alignments_.value(col) | Qt::AlignVCenter;
        }
    }

private:
    FlexGrid* grid_;
};

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(50, 10, parent)
{
    // Headings are rows and columns of the matrix itself.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A row is as high as the window sets it, whatever the font.
    verticalHeader()->setMinimumSectionSize(0);
    setItemDelegate(new Delegate(this));
    // Cells cannot be edited until the window calls setEditable(true).
    setEditable(false);
}

// No text moves: the same cells merely count as headings or data from now on, so a repaint is
// enough.
void FlexGrid::setFixedRows(int rows)
{
    fixedRows_ = rows;
    viewport()->update();
}

void FlexGrid::setFixedCols(int cols)
{
    fixedCols_ = cols;
    viewport()->update();
}

void FlexGrid::setRow(int row)
{
    // With no current cell the first data column is taken, or the last column when all are
    // headings: 1 of 10 columns fixed gives column 1, a single column gives column 0.
    const int col = Col() >= 0 ? Col() : std::min(fixedCols_, Cols() - 1);
    setCurrentCell(row, col);
}

void FlexGrid::setCol(int col)
{
    const int row = Row() >= 0 ? Row() : std::min(fixedRows_, Rows() - 1);
    setCurrentCell(row, col);
}

// The value lives in the row's hidden vertical header item, which the table moves along with its
// row.
QVariant FlexGrid::RowData(int row) const
{
    const QTableWidgetItem* header = verticalHeaderItem(row);
    return header ? header->data(Qt::UserRole) : QVariant();
}

void FlexGrid::setRowData(int row, const QVariant& data)
{
    if (row < 0 || row >= Rows())
        return;
    if (!verticalHeaderItem(row))
        setVerticalHeaderItem(row, new QTableWidgetItem);
    verticalHeaderItem(row)->setData(Qt::UserRole, data);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->text() : QString();
}

// Setting the text a cell already holds tells nobody, and a position outside the grid is ignored
// without a signal.
void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    QTableWidgetItem* cell = item(row, col);
    if (cell && cell->text() == text)
        return;
    if (cell)
        cell->setText(text);
    else if (row >= 0 && row < Rows() && col >= 0 && col < Cols())
        setItem(row, col, new QTableWidgetItem(text));
    else
        return;
    emit CellChanged(row, col);
}

// Headings show their raw text. In a data cell the pick list comes before the format: with
// "#1;Cash" a cell of "1" shows "Cash", while "7", which no item has as key, goes on to the
// column's format.
QString FlexGrid::TextDisplay(int row, int col) const
{
    const QString text = TextMatrix(row, col);
    if (isFixedCell(row, col))
        return text;
    const auto list = pickTexts_.constFind(col);
    if (list != pickTexts_.cend() && !text.isEmpty()) {
        const auto item = list->constFind(text);
        if (item != list->cend())
            return *item;
    }
    const QString format = ColFormat(col);
    return format.isEmpty() ? text : VbFormat(text, format);
}

// "|#1;Cash|Other" allows typing and gives the items ("1", "Cash") and ("Other", "Other"); the
// empty piece before the first "|" is dropped. The first ";" splits, so a shown text may contain
// more of them. An item such as "#5" without ";" is plain text, "#" included.
QList<FlexGrid::PickItem> FlexGrid::ParsePickList(const QString& list, bool* typingAllowed)
{
    if (typingAllowed)
        *typingAllowed = list.startsWith(u'|');
    QList<PickItem> items;
    for (const QString& part : list.split(u'|', Qt::SkipEmptyParts)) {
        if (part.startsWith(u'#')) {
            const qsizetype semi = part.indexOf(u';');
            if (semi > 0) {
                items.append({part.mid(1, semi - 1), part.mid(semi + 1)});
                continue;
            }
        }
        items.append({part, part});
    }
    return items;
}

void FlexGrid::setColComboList(int col, const QString& list)
{
    comboLists_.insert(col, list);
    // Parsed once: every cell shown or fitted looks its key up.
    QHash<QString, QString>& texts = pickTexts_[col];
    texts.clear();
    // The first item of a key wins, as it does when the editor looks a key up, so cell and editor
    // show the same text.
    for (const PickItem& item : ParsePickList(list))
        if (!texts.contains(item.key))
            texts.insert(item.key, item.text);
    viewport()->update();
}

void FlexGrid::setColKey(int col, const QString& key)
{
    colKeys_.insert(col, key);
}

// Keys should differ between columns: for a key carried twice, the hash's order decides which
// column is answered.
int FlexGrid::ColIndex(const QString& key) const
{
    for (auto it = colKeys_.begin(); it != colKeys_.end(); ++it)
        if (it.value() == key)
            return it.key();
    return -1;
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    alignments_.insert(col, alignment);
    viewport()->update();
}

// Widths are held in whole pixels, so the twips read back may differ a little from those set.
int FlexGrid::ColWidth(int col) const
{
    return TwipsOf(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    setColumnWidth(col, Px(twips));
}

FlexGrid::DataType FlexGrid::ColDataType(int col) const
{
    return DataType(dataTypes_.value(col, flexDTEmpty));
}

void FlexGrid::setColDataType(int col, DataType type)
{
    dataTypes_.insert(col, type);
}

QString FlexGrid::ColFormat(int col) const
{
    return formats_.value(col);
}

void FlexGrid::setColFormat(int col, const QString& format)
{
    formats_.insert(col, format);
    viewport()->update();
}

// Cells fill from column 0, heading columns included, so an item for a grid with one fixed column
// begins with a tab to leave its heading empty. Cells beyond the last column are dropped.
void FlexGrid::AddItem(const QString& item, int index)
{
    const int row = index < 0 ? Rows() : index;
    insertRow(row);
    if (item.isEmpty())
        return;
    const QStringList cells = item.split(u'\t');
    for (int col = 0; col < cells.size() && col < Cols(); ++col)
        setTextMatrix(row, col, cells[col]);
}

// The triggers are the whole state, and Editable reads it back from them.
void FlexGrid::setEditable(bool editable)
{
    setEditTriggers(editable ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

// True just for an editor with a line edit. While a pick list without typing is open this is
// false, so EditText answers "" and EditSelStart 0.
bool FlexGrid::editing() const
{
    return state() == EditingState && editor_;
}

QString FlexGrid::EditText() const
{
    if (!editing())
        return QString();
    QString text = editor_->text();
    // With "234" selected in "12345", a handler judging a typed "9" sees "15" and a start of 1,
    // the text and place the key would go into.
    if (judgingKey_ && editor_->hasSelectedText())
        text.remove(editor_->selectionStart(), editor_->selectedText().size());
    return text;
}

int FlexGrid::EditSelStart() const
{
    if (!editing())
        return 0;
    return editor_->hasSelectedText() ? editor_->selectionStart() : editor_->cursorPosition();
}

// " true " and "-1" read as ticked; "0", "1.5" and an empty text do not, since the number has to
// be whole and other than 0.
bool FlexGrid::CellChecked(const QString& text)
{
    const QString t = text.trimmed();
    bool number = false;
    const qlonglong n = t.toLongLong(&number);
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || (number && n != 0);
}

// With a focus margin of 2 pixels this is 2 * (2 + 1) + 6 = 12.
int FlexGrid::fitMargin() const
{
    // The cell's own margins and a little air.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
}

int FlexGrid::TextFitWidth(const QString& text, int most) const
{
    if (text.isEmpty())
        return 0;
    const int margin = fitMargin();
    // The margin comes off the limit before measuring and is added after, so the limit covers the
    // whole column and its default, the largest int, does not overflow. A limit below the margin
    // leaves no room for text rather than a negative one.
    return ColumnFit(font(), std::max(most, margin) - margin).Measure(text) + margin;
}

// A column is left alone when it is hidden, has width 0 or was sized by the user; widening one of
// width 0 would bring it back into view.
bool FlexGrid::fittable(int col) const
{
    return !isColumnHidden(col) && columnWidth(col) != 0 && !userSized_.contains(col);
}

// Columns grow here and do not shrink. At 15 twips a pixel a limit of 4500 is 300 pixels: a column
// of 80 that wants 340 becomes 300, and one already 320 wide stays so.
bool FlexGrid::widenTo(int col, int wanted, int maxTwips)
{
    wanted = std::min(wanted, Px(maxTwips));
    if (!fittable(col) || wanted <= columnWidth(col))
        return false;
    setColumnWidth(col, wanted);
    return true;
}

void FlexGrid::FitColumns(int maxTwips)
{
    const int margin = fitMargin();
    const int most = Px(maxTwips);
    for (int col = 0; col < Cols(); ++col) {
        if (!fittable(col))
            continue;
        ColumnFit fit(font(), std::max(most, margin) - margin);
        // The loop's condition does the work: Take is given each row's shown text, and the rows
        // after its first false are not read.
        for (int row = 0; row < Rows() && fit.Take(TextDisplay(row, col)); ++row) {
        }
        // A column without any text to fit keeps its width instead of being widened to the bare
        // margin.
        if (fit.Width() > 0)
            widenTo(col, fit.Width() + margin, maxTwips);
    }
}

// An empty text wants 0 pixels, so it cannot widen its column and the answer is false.
bool FlexGrid::FitColumnToCell(int row, int col, int maxTwips)
{
    // A text spread over merged columns is not one column's to hold.
    if (columnSpan(row, col) > 1)
        return false;
    return widenTo(col, TextFitWidth(TextDisplay(row, col), Px(maxTwips)), maxTwips);
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The caret stays out of the headings.
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    // A move that would end in a heading is given up: Up from row 1 under one heading row leaves
    // the caret in row 1.
    return next.isValid() && isFixedCell(next.row(), next.column()) ? currentIndex() : next;
}

void FlexGrid::FinishEditing()
{
    // This asks for the editor widget and not the line edit, so that an open pick list without
    // typing is finished too.
    if (state() == EditingState && editorWidget_) {
        QWidget* editor = editorWidget_;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void FlexGrid::MoveToNextCell()
{
    // With no current cell the search begins in the first data row, and since Col is then -1, at
    // its first data column.
    int row = std::max(Row(), fixedRows_);
    int col = Col();
    for (;;) {
        ++col;
        if (col >= Cols()) {
            if (row + 1 >= Rows())
                return;
            ++row;
            // One before the first data column, because the loop adds one before it looks. In a
            // grid of 3 columns with 1 fixed, going on from (1, 2) runs past the end, sets column
            // 0 in row 2 and stops at (2, 1).
            col = fixedCols_ - 1;
            continue;
        }
        // Hidden columns and those of width 0 are passed over. If no column can be shown, the rows
        // run out and the current cell stays.
        if (col >= fixedCols_ && !isColumnHidden(col) && columnWidth(col) > 0)
            break;
    }
    setCurrentCell(row, col);
}

// Enter outside an editor; during an edit the delegate's event filter handles it. The base class
// does not see the key, so it cannot act on it as well.
void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    if (enterMovesNext_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        MoveToNextCell();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A cell partly out of view is taken where it was clicked: sliding the grid under
    // the pointer would give the second click of a double click to another cell.
    if (!pressing_)
        QTableWidget::scrollTo(index, hint);
}

// A press on a heading does not reach the base class, so it neither selects the heading nor makes
// it current.
void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex at = indexAt(pos);
    if (at.isValid() && isFixedCell(at.row(), at.column())) {
        // A press near a column's right edge in the headings starts resizing that column.
        for (int col : {at.column() - 1, at.column()}) {
            if (col < 0)
                continue;
            const int edge = columnViewportPosition(col) + columnWidth(col);
            // Edges can be dragged in the heading rows alone; beside a data row, a press in a
            // heading column does nothing.
            if (at.row() < fixedRows_ && std::abs(pos.x() - edge) <= 3) {
                resizing_ = col;
                resizeStartX_ = pos.x();
                resizeStartWidth_ = columnWidth(col);
                break;
            }
        }
        event->accept();
        return;
    }
    // The base class makes the pressed cell current and would scroll to it; the flag holds
    // scrollTo back for the length of this call.
    pressing_ = true;
    QTableWidget::mousePressEvent(event);
    pressing_ = false;
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (resizing_ >= 0) {
        // Measured from where the drag began, so that rounding does not add up: 100 wide and
        // pressed at x 200, a move to 170 gives 70, and one to 50 stops at 0.
        setColumnWidth(resizing_, std::max(0, resizeStartWidth_ + int(event->position().x()) - resizeStartX_));
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (resizing_ >= 0) {
        const int col = resizing_;
        resizing_ = -1;
        // Marked, and the drag ended, before the signal goes out, so that a handler calling
        // FitColumns already leaves this column alone. A press and release on the edge without
        // moving marks it too.
        userSized_.insert(col);
        event->accept();
        emit AfterUserResize(col);
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

}  // namespace zcgl
