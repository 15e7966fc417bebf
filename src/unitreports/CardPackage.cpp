#include "unitreports/CardPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "common/AssetSettings.h"
#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "platform/CellFormula.h"
#include "platform/CellWorkbook.h"
#include "platform/DbError.h"
#include "platform/FaultTexts.h"
#include "platform/FileMoves.h"
#include "platform/JsonText.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {

// Rows a list is read with at most.
constexpr int MaxCardListRows = 4000000 / (CardListCols + 1);

// A file's copy among the collected ones. Pictures and lists are replaced, never written
// over, so the copy is a second link to the same file where the file system allows; the
// collected copy is then free and does not churn the disk on every collect.
bool placeCopy(const QFileInfo& from, const QString& to)
{
    namespace fs = std::filesystem;
    const fs::path source = from.filePath().toStdString(), target = to.toStdString();
    std::error_code failed;
    if (!from.isSymLink()) {
        if (fs::equivalent(source, target, failed))
            return true;
        fs::remove(target, failed);
        if (fs::create_hard_link(source, target, failed), !failed)
            return true;
    }
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, failed);
    return !failed;
}

// LifeText's UTF-8 bytes at `out`, which has room for 64; returns their end.
char* lifeChars(qint64 months, char* out)
{
    out = std::to_chars(out, out + 24, months / 12).ptr;
    out = std::copy_n("年", 3, out);
    out = std::to_chars(out, out + 24, months % 12).ptr;
    return std::copy_n("月", 3, out);
}

}  // namespace

QString CopyFolder() { return DataFolderPath() + CurCopyId + u'/'; }

QString CardFolder() { return CopyFolder() + QStringLiteral("Card/"); }
QString UnitCardListPath(const QString& unit) { return CopyFolder() + unit + QStringLiteral(".cll"); }
QString CollectedCardListPath(const QString& unit) { return CardFolder() + unit + QStringLiteral(".cll"); }

const QStringList& CardListHeadings()
{
    static const QStringList headings = QStringLiteral("单位代码|单位名称|资产编号|资产名称|资产类别|增加日期|原值|使用部门|"
                                                       "使用情况|规格类型|存放地点|现值|增加方式|减少日期|减少方式|"
                                                       "折旧方法|使用年限|残值率(%)|累计折旧值")
                                            .split(u'|');
    return headings;
}

QString LifeText(qint64 months)
{
    char chars[64];
    return QString::fromUtf8(chars, lifeChars(months, chars) - chars);
}

void EnsureOwnUpUnit()
{
    DataExecute(QStringLiteral("insert into UpUnit (UnitCode, UnitName, UnitLevel) select ?, ?, ? "
                               "where not exists (select 1 from UpUnit where UnitCode=?)"),
                {OwnUnitCode, OwnUnitName, RegionLevel(OwnUnitCode), OwnUnitCode});
}

