#include "ledgers/AssetTables.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "common/CodeLevels.h"
#include "common/Periods.h"
#include "ledgers/GeneralLedger.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

const QString kIncrease = QStringLiteral("原值调增");
const QString kTotal = QStringLiteral("合 计");

struct ClassItem {
    QString code, name;
};

int LevelLength(int level)
{
    int length = 0;
    for (int i = 1; i <= level && i < int(ClassCodeLens.size()); ++i) length += ClassCodeLens[size_t(i)];
    return length;
}

// The classes of a level with the shorter classes that have no sub-classes, or (deepest)
// every class without sub-classes.
std::vector<ClassItem> ClassList(int level, bool deepest)
{
    std::vector<ClassItem> list;
    const QString sql = deepest ? QStringLiteral("SELECT code, name FROM fix_code WHERE sub_id_flag = 0 ORDER BY code")
                                : QStringLiteral("SELECT code, name FROM fix_code WHERE length(code) = ?1"
                                                 " OR (length(code) < ?1 AND sub_id_flag = 0) ORDER BY code");
    DataConn->ForEachRow(sql, deepest ? Params{} : Params{LevelLength(level)},
                         [&](const RowReader& r) { list.push_back({r.text(0), r.text(1)}); });
    return list;
}

// Sums under every prefix of their keys, so that a class takes in its sub-classes' figures
// with one look-up.
template <size_t N>
class PrefixSums {
public:
    using Figures = std::array<double, N>;
    PrefixSums() = default;
    // Only prefixes of these lengths (and the whole) are ever looked up: a table that asks
    // only for its classes' codes need not keep every shorter piece of every key.
    explicit PrefixSums(QList<qsizetype> lengths) : lengths_(std::move(lengths)) {}
    void add(const QString& key, const Figures& f)
    {
        const auto addTo = [&](qsizetype n) {
            Entry& e = sums_[key.left(n)];
            e.found = true;
            for (size_t i = 0; i < N; ++i) e.f[i] += f[i];
        };
        if (lengths_.isEmpty()) {
            for (qsizetype n = 0; n <= key.size(); ++n)
                addTo(n);
            return;
        }
        addTo(0);
        for (const qsizetype n : lengths_)
            if (n > 0 && n < key.size())
                addTo(n);
        if (!key.isEmpty())
            addTo(key.size());
    }
    std::optional<Figures> under(const QString& prefix) const
    {
        const auto it = sums_.constFind(prefix);
        if (it == sums_.cend())
            return std::nullopt;
        return it->f;
    }
    Figures sum(const QString& prefix) const { return under(prefix).value_or(Figures{}); }

private:
    struct Entry {
        Figures f{};
        bool found = false;
    };
    QHash<QString, Entry> sums_;
    QList<qsizetype> lengths_;
};

// The distinct code lengths of a class list.
QList<qsizetype> CodeLengths(const std::vector<ClassItem>& classes)
{
    QList<qsizetype> lengths;
    for (const ClassItem& c : classes)
        if (!lengths.contains(c.code.size()))
            lengths << c.code.size();
    return lengths;
}

struct MonthDates {
    QString start, end;
    bool found() const { return !start.isEmpty() && !end.isEmpty(); }
};
MonthDates DatesOf(const QString& year, const QString& month)
{
    MonthDates d;
    GetPeriodDates(year.trimmed(), month.trimmed(), d.start, d.end);
    return d;
}

// ---- summary ----

// Opening value, value debit, value credit, opening depreciation, depreciation debit and
// depreciation credit.
using Six = std::array<double, 6>;

// Value debit, value credit, depreciation debit and depreciation credit.
using Four = std::array<double, 4>;

