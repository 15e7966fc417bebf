/*
 * Closes the current fixed-asset period and takes a closing back. Closing adds the period's change
 * rows to the month's balance rows by department and class, carries the end balances into the next
 * month and moves the current period on. Reopening first plans which month it may take back, asks
 * the user, then plans again inside the write before undoing later runs, movements and flags. Both
 * do their file changes in the callback given to WriteBooks, and the session's CurYear and
 * CurMonth follow only after it reports success, so the session and the file do not drift apart.
 */
#include "periodic/MonthEnd.h"

#include <QApplication>
#include <QDate>
#include <QHash>
#include <array>
#include <functional>

#include "common/BooksWrite.h"
#include "common/ChangeKinds.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "common/Periods.h"
#include "periodic/BatchCache.h"
#include "periodic/DeprRun.h"
#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString MonthEndCalendar = QStringLiteral("本月底");

int monthValue(const QString& month) { return int(Val(month)); }

// Null counts as set, and so does the empty value that fixCopysValue gives when the table has no
// row; only a stored value that reads as 0 is unset.
bool flagSet(const QVariant& v) { return v.isNull() || Val(v.toString()) != 0; }

void waitPointer()
{
    // Without an application object there is no cursor to change. The pointer set here is put back
    // by outcomeOf, or by showError before its message.
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

QVariant fixCopysValue(const QString& column)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_copys"));
    // An empty table gives an empty QVariant, which callers must tell apart from a stored 0.
    return rs.Eof() ? QVariant() : rs.value(column);
}

// Movements of the period's change rows, by trimmed department and class: one row each,
// the amounts as whole ten-thousandths so they add up exactly.
QString movementsSql()
{
    // `units`: an expression of whole ten-thousandths.
    const auto sum = [](ChangeKind kind, const QString& also, const QString& units, const char* as) {
        // Each piece ends in a comma and a space so that the pieces can be strung together; the
        // last one has these two characters chopped off.
        return QStringLiteral(" ifnull(sum(case when %1%2 then %3 end), 0) as %4, ")
            .arg(ChangeKindSql("a.add_flag", kind), also, units, QLatin1String(as));
    };
    const auto units = [](const char* amount) { return MoneyUnitsSql(QLatin1String(amount)); };
    const QString raised = QStringLiteral(" and a.chan_type = '原值调增'");
    // The order of the sums is fixed by their use: columns 2 to 8 go into the first seven entries
    // of MovementColumns. A value change of any type other than the raising one, an empty type
    // included, counts as a reduction. A decrease takes out the card's depreciation as the sum of
    // dec and dec0.
    return QStringLiteral("select ifnull(trim(a.a_e_place), '') collate nocase as dept, "
                          "ifnull(trim(b.code), '') collate nocase as code, ")
           + sum(ChangeKind::Addition, {}, units("a.a_chan_info"), "fa") + sum(ChangeKind::Addition, {}, units("b.dec0"), "da")
           + sum(ChangeKind::Decrease, {}, units("a.a_chan_info"), "fd")
           + sum(ChangeKind::Decrease, {}, units("b.dec") + QStringLiteral(" + ") + units("b.dec0"), "dd")
           + sum(ChangeKind::ValueChange, raised, units("a.a_chan_info"), "va")
           + sum(ChangeKind::ValueChange, QStringLiteral(" and ifnull(a.chan_type, '') <> '原值调增'"),
                 units("a.a_chan_info"), "vd")
           + sum(ChangeKind::Depreciation, {}, units("a.a_chan_info"), "dp").chopped(2)
           + QStringLiteral(" from fix_change a join fix_card b on a.card = b.card where ")
           + ChangeKindSql("a.add_flag", {ChangeKind::Addition, ChangeKind::Decrease, ChangeKind::ValueChange,
                                          ChangeKind::Depreciation})
           + QStringLiteral(" and a.chan_date >= ? and a.chan_date <= ? group by 1, 2");
}

// Department transfers of the period by receiving and giving department and class.
QString transfersSql()
{
    // In a transfer row a_chan_info holds the receiving department and not an amount, so the
    // figures come from value_m and dec_m.
    return QStringLiteral("select ifnull(trim(a.a_chan_info), '') collate nocase as a_chan, "
                          " ifnull(trim(a.b_chan_info), '') collate nocase as b_chan, "
                          "ifnull(trim(b.code), '') collate nocase as code, ifnull(%1, 0) as val_m, "
                          "ifnull(%2, 0) as sum_dec_m from fix_change a join fix_card b on a.card = b.card "
                          "where a.chan_type = '部门转移' and %3 and a.chan_date >= ? and a.chan_date <= ? "
                          "group by 1, 2, 3")
        .arg(SumMoneySql(QStringLiteral("a.value_m")), SumMoneySql(QStringLiteral("a.dec_m")),
             ChangeKindSql("a.add_flag", ChangeKind::Transfer));
}

