/*
 * Keeps unit reports as workbooks under UnitRep/unit/year/number.cll and moves them between disk,
 * package and summary. A report is written by filling the template and saving it under its own
 * path; for sending, WriteRptInfo describes it in an info file, which the receiver reads with
 * ReadRptInfo and hands to StoreUnitReport. That function checks each field before it becomes part
 * of a path. ListUnitReports walks the same folder tree to find the stored reports, and
 * SumUnitReports adds the chosen ones into a single table.
 */
#include "unitreports/UnitRepFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/CellWorkbook.h"
#include "platform/FaultTexts.h"
#include "platform/DbError.h"
#include "print/frmCell.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {
const QString TemplateName = QStringLiteral("增减变动情况表.cll");
QString fileTime(const QString& path)
{
    return QLocale::system().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
}
}  // namespace

QString UnitRepFolder() { return DataFolderPath() + QStringLiteral("UnitRep/"); }

QString UnitRepTemplatePath() { return CellTemplatePath(TemplateName); }
QString UnitRepBackupPath() { return CellTemplateFolder() + QStringLiteral("/back/") + TemplateName; }

// The parts go into the path as they are, so values from a package must first pass ValidUnitCode,
// ValidYear and ValidRepNumber.
QString UnitRepPath(const QString& unit, const QString& year, const QString& number)
{
    return UnitRepFolder() + unit + u'/' + year + u'/' + number + QStringLiteral(".cll");
}

// Pads the code on the left to ten characters so that year and number sit at fixed places behind
// it: "370100" becomes "$$$$370100". A code of ten or more characters gets no padding.
QString UnitKey(const QString& code) { return QString(qMax(0, 10 - int(code.size())), u'$') + code; }

QString KeyUnitCode(const QString& key)
{
    QString unit = key.left(10);
    while (unit.startsWith(u'$'))
        unit.remove(0, 1);
    return unit;
}

QString KeyYear(const QString& key) { return key.mid(10, 4); }
// A full key has 10 + 4 + 3 = 17 characters: "$$$$3701002006001" holds unit 370100, year 2006 and
// number 001. A shorter key names no report and gives an empty number.
QString KeyNumber(const QString& key) { return key.size() >= 17 ? key.right(3) : QString(); }

bool ValidUnitCode(const QString& code) { return (code.size() == 6 || code.size() == 9) && AllDigits(code); }
bool ValidYear(const QString& year) { return year.size() == 4 && AllDigits(year); }
bool ValidRepNumber(const QString& number)
{
    // The number becomes a file name, so a leading dot, separators, wildcards and control
    // characters are kept out. Letters are allowed.
    if (number.size() != 3 || number.startsWith(u'.'))
        return false;
    for (QChar c : number)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            return false;
    return true;
}

