/*
 * Holds the asset settings of the open account set as globals and fills them from the database.
 * InitFixCopy comes after sign-in has set the current period; it creates the settings row if
 * needed, then loads the start date and the code level lengths. LoadCardNoSettings and
 * SetNumFormats each read their own table again and can be repeated after a change of options.
 * Nothing here watches the tables, so the globals stay as last loaded.
 */
#include "common/AssetSettings.h"

#include "common/CodeLevels.h"
#include "common/Periods.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

bool DeprOn = false;
bool FirstStart = false;
QString FixStartDate;
bool CardManualNo = false;
int CardNoType = 0;
int CardNoLen = 10;
int DeprCycleMonths = 0;

QString MoneyFormat = QStringLiteral("#,##0.00");
QString PriceFormat = QStringLiteral("#,##0.00");
QString QtyFormat = QStringLiteral("#,##0.0000");
QString GridMoneyFormat = QStringLiteral("#,##b.00");
QString GridMoneyFormat2 = QStringLiteral("#,##b.00");

namespace {

// Made by the first workstation that signs in; the check is repeated under the write lock
// so two first sign-ins make one row.
void CreateFixCopyRow()
{
    DataConn->BeginTrans();
    try {
        // A workstation that waited for the lock finds the other's row here, skips both statements
        // and commits an empty transaction.
        if (DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_copys")).toInt() == 0) {
            DataConn->Execute(
                QStringLiteral("INSERT INTO fix_copys (ifdec, \"Index\", index1, Index2, Index3, Index4, index5, "
                               "index6, nolen, IfAuto, auto_type, dec_month, start_month, cur_month, start_date, "
                               "end_date, Start_Flag, Iffinish) "
                               "VALUES (0, 6, 3, 2, 2, 2, 2, 2, 10, 0, 0, 0, ?, ?, ?, ?, 0, 0)"),
                {StartMonth, StartMonth, CurYear + "-" + CurMonth + "-01", CurYear + "-12-31"});
            // Tied to the insert, so that later sign-ins do not reset methods chosen since.
            DataConn->Execute(QStringLiteral("update fix_code set dec_method='不计提折旧'"));
        }
        DataConn->CommitTrans();
    } catch (...) {
        // Undoes the row as well if the update fails, then passes the error on, so the next
        // sign-in starts again from an empty table.
        DataConn->RollbackTrans();
        throw;
    }
}

QString DecimalsFormat(int decimals)
{
    // 2 gives "#,##0.00"; 0 or less gives "#,##0", without a dangling decimal point.
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("#,##0");
}

}  // namespace

void InitFixCopy()
{
    QString lastDay;
    // A provisional value: the stored start_date replaces it below once Start_Flag is set.
    GetPeriodDates(CurYear, CurMonth, FixStartDate, lastDay);

    // A pointer, because the recordset is opened a second time after the row is created and a
    // reference could not be pointed at the new one.
    Recordset* rs = &DataOpenRs(QStringLiteral("SELECT * FROM fix_copys"));
    if (rs->Eof()) {
        rs->Close();
        CreateFixCopyRow();
        rs = &DataOpenRs(QStringLiteral("SELECT * FROM fix_copys"));
    }
    static const char* const lengthColumns[] = {"index1", "Index2", "Index3", "Index4", "index5", "index6"};
    // Slot 0 takes Index and slots 1 to 6 the level lengths; a newly created row gives 6, 3, 2, 2,
    // 2, 2, 2.
    ClassCodeLens[0] = qint16(rs->Fields("Index").toInt());
    for (int k = 1; k <= 6; ++k)
        ClassCodeLens[k] = qint16(rs->Fields(QLatin1String(lengthColumns[k - 1])).toInt());
    if (rs->Fields("Start_Flag").toBool())
        FixStartDate = rs->Fields("start_date").toString();
    rs->Close();
    GbCodeLens = {4, 2, 1, 1, 2};

    Recordset& copy = DataOpenRs(QStringLiteral("SELECT * FROM copys"));
    // With no row in copys the unit code lengths keep their previous values.
    if (!copy.Eof()) {
        UnitCodeLens[0] = qint16(copy["UnitType"].toInt());
        for (int k = 1; k <= 4; ++k)
            UnitCodeLens[k] = qint16(copy[QStringLiteral("Uindex%1").arg(k)].toInt());
    }
    copy.Close();
}

void LoadCardNoSettings()
{
    Recordset& rs = DataOpenRs(QStringLiteral(" select * from fix_copys"));
    if (!rs.Eof()) {
        CardManualNo = rs["IfAuto"].toBool();
        CardNoType = rs["auto_type"].toInt();
        CardNoLen = rs["nolen"].toInt();
    }
    rs.Close();
}

void SetNumFormats()
{
    MoneyFormat = QStringLiteral("#,##0.00");
    GridMoneyFormat = QStringLiteral("#,##b.00");
    Recordset& rs = DataOpenRs(QStringLiteral("select sys_len from copysys order by sys_id"));
    // Read by position: the first row is not used, then unit-price and quantity decimals.
    int decimals[3] = {4, 2, 4};
    // Taken by reference so the values land in the array. Missing rows leave the defaults: rows 4
    // and 3 alone give three price decimals and still four for quantity.
    for (int& d : decimals) {
        if (rs.Eof())
            break;
        d = rs["sys_len"].toInt();
        rs.MoveNext();
    }
    PriceFormat = DecimalsFormat(decimals[1]);
    QtyFormat = DecimalsFormat(decimals[2]);
    GridMoneyFormat2 = QStringLiteral("#,##b.00");
    rs.Close();
}

}  // namespace zcgl
