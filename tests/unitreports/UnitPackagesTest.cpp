#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <limits>

#include "BooksSetUp.h"
#include "UnitRepFixture.h"
#include "common/AssetSettings.h"
#include "common/Formatting.h"
#include "platform/CellWorkbook.h"
#include "platform/DbError.h"
#include "platform/Zip.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "unitreports/CardPackage.h"
#include "unitreports/ChangeTable.h"
#include "unitreports/BbPackage.h"
#include "unitreports/UnitRepFiles.h"
#include "support/ZipCraft.h"

using namespace zcgl;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class RptPackageTest : public test::UnitRepFixture {
protected:
    // A received package's folder: the info file and a report of the number.
    QString package(const QString& kind, const QString& unit, const QString& date, const QString& number, double value)
    {
        const QString folder = work_.path() + u'/';
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ChangeTable t = LoadRepClasses();
        t[0].v[1] = value;
        SumRepTotals(t);
        EXPECT_EQ(WriteUnitRepFile(folder + number + ".cll", t, head(QString::number(value), QDate(2024, 5, 1), number)), QString());
        EXPECT_TRUE(WriteAnsiLines(folder + RptInfoFile, {"[报表信息]", "报表类型=" + kind, "单位编码=" + unit,
                                                          "单位名称=x", "报送日期=" + date, "报表编号=" + number}));
        return folder;
    }
    QTemporaryDir work_;
};

TEST_F(RptPackageTest, ReportsAreFiledByUnitAndYearOnlyFromKnownUnits)
{
    addUnit("330102", "上城区总工会", 3);
    const auto never = [](const QString&) -> bool { ADD_FAILURE() << "asked"; return false; };
    const QString target = UnitRepFolder() + "330102/2024/001.cll";

    struct Refused {
        const char* kind;
        const char* unit;
        const char* date;
        const char* number;
        const char* message;
    } refused[] = {
        {"卡片", "330102", "2024-05-01", "001", "要接收的报表不是“年度增减变动情况表”"},
        {"年度增减变动情况表", "330199", "2024-05-01", "001", "本单位不能接收单位：“330199”的报表。"},
        {"年度增减变动情况表", "../../x", "2024-05-01", "001", "报表的单位编码“../../x”不对，不能接收。"},
        {"年度增减变动情况表", "330102", "", "001", "报表的报送日期“”不对，不能接收。"},
        {"年度增减变动情况表", "330102", "2024-05-01", "..", "报表文件中没有编号为“..”的报表，不能接收。"},
    };
    for (const Refused& r : refused) {
        const QString folder = package(r.kind, r.unit, r.date, "001", 1);
        const RptInfo info = ReadRptInfo(folder + RptInfoFile);
        RptInfo changed = info;
        changed.number = QString::fromUtf8(r.number);
        if (QString::fromUtf8(r.unit) == "330199")
            dialogs_.answer(vbOK);
        const StoreResult s = StoreUnitReport(changed, folder, never);
        EXPECT_FALSE(s.stored) << r.unit;
        const QString shown = s.refusal.isEmpty() ? dialogs_.last().text : s.refusal;
        EXPECT_EQ(shown, QString::fromUtf8(r.message));
        EXPECT_FALSE(QFileInfo::exists(UnitRepFolder() + "330102")) << r.message;
        EXPECT_FALSE(QFileInfo::exists(UnitRepFolder() + "330199"));
    }

    // A report that does not open as a workbook.
    const QString broken = package("年度增减变动情况表", "330102", "2024-05-01", "001", 1);
    writeFile(broken + "001.cll", "{}");
    const StoreResult notBook = StoreUnitReport(ReadRptInfo(broken + RptInfoFile), broken, never);
    EXPECT_FALSE(notBook.stored);
    EXPECT_EQ(notBook.refusal, "报表文件中的“001.cll”不是报表，不能接收。");
    EXPECT_FALSE(QFileInfo::exists(UnitRepFolder() + "330102"));

    const QString first = package("年度增减变动情况表", "330102", "2024-05-01", "001", 1);
    ASSERT_TRUE(StoreUnitReport(ReadRptInfo(first + RptInfoFile), first, never).stored);
    const QByteArray kept = bytesOf(target);
    ASSERT_FALSE(kept.isEmpty());
    QString asked;
    const QString second = package("年度增减变动情况表", "330102", "2024-05-01", "001", 2);
    const auto no = [&](const QString& q) { asked = q; return false; };
    EXPECT_FALSE(StoreUnitReport(ReadRptInfo(second + RptInfoFile), second, no).stored);
    EXPECT_TRUE(asked.startsWith("要接收的报表文件已经存在，上报日期填表日期是：")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("\r\n新上报的报表文件的填表日期是：") && asked.endsWith("\r\n确实要替换吗？"));
    EXPECT_EQ(bytesOf(target), kept);
    EXPECT_TRUE(StoreUnitReport(ReadRptInfo(second + RptInfoFile), second, [](const QString&) { return true; }).stored);
    EXPECT_NE(bytesOf(target), kept);
}

