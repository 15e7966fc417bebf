/*
 * Builds a table of how asset values changed, by class: opening value, increases and decreases by
 * type, subtotals and closing value. LoadRepClasses makes the rows, ReadChangeData fills them from
 * the cards, and WriteRepSheet and ReadRepSheet carry them to and from a workbook sheet. Database
 * sums stay Money in yuan, while a row's v holds doubles in units of 10,000 yuan. The last row is
 * the total, known by position alone, so rows are added only before it.
 */
#include "unitreports/ChangeTable.h"

#include <QHash>
#include <cmath>

#include "common/CodeLevels.h"
#include "common/MoneySum.h"
#include "platform/CellWorkbook.h"
#include "platform/KeyFold.h"
#include "shell/DataAccess.h"

namespace zcgl {

// A title's index is also the index of its figure in a row's v, so reordering titles moves amounts
// to other columns. Blank 1 is the opening value, blank 20 the closing value.
const QStringList& ChangeSubTitles()
{
    static const QStringList titles = {
        QString(), QString(), QStringLiteral("购买"), QStringLiteral("有偿调入"), QStringLiteral("无偿调入"),
        QStringLiteral("自制自建"), QStringLiteral("接受捐赠、赞助、奖励"), QStringLiteral("盘盈"), QStringLiteral("租入"),
        QStringLiteral("接受投资"), QStringLiteral("增加其他"), QStringLiteral("增加小计"), QStringLiteral("有偿调出"),
        QStringLiteral("无偿调出"), QStringLiteral("变卖、出租、投资"), QStringLiteral("报废、报损"), QStringLiteral("盘亏"),
        QStringLiteral("非正常损失"), QStringLiteral("减少其他"), QStringLiteral("减少小计"), QString(), QString()};
    return titles;
}

// An unlisted type goes to 10, so its amount still reaches the subtotal in 11.
int IncreaseColumn(const QString& type)
{
    for (int c = 2; c <= 9; ++c)
        if (type == ChangeSubTitles()[c])
            return c;
    return 10;
}

int DecreaseColumn(const QString& type)
{
    // Title 15 joins both types in one text, which the exact comparison below would miss.
    if (type == QStringLiteral("报废") || type == QStringLiteral("报损"))
        return 15;
    for (int c = 12; c <= 17; ++c)
        if (type == ChangeSubTitles()[c])
            return c;
    return 18;
}

namespace {

const QString UnknownClass = QStringLiteral("未知类别");

int firstLength() { return ClassCodeLens[1] > 0 ? ClassCodeLens[1] : 3; }
// With a single code level this equals firstLength().
int secondLength() { return firstLength() + (ClassCodeLens[0] >= 2 ? ClassCodeLens[2] : 0); }

// The row of a card's class: that of its second-level code, else that of its first-level
// code (a class without second-level classes), else none (-1).
class ClassRows {
public:
    // Rows without a code are skipped, so a card with an empty code finds no row here.
    explicit ClassRows(const ChangeTable& table)
    {
        for (int i = 0; i + 1 < int(table.size()); ++i)
            if (!table[i].code.isEmpty())
                rowOf_.insert(FoldKey(table[i].code.trimmed()), i);
    }
    int of(const QString& code) const
    {
        // With lengths 2 and 4, code 010203 is looked up as 0102, then as 01.
        return rowOf_.value(FoldKey(code.left(secondLength())), rowOf_.value(FoldKey(code.left(firstLength())), -1));
    }

private:
    QHash<QString, int> rowOf_;
};

// The row of cards of no listed class, before the total row; the only other row without
// a code is the total.
int unknownRow(ChangeTable& table)
{
    // The total row must already exist. A later call finds the codeless row before it and adds
    // nothing.
    if (table.size() < 2 || !table[table.size() - 2].code.isEmpty())
        table.insert(table.end() - 1, {UnknownClass, QString(), {}});
    return int(table.size()) - 2;
}

}  // namespace

ChangeTable LoadRepClasses()
{
    ChangeTable table;
    // A first-level code is listed only if it has no second-level ones: 01, 0101 and 02 give the
    // rows 0101 and 02.
    for (const QStringList& row : DataConn->ColumnTexts(
             QStringLiteral("select code,name from fix_code f where length(code)=?2 or length(code)=?1 and not exists "
                            "(select 1 from fix_code s where length(s.code)=?2 and substr(s.code,1,?1)=f.code) "
                            "order by code"),
             {0, 1}, {firstLength(), secondLength()}))
        table.push_back({row[1], row[0], {}});
    table.push_back({QStringLiteral("合计"), QString(), {}});
    const ClassRows rows(table);
    // One card without a class row is enough to need the extra row; ifnull makes a Null code count
    // too.
    for (const QStringList& card :
         DataConn->ColumnTexts(QStringLiteral("select distinct ifnull(code,'') from fix_card"), {0}))
        if (rows.of(card[0]) < 0) {
            unknownRow(table);
            break;
        }
    return table;
}

void ZeroRepValues(ChangeTable& table)
{
    for (ChangeRow& row : table)
        row.v.fill(0);
}

void ReadChangeData(ChangeTable& shown)
{
    // Built aside, so a sum the table cannot hold leaves the table as it was.
    ChangeTable table = shown;
    ZeroRepValues(table);
    const ClassRows rows(table);
    std::vector<std::array<Money, 21>> yuan(table.size());
    // Initial cards open the year; later ones increase it; every decreased card decreases it.
    WithMoneyOverflow([&] {
        DataConn->ForEachRow(QStringLiteral("select code, fix_state='0', add_type, dec_type, %1 "
                                            "from fix_card group by 1,2,3,4")
                                 .arg(SumMoneySql(QStringLiteral("value"))),
                             {}, [&](const RowReader& r) {
                                 int at = rows.of(r.text(0));
                                 if (at < 0) {
                                     at = unknownRow(table);
                                     // The added row pushes the total down, so yuan needs a gap at
                                     // the same index. The indexes in rows stay right, as class
                                     // rows come before it.
                                     if (yuan.size() < table.size())
                                         yuan.insert(yuan.begin() + at, std::array<Money, 21>{});
                                 }
                                 auto& row = yuan[size_t(at)];
                                 const Money value = Money::fromUnits(r.integer(4));
                                 const QString initial = r.text(1);   // null for a card without state
                                 const QString add = r.text(2), dec = r.text(3);
                                 // A card with a Null state enters neither the opening value nor
                                 // an increase, but its decrease still counts. A decreased initial
                                 // card counts both in column 1 and in its decrease column.
                                 if (initial == QStringLiteral("1"))
                                     row[1] += value;
                                 else if (initial == QStringLiteral("0") && !add.isEmpty())
                                     row[IncreaseColumn(add)] += value;
                                 if (!dec.isEmpty())
                                     row[DecreaseColumn(dec)] += value;
                             });
    });
    for (size_t i = 0; i < table.size(); ++i)
        for (int c = 1; c <= 20; ++c)
            table[i].v[c] = RepWan(yuan[i][c]);
    SumRepTotals(table);
    shown = std::move(table);
}

// 12.345678 becomes 12,000,000 + 345,678 cents, or 123,456.78 yuan; a cent is 100 money units. NaN
// and infinity must be refused before the integer conversions, which have no defined result for
// them.
Money RepYuan(double wan)
{
    if (!std::isfinite(wan) || std::fabs(wan) >= RepWanLimit)
        throw DbError(6, QStringLiteral("溢出。"));
    // The whole part is exact, so only the fraction is rounded: to the millionth, a cent.
    const double whole = std::trunc(wan);
    const qint64 cents = qint64(whole) * 1000000 + std::llround((wan - whole) * 1e6);
    return Money::fromUnits(cents * 100);
}

// Whole units of 10,000 yuan are divided as integers and only the remainder as a double:
// 123,456.78 yuan gives 12 + 0.345678.
double RepWan(Money yuan)
{
    constexpr qint64 perWan = 10000 * Money::Scale;
    if (std::fabs(yuan.toDouble()) >= RepWanLimit * 10000)
        throw DbError(6, QStringLiteral("溢出。"));
    return double(yuan.units() / perWan) + double(yuan.units() % perWan) / perWan;
}

// Adds in Money, so sums are exact to the cent. Opening 10, purchases 2 and scrapping 1 give 2 in
// column 11, 1 in 19 and 11 in 20.
void SumRepTotals(ChangeTable& table)
{
    if (table.empty())
        return;
    std::array<Money, 21> total{};
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        auto& v = table[i].v;
        std::array<Money, 21> m{};
        for (int c = 1; c <= 20; ++c)
            m[c] = RepYuan(v[c]);
        // Subtotals already in v are dropped first, or the types would count twice.
        m[11] = m[19] = Money();
        for (int c = 2; c <= 10; ++c)
            m[11] += m[c];
        for (int c = 12; c <= 18; ++c)
            m[19] += m[c];
        m[20] = m[1] + m[11] - m[19];
        for (int c = 1; c <= 20; ++c) {
            v[c] = RepWan(m[c]);
            total[c] += m[c];
        }
    }
    for (int c = 1; c <= 20; ++c)
        table.back().v[c] = RepWan(total[c]);
}

