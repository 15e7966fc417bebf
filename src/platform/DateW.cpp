/*
 * Keeps a date as masked text: input that forms a real date is padded to full width, and reads
 * work from the text shown.
 */
#include "platform/DateW.h"

#include <QRegularExpression>

namespace zcgl {

const QString DateW::EmptyMask = QStringLiteral("    -  -  ");

DateW::DateW(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("9999-99-99; "));
}

QString DateW::dateText() const
{
    // displayText() keeps the mask's blanks, which text() strips, so an empty box compares equal
    // to EmptyMask.
    const QString shown = displayText();
    return shown == EmptyMask ? QString() : shown;
}

void DateW::setDateText(const QString& text)
{
    static const QRegularExpression dateLike(QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T].*)?$)"));
    const QRegularExpressionMatch m = dateLike.match(text);
    if (m.hasMatch()) {
        // "2007-3-5 10:00" gives 2007, 3, 5 and shows as 2007-03-05; "2007-2-30" matches too but
        // is invalid, so it falls through to setText.
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return setDate(d);
    }
    setText(text == EmptyMask ? QString() : text);
}

std::optional<QDate> DateW::date() const
{
    const QDate d = QDate::fromString(displayText(), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

void DateW::setDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

}  // namespace zcgl
