#include "unitreports/CardPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <filesystem>

#include "common/AssetSettings.h"
#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "platform/CellFormula.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"

namespace zcgl {

namespace {

double amountOf(const QString& text)
{
    QString plain = text;
    return plain.remove(u',').trimmed().toDouble();
}

// Moves a file or folder over whatever stands at the target.
bool moveOver(const QString& from, const QString& to)
{
    const QFileInfo target(to);
    if (target.isDir() && !target.isSymLink())
        QDir(to).removeRecursively();
    else if (target.exists() || target.isSymLink())
        QFile::remove(to);
    return QDir().rename(from, to);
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
    return QString::number(months / 12) + QStringLiteral("年") + QString::number(months % 12) + QStringLiteral("月");
}

void EnsureOwnUpUnit()
{
    DataExecute(QStringLiteral("insert into UpUnit (UnitCode, UnitName, UnitLevel) select ?, ?, ? "
                               "where not exists (select 1 from UpUnit where UnitCode=?)"),
                {OwnUnitCode, OwnUnitName, RegionLevel(OwnUnitCode), OwnUnitCode});
}

std::vector<CardListRow> OwnCardRows()
{
    std::vector<CardListRow> rows;
    const auto day = [](const QString& text) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? DateText(d) : QString();
    };
    // Cards without a department or class row are listed too, with those names empty.
    DataConn->ForEachRow(
        QStringLiteral("select c.card, c.e_name, k.name, c.add_date, c.Value0, d.dept_name, c.used_type, c.E_Type, "
                       "c.e_place, c.value, c.add_type, c.dec_date, c.dec_type, c.dec_method, c.year_total, "
                       "c.sal_ratio, c.dec0, c.dec from fix_card c left join dept_info d on c.Dept_Id=d.dept_id "
                       "left join fix_code k on c.code=k.code"),
        {}, [&](const RowReader& r) {
            const QString depr = r.text(16).isNull() || r.text(17).isNull()
                                     ? QString()
                                     : NumText(FormatNonZero(r.real(16) + r.real(17), MoneyFormat));
            rows.push_back({OwnUnitCode, OwnUnitName, r.text(0), r.text(1), r.text(2), day(r.text(3)),
                            ValueText(r.real(4)), r.text(5), r.text(6), r.text(7), r.text(8), ValueText(r.real(9)),
                            r.text(10), day(r.text(11)), r.text(12), r.text(13), LifeText(qint64(r.real(14))),
                            NumText(r.real(15)), depr});
        });
    return rows;
}

namespace {

void appendJsonText(QByteArray& out, const QString& text)
{
    out += '"';
    const QByteArray bytes = text.toUtf8();
    if (!bytes.contains('"') && !bytes.contains('\\') && std::none_of(bytes.begin(), bytes.end(), [](char b) {
            return static_cast<unsigned char>(b) < 0x20;
        })) {
        out += bytes;
        out += '"';
        return;
    }
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += b;
        } else if (u < 0x20) {
            out += QByteArray("\\u00") + QByteArray::number(int(u), 16).rightJustified(2, '0');
        } else {
            out += b;
        }
    }
    out += '"';
}

// One cell line as WriteCardList writes it: {"at": "B7", "text": "..."} with an optional
// comma; false for anything else, which the full reader then takes.
bool readCellLine(QByteArrayView line, int* col, int* row, QString* text)
{
    static const QByteArrayView head = "{\"at\": \"", middle = "\", \"text\": \"";
    line = line.trimmed();
    if (line.endsWith(','))
        line.chop(1);
    if (!line.startsWith(head) || !line.endsWith("\"}"))
        return false;
    line = line.sliced(head.size(), line.size() - head.size() - 2);
    const qsizetype cut = line.indexOf(middle);
    if (cut < 0 || !ParseCellRef(QString::fromLatin1(line.first(cut)), col, row))
        return false;
    const QByteArrayView body = line.sliced(cut + middle.size());
    QByteArray plain;
    plain.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char b = body[i];
        if (b == '"')
            return false;
        if (b != '\\') {
            plain += b;
            continue;
        }
        if (++i >= body.size())
            return false;
        switch (body[i]) {
        case '"': case '\\': case '/': plain += body[i]; break;
        case 'n': plain += '\n'; break;
        case 't': plain += '\t'; break;
        case 'r': plain += '\r'; break;
        case 'u': {
            bool ok = false;
            const int code = i + 4 < body.size() ? body.sliced(i + 1, 4).toInt(&ok, 16) : 0;
            if (!ok || code >= 0x80)
                return false;
            plain += char(code);
            i += 4;
            break;
        }
        default: return false;
        }
    }
    *text = QString::fromUtf8(plain);
    return true;
}

}  // namespace

