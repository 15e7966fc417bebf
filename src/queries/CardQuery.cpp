/*
 * Turns the fields of a card search into SQL conditions and the matching cards into ready-made
 * text rows. CheckCardQuery has to pass the fields first; BuildCardWhere then writes the condition
 * text, which AnyCardMatches uses to probe for a hit and LoadCardQuery to fill the list through
 * CardResultSql. The pieces share two conventions. Condition text begins with " and", so it can
 * only follow a statement that already has a where clause. Column positions are fixed, so the
 * select list, headings, widths, the enum in LoadCardQuery and CardModeOfRow have to change
 * together.
 */
#include "queries/CardQuery.h"

#include <QDate>
#include <cmath>
#include <utility>

#include "common/Fillers.h"
#include "common/ListSpelling.h"
#include "common/MoneySql.h"
#include "common/SqlText.h"
#include "platform/AmountEntry.h"
#include "platform/Money.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Checks the calendar as well as the pattern: "2023-02-30" is refused. An empty text is not a
// date, so callers test for blanks first.
bool isDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid();
}

// The text of a code-name item's code, "" for the blank item.
QString codeOf(const QString& item) { return item.trimmed().isEmpty() ? QString() : CodeOfItem(item); }

// A zero cell is left empty instead of showing "0.00"; this overload serves the residual ratio,
// the Money one the exact amounts.
QString amount(double value) { return value == 0 ? QString() : AmountText(value); }
QString amount(Money value) { return value.isZero() ? QString() : value.toText(2, true); }

}  // namespace

// Written out rather than through the general pattern interpreter: the list formats four
// amounts a card.
QString AmountText(double value)
{
    // The sign is taken off first so that the loop groups digits only. "1234567.00" has 10
    // characters, so the first comma goes in at 4 and the next at 1, giving "1,234,567.00";
    // "123.00" starts at 0 and gets none.
    QString digits = QString::number(std::abs(value), 'f', 2);
    for (qsizetype at = digits.size() - 6; at > 0; at -= 3)
        digits.insert(at, u',');
    // A value that rounds to zero, such as -0.001, loses its minus sign.
    return value < 0 && digits != QLatin1String("0.00") ? u'-' + digits : digits;
}

// Stops at the first fault, so the user is sent to one control at a time. Blank fields pass,
// because BuildCardWhere leaves them out.
std::optional<CardQueryFault> CheckCardQuery(const CardQueryFields& f)
{
    const QString dateError = QStringLiteral("日期错误！");
    const std::pair<const QString*, const char*> dates[] = {
        {&f.changeDate1, "txtdate1"}, {&f.changeDate2, "txtdate2"}, {&f.accDate1, "DateW1"},
        {&f.accDate2, "DateW2"},      {&f.startDate1, "DateW3"},    {&f.startDate2, "DateW4"},
    };
    for (const auto& [text, control] : dates)
        if (!text->trimmed().isEmpty() && !isDate(*text))
            return CardQueryFault{QString::fromLatin1(control), dateError};
    const std::pair<const QString*, const char*> values[] = {{&f.value1, "txtYZ1"}, {&f.value2, "txtYZ2"}};
    for (const auto& [text, control] : values)
        if (!text->trimmed().isEmpty()) {
            // Read as every amount box reads, full-width digits included.
            const EnteredAmount typed = ReadEntry(*text);
            // BuildCardWhere applies this same test before it uses the amount read, so the two
            // have to stay in step.
            if (!typed || typed.hasRest())
                return CardQueryFault{QString::fromLatin1(control), QStringLiteral("原值必须是数字！")};
        }
    return std::nullopt;
}

