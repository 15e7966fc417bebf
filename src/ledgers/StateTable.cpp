#include "ledgers/StateTable.h"

#include <QHash>
#include <QSet>
#include <array>

#include "common/ChangeKinds.h"
#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

QString Ntoc(const QString& code)
{
    if (code.isEmpty())
        return {};
    const int n = ClassCodeLens[0];
    int i = 1, total = 0;
    for (; i <= n; ++i) {
        total += ClassCodeLens[size_t(i)];
        if (total == code.size())
            break;
    }
    return QString(2 * (i - 1), QLatin1Char(' '));
}

namespace {

// Columns 3 to 14 of a row, counted from column 3: quantities and amounts by turns.
using Figures = std::array<Money, 12>;

// An amount in the money unit, exactly when the unit is a power of ten, as the table's are.
QString InUnit(Money amount, int unit)
{
    int places = 4, rest = unit;
    for (; rest > 1 && rest % 10 == 0; rest /= 10)
        ++places;
    if (rest != 1)
        return CStr(amount.toDouble() / unit);
    const qint64 units = amount.units();
    QString digits = QString::number(units < 0 ? 0 - quint64(units) : quint64(units)).rightJustified(places + 1, u'0');
    digits.insert(digits.size() - places, u'.');
    while (digits.endsWith(u'0'))
        digits.chop(1);
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return units < 0 ? u'-' + digits : digits;
}

// The code range as a clause on `column` with its parameters, numbered after those given.
QString CodeRange(const StateChoice& c, const QString& column, Params& params)
{
    QString sql;
    if (!c.codeFrom.isEmpty()) {
        params << c.codeFrom;
        sql += QStringLiteral(" AND %1 >= ?%2").arg(column).arg(params.size());
    }
    if (!c.codeTo.isEmpty()) {
        params << c.codeTo;
        sql += QStringLiteral(" AND %1 <= ?%2").arg(column).arg(params.size());
    }
    return sql;
}

}  // namespace

