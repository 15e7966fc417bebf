/*
 * Copies one stored card a requested number of times, giving each copy its own number and code.
 * CopyCards first checks the request, then does all inserting inside one WriteBooks call, where it
 * reads the source again and binds its values to prepared statements. Mode "A" adds a fix_change
 * row for each copy; other modes write cards only. The outcome is filled during the run, because
 * the error report needs the last number tried, but the caller gets the numbers only after a
 * successful write.
 */
#include "card/CardCopy.h"

#include <QDate>

#include "card/CardStore.h"
#include "card/ExtraFields.h"
#include "common/AssetSettings.h"
#include "common/BooksWrite.h"
#include "common/CardNumbers.h"
#include "common/Periods.h"
#include "common/StartBalances.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

// Shows the message and returns an outcome that carries only the field to focus; it is not marked
// as copied.
CardCopyOutcome refuse(const QString& text, CardCopyField focus)
{
    MsgBox(text, vbOKOnly + vbExclamation, Notice);
    CardCopyOutcome out;
    out.focus = focus;
    return out;
}

// Used both to find the source and to fill the copies, so a copy always has the state of its
// source. Every mode other than "A" counts as state 0.
QString stateOf(const QString& mode)
{
    return mode == QLatin1String("A") ? QStringLiteral("1") : QStringLiteral("0");
}

QString quoted(const QString& column)
{
    // Quotes a name as an SQL identifier and doubles any quote inside it, so a user-defined column
    // code such as a"b still names one column.
    return QLatin1Char('"') + QString(column).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The columns a copy takes from its source, the user-defined ones last.
QStringList copiedColumns(const std::vector<ExtraItem>& items)
{
    // The order is binding: copyCardSql lays out its placeholders by this list and CopyCards
    // appends the values by the same list.
    QStringList columns{"code",      "e_name",     "E_Type",     "E_Unit",   "user_man",   "e_place",  "used_type",
                        "Dept_Id",   "add_type",   "dec_acc_id", "b_reg_month", "b_reg_work", "value",  "numb",
                        "dec0",      "work_sum",   "dec_flag",   "dec_method", "year_total", "work_unit", "work_total",
                        "sal_ratio", "fix_dj",     "Manager",    "operator"};
    for (const ExtraItem& item : items)
        columns << item.code;
    return columns;
}

// The amounts of a card a copy takes, stored as the source reads (Money::fromVariant): a copy
// holds the figures every report showed of its source, whatever program wrote them.
bool isCopiedAmount(const QString& column)
{
    return column == u"value" || column == u"dec0" || column == u"fix_dj";
}

// Null is passed on as Null, so a missing amount does not turn into a figure in the copy.
QVariant readAmount(const QVariant& stored) { return stored.isNull() ? stored : Money::fromVariant(stored).toVariant(); }

// A copy's row: the new number, card code, the three dates, the state and the value at
// entry, then the copied columns. The source's values are read once and bound to every
// copy: a copy selected from the very table it goes into needs a scratch copy of the row
// and a statement journal each time, which made long runs slower by the card.
QString copyCardSql(const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << quoted(column);
    // Seven fixed columns come first, then one placeholder for each copied column. With two
    // user-defined columns the list has 27 names, which makes 34 placeholders.
    return QStringLiteral("INSERT INTO fix_card (card, CardCode, acc_date, start_date, add_date, fix_state, Value0, ")
           + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?")
           + QStringLiteral(", ?").repeated(columns.size()) + QLatin1Char(')');
}

// The refusals of the inputs, in the order the user meets them; nullopt when all pass.
std::optional<CardCopyOutcome> checkRequest(const CardCopyRequest& r, bool sourceFound)
{
    if (r.card.isEmpty())
        return refuse(QStringLiteral("请输入卡片编号"), CardCopyField::Card);
    if (!sourceFound)
        return refuse(QStringLiteral("该卡片编号不存在"), CardCopyField::Card);
    // Text with no leading number reads as 0 and is told as a missing count.
    const double count = Val(r.count);
    if (count == 0)
        return refuse(QStringLiteral("请输入数量"), CardCopyField::Count);
    if (count > MaxCardCopies)
        return refuse(QStringLiteral("每次最多复制") + QString::number(MaxCardCopies) + QStringLiteral("张卡片！"),
                      CardCopyField::Count);
    // Must come before the range tests, which compare dates as texts and need the fixed yyyy-MM-dd
    // form.
    if (!QDate::fromString(r.date, QStringLiteral("yyyy-MM-dd")).isValid())
        return refuse(QStringLiteral("日期错误！"), CardCopyField::Date);
    if (r.mode == QLatin1String("A")) {
        QString firstDay, lastDay;
        GetPeriodDates(CurYear, CurMonth, firstDay, lastDay);
        // Without this test a missing period would give empty ends, and every date would be
        // refused with a message that names no dates.
        if (firstDay.isEmpty())
            return refuse(QStringLiteral("会计期间表中没有") + CurYear + QStringLiteral("年") + CurMonth
                              + QStringLiteral("月，请先设置会计期间！"),
                          CardCopyField::Date);
        if (r.date < firstDay || r.date > lastDay)
            return refuse(QStringLiteral("日期应在") + firstDay + QStringLiteral("和") + lastDay + QStringLiteral("之间！"),
                          CardCopyField::Date);
        const QDate date = QDate::fromString(r.date, QStringLiteral("yyyy-MM-dd"));
        // The flag is looked up by the month of the date but under CurYear, so it leans on the
        // range test above having tied the date to the current period.
        if (PeriodFlag(CurYear, MonthText(date), QStringLiteral("f")))
            return refuse(QStringLiteral("增加日期必须控制在未结帐的会计期内！"), CardCopyField::Date);
    } else if (r.date >= FixStartDate) {
        // The start date itself is refused too; the last day accepted is the one before it.
        return refuse(QStringLiteral("增加日期应在起始日期") + FixStartDate + QStringLiteral("之前！"), CardCopyField::Date);
    }
    return std::nullopt;
}

void reportCopyError(const DbError& e, const QString& lastNo)
{
    // Both kinds of error are told as a number already in use, with the number that was being
    // inserted in front. Other errors show their own number and description.
    if (e.number() == DbErr::StatementFault || IsDuplicateKey(e))
        MsgBox(lastNo + QStringLiteral("该卡片编号已经存在，请输入新的编号！"), vbOKOnly + vbExclamation, Notice);
    else
        MsgBox(QStringLiteral("程序发生") + QString::number(e.number()) + "-" + e.description() + QStringLiteral("错误"),
               vbOKOnly + vbExclamation, Notice);
}

}  // namespace