// The movements of the change rows that `fromWhere` selects (alias a), by `key`, as the
// open month counts them: grouped by flag, increase or not and posted or not in SQL, so
// that each row is read once, and sorted into the four figures here. With `postedOnly`
// only rows of state 1 move the figures, except the depreciation an addition carries in.
void ForEachMovement(const QString& key, const QString& fromWhere, const Params& params, bool postedOnly,
                     const std::function<void(const QString&, const Four&)>& onGroup)
{
    DataConn->ForEachRow(
        QStringLiteral("SELECT %1, lower(a.add_flag), ifnull(a.chan_type, '') = '原值调增', a.fix_state = 1,"
                       " total(CAST(a.a_chan_info AS REAL)), total(a.dec_total) %2 GROUP BY 1, 2, 3, 4")
            .arg(key, fromWhere),
        params, [&](const RowReader& r) {
            const QString flag = r.text(1);
            const double amount = r.real(4), decTotal = r.real(5);
            Four m{};
            if (flag == QLatin1String("a"))
                m[3] += decTotal;
            if (!postedOnly || r.real(3) != 0) {
                if (flag == QLatin1String("a"))
                    m[0] += amount;
                else if (flag == QLatin1String("e"))
                    m[r.real(2) != 0 ? 0 : 1] += amount;
                else if (flag == QLatin1String("d")) {
                    m[1] += amount;
                    m[2] += decTotal;
                } else if (flag == QLatin1String("g"))
                    m[3] += amount;
            }
            onGroup(r.text(0), m);
        });
}

QStringList SummaryRow(const QString& name, const Six& s)
{
    const double closeValue = s[0] + s[1] - s[2], closeDepr = s[3] + s[5] - s[4];
    return {name,          FormatAmount(s[0]), FormatAmount(s[1]), FormatAmount(s[2]), FormatAmount(closeValue),
            FormatAmount(s[3]), FormatAmount(s[4]), FormatAmount(s[5]), FormatAmount(closeDepr)};
}

bool AnyNonZero(const Six& s)
{
    for (double x : s)
        if (x != 0)
            return true;
    return false;
}

// The four movements into the debit and credit columns of the six figures.
void AddMovement(Six& to, const Four& m)
{
    to[1] += m[0];
    to[2] += m[1];
    to[4] += m[2];
    to[5] += m[3];
}

void AddInto(Six& to, const Six& from)
{
    for (size_t i = 0; i < to.size(); ++i) to[i] += from[i];
}

std::vector<QStringList> SummaryByDept(const QString& year, const QString& month, Six& totals)
{
    std::vector<QStringList> rows;
    const MonthDates dates = DatesOf(year, month);
    if (!dates.found())
        return rows;
    const bool open = year == CurYear && month == CurMonth;
    QHash<QString, Six> byDept;
    DataConn->ForEachRow(
        QStringLiteral("SELECT dept_id, total(fix_value), total(fix_add) + total(fix_value_add) + total(fix_dept_in),"
                       " total(fix_dec) + total(fix_value_dec) + total(fix_dept_out), total(dec_total),"
                       " total(dec_dept_out) + total(dec_dec), total(dec_plan) + total(dec_add) + total(dec_dept_in)"
                       " FROM fix_month WHERE copyyear = ? AND copy_month = ? GROUP BY dept_id"),
        {year, month}, [&](const RowReader& r) {
            Six& s = byDept[r.text(0)];
            s[0] += r.real(1);
            s[3] += r.real(4);
            if (!open) {
                s[1] += r.real(2);
                s[2] += r.real(3);
                s[4] += r.real(5);
                s[5] += r.real(6);
            }
        });
    if (open) {
        const Params range{dates.start, dates.end};
        ForEachMovement(QStringLiteral("a.a_e_place"),
                        QStringLiteral("FROM fix_change a WHERE a.fix_state = 1"
                                       " AND a.add_flag IN ('a','A','d','D','e','E','g','G')"
                                       " AND a.chan_date >= ? AND a.chan_date <= ?"),
                        range, false, [&](const QString& dept, const Four& m) { AddMovement(byDept[dept], m); });
        // Transfers: in by the receiving department, out by the giving one, from one pass.
        DataConn->ForEachRow(QStringLiteral("SELECT a_chan_info, b_chan_info, total(value_m), total(dec_m) FROM fix_change"
                                            " WHERE fix_state = 1 AND add_flag IN ('b','B')"
                                            " AND chan_date >= ? AND chan_date <= ? GROUP BY 1, 2"),
                             range, [&](const RowReader& r) {
                                 Six& in = byDept[r.text(0)];
                                 in[1] += r.real(2);
                                 in[5] += r.real(3);
                                 Six& out = byDept[r.text(1)];
                                 out[2] += r.real(2);
                                 out[4] += r.real(3);
                             });
    }
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id"), {},
                         [&](const RowReader& r) {
                             const Six s = byDept.value(r.text(0));
                             if (!AnyNonZero(s))
                                 return;
                             rows.push_back(SummaryRow(r.text(1), s));
                             AddInto(totals, s);
                         });
    return rows;
}

