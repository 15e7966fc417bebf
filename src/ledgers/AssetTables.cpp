/*
 * Builds the cells of the fixed-asset reports: summaries and analyses by department, use or class,
 * the monthly change statement and the age list. The public Load functions choose a builder, which
 * reads through DataConn, gathers exact Money sums and formats them as rows of text. Summaries and
 * analyses first collect amounts under folded keys, then walk a department, use or class table, so
 * that table sets the order of the rows. CurYear and CurMonth mark the open month, for which some
 * movements are taken from the change rows instead of the monthly totals in fix_month.
 */
#include "ledgers/AssetTables.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/ChangeKinds.h"
#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "common/Periods.h"
#include "ledgers/FoldedKey.h"
#include "ledgers/GeneralLedger.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

// Compared exactly with the stored kind in LoadChangeStatement, where another spelling counts as a
// decrease. ForEachMovement has the same literal inside its SQL, so the two must be changed
// together.
const QString kIncrease = QStringLiteral("原值调增");
const QString kTotal = QStringLiteral("合 计");

// Lists of these are in code order. The analysis code refers to a class by its index in such a
// list, so a list must not be reordered between summing and printing.
struct ClassItem {
    QString code, name;
};

// Adds up ClassCodeLens from index 1, leaving index 0 out. With 2 and 3 at indexes 1 and 2, level
// 2 gives 5. A level of 0 or less gives 0, and one beyond the table gives the full length.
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
    // The second condition keeps assets of shallow classes in the report: at length 4, a
    // two-character class without sub-classes is still listed, since no longer code would stand
    // for it.
    const QString sql = deepest ? QStringLiteral("SELECT code, name FROM fix_code WHERE sub_id_flag = 0 ORDER BY code")
                                : QStringLiteral("SELECT code, name FROM fix_code WHERE length(code) = ?1"
                                                 " OR (length(code) < ?1 AND sub_id_flag = 0) ORDER BY code");
    // The deepest query has no placeholder, so it must be given no parameter; the other one uses
    // its single parameter twice through ?1.
    DataConn->ForEachRow(sql, deepest ? Params{} : Params{LevelLength(level)},
                         [&](const RowReader& r) { list.push_back({r.text(0), r.text(1)}); });
    return list;
}

