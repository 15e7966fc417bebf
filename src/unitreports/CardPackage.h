#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/Money.h"

#include "unitreports/PackageTransport.h"

namespace zcgl {

// Card lists of the own and the reporting units: <account set>/<unit>.cll and pictures in
// <account set>/<unit>/; the collected list and pictures in <account set>/Card/.
QString CopyFolder();                       // with "/" at the end
QString CardFolder();                       // CopyFolder() + "Card/"
QString UnitCardListPath(const QString& unit);
QString CollectedCardListPath(const QString& unit);

// One card of a list: the nineteen file columns 1..19 (grid columns 0..18).
using CardListRow = QStringList;
inline constexpr int CardListCols = 19;
enum CardCol { CardUnitCode = 0, CardUnitName = 1, CardNo = 2, CardName = 3, CardClass = 4, CardValue0 = 6,
               CardValue = 11, CardDepr = 18 };
const QStringList& CardListHeadings();

// Useful life in months as whole years and months: 62 gives "5年2月".
QString LifeText(qint64 months);
// The own unit's row in UpUnit, added when missing.
void EnsureOwnUpUnit();
// Every card of the account set (with or without department and class) in the list layout,
// its amounts read as the books read them (StoredMoneyAt): one the money type cannot hold is
// error 6, naming the card and the column.
std::vector<CardListRow> OwnCardRows();
// Writes rows as a card list file; false when it cannot be written.
bool WriteCardList(const QString& path, const std::vector<CardListRow>& rows, QString* error = nullptr);
// The list's rows; nullopt when the file does not open.
std::optional<std::vector<CardListRow>> ReadCardList(const QString& path);
// The own unit's list written from its cards, as OwnCardRows gives them; false, with the reason,
// when it cannot be written or an amount cannot be read, and the list as it was stays.
bool BuildOwnCardList(QString* error = nullptr);
// The class names of the rows, each once, in order of first occurrence.
QStringList CardClassNames(const std::vector<CardListRow>& rows);

struct CardTotals {
    int cards = 0;
    Money value0, value, depr;
};
// An amount of the list as written ("1,234.50"), exactly; no number reads as 0, and one past
// the money type is error 6 when `strict`, else 0.
Money CardAmount(const QString& text, bool strict = true);
CardTotals SumCardRows(const std::vector<const CardListRow*>& rows);
// Why a received list's amounts cannot all be summed, whichever of its cards are shown: an
// amount past the money type, or a column whose amounts of one sign together pass it; naming
// the unit, the card and the column. Empty when every total fits.
QString CardListSumFault(const std::vector<CardListRow>& rows);
QString CardCountText(int cards);   // "共有" N "张卡片"

// The lists of the own unit and the units under it (UpUnit, by code) appended into the
// collected list, their picture folders' files copied beside it. Error text, empty on success.
QString CollectUnitCards();

// The card package (.card).
const PackageKind& CardPackageKind();
inline const QString CardInfoFile = QStringLiteral("UpConfig.ini");
inline const QString CardUnitListFile = QStringLiteral("UpUnit.txt");
inline const QString CardKindName = QStringLiteral("卡片");
QString CardDefaultName();
// "UpConfig.ini" and "UpUnit.txt" into the card folder; false when a file could not be
// written whole or a UpUnit value is Null (nothing is sent then).
bool WriteCardInfo(const QString& folder, const QDate& today);

// "UpUnit.txt" read as unit rows: code (digits), name, level; lines that are not are left out.
struct UpUnitRow {
    QString code, name;
    int level = 0;
};
std::vector<UpUnitRow> ParseUpUnitLines(const QStringList& lines);
// Adds the units no UpUnit row has; the number added.
int MergeUpUnits(const std::vector<UpUnitRow>& rows);

// Files an unpacked card package from the private folder: why it is refused (another kind,
// the receiver's own code, a code that is not digits), else empty once a long code's list
// and pictures replaced the account set's and a short code's stayed in the card folder, and
// the units were merged.
// The files are put in place as a whole with the units' merge: on any failure the earlier
// files are put back.
QString ReceiveCardPackage(const QString& unpacked);
// Finishes, or undoes, a card receive that was interrupted; false when it could not be
// finished (it is tried again next time).
bool FinishCardReceive();
// What stands in the way when FinishCardReceive could not finish.
QString UnfinishedCardReceiveText();

}  // namespace zcgl
