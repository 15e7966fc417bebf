/*
 * Builds a small Jet database file page by page in memory and writes it out in one go. Tables,
 * rows and long values are only collected at first; write() then lays out the header, an empty
 * page, one definition page per table, the long values' pages, and each table's data pages
 * followed by its map page. A page's number is its position in that list, so pointers come from
 * the order in which pages are pushed. packRow() and the column entries made in write() must agree
 * on the row layout, as a reader finds each value through both.
 */
#include "MdbMaker.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace zcgl::test {

namespace {

constexpr int PageSize = 4096;
constexpr int DataHead = 14;   // a data page's header, before its row offsets
constexpr int MaxPiece = PageSize - DataHead - 2 - 4;

void put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }
// Appends by way of a raw buffer, as the value's low byte may be zero and must still count as a
// byte.
void append16(QByteArray& b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}
void append32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

quint16 get16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }

QByteArray ucs2(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }

// The header page: version 4, its coded part (a fixed key's RC4 stream) read back as zeros, so
// that the file has no key and no password.
QByteArray headerPage()
{
    QByteArray page(PageSize, '\0');
    page[1] = 1;
    std::memcpy(page.data() + 4, "Standard Jet DB", 15);
    page[0x14] = 1;
    unsigned char state[256];
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    for (int i = 0; i < 256; ++i)
        state[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % 4]) & 0xFF;
        std::swap(state[i], state[j]);
    }
    // Coding is an XOR with this stream, so zeros in coded form are the stream itself, which is
    // stored as it comes.
    for (int n = 0, x = 0, y = 0; n < 128; ++n) {
        x = (x + 1) & 0xFF;
        y = (y + state[x]) & 0xFF;
        std::swap(state[x], state[y]);
        page[0x18 + n] = char(state[(state[x] + state[y]) & 0xFF]);
    }
    return page;
}

// A data page of the table whose definition is on `owner` (0 for the maps, "LVAL" for long
// values), holding `rows` from its end.
QByteArray dataPage(quint32 owner, const std::vector<QByteArray>& rows)
{
    QByteArray page(PageSize, '\0');
    page[0] = 1;
    page[1] = 1;
    put32(page, 4, owner);
    put16(page, 12, quint16(rows.size()));
    int end = PageSize;
    for (size_t i = 0; i < rows.size(); ++i) {
        end -= int(rows[i].size());
        std::memcpy(page.data() + end, rows[i].constData(), size_t(rows[i].size()));
        put16(page, DataHead + 2 * int(i), quint16(end));
    }
    put16(page, 2, quint16(end - DataHead - 2 * int(rows.size())));
    return page;
}

// A data page of the table whose definition is on `owner`, holding `row` from its end and
// listing it `times` times.
QByteArray listingAgain(quint32 owner, const QByteArray& row, int times)
{
    QByteArray page = dataPage(owner, {row});
    const quint16 start = get16(page, DataHead);
    // A row ends where the entry before it starts, so each repeat needs an empty entry at 4096
    // ahead of it to get the same end as the first. Three times gives five entries: start, 4096,
    // start, 4096, start.
    put16(page, 12, quint16(2 * times - 1));
    for (int i = 1; i < times; ++i) {
        put16(page, DataHead + 4 * i - 2, quint16(PageSize));
        put16(page, DataHead + 4 * i, start);
    }
    put16(page, 2, quint16(start - DataHead - 2 * (2 * times - 1)));
    return page;
}

bool fixed(MdbMaker::Type t) { return t != MdbMaker::Text && t != MdbMaker::Memo; }

// A row of the columns that holds none of its values: its fixed values, present, lie past its
// end, where the rows before it on the page are; its variable ones are Null.
QByteArray namingRow(const std::vector<MdbMaker::Column>& columns)
{
    const int n = int(columns.size());
    QByteArray row;
    append16(row, quint16(n));
    // Offsets count from the row's first byte, so 2 is the place right after the column count.
    append16(row, 2);   // the end of the values: there are none
    append16(row, 0);   // no variable value
    QByteArray bits((n + 7) / 8, '\0');
    for (int i = 0; i < n; ++i)
        if (fixed(columns[size_t(i)].type))
            bits[i / 8] = char(bits[i / 8] | (1 << (i % 8)));
    return row + bits;
}

