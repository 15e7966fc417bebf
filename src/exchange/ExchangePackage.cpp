#include "exchange/ExchangePackage.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/FaultTexts.h"
#include "platform/KeyFold.h"
#include "platform/Money.h"

namespace zcgl {

namespace {

constexpr int kMaxCount = 32767;

QString TableRowFault(const QString& table, int row, const QString& reason)
{
    return QStringLiteral("表%1第%2行：%3").arg(PlainParticular(table)).arg(row).arg(reason);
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
        if (SameKey(names[i], name))
            return i;
    return -1;
}

// The values at `at` in one text, in `h` (whose room is kept), that two lists of values share
// exactly when the data file finds them equal: each letter of a text as itself, ASCII letters
// without case where `nocase` says, a number as its value, Null as Null. False when a value is
// Null and `nullIsDistinct` (a unique index lets Null repeat).
bool KeyText(QString& h, std::span<const ExchangeValue> row, const std::vector<int>& at, const std::vector<bool>& nocase,
             bool nullIsDistinct = false)
{
    h.truncate(0);
    const auto number = [&h](QChar kind, quint64 bits) {
        h += kind;
        for (int i = 0; i < 4; ++i, bits >>= 16)
            h += QChar(char16_t(bits));
    };
    for (size_t i = 0; i < at.size(); ++i) {
        const ExchangeValue& v = row[at[i]];
        switch (v.type()) {
        case ExchangeValue::Type::Null:
            if (nullIsDistinct)
                return false;
            h += u'N';
            break;
        case ExchangeValue::Type::Integer:
        case ExchangeValue::Type::Boolean:
            number(u'I', quint64(v.integer()));
            break;
        case ExchangeValue::Type::Real: {
            // A whole number compares equal to the integer.
            const double d = v.real();
            if (d == std::trunc(d) && std::abs(d) < 9.2e18)
                number(u'I', quint64(qint64(d)));
            else
                number(u'R', std::bit_cast<quint64>(d));
            break;
        }
        case ExchangeValue::Type::Text: {
            const QStringView t = v.text();
            number(u'T', quint64(t.size()));
            h += t;
            if (nocase[i])
                FoldKeyInPlace(h.data() + (h.size() - t.size()), t.size());
            break;
        }
        }
    }
    return true;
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
                               const QString& table, QStringList& names, std::vector<ExchangeColumn>& found,
                               std::vector<int>* at = nullptr)
{
    for (const QString& n : list) {
        auto it = std::find_if(cols.begin(), cols.end(), [&](const ExchangeColumn& c) {
            return SameKey(c.name, n);
        });
        if (it == cols.end())
            return QStringLiteral("文件里的数据项“%2”在本程序的%1中没有，文件可能是其他版本的程序生成的").arg(PlainParticular(table), PlainParticular(n));
        if (IndexOf(names, it->name) >= 0)
            return QStringLiteral("文件里的数据项“%2”在%1中出现了两次").arg(PlainParticular(table), PlainParticular(n));
        names << it->name;
        found.push_back(*it);
        if (at)
            at->push_back(int(it - cols.begin()));
    }
    return std::nullopt;
}

// The row number a row line's name gives after its prefix: digits without a leading zero, 1 to
// the most rows a section holds, kMaxCount + 1 for any number past that; 0 for any other name.
qint64 RowNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.front() == u'0')
        return 0;
    qint64 n = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        n = std::min<qint64>(n * 10 + (c.unicode() - u'0'), kMaxCount + 1);
    }
    return n;
}

// Full-width forms of ASCII characters (Ｒ, １), as a Chinese input method types them.
bool HasFullWidth(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E; });
}

QString HalfWidth(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out)
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
    return out;
}