// Sums under every prefix of their folded keys, so that a class takes in its sub-classes'
// figures with one look-up, whatever case a row spells its code in.
template <size_t N>
class PrefixSums {
public:
    using Figures = std::array<Money, N>;
    // With no lengths given, every prefix of a key is kept, so under() can answer for a code of
    // whatever length.
    PrefixSums() = default;
    // Only prefixes of these lengths (and the whole) are ever looked up: a table that asks
    // only for its classes' codes need not keep every shorter piece of every key.
    explicit PrefixSums(QList<qsizetype> lengths) : lengths_(std::move(lengths)) {}
    // Adds the figures to one entry per kept prefix. With no lengths set, code "0102" goes into
    // "", "0", "01", "010" and "0102", so looking up "01" later takes in its sub-classes without a
    // scan.
    void add(const QString& code, const Figures& f)
    {
        const QString key = FoldKey(code);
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
        // The empty prefix collects the grand total, which AnalysisByClass reads with an empty
        // code.
        addTo(0);
        // Length 0 has just been added and the whole key follows below, so both are passed over
        // here. A length listed twice would count the figures twice, which is why CodeLengths
        // returns distinct ones.
        for (const qsizetype n : lengths_)
            if (n > 0 && n < key.size())
                addTo(n);
        // An empty code has already been counted under the empty prefix; adding it again would
        // double it in the grand total.
        if (!key.isEmpty())
            addTo(key.size());
    }
    // Tells a prefix that no added key begins with (nullopt) from one whose figures add up to
    // zero. The analysis by class needs that difference to decide whether a class gets a row.
    std::optional<Figures> under(const QString& prefix) const
    {
        const auto it = sums_.constFind(FoldKey(prefix));
        if (it == sums_.cend())
            return std::nullopt;
        return it->f;
    }
    // For callers to whom a missing class and a class at zero are the same.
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
// The dates go into SQL as text to be compared with stored dates, so callers leave before running
// their queries when the period has none.
MonthDates DatesOf(const QString& year, const QString& month)
{
    MonthDates d;
    GetPeriodDates(year.trimmed(), month.trimmed(), d.start, d.end);
    return d;
}

// ---- summary ----

// Opening value, value debit, value credit, opening depreciation, depreciation debit and
// depreciation credit.
using Six = std::array<Money, 6>;

// Value debit, value credit, depreciation debit and depreciation credit.
using Four = std::array<Money, 4>;

// Must stay above BookMoves, which is built from it at start-up: constants of one file are
// initialised in the order they are written. The alias is part of the text, so a query using
// either must name the table "fix_change a".
const QString Flag = QStringLiteral("a.add_flag");
// The kinds that move a month's value or depreciation: all but transfers.
const QString BookMoves = ChangeKindSql(
    Flag, {ChangeKind::Addition, ChangeKind::Decrease, ChangeKind::ValueChange, ChangeKind::Depreciation});
// An amount for the kinds in BookMoves. In a transfer row the same column holds the receiving
// department, as SummaryByDept reads it.
const QString Amount = QStringLiteral("a.a_chan_info");

// A stored flag folded, as one character; 0 for anything longer, shorter or not text.
char FlagAt(const RowReader& r, int column)
{
    QByteArrayView flag;
    return r.utf8(column, &flag) && flag.size() == 1 ? FoldKeyUnit(flag[0]) : '\0';
}

// The movements of the change rows that `fromWhere` selects (alias a), by `key`, as the
// open month counts them. The rows are summed here by their key's folded bytes as they come,
// one pass: a GROUP BY would first sort every row. With `postedOnly` only rows of state 1
// move the figures, except the depreciation an addition carries in.
void ForEachMovement(const QString& key, const QString& fromWhere, const Params& params, bool postedOnly,
                     const std::function<void(const QString&, const Four&)>& onGroup)
{
    // Since the map is keyed by folded bytes, the callback receives the folded key and not the
    // stored spelling: fit for look-ups, not for display.
    std::unordered_map<std::string, Four> groups;
    FoldedKey folded;
    // SQL makes the two comparisons and returns them as columns 2 and 3. The ifnull turns a
    // missing kind into a plain mismatch, so such a value change lands on the credit side.
    DataConn->ForEachRow(
        QStringLiteral("SELECT %1, a.add_flag, ifnull(a.chan_type, '') = '原值调增', a.fix_state = 1, %3, %4 %2")
            .arg(key, fromWhere, MoneyUnitsSql(Amount), MoneyUnitsSql(QStringLiteral("a.dec_total"))),
        params, [&](const RowReader& r) {
            const char flag = FlagAt(r, 1);
            const bool addition = flag == ChangeFlag(ChangeKind::Addition);
            const bool posted = !postedOnly || r.integer(3) != 0;
            // Leaves before the group is looked up, so an ignored row does not create an empty
            // group.
            if (!addition && !posted)
                return;
            const Money amount = MoneyAt(r, 4), decTotal = MoneyAt(r, 5);
            Four& m = groups[folded.of(r, 0)];
            // Stands before the posted test on purpose. With postedOnly, an addition of 1000
            // carrying 200 of depreciation gives {0, 0, 0, 200} while unposted and {1000, 0, 0,
            // 200} once its state is 1.
            if (addition)
                m[3] += decTotal;
            if (!posted)
                return;
            // A flag that matches none of these branches, such as a transfer's, leaves the figures
            // as they are. That lets SummaryByClass pass in a month's rows without filtering them
            // by kind.
            if (addition)
                m[0] += amount;
            else if (flag == ChangeFlag(ChangeKind::ValueChange))
                m[r.integer(2) != 0 ? 0 : 1] += amount;
            else if (flag == ChangeFlag(ChangeKind::Decrease)) {
                // A decrease takes the value out together with its depreciation: 1000 with a
                // dec_total of 400 gives a value credit of 1000 and a depreciation debit of 400.
                m[1] += amount;
                m[2] += decTotal;
            } else if (flag == ChangeFlag(ChangeKind::Depreciation))
                m[3] += amount;
        });
    // The map has no useful order, so callbacks may only accumulate; the order of the printed rows
    // comes from a later query.
    for (const auto& [code, m] : groups)
        onGroup(QString::fromUtf8(code.data(), qsizetype(code.size())), m);
}

// The eight figures of a row: the six with the closing value after the value's and the
// closing depreciation after the depreciation's.
std::array<Money, 8> SummaryFigures(const Six& s)
{
    // Depreciation is a credit balance, so its credits add and its debits subtract. {1000, 200,
    // 50, 300, 20, 40} closes at 1150 for the value and 320 for the depreciation.
    return {s[0], s[1], s[2], s[0] + s[1] - s[2], s[3], s[4], s[5], s[3] + s[5] - s[4]};
}

// Gives nine cells, the name and eight figures. The total row and the blank row are built here
// too, which keeps the columns aligned.
QStringList SummaryRow(const QString& name, const Six& s)
{
    QStringList row{name};
    for (const Money x : SummaryFigures(s))
        row << FormatAmount(x);
    return row;
}

// Tests the figures one by one and not their sum, so a row with 500 in and 500 out is still shown.
bool AnyNonZero(const Six& s)
{
    return std::any_of(s.begin(), s.end(), [](Money x) { return !x.isZero(); });
}

// The four movements into the debit and credit columns of the six figures.
void AddMovement(Six& to, const Four& m)
{
    // Indexes 0 and 3, the opening balances, are left alone; they come from separate queries.
    to[1] += m[0];
    to[2] += m[1];
    to[4] += m[2];
    to[5] += m[3];
}

void AddInto(Six& to, const Six& from)
{
    for (size_t i = 0; i < to.size(); ++i) to[i] += from[i];
}

// The openings come from fix_month in either case. The movements come from there for a closed
// month and from fix_change, by date, for the open one. Figures of a department that is not in
// dept_info reach neither a row nor the totals. A period without dates returns no rows and leaves
// the totals at zero.
std::vector<QStringList> SummaryByDept(const QString& year, const QString& month, Six& totals)
{
    std::vector<QStringList> rows;
    const MonthDates dates = DatesOf(year, month);
    if (!dates.found())
        return rows;
    // A plain text comparison, so the caller must spell the month as CurMonth does: "5" does not
    // equal "05".
    const bool open = year == CurYear && month == CurMonth;
    QHash<QString, Six> byDept;
    DataConn->ForEachRow(
        QStringLiteral("SELECT dept_id, %1, %2, %3, %4, %5, %6"
                       " FROM fix_month WHERE copyyear = ? AND copy_month = ? GROUP BY dept_id")
            .arg(SumMoneySql(QStringLiteral("fix_value")),
                 SumMoneySql({QStringLiteral("fix_add"), QStringLiteral("fix_value_add"), QStringLiteral("fix_dept_in")}),
                 SumMoneySql({QStringLiteral("fix_dec"), QStringLiteral("fix_value_dec"), QStringLiteral("fix_dept_out")}),
                 SumMoneySql(QStringLiteral("dec_total")),
                 SumMoneySql({QStringLiteral("dec_dept_out"), QStringLiteral("dec_dec")}),
                 SumMoneySql({QStringLiteral("dec_plan"), QStringLiteral("dec_add"), QStringLiteral("dec_dept_in")})),
        {year, month}, [&](const RowReader& r) {
            Six& s = byDept[FoldKey(r.text(0))];
            // Added and not assigned, because two stored spellings of a department can be separate
            // SQL groups and still fold to one key.
            s[0] += MoneyAt(r, 1);
            s[3] += MoneyAt(r, 4);
            // For the open month the change rows below supply these four figures; taking the
            // stored ones as well would count the movements twice.
            if (!open) {
                s[1] += MoneyAt(r, 2);
                s[2] += MoneyAt(r, 3);
                s[4] += MoneyAt(r, 5);
                s[5] += MoneyAt(r, 6);
            }
        });
    if (open) {
        const Params range{dates.start, dates.end};
        // The query itself admits just rows of state 1, so postedOnly can be false. An unposted
        // addition's depreciation is therefore left out here, while SummaryByClass counts it.
        ForEachMovement(QStringLiteral("a.a_e_place"),
                        QStringLiteral("FROM fix_change a WHERE a.fix_state = 1 AND %1"
                                       " AND a.chan_date >= ? AND a.chan_date <= ?")
                            .arg(BookMoves),
                        range, false, [&](const QString& dept, const Four& m) { AddMovement(byDept[FoldKey(dept)], m); });
        // Transfers: in by the receiving department, out by the giving one, from one pass.
        DataConn->ForEachRow(QStringLiteral("SELECT a_chan_info, b_chan_info, %1, %2 FROM fix_change"
                                            " WHERE fix_state = 1 AND %3"
                                            " AND chan_date >= ? AND chan_date <= ? GROUP BY 1, 2")
                                 .arg(SumMoneySql(QStringLiteral("value_m")), SumMoneySql(QStringLiteral("dec_m")),
                                      ChangeKindSql(QStringLiteral("add_flag"), ChangeKind::Transfer)),
                             range, [&](const RowReader& r) {
                                 // A transfer of 800 with depreciation 300 gives the receiver a
                                 // value debit of 800 and a depreciation credit of 300, and the
                                 // giver the opposite. Taken over both departments, the closing
                                 // balances do not change.
                                 const Money value = MoneyAt(r, 2), depr = MoneyAt(r, 3);
                                 Six& in = byDept[FoldKey(r.text(0))];
                                 in[1] += value;
                                 in[5] += depr;
                                 // The receiving side must be finished before this look-up:
                                 // inserting into a QHash can move its entries, after which the
                                 // reference "in" would dangle.
                                 Six& out = byDept[FoldKey(r.text(1))];
                                 out[2] += value;
                                 out[4] += depr;
                             });
    }
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id"), {},
                         [&](const RowReader& r) {
                             // value() returns default figures for a department without movements
                             // or balances and, unlike operator[], does not insert an entry.
                             const Six s = byDept.value(FoldKey(r.text(0)));
                             if (!AnyNonZero(s))
                                 return;
                             rows.push_back(SummaryRow(r.text(1), s));
                             AddInto(totals, s);
                         });
    return rows;
}

