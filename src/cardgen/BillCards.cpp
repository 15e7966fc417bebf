/*
 * Turns the lines of three kinds of bill into fixed asset cards. ListBillLines reads the lines
 * without a card into grid rows, CheckBillCardInput tests the ticked rows against the current
 * period and the code tables, and CreateCardsFromBills writes cards, addition rows and link rows.
 * Add and Cons line rows leave the bill code cell empty, so both later steps carry the code down
 * from the group row above and depend on the row order of the listing. The period comes from the
 * shared CurYear and CurMonth, which listing, check and write each read anew.
 */
#include "cardgen/BillCards.h"

#include "cardgen/CardWriter.h"
#include "common/BooksWrite.h"
#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/Periods.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

const QString InUse = QStringLiteral("使用中");
// Serves both as the key looked up in fix_chan_type and as the source text put in the rows, so the
// two have to stay the same text.
const QString SelfBuilt = QStringLiteral("自制自建");

// A null column gives an empty cell instead of "0", so a missing figure stays visible as missing.
QString numText(const QVariant& v)
{
    return v.isNull() ? QString() : PlainNumberText(v.toDouble());
}

QString moneyText(Money m)
{
    return PlainNumberText(m.toDouble());
}

// Text that CellDate can't read is shown as it is stored, so the user sees the bad value and
// CheckCardDates can refuse it; dropping it here would pass for a date left blank.
QString dateOf(const QVariant& v)
{
    const QDate d = CellDate(v.toString());
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
}

// Joins code and name with one space, the form from which CodeOfItem is later asked for the code.
// Only when both are null is the cell empty; a code without a name keeps the trailing space.
QString item(const QVariant& code, const QVariant& name)
{
    return code.isNull() && name.isNull() ? QString() : code.toString() + QLatin1Char(' ') + name.toString();
}

// Each row starts with all BillCol::Count cells, so indexing with a BillCol constant stays in
// range even for cells a kind of bill doesn't fill.
QStringList emptyRow()
{
    QStringList r;
    for (int i = 0; i < BillCol::Count; ++i)
        r << QString();
    r[BillCol::Tick] = QStringLiteral("True");
    return r;
}

// The line number alone tells the rows apart: a group row leaves it empty, and the self-made
// listing puts "1" there to count as a line.
bool isLine(const QStringList& r)
{
    return !r[BillCol::LineNo].isEmpty();
}

}  // namespace

std::optional<BillKind> BillKindOf(const QString& billType)
{
    if (billType == QStringLiteral("增加单"))
        return BillKind::Add;
    if (billType == QStringLiteral("基建单"))
        return BillKind::Cons;
    if (billType == QStringLiteral("自制单"))
        return BillKind::Self;
    return std::nullopt;
}

bool FindSelfBuiltType()
{
    return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_chan_type WHERE chan_type=? AND add_flag='a'"),
                            {SelfBuilt})
               .toInt()
           > 0;
}

