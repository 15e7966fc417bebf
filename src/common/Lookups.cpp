/*
 * Answers small questions about units, files, vouchers and accounts, the database ones by a single
 * read each. The unit functions share FirstValue, which trims the key, binds it and takes one
 * value, with nullopt keeping "no row" apart from a Null in the row found. The voucher and account
 * functions use DataConn->Scalar and bind their keys as given, untrimmed.
 */
#include "common/Lookups.h"

#include <QFileInfo>
#include <optional>

#include "common/Formatting.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// The first column of the first row that the trimmed key finds; nullopt when none does.
std::optional<QVariant> FirstValue(const QString& sql, const QString& key)
{
    Recordset rs;
    DataOpenRsVar(rs, sql, {TrimBlanks(key)});
    std::optional<QVariant> v;
    if (!rs.Eof())
        v = rs.Fields(0).value();
    rs.Close();
    return v;
}

const QString UnitByName = QStringLiteral("select IfOther from UnitInfo where Unitname =? limit 1");

}  // namespace

QString UnitCodeOf(const QString& unitName)
{
    const auto code = FirstValue(QStringLiteral("select UnitCode from unitinfo where Unitname =? limit 1"), unitName);
    return code ? TrimBlanks(code->toString()) : QString();
}

QString UnitNameOf(const QString& unitCode)
{
    const auto name = FirstValue(QStringLiteral("select Unitname from unitinfo where UnitCode =? limit 1"), unitCode);
    return name ? TrimBlanks(name->toString()) : QString();
}

bool UnitIsOther(const QString& unitName)
{
    const auto other = FirstValue(UnitByName, unitName);
    // The second test catches fractions that the whole-number reading loses: 0.4 reads as 0 there
    // but is not 0 as a double.
    return other && (other->toLongLong() != 0 || other->toDouble() != 0);
}

bool UnitExists(const QString& unitName) { return FirstValue(UnitByName, unitName).has_value(); }

bool FileExists(const QString& path)
{
    QString p = TrimBlanks(path);
    // Only one separator goes; a path that was nothing but "/" is then empty and reads as no file.
    if (p.endsWith(QLatin1Char('\\')) || p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return !p.isEmpty() && QFileInfo(p).isFile();
}

int NextVoucherNo(const QString& voucherType, const QString& month)
{
    const QVariant next = DataConn->Scalar(
        QStringLiteral("SELECT MAX(v_no)+1 FROM vouchs WHERE v_type=? and copy_month=?"), {voucherType, month});
    // MAX over no rows is Null and Null+1 stays Null, hence 1; a highest number of 7 gives 8. The
    // number is not reserved by reading it.
    return next.isNull() ? 1 : next.toInt();
}

bool AccNeedsDept(const QString& accId)
{
    return DataConn
        ->Scalar(QStringLiteral("select count(*) from acc_chart where acc_id=? and ('部门' in (checktype1, "
                                "checktype2, checktype3, checktype4, checktype5, checktype6))"),
                 {accId})
        .toInt() > 0;
}

}  // namespace zcgl