double closedBalance(Money amount, const QString& dept, const QString& code)
{
    // Movement columns and opening balances both pass through here, so the two are turned into
    // stored figures in the same way and with the same wording.
    return StoredDeptClassBalance(amount, dept, code, QStringLiteral("结帐后"), QStringLiteral("本月没有结帐"));
}

// The amount columns of a balance row, in the order the roll forward reads them.
const QStringList BalanceColumns{"fix_value",   "fix_add",     "fix_dec",      "fix_value_add", "fix_value_dec",
                                 "fix_dept_in", "fix_dept_out", "dec_total",   "dec_plan",      "dec_add",
                                 "dec_dec",     "dec_dept_in", "dec_dept_out"};

// The movement columns of a balance row, in the order the month's sums fill them.
const QStringList MovementColumns{"fix_add",     "dec_add",     "fix_dec",      "dec_dec",
                                  "fix_value_add", "fix_value_dec", "dec_plan", "fix_dept_in",
                                  "dec_dept_in", "fix_dept_out", "dec_dept_out"};

// Raises the movement columns of the month's balance rows, made first when missing: each
// row's sums are added up as ten-thousandths and stored once.
class MovementBook {
public:
    // `first` is the index in MovementColumns where the amounts begin: 7 with two amounts fills
    // fix_dept_in and dec_dept_in. The start plus the number of amounts must not pass 11, the size
    // of the sums.
    void add(const QString& dept, const QString& code, int first, std::initializer_list<Money> amounts)
    {
        // Spellings that fold alike share one row. The separator keeps the two parts apart, since
        // department 1 with class 23 would otherwise give the same key as department 12 with class
        // 3.
        const QString key = FoldKey(dept) + u'\x1f' + FoldKey(code);
        auto it = rows_.find(key);
        if (it == rows_.end()) {
            // The first spelling met is the one later used to find or make the balance row.
            it = rows_.insert(key, {dept, code, {}});
            order_ << key;
        }
        for (Money m : amounts)
            it->sums[size_t(first++)] += m;
    }
    void store(const QString& year, const QString& month)
    {
        // Both lists are built from the same columns in one pass, so value i that is read is also
        // value i that is written.
        QStringList reads, sets;
        for (const QString& c : MovementColumns) {
            reads << MoneyUnitsSql(c);
            sets << c + QStringLiteral(" = ?");
        }
        const QString where = QStringLiteral(" where CopyYear = ? and copy_month = ? and dept_id = ? and fix_code = ?");
        PreparedStatement update = DataConn->Prepare(QStringLiteral("update fix_month set ") + sets.join(u',') + where);
        const QString read = QStringLiteral("select ") + reads.join(u',') + QStringLiteral(" from fix_month") + where;
        for (const QString& key : order_) {
            const Row& row = rows_[key];
            // The update below would change nothing for a department and class without a balance
            // row, so the row is made first.
            AddMonthRecord(year, month, row.dept, row.code);
            const Params keys{year, month, row.dept, row.code};
            std::array<Money, 11> stored{};
            DataConn->ForEachRow(read, keys, [&](const RowReader& r) {
                for (int i = 0; i < int(stored.size()); ++i)
                    stored[size_t(i)] = MoneyAt(r, i);
            });
            Params values;
            // The sums go on top of what the row already holds. Booking the same month twice would
            // therefore double it, which is why a reopening sets these columns to 0.
            for (size_t i = 0; i < stored.size(); ++i)
                values << closedBalance(stored[i] + row.sums[i], row.dept, row.code);
            // The eleven amounts must come first and the four key values last, in the order of the
            // statement's placeholders.
            update.execute(values << keys);
        }
    }

private:
    struct Row {
        QString dept, code;
        std::array<Money, 11> sums;
    };
    QHash<QString, Row> rows_;
    // The hash has no fixed order, so the keys are also kept in the order they were first met and
    // the rows are stored in that order.
    QStringList order_;
};

