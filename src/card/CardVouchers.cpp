/*
 * Drafts vouchers for the rows of fix_change whose v_type is still empty. MakeCardVouchers reads
 * the default accounts and the voucher type, then inside WriteBooks empties the two draft tables
 * and runs the one pass its mode selects: increases, decreases or value changes. Each pass walks
 * its rows in sno order and gives every row a voucher head with its lines. The members fVouchSno
 * and fVouchLine carry the current row to the two writers, so they must be set before these are
 * called. FirstCardWithoutVoucher is a separate query that names the first card still waiting for
 * a voucher.
 */
#include "card/CardVouchers.h"

#include <QHash>

#include "common/BooksWrite.h"
#include "common/ListSpelling.h"
#include "common/Lookups.h"
#include "platform/Dialogs.h"
#include "platform/Money.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

// The card's department as its list spells it: a voucher line names the list's code.
QString DeptSpelt() { return ListSpellingSql(CodeKind::Dept, QStringLiteral("fix_card.Dept_Id")); }

const QString Notice = QStringLiteral("提示信息");
// Only the tail of a message: the callers put the trimmed name of the change way in front of it.
const QString NoAccount = QStringLiteral("变动方式没有设置缺省会计科目，请重新设置！");

// A stored amount as every report reads it.
Money amountOf(const Recordset& rs, const char* column) { return Money::fromVariant(rs.value(QString::fromLatin1(column))); }

// Empty both when the item has no row and when its acc_id is empty; HasSetting tells the two
// apart.
QString SettingOf(const QString& item)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select acc_id from sys_vouch_seted where item=?"), {item});
    return rs.Eof() ? QString() : rs.Fields(0).toString();
}

bool HasSetting(const QString& item)
{
    return DataConn->Scalar(QStringLiteral("select count(*) from sys_vouch_seted where item=?"), {item}).toInt() > 0;
}

// An account not kept by department gets the marker "dept" instead of a code, which
// WriteVoucherLine turns into a NULL dept_id.
QString Department(const QString& accId, const QString& deptId)
{
    return AccNeedsDept(accId) ? deptId : QStringLiteral("dept");
}

}  // namespace

// Mode "A" drafts increases and "S" decreases; any other value drafts value changes. The date goes
// into v_date as given.
CardVouchers::CardVouchers(QString mode, QString voucherDate) : mode_(std::move(mode)), date_(std::move(voucherDate)) {}

// Fills the accounts and the voucher type that the passes use, so it has to succeed before any of
// them runs. On false the user has already been told which setting is missing.
bool CardVouchers::readSettings()
{
    const QString depr = QStringLiteral("累计折旧缺省入帐科目");
    const QString asset = QStringLiteral("固定资产缺省入帐科目");
    if (!HasSetting(depr)) {
        MsgBox(QStringLiteral("请在选项窗体中设置折旧缺省入帐科目"), vbExclamation, Notice);
        return false;
    }
    fDeprAccId = SettingOf(depr);
    if (!HasSetting(asset)) {
        MsgBox(QStringLiteral("请在选项窗体中设置资产缺省入帐科目"), vbExclamation, Notice);
        return false;
    }
    fAssetAccId = SettingOf(asset);
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select v_type from fix_copys"));
    if (rs.Eof()) {
        MsgBox(QStringLiteral("请在选项窗体中设置缺省凭证类型"), vbExclamation, Notice);
        return false;
    }
    fVouchType = rs.Fields(0).toString();
    return true;
}

bool CardVouchers::MakeCardVouchers()
{
    // Shared by the reading of the settings, which runs before WriteBooks, and by WriteBooks
    // itself, so a database error reads the same from either.
    const auto failed = [](const DbError& e) {
        MsgBox(QStringLiteral("在生成凭证中出现错误 ") + e.description() + u'!', vbExclamation,
               QStringLiteral("错误提示"));
    };
    try {
        if (!readSettings())
            return false;
    } catch (const DbError& e) {
        failed(e);
        return false;
    }
    return Written(WriteBooks(
        [this] {
            // The passes do not set fix_change.v_type, so a second run selects the same rows
            // again; without emptying the drafts first they would pile up.
            DataExecute(QStringLiteral("delete from vouchs_temp"));
            DataExecute(QStringLiteral("delete from vouch_info_temp"));
            // One below the next free number, because each pass raises it before writing a head:
            // if 5 is next, this holds 4 and the first voucher gets 5.
            int v_no = NextVoucherNo(fVouchType, CurMonth) - 1;
            if (mode_ == QLatin1String("A"))
                increases(v_no);
            else if (mode_ == QLatin1String("S"))
                decreases(v_no);
            else
                valueChanges(v_no);
        },
        failed));
}

