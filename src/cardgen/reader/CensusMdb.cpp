#include "cardgen/reader/CensusMdb.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <mdbtools.h>
#include <sys/stat.h>
#include <time.h>

#include "platform/KeyFold.h"

namespace zcgl {

namespace {

using census::FaultKind;

struct Refusal {
    FaultKind kind;
    QStringList args;
};

[[noreturn]] void refuse(FaultKind kind, const QStringList& args = {}) { throw Refusal{kind, args}; }

QString number(qint64 n) { return QString::number(n); }

using Handle = std::unique_ptr<MdbHandle, void (*)(MdbHandle*)>;
using TableDef = std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)>;

// The pages a table's usage map lists, which libmdb follows unchecked: its kind and first page
// number at least, and for a map of the second kind map pages that lie in the file.
bool usageMapHeld(const MdbTableDef& def, qint64 pages)
{
    const unsigned char* map = def.usage_map;
    if (!map || def.map_sz < 5)
        return false;
    if (map[0] == 1)
        for (size_t at = 1; at + 4 <= def.map_sz; at += 4)
            if (map[at] + (map[at + 1] << 8) + (map[at + 2] << 16) + (qint64(map[at + 3]) << 24) >= pages)
                return false;
    return true;
}

constexpr unsigned MaxColumns = 255;   // the desktop database's own limit

// A table's definition with its columns, what it declares checked first against what the file
// can hold (its pages, columns and indexes), since libmdb reads and allocates by it unchecked.
TableDef definition(MdbCatalogEntry& entry, const QString& name, qint64 bytes)
{
    MdbHandle* mdb = entry.mdb;
    TableDef def(mdb_read_table(&entry), mdb_free_tabledef);
    if (!def)
        refuse(FaultKind::DefinitionUnread, {name});
    if (!usageMapHeld(*def, bytes / mdb->fmt->pg_size))
        refuse(FaultKind::UsageMapUnread, {name});
    if (def->num_cols == 0 || def->num_cols > MaxColumns
        || qint64(def->num_real_idxs) * mdb->fmt->tab_ridx_entry_size > bytes)
        refuse(FaultKind::DefinitionTooLarge, {name, number(def->num_cols), number(def->num_real_idxs)});
    if (!mdb_read_columns(def.get()) || def->columns->len != def->num_cols)
        refuse(FaultKind::ColumnsUnread, {name});
    return def;
}

MdbColumn* column(MdbTableDef* def, unsigned i) { return static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i)); }

bool isNumber(int type)
{
    switch (type) {
    case MDB_BOOL: case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_MONEY:
    case MDB_FLOAT: case MDB_DOUBLE: case MDB_NUMERIC:
        return true;
    default:
        return false;
    }
}

bool isRead(int type) { return isNumber(type) || type == MDB_TEXT || type == MDB_MEMO || type == MDB_DATETIME; }

// A text of a Jet 4 file as it is held there, UTF-16 compressed to a byte a character where it
// can be (its mark 0xFF 0xFE, then runs that a 0 byte toggles), in UTF-8; none when it is no
// text (half a character, half a pair). libmdb's own conversion takes UCS-2, making each half
// of a pair a "?", and ends a text at a NUL: the program is sent the text as written.
std::optional<QByteArray> jet4Text(const unsigned char* bytes, qsizetype length)
{
    QString units;
    const auto unit = [&](qsizetype at) { return QChar(char16_t(bytes[at] | bytes[at + 1] << 8)); };
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bool compressed = true;
        for (qsizetype at = 2; at < length;) {
            if (bytes[at] == 0) {
                compressed = !compressed;
                ++at;
            } else if (compressed) {
                units += QChar(char16_t(bytes[at++]));
            } else if (at + 1 < length) {
                units += unit(at);
                at += 2;
            } else {
                return std::nullopt;
            }
        }
    } else {
        if (length % 2)
            return std::nullopt;
        for (qsizetype at = 0; at < length; at += 2)
            units += unit(at);
    }
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (units[i].isHighSurrogate() && i + 1 < units.size() && units[i + 1].isLowSurrogate())
            ++i;
        else if (units[i].isSurrogate())
            return std::nullopt;
    }
    return units.toUtf8();
}