std::vector<QStringList> SummaryByClass(const SummaryChoice& c, Six& totals)
{
    std::vector<QStringList> rows;
    const std::vector<ClassItem> classes = ClassList(c.level, c.deepest);
    PrefixSums<6> sums;
    DataConn->ForEachRow(QStringLiteral("SELECT fix_code, total(fix_value), total(dec_total) FROM fix_month"
                                        " WHERE copyyear = ? AND copy_month = ? GROUP BY fix_code"),
                         {c.year, c.month},
                         [&](const RowReader& r) { sums.add(r.text(0), {r.real(1), 0, 0, r.real(2), 0, 0}); });
    // The month's change rows by the card's present class; the depreciation an addition
    // carries in counts whatever the row's state.
    ForEachMovement(QStringLiteral("b.code"),
                    QStringLiteral("FROM fix_change a JOIN fix_card b ON a.card = b.card"
                                   " WHERE a.copyyear = ? AND a.copy_month = ?"),
                    {c.year, c.month}, true, [&](const QString& code, const Four& m) {
                        Six s{};
                        AddMovement(s, m);
                        sums.add(code, s);
                    });
    for (const ClassItem& item : classes) {
        const Six s = sums.sum(item.code);
        if (!AnyNonZero(s))
            continue;
        rows.push_back(SummaryRow(item.name, s));
        AddInto(totals, s);
    }
    return rows;
}

// A card's value at the start date: before its earliest value change dated on or after
// it, else its present value; and its depreciation then, less what was booked since. The
// earliest value changes come in one pass over the value changes' index (f), not a look-up
// per card.
QString OpeningValueSql() { return QStringLiteral("CAST(ifnull(f.b, c.value) AS REAL)"); }
const QString kInBooksAtStart = QStringLiteral(
    " FROM fix_card c LEFT JOIN (SELECT card, b FROM (SELECT e.card, ifnull(e.b_chan_info, '') AS b,"
    " row_number() OVER (PARTITION BY e.card ORDER BY e.chan_date, e.sno) AS n FROM fix_change e"
    " WHERE e.add_flag IN ('a','A','d','D','e','E','b','B') AND e.add_flag IN ('e','E') AND e.chan_date >= ?1)"
    " WHERE n = 1) f ON f.card = c.card"
    " WHERE c.add_date < ?1 AND (ifnull(c.dec_date, '') = '' OR c.dec_date >= ?1)");

std::vector<QStringList> SummaryByUse(const QString& year, const QString& month, Six& totals)
{
    std::vector<QStringList> rows;
    const MonthDates dates = DatesOf(year, month);
    if (!dates.found())
        return rows;
    QHash<QString, Six> byUse;
    DataConn->ForEachRow(
        QStringLiteral("SELECT c.used_type, total(%1), total(c.dec + c.dec0 - (SELECT total(CAST(g.a_chan_info AS REAL))"
                       " FROM fix_change g WHERE g.card = c.card AND g.add_flag IN ('g','G') AND g.chan_date >= ?1))"
                       "%2 GROUP BY c.used_type")
            .arg(OpeningValueSql(), kInBooksAtStart),
        {dates.start}, [&](const RowReader& r) {
            Six& s = byUse[r.text(0)];
            s[0] += r.real(1);
            s[3] += r.real(2);
        });
    ForEachMovement(QStringLiteral("b.used_type"),
                    QStringLiteral("FROM fix_change a JOIN fix_card b ON a.card = b.card"
                                   " WHERE a.add_flag IN ('a','A','d','D','e','E','g','G')"
                                   " AND a.chan_date >= ? AND a.chan_date <= ?"),
                    {dates.start, dates.end}, false,
                    [&](const QString& use, const Four& m) { AddMovement(byUse[use], m); });
    DataConn->ForEachRow(QStringLiteral("SELECT used_type FROM fix_used ORDER BY code"), {}, [&](const RowReader& r) {
        const Six s = byUse.value(r.text(0));
        AddInto(totals, s);
        const QStringList row = SummaryRow(r.text(0), s);
        for (int i = 1; i < row.size(); ++i)
            if (row[i].toDouble() > 0) {
                rows.push_back(row);
                break;
            }
    });
    return rows;
}