// A date in March gives "003".
QString RepNumberForDate(const QDate& date) { return QStringLiteral("0") + date.toString(QStringLiteral("MM")); }
QString RepDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy年MM月dd日")); }
// Text in neither form gives an invalid date.
QDate RepDateFromText(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy年MM月dd日"));
    return d.isValid() ? d : QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// Searches upwards for the signature label, then for the nearest total label above it. Without a
// signature, the row under the total stands in; without a total, the last two rows are taken.
RepSheetRows RepSheetRowsOf(const CellWorkbook& book)
{
    const int rows = book.GetRows(0);
    const auto label = [&](int row) { return book.GetCellString(1, row, 0).trimmed(); };
    int sign = -1;
    for (int row = rows - 1; row > FirstRepRow && sign < 0; --row)
        if (label(row).startsWith(QStringLiteral("单位负责人")))
            sign = row;
    for (int row = (sign < 0 ? rows : sign) - 1; row >= FirstRepRow; --row)
        if (label(row) == QStringLiteral("合计"))
            return {row, sign < 0 ? row + 1 : sign};
    return {rows - 2, rows - 1};
}

void WriteRepSheet(CellWorkbook& book, const ChangeTable& table, const RepHeader& header)
{
    const int r = int(table.size());
    // Class rows come and go above the total row, from the end of the table's classes on, so
    // the total row keeps its label and the signatures, and any row under them, stay below.
    const RepSheetRows at = RepSheetRowsOf(book);
    const int had = at.total - FirstRepRow, classes = r - 1;
    if (had < classes)
        book.InsertRow(at.total, classes - had, 0);
    else if (had > classes)
        book.DeleteRow(FirstRepRow + classes, had - classes, 0);
    book.SetCellString(2, 2, 0, header.unitName);
    book.SetCellString(10, 2, 0, RepDateText(header.date));
    book.SetCellString(21, 2, 0, header.number);
    // The signature row moved with the class rows: 5 before and 7 now take it from row 12 to 14.
    const int sign = at.sign + classes - had;
    book.SetCellString(2, sign, 0, header.um);
    book.SetCellString(6, sign, 0, header.am);
    book.SetCellString(10, sign, 0, header.fm);
    book.SetCellString(20, sign, 0, header.zbr);
    for (int i = 0; i < r; ++i) {
        const int row = FirstRepRow + i;
        book.SetCellString(1, row, 0, table[i].name);
        for (int c = 1; c <= 20; ++c)
            book.SetCellDouble(c + 1, row, 0, table[i].v[c]);
        book.SetCellDouble(22, row, 0, table[i].code.toDouble());
        // Newly inserted rows take the number formats of the first class row; the total row keeps
        // its own.
        if (i >= had && i + 1 < r)
            for (int c = 2; c <= 21; ++c)
                book.SetCellNumberFormat(c, row, 0, book.GetCellNumberFormat(c, FirstRepRow, 0));
    }
}

// Only adds rows: with 3 classes in the table and 5 on the sheet, the sheet's last two are
// inserted before the total.
void FitRepRows(ChangeTable& table, const CellWorkbook& book)
{
    if (table.empty())
        return;
    const int classes = RepSheetRowsOf(book).total - FirstRepRow;
    for (int i = int(table.size()) - 1; i < classes; ++i) {
        const int row = FirstRepRow + i;
        table.insert(table.end() - 1, {book.GetCellString(1, row, 0), book.GetCellString(22, row, 0), {}});
    }
}

// Rows pair by position, not by code, so the table must list classes in the sheet's order. The
// header is read even when the table is empty.
void ReadRepSheet(const CellWorkbook& book, ChangeTable& table, RepHeader& header)
{
    const RepSheetRows at = RepSheetRowsOf(book);
    header.unitName = book.GetCellString(2, 2, 0);
    header.date = RepDateFromText(book.GetCellString(10, 2, 0));
    header.number = book.GetCellString(21, 2, 0);
    header.um = book.GetCellString(2, at.sign, 0);
    header.am = book.GetCellString(6, at.sign, 0);
    header.fm = book.GetCellString(10, at.sign, 0);
    header.zbr = book.GetCellString(20, at.sign, 0);
    if (table.empty())
        return;
    FitRepRows(table, book);
    // If the table has more classes than the sheet, its surplus rows keep their earlier figures.
    const int classes = std::min(int(table.size()) - 1, at.total - FirstRepRow);
    for (int i = 0; i < classes; ++i)
        for (int c = 1; c <= 20; ++c)
            table[i].v[c] = book.GetCellDouble(c + 1, FirstRepRow + i, 0);
    // The total is taken as the sheet shows it, not summed again.
    for (int c = 1; c <= 20; ++c)
        table.back().v[c] = book.GetCellDouble(c + 1, at.total, 0);
}

}  // namespace zcgl
