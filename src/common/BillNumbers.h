#pragma once
#include <QString>

namespace zcgl {

// Bill kinds travel as text: "0" the card code, "1" increase (RK), "2" construction
// completion (JJRk), "3" self-made (ZZRk), "4" decrease (CK), "5" transfer and sale (DbBp),
// "6" surplus and deficit (YkBp), "7" scrap and loss (BFBp). Another kind is error 5.

// Prefix, CurYear and a five-digit serial one above the table's highest number (all years).
QString NextBillCode(const QString& kind);
// The next detail-row number of a bill; kinds with detail rows only (not "0" or "3").
int NextBillLineNo(const QString& kind, const QString& billCode);
// Whether a typed number may be used for a new bill or card; false after telling the user why.
bool CheckCode(const QString& kind, const QString& code);

}  // namespace zcgl