class CensusFile {
public:
    CensusFile(const QString& path, const CensusBounds& bounds, const std::optional<census::FileStamp>& stamp)
        : mdb_(nullptr, mdb_close), bounds_(bounds), stamp_(stamp)
    {
        // Told before it is opened: opening a pipe named in the file's place would wait for a writer.
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            refuse(FaultKind::Missing);
        if (!S_ISREG(st.st_mode))
            refuse(FaultKind::NotRegular);
        bytes_ = st.st_size;
        if (bytes_ > bounds_.fileBytes)
            refuse(FaultKind::TooLarge, {number(bytes_), number(bounds_.fileBytes)});
        mdb_.reset(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
        if (!mdb_)
            refuse(FaultKind::NotADatabase);
        checkStamp();
        MdbHandle* mdb = mdb_.get();
        // libmdb reads a page cut short as if it were whole, the rest of it left from another page.
        if (const qint64 cut = bytes_ % mdb->fmt->pg_size)
            refuse(FaultKind::LastPageCut, {number(cut)});
        pages_ = bytes_ / mdb->fmt->pg_size;
        mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
        mdb_set_shortdate_fmt(mdb, "%Y-%m-%d");
        mdb_set_boolean_fmt_numbers(mdb);
        // libmdb cuts a text one byte short of its bind size: a text longer than the bound shows.
        textBytes_ = std::min(bounds_.textBytes, MDB_BIND_SIZE - 2);
        readCatalog();
    }

    // Writes the rows of the table's columns named.
    void read(const QString& name, const QStringList& wanted, census::FrameWriter& out)
    {
        MdbCatalogEntry& entry = find(name);
        const QString spelt = QString::fromUtf8(entry.object_name);
        TableDef owned = definition(entry, spelt, bytes_);
        MdbTableDef* def = owned.get();
        std::vector<QString> names;
        for (unsigned i = 0; i < def->num_cols; ++i) {
            names.push_back(QString::fromUtf8(column(def, i)->name));
            if (names.back().isEmpty())
                refuse(FaultKind::ColumnUnnamed, {spelt});
        }
        for (unsigned i = 0; i < def->num_cols; ++i)
            for (unsigned j = i + 1; j < def->num_cols; ++j)
                if (SameKey(names[i], names[j]))
                    refuse(FaultKind::ColumnsAlike, {spelt, names[i], names[j]});
        std::vector<unsigned> picked;
        for (const QString& w : wanted) {
            unsigned i = 0;
            while (i < def->num_cols && !SameKey(names[i], w))
                ++i;
            if (i == def->num_cols)
                refuse(FaultKind::NoColumn, {spelt, w});
            picked.push_back(i);
        }
        if (wanted.isEmpty())
            for (unsigned i = 0; i < def->num_cols; ++i)
                if (isRead(column(def, i)->col_type))
                    picked.push_back(i);
        std::vector<census::ColumnInfo> head;
        for (unsigned i : picked)
            head.push_back({names[i], column(def, i)->col_type});
        checkRows(*def, spelt);
        out.head(head, def->num_rows);

        struct Bound {
            MdbColumn* col;
            std::vector<char> buffer;
            int length = 0;
        };
        std::vector<Bound> bound(picked.size());
        for (size_t k = 0; k < picked.size(); ++k) {
            Bound& b = bound[k];
            b.col = column(def, picked[k]);
            // A long value is not left to libmdb, which follows its pieces unchecked, nor a text of
            // Jet 4, which it converts as UCS-2: each is read below from the page.
            if (b.col->col_type == MDB_MEMO || (b.col->col_type == MDB_TEXT && !IS_JET3(mdb_.get())))
                continue;
            b.buffer.assign(mdb_.get()->bind_size + 1, '\0');
            if (mdb_bind_column(def, int(picked[k]) + 1, b.buffer.data(), &b.length) != int(picked[k]) + 1)
                refuse(FaultKind::ColumnUnbound, {spelt});
        }
        unsigned read = 0;
        eachRow(*def, spelt, [&] {
            ++read;
            out.beginRow();
            for (Bound& b : bound) {
                if (b.col->col_type == MDB_MEMO) {
                    memo(*b.col, spelt, read, out);
                    continue;
                }
                if (b.buffer.empty()) {
                    const MdbColumn& c = *b.col;
                    text(c.cur_value_len > 0 ? jet4Text(mdb_->pg_buf + c.cur_value_start, c.cur_value_len) : QByteArray(),
                         spelt, read, c, out);
                    continue;
                }
                textBound(b.length, spelt, read, *b.col);
                if (b.length <= 0)
                    out.value(census::Null);
                else
                    out.value(census::Text, b.buffer.data(), quint32(b.length));
            }
            out.endRow();
        });
        // Rows read from a file written meanwhile may be of two versions of it.
        checkStamp();
        out.end(read);
    }

    // A request begins: the file as it was, and no long value yet read by a row of it.
    void begin()
    {
        checkStamp();
        longValues_.clear();
    }

    // Whether the file libmdb opened is the one the program first read, as it was then.
    void checkStamp() const
    {
        if (stamp_ && census::FileStamp::Of(fileno(mdb_->f->stream)) != stamp_)
            refuse(FaultKind::Changed);
    }

private:
    // The catalog, read from the table on page 2 by its names, types and pages alone: its
    // properties, which libmdb follows without end when they are damaged, are never read.
    void readCatalog()
    {
        MdbCatalogEntry objects{};
        objects.mdb = mdb_.get();
        objects.object_type = MDB_TABLE;
        objects.table_pg = 2;
        std::snprintf(objects.object_name, sizeof objects.object_name, "MSysObjects");
        TableDef def = definition(objects, QStringLiteral("MSysObjects"), bytes_);
        checkRows(*def, QStringLiteral("MSysObjects"));
        std::vector<char> id(mdb_.get()->bind_size + 1), name(mdb_.get()->bind_size + 1), type(mdb_.get()->bind_size + 1);
        int idLength = 0, nameLength = 0, typeLength = 0;
        char idName[] = "Id", nameName[] = "Name", typeName[] = "Type";
        if (mdb_bind_column_by_name(def.get(), idName, id.data(), &idLength) < 0
            || mdb_bind_column_by_name(def.get(), nameName, name.data(), &nameLength) < 0
            || mdb_bind_column_by_name(def.get(), typeName, type.data(), &typeLength) < 0)
            refuse(FaultKind::NotADatabase);
        eachRow(*def, QStringLiteral("MSysObjects"), [&] {
            MdbCatalogEntry e{};
            e.mdb = mdb_.get();
            e.object_type = int(std::strtol(type.data(), nullptr, 10) & 0x7F);
            e.table_pg = std::strtoul(id.data(), nullptr, 10) & 0x00FFFFFF;
            std::snprintf(e.object_name, sizeof e.object_name, "%s", name.data());
            if (e.object_type == MDB_TABLE)
                catalog_.push_back(e);
        });
    }

    MdbCatalogEntry& find(const QString& name)
    {
        MdbCatalogEntry* found = nullptr;
        for (MdbCatalogEntry& e : catalog_) {
            if (!SameKey(QString::fromUtf8(e.object_name), name))
                continue;
            if (found)
                refuse(FaultKind::TablesAlike, {QString::fromUtf8(found->object_name), QString::fromUtf8(e.object_name)});
            found = &e;
        }
        if (!found)
            refuse(FaultKind::NoTable, {name});
        for (const MdbCatalogEntry& e : catalog_)
            if (&e != found && e.table_pg == found->table_pg)
                refuse(FaultKind::SharedDefinition,
                       {QString::fromUtf8(found->object_name), QString::fromUtf8(e.object_name)});
        return *found;
    }

    void checkRows(const MdbTableDef& def, const QString& name) const
    {
        // A row takes at least its two-byte place in its page's row table.
        const qint64 rowsHeld = bytes_ / 2;
        if (def.num_rows > rowsHeld)
            refuse(FaultKind::RowsPastFile, {name, number(def.num_rows)});
        if (def.num_rows > bounds_.rowsPerTable)
            refuse(FaultKind::RowsPastBound, {name, number(def.num_rows), number(bounds_.rowsPerTable)});
    }

    // Every row of the table, read to exactly the rows it declares.
    template <class Each>
    void eachRow(MdbTableDef& def, const QString& name, Each each) const
    {
        unsigned read = 0;
        // The places of the rows of the page read last, taken once a page.
        std::vector<census::RowPlace> places;
        std::optional<guint32> placed;
        mdb_rewind_table(&def);
        while (mdb_fetch_row(&def)) {
            // libmdb passes over the rows it cannot place: they show only in the count.
            if (++read > def.num_rows)
                refuse(FaultKind::MoreRows, {name, number(def.num_rows)});
            if (placed != def.cur_phys_pg) {
                places = census::RowPlaces(mdb_->pg_buf, mdb_->fmt->pg_size, mdb_->fmt->row_count_offset);
                placed = def.cur_phys_pg;
            }
            checkRowHeld(def, name, read, places);
            each();
        }
        if (read != def.num_rows)
            refuse(FaultKind::FewerRows, {name, number(def.num_rows), number(read)});
    }

    void textBound(qsizetype length, const QString& name, unsigned row, const MdbColumn& col) const
    {
        if (length > textBytes_)
            refuse(FaultKind::TextPastBound, {name, number(row), QString::fromUtf8(col.name), number(textBytes_)});
    }

    // A text read from the file, none when it is no text; an empty one is Null.
    void text(const std::optional<QByteArray>& utf8, const QString& name, unsigned row, const MdbColumn& col,
              census::FrameWriter& out) const
    {
        if (!utf8) {
            out.value(census::NotText);
            return;
        }
        textBound(utf8->size(), name, row, col);
        if (utf8->isEmpty())
            out.value(census::Null);
        else
            out.value(census::Text, utf8->constData(), quint32(utf8->size()));
    }

    // libmdb bounds a row only by the start of the row before it, and takes each value where the
    // row says it is: the row just fetched lies apart from every other entry of its page, and
    // holds every value it gives, or rows overlap and one page could give the program any number
    // of texts.
    void checkRowHeld(MdbTableDef& def, const QString& name, unsigned row, const std::vector<census::RowPlace>& places) const
    {
        const size_t entry = def.cur_row - 1;
        bool held = entry < places.size() && places[entry].apart;
        for (unsigned i = 0; held && i < def.num_cols; ++i) {
            const MdbColumn* c = column(&def, i);
            held = c->col_type == MDB_BOOL || c->cur_value_len <= 0
                   || (c->cur_value_start >= places[entry].start
                       && c->cur_value_start + qint64(c->cur_value_len) <= places[entry].end);
        }
        if (!held)
            refuse(FaultKind::RowsOverlap, {name, number(row)});
    }

    // libmdb finds a row where its page's table of rows would list it, listed there or not: a
    // page of zeros, as it reads the one just past the file's end, gives itself whole as row 0
    // and nothing as any other.
    bool listed(void* page, qint64 pgRow) const
    {
        return (pgRow & 0xFF) < mdb_get_int16(page, mdb_->fmt->row_count_offset);
    }

    // Whether the long value of the current row can be read whole: inline, one piece on a page,
    // or pieces that end, each a row its page of the file lists, adding up to the length it
    // declares; the pieces, each a page and row, in `pieces`, and what they hold in `stored`.
    bool longValueHeld(const MdbColumn& col, std::vector<quint32>& pieces, QByteArray& stored) const
    {
        MdbHandle* mdb = mdb_.get();
        const int start = col.cur_value_start, size = col.cur_value_len;
        if (size < MDB_MEMO_OVERHEAD || start < 0 || start + size > mdb->fmt->pg_size)
            return false;
        const quint32 head = quint32(mdb_get_int32(mdb->pg_buf, start));
        const qint64 length = head & 0x3FFFFFFF;
        if (head & 0x80000000) {
            stored = QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + start + MDB_MEMO_OVERHEAD, size - MDB_MEMO_OVERHEAD);
            return length == size - MDB_MEMO_OVERHEAD;
        }
        if (length > bytes_)
            return false;
        qint64 pgRow = quint32(mdb_get_int32(mdb->pg_buf, start + 4));
        void* buf = nullptr;
        int at = 0;
        size_t piece = 0;
        if (head & 0x40000000) {
            pieces.push_back(quint32(pgRow));
            if ((pgRow >> 8) >= pages_ || mdb_find_pg_row(mdb, int(pgRow), &buf, &at, &piece) != 0 || qint64(piece) != length)
                return false;
            if (!listed(buf, pgRow))
                return false;
            stored = QByteArray(static_cast<const char*>(buf) + at, qsizetype(piece));
            return true;
        }
        if (head & 0xFF000000)
            return false;
        qint64 total = 0;
        std::unordered_set<quint32> walked;
        do {
            // The total may not pass the length, and a piece of nothing may not come round again:
            // the walk ends.
            if ((pgRow >> 8) >= pages_ || mdb_find_pg_row(mdb, int(pgRow), &buf, &at, &piece) != 0 || piece < 4)
                return false;
            if (!listed(buf, pgRow) || !walked.insert(quint32(pgRow)).second)
                return false;
            total += qint64(piece) - 4;
            if (total > length)
                return false;
            pieces.push_back(quint32(pgRow));
            stored.append(static_cast<const char*>(buf) + at + 4, qsizetype(piece) - 4);
            pgRow = quint32(mdb_get_int32(buf, at));
        } while (pgRow != 0);
        return total == length;
    }

