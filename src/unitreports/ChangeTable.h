#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "platform/Money.h"

namespace zcgl {

class CellWorkbook;

// The annual change table: one row per second-level asset class (a first-level class
// without any has its own), a row for cards of no such class when there are any, and a
// total row; columns 1 to 20 in ten-thousands of yuan (opening value, the increases by way,
// the decreases by way, the closing value).
inline constexpr int ChangeCols = 22;          // 0 name, 1..20 values, 21 class code
inline constexpr int FirstRepRow = 5;          // sheet row of the first table row
const QStringList& ChangeSubTitles();          // per column 0..21; "" where there is none

struct ChangeRow {
    QString name;
    QString code;   // empty in the total row
    std::array<double, 21> v{};   // v[1..20]
};
using ChangeTable = std::vector<ChangeRow>;   // class rows, then the total row

// The class rows of the account set in code order, the row of cards of no listed class
// when there are such cards, and the total row, values 0.
ChangeTable LoadRepClasses();
// The own unit's table from every card of the account set, in one grouped pass; the row
// of cards of no listed class is added when they need it.
void ReadChangeData(ChangeTable& table);
// Subtotals, closing values and the total row from the other cells, added exactly in yuan.
void SumRepTotals(ChangeTable& table);
// A figure of the table (ten thousand yuan) as yuan to the cent, and back. A double keeps the
// cents of a figure below RepWanLimit; one at or past it is error 6 "溢出。".
inline constexpr double RepWanLimit = 4e9;
Money RepYuan(double wan);
double RepWan(Money yuan);
void ZeroRepValues(ChangeTable& table);
// The column a change type lands in: 2..10 for increases, 12..18 for decreases.
int IncreaseColumn(const QString& type);
int DecreaseColumn(const QString& type);

struct RepHeader {
    QString unitName;
    QDate date;
    QString number;
    QString um, am, fm, zbr;   // 单位负责人, 财务负责人, 资产负责人, 制表人
};
// Report number proposed for a date: "0" and the two-digit month.
QString RepNumberForDate(const QDate& date);
QString RepDateText(const QDate& date);             // "yyyy年mm月dd日"
QDate RepDateFromText(const QString& text);         // invalid when it is not one

// Where the total row and the signature row of a report sheet lie: the last rows labelled
// "合计" and "单位负责人…" in column 1, so rows a template holds below them (a note) are
// neither classes nor signed. A sheet without the labels has its signatures on its last row
// and its total above.
struct RepSheetRows {
    int total, sign;
};
RepSheetRows RepSheetRowsOf(const CellWorkbook& book);

// Fills sheet 0 of a fresh template copy: the class block (row 5 to the row above the total)
// is resized to the table's classes, every row named, the header, values and signatures written.
void WriteRepSheet(CellWorkbook& book, const ChangeTable& table, const RepHeader& header);
// Grows the table to the class rows of a report sheet (sheet rows 5 to the row above its
// total row), naming each added row from the sheet; the rows the table has stay as they are.
void FitRepRows(ChangeTable& table, const CellWorkbook& book);
// Reads a report file's sheet 0 back by position: header, signatures, every class row the
// file has (the table grows to take them) and its total row.
void ReadRepSheet(const CellWorkbook& book, ChangeTable& table, RepHeader& header);

}  // namespace zcgl
