/*
 * Carries a fixed-asset card between the editor's form and the database: load, save, delete,
 * decrease, restore and paging. LoadCardForm takes a digest stamp of the stored card and keeps a
 * copy of the form as loaded; SaveCardData compares the stamp inside the write, then uses the copy
 * to find the columns the user really changed. Saving, deleting, decreasing and restoring run as
 * callbacks given to WriteBooks and stop by throwing: RecordChangedError when the stored data has
 * moved on, WriteRefusal when a rule forbids the step. Picture files are renamed or deleted after
 * the write has succeeded, since a database roll back could not bring them back.
 */
#include "card/CardStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "card/CardCheck.h"
#include "card/CardFigures.h"
#include "card/CardPictures.h"
#include "common/BooksWrite.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/ListSpelling.h"
#include "common/MoneySql.h"
#include "common/Periods.h"
#include "common/SqlText.h"
#include "common/StartBalances.h"
#include "platform/AmountEntry.h"
#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString SaveFault = QStringLiteral("在保存固定资产数据时出现错误！");

QVariant money(const QString& text) { return EntryValue(text).toVariant(); }

QString moneyText(const QVariant& v)
{
    // Rounds for display: a stored 12.3449 shows as 12.34. The shown text does not flow back by
    // itself, because columnsToWrite compares it with the text loaded and not with the stored
    // figure.
    return Money::fromVariant(v).round2().toText(2);
}

// The ratio whole: a stored 3.125 shows as such, so that neither a save nor a figure rounds it.
QString ratioText(const QVariant& v)
{
    const Money ratio = Money::fromVariant(v);
    return ratio.round2() == ratio ? Fixed2(v.toDouble()) : PlainNumberText(v.toDouble());
}

QString numberText(const QVariant& v)
{
    // Null shows as empty and a stored 0 as 0, unlike the grid cells of rowTexts, where both are
    // empty.
    return v.isNull() ? QString() : CStr(v.toDouble());
}

QString gridRowsSql(const QString& table)
{
    // The fixed order matters to cardStamp: the same rows digested in another order could look
    // like a changed card.
    return QStringLiteral("Select * From %1 Where card = ? ORDER BY rowid").arg(table);
}

// A stored row's cells as the grid shows them: numbers whole, 0 and Null empty.
QStringList rowTexts(Recordset& rs, const QStringList& keys, const QStringList& numbers)
{
    QStringList row;
    for (const QString& key : keys) {
        const QVariant v = rs.value(key);
        if (numbers.contains(key))
            row << (v.isNull() || v.toDouble() == 0 ? QString() : CStr(v.toDouble()));
        else
            row << v.toString();
    }
    return row;
}

GridRows loadRows(const QString& table, const QString& card, const QStringList& keys, const QStringList& numbers,
                  RowLines* lines)
{
    Recordset rs;
    // The rowid is selected under a name of its own so that it can be read beside the table's
    // columns. lines[i] belongs to rows[i] and starts with no edited cells; saveRows relies on
    // that pairing.
    DataOpenRsVar(rs, QStringLiteral("Select rowid AS row_key, * From %1 Where card = ? ORDER BY rowid").arg(table),
                  {card});
    GridRows rows;
    if (lines)
        lines->clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        rows.push_back(rowTexts(rs, keys, numbers));
        if (lines)
            lines->push_back({rs.value("row_key"), {}});
    }
    return rows;
}

const QStringList AttNumbers = {"att_amt", "att_price", "att_money"};
const QStringList RepairNumbers = {"reno_money", "change_money", "repair_money"};

// Writes the card's rows as the grid shows them, each line by its identity: a stored line
// keeps its row and every value the user did not edit (places past the cent, Nulls), and
// takes the cells edited as typed; a line the user added is read from its cells; a stored
// line no longer shown, or whose key cell was emptied, goes. A fault is told after the roll
// back, with its number.
void saveRows(const QString& table, const QString& card, const QStringList& keys, const QStringList& numbers,
              const GridRows& rows, const RowLines& lines)
{
    try {
        // Starts as the keys of the rows now stored for the card. Each line that finds its key
        // takes it out, and what is left at the end is deleted.
        QVariantList gone;
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral("SELECT rowid AS row_key FROM %1 WHERE card=?").arg(table), {card});
        for (; !rs.Eof(); rs.MoveNext())
            gone << rs.value("row_key");
        rs.Close();
        const auto cell = [&](const QStringList& row, int c) {
            // Number cells are parsed as entries within LineLimit, the others are stored as text.
            // A cell absent from a short row counts as empty.
            return numbers.contains(keys[c]) ? EntryValue(row.value(c), LineLimit).toVariant() : QVariant(row.value(c));
        };
        // Prepared once and executed for each added line. With two keys the statement ends in
        // VALUES (?,?,?), the first place being the card.
        PreparedStatement insert = DataConn->Prepare(
            QStringLiteral("INSERT INTO %1 (card,%2) VALUES (?%3)")
                .arg(table, keys.join(QLatin1Char(',')), QStringLiteral(",?").repeated(keys.size())));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QStringList& row = rows[i];
            // Skipped before its key is taken out of gone, which is how a stored line with an
            // emptied first cell gets deleted. An added line without a first cell is simply not
            // stored.
            if (row.value(0).trimmed().isEmpty())
                continue;
            // Rows beyond the end of lines get an empty identity and so count as added.
            const RowLine line = i < lines.size() ? lines[i] : RowLine{};
            // The key must still be in gone, so it can be used once. A second line with the same
            // key, or one whose row is no longer stored, is inserted as a new row instead.
            if (line.key.isValid() && gone.removeOne(line.key)) {
                QStringList sets;
                Params params;
                for (int c = 0; c < keys.size(); ++c)
                    if (line.edited.contains(keys[c])) {
                        sets << keys[c] + QStringLiteral("=?");
                        params << cell(row, c);
                    }
                // Nothing was edited, but the key has already left gone, so the stored row stays
                // as it is and is not deleted below.
                if (sets.isEmpty())
                    continue;
                params << line.key;
                DataExecute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(table, sets.join(QLatin1Char(','))),
                            params);
                continue;
            }
            Params params{card};
            for (int c = 0; c < keys.size(); ++c)
                params << cell(row, c);
            insert.execute(params);
        }
        for (const QVariant& key : gone)
            DataExecute(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(table), {key});
    } catch (const DbError& e) {
        throw WriteRefusal{QString::number(e.number()) + e.description(), QString()};
    }
}

