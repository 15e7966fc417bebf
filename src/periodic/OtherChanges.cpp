#include "periodic/OtherChanges.h"

#include "common/BooksWrite.h"
#include "common/Formatting.h"
#include "common/ListSpelling.h"
#include "common/MoneySql.h"
#include "common/Periods.h"
#include "platform/AmountEntry.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "platform/Money.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

QString text(const Recordset& rs, const QString& field) { return NullText(rs.value(field)); }

QString dateOf(const QString& stored) { return stored.left(10); }

// The flags are written in lower case, yet readers take either case.
const QString ValueFlag = QStringLiteral("lower(b.add_flag)='e'");
const QString TransferFlag = QStringLiteral("lower(b.add_flag)='b'");

QString flagOf(ChangeKind kind) { return IsValueKind(kind) ? QStringLiteral("e") : QStringLiteral("b"); }

// A stored amount as the list shows it: its reading at two places, "" for Null.
QString amountShown(const QVariant& stored) { return stored.isNull() ? QString() : Money::fromVariant(stored).toText(); }

// A value change's value after, from the readings of both parts: empty when either is Null.
QString valueAfter(ChangeKind kind, const QVariant& before, const QVariant& amount)
{
    if (before.isNull() || amount.isNull())
        return {};
    const Money b = Money::fromVariant(before), a = Money::fromVariant(amount);
    return (kind == ChangeKind::ValueIncrease ? b + a : b - a).toText();
}

// An amount a value change stored, its value before or its amount: nothing where it holds
// none (Null, no number, or one beyond the money type).
std::optional<Money> storedAmount(const QVariant& stored)
{
    if (stored.isNull())
        return std::nullopt;
    if (stored.typeId() == QMetaType::QString) {
        const ParsedMoney m = Money::fromLeadingText(stored.toString());
        return m ? std::optional<Money>(*m) : std::nullopt;
    }
    try {
        return Money::fromVariant(stored);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// A listed change: the card's columns, then the value change's figures or the transfer's
// departments (as given) and places, and the reason.
QStringList changeRow(const Recordset& rs, ChangeKind kind, const QString& second, const QString& giver = {},
                      const QString& receiver = {})
{
    QStringList row{text(rs, "card"),   second, text(rs, "e_name"), text(rs, "E_Type"), dateOf(text(rs, "start_date")),
                    text(rs, "sno"),    dateOf(text(rs, "chan_date"))};
    if (IsValueKind(kind)) {
        const QVariant before = rs.value("b_chan_info"), amount = rs.value("a_chan_info");
        row << amountShown(before) << amountShown(amount) << valueAfter(kind, before, amount);
    } else {
        row << giver << receiver << text(rs, "b_e_place") << text(rs, "a_e_place");
    }
    return row << text(rs, "chan_reason");
}

const QString SameDeptText = QStringLiteral("变动后部门不得与原部门相同，也不能为空。");

// The decrease row keeps the card's department and figures of its day: a change undone or
// altered under it would leave the books off the card.
const QString DecreasedEditText = QStringLiteral("该卡片已经减少，不能修改变动。请先恢复该卡片的减少，再修改变动。");
const QString DecreasedDeleteText = QStringLiteral("该卡片已经减少，不能删除变动。请先恢复该卡片的减少，再删除变动。");

bool cardDecreased(const QString& card)
{
    const QVariant decreased = DataConn->Scalar(QStringLiteral("select dec_date from fix_card where card=?"), {card});
    return !decreased.isNull() && !decreased.toString().trimmed().isEmpty();
}

QString amountText(const QString& typed) { return ReadEntry(typed).value_or(Money()).toText(); }

// A card's value as its change row keeps it for the value before: two decimals, and the
// further places a figure of more holds, so the change can be undone to the last place.
QString beforeText(Money value) { return value.round2() == value ? value.toText() : MoneyText(value); }

bool kept(const ChangeEntry& entry, const char* field)
{
    return entry.sno > 0 && entry.edited && !entry.edited->contains(QLatin1String(field));
}

// A stored change as its window's user edited it: every field not edited as stored now.
ChangeEntry asEdited(ChangeKind kind, ChangeEntry entry)
{
    if (entry.sno <= 0 || !entry.edited)
        return entry;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select chan_date,a_chan_info,a_e_place,chan_reason from fix_change "
                                     "where sno=? and card=?"),
                  {entry.sno, entry.card.trimmed()});
    if (rs.Eof())
        return entry;   // gone: the save says so
    const auto keep = [&](const char* field, QString& value, const QString& stored) {
        if (kept(entry, field))
            value = stored;
    };
    keep("date", entry.date, dateOf(text(rs, "chan_date")));
    keep("reason", entry.reason, text(rs, "chan_reason"));
    keep(IsValueKind(kind) ? "amount" : "deptAfter", IsValueKind(kind) ? entry.amount : entry.deptAfter,
         text(rs, "a_chan_info"));
    keep("placeAfter", entry.placeAfter, text(rs, "a_e_place"));
    return entry;
}

