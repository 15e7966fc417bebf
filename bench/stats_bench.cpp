// The statistics tables of federations of 200, 2 000 and 20 000 region units (the nation,
// provinces, cities and counties, an affiliated unit each), with the province's package
// received at the nation and the card figures of 10 000 cards at the smallest size.
//
// stats_sum: every unit sums its summary in turn, bottom-up, for the situation and the
// classification table. Plain side: the same summary rows (checked equal) written by one
// grouped insert per region level and table through the bare sqlite3 C API, the best
// set-based form of the same sums; N counts the region units.
// stats_receive: the province's package received into emptied tables at the nation. Plain
// side: the same package unzipped with the same zip library, decoded, its rows parsed and
// written with one prepared INSERT OR REPLACE per table in one transaction through the bare
// C API, after the same look-up of the sending unit; N counts the rows.
// card_figures: 取数 over 10 000 cards. Plain side: the same grouped value sums (integer sums
// over whole ten-thousandths) and three quantity sums through the bare C API.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "PlainStatsSum.h"
#include "StatsHierarchy.h"
#include "common/CodeLevels.h"
#include "common/MoneySum.h"
#include "exchange/ClsSendGet.h"
#include "platform/Zip.h"
#include "shell/LoginState.h"
#include "stats/CardFigures.h"
#include "stats/StatExchange.h"
#include "stats/StatSum.h"

using namespace zcgl;
using namespace zcgl::bench;
using namespace zcgl::stats;