// The lambdas all append to w through add, which skips a field whose text is empty. Clauses on the
// card itself come first, then those of the chosen kind of change. Each head carries its own
// leading " and" and its operator, and the literal follows it directly.
QString BuildCardWhere(const CardQueryFields& f)
{
    QString w;
    const auto add = [&w](const QString& text, const char* head, const QString& literal) {
        if (!text.isEmpty())
            w += QString::fromUtf8(head) + literal;
    };
    const auto text = [&add](const QString& t, const char* head) { add(t, head, SqlQuote(t)); };
    // A usage or change way finds its cards whatever case they were stored in.
    const auto key = [&add](const QString& t, const char* head) {
        add(t, head, SqlQuote(t) + QStringLiteral(" COLLATE NOCASE"));
    };
    // Trimmed in both places, as CheckCardQuery also ignores outer blanks: a field of blanks adds
    // no clause, and the literal is made from the bare date.
    const auto date = [&add](const QString& t, const char* head) { add(t.trimmed(), head, SqlDate(t.trimmed())); };
    // A bound is the amount as the boxes keep it, whatever digits it was typed in.
    const auto amount = [&add](const QString& t, const char* head) {
        const EnteredAmount typed = ReadEntry(t);
        add(t.trimmed(), head, typed && !typed.hasRest() ? typed->toText(2) : SqlNumberOrText(t));
    };

    text(f.cardCode1, " and fix_card.cardcode >=");
    text(f.cardCode2, " and fix_card.cardcode <=");
    text(f.card1, " and fix_card.card >=");
    text(f.card2, " and fix_card.card <=");
    const QString cls = codeOf(f.fixType);
    // Matches by prefix, so a class also finds the classes below it: code "01" gives the pattern
    // "01%", which takes in "0102". The department further down is compared for equality instead.
    add(cls, " and fix_card.code like ", SqlQuote(cls + u'%'));
    text(f.decMethod, " And fix_card.dec_method=");
    text(f.name, " And fix_card.E_name=");
    text(f.model, " And fix_card.E_type=");
    text(f.unit, " And fix_card.E_unit=");
    text(f.keeper, " And fix_card.User_Man=");
    text(f.place, " And fix_card.E_Place=");
    text(f.manager, " And fix_card.Manager=");
    text(f.operatorName, " And fix_card.Operator=");
    date(f.accDate1, " And fix_card.Acc_Date>=");
    date(f.accDate2, " And fix_card.Acc_Date<=");
    date(f.startDate1, " And fix_card.Start_date>=");
    date(f.startDate2, " And fix_card.Start_date<=");
    key(f.used, " and fix_card.used_type = ");
    const QString dept = codeOf(f.dept);
    add(dept, " and fix_card.dept_id = ", SqlQuote(dept));
    amount(f.value1, " and fix_card.value0 >=");
    amount(f.value2, " and fix_card.value0 <=");

    switch (f.change) {
    case CardQueryFields::Add:
        key(f.way, " and fix_card.add_type = ");
        date(f.changeDate1, " and fix_card.add_date >= ");
        date(f.changeDate2, " and fix_card.add_date<=");
        break;
    case CardQueryFields::Decrease:
        // Added even when no way or date is given, so that this option by itself already limits
        // the list to decreased cards. The Add option has no such clause.
        w += QStringLiteral(" and not fix_card.dec_type is null");
        key(f.way, " and fix_card.dec_type = ");
        date(f.changeDate1, " and fix_card.dec_date >= ");
        date(f.changeDate2, " and fix_card.dec_date <= ");
        break;
    case CardQueryFields::ValueChange: {
        // The change clauses travel inside their own sub-query, so that the text alone says
        // what it asks of the change rows, whatever a typed value holds.
        const QString cardClauses = std::exchange(w, QString());
        // w is empty at this point, since the card clauses were moved out above. The lambdas write
        // to w by reference, so these three calls collect the change clauses alone.
        key(f.way, " and fix_change.chan_type = ");
        date(f.changeDate1, " and fix_change.chan_date >= ");
        date(f.changeDate2, " and fix_change.chan_date <=");
        // Takes the change clauses out and puts the card clauses back in one step. If neither a
        // way nor a date was given, change is empty and no "exists" is added.
        const QString change = std::exchange(w, cardClauses);
        if (!change.isEmpty())
            w += QStringLiteral(" and exists (select 1 from fix_change where fix_change.card=fix_card.card"
                                " and lower(fix_change.add_flag)='e'")
                 + change + u')';
        break;
    }
    }
    return w;
}

// The inner joins drop cards without a department or class row. With valueChange the join also
// asks for at least one row flagged 'e'; the "exists" in the condition text names its own
// fix_change, so its clauses are not tied to the row joined here. One record is enough for the
// answer, hence the limit.
bool AnyCardMatches(const QString& where, bool valueChange)
{
    QString sql = valueChange ? QStringLiteral("select fix_card.card from fix_card,dept_info,Fix_code,fix_change"
                                               "  where fix_card.dept_id = dept_info.dept_id"
                                               " and lower(fix_change.add_flag) = 'e'"
                                               " And fix_card.code=fix_code.code"
                                               " and fix_card.card = fix_change.card")
                              : QStringLiteral("select fix_card.card from fix_card,dept_info,Fix_code"
                                               "  where fix_card.dept_id = dept_info.dept_id"
                                               " And fix_card.code=fix_code.code");
    sql += where + QStringLiteral(" limit 1");
    Recordset rs;
    DataOpenRsVar(rs, sql);
    return !rs.Eof();
}

QStringList ChangeWays(CardQueryFields::Change change)
{
    // The two value-change ways are fixed texts and need no database read.
    if (change == CardQueryFields::ValueChange)
        return {QStringLiteral("原值调增"), QStringLiteral("原值调减")};
    QStringList ways;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select chan_type from fix_chan_type where add_flag=? order by code "),
                  {change == CardQueryFields::Add ? QStringLiteral("a") : QStringLiteral("d")});
    for (; !rs.Eof(); rs.MoveNext())
        ways << rs.value(QStringLiteral("chan_type")).toString();
    return ways;
}

// Entry n heads cell n of the rows made by LoadCardQuery, and there must be CardResultColumns of
// them.
const QStringList& CardResultHeadings()
{
    static const QStringList headings = {
        "资产编号", "资产名称", "分类代码", "增加日期", "原值",     "使用部门", "使用情况",  "规格类型",   "存放地点",
        "现值",     "增加方式", "减少日期", "减少方式", "折旧方法", "使用年限", "残值率(%)", "累计折旧值", "卡片编号",
    };
    return headings;
}

