#pragma once
#include <QByteArrayView>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "platform/CellFormula.h"

namespace zcgl {

// Report-cell workbooks: the sheets that templates, bills, cards, statistics tables and
// unit workbooks are filled in, printed from and exchanged as.
//
// Addressing follows the report-cell component the program was written against: sheets
// count from 0; on a sheet, columns and rows count from 1, and the counts include a
// heading column 0 and a heading row 0, so a sheet of n data columns reports n + 1 columns
// and its last column is the count minus 1. Column before row, sheet last, in every call.
// Cells outside a sheet read as empty and take no writes. All the sheets of a workbook
// span at most four million cells together (headings counted), a sheet reaches no further
// than column ZZZZ, and a file or a change that would take them further is refused.
//
// A cell holds nothing, a text, a number, or a formula (CellFormula) whose value is worked
// out whenever it is read, so it always rests on the present content. Besides its content
// a cell has a value mark (a second text kept apart from what is shown), an alignment code,
// a number format (BASIC Format patterns such as "#,##0.00"; empty shows the number as it
// is), a text style, a font, an input style and its four borders. Widths and heights are
// screen pixels.
//
// Alignment codes add a horizontal and a vertical part:
//   horizontal 1 left, 2 right, 4 centre (0: texts left, numbers right);
//   vertical   8 top, 16 bottom, 32 centre (0: centre).
// So 36 is centred both ways, 17 left at the bottom, 18 right at the bottom.
// Text style 2 keeps what is typed into the cell as text even when it reads as a number.
// Input style 5 bars typing into the cell. Border styles: 0 none, 1 dotted, 2 thin, 3 medium,
// 4 thick.
//
// Files (.cll) are UTF-8 JSON, so templates can be read and diffed:
//   {
//     "format": "zcgl-cll", "version": 1, "currentSheet": 0,
//     "sheets": [ {
//       "label": "Sheet1", "cols": 6, "rows": 5,          data columns and rows
//       "colWidths": [80, 72, ...], "rowHeights": [45, 20, ...],   pixels, from column/row 1
//       "hiddenCols": [3],
//       "merges": ["A1:F1", "C2:C3"],
//       "page": {"paper": 9, "orientation": 0, "orientationChosen": false,
//                "margins": [20, 20, 20, 20], "centre": false, "scale": 100,
//                "topRows": [1, 3], "bottomRows": [0, 0], "leftCols": [1, 1]},
//       "cells": [
//         {"at": "A1", "text": "资产情况表", "align": 36, "font": {"size": 20}},
//         {"at": "B4", "number": 12.5, "format": "#,##0.00", "borders": [2, 2, 2, 2]},
//         {"at": "B5", "formula": "SUM(B2:B4)", "mark": "x", "input": 5, "textStyle": 2}
//       ] } ] }
// paper is the printers' standard paper-size code (9 A4), orientation 0 portrait and 1
// landscape (orientationChosen: the user set it, so a wide sheet is not turned), margins
// left, top, right, bottom in millimetres, scale a percentage; topRows and bottomRows are
// the first and last rows repeated at the top and at the bottom of every printed page, and
// leftCols the columns repeated at the left of every page ([0, 0]: none); borders are
// left, top, right, bottom. Only cells with something in them are written, one a line, row by row; keys left out take their defaults.
// Files are read and written whole: nothing is held open between calls.
class CellWorkbook : public QObject {
    Q_OBJECT
public:
    enum CellType { EmptyCell = 0, TextCell = 1, NumberCell = 2 };
    enum Edge { LeftEdge = 0, TopEdge = 1, RightEdge = 2, BottomEdge = 3 };
    enum Align {
        AlignLeft = 1, AlignRight = 2, AlignCentre = 4,
        AlignTop = 8, AlignBottom = 16, AlignMiddle = 32,
    };
    static constexpr int TextStyleText = 2;
    static constexpr int InputLocked = 5;
    static constexpr int BorderThin = 2;
    static constexpr int DefaultColWidth = 72;
    static constexpr int DefaultRowHeight = 20;
    static constexpr double DefaultFontSize = 10;
    static const QString DefaultFontName;   // "宋体"

    struct Font {
        QString name;        // empty: DefaultFontName
        double size = 0;     // points; 0: DefaultFontSize
        bool bold = false, italic = false, underline = false;
        bool operator==(const Font&) const = default;
    };

    struct Range {
        int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
        bool valid() const { return col1 > 0 && row1 > 0 && col2 >= col1 && row2 >= row1; }
        bool contains(int col, int row) const { return col >= col1 && col <= col2 && row >= row1 && row <= row2; }
        bool operator==(const Range&) const = default;
    };

    struct Page {
        int paper = 9;
        int orientation = 0;
        // Set once the user picks the orientation; until then a sheet too wide for a
        // portrait page prints landscape.
        bool orientationChosen = false;
        double marginLeft = 20, marginTop = 20, marginRight = 20, marginBottom = 20;
        bool centre = false;
        int scale = 100;
        int topFirst = 0, topLast = 0;
        int bottomFirst = 0, bottomLast = 0;
        int leftFirst = 0, leftLast = 0;
        bool operator==(const Page&) const = default;
    };

