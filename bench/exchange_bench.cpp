// Times sending and receiving exchange files: bills of 40 lines each (250 and 500 bills,
// 10 000 and 20 000 lines) and the three statistics tables (2 000 and 10 000 rows each; a
// package of more than 32 767 rows in all is refused).
//
// Plain side: bare sqlite3 through the C API and the same text and zip. Sending: every row
// of every table stepped through a prepared SELECT, its values joined into the row's line
// under its table's section, the text encoded in GB18030 with CR LF and zipped with the same
// password; receiving: that file unzipped, decoded (to UTF-8 whole) and split, and every row
// inserted into its own table through a prepared INSERT in one transaction, each value bound
// where it stands in the text. The same reads, text and writes as the program's, without its
// checks of the settings, the values and the keys.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <sqlite3.h>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "exchange/ClsSendGet.h"
#include "platform/Zip.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

struct Job {
    QString kind;
    QStringList heads, details, keys;
    int lines = 0;
};

void FillBills(int bills)
{
    const BooksSetUp setUp;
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

// The sections of the plain file: each head table, then each detail table, with its kind.
std::vector<std::pair<QString, QString>> PlainSections(const Job& job)
{
    std::vector<std::pair<QString, QString>> sections;
    for (int i = 0; i < job.heads.size(); ++i)
        sections.push_back({QStringLiteral("Hd%1").arg(i), job.heads[i]});
    for (int i = 0; i < job.details.size(); ++i)
        sections.push_back({QStringLiteral("Dtl%1").arg(i), job.details[i]});
    return sections;
}

// A value as the file writes it: numbers formatted from their stored value, texts as stored.
void AppendValue(QByteArray& line, sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        line += "null";
        break;
    case SQLITE_INTEGER:
        line += QByteArray::number(sqlite3_column_int64(st, c));
        break;
    case SQLITE_FLOAT:
        line += QByteArray::number(sqlite3_column_double(st, c), 'g', 15);
        break;
    default:
        line.append(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
}

void PlainSend(const Job& job, const QString& dir)
{
    sqlite3* db = PlainDb();
    QByteArray utf8;
    for (const auto& [section, table] : PlainSections(job)) {
        utf8 += "[Datas" + section.toUtf8() + "]\r\n";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table).toUtf8().constData(), -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        for (int k = 1; sqlite3_step(st) == SQLITE_ROW; ++k) {
            utf8 += "Rs" + QByteArray::number(k) + '=';
            for (int c = 0; c < n; ++c) {
                if (c > 0)
                    utf8 += ',';
                AppendValue(utf8, st, c);
            }
            utf8 += "\r\n";
        }
        sqlite3_finalize(st);
    }
    const QString text = QString::fromUtf8(utf8);
    const QString file = dir + QStringLiteral("/plain.ini");
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QStringEncoder("GB18030").encode(text));
    f.close();
    ZipPack(dir + QStringLiteral("/plain.Dbt"), {{file, QStringLiteral("plain.ini")}}, QStringLiteral("karsiwe"), 6);
    QFile::remove(file);
}

void PlainReceive(const Job& job, const QString& archive, const QString& dir)
{
    const QString file = dir + QStringLiteral("/in.ini");
    ZipUnpackEntry(archive, QStringLiteral("plain.ini"), file, QStringLiteral("karsiwe"), {});
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    // Decoded, then made UTF-8 whole: every value is bound where it stands.
    const QByteArray text = QString(QStringDecoder("GB18030").decode(f.readAll())).toUtf8();
    f.close();
    sqlite3* db = PlainDb();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    QHash<QString, sqlite3_stmt*> inserts;   // by section
    for (const auto& [section, table] : PlainSections(job)) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table).toUtf8().constData(), -1, &st, nullptr);
        const QStringList marks(sqlite3_column_count(st), QStringLiteral("?"));
        sqlite3_finalize(st);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, ("INSERT OR REPLACE INTO " + table + " VALUES (" + marks.join(u',') + ")").toUtf8().constData(),
                           -1, &insert, nullptr);
        inserts.insert(section, insert);
    }
    sqlite3_stmt* insert = nullptr;
    PlainLines(text, [&](QByteArrayView line) {
        if (line.startsWith("[Datas")) {
            insert = inserts.value(QString::fromUtf8(line.sliced(6, line.size() - 7)));
            return;
        }
        const qsizetype eq = line.indexOf('=');
        if (!insert || eq < 0)
            return;
        PlainBindValues(insert, line.sliced(eq + 1), "null");
        sqlite3_step(insert);
        sqlite3_reset(insert);
    });
    for (sqlite3_stmt* st : std::as_const(inserts))
        sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void Run(const char* job, const Job& j, int count, const std::function<void()>& fill, ExchangeAnswers& answers)
{
    const int runs = 5;
    QTemporaryDir dir;
    fill();
    answers.file = dir.filePath(QStringLiteral("pkg.Dbt"));
    const PairedTimes send = PairedMs(
        runs,
        [&](int) {
            ClsSendGet s;
            Setup(s, j);
            s.outputtbl();
        },
        [&](int) { PlainSend(j, dir.path()); });
    Require(QFileInfo(answers.file).size() > 0, (QByteArray("exchange_send") + job).constData(),
            QStringLiteral("no package written"));
    Report((QByteArray("exchange_send") + job).constData(), count, send);

    // Received into the emptied tables, as a summarising unit receives new data.
    auto empty = [&] {
        const BooksSetUp setUp;
        for (const QString& t : j.heads + j.details)
            DataExecute(QStringLiteral("DELETE FROM ") + t);
    };
    const auto rows = [&] {
        int n = 0;
        for (const QString& t : j.heads + j.details)
            n += DataConn->Scalar(QStringLiteral("SELECT count(*) FROM ") + t).toInt();
        return n;
    };
    const QByteArray receive = QByteArray("exchange_receive") + job;
    const int sent = rows();
    std::vector<double> ours, plain;
    for (int r = 0; r < runs; ++r) {
        empty();
        ours.push_back(WallMs([&] {
            ClsSendGet g;
            g.setGTranType(1);
            g.setCyName(j.kind);
            g.inputtbl();
        }));
        Require(rows() == sent, receive.constData(), QStringLiteral("received %1 of %2 rows").arg(rows()).arg(sent));
        empty();
        plain.push_back(WallMs([&] { PlainReceive(j, dir.filePath(QStringLiteral("plain.Dbt")), dir.path()); }));
        Require(rows() == sent, receive.constData(),
                QStringLiteral("the plain side received %1 of %2 rows").arg(rows()).arg(sent));
    }
    Report(receive.constData(), count, Paired(ours, plain));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    QTemporaryDir program;
    ExchangeSettings().programFolder = program.path();
    ExchangeSettings().removableFolder.clear();
    ExchangeAnswers answers;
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
    for (const int rows : {2000, 10000})
        Run("_stats", stats, 3 * rows, [rows] { FillStats(rows); }, answers);
    return 0;
}