namespace {

// The cells of a card list in the workbook file format, one text cell a line, appended
// without building a workbook in memory: lists run to tens of thousands of cells.
class ListCells {
public:
    explicit ListCells(qsizetype reserve) { bytes.reserve(reserve); }
    void text(int col, int row, const QString& text)
    {
        if (text.isEmpty())
            return;
        at(col, row);
        json::AppendString(bytes, text);
        bytes += '}';
    }
    void utf8(int col, int row, QByteArrayView text)
    {
        if (text.isEmpty())
            return;
        at(col, row);
        json::AppendUtf8String(bytes, text);
        bytes += '}';
    }
    void rows(int first, const std::vector<CardListRow>& rows)
    {
        for (int i = 0; i < int(rows.size()); ++i)
            for (int j = 0; j < CardListCols && j < rows[size_t(i)].size(); ++j)
                text(j + 1, first + i, rows[size_t(i)][j]);
    }
    QByteArray bytes;
    int lastRow = 0;     // the last row holding a cell
    bool any = false;    // a cell written, here or before the bytes were passed on

private:
    void at(int col, int row)
    {
        // Without blanks: a list's cells are most of its bytes, and every byte is written,
        // read back and packed.
        char head[48] = ",\n{\"at\":\"";
        char* p = head + 9;
        *p++ = char('A' + col - 1);   // the list's 19 columns are A to S
        p = std::to_chars(p, head + sizeof head, row).ptr;
        for (const char c : std::string_view("\",\"text\":"))
            *p++ = c;
        const int skip = any ? 0 : 1;   // no comma before the first cell
        bytes.append(head + skip, p - head - skip);
        lastRow = std::max(lastRow, row);
        any = true;
    }
};

const QByteArray listTail = "\n  ]}]}\n";

// A list file written as its cells come: the head, the cells, the tail.
class ListFile {
public:
    explicit ListFile(const QString& path) : file_(path) {}
    bool open(int rows, QString* error)
    {
        const QString folder = QFileInfo(file_.fileName()).path();
        if (!QDir().mkpath(folder))
            return fail(FolderFaultText(folder), error);
        QByteArray head = "{\"format\": \"zcgl-cll\", \"version\": 1, \"currentSheet\": 0,\n \"sheets\": [{\"label\": \"Sheet1\", \"cols\": ";
        head += QByteArray::number(CardListCols) + ", \"rows\": " + QByteArray::number(std::max(1, rows));
        head += ",\n  \"cells\": [";
        headSize = head.size();
        ok_ = file_.open(QIODevice::WriteOnly);
        write(head);
        return ok_ || fail(QStringLiteral("不能写入文件：") + file_.fileName(), error);
    }
    void write(QByteArrayView bytes) { ok_ = ok_ && file_.write(bytes.data(), bytes.size()) == bytes.size(); }
    bool commit(QString* error)
    {
        write(listTail);
        if (!ok_ || !file_.commit())
            return fail(QStringLiteral("不能写入文件：") + file_.fileName(), error);
        return true;
    }
    qsizetype headSize = 0;

private:
    static bool fail(const QString& why, QString* error)
    {
        if (error)
            *error = why;
        return false;
    }
    QSaveFile file_;
    bool ok_ = false;
};

bool writeListFile(const QString& path, int rows, const QByteArray& cells, QString* error)
{
    ListFile file(path);
    if (!file.open(rows, error))
        return false;
    file.write(cells);
    return file.commit(error);
}

// The own list as this program last wrote it: collecting takes its cells from the file as
// they were written, as long as the file on disk is still that one.
struct WrittenList {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    qsizetype cellsFrom = 0;
    int rows = 0;       // the last row holding a cell
    int fileRows = 0;   // the rows the file's sheet declares
    bool current(const QString& file) const
    {
        const QFileInfo info(file);
        return file == path && info.size() == size && info.lastModified() == modified;
    }
    std::optional<QByteArray> cells() const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(cellsFrom))
            return std::nullopt;
        const qint64 length = size - cellsFrom - listTail.size();
        QByteArray bytes = file.read(length);
        if (bytes.size() != length)
            return std::nullopt;
        return bytes;
    }
};
WrittenList& ownListWritten()
{
    static WrittenList list;
    return list;
}

// Whether a text begins with a stored "yyyy-mm-dd" that is a valid day.
bool leadingDay(QByteArrayView text)
{
    const auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return false;
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    return y >= 0 && m >= 0 && d >= 0 && QDate(y, m, d).isValid();
}

QString dayText(const QString& text)
{
    // The stored "yyyy-mm-dd" as it is when it is a valid day; the rest as the date reads.
    if (text.isEmpty())
        return QString();
    if (leadingDay(QStringView(text).left(10).toLatin1()))
        return text.left(10);
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? DateText(d) : QString();
}

// NumText of a number; a list repeats the same rate card after card.
QString numText(double v)
{
    static double last = 0;
    static QString lastText;
    if (std::isfinite(v) && std::fabs(v) >= 1)
        return CStr(v);
    if (v != last || lastText.isNull()) {
        last = v;
        lastText = NumText(v);
        if (lastText.isNull())
            lastText = QLatin1String("");
    }
    return lastText;
}

// NumText(FormatNonZero(v, MoneyFormat)): from one amount of a whole unit or more in the
// usual money pattern the digits are grouped as they are written.
QString moneyNumText(Money v)
{
    if ((v.units() < Money::Scale && v.units() > -Money::Scale) || MoneyFormat != u"#,##0.00")
        return NumText(FormatNonZero(QVariant::fromValue(v), MoneyFormat));
    return GroupedMoneyText(v);
}