    explicit CellWorkbook(QObject* parent = nullptr);
    ~CellWorkbook() override;

    // One empty sheet "Sheet1" of 10 columns and 30 rows.
    void Reset();

    // Files. Open answers 1 when the file was read; otherwise 0, the workbook stays as it
    // was and ErrorText says why. Save writes a temporary file beside the path and puts it in
    // place only when it was written whole; it throws DbError (CellErr numbers) on failure.
    int Open(const QString& path);
    void Save(const QString& path) const;
    QString ErrorText() const { return errorText_; }
    QByteArray ToCll() const;
    bool FromCll(const QByteArray& data, QString* error);
    // Becomes a copy of `other`'s sheets and current sheet.
    void CopyFrom(const CellWorkbook& other);
    // The cell made again as `other` has it (gone where `other` has none): a copy kept
    // between jobs is put back cell by cell, not copied whole.
    void CopyCellFrom(const CellWorkbook& other, int col, int row, int sheet);

    // Sheets.
    int GetTotalSheets() const { return int(sheets_.size()); }
    void InsertSheet(int index, const QString& label);
    void DeleteSheet(int index, int count);
    QString GetSheetLabel(int sheet) const;
    // Formulas naming the old label follow the new one.
    void SetSheetLabel(int sheet, const QString& label);
    int GetSheetIndex(const QString& label) const;   // -1 when no sheet has the label
    int GetCurSheet() const { return current_; }
    void SetCurSheet(int sheet);

    // Size and structure. Inserted rows and columns are empty and of the default size; merges,
    // formulas and the repeated print rows follow the cells that move. An insertion past the
    // workbook's size, or one that would move a reference past the last row or column a
    // formula can name, throws DbError (CellErr::OutOfMemory) and changes nothing; so does a
    // new sheet past the workbook's size.
    int GetCols(int sheet) const;
    void SetCols(int count, int sheet);
    int GetRows(int sheet) const;
    void SetRows(int count, int sheet);
    void InsertRow(int first, int count, int sheet);
    void DeleteRow(int first, int count, int sheet);
    void InsertCol(int first, int count, int sheet);
    void DeleteCol(int first, int count, int sheet);
    int GetColWidth(int col, int sheet) const;
    void SetColWidth(int width, int col, int sheet);
    int GetRowHeight(int row, int sheet) const;
    void SetRowHeight(int height, int row, int sheet);
    bool IsColHidden(int col, int sheet) const;
    void SetColHidden(int col, int sheet, bool hidden);

    // Content. GetCellString is the text shown: a number in the cell's format, a formula's
    // value (or its error, "#REF!" ...). SetCellString and SetCellDouble drop a formula.
    QString GetCellString(int col, int row, int sheet) const;
    void SetCellString(int col, int row, int sheet, const QString& text);
    // The number held or worked out; a text reads as its number, 0 when it is none.
    double GetCellDouble(int col, int row, int sheet) const;
    void SetCellDouble(int col, int row, int sheet, double value);
    CellType GetCellType(int col, int row, int sheet) const;
    // The formula without "=", empty when there is none. Setting an empty formula keeps
    // the value it had as a number (or text, for an error).
    QString GetFormula(int col, int row, int sheet) const;
    void SetFormula(int col, int row, int sheet, const QString& formula);
    bool IsFormulaCell(int col, int row, int sheet) const;
    // What typing `text` into the cell does: "=..." a formula; a number unless the cell's
    // text style is TextStyleText; else text.
    void EnterCellText(int col, int row, int sheet, const QString& text);
    QString GetValueMark(int col, int row, int sheet) const;
    void SetValueMark(int col, int row, int sheet, const QString& mark);

    // Formats.
    int GetCellAlign(int col, int row, int sheet) const;
    void SetCellAlign(int col, int row, int sheet, int code);
    int GetCellTextStyle(int col, int row, int sheet) const;
    void SetCellTextStyle(int col, int row, int sheet, int style);
    QString GetCellNumberFormat(int col, int row, int sheet) const;
    void SetCellNumberFormat(int col, int row, int sheet, const QString& pattern);
    Font GetCellFont(int col, int row, int sheet) const;
    void SetCellFont(int col, int row, int sheet, const Font& font);
    void SetCellFontSize(int col, int row, int sheet, double points);
    int GetCellInputStyle(int col, int row, int sheet) const;
    void SetCellInputStyle(int col, int row, int sheet, int style);
    int GetCellBorder(int col, int row, int sheet, Edge edge) const;
    void SetCellBorder(int col, int row, int sheet, Edge edge, int style);
    // Every edge of every cell of the range ruled, or cleared (with the facing edges of the
    // cells around it).
    void DrawGridLines(int col1, int row1, int col2, int row2, int sheet, int style = BorderThin);
    void ClearBorders(int col1, int row1, int col2, int row2, int sheet);