TEST_F(RptPackageTest, InfoTakesTheDateAndNumberFromTheReportFile)
{
    ChangeTable t = LoadRepClasses();
    const QString report = UnitRepPath(OwnUnitCode, "2023", "011");
    ASSERT_EQ(WriteUnitRepFile(report, t, head("杭州", QDate(2023, 11, 20), "011")), QString());
    ASSERT_TRUE(WriteRptInfo(work_.path() + u'/', report));
    const RptInfo info = ReadRptInfo(work_.path() + u'/' + RptInfoFile);
    EXPECT_EQ(info.kind, "年度增减变动情况表");
    EXPECT_EQ(info.unitCode, OwnUnitCode);
    EXPECT_EQ(info.unitName, CopyName);
    EXPECT_EQ(info.date, "2023-11-20");
    EXPECT_EQ(info.number, "011");
}

class CardPackageTest : public test::UnitRepFixture {
protected:
    void SetUp() override
    {
        UnitRepFixture::SetUp();
        CurCopyId = "001";
        exec("insert into fix_code (code, name) values ('001', '电脑设备'), ('002', '电脑'), ('003', '房屋');"
             "insert into dept_info (dept_id, dept_name) values ('01', '办公室');"
             "insert into fix_card (card, code, Dept_Id, e_name, add_date, Value0, value, add_type, year_total, sal_ratio, dec0, dec, dec_date, dec_type) values "
             "('0001', '001', '01', '服务器', '2020-01-02', 12000, 10000, '购买', 62, 0.05, 100, 23.5, '2024-02-03', '报废'),"
             "('0002', '002', '09', '笔记本', '2021-03-04', 8000, 8000, '购买', 0, 0, 0, 0, NULL, NULL),"
             "('0003', '009', '01', '无类卡片', NULL, 1000, 1000, '盘盈', 13, 0, 0, 0, NULL, NULL);");
    }
    static QString sendPackage(const QString& code, const QString& name, bool pictures, const QStringList& units,
                               const QStringList& otherFiles = {}, const QByteArray& list = {})
    {
        // Another unit's card folder, packed as its send does.
        QTemporaryDir sender;
        sender.setAutoRemove(false);
        const QString f = sender.path() + u'/';
        writeFile(f + code + ".cll", list.isNull() ? cardListOf("list of " + code) : list);
        if (pictures)
            writeFile(f + code + "/" + code + "A1_1.jpg", "pic");
        for (const QString& other : otherFiles)
            writeFile(f + other, other.endsWith(".cll") ? cardListOf("other " + other) : "other " + other.toUtf8());
        WriteAnsiLines(f + CardInfoFile, {"[报表信息]", "报表类型=卡片", "单位编码=" + code, "单位名称=" + name, "报送日期=2026-01-01"});
        WriteAnsiLines(f + CardUnitListFile, units);
        const QString pkg = QDir::temp().filePath(code + "-" + QString::number(qHash(f)) + ".card");
        EXPECT_TRUE(PackReport(pkg, f, {}, true).ok);
        QDir(f).removeRecursively();
        return pkg;
    }
    static QString receive(const QString& pkg)
    {
        QTemporaryDir work;
        EXPECT_EQ(UnpackReport(pkg, work.path(), CardPackageKind().limits), QString());
        QFile::remove(pkg);
        return ReceiveCardPackage(work.path());
    }
    static int upUnits() { return DataConn->Scalar("select count(*) from UpUnit").toInt(); }
};