// The current month's depreciation of a card belongs to the department that holds the card
// at the month's end, as the run books it. A transfer after the run therefore moves only
// what the card held before the month, and the month's row follows the card: the books then
// agree whether or not the run is repeated.
const QString MonthDeprRows = QStringLiteral(" where card=? and add_flag='g' and copyyear=? and copy_month=?");

Money monthDepreciation(const QString& card)
{
    Money sum;
    DataConn->ForEachRow(QStringLiteral("select a_chan_info from fix_change") + MonthDeprRows, {card, CurYear, CurMonth},
                         [&](const RowReader& r) { sum += StoredMoneyAt(r, 0); });
    return sum;
}

void moveMonthDepreciation(const QString& card, const QString& dept)
{
    DataExecute(QStringLiteral("update fix_change set a_e_place=?") + MonthDeprRows, {dept, card, CurYear, CurMonth});
}

}  // namespace

std::optional<ChangeKind> ChangeKindOf(const QString& code)
{
    if (code == QLatin1String("qa"))
        return ChangeKind::ValueIncrease;
    if (code == QLatin1String("qd"))
        return ChangeKind::ValueDecrease;
    if (code == QLatin1String("qm"))
        return ChangeKind::DeptTransfer;
    return std::nullopt;
}

QString ChangeKindCode(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::ValueIncrease: return QStringLiteral("qa");
    case ChangeKind::ValueDecrease: return QStringLiteral("qd");
    case ChangeKind::DeptTransfer: break;
    }
    return QStringLiteral("qm");
}

QString ChangeTypeOf(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::ValueIncrease: return QStringLiteral("原值调增");
    case ChangeKind::ValueDecrease: return QStringLiteral("原值调减");
    case ChangeKind::DeptTransfer: break;
    }
    return QStringLiteral("部门转移");
}

bool IsValueKind(ChangeKind kind) { return kind != ChangeKind::DeptTransfer; }

std::optional<CardForChange> ReadCardForChange(const QString& card)
{
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select a.card,e.name as classname,a.start_date,a.e_name,a.E_Type,a.value,a.Dept_Id,"
                                 "a.dec,a.dec0,a.e_place,c.dept_name,a.dec_date from fix_card a "
                                 "join dept_info c on a.Dept_Id=c.dept_id join fix_code e on a.code=e.code "
                                 "where a.card=?"),
                  {card});
    if (rs.Eof())
        return std::nullopt;
    // The amounts as every report reads them, exactly, so the save reads them back alike.
    const auto amount = [&rs](const char* column) {
        const QVariant v = rs.value(QString::fromLatin1(column));
        return v.isNull() ? QString() : MoneyText(Money::fromVariant(v));
    };
    return CardForChange{text(rs, "card"),      text(rs, "classname"), dateOf(text(rs, "start_date")),
                         text(rs, "e_name"),    text(rs, "E_Type"),    amount("value"),
                         text(rs, "Dept_Id"),   text(rs, "dept_name"), amount("dec"),
                         amount("dec0"),        text(rs, "e_place"),   text(rs, "dec_date")};
}

std::optional<QString> CheckChangeEntry(ChangeKind kind, const ChangeEntry& entry)
{
    if (entry.card.trimmed().isEmpty() || entry.name.isEmpty())
        return QString();
    if (IsValueKind(kind)) {
        const QString amount = entry.amount.trimmed();
        if (amount.isEmpty())
            return QStringLiteral("必须输入变动金额!");
        const EnteredAmount typed = ReadEntry(amount);
        if (typed.tooLarge())
            return AmountTooLargeText(QStringLiteral("变动金额"));
        if (!typed || typed.hasRest())
            return QStringLiteral("变动金额必须为数字。");
        if (*typed <= Money())
            return QStringLiteral("变动金额必须大于零。");
        if (kind == ChangeKind::ValueDecrease && Money::fromText(entry.valueBefore).value_or(Money()) < *typed)
            return QStringLiteral("原值调减金额必须小于调减前原值。");
        return std::nullopt;
    }
    if (entry.deptAfter.isEmpty() || SameKey(entry.deptAfter, entry.deptBefore))
        return SameDeptText;
    return std::nullopt;
}