const QString UnreadableText =
    QStringLiteral("%1的%2存的“%3”超出金额能表示的范围，本月没有结帐。请改正该金额后再结帐。");

// The first amount of the month the closing reads that the money type cannot hold: of the
// period's movements, named by card, or of the month's balances, by department and class;
// with the column. Nothing when each reads, so the fault lies elsewhere (a sum).
std::optional<WriteRefusal> unreadableAmount(const QString& first, const QString& last, const QString& year,
                                             const QString& month)
{
    std::optional<WriteRefusal> refusal;
    // Each row's `owner`, then the columns named in `columns`.
    const auto scan = [&refusal](const QString& sql, const Params& params, const QStringList& columns,
                                 const std::function<QString(const RowReader&)>& owner) {
        DataConn->ForEachRow(sql, params, [&](const RowReader& r) {
            // Columns 0 and 1 name the row's owner and the amounts start at 2. After the first hit
            // the remaining rows are still visited but no longer tested.
            for (int i = 0; i < int(columns.size()) && !refusal; ++i) {
                try {
                    // The read is made only for its exception: a DbError here marks the amount as
                    // the one to name.
                    StoredMoneyAt(r, 2 + i);
                } catch (const DbError&) {
                    refusal = WriteRefusal{UnreadableText.arg(owner(r), columns[i], ValueText(r.value(2 + i))),
                                           QStringLiteral("提示信息")};
                }
            }
        });
    };
    const QString transfer = ChangeKindSql("a.add_flag", ChangeKind::Transfer) + QStringLiteral(" and a.chan_type = '部门转移'");
    // The null in second place keeps the amounts starting at column 2. Each iif blanks a column
    // that the closing does not read for that kind of change, so a bad figure there is not blamed;
    // an addition, for instance, is tested on a_chan_info and dec0 but not on dec.
    scan(QStringLiteral("select b.card, null, case when %1 then null else a.a_chan_info end, iif(%2, b.dec0, null), "
                        "iif(%3, b.dec, null), iif(%4, a.value_m, null), iif(%4, a.dec_m, null) "
                        "from fix_change a join fix_card b on a.card = b.card where %5 "
                        "and a.chan_date >= ? and a.chan_date <= ? order by a.sno")
             .arg(ChangeKindSql("a.add_flag", ChangeKind::Transfer),
                  ChangeKindSql("a.add_flag", {ChangeKind::Addition, ChangeKind::Decrease}),
                  ChangeKindSql("a.add_flag", ChangeKind::Decrease), transfer,
                  ChangeKindSql("a.add_flag", {ChangeKind::Addition, ChangeKind::Decrease, ChangeKind::ValueChange,
                                               ChangeKind::Depreciation, ChangeKind::Transfer})),
         {first, last}, {"a_chan_info", "dec0", "dec", "value_m", "dec_m"},
         [](const RowReader& r) { return QStringLiteral("卡片") + r.text(0).trimmed(); });
    // The balances are searched only when the movements all read, so a faulty movement is reported
    // first.
    if (!refusal)
        scan(QStringLiteral("select dept_id, fix_code, ") + BalanceColumns.join(u',')
                 + QStringLiteral(" from fix_month where CopyYear = ? and copy_month = ? order by dept_id, fix_code"),
             {year, month}, BalanceColumns, [](const RowReader& r) {
                 return QStringLiteral("部门“%1”类别“%2”").arg(r.text(0), r.text(1));
             });
    return refusal;
}

void bookMovements(const QString& first, const QString& last, const QString& year, const QString& month)
{
    MovementBook book;
    DataConn->ForEachRow(movementsSql(), {first, last}, [&](const RowReader& r) {
        // Result columns 2 to 8 land in sums 0 to 6, from fix_add to dec_plan.
        book.add(r.text(0), r.text(1), 0,
                 {MoneyAt(r, 2), MoneyAt(r, 3), MoneyAt(r, 4), MoneyAt(r, 5), MoneyAt(r, 6), MoneyAt(r, 7), MoneyAt(r, 8)});
    });
    DataConn->ForEachRow(transfersSql(), {first, last}, [&](const RowReader& r) {
        // One transfer is booked twice. Moving value 1000 with depreciation 200 from A to B adds
        // 1000 and 200 to B's incoming columns here, and the same to A's outgoing columns in the
        // next line.
        book.add(r.text(0), r.text(2), 7, {MoneyAt(r, 3), MoneyAt(r, 4)});
        book.add(r.text(1), r.text(2), 9, {MoneyAt(r, 3), MoneyAt(r, 4)});
    });
    // Stored once after both queries, so a department with ordinary movements and transfers gets a
    // single update.
    book.store(year, month);
}