// Adds monthly balances and change rows under their class codes, then reads one prefix per listed
// class, so "0102" counts under "01". The movements come from fix_change for open and closed
// months alike, chosen by copyyear and copy_month and not by date. The totals add up the listed
// classes, so they are right as long as no listed code begins another.
std::vector<QStringList> SummaryByClass(const SummaryChoice& c, Six& totals)
{
    std::vector<QStringList> rows;
    const std::vector<ClassItem> classes = ClassList(c.level, c.deepest);
    PrefixSums<6> sums;
    DataConn->ForEachRow(QStringLiteral("SELECT fix_code, %1, %2 FROM fix_month"
                                        " WHERE copyyear = ? AND copy_month = ? GROUP BY fix_code")
                             .arg(SumMoneySql(QStringLiteral("fix_value")), SumMoneySql(QStringLiteral("dec_total"))),
                         {c.year, c.month},
                         [&](const RowReader& r) { sums.add(r.text(0), {MoneyAt(r, 1), {}, {}, MoneyAt(r, 2), {}, {}}); });
    // The month's change rows by the card's present class; the depreciation an addition
    // carries in counts whatever the row's state.
    ForEachMovement(QStringLiteral("b.code"),
                    QStringLiteral("FROM fix_change a JOIN fix_card b ON a.card = b.card"
                                   " WHERE a.copyyear = ? AND a.copy_month = ?"),
                    {c.year, c.month}, true, [&](const QString& code, const Four& m) {
                        // Carries movements with zero openings, since the openings were added from
                        // fix_month above.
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
QString OpeningValueSql() { return SumMoneySql(QStringLiteral("ifnull(f.b, c.value)")); }
// Begins at FROM and defines the aliases c and f that OpeningValueSql needs, so the two go
// together. A card worth 1000 now, whose first change since the start date was from 800, opens at
// 800; sno decides between changes of one day. The ifnull around b_chan_info marks a change with
// no recorded old value as a change all the same: just a card with no change falls back to
// c.value. Cards taken out on or after the start date still count.
const QString kInBooksAtStart =
    QStringLiteral(" FROM fix_card c LEFT JOIN (SELECT card, b FROM (SELECT e.card, ifnull(e.b_chan_info, '') AS b,"
                   " row_number() OVER (PARTITION BY e.card ORDER BY e.chan_date, e.sno) AS n FROM fix_change e"
                   " WHERE %1 AND %2 AND e.chan_date >= ?1)"
                   " WHERE n = 1) f ON f.card = c.card"
                   " WHERE c.add_date < ?1 AND (ifnull(c.dec_date, '') = '' OR c.dec_date >= ?1)")
        .arg(ChangeKindSql(QStringLiteral("e.add_flag"), MovementKinds),
             ChangeKindSql(QStringLiteral("e.add_flag"), ChangeKind::ValueChange));

// Works the openings out from the cards as of the start date instead of reading fix_month, then
// adds the period's movements under the card's present use.
std::vector<QStringList> SummaryByUse(const QString& year, const QString& month, Six& totals)
{
    std::vector<QStringList> rows;
    const MonthDates dates = DatesOf(year, month);
    if (!dates.found())
        return rows;
    QHash<QString, Six> byUse;
    // Opening depreciation is the card's present total less what was booked from the start date
    // on: dec 500 plus dec0 100, with 50 booked since, gives 550. The ifnull is needed because a
    // sum over no rows is NULL, which would drop the card's whole figure from the outer sum.
    DataConn->ForEachRow(
        QStringLiteral("SELECT c.used_type, %1, sum(%3 + %4 - ifnull((SELECT %5"
                       " FROM fix_change g WHERE g.card = c.card AND %6 AND g.chan_date >= ?1), 0))"
                       "%2 GROUP BY c.used_type")
            .arg(OpeningValueSql(), kInBooksAtStart, MoneyUnitsSql(QStringLiteral("c.dec")),
                 MoneyUnitsSql(QStringLiteral("c.dec0")), SumMoneySql(QStringLiteral("g.a_chan_info")),
                 ChangeKindSql(QStringLiteral("g.add_flag"), ChangeKind::Depreciation)),
        {dates.start}, [&](const RowReader& r) {
            Six& s = byUse[FoldKey(r.text(0))];
            s[0] += MoneyAt(r, 1);
            s[3] += MoneyAt(r, 2);
        });
    ForEachMovement(QStringLiteral("b.used_type"),
                    QStringLiteral("FROM fix_change a JOIN fix_card b ON a.card = b.card"
                                   " WHERE %1 AND a.chan_date >= ? AND a.chan_date <= ?")
                        .arg(BookMoves),
                    {dates.start, dates.end}, false,
                    [&](const QString& use, const Four& m) { AddMovement(byUse[FoldKey(use)], m); });
    DataConn->ForEachRow(QStringLiteral("SELECT used_type FROM fix_used ORDER BY code"), {}, [&](const RowReader& r) {
        const Six s = byUse.value(FoldKey(r.text(0)));
        // Added before the test below, so a use whose row is hidden still counts in the totals. A
        // use with nothing but an opening value of -5 has no figure above zero and is such a case.
        AddInto(totals, s);
        // A figure shown as more than 0.00.
        const auto figures = SummaryFigures(s);
        if (std::any_of(figures.begin(), figures.end(), [](Money x) { return x.round2() > Money(); }))
            rows.push_back(SummaryRow(r.text(0), s));
    });
    return rows;
}

// ---- analysis ----

QStringList AnalysisRow(const QString& group, const QString& name, Money amount, std::optional<double> inGroup,
                        std::optional<double> inTotal)
{
    // A share that is absent and one that is zero both come out as an empty cell, as GroupedAmount
    // returns no text for zero.
    return {group, name, GroupedAmount(amount), inGroup ? GroupedAmount(*inGroup) : QString(),
            inTotal ? GroupedAmount(*inTotal) : QString()};
}

// A share in percent; only the amounts need be exact.
double Share(Money part, Money whole) { return whole.isZero() ? 0 : 100 * part.toDouble() / whole.toDouble(); }

// One group's class rows and subtotal; the group's name on the first row, or on every row.
template <typename ValueOf>
void AddAnalysisGroup(std::vector<QStringList>& rows, const QString& group, bool nameEveryRow,
                      const std::vector<ClassItem>& classes, Money S, Money T, const ValueOf& valueOf,
                      bool positiveOnly)
{
    bool first = true;
    for (size_t i = 0; i < classes.size(); ++i) {
        // An absent amount means that the class does not belong to the group and gets no row. A
        // present zero does get one, unless positiveOnly is set.
        const std::optional<Money> V = valueOf(i);
        if (!V || (positiveOnly && *V <= Money()))
            continue;
        rows.push_back(
            AnalysisRow(first || nameEveryRow ? group : QString(), classes[i].name, *V, Share(*V, S), Share(*V, T)));
        // Cleared once a row has been put out, so that classes skipped at the start do not use up
        // the group's name.
        first = false;
    }
    // S is the group's own amount, not the sum of the rows above. It also covers amounts under
    // codes that no listed class begins, and it is printed even when no class row was.
    rows.push_back(AnalysisRow(QString(), QStringLiteral("小计"), S, std::nullopt, Share(S, T)));
}

// The groups are the first-level classes, and the rows under them are the listed classes related
// to them by prefix. All amounts come from one PrefixSums filled from fix_month.
std::vector<QStringList> AnalysisByClass(const AnalysisChoice& c, const std::vector<ClassItem>& classes)
{
    std::vector<QStringList> rows;
    PrefixSums<1> sums;
    DataConn->ForEachRow(QStringLiteral("SELECT fix_code, %1 FROM fix_month"
                                        " WHERE copyyear = ? AND copy_month = ? GROUP BY fix_code")
                             .arg(SumMoneySql(QStringLiteral("fix_value"))),
                         {c.year, c.month}, [&](const RowReader& r) { sums.add(r.text(0), {MoneyAt(r, 1)}); });
    // Rounded before the test, so a grand total that would print as 0.00 leaves the table empty.
    const Money T = sums.sum(QString())[0].round2();
    if (T.isZero())
        return rows;
    const int L1 = LevelLength(1);
    DataConn->ForEachRow(
        QStringLiteral("SELECT code, name FROM fix_code WHERE length(code) = ? ORDER BY code"), {L1},
        [&](const RowReader& r) {
            const QString c1 = r.text(0);
            const Money S = sums.sum(c1)[0].round2();
            if (S.isZero())
                return;
            // A row of fix_month falls under both codes when one begins the other.
            AddAnalysisGroup(rows, r.text(1), false, classes, S, T, [&](size_t i) -> std::optional<Money> {
                const QString& code = classes[i].code;
                // The longer code is the part the two have in common. In group "01", the listed
                // class "0102" reads the sum of "0102", a listed "0" reads that of "01", and "02"
                // is left out.
                const QString longer = KeyStartsWith(code, c1) ? code : KeyStartsWith(c1, code) ? c1 : QString();
                if (longer.isEmpty())
                    return std::nullopt;
                // under() and not sum(): a class without rows in fix_month is to be left out, not
                // shown at zero.
                const auto v = sums.under(longer);
                return v ? std::optional<Money>((*v)[0]) : std::nullopt;
            }, false);
        });
    rows.push_back(AnalysisRow(QString(), QStringLiteral("总计"), T, std::nullopt, std::nullopt));
    return rows;
}

// Amounts summed per group (a department, a use state) and per listed class, both keyed by
// their fold. A row's class code is matched once to the listed classes that begin it,
// however many rows carry it.
class GroupClassSums {
public:
    // By class index: a table has a few groups, each read for every listed class.
    struct Group {
        // Takes in every row of the group, including those whose code no listed class covers, so
        // it can exceed the sum of the class amounts.
        Money total;
        // Indexed like the class list given to the constructor. An entry stays empty until a row
        // falls under that class.
        std::vector<std::optional<Money>> byClass;
        // The index must be below the number of classes. The vector has its size by then, because
        // add() is what creates a group and it sizes the vector at once.
        std::optional<Money> value(size_t classIndex) const { return byClass[classIndex]; }
    };

    // Keeps folded codes and indexes but not the list itself, so callers must read the results
    // with the same list in the same order.
    explicit GroupClassSums(const std::vector<ClassItem>& classes) : lengths_(CodeLengths(classes)), classes_(classes.size())
    {
        for (size_t i = 0; i < classes.size(); ++i)
            classAt_.insert(FoldKey(classes[i].code), i);
    }
    // A row of the group, the class code and the amount in ten-thousandths, read by their
    // bytes: the rows of one group come together, and a code is matched once.
    void add(const RowReader& r)
    {
        const std::string& code = codeKey_.of(r, 1);
        auto covering = covering_.find(code);
        // A code seen for the first time is matched and remembered, even when nothing covers it:
        // the empty list saves repeating the search.
        if (covering == covering_.end()) {
            const QString folded = QString::fromUtf8(code.data(), qsizetype(code.size()));
            std::vector<size_t> found;
            // One look-up per distinct length finds the classes that begin the code. With "01" and
            // "0102" listed, code "010203" finds both, while "01" finds just the first, as it is
            // too short for the other.
            for (const qsizetype n : lengths_) {
                const auto at = n <= folded.size() ? classAt_.constFind(folded.left(n)) : classAt_.cend();
                if (at != classAt_.cend())
                    found.push_back(*at);
            }
            covering = covering_.emplace(code, std::move(found)).first;
        }
        const std::string& group = groupKey_.of(r, 0);
        // The test for null is needed because lastGroup_ starts out empty: a first row with an
        // empty group key would otherwise match it and use a null pointer.
        if (!last_ || group != lastGroup_) {
            last_ = &groups_[group];
            lastGroup_ = group;
        }
        Group& g = *last_;
        if (g.byClass.empty())
            g.byClass.resize(classes_);
        const Money amount = MoneyAt(r, 2);
        g.total += amount;
        total_ += amount;
        // The amount goes to each covering class, so nested classes both receive it, while the
        // group's total and the grand total have taken it once.
        for (const size_t i : covering->second)
            g.byClass[i] = g.byClass[i].value_or(Money()) + amount;
    }
    Money total() const { return total_; }
    // Returns null for a key that no row carried. add() stores keys folded by FoldedKey and this
    // looks them up by FoldKey, so the two must fold alike or existing groups would be missed.
    const Group* group(const QString& key) const
    {
        const auto it = groups_.find(FoldKey(key).toStdString());
        return it == groups_.cend() ? nullptr : &it->second;
    }

private:
    QList<qsizetype> lengths_;
    // The number of listed classes, to which a new group's byClass is sized.
    size_t classes_;
    // Folded class code to index in the list; when two codes fold alike, the later one replaces
    // the earlier.
    QHash<QString, size_t> classAt_;
    // Row code to the indexes of the classes that begin it.
    std::unordered_map<std::string, std::vector<size_t>> covering_;
    // Node-based: the last group found stays where it is as others come.
    std::unordered_map<std::string, Group> groups_;
    FoldedKey codeKey_, groupKey_;
    // Points into groups_, so a copy of this object would still point into the map of the
    // original.
    Group* last_ = nullptr;
    std::string lastGroup_;
    // Grand total over all added rows, whether or not a listed class covers them.
    Money total_;
};

// Reads the month once into GroupClassSums, then prints a group per department in dept_info order.
// The grand total also includes rows whose department is missing from dept_info, so the subtotals
// can add up to less than it.
std::vector<QStringList> AnalysisByDept(const AnalysisChoice& c, const std::vector<ClassItem>& classes)
{
    std::vector<QStringList> rows;
    GroupClassSums sums(classes);
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, fix_code, %1 FROM fix_month"
                                        " WHERE copyyear = ? AND copy_month = ?")
                             .arg(MoneyUnitsSql(QStringLiteral("fix_value"))),
                         {c.year, c.month},
                         [&](const RowReader& r) { sums.add(r); });
    const Money T = sums.total();
    if (T.isZero())
        return rows;
    DataConn->ForEachRow(QStringLiteral("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id"), {},
                         [&](const RowReader& r) {
                             const GroupClassSums::Group* d = sums.group(r.text(0));
                             // A department whose amounts cancel out to zero gets no group, not
                             // even a subtotal.
                             if (!d || d->total.isZero())
                                 return;
                             AddAnalysisGroup(rows, r.text(1), false, classes, d->total, T,
                                              [&](size_t i) { return d->value(i); }, false);
                         });
    rows.push_back(AnalysisRow(QString(), QStringLiteral("总计"), T, std::nullopt, std::nullopt));
    return rows;
}

// Uses the value at the start of the period, worked out from the cards, and not fix_month. That is
// why the start date alone is required here.
std::vector<QStringList> AnalysisByUse(const AnalysisChoice& c, const std::vector<ClassItem>& classes)
{
    std::vector<QStringList> rows;
    const MonthDates dates = DatesOf(c.year, c.month);
    if (dates.start.isEmpty())
        return rows;
    GroupClassSums sums(classes);
    // add() reads by position, so the columns must stay in the order group, class code, amount.
    DataConn->ForEachRow(QStringLiteral("SELECT c.used_type, c.code, %1%2 GROUP BY c.used_type, c.code")
                             .arg(OpeningValueSql(), kInBooksAtStart),
                         {dates.start}, [&](const RowReader& r) { sums.add(r); });
    const Money T = sums.total();
    if (T.isZero())
        return rows;
    DataConn->ForEachRow(QStringLiteral("SELECT used_type FROM fix_used ORDER BY code"), {}, [&](const RowReader& r) {
        const QString u = r.text(0);
        const GroupClassSums::Group* g = sums.group(u);
        if (!g || g->total.isZero())
            return;
        // A missing amount is turned into zero, and positiveOnly then drops it along with the zero
        // and negative ones. The use is repeated on each class row.
        AddAnalysisGroup(rows, u, true, classes, g->total, T,
                         [&](size_t i) { return std::optional<Money>(g->value(i).value_or(Money())); }, true);
    });
    rows.push_back(AnalysisRow(QString(), QStringLiteral("总计"), T, std::nullopt, std::nullopt));
    return rows;
}

// ---- total movement ----

struct TypeAmount {
    QString name;
    Money amount;
};

// The side's rows below its heading: the types, the value change, the total, then blanks.
QStringList SideCells(const std::vector<TypeAmount>& types, const QString& change, Money changeAmount, int i)
{
    const int n = int(types.size());
    if (i <= n)
        return {QStringLiteral("    %1.%2").arg(i).arg(types[size_t(i - 1)].name), MoneyText(types[size_t(i - 1)].amount)};
    if (i == n + 1)
        return {QStringLiteral("    %1.%2").arg(i).arg(change), MoneyText(changeAmount)};
    if (i == n + 2) {
        Money total = changeAmount;
        for (const TypeAmount& t : types) total += t.amount;
        return {QStringLiteral("       合    计"), MoneyText(total)};
    }
    return {QString(), QStringLiteral("0")};
}

}  // namespace

