#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zcgl {

class CellWorkbook;

// The asset statistics workbooks of the account set: one file per unit and year under
// Zcqktjb, the own unit's two summaries beside them, the template and its backup in mod.
inline const QString AuditSheetLabel = QStringLiteral("审核");
inline const QString OwnSummaryTag = QStringLiteral("(bjhz)");
inline const QString FullSummaryTag = QStringLiteral("(hz)");
inline constexpr int AuditSheet = 12;
// Table sheets: the levels 0 to 3 fill columns 4 to 7 from row 4 down.
inline constexpr int LevelColumn = 4;
inline constexpr int FirstFigureRow = 4;

QString ZcqkbFolder();                                       // .../<copy>/Zcqktjb/
QString ZcqkbYearFolder(const QString& year);                // ... + year + "/"
QString ZcqkbBookPath(const QString& year, const QString& key);
QString ZcqkbTemplatePath();
QString ZcqkbBackupPath();
// Creates the account set's folder, Zcqktjb and the year when missing; false when one
// cannot be made.
bool MakeZcqkbYearFolder(const QString& year);

// The file shown for a key: tab 0 lists the own units (the key may carry a summary tag);
// tab 1 the subordinates, whose own-level summary (type 0) or full summary (type 1) is
// shown; a county has no full summary, so its own-level one stands for it.
QString ChooseZcqkbFile(const QString& year, const QString& key, int tab, int typeIndex);

// Reads the file into the book and drops its audit sheet. False when it cannot be read.
bool LoadZcqkbBook(CellWorkbook& book, const QString& path);
// Input style 5 on the rectangle of one sheet.
void LockZcqkbCells(CellWorkbook& book, int sheet, int col1, int col2, int row1, int row2);
// Every table sheet's columns of the levels other than `level` barred from row 4 down.
void LockOtherLevels(CellWorkbook& book, int level);
// A new workbook's year on every sheet and the day of filling on the cover.
void StampNewZcqkbBook(CellWorkbook& book, const QString& year, const QDate& today);
// Column I of last year's table 1 into column J, rows 4 to 25; false when last year's
// workbook cannot be read (nothing carried).
bool CarryLastYear(CellWorkbook& book, const QString& lastYearPath);

// The template backup copied over the template; the message to show.
struct RestoreResult {
    bool ok = false;
    QString message;
};
RestoreResult RestoreZcqkbTemplate();

// Audit of a stored workbook against the rules of the template's audit sheet.
struct AuditResult {
    bool failed = false;   // a rule failed, or the audit could not run
    QString messages;      // one line (CR LF ended) per failing rule, in row order
    QString error;         // why the audit could not run; empty when it ran
};
// Whether the rule holds; nullopt for an operator that cannot be read. Amounts compare at
// cent precision, full-width and common spellings read as their plain forms.
std::optional<bool> AuditRuleHolds(double left, const QString& op, double right);
AuditResult AuditZcqkbFile(const QString& bookPath, const QString& templatePath);

// Summing into a summary of the own unit.
struct SumUnit {
    QString code;
    QString name;
    int level = 0;
};
// The units offered for a summary (UpUnitZcqkb of the year), all to be checked.
QList<SumUnit> ZcqkbSumCandidates(const QString& year, bool withSubordinates);
// The file a unit adds to the summary.
QString ZcqkbSumSourceFile(const QString& year, const SumUnit& unit, bool withSubordinates);
struct SumResult {
    bool written = false;
    QStringList skipped;   // "code name" of the units whose file was missing or unreadable
    QString error;
};
// Adds the units' workbooks into a copy of the template, takes the cover from the own
// workbook, and writes the summary in place of the old one only once it is whole.
// `step` is called once per sheet added.
SumResult SumZcqkbBooks(const QString& year, const QList<SumUnit>& units, bool withSubordinates,
                        const std::function<void()>& step = {});

}  // namespace zcgl
