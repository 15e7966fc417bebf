#pragma once
#include <QString>
#include <functional>

class QLineEdit;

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

// The number a window proposes in its box for a new bill or card. The number carries the
// year, and another workstation may close into a new year while the window is open: a
// number the window chose is proposed again for the session's year before the save checks
// it; one the user typed over it is judged as it stands.
class ProposedNumber {
public:
    explicit ProposedNumber(std::function<QString()> next) : next_(std::move(next)) {}
    // Puts a new proposal in the box.
    void Propose(QLineEdit* box);
    // Before the checks: the box's number proposed again when it is still the window's own
    // and the session's year is no longer the one it was proposed in.
    void Renew(QLineEdit* box);

private:
    std::function<QString()> next_;
    QString shown_;
    QString year_;
};

}  // namespace zcgl
