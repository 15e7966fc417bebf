/*
 * Spells a money amount in capital numerals. MoneyToChinese splits it into yuan, jiao and fen,
 * then builds the text from right to left, prepending the words GroupToChinese makes of each four
 * digits. Surplus zeros are tolerated on the way and tidied at the end.
 */
#include "common/ChineseMoney.h"

namespace zcgl {

namespace {

const QString Zero = QStringLiteral("零");

QString collapseZeros(QString text)
{
    // One pass halves a run of zeros, so four become two; the loop goes on until no pair is left.
    while (text.contains(QStringLiteral("零零")))
        text.replace(QStringLiteral("零零"), Zero);
    return text;
}

QString numeral(QChar digit) { return DigitToChinese(digit.isDigit() ? digit.digitValue() : 0); }

}  // namespace

QString DigitToChinese(int digit)
{
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    return digit >= 0 && digit <= 9 ? QString(numerals[digit]) : QString();
}

QString GroupToChinese(const QString& digits)
{
    static const QString places = QStringLiteral(" 拾佰仟");
    if (digits.isEmpty() || digits.size() > 4)
        return QString();
    QString text;
    for (qsizetype place = 0; place < digits.size(); ++place) {
        const QChar digit = digits[digits.size() - 1 - place];
        const bool zero = !digit.isDigit() || digit == u'0';
        // A zero gets no place word, so "1004" first reads 壹仟零零肆 and collapses to 壹仟零肆.
        text.prepend(zero ? Zero : place == 0 ? numeral(digit) : numeral(digit) + places[place]);
    }
    text = collapseZeros(text);
    // "10" gives 壹拾零 and loses the last 零; the length test keeps the lone 零 of "0000".
    if (text.size() > 1 && text.endsWith(Zero))
        text.chop(1);
    return text;
}

QString MoneyToChinese(Money amount)
{
    // Rounding precedes the sign test, so a negative amount that rounds to zero gets no 负.
    const Money rounded = amount.round2();
    if (rounded < Money())
        return QStringLiteral("负") + MoneyToChinese(-rounded);

    // 1004.5 becomes 100450 fen: whole "1004", jiao 5, cents 0.
    const qint64 fen = rounded.units() / (Money::Scale / 100);
    const QString whole = QString::number(fen / 100);
    const QChar jiao = QChar(u'0' + int(fen / 10 % 10));
    const QChar cents = QChar(u'0' + int(fen % 10));

    QString fraction;
    if (jiao != u'0')
        fraction = numeral(jiao) + QStringLiteral("角");
    // 1.05 reads 壹元零伍分, but 0.05 just 伍分.
    if (cents != u'0')
        fraction += (jiao == u'0' && whole != u"0" ? Zero : QString()) + numeral(cents) + QStringLiteral("分");
    if (whole == u"0")
        return fraction;
    QString text = (fraction.isEmpty() ? QStringLiteral("元整") : QStringLiteral("元") + fraction);

    // Groups of four digits from the right: units, then 万, 亿, and 万 again (万亿).
    const qsizetype n = whole.size();
    for (qsizetype group = 1; (group - 1) * 4 < n; ++group) {
        const qsizetype end = n - 4 * (group - 1);
        const qsizetype begin = std::max<qsizetype>(0, n - 4 * group);
        QString words = GroupToChinese(whole.sliced(begin, end - begin));
        if (words != Zero && group > 1) {
            const QChar last = words.back();
            words += group % 2 ? QStringLiteral("亿") : QStringLiteral("万");
            // A group ending in zeros is followed by 零 before the next group's digits.
            if (last == u'拾' || last == u'佰' || last == u'仟')
                words += Zero;
        } else if (words == Zero && group % 2 && group >= 3) {
            // An all-zero third group still needs its 亿: 1000000000000 is 壹万亿元整.
            words = QStringLiteral("亿");
        }
        if (words != Zero || group != 1)
            text.prepend(words);
    }
    text = collapseZeros(text);
    // 100000 stands here as 壹拾万零元整 and becomes 壹拾万元整.
    const qsizetype zeroYuan = text.indexOf(QStringLiteral("零元"));
    if (zeroYuan >= 0)
        text.replace(zeroYuan, 2, QStringLiteral("元"));
    return text;
}

}  // namespace zcgl