bool ChangeIsEditable(const QString& card, qint64 sno, const QString& date)
{
    Recordset period;
    DataOpenRsVar(period, QStringLiteral("select fix_flag from acc_periods where start_date<=? and end_date>=?"),
                  {date, date});
    if (period.Eof() || period.Fields("fix_flag").toBool())
        return false;
    if (cardDecreased(card))
        return false;
    const QVariant latest = DataConn->Scalar(
        QStringLiteral("select max(sno) from fix_change where card=? and lower(add_flag) in ('e','g','b')"), {card});
    return latest.isNull() || latest.toLongLong() == sno;
}

SaveOutcome SaveOtherChange(ChangeKind kind, const ChangeEntry& given)
{
    SaveOutcome out;
    if (const auto refusal = CheckChangeEntry(kind, asEdited(kind, given))) {
        out.refusal = *refusal;
        return out;
    }
    const QString card = given.card.trimmed();
    const WriteResult written = WriteBooks([&] {
        const ChangeEntry entry = asEdited(kind, given);
        // An amount not edited stays as stored, with all its places, and moves no value.
        const bool amountKept = kept(entry, "amount");
        const QString amount = amountKept ? entry.amount : amountText(entry.amount);
        const auto read = ReadCardForChange(card);
        if (!read) {
            out.refusal = QStringLiteral("您输入的卡片编号不正确。");
            return;
        }
        if (!read->decDate.trimmed().isEmpty()) {
            out.refusal = entry.sno > 0 ? DecreasedEditText : QStringLiteral("该卡片已经减少，不能再变动。");
            return;
        }
        // A card added after the change's day (in a later month, reopened since) was not in
        // the books that day.
        if (entry.date < DataConn->Scalar(QStringLiteral("select ifnull(add_date, '') from fix_card where card=?"), {card})
                             .toString()
                             .left(10)) {
            out.refusal = QStringLiteral("变动日期不能早于该卡片的增加日期。");
            return;
        }
        out.card = read;
        const Money value = Money::fromText(read->value).value_or(Money());
        QString giver = read->deptId;
        Money delta = Money::fromText(amount).value_or(Money());
        if (entry.sno > 0) {
            Recordset stored;
            DataOpenRsVar(stored,
                          QStringLiteral("select a_chan_info,b_chan_info,chan_date from fix_change where sno=? and card=?"),
                          {entry.sno, card});
            if (stored.Eof() || !ChangeIsEditable(card, entry.sno, dateOf(text(stored, "chan_date")))) {
                out.refusal = QStringLiteral("该变动已不是本卡片最后一次变动或所在会计期已结账，不能修改。");
                return;
            }
            if (IsValueKind(kind))
                delta -= Money::fromVariant(stored.value("a_chan_info"));
            else
                giver = text(stored, "b_chan_info");
        }
        // Compared with the department stored now: another user may have moved the card since
        // the form read it, and a transfer into the department it is in is no transfer.
        if (!IsValueKind(kind) && SameKey(entry.deptAfter, giver)) {
            out.refusal = SameDeptText;
            return;
        }
        // Another workstation may have deleted the department since the form listed it.
        if (!IsValueKind(kind)
            && !DataConn->Scalar(QStringLiteral("select 1 from dept_info where dept_id=?"), {entry.deptAfter}).isValid()) {
            out.refusal = QStringLiteral("变动后部门") + entry.deptAfter + QStringLiteral("已不存在，请重新选择！");
            return;
        }
        const QString deptAfter = ListSpellingOf(CodeKind::Dept, entry.deptAfter);
        if (kind == ChangeKind::ValueDecrease)
            delta = -delta;
        if (IsValueKind(kind) && value + delta < Money()) {
            out.refusal = QStringLiteral("原值调减金额必须小于调减前原值。");
            return;
        }
        // The card's value must stay within what its boxes can hold and save again.
        if (IsValueKind(kind) && ReachesLimit(value + delta, Money::EntryLimit)) {
            out.refusal = AmountTooLargeText(QStringLiteral("现值"));
            return;
        }
        if (entry.sno > 0) {
            if (IsValueKind(kind)) {
                DataExecute(QStringLiteral("update fix_change set chan_date=?,a_chan_info=iif(?,a_chan_info,?),"
                                           "chan_reason=? where card=? and sno=?"),
                            {entry.date, amountKept, amount, entry.reason, card, entry.sno});
            } else {
                DataExecute(QStringLiteral("update fix_change set chan_date=?,a_chan_info=?,a_e_place=?,chan_reason=? "
                                           "where card=? and sno=?"),
                            {entry.date, deptAfter, entry.placeAfter, entry.reason, card, entry.sno});
            }
            out.sno = entry.sno;
        } else if (IsValueKind(kind)) {
            DataExecute(QStringLiteral("insert into fix_change (card,chan_date,add_flag,b_chan_info,a_chan_info,a_e_place,"
                                       "chan_type,chan_reason,copyyear,copy_month) values (?,?,'e',?,?,?,?,?,?,?)"),
                        {card, entry.date, beforeText(value), amount, read->deptId, ChangeTypeOf(kind), entry.reason,
                         CurYear, CurMonth});
            out.sno = DataConn->LastInsertId();
        } else {
            // The accumulated depreciation goes with the card, the part it brought too, but
            // not the current month's, which the receiving department carries.
            const Money moved = Money::fromText(read->dec).value_or(Money()) +
                                Money::fromText(read->dec0).value_or(Money()) - monthDepreciation(card);
            DataExecute(QStringLiteral("insert into fix_change (card,chan_date,add_flag,b_chan_info,a_chan_info,b_e_place,"
                                       "a_e_place,value_m,dec_m,chan_type,chan_reason,copyyear,copy_month) "
                                       "values (?,?,'b',?,?,?,?,?,?,?,?,?,?)"),
                        {card, entry.date, read->deptId, deptAfter, read->place, entry.placeAfter,
                         value.toStored(), moved.toStored(), ChangeTypeOf(kind), entry.reason, CurYear, CurMonth});
            out.sno = DataConn->LastInsertId();
        }
        if (IsValueKind(kind)) {
            DataExecute(QStringLiteral("update fix_card set value=? where card=?"), {StoredBalance(value + delta), card});
        } else {
            // What the user kept of a stored transfer is the card's as stored.
            if (!kept(entry, "placeAfter"))
                DataExecute(QStringLiteral("update fix_card set e_place=? where card=?"),
                            {entry.placeAfter.trimmed(), card});
            if (!kept(entry, "deptAfter")) {
                DataExecute(QStringLiteral("update fix_card set Dept_Id=? where card=?"), {deptAfter, card});
                moveMonthDepreciation(card, deptAfter);
            }
        }
        MarkCurrentPeriodDue();
        out.saved = true;
    });
    if (!Written(written))
        return {};
    if (!out.saved)
        out.sno = 0;
    return out;
}

