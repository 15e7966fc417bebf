/*
 * Proposes and checks the numbers of bills and asset cards. A kind given as text is turned into a
 * prefix, a table and a column by KindOf, and the other functions build their queries from that
 * entry. NextBillCode and CheckCode share the layout of prefix, year and five-digit serial, so a
 * change to one needs the same change in the other. ProposedNumber remembers what it put in a box
 * and in which year, to tell its own number from a typed one. Nothing is reserved: a number counts
 * as used once its row is in the table.
 */
#include "common/BillNumbers.h"

#include <QLineEdit>

#include "platform/Dialogs.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "platform/FaultTexts.h"

namespace zcgl {

namespace {

// A serial is five digits: no sign, point, exponent or separator.
bool IsFiveDigits(const QString& serial)
{
    // Compared with '0' to '9' directly because QChar::isDigit also accepts the digits of other
    // scripts.
    return serial.size() == 5 && std::all_of(serial.begin(), serial.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

struct BillKind {
    QString prefix;
    QString table;
    QString column;
    QString detailTable;   // empty: no detail rows
};

const BillKind& KindOf(const QString& kind)
{
    // The position is the kind number, so the order must stay; a new kind goes at the end and
    // raises the limit of 7 below.
    static const BillKind kinds[] = {
        {"NO.KPZ", "fix_card", "CardCode", ""},
        {"RK", "BAddB", "BillCode", "BAddBInfo"},
        {"JJRk", "BConStru", "BillCode", "BConStruInfo"},
        {"ZZRk", "BSelfAssetIn", "BillCode", ""},
        {"CK", "BDelB", "BillCode", "BDelBInfo"},
        {"DbBp", "BBpDbBm", "BillCode", "BBpDbBmInfo"},
        {"YkBp", "BBpPyPk", "BillCode", "BBpPyPkInfo"},
        {"BFBp", "BBpBfBs", "BillCode", "BBpBfBsInfo"},
    };
    bool ok = false;
    const int k = kind.toInt(&ok);
    if (!ok || k < 0 || k > 7)
        throw DbError(5, ProgramFaultText(QStringLiteral("无效的过程调用或参数 (单据类别 '%1')。").arg(kind)));
    return kinds[k];
}

bool Refuse(const QString& message)
{
    MsgBox(message, vbOKOnly + vbExclamation, QStringLiteral("错误提示"));
    return false;
}

}  // namespace

QString NextBillCode(const QString& kind)
{
    const BillKind& k = KindOf(kind);
    // Cards are refused because their numbers carry a two-digit year and a hyphen, which the
    // layout built here lacks.
    if (kind == QLatin1String("0"))
        throw DbError(5, ProgramFaultText(QStringLiteral("无效的过程调用或参数 (单据类别 '0')。")));
    // The table names come from the list above; only they are written into the statement.
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select max(%1) as MaxCode from %2  ").arg(k.column, k.table));
    const QString maxCode = rs["MaxCode"].toString();
    rs.Close();
    if (maxCode.isEmpty())
        return k.prefix + CurYear + QStringLiteral("00001");
    if (!IsFiveDigits(maxCode.right(5)))
        throw DbError(DbErr::TypeMismatch, QStringLiteral("单据编号 '%1' 的序号不是数字。").arg(maxCode));
    // The serial runs on across years: after RK202300041, the first number in 2024 is RK202400042.
    return k.prefix + CurYear + QStringLiteral("%1").arg(maxCode.right(5).toInt() + 1, 5, 10, QLatin1Char('0'));
}

int NextBillLineNo(const QString& kind, const QString& billCode)
{
    const BillKind& k = KindOf(kind);
    if (k.detailTable.isEmpty())
        throw DbError(5, ProgramFaultText(QStringLiteral("无效的过程调用或参数 (单据类别 '%1' 没有明细)。").arg(kind)));
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("Select Max(BillNo) As MaxNo From %1 Where BillCode=?").arg(k.detailTable),
                  {billCode});
    const QVariant maxNo = rs["MaxNo"].value();
    rs.Close();
    // Max over no rows is NULL, so a bill without details starts at 1. Gaps are not filled: rows
    // 1, 2 and 5 give 6.
    return maxNo.isNull() ? 1 : maxNo.toInt() + 1;
}

bool CheckCode(const QString& kind, const QString& code)
{
    const BillKind& k = KindOf(kind);
    const bool card = kind == QLatin1String("0");
    const int p = int(k.prefix.size());
    // The prefix comes first because the later checks count positions from its end.
    if (!code.startsWith(k.prefix))
        return Refuse(QStringLiteral("编号必须以") + k.prefix + QStringLiteral("开始！"));
    if (card) {
        const QString yy = CurYear.right(2);
        if (code.mid(p, 3) != yy + "-")
            return Refuse(QStringLiteral("编号从第%1位必须是").arg(p + 1) + yy + QStringLiteral("(当前年)-xxxxx！"));
    } else if (code.mid(p, 4) != CurYear) {
        return Refuse(QStringLiteral("编号从第%1位必须是").arg(p + 1) + CurYear + QStringLiteral("(当前年)！"));
    }
    // For a card 6 + 3 + 5 = 14, as in NO.KPZ24-00001; for kind "1" 2 + 4 + 5 = 11, as in
    // RK202400001.
    const int length = p + (card ? 8 : 9);
    if (code.size() != length)
        return Refuse(QStringLiteral("编号长度必须是%1位！").arg(length));
    if (!IsFiveDigits(code.right(5)))
        return Refuse(QStringLiteral("编号最后5位序列号必须是数字！"));
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * From %1 Where %2=?").arg(k.table, k.column), {code});
    const bool used = !rs.Eof();
    rs.Close();
    if (used)
        return Refuse(QStringLiteral("该编号已经存在,请改成其他编号！"));
    return true;
}

void ProposedNumber::Propose(QLineEdit* box)
{
    // Fetched first, so that if next_ throws, the box and the remembered number and year are
    // unchanged.
    shown_ = next_();
    year_ = CurYear;
    box->setText(shown_);
}

void ProposedNumber::Renew(QLineEdit* box)
{
    // Both conditions are needed: in the same year the number is kept even if another workstation
    // has used it meanwhile, and a typed number differs from shown_ and stays.
    if (year_ != CurYear && box->text() == shown_)
        Propose(box);
}

}  // namespace zcgl