TEST_F(CardPackageTest, OwnListKeepsEveryCardInTheListLayout)
{
    const std::vector<CardListRow> rows = OwnCardRows();
    ASSERT_EQ(rows.size(), 3u);
    const CardListRow& a = rows[0];
    EXPECT_EQ(a[CardUnitCode], OwnUnitCode);
    EXPECT_EQ(QStringList(a.mid(2, 6)), QStringList({"0001", "服务器", "电脑设备", "2020-01-02", "12000", "办公室"}));
    EXPECT_EQ(a[13], "2024-02-03");
    EXPECT_EQ(a[14], "报废");
    EXPECT_EQ(a[16], "5年2月");
    EXPECT_EQ(a[17], "0.05");
    EXPECT_EQ(a[CardDepr], "123.50");
    EXPECT_EQ(rows[1][7], "");          // no department row: kept, empty
    EXPECT_EQ(rows[1][16], "0年0月");
    EXPECT_EQ(rows[1][17], "");
    EXPECT_EQ(rows[1][CardDepr], "");
    EXPECT_EQ(rows[2][CardClass], "");  // no class row: kept
    EXPECT_EQ(rows[2][16], "1年1月");
    ASSERT_TRUE(BuildOwnCardList());
    const auto read = ReadCardList(UnitCardListPath(OwnUnitCode));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, rows);
    EXPECT_EQ(CardClassNames(rows), QStringList({"电脑设备", "电脑", ""}));
    // Awkward texts read back, and a list saved as an ordinary workbook reads the same.
    std::vector<CardListRow> odd = rows;
    odd[0][CardName] = QStringLiteral("a\"b\\c\nd\t😀,e");
    ASSERT_TRUE(WriteCardList(CardFolder() + "odd.cll", odd));
    EXPECT_EQ(*ReadCardList(CardFolder() + "odd.cll"), odd);
    CellWorkbook book;
    book.SetRows(int(odd.size()) + 1, 0);
    book.SetCols(CardListCols + 1, 0);
    for (int i = 0; i < int(odd.size()); ++i)
        for (int j = 0; j < CardListCols; ++j)
            book.SetCellString(j + 1, i + 1, 0, odd[i][j]);
    book.Save(CardFolder() + "book.cll");
    EXPECT_EQ(*ReadCardList(CardFolder() + "book.cll"), odd);
    CardListRow big = rows[0];
    big[CardDepr] = "1,234.50";
    const CardTotals t = SumCardRows({&big, &rows[1]});
    EXPECT_EQ(t.cards, 2);
    EXPECT_EQ(t.value0, Money::fromText("20000").value());
    EXPECT_EQ(t.depr, Money::fromText("1234.5").value());
    EXPECT_EQ(CardCountText(2), "共有2张卡片");
}

TEST_F(CardPackageTest, OwnListFiguresReadAsTheGeneralFormattersGiveThem)
{
    exec("delete from fix_card");
    // add date, sal_ratio, dec0 + dec: dates off the usual shape, rates and amounts on every
    // side of one, rounding at the cent and digit grouping.
    const struct {
        const char* added;
        double rate, dec0, dec;
    } cards[] = {
        {"2020-05-06", 0.05, 100, 23.5},        {"2020-02-30", 0.5, 0.004, 0},       {"2020-5-6", 1, 0.5, 0.25},
        {"2020-05-06 10:30:00", 1.5, 999.995, 0}, {"abcd-ef-gh", 0.123456789, 1234.5, 0},
        {"0000-01-01", 12.25, -1234.567, 0},    {"", -0.05, 123456789.125, 1},       {"2024-02-29", 0, 1e12, 0.5},
        {"2023-02-29", 0.999999999999999999, -0.4, 0}, {"1999-12-31", 100, 0.995, 0},
    };
    int n = 0;
    {
        const BooksSetUp setUp;
        for (const auto& c : cards)
            DataExecute("insert into fix_card (card, code, add_date, Value0, value, year_total, sal_ratio, dec0, dec) "
                        "values (?, '001', ?, ?, ?, ?, ?, ?, ?)",
                        {QString::number(n), c.added, c.dec0 * 3, -c.dec, 25 + n++, c.rate, c.dec0, c.dec});
    }
    const std::vector<CardListRow> rows = OwnCardRows();
    ASSERT_EQ(rows.size(), std::size(cards));
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& c = cards[i];
        const QDate added = QDate::fromString(QString(c.added).left(10), "yyyy-MM-dd");
        EXPECT_EQ(rows[i][5], added.isValid() ? DateText(added) : QString()) << c.added;
        EXPECT_EQ(rows[i][CardValue0], ValueText(c.dec0 * 3)) << i;
        EXPECT_EQ(rows[i][CardValue], ValueText(-c.dec)) << i;
        EXPECT_EQ(rows[i][17], NumText(c.rate)) << c.rate;
        EXPECT_EQ(rows[i][CardDepr], NumText(FormatNonZero(c.dec0 + c.dec, MoneyFormat))) << c.dec0 + c.dec;
    }
    EXPECT_EQ(rows[0][CardDepr], "123.50");
    EXPECT_EQ(rows[6][CardDepr], "123,456,790.13");
}