// The row lines of a data section by their numbers (none at 0), when they are those its
// count says: prefix + "1" to prefix + n, each once. Else nullopt, and `fault` names the first
// line whose name starts with the prefix and is not one of them, or says how many there are.
std::optional<std::vector<QStringView>> RowLines(const std::vector<ExchangeProfile::Line>& section, QStringView prefix,
                                                 int n, const QString& table, const QString& text, QString& fault)
{
    std::vector<QStringView> rows(size_t(n) + 1);
    std::vector<const ExchangeProfile::Line*> given(size_t(n) + 1);
    // The file's line of a row line, from 1: its value views the text, keys may not.
    const auto lineOf = [&text](const ExchangeProfile::Line& line) {
        return 1 + std::count(text.constData(), line.value.data(), u'\n');
    };
    qint64 lines = 0;
    for (const ExchangeProfile::Line& line : section) {
        // A row line typed in full-width letters or digits is named, not passed over.
        const bool fullWidth = HasFullWidth(line.key);
        if (!KeyStartsWith(fullWidth ? HalfWidth(line.key) : line.key, prefix))
            continue;
        ++lines;
        const auto refuse = [&](const QString& why) {
            // Keys come folded to lower case: the prefix is named as it is spelled.
            const QString name = KeyStartsWith(line.key, prefix)
                                     ? QStringLiteral("%1%2").arg(prefix, line.key.sliced(prefix.size()))
                                     : line.key.toString();
            fault = QStringLiteral("表%1：文件第%2行的行名“%3”%4").arg(PlainParticular(table)).arg(lineOf(line)).arg(PlainParticular(name), why);
            return std::nullopt;
        };
        if (fullWidth)
            return refuse(QStringLiteral("含全角字符，不是%1加行号").arg(prefix));
        const qint64 number = RowNumber(line.key.sliced(prefix.size()));
        if (number == 0)
            return refuse(QStringLiteral("不是%1加行号").arg(prefix));
        if (number > kMaxCount)
            return refuse(QStringLiteral("超出行号上限%1").arg(kMaxCount));
        if (number > n)
            return refuse(QStringLiteral("超出datacount=%1").arg(n));
        if (given[number])
            return refuse(QStringLiteral("与文件第%1行的相同").arg(lineOf(*given[number])));
        given[number] = &line;
        rows[number] = line.value;
    }
    if (lines != n) {
        fault = QStringLiteral("表%1有%2行数据，与datacount=%3不符").arg(PlainParticular(table)).arg(lines).arg(n);
        return std::nullopt;
    }
    return rows;
}

// Where a text holds bytes not valid in its encoding: the table, row and column when they lie
// in a row line, else the line of the file.
QString BadBytesFault(const ExchangeProfile& text)
{
    const ExchangeProfile::BadBytes& bad = *text.badBytes();
    const QString what = QStringLiteral("不是有效的%1文字").arg(QLatin1String(text.encoding()));
    static const struct {
        QLatin1String section, row, table, columns;
    } kinds[] = {{QLatin1String("datashd"), QLatin1String("rshd"), QLatin1String("HdTableName"), QLatin1String("Hdfields")},
                 {QLatin1String("datasdtl"), QLatin1String("rsdtl"), QLatin1String("DtlTableName"), QLatin1String("Dtlfields")}};
    for (const auto& kind : kinds) {
        bool isTable = false, isRow = false;
        const int k = bad.section.startsWith(kind.section) ? QStringView(bad.section).sliced(kind.section.size()).toInt(&isTable) : 0;
        const int i = bad.key.startsWith(kind.row) ? QStringView(bad.key).sliced(kind.row.size()).toInt(&isRow) : 0;
        if (!isTable || !isRow)
            continue;
        const QString ref = QStringLiteral("Reference");
        const QString table = text.value(ref, QStringLiteral("%1%2").arg(kind.table).arg(k)).trimmed();
        const QStringList columns = Names(text.value(ref, QStringLiteral("%1%2").arg(kind.columns).arg(k)));
        if (!table.isEmpty() && bad.item >= 0 && bad.item < columns.size())
            return TableRowFault(table, i, QStringLiteral("列%1的值").arg(PlainParticular(columns[bad.item])) + what);
    }
    return QStringLiteral("文件第%1行").arg(bad.line) + what;
}

// Of the unique indexes of a table, by the columns of `at` (each package column's position in
// the table), those over columns the package gives: the rows of one table must differ there.
// One that lies within the key, comparing no more loosely, needs no check of its own.
std::vector<ExchangeKey> UniqueOver(const ExchangeTableSchema& s, const std::vector<int>& at,
                                    const std::vector<int>& key = {}, const std::vector<bool>& keyNocase = {})
{
    std::vector<ExchangeKey> out;
    for (const ExchangeKey& u : s.unique) {
        ExchangeKey k;
        for (size_t i = 0; i < u.columns.size(); ++i) {
            const auto p = std::find(at.begin(), at.end(), u.columns[i]);
            if (p != at.end()) {
                k.columns.push_back(int(p - at.begin()));
                k.nocase.push_back(u.nocase[i]);
            }
        }
        bool byKey = !key.empty();
        for (size_t j = 0; j < key.size() && byKey; ++j) {
            const auto p = std::find(k.columns.begin(), k.columns.end(), key[j]);
            byKey = p != k.columns.end() && !(k.nocase[p - k.columns.begin()] && !keyNocase[j]);
        }
        if (!k.columns.empty() && !byKey)
            out.push_back(std::move(k));
    }
    return out;
}

