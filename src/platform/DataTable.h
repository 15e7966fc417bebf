#pragma once
#include <QColor>
#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

namespace zcgl {

// The list grid: rows of cell texts under column headings, selected a whole row at a
// time; read only unless columns are made editable. Rows and columns count from 0; the
// headings are not a row. Shown columns widen to their widest heading or value (up to a
// maximum) whenever rows arrive, reading a thousand rows from the first in view, so no
// value shown is cut; a width the user dragged or a window restored from storage
// (setStoredColWidth) stays as it is.
class DataTable : public QTableView {
    Q_OBJECT
public:
    explicit DataTable(QWidget* parent = nullptr);

    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    QString Heading(int col) const;
    void setHeading(int col, const QString& text);
    QString CellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    // Many cells of one column at once, (row, text) pairs; the grid is told once.
    void SetColumnTexts(int col, const std::vector<std::pair<int, QString>>& cells);

    // -1 when no row is current.
    int CurrentRow() const;
    void setCurrentRow(int row);
    // The first row in view, and how many rows are wholly in view from it.
    int TopRow() const;
    void setTopRow(int row);
    int VisibleRows() const;
    // The first row whose cell in col matches text (exactly unless flags say otherwise);
    // -1 when none does.
    int FindRow(int col, const QString& text, Qt::MatchFlags flags = Qt::MatchExactly) const;
    // The heading row's height in pixels.
    int HeadingHeight() const;
    void setHeadingHeight(int pixels);

    // Appends a row of values in column order after the last row.
    void AddRow(const QStringList& values);
    // Removes a row; when it was current, the row that takes its place (or the new last
    // row) becomes current, none when the grid is then empty.
    void RemoveRow(int row);
    // Replaces every row at once; a long list fills in one step, not row by row.
    void SetAllRows(std::vector<QStringList> rows);

    // Column properties the report windows set and printing reads. A caption may hold
    // "\r\n" between an upper and a lower line. Widths are twips; data type dtDateTime
    // marks date columns; the pattern is a display pattern of numbers ("#,##b.00");
    // alignment 0 left, 1 centre, 2 right.
    enum { dtDateTime = 135 };
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // A width kept for the user: never widened to fit.
    void setStoredColWidth(int col, int twips);
    // Widens the shown columns to their contents now, up to maxTwips: the values of FitRows
    // rows from the first in view.
    void FitColumns(int maxTwips = FitMaxTwips);
    static constexpr int FitMaxTwips = 4500;
    static constexpr int FitRows = 1000;
    bool ColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    int ColDataType(int col) const;
    void setColDataType(int col, int type);
    QString ColFormat(int col) const;
    void setColFormat(int col, const QString& pattern);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    void setRowBackColor(int row, const QColor& colour);

    // Typing into the cells of editable columns, while the grid is editable. ValidateEdit
    // sees each finished edit's text before it is kept: false refuses it and the cell keeps
    // its text. CellEdited reports a kept edit.
    using ValidateEditHandler = std::function<bool(int row, int col, const QString& text)>;
    void setColEditable(int col, bool editable);
    bool Editable() const { return editTriggers() != NoEditTriggers; }
    void setEditable(bool editable);
    void setValidateEdit(ValidateEditHandler handler);

signals:
    void CellEdited(int row, int col);

public:

    // Heights in twips: a body row, the heading row.
    int RowHeightTwips() const;
    int HeadingHeightTwips() const;
    // The first column in view, partly shown counts; -1 without columns.
    int FirstShownCol() const;
    // The heading cell of a column in twips relative to the heading; false when the column
    // is hidden or scrolled out of view.
    bool HeadingCellRect(int col, QRect* twips) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitLater();
    void watchHeading();

    class Model;
    Model* model_;
    QSet<int> kept_;           // columns whose width is the user's
    QPointer<QHeaderView> watched_;
    bool fitPending_ = false;
    bool userResizing_ = false;
};

}  // namespace zcgl