// The own list is written from the stored bytes where it can: its file is the file of the
// rows the general formatters give, for texts, days and figures of every odd kind.
TEST_F(CardPackageTest, OwnListFileIsTheFileOfItsRows)
{
    exec("delete from fix_card; delete from fix_code; delete from dept_info");
    const char* const texts[] = {
        "'a\"b\\c/'", "'t'||char(9)||'n'||char(10)||'r'||char(13)", "char(1,31,127,8,12)", "'中文资产'", "'😀表情'", "''",
        "NULL", "char(65279)||'bom'", "char(65535,65534,64976)", "cast(x'C0AF' as text)", "cast(x'EDA080' as text)",
        "cast(x'F4908080' as text)", "cast(x'FF41' as text)", "cast(x'E4B8' as text)", "cast(x'610062' as text)",
        "x'6162'", "12.5", "' 空 格 '"};
    const char* const days[] = {
        "'2020-05-06'", "'2020-02-30'", "'2020-5-6'", "'2020-05-06 10:30:00'", "'２０２０-05-06'", "'2020-05-06中'", "''",
        "NULL", "x'323032302D30352D3036'", "cast(x'323032302D30352D3036FF' as text)", "'0000-01-01'", "'2024-02-29x'",
        "20200506", "'2020-05-0６'"};
    const char* const figures[] = {"0", "-0.0", "1e11", "-1234.567", "'abc'", "'NaN'", "123456789012", "0.004",
                                   "999.995", "1e-300", "0.05", "-13", "'1,234.5'", "'12 34'", "1234567890123.125"};
    const char* const lives[] = {"0", "-13", "62", "'abc'", "1200.7", "123456789012345678"};
    const int nt = int(std::size(texts)), nd = int(std::size(days)), nf = int(std::size(figures));
    QString sql;
    for (int i = 0; i < nt; ++i)
        sql += QString("insert into fix_code (code, name) values ('%1', %2);"
                       "insert into dept_info (dept_id, dept_name) values ('%1', %3);")
                   .arg(i)
                   .arg(texts[i], texts[(i + 3) % nt]);
    const int cards = nt * nf;
    for (int i = 0; i < cards; ++i) {
        const auto text = [&](int k) { return QString(texts[(i + k) % nt]); };
        const auto day = [&](int k) { return QString(days[(i + k) % nd]); };
        const auto figure = [&](int k) { return QString(figures[(i + k) % nf]); };
        sql += QString("insert into fix_card (card, code, Dept_Id, e_name, E_Type, e_place, used_type, add_date, "
                       "dec_date, add_type, dec_type, dec_method, Value0, value, year_total, sal_ratio, dec0, dec) "
                       "values ('%1' || coalesce(%2, ''), '%3', '%4', %5, %6, %7, %8, %9, %10, %11, %12, %13, ")
                   .arg(i)
                   .arg(text(0))
                   .arg(i % nt)
                   .arg((i + 1) % nt)
                   .arg(text(1), text(2), text(3), text(4), day(0), day(5), text(5), text(6), text(7));
        sql += QString("%1, %2, %3, %4, %5, %6);")
                   .arg(figure(0), figure(1), lives[i % std::size(lives)], figure(3), figure(4), figure(5));
    }
    exec(sql);
    const std::vector<CardListRow> rows = OwnCardRows();
    ASSERT_EQ(int(rows.size()), cards);
    ASSERT_TRUE(BuildOwnCardList());
    ASSERT_TRUE(WriteCardList(CardFolder() + "rows.cll", rows));
    const QByteArray own = bytesOf(UnitCardListPath(OwnUnitCode));
    EXPECT_GT(own.size(), 2 * 64 * 1024);   // past the bytes the list is written by at once
    EXPECT_EQ(own, bytesOf(CardFolder() + "rows.cll"));
    const auto read = ReadCardList(UnitCardListPath(OwnUnitCode));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, rows);

    // A department row twice (a table without its key) lists its cards twice, counted right.
    exec("create table depts as select * from dept_info; drop table dept_info; alter table depts rename to dept_info;"
         "insert into dept_info select * from dept_info where dept_id = '1'");
    const std::vector<CardListRow> more = OwnCardRows();
    ASSERT_GT(more.size(), rows.size());
    ASSERT_TRUE(BuildOwnCardList());
    ASSERT_TRUE(WriteCardList(CardFolder() + "rows.cll", more));
    EXPECT_EQ(bytesOf(UnitCardListPath(OwnUnitCode)), bytesOf(CardFolder() + "rows.cll"));
}

// The list reads every amount as the books read it, whatever its column holds: a text as val()
// takes its leading number, a double from 10^11 on to the cent, half a cent away from zero; and
// it gives the amount's own text.
TEST_F(CardPackageTest, OwnListReadsEachAmountAsTheBooksReadIt)
{
    exec("delete from fix_card");
    const struct {
        const char* stored;
        const char* value;   // Value0 and value
        const char* depr;    // dec0, dec 0
    } cases[] = {
        {"'12 34'", "1234", "1,234.00"},
        {"'1d5'", "100000", "100,000.00"},
        {"'&H10'", "16", "16.00"},
        {"' -7.125'", "-7.125", "-7.13"},
        {"'abc'", "0", ""},
        {"1234567890123.125", "1234567890123.13", "1,234,567,890,123.13"},
        {"-1234567890123.125", "-1234567890123.13", "-1,234,567,890,123.13"},
        {"0.125", "0.125", "0.13"},
        {"123456.78905", "123456.7891", "123,456.79"},
    };
    int n = 0;
    for (const auto& c : cases)
        exec(QString("insert into fix_card (card, Value0, value, dec0, dec) values ('%1', %2, %2, %2, 0)").arg(n++).arg(c.stored));
    const std::vector<CardListRow> rows = OwnCardRows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(rows[i][CardValue0], cases[i].value);
        EXPECT_EQ(rows[i][CardValue], cases[i].value);
        EXPECT_EQ(rows[i][CardDepr], cases[i].depr);
    }
    ASSERT_TRUE(BuildOwnCardList());
    EXPECT_EQ(ReadCardList(UnitCardListPath(OwnUnitCode)), rows);
}