// Whether the look-up by the key finds the one stored row that a row written by it replaces:
// at most one, as a unique index of the table lies within the key columns and compares them
// no more strictly than the look-up does; and the only one a new row could clash with, as
// every unique index holds every key column and compares it no more loosely (else a row
// the look-up misses would stop the write halfway). A table without a unique index (an
// older data file's) is taken at the package's word.
bool FindsOne(const ExchangeTableSchema& s, const std::vector<int>& at, const std::vector<int>& key,
              const std::vector<ExchangeColumn>& columns)
{
    const auto within = [&](const ExchangeKey& u) {
        for (size_t i = 0; i < u.columns.size(); ++i) {
            const auto p = std::find(at.begin(), at.end(), u.columns[i]);
            if (p == at.end() || std::find(key.begin(), key.end(), int(p - at.begin())) == key.end()
                || (columns[p - at.begin()].nocase && !u.nocase[i]))
                return false;
        }
        return true;
    };
    const auto holdsKey = [&](const ExchangeKey& u) {
        return std::all_of(key.begin(), key.end(), [&](int k) {
            const auto i = std::find(u.columns.begin(), u.columns.end(), at[k]);
            return i != u.columns.end() && !(u.nocase[i - u.columns.begin()] && !columns[k].nocase);
        });
    };
    return s.unique.empty()
           || (std::any_of(s.unique.begin(), s.unique.end(), within) && std::all_of(s.unique.begin(), s.unique.end(), holdsKey));
}

struct Reader {
    const ExchangeProfile& text;
    const QStringList& allowed;
    const ExchangeSchema& schema;
    QStringList& made;
    QString fault;
    QStringList listed;                // the tables read so far
    std::vector<QStringView> fields;   // of the row being read
    std::vector<bool> isKey;           // of the row being read: the columns whose values are trimmed
    QString hash;
    QHash<QStringView, ExchangeValue> dates;   // by their texts as read

    std::optional<ExchangeTableSchema> table(const QString& name)
    {
        if (IndexOf(allowed, name) < 0) {
            fault = QStringLiteral("表%1不能由此类资料接收").arg(PlainParticular(name));
            return std::nullopt;
        }
        if (IndexOf(listed, name) >= 0) {
            fault = QStringLiteral("文件里的表%1出现了两次").arg(PlainParticular(name));
            return std::nullopt;
        }
        auto s = schema(name);
        if (!s)
            fault = QStringLiteral("表%1不存在").arg(PlainParticular(name));
        listed << name;
        return s;
    }