const QString UnreadableText =
    QStringLiteral("卡片%1的%2存的“%3”超出金额能表示的范围，本单位卡片清单没有生成。请改正该金额后再生成。");

// A card's amount as the books read it; one the money type cannot hold refuses the list,
// naming the card and the column (error 6).
Money listAmount(const RowReader& r, int column, const char* name)
{
    try {
        return StoredMoneyAt(r, column);
    } catch (const DbError& e) {
        if (e.number() != 6)
            throw;
        throw DbError(6, UnreadableText.arg(r.text(0).trimmed(), QLatin1String(name), ValueText(r.value(column))));
    }
}

Money accumulatedDepreciation(const RowReader& r, int column)
{
    const Money dec0 = listAmount(r, column, "dec0"), dec = listAmount(r, column + 1, "dec");
    try {
        return dec0 + dec;
    } catch (const DbError&) {
        throw DbError(6, UnreadableText.arg(r.text(0).trimmed(), QStringLiteral("dec0与dec之和"),
                                            MoneyText(dec0) + QStringLiteral(" + ") + MoneyText(dec)));
    }
}

// How the list's columns after the unit's code and name are made from the cards' query.
enum class Made { Text, Day, Amount, Life, Rate, Depr };
struct MadeColumn {
    int column;   // in the query
    Made made;
    const char* name = nullptr;   // an amount's stored column
};
constexpr MadeColumn madeColumns[CardListCols - 2] = {
    {0, Made::Text},  {1, Made::Text},  {2, Made::Text},  {3, Made::Day},   {4, Made::Amount, "Value0"},
    {5, Made::Text},  {6, Made::Text},  {7, Made::Text},  {8, Made::Text},  {9, Made::Amount, "value"},
    {10, Made::Text}, {11, Made::Day},  {12, Made::Text}, {13, Made::Text}, {14, Made::Life},
    {15, Made::Rate}, {16, Made::Depr}};

QString madeText(const RowReader& r, MadeColumn c)
{
    const int i = c.column;
    switch (c.made) {
    case Made::Text: return r.text(i);
    case Made::Day: return dayText(r.text(i));
    case Made::Amount: return MoneyText(listAmount(r, i, c.name));
    case Made::Life: return LifeText(qint64(r.real(i)));
    case Made::Rate: return numText(r.real(i));
    case Made::Depr: return r.isNull(i) || r.isNull(i + 1) ? QString() : moneyNumText(accumulatedDepreciation(r, i));
    }
    return {};
}

// A cell's UTF-8 bytes where they come without making its text: stored texts and valid days
// as stored, amounts and lives as written into `room` (64 bytes). An amount the money type
// cannot hold is error 6, naming the card and the column.
bool madeBytes(const RowReader& r, MadeColumn c, char* room, QByteArrayView* bytes)
{
    const int i = c.column;
    switch (c.made) {
    case Made::Text: return r.utf8(i, bytes);
    case Made::Day:
        if (!r.utf8(i, bytes) || !leadingDay(*bytes))
            return false;
        *bytes = bytes->first(10);
        return true;
    case Made::Amount: *bytes = QByteArrayView(room, MoneyTextChars(listAmount(r, i, c.name), room)); return true;
    case Made::Life: *bytes = QByteArrayView(room, lifeChars(qint64(r.real(i)), room)); return true;
    default: return false;
    }
}

// Every card of the account set, one call per card. Cards without a department or class row
// are listed too, with those names empty.
void forEachOwnCard(const std::function<void(const RowReader&)>& card)
{
    DataConn->ForEachRow(
        QStringLiteral("select c.card, c.e_name, k.name, c.add_date, c.Value0, d.dept_name, c.used_type, c.E_Type, "
                       "c.e_place, c.value, c.add_type, c.dec_date, c.dec_type, c.dec_method, c.year_total, "
                       "c.sal_ratio, c.dec0, c.dec from fix_card c left join dept_info d on c.Dept_Id=d.dept_id "
                       "left join fix_code k on c.code=k.code"),
        {}, card);
}

}  // namespace

std::vector<CardListRow> OwnCardRows()
{
    std::vector<CardListRow> rows;
    forEachOwnCard([&](const RowReader& r) {
        CardListRow& row = rows.emplace_back();
        row.reserve(CardListCols);
        row << OwnUnitCode << OwnUnitName;
        for (const MadeColumn c : madeColumns)
            row << madeText(r, c);
    });
    return rows;
}