// Tries three dates in turn. With period 2023-02 and today the 31st, 2023-02-31 is invalid, so the
// last day from GetPeriodDates is taken; if that is empty, the calendar month end is computed. The
// result is empty when year and month form no date at all.
QString DefaultCardDate(const QDate& today)
{
    const QDate d(CurYear.toInt(), CurMonth.toInt(), today.day());
    if (d.isValid())
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString first, last;
    GetPeriodDates(CurYear, CurMonth, first, last);
    if (!last.isEmpty())
        return last;
    // First of the month, plus a month, minus a day: 2023-02-01 becomes 2023-03-01 and then
    // 2023-02-28, which also handles leap years.
    const QDate monthStart(CurYear.toInt(), CurMonth.toInt(), 1);
    return monthStart.isValid() ? monthStart.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Each kind has its own query, but all fill the same columns, so the check and the write need no
// knowledge of the source tables. NOT EXISTS against the link table leaves out what already has a
// card.
BillListing ListBillLines(BillKind kind, bool hasSelfBuiltType, const QDate& today)
{
    using namespace BillCol;
    const QString d = DefaultCardDate(today);
    BillListing out;
    Recordset rs;
    switch (kind) {
    case BillKind::Add:
        // The left joins keep a line whose bill header or class is gone. The order by BillCode
        // matters for the loop below, which starts a group whenever the code changes; unsorted
        // lines would repeat group rows.
        DataOpenRsVar(rs, QStringLiteral(
            "SELECT a.BillCode, b.AdDate, a.BillNo, a.AssetType, c.Name, a.AssetName, a.AsseSpec, a.AsseUnit, a.Numb, "
            "a.Price, a.AsseMoney, a.AsseSource FROM (BAddBInfo AS a LEFT JOIN BAddB AS b ON a.BillCode=b.BillCode) "
            "LEFT JOIN fix_code AS c ON a.AssetType=c.code WHERE NOT EXISTS (SELECT 1 FROM BAddBCard k "
            "WHERE k.BillCode=a.BillCode AND k.BillNo=a.BillNo) ORDER BY a.BillCode, a.BillNo"));
        break;
    case BillKind::Cons:
        DataOpenRsVar(rs, QStringLiteral(
            "SELECT a.BillCode, b.CwDate, b.ZcDate, b.JjDate, b.dept_id, d.dept_name, a.BillNo, a.AssetType, c.Name, "
            "a.AssetName, a.AsseUnit, a.GovtM, a.UnionM, a.SelfM, a.OthM FROM ((BConStruInfo AS a LEFT JOIN BConStru AS b "
            "ON a.BillCode=b.BillCode) LEFT JOIN fix_code AS c ON a.AssetType=c.code) LEFT JOIN dept_info d "
            "ON b.dept_id=d.dept_id WHERE NOT EXISTS (SELECT 1 FROM BConsCard k WHERE k.BillCode=a.BillCode "
            "AND k.BillNo=a.BillNo) ORDER BY a.BillCode, a.BillNo"));
        break;
    case BillKind::Self:
        // A self-made report is a single record without line numbers, so its link is looked up by
        // BillCode alone.
        DataOpenRsVar(rs, QStringLiteral(
            "SELECT a.BillCode, a.AsseSpec, a.CwDate, a.ZcDate, a.JjDate, a.dept_id, c.dept_name, a.AssetType, b.Name, "
            "a.AssetName, a.FactUnit, a.FactNum, a.FactPrice, a.FactM FROM (BSelfAssetIn AS a LEFT JOIN fix_code AS b "
            "ON a.AssetType=b.code) LEFT JOIN dept_info AS c ON a.dept_id=c.dept_id WHERE NOT EXISTS "
            "(SELECT 1 FROM BSelfCard k WHERE k.BillCode=a.BillCode) ORDER BY a.BillCode"));
        break;
    }
    out.lineCount = rs.RecordCount();
    // Room for the worst case, where each line belongs to a different bill and brings its own
    // group row.
    out.rows.reserve(size_t(out.lineCount) * 2);
    // The sign-off dates, department and source of a construction line or self-made report.
    const auto signedOff = [&](QStringList& r) {
        if (!rs["CwDate"].isNull())
            r[AccDate] = dateOf(rs["CwDate"].value());
        if (!rs["ZcDate"].isNull())
            r[StartDate] = dateOf(rs["ZcDate"].value());
        // The default card date is offered only when JjDate is filled. Otherwise the cell stays
        // empty, and a ticked row is refused by CheckCardDates until a date is entered.
        if (!rs["JjDate"].isNull() && !rs["JjDate"].toString().isEmpty())
            r[CardDate] = d;
        // Without the addition type the source stays empty, which makes CheckCardCells ask for one
        // on a ticked row.
        r[Source] = hasSelfBuiltType ? SelfBuilt : QString();
        r[Dept] = item(rs["dept_id"].value(), rs["dept_name"].value());
    };
    QString lastBill;
    bool first = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString bill = rs["BillCode"].toString();
        // The first flag covers a leading bill whose code is empty: it equals the initial lastBill
        // and would otherwise get no group row.
        if (kind != BillKind::Self && (first || bill != lastBill)) {
            QStringList group = emptyRow();
            group[BillCode] = bill;
            out.rows.push_back(group);
        }
        first = false;
        lastBill = bill;
        QStringList r = emptyRow();
        // A class that is gone shows its code alone, so the check can name it.
        r[Class] = rs["Name"].isNull() ? rs["AssetType"].toString() : item(rs["AssetType"].value(), rs["Name"].value());
        r[Name] = rs["AssetName"].toString();
        r[Used] = InUse;
        switch (kind) {
        case BillKind::Add: {
            const Money price = Money::fromVariant(rs["Price"].value());
            const double numb = rs["Numb"].toDouble();
            r[LineNo] = rs["BillNo"].toString();
            r[AccDate] = r[StartDate] = dateOf(rs["AdDate"].value());
            r[CardDate] = d;
            r[Spec] = rs["AsseSpec"].toString();
            r[Unit] = rs["AsseUnit"].toString();
            r[Source] = rs["AsseSource"].toString();
            r[Quantity] = numText(rs["Numb"].value());
            r[Price] = numText(rs["Price"].value());
            // The amount is worked out from price and quantity, 12.5 times 4 giving 50; the stored
            // amount is shown only when the price is zero.
            r[Amount] = price.isZero() ? numText(rs["AsseMoney"].value()) : moneyText(Money::fromDouble(price.toDouble() * numb));
            break;
        }
        case BillKind::Cons: {
            // The four funding amounts add up exactly.
            const Money sum = Money::fromVariant(rs["GovtM"].value()) + Money::fromVariant(rs["UnionM"].value())
                              + Money::fromVariant(rs["SelfM"].value()) + Money::fromVariant(rs["OthM"].value());
            r[LineNo] = rs["BillNo"].toString();
            r[Unit] = rs["AsseUnit"].toString();
            signedOff(r);
            r[Quantity] = QStringLiteral("1");
            // With a quantity fixed at 1, price and amount are the same sum: funding of 1000, 200,
            // 300 and 0 gives 1500 in both cells.
            r[Price] = r[Amount] = moneyText(sum);
            break;
        }
        case BillKind::Self: {
            const Money price = Money::fromVariant(rs["FactPrice"].value());
            const double numb = rs["FactNum"].toDouble();
            // This kind gets no group row, so the line row itself carries the bill code.
            r[BillCode] = rs["BillCode"].toString();
            r[LineNo] = QStringLiteral("1");
            r[Spec] = rs["AsseSpec"].toString();
            r[Unit] = rs["FactUnit"].toString();
            signedOff(r);
            r[Quantity] = numText(rs["FactNum"].value());
            r[Price] = numText(rs["FactPrice"].value());
            r[Amount] = price.isZero() ? numText(rs["FactM"].value()) : moneyText(Money::fromDouble(price.toDouble() * numb));
            break;
        }
        }
        out.rows.push_back(r);
    }
    return out;
}

