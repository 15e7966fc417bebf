#include "periodic/DeprRun.h"

#include <QDate>
#include <QHash>

#include "common/BooksWrite.h"
#include "common/ChangeKinds.h"
#include "common/MoneySql.h"
#include "common/Periods.h"
#include "periodic/AmountShift.h"
#include "periodic/BatchCache.h"
#include "periodic/DeprAmount.h"
#include "platform/Dialogs.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

const QString DeprCardCondition =
    QStringLiteral(" b.add_date < ?1 and (b.dec_date is null or b.dec_date = '' or b.dec_date > ?1) ");

namespace {

const QString RunTitle = QStringLiteral("计提折旧");

std::optional<Money> moneyOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Money::fromVariant(v);
}

std::optional<double> numberOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.typeId() == QMetaType::QString ? Val(v.toString()) : v.toDouble();
}

// Sums of one kind of value change dated before the period, by card.
QHash<QString, Money> valueChanges(const QString& first, const QString& type)
{
    QHash<QString, Money> sums;
    DataConn->ForEachRow(QStringLiteral("select b.card, %1 from fix_change a, fix_card b "
                                        " where a.card = b.card and a.add_flag in ('e','E') and a.chan_date < ?1 and ")
                                 .arg(SumMoneySql(QStringLiteral("a.a_chan_info")))
                             + DeprCardCondition + QStringLiteral(" and a.chan_type = ?2 group by b.card"),
                         {first, type}, [&](const RowReader& r) { sums.insert(r.text(0), MoneyAt(r, 1)); });
    return sums;
}

struct Work {
    Money month;
    Money sum;
};

QHash<QString, Work> periodWork(const QString& first)
{
    QHash<QString, Work> work;
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select b.card, a.work_month, a.work_sum from fix_work a, fix_card b "
                                 " where a.card = b.card and a.copyyear = ?2 and a.copy_month = ?3 and ")
                      + DeprCardCondition,
                  {first, CurYear, CurMonth});
    for (; !rs.Eof(); rs.MoveNext())
        work.insert(rs.value("card").toString(), {Money::fromVariant(rs.value("work_month")), Money::fromVariant(rs.value("work_sum"))});
    return work;
}

// The giving department of each card's first transfer dated after the period: where the
// card stood during the period.
QHash<QString, QString> laterTransfers(const QString& first, const QString& last)
{
    QHash<QString, QString> givers;
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select b.card, a.b_chan_info from fix_change a, fix_card b "
                                 " where a.card = b.card and a.add_flag = 'b' and a.chan_date > ?2 and ")
                      + DeprCardCondition + QStringLiteral(" order by b.card, a.sno"),
                  {first, last});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString card = rs.value("card").toString();
        if (!givers.contains(card))
            givers.insert(card, rs.value("b_chan_info").toString());
    }
    return givers;
}

QString failureText(DeprResult::Status status)
{
    switch (status) {
    case DeprResult::Status::NoSalvageRatio: return QStringLiteral("残值率为空");
    case DeprResult::Status::ZeroLife: return QStringLiteral("使用年限为0");
    default: return QStringLiteral("原值、折旧或使用年限为空");
    }
}

// A card the computation refuses: the run fails naming it.
struct CardFault {
    QString card;
    QString reason;
};

const QString PeriodCondition =
    QStringLiteral(" from fix_change where add_flag = 'g' and copyyear = ?1 and copy_month = ?2 ");

// A decrease row d of a later month than the run row g: it held g's amount at its decrease
// (its month reopened since). A decrease of g's own month held it only when written after g.
const QString DecreaseInALaterMonth =
    QStringLiteral("cast(d.copyyear as integer) * 100 + cast(d.copy_month as integer) > "
                   "cast(g.copyyear as integer) * 100 + cast(g.copy_month as integer)");

// Moves run rows' amounts into (+) or out of (-) the depreciation at the decrease of
// decrease rows paired with them by `pairing`, a condition on d and g.
void shiftDecreases(char sign, const QString& pairing, const QString& runRows, const Params& params)
{
    const QString amounts = QStringLiteral("(select d.sno, %1 as units from fix_change d join fix_change g on g.card = d.card "
                                           "and %2 where %3 and %4 group by d.sno)")
                                .arg(SumMoneySql(QStringLiteral("g.a_chan_info")), pairing,
                                     ChangeKindSql("d.add_flag", ChangeKind::Decrease), runRows);
    ShiftAmounts({QStringLiteral("fix_change"), QStringLiteral("dec_total"), amounts,
                  QStringLiteral("fix_change.sno = g.sno"), QStringLiteral("fix_change.card"),
                  QStringLiteral("卡片%1减少时的累计折旧"), {}},
                 sign, params);
}

