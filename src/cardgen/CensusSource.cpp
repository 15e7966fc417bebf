#include "cardgen/CensusSource.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include <mdbtools.h>

#include "platform/DbError.h"
#include "shell/RegValue.h"

namespace zcgl {

struct MdbCensusSource::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

namespace {

[[noreturn]] void refuse(const CensusSource& source, const QString& fault)
{
    throw DbError(DbErr::Damaged, CensusFaultText(source, fault));
}

QString table(const QString& name) { return QStringLiteral("表") + name; }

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

using TableDef = std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)>;

constexpr unsigned MaxColumns = 255;   // the desktop database's own limit

// A table's definition with its columns, what it declares checked first against what the file
// can hold (its pages, columns and indexes), since libmdb reads and allocates by it unchecked.
TableDef definition(const CensusSource& source, MdbCatalogEntry& entry, const QString& name, qint64 bytes)
{
    MdbHandle* mdb = entry.mdb;
    TableDef def(mdb_read_table(&entry), mdb_free_tabledef);
    if (!def)
        refuse(source, QStringLiteral("已损坏：") + table(name) + QStringLiteral("的定义无法读取。"));
    if (!usageMapHeld(*def, bytes / mdb->fmt->pg_size))
        refuse(source, QStringLiteral("已损坏：") + table(name) + QStringLiteral("的页面分配表无法读取。"));
    if (def->num_cols == 0 || def->num_cols > MaxColumns
        || qint64(def->num_real_idxs) * mdb->fmt->tab_ridx_entry_size > bytes)
        refuse(source, QStringLiteral("已损坏：%1的定义有%2列、%3个索引，超出了可能的范围。")
                           .arg(table(name)).arg(def->num_cols).arg(def->num_real_idxs));
    if (!mdb_read_columns(def.get()) || def->columns->len != def->num_cols)
        refuse(source, QStringLiteral("已损坏：") + table(name) + QStringLiteral("的列定义无法读取。"));
    return def;
}

}  // namespace

QString CensusFaultText(const CensusSource& source, const QString& fault)
{
    const QString file = source.FileName();
    return QStringLiteral("资产普查数据库")
           + (file.isEmpty() ? QString() : QStringLiteral("“") + QDir::toNativeSeparators(file) + QStringLiteral("”"))
           + fault;
}

MdbCensusSource::MdbCensusSource(const QString& path, const CensusBounds& bounds)
    : handle_(std::make_unique<Handle>()), path_(path), bounds_(bounds)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw DbError(DbErr::CannotOpen, QStringLiteral("找不到文件“") + QDir::toNativeSeparators(path) + QStringLiteral("”。"));
    bytes_ = file.size();
    if (bytes_ > bounds_.fileBytes)
        refuse(*this, QStringLiteral("有%1字节，超过了%2字节的上限，不能读取。").arg(bytes_).arg(bounds_.fileBytes));
    const auto notADatabase = [&] {
        return DbError(DbErr::Damaged, QStringLiteral("“") + QDir::toNativeSeparators(path)
                                           + QStringLiteral("”不是数据库文件，或者已经损坏。"));
    };
    MdbHandle* mdb = handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        throw notADatabase();
    // libmdb reads a page cut short as if it were whole, the rest of it left from another page.
    if (const qint64 cut = bytes_ % mdb->fmt->pg_size)
        refuse(*this, QStringLiteral("已损坏：文件不完整，最后一页只有%1字节。").arg(cut));
    // The catalog is the table on page 2, which libmdb reads as it finds it: checked first.
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    definition(*this, objects, QStringLiteral("MSysObjects"), bytes_);
    if (!mdb_read_catalog(mdb, MDB_ANY))
        throw notADatabase();
    mdb_set_date_fmt(handle_->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(handle_->mdb, "%Y-%m-%d");
    mdb_set_boolean_fmt_numbers(handle_->mdb);
    // libmdb cuts a text one byte short of its bind size: a text longer than the bound shows.
    textBytes_ = std::min(bounds_.textBytes, MDB_BIND_SIZE - 2);
}