// ---- analysis ----

QStringList AnalysisRow(const QString& group, const QString& name, double amount, std::optional<double> inGroup,
                        std::optional<double> inTotal)
{
    return {group, name, GroupedAmount(amount), inGroup ? GroupedAmount(*inGroup) : QString(),
            inTotal ? GroupedAmount(*inTotal) : QString()};
}

double Share(double part, double whole) { return whole == 0 ? 0 : 100 * part / whole; }

double Cents(double x) { return DecimalText(x, 2).toDouble(); }

// One group's class rows and subtotal; the group's name on the first row, or on every row.
template <typename ValueOf>
void AddAnalysisGroup(std::vector<QStringList>& rows, const QString& group, bool nameEveryRow,
                      const std::vector<ClassItem>& classes, double S, double T, const ValueOf& valueOf,
                      bool positiveOnly)
{
    bool first = true;
    for (size_t i = 0; i < classes.size(); ++i) {
        const std::optional<double> V = valueOf(i);
        if (!V || (positiveOnly && *V <= 0))
            continue;
        rows.push_back(
            AnalysisRow(first || nameEveryRow ? group : QString(), classes[i].name, *V, Share(*V, S), Share(*V, T)));
        first = false;
    }
    rows.push_back(AnalysisRow(QString(), QStringLiteral("小计"), S, std::nullopt, Share(S, T)));
}

std::vector<QStringList> AnalysisByClass(const AnalysisChoice& c, const std::vector<ClassItem>& classes)
{
    std::vector<QStringList> rows;
    PrefixSums<1> sums;
    DataConn->ForEachRow(QStringLiteral("SELECT fix_code, total(fix_value) FROM fix_month"
                                        " WHERE copyyear = ? AND copy_month = ? GROUP BY fix_code"),
                         {c.year, c.month}, [&](const RowReader& r) { sums.add(r.text(0), {r.real(1)}); });
    const double T = Cents(sums.sum(QString())[0]);
    if (T == 0)
        return rows;
    const int L1 = LevelLength(1);
    DataConn->ForEachRow(
        QStringLiteral("SELECT code, name FROM fix_code WHERE length(code) = ? ORDER BY code"), {L1},
        [&](const RowReader& r) {
            const QString c1 = r.text(0);
            const double S = Cents(sums.sum(c1)[0]);
            if (S == 0)
                return;
            // A row of fix_month falls under both codes when one begins the other.
            AddAnalysisGroup(rows, r.text(1), false, classes, S, T, [&](size_t i) -> std::optional<double> {
                const QString& code = classes[i].code;
                const QString longer = code.startsWith(c1) ? code : c1.startsWith(code) ? c1 : QString();
                if (longer.isEmpty())
                    return std::nullopt;
                const auto v = sums.under(longer);
                return v ? std::optional<double>((*v)[0]) : std::nullopt;
            }, false);
        });
    rows.push_back(AnalysisRow(QString(), QStringLiteral("总计"), T, std::nullopt, std::nullopt));
    return rows;
}

// Amounts summed per group (a department, a use state) and per listed class. A row's class
// code is matched once to the listed classes that begin it, however many rows carry it.
class GroupClassSums {
public:
    struct Group {
        double total = 0;
        QHash<size_t, double> byClass;
        std::optional<double> value(size_t classIndex) const
        {
            const auto it = byClass.constFind(classIndex);
            return it == byClass.cend() ? std::nullopt : std::optional<double>(*it);
        }
    };