// An amount the money type cannot hold refuses the whole list, naming the card and the column
// and what it holds, as the reports refuse it; the list as it was stays.
TEST_F(CardPackageTest, AnAmountBeyondTheMoneyTypeRefusesTheListNamingCardAndColumn)
{
    ASSERT_TRUE(BuildOwnCardList());
    const QByteArray before = bytesOf(UnitCardListPath(OwnUnitCode));
    const auto told = [](const QString& column, const QString& stored) {
        return QString("卡片0002的%1存的“%2”超出金额能表示的范围，本单位卡片清单没有生成。请改正该金额后再生成。")
            .arg(column, stored);
    };
    const struct {
        const char* set;
        QString text;
    } cases[] = {
        {"Value0 = '1d400'", told("Value0", "1d400")},
        {"value = 1e400", told("value", ValueText(std::numeric_limits<double>::infinity()))},
        {"dec = 1e15", told("dec", "1E+15")},
        {"dec0 = '-9e14', dec = -9e14", told("dec0与dec之和", "-900000000000000 + -900000000000000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        exec(QString("update fix_card set %1 where card = '0002'").arg(c.set));
        QString error;
        EXPECT_FALSE(BuildOwnCardList(&error));
        EXPECT_EQ(error, c.text);
        EXPECT_EQ(bytesOf(UnitCardListPath(OwnUnitCode)), before);
        try {
            OwnCardRows();
            ADD_FAILURE() << "the rows are read";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.description(), c.text);
        }
        exec("update fix_card set Value0 = 8000, value = 8000, dec0 = 0, dec = 0 where card = '0002'");
    }
    EXPECT_TRUE(BuildOwnCardList());
    EXPECT_EQ(bytesOf(UnitCardListPath(OwnUnitCode)), before);
}

TEST_F(CardPackageTest, CollectAppendsUnitsInCodeOrderOnceAndCopiesPictures)
{
    EnsureOwnUpUnit();
    EnsureOwnUpUnit();
    EXPECT_EQ(upUnits(), 1);
    EXPECT_EQ(DataConn->Scalar("select UnitLevel from UpUnit").toInt(), 2);
    ASSERT_TRUE(BuildOwnCardList());
    MergeUpUnits({{"330100001", "附属一", 0}, {"330200", "外市", 2}});
    ASSERT_TRUE(WriteCardList(UnitCardListPath("330100001"), {CardListRow(CardListCols, "x")}));
    writeFile(CopyFolder() + "330100001/330100001A_1.jpg", "p1");
    writeFile(CopyFolder() + OwnUnitCode + "/sub/ignored.jpg", "sub");
    ASSERT_TRUE(WriteCardList(UnitCardListPath("330200"), {CardListRow(CardListCols, "y")}));
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(CollectUnitCards(), QString());
        const auto all = ReadCardList(CollectedCardListPath(OwnUnitCode));
        ASSERT_TRUE(all);
        ASSERT_EQ(all->size(), 4u) << run;
        EXPECT_EQ((*all)[0][CardNo], "0001");
        EXPECT_EQ((*all)[3][0], "x");
    }
    EXPECT_TRUE(QFileInfo::exists(CardFolder() + OwnUnitCode + "/330100001A_1.jpg"));
    EXPECT_FALSE(QFileInfo::exists(CardFolder() + OwnUnitCode + "/sub"));
    // The own list changed on disk after it was built, and a picture replaced: the collect
    // takes both as they are now, and the unit's picture stays as it was given.
    const QString own = UnitCardListPath(OwnUnitCode);
    ASSERT_TRUE(BuildOwnCardList());
    ASSERT_EQ(CollectUnitCards(), QString());
    QFile::remove(own);
    QFile::copy(UnitCardListPath("330200"), own);
    const QString picture = CopyFolder() + "330100001/330100001A_1.jpg";
    QFile::remove(picture);
    writeFile(picture, "p2");
    ASSERT_EQ(CollectUnitCards(), QString());
    const auto all = ReadCardList(CollectedCardListPath(OwnUnitCode));
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0][0], "y");
    EXPECT_EQ((*all)[1][0], "x");
    const QString copy = CardFolder() + OwnUnitCode + "/330100001A_1.jpg";
    EXPECT_EQ(bytesOf(copy), "p2");
    QFile::remove(copy);
    writeFile(copy, "p3");
    EXPECT_EQ(bytesOf(picture), "p2");
}

