#include "common/CardNumbers.h"

#include "common/AssetSettings.h"
#include "common/Formatting.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

const QString CardSerialExhaustedText = QStringLiteral("卡片编号设置的位数不够，请重新设置后再导入。");

void TellCardSerialExhausted() { MsgBox(CardSerialExhaustedText, vbOKOnly, QStringLiteral("提示信息")); }

namespace {

// The serial as CardNoLen digits; empty, after telling the user, when it does not fit.
QString cardSerialText(qint64 serial)
{
    const QString digits = QString::number(serial);
    if (digits.size() > CardNoLen) {
        // Inside a write the writer tells it once it has rolled back.
        if (!Connection::AnyWriteOpen())
            TellCardSerialExhausted();
        return QString();
    }
    return digits.rightJustified(CardNoLen, QLatin1Char('0'));
}

QString cardCodeText(const QString& yy, qint64 serial)
{
    return QStringLiteral("NO.KPZ") + yy + "-" + QString::number(serial).rightJustified(5, QLatin1Char('0'));
}

}  // namespace

QString CardNoPrefix(const QString& classCode, const QString& deptCode)
{
    if (!CardManualNo && CardNoType == 1)
        return TrimBlanks(classCode);
    if (!CardManualNo && CardNoType == 2)
        return TrimBlanks(deptCode);
    return QString();
}

QString NextCardNo(const QString& classCode, const QString& deptCode)
{
    const QString prefix = CardNoPrefix(classCode, deptCode);

    // The numbers of one length that begin with the prefix form one range of the
    // (length, card) index; among those whose serial is all digits, text order is number
    // order, so the last is the highest. A typed number with letters holds no serial.
    const QString highest = DataScalar(QStringLiteral("SELECT card FROM fix_card WHERE length(card) = ?1 AND card >= ?2 "
                                                      "AND card < ?2 || char(1114111) AND substr(card, ?3) NOT GLOB "
                                                      "'*[^0-9]*' ORDER BY card DESC LIMIT 1"),
                                       {qint64(CardNoLen + prefix.size()), prefix, qint64(prefix.size() + 1)})
                                .toString();

    const qint64 serial = highest.isEmpty() ? 1 : highest.right(CardNoLen).toLongLong() + 1;
    const QString digits = cardSerialText(serial);
    return digits.isEmpty() ? QString() : prefix + digits;
}

QString NextCardCode()
{
    const QString yy = CurYear.mid(2, 2);
    // By the serial's value, not the code's text, which would put -99999 above -100000.
    const QVariant highest = DataScalar(
        QStringLiteral("SELECT max(CAST(substr(CardCode, 10) AS INTEGER)) FROM fix_card WHERE substr(CardCode, 7, 2) = ?"),
        {yy});
    const qint64 serial = highest.isNull() ? 1 : highest.toLongLong() + 1;
    return cardCodeText(yy, serial);
}

CardNumberRun::CardNumberRun(QString classCode, QString deptCode)
    : classCode_(std::move(classCode)), deptCode_(std::move(deptCode))
{
}

QString CardNumberRun::NextCardNo()
{
    if (noSerial_ < 0) {
        const QString first = zcgl::NextCardNo(classCode_, deptCode_);
        if (first.isEmpty())
            return first;
        noPrefix_ = first.left(first.size() - CardNoLen);
        noSerial_ = first.right(CardNoLen).toLongLong();
        return first;
    }
    const QString digits = cardSerialText(++noSerial_);
    return digits.isEmpty() ? QString() : noPrefix_ + digits;
}

QString CardNumberRun::NextCardCode()
{
    if (codeSerial_ < 0) {
        const QString first = zcgl::NextCardCode();
        codePrefix_ = CurYear.mid(2, 2);
        codeSerial_ = first.mid(9).toLongLong();
        return first;
    }
    return cardCodeText(codePrefix_, ++codeSerial_);
}

}  // namespace zcgl