QString CopyDateOf(const QString& mode, const QString& card)
{
    // Mode "A" takes the date of the card's earliest addition row, the lowest sno; otherwise the
    // card's own add_date is used.
    const QString sql = mode == QLatin1String("A")
                            ? QStringLiteral("SELECT chan_date FROM fix_change WHERE card=? AND add_flag='a' "
                                             "ORDER BY sno LIMIT 1")
                            : QStringLiteral("SELECT add_date FROM fix_card WHERE card=?");
    // The first ten characters drop a time of day: "2024-03-05 00:00:00" becomes "2024-03-05". A
    // card that is not found ends as an empty text, since no valid date results.
    const QDate date = QDate::fromString(DataConn->Scalar(sql, {card}).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

CardCopyOutcome CopyCards(const CardCopyRequest& request, const CardCopyProgress& progress)
{
    const bool addRows = request.mode == QLatin1String("A");
    // Ends before anything is read and shows no message of its own. The same MonthOfCards value is
    // handed to WriteBooks below.
    if (!request.shown.Holds(MonthOfCards(!addRows)))
        return {};
    Recordset source;
    // Fills the shared source and tells whether a row came. The state is part of the condition, so
    // a card belonging to the other mode counts as not found.
    const auto readSource = [&] {
        DataOpenRsVar(source, QStringLiteral("SELECT * FROM fix_card WHERE card=? AND fix_state=?"),
                      {request.card, stateOf(request.mode)});
        return !source.Eof();
    };
    // A blank number is not looked up at all; checkRequest tells it as missing before it looks at
    // the second argument.
    if (auto refused = checkRequest(request, !request.card.isEmpty() && readSource()))
        return *refused;

    const int total = int(Val(request.count));
    CardCopyOutcome out;
    // A type of its own, so the catch below takes this case alone and it is not reported as a
    // database error. Throwing it abandons the run instead of ending with fewer copies than asked.
    struct NoNumberLeft {};
    WriteResult result = WriteResult::Failed;
    try {
        result = WriteBooks(
            MonthOfCards(!addRows),
            [&] {
                // Read again inside the write: another user may have deleted or changed the card
                // since it was checked, and the copies and their rows take what is stored.
                if (!readSource()) {
                    // Set before the throw, since the body returns nothing; the focus is picked up
                    // again where the failed write is handled.
                    out.focus = CardCopyField::Card;
                    throw WriteRefusal{QStringLiteral("该卡片编号不存在"), Notice};
                }
                // Numbers run on from the class code and department of the source as just read,
                // not as read for the check.
                CardNumberRun numbers(source["code"].toString(), source["Dept_Id"].toString());
                const QStringList columns = copiedColumns(ExtraItems());
                PreparedStatement card = DataConn->Prepare(copyCardSql(columns));
                const Money value = Money::fromVariant(source["value"].value());
                // The first value belongs to Value0: a copy enters with the present value of its
                // source, not with the source's own Value0.
                Params sourceValues{readAmount(source["value"].value())};
                for (const QString& column : columns)
                    sourceValues << (isCopiedAmount(column) ? readAmount(source[column].value()) : source[column].value());
                // Stays empty outside mode "A", and the loop uses that as its test for writing
                // change rows.
                std::optional<PreparedStatement> change;
                if (addRows)
                    change = DataConn->Prepare(QStringLiteral(
                        "INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, copyyear, "
                        "copy_month, chan_reason, a_e_place, dec_total) VALUES (?,?,'a',?,?,?,?,?,?,?)"));
                // Must match the placeholders after the 'a': the source's add_type serves as both
                // chan_type and chan_reason, and its Dept_Id goes into a_e_place. Card and date
                // are put in front for each copy.
                const Params changeValues{source["add_type"].value(), CStr(value.toDouble()), CurYear, CurMonth,
                                          source["add_type"].value(), source["Dept_Id"].value(),
                                          Money::fromVariant(source["dec0"].value()).toVariant()};
                for (int i = 1; i <= total; ++i) {
                    const QString no = numbers.NextCardNo();
                    if (no.isEmpty())
                        throw NoNumberLeft{};
                    if (out.first.isEmpty())
                        out.first = no;
                    // Set before the insert, so that if the insert fails the error message names
                    // the number that caused it.
                    out.last = no;
                    // These six values follow the fixed columns of copyCardSql, the one requested
                    // date filling all three date columns. The source values appended next begin
                    // with Value0.
                    Params copy{no, numbers.NextCardCode(), request.date, request.date, request.date,
                                stateOf(request.mode)};
                    copy << sourceValues;
                    card.execute(copy);
                    if (change) {
                        Params row{no, request.date};
                        row << changeValues;
                        change->execute(row);
                    }
                    // Called once a copy's rows are in, counting from 1 up to the total; a caller
                    // may leave it out.
                    if (progress)
                        progress(i, total);
                }
                // Done once after the whole run but still inside the write, so it belongs to the
                // same write as the cards.
                MarkDeprDue();
                if (!addRows)
                    InitialCardsWritten();
            },
            [&](const DbError& e) { reportCopyError(e, out.last); });
    } catch (const NoNumberLeft&) {
        TellCardSerialExhausted();
        // A fresh outcome, so the first and last numbers of the abandoned run do not reach the
        // caller.
        return CardCopyOutcome{};
    }
    // Here too the numbers gathered so far are dropped and only the focus is kept, which is set
    // when the source had vanished.
    if (!Written(result)) {
        CardCopyOutcome refused;
        refused.focus = out.focus;
        return refused;
    }
    MsgBox(QStringLiteral("共复制") + request.count + QStringLiteral("张卡片。") + "\n" + QStringLiteral("卡片编号从")
               + out.first + QStringLiteral("到") + out.last,
           vbOKOnly + vbInformation, QStringLiteral("卡片复制成功"));
    // The only place that marks the outcome as copied; every earlier return leaves it unmarked.
    out.copied = true;
    return out;
}

}  // namespace zcgl