// With nothing but the own list to collect, the collected list is the own file as it stands.
// Building the own list anew replaces that file: the collected one keeps the old cards until
// the next collect, which takes the new.
TEST_F(CardPackageTest, CollectOfTheOwnListAloneFollowsItsRebuilds)
{
    EnsureOwnUpUnit();
    MergeUpUnits({{"330100001", "附属一", 0}});
    ASSERT_TRUE(WriteCardList(UnitCardListPath("330100001"), {}));
    ASSERT_TRUE(BuildOwnCardList());
    ASSERT_EQ(CollectUnitCards(), QString());
    const QString own = UnitCardListPath(OwnUnitCode), collected = CollectedCardListPath(OwnUnitCode);
    const QByteArray first = bytesOf(own);
    EXPECT_EQ(bytesOf(collected), first);

    exec("update fix_card set e_name = '新服务器' where card = '0001'");
    ASSERT_TRUE(BuildOwnCardList());
    EXPECT_EQ(bytesOf(collected), first);
    ASSERT_EQ(CollectUnitCards(), QString());
    const auto all = ReadCardList(collected);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[0][CardName], "新服务器");
}

TEST_F(CardPackageTest, InfoFilesStopOnANullUnitValue)
{
    EnsureOwnUpUnit();
    QDir().mkpath(CardFolder());
    ASSERT_TRUE(WriteCardInfo(CardFolder(), QDate(2026, 2, 3)));
    EXPECT_EQ(ReadKey(CardFolder() + CardInfoFile, "报表类型"), "卡片");
    EXPECT_EQ(ReadKey(CardFolder() + CardInfoFile, "报送日期"), "2026-02-03");
    EXPECT_EQ(ReadAnsiLines(CardFolder() + CardUnitListFile), QStringList{"330100,杭州市总工会,2"});
    exec("insert into UpUnit (UnitCode, UnitName, UnitLevel) values ('330102', NULL, 3);");
    EXPECT_FALSE(WriteCardInfo(CardFolder(), QDate(2026, 2, 3)));
}

TEST_F(CardPackageTest, ReceiveFilesBySenderCodeLength)
{
    EnsureOwnUpUnit();
    QDir().mkpath(CardFolder());
    // A region's package stays in the card folder.
    ASSERT_EQ(receive(sendPackage("330102", "上城", true, {"330102,上城区总工会,3", "330102001,附属,0"})), QString());
    EXPECT_EQ(bytesOf(CardFolder() + "330102.cll"), cardListOf("list of 330102"));
    EXPECT_TRUE(QFileInfo::exists(CardFolder() + "330102/330102A1_1.jpg"));
    EXPECT_FALSE(QFileInfo::exists(CardFolder() + CardInfoFile));
    EXPECT_EQ(upUnits(), 3);
    // An affiliated unit's package replaces its list and its earlier pictures.
    writeFile(CopyFolder() + "330100002.cll", "old");
    writeFile(CopyFolder() + "330100002/old.jpg", "old");
    ASSERT_EQ(receive(sendPackage("330100002", "附属二", false, {"330100002,附属二,0", "330102,改名,3"})), QString());
    EXPECT_EQ(bytesOf(CopyFolder() + "330100002.cll"), cardListOf("list of 330100002"));
    EXPECT_FALSE(QFileInfo::exists(CopyFolder() + "330100002"));
    EXPECT_FALSE(QFileInfo::exists(CardFolder() + "330100002.cll"));
    EXPECT_EQ(upUnits(), 4);
    EXPECT_EQ(DataConn->Scalar("select UnitName from UpUnit where UnitCode='330102'").toString(), "上城区总工会");
    // Known units add nothing.
    ASSERT_EQ(receive(sendPackage("330102", "上城", false, {"330102,上城区总工会,3"})), QString());
    EXPECT_EQ(upUnits(), 4);

    const QByteArray ownList = "own collected";
    writeFile(CollectedCardListPath(OwnUnitCode), ownList);
    const struct {
        const char* code;
        const char* refusal;
    } refused[] = {{"330100", "不能接收本单位的卡片文件。"},
                   {"33a100", "卡片文件的单位编码“33a100”不对，不能接收。"},
                   {"33\u202E01", "卡片文件的单位编码“33\\u202E01”不对，不能接收。"}};
    for (const auto& r : refused) {
        EXPECT_EQ(receive(sendPackage(QString::fromUtf8(r.code), "x", false, {"999999,x,1"})), QString::fromUtf8(r.refusal));
        EXPECT_EQ(upUnits(), 4);
    }
    EXPECT_EQ(bytesOf(CollectedCardListPath(OwnUnitCode)), ownList);

    // An entry that climbs out of the folder is refused while unpacking.
    QTemporaryDir evil;
    writeFile(evil.filePath("x.txt"), "x");
    const QString pkg = evil.filePath("evil.card");
    ASSERT_TRUE(ZipPack(pkg, {{evil.filePath("x.txt"), "../escaped.txt"}}, PackagePassword).ok());
    QTemporaryDir work;
    EXPECT_FALSE(UnpackReport(pkg, work.path() + "/in", CardPackageKind().limits).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work.path() + "/escaped.txt"));
}

