#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BooksSetUp.h"
#include "FuzzSupport.h"
#include "cardgen/CensusFrames.h"
#include "cardgen/CensusSource.h"
#include "cardgen/CensusStaging.h"
#include "cardgen/reader/CensusMdb.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "shell/DataAccess.h"

using namespace zcgl;

namespace {

// A scratch data file of the real tables, on DataConn as the import window writes it.
void OpenScratchDataFile(const QTemporaryDir& dir)
{
    DataConn = Connection::open(dir.filePath(QStringLiteral("fuzz.mda")), Connection::Mode::CreateIfMissing);
    QFile schema(QStringLiteral(ZCGL_ACCOUNT_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        fuzz::fail("no schema at " ZCGL_ACCOUNT_SCHEMA);
    const BooksSetUp tables(*DataConn);   // the books' tables come with the schema too
    DataConn->ExecuteScript(QString::fromUtf8(schema.readAll()));
    DataConn->Execute(QStringLiteral("PRAGMA synchronous = OFF"));
    // Closed at exit before the scratch folder, made before it, is removed.
    std::atexit([] { DataConn.reset(); });
}

// The census file read as the window reads it, the reader's frames made in this process: the
// reader's checks and the window's checks of its frames, both.
class InProcessCensus : public CensusSource {
public:
    explicit InProcessCensus(QString path) : path_(std::move(path)) {}
    void Open() { read(QString(), {}, [](CensusRecord&&) {}); }
    std::vector<CensusRecord> Rows(const QString& table, const CensusColumns& columns, const CensusRowFilter& keep) override
    {
        std::vector<CensusRecord> kept;
        read(table, columns, [&](CensusRecord&& r) {
            if (!keep || keep(r))
                kept.push_back(std::move(r));
        });
        return kept;
    }
    QString FileName() const override { return path_; }

private:
    void read(const QString& table, const CensusColumns& columns, std::function<void(CensusRecord&&)> sink)
    {
        const CensusBounds bounds;
        CensusBudget budget = CensusBudget::For(census::FileContent::Of(path_).value_or(census::FileContent{}));
        CensusFrameRows rows(*this, table, columns, bounds, budget, std::move(sink));
        census::FrameWriter out([&](QByteArray& bytes) {
            rows.Feed(bytes);
            bytes.clear();
        });
        census::Ask ask{table, {}};
        for (const CensusColumn& c : columns)
            ask.columns << QString::fromLatin1(c.name);
        ReadCensusTables(path_, {ask}, bounds, census::FileStamp::Of(path_), out);
        rows.Finish();
    }
    QString path_;
};

QByteArray Staged() { return DataDigest(QStringLiteral("SELECT * FROM ZcPcIn ORDER BY UnitCode, TypeCode, AssetCode")); }

qint64 Count() { return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM ZcPcIn")).toLongLong(); }

// Every staged figure is one the books can hold: a finite amount below the amount boxes'
// limit, a whole quantity that is not negative.
void CheckStagedFigures()
{
    const double limit = double(Money::EntryLimit);
    const QString figures = QStringLiteral(
        "SELECT ifnull(Value0, 0), ifnull(dec0, 0), ifnull(fix_dj, 0), ifnull(numb, 0), AssetCode FROM ZcPcIn");
    for (const QStringList& r : DataConn->ColumnTexts(figures, {0, 1, 2, 3, 4})) {
        for (int c = 0; c < 3; ++c)
            if (bool ok = false; !(std::fabs(r[c].toDouble(&ok)) < limit) || !ok)
                fuzz::fail("the staged rows hold an amount the books cannot hold:", (r[4] + u' ' + r[c]).toUtf8());
        const double numb = r[3].toDouble();
        if (!(numb >= 0 && numb < limit && numb == std::floor(numb)))
            fuzz::fail("the staged rows hold a quantity that is no count:", (r[4] + u' ' + r[3]).toUtf8());
    }
}

}  // namespace

// The input is a census file as it came: written to a file, opened, its units listed, and each
// unit it offers (and the fixtures' unit 1100001) chosen as the import window does, staged into
// a scratch data file that already holds a staged row. A refusal is a DbError and leaves the
// staged rows as they were; a unit staged adds exactly the rows it says, with figures the
// books can hold, and lists them; nothing else escapes the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const bool opened = (OpenScratchDataFile(dir), true);
    Q_UNUSED(opened);
    const QString path = dir.filePath(QString::fromLatin1(CensusFileName));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fuzz::fail("cannot write the input file");
    }
    DataConn->Execute(QStringLiteral("DELETE FROM ZcPcIn"));
    DataConn->Execute(QStringLiteral("INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode, Dept_Id) VALUES "
                                     "('1100001', '10001', 'FW001', '01')"));
    InProcessCensus source(path);
    QStringList units;
    try {
        source.Open();
    } catch (const DbError&) {
        return 0;
    }
    try {
        units = CensusUnitItems(source);
    } catch (const DbError&) {
    }
    units = units.mid(0, 4) << QStringLiteral("1100001");
    for (const QString& item : units) {
        const QString unit = item.section(u' ', 0, 0);
        const QByteArray before = Staged();
        const qint64 rows = Count();
        try {
            const int added = FetchCensusAssets(source, unit);
            if (Count() != rows + added)
                fuzz::fail("the fetch added other rows than it says:", unit.toUtf8());
            CheckStagedFigures();
            if (qint64(ListCensusRows(unit).size())
                != DataConn->Scalar(QStringLiteral("SELECT count(*) FROM ZcPcIn WHERE UnitCode = ?"), {unit}).toLongLong())
                fuzz::fail("the list shows other rows than are staged:", unit.toUtf8());
        } catch (const DbError& e) {
            if (Staged() != before)
                fuzz::fail("the refused unit left rows staged:", e.description().toUtf8());
        }
    }
    return 0;
}