bool sameValue(const QVariant& stored, const QVariant& value)
{
    // Null equals only Null here: a stored Null and a typed 0 are different values, so the 0 gets
    // written.
    if (stored.isNull() || value.isNull())
        return stored.isNull() == value.isNull();
    // The new value's type decides how to compare. Numbers are compared as doubles, so a stored
    // integer 5 and a typed 5.0 are no change.
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
        return stored.toDouble() == value.toDouble();
    return stored.toString() == value.toString();   // exact: a changed case is a change
}

struct CardRowValue {
    QString name;
    QVariant value;
};
using CardRowValues = std::vector<CardRowValue>;

// The fix_card columns the form gives, with the values a save stores.
CardRowValues formColumns(const CardForm& f, const QString& classCode, const QString& stateText, Money workSum)
{
    CardRowValues cols;
    // Each call adds one name and value pair. The SQL lists built later follow this order, so
    // names and bound values stay in step.
    auto set = [&](const char* col, const QVariant& v) { cols.push_back({QString::fromLatin1(col), v}); };
    set("card", f.card);
    set("code", classCode);
    set("CardCode", f.cardCode);
    // An empty rzDate or qyDate yields no column at all, so neither an insert nor an update
    // touches acc_date or start_date in that case.
    if (!f.rzDate.isEmpty())
        set("acc_date", f.rzDate);
    if (!f.qyDate.isEmpty())
        set("start_date", f.qyDate);
    set("add_date", f.jkDate);
    set("add_type", f.addType);
    set("e_name", f.name.trimmed());
    set("E_Type", f.eType.trimmed());
    set("E_Unit", f.unit.trimmed());
    set("e_place", f.place.trimmed());
    set("used_type", f.used);
    set("Dept_Id", CodeOfItem(f.dept));
    set("user_man", f.user.trimmed());
    set("Manager", f.manager.trimmed());
    set("operator", f.operatorName.trimmed());
    set("Value0", money(f.value0));
    // The form shows the workload as b_reg_work plus work_sum, so the sum is taken off again: 1200
    // shown with 200 in work_sum stores 1000. Other methods store the life in months, 5 years 6
    // months becoming 66. The columns of the kind not chosen are left out and keep their stored
    // values.
    if (f.method == Workload) {
        set("b_reg_work", (EntryValue(f.lnum) - workSum).toVariant());
        set("work_unit", f.numUnit.trimmed());
        set("work_total", money(f.znum));
    } else {
        set("b_reg_month", qint64(Val(f.lnum)));
        set("year_total", qint64(Val(f.year)) * 12 + qint64(Val(f.month)));
    }
    set("sal_ratio", money(f.czl));
    set("dec0", money(f.dec0));
    set("dec_flag", f.method == NoDepr ? 0 : 1);
    set("dec_method", DeprMethods.value(f.method).trimmed());
    set("numb", money(f.num));
    set("fix_dj", money(f.dj));
    set("value", money(f.monthValue));
    set("fix_state", stateText);
    return cols;
}

// The form's codes as their lists spell them: the boxes take typed text.
std::pair<CardForm, SaveContext> spelled(const CardForm& typed, const SaveContext& typedCtx)
{
    std::pair<CardForm, SaveContext> out{typed, typedCtx};
    // f and ctx name the two halves of out, so the assignments below change the returned copies
    // while the caller's form stays as typed. The department shrinks from code and name to the
    // code alone.
    auto& [f, ctx] = out;
    f.dept = ListSpellingOf(CodeKind::Dept, CodeOfItem(f.dept));
    f.used = ListSpellingOf(CodeKind::UsedType, f.used);
    f.addType = ListSpellingOf(CodeKind::ChanType, f.addType);
    ctx.classCode = ListSpellingOf(CodeKind::Class, ctx.classCode);
    return out;
}

// What a save writes into fix_card: every column of a new card; of a stored card each column
// that was edited (CardForm::edited, or its value no longer the one loaded) and differs from
// the stored value. One rule for every amount, ratio and text: what was not edited stays as
// stored, whatever places or length it has; what was typed is written as typed.
CardRowValues columnsToWrite(const CardForm& f, const SaveContext& ctx)
{
    const bool isNew = ctx.kind == QLatin1String("A");
    Money workSum;
    // Needed only for a stored card under the workload method. In the other cases the sum stays 0,
    // and a new card stores its workload as entered.
    if (!isNew && f.method == Workload)
        workSum = Money::fromVariant(DataConn->Scalar(
            QStringLiteral("SELECT ifnull(work_sum,0) FROM fix_card WHERE card=?"), {ctx.savedCardNo}));
    CardRowValues cols = formColumns(f, ctx.classCode, ctx.stateText, workSum);
    if (isNew)
        return cols;
    QHash<QString, QVariant> loaded;
    if (f.loaded) {
        // The loaded copy goes through the same spelling and conversion as the present form, so a
        // text that differs only in how its list spells it is not taken for an edit. The work sum
        // and the state text are the same on both sides and do not count as edits either.
        SaveContext loadedCtx = ctx;
        loadedCtx.classCode = f.loaded->classCode.trimmed();
        const auto [form, codes] = spelled(*f.loaded, loadedCtx);
        for (const CardRowValue& c : formColumns(form, codes.classCode, ctx.stateText, workSum))
            loaded.insert(c.name, c.value);
    }
    QStringList names;
    for (const CardRowValue& c : cols)
        names << c.name;
    Recordset stored;
    DataOpenRsVar(stored, QStringLiteral("SELECT %1 FROM fix_card WHERE card=?").arg(names.join(QLatin1Char(','))),
                  {ctx.savedCardNo});
    // The card was deleted since it was loaded, or its number changed.
    if (stored.Eof())
        throw RecordChangedError();
    CardRowValues out;
    for (const CardRowValue& c : cols) {
        const auto was = loaded.constFind(c.name);
        // Without a loaded copy every column is a candidate. A column the copy did not give is one
        // too, for example work_total after a switch to the workload method, or a date filled in
        // where none was.
        const bool edited = !f.loaded || f.edited.contains(c.name) || was == loaded.cend() || !sameValue(*was, c.value);
        // Both tests are needed. A stored 12.3449 shown as 12.34 differs from the form's value,
        // but the form still equals the loaded copy, so it is not written. An edit that ends up at
        // the stored value is not written either.
        if (edited && !sameValue(stored.value(c.name), c.value))
            out.push_back(c);
    }
    return out;
}

