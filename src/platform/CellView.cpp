/*
 * Shows one workbook in a table with sheet tabs and carries the user's edits back into it. The
 * model holds no cell contents but reads them from the workbook, the delegate paints the borders,
 * and the table passes edits through mayEdit before they start. Changes run in a circle: edits go
 * to the workbook, its changed signal queues a Redraw, and Redraw copies sizes, merges and tabs
 * back into the widgets, with applying_ set so that their signals are not taken for the user's
 * actions. Workbook rows and columns count from 1 and Qt's from 0, while sheets count from 0 in
 * both.
 */
#include "platform/CellView.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/CellPrint.h"
#include "platform/CellPrintDialogs.h"
#include "platform/CellXlsx.h"
#include "platform/VbConvert.h"

namespace zcgl {

// The current sheet as a table model; model row i and column j are sheet row i + 1 and
// column j + 1.
class CellView::Model : public QAbstractTableModel {
public:
    explicit Model(CellView* view) : QAbstractTableModel(view), view_(view) {}

    // The workbook's counts are one above the last row and column, so 21 gives 20 table rows. They
    // are cached so that the table sees a new size only inside a reset, even if the workbook has
    // changed in the meantime. The reset also drops the view's current cell, which Redraw puts
    // back.
    void reload()
    {
        beginResetModel();
        sheet_ = book().GetCurSheet();
        rows_ = std::max(book().GetRows(sheet_) - 1, 0);
        cols_ = std::max(book().GetCols(sheet_) - 1, 0);
        endResetModel();
    }
    int sheet() const { return sheet_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int col = index.column() + 1, row = index.row() + 1;
        const CellWorkbook& b = book();
        switch (role) {
        case Qt::DisplayRole:
            return b.GetCellString(col, row, sheet_);
        case Qt::EditRole:
            // The editor gets the formula with its equals sign rather than the result, so
            // confirming it hands a formula back to EnterCellText.
            if (b.IsFormulaCell(col, row, sheet_))
                return QString(u'=' + b.GetFormula(col, row, sheet_));
            // A number is edited as its stored value, not as the text the cell displays.
            return b.GetCellType(col, row, sheet_) == CellWorkbook::NumberCell
                       ? CStr(b.GetCellDouble(col, row, sheet_))
                       : b.GetCellString(col, row, sheet_);
        case Qt::FontRole:
            return CellScreenFont(b.GetCellFont(col, row, sheet_));
        case Qt::TextAlignmentRole:
            return int(CellAlignment(b.GetCellAlign(col, row, sheet_),
                                     b.GetCellType(col, row, sheet_) == CellWorkbook::NumberCell));
        default:
            return QVariant();
        }
    }

    // Called when an editor commits. No dataChanged is emitted; the table catches up through the
    // Redraw that the workbook's changed signal queues.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        const int col = index.column() + 1, row = index.row() + 1;
        view_->book_->EnterCellText(col, row, sheet_, value.toString());
        emit view_->cellChanged(col, row, sheet_);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // Locked cells stay selectable, so they can still be copied; without the editable flag
        // SheetTable::edit does not put the question to the window.
        if (view_->editable_ &&
            book().GetCellInputStyle(index.column() + 1, index.row() + 1, sheet_) != CellWorkbook::InputLocked)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return orientation == Qt::Horizontal ? CellColumnName(section + 1) : QString::number(section + 1);
    }

private:
    const CellWorkbook& book() const { return *view_->book_; }

    CellView* view_;
    int sheet_ = 0;
    int rows_ = 0;
    int cols_ = 0;
};