// The period's run rows aliased g, with the period's year and month as ?1 and ?2.
const QString PeriodRows = QStringLiteral("g.add_flag = 'g' and g.copyyear = ?1 and g.copy_month = ?2");

// Counts the period into (or out of) the depreciated months of the cards it has rows of.
void countMonth(int step)
{
    DataExecute(QStringLiteral("update fix_card set b_reg_month = max(b_reg_month + ?3, 0) where card in (select card")
                    + PeriodCondition + QStringLiteral(")"),
                {CurYear, CurMonth, step});
}

// The current period's row of the run list, dated `date`, as run and no longer due.
void writeRunRow(const QString& date)
{
    const int year = int(Val(CurYear));
    const int month = int(Val(CurMonth));
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_deprlist where iyear = ? and iperiod = ?"), {year, month});
    if (rs.Eof())
        rs.AddNew();
    rs["iyear"] = year;
    rs["iperiod"] = month;
    rs["ddate"] = date;
    rs["ifdec"] = 0;
    rs.Update();
}

// Adds each card's amounts of the period to its accumulated depreciation, with the sign given.
void applyPeriodAmounts(char sign)
{
    ShiftCardDepreciation(sign,
                          QStringLiteral("(select card, %1 as units %2 group by card)")
                              .arg(SumMoneySql(QStringLiteral("a_chan_info")), PeriodCondition),
                          {CurYear, CurMonth});
}

class Run {
public:
    explicit Run(const DeprRunView& view) : view_(view) {}

    DeprRunOutcome execute()
    {
        try {
            const WriteResult r = WriteBooks([this] { work(); },
                                             [](const DbError&) { showFailure({}); });
            switch (r) {
            case WriteResult::Written:
                if (!noCards_)
                    return DeprRunOutcome::Done;
                MsgBox(QStringLiteral("本期没有数据。"), vbOKOnly, RunTitle);
                return DeprRunOutcome::NoCards;
            case WriteResult::PeriodMoved: return DeprRunOutcome::PeriodMoved;
            default: return DeprRunOutcome::Failed;
            }
        } catch (const Cancelled&) {
            return DeprRunOutcome::Cancelled;
        } catch (const CardFault& fault) {
            showFailure(QStringLiteral("\n卡片 %1：%2").arg(fault.card, fault.reason));
            return DeprRunOutcome::Failed;
        }
    }

private:
    // Thrown to end the run without a write; WriteBooks rolls back before they pass.
    struct Cancelled {};

    static void showFailure(const QString& detail)
    {
        MsgBox(QStringLiteral("计算折旧时出现错误！") + detail, vbOKOnly + vbExclamation, QString());
    }