void CardVouchers::increases(int& v_no)
{
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select fix_change.sno, fix_change.chan_type, fix_change.a_chan_info, "
                                 "fix_change.dec_total, %1 AS Dept_Id, fix_chan_type.acc_id "
                                 "from fix_change join fix_chan_type on fix_chan_type.chan_type=fix_change.chan_type "
                                 "join fix_card on fix_card.card=fix_change.card "
                                 "where fix_change.add_flag='a' and fix_change.copyyear=? and fix_change.copy_month=? "
                                 "and ifnull(fix_change.v_type,'')='' and fix_card.fix_state='1' "
                                 "order by fix_change.sno")
                      .arg(DeptSpelt()),
                  {CurYear, CurMonth});
    // Every change way is checked before anything is written, so a refusal names the
    // first change way lacking its account.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        if (rs["acc_id"].toString().isEmpty()) {
            throw WriteRefusal{rs["chan_type"].toString().trimmed() + NoAccount, Notice};
        }
    // The check above ran the recordset to its end, so this loop has to rewind it.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        fVouchSno = rs["sno"].toLongLong();
        WriteVoucherHead(++v_no);
        // The asset is debited with the full value, and the credit is split between the way's
        // account and depreciation already taken. With a value of 1000 and depreciation of 200:
        // debit 1000, credit 800, credit 200. Without depreciation the third line is left out.
        const Money amount = amountOf(rs, "a_chan_info");
        const Money dec = amountOf(rs, "dec_total");
        const QString dept = rs["Dept_Id"].toString();
        addLine(v_no, 1, fAssetAccId, amount, {}, QStringLiteral("a"), dept);
        addLine(v_no, 2, rs["acc_id"].toString(), {}, amount - dec, QStringLiteral("a"), dept);
        if (!dec.isZero())
            addLine(v_no, 3, fDeprAccId, {}, dec, QStringLiteral("a"), dept);
    }
}

void CardVouchers::decreases(int& v_no)
{
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select fix_change.sno, fix_change.chan_type, %1 AS Dept_Id, fix_card.dec, "
                                 "fix_card.dec0, fix_card.value from fix_change join fix_card "
                                 "on fix_card.card=fix_change.card where fix_change.add_flag='d' "
                                 "and fix_change.copyyear=? and fix_change.copy_month=? "
                                 "and ifnull(fix_change.v_type,'')='' order by fix_change.sno")
                      .arg(DeptSpelt()),
                  {CurYear, CurMonth});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString chanType = rs["chan_type"].toString();
        // The join to acc_chart makes the result null not only when the way has no account but
        // also when its account is not in the chart.
        const QVariant way = DataConn->Scalar(
            QStringLiteral("select fix_chan_type.acc_id from fix_chan_type join acc_chart "
                           "on fix_chan_type.acc_id=acc_chart.acc_id where fix_chan_type.chan_type=?"),
            {chanType});
        if (way.isNull()) {
            throw WriteRefusal{chanType.trimmed() + NoAccount, Notice};
        }
        fVouchSno = rs["sno"].toLongLong();
        WriteVoucherHead(++v_no);
        // The mirror of an increase: with value 1000, dec 150 and dec0 50, depreciation is debited
        // 200, the way's account 800, and the asset credited 1000.
        const Money dec = amountOf(rs, "dec") + amountOf(rs, "dec0");
        const Money value = amountOf(rs, "value");
        const QString dept = rs["Dept_Id"].toString();
        // Counted rather than fixed, so the lines still number from 1 without a gap when the
        // depreciation line is left out.
        int d_no = 0;
        if (!dec.isZero())
            addLine(v_no, ++d_no, fDeprAccId, dec, {}, QStringLiteral("d"), dept);
        addLine(v_no, ++d_no, way.toString(), value - dec, {}, QStringLiteral("d"), dept);
        addLine(v_no, ++d_no, fAssetAccId, {}, value, QStringLiteral("d"), dept);
    }
}

