#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <sqlite3.h>

#include "BooksSetUp.h"
#include "FuzzSupport.h"
#include "common/SqlText.h"
#include "exchange/ExchangePackage.h"
#include "exchange/ExchangeRows.h"

using namespace zcgl;

namespace {

// The tables a package may write, of every kind.
const QStringList& Writable()
{
    static const QStringList tables = [] {
        QStringList t;
        for (const char* kind : {"报废报损报批单", "调拨变卖报批单", "盘盈盘亏报批单", "统计分析表"})
            t << ExchangeTablesOf(QString::fromUtf8(kind));
        return t;
    }();
    return tables;
}

// A data file of the real tables. One of them has a trigger, so that its rows are looked up
// and then inserted or updated rather than written by one upsert. Rows named "refuse" of it
// and of a bill's lines are refused by the file, which stops a write halfway.
Connection& DataFile()
{
    static QTemporaryDir dir;
    static const std::shared_ptr<Connection> conn =
        Connection::open(dir.filePath(QStringLiteral("fuzz.mdb")), Connection::Mode::CreateIfMissing);
    // The harness stands in for the program's write of the books around every receive; made
    // after the connection, it goes before it.
    static const BooksSetUp harness(*conn);
    static const bool made = [] {
        QFile schema(QStringLiteral(ZCGL_ACCOUNT_SCHEMA));
        if (!schema.open(QIODevice::ReadOnly))
            fuzz::fail("no schema at " ZCGL_ACCOUNT_SCHEMA);
        conn->ExecuteScript(QString::fromUtf8(schema.readAll()));
        conn->ExecuteScript(QStringLiteral("PRAGMA synchronous = OFF; CREATE TABLE FuzzLog (UnitCode TEXT); "
                                           "CREATE TRIGGER TjFsDw_log AFTER INSERT ON TjFsDw BEGIN "
                                           "INSERT INTO FuzzLog VALUES (NEW.UnitCode); END;"
                                           "CREATE TRIGGER TjFsDw_refuse BEFORE INSERT ON TjFsDw WHEN NEW.Unitname = 'refuse' "
                                           "BEGIN SELECT RAISE(ABORT, 'fuzz: refused'); END;"
                                           "CREATE TRIGGER BBpBfBsInfo_refuse BEFORE INSERT ON BBpBfBsInfo WHEN NEW.AssetName = "
                                           "'refuse' BEGIN SELECT RAISE(ABORT, 'fuzz: refused'); END;"));
        return true;
    }();
    Q_UNUSED(made);
    return *conn;
}

// Empties the tables, then stores a few rows a package may name (or `empty`).
void Reset(bool empty)
{
    Connection& db = DataFile();
    db.BeginTrans();
    for (const QString& t : Writable() + QStringList{QStringLiteral("FuzzLog")})
        db.Execute(QStringLiteral("DELETE FROM ") + SqlName(t));
    if (!empty)
        db.ExecuteScript(QStringLiteral(
            "INSERT INTO BBpBfBs (BpUnit, BillCode, Ledger1) VALUES ('11', 'BF1', 'a'), ('11', 'ｂｆ34', 'b'), ('11', 'BFä', 'c');"
            "INSERT INTO BBpBfBsInfo (BpUnit, BillCode, BillNo, AssetName) VALUES ('11', 'BF1', 1, 'a'), ('11', 'ｂｆ34', 1, 'b'), "
            "('11', 'BFä', 1, 'c'), ('11', 'BFÄ', 2, 'lost');"
            "INSERT INTO BBpDbBm (OldUnit, ReciUnit, BillCode) VALUES ('11', '12', 'DB1');"
            "INSERT INTO BBpDbBmInfo (OldUnit, ReciUnit, BillCode, BillNo) VALUES ('11', '12', 'DB1', 1);"
            "INSERT INTO TjZcQk (TjYear, UnitCode, JyLx, IfSum) VALUES ('2007', '11', '1', '0');"
            "INSERT INTO TjFsDw (TjYear, UnitCode, UnitType, IfSum) VALUES ('2007', '11', 1, '0');"));
    db.CommitTrans();
}

// Every row of every table, in one digest.
QByteArray Digest()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& t : Writable() + QStringList{QStringLiteral("FuzzLog")}) {
        Recordset rs;
        rs.Open(DataFile().shared_from_this(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(SqlName(t)));
        for (; !rs.Eof(); rs.MoveNext())
            for (int c = 0; c < rs.FieldCount(); ++c)
                h.addData(rs.Fields(c).value().toString().toUtf8() + (rs.Fields(c).isNull() ? "\1" : "\2"));
        h.addData("\3");
    }
    return h.result();
}

qint64 Count(const QString& table)
{
    return DataFile().Scalar(QStringLiteral("SELECT count(*) FROM ") + SqlName(table)).toLongLong();
}

