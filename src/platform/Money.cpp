#include "platform/Money.h"

#include "platform/VbConvert.h"

namespace zcgl {

namespace {

// Parses the exact decimal text DecimalText produces ("-12.3456").
qint64 unitsOfDecimalText(const QString& text)
{
    const bool negative = text.startsWith('-');
    const QString body = negative ? text.mid(1) : text;
    const qsizetype dot = body.indexOf('.');
    const QString whole = dot < 0 ? body : body.left(dot);
    QString frac = dot < 0 ? QString() : body.mid(dot + 1);
    frac = frac.leftJustified(4, '0', true);
    const qint64 units = whole.toLongLong() * Money::Scale + frac.toLongLong();
    return negative ? -units : units;
}

}  // namespace

Money Money::fromDouble(double value)
{
    return fromUnits(unitsOfDecimalText(DecimalText(value, 4)));
}

std::optional<Money> Money::fromText(const QString& text)
{
    const auto number = ParseNumber(text);
    if (!number)
        return std::nullopt;
    return fromDouble(*number);
}

Money Money::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    if (value.typeId() == QMetaType::QString)
        return fromDouble(Val(value.toString()));
    return fromDouble(value.toDouble());
}

Money Money::round2() const
{
    const qint64 step = 100;
    qint64 q = units_ / step;
    const qint64 r = units_ % step;
    if (r >= step / 2)
        ++q;
    else if (r <= -step / 2)
        --q;
    return fromUnits(q * step);
}

QString Money::toText(int decimals) const
{
    return DecimalText(toDouble(), decimals);
}

}  // namespace zcgl