// In the same order as the headings. The last column, the card code, gets 90 twips, a sixteenth of
// an inch, so it is barely visible though its text is in the row.
const QList<int>& CardResultWidths()
{
    static const QList<int> widths = {1500, 1500, 960, 1200, 1200, 1560, 960, 960, 1560,
                                      1200, 960,  960, 960, 960,  960,  960, 960, 90};
    return widths;
}

// Columns 0 to 17 line up with the list, 18 is the card code and 19 to 22 are the unit amounts of
// Value0, value, dec and dec0. All eight texts go into one arg call, which replaces the markers in
// a single pass, so a % inside an inserted expression is not taken for a marker.
QString CardResultSql(const QString& where)
{
    QString sql = QStringLiteral(
        "select fix_card.card, fix_card.e_name, %5, fix_card.add_date, fix_card.Value0, dept_name,"
        " %6, fix_card.E_Type, fix_card.e_place, fix_card.value, %7,"
        " fix_card.dec_date, %8, fix_card.dec_method, fix_card.year_total, fix_card.sal_ratio,"
        " fix_card.dec, fix_card.dec0, fix_card.CardCode, %1, %2, %3, %4 from fix_card,dept_info"
        " where fix_card.dept_id = dept_info.dept_id ")
                      .arg(MoneyUnitsSql(QStringLiteral("fix_card.Value0")), MoneyUnitsSql(QStringLiteral("fix_card.value")),
                           MoneyUnitsSql(QStringLiteral("fix_card.dec")), MoneyUnitsSql(QStringLiteral("fix_card.dec0")),
                           // codes as their lists spell them, whatever case a card holds them in
                           ListSpellingSql(CodeKind::Class, QStringLiteral("fix_card.code")),
                           ListSpellingSql(CodeKind::UsedType, QStringLiteral("fix_card.used_type")),
                           ListSpellingSql(CodeKind::ChanType, QStringLiteral("fix_card.add_type")),
                           ListSpellingSql(CodeKind::ChanType, QStringLiteral("fix_card.dec_type")));
    // The condition is joined on after arg has run; a typed value holding something like "%1"
    // would otherwise be replaced as a marker.
    return sql + where + QStringLiteral(" order by fix_card.card");
}

// Splits by whole years: 67 months give "5年7月".
QString LifeText(int months)
{
    return QString::number(months / 12) + u'年' + QString::number(months % 12) + u'月';
}

// Cell 11 is the decrease date. A row too short to have that cell counts as not decreased, because
// value() then returns an empty text.
QString CardModeOfRow(const QStringList& row)
{
    return row.value(11).trimmed().isEmpty() ? QStringLiteral("A") : QStringLiteral("S");
}

// Makes one pass over the records, building cells and adding up totals together. Accumulated
// depreciation is the sum of dec and dec0, so the cell at Dec shows more than the column of that
// position holds.
CardQueryResult LoadCardQuery(const QString& where)
{
    // The cells are made straight from the stored values: a long list spends its time
    // converting and allocating.
    // The list shows the card code where the statement has the opening depreciation; the
    // statement's last four columns are the amounts in ten-thousandths.
    enum { Value0 = 4, Value = 9, DecDate = 11, Life = 14, Ratio = 15, Dec = 16, ShownCode = 17, CardCode = 18, Units0 = 19 };
    CardQueryResult result;
    // Null amounts count as 0; the totals add the stored amounts exactly, as the books do.
    Money total0, total, totalDec;
    DataConn->ForEachRow(CardResultSql(where), {}, [&](const RowReader& r) {
        const Money value0 = MoneyAt(r, Units0), value = MoneyAt(r, Units0 + 1);
        const Money decs = MoneyAt(r, Units0 + 2) + MoneyAt(r, Units0 + 3);
        total0 += value0;
        total += value;
        totalDec += decs;
        QStringList row;
        row.reserve(CardResultColumns);
        for (int c = 0; c < CardResultColumns; ++c)
            switch (c) {
            case 3:
            case DecDate:
                // Keeps the "yyyy-mm-dd" part and cuts off any time stored after it.
                row << r.text(c).left(10);
                break;
            case Value0:
                row << amount(value0);
                break;
            case Value:
                row << amount(value);
                break;
            case Ratio:
                row << amount(r.real(c));
                break;
            case Life:
                row << LifeText(r.text(c).toInt());
                break;
            case Dec:
                row << amount(decs);
                break;
            case ShownCode:
                row << r.text(CardCode);
                break;
            default:
                row << r.text(c);
            }
        result.rows.push_back(std::move(row));
    });
    // Taken before the totals row is added, so that it counts cards only.
    result.count = int(result.rows.size());
    QStringList totals(CardResultColumns);
    totals[0] = QStringLiteral("合计");
    // Written with toText directly and not through amount, so a zero total is shown where a zero
    // cell would be empty.
    totals[Value0] = total0.toText(2, true);
    totals[Value] = total.toText(2, true);
    totals[Dec] = totalDec.toText(2, true);
    result.rows.push_back(std::move(totals));
    return result;
}

}  // namespace zcgl
