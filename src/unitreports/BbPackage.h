#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "unitreports/PackageTransport.h"

namespace zcgl {

// The statistics workbook package (.tjbb): a year folder's workbooks with "UpConfig.ini"
// and the unit list "UpUnitZcqkb.txt".
const PackageKind& BbPackageKind();
inline const QString BbInfoFile = QStringLiteral("UpConfig.ini");
inline const QString BbUnitListFile = QStringLiteral("UpUnitZcqkb.txt");

// OwnUnitCode and the own name without its star mark, with ".tjbb".
QString BbDefaultName();

// Why a workbook of the sending unit is refused by the own unit; empty when accepted.
QString BbSenderRefusal(const QString& sender, const QString& own);

// Writes the two info files into the folder; false when one could not be written whole.
bool WriteBbInfo(const QString& folder, const QString& year, const QDate& today);

// The info file read by line position: line 2 the kind, line 3 the sending unit, line 6
// the year.
struct BbInfo {
    bool present = false;
    QString kind, sender, year;
};
BbInfo ReadBbInfo(const QString& path);
// Why a package with this info is refused for the year; empty when accepted. The year is
// checked last.
QString BbInfoRefusal(const BbInfo& info, const QString& year);

}  // namespace zcgl