bool writes(const CardRowValues& cols, const char* name)
{
    // Since the list holds real changes only, this also answers whether a save alters the column.
    return std::any_of(cols.begin(), cols.end(), [&](const CardRowValue& c) { return c.name == QLatin1String(name); });
}

void writeCardRow(const CardRowValues& cols, const SaveContext& ctx)
{
    QStringList names;
    Params params;
    for (const CardRowValue& c : cols) {
        names << c.name;
        params << c.value;
    }
    if (ctx.kind == QLatin1String("A")) {
        // The first question mark stands in the text and the rest are repeated, so three names
        // give (?,?,?).
        DataExecute(QStringLiteral("INSERT INTO fix_card (%1) VALUES (?%2)")
                        .arg(names.join(QLatin1Char(',')), QStringLiteral(",?").repeated(names.size() - 1)),
                    params);
        return;
    }
    // Only the columns written, so the indexes of unchanged numbers, class and state are left alone.
    if (names.isEmpty())
        return;
    // The row is found by the number it was loaded under, as the card column may itself be among
    // those being changed.
    params << ctx.savedCardNo;
    // Joining with "=?," and closing with "=?" turns the names code and value into
    // "code=?,value=?".
    DataExecute(QStringLiteral("UPDATE fix_card SET %1=? WHERE card=?").arg(names.join(QStringLiteral("=?,"))), params);
}

bool found(const QString& sql, const Params& params)
{
    // Counts rows, not truth: the queries select the constant 1, so a valid result means that at
    // least one row matched.
    return DataConn->Scalar(sql, params).isValid();
}

bool initialCard(const QString& card)
{
    return found(QStringLiteral("SELECT 1 FROM fix_card WHERE card=? AND fix_state='0'"), {card});
}

// A transfer, a value change, a run or a decrease builds on the addition as it was booked.
bool changedSinceAddition(const QString& card)
{
    return found(QStringLiteral("SELECT 1 FROM fix_change WHERE card=? AND add_flag<>'a' LIMIT 1"), {card});
}

// Once a change follows the addition, the figures the books hold for it move only by a change.
void keepBookedFigures(const CardRowValues& cols)
{
    const struct {
        const char* column;
        const char* field;
    } booked[] = {{"Dept_Id", "使用部门"}, {"Value0", "原值"}, {"value", "现值"}, {"dec0", "期初折旧"}};
    // Stops at the first of these columns found among the changes and names it. Other edits to the
    // same card, such as its place or user, still go through.
    for (const auto& b : booked)
        if (writes(cols, b.column))
            throw WriteRefusal{
                QStringLiteral("该固定资产已有变动记录，%1只能通过资产变动修改！").arg(QString::fromUtf8(b.field)), Notice};
}

// Another workstation may have deleted a code since the form listed it: a card never names
// a code that is gone. The usage and the way are checked when chosen anew, so a card keeps
// a text its list no longer holds.
void requireCodes(const CardForm& f, const SaveContext& ctx, const CardRowValues& written)
{
    const auto refuse = [](const QString& text) { throw WriteRefusal{text, Notice}; };
    // The form's text holds code and name, so the code is taken out of it before the lookup.
    const QString dept = CodeOfItem(f.dept).trimmed();
    if (!found(QStringLiteral("SELECT 1 FROM dept_info WHERE dept_id=?"), {dept}))
        refuse(QStringLiteral("使用部门") + dept + QStringLiteral("已不存在，请重新选择！"));
    // ifnull turns a Null flag into 0, which leaves an invalid result with one meaning: there is
    // no such class code.
    const QVariant sub =
        DataConn->Scalar(QStringLiteral("SELECT ifnull(sub_id_flag, 0) FROM fix_code WHERE code=?"), {ctx.classCode});
    if (!sub.isValid())
        refuse(QStringLiteral("资产类别") + ctx.classCode + QStringLiteral("已不存在，请重新输入！"));
    // A class with this flag set is refused, because a card has to carry a detail code.
    if (sub.toLongLong() != 0)
        refuse(QStringLiteral("资产分类代码应为明细代码！"));
    if (writes(written, "used_type")
        && !found(QStringLiteral("SELECT 1 FROM fix_used WHERE trim(used_type)=trim(?) COLLATE NOCASE"), {f.used}))
        refuse(QStringLiteral("使用情况“") + f.used + QStringLiteral("”已不存在，请重新选择！"));
    if (writes(written, "add_type")
        && !found(QStringLiteral(
                      "SELECT 1 FROM fix_chan_type WHERE trim(chan_type)=trim(?) COLLATE NOCASE AND add_flag='a'"),
                  {f.addType}))
        refuse(QStringLiteral("资产来源“") + f.addType + QStringLiteral("”已不存在，请重新选择！"));
}

