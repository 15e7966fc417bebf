#pragma once
#include <QPointer>
#include <QSet>
#include <QTableWidget>
#include <functional>
#include <limits>

class QLineEdit;

namespace zcgl {

// The entry grid: one matrix of cell texts whose first FixedRows rows and FixedCols
// columns are headings, columns with a data type and a display format, and cell
// editing in a line edit whose typed keys a KeyPressEdit handler may drop.
//
// What the bills add: a column may carry a key (ColKey, ColIndex), a data alignment,
// a width in twips and a pick list (ColComboList); each edit may be refused or given a
// length limit by BeforeEdit, is reported by AfterEdit, and every change of a cell's
// text, by typing or by the program, by the CellChanged signal; an edit by the user that
// changed a cell's text, by CellEdited as well. A user may drag a
// column's right edge in the heading rows (AfterUserResize). With EnterMovesNext, Enter
// in and outside editing moves on to the next visible cell as Tab does. A Boolean column
// shows its cells as check boxes, ticked when the text reads true. A click takes the
// cell under the pointer without sliding the grid.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // The column data types the program sets (the variant type numbers).
    enum DataType {
        flexDTEmpty = 0,
        flexDTLong = 3,
        flexDTDouble = 5,
        flexDTCurrency = 6,
        flexDTDate = 7,
        flexDTString = 8,
        flexDTBoolean = 11,
    };

    // KeyPressEdit(row, col, key): sees each character typed into the cell editor; setting
    // key to 0 drops it.
    using KeyPressEditHandler = std::function<void(int row, int col, int& key)>;
    // BeforeEdit(row, col, cancel): setting cancel refuses the edit; EditMaxLength set here
    // limits the editor's text.
    using BeforeEditHandler = std::function<void(int row, int col, bool& cancel)>;
    // AfterEdit(row, col): the user's edit changed the cell's text, which is in the cell.
    using AfterEditHandler = std::function<void(int row, int col)>;

    // One item of a pick list: the text stored in the cell and the text shown for it.
    struct PickItem {
        QString key;
        QString text;
        bool operator==(const PickItem&) const = default;
    };
    // A pick list as text: items separated by "|"; an item "#key;text" stores its key and
    // shows its text, any other item is both. A list that begins with "|" also takes typed
    // text.
    static QList<PickItem> ParsePickList(const QString& list, bool* typingAllowed = nullptr);

    explicit FlexGrid(QWidget* parent = nullptr);   // 50 rows, 10 columns, one of each fixed

    int Rows() const { return rowCount(); }
    void setRows(int rows) { setRowCount(rows); }
    int Cols() const { return columnCount(); }
    void setCols(int cols) { setColumnCount(cols); }
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);
    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

    // The current cell; -1 when there is none.
    int Row() const { return currentRow(); }
    void setRow(int row);
    int Col() const { return currentColumn(); }
    void setCol(int col);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // A value kept with a row, moving with it as rows are added and removed before it.
    QVariant RowData(int row) const;
    void setRowData(int row, const QVariant& data);
    // The cell as shown: a data cell's text in its column's display format.
    QString TextDisplay(int row, int col) const;

    bool ColHidden(int col) const { return isColumnHidden(col); }
    void setColHidden(int col, bool hidden) { setColumnHidden(col, hidden); }
    DataType ColDataType(int col) const;
    void setColDataType(int col, DataType type);
    QString ColFormat(int col) const;
    void setColFormat(int col, const QString& format);

    // Pick list of a column; empty: plain text editing. A cell holding an item's key shows
    // the item's text.
    QString ColComboList(int col) const { return comboLists_.value(col); }
    void setColComboList(int col, const QString& list);
    // Column keys: ColIndex answers -1 for a key no column carries.
    QString ColKey(int col) const { return colKeys_.value(col); }
    void setColKey(int col, const QString& key);
    int ColIndex(const QString& key) const;
    // Data cells of the column are aligned so; heading cells are centred.
    void setColAlignment(int col, Qt::Alignment alignment);
    // Widths in twips.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);

    // Inserts a row at index (-1: after the last), its cells from the tab-separated item.
    void AddItem(const QString& item = QString(), int index = -1);
    void RemoveItem(int row) { removeRow(row); }

    bool Editable() const { return editTriggers() != NoEditTriggers; }
    void setEditable(bool editable);
    // While a cell is edited: the editor's text and the start of its caret or selection;
    // "" and 0 otherwise. While KeyPressEdit judges a typed key, a selection the key will
    // replace is left out of the text, so a full cell can be typed over.
    QString EditText() const;
    int EditSelStart() const;
    void setKeyPressEdit(KeyPressEditHandler handler) { keyPressEdit_ = std::move(handler); }
    void setBeforeEdit(BeforeEditHandler handler) { beforeEdit_ = std::move(handler); }
    void setAfterEdit(AfterEditHandler handler) { afterEdit_ = std::move(handler); }
    // The length limit of the edit about to start (0: none); BeforeEdit sets it.
    int EditMaxLength() const { return editMaxLength_; }
    void setEditMaxLength(int length) { editMaxLength_ = length; }
    // Ends an edit in progress, keeping its text.
    void FinishEditing();
    // Widens each shown column to its widest text as shown, heading included, up to
    // maxTwips; columns a user has resized keep their width.
    void FitColumns(int maxTwips = FitMaxTwips);
    static constexpr int FitMaxTwips = 4500;
    // The same for one cell's text; true when its column grew.
    bool FitColumnToCell(int row, int col, int maxTwips = FitMaxTwips);
    // Pixels a column needs to show the text whole (0 for none); `most` when it needs that
    // many or more, found without measuring the rest of a long text.
    int TextFitWidth(const QString& text, int most = std::numeric_limits<int>::max()) const;
    // How a Boolean cell reads: "True" in any case, or a whole number other than 0.
    static bool CellChecked(const QString& text);
    bool EnterMovesNext() const { return enterMovesNext_; }
    void setEnterMovesNext(bool on) { enterMovesNext_ = on; }
    // The current cell moves to the next visible data cell, row after row; it stays at the
    // last one.
    void MoveToNextCell();
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void CellChanged(int row, int col);
    // The user's own edit changed the cell's text; the program's setTextMatrix never says so.
    void CellEdited(int row, int col);
    void AfterUserResize(int col);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Delegate;
    friend class Delegate;
    bool editing() const;
    int fitMargin() const;
    bool fittable(int col) const;
    bool widenTo(int col, int wanted, int maxTwips);

    int fixedRows_ = 1;
    int fixedCols_ = 1;
    QHash<int, int> dataTypes_;
    QHash<int, QString> formats_;
    QHash<int, QString> comboLists_;
    QHash<int, QHash<QString, QString>> pickTexts_;   // a pick list's texts by key, the first of a key
    QHash<int, QString> colKeys_;
    QHash<int, Qt::Alignment> alignments_;
    QPointer<QLineEdit> editor_;
    QPointer<QWidget> editorWidget_;
    KeyPressEditHandler keyPressEdit_;
    BeforeEditHandler beforeEdit_;
    AfterEditHandler afterEdit_;
    int editMaxLength_ = 0;
    bool enterMovesNext_ = false;
    int resizing_ = -1;   // the column whose edge is being dragged
    QSet<int> userSized_;
    bool pressing_ = false;
    bool judgingKey_ = false;   // a typed key is being shown to KeyPressEdit
    int resizeStartX_ = 0;
    int resizeStartWidth_ = 0;
};

}  // namespace zcgl