MdbCensusSource::~MdbCensusSource() = default;

QStringList MdbCensusSource::TableNames()
{
    QStringList names;
    GPtrArray* catalog = handle_->mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        const auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        const QString name = QString::fromUtf8(entry->object_name);
        if (entry->object_type == MDB_TABLE && !name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

namespace {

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

}  // namespace

std::vector<CensusRecord> MdbCensusSource::Rows(const QString& name, const CensusRowFilter& keep)
{
    MdbHandle* mdb = handle_->mdb;
    MdbCatalogEntry* entry = nullptr;
    for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
            entry = e;
    }
    if (!entry)
        throw DbError(3078, QStringLiteral("找不到输入表“") + name + QStringLiteral("”。"));
    const TableDef owned = definition(*this, *entry, name, bytes_);
    MdbTableDef* def = owned.get();
    // A row takes at least its two-byte place in its page's row table.
    const qint64 rowsHeld = bytes_ / 2;
    if (def->num_rows > rowsHeld)
        refuse(*this, QStringLiteral("已损坏：%1应有%2行，超出了文件所能容纳的行数。").arg(table(name)).arg(def->num_rows));
    if (def->num_rows > bounds_.rowsPerTable)
        refuse(*this, QStringLiteral("中%1有%2行，超过了每表%3行的上限，不能读取。")
                          .arg(table(name)).arg(def->num_rows).arg(bounds_.rowsPerTable));

    struct Bound {
        QString name;
        int type;
        std::vector<char> buffer;
        int length = 0;
    };
    std::vector<Bound> columns(def->num_cols);
    const size_t size = mdb->bind_size;
    for (unsigned i = 0; i < def->num_cols; ++i) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        columns[i].name = QString::fromUtf8(col->name).toLower();
        columns[i].type = col->col_type;
        columns[i].buffer.assign(size + 1, '\0');
        if (mdb_bind_column(def, int(i) + 1, columns[i].buffer.data(), &columns[i].length) != int(i) + 1)
            refuse(*this, QStringLiteral("已损坏：") + table(name) + QStringLiteral("的列无法读取。"));
    }

    std::vector<CensusRecord> rows;
    unsigned read = 0;
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        // libmdb passes over the rows it cannot place: they show only in the count.
        if (++read > def->num_rows)
            refuse(*this, QStringLiteral("已损坏：%1应有%2行，读出的行却多于此数。").arg(table(name)).arg(def->num_rows));
        CensusRecord row;
        for (const Bound& c : columns) {
            // libmdb gives a Null as an empty value.
            QVariant v;
            if (c.length > textBytes_)
                refuse(*this, QStringLiteral("中%1第%2行的%3超过了%4字节，不能读取。")
                                  .arg(table(name)).arg(read).arg(c.name).arg(textBytes_));
            if (c.length > 0) {
                const QString text = QString::fromUtf8(c.buffer.data(), c.length);
                if (isNumber(c.type)) {
                    bool ok = false;
                    const double d = text.toDouble(&ok);
                    v = ok ? QVariant(d) : QVariant(text);
                } else {
                    v = text;
                }
            }
            row.insert(c.name, v);
        }
        if (!keep || keep(row))
            rows.push_back(std::move(row));
    }
    if (read != def->num_rows)
        refuse(*this, QStringLiteral("已损坏：%1应有%2行，只读出%3行。").arg(table(name)).arg(def->num_rows).arg(read));
    return rows;
}

QString CensusFolder()
{
    QString folder;
    GetRegValue(RegRoot::LocalMachine, QString::fromLatin1(CensusRegistryKey), QStringLiteral("DATAfolder"), folder);
    return folder.trimmed();
}

}  // namespace zcgl
