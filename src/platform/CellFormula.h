#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace zcgl {

// A formula of a report-cell sheet, in the spreadsheet notation our templates use:
//   numbers, cell references (B4, 表1!D5, '资产 表'!D5), + - * / with the usual precedence,
//   unary minus, parentheses, and SUM(...) over references, ranges (D4:D10), the same cells
//   on a span of sheets (表1:表11!D4, 表1:表11!D4:D9: every sheet from the first to the last
//   label, in workbook order; either label quoted as a single one is, '资产 表':表11!D4) and
//   expressions.
// A leading "=" is optional. A reference without a sheet label means the formula's own sheet.
// A text that does not parse, or nests brackets, signs and SUMs deeper than MaxNesting, is
// kept as it was typed and evaluates to the error "#NAME?".
class CellFormula {
public:
    enum Error { NoError = 0, RefError, DivError, NameError, CircularError };
    static constexpr int MaxNesting = 100;
    // The last column a reference can name ("ZZZZ") and the last row.
    static constexpr int MaxCol = 475254;
    static constexpr int MaxRow = 2147483647;

    struct Value {
        double number = 0;
        Error error = NoError;
    };
    struct Area {
        int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    };
    // What the evaluation reads; sheet is null for the formula's own sheet.
    class Cells {
    public:
        virtual ~Cells() = default;
        virtual Value cell(const QString* sheet, int col, int row) const = 0;
        // The sum of the cells of the area that hold something, or the first error among them
        // in row order.
        virtual Value sum(const QString* sheet, const Area& area) const = 0;
        // The sum of the area on every sheet from `first` to `last`; #REF! when either is
        // missing.
        virtual Value sumAcross(const QString& first, const QString& last, const Area& area) const
        {
            (void)first, (void)last, (void)area;
            return {0, RefError};
        }
    };
    // Whether a reference with this sheet label (null: none) points at the sheet being changed.
    using SheetTest = std::function<bool(const QString* sheet)>;

    static std::shared_ptr<const CellFormula> Parse(const QString& text);

    bool Valid() const { return root_ != nullptr; }
    // The formula without "=", written canonically once it has been moved.
    QString Text() const { return text_; }
    Value Evaluate(const Cells& cells) const;
    // Every cell reference and range of the formula, single cells as areas of one cell.
    void ForEachReference(const std::function<void(const QString* sheet, const Area& area)>& visit) const;

    // The formula after count rows (or columns) were inserted before `first` (count > 0) or
    // deleted from `first` on (count < 0) on the sheet the test picks: references below move,
    // ranges grow or shrink, a reference to a deleted cell becomes #REF!. nullptr when no
    // reference changed. Throws std::overflow_error when a reference would move past MaxRow
    // or MaxCol.
    std::shared_ptr<const CellFormula> Moved(const SheetTest& onSheet, bool rows, int first, int count) const;
    // The formula with every reference to the sheet label `from` now naming `to`; nullptr when
    // it names no such sheet.
    std::shared_ptr<const CellFormula> Relabelled(const QString& from, const QString& to) const;

    static QString ErrorText(Error error);

    struct Node;
    ~CellFormula();
    CellFormula(std::shared_ptr<Node> root, QString text);

private:
    std::shared_ptr<Node> root_;
    QString text_;
};

// Column letters of a column number from 1 ("A", "Z", "AA"), and back (0 for none).
QString CellColumnName(int col);
int CellColumnNumber(const QString& letters);
// "B4" for column 2, row 4; and back, false when the text is no such reference.
QString CellRefText(int col, int row);
bool ParseCellRef(const QString& text, int* col, int* row);

}  // namespace zcgl