// Just an exact zero becomes an empty cell; a tiny amount is still formatted.
QString GroupedAmount(double x) { return x == 0 ? QString() : GroupedDecimalText(x, 2); }

QString GroupedAmount(Money x) { return x.isZero() ? QString() : GroupedMoneyText(x); }

// The tests run one after another and a later match replaces an earlier one, so a caption with
// both the department and the class word gets the class title. A caption with none of the three
// words gives an empty name.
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

// The level and the deepest option matter for the class view alone. The last row is the total row
// whatever the builder found.
std::vector<QStringList> LoadSummaryTable(const SummaryChoice& choice)
{
    Six totals{};
    std::vector<QStringList> rows = choice.view == 0   ? SummaryByDept(choice.year, choice.month, totals)
                                    : choice.view == 1 ? SummaryByUse(choice.year, choice.month, totals)
                                                       : SummaryByClass(choice, totals);
    // Keeps at least one body row above the total, here with an empty name and zero amounts.
    if (rows.empty())
        rows.push_back(SummaryRow(QString(), Six{}));
    rows.push_back(SummaryRow(kTotal, totals));
    return rows;
}

std::vector<QStringList> LoadAnalysisTable(const AnalysisChoice& choice)
{
    // The deepest option is honoured for the department view alone; the other views use the chosen
    // level.
    const std::vector<ClassItem> classes = ClassList(choice.level, choice.view == 1 && choice.deepest);
    if (classes.empty())
        return {};
    // The view numbers differ from those of LoadSummaryTable: here 0 is class and 1 department,
    // there 0 is department and 1 use.
    switch (choice.view) {
    case 0: return AnalysisByClass(choice, classes);
    case 1: return AnalysisByDept(choice, classes);
    default: return AnalysisByUse(choice, classes);
    }
}