// Skips the same unticked and group rows as CreateCardsFromBills, so errors in rows that won't be
// written don't stop the user. Nothing is changed here; the returned cell tells the caller where
// the failure lies.
std::optional<CellRef> CheckBillCardInput(const BillRows& rows)
{
    using namespace BillCol;
    QString firstDay, lastDay;
    GetPeriodDates(CurYear, CurMonth, firstDay, lastDay);
    QString billCode;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QStringList& r = rows[i];
        // Has to come before the skip below, because the code sits on a group row that is itself
        // skipped.
        if (!r[BillCode].isEmpty())
            billCode = r[BillCode];
        if (!isLine(r) || !CellTicked(r[Tick]))
            continue;
        // The bill and its line, as the list shows them.
        const QString where = QStringLiteral("单据") + billCode + QStringLiteral("第") + r[LineNo] + QStringLiteral("行：");
        if (auto failed = CheckCardDates(where, i, {r[AccDate], AccDate}, {r[StartDate], StartDate}, {r[CardDate], CardDate}))
            return failed;
        // Compared as text, so the date is to be typed as "yyyy-mm-dd".
        if (r[CardDate] < firstDay || r[CardDate] > lastDay)
            return RefuseCell(where, i, CardDate,
                              QStringLiteral("建卡日期应在") + firstDay + QStringLiteral("和") + lastDay + QStringLiteral("之间！"));
        QString date = r[CardDate];
        if (IsFixClosedAt(date))
            return RefuseCell(where, i, CardDate, QStringLiteral("建卡日期必须控制在未结帐的会计期内！"));
        if (auto failed = CheckCardCells(where, i, {r[Source], Source}, {r[Class], Class}, {r[Dept], Dept}, {r[Used], Used}))
            return failed;
    }
    return std::nullopt;
}

