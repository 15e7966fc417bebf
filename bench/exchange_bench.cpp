// Times sending and receiving exchange files: bills of 40 lines each (250 and 500 bills,
// 10 000 and 20 000 lines) and three statistics tables of 2 000 rows, beside plain SQLite
// doing the same reads or prepared inserts in one transaction with the same text and zip.
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "exchange/ClsSendGet.h"
#include "exchange/ExchangeText.h"
#include "platform/AnsiText.h"
#include "platform/Zip.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

// Yes to every question, the prepared file to every file dialog.
class Answers : public BenchDialogs {
public:
    QString file;
    int messageBox(const MsgRecord& box) override
    {
        if (box.buttons == vbYesNo)
            return vbYes;
        if (!box.text.startsWith(QStringLiteral("共转出")) && !box.text.startsWith(QStringLiteral("您此次共成功接收了")))
            std::fprintf(stderr, "unexpected box: %s\n", qPrintable(box.text));
        return vbOK;
    }
    std::optional<QString> openFile(const FileDialogRequest&) override { return file; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return file; }
};

struct Job {
    QString kind;
    QStringList heads, details, keys;
    int lines = 0;
};

void FillBills(int bills)
{
    DataExecute(QStringLiteral("DELETE FROM BBpBfBs"));
    DataExecute(QStringLiteral("DELETE FROM BBpBfBsInfo"));
    DataConn->BeginTrans();
    auto head = DataConn->Prepare(QStringLiteral(
        "INSERT INTO BBpBfBs (BpUnit, Attis, BillCode, Ledger1, Principal1, Date1, Date4) VALUES ('11', 2, ?, '张三', '李四', '2007-05-01', '2007-05-09')"));
    auto line = DataConn->Prepare(QStringLiteral(
        "INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetType, AssetName, AsseSpec, AsseUnit, AsseNum, price, AsseM, UseTime, Resume, AsseNote) "
        "VALUES (?, '11', ?, '01001', '电脑', 'P4-2.8G', '台', 1, 5000.5, 5000.5, '5年', '损坏', '无')"));
    for (int b = 1; b <= bills; ++b) {
        const QString code = QStringLiteral("BFBp2007%1").arg(b, 5, 10, QLatin1Char('0'));
        head.execute({code});
        for (int n = 2; n < 42; ++n)
            line.execute({code, n});
    }
    DataConn->CommitTrans();
}

void FillStats(int rows)
{
    for (const char* t : {"TjZcQk", "TjZcFlQk", "TjFsDw"})
        DataExecute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    DataConn->BeginTrans();
    auto a = DataConn->Prepare(QStringLiteral("INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES ('2007', ?, '单位', '1', '0')"));
    auto b = DataConn->Prepare(QStringLiteral("INSERT INTO TjZcFlQk (TjYear, UnitCode, Unitname, IfSum, ZcType) VALUES ('2007', ?, '单位', '0', '1')"));
    auto c = DataConn->Prepare(QStringLiteral("INSERT INTO TjFsDw (TjYear, UnitCode, Unitname, UnitType, IfSum) VALUES ('2007', ?, '单位', 1, '0')"));
    for (int i = 0; i < rows; ++i) {
        const QString code = QStringLiteral("11%1").arg(i, 7, 10, QLatin1Char('0'));
        a.execute({code});
        b.execute({code});
        c.execute({code});
    }
    DataConn->CommitTrans();
}

void Setup(ClsSendGet& s, const Job& job)
{
    s.setGTranType(0);
    s.setCyName(job.kind);
    s.setTableHdName(job.heads.join(u';'));
    s.setTableDtlName(job.details.join(u';'));
    s.setRelevaField(job.keys.join(u';'));
    s.setGetSysVer(QStringLiteral("1"));
    s.SetUnit(QStringLiteral("11 单位"));
    QStringList hd, dt;
    for (const QString& t : job.heads)
        hd << QStringLiteral("SELECT * FROM ") + t;
    for (const QString& t : job.details)
        dt << QStringLiteral("SELECT * FROM ") + t;
    s.setSqlHdStr(hd.join(u';'));
    s.setSqlDtlStr(dt.join(u';'));
    if (!job.details.isEmpty())
        s.setCheck(QStringLiteral(";"));
}

// The same reads by hand: every row of every table, its values joined by ",".
QStringList PlainLines(const Job& job)
{
    QStringList lines;
    sqlite3* db = DataConn->handle();
    for (const QStringList& tables : {job.heads, job.details})
        for (const QString& t : tables) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM " + t).toUtf8().constData(), -1, &st, nullptr);
            const int n = sqlite3_column_count(st);
            int k = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList v;
                for (int c = 0; c < n; ++c) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    v << (text ? QString::fromUtf8(text) : QStringLiteral("null"));
                }
                lines << QStringLiteral("Rs%1=").arg(++k) + v.join(u',');
            }
            sqlite3_finalize(st);
        }
    return lines;
}

