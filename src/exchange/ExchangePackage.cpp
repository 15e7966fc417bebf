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

// The key values folded to one text, letter case ignored; in `h`, whose room is kept.
void KeyHash(QString& h, const std::vector<QStringView>& texts, const std::vector<int>& positions)
{
    h.truncate(0);
    bool ascii = true;
    for (int p : positions) {
        for (const QChar c : texts[p]) {
            ascii = ascii && c.unicode() < 0x80;
            h += c.unicode() >= u'A' && c.unicode() <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
        }
        h += QChar(0x1f);
    }
    if (!ascii)
        h = std::move(h).toLower();
}

// The relation values folded to one text, each value's letter case ignored.
QString RelationHash(const std::vector<QStringView>& texts, const std::vector<int>& positions)
{
    QString h;
    for (int p : positions)
        h += texts[p].toString().toLower() + QChar(0x1f);
    return h;
}

// The values of a row line, as many as its commas say.
void SplitRow(QStringView line, std::vector<QStringView>& out)
{
    out.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line[i] == u',') {
            out.push_back(line.mid(start, i - start));
            start = i + 1;
        }
    out.push_back(line.mid(start));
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
bool RowKey(QStringView key, QStringView prefix, qint64* number)
{
    if (key.size() <= prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (key[i] != prefix[i])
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

qsizetype Digits(qint64 n)
{
    qsizetype d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

// The row lines of a data section by their numbers (none at 0), when they are those its
// count says: "RsHd1" to "RsHd" + n, each once. Else nullopt, with how many row lines it
// holds in `lines`.
std::optional<std::vector<QStringView>> RowLines(const std::vector<ExchangeProfile::Line>& section, QStringView prefix,
                                                 int n, qint64* lines)
{
    std::vector<QStringView> rows(size_t(n) + 1);
    std::vector<bool> given(size_t(n) + 1);
    *lines = 0;
    bool wrong = false;
    for (const ExchangeProfile::Line& line : section) {
        qint64 number = 0;
        if (!RowKey(line.key, prefix, &number))
            continue;
        ++*lines;
        if (number < 1 || number > n || line.key.size() != prefix.size() + Digits(number) || given[number]) {
            wrong = true;
            continue;
        }
        given[number] = true;
        rows[number] = line.value;
    }
    if (wrong || *lines != n)
        return std::nullopt;
    return rows;
}

QString CountFault(const QString& table, qint64 lines, int count)
{
    return QStringLiteral("表%1有%2行数据，与datacount=%3不符").arg(table).arg(lines).arg(count);
}

struct Reader {
    const ExchangeProfile& text;
    const QStringList& allowed;
    const ExchangeSchema& schema;
    QStringList& made;
    QString fault;
    std::vector<QStringView> fields;   // of the row being read
    QHash<QStringView, ExchangeValue> dates;   // by their texts as read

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
    static bool IsNullText(QStringView v)
    {
        const QStringView t = ExchangeTrimmed(v);
        return t.isEmpty() || (t.size() == 4 && t.compare(u"null", Qt::CaseInsensitive) == 0);
    }

    bool convert(QStringView text, const ExchangeColumn& column, const QString& table, int row,
                 std::vector<ExchangeValue>& out)
    {
        if (text.size() > column.maxChars) {
            fault = TableRowFault(table, row, QStringLiteral("列%1的值有%2个字符，超过允许的%3个")
                                                  .arg(column.name).arg(text.size()).arg(column.maxChars));
            return false;
        }
        std::optional<ExchangeValue> v;
        if (column.kind == ExchangeKind::Date) {
            // Rows mostly share their dates: each is read once.
            const auto known = dates.constFind(text);
            v = known != dates.cend() ? *known : ExchangeConvert(text, column.kind, made);
            if (v && known == dates.cend())
                dates.insert(text, *v);
        } else {
            v = ExchangeConvert(text, column.kind, made);
        }
        // A number read well inside the limit needs no exact reading to tell.
        constexpr double PlainlyInside = 1e12;
        const bool inside = v && v->type() == ExchangeValue::Type::Real && std::abs(v->real()) < PlainlyInside;
        if (column.kind == ExchangeKind::Real && !inside && Money::fromText(text.toString()).beyondEntry()) {
            fault = TableRowFault(table, row, AmountTooLargeText(QStringLiteral("列%1的值").arg(column.name)));
            return false;
        }
        if (!v) {
            fault = TableRowFault(table, row, QStringLiteral("列%1的值“%2”不能转换").arg(column.name, text));
            return false;
        }
        out.push_back(*v);
        return true;
    }

    // The row `fields` hold, converted onto the end of `out`.
    bool rowValues(const std::vector<ExchangeColumn>& cols, const QString& table, int row,
                   std::vector<ExchangeValue>& out)
    {
        for (size_t c = 0; c < fields.size(); ++c) {
            if (IsNullText(fields[c]))
                out.emplace_back();
            else if (!convert(fields[c], cols[c], table, row, out))
                return false;
        }
        return true;
    }

    // The row lines of a data section when its count and rows agree.
    std::optional<std::vector<QStringView>> rows(const QString& section, QStringView prefix, const QString& table,
                                                 bool countNeeded)
    {
        const std::vector<ExchangeProfile::Line>& s = text.lines(section);
        const auto count = std::find_if(s.cbegin(), s.cend(), [](const auto& l) { return l.key == u"datacount"; });
        const QString countText = count == s.cend() ? QString() : count->value.toString();
        const auto n = countText.isEmpty() && !countNeeded ? std::optional<int>(0) : Count(countText);
        if (!n) {
            fault = QStringLiteral("表%1的行数有误").arg(table);
            return std::nullopt;
        }
        qint64 lines = 0;
        auto rows = RowLines(s, prefix, *n, &lines);
        if (!rows)
            fault = CountFault(table, lines, *n);
        return rows;
    }

    bool heads(ExchangeTable& t, const std::vector<ExchangeColumn>& cols)
    {
        const auto rows = this->rows(QStringLiteral("DatasHd%1").arg(t.index), u"rshd", t.head, true);
        if (!rows)
            return false;
        const int n = int(rows->size()) - 1;
        const size_t width = size_t(t.headColumns.size());
        t.heads.reserve(n);
        t.headValues.reserve(width * n);
        for (int i = 1; i <= n; ++i) {
            ExchangeHeadRow r;
            r.number = i;
            r.line = (*rows)[i];
            SplitRow(r.line, fields);
            if (fields.size() != width) {
                fault = TableRowFault(t.head, i, QStringLiteral("值的个数与列数不符"));
                return false;
            }
            if (!rowValues(cols, t.head, i, t.headValues))
                return false;
            if (!t.detail.isEmpty())
                KeyHash(r.keyHash, fields, t.keyHeadPos);
            if (!t.relationHeadPos.empty())
                r.relationHash = RelationHash(fields, t.relationHeadPos);
            t.heads.push_back(std::move(r));
        }
        return true;
    }

    // The detail rows, each grouped under its key values, and each head row's group.
    bool details(ExchangeTable& t, const std::vector<ExchangeColumn>& cols, const std::vector<int>& keyPos)
    {
        const auto rows = this->rows(QStringLiteral("DatasDtl%1").arg(t.index), u"rsdtl", t.detail, false);
        if (!rows)
            return false;
        const int n = int(rows->size()) - 1;
        const size_t width = size_t(t.detailColumns.size());
        t.detailValues.reserve(width * n);
        QHash<QString, int> groups;
        std::vector<int> groupOf;
        groupOf.reserve(n);
        QString hash;
        for (int d = 1; d <= n; ++d) {
            SplitRow((*rows)[d], fields);
            if (fields.size() != width) {
                fault = TableRowFault(t.detail, d, QStringLiteral("值的个数与列数不符"));
                return false;
            }
            if (!rowValues(cols, t.detail, d, t.detailValues))
                return false;
            KeyHash(hash, fields, keyPos);
            auto g = groups.constFind(hash);
            if (g == groups.cend())
                g = groups.insert(hash, int(groups.size()));
            groupOf.push_back(*g);
        }
        t.detailStart.assign(groups.size() + 1, 0);
        for (int g : groupOf)
            ++t.detailStart[g + 1];
        for (size_t g = 1; g < t.detailStart.size(); ++g)
            t.detailStart[g] += t.detailStart[g - 1];
        t.detailOrder.resize(groupOf.size());
        std::vector<int> next(t.detailStart.begin(), t.detailStart.end() - 1);
        for (int d = 0; d < int(groupOf.size()); ++d)
            t.detailOrder[next[groupOf[d]]++] = d;
        for (ExchangeHeadRow& r : t.heads)
            r.detailGroup = groups.value(r.keyHash, -1);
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

std::span<const ExchangeValue> ExchangeTable::values(const ExchangeHeadRow& row) const
{
    const size_t width = size_t(headColumns.size());
    return std::span(headValues).subspan(size_t(row.number - 1) * width, width);
}

std::span<const ExchangeValue> ExchangeTable::detailRow(int d) const
{
    const size_t width = size_t(detailColumns.size());
    return std::span(detailValues).subspan(size_t(d) * width, width);
}

int ExchangeTable::detailCount() const
{
    return int(detailOrder.size());
}

std::span<const int> ExchangeTable::detailsOf(const ExchangeHeadRow& row) const
{
    if (row.detailGroup < 0)
        return {};
    const int from = detailStart[row.detailGroup];
    return std::span(detailOrder).subspan(from, detailStart[row.detailGroup + 1] - from);
}

QStringList ExchangeTable::texts(const ExchangeHeadRow& row) const
{
    return row.line.toString().split(u',');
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
    p.text = text.text();
    Reader reader{text, allowedTables, schema, p.made, {}, {}, {}};
    int rows = 0;
    const auto refuse = [&p](const QString& fault) {
        p.fault = fault;
        p.tables.clear();
        p.made.clear();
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