    explicit GroupClassSums(const std::vector<ClassItem>& classes) : lengths_(CodeLengths(classes))
    {
        for (size_t i = 0; i < classes.size(); ++i)
            classAt_.insert(classes[i].code, i);
    }
    void add(const QString& group, const QString& code, double amount)
    {
        auto covering = covering_.constFind(code);
        if (covering == covering_.cend()) {
            std::vector<size_t> found;
            for (const qsizetype n : lengths_) {
                const auto at = n <= code.size() ? classAt_.constFind(code.left(n)) : classAt_.cend();
                if (at != classAt_.cend())
                    found.push_back(*at);
            }
            covering = covering_.insert(code, std::move(found));
        }
        Group& g = groups_[group];
        g.total += amount;
        total_ += amount;
        for (const size_t i : *covering)
            g.byClass[i] += amount;
    }
    double total() const { return total_; }
    const Group* group(const QString& key) const
    {
        const auto it = groups_.constFind(key);
        return it == groups_.cend() ? nullptr : &*it;
    }

private:
    QList<qsizetype> lengths_;
    QHash<QString, size_t> classAt_;
    QHash<QString, std::vector<size_t>> covering_;
    QHash<QString, Group> groups_;
    double total_ = 0;
};

std::vector<QStringList> AnalysisByDept(const AnalysisChoice& c, const std::vector<ClassItem>& classes)
{
    std::vector<QStringList> rows;
    GroupClassSums sums(classes);
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, fix_code, fix_value FROM fix_month"
                                        " WHERE copyyear = ? AND copy_month = ?"),
                         {c.year, c.month},
                         [&](const RowReader& r) { sums.add(r.text(0), r.text(1), r.real(2)); });
    const double T = sums.total();
    if (T == 0)
        return rows;
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id"), {},
                         [&](const RowReader& r) {
                             const GroupClassSums::Group* d = sums.group(r.text(0));
                             if (!d || d->total == 0)
                                 return;
                             AddAnalysisGroup(rows, r.text(1), false, classes, d->total, T,
                                              [&](size_t i) { return d->value(i); }, false);
                         });
    rows.push_back(AnalysisRow(QString(), QStringLiteral("总计"), T, std::nullopt, std::nullopt));
    return rows;
}

std::vector<QStringList> AnalysisByUse(const AnalysisChoice& c, const std::vector<ClassItem>& classes)
{
    std::vector<QStringList> rows;
    const MonthDates dates = DatesOf(c.year, c.month);
    if (dates.start.isEmpty())
        return rows;
    GroupClassSums sums(classes);
    DataConn->ForEachRow(QStringLiteral("SELECT c.used_type, c.code, total(%1)%2 GROUP BY c.used_type, c.code")
                             .arg(OpeningValueSql(), kInBooksAtStart),
                         {dates.start}, [&](const RowReader& r) { sums.add(r.text(0), r.text(1), r.real(2)); });
    const double T = sums.total();
    if (T == 0)
        return rows;
    DataConn->ForEachRow(QStringLiteral("SELECT used_type FROM fix_used ORDER BY code"), {}, [&](const RowReader& r) {
        const QString u = r.text(0);
        const GroupClassSums::Group* g = sums.group(u);
        if (!g || g->total == 0)
            return;
        AddAnalysisGroup(rows, u, true, classes, g->total, T,
                         [&](size_t i) { return std::optional<double>(g->value(i).value_or(0)); }, true);
    });
    rows.push_back(AnalysisRow(QString(), QStringLiteral("总计"), T, std::nullopt, std::nullopt));
    return rows;
}

// ---- total movement ----

struct TypeAmount {
    QString name;
    double amount = 0;
};

// The side's rows below its heading: the types, the value change, the total, then blanks.
QStringList SideCells(const std::vector<TypeAmount>& types, const QString& change, double changeAmount, int i)
{
    const int n = int(types.size());
    if (i <= n)
        return {QStringLiteral("    %1.%2").arg(i).arg(types[size_t(i - 1)].name), CStr(types[size_t(i - 1)].amount)};
    if (i == n + 1)
        return {QStringLiteral("    %1.%2").arg(i).arg(change), CStr(changeAmount)};
    if (i == n + 2) {
        double total = changeAmount;
        for (const TypeAmount& t : types) total += t.amount;
        return {QStringLiteral("       合    计"), CStr(total)};
    }
    return {QString(), QStringLiteral("0")};
}

}  // namespace

QString GroupedAmount(double x) { return x == 0 ? QString() : GroupedDecimalText(x, 2); }