int sizeOf(MdbMaker::Type t)
{
    switch (t) {
    case MdbMaker::Int: return 2;
    case MdbMaker::Long: return 4;
    case MdbMaker::Double: return 8;
    // The declared size of 255 characters at two bytes each; packRow() asks for a size only for
    // fixed columns.
    case MdbMaker::Text: return 510;
    case MdbMaker::Memo: return 0;
    }
    return 0;
}

}  // namespace

MdbMaker::MdbMaker()
{
    // The catalogue must stay at index 0: write() adds its rows there and marks that table
    // differently from the others.
    tables_.push_back({QStringLiteral("MSysObjects"),
                       {{QStringLiteral("Id"), Long}, {QStringLiteral("ParentId"), Long}, {QStringLiteral("Name"), Text},
                        {QStringLiteral("Type"), Int}, {QStringLiteral("Flags"), Long}},
                       {}});
}

void MdbMaker::table(const QString& name, std::vector<Column> columns) { tables_.push_back({name, std::move(columns), {}}); }

// Values go by column position, one for each column, since packRow() indexes them without a check.
// A name that no table has drops the row silently.
void MdbMaker::row(const QString& table, std::vector<Value> values)
{
    for (Table& t : tables_)
        if (t.name == table)
            t.rows.push_back(std::move(values));
}

MdbMaker::LongValue MdbMaker::longValue(const QString& text, int pieces)
{
    // The result is an index into this maker's list, so it means nothing to another maker.
    longValues_.push_back({ucs2(text), std::max(pieces, 1), std::nullopt});
    return {int(longValues_.size()) - 1};
}

MdbMaker::LongValue MdbMaker::longValueGoingOn(const QByteArray& stored, quint32 next)
{
    // The bytes are kept as given, and the one piece points on to `next` instead of ending the
    // chain.
    longValues_.push_back({stored, 1, next});
    return {int(longValues_.size()) - 1};
}

// Where the next long value added will start, as page << 8 with row 0. With the catalogue, one
// more table and no long values that is page 4, or 1024. A table added afterwards shifts the long
// values by a page, so all tables have to be declared before this is asked.
quint32 MdbMaker::nextLongValue() const
{
    // After the header, an empty page and the tables' definitions, each long value's pieces.
    quint32 page = 2 + quint32(tables_.size());
    for (const Stored& s : longValues_)
        page += quint32(s.pieces);
    return page << 8;
}

// A row is the column count, the fixed values, the variable values, the end of the values, the
// variable starts in reverse, their count, and a mask whose set bits mean present. The third
// column, for instance, is bit 0x04 of the first mask byte.
QByteArray MdbMaker::packRow(const Table& t, const std::vector<Value>& values, const std::vector<quint32>& longValues) const
{
    const int n = int(t.columns.size());
    QByteArray row;
    append16(row, quint16(n));
    QByteArray mask((n + 7) / 8, '\0');
    const auto present = [&](int i) { mask[i / 8] = char(mask[i / 8] | (1 << (i % 8))); };
    for (int i = 0; i < n; ++i) {
        const Type type = t.columns[size_t(i)].type;
        if (!fixed(type))
            continue;
        const Value& v = values[size_t(i)];
        QByteArray bytes(sizeOf(type), '\0');
        if (const double* d = std::get_if<double>(&v)) {
            present(i);
            if (type == Double)
                qToLittleEndian(*d, bytes.data());
            else if (type == Long)
                qToLittleEndian(qint32(*d), bytes.data());
            else
                qToLittleEndian(qint16(*d), bytes.data());
        }
        // A Null fixed value still takes its zeroed bytes, because the definition gives each fixed
        // column one offset for all rows.
        row += bytes;
    }
    std::vector<quint16> starts;
    for (int i = 0; i < n; ++i) {
        const Type type = t.columns[size_t(i)].type;
        if (fixed(type))
            continue;
        // Noted for a Null too: its start equals the next one's, and the columns after it keep
        // their places in the list.
        starts.push_back(quint16(row.size()));
        const Value& v = values[size_t(i)];
        if (const QString* s = std::get_if<QString>(&v)) {
            present(i);
            if (type == Memo) {
                // The top bit says that the text follows in the row itself, behind this 12-byte
                // head.
                append32(row, 0x80000000u | quint32(s->size() * 2));
                append32(row, 0);
                append32(row, 0);
            }
            row += ucs2(*s);
        } else if (const LongValue* l = std::get_if<LongValue>(&v)) {
            present(i);
            const Stored& s = longValues_[size_t(l->index)];
            // A single piece with nothing after it is flagged 0x40000000, so 100 bytes give
            // 0x40000064; a chain has no flag, and its records begin with a pointer. A head given
            // by the caller replaces both length and flag.
            append32(row, l->head.value_or(quint32(s.bytes.size()) | (s.pieces == 1 && !s.next ? 0x40000000u : 0)));
            append32(row, longValues[size_t(l->index)]);
            append32(row, 0);
        } else if (const MemoField* m = std::get_if<MemoField>(&v)) {
            present(i);
            append32(row, m->head);
            append32(row, m->pageRow);
            append32(row, 0);
            row += m->held;
        }
    }
    append16(row, quint16(row.size()));   // the end of the values
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
        append16(row, *it);
    append16(row, quint16(starts.size()));
    return row + mask;
}