// Lists run to tens of thousands of cells: written and read here in the workbook file format
// directly, one text cell a line, without building a workbook in memory.
bool WriteCardList(const QString& path, const std::vector<CardListRow>& rows, QString* error)
{
    QByteArray out;
    out.reserve(int(rows.size()) * CardListCols * 24 + 256);
    out += "{\"format\": \"zcgl-cll\", \"version\": 1, \"currentSheet\": 0,\n \"sheets\": [{\"label\": \"Sheet1\", \"cols\": ";
    out += QByteArray::number(CardListCols) + ", \"rows\": " + QByteArray::number(qMax<qsizetype>(1, rows.size()));
    out += ",\n  \"cells\": [";
    bool first = true;
    for (int i = 0; i < int(rows.size()); ++i)
        for (int j = 0; j < CardListCols && j < rows[i].size(); ++j) {
            if (rows[i][j].isEmpty())
                continue;
            out += first ? "\n    {\"at\": \"" : ",\n    {\"at\": \"";
            first = false;
            out += char('A' + j);   // the list's 19 columns are A to S
            out += QByteArray::number(i + 1) + "\", \"text\": ";
            appendJsonText(out, rows[i][j]);
            out += '}';
        }
    out += "\n  ]}]}\n";
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).path()))
        return fail(QStringLiteral("不能建立文件夹：") + QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return fail(QStringLiteral("不能写入文件：") + path);
    return true;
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
    // Fast road: the layout this program writes, a header line pair and one cell a line.
    const qsizetype rowsAt = data.indexOf("\"rows\": ");
    const qsizetype cellsAt = data.indexOf("\"cells\": [\n");
    if (data.startsWith("{\"format\": \"zcgl-cll\"") && rowsAt > 0 && cellsAt > rowsAt &&
        data.count("\"sheets\"") == 1 && data.count("\"label\"") == 1) {
        const QByteArrayView count = QByteArrayView(data).sliced(rowsAt + 8);
        last = std::clamp(count.first(std::max<qsizetype>(0, count.indexOf(','))).trimmed().toInt(), 0,
                          4000000 / (CardListCols + 1));
        rows.assign(last, CardListRow(CardListCols, QString()));
        bool whole = true;
        QByteArrayView cells = QByteArrayView(data).sliced(cellsAt + 11);
        while (!cells.isEmpty()) {
            const qsizetype end = cells.indexOf('\n');
            const QByteArrayView line = end < 0 ? cells : cells.first(end);
            cells = end < 0 ? QByteArrayView() : cells.sliced(end + 1);
            if (line.trimmed().startsWith("]}]}"))
                break;
            int col = 0, row = 0;
            QString text;
            if (!readCellLine(line, &col, &row, &text)) {
                whole = false;
                break;
            }
            place(col, row, text);
        }
        if (whole)
            return trimmed();
    }
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parsed);
    const QJsonObject sheet = doc.object().value(QStringLiteral("sheets")).toArray().at(0).toObject();
    if (parsed.error != QJsonParseError::NoError || doc.object().value(QStringLiteral("format")).toString() != u"zcgl-cll" ||
        sheet.isEmpty())
        return std::nullopt;
    last = std::clamp(sheet.value(QStringLiteral("rows")).toInt(), 0, 4000000 / (CardListCols + 1));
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