void PlainSend(const Job& job, const QString& dir)
{
    const QString text = dir + QStringLiteral("/plain.ini");
    QFile f(text);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(AnsiLinesBytes(PlainLines(job)));
    f.close();
    ZipPack(dir + QStringLiteral("/plain.Dbt"), {{text, QStringLiteral("plain.ini")}}, QStringLiteral("karsiwe"), 6);
    QFile::remove(text);
}

// Unzips, splits the lines and inserts each row with a prepared statement in one
// transaction: the rows of `lines` go to the first table of the job, as a stand-in of equal
// size and width.
void PlainReceive(const Job& job, const QString& archive, const QString& dir)
{
    const QString text = dir + QStringLiteral("/in.ini");
    ZipUnpackEntry(archive, QStringLiteral("plain.ini"), text, QStringLiteral("karsiwe"), {});
    QFile f(text);
    f.open(QIODevice::ReadOnly);
    QStringDecoder gb("GB18030");
    const QStringList lines = QString(gb.decode(f.readAll())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    f.close();
    sqlite3* db = DataConn->handle();
    DataConn->BeginTrans();
    QHash<int, std::pair<QString, sqlite3_stmt*>> stmts;  // by width
    auto tables = job.heads + job.details;
    for (const QString& t : tables) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + t).toUtf8().constData(), -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        sqlite3_finalize(st);
        const QStringList marks(n, QStringLiteral("?"));
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, ("INSERT OR REPLACE INTO " + t + " VALUES (" + marks.join(u',') + ")").toUtf8().constData(), -1, &ins, nullptr);
        if (!stmts.contains(n))
            stmts.insert(n, {t, ins});
        else
            sqlite3_finalize(ins);
    }
    for (const QString& line : lines) {
        const QStringList v = line.mid(line.indexOf(u'=') + 1).split(u',');
        const auto it = stmts.find(int(v.size()));
        if (it == stmts.end())
            continue;
        sqlite3_stmt* st = it->second;
        for (int c = 0; c < v.size(); ++c) {
            if (v[c] == u"null")
                sqlite3_bind_null(st, c + 1);
            else
                sqlite3_bind_text(st, c + 1, v[c].toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    for (auto& s : stmts)
        sqlite3_finalize(s.second);
    DataConn->CommitTrans();
}

void Run(const char* job, const Job& j, int count, const std::function<void()>& fill, Answers& answers)
{
    const int runs = 5;
    QTemporaryDir dir;
    fill();
    answers.file = dir.filePath(QStringLiteral("pkg.Dbt"));
    const double sendOurs = MedianMs(runs, [&](int) {
        ClsSendGet s;
        Setup(s, j);
        s.outputtbl();
    });
    const double sendPlain = MedianMs(runs, [&](int) { PlainSend(j, dir.path()); });
    Report((QByteArray("exchange_send") + job).constData(), count, sendOurs, sendPlain);

    // Received into the emptied tables, as a summarising unit receives new data.
    auto empty = [&] {
        for (const QString& t : j.heads + j.details)
            DataExecute(QStringLiteral("DELETE FROM ") + t);
    };
    std::vector<double> ours, plain;
    for (int r = 0; r < runs; ++r) {
        empty();
        ours.push_back(ElapsedMs([&] {
            ClsSendGet g;
            g.setGTranType(1);
            g.setCyName(j.kind);
            g.inputtbl();
        }));
        empty();
        plain.push_back(ElapsedMs([&] { PlainReceive(j, dir.filePath(QStringLiteral("plain.Dbt")), dir.path()); }));
    }
    Report((QByteArray("exchange_receive") + job).constData(), count, Median(ours), Median(plain));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir program;
    ExchangeSettings().programFolder = program.path();
    ExchangeSettings().removableFolder.clear();
    Answers answers;
    BenchAccountSet set;
    DataExecute(QStringLiteral("UPDATE UnitInfo SET UnitCode = '11', Unitname = '单位' WHERE IfSelf = 1"));
    OwnUnitCode = QStringLiteral("11");

    const Job bills{QStringLiteral("报废报损报批单"), {QStringLiteral("BBpBfBs")}, {QStringLiteral("BBpBfBsInfo")},
                    {QStringLiteral("BpUnit,BillCode")}};
    for (const int n : {250, 500})
        Run("", bills, n * 40, [n] { FillBills(n); }, answers);

    const Job stats{QStringLiteral("统计分析表"),
                    {QStringLiteral("TjZcQk"), QStringLiteral("TjZcFlQk"), QStringLiteral("TjFsDw")},
                    {},
                    {QStringLiteral("TjYear,UnitCode,IfSum,JyLx"), QStringLiteral("TjYear,UnitCode,IfSum,ZcType"),
                     QStringLiteral("TjYear,UnitCode,UnitType,IfSum")}};
    Run("_stats", stats, 6000, [] { FillStats(2000); }, answers);
    return 0;
}