    // Merged ranges: a new merge replaces those it overlaps; the first cell holds the content.
    void MergeCells(int col1, int row1, int col2, int row2, int sheet);
    void UnmergeCells(int col1, int row1, int col2, int row2, int sheet);
    // The merged range the cell lies in, or the cell alone.
    Range GetMergeRange(int col, int row, int sheet) const;
    QList<Range> Merges(int sheet) const;

    // Page settings and the rows repeated on every printed page (first 0: none).
    Page GetPage(int sheet) const;
    void SetPage(int sheet, const Page& page);
    void SetPrintTopTitle(int first, int last, int sheet);
    void SetPrintBottomTitle(int first, int last, int sheet);
    void SetPrintLeftTitle(int first, int last, int sheet);

    // Formulas are worked out when read, on whatever sheet they stand and whatever sheets they
    // name, so every sheet is up to date before a value is read; this only tells the views to
    // show the new values.
    void Recalculate();
    // Every formula cell, on every sheet, becomes the text the same cell of `shown` displays
    // (this workbook itself when null): a copy for export that carries values, not formulas.
    void ReplaceFormulasWithText(const CellWorkbook* shown = nullptr);

signals:
    // Anything of the workbook changed; views refresh from it.
    void changed();
    void currentSheetChanged(int previous, int current);

private:
    struct Cell;
    struct Sheet;
    class Reader;
    Sheet* sheetAt(int sheet);
    const Sheet* sheetAt(int sheet) const;
    Cell* cellAt(int col, int row, int sheet);
    const Cell* cellAt(int col, int row, int sheet) const;
    CellFormula::Value valueOf(const Sheet& sheet, const Cell& cell) const;
    // The sheet a reference names (null label: its own), null when there is none.
    const Sheet* target(const Sheet& from, const QString* label) const;
    void moveFormulas(int sheet, bool rows, int first, int count);
    // Throws when `extra` more cells would take the workbook past its size.
    void reserveArea(qint64 extra, const QString& refusal) const;
    void touch();
    static void writeCell(QByteArray& out, int col, int row, const Cell& cell, bool first);

    std::vector<std::unique_ptr<Sheet>> sheets_;
    int current_ = 0;
    QString errorText_;
    mutable quint64 generation_ = 1;
};

// The stored values of a .cll file's cells, read without building the workbook: for jobs
// that read many files for their figures only.
struct CellValue {
    int col = 0, row = 0;
    CellWorkbook::CellType type = CellWorkbook::EmptyCell;
    bool formula = false;   // its value needs the whole workbook
    bool shown = false;     // on the sheet asked for
    double number = 0;      // a number cell's number
    // Inside the bytes read, which stay as they are while the value is used: a text cell's
    // JSON text, and on the sheet asked for a number's format.
    QByteArrayView text, format;
    // The number the workbook reads in the cell (a text's number, or 0).
    double Value() const;
    // On the sheet asked for, the text GetCellString gives; elsewhere empty.
    QString Shown() const;
    bool operator==(const CellValue&) const = default;
};
struct CellValueSheet {
    int cols = 0, rows = 0;   // as GetCols and GetRows count
    std::vector<CellValue> cells;
    bool operator==(const CellValueSheet&) const = default;
};
// The cells' lines of the file last read, for a job that reads many files made from one
// template: most lines of the next file repeat them byte for byte, and a line equal to one
// already read reads the same without being scanned again.
struct CellLineMemo {
    struct Line {
        qsizetype from = 0, size = 0;   // in `data`
        bool kept = false;              // read into the sheet's cells
        CellValue value;
        // Where a plain number cell's number stands in the line (0 for other lines): a
        // line that differs from the one before only there reads its new number alone.
        qsizetype numberAt = 0, numberEnd = 0;
    };
    // A value of a sheet's head (its label, widths, heights, merges, page): a value that
    // repeats the one in the same place of the file before is passed over unscanned.
    struct Span {
        qsizetype from = 0, size = 0;   // in `data`
        bool operator==(const Span&) const = default;
    };
    QByteArray data;
    int shownSheet = -1;
    std::vector<std::vector<Line>> sheets, reading;
    std::vector<std::vector<Span>> heads, readingHeads;
};
// False for a file Open refuses, and for anything this reader is not sure of (such as a
// cell named twice): the caller then opens the file whole. `shownSheet` (-1 none) is the
// sheet whose cells get their shown text. With a memo, `data` must not be written to until
// the next call has read another file.
bool ReadCellValues(const QByteArray& data, std::vector<CellValueSheet>* sheets, int shownSheet = -1,
                    CellLineMemo* memo = nullptr);

// Qt's alignment of an alignment code; with no horizontal part, numbers go right and texts
// left.
Qt::Alignment CellAlignment(int code, bool number);
// The font a cell is shown in on screen.
QFont CellScreenFont(const CellWorkbook::Font& font);

// File error numbers of the workbook layer (BASIC's run-time numbers).
namespace CellErr {
inline constexpr int OutOfMemory = 7;   // a workbook past the size the layer keeps
inline constexpr int FileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace CellErr

}  // namespace zcgl