    void memo(const MdbColumn& col, const QString& name, unsigned row, census::FrameWriter& out)
    {
        if (col.cur_value_len == 0) {
            out.value(census::Null);
            return;
        }
        std::vector<quint32> pieces;
        QByteArray stored;
        if (!longValueHeld(col, pieces, stored)) {
            out.value(census::Unreadable);
            return;
        }
        // A long value belongs to one row: rows that all name one would cost the program the
        // value's length each, far more than the file is worth.
        for (const quint32 piece : pieces)
            if (const auto [first, fresh] = longValues_.try_emplace(piece, row); !fresh)
                refuse(FaultKind::SharedLongValue, {name, number(row), QString::fromUtf8(col.name), number(first->second)});
        MdbHandle* mdb = mdb_.get();
        if (!IS_JET3(mdb)) {
            text(jet4Text(reinterpret_cast<const unsigned char*>(stored.constData()), stored.size()), name, row, col, out);
            return;
        }
        char* text = mdb_col_to_string(mdb, mdb->pg_buf, col.cur_value_start, MDB_MEMO, col.cur_value_len);
        const int length = text ? int(std::strlen(text)) : 0;
        textBound(length, name, row, col);
        if (length == 0)
            out.value(census::Null);
        else
            out.value(census::Text, text, quint32(length));
        g_free(text);
    }

