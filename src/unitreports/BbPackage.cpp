/*
 * Describes the statistics package, writes its two info files for sending, and decides whether a
 * received package may be taken. WriteBbInfo and ReadBbInfo agree only through line order, so a
 * line moved in one must be moved in the other. BbInfoRefusal judges what ReadBbInfo returned and
 * leaves the sending unit to BbSenderRefusal. Both directions depend on the shared OwnUnitCode.
 */
#include "unitreports/BbPackage.h"

#include <QFileInfo>

#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "shell/LoginState.h"
#include "unitreports/ZcqkbUnits.h"

namespace zcgl {

// Built on the first call and shared afterwards. The total needs its qint64: 4 << 30 is 4 GiB,
// more than a 32-bit int holds.
const PackageKind& BbPackageKind()
{
    // Workbooks of some tens of kilobytes, three a unit, for every unit of a region.
    static const PackageKind kind{QStringLiteral("资产情况统计表"), QStringLiteral(".tjbb"),
                                  QStringLiteral("资产情况报表文件(*.tjbb)|*.tjbb"),
                                  QStringLiteral("上报资产情况统计表"), QStringLiteral("接收资产情况统计表"),
                                  {.entryBytes = 64 * 1024 * 1024,
                                   .named = {{BbInfoFile, InfoFileBytes}, {BbUnitListFile, UnitListBytes}},
                                   .totalBytes = qint64(4) << 30,
                                   .entries = 100000,
                                   .maxRatio = 200}};
    return kind;
}

QString BbDefaultName() { return OwnUnitCode + StripStarMark(OwnUnitName) + BbPackageKind().extension; }

QString BbSenderRefusal(const QString& sender, const QString& own)
{
    // A code longer than six characters counts as affiliated: it must begin with the whole own
    // code and is exempt from the level checks.
    const int l = RegionLevel(sender), m = RegionLevel(own);
    const bool affiliated = sender.size() > 6;
    if (affiliated && !sender.startsWith(own))
        return QStringLiteral("不能接收非本级的附属单位！");
    if (!affiliated && l <= m)
        return QStringLiteral("不能接收上级或同级的报表！");
    if (m == 0 && !affiliated && l != 1)
        return QStringLiteral("澜岳只能接收省级单位报表！");
    if (m == 1 || m == 2) {
        // Two characters a level: with m = 1 and l = 2, the sender's first four must begin with
        // the own first two.
        if (!sender.left(2 * l).startsWith(own.left(2 * m)))
            return QStringLiteral("不是下级单位不能接收表！");
        if (m == 1 && !affiliated && l != 2 && !IsMunicipality(own))
            return QStringLiteral("省级单位只能接收市级单位表！");
    }
    return QString();
}

bool WriteBbInfo(const QString& folder, const QString& year, const QDate& today)
{
    // The year stands sixth without a key, because ReadBbInfo takes that line whole.
    const QStringList info{QStringLiteral("[报表信息]"), QStringLiteral("报表类型=") + BbPackageKind().kindName,
                           QStringLiteral("单位编码=") + OwnUnitCode, QStringLiteral("单位名称=") + CopyName,
                           QStringLiteral("报送日期=") + today.toString(QStringLiteral("yyyy-MM-dd")), year};
    return WriteAnsiLines(folder + BbInfoFile, info) &&
           WriteAnsiLines(folder + BbUnitListFile, ZcqkbUnitListLines(year));
}

BbInfo ReadBbInfo(const QString& path)
{
    BbInfo info;
    if (!QFileInfo::exists(path))
        return info;
    info.present = true;
    const QStringList lines = ReadAnsiLines(path);
    // Counts lines from 1; a missing line or one without '=' gives an empty text, and later '='
    // signs stay in the value.
    const auto after = [&](int n) {
        if (lines.size() < n)
            return QString();
        const QString& line = lines[n - 1];
        const qsizetype eq = line.indexOf(u'=');
        return eq < 0 ? QString() : line.mid(eq + 1);
    };
    info.kind = after(2);
    info.sender = after(3).trimmed();
    info.year = lines.size() >= 6 ? lines[5] : QString();
    return info;
}

QString BbInfoRefusal(const BbInfo& info, const QString& year)
{
    // A missing info file is refused here too, with the wrong-kind message.
    if (!info.present || info.kind != BbPackageKind().kindName)
        return QStringLiteral("要接收的报表不是“资产情况统计表”");
    const QString unit = BbSenderRefusal(info.sender, OwnUnitCode);
    if (!unit.isEmpty())
        return unit;
    if (info.year != year)
        return QStringLiteral("您要读取的报表文件不是") + year + QStringLiteral("年！");
    return QString();
}

}  // namespace zcgl
