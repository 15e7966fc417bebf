/*
 * Works out where a code stands in its hierarchy. Class, national-standard, unit and account codes
 * find their level by length, through one pair of functions and a global length table for each.
 * Region codes instead find it by their trailing zeros, and the tests of which units belong under
 * which build on that. The two lookups at the end read a class's data from the database.
 */
#include "common/CodeLevels.h"

#include <algorithm>

#include "common/Formatting.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

// The running totals make valid class codes 3, 5, 7, 9, 11 or 13 characters long.
CodeLens<6> ClassCodeLens{6, 3, 2, 2, 2, 2, 2};
CodeLens<4> GbCodeLens{4, 2, 1, 1, 2};
// While the level count is zero, CodeLevel returns 0 for any code.
CodeLens<4> UnitCodeLens{};
CodeLens<10> AccCodeLens{};

namespace {

// Running total of the lengths of levels 1..level.
int LevelsTotal(std::span<const qint16> lens, int level)
{
    int total = 0;
    for (int k = 1; k <= level; ++k)
        total += lens[k];
    return total;
}

int LevelCount(std::span<const qint16> lens)
{
    // The clamp keeps the callers' loops inside the array, whatever level count was stored.
    return std::clamp(int(lens[0]), 0, int(lens.size()) - 1);
}

}  // namespace

int CodeLevel(const QString& code, std::span<const qint16> lens)
{
    const int length = int(TrimBlanks(code).size());
    int total = 0;
    for (int k = 1; k <= LevelCount(lens); ++k) {
        total += lens[k];
        if (total == length)
            return k;
    }
    return 0;
}

QString ParentCode(const QString& code, std::span<const qint16> lens)
{
    const int level = CodeLevel(code, lens);
    if (level <= 1)
        return QString();
    // With the class lengths, "01102" is level 2 and is cut to "011".
    return code.left(LevelsTotal(lens, level - 1));
}

int ClassCodeLevel(const QString& code) { return CodeLevel(code, ClassCodeLens); }
int GbCodeLevel(const QString& code) { return CodeLevel(code, GbCodeLens); }
int UnitCodeLevel(const QString& code) { return CodeLevel(code, UnitCodeLens); }
int AccCodeLevel(const QString& code) { return CodeLevel(code, AccCodeLens); }
QString ClassParentCode(const QString& code) { return ParentCode(code, ClassCodeLens); }
QString GbParentCode(const QString& code) { return ParentCode(code, GbCodeLens); }
QString UnitParentCode(const QString& code) { return ParentCode(code, UnitCodeLens); }
QString AccParentCode(const QString& code) { return ParentCode(code, AccCodeLens); }

int RegionLevel(const QString& code)
{
    // 130000 is level 1, 130100 level 2 and 130102 level 3; a code shorter than six characters
    // also ends as 3.
    const QString region = code.left(6);
    if (region == QLatin1String("000000"))
        return 0;
    if (region.mid(2) == QLatin1String("0000"))
        return 1;
    if (region.mid(4) == QLatin1String("00"))
        return 2;
    return 3;
}

bool IsMunicipality(const QString& code)
{
    static const QStringList municipalities{"11", "12", "31", "50"};
    return municipalities.contains(code.left(2));
}

SummedLevels SubordinatesSummed(const QString& ownCode)
{
    // IsMunicipality sees only the first two digits, so the level must be tested as well. 110000
    // gives prefix "11", summaries of level 3 and own figures of level 2; 130000 gives "13", level
    // 2 and none.
    const int level = RegionLevel(ownCode);
    if (level == 1 && IsMunicipality(ownCode))
        return {ownCode.left(2), 3, 2};
    return {ownCode.left(2 * level), level + 1, -1};
}

bool InOwnRegion(const QString& unitCode)
{
    const QString c = TrimBlanks(unitCode);
    if (c.size() != 9 || c.left(2) != OwnUnitCode.left(2))
        return false;
    if (OwnUnitCode.mid(2, 2) == QLatin1String("00"))
        return true;
    if (c.mid(2, 2) != OwnUnitCode.mid(2, 2))
        return false;
    return OwnUnitCode.mid(4, 2) == QLatin1String("00");
}

bool InUnitSubtree(const QString& code, const QString& root)
{
    if (code == root)
        return true;
    // Longer than a bare region code, so the root is a unit and a longer code with its prefix lies
    // under it.
    if (root.size() > 6)
        return code.size() > root.size() && code.startsWith(root);
    const int level = RegionLevel(root);
    const QString region = code.left(6);
    if (region.size() < 6 || !region.startsWith(root.left(2 * level)))
        return false;
    // Under root 130100 come its own unit 130100001 and the lower region 130102, while 130203
    // already failed the prefix test "1301".
    return (code.size() > 6 && region == root) || RegionLevel(region) > level;
}

QString GetClassInfo(const QString& code, bool& hasSubClasses, QString& deprMethod, double& salvageRatio)
{
    if (TrimBlanks(code).isEmpty())
        return QString();
    Recordset& rs = DataOpenRs2(QStringLiteral("select * from fix_code where code=?"), {code});
    QString name;
    // When no row is found the output arguments keep the caller's values, so the caller must set
    // them beforehand.
    if (!rs.Eof()) {
        name = rs["name"].toString();
        hasSubClasses = rs["sub_id_flag"].toBool();
        deprMethod = rs["dec_method"].toString();
        salvageRatio = rs["salvage_ratio"].toDouble();
    }
    rs.Close();
    return name;
}

QString GetGbInfo(const QString& code, bool& hasSubClasses)
{
    if (TrimBlanks(code).isEmpty())
        return QString();
    Recordset& rs = DataOpenRs(QStringLiteral(" select * from fix_gb_code where code=?"), {code});
    QString name;
    if (!rs.Eof()) {
        name = rs["name"].toString();
        hasSubClasses = rs["sub_id_flag"].toBool();
    }
    rs.Close();
    return name;
}

}  // namespace zcgl