bool MdbMaker::write(const QString& path, qint64 bytes) const
{
    std::vector<QByteArray> pages{headerPage(), QByteArray(PageSize, '\0')};
    // Each table's definition, filled in once its rows have their pages.
    std::vector<quint32> definitions;
    for (size_t i = 0; i < tables_.size(); ++i) {
        // Definition pages are reserved first so that their numbers are known to the catalogue and
        // the data pages; nextLongValue() counts on this order.
        definitions.push_back(quint32(pages.size()));
        pages.emplace_back(PageSize, '\0');
    }
    std::vector<quint32> longValues;
    for (const auto& [stored, pieces, next] : longValues_) {
        longValues.push_back(quint32(pages.size()) << 8);
        // Rounded up, so 10 bytes in 3 pieces become 4, 4 and 2. With more pieces than bytes, the
        // last ones are empty but still get their pages.
        const qsizetype size = (stored.size() + pieces - 1) / pieces;
        for (int p = 0; p < pieces; ++p) {
            const QByteArray piece = stored.mid(p * size, size);
            if (pieces == 1 && !next) {
                pages.push_back(dataPage(0x4C41564C, {piece}));   // "LVAL"
                continue;
            }
            QByteArray record;
            // This record lands on page pages.size(), so the piece after it is one further on.
            append32(record, p + 1 < pieces ? quint32(pages.size() + 1) << 8 : next.value_or(0));
            pages.push_back(dataPage(0x4C41564C, {record + piece}));
        }
    }

    Table catalog = tables_[0];
    // The Id is the number of the definition page, which is how a reader gets from a name to its
    // table. The catalogue does not list itself.
    for (size_t i = 1; i < tables_.size(); ++i)
        catalog.rows.push_back({double(definitions[i]), 0.0, tables_[i].name, 1.0, 0.0});
    for (int i = 0; i < otherObjects_; ++i)
        catalog.rows.push_back({0.0, 0.0, QStringLiteral("Q%1").arg(i), double(otherType_), 0.0});
    for (size_t i = 0; i < tables_.size(); ++i) {
        const Table& t = i == 0 ? catalog : tables_[i];
        // Nothing but this table's data pages is pushed until the map is made, so they form one
        // unbroken run from here.
        const quint32 first = quint32(pages.size());
        std::vector<QByteArray> onPage;
        int used = DataHead;
        const bool overlapping = i > 0 && t.name == overlapping_, again = i > 0 && t.name == listedAgain_;
        const auto flush = [&] {
            if (!onPage.empty())
                pages.push_back(again ? listingAgain(definitions[i], onPage.front(), int(onPage.size()))
                                      : dataPage(definitions[i], onPage));
            onPage.clear();
            used = DataHead;
        };
        for (const std::vector<Value>& values : t.rows) {
            QByteArray row = packRow(t, values, longValues);
            // Only the table's first row is packed from its values: each flush is followed by a
            // push, so the page is never empty here again.
            if (overlapping && !onPage.empty())
                row = namingRow(t.columns);
            // A row listed again takes two entries and no bytes of its own.
            const auto takes = [&] { return again && !onPage.empty() ? 4 : 2 + int(row.size()); };
            // Rows of 100 bytes take 102 each, so 40 of them reach 14 + 4080 = 4094 and the 41st
            // opens a new page. The cost is worked out anew after a flush, since a row listed
            // again is stored in full on a fresh page.
            if (used + takes() > PageSize || int(onPage.size()) >= rowsPerPage_)
                flush();
            used += takes();
            onPage.push_back(row);
        }
        flush();
        const quint32 count = quint32(pages.size()) - first;
        // A zero type byte, the first page's number, then one bit per page from there on: three
        // pages from page 10 give 10 and the bits 0x07. A table without rows keeps one empty byte.
        QByteArray map(5 + std::max<int>(1, int((count + 7) / 8)), '\0');
        put32(map, 1, count ? first : 0);
        for (quint32 p = 0; p < count; ++p)
            map[5 + int(p / 8)] = char(map[5 + int(p / 8)] | (1 << (p % 8)));
        // Both maps share one page, which leaves 4073 bytes for this one, or 32544 data pages.
        // Beyond that the call fails before the file is opened.
        if (map.size() > PageSize - DataHead - 4 - 5)
            return false;
        const quint32 maps = quint32(pages.size());
        pages.push_back(dataPage(0, {map, QByteArray(5, '\0')}));

        // Taken only after the map page is pushed, as growing the vector can move its pages and
        // leave an earlier reference dangling.
        QByteArray& def = pages[definitions[i]];
        def[0] = 2;
        def[1] = 1;
        const int n = int(t.columns.size());
        const int vars = int(std::count_if(t.columns.begin(), t.columns.end(), [](const Column& c) { return !fixed(c.type); }));
        put32(def, 16, quint32(t.rows.size()));
        def[40] = char(i == 0 ? 0x53 : 0x4E);
        put16(def, 41, quint16(n));
        put16(def, 43, quint16(vars));
        put16(def, 45, quint16(n));
        // Row 0 of the map page is the map of the table's pages, row 1 the one without any bits.
        put32(def, 55, maps << 8);
        put32(def, 59, (maps << 8) | 1);
        int at = 63, fixedAt = 0, var = 0;
        for (int c = 0; c < n; ++c, at += 25) {
            const Type type = t.columns[size_t(c)].type;
            def[at] = char(type);
            put16(def, at + 5, quint16(c));
            // Counts variable columns in the order in which packRow() notes their starts.
            put16(def, at + 7, quint16(fixed(type) ? 0 : var++));
            put16(def, at + 9, quint16(c));
            def[at + 15] = char(fixed(type) ? 0x03 : 0x02);
            // Counted from behind the row's column count. In the catalogue Id, ParentId, Type and
            // Flags lie at 0, 4, 8 and 10, with Name skipped.
            put16(def, at + 21, quint16(fixed(type) ? fixedAt : 0));
            put16(def, at + 23, quint16(sizeOf(type)));
            if (fixed(type))
                fixedAt += sizeOf(type);
        }
        // The names follow all the 25-byte entries, in the same order, each led by its length in
        // bytes. Entries and names together have to fit this one page.
        for (const Column& c : t.columns) {
            const QByteArray name = ucs2(c.name);
            put16(def, at, quint16(name.size()));
            std::memcpy(def.data() + at + 2, name.constData(), size_t(name.size()));
            at += 2 + int(name.size());
        }
        put32(def, 8, quint32(at));
    }

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QByteArray& page : pages)
        if (f.write(page) != PageSize)
            return false;
    // Only ever lengthens the file; a size below that of the pages leaves it as written.
    return bytes <= f.size() || f.resize(bytes);
}

}  // namespace zcgl::test