SaveOutcome SaveValueIncrease(const ChangeEntry& entry) { return SaveOtherChange(ChangeKind::ValueIncrease, entry); }
SaveOutcome SaveValueDecrease(const ChangeEntry& entry) { return SaveOtherChange(ChangeKind::ValueDecrease, entry); }
SaveOutcome SaveDeptTransfer(const ChangeEntry& entry) { return SaveOtherChange(ChangeKind::DeptTransfer, entry); }

void MarkCurrentPeriodDue()
{
    InBooksWrite();
    DataExecute(QStringLiteral("update fix_deprlist set ifdec=1 where iyear=? and iperiod=?"),
                {CurYear.toInt(), CurMonth.toInt()});
}

int ChangeListCols(ChangeKind kind) { return IsValueKind(kind) ? 11 : 12; }

std::vector<QStringList> ChangeListRows(ChangeKind kind)
{
    std::vector<QStringList> rows;
    Recordset rs;
    if (IsValueKind(kind)) {
        DataOpenRsVar(rs,
                      "select a.card,e.name as code,a.start_date,a.e_name,a.E_Type,b.sno,b.chan_date,b.b_chan_info,"
                      "b.a_chan_info,b.chan_reason from fix_card a join fix_change b on a.card=b.card "
                      "join fix_code e on a.code=e.code where " + ValueFlag + " and b.chan_type=? order by b.sno",
                      {ChangeTypeOf(kind)});
    } else {
        DataOpenRsVar(rs,
                      "select a.card,e.name as code,a.start_date,a.e_name,a.E_Type,b.chan_date,b.sno,b.chan_reason,"
                      "c.dept_name as b_name,d.dept_name as a_name,b.b_e_place,b.a_e_place "
                      "from fix_card a join fix_change b on a.card=b.card join dept_info c on c.dept_id=b.b_chan_info "
                      "join dept_info d on d.dept_id=b.a_chan_info join fix_code e on a.code=e.code where " + TransferFlag +
                          " and b.chan_type=? order by b.sno",
                      {ChangeTypeOf(kind)});
    }
    rows.reserve(rs.RecordCount());
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back(IsValueKind(kind) ? changeRow(rs, kind, text(rs, "code"))
                                         : changeRow(rs, kind, text(rs, "code"), text(rs, "b_name"), text(rs, "a_name")));
    return rows;
}