QString TableReportName(const QString& caption, bool analysis)
{
    QString name;
    if (caption.contains(QStringLiteral("部门")))
        name = analysis ? QStringLiteral("固定资产部门分析表") : QStringLiteral("固定资产部门汇总表");
    if (caption.contains(QStringLiteral("情况")))
        name = analysis ? QStringLiteral("固定资产情况分析表") : QStringLiteral("固定资产使用情况汇总表");
    if (caption.contains(QStringLiteral("分类")))
        name = analysis ? QStringLiteral("固定资产分类分析表") : QStringLiteral("固定资产分类汇总表");
    return name;
}

std::vector<QStringList> LoadSummaryTable(const SummaryChoice& choice)
{
    Six totals{};
    std::vector<QStringList> rows = choice.view == 0   ? SummaryByDept(choice.year, choice.month, totals)
                                    : choice.view == 1 ? SummaryByUse(choice.year, choice.month, totals)
                                                       : SummaryByClass(choice, totals);
    if (rows.empty())
        rows.push_back(SummaryRow(QString(), Six{}));
    rows.push_back(SummaryRow(kTotal, totals));
    return rows;
}

std::vector<QStringList> LoadAnalysisTable(const AnalysisChoice& choice)
{
    const std::vector<ClassItem> classes = ClassList(choice.level, choice.view == 1 && choice.deepest);
    if (classes.empty())
        return {};
    switch (choice.view) {
    case 0: return AnalysisByClass(choice, classes);
    case 1: return AnalysisByDept(choice, classes);
    default: return AnalysisByUse(choice, classes);
    }
}

std::vector<QStringList> LoadChangeStatement(const QString& year, const QString& month)
{
    std::vector<QStringList> rows;
    if (year + month > CurYear + CurMonth)
        return rows;
    const bool open = year + month == CurYear + CurMonth;
    std::vector<TypeAmount> adds, decs;
    DataConn->ForEachRow(QStringLiteral("SELECT chan_type, add_flag FROM fix_chan_type"
                                        " WHERE add_flag = 'a' OR add_flag = 'd' ORDER BY rowid"),
                         {}, [&](const RowReader& r) {
                             (r.text(1).toLower() == QLatin1String("a") ? adds : decs).push_back({r.text(0)});
                         });
    if (adds.empty() && decs.empty())
        return rows;

    double opening = 0, openingDepr = 0, depr = 0, increases = 0, decreases = 0;
    DataConn->ForEachRow(QStringLiteral("SELECT total(fix_value), total(dec_total), sum(dec_plan) FROM fix_month"
                                        " WHERE copyyear = ? AND copy_month = ?"),
                         {year, month}, [&](const RowReader& r) {
                             opening = r.real(0);
                             openingDepr = r.real(1);
                             if (!open)
                                 depr = r.real(2);
                         });
    auto find = [](std::vector<TypeAmount>& types, const QString& name) -> TypeAmount* {
        for (TypeAmount& t : types)
            if (t.name == name)
                return &t;
        return nullptr;
    };
    DataConn->ForEachRow(QStringLiteral("SELECT lower(add_flag), chan_type, total(CAST(a_chan_info AS REAL)),"
                                        " total(dec_total) FROM fix_change"
                                        " WHERE copyyear = ? AND copy_month = ? AND fix_state = 1 GROUP BY 1, 2"),
                         {year, month}, [&](const RowReader& r) {
                             const QString flag = r.text(0), type = r.text(1);
                             const double amount = r.real(2), decTotal = r.real(3);
                             if (flag == QLatin1String("a") || flag == QLatin1String("d")) {
                                 const bool add = flag == QLatin1String("a");
                                 if (TypeAmount* t = find(add ? adds : decs, type)) {
                                     t->amount += amount;
                                     depr += add ? decTotal : -decTotal;
                                 }
                             } else if (flag == QLatin1String("e")) {
                                 (type == kIncrease ? increases : decreases) += amount;
                             } else if (flag == QLatin1String("g") && open) {
                                 depr += amount;
                             }
                         });

    double totalAdd = increases, totalDec = decreases;
    for (const TypeAmount& t : adds) totalAdd += t.amount;
    for (const TypeAmount& t : decs) totalDec += t.amount;
    const double closing = opening + totalAdd - totalDec, accumulated = openingDepr + depr;

    rows.push_back({QStringLiteral("一. 固定资产期初数"), CStr(opening), QString(), QStringLiteral("0")});
    rows.push_back({QStringLiteral("二. 固定资产原值增加"), QStringLiteral("0"), QStringLiteral("三. 固定资产原值减少"),
                    QStringLiteral("0")});
    const int lines = int(std::max(adds.size(), decs.size())) + 2;
    for (int i = 1; i <= lines; ++i)
        rows.push_back(SideCells(adds, QStringLiteral("原值调增"), increases, i)
                       + SideCells(decs, QStringLiteral("原值调减"), decreases, i));
    rows.push_back({QStringLiteral("四. 固定资产期末原值"), CStr(closing), QString(), QStringLiteral("0")});
    rows.push_back({QStringLiteral("五. 本期累计期初折旧额"), CStr(openingDepr), QStringLiteral("六. 本期累计折旧合计"),
                    CStr(depr)});
    rows.push_back({QStringLiteral("七. 固定资产累计折旧总额"), CStr(accumulated), QStringLiteral("八. 固定资产期末净值"),
                    CStr(closing - accumulated)});
    return rows;
}