bool WriteCardList(const QString& path, const std::vector<CardListRow>& rows, QString* error)
{
    ListCells cells(qsizetype(rows.size()) * CardListCols * 32 + 256);
    cells.rows(1, rows);
    if (ownListWritten().path == path)
        ownListWritten() = {};
    return writeListFile(path, int(rows.size()), cells.bytes, error);
}

std::optional<std::vector<CardListRow>> ReadCardList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    int last = 0;
    std::vector<CardListRow> rows;
    const auto place = [&](int col, int row, const QString& text) {
        if (col >= 1 && col <= CardListCols && row >= 1 && row <= last)
            rows[row - 1][col - 1] = text;
    };
    const auto trimmed = [&] {
        // A list of no cards keeps one empty row, as the workbook's smallest sheet.
        while (!rows.empty() && rows.back().join(QString()).isEmpty())
            rows.pop_back();
        return std::optional(std::move(rows));
    };
    // The lean reader takes what this program writes; the full JSON reader the rest.
    std::vector<CellValueSheet> sheets;
    if (ReadCellValues(data, &sheets, 0)) {
        last = std::clamp(sheets[0].rows - 1, 0, MaxCardListRows);
        rows.assign(last, CardListRow(CardListCols, QString()));
        for (const CellValue& cell : sheets[0].cells)
            place(cell.col, cell.row, cell.type == CellWorkbook::NumberCell ? ValueText(cell.number) : cell.Shown());
        return trimmed();
    }
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parsed);
    const QJsonObject sheet = doc.object().value(QStringLiteral("sheets")).toArray().at(0).toObject();
    if (parsed.error != QJsonParseError::NoError || doc.object().value(QStringLiteral("format")).toString() != u"zcgl-cll" ||
        sheet.isEmpty())
        return std::nullopt;
    last = std::clamp(sheet.value(QStringLiteral("rows")).toInt(), 0, MaxCardListRows);
    rows.assign(last, CardListRow(CardListCols, QString()));
    for (const QJsonValue& v : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject cell = v.toObject();
        int col = 0, row = 0;
        if (!ParseCellRef(cell.value(QStringLiteral("at")).toString(), &col, &row))
            continue;
        const QJsonValue text = cell.value(QStringLiteral("text"));
        const QJsonValue number = cell.value(QStringLiteral("number"));
        place(col, row, text.isString() ? text.toString() : number.isDouble() ? ValueText(number.toDouble()) : QString());
    }
    return trimmed();
}

namespace {

// The own list's file, its head written before its cards are counted: once more when they were
// not as many as counted.
bool writeOwnCardList(const QString& path, int expected, QString* error)
{
    // The cells go to the file as they come, through one small buffer: a list runs to
    // megabytes, and fresh memory for all of it costs more than writing it.
    constexpr qsizetype chunk = 64 * 1024;
    for (;;) {
        ListFile file(path);
        if (!file.open(expected, error))
            return false;
        ListCells cells(2 * chunk);
        int rows = 0;
        forEachOwnCard([&](const RowReader& r) {
            ++rows;
            cells.text(1, rows, OwnUnitCode);
            cells.text(2, rows, OwnUnitName);
            int col = 3;
            for (const MadeColumn c : madeColumns) {
                char room[64];
                QByteArrayView bytes;
                if (madeBytes(r, c, room, &bytes))
                    cells.utf8(col, rows, bytes);
                else
                    cells.text(col, rows, madeText(r, c));
                ++col;
            }
            if (cells.bytes.size() >= chunk) {
                file.write(cells.bytes);
                cells.bytes.resize(0);
            }
        });
        if (rows != expected) {
            expected = rows;
            continue;
        }
        file.write(cells.bytes);
        if (!file.commit(error))
            return false;
        const QFileInfo info(path);
        ownListWritten() = {path, info.size(), info.lastModified(), file.headSize, cells.lastRow, rows};
        return true;
    }
}

}  // namespace