    void work()
    {
        GetPeriodDates(CurYear, CurMonth, first_, last_);
        if (first_.isEmpty() || last_.isEmpty())
            throw DbError(DbErr::TypeMismatch,
                          QStringLiteral("会计期间表中没有%1年%2月，没有计提折旧。会计期间在建帐和年末结帐时建立，"
                                         "请从备份恢复数据文件，或请维护人员补上这个月。")
                              .arg(CurYear, CurMonth));

        // Nothing to depreciate leaves an earlier run's rows as they are, but the month is no
        // longer due: the closing would otherwise wait for a run that can never book anything.
        noCards_ = !DataConn->Scalar(QStringLiteral("select 1 from fix_card b where ") + DeprCardCondition
                                         + QStringLiteral(" limit 1"),
                                     {first_})
                        .isValid();
        // A month run again counts once in each card that has its rows now: the earlier run's
        // count comes off the cards it booked, and the new rows count afresh.
        const bool counted = DataConn->Scalar(QStringLiteral("select 1 from fix_deprlist where iyear = ? and iperiod = ?"),
                                              {int(Val(CurYear)), int(Val(CurMonth))})
                                 .isValid();
        if (noCards_) {
            recordRun(!counted);
            return;
        }
        if (counted)
            countMonth(-1);
        TakeRunsOutOfDecreases(PeriodRows, {CurYear, CurMonth});
        applyPeriodAmounts('-');
        DataExecute(QStringLiteral("delete") + PeriodCondition, {CurYear, CurMonth});

        const auto increases = valueChanges(first_, QStringLiteral("原值调增"));
        const auto decreases = valueChanges(first_, QStringLiteral("原值调减"));
        const auto work = periodWork(first_);
        const auto givers = laterTransfers(first_, last_);

        Recordset cards;
        DataOpenRsVar(cards,
                      QStringLiteral("select b.card, b.e_name, b.dept_id, b.dec_method, b.value0, b.dec0, b.dec, "
                                     "b.sal_ratio, b.year_total, b.work_total, b.b_reg_work, b.add_date "
                                     "from fix_card b where ")
                          + DeprCardCondition,
                      {first_});

        if (view_.begin)
            view_.begin(cards.RecordCount());
        PreparedStatement insert = DataConn->Prepare(QStringLiteral(
            "insert into fix_change (card, chan_date, add_flag, chan_type, chan_reason, b_chan_info, a_chan_info, "
            "dec_m, a_e_place, copyyear, copy_month) values (?, ?, 'g', '计提折旧', '系统计提折旧', ?, ?, ?, ?, ?, ?)"));
        DeprInput in;
        in.year = int(Val(CurYear));
        in.month = int(Val(CurMonth));
        int ordinal = 0;
        for (; !cards.Eof(); cards.MoveNext()) {
            const QString card = cards.value("card").toString();
            if (view_.next && view_.next(++ordinal, card, cards.value("e_name").toString()))
                throw Cancelled{};
            in.method = cards.value("dec_method").toString();
            in.value0 = moneyOf(cards.value("value0"));
            in.dec0 = moneyOf(cards.value("dec0"));
            in.dec = moneyOf(cards.value("dec"));
            in.salRatio = numberOf(cards.value("sal_ratio"));
            in.yearTotal = numberOf(cards.value("year_total"));
            in.workTotal = Money::fromVariant(cards.value("work_total"));
            in.bRegWork = Money::fromVariant(cards.value("b_reg_work"));
            in.addDate = QDate::fromString(cards.value("add_date").toString().left(10), QStringLiteral("yyyy-MM-dd"));
            in.increases = increases.value(card);
            in.decreases = decreases.value(card);
            const Work w = work.value(card);
            in.workMonth = w.month;
            in.workSum = w.sum;

            const DeprResult r = CalcMonthDepr(in);
            if (!r.ok())
                throw CardFault{card, failureText(r.status)};
            if (r.status == DeprResult::Status::Skipped)
                continue;
            const QString amount = r.amount.toText(2);
            const auto giver = givers.find(card);
            insert.execute({card, last_, CStr(r.base.toDouble()), amount, r.amount.toStored(),
                            giver != givers.end() ? *giver : cards.value("dept_id").toString(), CurYear, CurMonth});
        }

        applyPeriodAmounts('+');
        // A decrease dated after the month (the month reopened since) held the month's
        // depreciation: the new amounts go in where the old ones came out.
        shiftDecreases('+', DecreaseInALaterMonth, PeriodRows, {CurYear, CurMonth});
        recordRun(true);
    }

    // Records the month as run, counting it into the months of the cards its rows book.
    void recordRun(bool countRows)
    {
        if (countRows)
            countMonth(1);
        writeRunRow(last_);
    }

    const DeprRunView& view_;
    bool noCards_ = false;
    QString first_;
    QString last_;
};

}  // namespace

WriteResult MarkRunWithoutCards()
{
    return WriteBooks([] { writeRunRow(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))); });
}

void TakeRunsOutOfDecreases(const QString& runRows, const Params& params)
{
    shiftDecreases('-', QStringLiteral("(g.sno < d.sno or ") + DecreaseInALaterMonth + u')', runRows, params);
}

void ShiftCardDepreciation(char sign, const QString& amounts, const Params& params, const QString& alsoSet)
{
    ShiftAmounts({QStringLiteral("fix_card"), QStringLiteral("dec"), amounts, QStringLiteral("fix_card.card = g.card"),
                  QStringLiteral("fix_card.card"), QStringLiteral("卡片%1的累计折旧"), alsoSet},
                 sign, params);
}

DeprRunOutcome RunDepreciation(const DeprRunView& view)
{
    const BatchCache cache;
    return Run(view).execute();
}

}  // namespace zcgl
