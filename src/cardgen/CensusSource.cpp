#include "cardgen/CensusSource.h"

#include <QDir>
#include <QFileInfo>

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

MdbCensusSource::MdbCensusSource(const QString& path) : handle_(std::make_unique<Handle>())
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw DbError(DbErr::CannotOpen, QStringLiteral("找不到文件“") + QDir::toNativeSeparators(path) + QStringLiteral("”。"));
    handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!handle_->mdb || !mdb_read_catalog(handle_->mdb, MDB_ANY))
        throw DbError(DbErr::Damaged, QStringLiteral("“") + QDir::toNativeSeparators(path)
                                          + QStringLiteral("”不是数据库文件，或者已经损坏。"));
    mdb_set_date_fmt(handle_->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(handle_->mdb, "%Y-%m-%d");
    mdb_set_boolean_fmt_numbers(handle_->mdb);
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

std::vector<CensusRecord> MdbCensusSource::Rows(const QString& table)
{
    MdbCatalogEntry* entry = nullptr;
    GPtrArray* catalog = handle_->mdb->catalog;
    for (guint i = 0; catalog && i < catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name).compare(table, Qt::CaseInsensitive) == 0)
            entry = e;
    }
    MdbTableDef* def = entry ? mdb_read_table(entry) : nullptr;
    if (!def)
        throw DbError(3078, QStringLiteral("找不到输入表“") + table + QStringLiteral("”。"));
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> owned(def, mdb_free_tabledef);
    mdb_read_columns(def);
    mdb_rewind_table(def);

    struct Bound {
        QString name;
        int type;
        std::vector<char> buffer;
        int length = 0;
    };
    std::vector<Bound> columns(def->num_cols);
    const size_t size = handle_->mdb->bind_size;
    for (unsigned i = 0; i < def->num_cols; ++i) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        columns[i].name = QString::fromUtf8(col->name).toLower();
        columns[i].type = col->col_type;
        columns[i].buffer.assign(size + 1, '\0');
        mdb_bind_column(def, int(i) + 1, columns[i].buffer.data(), &columns[i].length);
    }

    std::vector<CensusRecord> rows;
    rows.reserve(def->num_rows);
    while (mdb_fetch_row(def)) {
        CensusRecord row;
        for (Bound& c : columns) {
            // libmdb gives a Null as an empty value.
            QVariant v;
            if (c.length > 0) {
                const QString text = QString::fromUtf8(c.buffer.data(), qMin<int>(c.length, int(size)));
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
        rows.push_back(std::move(row));
    }
    return rows;
}

QString CensusFolder()
{
    QString folder;
    GetRegValue(RegRoot::LocalMachine, QString::fromLatin1(CensusRegistryKey), QStringLiteral("DATAfolder"), folder);
    return folder.trimmed();
}

}  // namespace zcgl
