/*
 * Tests a card form before it is stored and proposes the date of a blank card. CheckCardInput runs
 * the tests in a fixed order and ends at the first failure, returning the field and tab to go to.
 * Midway it lets the editor's leave step change the form, so the amount tests after that point
 * read the form afresh. The date rules depend on the mode and on the login state's start date and
 * current month, and ProposedCardDate follows the same bounds as checkCardDate.
 */
#include "card/CardCheck.h"

#include <QDate>

#include "card/CardFigures.h"
#include "common/AssetSettings.h"
#include "common/BillNumbers.h"
#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "common/Periods.h"
#include "platform/AmountEntry.h"
#include "platform/Dialogs.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

// Tells the user and builds the result in one go, so it never returns nullopt and a caller can
// return it directly. Tab 0 is assumed unless given.
std::optional<CheckFailure> refuse(const QString& message, const QString& focus, int tab = 0)
{
    MsgBox(message, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
    return CheckFailure{focus, tab};
}

QDate dateOf(const QString& text)
{
    // Blanks around the text are ignored. Anything that is no real date gives an invalid QDate,
    // which callers must test before comparing.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// Mode "I" wants a date before the start date, mode "A" one within the current month that is not
// closed. With another mode the date only has to be real.
std::optional<CheckFailure> checkCardDate(const CardForm& f, const CheckContext& ctx)
{
    const QString focus = QStringLiteral("TxtJkDate");
    if (f.jkDate.isEmpty())
        return refuse(QStringLiteral("建卡日期不能为空！"), focus);
    if (!IsDateText(f.jkDate))
        return refuse(QStringLiteral("建卡日期错误！"), focus);
    if (ctx.mode == QLatin1String("I")) {
        const QDate start = dateOf(FixStartDate);
        // The start date itself is refused: with a start of 2024-01-01 the last accepted day is
        // 2023-12-31. If the start date cannot be read, there is nothing to compare with and the
        // test is passed over.
        if (!start.isValid() || dateOf(f.jkDate) >= start)
            return refuse(QStringLiteral("增加日期应在起始日期") + FixStartDate + QStringLiteral("之前！"), focus);
    } else if (ctx.mode == QLatin1String("A")) {
        QString first, last;
        GetPeriodDates(CurYear, CurMonth, first, last);
        // Comparing texts works because year, month and day stand in that order with fixed widths.
        // Both ends are allowed. If the period has no dates, both ends are empty and every date is
        // refused.
        if (f.jkDate < first || f.jkDate > last)
            return refuse(QStringLiteral("建卡日期应在") + first + QStringLiteral("和") + last + QStringLiteral("之间！"),
                          focus);
        // A copy is passed, so the form's own text stays as typed whatever the call does with its
        // argument.
        QString date = f.jkDate;
        if (IsFixClosedAt(date))
            return refuse(QStringLiteral("建卡日期必须控制在未结帐的会计期内！"), focus);
    }
    return std::nullopt;
}

std::optional<CheckFailure> checkRepairDates(const CardForm& f)
{
    // The column is found by its key, so reordering the repair columns does not break the test.
    const int col = RepairKeys.indexOf(QStringLiteral("repair_date"));
    for (int i = 0; i < int(f.repair.size()); ++i) {
        const QString text = f.repair[i].value(col);
        if (text.trimmed().isEmpty())
            continue;
        const QDate d = dateOf(text);
        // The year needs its own test, since 0024-05-01 is a real date to QDate.
        if (!d.isValid() || d.year() < 1900) {
            MsgBox(QStringLiteral("大修日期错误！"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            // Built by hand because refuse cannot carry the third value, the row counted from 1:
            // the first repair entry is reported as 1.
            return CheckFailure{QStringLiteral("VSFlexGrid2"), 2, i + 1};
        }
    }
    return std::nullopt;
}

}  // namespace

bool IsDateText(const QString& text)
{
    // An empty text is no date, so callers test optional dates for emptiness first.
    return dateOf(text).isValid();
}

QString ProposedCardDate(const QString& mode, const QDate& today)
{
    if (mode == QLatin1String("I")) {
        const QDate start = dateOf(FixStartDate);
        // With a start of 2024-01-01 and today 2024-03-05 this proposes 2023-12-31. Today stands
        // if it is already before the start or if the start date cannot be read.
        if (start.isValid() && today >= start)
            return DateText(start.addDays(-1));
    } else if (mode == QLatin1String("A")) {
        QString first, last;
        GetPeriodDates(CurYear, CurMonth, first, last);
        const QString day = DateText(today);
        // For a month from 2024-03-01 to 2024-03-31, a today of 2024-02-27 gives the first day and
        // 2024-04-02 the last. Empty ends are skipped, which leaves today as the proposal.
        if (!first.isEmpty() && day < first)
            return first;
        if (!last.isEmpty() && day > last)
            return last;
    }
    return DateText(today);
}

std::optional<AmountFault> CardAmountFault(const CardForm& f)
{
    struct Field {
        const char* label;
        const QString& text;
        const char* focus;
        int tab;
        bool shown;
    };
    // The two workload amounts count only under the workload method, so text left in them under
    // another method cannot block the save.
    const bool workload = f.method == Workload;
    const Field fields[] = {
        {"单价", f.dj, "TxtDj", 0, true},
        {"原值", f.value0, "Txt_value", 1, true},
        {"现值", f.monthValue, "txt_month_value", 1, true},
        {"期初折旧", f.dec0, "txtdec", 1, true},
        {"净残值率", f.czl, "txtCZL", 1, true},
        {"净残值", f.cz, "txtCZ", 1, true},
        {"总工作量", f.znum, "TxtZnum", 1, workload},
        {"累计工作量", f.lnum, "Txtlnum", 1, workload},
    };
    // The order of the table is the order of telling: with several bad amounts the user hears of
    // the topmost one.
    for (const Field& field : fields)
        if (field.shown)
            if (auto message = EntryFault(field.text, QString::fromUtf8(field.label)))
                return AmountFault{*message, {QString::fromLatin1(field.focus), field.tab}};
    return std::nullopt;
}

std::optional<CheckFailure> CheckCardInput(CardForm& f, const CheckContext& ctx)
{
    if (f.card.isEmpty())
        return refuse(QStringLiteral("资产编号不能为空！"), QStringLiteral("txtCode1"));
    if (f.cardCode.isEmpty())
        return refuse(QStringLiteral("卡片编号不能为空！"), QStringLiteral("TxtCardCode"));
    // Only a new card has its number tested. The failure goes back without a message from this
    // function, unlike its neighbours.
    if (ctx.editstate == QLatin1String("a") && !CheckCode(QStringLiteral("0"), f.cardCode))
        return CheckFailure{QStringLiteral("TxtCardCode"), 0};
    if (f.name.trimmed().isEmpty())
        return refuse(QStringLiteral("资产名称不能为空！"), QStringLiteral("txtName1"));
    if (!f.rzDate.isEmpty() && !IsDateText(f.rzDate))
        return refuse(QStringLiteral("入账日期错误！"), QStringLiteral("TxtRzDate"));
    if (!f.qyDate.isEmpty() && !IsDateText(f.qyDate))
        return refuse(QStringLiteral("启用日期错误！"), QStringLiteral("TxtQyDate"));
    if (auto fail = checkCardDate(f, ctx))
        return fail;
    if (f.addType.isEmpty())
        return refuse(QStringLiteral("资产来源不能为空！"), QStringLiteral("cboAddType"));
    if (f.classCode.isEmpty())
        return refuse(QStringLiteral("资产类别编号不能为空！"), QStringLiteral("txtCode2"));
    // A filled code with no class name is treated as a mistyped code, hence a different message
    // from the blank one above.
    if (f.className.isEmpty())
        return refuse(QStringLiteral("资产类别编号输入错误！"), QStringLiteral("txtCode2"));
    bool hasSub = false;
    QString method;
    double ratio = 0;
    GetClassInfo(ctx.classCode, hasSub, method, ratio);
    // Only a class without subclasses can hold cards. The method and ratio also fetched are not
    // used by this test.
    if (hasSub)
        return refuse(QStringLiteral("资产分类代码应为明细代码！"), QStringLiteral("txtCode2"));
    if (f.dept.isEmpty())
        return refuse(QStringLiteral("请选择使用部门！"), QStringLiteral("cboDept"));
    if (f.used.isEmpty())
        return refuse(QStringLiteral("请选择使用情况！"), QStringLiteral("cboUsed"));
    // Every amount as its box keeps it: text that is no amount, or too large, is named as
    // such rather than read as 0.
    const auto kept = [](const QString& text) { return ReadEntry(text).value_or(Money()); };
    if (auto message = EntryFault(f.num, QStringLiteral("数量")))
        return refuse(*message, QStringLiteral("txt_num"));
    // Relies on the EntryFault test before it: kept turns an unreadable text into zero, so "abc"
    // would otherwise be told as a zero quantity.
    if (kept(f.num).isZero())
        return refuse(QStringLiteral("数量不得为零！"), QStringLiteral("txt_num"));
    if (f.djVisible) {
        if (auto message = EntryFault(f.dj, QStringLiteral("单价")))
            return refuse(*message, QStringLiteral("TxtDj"));
        if (f.dj.isEmpty() || kept(f.dj).isZero())
            return refuse(QStringLiteral("单价不能为0或空"), QStringLiteral("TxtDj"));
        // A negative price makes a card of negative value, which the books cannot hold.
        if (kept(f.dj) < Money())
            return refuse(QStringLiteral("单价不能为负数！"), QStringLiteral("TxtDj"));
    }
    // Has to stand here: the quantity and any visible price have passed, and the step may change
    // the form's amounts, which the tests below must see in their new state.
    if (ctx.leaveStep)
        ctx.leaveStep(f);
    // Includes the unit price again, even when its box is hidden, so a price changed by the leave
    // step is also tested.
    if (const auto fault = CardAmountFault(f))
        return refuse(fault->message, fault->where.focus, fault->where.tab);
    if (kept(f.value0).isZero())
        return refuse(QStringLiteral("原值不得为零！"), QStringLiteral("Txt_value"), 1);
    if (kept(f.value0) < Money())
        return refuse(QStringLiteral("原值不能为负数！"), QStringLiteral("Txt_value"), 1);
    // A negative salvage would depreciate a card past its value.
    if (kept(f.czl) < Money())
        return refuse(QStringLiteral("净残值率不能为负数！"), QStringLiteral("txtCZL"), 1);
    if (f.method == Workload && f.numUnit.isEmpty())
        return refuse(QStringLiteral("折旧单位不能为空"), QStringLiteral("TxtnumUnit"), 1);
    if (auto fail = CheckDecFields(f))
        return fail;
    // The life is counted in months: 0 years and 6 months give 6 and pass, while two blanks give 0
    // and are refused unless the card takes no depreciation.
    if (Val(f.year) * 12 + Val(f.month) == 0 && f.method != NoDepr)
        return refuse(QStringLiteral("使用年限不应为0 ！"), QStringLiteral("txtyear"), 1);
    return checkRepairDates(f);
}

}  // namespace zcgl