std::vector<QStringList> LoadAgeRows(bool yuL, const QString& ym, bool* periodFound)
{
    std::vector<QStringList> rows;
    const QString current = CurYear + QLatin1Char('.') + CurMonth;
    const QString refYear = ym > current ? CurYear : ym.left(4);
    const QString refMonth = ym > current ? CurMonth : ym.right(2);
    const MonthDates dates = DatesOf(refYear, refMonth);
    if (periodFound)
        *periodFound = dates.found();
    std::array<double, 6> totals{};
    if (dates.found()) {
        const int ry = refYear.toInt(), rm = refMonth.toInt();
        // Year, then month: the order of the joined period text, as years have four
        // digits, and the depreciation rows are summed from their covering index.
        DataConn->ForEachRow(
            QStringLiteral(
                "SELECT c.card, c.e_name, c.E_Type, d.dept_name, c.add_date, c.year_total, ifnull(c.value, c.Value0),"
                " c.dec0 + ifnull(g.sumdec, 0), ifnull(c.dec_method, '') = '工作量法', c.work_total,"
                " ifnull(c.b_reg_work, 0) + ifnull(c.work_sum, 0)"
                " FROM fix_card c JOIN dept_info d ON d.dept_id = c.dept_id"
                " LEFT JOIN (SELECT card, total(CAST(a_chan_info AS REAL)) AS sumdec FROM fix_change"
                "  WHERE add_flag IN ('g','G') AND (copyyear < ?2 OR copyyear = ?2 AND copy_month <= ?3)"
                "  GROUP BY card) g ON g.card = c.card"
                " WHERE (ifnull(c.dec_date, '') = '' OR c.dec_date >= ?1) AND c.add_date < ?1 ORDER BY c.card"),
            {dates.end, ym.left(4), ym.mid(5)}, [&](const RowReader& r) {
                const bool workload = r.real(8) != 0;
                const QDate added = QDate::fromString(r.text(4).left(10), Qt::ISODate);
                const int life = int(r.real(5));
                const double total = r.real(9), used = r.real(10);
                bool over;
                if (workload)
                    over = used >= total;
                else
                    over = (ry - added.year()) * 12 + rm - added.month() > life;
                if (over != yuL)
                    return;
                const std::array<double, 6> f{r.real(6), r.real(7), r.real(6) - r.real(7), workload ? total : 0,
                                              workload ? used : 0, workload ? total - used : 0};
                QStringList row{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4).left(10),
                                workload ? QString() : QStringLiteral("%1年%2月").arg(life / 12).arg(life % 12)};
                for (size_t i = 0; i < f.size(); ++i) {
                    row << FormatAmount(f[i]);
                    totals[i] += f[i];
                }
                rows.push_back(row);
            });
    }
    QStringList last{kTotal, QString(), QString(), QString(), QString(), QString()};
    for (double t : totals) last << FormatAmount(t);
    rows.push_back(last);
    return rows;
}

}  // namespace zcgl