// Paints a cell (or a merged range) with its borders; cells without borders get a light
// grid line so the sheet can be read while it is edited.
class CellView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(CellView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class paints the content first, so that its background cannot cover the
        // borders.
        QStyledItemDelegate::paint(painter, option, index);
        const CellWorkbook& b = *view_->book_;
        const int sheet = view_->model_->sheet();
        const auto m = b.GetMergeRange(index.column() + 1, index.row() + 1, sheet);
        // Two neighbours share one line, and the higher style wins: a right edge of 1 beside a
        // left edge of 3 is drawn as 3.
        auto edge = [&](int col, int row, CellWorkbook::Edge e, int ncol, int nrow, CellWorkbook::Edge ne) {
            return std::max(b.GetCellBorder(col, row, sheet, e), b.GetCellBorder(ncol, nrow, sheet, ne));
        };
        // A merge is judged by its first row and first column. For B2:C3 the right line comes from
        // C2 and D2, the bottom line from B3 and B4.
        const int right = edge(m.col2, m.row1, CellWorkbook::RightEdge, m.col2 + 1, m.row1, CellWorkbook::LeftEdge);
        const int bottom = edge(m.col1, m.row2, CellWorkbook::BottomEdge, m.col1, m.row2 + 1, CellWorkbook::TopEdge);
        // Elsewhere the neighbour on the left or above draws this line as its own right or bottom
        // edge, so just the first column and row need it here.
        const int left = m.col1 == 1 ? b.GetCellBorder(m.col1, m.row1, sheet, CellWorkbook::LeftEdge) : 0;
        const int top = m.row1 == 1 ? b.GetCellBorder(m.col1, m.row1, sheet, CellWorkbook::TopEdge) : 0;
        const QRect r = option.rect;
        // The painter is shared with the cells painted after this one, so the pen changes must not
        // outlast the call.
        painter->save();
        line(painter, right, QLine(r.topRight(), r.bottomRight()));
        line(painter, bottom, QLine(r.bottomLeft(), r.bottomRight()));
        if (left)
            line(painter, left, QLine(r.topLeft(), r.bottomLeft()));
        if (top)
            line(painter, top, QLine(r.topLeft(), r.topRight()));
        painter->restore();
    }

private:
    static void line(QPainter* painter, int style, const QLine& l)
    {
        QPen pen(style ? QColor(Qt::black) : QColor(224, 224, 224));
        // Style 0 is the grey grid line and 1 a dotted black one; 2 is solid and one pixel wide, 3
        // gives two pixels and 4 gives three.
        pen.setWidth(style >= 3 ? style - 1 : 1);
        if (style == 1)
            pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawLine(l);
    }

    CellView* view_;
};

// Stands between Qt's table and the view: it asks mayEdit before an editor opens and turns the
// copy, paste and delete keys into the view's own operations.
class CellView::SheetTable : public QTableView {
public:
    explicit SheetTable(CellView* view) : QTableView(view), view_(view) {}

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // Qt also calls this for triggers that open no editor. Testing the conditions first means
        // the window is asked only when an edit would really start, and not again while an editor
        // is open.
        if (index.isValid() && (editTriggers() & trigger) && (index.flags() & Qt::ItemIsEditable) &&
            state() != EditingState) {
            const auto kind = trigger == AnyKeyPressed ? TypeOver : EditContent;
            if (!view_->mayEdit(index.column() + 1, index.row() + 1, kind))
                return false;
        }
        return QTableView::edit(index, trigger, event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        emit view_->keyDown(event->key(), event->modifiers());
        // While an editor is open these keys belong to its text. Otherwise they are handled here
        // and return early, since Qt's own copy takes just the current cell.
        if (state() != EditingState) {
            if (event->matches(QKeySequence::Copy)) {
                view_->copySelection();
                return;
            }
            if (event->matches(QKeySequence::Paste)) {
                view_->paste();
                return;
            }
            if (event->key() == Qt::Key_Delete) {
                view_->clearSelection();
                return;
            }
        }
        QTableView::keyPressEvent(event);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableView::currentChanged(current, previous);
        // Redraw restores the current cell after a model reset, so this signal can come again for
        // the same cell; handlers must not assume that the user has moved.
        if (current.isValid())
            emit view_->currentCellChanged(current.column() + 1, current.row() + 1);
    }

private:
    CellView* view_;
};