    Handle mdb_;
    CensusBounds bounds_;
    std::optional<census::FileStamp> stamp_;
    qint64 bytes_ = 0, pages_ = 0;
    int textBytes_ = 0;
    std::vector<MdbCatalogEntry> catalog_;
    std::unordered_map<quint32, unsigned> longValues_;   // each piece read, by the row that named it
};

}  // namespace

void AllowReadTime(rlim_t seconds)
{
    // RLIMIT_CPU holds user and system time together, as the kernel samples them: its
    // profiling clock of the process (the clock clock_getcpuclockid names is the scheduler's).
    constexpr clockid_t processProfile = ~clockid_t(0) << 3;
    timespec used{};
    rlimit limit{};
    if (clock_gettime(processProfile, &used) != 0 || getrlimit(RLIMIT_CPU, &limit) != 0)
        return;
    limit.rlim_cur = rlim_t(used.tv_sec) + (used.tv_nsec > 0 ? 1 : 0) + seconds;
    if (limit.rlim_max != RLIM_INFINITY)
        limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max - 1);
    setrlimit(RLIMIT_CPU, &limit);
}

// The file, or the fault that met its opening, to be told at the first read.
struct CensusTables::Held {
    std::unique_ptr<CensusFile> file;
    std::optional<Refusal> refusal;
    bool outOfMemory = false;
};