namespace {

const QString Year = QStringLiteral("2007");

// Own figures of every unit and its affiliated unit, both kinds and every class.
void Fill(const QStringList& units)
{
    DataConn->BeginTrans();
    const QStringList qk = ZcQkTable().fields(), fl = ZcFlQkTable().fields();
    PreparedStatement a = DataConn->Prepare(
        QStringLiteral("insert into TjZcQk (TjYear,UnitCode,UnitName,JyLx,IfSum,UnitLevel,%1) values (?,?,?,?,'0',?%2)")
            .arg(qk.join(u','), QStringLiteral(",?").repeated(qk.size())));
    PreparedStatement b = DataConn->Prepare(
        QStringLiteral("insert into TjZcFlQk (TjYear,UnitCode,UnitName,ZcType,IfSum,UnitLevel,%1) values (?,?,?,?,'0',?%2)")
            .arg(fl.join(u','), QStringLiteral(",?").repeated(fl.size())));
    PreparedStatement f = DataConn->Prepare(
        QStringLiteral("insert into TjFsDw (TjYear,UnitCode,Unitname,UnitType,IfSum,UnitLevel,JyZcZe) values (?,?,?,1,'0',?,5)"));
    PreparedStatement u = DataConn->Prepare(QStringLiteral("insert into UnitInfo (UnitCode, Unitname) values (?,?)"));
    int n = 0;
    for (const QString& unit : units) {
        const int level = RegionLevel(unit);
        u.execute({unit, unit});
        f.execute({Year, unit, unit, level});
        for (const QString& code : {unit, unit + QStringLiteral("001")}) {
            for (const QString& k : ZcQkTable().keys) {
                Params p{Year, code, code, k, level};
                for (int i = 0; i < qk.size(); ++i)
                    p << double((++n) % 97);
                a.execute(p);
            }
            for (const QString& k : ZcFlQkTable().keys) {
                Params p{Year, code, code, k, level};
                for (int i = 0; i < fl.size(); ++i)
                    p << double((++n) % 89) / 4;
                b.execute(p);
            }
        }
    }
    DataConn->CommitTrans();
}

const StatTable* const Tables[] = {&ZcQkTable(), &ZcFlQkTable()};

// Each unit's run is its own transaction; the outer one keeps the file's commits out of
// the figure, as the plain side has one.
void OursSum(const QStringList& order)
{
    DataConn->BeginTrans();
    for (const QString& unit : order) {
        OwnUnitCode = unit;
        OwnUnitName = unit;
        for (const StatTable* t : Tables)
            SumUnitTree(*t, Year, [] { return true; });
    }
    DataConn->CommitTrans();
}

void PlainSumAll()
{
    PlainRun(QStringLiteral("BEGIN IMMEDIATE"));
    for (const StatTable* t : Tables)
        PlainSumLevels({t->name, t->keyColumn, t->fields(), SummaryName(QString())}, Year);
    PlainRun(QStringLiteral("COMMIT"));
}

void SumFederation(int count, int runs)
{
    const QStringList units = FederationUnits(count);
    Fill(units);
    const QStringList order = BottomUp(units);
    OwnIsTraUnit = true;
    const PairedTimes times = PairedWallMs(runs, [&](int) { OursSum(order); }, [](int) { PlainSumAll(); });
    // The runs end with the plain side's summaries, kept to be set beside the program's made once more.
    for (const StatTable* t : Tables)
        KeepRows(t->name);
    OursSum(order);
    for (const StatTable* t : Tables)
        RequireSameRows("stats_sum", t->name);
    Report("stats_sum", int(units.size()), times);
}

void Fix(const QString& code, const QString& name, bool summarising)
{
    DataConn->Execute(QStringLiteral("update UnitInfo set IfSelf=0"));
    DataConn->Execute(QStringLiteral("insert or replace into UnitInfo (UnitCode, Unitname, IfSelf) values (?,?,1)"),
                      {code, name});
    OwnUnitCode = code;
    OwnUnitName = name;
    OwnIsTraUnit = summarising;
}

// The receive by hand: unzip, decode, the sender looked up, each row's values bound where
// they stand in the text to its table's prepared INSERT OR REPLACE, in one transaction.
void PlainReceive(const QString& package, const QString& work, const QString& sender)
{
    QDir(work).removeRecursively();
    QStringList files;
    ZipUnpack(package, work, QStringLiteral("karsiwe"), {}, {}, &files);
    QFile in(files.value(0));
    in.open(QIODevice::ReadOnly);
    // Decoded once into UTF-8; each value is bound where it stands in that text.
    const QByteArray text = QString(QStringDecoder("GB18030").decode(in.readAll())).toUtf8();
    sqlite3* db = PlainDb();
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    const QByteArray code = sender.toUtf8();
    sqlite3_stmt* known = nullptr;
    sqlite3_prepare_v2(db, "select 1 from UnitInfo where UnitCode=?", -1, &known, nullptr);
    sqlite3_bind_text(known, 1, code.constData(), int(code.size()), SQLITE_STATIC);
    const bool registered = sqlite3_step(known) == SQLITE_ROW;
    sqlite3_finalize(known);
    const char* const tables[] = {"TjZcQk", "TjZcFlQk", "TjFsDw"};
    int table = -1;
    sqlite3_stmt* insert = nullptr;
    PlainLines(text, [&](QByteArrayView line) {
        if (!registered)
            return;
        if (line.startsWith("[DatasHd")) {
            ++table;
            sqlite3_finalize(insert);
            insert = nullptr;
            return;
        }
        if (!line.startsWith("RsHd") || table < 0 || table > 2)
            return;
        const QByteArrayView values = line.sliced(line.indexOf('=') + 1).trimmed();
        if (!insert) {
            const QByteArray sql = QByteArray("insert or replace into ") + tables[table] + " values (?" +
                                   QByteArray(",?").repeated(values.count(',')) + ")";
            sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert, nullptr);
        }
        PlainBindValues(insert, values, "NULL");
        sqlite3_step(insert);
        sqlite3_reset(insert);
    });
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

void Receive(ExchangeAnswers& answers, const QString& folder, int runs)
{
    const QString province = FederationUnits(200)[1];
    Fix(province, province, true);
    answers.file = QDir(folder).filePath(QStringLiteral("province.Dbt"));
    {
        ClsSendGet s;
        SetUpStatsSend(s, Year);
        s.outputtbl();
    }
    ClsSendGet text;
    SetUpStatsSend(text, Year);
    QString fault;
    int headRows = 0;
    text.ExchangeBytes(fault, headRows);
    Fix(QStringLiteral("000000"), QStringLiteral("000000"), true);
    const auto empty = [] {
        for (const char* t : {"TjZcQk", "TjZcFlQk", "TjFsDw"})
            DataExecute(QStringLiteral("delete from ") + QLatin1String(t));
    };
    const auto received = [] {
        int rows = 0;
        for (const char* t : {"TjZcQk", "TjZcFlQk", "TjFsDw"})
            rows += DataConn->Scalar(QStringLiteral("select count(*) from ") + QLatin1String(t)).toInt();
        return rows;
    };
    std::vector<double> ours, plain;
    for (int r = 0; r < runs; ++r) {
        empty();
        ours.push_back(WallMs([] { ReceiveStats(); }));
        const int rows = received();
        Require(rows >= headRows && headRows > 0, "stats_receive",
                QStringLiteral("received %1 of %2 rows").arg(rows).arg(headRows));
        empty();
        plain.push_back(WallMs([&] { PlainReceive(answers.file, QDir(folder).filePath(QStringLiteral("in")), province); }));
        Require(received() == rows, "stats_receive", QStringLiteral("the plain side received %1 of %2 rows").arg(received()).arg(rows));
    }
    Report("stats_receive", headRows, Paired(ours, plain));
}

// 取数 over 10 000 cards.
void CardFiguresBench(int runs)
{
    {
        const BooksSetUp setUp;
        DataConn->BeginTrans();
        PreparedStatement card = DataConn->Prepare(
            QStringLiteral("insert into fix_card (card, code, value, numb, dec_type) values (?,?,?,?,?)"));
        const QStringList classes{"00101", "00102", "001030100", "001030201", "0010302", "00104", "00105", "00106", "00201"};
        for (int i = 0; i < 10000; ++i)
            card.execute({QString::number(i), classes[i % classes.size()], 1000.0 + i, 1.0,
                          i % 10 == 0 ? QVariant(QStringLiteral("报废")) : QVariant()});
        DataConn->CommitTrans();
    }
    const auto plain = [](int) {
        static const QByteArray classes = QStringLiteral("select substr(code,1,5), %1 from fix_card where "
                                                         "ifnull(dec_type,'')='' group by substr(code,1,5)")
                                              .arg(SumMoneySql(QStringLiteral("value")))
                                              .toUtf8();
        double sum = PlainSum(classes.constData(), {1});
        for (const char* c : {"code like '0010302%'", "code='001030201'", "code='001030100'"})
            sum += PlainSum(QByteArray("select total(numb) from fix_card where ifnull(dec_type,'')='' and ")
                                .append(c)
                                .constData(),
                            {0});
        if (sum < 0)
            std::printf("?\n");
    };
    Report("card_figures", 10000, PairedMs(runs, [](int) { CardFigures(); }, plain));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 1800);
    QTemporaryDir program;
    ExchangeSettings().programFolder = program.path();
    ExchangeSettings().removableFolder.clear();
    ExchangeAnswers answers;
    for (const int count : {200, 2000, 20000}) {
        BenchAccountSet set;
        SumFederation(count, count > 2000 ? 3 : 5);
        if (count == 200) {
            Receive(answers, program.path(), 5);
            CardFiguresBench(5);
        }
    }
    return 0;
}