bool BuildOwnCardList(QString* error)
{
    ownListWritten() = {};
    try {
        return writeOwnCardList(UnitCardListPath(OwnUnitCode),
                                DataConn->Scalar(QStringLiteral("select count(*) from fix_card")).toInt(), error);
    } catch (const DbError& e) {
        // An amount the list cannot give as the books read it: the list as it was stays.
        if (e.number() != 6)
            throw;
        if (error)
            *error = e.description();
        return false;
    }
}

QStringList CardClassNames(const std::vector<CardListRow>& rows)
{
    QStringList names;
    QSet<QString> seen;
    for (const CardListRow& row : rows)
        if (!seen.contains(row[CardClass])) {
            seen.insert(row[CardClass]);
            names << row[CardClass];
        }
    return names;
}

CardTotals SumCardRows(const std::vector<const CardListRow*>& rows)
{
    CardTotals t;
    for (const CardListRow* row : rows) {
        ++t.cards;
        t.value0 += CardAmount((*row)[CardValue0]);
        t.value += CardAmount((*row)[CardValue]);
        t.depr += CardAmount((*row)[CardDepr]);
    }
    return t;
}

QString CardListSumFault(const std::vector<CardListRow>& rows)
{
    constexpr int summed[] = {CardValue0, CardValue, CardDepr};
    // Each column's amounts of either sign apart: every sum of some of its cards, in any order,
    // lies between the two.
    Money up[std::size(summed)], down[std::size(summed)];
    for (const CardListRow& row : rows)
        for (size_t i = 0; i < std::size(summed); ++i) {
            const int col = summed[i];
            const auto where = [&] {
                const QString unit = row[CardUnitCode].trimmed(), name = row[CardUnitName].trimmed();
                return QStringLiteral("单位%1的卡片%2的%3")
                    .arg(PlainParticular(name.isEmpty() || name == unit ? unit : unit + u' ' + name),
                         PlainParticular(row[CardNo].trimmed()), CardListHeadings()[col]);
            };
            const ParsedMoney amount = Money::fromText(row[col]);
            if (amount.tooLarge())
                return where() + QStringLiteral("“") + PlainParticular(row[col])
                       + QStringLiteral("”超出了能汇总的金额，这个卡片清单不能显示。");
            const Money m = amount.value_or(Money());
            try {
                (m < Money() ? down[i] : up[i]) += m;
            } catch (const DbError&) {   // each amount fits, their total does not
                return where() + QStringLiteral("处，合计超出了能汇总的金额，这个卡片清单不能显示。");
            }
        }
    return {};
}

Money CardAmount(const QString& text, bool strict)
{
    const ParsedMoney m = Money::fromText(text);
    if (m.tooLarge() && strict)
        throw DbError(6, QStringLiteral("溢出。"));
    return m.value_or(Money());
}

QString CardCountText(int cards) { return QStringLiteral("共有") + QString::number(cards) + QStringLiteral("张卡片"); }

QString CollectUnitCards()
{
    const QString pictures = CardFolder() + OwnUnitCode + u'/';
    if (!QDir().mkpath(pictures))
        return FolderFaultText(pictures);
    ListCells all(0);
    int rows = 0;
    const WrittenList& written = ownListWritten();
    bool onlyOwn = false;   // the collected list is the own list's file as it stands
    bool ownUnread = false;   // the own list's cells, first in the collected list, still in its file
    const auto readOwn = [&] {
        if (!std::exchange(ownUnread, false))
            return true;
        std::optional<QByteArray> cells = written.current(written.path) ? written.cells() : std::nullopt;
        if (!cells)
            return false;
        all.bytes = *std::move(cells);
        all.any = !all.bytes.isEmpty();
        return true;
    };
    for (const QStringList& unit : DataConn->ColumnTexts(
             QStringLiteral("select UnitCode from UpUnit where UnitCode like ? || '%' order by UnitCode"), {0}, {OwnUnitCode})) {
        const QString list = UnitCardListPath(unit[0]);
        // The own list comes first and, as just built, is already in the collected layout.
        if (rows == 0 && written.current(list) && written.rows <= MaxCardListRows) {
            ownUnread = true;
            rows = all.lastRow = written.rows;
            onlyOwn = written.fileRows == rows;
        } else if (auto read = ReadCardList(list)) {
            if (!read->empty() && !readOwn())
                return QStringLiteral("不能读取文件：") + written.path;
            all.rows(rows + 1, *read);
            rows += int(read->size());
            onlyOwn = onlyOwn && read->empty();
        }
        const QDir folder(CopyFolder() + unit[0]);
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files))
            if (!placeCopy(f, pictures + f.fileName()))
                return QStringLiteral("不能复制图片：") + f.filePath();
    }
    const QString collected = CollectedCardListPath(OwnUnitCode);
    if (onlyOwn && written.current(written.path) && placeCopy(QFileInfo(written.path), collected))
        return {};
    if (!readOwn())
        return QStringLiteral("不能读取文件：") + written.path;
    QString error;
    return writeListFile(collected, rows, all.bytes, &error) ? QString() : error;
}