// Takes the opening balances from fix_month and the month's posted movements from fix_change,
// spreads these over the configured kinds of addition and decrease, and sets the two sides next to
// each other. A month after the open one, or a database without such kinds, gives no rows.
std::vector<QStringList> LoadChangeStatement(const QString& year, const QString& month)
{
    std::vector<QStringList> rows;
    // Compares joined text, which follows the calendar as long as months have two digits: "202405"
    // comes after "202404".
    if (year + month > CurYear + CurMonth)
        return rows;
    const bool open = year + month == CurYear + CurMonth;
    std::vector<TypeAmount> adds, decs;
    // The rowid order decides the order and numbering of the kinds in the printed statement.
    DataConn->ForEachRow(QStringLiteral("SELECT chan_type, add_flag FROM fix_chan_type"
                                        " WHERE add_flag = 'a' OR add_flag = 'd' ORDER BY rowid"),
                         {}, [&](const RowReader& r) {
                             (SameKey(r.text(1), u"a") ? adds : decs).push_back({r.text(0), Money()});
                         });
    if (adds.empty() && decs.empty())
        return rows;

    Money opening, openingDepr, depr, increases, decreases;
    DataConn->ForEachRow(QStringLiteral("SELECT %1, %2, %3 FROM fix_month WHERE copyyear = ? AND copy_month = ?")
                             .arg(SumMoneySql(QStringLiteral("fix_value")), SumMoneySql(QStringLiteral("dec_total")),
                                  SumMoneySql(QStringLiteral("dec_plan"))),
                         {year, month}, [&](const RowReader& r) {
                             opening = MoneyAt(r, 0);
                             openingDepr = MoneyAt(r, 1);
                             // A closed month's depreciation is the stored plan figure. For the
                             // open month it is summed from the depreciation rows below, under the
                             // opposite test, so it is counted once.
                             if (!open)
                                 depr = MoneyAt(r, 2);
                         });
    // Returns a pointer into the vector, which holds because neither list grows after this point.
    auto find = [](std::vector<TypeAmount>& types, const QString& name) -> TypeAmount* {
        for (TypeAmount& t : types)
            if (SameKey(t.name, name))
                return &t;
        return nullptr;
    };
    // The month's rows summed by flag and kind as they come, one pass: a GROUP BY would sort
    // them all first. A kind is its stored spelling, as SQL groups it.
    struct Sums {
        Money amount, decTotal;
    };
    // The flag takes exactly one byte, so the key needs no separator and is split again at
    // position 1.
    std::unordered_map<std::string, Sums> byKind;   // the folded flag, then the kind
    std::string key;
    QByteArray spare;
    DataConn->ForEachRow(QStringLiteral("SELECT add_flag, chan_type, %1, %2 FROM fix_change"
                                        " WHERE copyyear = ? AND copy_month = ? AND fix_state = 1")
                             .arg(MoneyUnitsSql(QStringLiteral("a_chan_info")),
                                  MoneyUnitsSql(QStringLiteral("dec_total"))),
                         {year, month}, [&](const RowReader& r) {
                             const char flag = FlagAt(r, 0);
                             if (flag == '\0')
                                 return;
                             const QByteArrayView type = detail_ledger::Utf8Of(r, 1, spare);
                             key.assign(1, flag).append(type.data(), size_t(type.size()));
                             Sums& sums = byKind[key];
                             sums.amount += MoneyAt(r, 2);
                             sums.decTotal += MoneyAt(r, 3);
                         });
    for (const auto& [flagType, sums] : byKind) {
        const char flag = flagType.front();
        const QString type = QString::fromUtf8(flagType.data() + 1, qsizetype(flagType.size()) - 1);
        const bool add = flag == ChangeFlag(ChangeKind::Addition);
        if (add || flag == ChangeFlag(ChangeKind::Decrease)) {
            // Rows of a kind that is missing from the configured list are left out of both the
            // amounts and the depreciation.
            if (TypeAmount* t = find(add ? adds : decs, type)) {
                t->amount += sums.amount;
                // An addition brings its depreciation in and a decrease takes its own away: 300 in
                // and 100 out change the month's depreciation by 200.
                depr += add ? sums.decTotal : -sums.decTotal;
            }
        } else if (flag == ChangeFlag(ChangeKind::ValueChange)) {
            (type == kIncrease ? increases : decreases) += sums.amount;
        } else if (flag == ChangeFlag(ChangeKind::Depreciation) && open) {
            depr += sums.amount;
        }
    }

    // Value changes are in neither list of kinds, so the totals start from them.
    Money totalAdd = increases, totalDec = decreases;
    for (const TypeAmount& t : adds) totalAdd += t.amount;
    for (const TypeAmount& t : decs) totalDec += t.amount;
    // Opening 1000, additions 300, increases 50 and decreases 200 close at 1150; the net value
    // printed last is this less the accumulated depreciation.
    const Money closing = opening + totalAdd - totalDec, accumulated = openingDepr + depr;

    rows.push_back({QStringLiteral("一. 固定资产期初数"), MoneyText(opening), QString(), QStringLiteral("0")});
    rows.push_back({QStringLiteral("二. 固定资产原值增加"), QStringLiteral("0"), QStringLiteral("三. 固定资产原值减少"),
                    QStringLiteral("0")});
    // The two extra lines are for the value change and the total. With four kinds of addition and
    // two of decrease there are six lines, the last two blank on the right.
    const int lines = int(std::max(adds.size(), decs.size())) + 2;
    for (int i = 1; i <= lines; ++i)
        rows.push_back(SideCells(adds, QStringLiteral("原值调增"), increases, i)
                       + SideCells(decs, QStringLiteral("原值调减"), decreases, i));
    rows.push_back({QStringLiteral("四. 固定资产期末原值"), MoneyText(closing), QString(), QStringLiteral("0")});
    rows.push_back({QStringLiteral("五. 本期累计期初折旧额"), MoneyText(openingDepr), QStringLiteral("六. 本期累计折旧合计"),
                    MoneyText(depr)});
    rows.push_back({QStringLiteral("七. 固定资产累计折旧总额"), MoneyText(accumulated), QStringLiteral("八. 固定资产期末净值"),
                    MoneyText(closing - accumulated)});
    return rows;
}