void writeAdditionRow(const CardForm& f, const SaveContext& ctx)
{
    // The original value is checked as the user typed it. This comes before any change row is
    // touched, and the throw ends the whole save.
    const EnteredAmount original = ReadEntry(f.value0);
    if (!original || original.hasRest())
        throw DbError(3421, QStringLiteral("原值“%1”不是金额，卡片没有保存。请改正原值后再保存。").arg(f.value0));
    const bool isNew = ctx.kind == QLatin1String("A");
    // The addition as the card now holds it: a figure not edited keeps its stored places.
    Recordset card;
    // Reads the card row back, so it has to run after writeCardRow and look under the new number.
    DataOpenRsVar(card, QStringLiteral("SELECT add_date, add_type, Value0, dec0, Dept_Id FROM fix_card WHERE card=?"),
                  {f.card});
    if (card.Eof())
        throw RecordChangedError();
    const QString way = card.value("add_type").toString();
    // The order matches the placeholders of both statements below, chan_date first and a_e_place
    // last. A value added or moved here must be added or moved in both.
    const Params values{card.value("add_date"), CurYear, CurMonth, isNew ? way.trimmed() : way,
                        CStr(Money::fromVariant(card.value("Value0")).toDouble()),
                        Money::fromVariant(card.value("dec0")).toVariant(), way, card.value("Dept_Id")};
    if (!isNew) {
        Params params = values;
        params << f.card;
        // Only the first 'a' row of the card is rewritten. When the card has none, the update
        // touches no row and the code goes on to insert one.
        if (DataExecute(QStringLiteral(
                            "UPDATE fix_change SET chan_date=?, copyyear=?, copy_month=?, chan_type=?, a_chan_info=?, "
                            "dec_total=?, chan_reason=?, a_e_place=? WHERE sno = (SELECT min(sno) FROM fix_change "
                            "WHERE card=? AND add_flag='a')"),
                        params) > 0)
            return;
    }
    Params params{f.card};
    params << values;
    DataExecute(QStringLiteral("INSERT INTO fix_change (card, add_flag, chan_date, copyyear, copy_month, chan_type, "
                               "a_chan_info, dec_total, chan_reason, a_e_place) VALUES (?,'a',?,?,?,?,?,?,?,?)"),
                params);
}

void reportSaveError(const DbError& e)
{
    // Tested from the particular to the general: a duplicate number, a locked database and a
    // conversion fault have their own wording, and the rest show number, description and the
    // general save text.
    if (IsDuplicateKey(e))
        MsgBox(QStringLiteral("该资产编号已存在，请修改资产编号后再保存！"), vbOKOnly + vbExclamation, QString());
    else if (e.number() == DbErr::Locked)
        ShowFallbackError(e.number(), e.description());
    else if (e.number() == 3421)
        MsgBox(QStringLiteral("数据转换错误！请仔细检查是否有过大的数据。"), vbOKOnly + vbExclamation, QString());
    else
        MsgBox(QString::number(e.number()) + e.description() + SaveFault, vbOKOnly + vbExclamation, QString());
}

// The card row over the data file's own columns and its grid rows as one digest, then each
// card item's value by the item's identity: "own;id=digest;...". Items added or deleted at
// another workstation leave the card the same card (sameCard), so a window that loaded it
// still saves it; an item made again, under its code of either kind, is another item.
QByteArray cardStamp(const QString& card)
{
    const Connection::ReadLock oneState(*DataConn);   // the columns digested are those read
    const CardColumns columns = ReadCardColumns();
    QStringList own;
    for (const QString& column : columns.own)
        own << SqlName(column);
    const auto digest = [&](const QString& selected) {
        return DataDigest(QStringLiteral("SELECT %1 FROM fix_card WHERE card=?").arg(selected), {card}).toHex();
    };
    // The first part is three hex digests in a row: the card's own columns, its equipment rows and
    // its repair rows. A change in any of them makes this part differ.
    QByteArray out = digest(own.join(QLatin1Char(','))) + DataDigest(gridRowsSql(QStringLiteral("fix_att")), {card}).toHex()
                     + DataDigest(gridRowsSql(QStringLiteral("fix_repair")), {card}).toHex();
    std::vector<std::pair<QString, QString>> items;   // key, column
    for (const ExtraItem& item : columns.items)
        items.emplace_back(QString::number(item.id), SqlName(item.code));
    // Sorted as text, so 10 comes before 2. That is enough for a stable stamp, and sameCard looks
    // items up by key without needing the order.
    std::sort(items.begin(), items.end());
    for (const auto& [key, column] : items)
        out += ';' + key.toUtf8() + '=' + digest(column);
    return out;
}

// The same card in both stamps: the same own columns and rows, and the same value of every
// item both know.
bool sameCard(const QByteArray& a, const QByteArray& b)
{
    // Splitting on these signs works because the hex digests contain neither ';' nor '='.
    const QList<QByteArray> left = a.split(';'), right = b.split(';');
    if (left.first() != right.first())
        return false;
    const auto key = [](const QByteArray& item) { return item.left(item.indexOf('=')); };
    QHash<QByteArray, QByteArray> items;
    for (qsizetype i = 1; i < left.size(); ++i)
        items.insert(key(left[i]), left[i]);
    // Only items found in both stamps can differ. "X;1=a;2=b" and "X;1=a;3=c" are the same card,
    // while "X;1=a" and "X;1=z" are not.
    for (qsizetype i = 1; i < right.size(); ++i) {
        const auto item = items.constFind(key(right[i]));
        if (item != items.cend() && *item != right[i])
            return false;
    }
    return true;
}

bool cardExists(const QString& card)
{
    return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card WHERE card=?"), {card}).toInt() > 0;
}

}  // namespace