const PackageKind& CardPackageKind()
{
    // Card lists of up to the cells a workbook holds, and the cards' pictures.
    static const PackageKind kind{CardKindName, QStringLiteral(".card"), QStringLiteral("卡片文件(*.card)|*.card"),
                                  QStringLiteral("上报卡片"), QStringLiteral("接收卡片"),
                                  {.entryBytes = qint64(1) << 30,
                                   .named = {{CardInfoFile, InfoFileBytes}, {CardUnitListFile, UnitListBytes}},
                                   .totalBytes = qint64(16) << 30,
                                   .entries = 1000000,
                                   .maxRatio = 200}};
    return kind;
}

QString CardDefaultName() { return OwnUnitCode + StripStarMark(OwnUnitName) + CardPackageKind().extension; }

bool WriteCardInfo(const QString& folder, const QDate& today)
{
    const QStringList info{QStringLiteral("[报表信息]"), QStringLiteral("报表类型=") + CardKindName,
                           QStringLiteral("单位编码=") + OwnUnitCode, QStringLiteral("单位名称=") + CopyName,
                           QStringLiteral("报送日期=") + today.toString(QStringLiteral("yyyy-MM-dd"))};
    QStringList units;
    bool complete = true;
    DataConn->ForEachRow(QStringLiteral("select UnitCode, UnitName, UnitLevel from UpUnit"), {}, [&](const RowReader& r) {
        QStringList values;
        for (int i = 0; i < 3; ++i) {
            complete = complete && !r.text(i).isNull();
            values << r.text(i);
        }
        units << values.join(u',');
    });
    return complete && WriteAnsiLines(folder + CardInfoFile, info) && WriteAnsiLines(folder + CardUnitListFile, units);
}

std::vector<UpUnitRow> ParseUpUnitLines(const QStringList& lines)
{
    std::vector<UpUnitRow> rows;
    for (const QString& line : lines) {
        const QStringList values = line.split(u',');
        bool levelOk = false;
        const int level = values.size() >= 3 ? values[2].trimmed().toInt(&levelOk) : 0;
        if (values.size() < 3 || !AllDigits(values[0]) || !levelOk || level < 0 || level > 3)
            continue;
        rows.push_back({values[0], values[1], level});
    }
    return rows;
}

int MergeUpUnits(const std::vector<UpUnitRow>& rows)
{
    int added = 0;
    InDataTransaction([&] {
        PreparedStatement insert =
            DataConn->Prepare(QStringLiteral("insert or ignore into UpUnit (UnitCode, UnitName, UnitLevel) values (?, ?, ?)"));
        for (const UpUnitRow& row : rows)
            added += insert.execute({row.code, row.name, row.level});
    });
    return added;
}

namespace {

// A card package's files: "<unit>.cll" lists and "<unit>/" picture folders.
QString cardFileUnit(const QString& path)
{
    const qsizetype slash = path.indexOf(u'/');
    if (slash >= 0)
        return path.left(slash);
    return path.endsWith(QStringLiteral(".cll"), Qt::CaseInsensitive) ? path.chopped(4) : QString();
}

// A receive's files staged under the account set's folder, named from there; beside them the
// package's unit list and, written last once all is staged, the sender's code.
StagedFiles cardStaging() { return StagedFiles(CopyFolder() + QStringLiteral(".card-receive/"), CopyFolder()); }
const QString SenderFile = QStringLiteral("sender.txt");

// Whether UpUnit has every unit of the list: the receive that brought it committed.
bool upUnitsMerged(const std::vector<UpUnitRow>& rows)
{
    QSet<QString> known;
    for (const QStringList& row : DataConn->ColumnTexts(QStringLiteral("select UnitCode from UpUnit"), {0}))
        known.insert(row[0]);
    return std::all_of(rows.begin(), rows.end(), [&](const UpUnitRow& row) { return known.contains(row.code); });
}

struct NotPlaced {
    QString name;
};

}  // namespace