// The next month's opening balances: each row's end balances, added up exactly.
void rollForward(const QString& year, const QString& month, const QString& nextYear, const QString& nextMonth)
{
    // Opening rows left by an earlier closing go first, so the new ones replace them.
    DataExecute(QStringLiteral("delete from fix_month where CopyYear = ? and copy_month = ?"), {nextYear, nextMonth});
    QStringList reads;
    for (const QString& c : BalanceColumns)
        reads << MoneyUnitsSql(c);
    // The rows are collected and inserted only after the query has ended, because it reads the
    // same table that the inserts write to.
    std::vector<Params> rows;
    DataConn->ForEachRow(QStringLiteral("select dept_id, fix_code, ") + reads.join(u',')
                             + QStringLiteral(" from fix_month where CopyYear = ? and copy_month = ?"),
                         {year, month}, [&](const RowReader& r) {
                             const auto at = [&r](int i) { return MoneyAt(r, 2 + i); };
                             // Indexes follow BalanceColumns: 0 to 6 are the value, 7 to 12 the
                             // depreciation. An opening value of 1000 with 200 added, 50
                             // decreased, 30 raised, 10 reduced, nothing transferred in and 70
                             // transferred out closes at 1100.
                             const Money value = at(0) + at(1) - at(2) + at(3) - at(4) + at(5) - at(6);
                             const Money depreciation = at(7) + at(8) + at(9) - at(10) + at(11) - at(12);
                             rows.push_back({nextYear, nextMonth, r.text(0), r.text(1),
                                             closedBalance(value, r.text(0), r.text(1)),
                                             closedBalance(depreciation, r.text(0), r.text(1))});
                         });
    PreparedStatement insert = DataConn->Prepare(QStringLiteral(
        "insert into fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value, dec_total) values (?, ?, ?, ?, ?, ?)"));
    for (const Params& row : rows)
        insert.execute(row);
}

// The account set's closing day: 0 for the calendar month's end, else the day number.
int closingDay()
{
    Recordset rs;
    SysOpenRsVar(rs, QStringLiteral("select endday from copyinfo where copy_id = ?"), {CurCopyId});
    // A missing day is an error and not taken as the month's end, since a guess would give the
    // account set wrong period dates.
    if (rs.Eof() || rs.value("endday").isNull())
        throw DbError(DbErr::NoCurrentRecord,
                      QStringLiteral("帐套%1在系统数据库中没有结帐日，本月没有结帐。zcgl-setup 建立的帐套结帐日为“本月底”，"
                                     "请管理员在系统数据库的帐套信息（copyinfo 的 endday）中补上后再结帐。")
                          .arg(CurCopyId));
    const QString endday = rs.value("endday").toString().trimmed();
    if (endday == MonthEndCalendar)
        return 0;
    // Text without a leading number reads as 0 and is refused by the range check; 0 must not get
    // through, because it means the calendar month's end to the callers.
    const int day = int(Val(endday));
    if (day < 1 || day > 31)
        throw DbError(DbErr::TypeMismatch,
                      QStringLiteral("帐套%1的结帐日“%2”无效（应为“本月底”或 1 到 31 日），本月没有结帐。请管理员改正后再结帐。")
                          .arg(CurCopyId, endday));
    return day;
}

// A closing day that a month lacks (30 in February) ends that month on its last day.
QDate periodEnd(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // With day 30, February 2023 ends on the 28th and March on the 30th. Day 0 goes to the first
    // of the next month and one day back.
    return day == 0 ? first.addMonths(1).addDays(-1) : QDate(year, month, std::min(day, first.daysInMonth()));
}

void buildYearPeriods(int year, int day)
{
    // The year's rows are written anew as a whole, so any already there are removed first.
    DataExecute(QStringLiteral("delete from acc_periods where copyyear = ?"), {QString::number(year)});
    auto insert = DataConn->Prepare(
        QStringLiteral("insert into acc_periods (copyyear, copy_month, start_date, end_date) values (?, ?, ?, ?)"));
    // January starts the day after the previous December's end: with closing day 25, January 2024
    // runs from 2023-12-26 to 2024-01-25.
    QDate previousEnd = day == 0 ? QDate(year - 1, 12, 31) : periodEnd(year - 1, 12, day);
    for (int i = 1; i <= 12; ++i) {
        const QDate end = periodEnd(year, i, day);
        insert.execute({QString::number(year), Format(i, QStringLiteral("00")), DateText(previousEnd.addDays(1)),
                        DateText(end)});
        // Each period starts from the end of the one before, so the year has neither gaps nor
        // overlaps, even where a short month cuts the closing day.
        previousEnd = end;
    }
}

