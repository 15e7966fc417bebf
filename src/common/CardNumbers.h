#pragma once
#include <QString>

namespace zcgl {

// Told when a card number's serial no longer fits its length; inside a write the writer
// tells it once it has rolled back.
extern const QString CardSerialExhaustedText;
void TellCardSerialExhausted();

// The proposed asset number: the class code (numbering kind 1) or the department code
// (kind 2), trimmed, then a serial of CardNoLen digits one above the highest among the
// numbers of that prefix and length whose serial is all digits. Empty after telling the user when the serial no
// longer fits.
QString NextCardNo(const QString& classCode, const QString& deptCode);
// The part of the asset number before its serial under the current settings.
QString CardNoPrefix(const QString& classCode, const QString& deptCode);
// "NO.KPZ", the two-digit year, "-" and a serial of at least five digits one above the
// highest serial of that year.
QString NextCardCode();

// Numbers for many new cards of one class and department made in one transaction: the
// first of each is asked of the table, the rest count on from it.
class CardNumberRun {
public:
    CardNumberRun(QString classCode, QString deptCode);
    QString NextCardNo();   // empty, after telling the user, once the serial no longer fits
    QString NextCardCode();

private:
    QString classCode_, deptCode_;
    QString noPrefix_, codePrefix_;
    qint64 noSerial_ = -1, codeSerial_ = -1;
};

}  // namespace zcgl