bool FinishCardReceive()
{
    const StagedFiles staged = cardStaging();
    return staged.finish([&] {
        return !ReadAnsiLines(staged.path() + SenderFile).isEmpty()
               && upUnitsMerged(ParseUpUnitLines(ReadAnsiLines(staged.path() + CardUnitListFile)));
    });
}

QString UnfinishedCardReceiveText()
{
    const StagedFiles staged = cardStaging();
    return UnfinishedReceiveText(QStringLiteral("卡片"), staged.path(), staged.folder());
}

QString ReceiveCardPackage(const QString& unpacked)
{
    const QString work = unpacked.endsWith(u'/') ? unpacked : unpacked + u'/';
    const QString info = work + CardInfoFile;
    const QString sender = ReadKey(info, QStringLiteral("单位编码"));
    if (!QFileInfo(info).isFile() || ReadKey(info, QStringLiteral("报表类型")) != CardKindName)
        return QStringLiteral("要接收的文件不是卡片文件。");
    if (!AllDigits(sender))
        return QStringLiteral("卡片文件的单位编码“") + PlainParticular(sender) + QStringLiteral("”不对，不能接收。");
    if (sender == OwnUnitCode)
        return QStringLiteral("不能接收本单位的卡片文件。");
    const QString foreign = ForeignFileRefusal(work, sender, {CardInfoFile, CardUnitListFile}, cardFileUnit);
    if (!foreign.isEmpty())
        return foreign;
    // The receiver's own list is left out here as it is below.
    QStringList lists = PackageWorkbooks(work);
    lists.removeIf([](const QString& path) { return QFileInfo(path).fileName() == OwnUnitCode + QStringLiteral(".cll"); });
    const QString notList = NotWorkbookRefusal(lists, QStringLiteral("卡片文件"), QStringLiteral("卡片清单"),
                                               [](const QString& path) { return ReadCardList(path).has_value(); });
    if (!notList.isEmpty())
        return notList;
    if (!QDir().mkpath(CardFolder()))
        return FolderFaultText(CardFolder());
    // The files are staged first and put in place with the units' merge, all or nothing: what
    // they replace is put back on any failure, and an interrupted receive is finished or undone
    // by the next one.
    StagedFiles staged = cardStaging();
    StagingGuard guard(staged);
    if (!staged.begin())
        return FolderFaultText(staged.path());
    // The receiver's own collected list and pictures are its own work.
    const QSet<QString> own{OwnUnitCode + QStringLiteral(".cll"), OwnUnitCode, CardInfoFile, CardUnitListFile};
    for (const QFileInfo& f : QDir(work).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (own.contains(f.fileName()))
            continue;
        const bool listOrPictures = f.fileName() == sender || f.fileName() == sender + QStringLiteral(".cll");
        // A unit under a region keeps its list and pictures in the account set's folder.
        const QString name = (sender.size() > 6 && listOrPictures ? QString() : QStringLiteral("Card/")) + f.fileName();
        if (!staged.stage(f.filePath(), name))
            return QStringLiteral("不能写入：") + CopyFolder() + name;
    }
    if (sender.size() > 6 && !QFileInfo(work + sender).isDir())
        staged.drop(sender);
    const QStringList units = ReadAnsiLines(work + CardUnitListFile);
    if (!WriteAnsiLines(staged.path() + CardUnitListFile, units) || !staged.record()
        || !WriteAnsiLines(staged.path() + SenderFile, {sender}))
        return QStringLiteral("不能写入：") + staged.path();
    try {
        InDataTransaction([&] {
            MergeUpUnits(ParseUpUnitLines(units));
            if (const QString name = staged.place(); !name.isEmpty())
                throw NotPlaced{name};
        });
    } catch (const NotPlaced& e) {
        return QStringLiteral("不能写入：") + CopyFolder() + e.name;
    }
    guard.committed = true;
    return QString();
}

}  // namespace zcgl
