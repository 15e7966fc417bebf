/*
 * Holds the rules for unit codes and checks a unit's input before it is accepted.
 * DeriveSubordinateRule turns a base code into the prefix and suffix its subordinates need, and
 * CheckUnitInput applies the rule passed in with the input, or the nine-digit rule for the unit's
 * own level. The checks touch no shared state and report the first failure with the field to
 * focus; an empty result means accepted.
 */
#include "codes/UnitCodeRules.h"

#include "common/CodeLevels.h"
#include "common/InputFilters.h"

namespace zcgl {

// The tests run from the widest ending to the narrowest, because a code ending in 0000 also ends
// in 00. For a base of 330100 the prefix is 3301 with no suffix, so 330102 fits.
SubordinateCodeRule DeriveSubordinateRule(const QString& baseCode)
{
    if (baseCode == QLatin1String("000000"))
        return {QString(), QStringLiteral("0000")};
    if (baseCode.endsWith(QLatin1String("0000"))) {
        // A municipality's counties lie directly under it.
        if (baseCode.size() == 6 && IsMunicipality(baseCode))
            return {baseCode.left(2), QString()};
        return {baseCode.left(2), QStringLiteral("00")};
    }
    if (baseCode.endsWith(QLatin1String("00")))
        return {baseCode.left(4), QString()};
    return {SubordinateCodeRule::NoSubordinates, SubordinateCodeRule::NoSubordinates};
}

// The result is 16 bits wide, so it holds for texts of up to 32767 bytes.
qint16 AnsiLen(const QString& text) { return qint16(ByteLen(text)); }

namespace {

UnitCheck fail(const QString& message, UnitField focus) { return {message, focus}; }

// A row marked traUnit must keep exactly the base code when changed. Otherwise base 330102 accepts
// 330102001, six digits of base and three more.
UnitCheck checkOwnLevelCode(const UnitInput& in)
{
    const bool changingFederationUnit = !in.adding && in.editedRow >= 0 && in.editedRow < int(in.shown.size())
                                        && in.shown[size_t(in.editedRow)].traUnit;
    if (changingFederationUnit) {
        if (in.code != in.baseCode)
            return fail(QStringLiteral("单位编码必须为:") + in.baseCode, UnitField::Code);
        return {};
    }
    if (in.code.size() != 9)
        return fail(QStringLiteral("单位编码长度必须为9位。"), UnitField::Code);
    if (in.code.left(6) != in.baseCode)
        return fail(QStringLiteral("单位编码前6位为：") + in.baseCode + QStringLiteral("，后三位为小号。"),
                    UnitField::Code);
    return {};
}

UnitCheck checkSubordinateCode(const UnitInput& in)
{
    const QString& code = in.code;
    if (code.size() != 6)
        return fail(QStringLiteral("单位编码长度必须为6位。"), UnitField::Code);
    const QString& prefix = in.rule.prefix;
    const QString& suffix = in.rule.suffix;
    if (!prefix.isEmpty() && !code.startsWith(prefix))
        return fail(QStringLiteral("单位编码前%1位必须为：%2").arg(prefix.size()).arg(prefix), UnitField::Code);
    if (!suffix.isEmpty() && !code.endsWith(suffix))
        return fail(QStringLiteral("单位编码后%1位必须为：%2").arg(suffix.size()).arg(suffix), UnitField::Code);
    // Without a required suffix the last two digits must name a unit: under prefix 3301, 330100 is
    // the parent itself.
    if (suffix.isEmpty() && code.endsWith(QLatin1String("00")))
        return fail(QStringLiteral("单位编码后两位不能为“00”"), UnitField::Code);
    return {};
}

}  // namespace

UnitCheck CheckUnitInput(const UnitInput& in)
{
    const QString name = in.name.trimmed();
    const QChar quote = QLatin1Char('\'');
    if (name.isEmpty())
        return fail(QStringLiteral("单位名称必须输入"), UnitField::Name);
    if (in.name.contains(quote))
        return fail(QStringLiteral("单位名称不得包括“'”，请用“‘”或“’”代替。"), UnitField::Name);
    if (in.manager.contains(quote))
        return fail(QStringLiteral("会计主管不得包括“'”，请用“‘”或“’”代替。"), UnitField::Manager);

    // A row being changed is not compared with itself, while adding ignores editedRow and compares
    // with each shown row. This runs before the format checks, so a repeated code is reported as
    // existing even if its length is wrong.
    for (int row = 0; row < int(in.shown.size()); ++row) {
        if (row == in.editedRow && !in.adding)
            continue;
        const UnitListRow& r = in.shown[size_t(row)];
        if (r.code == in.code)
            return fail(QStringLiteral("单位编码已存在。"), UnitField::Code);
        if (r.name == name)
            return fail(QStringLiteral("单位名称已存在。"), UnitField::Name);
    }
    // Only names are compared with this second list, not codes.
    for (const UnitListRow& r : in.other)
        if (r.name == name)
            return fail(QStringLiteral("单位名称已存在。"), UnitField::Name);

    return in.subordinateTab ? checkSubordinateCode(in) : checkOwnLevelCode(in);
}

}  // namespace zcgl