CensusTables::CensusTables(const QString& path, const CensusBounds& bounds, const std::optional<census::FileStamp>& stamp)
    : held_(std::make_unique<Held>())
{
    try {
        held_->file = std::make_unique<CensusFile>(path, bounds, stamp);
    } catch (const Refusal& r) {
        held_->refusal = r;
    } catch (const std::bad_alloc&) {
        held_->outOfMemory = true;
    }
}

CensusTables::~CensusTables() = default;

bool CensusTables::Read(const std::vector<census::Ask>& asks, census::FrameWriter& out)
{
    try {
        if (held_->refusal)
            throw *held_->refusal;
        if (!held_->file)
            throw std::bad_alloc();
        held_->file->begin();
        for (const census::Ask& ask : asks) {
            if (ask.table.isEmpty()) {
                out.head({}, 0);
                out.end(0);
            } else {
                held_->file->read(ask.table, ask.columns, out);
            }
        }
        return true;
    } catch (const Refusal& r) {
        out.fault(r.kind, r.args);
    } catch (const std::bad_alloc&) {
        out.outOfMemory();
    }
    return false;
}

bool ReadCensusTables(const QString& path, const std::vector<census::Ask>& asks, const CensusBounds& bounds,
                      const std::optional<census::FileStamp>& stamp, census::FrameWriter& out)
{
    return CensusTables(path, bounds, stamp).Read(asks, out);
}

}  // namespace zcgl