// The four parts are children of the view, directly or through their constructors, and Qt deletes
// them with it. The workbook comes first because the model reads it.
CellView::CellView(QWidget* parent)
    : QWidget(parent), book_(new CellWorkbook(this)), model_(new Model(this)), table_(new SheetTable(this)),
      tabs_(new QTabBar(this))
{
    table_->setModel(model_);
    // The table does not own its delegate; being a child of the view is what gets it deleted.
    table_->setItemDelegate(new Delegate(this));
    // The delegate draws the grid lines itself, and Qt's grid would show beside them.
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideNone);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Qt's default minimum would widen narrow columns beyond the width the workbook gives them.
    table_->horizontalHeader()->setMinimumSectionSize(0);
    table_->verticalHeader()->setMinimumSectionSize(0);
    table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addWidget(tabs_);

    // A width the user drags is the sheet's width from then on.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // A column that is hidden reports size 0; storing that would lose the width it should have
        // when shown again.
        if (!applying_ && size > 0)
            book_->SetColWidth(size, section + 1, model_->sheet());
    });
    connect(table_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!applying_)
            book_->SetRowHeight(size, section + 1, model_->sheet());
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // Removing and adding tabs in Redraw also changes the current tab, which must not switch
        // the workbook's sheet. The index is -1 when no tab is left.
        if (!applying_ && index >= 0)
            book_->SetCurSheet(index);
    });
    connect(book_, &CellWorkbook::changed, this, &CellView::scheduleRedraw);
    // Redraws at once rather than on the next turn, so that handlers of sheetChanged find the
    // model already on the new sheet.
    connect(book_, &CellWorkbook::currentSheetChanged, this, [this](int previous, int current) {
        Redraw();
        emit sheetChanged(previous, current);
    });
    Redraw();
}

CellView::~CellView() = default;

QTableView* CellView::Table() const { return table_; }

// However many changes arrive in one turn, they end in one Redraw. The delay also keeps the model
// from being reset in the middle of a paste or while an editor is committing.
void CellView::scheduleRedraw()
{
    if (redrawPending_)
        return;
    redrawPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct Redraw in the meantime has cleared the flag, and the queued one then has
        // nothing to do.
        if (redrawPending_)
            Redraw();
    });
}

void CellView::Redraw()
{
    redrawPending_ = false;
    // Without this the resizes below would be stored as if the user had dragged them, and the
    // workbook's answer could queue yet another Redraw.
    applying_ = true;
    // Read before the reload, since the reset clears it. A wider selection is not kept.
    const QModelIndex current = table_->currentIndex();
    model_->reload();
    const int sheet = model_->sheet();
    // Spans belong to the table, not the model, so those of the previous sheet would otherwise
    // remain. Merge B2:D3 becomes setSpan(1, 1, 2, 3): row, column, then the number of rows and
    // columns.
    table_->clearSpans();
    for (const auto& m : book_->Merges(sheet))
        table_->setSpan(m.row1 - 1, m.col1 - 1, m.row2 - m.row1 + 1, m.col2 - m.col1 + 1);
    for (int c = 1; c < book_->GetCols(sheet); ++c) {
        table_->setColumnHidden(c - 1, book_->IsColHidden(c, sheet));
        // Qt remembers a size given to a hidden column and uses it when the column is shown.
        table_->horizontalHeader()->resizeSection(c - 1, book_->GetColWidth(c, sheet));
    }
    for (int r = 1; r < book_->GetRows(sheet); ++r)
        table_->verticalHeader()->resizeSection(r - 1, book_->GetRowHeight(r, sheet));
    // Existing tabs are renamed rather than rebuilt: the surplus goes from the end, and missing
    // ones are added below.
    while (tabs_->count() > book_->GetTotalSheets())
        tabs_->removeTab(tabs_->count() - 1);
    for (int i = 0; i < book_->GetTotalSheets(); ++i) {
        if (i < tabs_->count())
            tabs_->setTabText(i, book_->GetSheetLabel(i));
        else
            tabs_->addTab(book_->GetSheetLabel(i));
    }
    tabs_->setCurrentIndex(sheet);
    // The old index is invalid after the reset, so its position serves to make a new one, provided
    // the sheet still has that row and column. After a change of sheet the same position is kept.
    if (current.isValid() && current.row() < model_->rowCount() && current.column() < model_->columnCount())
        table_->setCurrentIndex(model_->index(current.row(), current.column()));
    applying_ = false;
}

void CellView::setEditable(bool editable)
{
    editable_ = editable;
    // The model takes the cells' editable flag from editable_, so the table has to be refreshed
    // when it changes.
    Redraw();
}

void CellView::setSheetTabsVisible(bool visible) { tabs_->setVisible(visible); }

void CellView::setHeadingsVisible(bool visible)
{
    table_->horizontalHeader()->setVisible(visible);
    table_->verticalHeader()->setVisible(visible);
}