bool CreateCardsFromBills(BillKind kind, const BillRows& rows)
{
    using namespace BillCol;
    // Thrown when a card number run has no number left. Its own type keeps it apart from DbError,
    // so it gets its own message and not the one for failed saves.
    struct Exhausted {};
    QStringList cardedMeanwhile;
    WriteResult written;
    try {
        written = WriteBooks([&] {
            CardInsert cards;
            CardNumberCache numbers;
            PreparedStatement change = DataConn->Prepare(QStringLiteral(
                "INSERT INTO fix_change (card, chan_date, add_flag, copyyear, copy_month, chan_type, a_chan_info, "
                "dec_total, chan_reason, a_e_place) VALUES (?,?,'a',?,?,?,?,0,?,?)"));
            // A self-made report is keyed by its number alone, a line by number and line number.
            const bool self = kind == BillKind::Self;
            const QString links = self ? QStringLiteral("BSelfCard")
                                  : kind == BillKind::Add ? QStringLiteral("BAddBCard") : QStringLiteral("BConsCard");
            // For a self-made report this becomes "(BillCode, card) VALUES (?,?)", otherwise
            // "(BillCode, BillNo, card) VALUES (?,?,?)". The order has to match Params(line) with
            // the card number appended.
            PreparedStatement link = DataConn->Prepare(
                QStringLiteral("INSERT INTO %1 (BillCode, %2card) VALUES (?,%3?)")
                    .arg(links, self ? QString() : QStringLiteral("BillNo, "), self ? QString() : QStringLiteral("?,")));
            // Asked inside the transaction: the list may be older than another user's run.
            const QString carded = QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE BillCode=?%2)")
                                       .arg(links, self ? QString() : QStringLiteral(" AND BillNo=?"));
            // Remembers the period for each distinct card date, so many lines with one date cost a
            // single GetPeriodOfDate call.
            QHash<QString, QString> periodOf;
            QString bill;
            for (const QStringList& r : rows) {
                if (!r[BillCode].isEmpty() && r[BillCode] != bill)
                    bill = r[BillCode];
                if (!CellTicked(r[Tick]) || !isLine(r))
                    continue;
                const int lineNo = CellQuantity(r[LineNo]);
                const int quantity = CellQuantity(r[Quantity]);
                // A quantity of zero or less makes no card; leaving here also keeps the division
                // of the amount below from dividing by zero.
                if (quantity <= 0)
                    continue;
                const Params line = self ? Params{bill} : Params{bill, lineNo};
                if (DataConn->Scalar(carded, line).toInt() != 0) {
                    cardedMeanwhile << (self ? bill : bill + QStringLiteral("明细%1").arg(lineNo));
                    continue;
                }
                CardFields f;
                f.classCode = CodeOfItem(r[Class]);
                f.deptCode = CodeOfItem(r[Dept]);
                // A cell of blanks passes the check as an optional date; CellDate then gives an
                // invalid date, whose text is empty, and CardInsert stores null.
                f.accDate = r[AccDate].isEmpty() ? QString() : CellDate(r[AccDate]).toString(QStringLiteral("yyyy-MM-dd"));
                f.startDate =
                    r[StartDate].isEmpty() ? QString() : CellDate(r[StartDate]).toString(QStringLiteral("yyyy-MM-dd"));
                // Kept as typed, because the check compares this text with the period's bounds and
                // so expects the stored form already.
                f.addDate = r[CardDate];
                f.source = r[Source];
                f.name = r[Name];
                f.spec = r[Spec];
                f.unit = r[Unit];
                f.used = r[Used];
                f.state = QStringLiteral("1");
                // Add spells only its own copy. Doing it here as well gives the card number and
                // the fix_change row the same codes and source as the card.
                cards.Spell(f);
                const double price = CellNumber(r[Price]), amount = CellNumber(r[Amount]);
                // Value of one card, not of the line: a price above zero is used directly,
                // otherwise an amount of 900 with quantity 3 gives 300 per card.
                f.value = price > 0    ? Money::fromDouble(price)
                          : amount > 0 ? Money::fromDouble(amount / quantity)
                                       : Money();
                auto period = periodOf.find(f.addDate);
                if (period == periodOf.end())
                    period = periodOf.insert(f.addDate, GetPeriodOfDate(f.addDate));
                const QString valueText = CStr(f.value.toDouble());
                // Quantity 3 gives three cards, three addition rows and three link rows, all
                // pointing to the same bill line.
                for (int n = 0; n < quantity; ++n) {
                    const QString no = numbers.NextCardNo(f.classCode, f.deptCode);
                    if (no.isEmpty())
                        throw Exhausted{};
                    cards.Add(no, numbers.NextCardCode(), f);
                    // The source goes in twice, as chan_type and as chan_reason; the value is
                    // passed as text for a_chan_info.
                    change.execute({no, f.addDate, CurYear, *period, f.source, valueText, f.source, f.deptCode});
                    link.execute(Params(line) << no);
                }
            }
            // Called inside the write, so the mark belongs to the same transaction as the cards.
            // It is reached even when each ticked line was skipped.
            MarkDeprDue();
        }, [](const DbError& e) {
            ShowCardRunError(e.number(), e.description(), QStringLiteral("在保存固定资产数据时出现错误！"));
        });
    } catch (const Exhausted&) {
        TellCardSerialExhausted();
        return false;
    }
    if (!Written(written))
        return false;
    TellCardedByOthers(cardedMeanwhile);
    return true;
}

}  // namespace zcgl
