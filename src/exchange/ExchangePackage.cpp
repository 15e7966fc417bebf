#include "exchange/ExchangePackage.h"

#include <cmath>

#include "platform/Money.h"

namespace zcgl {

namespace {

constexpr int kMaxCount = 32767;

QString TableRowFault(const QString& table, int row, const QString& reason)
{
    return QStringLiteral("表%1第%2行：%3").arg(table).arg(row).arg(reason);
}

std::optional<int> Count(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > kMaxCount)
        return std::nullopt;
    return n;
}

QStringList Names(const QString& list)
{
    QStringList out;
    for (const QString& n : list.split(u','))
        out << n.trimmed();
    return out;
}

int IndexOf(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString KeyHash(const QStringList& texts, const std::vector<int>& positions)
{
    QString h;
    for (int p : positions) {
        h += texts[p];
        h += QChar(0x1f);
    }
    return std::move(h).toLower();
}

// The columns of `list` looked up in the table, spelled as the table spells them.
std::optional<QString> Resolve(const QStringList& list, const std::vector<ExchangeColumn>& cols,
                               const QString& table, QStringList& names, std::vector<ExchangeColumn>& found)
{
    for (const QString& n : list) {
        auto it = std::find_if(cols.begin(), cols.end(), [&](const ExchangeColumn& c) {
            return c.name.compare(n, Qt::CaseInsensitive) == 0;
        });
        if (it == cols.end())
            return QStringLiteral("文件里的数据项“%2”在本程序的%1中没有，文件可能是其他版本的程序生成的").arg(table, n);
        if (IndexOf(names, it->name) >= 0)
            return QStringLiteral("文件里的数据项“%2”在%1中出现了两次").arg(table, n);
        names << it->name;
        found.push_back(*it);
    }
    return std::nullopt;
}

// Whether a key of a data section names a row ("rshd" + digits); its number in `number`.
bool RowKey(const QString& key, QStringView prefix, qint64* number)
{
    if (!key.startsWith(prefix) || key.size() == prefix.size())
        return false;
    qint64 n = 0;
    for (qsizetype i = prefix.size(); i < key.size(); ++i) {
        if (key[i] < u'0' || key[i] > u'9')
            return false;
        n = std::min<qint64>(n * 10 + (key[i].unicode() - u'0'), kMaxCount + 1);
    }
    *number = n;
    return true;
}

// The rows a data section gives must be those its count says: "RsHd1" to "RsHd" + n, each
// once. Nullopt when they are; else how many row lines it holds.
std::optional<qint64> RowsAgainstCount(const ExchangeProfile& text, const QString& section, QStringView prefix, int n)
{
    qint64 lines = 0;
    bool wrong = false;
    for (auto it = text.section(section).cbegin(); it != text.section(section).cend(); ++it) {
        qint64 number = 0;
        if (!RowKey(it.key(), prefix, &number))
            continue;
        ++lines;
        wrong = wrong || number < 1 || number > n || it.key().size() != prefix.size() + QString::number(number).size();
    }
    for (const QString& key : text.repeatedKeys(section)) {
        qint64 number = 0;
        if (RowKey(key, prefix, &number)) {
            ++lines;
            wrong = true;
        }
    }
    if (!wrong && lines == n)
        return std::nullopt;
    return lines;
}

QString CountFault(const QString& table, qint64 lines, int count)
{
    return QStringLiteral("表%1有%2行数据，与datacount=%3不符").arg(table).arg(lines).arg(count);
}

struct Reader {
    const ExchangeProfile& text;
    const QStringList& allowed;
    const ExchangeSchema& schema;
    QString fault;

    std::optional<std::vector<ExchangeColumn>> table(const QString& name)
    {
        if (IndexOf(allowed, name) < 0) {
            fault = QStringLiteral("表%1不能由此类资料接收").arg(name);
            return std::nullopt;
        }
        auto cols = schema(name);
        if (!cols)
            fault = QStringLiteral("表%1不存在").arg(name);
        return cols;
    }

    // An empty, blank or "null" text stores Null, in a head row as in a line, whether the row
    // is new or overwrites a stored one.
    static bool IsNullText(const QString& v)
    {
        const QStringView t = QStringView(v).trimmed();
        return t.isEmpty() || t.compare(u"null", Qt::CaseInsensitive) == 0;
    }

    bool convert(const QString& text, const ExchangeColumn& column, const QString& table, int row, QVariant& out)
    {
        if (text.size() > column.maxChars) {
            fault = TableRowFault(table, row, QStringLiteral("列%1的值有%2个字符，超过允许的%3个")
                                                  .arg(column.name).arg(text.size()).arg(column.maxChars));
            return false;
        }
        auto v = ExchangeConvert(text, column.kind);
        // A number read well inside the limit needs no exact reading to tell.
        constexpr double PlainlyInside = 1e12;
        const bool inside = v && v->typeId() == QMetaType::Double && std::abs(v->toDouble()) < PlainlyInside;
        if (column.kind == ExchangeKind::Real && !inside && Money::fromText(text).beyondEntry()) {
            fault = TableRowFault(table, row, AmountTooLargeText(QStringLiteral("列%1的值").arg(column.name)));
            return false;
        }
        if (!v) {
            fault = TableRowFault(table, row, QStringLiteral("列%1的值“%2”不能转换").arg(column.name, text));
            return false;
        }
        out = std::move(*v);
        return true;
    }

    bool rowValues(const QStringList& texts, const std::vector<ExchangeColumn>& cols, const QString& table, int row,
                   QVariantList& out)
    {
        out.resize(texts.size());
        for (int c = 0; c < texts.size(); ++c)
            if (!IsNullText(texts[c]) && !convert(texts[c], cols[c], table, row, out[c]))
                return false;
        return true;
    }

    static QStringList RowTexts(const QHash<QString, QString>& section, const QString& prefix, int i)
    {
        return section.value(prefix + QString::number(i)).split(u',');
    }

    bool heads(ExchangeTable& t, const std::vector<ExchangeColumn>& cols)
    {
        const QString name = QStringLiteral("DatasHd%1").arg(t.index);
        const QHash<QString, QString>& section = text.section(name);
        const auto n = Count(section.value(QStringLiteral("datacount")));
        if (!n) {
            fault = QStringLiteral("表%1的行数有误").arg(t.head);
            return false;
        }
        if (const auto lines = RowsAgainstCount(text, name, u"rshd", *n)) {
            fault = CountFault(t.head, *lines, *n);
            return false;
        }
        const int width = int(t.headColumns.size());
        t.heads.reserve(*n);
        for (int i = 1; i <= *n; ++i) {
            ExchangeHeadRow r;
            r.number = i;
            r.texts = RowTexts(section, QStringLiteral("rshd"), i);
            if (r.texts.size() != width) {
                fault = TableRowFault(t.head, i, QStringLiteral("值的个数与列数不符"));
                return false;
            }
            if (!rowValues(r.texts, cols, t.head, i, r.values))
                return false;
            r.keyValues.reserve(qsizetype(t.keyHeadPos.size()));
            for (int p : t.keyHeadPos)
                r.keyValues << r.values[p];
            if (!t.detail.isEmpty())
                r.keyHash = KeyHash(r.texts, t.keyHeadPos);
            t.heads.push_back(std::move(r));
        }
        return true;
    }

    bool details(ExchangeTable& t, const std::vector<ExchangeColumn>& cols, const std::vector<int>& keyPos)
    {
        const QString name = QStringLiteral("DatasDtl%1").arg(t.index);
        const QHash<QString, QString>& section = text.section(name);
        const QString countText = section.value(QStringLiteral("datacount"));
        const auto n = countText.isEmpty() ? std::optional<int>(0) : Count(countText);
        if (!n) {
            fault = QStringLiteral("表%1的行数有误").arg(t.detail);
            return false;
        }
        if (const auto lines = RowsAgainstCount(text, name, u"rsdtl", *n)) {
            fault = CountFault(t.detail, *lines, *n);
            return false;
        }
        const int width = int(t.detailColumns.size());
        t.details.reserve(*n);
        t.detailsByKey.reserve(*n);
        for (int d = 1; d <= *n; ++d) {
            const QStringList texts = RowTexts(section, QStringLiteral("rsdtl"), d);
            if (texts.size() != width) {
                fault = TableRowFault(t.detail, d, QStringLiteral("值的个数与列数不符"));
                return false;
            }
            ExchangeDetailRow r;
            r.number = d;
            if (!rowValues(texts, cols, t.detail, d, r.values))
                return false;
            t.detailsByKey.insert(KeyHash(texts, keyPos), int(t.details.size()));
            t.details.push_back(std::move(r));
        }
        return true;
    }

    std::optional<ExchangeTable> readTable(int k)
    {
        const QString ref = QStringLiteral("Reference");
        ExchangeTable t;
        t.index = k;
        const QString head = text.value(ref, QStringLiteral("HdTableName%1").arg(k)).trimmed();
        const auto headCols = table(head);
        if (!headCols)
            return std::nullopt;
        t.head = head;
        std::vector<ExchangeColumn> headFound;
        const QString hd = text.value(ref, QStringLiteral("Hdfields%1").arg(k)).trimmed();
        if (hd.isEmpty()) {
            fault = QStringLiteral("文件没有列出%1的数据项，文件不完整").arg(head);
            return std::nullopt;
        }
        if (auto f = Resolve(Names(hd), *headCols, head, t.headColumns, headFound)) {
            fault = *f;
            return std::nullopt;
        }
        const QString keys = text.value(ref, QStringLiteral("RelevaField%1").arg(k)).trimmed();
        if (!keys.isEmpty()) {
            for (const QString& key : Names(keys)) {
                const int p = IndexOf(t.headColumns, key);
                if (p < 0) {
                    fault = QStringLiteral("关键列“%1”不是表%2的列").arg(key, head);
                    return std::nullopt;
                }
                t.keyNames << key;
                t.keyColumns << t.headColumns[p];
                t.keyHeadPos.push_back(p);
            }
        }
        const QString relation = text.value(ref, QStringLiteral("RelevaTable%1").arg(k + 1)).trimmed();
        if (!relation.isEmpty()) {
            for (const QString& column : Names(relation)) {
                const int p = IndexOf(t.headColumns, column);
                if (p < 0) {
                    fault = QStringLiteral("关联列“%1”不是表%2的列").arg(column, head);
                    return std::nullopt;
                }
                t.relationColumns << t.headColumns[p];
                t.relationHeadPos.push_back(p);
            }
        }
        const QString dtlFields = text.value(ref, QStringLiteral("Dtlfields%1").arg(k)).trimmed();
        if (!dtlFields.isEmpty()) {
            const QString detail = text.value(ref, QStringLiteral("DtlTableName%1").arg(k)).trimmed();
            const auto dtlCols = table(detail);
            if (!dtlCols)
                return std::nullopt;
            t.detail = detail;
            std::vector<ExchangeColumn> dtlFound;
            if (auto f = Resolve(Names(dtlFields), *dtlCols, detail, t.detailColumns, dtlFound)) {
                fault = *f;
                return std::nullopt;
            }
            std::vector<int> keyPos;
            for (const QString& key : t.keyColumns) {
                const int p = IndexOf(t.detailColumns, key);
                if (p < 0) {
                    fault = QStringLiteral("关键列“%1”不是表%2的列").arg(key, detail);
                    return std::nullopt;
                }
                keyPos.push_back(p);
            }
            if (!heads(t, headFound) || !details(t, dtlFound, keyPos))
                return std::nullopt;
            return t;
        }
        if (!heads(t, headFound))
            return std::nullopt;
        return t;
    }
};

}  // namespace

QStringList ExchangeTablesOf(const QString& kind)
{
    const QString k = kind.trimmed();
    if (k == u"报废报损报批单")
        return {QStringLiteral("BBpBfBs"), QStringLiteral("BBpBfBsInfo")};
    if (k == u"调拨变卖报批单")
        return {QStringLiteral("BBpDbBm"), QStringLiteral("BBpDbBmInfo")};
    if (k == u"盘盈盘亏报批单")
        return {QStringLiteral("BBpPyPk"), QStringLiteral("BBpPyPkInfo")};
    if (k == u"统计分析表")
        return {QStringLiteral("TjZcQk"), QStringLiteral("TjZcFlQk"), QStringLiteral("TjFsDw")};
    return {};
}

int ExchangePackage::headRowCount() const
{
    int n = 0;
    for (const auto& t : tables)
        n += int(t.heads.size());
    return n;
}

ExchangePackage ReadExchangePackage(const ExchangeProfile& text, const QStringList& allowedTables,
                                    const ExchangeSchema& schema)
{
    ExchangePackage p;
    p.kind = text.value(QStringLiteral("Version"), QStringLiteral("CyName")).trimmed();
    p.senderName = text.value(QStringLiteral("Version"), QStringLiteral("UnitCode"));
    p.units = text.value(QStringLiteral("FileHead"), QStringLiteral("GetUnit"));
    const auto tableCount = Count(text.value(QStringLiteral("Reference"), QStringLiteral("tablenumer")));
    if (!tableCount) {
        p.fault = QStringLiteral("表的个数有误");
        return p;
    }
    Reader reader{text, allowedTables, schema, {}};
    int rows = 0;
    const auto refuse = [&p](const QString& fault) {
        p.fault = fault;
        p.tables.clear();
        return p;
    };
    for (int k = 0; k < *tableCount; ++k) {
        const bool blank = text.value(QStringLiteral("Reference"), QStringLiteral("HdTableName%1").arg(k)).trimmed().isEmpty();
        // The rows a related table's relation finds here go with it: the table and those columns must exist.
        const ExchangeTable* previous = p.tables.empty() || p.tables.back().index != k - 1 ? nullptr : &p.tables.back();
        if (previous && !previous->relationColumns.isEmpty() && blank)
            return refuse(QStringLiteral("表%1的关联表不存在").arg(previous->head));
        if (blank)
            continue;
        auto t = reader.readTable(k);
        if (!t)
            return refuse(reader.fault);
        if (previous && !previous->relationColumns.isEmpty()) {
            std::vector<ExchangeColumn> found;
            if (auto f = Resolve(previous->relationColumns, *schema(t->head), t->head, t->relatedBy, found))
                return refuse(QStringLiteral("关联列不全：") + *f);
        }
        rows += int(t->heads.size());
        if (rows > kMaxCount)
            return refuse(QStringLiteral("接收的资料超过%1笔").arg(kMaxCount));
        p.tables.push_back(std::move(*t));
    }
    return p;
}

}  // namespace zcgl
