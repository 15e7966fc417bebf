#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "unitreports/ChangeTable.h"
#include "unitreports/PackageTransport.h"

namespace zcgl {

// The unit change reports of the data folder: UnitRep/<unit code>/<year>/<number>.cll, the
// template "增减变动情况表.cll" in the templates folder and its backup in its "back".
QString UnitRepFolder();                 // with "/" at the end
QString UnitRepTemplatePath();
QString UnitRepBackupPath();
QString UnitRepPath(const QString& unit, const QString& year, const QString& number);

// Tree keys: ten characters of unit key ("$" before the code), the year, the number.
QString UnitKey(const QString& code);
QString KeyUnitCode(const QString& key);
QString KeyYear(const QString& key);
QString KeyNumber(const QString& key);

// The names that may become parts of a report's path.
bool ValidUnitCode(const QString& code);      // digits, 6 or 9 of them
bool ValidYear(const QString& year);          // 4 digits
bool ValidRepNumber(const QString& number);   // 3 characters, none a path character

// Year folders of a unit folder (sorted); report numbers of a year folder: the files named
// exactly three characters and ".cll", sorted.
QStringList RepYearFolders(const QString& unitFolder);
QStringList RepNumbers(const QString& yearFolder);

// The folder (with its separator) and the name before the first "." of a path.
void GetFNStr(const QString& strFilePath, QString& strFN, QString& strDir);

// Why the header cannot be saved, empty when it can (the order of the checks decides).
struct RepHeadProblem {
    QString message;
    enum Field { None, UnitName, RepId } focus = None;
};
RepHeadProblem CheckRepHead(const QString& unitCode, const RepHeader& header);

// Writes a report from the template: the file is replaced only once the new one is whole.
// Answers the error text, empty on success.
QString WriteUnitRepFile(const QString& path, const ChangeTable& table, const RepHeader& header);
// Reads a report file into the table and header; false when it cannot be read.
bool ReadUnitRepFile(const QString& path, ChangeTable& table, RepHeader& header, QString* error = nullptr);

// The change-report package (.rpt).
const PackageKind& RptPackageKind();
inline const QString RptInfoFile = QStringLiteral("RptConfig.ini");
inline const QString RptKindName = QStringLiteral("年度增减变动情况表");
// Writes the info file into the folder from the report file's own date and number cells.
bool WriteRptInfo(const QString& folder, const QString& reportPath);
struct RptInfo {
    QString kind, unitCode, unitName, date, number;
};
RptInfo ReadRptInfo(const QString& infoPath);
// Files a received report under UnitRep/<unit>/<year of the date>/<number>.cll. A package
// that is no change report, from a unit the own list lacks or with a code, date or number
// unfit for a path is refused with its message and nothing is created; an existing report is
// replaced only when `replace` (asked with both files' times) says yes.
using ReplaceQuestion = std::function<bool(const QString& question)>;
struct StoreResult {
    bool stored = false;
    QString refusal;    // shown to the user; empty when declined or stored
};
StoreResult StoreUnitReport(const RptInfo& info, const QString& workFolder, const ReplaceQuestion& replace);

// Summing: a report found on disk.
struct RepEntry {
    QString unitCode, unitName, year, number;
    QString path() const { return UnitRepPath(unitCode, year, number); }
};
QList<RepEntry> ListUnitReports();
// The class rows of the chosen reports added cell by cell, by position, into the zeroed
// table, which takes as many class rows as the longest report has; its totals recomputed.
// Reports gone since (or unreadable) are left out and named; when none could be read the
// table stays as it was. A sum the table's figures cannot hold to the cent is refused,
// naming the report and cell, and leaves the table as it was too.
struct RepSum {
    int added = 0;
    QStringList missing;   // their paths
    QString refusal;       // shown to the user; empty when summed
};
RepSum SumUnitReports(ChangeTable& table, const QList<RepEntry>& chosen);

}  // namespace zcgl