QStringList RepYearFolders(const QString& unitFolder)
{
    return QDir(unitFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList RepNumbers(const QString& yearFolder)
{
    QStringList numbers;
    for (const QString& name : QDir(yearFolder).entryList(QDir::Files, QDir::Name))
        if (name.size() == 7 && name.endsWith(QStringLiteral(".cll")))
            numbers << name.left(3);
    return numbers;
}

// Splits after the last separator and cuts the name at its first dot: "D:\x\001.bak.cll" gives
// "D:\x\" and "001". strDir is written before the tail is read, so it must not be the variable
// passed as the path.
void GetFNStr(const QString& strFilePath, QString& strFN, QString& strDir)
{
    qsizetype cut = strFilePath.size();
    while (cut > 0 && strFilePath[cut - 1] != u'\\' && strFilePath[cut - 1] != u'/')
        --cut;
    strDir = strFilePath.left(cut);
    const QString tail = strFilePath.mid(cut);
    strFN = tail.left(tail.indexOf(u'.') < 0 ? tail.size() : tail.indexOf(u'.'));
}

RepHeadProblem CheckRepHead(const QString& unitCode, const RepHeader& header)
{
    if (unitCode.isEmpty())
        return {QStringLiteral("请先选择单位。"), RepHeadProblem::None};
    if (header.unitName.isEmpty())
        return {QStringLiteral("请输入单位名称。"), RepHeadProblem::UnitName};
    if (header.number.isEmpty())
        return {QStringLiteral("请输入报表编号。"), RepHeadProblem::RepId};
    // ValidRepNumber would fail on a wrong length too; testing it first gives "12" the message
    // about length and "a/b" the one about characters.
    if (header.number.size() != 3)
        return {QStringLiteral("报表编号为三个字符。"), RepHeadProblem::RepId};
    if (!ValidRepNumber(header.number))
        return {QStringLiteral("报表编号不能含有文件名不允许的字符。"), RepHeadProblem::RepId};
    return {};
}

// The template is opened anew for each report and saved under the report's path. Returns the text
// of a failure, empty on success.
QString WriteUnitRepFile(const QString& path, const ChangeTable& table, const RepHeader& header)
{
    CellWorkbook book;
    if (book.Open(UnitRepTemplatePath()) != 1)
        return QStringLiteral("不能打开模板：") + book.ErrorText();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return FolderFaultText(QFileInfo(path).path());
    try {
        WriteRepSheet(book, table, header);
        book.Save(path);
    } catch (const DbError& e) {
        return e.description();
    }
    return QString();
}

// error may be null. When the workbook does not open, table and header keep their contents.
bool ReadUnitRepFile(const QString& path, ChangeTable& table, RepHeader& header, QString* error)
{
    CellWorkbook book;
    if (book.Open(path) != 1) {
        if (error)
            *error = book.ErrorText();
        return false;
    }
    ReadRepSheet(book, table, header);
    return true;
}

// The static object lives until the program ends, which the dialogs rely on, since they keep only
// a reference to their kind.
const PackageKind& RptPackageKind()
{
    // The info file and one report workbook.
    static const PackageKind kind{RptKindName, QStringLiteral(".rpt"), QStringLiteral("报表文件(*.rpt)|*.rpt"),
                                  QStringLiteral("上报"), QStringLiteral("接收"),
                                  {.entryBytes = 64 * 1024 * 1024,
                                   .named = {{RptInfoFile, InfoFileBytes}},
                                   .totalBytes = 128 * 1024 * 1024,
                                   .entries = 16,
                                   .maxRatio = 200}};
    return kind;
}

// folder must end with a separator, because the file name is appended directly. The unit written
// is the own one, whatever the report's sheet says.
bool WriteRptInfo(const QString& folder, const QString& reportPath)
{
    CellWorkbook book;
    if (book.Open(reportPath) != 1)
        return false;
    // An unreadable date is written as empty text, which StoreUnitReport on the receiving side
    // refuses.
    const QDate date = RepDateFromText(book.GetCellString(10, 2, 0));
    const QStringList lines{QStringLiteral("[报表信息]"), QStringLiteral("报表类型=") + RptKindName,
                            QStringLiteral("单位编码=") + OwnUnitCode, QStringLiteral("单位名称=") + CopyName,
                            QStringLiteral("报送日期=") + date.toString(QStringLiteral("yyyy-MM-dd")),
                            QStringLiteral("报表编号=") + book.GetCellString(21, 2, 0)};
    return WriteAnsiLines(folder + RptInfoFile, lines);
}

RptInfo ReadRptInfo(const QString& infoPath)
{
    return {ReadKey(infoPath, QStringLiteral("报表类型")), ReadKey(infoPath, QStringLiteral("单位编码")),
            ReadKey(infoPath, QStringLiteral("单位名称")), ReadKey(infoPath, QStringLiteral("报送日期")),
            ReadKey(infoPath, QStringLiteral("报表编号"))};
}

// When both stored and refusal stay unset, the user declined the replacement or CheckSendingUnit
// has already shown its own message.
StoreResult StoreUnitReport(const RptInfo& info, const QString& workFolder, const ReplaceQuestion& replace)
{
    StoreResult result;
    const QDate date = QDate::fromString(info.date, QStringLiteral("yyyy-MM-dd"));
    // An invalid date leaves the year empty, so ValidYear refuses it below. "2006-12-31" gives the
    // folder 2006.
    const QString year = date.isValid() ? date.toString(QStringLiteral("yyyy")) : QString();
    const QString source = QDir(workFolder).filePath(info.number + QStringLiteral(".cll"));
    if (info.kind != RptKindName)
        result.refusal = QStringLiteral("要接收的报表不是“年度增减变动情况表”");
    else if (!ValidUnitCode(info.unitCode))
        result.refusal = QStringLiteral("报表的单位编码“") + PlainParticular(info.unitCode) + QStringLiteral("”不对，不能接收。");
    else if (!ValidYear(year))
        result.refusal = QStringLiteral("报表的报送日期“") + PlainParticular(info.date) + QStringLiteral("”不对，不能接收。");
    else if (!ValidRepNumber(info.number) || !QFileInfo(source).isFile())
        result.refusal = QStringLiteral("报表文件中没有编号为“") + PlainParticular(info.number) + QStringLiteral("”的报表，不能接收。");
    else
        result.refusal = NotWorkbookRefusal({source}, QStringLiteral("报表文件"), QStringLiteral("报表"));
    // The unit list is asked only once the fields have passed, so at most one objection reaches
    // the user.
    if (!result.refusal.isEmpty() || !CheckSendingUnit(info.unitCode))
        return result;
    const QString target = UnitRepPath(info.unitCode, year, info.number);
    if (QFileInfo::exists(target) &&
        !replace(QStringLiteral("要接收的报表文件已经存在，上报日期填表日期是：") + fileTime(target) +
                 QStringLiteral("\r\n新上报的报表文件的填表日期是：") + fileTime(source) + QStringLiteral("\r\n确实要替换吗？")))
        return result;
    if (!QDir().mkpath(QFileInfo(target).path())) {
        result.refusal = FolderFaultText(QFileInfo(target).path());
        return result;
    }
    // The report is first copied beside its target, so a copy that fails, on a full disk for
    // example, leaves the stored report untouched. A leftover of the same name goes first because
    // QFile::copy does not overwrite.
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::copy(source, fresh)) {
        result.refusal = QStringLiteral("不能写入文件：") + target;
        return result;
    }
    // QFile::rename does not overwrite either, so the old report has to make way before the new
    // one takes its name.
    QFile::remove(target);
    result.stored = QFile::rename(fresh, target);
    if (!result.stored)
        result.refusal = QStringLiteral("不能写入文件：") + target;
    return result;
}

QList<RepEntry> ListUnitReports()
{
    QList<RepEntry> entries;
    // The unit list leads the search, so folders of units it does not hold are passed over.
    // Entries come out by unit code, then year, then number.
    for (const QStringList& unit : DataConn->ColumnTexts(QStringLiteral("select UnitCode, UnitName from UnitInfo order by UnitCode"),
                                                         {0, 1})) {
        const QString folder = UnitRepFolder() + unit[0];
        for (const QString& year : RepYearFolders(folder))
            for (const QString& number : RepNumbers(folder + u'/' + year))
                entries.push_back({unit[0], unit[1], year, number});
    }
    return entries;
}

RepSum SumUnitReports(ChangeTable& table, const QList<RepEntry>& chosen)
{
    RepSum sum;
    // All work is done on a copy, so the caller's table is unchanged after a refusal or when no
    // report could be read.
    ChangeTable summed = table;
    ZeroRepValues(summed);
    // Added in yuan, exactly, and turned into the table's figures once.
    std::vector<std::array<Money, 21>> yuan;
    const auto cell = [](int row, int c) { return CellColumnName(c + 1) + QString::number(FirstRepRow + row); };
    const QString beyond = QStringLiteral("超出了报表能保存到分的金额（绝对值须小于%1万元），没有汇总。")
                               .arg(Money::fromUnits(qint64(RepWanLimit) * Money::Scale).toText(0, true));
    for (const RepEntry& entry : chosen) {
        CellWorkbook book;
        if (!QFileInfo::exists(entry.path()) || book.Open(entry.path()) != 1) {
            // An unreadable report does not stop the sum; its path is noted and the others are
            // still added. An amount out of range, by contrast, ends the whole run.
            sum.missing << entry.path();
            continue;
        }
        FitRepRows(summed, book);
        // Follows FitRepRows so that each row of the table has its sums; resize keeps those
        // already added and starts new rows at zero.
        yuan.resize(summed.size());
        // A report's class rows run from row 5 to the row above its total row.
        const int reportClasses = RepSheetRowsOf(book).total - FirstRepRow;
        for (int i = 0; i < reportClasses; ++i)
            for (int c = 1; c <= 20; ++c) {
                try {
                    // Table column c stands in sheet column c + 1. As doubles 0.1 and 0.2 add up
                    // to 0.30000000000000004; as 1000 and 2000 yuan they make exactly 3000, which
                    // turns back into 0.3.
                    yuan[size_t(i)][size_t(c)] += RepYuan(book.GetCellDouble(c + 1, FirstRepRow + i, 0));
                } catch (const DbError&) {
                    sum.refusal = QStringLiteral("%1单位%2年%3号报表%4格的金额")
                                      .arg(entry.unitCode, entry.year, entry.number, cell(i, c))
                                  + beyond;
                    return sum;
                }
            }
        ++sum.added;
    }
    // With nothing added yuan is still empty, and the loop below would index past its end.
    if (sum.added == 0)
        return sum;
    // The last row is the total and is skipped here; SumRepTotals works on the finished class rows
    // afterwards.
    for (size_t i = 0; i + 1 < summed.size(); ++i)
        for (int c = 1; c <= 20; ++c) {
            try {
                summed[i].v[size_t(c)] = RepWan(yuan[i][size_t(c)]);
            } catch (const DbError&) {
                sum.refusal = QStringLiteral("汇总后%1格的金额").arg(cell(int(i), c)) + beyond;
                return sum;
            }
        }
    try {
        // Totals can pass the limit even when each single cell is within it, so they have a
        // refusal of their own.
        SumRepTotals(summed);
    } catch (const DbError&) {
        sum.refusal = QStringLiteral("汇总后的小计或合计") + beyond;
        return sum;
    }
    table = std::move(summed);
    return sum;
}

}  // namespace zcgl