// A package brings its sender's files and those of the units under it; any other unit's
// file refuses the whole package, named, and nothing of it is taken.
TEST_F(CardPackageTest, APackageBringsOnlyTheFilesOfItsSenderAndItsUnits)
{
    EnsureOwnUpUnit();
    QDir().mkpath(CardFolder());
    writeFile(CardFolder() + "330103.cll", "list of 330103");
    const int units = upUnits();
    EXPECT_EQ(receive(sendPackage("330102", "上城", true, {"330102,上城区总工会,3", "330104,x,3"}, {"330103.cll"})),
              "文件“330103.cll”不属于发送单位330102或其下级单位，不能接收这个报表文件！");
    EXPECT_EQ(receive(sendPackage("330102", "上城", false, {"330104,x,3"}, {"330103/330103A1_1.jpg"})),
              "文件“330103/330103A1_1.jpg”不属于发送单位330102或其下级单位，不能接收这个报表文件！");
    EXPECT_EQ(receive(sendPackage("330102", "上城", false, {"330104,x,3"}, {"readme.txt"})),
              "文件“readme.txt”不属于发送单位330102或其下级单位，不能接收这个报表文件！");
    EXPECT_EQ(receive(sendPackage("330102", "上城", false, {"330104,x,3"}, {QString::fromUtf16(u"read\u202Eme.txt")})),
              "文件“read\\u202Eme.txt”不属于发送单位330102或其下级单位，不能接收这个报表文件！");
    EXPECT_EQ(bytesOf(CardFolder() + "330103.cll"), "list of 330103");
    EXPECT_FALSE(QFileInfo::exists(CardFolder() + "330102.cll"));
    EXPECT_FALSE(QFileInfo::exists(CardFolder() + "330103"));
    EXPECT_EQ(upUnits(), units);

    // Its affiliated units' lists come along.
    EXPECT_EQ(receive(sendPackage("330102", "上城", false, {"330102001,附属,3"}, {"330102001.cll"})), QString());
    EXPECT_EQ(bytesOf(CardFolder() + "330102001.cll"), cardListOf("other 330102001.cll"));
    EXPECT_EQ(upUnits(), units + 1);
}

// A list is taken only when it reads as a card list: anything else refuses the whole package,
// naming the file, and the account set's folder and units stay as they were.
TEST_F(CardPackageTest, AListThatIsNoWorkbookRefusesThePackage)
{
    EnsureOwnUpUnit();
    writeFile(CardFolder() + "330102.cll", cardListOf("kept"));
    const auto folderNow = [] {
        QStringList files;
        QDirIterator it(CopyFolder(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << path + ":" + QString::fromLatin1(bytesOf(path).toHex());
        }
        files.sort();
        return files;
    };
    const QStringList before = folderNow();
    const int units = upUnits();
    const QByteArray whole = cardListOf("list of 330102");
    for (const QByteArray& list : {QByteArray("list of 330102"), QByteArray(""), QByteArray("{}"),
                                   QByteArray(R"({"format":"other","sheets":[{"rows":2}]})"), whole.left(whole.size() / 2)}) {
        SCOPED_TRACE(list.toStdString());
        EXPECT_EQ(receive(sendPackage("330102", "上城", true, {"330102,上城区总工会,3"}, {}, list)),
                  "卡片文件中的“330102.cll”不是卡片清单，不能接收。");
        EXPECT_EQ(folderNow(), before);
        EXPECT_EQ(upUnits(), units);
    }
    // So is the list of a unit under the sender, however its name is spelled.
    EXPECT_EQ(receive(sendPackage("330102", "上城", false, {"330102001,附属,0"}, {"330102001.CLL"})),
              "卡片文件中的“330102001.CLL”不是卡片清单，不能接收。");
    EXPECT_EQ(folderNow(), before);
}

// Each kind's limits refuse a package by what it states, before anything is unpacked, and
// say what was too large.
TEST_F(CardPackageTest, PackagesStatingTooMuchAreRefusedBeforeTheyAreUnpacked)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("in/330102.cll"), "list");
    const QString plain = dir.filePath("plain.pkg");
    ASSERT_TRUE(PackReport(plain, dir.filePath("in"), {}, false).ok);
    const auto stated = [&](const QString& name, quint32 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::WithStatedSize(bytesOf(plain), size));
        return path;
    };
    const struct {
        const PackageKind& kind;
        quint32 size;
        const char* refusal;
    } cases[] = {
        {RptPackageKind(), 100u << 20, "报表文件“330102.cll”解压后有100 MB，超过允许的64 MB，不能接收！"},
        {BbPackageKind(), 100u << 20, "报表文件“330102.cll”解压后有100 MB，超过允许的64 MB，不能接收！"},
        {CardPackageKind(), 2u << 30, "报表文件“330102.cll”解压后有2 GB，超过允许的1 GB，不能接收！"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnpackReport(stated("big.pkg", c.size), dir.filePath("out"), c.kind.limits), QString::fromUtf8(c.refusal))
            << c.kind.extension.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
    }
    // The info files of every kind are a few lines.
    writeFile(dir.filePath("info/UpConfig.ini"), QByteArray(70 * 1024, ' '));
    ASSERT_TRUE(PackReport(dir.filePath("info.pkg"), dir.filePath("info"), {}, false).ok);
    EXPECT_EQ(UnpackReport(dir.filePath("info.pkg"), dir.filePath("out"), BbPackageKind().limits),
              "报表文件“UpConfig.ini”解压后有70 KB，超过允许的64 KB，不能接收！");
    EXPECT_EQ(UnpackReport(dir.filePath("info.pkg"), dir.filePath("out"), CardPackageKind().limits),
              "报表文件“UpConfig.ini”解压后有70 KB，超过允许的64 KB，不能接收！");
}