std::vector<QStringList> LoadStateTable(const StateChoice& c)
{
    std::vector<QStringList> rows;
    std::vector<QString> codes;
    std::vector<Figures> figures;
    QHash<QString, int> rowOf;
    QSet<qsizetype> lengths;
    auto addRow = [&](const QString& name, const QString& code, const QString& unit) {
        rows.push_back({Ntoc(code) + name, code, unit});
        codes.push_back(code);
        figures.push_back({});
        rowOf.insert(FoldKey(code), int(codes.size()) - 1);
        lengths.insert(code.size());
    };
    addRow(QStringLiteral("合计"), QString(), QString());
    Params params;
    const QString range = CodeRange(c, QStringLiteral("code"), params);
    DataConn->ForEachRow(QStringLiteral("SELECT name, code, unit FROM fix_code WHERE 0 = 0%1 ORDER BY code").arg(range),
                         params, [&](const RowReader& r) { addRow(r.text(0).trimmed(), r.text(1), r.text(2)); });

    // Adds into every row whose code begins the class code.
    auto post = [&](const QString& code, const Figures& f) {
        for (const qsizetype n : lengths) {
            if (code.size() < n)
                continue;
            const auto it = rowOf.constFind(FoldKey(code.left(n)));
            if (it == rowOf.cend())
                continue;
            Figures& to = figures[size_t(*it)];
            for (size_t i = 0; i < to.size(); ++i) to[i] += f[i];
        }
    };

    // The opening stock of the cards entered before the system started, each in the
    // department it had before its first transfer.
    Params cardParams;
    const QString cardRange = CodeRange(c, QStringLiteral("c.code"), cardParams);
    QString cardSql = QStringLiteral(
        "SELECT c.code, total(c.numb), %2 FROM fix_card c WHERE c.fix_state = '0'%1");
    if (!c.deptId.isEmpty()) {
        cardSql += QStringLiteral(" AND ifnull((SELECT t.b_chan_info FROM fix_change t WHERE t.card = c.card AND ")
                   + ChangeKindSql(QStringLiteral("t.add_flag"), ChangeKind::Transfer)
                   + QStringLiteral(" ORDER BY t.chan_date, t.sno LIMIT 1), c.dept_id) = ? COLLATE NOCASE");
        cardParams << c.deptId;
    }
    cardSql += QStringLiteral(" GROUP BY c.code");
    DataConn->ForEachRow(cardSql.arg(cardRange, SumMoneySql(QStringLiteral("c.value0"))), cardParams,
                         [&](const RowReader& r) { post(r.text(0), {Money::fromDouble(r.real(1)), MoneyAt(r, 2)}); });

    // Each movement's quantity sign (qf) and amount sign (af), by flag and department;
    // then summed by class and section.
    const bool all = c.deptId.isEmpty();
    Params moveParams{c.deptId, c.startDate, c.endDate};
    const QString moveRange = CodeRange(c, QStringLiteral("b.code"), moveParams);
    const QString moves = QStringLiteral(
        "SELECT b.code AS code, substr(a.chan_date, 1, 10) AS d,"
        " CASE WHEN f IN ('a','d') AND (%1 a.a_e_place = ?1 COLLATE NOCASE) THEN (CASE f WHEN 'a' THEN 1 ELSE -1 END)"
        "  WHEN f = 'b' AND NOT %2 AND a.a_chan_info = ?1 COLLATE NOCASE THEN 1"
        "  WHEN f = 'b' AND NOT %2 AND a.b_chan_info = ?1 COLLATE NOCASE THEN -1 ELSE 0 END AS qf,"
        " CASE WHEN f IN ('a','d','e') AND (%1 a.a_e_place = ?1 COLLATE NOCASE)"
        "   THEN (CASE WHEN f = 'a' OR f = 'e' AND a.chan_type = '原值调增' THEN 1 ELSE -1 END)"
        "  WHEN f = 'b' AND NOT %2 AND a.a_chan_info = ?1 COLLATE NOCASE THEN 1"
        "  WHEN f = 'b' AND NOT %2 AND a.b_chan_info = ?1 COLLATE NOCASE THEN -1 ELSE 0 END AS af,"
        " %4 AS m"
        " FROM (SELECT *, lower(add_flag) AS f FROM fix_change WHERE %5) a"
        " JOIN fix_card b ON a.card = b.card WHERE 1 = 1%3")
                              .arg(all ? QStringLiteral("1 OR") : QString(), all ? QStringLiteral("1") : QStringLiteral("0"),
                                   moveRange,
                                   MoneyUnitsSql(QStringLiteral("CASE WHEN f = 'b' THEN a.value_m"
                                                                " ELSE a.a_chan_info END")),
                                   ChangeKindSql(QStringLiteral("add_flag"), MovementKinds));
    // Each movement's signs and period worked out once: grouped by class, before or within
    // the period and the two signs, the figures are then put together from the groups. Rows
    // after the period count nowhere.
    const QString sql = QStringLiteral(
        "SELECT code, d < ?2, qf, af, count(*), sum(m) FROM (%1) WHERE d <= ?3 GROUP BY 1, 2, 3, 4")
                            .arg(moves);
    QString code;
    bool any = false;
    Figures f{};
    const auto flush = [&] {
        if (any)
            post(code, f);
    };
    DataConn->ForEachRow(sql, moveParams, [&](const RowReader& r) {
        if (const QString at = r.text(0); !any || at != code) {
            flush();
            code = at;
            any = true;
            f = {};
        }
        const qint64 qf = r.integer(2), af = r.integer(3);
        const Money count = Money::fromUnits(r.integer(4) * Money::Scale), amount = MoneyAt(r, 5);
        const auto add = [&](size_t at) {
            f[at] += qf > 0 ? count : Money();
            f[at + 1] += af > 0 ? amount : Money();
            f[at + 2] += qf < 0 ? count : Money();
            f[at + 3] += af < 0 ? amount : Money();
        };
        if (r.integer(1) != 0) {
            f[0] += qf > 0 ? count : qf < 0 ? -count : Money();
            f[1] += af > 0 ? amount : af < 0 ? -amount : Money();
        } else {
            add(2);   // the period's increases and decreases
        }
        add(6);   // since the start
    });
    flush();

    const int unit = c.moneyUnit > 0 ? c.moneyUnit : 1;
    for (size_t k = 0; k < rows.size(); ++k) {
        Figures& f = figures[k];
        f[10] = f[0] + f[2] - f[4];
        f[11] = f[1] + f[3] - f[5];
        for (size_t i = 0; i < f.size(); ++i)
            rows[k] << (i % 2 == 0 ? MoneyText(f[i]) : InUnit(f[i], unit));
        rows[k] << QString();
    }
    return rows;
}

}  // namespace zcgl