// The period's row of the depreciation list, written as depreciated.
void markPeriodDepreciated(const QString& year, const QString& month, const QString& lastDay)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_deprlist where iyear = ? and iperiod = ?"),
                  {int(Val(year)), monthValue(month)});
    // An existing row of the period is overwritten, so marking twice leaves a single row.
    if (rs.Eof())
        rs.AddNew();
    rs["iperiod"] = monthValue(month);
    rs["iyear"] = int(Val(year));
    rs["ddate"] = lastDay;
    // 0 is the value that depreciationDue takes as nothing left to do.
    rs["ifdec"] = 0;
    rs.Update();
    rs.Close();
}

bool depreciationDue(const QString& year, const QString& month)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select ifdec from fix_deprlist where iyear = ? and iperiod = ?"),
                  {int(Val(year)), monthValue(month)});
    // A period without a row is due, as is one with a nonzero flag; a flag of 0 or null means it
    // is not.
    return rs.Eof() || (!rs.value("ifdec").isNull() && Val(rs.value("ifdec").toString()) != 0);
}

MonthEndOutcome outcomeOf(WriteResult r)
{
    // Done for every result, since the wait pointer may have been set before the write ended in a
    // refusal or a failure.
    ResetMousePointer();
    switch (r) {
    case WriteResult::Written: return MonthEndOutcome::Done;
    case WriteResult::Failed: return MonthEndOutcome::Failed;
    // Whatever is neither written nor failed counts as refused, so callers leave the session's
    // period alone.
    default: return MonthEndOutcome::Refused;
    }
}

std::function<void(const DbError&)> showError(const QString& text, const QString& title)
{
    // The texts are captured by value, because the handler is called after this function has
    // returned. The pointer is reset before the message so that the user can answer it with a
    // normal one.
    return [text, title](const DbError&) {
        ResetMousePointer();
        MsgBox(text, vbOKOnly + vbExclamation, title);
    };
}

void setCurrentPeriodInFile(const QString& year, const QString& month)
{
    // The current month is kept in two tables and both must move together; the year is stored only
    // in copys.
    DataExecute(QStringLiteral("update copys set cur_year = ?, cur_month = ?"), {year, month});
    DataExecute(QStringLiteral("update fix_copys set cur_month = ?"), {month});
}

}  // namespace

void AddMonthRecord(const QString& year, const QString& month, const QString& deptId, const QString& classCode)
{
    InBooksWrite();
    // A row that already exists keeps its amounts, so this may be called for each department and
    // class without checking first.
    DataExecute(QStringLiteral("insert into fix_month (CopyYear, copy_month, dept_id, fix_code) values (?, ?, ?, ?) "
                               "on conflict do nothing"),
                {year, month, deptId, classCode});
}