// How many rows of `table` its columns `keys` find with the values at `positions`.
qint64 Found(const QString& table, const QStringList& keys, std::span<const ExchangeValue> row,
             const std::vector<int>& positions)
{
    QStringList where;
    QVariantList values;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        where << SqlName(keys[k]) + QStringLiteral(" IS ?");
        values << row[positions[size_t(k)]].toVariant();
    }
    return DataFile()
        .Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(SqlName(table), where.join(QStringLiteral(" AND "))), values)
        .toLongLong();
}

// The positions of a table's key columns among its detail columns, which may spell them in
// another case.
std::vector<int> DetailKeys(const ExchangeTable& t)
{
    std::vector<int> at;
    for (const QString& k : t.keyColumns) {
        qsizetype p = 0;
        while (p < t.detailColumns.size() && t.detailColumns[p].compare(k, Qt::CaseInsensitive) != 0)
            ++p;
        if (p == t.detailColumns.size())
            fuzz::fail("a key column is no detail column", k.toUtf8());
        at.push_back(int(p));
    }
    return at;
}

// Neither the connection's own count nor the file: a look-up may begin a read of its own.
void NoTransactionLeft(const char* after)
{
    if (DataFile().TransLevel() != 0 || Connection::AnyWriteOpen() || DataFile().InTransaction())
        fuzz::fail("a transaction stays open after", after);
}

bool StoppedByTheFile(const DbError& e)
{
    return e.description().contains(u"fuzz: refused");
}

// Writes the package. A write that fails leaves no transaction open and the data file as it
// was (`before`); its error, then.
std::optional<DbError> Write(const ExchangePackage& p, const std::function<bool(const ExchangeHeadRow&)>& mayOverwrite,
                             const QByteArray& before)
{
    try {
        WriteExchangePackage(DataFile(), p, mayOverwrite);
    } catch (const DbError& e) {
        NoTransactionLeft("a failed write");
        if (Digest() != before)
            fuzz::fail("a failed write changed the data file:", e.description().toUtf8());
        return e;
    }
    NoTransactionLeft("a write");
    return std::nullopt;
}

// Each head row of a package written into an empty data file is the one row its keys find,
// each detail row finds its own head row by its keys, as the data file compares them, and
// nothing else is written.
void WrittenWhole(const ExchangePackage& p)
{
    for (const ExchangeTable& t : p.tables) {
        const std::vector<int> detailKeys = t.detail.isEmpty() ? std::vector<int>() : DetailKeys(t);
        for (const ExchangeHeadRow& r : t.heads) {
            if (!t.keyColumns.isEmpty() && Found(t.head, t.keyColumns, t.values(r), t.keyHeadPos) != 1)
                fuzz::fail("a head row is not the one row its keys find", r.line.toString().toUtf8());
            for (int d : t.detailsOf(r))
                if (Found(t.head, t.keyColumns, t.detailRow(d), detailKeys) != 1)
                    fuzz::fail("a detail row does not find its head row by its keys", t.detail.toUtf8());
        }
        if (Count(t.head) != qint64(t.heads.size()) || (!t.detail.isEmpty() && Count(t.detail) != t.detailCount()))
            fuzz::fail("the rows written are not the package's", t.head.toUtf8());
    }
    if (Count(QStringLiteral("TjFsDw")) != Count(QStringLiteral("FuzzLog")))
        fuzz::fail("the trigger did not see every row inserted");
}

// The stored bills of a package, looked up as the receive looks them up before it asks
// whether to overwrite them: each is one whose keys find a stored row.
std::set<const ExchangeHeadRow*> StoredBills(const ExchangePackage& p)
{
    std::set<const ExchangeHeadRow*> stored;
    for (const ExchangeTable& t : p.tables) {
        if (t.detail.isEmpty())
            continue;
        StoredHeads heads(DataFile(), t);
        for (size_t i = heads.next(0); i < t.heads.size(); i = heads.next(i + 1))
            stored.insert(&t.heads[i]);
        for (const ExchangeHeadRow& r : t.heads)
            if (stored.contains(&r) != (Found(t.head, t.keyColumns, t.values(r), t.keyHeadPos) > 0))
                fuzz::fail("the look-up of stored bills is not what the keys find", r.line.toString().toUtf8());
    }
    NoTransactionLeft("the look-up of stored bills");
    return stored;
}

}  // namespace