bool LoadCardForm(const QString& cardCode, CardForm& f, CardStatus& status)
{
    // Stamped before it is read, so that a change in between makes the save refused, never lost.
    const QVariant card = DataConn->Scalar(QStringLiteral("SELECT card FROM fix_card WHERE cardcode = ?"), {cardCode});
    // No card has this code; form and status are left as they were.
    if (!card.isValid())
        return false;
    status.stamp = cardStamp(card.toString());
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT * FROM fix_card WHERE card = ?"), {card});
    // Deleted between the two reads. The stamp is already set by then, so the caller must go by
    // the returned false.
    if (rs.Eof())
        return false;
    auto text = [&](const char* col) { return rs.value(QString::fromLatin1(col)).toString(); };
    f.card = text("card");
    f.cardCode = text("CardCode");
    f.classCode = text("code");
    f.name = text("e_name");
    f.eType = text("E_Type");
    f.unit = text("E_Unit");
    f.num = numberText(rs.value("numb"));
    f.dj = moneyText(rs.value("fix_dj"));
    f.je = moneyText(rs.value("Value0"));
    const QString dept = text("Dept_Id");
    const QString deptName = DataConn->Scalar(QStringLiteral("SELECT dept_name FROM dept_info WHERE dept_id=?"),
                                              {dept}).toString();
    // Built as code, space and name, which CodeOfItem takes apart again on saving. A blank code
    // gives an empty box instead of a lone space.
    f.dept = dept.trimmed().isEmpty() ? QString() : dept.trimmed() + QLatin1Char(' ') + deptName.trimmed();
    f.used = text("used_type");
    f.place = text("e_place");
    f.jkDate = text("add_date");
    f.rzDate = text("acc_date");
    f.qyDate = text("start_date");
    f.bfDate = text("dec_date");
    f.user = text("user_man");
    f.manager = text("Manager");
    f.operatorName = text("operator");
    f.value0 = moneyText(rs.value("Value0"));
    f.monthValue = moneyText(rs.value("value"));
    f.dec0 = moneyText(rs.value("dec0"));
    f.ljDec = moneyText(rs.value("dec"));
    f.czl = ratioText(rs.value("sal_ratio"));
    // Gives -1 for a text that is not in the list.
    f.method = int(DeprMethods.indexOf(text("dec_method").trimmed()));
    if (f.method == Workload) {
        f.znum = numberText(rs.value("work_total"));
        // The box shows the registered work plus the work run since; formColumns subtracts
        // work_sum again before storing.
        f.lnum = CStr(rs.value("b_reg_work").toDouble() + rs.value("work_sum").toDouble());
        f.numUnit = text("work_unit");
        f.year.clear();
        f.month.clear();
    } else {
        f.lnum = CStr(rs.value("b_reg_month").toDouble());
        // Months are split for the two boxes: 66 gives 5 years and 6 months, the reverse of what
        // formColumns does.
        const qint64 total = rs.value("year_total").toLongLong();
        f.year = QString::number(total / 12);
        f.month = QString::number(total % 12);
    }
    // Both figures are worked out from the texts set above, so these lines have to follow them.
    f.zjValue = NetValueOf(f.monthValue, f.dec0, f.ljDec);
    f.cz = SalvageOf(f.czl, f.monthValue);
    status.addType = text("add_type");
    status.decDate = text("dec_date");
    status.decType = text("dec_type");
    status.addDate = text("add_date");
    status.fixState = text("fix_state");
    f.addType = status.addType;
    // Remembers which decrease the form shows, for RestoreDecrease to compare with later.
    status.decreaseStamp = DecreaseStamp(f.card);
    f.att = LoadAttRows(f.card, &f.attLines);
    f.repair = LoadRepairRows(f.card, &f.repairLines);
    f.edited.clear();
    // Dropped before the copy is made, or each load into the same form would keep the copy of the
    // load before alive inside the new one. The copy comes last so that it holds every field read
    // above.
    f.loaded.reset();
    f.loaded = std::make_shared<const CardForm>(f);
    return true;
}

GridRows LoadAttRows(const QString& card, RowLines* lines)
{
    return loadRows(QStringLiteral("fix_att"), card, AttKeys, AttNumbers, lines);
}

GridRows LoadRepairRows(const QString& card, RowLines* lines)
{
    return loadRows(QStringLiteral("fix_repair"), card, RepairKeys, RepairNumbers, lines);
}

QByteArray CardStamp(const QString& card)
{
    return cardStamp(card);
}

bool SameCardStamp(const QByteArray& stored, const QByteArray& loaded)
{
    return sameCard(stored, loaded);
}

void RenumberCardRows(const QString& oldCard, const QString& newCard)
{
    // fix_card is not in the list: writeCardRow changes the number there, finding the row by its
    // old number.
    static const QStringList tables = {"fix_change", "fix_att", "fix_repair", "BAddBCard", "BConsCard",
                                       "BSelfCard", "BDelBInfo", "fix_work"};
    for (const QString& table : tables)
        DataExecute(QStringLiteral("UPDATE %1 SET card=? WHERE card=?").arg(table), {newCard, oldCard});
}

QStringList RenamePictures(const QString& oldCard, const QString& newCard)
{
    QStringList failed;
    // The file names are taken to start with the unit code and the card number, and what follows
    // is kept. With unit 01 and card 0005 the first 6 characters are replaced, so 010005_1.jpg
    // keeps its _1.jpg.
    const qsizetype idLength = (OwnUnitCode + oldCard).size();
    for (const QString& path : OwnCardPictures(oldCard)) {
        const QFileInfo file(path);
        const QString target = file.dir().filePath(OwnUnitCode + newCard + file.fileName().mid(idLength));
        // QFile::rename does not overwrite, so a file already under the new name makes this fail.
        // The old file then stays and its name is returned to the caller.
        if (!QFile::rename(path, target))
            failed << file.fileName();
    }
    return failed;
}

