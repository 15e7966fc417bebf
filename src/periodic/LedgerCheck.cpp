/*
 * Gets both sides of a check between the cards and the general ledger. For the cards, one SQL
 * statement sums each card's change rows up to the month, and the row callback turns the sums into
 * a value or a depreciation figure. For the ledger, the mode picks an account, whose balance is
 * added up with its sub-accounts. Both totals leave as doubles, so the exact adding is finished
 * before they are compared.
 */
#include "periodic/LedgerCheck.h"

#include <cmath>

#include "common/ListSpelling.h"
#include "common/MoneySql.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

bool IsValueCheck(const QString& chkDZ) { return chkDZ == QLatin1String("kvel"); }

std::vector<QStringList> LedgerDetailRows(const QString& chkDZ, const QString& month, double& total)
{
    // Rows of later years that carry the same month number are no part of this month. The
    // amounts are added as whole ten-thousandths.
    static const QString sql =
        QStringLiteral(
            "with ch as (select card,"
            " max(lower(add_flag)='a') as added,"
            " max(lower(add_flag)='a' and copyyear||copy_month<=?1) as came,"
            " max(lower(add_flag)='d' and copyyear||copy_month<=?1) as went,"
            " sum(case when copyyear||copy_month<=?1 then case lower(add_flag)"
            "  when 'a' then %1 when 'd' then -%1"
            "  when 'e' then iif(chan_type='原值调增',%1,-%1) else 0 end end) as moved,"
            " sum(case when lower(add_flag)='g' and copyyear||copy_month<=?1 then %1 end) as depr,"
            " sum(case when lower(add_flag)='a' and copyyear||copy_month<=?1 then %2 end) as brought"
            " from fix_change group by card)"
            " select c.code,c.card,c.e_name,%3,%4,ifnull(ch.added,0),ifnull(ch.came,0),ifnull(ch.went,0),"
            " ch.moved,ch.depr,ch.brought"
            " from fix_card c left join ch on ch.card=c.card order by c.code,c.card")
            .arg(MoneyUnitsSql(QStringLiteral("a_chan_info")), MoneyUnitsSql(QStringLiteral("dec_total")),
                 MoneyUnitsSql(QStringLiteral("c.value0")), MoneyUnitsSql(QStringLiteral("c.dec0")));
    const bool values = IsValueCheck(chkDZ);
    // A class is shown as its list spells it, as in every other report.
    const ListSpelling classes(CodeKind::Class);
    std::vector<QStringList> rows;
    Money sum;
    DataConn->ForEachRow(sql, {CurYear + month}, [&](const RowReader& r) {
        const bool added = r.integer(5) != 0;
        Money amount;
        if (values) {
            // Column 8 already contains the addition row's amount, so a card with such a row
            // starts from nothing. Without one, a registered value of 10000 and a raise of 500
            // give 10500, and a decrease row of 10500 brings the card to 0.
            amount = (added ? Money() : MoneyAt(r, 3)) + MoneyAt(r, 8);
        } else {
            // A card added after the month, or decreased by its end, has no depreciation to show.
            const bool held = (!added || r.integer(6) != 0) && r.integer(7) == 0;
            if (held)
                amount = (added ? MoneyAt(r, 10) : MoneyAt(r, 4)) + MoneyAt(r, 9);
        }
        if (amount.isZero())
            return;
        rows.push_back({classes(r.text(0)), r.text(1), r.text(2), amount.round2().toText()});
        // The exact amount is summed, not the rounded text of the row: two amounts of 1.0040 show
        // as 1.00 each but total 2.0080.
        sum += amount;
    });
    total = sum.toDouble();
    return rows;
}

QString LedgerCheckAccount(const QString& chkDZ)
{
    const QString item = IsValueCheck(chkDZ) ? QStringLiteral("固定资产对帐科目") : QStringLiteral("累计折旧对帐科目");
    Recordset& rs = DataOpenRs2(QStringLiteral("select * from sys_vouch_seted where item=?"), {item});
    const QString acc = rs.Eof() ? QString() : rs.Fields("acc_id").toString();
    rs.Close();
    return acc;
}

double LedgerBalance(const QString& accId, const QString& month)
{
    Money balance;
    // Sub-accounts are found by prefix, so 1601 also takes in 160101.
    DataConn->ForEachRow(QStringLiteral("SELECT %1, %2 FROM ledger "
                                        "WHERE substr(acc_id,1,length(?1))=?1 COLLATE NOCASE AND copy_month=?2")
                             .arg(SumMoneySql(QStringList{QStringLiteral("bal_os"), QStringLiteral("this_od")}),
                                  SumMoneySql(QStringList{QStringLiteral("this_oc")})),
                         {accId, month}, [&](const RowReader& r) { balance = MoneyAt(r, 0) - MoneyAt(r, 1); });
    double amount = balance.toDouble();
    const QVariant debit =
        DataConn->Scalar(QStringLiteral("select if_debit from acc_chart where acc_id=?"), {accId});
    // Only a stored 0 turns the sign; an account without a flag keeps debit minus credit.
    if (!debit.isNull() && debit.toLongLong() == 0)
        amount = -amount;
    return amount;
}

bool LedgerTotalsAgree(double detail, double ledger)
{
    // The sign goes first, then the two-decimal texts are compared, so 1200.004 agrees with
    // -1200.00.
    return DecimalText(std::fabs(detail), 2) == DecimalText(std::fabs(ledger), 2);
}

}  // namespace zcgl
