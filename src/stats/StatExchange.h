#pragma once
#include <QString>

namespace zcgl {
class ClsSendGet;
}

namespace zcgl::stats {

// Whether the own unit has anything to send: a summarising unit a summary in any of the
// three tables, any other unit own figures in the situation or classification table; of
// any year.
bool HasStatsToSend();
// Sets a descriptor up to send the year's statistics package.
void SetUpStatsSend(ClsSendGet& sender, const QString& year);
// The send of the statistics package: "没有统计分析的数据发送！" when there is nothing of
// the own unit, else the package through the descriptor's dialog.
void DoSend(const QString& year);
// The receive of a statistics package through the descriptor; the caller reloads.
void ReceiveStats();

}  // namespace zcgl::stats