BooksMonth MonthOfCards(bool initial)
{
    // Initial cards belong to the start of the books, other cards to the month now open; each
    // helper brings its own check for WriteBooks.
    return initial ? ForStartMonth(InitialCardsClosedText) : ForOpenMonth();
}

SaveResult SaveCardData(const CardForm& f, const SaveContext& ctx, QByteArray* saved, QStringList* goneItems)
{
    const bool isNew = ctx.kind == QLatin1String("A");
    // A new card has no earlier number, so it is never a renumbering. The comparison is exact and
    // also sees a change of case.
    const bool renumbered = !isNew && !ctx.savedCardNo.isEmpty() && ctx.savedCardNo != f.card;
    // Amounts are checked before the write begins, so a faulty one costs no database work.
    if (const auto fault = CardAmountFault(f)) {
        MsgBox(fault->message, vbOKOnly + vbExclamation, Notice);
        return SaveResult::Failed;
    }
    // Filled inside the callback but handed to the caller only after WriteBooks reports success,
    // so a failed save leaves the caller's stamp and item list alone.
    QByteArray stamp;
    QStringList gone;
    bool duplicate = false;
    // The stamp compared inside the write keeps the stored state as read here.
    const bool initial = ctx.stateText == QLatin1String("0") || (!isNew && initialCard(ctx.savedCardNo));
    const WriteResult result = WriteBooks(
        MonthOfCards(initial),
        [&] {
            // Compared with what the form loaded, not with the form: another user's save or a
            // depreciation run since then would otherwise be written over.
            if (!isNew && !SameCardStamp(CardStamp(ctx.savedCardNo), ctx.stamp))
                throw RecordChangedError();
            const auto [form, codes] = spelled(f, ctx);
            // Works with the listed spelling, while requireCodes below gets the form as typed. It
            // also has to run before any statement changes the card, because it compares with the
            // stored row.
            const CardRowValues written = columnsToWrite(form, codes);
            requireCodes(f, ctx, written);
            // Once a later change exists, the booked figures are locked and the addition row is
            // left alone further down.
            const bool booked = !isNew && changedSinceAddition(ctx.savedCardNo);
            if (booked)
                keepBookedFigures(written);
            // Numbers that SameKey takes for one key skip both the duplicate test and the move of
            // the other tables; writeCardRow can still store the new spelling.
            if (renumbered && !SameKey(ctx.savedCardNo, f.card)) {
                // Raised as a duplicate key by hand, before any other table is moved onto a number
                // that belongs to another card. It gets the same message and result as one raised
                // by the database.
                if (cardExists(f.card))
                    throw DbError(DbErr::DuplicateKey, QStringLiteral("UNIQUE constraint failed: fix_card.card"));
                RenumberCardRows(ctx.savedCardNo, f.card);
            }
            // From here on the card is stored under f.card, and the steps below use that number.
            writeCardRow(written, codes);
            if (ctx.extraModified)
                gone = SaveExtraValues(f.card, ctx.extraItems, ctx.extraValues);
            // mode and kind are separate: kind "A" decides between insert and update of the card,
            // while mode "A" asks for the addition row to be kept in step, also for a card already
            // stored.
            if (ctx.mode == QLatin1String("A") && !booked)
                writeAdditionRow(form, codes);
            MarkDeprDue();
            if (ctx.attChanged)
                saveRows(QStringLiteral("fix_att"), f.card, AttKeys, AttNumbers, f.att, f.attLines);
            if (ctx.repairChanged)
                saveRows(QStringLiteral("fix_repair"), f.card, RepairKeys, RepairNumbers, f.repair, f.repairLines);
            if (initial)
                InitialCardsWritten();
            // Taken after the last statement and still inside the write, so it describes exactly
            // what this save left behind and the window can save again without reloading.
            if (saved)
                stamp = CardStamp(f.card);
        },
        [&](const DbError& e) {
            // Noted here because the result of WriteBooks alone does not tell a taken number from
            // other faults.
            duplicate = e.number() == DbErr::DuplicateKey || e.number() == DbErr::DuplicateKeyJet;
            reportSaveError(e);
        });
    if (!Written(result))
        return duplicate ? SaveResult::Duplicate : SaveResult::Failed;
    if (goneItems)
        *goneItems = gone;
    // Files follow once the database has the new number. A picture that cannot be renamed is
    // reported, but the card still counts as saved.
    if (renumbered) {
        const QStringList failed = RenamePictures(ctx.savedCardNo, f.card);
        if (!failed.isEmpty())
            MsgBox(QStringLiteral("卡片已保存，但以下图片未能改名：") + failed.join(QStringLiteral("、")),
                   vbOKOnly + vbExclamation, Notice);
    } else if (ctx.kind == QLatin1String("A")) {
        // Files under a number just handed out belong to a card deleted before: not this one's.
        DeleteCardPictures(f.card);
    }
    if (saved)
        *saved = stamp;
    return SaveResult::Saved;
}