// Lists the cards in use at the end of the period, either those past their service life (yuL true)
// or the others. ym is a four-digit year, a separator and a two-digit month, and is cut by
// position. When the period has no dates, the result is the total row alone, at zero, and
// periodFound tells the caller so.
std::vector<QStringList> LoadAgeRows(bool yuL, const QString& ym, bool* periodFound)
{
    std::vector<QStringList> rows;
    const QString current = CurYear + QLatin1Char('.') + CurMonth;
    // For a period after the current one, the age and the dates are taken at the current month.
    // The query's limit on booked depreciation still uses ym itself.
    const QString refYear = ym > current ? CurYear : ym.left(4);
    const QString refMonth = ym > current ? CurMonth : ym.right(2);
    const MonthDates dates = DatesOf(refYear, refMonth);
    if (periodFound)
        *periodFound = dates.found();
    std::array<Money, 3> totals{};    // value, depreciation and net value
    std::array<double, 3> workTotals{};
    if (dates.found()) {
        const int ry = refYear.toInt(), rm = refMonth.toInt();
        // Year, then month: the order of the joined period text, as years have four
        // digits, and the depreciation rows are summed from their covering index.
        DataConn->ForEachRow(
            QStringLiteral(
                "SELECT c.card, c.e_name, c.E_Type, d.dept_name, c.add_date, c.year_total, %1,"
                " %2 + ifnull(g.sumdec, 0), ifnull(c.dec_method, '') = '工作量法', c.work_total,"
                " ifnull(c.b_reg_work, 0) + ifnull(c.work_sum, 0)"
                " FROM fix_card c JOIN dept_info d ON d.dept_id = c.dept_id"
                " LEFT JOIN (SELECT card, %3 AS sumdec FROM fix_change"
                "  WHERE %4 AND (copyyear < ?2 OR copyyear = ?2 AND copy_month <= ?3)"
                "  GROUP BY card) g ON g.card = c.card"
                " WHERE (ifnull(c.dec_date, '') = '' OR c.dec_date >= ?1) AND c.add_date < ?1 ORDER BY c.card")
                .arg(MoneyUnitsSql(QStringLiteral("ifnull(c.value, c.Value0)")), MoneyUnitsSql(QStringLiteral("c.dec0")),
                     SumMoneySql(QStringLiteral("a_chan_info")),
                     ChangeKindSql(QStringLiteral("add_flag"), ChangeKind::Depreciation)),
            {dates.end, ym.left(4), ym.mid(5)}, [&](const RowReader& r) {
                const bool workload = r.real(8) != 0;
                // The cut to ten characters removes a time part, which Qt::ISODate would not
                // accept for a date.
                const QDate added = QDate::fromString(r.text(4).left(10), Qt::ISODate);
                // The life is held in months: 66 prints as 5 years and 6 months.
                const int life = int(r.real(5));
                const double total = r.real(9), used = r.real(10);
                // Months are compared without days, and a card in its last month is not yet over.
                // Added in 2019.05 with a life of 60, it stands at 60 in 2024.05 and is over in
                // 2024.06. A card depreciated by workload is over as soon as the work done equals
                // its total.
                bool over;
                if (workload)
                    over = used >= total;
                else
                    over = (ry - added.year()) * 12 + rm - added.month() > life;
                if (over != yuL)
                    return;
                const Money value = MoneyAt(r, 6), depr = MoneyAt(r, 7);
                const std::array<Money, 3> f{value, depr, value - depr};
                // Cards not depreciated by workload put zeros here, so the work totals cover the
                // workload cards alone.
                const std::array<double, 3> w{workload ? total : 0, workload ? used : 0, workload ? total - used : 0};
                QStringList row{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4).left(10),
                                workload ? QString() : QStringLiteral("%1年%2月").arg(life / 12).arg(life % 12)};
                for (size_t i = 0; i < f.size(); ++i) {
                    row << FormatAmount(f[i]);
                    totals[i] += f[i];
                }
                for (size_t i = 0; i < w.size(); ++i) {
                    row << FormatAmount(w[i]);
                    workTotals[i] += w[i];
                }
                rows.push_back(row);
            });
    }
    // Five empty cells after the caption match the six text columns of a card row, so the totals
    // stand under their figures.
    QStringList last{kTotal, QString(), QString(), QString(), QString(), QString()};
    for (const Money t : totals) last << FormatAmount(t);
    for (const double t : workTotals) last << FormatAmount(t);
    rows.push_back(last);
    return rows;
}

}  // namespace zcgl
