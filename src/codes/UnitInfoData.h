#pragma once
#include <QString>
#include <vector>

namespace zcgl {

// The units of the open account set as the unit register keeps them (UnitInfo on DataConn);
// outside units are kept by other windows and left out.

struct UnitRow {
    QString code;
    QString name;
    QString manager;
    int level = 0;        // 0 own level, other values subordinate
    bool self = false;
    bool traUnit = false;
    int category = 0;     // UnitXz, a TjUnitType.UnitType
    QByteArray stamp;     // the row as loaded, for the guard of its save (UnitStamp)
};

struct UnitLists {
    std::vector<UnitRow> own;
    std::vector<UnitRow> subordinate;
};
// Shorter codes first, then by code. baseCode takes the code of the last own-level
// federation unit and is left alone when there is none.
UnitLists LoadUnitLists(QString& baseCode);

// A unit as the register saves it: new (oldCode empty) or a change of the unit that bore
// oldCode.
struct UnitRecord {
    QString oldCode;
    QString code;
    QString name;
    QString manager;
    bool subordinate = false;
    int category = 0;
    QByteArray stamp;   // a change: the unit's row as the window loaded it
};
// The unit's row as stored now, every column; empty when no row has the code.
QByteArray UnitStamp(const QString& code);
// Inside the caller's write of the books: the UnitInfo row and, for a change, the unit's
// code and name in every row of the statistics tables. A change of a unit whose row changed
// or went since its stamp was taken is error 3197. Answers the stamp of the row as saved.
QByteArray SaveUnitRecord(const UnitRecord& unit);

enum class UnitDeleteRefusal { None, OwnUnit, HasSubordinates };
// The own unit and a unit other units' codes begin with (outside units included) stay.
UnitDeleteRefusal CheckUnitDelete(const QString& code);
// The message of a refusal; empty for None.
QString UnitDeleteRefusalText(UnitDeleteRefusal refusal);
// Inside the caller's write of the books: deletes the unit as the list showed it (stamp,
// UnitStamp). A unit changed or deleted since is error 3197; one that became the own unit
// or gained subordinates meanwhile is refused (WriteRefusal).
void DeleteUnitRecord(const QString& code, const QByteArray& stamp);

// The statistics tables that carry a unit's code and name.
inline constexpr const char* StatisticsTables[] = {"TjZcQk", "TjZcFlQk", "TjFsDw"};
// The unit's rows of those tables take its code and name; joins the caller's transaction.
void CarryUnitIntoStatistics(const QString& oldCode, const QString& code, const QString& name);

}  // namespace zcgl