MonthEndOutcome CloseMonth(const QString& funId)
{
    if (!HasRight(CurUserId, funId, QStringLiteral("IsWrite"), true))
        return MonthEndOutcome::Refused;
    // The period is copied because the write and the later steps must speak of the month being
    // closed, while CurYear and CurMonth change at the end.
    const QString Y = CurYear, M = CurMonth;
    int nextYear = 0;
    QString nextMonth;
    NextPeriod(int(Val(Y)), M, nextYear, nextMonth);
    const QString NY = QString::number(nextYear);

    const BatchCache cache;
    const MonthEndOutcome outcome = outcomeOf(WriteBooks(
        [&] {
            QString first, last;
            GetPeriodDates(Y, M, first, last);
            first = first.trimmed();
            last = last.trimmed();
            if (PeriodFlag(Y, M, QStringLiteral("f")))
                throw WriteRefusal{monthValue(M) == 12
                                       ? QStringLiteral("本年固定资产已结帐，可到系统管理建下年帐进行固定资产处理！")
                                       : QStringLiteral("本期固定资产已结帐！"),
                                   QString()};
            // Must come before the check below: when no balance rows are found, the mark makes
            // depreciationDue answer no, and the closing is not held up for want of a run.
            if (DataConn->Scalar(QStringLiteral("select count(*) from fix_month where copy_month = ?"), {M}).toInt() == 0)
                markPeriodDepreciated(Y, M, last);
            const QVariant deprOn = fixCopysValue(QStringLiteral("ifdec"));
            // The run is demanded only when fix_copys has depreciation switched on; null or 0
            // there lets the closing go ahead.
            if (!deprOn.isNull() && Val(deprOn.toString()) != 0 && depreciationDue(Y, M))
                throw WriteRefusal{QStringLiteral("本月尚未计提折旧,请先计提折旧再结帐！"), QStringLiteral("提示")};
            waitPointer();
            // The first closing records its own month as the starting month, which a reopening
            // later compares with to know when it has gone back to the beginning.
            if (!flagSet(fixCopysValue(QStringLiteral("Start_Flag"))))
                DataExecute(QStringLiteral("update fix_copys set start_flag = 1, start_month = ?, start_date = ?"),
                            {M, first});
            try {
                // The movements must be booked before the roll forward, which reads those columns
                // to work out the end balances.
                bookMovements(first, last, Y, M);
                rollForward(Y, M, NY, nextMonth);
            } catch (const DbError& e) {
                // Only this error number starts the search for an amount that cannot be read. If
                // one is found, the user gets a refusal naming it; otherwise the first error goes
                // on unchanged.
                if (e.number() != 6)
                    throw;
                if (auto refusal = unreadableAmount(first, last, Y, M))
                    throw *refusal;
                throw;
            }
            // Earlier months of the year are flagged too: closing 05 flags 01 to 05. The text
            // comparison works because months have two digits.
            DataExecute(QStringLiteral("update acc_periods set fix_flag = 1 where copyyear = ? and copy_month <= ?"),
                        {Y, M});
            // Read at every closing, not only in December, so a missing or invalid closing day
            // stops any month from being closed.
            const int day = closingDay();
            // Closing December moves into a year whose periods must exist, so its calendar is
            // built here.
            if (monthValue(M) == 12)
                buildYearPeriods(nextYear, day);
            setCurrentPeriodInFile(NY, nextMonth);
        },
        showError(QStringLiteral("结帐时出现错误！"), QStringLiteral("错误信息"))));
    if (outcome != MonthEndOutcome::Done)
        return outcome;
    // Reached only after a successful write; a refusal or failure above leaves the session in the
    // month it was in.
    CurYear = NY;
    CurMonth = nextMonth;
    LogFunctionOut(LogFunctionIn(QStringLiteral("gd04"), CurCopyId, CurYear));
    MsgBox(QStringLiteral("固定资产结帐成功！"), vbOKOnly + vbInformation, Notice);
    return outcome;
}