std::optional<QStringList> StepChange(ChangeKind kind, ChangeStep step, qint64 from)
{
    QString pick;
    Params params{flagOf(kind), ChangeTypeOf(kind)};
    switch (step) {
    case ChangeStep::First: pick = QStringLiteral("min(sno)"); break;
    case ChangeStep::Last: pick = QStringLiteral("max(sno)"); break;
    case ChangeStep::Next: pick = QStringLiteral("min(sno)"); break;
    case ChangeStep::Previous: pick = QStringLiteral("max(sno)"); break;
    }
    QString where = QStringLiteral("lower(add_flag)=? and chan_type=?");
    if (step == ChangeStep::Next || step == ChangeStep::Previous) {
        where += step == ChangeStep::Next ? QStringLiteral(" and sno>?") : QStringLiteral(" and sno<?");
        params << from;
    }
    const QVariant sno = DataConn->Scalar("select " + pick + " from fix_change where " + where, params);
    if (sno.isNull())
        return std::nullopt;
    Recordset rs;
    if (IsValueKind(kind)) {
        DataOpenRsVar(rs,
                      QStringLiteral("select a.card,a.CardCode,a.start_date,a.e_name,a.E_Type,b.sno,b.chan_date,"
                                     "b.b_chan_info,b.a_chan_info,b.chan_reason from fix_card a join fix_change b "
                                     "on a.card=b.card where b.sno=?"),
                      {sno});
    } else {
        DataOpenRsVar(rs,
                      QStringLiteral("select a.card,a.CardCode,a.start_date,a.e_name,a.E_Type,b.sno,b.chan_date,"
                                     "b.b_chan_info,b.a_chan_info,c.dept_name as b_name,d.dept_name as a_name,"
                                     "b.b_e_place,b.a_e_place,b.chan_reason from fix_card a join fix_change b "
                                     "on a.card=b.card join dept_info c on c.dept_id=b.b_chan_info "
                                     "join dept_info d on d.dept_id=b.a_chan_info where b.sno=?"),
                      {sno});
    }
    if (rs.Eof())
        return std::nullopt;
    auto dept = [&](const char* code, const char* name) {
        return QStringLiteral("编号：") + text(rs, code) + QStringLiteral("部门：") + text(rs, name);
    };
    if (IsValueKind(kind))
        return changeRow(rs, kind, text(rs, "CardCode"));
    return changeRow(rs, kind, text(rs, "CardCode"), dept("b_chan_info", "b_name"), dept("a_chan_info", "a_name"));
}

QString TransferGiver(qint64 sno)
{
    return NullText(DataConn->Scalar(QStringLiteral("select b_chan_info from fix_change where sno=?"), {sno}));
}