DeleteResult DeleteCardData(const QString& card, const QByteArray& stamp)
{
    const QString onBill = QStringLiteral("该固定资产已填入减少单，不能删除！");
    const auto heldByBill = [&] {
        return found(QStringLiteral("SELECT 1 FROM BDelBInfo WHERE Card=? LIMIT 1"), {card});
    };
    // A first check before the question is put, so the user is not asked about a card that cannot
    // go.
    if (heldByBill()) {
        MsgBox(onBill, vbOKOnly + vbExclamation, Notice);
        return DeleteResult::Refused;
    }
    if (MsgBox(QStringLiteral("删除") + card + QStringLiteral("将失去此固定资产的所有信息，确认是否删除？"),
               vbOKCancel + vbQuestion, Notice) != vbOK)
        return DeleteResult::Cancelled;
    // BDelBInfo is left out because a card found there is refused and does not get this far.
    static const QStringList tables = {"fix_att", "fix_repair", "fix_change", "fix_card", "BAddBCard",
                                       "BConsCard", "BSelfCard", "fix_work"};
    const WriteResult result = WriteBooks(
        MonthOfCards(initialCard(card)),
        [&] {
            // What another user changed since the form loaded the card is not deleted unseen.
            if (!SameCardStamp(CardStamp(card), stamp))
                throw RecordChangedError();
            // Asked again here: another workstation may have closed the month or put the card
            // on a decrease bill while the questions waited.
            Recordset stored;
            DataOpenRsVar(stored, QStringLiteral("SELECT fix_state, add_date FROM fix_card WHERE card=?"), {card});
            // An initial card is locked as soon as any month is closed, another card once the
            // month of its adding date is closed.
            QString added = stored.value("add_date").toString();
            // A change booked in a closed month keeps the card too, whatever its own date says.
            if ((stored.value("fix_state").toString() == QLatin1String("0") ? AnyFixClosed() : IsFixClosedAt(added))
                || found(QStringLiteral("SELECT 1 FROM fix_change a JOIN acc_periods p ON p.copyyear = a.copyyear "
                                        "AND p.copy_month = a.copy_month WHERE a.card=? AND p.fix_flag <> 0 LIMIT 1"),
                         {card}))
                throw WriteRefusal{QStringLiteral("该固定资产已入帐，不能删除！"), Notice};
            if (heldByBill())
                throw WriteRefusal{onBill, Notice};
            for (const QString& table : tables)
                DataExecute(QStringLiteral("Delete From %1 Where card=?").arg(table), {card});
            MarkDeprDue();
            // The state comes from the record read before the deletes.
            if (stored.value("fix_state").toString() == QLatin1String("0"))
                InitialCardsWritten();
        },
        [](const DbError&) { MsgBox(QStringLiteral("该卡片已经使用，不能删除！"), vbOKOnly + vbExclamation, Notice); });
    // A changed card and a refusal are told apart for the caller; any result not named here counts
    // as a failure.
    switch (result) {
    case WriteResult::Written:
        break;
    case WriteResult::Changed:
        return DeleteResult::Changed;
    case WriteResult::Refused:
        return DeleteResult::Refused;
    default:
        return DeleteResult::Failed;
    }
    // Only once the card is gone for good: a failed delete keeps its pictures.
    DeleteCardPictures(card);
    return DeleteResult::Deleted;
}

// Answers with the position FindCardRow understands: 3 for the next card, 2 for the one before, 0
// when none is left. After deleting 002 from 001, 002 and 003 it gives 3; after deleting 003 it
// gives 2.
int NeighbourAfterDelete(const QString& stateText, const QString& cardCode)
{
    const auto has = [&](const char* op) {
        // The inner LIMIT 1 stops at the first match, so the count is 0 or 1 however many cards
        // there are.
        return DataConn
                   ->Scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM fix_card WHERE fix_state=? AND "
                                           "CardCode %1 ? LIMIT 1)").arg(QLatin1String(op)),
                            {stateText, cardCode})
                   .toInt()
               > 0;
    };
    if (has(">"))
        return 3;
    if (has("<"))
        return 2;
    return 0;
}

std::optional<CheckFailure> CheckDecrease(const QString& card, const QString& decDate, const QString& decWay)
{
    // Shows the message and returns the name of the control to go back to. The checks run in order
    // and the first failure ends them; an empty result means the decrease may go on.
    auto refuse = [](const QString& message, const QString& focus, const QString& title = QString()) {
        MsgBox(message, vbOKOnly + vbExclamation, title);
        return std::optional<CheckFailure>(CheckFailure{focus, 0});
    };
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral(" select * from fix_card where card=?"), {card});
    if (rs.Eof())
        return refuse(QStringLiteral("该资产编号不存在！"), QStringLiteral("txtCode1"));
    if (!rs.value("dec_date").isNull())
        return refuse(QStringLiteral("该固定资产已减少！"), QStringLiteral("txtCode1"));
    const QString bf = QStringLiteral("TxtBfDate");
    if (decDate.isEmpty())
        return refuse(QStringLiteral("请录入报废日期！"), bf);
    // Has to come before the comparisons below, which order dates as text and need the fixed form
    // with the year first.
    if (!IsDateText(decDate))
        return refuse(QStringLiteral("日期格式错误！"), bf);
    QString first, last;
    GetPeriodDates(CurYear, CurMonth, first, last);
    // Both ends count as inside: with a period from 2024-03-01 to 2024-03-31, either of these days
    // passes.
    if (decDate > last || decDate < first)
        return refuse(QStringLiteral("报废日期应在") + first + QStringLiteral("和") + last + QStringLiteral("之间！"),
                      bf, Notice);
    // Only the first ten characters are compared, so a time stored after the date plays no part.
    // Decreasing on the day of adding is allowed.
    if (decDate < rs.value("add_date").toString().left(10))
        return refuse(QStringLiteral("该固定资产减少日期不应早于增加日期！"), bf);
    if (decWay.isEmpty())
        return refuse(QStringLiteral("减少方式不能为空！"), QStringLiteral("cboAddType"));
    return std::nullopt;
}

