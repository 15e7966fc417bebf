/*
 * Locates, prepares, audits and sums the .cll workbooks kept by year and unit. The path functions
 * decide which file stands for a unit: its own book or one of two summaries, told apart by a tag
 * after the code. Auditing lays the template's rules over a book in memory and collects messages.
 * Summing starts from a template kept between runs, gathers the units' figures in Grid arrays,
 * then writes the totals into the kept summary and saves it. The kept template and read buffers
 * are static and unlocked, so summing runs must not overlap.
 */
#include "unitreports/ZcqkbBook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/CodeLevels.h"
#include "common/MoneySql.h"
#include "common/SqlText.h"
#include "platform/CellWorkbook.h"
#include "platform/DbError.h"
#include "platform/KeyFold.h"
#include "platform/Money.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"

namespace zcgl {

// Each copy id has its own folder, while the template and its backup under mod do not depend on
// it. The ending slash is relied on by the paths built from this one.
QString ZcqkbFolder() { return DataFolder + u'/' + CurCopyId + QStringLiteral("/Zcqktjb/"); }
QString ZcqkbYearFolder(const QString& year) { return ZcqkbFolder() + year + u'/'; }
QString ZcqkbBookPath(const QString& year, const QString& key) { return ZcqkbYearFolder(year) + key + ".cll"; }
QString ZcqkbTemplatePath() { return DataFolder + QStringLiteral("/mod/zcqk.cll"); }
QString ZcqkbBackupPath() { return DataFolder + QStringLiteral("/mod/zcqkbak.cll"); }

bool MakeZcqkbYearFolder(const QString& year) { return QDir().mkpath(ZcqkbYearFolder(year)); }

// Tab 0 gives the unit's own book, other tabs a summary. A level 3 unit without a full summary
// falls back to its own summary; at other levels the full path is returned even when no such file
// exists, so the caller must expect a missing file.
QString ChooseZcqkbFile(const QString& year, const QString& key, int tab, int typeIndex)
{
    if (tab == 0)
        return ZcqkbBookPath(year, key);
    if (typeIndex == 1) {
        const QString full = ZcqkbBookPath(year, key + FullSummaryTag);
        if (QFileInfo::exists(full) || RegionLevel(key) != 3)
            return full;
    }
    return ZcqkbBookPath(year, key + OwnSummaryTag);
}

bool LoadZcqkbBook(CellWorkbook& book, const QString& path)
{
    if (book.Open(path) != 1)
        return false;
    // The sheet is dropped in memory only; the file keeps it until the book is saved.
    const int audit = book.GetSheetIndex(AuditSheetLabel);
    if (audit > 0)
        book.DeleteSheet(audit, 1);
    return true;
}

void LockZcqkbCells(CellWorkbook& book, int sheet, int col1, int col2, int row1, int row2)
{
    for (int c = col1; c <= col2; ++c)
        for (int r = row1; r <= row2; ++r)
            book.SetCellInputStyle(c, r, sheet, CellWorkbook::InputLocked);
}

// Four adjacent columns from LevelColumn belong to levels 0 to 3: level 2 locks offsets 0, 1 and
// 3, and a level outside the range locks all four. Sheet 0, the cover, is left alone. GetRows
// counts the unused row 0, so the last row is one less.
void LockOtherLevels(CellWorkbook& book, int level)
{
    for (int sheet = 1; sheet < book.GetTotalSheets(); ++sheet)
        for (int j = 0; j <= 3; ++j)
            if (j != level)
                LockZcqkbCells(book, sheet, LevelColumn + j, LevelColumn + j, FirstFigureRow, book.GetRows(sheet) - 1);
}

// Cell arguments run column, row, sheet. The year cell at column 3, row 1 of the later sheets is
// the one openTemplate keeps out of the sums, so both places must change together.
void StampNewZcqkbBook(CellWorkbook& book, const QString& year, const QDate& today)
{
    book.SetCellString(2, 1, 0, year);
    book.SetCellString(3, 19, 0, QString::number(today.year()));
    book.SetCellString(5, 19, 0, QString::number(today.month()));
    book.SetCellString(7, 19, 0, QString::number(today.day()));
    for (int sheet = 1; sheet < book.GetTotalSheets(); ++sheet)
        book.SetCellString(3, 1, sheet, year);
}

// Column 9 of last year's sheet 1 becomes column 10 of the new book. False means last year's book
// is absent or cannot be opened, and the new book is unchanged.
bool CarryLastYear(CellWorkbook& book, const QString& lastYearPath)
{
    CellWorkbook last;
    if (!QFileInfo::exists(lastYearPath) || last.Open(lastYearPath) != 1)
        return false;
    for (int r = 4; r <= 25; ++r)
        book.SetCellDouble(10, r, 1, last.GetCellDouble(9, r, 1));
    return true;
}

RestoreResult RestoreZcqkbTemplate()
{
    const QString backup = ZcqkbBackupPath(), target = ZcqkbTemplatePath();
    if (!QFileInfo::exists(backup))
        return {false, QStringLiteral("打开文件失败") + backup};
    // The copy is completed beside the template first, so a failed copy leaves the present
    // template in place. A leftover .new file must go beforehand because QFile::copy does not
    // overwrite.
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::copy(backup, fresh))
        return {false, QStringLiteral("不能复制模版 ") + backup};
    // QFile::copy carries permissions over, so a read-only backup would otherwise give a read-only
    // template.
    QFile::setPermissions(fresh, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // QFile::rename does not replace an existing file.
    QFile::remove(target);
    if (!QFile::rename(fresh, target)) {
        QFile::remove(fresh);
        return {false, QStringLiteral("不能写入模版 ") + target};
    }
    return {true, QStringLiteral("模版恢复成功!")};
}

// ---- audit

namespace {

// A number as it reads with at most 15 significant digits, then in whole cents.
qint64 cents(double v)
{
    // Fifteen digits drop the noise of binary arithmetic: 0.1 + 0.2 is held as
    // 0.30000000000000004, reads back as 0.3 and gives 30 cents, the same as a typed 0.3.
    const double fifteen = QString::number(v, 'g', 15).toDouble();
    return qint64(std::llround(fifteen * 100));
}

// Reduces the spellings of an operator to the six AuditRuleHolds knows. Spaces and wide signs are
// dealt with before whole pairs are compared, so a wide ＝, a space and a wide ＞ become => and then
// >=. Text that matches nothing comes back for the caller to reject.
QString plainOperator(QString op)
{
    op = op.trimmed();
    op.remove(u' ').remove(u'\u3000');
    static const std::pair<QChar, QChar> same[] = {
        {u'\u3009', u'>'}, {u'\uFF1E', u'>'}, {u'\u3008', u'<'}, {u'\uFF1C', u'<'}, {u'\uFF1D', u'='}};
    for (const auto& [wide, plain] : same)
        op.replace(wide, plain);
    op.replace(u'\u2265', QLatin1String(">="));
    op.replace(u'\u2264', QLatin1String("<="));
    op.replace(u'\u2260', QLatin1String("<>"));
    if (op == QLatin1String("=>"))
        return QStringLiteral(">=");
    if (op == QLatin1String("=<"))
        return QStringLiteral("<=");
    if (op == QLatin1String("==") )
        return QStringLiteral("=");
    if (op == QLatin1String("!="))
        return QStringLiteral("<>");
    return op;
}

}  // namespace

// Sides are compared in whole cents, so 100.001 equals 100. nullopt means an unknown operator,
// which is not the same as a rule that does not hold.
std::optional<bool> AuditRuleHolds(double left, const QString& op, double right)
{
    const qint64 l = cents(left), r = cents(right);
    const QString o = plainOperator(op);
    if (o == QLatin1String("="))
        return l == r;
    if (o == QLatin1String(">="))
        return l >= r;
    if (o == QLatin1String(">"))
        return l > r;
    if (o == QLatin1String("<="))
        return l <= r;
    if (o == QLatin1String("<"))
        return l < r;
    if (o == QLatin1String("<>"))
        return l != r;
    return std::nullopt;
}

// The rules come from the template, not from the book, and the book is not saved, so its file
// stays as it was. Columns 1 and 3 hold the two sides, column 2 the operator, column 4 the message
// for a broken rule. failed covers unreadable files as well as broken rules; error is filled for
// unreadable files only.
AuditResult AuditZcqkbFile(const QString& bookPath, const QString& templatePath)
{
    AuditResult result;
    CellWorkbook book, rules;
    const auto refuse = [&](const QString& path) {
        result.failed = true;
        result.error = QStringLiteral("打开文件失败") + path;
        result.messages = result.error + QStringLiteral("\r\n");
        return result;
    };
    if (!QFileInfo::exists(bookPath) || book.Open(bookPath) != 1)
        return refuse(bookPath);
    if (!QFileInfo::exists(templatePath) || rules.Open(templatePath) != 1 || rules.GetTotalSheets() <= AuditSheet)
        return refuse(templatePath);
    // A book saved after LoadZcqkbBook has no audit sheet, so sheets are appended until index
    // AuditSheet exists.
    while (book.GetTotalSheets() <= AuditSheet)
        book.InsertSheet(book.GetTotalSheets(), AuditSheetLabel);
    const int rows = rules.GetRows(AuditSheet);
    book.SetRows(rows, AuditSheet);
    book.SetCols(std::max(book.GetCols(AuditSheet), 5), AuditSheet);
    const auto text = [&](int col, int row) { return rules.GetCellString(col, row, AuditSheet); };
    for (int i = 1; i < rows; ++i) {
        if (text(1, i).isEmpty() || text(2, i).isEmpty() || text(3, i).isEmpty()) {
            // Clearing the row keeps a rule left over in the book's own audit sheet from staying
            // among the template's rules.
            for (int c = 1; c <= 3; ++c)
                book.SetCellString(c, i, AuditSheet, QString());
            continue;
        }
        book.SetFormula(1, i, AuditSheet, text(1, i));
        book.SetCellString(2, i, AuditSheet, text(2, i));
        book.SetFormula(3, i, AuditSheet, text(3, i));
    }
    // A second pass, so that all rule formulas are in place before the first value is read.
    for (int i = 1; i < rows; ++i) {
        if (text(1, i).isEmpty() || text(2, i).isEmpty() || text(3, i).isEmpty())
            continue;
        const double left = book.GetCellDouble(1, i, AuditSheet), right = book.GetCellDouble(3, i, AuditSheet);
        // When both sides come to zero cents the rule is passed over: 0 > 0 gives no message, and
        // its operator is not checked either.
        if (cents(left) == 0 && cents(right) == 0)
            continue;
        const std::optional<bool> holds = AuditRuleHolds(left, text(2, i), right);
        if (!holds)
            result.messages += QStringLiteral("审核公式第%1行的运算符“%2”无法识别").arg(i).arg(text(2, i)) +
                               QStringLiteral("\r\n");
        else if (!*holds)
            result.messages += text(4, i) + QStringLiteral("\r\n");
    }
    result.failed = !result.messages.isEmpty();
    return result;
}

// ---- summing

QList<SumUnit> ZcqkbSumCandidates(const QString& year, bool withSubordinates)
{
    const int a = RegionLevel(OwnUnitCode);
    const SummedLevels below = SubordinatesSummed(OwnUnitCode);
    // Two characters of code per level: at level 2 the first 4 characters must match.
    const SqlCondition region = CodeBegins(QStringLiteral("UnitCode"), OwnUnitCode.left(2 * a));
    QString sql = QStringLiteral("select UnitCode, UnitName, UnitLevel from UpUnitZcqkb where UnitYear=? and %1 and ")
                      .arg(region.text);
    // The values must follow the order of the question marks: year, region condition, levels.
    Params params = Params{year} + region.params;
    if (!withSubordinates) {
        sql += QStringLiteral("UnitLevel=?");
        params.push_back(a);
    } else {
        sql += QStringLiteral("((UnitLevel=? and length(UnitCode)<=6) or UnitLevel in (?, ?))");
        params += Params{a, below.summaryLevel, below.ownFiguresLevel};
    }
    Recordset rs;
    DataOpenRsVar(rs, sql + QStringLiteral(" order by UnitCode"), params);
    QList<SumUnit> units;
    for (; !rs.Eof(); rs.MoveNext())
        units.push_back({rs["UnitCode"].toString(), rs["UnitName"].toString(), rs["UnitLevel"].toInt()});
    return units;
}

// With subordinates the own unit gives its own summary, never the full one: that is the file the
// run will write, and reading it would count an earlier result again.
QString ZcqkbSumSourceFile(const QString& year, const SumUnit& unit, bool withSubordinates)
{
    if (!withSubordinates)
        return ZcqkbBookPath(year, unit.code);
    if (unit.code == OwnUnitCode)
        return ZcqkbBookPath(year, unit.code + OwnSummaryTag);
    const QString full = ZcqkbBookPath(year, unit.code + FullSummaryTag);
    const int level = RegionLevel(unit.code);
    // Apart from the two fallbacks below, the full path is returned even if nothing is there;
    // SumZcqkbBooks then lists the unit as skipped.
    const bool ownFiguresOnly = unit.code.size() <= 6 && level == SubordinatesSummed(OwnUnitCode).ownFiguresLevel;
    if (ownFiguresOnly || (level == 3 && !QFileInfo::exists(full)))
        return ZcqkbBookPath(year, unit.code + OwnSummaryTag);
    return full;
}

namespace {

// Totals are kept in arrays by (sheet, row, column), added exactly in the money type, and
// written into the summary once.
struct Grid {
    // Row 0 and column 0 are stored but unused, so sheet coordinates index directly: with 12
    // columns, row 3, column 5 is 3 * 12 + 5 = 41. at does not check its arguments, so coordinates
    // read from a file must pass inside first.
    int rows = 0, cols = 0;
    std::vector<Money> total;
    // summed marks places that take part in the sum; formula marks those neither added to nor
    // written, and it wins over summed.
    std::vector<char> summed, formula;
    size_t at(int r, int c) const { return size_t(r) * size_t(cols) + size_t(c); }
    bool inside(int r, int c) const { return r >= 1 && c >= 1 && r < rows && c < cols; }
};

// A figure of a workbook as a stored amount reads; nullopt beyond the money type.
std::optional<Money> figureOf(double value)
{
    try {
        return Money::fromDouble(value);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// The template as last read, with the grids its own cells give, and the summary kept as a
// copy of it: every summing run starts from them, so they are worked out again only when the
// file changed, and a run puts back the cells the last one wrote instead of copying the
// template's every cell.
struct SumTemplate {
    CellWorkbook book;
    std::vector<Grid> grids;
    CellWorkbook summary;
    std::vector<std::array<int, 3>> written;   // column, row, sheet
};

// The summary a run writes, the template's own cells until it writes them.
class SummaryBook {
public:
    // Undoes the last run's cells, also after a run that ended in a fault. Two live objects over
    // one SumTemplate would undo each other.
    explicit SummaryBook(SumTemplate& kept) : kept_(kept)
    {
        for (const auto& [c, r, k] : kept_.written)
            kept_.summary.CopyCellFrom(kept_.book, c, r, k);
        kept_.written.clear();
    }
    const CellWorkbook& book() const { return kept_.summary; }
    void setDouble(int c, int r, int k, double value)
    {
        kept_.written.push_back({c, r, k});
        kept_.summary.SetCellDouble(c, r, k, value);
    }
    void setString(int c, int r, int k, const QString& text)
    {
        kept_.written.push_back({c, r, k});
        kept_.summary.SetCellString(c, r, k, text);
    }

private:
    SumTemplate& kept_;
};

// The cache holds while path, size and modification time agree. Null means the template is absent,
// cannot be opened or has a figure beyond the money type. The result points into the static cache,
// so callers copy the grids before adding to them.
SumTemplate* openTemplate()
{
    static struct {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        SumTemplate sum;
    } cache;
    const QFileInfo info(ZcqkbTemplatePath());
    if (!info.exists())
        return nullptr;
    if (cache.path != info.filePath() || cache.size != info.size() || cache.modified != info.lastModified()) {
        // No file has size -1, so if reading stops halfway the next call starts over instead of
        // using half-built grids.
        cache.size = -1;
        CellWorkbook& book = cache.sum.book;
        if (book.Open(info.filePath()) != 1)
            return nullptr;
        const int sheets = book.GetTotalSheets();
        std::vector<Grid>& grids = cache.sum.grids;
        grids.assign(size_t(std::max(sheets, 1)), Grid());
        for (int k = 1; k < sheets; ++k) {
            Grid& g = grids[size_t(k)];
            g.rows = book.GetRows(k);
            g.cols = book.GetCols(k);
            const size_t n = size_t(g.rows) * size_t(g.cols);
            g.total.assign(n, Money());
            g.summed.assign(n, 0);
            g.formula.assign(n, 0);
            for (int r = 1; r < g.rows; ++r)
                for (int c = 1; c < g.cols; ++c) {
                    const size_t i = g.at(r, c);
                    // The year cell is marked like a formula, since years must not be added up
                    // across units.
                    g.formula[i] = book.IsFormulaCell(c, r, k) || (r == 1 && c == 3);
                    if (g.formula[i])
                        continue;
                    g.summed[i] = book.GetCellType(c, r, k) == CellWorkbook::NumberCell;
                    const std::optional<Money> figure = figureOf(book.GetCellDouble(c, r, k));
                    if (!figure)
                        return nullptr;
                    // The template's own figure is the starting total, so it enters each sum once.
                    g.total[i] = *figure;
                }
        }
        cache.sum.summary.CopyFrom(book);
        cache.sum.written.clear();
        cache.path = info.filePath();
        cache.size = info.size();
        cache.modified = info.lastModified();
    }
    return &cache.sum;
}

// A file read and scanned into buffers kept between runs: a summing job reads many files of
// one size, and memory freshly taken from the system costs more than the reading itself.
// The files come from one template, so the reader compares each with the one before, which
// stays in the other buffer.
struct ScanSlot {
    QByteArray buffers[2];
    int turn = 0;
    CellLineMemo memo;
    std::vector<CellValueSheet> values;
    // False when the file cannot be read or the lean reader is not sure of it.
    bool scan(const QString& path, int shownSheet = -1)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Switching buffers keeps the previous file's bytes in place for the comparison. values is
        // refilled by each scan, so use it before the next.
        QByteArray& data = buffers[turn ^= 1];
        data.resize(file.size());
        return file.read(data.data(), data.size()) == data.size() && ReadCellValues(data, &values, shownSheet, &memo);
    }
};

// One for the units' figures and one for the covers, so that each compares a file with one
// of its kind.
ScanSlot& scanSlot()
{
    static ScanSlot kept;
    return kept;
}

ScanSlot& coverSlot()
{
    static ScanSlot kept;
    return kept;
}

// The own workbook's cover, every cell of it, over the summary's; the summary keeps the
// template's cover when the own workbook cannot be read.
void copyCover(SummaryBook& sum, const QString& ownPath)
{
    const int rows = sum.book().GetRows(0), cols = std::max(sum.book().GetCols(0), 0);
    std::vector<QString> shown(size_t(rows) * size_t(cols));
    const auto at = [cols](int r, int c) { return size_t(r) * size_t(cols) + size_t(c); };
    ScanSlot& slot = coverSlot();
    std::vector<CellValueSheet>& own = slot.values;
    // Stored values serve only when no cover cell is a formula; otherwise the whole workbook is
    // opened to get the texts.
    const bool lean = slot.scan(ownPath, 0) &&
                      std::none_of(own[0].cells.begin(), own[0].cells.end(), [](const CellValue& v) { return v.formula; });
    if (lean) {
        for (const CellValue& v : own[0].cells)
            if (v.row < rows && v.col < cols)
                shown[at(v.row, v.col)] = v.Shown();
    } else {
        CellWorkbook book;
        if (!QFileInfo::exists(ownPath) || book.Open(ownPath) != 1)
            return;
        for (int r = 1; r < rows; ++r)
            for (int c = 1; c < cols; ++c)
                shown[at(r, c)] = book.GetCellString(c, r, 0);
    }
    // Written only once the whole cover is read. Empty texts are written too, so template text
    // that the own cover lacks does not remain.
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < cols; ++c)
            sum.setString(c, r, 0, shown[at(r, c)]);
}

// A sum the summary cannot take: it is not written.
struct SumFault {
    QString text;
};

// A unit by its code and its name, the name left out where it only repeats the code.
QString unitName(const SumUnit& unit)
{
    const QString name = unit.name.trimmed();
    return name.isEmpty() || SameKey(name, unit.code) ? unit.code : unit.code + u' ' + name;
}

QString cellName(const CellWorkbook& book, int sheet, int row, int col)
{
    return QStringLiteral("“%1”的%2%3格").arg(book.GetSheetLabel(sheet), CellColumnName(col), QString::number(row));
}

}  // namespace

// written stays false, with an error, when nothing is chosen, the template is unusable, a total
// does not fit or the save fails. An unreadable unit does not stop the run but goes into skipped.
// step is called once per sheet after the cover for each unit read: a template of 4 sheets gives 3
// calls, a skipped unit none.
SumResult SumZcqkbBooks(const QString& year, const QList<SumUnit>& units, bool withSubordinates,
                        const std::function<void()>& step)
{
    SumResult result;
    if (units.isEmpty()) {
        result.error = QStringLiteral("请选择要汇总的单位！");
        return result;
    }
    SumTemplate* start = openTemplate();
    if (!start) {
        result.error = QStringLiteral("打开文件失败") + ZcqkbTemplatePath();
        return result;
    }
    SummaryBook sum(*start);
    const int sheets = sum.book().GetTotalSheets();
    std::vector<Grid> grids = start->grids;
    // A unit's figures: its stored values, or, where one of its formulas stands at a summed
    // place, the values of its whole workbook.
    const SumUnit* adding = nullptr;
    // value is a function, so a cell is read only when it counts. A number cell joins the sum even
    // where the template has no number, and from then on that place counts in later units whatever
    // their cell type.
    const auto add = [&](int k, int r, int c, CellWorkbook::CellType type, const auto& value) {
        Grid& g = grids[size_t(k)];
        const size_t i = g.at(r, c);
        if (g.formula[i])
            return;
        if (g.summed[i] || type == CellWorkbook::NumberCell) {
            Money figure;
            try {
                figure = Money::fromDouble(value());
            } catch (const DbError&) {   // the unit's own figure is past the money type
                throw SumFault{QStringLiteral("单位%1的%2超出了能汇总的金额，汇总表没有生成。")
                                   .arg(unitName(*adding), cellName(sum.book(), k, r, c))};
            }
            try {
                g.total[i] += figure;
            } catch (const DbError&) {   // each figure fits, their total does not
                throw SumFault{cellName(sum.book(), k, r, c) + QStringLiteral("的合计超出了能汇总的金额，汇总表没有生成。")};
            }
            g.summed[i] = 1;
        }
    };
    const auto leanFigures = [&](const std::vector<CellValueSheet>& values) {
        // All sheets are searched for formulas before anything is added: the fallback adds the
        // whole unit again, so figures already added here would count twice.
        for (int k = 1; k < sheets && k < int(values.size()); ++k)
            for (const CellValue& v : values[size_t(k)].cells)
                if (v.formula && grids[size_t(k)].inside(v.row, v.col) &&
                    !grids[size_t(k)].formula[grids[size_t(k)].at(v.row, v.col)])
                    return false;
        for (int k = 1; k < sheets; ++k) {
            if (k < int(values.size()))
                for (const CellValue& v : values[size_t(k)].cells)
                    if (grids[size_t(k)].inside(v.row, v.col))
                        add(k, v.row, v.col, v.type, [&v] { return v.Value(); });
            if (step)
                step();
        }
        return true;
    };
    bool anySummed = false;
    ScanSlot& slot = scanSlot();
    try {
        for (const SumUnit& unit : units) {
            adding = &unit;
            const QString path = ZcqkbSumSourceFile(year, unit, withSubordinates);
            if (slot.scan(path) && leanFigures(slot.values)) {
                anySummed = true;
                continue;
            }
            CellWorkbook book;
            if (!QFileInfo::exists(path) || book.Open(path) != 1) {
                result.skipped << unit.code + u' ' + unit.name;
                continue;
            }
            anySummed = true;
            for (int k = 1; k < sheets; ++k) {
                const Grid& g = grids[size_t(k)];
                for (int r = 1; r < g.rows; ++r)
                    for (int c = 1; c < g.cols; ++c)
                        add(k, r, c, book.GetCellType(c, r, k), [&] { return book.GetCellDouble(c, r, k); });
                if (step)
                    step();
            }
        }
        // A number cell holds a total to the cent only below FitsStoredColumn's limit.
        for (int k = 1; k < sheets; ++k) {
            const Grid& g = grids[size_t(k)];
            // The year is written only if at least one unit was read.
            if (anySummed && g.rows > 1 && g.cols > 3)
                sum.setString(3, 1, k, year);
            for (int r = 1; r < g.rows; ++r)
                for (int c = 1; c < g.cols; ++c) {
                    const size_t i = g.at(r, c);
                    if (g.formula[i] || !g.summed[i])
                        continue;
                    // Cells set before a fault are already noted in written, so the next
                    // SummaryBook puts them back; nothing is saved.
                    if (!FitsStoredColumn(g.total[i]))
                        throw SumFault{cellName(sum.book(), k, r, c) + QStringLiteral("的合计") + BeyondStoredText(g.total[i])
                                       + QStringLiteral("，汇总表没有生成。")};
                    sum.setDouble(c, r, k, g.total[i].toStored());
                }
        }
    } catch (const SumFault& fault) {
        result.error = fault.text;
        return result;
    }
    // The cover comes from the own unit's book even when that unit is not among those summed.
    copyCover(sum, ZcqkbBookPath(year, OwnUnitCode));
    try {
        MakeZcqkbYearFolder(year);
        // A run without subordinates writes the own summary that a run with them reads for the own
        // unit, so it has to come first.
        sum.book().Save(ZcqkbBookPath(year, OwnUnitCode + (withSubordinates ? FullSummaryTag : OwnSummaryTag)));
    } catch (const DbError& e) {
        result.error = e.description();
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace zcgl
