// Statistics tables over a province of 200 units (1 province, 19 cities, 180 counties, an
// affiliated unit each): summing bottom-up at every unit for both tables, receiving the
// province's package at the nation, and the card figures of 10 000 cards, each beside
// plain SQLite doing the same sums or inserts in one transaction.
#include <QCoreApplication>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "StatsHierarchy.h"
#include "common/CodeLevels.h"
#include "exchange/ClsSendGet.h"
#include "shell/LoginState.h"
#include "stats/CardFigures.h"
#include "stats/StatExchange.h"
#include "stats/StatSum.h"

using namespace zcgl;
using namespace zcgl::bench;
using namespace zcgl::stats;

namespace {

const QString Year = QStringLiteral("2007");

class Answers : public BenchDialogs {
public:
    QString file;
    int messageBox(const MsgRecord& box) override { return box.buttons == vbYesNo ? vbYes : vbOK; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return file; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return file; }
};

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

// Each unit's run is its own transaction; the outer one keeps the file's commits out of
// the figure, as the plain side has one.
void OursSum(const QStringList& order)
{
    DataConn->BeginTrans();
    for (const QString& unit : order) {
        OwnUnitCode = unit;
        OwnUnitName = unit;
        for (const StatTable* t : {&ZcQkTable(), &ZcFlQkTable()})
            SumUnitTree(*t, Year, [] { return true; });
    }
    DataConn->CommitTrans();
}

// The same sums written straight in SQL: delete and grouped insert per unit and table.
void PlainSum(const QStringList& order)
{
    DataConn->BeginTrans();
    for (const StatTable* t : {&ZcQkTable(), &ZcFlQkTable()}) {
        QStringList sums;
        for (const QString& f : t->fields())
            sums << QStringLiteral("total(%1)").arg(f);
        PreparedStatement del = DataConn->Prepare(
            QStringLiteral("delete from %1 where UnitCode=? and IfSum='1' and TjYear=?").arg(t->name));
        PreparedStatement ins = DataConn->Prepare(
            QStringLiteral("insert into %1 (TjYear,UnitCode,UnitName,%2,IfSum,UnitLevel,%3) select ?1,?2,?2,%2,'1',?3,%4 "
                           "from %1 where TjYear=?1 and ((substr(UnitCode,1,?4)=?5 and UnitLevel=?3+1 and IfSum='1') "
                           "or (substr(UnitCode,1,6)=?2 and IfSum='0')) group by %2")
                .arg(t->name, t->keyColumn, t->fields().join(u','), sums.join(u',')));
        for (const QString& unit : order) {
            const int level = RegionLevel(unit);
            del.execute({unit, Year});
            ins.execute({Year, unit, level, 2 * level, unit.left(2 * level)});
        }
    }
    DataConn->CommitTrans();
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

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir program;
    ExchangeSettings().programFolder = program.path();
    ExchangeSettings().removableFolder.clear();
    Answers answers;
    const int runs = 5;

    BenchAccountSet set;
    const QStringList units = ProvinceUnits();
    Fill(units);
    const QStringList order = BottomUp(units);
    OwnIsTraUnit = true;
    const double ours = MedianMs(runs, [&](int) { OursSum(order); });
    const double plain = MedianMs(runs, [&](int) { PlainSum(order); });
    Report("stats_sum", int(units.size()), ours, plain);

    // The province's package, received at the nation into emptied tables.
    Fix(QStringLiteral("130000"), QStringLiteral("130000"), true);
    answers.file = program.filePath(QStringLiteral("province.Dbt"));
    {
        ClsSendGet s;
        SetUpStatsSend(s, Year);
        s.outputtbl();
    }
    ClsSendGet text;
    SetUpStatsSend(text, Year);
    QString fault;
    int headRows = 0;
    const QStringList lines = QString(QStringDecoder("GB18030").decode(text.ExchangeBytes(fault, headRows)))
                                  .split(QStringLiteral("\r\n"));
    const QStringList tables{QStringLiteral("TjZcQk"), QStringLiteral("TjZcFlQk"), QStringLiteral("TjFsDw")};
    auto empty = [&] {
        for (const QString& t : tables)
            DataExecute(QStringLiteral("delete from ") + t);
    };
    std::vector<double> oursRx, plainRx;
    for (int r = 0; r < runs; ++r) {
        empty();
        oursRx.push_back(ElapsedMs([] { ReceiveStats(); }));
        empty();
        plainRx.push_back(ElapsedMs([&] {
            DataConn->BeginTrans();
            int table = -1;
            QStringList fields;
            std::optional<PreparedStatement> ins;
            for (const QString& line : lines) {
                if (line.startsWith(QStringLiteral("Hdfields")))
                    continue;
                if (line.startsWith(QStringLiteral("[DatasHd"))) {
                    ++table;
                    ins.reset();
                    continue;
                }
                if (!line.startsWith(QStringLiteral("RsHd")))
                    continue;
                const QStringList v = line.mid(line.indexOf(u'=') + 1).trimmed().split(u',');
                if (!ins)
                    ins.emplace(DataConn->Prepare(QStringLiteral("insert or replace into %1 values (%2)")
                                                      .arg(tables[table], QStringList(v.size(), QStringLiteral("?")).join(u','))));
                Params p;
                for (const QString& x : v)
                    p << (x == u"NULL" ? QVariant() : QVariant(x));
                ins->execute(p);
            }
            DataConn->CommitTrans();
        }));
    }
    Report("stats_receive", headRows, Median(oursRx), Median(plainRx));

    // 取数 over 10 000 cards.
    DataConn->BeginTrans();
    PreparedStatement card = DataConn->Prepare(
        QStringLiteral("insert into fix_card (card, code, value, numb, dec_type) values (?,?,?,?,?)"));
    const QStringList classes{"00101", "00102", "001030100", "001030201", "0010302", "00104", "00105", "00106", "00201"};
    for (int i = 0; i < 10000; ++i)
        card.execute({QString::number(i), classes[i % classes.size()], 1000.0 + i, 1.0,
                      i % 10 == 0 ? QVariant(QStringLiteral("报废")) : QVariant()});
    DataConn->CommitTrans();
    const double cardOurs = MedianMs(runs, [](int) { CardFigures(); });
    const double cardPlain = MedianMs(runs, [](int) {
        DataConn->ColumnTexts(QStringLiteral("select substr(code,1,5), total(value) from fix_card where ifnull(dec_type,'')='' "
                                             "group by substr(code,1,5)"),
                              {0, 1});
        for (const char* c : {"code like '0010302%'", "code='001030201'", "code='001030100'"})
            DataConn->Scalar(QStringLiteral("select total(numb) from fix_card where ifnull(dec_type,'')='' and ") +
                             QString::fromLatin1(c));
    });
    Report("card_figures", 10000, cardOurs, cardPlain);
    return 0;
}