// A link packed into a package of any kind would unpack as a file holding its target: the
// package is refused, the member named, and nothing of it is unpacked.
TEST_F(CardPackageTest, PackagesHoldingALinkAreRefusedNamingIt)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("in/330102.cll"), "/etc/passwd");
    writeFile(dir.filePath("in/UpConfig.ini"), "[报表信息]");
    ASSERT_TRUE(PackReport(dir.filePath("plain.pkg"), dir.filePath("in"), {}, false).ok);
    writeFile(dir.filePath("link.pkg"), test::WithUnixMode(bytesOf(dir.filePath("plain.pkg")), 0120777));
    for (const PackageKind* kind : {&RptPackageKind(), &BbPackageKind(), &CardPackageKind()}) {
        EXPECT_EQ(UnpackReport(dir.filePath("link.pkg"), dir.filePath("out"), kind->limits),
                  "报表文件中的“330102.cll”是链接或特殊文件，拒绝解压")
            << kind->extension.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out"))) << kind->extension.toStdString();
    }
    EXPECT_EQ(UnpackReport(dir.filePath("plain.pkg"), dir.filePath("out"), CardPackageKind().limits), QString());
}

TEST(CardText, LifeInYearsAndMonths)
{
    const struct {
        qint64 months;
        const char* text;
    } cases[] = {{62, "5年2月"}, {0, "0年0月"}, {13, "1年1月"}, {12, "1年0月"}};
    for (const auto& c : cases)
        EXPECT_EQ(LifeText(c.months), QString::fromUtf8(c.text));
    const std::vector<UpUnitRow> rows = ParseUpUnitLines({"330102,上城,3", "x1,bad,1", "330103,no level", "330104,名,9", "330105,名,1,extra"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].code, "330105");
}

// A received workbook is told by its head, as this program saves it: its format and version
// before its sheets, the rest read when it is shown or summed; a file whose members come in
// another order is opened whole. A head of another format or a later version, or without
// sheets, is no workbook.
TEST(PackageWorkbooks, AWorkbookIsToldByItsHead)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath("saved.cll");
    CellWorkbook book;
    book.SetCellString(1, 1, 0, QStringLiteral("资产情况表"));
    book.Save(saved);
    const QByteArray sheet = R"([{"label": "S", "cols": 1, "rows": 1, "cells": []}])";
    const struct {
        const char* name;
        QByteArray text;
        bool workbook;
    } cases[] = {
        {"its members in another order", R"({"sheets": )" + sheet + R"(, "format": "zcgl-cll"})", true},
        {"its sheets cut short", R"({"format": "zcgl-cll", "version": 1, "sheets": [{"label)", true},
        {"another format", R"({"format": "zcgl-xls", "version": 1, "sheets": )" + sheet + "}", false},
        {"a later version", R"({"format": "zcgl-cll", "version": 2, "sheets": )" + sheet + "}", false},
        {"no sheets", R"({"format": "zcgl-cll", "version": 1})", false},
        {"an info file", "[报表信息]\r\n单位编码=330102\r\n", false},
    };
    EXPECT_TRUE(OpensAsWorkbook(saved));
    for (const auto& c : cases) {
        const QString path = dir.filePath("book.cll");
        writeFile(path, c.text);
        EXPECT_EQ(OpensAsWorkbook(path), c.workbook) << c.name;
    }
}

}  // namespace