// Any text is read as a profile and checked as a package. One that is refused writes nothing.
// One that passes holds only text its bytes spell and a value for every column of every row,
// and is written from a copy that outlives the text it was read from: whole into an empty
// data file, where each head row is then the one row its keys find and each detail row finds
// its own head row by its keys, as the data file compares them; into a data file holding
// rows it may name, left as it was when a stored bill may not be overwritten, else written
// whole with the stored rows it does not name kept. No look-up or write leaves a
// transaction open, and a write the data file stops halfway leaves it as it was.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<ExchangePackage> read;
    {
        const ExchangeProfile text = ExchangeProfile::parse(bytes);
        read = ReadExchangePackage(text, Writable(), SchemaOf(DataFile().shared_from_this()));
        if (!read->ok()) {
            if (!read->tables.empty())
                fuzz::fail("a refused package keeps tables");
            return 0;
        }
        for (const ExchangeTable& t : read->tables) {
            const QString n = text.value(QStringLiteral("DatasHd%1").arg(t.index), QStringLiteral("datacount"));
            if (n.trimmed().toInt() != int(t.heads.size()))
                fuzz::fail("the head rows are not those the count says", t.head.toUtf8());
        }
    }
    const ExchangePackage p = *read;
    read.reset();
    for (const ExchangeTable& t : p.tables) {
        if (t.keyColumns.size() != t.keyNames.size() || size_t(t.keyColumns.size()) != t.keyHeadPos.size()
            || t.keyHeadPos.size() != t.keyNocase.size())
            fuzz::fail("key lists differ in length", t.head.toUtf8());
        if (t.headValues.size() != t.heads.size() * size_t(t.headColumns.size())
            || t.detailValues.size() != size_t(t.detailCount()) * size_t(t.detailColumns.size()))
            fuzz::fail("the values do not fit the rows", t.head.toUtf8());
        for (const ExchangeHeadRow& r : t.heads)
            for (int d : t.detailsOf(r))
                if (d < 0 || d >= t.detailCount())
                    fuzz::fail("a detail index is out of range", t.detail.toUtf8());
    }
    // A replacement character in a package taken is one its bytes spell (in GB18030 or UTF-8).
    if (p.text.contains(QChar(0xfffd)) && !bytes.contains("\x84\x31\xa4\x37") && !bytes.contains("\xef\xbf\xbd"))
        fuzz::fail("bytes that are not text are taken as replacement characters");
    if (p.text.contains(QChar(0)))
        fuzz::fail("a NUL is taken as text");

    // An empty data file takes the package whole, unless the file stops the write.
    const auto never = [](const ExchangeHeadRow&) { return false; };
    Reset(true);
    if (const auto e = Write(p, never, Digest())) {
        if (!StoppedByTheFile(*e))
            fuzz::fail("an empty data file refuses a package that passed its check:", e->description().toUtf8());
    } else {
        WrittenWhole(p);
    }

    // Rows removed as related rows of another table are no row's own: with them a stored bill
    // may be gone before it is written.
    const bool related = std::any_of(p.tables.begin(), p.tables.end(),
                                     [](const ExchangeTable& t) { return !t.relationColumns.isEmpty(); });

    // Over stored rows: a stored bill not to be overwritten leaves the data file as it was.
    Reset(false);
    const QByteArray before = Digest();
    const std::set<const ExchangeHeadRow*> stored = StoredBills(p);
    if (const auto e = Write(p, never, before)) {
        if (!StoppedByTheFile(*e) && (e->number() != DbErr::RecordChanged || stored.empty()))
            fuzz::fail("a write failed over stored rows:", e->description().toUtf8());
    } else if (!stored.empty() && !related) {
        fuzz::fail("a stored bill is overwritten unasked");
    }

    // Overwriting the bills the look-up found, the stored rows it does not name stay: a head
    // row adds a row unless its keys find one, a bill's stored lines give way to its lines.
    if (related)
        return 0;
    Reset(false);
    std::vector<std::pair<QString, qint64>> expected;
    for (const ExchangeTable& t : p.tables) {
        qint64 heads = Count(t.head), lines = t.detail.isEmpty() ? 0 : Count(t.detail) + t.detailCount();
        for (const ExchangeHeadRow& r : t.heads) {
            heads += t.keyColumns.isEmpty() || Found(t.head, t.keyColumns, t.values(r), t.keyHeadPos) == 0;
            if (!t.detail.isEmpty())
                lines -= Found(t.detail, t.keyColumns, t.values(r), t.keyHeadPos);
        }
        expected.push_back({t.head, heads});
        if (!t.detail.isEmpty())
            expected.push_back({t.detail, lines});
    }
    const std::set<const ExchangeHeadRow*> asked = StoredBills(p);
    if (const auto e = Write(p, [&asked](const ExchangeHeadRow& r) { return asked.contains(&r); }, before)) {
        if (!StoppedByTheFile(*e))
            fuzz::fail("a data file refuses a package that may overwrite its bills:", e->description().toUtf8());
        return 0;
    }
    for (const auto& [table, n] : expected)
        if (Count(table) != n)
            fuzz::fail("a stored row the package does not name has gone or another has come:", table.toUtf8());
    return 0;
}