namespace {

// How many decreased cards the reopening's refusal names.
constexpr int DecreasedCardsNamed = 10;

// The month a reopening takes back, or why it may not.
struct ReopenPlan {
    QString year, month;
    // Also the boundary for everything taken back: rows dated after it belong to later months.
    QString lastDay;   // empty when the calendar lacks the month: no later month was run
    QString question;
    QString refusal;   // empty: the reopening may go on
};

ReopenPlan planReopening(const QString& Y, const QString& M)
{
    // The plan starts out with the current period, which stands when that period is itself closed;
    // otherwise the month before takes its place.
    ReopenPlan plan{Y, M, {}, {}, {}};
    if (!flagSet(fixCopysValue(QStringLiteral("Start_Flag")))) {
        plan.refusal = QStringLiteral("固定资产还未结帐，无须反结帐！");
        return plan;
    }
    if (PeriodFlag(Y, M, QStringLiteral("f"))) {
        plan.question = QStringLiteral("本期固定资产已结帐。反结帐后将可以重新录入本期固定资产数据，是否继续？");
    } else if (StartYear == int(Val(Y)) && monthValue(StartMonth) >= monthValue(M)) {
        plan.refusal = QStringLiteral("本期为固定资产初始启用月，不可反结帐！");
        return plan;
    } else {
        // From 2024 month 01 the count gives 0, which becomes 2023 month 12; from 05 it gives 04
        // of the same year.
        const int before = monthValue(M) - 1;
        plan.month = Format(before == 0 ? 12 : before, QStringLiteral("00"));
        plan.year = before == 0 ? QString::number(int(Val(Y)) - 1) : Y;
        plan.question = QStringLiteral("本期固定资产未结帐。反结帐后将可以重新录入上期固定资产数据，是否继续？");
    }
    // A transfer keeps the accumulated depreciation of its day; were the reopened month
    // depreciated anew, a later transfer would move a figure the card no longer holds.
    QString first;
    GetPeriodDates(plan.year, plan.month, first, plan.lastDay);
    if (plan.lastDay.isEmpty()
        || DataConn->Scalar(QStringLiteral("select count(*) from fix_change where ")
                                + ChangeKindSql("add_flag", ChangeKind::Transfer) + QStringLiteral(" and chan_date > ?"),
                            {plan.lastDay})
                   .toInt() == 0)
        return plan;
    plan.refusal = QStringLiteral("%1年%2月以后已录入部门转移，不能反结帐。请先从最后一次起删除这些部门转移，再反结帐！")
                       .arg(plan.year, plan.month);
    // A decreased card's transfer is not deleted until its decrease is restored.
    QStringList decreased;
    // One card more than can be named is asked for, so that an eleventh tells that the list is cut
    // short. It is then dropped and the text says there are others.
    DataConn->ForEachRow(QStringLiteral("select distinct c.card from fix_change a join fix_card c on a.card = c.card "
                                        "where ")
                             + ChangeKindSql("a.add_flag", ChangeKind::Transfer)
                             + QStringLiteral(" and a.chan_date > ? and ifnull(trim(c.dec_date), '') <> '' "
                                              "order by c.card limit ?"),
                         {plan.lastDay, DecreasedCardsNamed + 1},
                         [&](const RowReader& r) { decreased << r.text(0); });
    if (!decreased.isEmpty()) {
        const bool more = decreased.size() > DecreasedCardsNamed;
        if (more)
            decreased.removeLast();
        plan.refusal += QStringLiteral("\n其中卡片%1%2已经减少，请先恢复这些卡片的减少，再删除它们的部门转移。")
                            .arg(decreased.join(QStringLiteral("、")), more ? QStringLiteral("等") : QString());
    }
    return plan;
}

// A run's rows (fix_change a) count in the cards' months while their month's row of the
// depreciation list stands: reopening a month takes its count back and drops that row, but
// keeps the rows until the month is run again or an earlier month is reopened.
const QString CountedMonth = QStringLiteral(
    " join fix_deprlist d on d.iyear = cast(a.copyyear as integer) and d.iperiod = cast(a.copy_month as integer) ");

// Takes back what the runs of the months after the reopened one booked, so that the cards
// stand as at its end: their depreciation rows, the amounts in the cards' accumulated
// depreciation, the months still counted and the months' depreciation-list rows.
void takeBackLaterRuns(const ReopenPlan& plan)
{
    if (plan.lastDay.isEmpty())
        return;
    const QString runRows = ChangeKindSql("add_flag", ChangeKind::Depreciation);
    // This needs the run rows still in place, as does the shift after it, so both come before the
    // delete.
    TakeRunsOutOfDecreases(ChangeKindSql("g.add_flag", ChangeKind::Depreciation) + QStringLiteral(" and g.chan_date > ?"),
                           {plan.lastDay});
    // The left join keeps the amounts of runs whose list row is gone, while count(distinct) passes
    // over them. With run rows for 04 and 05 and a list row only for 05, both amounts come off but
    // just one month. The max keeps the count from falling below 0.
    ShiftCardDepreciation('-',
                          QStringLiteral("(select a.card, %1 as units, count(distinct d.iyear * 100 + d.iperiod) as months "
                                         "from fix_change a left%2where %3 and a.chan_date > ? group by a.card)")
                              .arg(SumMoneySql(QStringLiteral("a.a_chan_info")), CountedMonth,
                                   ChangeKindSql("a.add_flag", ChangeKind::Depreciation)),
                          {plan.lastDay}, QStringLiteral("b_reg_month = max(b_reg_month - g.months, 0)"));
    DataExecute(QStringLiteral("delete from fix_change where %1 and chan_date > ?").arg(runRows), {plan.lastDay});
    const int y = int(Val(plan.year));
    // Dropped only after the months were counted, since the count joins these rows. For 2024 month
    // 03 this removes 2024 from month 04 on and all later years.
    DataExecute(QStringLiteral("delete from fix_deprlist where iyear > ? or (iyear = ? and iperiod > ?)"),
                {y, y, monthValue(plan.month)});
}

}  // namespace