bool SaveDecData(const QString& card, const QString& decDate, const QString& typedWay)
{
    return Written(WriteBooks(
        [&] {
            const QString decWay = ListSpellingOf(CodeKind::ChanType, typedWay);
            // The 'd' row takes the card as stored now, not as the form loaded it: another user
            // may have changed its value or moved it since.
            Recordset stored;
            // The two depreciation parts are turned into whole money units before they are added,
            // so the sum carries no floating-point error: 300.00 and 200.00 give exactly 500.00.
            // The Null test on dec_date leaves out a card already decreased.
            DataOpenRsVar(stored,
                          QStringLiteral("SELECT Dept_Id, value, %1 + %2 AS dec_units "
                                         "FROM fix_card WHERE card=? AND dec_date IS NULL")
                              .arg(MoneyUnitsSql(QStringLiteral("ifnull(dec,0)")), MoneyUnitsSql(QStringLiteral("ifnull(dec0,0)"))),
                          {card});
            if (stored.Eof())
                throw RecordChangedError();   // decreased or deleted meanwhile: never two 'd' rows
            const Money decTotal = Money::fromUnits(stored.value("dec_units").toLongLong());
            // Refused before the first statement, since the total has to fit the column of the 'd'
            // row.
            if (!FitsStoredColumn(decTotal))
                throw WriteRefusal{QStringLiteral("卡片%1的累计折旧").arg(card) + BeyondStoredText(decTotal)
                                       + QStringLiteral("，不能减少。"),
                                   QString()};
            // The card's own mark and the 'd' row below belong together; RestoreDecrease takes
            // back both.
            DataExecute(QStringLiteral("UPDATE fix_card SET dec_date=?, dec_type=? WHERE card=?"),
                        {decDate, decWay, card});
            DataExecute(
                QStringLiteral("INSERT INTO fix_change (card, a_e_place, chan_date, copyyear, copy_month, add_flag, "
                               "dec_total, chan_type, chan_reason, a_chan_info) VALUES (?,?,?,?,?,'d',?,?,?,?)"),
                {card, ListSpellingOf(CodeKind::Dept, stored.value("Dept_Id").toString()), decDate, CurYear, CurMonth,
                 StoredBalance(decTotal), decWay, decWay,
                 CStr(Money::fromVariant(stored.value("value")).toDouble())});
            MarkDeprDue();
        },
        [](const DbError& e) {
            MsgBox(SaveFault, vbOKOnly + vbExclamation, QString());
            MsgBox(e.description(), vbOKOnly, QString());
        }));
}

QByteArray DecreaseStamp(const QString& card)
{
    // Built from the sno values of the card's 'd' rows. A decrease undone and booked again has a
    // row with another sno, so its digest no longer matches the one the form holds.
    return DataDigest(QStringLiteral("SELECT sno FROM fix_change WHERE card=? AND add_flag='d' ORDER BY sno"), {card});
}

bool RestoreDecrease(const QString& card, const QByteArray& shownDecrease)
{
    return Written(WriteBooks(
        [&] {
            // Throws, so the lines after a call run only when its condition did not hold.
            const auto refuse = [](const QString& text, const QString& title = QString()) {
                throw WriteRefusal{text, title};
            };
            Recordset rs;
            DataOpenRsVar(rs, QStringLiteral("SELECT dec_date FROM fix_card WHERE card = ?"), {card});
            if (rs.Eof())
                refuse(QStringLiteral("该固定资产卡片不存在！"));
            if (rs.value("dec_date").isNull())
                refuse(QStringLiteral("该固定资产尚未减少，无需恢复！"));
            QString decDate = rs.value("dec_date").toString();
            rs.Close();
            // Restored and decreased again elsewhere since the form showed it: that later
            // decrease is not this form's to undo.
            if (DecreaseStamp(card) != shownDecrease)
                throw RecordChangedError();
            // A decrease made by a bill is undone through the bill. Taking it back here would
            // leave the bill marked as carried out while the card is in use again.
            if (found(QStringLiteral("SELECT 1 FROM BDelBInfo AS a LEFT JOIN BDelB AS b ON a.billcode=b.billcode "
                                     "WHERE b.IsDec<>0 And a.card=? LIMIT 1"),
                      {card}))
                refuse(QStringLiteral("该固定资产由减少单减少，必须在减少单中恢复！"));
            // The date stored on the card decides, not the month now open.
            if (IsFixClosedAt(decDate))
                refuse(QStringLiteral("减少固定资产减少日起所在会计期已结帐，不能恢复！"), Notice);
            DataExecute(QStringLiteral("UPDATE fix_card SET dec_date = null,dec_type = null WHERE card = ?"), {card});
            // Removes every 'd' row of the card, matching the mark cleared above, so the card can
            // be decreased again.
            DataExecute(QStringLiteral("DELETE FROM fix_change WHERE card=? AND add_flag = 'd'"), {card});
            MarkDeprDue();
        },
        [](const DbError&) { MsgBox(QStringLiteral("恢复时出现错误！"), vbOKOnly + vbExclamation, QString()); }));
}

// position picks the step: 2 is the card before cardCodeText, 3 the one after it, 4 the last, and
// any other value the first. An empty result means there is none in that direction.
std::optional<std::pair<QString, QString>> FindCardRow(int position, const QString& mode,
                                                       const QString& cardCodeText, const QString& where)
{
    QString sql = QStringLiteral("select card, CardCode from fix_card where ");
    Params params;
    if (mode == QLatin1String("I") || mode == QLatin1String("A")) {
        sql += QStringLiteral("fix_state=?");
        params << (mode == QLatin1String("I") ? QStringLiteral("0") : QStringLiteral("1"));
    } else {
        sql += QStringLiteral("CardCode<>'0'");
    }
    if (position == 2 || position == 3) {
        sql += position == 2 ? QStringLiteral(" and CardCode<?") : QStringLiteral(" and CardCode>?");
        params << cardCodeText;
    }
    // Added to the statement as it stands, so it must begin with a space and its own "and", and
    // hold no placeholder, because no value would be bound for it.
    sql += where;
    // Going backwards needs the descending order, so that the one row kept is the nearest. From
    // 003 among 001, 002 and 003 position 2 gives 002; ascending order would give 001.
    sql += position == 2 || position == 4 ? QStringLiteral(" order by CardCode desc") : QStringLiteral(" order by CardCode");
    sql += QStringLiteral(" limit 1");
    // A step of paging: the statement is kept prepared between steps.
    const std::vector<QStringList> rows = DataConn->ColumnTexts(sql, {0, 1}, params);
    if (rows.empty())
        return std::nullopt;
    return std::make_pair(rows.front().at(0), rows.front().at(1));
}

}  // namespace zcgl