bool BuildOwnCardList(QString* error) { return WriteCardList(UnitCardListPath(OwnUnitCode), OwnCardRows(), error); }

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
        t.value0 += amountOf((*row)[CardValue0]);
        t.value += amountOf((*row)[CardValue]);
        t.depr += amountOf((*row)[CardDepr]);
    }
    return t;
}

QString CardCountText(int cards) { return QStringLiteral("共有") + QString::number(cards) + QStringLiteral("张卡片"); }

QString CollectUnitCards()
{
    const QString pictures = CardFolder() + OwnUnitCode + u'/';
    if (!QDir().mkpath(pictures))
        return QStringLiteral("不能建立文件夹：") + pictures;
    std::vector<CardListRow> all;
    for (const QStringList& unit : DataConn->ColumnTexts(
             QStringLiteral("select UnitCode from UpUnit where UnitCode like ? || '%' order by UnitCode"), {0}, {OwnUnitCode})) {
        if (auto rows = ReadCardList(UnitCardListPath(unit[0])))
            all.insert(all.end(), std::make_move_iterator(rows->begin()), std::make_move_iterator(rows->end()));
        const QDir folder(CopyFolder() + unit[0]);
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files)) {
            std::error_code failed;
            std::filesystem::copy_file(f.filePath().toStdString(), (pictures + f.fileName()).toStdString(),
                                       std::filesystem::copy_options::overwrite_existing, failed);
            if (failed)
                return QStringLiteral("不能复制图片：") + f.filePath();
        }
    }
    QString error;
    return WriteCardList(CollectedCardListPath(OwnUnitCode), all, &error) ? QString() : error;
}

const PackageKind& CardPackageKind()
{
    static const PackageKind kind{CardKindName, QStringLiteral(".card"), QStringLiteral("卡片文件(*.card)|*.card"),
                                  QStringLiteral("上报卡片"), QStringLiteral("接收卡片")};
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

QString ReceiveCardPackage(const QString& unpacked)
{
    const QString work = unpacked.endsWith(u'/') ? unpacked : unpacked + u'/';
    const QString info = work + CardInfoFile;
    const QString sender = ReadKey(info, QStringLiteral("单位编码"));
    if (!QFileInfo(info).isFile() || ReadKey(info, QStringLiteral("报表类型")) != CardKindName)
        return QStringLiteral("要接收的文件不是卡片文件。");
    if (!AllDigits(sender))
        return QStringLiteral("卡片文件的单位编码“") + sender + QStringLiteral("”不对，不能接收。");
    if (sender == OwnUnitCode)
        return QStringLiteral("不能接收本单位的卡片文件。");
    const std::vector<UpUnitRow> units = ParseUpUnitLines(ReadAnsiLines(work + CardUnitListFile));
    QFile::remove(info);
    QFile::remove(work + CardUnitListFile);
    if (!QDir().mkpath(CardFolder()))
        return QStringLiteral("不能建立文件夹：") + CardFolder();
    const bool withPictures = QFileInfo(work + sender).isDir();
    // The receiver's own collected list and pictures are its own work.
    const QSet<QString> own{OwnUnitCode + QStringLiteral(".cll"), OwnUnitCode};
    for (const QFileInfo& f : QDir(work).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (own.contains(f.fileName()))
            continue;
        const bool listOrPictures = f.fileName() == sender || f.fileName() == sender + QStringLiteral(".cll");
        // A unit under a region keeps its list and pictures in the account set's folder.
        const QString to = (sender.size() > 6 && listOrPictures ? CopyFolder() : CardFolder()) + f.fileName();
        if (!moveOver(f.filePath(), to))
            return QStringLiteral("不能写入：") + to;
    }
    if (sender.size() > 6 && !withPictures && QFileInfo(CopyFolder() + sender).isDir())
        QDir(CopyFolder() + sender).removeRecursively();
    MergeUpUnits(units);
    return QString();
}

}  // namespace zcgl