namespace {

struct DeletionTest {
    std::optional<QString> refusal;   // with the title "变动删除"
    QString before;                   // a transfer's giving department
    std::optional<Money> valueBefore; // a value change's value before
    std::optional<Money> amount;      // a value change's amount, signed as it moved the value
    QString place;
};

// The value a card goes back to when its latest value change is undone. Taking the change's
// amount off gives it back to the last place, also where the row kept the value before
// rounded to the cent; a value before that differs even at the cent was the card's before
// another writer set its value, and stands as kept.
Money restoredValue(const QString& card, const DeletionTest& test)
{
    const Money before = test.valueBefore.value_or(Money());
    if (!test.amount)
        return before;
    const Money undone =
        Money::fromVariant(DataConn->Scalar(QStringLiteral("select value from fix_card where card=?"), {card})) - *test.amount;
    return undone.round2() == before.round2() ? undone : before;
}

// Whether the change is the card's latest value change or transfer, and what it stored.
DeletionTest testDeletion(ChangeKind kind, const QString& card, qint64 sno)
{
    DeletionTest out;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select b_chan_info,a_chan_info,b_e_place,chan_type from fix_change where sno=? and card=?"),
                  {sno, card});
    if (rs.Eof()) {
        out.refusal = QStringLiteral("该变动已被删除。");
        return out;
    }
    out.before = text(rs, "b_chan_info");
    out.valueBefore = storedAmount(rs.value("b_chan_info"));
    out.amount = storedAmount(rs.value("a_chan_info"));
    if (out.amount && text(rs, "chan_type") == ChangeTypeOf(ChangeKind::ValueDecrease))
        out.amount = -*out.amount;
    out.place = text(rs, "b_e_place");
    if (cardDecreased(card)) {
        out.refusal = DecreasedDeleteText;
        return out;
    }
    DataOpenRsVar(rs,
                  QStringLiteral("select sno,chan_type from fix_change where sno=(select max(sno) from fix_change "
                                 "where card=? and lower(add_flag) in ('e','b'))"),
                  {card});
    if (rs.Eof()) {
        out.refusal = QString();
        return out;
    }
    if (rs.Fields("sno").toLongLong() != sno) {
        const QString type = text(rs, "chan_type");
        QString message = QStringLiteral("请从本卡片最后一次变动开始删除。");
        if (type != ChangeTypeOf(kind))
            message += QStringLiteral("\n本卡片最后一次变动是“") + type + QStringLiteral("”");
        out.refusal = message;
        return out;
    }
    // Without the stored "before" the card would lose its value or department.
    if (IsValueKind(kind) ? !out.valueBefore : out.before.trimmed().isEmpty())
        out.refusal = QStringLiteral("该变动没有记录变动前的数据，不能删除。");
    return out;
}

bool showRefusal(const std::optional<QString>& refusal)
{
    if (!refusal)
        return false;
    if (!refusal->isEmpty())
        MsgBox(*refusal, vbOKOnly, QStringLiteral("变动删除"));
    return true;
}

}  // namespace

bool DeleteLastChange(ChangeKind kind, const QString& card, qint64 sno, const QString& date)
{
    if (card.trimmed().isEmpty() || sno <= 0)
        return false;
    const auto failed = [](const DbError& e) {
        MsgBox(QString::number(e.number()) + "\n" + e.description() + "\n" + QStringLiteral("保存数据错误。"), vbOKOnly,
               QStringLiteral("删除变动"));
    };
    try {
        if (!FilePeriodHolds())
            return false;
        QString day = date;
        if (IsFixClosedAt(day)) {
            MsgBox(QStringLiteral("该变动所在会计期已结账，不能删除。"), vbOKOnly, QStringLiteral("提示信息"));
            return false;
        }
        if (showRefusal(testDeletion(kind, card, sno).refusal))
            return false;
    } catch (const DbError& e) {
        failed(e);
        return false;
    }
    if (MsgBox(QStringLiteral("确实要删除变动吗？"), vbYesNo + vbQuestion + vbDefaultButton1, QStringLiteral("提示信息"))
        != vbYes)
        return false;
    std::optional<QString> refusal;
    const WriteResult r = WriteBooks(
        [&] {
            // Another user may have added or removed a change since the question.
            const DeletionTest test = testDeletion(kind, card, sno);
            if ((refusal = test.refusal))
                return;
            if (IsValueKind(kind)) {
                DataExecute(QStringLiteral("update fix_card set value=? where card=?"),
                            {StoredBalance(restoredValue(card, test)), card});
            } else {
                DataExecute(QStringLiteral("update fix_card set Dept_Id=?,e_place=? where card=?"),
                            {test.before, test.place, card});
                moveMonthDepreciation(card, test.before);
            }
            DataExecute(QStringLiteral("delete from fix_change where sno=? and card=?"), {sno, card});
            MarkCurrentPeriodDue();
        },
        failed);
    return Written(r) && !showRefusal(refusal);
}

}  // namespace zcgl
