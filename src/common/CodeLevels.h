#pragma once
#include <QString>
#include <QtGlobal>
#include <array>
#include <span>

namespace zcgl {

// A code structure: element 0 the number of levels, elements 1..n the length of each level.
template <std::size_t Levels>
using CodeLens = std::array<qint16, Levels + 1>;

extern CodeLens<6> ClassCodeLens;   // asset classes, from the asset settings
extern CodeLens<4> GbCodeLens;      // national-standard classes, fixed 2-1-1-2
extern CodeLens<4> UnitCodeLens;    // unit codes, from the account set's copys row
extern CodeLens<10> AccCodeLens;    // account codes: nothing fills it

// The first level whose running total of lengths equals the trimmed code's length; 0 when
// none does. A structure claiming more levels than it holds is read up to its capacity.
int CodeLevel(const QString& code, std::span<const qint16> lens);
// The code as passed in (leading blanks included) cut to the level above; empty at level
// 1 and for a code that fits no level.
QString ParentCode(const QString& code, std::span<const qint16> lens);

int ClassCodeLevel(const QString& code);
int GbCodeLevel(const QString& code);
int UnitCodeLevel(const QString& code);
int AccCodeLevel(const QString& code);
QString ClassParentCode(const QString& code);
QString GbParentCode(const QString& code);
QString UnitParentCode(const QString& code);
QString AccParentCode(const QString& code);

// Level of the administrative region heading a unit code: 0 nation, 1 province, 2 city,
// 3 county.
int RegionLevel(const QString& code);
// The four municipalities, whose province-level unit gathers county units directly.
bool IsMunicipality(const QString& code);
// What a summarising unit takes from the region units below it: the summaries of one
// level under its region prefix and, at a municipality, whose counties it takes directly,
// the own figures of the city-level units between (their summaries hold the same
// counties). Every unit's own figures so count once at each level above it.
struct SummedLevels {
    QString prefix;            // the codes of the units taken begin with it
    int summaryLevel = 0;      // the level whose summaries are taken
    int ownFiguresLevel = -1;  // the level whose own figures are taken instead; -1 none
};
SummedLevels SubordinatesSummed(const QString& ownCode);
// Whether a base unit's code (region + three-digit serial) lies in the own unit's region.
bool InOwnRegion(const QString& unitCode);
// Whether a unit code is `root` or a unit under it: under a region lie the regions below it
// and the units of all of them; under a unit lie the units whose codes begin with its code.
bool InUnitSubtree(const QString& code, const QString& root);

// A class's name (empty when the code is blank or unknown) and, when found, its data;
// Null columns read as empty text, false and 0.
QString GetClassInfo(const QString& code, bool& hasSubClasses, QString& deprMethod, double& salvageRatio);
QString GetGbInfo(const QString& code, bool& hasSubClasses);

}  // namespace zcgl
