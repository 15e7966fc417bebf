/*
 * Sends and receives the statistics tables through a ClsSendGet descriptor. A send asks
 * HasStatsToSend, fills the descriptor in SetUpStatsSend and starts it with outputtbl; a receive
 * sets the direction, name and flag before inputtbl. OwnIsTraUnit picks the tables in both the
 * check and the set-up, so the two have to change together.
 */
#include "stats/StatExchange.h"

#include "common/Formatting.h"
#include "common/SqlText.h"
#include "exchange/ClsSendGet.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl::stats {

bool HasStatsToSend()
{
    // One row from one table is enough: Scalar then gives a valid value. The numbered ?1 lets the
    // single bound code serve each select of the union.
    const QString sql =
        OwnIsTraUnit
            ? QStringLiteral("select UnitCode from TjZcQk where UnitCode=?1 and IfSum='1' union select UnitCode from "
                             "TjZcFlQk where UnitCode=?1 and IfSum='1' union select UnitCode from TjFsDw where "
                             "UnitCode=?1 and IfSum='1'")
            : QStringLiteral("select UnitCode from TjZcQk where UnitCode=?1 and IfSum='0' union select UnitCode from "
                             "TjZcFlQk where UnitCode=?1 and IfSum='0'");
    return DataConn->Scalar(sql, {OwnUnitCode}).isValid();
}

void SetUpStatsSend(ClsSendGet& s, const QString& year)
{
    s.setGTranType(0);
    s.setCyName(QStringLiteral("统计分析表"));
    s.SetBillCode(QString());
    const QString y = SqlQuote(year), c = SqlQuote(OwnUnitCode);
    if (OwnIsTraUnit) {
        // Tables, key fields and selects are parallel lists split by semicolons; the third entry
        // of each belongs to TjFsDw. A table added to one list needs its entry at the same place
        // in the others.
        s.setTableHdName(QStringLiteral("TjZcQk;TjZcFlQk;TjFsDw"));
        s.setRelevaField(QStringLiteral("TjYear,UnitCode,IfSum,JyLx;TjYear,UnitCode,IfSum,ZcType;"
                                        "TjYear,UnitCode,UnitType,IfSum"));
    } else {
        s.setTableHdName(QStringLiteral("TjZcQk;TjZcFlQk"));
        s.setRelevaField(QStringLiteral("TjYear,UnitCode,IfSum,JyLx;TjYear,UnitCode,IfSum,ZcType"));
    }
    s.setTableDtlName(QString());
    s.setGetSysVer(QStringLiteral("1"));
    s.SetUnit(OwnUnitCode + u' ' + StripStarMark(OwnUnitName));
    // The selects are handed over as finished text without bound values, so the year and code go
    // in as quoted literals.
    if (OwnIsTraUnit)
        s.setSqlHdStr(QStringLiteral("SELECT * from TjZcQk WHERE length(UnitCode)<=6 and TjYear=%1;"
                                     "SELECT * from TjZcFlQk WHERE length(UnitCode)<=6 and TjYear=%1;"
                                     "SELECT * from TjFsDw WHERE length(UnitCode)<=6 and TjYear=%1")
                          .arg(y));
    else
        s.setSqlHdStr(QStringLiteral("SELECT * from TjZcQk WHERE UnitCode=%2 and IfSum='0' and TjYear=%1;"
                                     "SELECT * from TjZcFlQk WHERE UnitCode=%2 and IfSum='0' and TjYear=%1")
                          .arg(y, c));
}

void DoSend(const QString& year)
{
    if (!HasStatsToSend()) {
        MsgBox(QStringLiteral("没有统计分析的数据发送！"), vbOKOnly, QStringLiteral("提示信息"));
        return;
    }
    ClsSendGet s;
    SetUpStatsSend(s, year);
    s.outputtbl();
}

void ReceiveStats()
{
    ClsSendGet r;
    r.setGTranType(1);
    r.setCyName(QStringLiteral("统计分析表"));
    r.FrmShowFlag = true;
    r.inputtbl();
}

}  // namespace zcgl::stats