    // The columns of a table a list names, spelled as the table spells them, with their
    // positions in the table: every column that an inserted row needs among them.
    bool columns(const QString& list, const ExchangeTableSchema& s, const QString& table, QStringList& names,
                 std::vector<ExchangeColumn>& found, std::vector<int>& at)
    {
        if (auto f = Resolve(Names(list), s.columns, table, names, found, &at)) {
            fault = *f;
            return false;
        }
        for (const ExchangeColumn& c : s.columns)
            if (c.required && IndexOf(names, c.name) < 0) {
                fault = QStringLiteral("文件没有列出%1的数据项“%2”，文件不完整").arg(table, c.name);
                return false;
            }
        return true;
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
            fault = TableRowFault(table, row, QStringLiteral("列%1的值“%2”不能转换").arg(column.name, PlainParticular(text.toString())));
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
            const QStringView v = isKey[c] ? ExchangeTrimmed(fields[c]) : fields[c];
            if (!IsNullText(v)) {
                if (!convert(v, cols[c], table, row, out))
                    return false;
            } else if (cols[c].notNull) {
                fault = TableRowFault(table, row, QStringLiteral("列%1的值不能为空").arg(cols[c].name));
                return false;
            } else {
                out.emplace_back();
            }
        }
        return true;
    }

    // Whether a row differs from the earlier rows of its table at each unique index.
    bool distinct(std::span<const ExchangeValue> row, const std::vector<ExchangeKey>& unique,
                  std::vector<QHash<QString, int>>& seen, const QStringList& names, const QString& table, int number)
    {
        seen.resize(unique.size());
        for (size_t u = 0; u < unique.size(); ++u) {
            if (!KeyText(hash, row, unique[u].columns, unique[u].nocase, true))
                continue;
            const int earlier = seen[u].value(hash);
            if (earlier == 0) {
                seen[u].insert(hash, number);
                continue;
            }
            QStringList columns;
            for (int c : unique[u].columns)
                columns << names[c];
            fault = TableRowFault(table, number, QStringLiteral("%1的值与第%2行相同").arg(columns.join(u',')).arg(earlier));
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
        return RowLines(s, prefix, *n, table, text.text(), fault);
    }

    bool heads(ExchangeTable& t, const std::vector<ExchangeColumn>& cols, const std::vector<ExchangeKey>& unique)
    {
        const auto rows = this->rows(QStringLiteral("DatasHd%1").arg(t.index), u"RsHd", t.head, true);
        if (!rows)
            return false;
        const int n = int(rows->size()) - 1;
        const size_t width = size_t(t.headColumns.size());
        isKey.assign(width, false);
        for (int p : t.keyHeadPos)
            isKey[p] = true;
        t.heads.reserve(n);
        t.headValues.reserve(width * n);
        QHash<QString, int> keys;
        std::vector<QHash<QString, int>> seen;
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
            const auto values = t.values(r);
            if (!t.keyHeadPos.empty()) {
                KeyText(r.keyHash, values, t.keyHeadPos, t.keyNocase);
                const auto earlier = keys.constFind(r.keyHash);
                if (earlier != keys.cend()) {
                    fault = TableRowFault(t.head, i, QStringLiteral("关键列%1的值与第%2行相同")
                                                         .arg(t.keyColumns.join(u',')).arg(*earlier));
                    return false;
                }
                keys.insert(r.keyHash, i);
            }
            if (!distinct(values, unique, seen, t.headColumns, t.head, i))
                return false;
            if (!t.relationHeadPos.empty())
                KeyText(r.relationHash, values, t.relationHeadPos, t.relationNocase);
            t.heads.push_back(std::move(r));
        }
        return true;
    }

    // The detail rows, each grouped under its head row by the key values.
    bool details(ExchangeTable& t, const std::vector<ExchangeColumn>& cols, const std::vector<int>& keyPos,
                 const std::vector<ExchangeKey>& unique)
    {
        const auto rows = this->rows(QStringLiteral("DatasDtl%1").arg(t.index), u"RsDtl", t.detail, false);
        if (!rows)
            return false;
        const int n = int(rows->size()) - 1;
        const size_t width = size_t(t.detailColumns.size());
        isKey.assign(width, false);
        for (int p : keyPos)
            isKey[p] = true;
        t.detailValues.reserve(width * n);
        QHash<QString, int> groups;
        for (const ExchangeHeadRow& r : t.heads)
            groups.insert(r.keyHash, int(groups.size()));
        std::vector<int> groupOf;
        groupOf.reserve(n);
        std::vector<QHash<QString, int>> seen;
        for (int d = 1; d <= n; ++d) {
            SplitRow((*rows)[d], fields);
            if (fields.size() != width) {
                fault = TableRowFault(t.detail, d, QStringLiteral("值的个数与列数不符"));
                return false;
            }
            if (!rowValues(cols, t.detail, d, t.detailValues))
                return false;
            const auto values = t.detailRow(d - 1);
            if (!distinct(values, unique, seen, t.detailColumns, t.detail, d))
                return false;
            KeyText(hash, values, keyPos, t.keyNocase);
            const auto g = groups.constFind(hash);
            if (g == groups.cend()) {
                fault = TableRowFault(t.detail, d, QStringLiteral("文件里的%1没有关键列%2的值与它相同的行")
                                                       .arg(t.head, t.keyColumns.join(u',')));
                return false;
            }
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
        for (size_t i = 0; i < t.heads.size(); ++i)
            t.heads[i].detailGroup = int(i);
        return true;
    }

    std::optional<ExchangeTable> readTable(int k)
    {
        const QString ref = QStringLiteral("Reference");
        ExchangeTable t;
        t.index = k;
        const QString head = text.value(ref, QStringLiteral("HdTableName%1").arg(k)).trimmed();
        const auto headSchema = table(head);
        if (!headSchema)
            return std::nullopt;
        t.head = head;
        std::vector<ExchangeColumn> headFound;
        std::vector<int> headAt;
        const QString hd = text.value(ref, QStringLiteral("Hdfields%1").arg(k)).trimmed();
        if (hd.isEmpty()) {
            fault = QStringLiteral("文件没有列出%1的数据项，文件不完整").arg(PlainParticular(head));
            return std::nullopt;
        }
        if (!columns(hd, *headSchema, head, t.headColumns, headFound, headAt))
            return std::nullopt;
        const QString keys = text.value(ref, QStringLiteral("RelevaField%1").arg(k)).trimmed();
        const QString dtlFields = text.value(ref, QStringLiteral("Dtlfields%1").arg(k)).trimmed();
        // A received row replaces the stored row of its keys, and the lines of a bill go with
        // its keys: without keys a row could only be added, which a keyed table refuses as
        // soon as the row is stored.
        if (keys.isEmpty() && (!dtlFields.isEmpty() || !headSchema->unique.empty())) {
            fault = QStringLiteral("文件没有列出%1的关键列，文件不完整").arg(PlainParticular(head));
            return std::nullopt;
        }
        if (!keys.isEmpty()) {
            for (const QString& key : Names(keys)) {
                const int p = IndexOf(t.headColumns, key);
                if (p < 0 || std::find(t.keyHeadPos.begin(), t.keyHeadPos.end(), p) != t.keyHeadPos.end()) {
                    fault = p < 0 ? QStringLiteral("关键列“%1”不是表%2的列").arg(PlainParticular(key), PlainParticular(head))
                                  : QStringLiteral("文件里的数据项“%2”在%1中出现了两次").arg(PlainParticular(head), PlainParticular(key));
                    return std::nullopt;
                }
                t.keyNames << key;
                t.keyColumns << t.headColumns[p];
                t.keyHeadPos.push_back(p);
                t.keyNocase.push_back(headFound[p].nocase);
            }
            if (!FindsOne(*headSchema, headAt, t.keyHeadPos, headFound)) {
                fault = QStringLiteral("关键列“%1”不能确定表%2的一行").arg(PlainParticular(keys), PlainParticular(head));
                return std::nullopt;
            }
        }
        const QString relation = text.value(ref, QStringLiteral("RelevaTable%1").arg(k + 1)).trimmed();
        if (!relation.isEmpty()) {
            for (const QString& column : Names(relation)) {
                const int p = IndexOf(t.headColumns, column);
                if (p < 0) {
                    fault = QStringLiteral("关联列“%1”不是表%2的列").arg(PlainParticular(column), PlainParticular(head));
                    return std::nullopt;
                }
                t.relationColumns << t.headColumns[p];
                t.relationHeadPos.push_back(p);
                t.relationNocase.push_back(headFound[p].nocase);
            }
        }
        if (dtlFields.isEmpty()) {
            if (!heads(t, headFound, UniqueOver(*headSchema, headAt, t.keyHeadPos, t.keyNocase)))
                return std::nullopt;
            return t;
        }
        const QString detail = text.value(ref, QStringLiteral("DtlTableName%1").arg(k)).trimmed();
        const auto dtlSchema = table(detail);
        if (!dtlSchema)
            return std::nullopt;
        t.detail = detail;
        std::vector<ExchangeColumn> dtlFound;
        std::vector<int> dtlAt;
        if (!columns(dtlFields, *dtlSchema, detail, t.detailColumns, dtlFound, dtlAt))
            return std::nullopt;
        std::vector<int> keyPos;
        for (size_t j = 0; j < size_t(t.keyColumns.size()); ++j) {
            const int p = IndexOf(t.detailColumns, t.keyColumns[j]);
            if (p < 0) {
                fault = QStringLiteral("关键列“%1”不是表%2的列").arg(PlainParticular(t.keyColumns[j]), PlainParticular(detail));
                return std::nullopt;
            }
            keyPos.push_back(p);
            t.keyNocase[j] = t.keyNocase[j] || dtlFound[p].nocase;
        }
        if (!heads(t, headFound, UniqueOver(*headSchema, headAt, t.keyHeadPos, t.keyNocase))
            || !details(t, dtlFound, keyPos, UniqueOver(*dtlSchema, dtlAt)))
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
    Reader reader{text, allowedTables, schema, p.made, {}, {}, {}, {}, {}, {}};
    int rows = 0;
    const auto refuse = [&p](const QString& fault) {
        p.fault = fault;
        p.tables.clear();
        p.made.clear();
        return p;
    };
    if (text.badBytes())
        return refuse(BadBytesFault(text));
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
            if (auto f = Resolve(previous->relationColumns, schema(t->head)->columns, t->head, t->relatedBy, found))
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
