/*
 * Reads the accounting calendar to judge months and dates, and keeps the session's CurYear and
 * CurMonth in step with the data file. Dates are compared as "yyyy-mm-dd" texts, whose text order
 * is their date order; DateTextOf and RequireDate bring other forms to that shape. A writer that
 * meets PeriodMoved from RequireFilePeriod rolls back and then calls ReportPeriodMoved, which
 * names the month RequireFilePeriod has just put into the session. The proposals and warnings for
 * new bills take the period's bounds from currentPeriodDays.
 */
#include "common/Periods.h"

#include <algorithm>

#include "common/BooksWrite.h"
#include "common/Formatting.h"
#include "common/WindowMonth.h"
#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

const QString IsoDate = QStringLiteral("yyyy-mm-dd");

int MonthValue(const QString& month) { return int(Val(month)); }

// The date a text holds as "yyyy-mm-dd"; empty when it holds none.
QString DateTextOf(const QString& text)
{
    // The month is "mm" in VbFormat's mask but "MM" for Qt, where "mm" means minutes. Parsing the
    // result back is the actual check: only a real calendar day gets through, so "2024-02-30"
    // gives an empty text.
    const QString d = VbFormat(text, IsoDate);
    return QDate::fromString(d, QStringLiteral("yyyy-MM-dd")).isValid() ? d : QString();
}

// As the desktop database refused a non-date between "#" signs.
QString RequireDate(const QString& text)
{
    const QString d = DateTextOf(text);
    if (d.isEmpty())
        throw DbError(DbErr::TypeMismatch, QStringLiteral("'%1' 不是日期。").arg(text));
    return d;
}

// The first and last day of the current period; invalid when the calendar lacks it.
std::pair<QDate, QDate> currentPeriodDays()
{
    QString first, last;
    GetPeriodDates(CurYear, CurMonth, first, last);
    // A month missing from the calendar leaves both texts empty, which parse to invalid dates;
    // callers must test isValid before comparing.
    return {QDate::fromString(first, Qt::ISODate), QDate::fromString(last, Qt::ISODate)};
}

}  // namespace

QString NextMonthText(const QString& month)
{
    const int m = MonthValue(month);
    return m == 12 ? QStringLiteral("99") : Format(m + 1, QStringLiteral("00"));
}

void NextPeriod(int year, const QString& month, int& nextYear, QString& nextMonth)
{
    const int m = MonthValue(month);
    // Unlike NextMonthText this rolls into the new year: 2023 with "12" gives 2024 and "01", 2023
    // with "9" gives 2023 and "10".
    nextYear = m == 12 ? year + 1 : year;
    nextMonth = m == 12 ? QStringLiteral("01") : Format(m + 1, QStringLiteral("00"));
}

void GetPeriodDates(const QString& year, const QString& month, QString& firstDay, QString& lastDay)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT * FROM acc_periods WHERE copyyear=? and val(copy_month) = ?"),
                  {year, MonthValue(month)});
    firstDay = rs.Eof() ? QString() : VbFormat(rs["start_date"].value(), IsoDate);
    lastDay = rs.Eof() ? QString() : VbFormat(rs["end_date"].value(), IsoDate);
    rs.Close();
}

QString MonthText(const QDate& date) { return Format(date.month(), QStringLiteral("00")); }

bool PeriodFlag(const QString& year, const QString& monthOrDate, const QString& kind)
{
    Recordset* rs;
    // The length alone tells the two forms apart: "03" is a month, "2024-03-15" a date. For a date
    // the year argument is not used, and a longer text that is no date throws from RequireDate.
    if (monthOrDate.size() > 2) {
        const QString d = RequireDate(monthOrDate);
        rs = &DataOpenRs2(QStringLiteral("select * from acc_periods where ? <= end_date and ? >= start_date"), {d, d});
    } else {
        rs = &DataOpenRs2(QStringLiteral("select * from acc_periods where copyyear=? and copy_month=?"),
                          {year, monthOrDate});
    }
    bool closed = true;
    if (!rs->Eof()) {
        if (SameKey(kind, u"P"))
            closed = rs->Fields("post_flag").toBool();
        else if (SameKey(kind, u"F"))
            closed = rs->Fields("fix_flag").toBool();
        else if (SameKey(kind, u"S"))
            closed = rs->Fields("wage_flag").toBool();
    }
    rs->Close();
    return closed;
}

bool AnyFixClosed()
{
    Recordset& rs = DataOpenRs2(
        QStringLiteral("select * from acc_periods where fix_flag<>0 And Copy_Month>=? limit 1"), {StartMonth});
    const bool any = rs.RecordCount() > 0;
    rs.Close();
    return any;
}

// The text is bound as it comes, so it must already be "yyyy-mm-dd": "2024-3-5" sorts after
// "2024-03-31" and would count as outside March.
bool InCurPeriod(const QString& dateText)
{
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select * from acc_periods where start_date <=? AND end_date >=? "
                                 "and copyyear=? and copy_month=?"),
                  {dateText, dateText, CurYear, CurMonth});
    const bool inside = !rs.Eof();
    rs.Close();
    return inside;
}

