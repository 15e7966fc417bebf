/*
 * Builds an asset register in one pass over the change rows. The opening value comes from
 * fix_month, the span's changes then move a running balance row by row, and a totals row closes
 * the list. The lambdas in ComputeRegister share the balance and both totals and remember
 * department names and dates already worked out. The balance after each row depends on the query's
 * ORDER BY, so the sorting is part of the result. ClassRange puts the same class limits on both
 * queries.
 */
#include "ledgers/RegisterRows.h"

#include <QDate>
#include <QHash>
#include <array>

#include "common/ChangeKinds.h"
#include "common/Formatting.h"
#include "common/ListSpelling.h"
#include "common/MoneySql.h"
#include "platform/KeyFold.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Clause and parameter are added together or not at all, so the marks and values stay in step; a
// blank end adds neither. The limits compare as text: "0101" sorts after "01", so a range ending
// at "01" leaves it out.
QString ClassRange(const QString& column, const RegisterChoice& choice, Params& params)
{
    QString sql;
    if (!choice.codeFrom.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 >= ?").arg(column);
        params << choice.codeFrom.trimmed();
    }
    if (!choice.codeTo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 <= ?").arg(column);
        params << choice.codeTo.trimmed();
    }
    return sql;
}

}  // namespace

std::vector<QStringList> ComputeRegister(const RegisterChoice& choice)
{
    Params params{choice.startYear, choice.startMonth};
    const QString openSql = QStringLiteral("SELECT %1 FROM fix_month WHERE copyyear = ? AND copy_month = ?")
                                .arg(SumMoneySql(QStringLiteral("fix_value")))
                            + ClassRange(QStringLiteral("fix_code"), choice, params);
    Money balance;
    DataConn->ForEachRow(openSql, params, [&balance](const RowReader& r) { balance = MoneyAt(r, 0); });

    QHash<QString, QString> depts;
    // Ids that fold to the same key keep the first name in dept_id order.
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id"), {},
                         [&depts](const RowReader& r) {
                             const QString id = FoldKey(r.text(0));
                             if (!depts.contains(id))
                                 depts.insert(id, r.text(1));
                         });
    // A span holds few departments and dates and many rows: each is worked out once.
    QHash<QString, QString> deptNames;
    // The reference returned points into the hash and holds only until the next insert, so use it
    // before asking for another name. An id missing from dept_info gives an empty name.
    auto deptName = [&](const QString& id) -> const QString& {
        auto it = deptNames.find(id);
        if (it == deptNames.end())
            it = deptNames.insert(id, depts.value(FoldKey(id)));
        return *it;
    };
    QHash<QString, std::array<QString, 3>> days;
    auto day = [&days](const QString& chanDate) -> const std::array<QString, 3>& {
        auto it = days.find(chanDate);
        if (it == days.end()) {
            // Only the date part is read: "2024-03-05 10:00:00" gives "2024", "3" and "5". Text
            // that is no date gives "0" three times.
            const QDate date = QDate::fromString(chanDate.left(10), QStringLiteral("yyyy-MM-dd"));
            it = days.insert(chanDate, {QString::number(date.year()), QString::number(date.month()),
                                        QString::number(date.day())});
        }
        return *it;
    };

    std::vector<QStringList> rows;
    rows.push_back({choice.startYear, choice.startMonth, QStringLiteral("0"), QStringLiteral("期初余额"), QString(), QString(),
                    QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), MoneyText(balance)});

    // Year and month are joined and compared as text, which needs two-digit months: "202403" sorts
    // before "202410", but "20243" would sort after it. These four must come first and in this
    // order for ?1 to ?4; the bare marks ClassRange adds take the numbers after them.
    params = {choice.startYear + choice.startMonth, choice.endYear + choice.endMonth, choice.startYear, choice.endYear};
    // The span's movements by flag and year from their index, each card by its key.
    const QString sql =
        QStringLiteral("SELECT c.chan_date, k.code, c.card, k.e_name, lower(c.add_flag), c.chan_type,"
                       " %1, c.a_chan_info, c.b_chan_info, c.a_e_place, %2"
                       " FROM fix_change c CROSS JOIN fix_card k ON k.card = c.card"
                       " WHERE c.copyyear BETWEEN ?3 AND ?4"
                       " AND c.copyyear || c.copy_month >= ?1 AND c.copyyear || c.copy_month <= ?2"
                       " AND c.fix_state = 1 AND %3")
            .arg(MoneyUnitsSql(QStringLiteral("c.a_chan_info")),
                 MoneyUnitsSql(QStringLiteral("ifnull(c.value_m, 0)")), ChangeKindSql(QStringLiteral("c.add_flag"), MovementKinds))
        + ClassRange(QStringLiteral("k.code"), choice, params)
        + QStringLiteral(" ORDER BY c.copyyear, c.copy_month, c.chan_date, c.card, c.sno");
    Money totalDebit, totalCredit;
    // A class and a change way are shown as their lists spell them, whatever a row holds.
    const ListSpelling classes(CodeKind::Class), ways(CodeKind::ChanType);
    DataConn->ForEachRow(sql, params, [&](const RowReader& r) {
        const std::array<QString, 3>& date = day(r.text(0));
        const QString code = classes(r.text(1)), card = r.text(2), name = r.text(3);
        const auto row = [&](const QString& dept, const QString& type, Money debit, Money credit, Money after) {
            rows.push_back({date[0], date[1], date[2], code, card, name, dept, type, MoneyText(debit), MoneyText(credit),
                            MoneyText(after)});
        };
        const QString flag = r.text(4);
        const Money amount = MoneyAt(r, 6);
        // A transfer moves value between departments, so the balance and the totals stay as they
        // are. With a balance of 1000 and 200 moved, the outgoing row shows 800 and the incoming
        // one 1000 again.
        if (flag == QLatin1Char(ChangeFlag(ChangeKind::Transfer))) {
            const Money moved = MoneyAt(r, 10);
            row(deptName(r.text(8)), QStringLiteral("部门转移——转出"), Money(), moved, balance - moved);
            row(deptName(r.text(7)), QStringLiteral("部门转移——转入"), moved, Money(), balance);
            return;
        }
        const QString type = ways(r.text(5));
        Money debit, credit;
        // What is neither addition nor decrease is a value change, and only its way tells the
        // direction: "原值调增" is a debit, another way a credit. The test uses the list's spelling,
        // not the row's.
        if (flag == QLatin1Char(ChangeFlag(ChangeKind::Addition)))
            debit = amount;
        else if (flag == QLatin1Char(ChangeFlag(ChangeKind::Decrease)))
            credit = amount;
        else if (type == QStringLiteral("原值调增"))
            debit = amount;
        else
            credit = amount;
        // Balance and totals move together, so the last row always satisfies opening + debit -
        // credit = balance: 1000 + 300 - 100 = 1200.
        totalDebit += debit;
        totalCredit += credit;
        balance += debit - credit;
        row(deptName(r.text(9)), type, debit, credit, balance);
    });
    rows.push_back({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("合计"), QString(), QString(), QString(), QString(),
                    MoneyText(totalDebit), MoneyText(totalCredit), MoneyText(balance)});
    return rows;
}

}  // namespace zcgl