int CellView::CurrentCol() const
{
    const QModelIndex i = table_->currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

int CellView::CurrentRow() const
{
    const QModelIndex i = table_->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void CellView::SetCurrentCell(int col, int row)
{
    // A row or column just added to the workbook is not in the model until the pending Redraw has
    // run, and index would come back invalid for it.
    if (redrawPending_)
        Redraw();
    table_->setCurrentIndex(model_->index(row - 1, col - 1));
}

bool CellView::mayEdit(int col, int row, EditKind kind) const
{
    const int sheet = model_->sheet();
    // The view's state and the cell's lock are settled first, so the window's function is not
    // asked about an edit that is refused anyway. With no function set, the edit is allowed.
    if (!editable_ || book_->GetCellInputStyle(col, row, sheet) == CellWorkbook::InputLocked)
        return false;
    return !editRequest_ || editRequest_(col, row, sheet, kind);
}

void CellView::copySelection() const
{
    const QModelIndexList picked = table_->selectionModel()->selectedIndexes();
    if (picked.isEmpty())
        return;
    // Copies the rectangle around the selection, including cells in it that were not picked: with
    // B2 and D3 selected, six cells in two lines go to the clipboard, as tab-separated display
    // text.
    int r1 = INT_MAX, r2 = -1, c1 = INT_MAX, c2 = -1;
    for (const QModelIndex& i : picked) {
        r1 = std::min(r1, i.row());
        r2 = std::max(r2, i.row());
        c1 = std::min(c1, i.column());
        c2 = std::max(c2, i.column());
    }
    QStringList lines;
    for (int r = r1; r <= r2; ++r) {
        QStringList cells;
        for (int c = c1; c <= c2; ++c)
            cells << book_->GetCellString(c + 1, r + 1, model_->sheet());
        lines << cells.join(u'\t');
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void CellView::paste()
{
    const QModelIndex at = table_->currentIndex();
    const QString text = QApplication::clipboard()->text();
    // The window is asked once, for the current cell; the other target cells are checked below for
    // their lock alone.
    if (!at.isValid() || text.isEmpty() || !mayEdit(at.column() + 1, at.row() + 1, EditContent))
        return;
    const int sheet = model_->sheet();
    QStringList lines = text.split(u'\n');
    // Text that ends with a line break yields an empty last line, which would clear a cell below
    // the pasted block.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        for (int j = 0; j < cells.size(); ++j) {
            // With B2 current, the third field of the second line has j = 2 and i = 1 and lands in
            // D3.
            const int col = at.column() + 1 + j, row = at.row() + 1 + i;
            // The sheet does not grow: fields past its last row or column are dropped. The bounds
            // come first, so the lock is looked up just for cells that exist.
            if (col >= book_->GetCols(sheet) || row >= book_->GetRows(sheet) ||
                book_->GetCellInputStyle(col, row, sheet) == CellWorkbook::InputLocked)
                continue;
            QString cell = cells[j];
            // Lines ending in CR LF are split at the LF, which leaves the CR on the last field.
            if (cell.endsWith(u'\r'))
                cell.chop(1);
            book_->EnterCellText(col, row, sheet, cell);
            emit cellChanged(col, row, sheet);
        }
    }
}

void CellView::clearSelection()
{
    const QModelIndexList picked = table_->selectionModel()->selectedIndexes();
    const QModelIndex at = table_->currentIndex();
    // As in paste, one question for the current cell covers the whole selection, and locked cells
    // are then passed over one by one.
    if (picked.isEmpty() || !at.isValid() || !mayEdit(at.column() + 1, at.row() + 1, EditContent))
        return;
    const int sheet = model_->sheet();
    for (const QModelIndex& i : picked) {
        const int col = i.column() + 1, row = i.row() + 1;
        if (book_->GetCellInputStyle(col, row, sheet) == CellWorkbook::InputLocked)
            continue;
        book_->EnterCellText(col, row, sheet, QString());
        emit cellChanged(col, row, sheet);
    }
}

// The sheet is named by the caller and need not be the one shown; the export below takes the whole
// workbook.
bool CellView::PrintSheet(int sheet) { return PrintCellSheet(*book_, sheet); }

void CellView::PrintPreview(int sheet) { PreviewCellSheet(*book_, sheet, this); }

bool CellView::PrintPageSetup(int sheet) { return CellPageSetup(*book_, sheet, this); }

bool CellView::ExportExcelDlg() { return ExportCellXlsxDialog(*book_); }

}  // namespace zcgl