bool IsFixClosedAt(QString& dateText)
{
    // The caller's text is replaced before the look-up, whatever the answer will be. A text that
    // is no date throws here and stays unchanged.
    dateText = RequireDate(dateText);
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from acc_periods where start_date <=? AND end_date >=?"),
                  {dateText, dateText});
    const bool closed = rs.Eof() || rs["fix_flag"].toBool();
    rs.Close();
    return closed;
}

bool IsCycleEndMonth(int cycleMonths)
{
    // December ends a cycle of any length. The walk below would miss it for a length that does not
    // divide 12.
    if (MonthValue(CurMonth) == 12)
        return true;
    const QDate current(int(Val(CurYear)), MonthValue(CurMonth), 1);
    // Steps from last December by the cycle length and looks for the current month. For 2024 and a
    // cycle of 3 it visits 2023-12, 2024-03, 2024-06 and so on, so March is an end and April is
    // not. Twelve rounds are enough even for a cycle of 1, which reaches November; December was
    // answered above.
    QDate d(int(Val(CurYear)) - 1, 12, 1);
    for (int i = 0; i < 12; ++i) {
        if (d == current)
            return true;
        d = d.addMonths(cycleMonths);
    }
    return false;
}

QString GetPeriodOfDate(const QString& dateText)
{
    const QString d = DateTextOf(dateText);
    if (d.isEmpty())
        return QString();
    Recordset rs;
    // The rowid order makes the answer repeatable should two periods hold the same date.
    DataOpenRsVar(rs,
                  QStringLiteral("select copy_month from acc_periods where start_date <=? AND end_date >=? "
                                 "order by rowid limit 1"),
                  {d, d});
    const QString month = rs.Eof() ? QStringLiteral("0") : rs["copy_month"].toString();
    rs.Close();
    return month;
}

void MarkDeprDue()
{
    InBooksWrite();
    const qint64 year = qint64(Val(CurYear));
    // Two statements because a period number only orders months within one year. With 2024 and
    // "05" this one marks periods from 5 on in 2024; the next marks 2025 and later whole,
    // including their periods 1 to 4.
    DataExecute(QStringLiteral("update fix_deprlist set ifdec=1 where iyear=? And iperiod>=?"),
                {year, MonthValue(CurMonth)});
    DataExecute(QStringLiteral("update fix_deprlist set ifdec=1 where iyear>?"), {year});
}

// Names the month without claiming it changed: a month closed and reopened elsewhere comes back
// to the month this window shows, and this session may have taken the other month meanwhile.
const QString PeriodMovedText = QStringLiteral(
    "其他工作站已结帐或反结帐，本次操作没有保存。当前会计期间是%1年%2月，请关闭本窗口，重新打开后再操作。");

void RequireFilePeriod()
{
    const auto rows = DataConn->ColumnTexts(QStringLiteral("select cur_year, cur_month from copys limit 1"), {0, 1});
    if (rows.empty())
        throw DbError(DbErr::NoCurrentRecord, QStringLiteral("帐套没有当前会计期间。"));
    const int year = int(Val(rows[0][0])), month = MonthValue(rows[0][1]);
    // Compared as numbers, so "5" in the file and "05" in the session are the same month.
    if (year == int(Val(CurYear)) && month == MonthValue(CurMonth))
        return;
    // The session takes the file's month before the throw. These are plain variables that a
    // database rollback does not restore, so the message shows the new month and a repeated call
    // finds both sides equal.
    CurYear = QString::number(year);
    CurMonth = Format(month, QStringLiteral("00"));
    throw PeriodMoved{};
}

void ReportPeriodMoved()
{
    MsgBox(PeriodMovedText.arg(CurYear, CurMonth), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
}

bool FilePeriodHolds() { return WindowMonth().Holds(); }

QDate NewBillDate(const QDate& today)
{
    const auto [first, last] = currentPeriodDays();
    // Besides a missing period this keeps reversed bounds from std::clamp, whose behaviour is
    // undefined when the upper bound is below the lower.
    if (!first.isValid() || !last.isValid() || last < first)
        return today;
    // The order of the list is the order of preference. With a period of 1 to 31 March and today
    // 10 April, a business date of 15 March is taken; with one of 20 February neither fits and the
    // clamp gives 31 March.
    for (const QDate& d : {today, BizDate})
        if (d.isValid() && d >= first && d <= last)
            return d;
    return std::clamp(today, first, last);
}

QString BizDateWarning(const QDate& bizDate)
{
    const auto [first, last] = currentPeriodDays();
    if (!bizDate.isValid() || !first.isValid() || !last.isValid() || (bizDate >= first && bizDate <= last))
        return {};
    return QStringLiteral("业务日期%1不在当前会计期间%2年%3月（%4至%5）内，新单据的日期将取当前会计期间内的日期。")
        .arg(DateText(bizDate), CurYear, Format(MonthValue(CurMonth), QStringLiteral("00")), DateText(first),
             DateText(last));
}

}  // namespace zcgl
