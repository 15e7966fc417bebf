#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace zcgl {

// A formula of a report-cell sheet, in the spreadsheet notation our templates use:
//   numbers, cell references (B4, 表1!D5, '资产 表'!D5), + - * / with the usual precedence,
//   unary minus, parentheses, and SUM(...) over references, ranges (D4:D10) and expressions.
// A leading "=" is optional. A reference without a sheet label means the formula's own sheet.
// A text that does not parse is kept as it was typed and evaluates to the error "#NAME?".
class CellFormula {
public:
    enum Error { NoError = 0, RefError, DivError, NameError, CircularError };

    struct Value {
        double number = 0;
        Error error = NoError;
    };
    // The value of one cell, asked by the evaluation: sheet is null for the formula's own sheet.
    using CellValue = std::function<Value(const QString* sheet, int col, int row)>;
    // Whether a reference with this sheet label (null: none) points at the sheet being changed.
    using SheetTest = std::function<bool(const QString* sheet)>;

    static std::shared_ptr<const CellFormula> Parse(const QString& text);

    bool Valid() const { return root_ != nullptr; }
    // The formula without "=", written canonically once it has been moved.
    QString Text() const { return text_; }
    Value Evaluate(const CellValue& cellValue) const;

    // The formula after count rows (or columns) were inserted before `first` (count > 0) or
    // deleted from `first` on (count < 0) on the sheet the test picks: references below move,
    // ranges grow or shrink, a reference to a deleted cell becomes #REF!. nullptr when no
    // reference changed.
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