void CardVouchers::valueChanges(int& v_no)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select fix_change.sno, fix_change.chan_type, fix_change.a_chan_info, "
                                     "%1 AS Dept_Id from fix_change join fix_card on fix_change.card=fix_card.card "
                                     "where fix_change.add_flag='e' and ifnull(fix_change.v_type,'')='' "
                                     "order by fix_change.sno")
                                .arg(DeptSpelt()));
    for (; !rs.Eof(); rs.MoveNext()) {
        fVouchSno = rs["sno"].toLongLong();
        WriteVoucherHead(++v_no);
        const Money amount = amountOf(rs, "a_chan_info");
        // Only this exact way counts as a rise and debits the asset; every other way credits it. A
        // change of 500 is thus a debit of kind "ea" or a credit of kind "ed".
        const bool up = rs["chan_type"].toString() == QStringLiteral("原值调增");
        addLine(v_no, 1, fAssetAccId, up ? amount : Money(), up ? Money() : amount,
                up ? QStringLiteral("ea") : QStringLiteral("ed"), rs["Dept_Id"].toString());
    }
}

void CardVouchers::addLine(int v_no, int d_no, const QString& accId, Money debit, Money credit,
                           const QString& kind, const QString& dept)
{
    // Amounts go into the drafts as "0.00" shows them.
    fVouchLine = {d_no, accId, debit.round2(), credit.round2(), kind, Department(accId, dept)};
    WriteVoucherLine(v_no);
}

void CardVouchers::WriteVoucherHead(int v_no)
{
    // The last column stores a condition as text, such as "fix_change.sno=17", which leads from
    // the draft back to the row it was made for.
    DataExecute(QStringLiteral("insert into vouchs_temp (v_type, copy_month, v_no, v_date, operator, ma_flag, "
                               "TableName, tablewhere) values (?, ?, ?, ?, ?, 'zz', 'fix_change', ?)"),
                {fVouchType, CurMonth, v_no, date_, CurUserName,
                 QStringLiteral("fix_change.sno=") + QString::number(fVouchSno)});
}

void CardVouchers::WriteVoucherLine(int v_no)
{
    static const QHash<QString, QString> summaries{
        {QStringLiteral("a"), QStringLiteral("固定资产增加")},
        {QStringLiteral("d"), QStringLiteral("固定资产减少")},
        {QStringLiteral("ea"), QStringLiteral("固定资产原值增加")},
        {QStringLiteral("ed"), QStringLiteral("固定资产原值减少")},
    };
    const Line& l = fVouchLine;
    // A kind outside the table would be stored with a NULL summary.
    const QVariant summary = summaries.contains(l.kind) ? QVariant(summaries.value(l.kind)) : QVariant();
    const QVariant dept = l.dept == QLatin1String("dept") ? QVariant() : QVariant(l.dept);
    // Each amount is stored twice, in the plain and the _f column, which agree because the rate is
    // fixed at 1.
    DataExecute(QStringLiteral("insert into vouch_info_temp (v_type, copy_month, v_no, d_no, abs_text, acc_id, "
                               "amt_debit, amt_credit, amt_debit_f, amt_credit_f, exch_rate, dept_id) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                {fVouchType, CurMonth, v_no, l.d_no, summary, l.accId, l.debit.toVariant(), l.credit.toVariant(),
                 l.debit.toVariant(), l.credit.toVariant(), dept});
}

// Maps the mode to a flag just as MakeCardVouchers picks its pass. Returns the card of the lowest
// sno in the current month, or an empty string when none is left.
QString FirstCardWithoutVoucher(const QString& mode, const QString& fixState)
{
    const QString flag = mode == QLatin1String("A") ? QStringLiteral("a")
                         : mode == QLatin1String("S") ? QStringLiteral("d")
                                                       : QStringLiteral("e");
    QString sql = QStringLiteral("select fix_change.card from fix_change join fix_card on fix_card.card=fix_change.card "
                                 "where ifnull(fix_change.v_type,'')='' and lower(fix_change.add_flag)=? "
                                 "and fix_change.copyyear=? and fix_change.copy_month=?");
    Params params{flag, CurYear, CurMonth};
    // The state is matched for value changes only; fixState is ignored in the other modes. Its
    // placeholder comes last in the SQL, so its value must be appended last too.
    if (flag == QLatin1String("e")) {
        sql += QStringLiteral(" and fix_card.fix_state=?");
        params << fixState;
    }
    return DataConn->Scalar(sql + QStringLiteral(" order by fix_change.sno limit 1"), params).toString();
}

}  // namespace zcgl