MonthEndOutcome ReopenMonth(const QString& funId)
{
    if (!HasRight(CurUserId, funId, QStringLiteral("IsWrite"), true))
        return MonthEndOutcome::Refused;
    if (!FilePeriodHolds())
        return MonthEndOutcome::Refused;
    const QString Y = CurYear, M = CurMonth;
    // This first plan only serves the question; nothing is written from it, and the write makes
    // its own.
    const ReopenPlan asked = planReopening(Y, M);
    if (!asked.refusal.isEmpty()) {
        MsgBox(asked.refusal, vbOKOnly + vbExclamation, QString());
        return MonthEndOutcome::Refused;
    }
    if (MsgBox(asked.question, vbYesNo + vbQuestion, QString()) != vbYes)
        return MonthEndOutcome::Refused;
    const QString PY = asked.year, PM = asked.month;
    const MonthEndOutcome outcome = outcomeOf(WriteBooks(
        [&] {
            // Another workstation may have closed, reopened or transferred while the question was open.
            const ReopenPlan now = planReopening(Y, M);
            if (!now.refusal.isEmpty())
                throw WriteRefusal{now.refusal, QString()};
            // The user agreed to reopen one particular month, so a new plan that arrives at
            // another one is refused and not carried out unasked.
            if (now.year != PY || now.month != PM)
                throw WriteRefusal{QStringLiteral("其他工作站已改变了结帐情况，本次反结帐没有进行。请重新操作。"),
                                   QString()};
            waitPointer();
            // Comes first because it relies on the later months' change rows and list rows as they
            // still stand.
            takeBackLaterRuns(now);
            DataExecute(QStringLiteral("DELETE  FROM fix_month WHERE copy_month = ? and CopyYear = ?"),
                        {NextMonthText(PM), PY});
            // Every movement column, transfers' depreciation included, so a second closing
            // counts the month once.
            DataExecute(QStringLiteral("UPDATE fix_month SET fix_add=0,fix_dec=0,fix_value_add=0,fix_value_dec=0,"
                                       "fix_dept_in=0,fix_dept_out=0,dec_add=0,dec_dec=0,dec_plan=0,"
                                       "dec_dept_in=0,dec_dept_out=0 WHERE CopyYear = ? and copy_month = ?"),
                        {PY, PM});
            // Only the reopened month is released; the months before it stay closed.
            DataExecute(QStringLiteral("UPDATE acc_periods SET fix_flag = 0 WHERE copy_month = ? and copyyear = ?"),
                        {PM, PY});
            setCurrentPeriodInFile(PY, PM);
            const int year = int(Val(Y));
            // Reopening the starting month undoes the first closing. The second case covers the
            // turn of the year: with a start in 2023 month 12 and the current period 2024 month
            // 01, the years differ though the reopened month is the starting one.
            if ((StartYear == year && monthValue(StartMonth) == monthValue(PM))
                || (StartYear + 1 == year && StartMonth == QLatin1String("12") && monthValue(PM) == 12))
                DataExecute(QStringLiteral("UPDATE fix_copys SET start_flag = 0"));
            // The run's own rows stay, only its month is taken off the count. Choosing cards with
            // `in` lowers each by one even if it has several rows, and the join skips a month
            // already uncounted.
            DataExecute(QStringLiteral("UPDATE fix_card SET b_reg_month = b_reg_month - 1 WHERE b_reg_month > 0 "
                                       "and card in (select a.card from fix_change a")
                            + CountedMonth + QStringLiteral("where ")
                            + ChangeKindSql("a.add_flag", ChangeKind::Depreciation)
                            + QStringLiteral(" and a.copyyear = ? and a.copy_month = ?)"),
                        {PY, PM});
            // Has to follow the update above, which joins this row. With it gone, depreciationDue
            // reports the month as due, so where depreciation is on it must be run again before
            // the next closing.
            DataExecute(QStringLiteral("delete from fix_deprlist where iyear = ? and iperiod = ?"),
                        {int(Val(PY)), monthValue(PM)});
        },
        showError(QStringLiteral("反结帐时出现错误！"), QString())));
    if (outcome != MonthEndOutcome::Done)
        return outcome;
    // As in closing, the session follows the file only once the write has succeeded.
    CurYear = PY;
    CurMonth = PM;
    MsgBox(QStringLiteral("固定资产反结帐成功！"), vbOKOnly + vbInformation, Notice);
    return outcome;
}

}  // namespace zcgl
