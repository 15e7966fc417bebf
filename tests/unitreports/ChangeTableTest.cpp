/*
 * Checks a table of asset changes on its way from cards to stored report files. Rows come from the
 * classes in fix_code, figures from the cards in fix_card, and the last row totals the others.
 * LoadRepClasses has to run before ReadChangeData, and SumRepTotals renews the sums after a figure
 * is set by hand. Cards hold yuan but the table holds ten thousand yuan, so a card of 10000 shows
 * as 1.0. In v, 1 is the opening, 2 to 10 the increases with their sum in 11, 12 to 18 the
 * decreases with their sum in 19, and 20 the closing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QFile>

#include "BooksSetUp.h"
#include "UnitRepFixture.h"
#include "common/CodeCaseTwin.h"
#include "platform/CellWorkbook.h"
#include "platform/DbError.h"
#include "shell/DataAccess.h"
#include "unitreports/ChangeTable.h"
#include "unitreports/UnitRepFiles.h"

using namespace zcgl;

namespace {

class ChangeTableTest : public test::UnitRepFixture {
protected:
    // Of these five classes, 001 and 002 get no row because they have second-level classes. The
    // tests therefore find 00101 at row 0, 00201 at row 1 and 004 at row 2, followed by the total,
    // and their fixed indexes rely on that order.
    void SetUp() override
    {
        UnitRepFixture::SetUp();
        exec(QStringLiteral("insert into fix_code (code, name, sub_id_flag) values ('001', '房屋', 1), ('00101', '办公楼', 0), "
                            "('002', '设备', 1), ('00201', '电脑', 0), ('004', '图书', 0);"));
    }
    // Stores one card with its value in yuan. An empty dec is stored as NULL, which marks a card
    // that has not been decreased, while an empty add is stored as the empty text.
    static void card(const QString& no, const QString& code, const QString& state, const QString& add, const QString& dec,
                     double value)
    {
        const BooksSetUp setUp;
        DataExecute(QStringLiteral("insert into fix_card (card, code, fix_state, add_type, dec_type, value) values (?, ?, ?, ?, ?, ?)"),
                    {no, code, state, add, dec.isEmpty() ? QVariant() : QVariant(dec), value});
    }
};

TEST_F(ChangeTableTest, EveryCardLandsInItsClassRowAndColumn)
{
    int n = 0;
    // Numbers the cards C0001, C0002 and so on, so that no two cards of this test share a number.
    const auto next = [&] { return QStringLiteral("C%1").arg(++n, 4, 10, QLatin1Char('0')); };
    card(next(), "00101", "0", "购买", "", 10000);                  // opening only
    // A decreased card still counts in the opening, so row 0 opens at 1 + 2 = 3, loses 2 in column
    // 12 and closes at 1.
    card(next(), "00101", "0", "购买", "有偿调出", 20000);          // opening and its decrease, out of 20
    const QStringList ways = {"购买", "有偿调入", "无偿调入", "自制自建", "接受捐赠、赞助、奖励", "盘盈", "租入", "接受投资"};
    // The way at index i belongs in column i + 2 and brings i + 1 ten-thousands, so column c must
    // show c - 1. A way put in its neighbour's column would be noticed, since the amounts all
    // differ.
    for (int i = 0; i < ways.size(); ++i)
        card(next(), "00201", "1", ways[i], "", 10000 * (i + 1));
    // This named "other" way shares column 10 with the unlisted way below: 5000 + 7000 yuan give
    // 1.2.
    card(next(), "00201", "1", "增加其他", "", 5000);
    card(next(), "00201", "1", "单位自定方式", "", 7000);           // a way of the user's own: column 10
    const QStringList decs = {"有偿调出", "无偿调出", "变卖、出租、投资", "报废、报损", "盘亏", "非正常损失"};
    // The decrease at index i belongs in column 12 + i with (i + 1) / 10, from 0.1 in column 12 to
    // 0.6 in column 17.
    for (int i = 0; i < decs.size(); ++i)
        card(next(), "004", "1", "购买", decs[i], 1000 * (i + 1));
    // The two halves of the combined way 报废、报损 are also accepted singly and join its column 15,
    // giving 0.4 + 0.03 + 0.04 = 0.47.
    card(next(), "004", "1", "购买", "报废", 300);
    card(next(), "004", "1", "购买", "报损", 400);
    card(next(), "004", "1", "购买", "自定减少", 900);             // column 18
    card(next(), "999", "1", "购买", "", 123456);                  // no class row: a row of its own
    ChangeTable t = LoadRepClasses();
    // Three class rows, the row for the unlisted class 999 and the total. The cards have to be
    // stored before the classes are loaded for that fourth row to be there already.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].name, "办公楼");                                 // second-level classes have the rows
    EXPECT_EQ(t[2].name, "图书");                                   // a first-level leaf class has its row
    ReadChangeData(t);
    // Decimal fractions such as 0.47 have no exact binary form, so the figures are compared within
    // a tolerance far below one cent, which is 0.000001 here.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    EXPECT_TRUE(near(t[0].v[1], 3.0));
    EXPECT_TRUE(near(t[0].v[12], 2.0));
    EXPECT_TRUE(near(t[0].v[20], 1.0));
    for (int c = 2; c <= 9; ++c)
        EXPECT_TRUE(near(t[1].v[c], c - 1)) << c;
    EXPECT_TRUE(near(t[1].v[10], 1.2));
    EXPECT_TRUE(near(t[1].v[11], 36 + 1.2));
    // The leading 0 is a filler: the loop starts at column 12, which reads index 1.
    const double decsWanted[] = {0, 0.1, 0.2, 0.3, 0.4 + 0.03 + 0.04, 0.5, 0.6, 0.09};
    for (int c = 12; c <= 18; ++c)
        EXPECT_TRUE(near(t[2].v[c], decsWanted[c - 11])) << c << " " << t[2].v[c];
    // Decreased added cards count in their increase column too.
    EXPECT_TRUE(near(t[2].v[2], 2.26));
    // Closing is opening plus increases minus decreases. All the cards of row 2 were added and
    // decreased in the year, so this comes to 0 + 2.26 - 2.26.
    EXPECT_TRUE(near(t[2].v[20], t[2].v[1] + t[2].v[11] - t[2].v[19]));
    EXPECT_TRUE(near(t[3].v[2], 12.3456));
    for (int c = 1; c <= 20; ++c)
        EXPECT_TRUE(near(t[4].v[c], t[0].v[c] + t[1].v[c] + t[2].v[c] + t[3].v[c])) << c;
    // The copy already holds figures, so the second read has to replace them. Adding onto them
    // would double the row, which the exact comparison below would show.
    ChangeTable again = t;
    ReadChangeData(again);   // 增加 twice gives the same table
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_EQ(again[i].v, t[i].v);
}

// Cards whose class is stored in another case than the list's land in the class's row.
TEST_F(ChangeTableTest, ACardsClassInAnotherCaseFindsItsRow)
{
    // The codes of the shared set-up are all digits and have no upper or lower case, so this test
    // needs classes with letters, one at the second level and one first-level leaf.
    exec(QStringLiteral("insert into fix_code (code, name, sub_id_flag) values ('X01', '运输', 1), ('X0101', '汽车', 0),"
                        " ('Y02', '家具', 0)"));
    card("C1", "X0101", "0", "购买", "", 10000);
    card("C2", "Y02", "1", "购买", "盘亏", 20000);
    // Loads the rows anew as well as the figures, because both steps match card codes against the
    // class list and either could miss a code in another case.
    const auto read = [] {
        ChangeTable t = LoadRepClasses();
        ReadChangeData(t);
        return t;
    };
    const ChangeTable asListed = read();
    test::FlipReferencedCodeCase();
    const ChangeTable flipped = read();
    // A card that no longer matched its class would bring in a row for unknown classes, so a
    // changed size is the first sign of a failed match.
    ASSERT_EQ(flipped.size(), asListed.size());
    for (size_t i = 0; i < asListed.size(); ++i) {
        EXPECT_EQ(flipped[i].name, asListed[i].name);
        EXPECT_EQ(flipped[i].v, asListed[i].v) << asListed[i].name.toStdString();
    }
    const auto car = std::find_if(flipped.begin(), flipped.end(), [](const ChangeRow& r) { return r.name == "汽车"; });
    ASSERT_NE(car, flipped.end());
    EXPECT_EQ(car->v[1], 1.0) << "the initial card of 10 000.00 opens the year in its class's row";
}

// Rows for the second-level classes, for a first-level class without any, and for cards
// of no listed class: every card lands in one row, so the total is the sum over all cards.
TEST_F(ChangeTableTest, EveryCardHasARowAndTheTotalIsTheSumOfAllCards)
{
    // 005 has no five-character class below it, only the seven-character 0050101, so it keeps a
    // row of its own and takes that class's cards.
    exec(QStringLiteral("delete from fix_code; insert into fix_code (code, name) values ('003', '设备'), "
                        "('00301', '一般设备'), ('00302', '专用设备'), ('004', '图书'), ('005', '土地'), "
                        "('0050101', '林地');"));
    // The values are powers of two, so a row's sum tells exactly which cards it took: row 0 must
    // be 1 + 2 = 3 and row 4 must be 32 + 64 + 128 = 224. Code 0030101 is not in the list and goes
    // by its first five characters to 00301. Code 003 has second-level classes and thus no row, so
    // its card joins those with a NULL or unlisted code.
    const struct {
        QVariant code;
        double value;
        int row;
    } cards[] = {
        {"00301", 1, 0}, {"0030101", 2, 0}, {"00302", 4, 1}, {"004", 8, 2}, {"0050101", 16, 3},
        {"003", 32, 4},  {QVariant(), 64, 4}, {"X9", 128, 4},
    };
    int n = 0;
    {
        const BooksSetUp setUp;
        for (const auto& c : cards)
            DataExecute(QStringLiteral("insert into fix_card (card, code, fix_state, value) values (?, ?, '0', ?)"),
                        {QString::number(++n), c.code, c.value * 10000});
    }
    ChangeTable t = LoadRepClasses();
    QStringList names;
    for (const ChangeRow& r : t)
        names << r.name + "=" + r.code;
    // The row for unknown classes stands just before the total, and both have an empty code, so a
    // code alone does not tell them apart.
    EXPECT_EQ(names.join(','), "一般设备=00301,专用设备=00302,图书=004,土地=005,未知类别=,合计=");
    ReadChangeData(t);
    ASSERT_EQ(t.size(), 6u);
    double wanted[5] = {};
    for (const auto& c : cards)
        wanted[c.row] += c.value;
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(t[i].v[1], wanted[i]) << i;
    EXPECT_DOUBLE_EQ(t.back().v[1], 255);

    // A card losing its class while the table is shown still lands in the row of its own.
    exec(QStringLiteral("delete from fix_card where code is null or code in ('003', 'X9')"));
    // With the three unclassed cards gone, the load gives four class rows and the total, without a
    // row for unknown classes.
    t = LoadRepClasses();
    ASSERT_EQ(t.size(), 5u);
    exec(QStringLiteral("update fix_card set code = 'Y1' where code = '004'"));
    // The card now has code Y1, which no row covers, so the read itself has to insert the missing
    // row ahead of the total. The card's 8 moves there and the total stays complete: 3 + 4 + 16 +
    // 8 = 31.
    ReadChangeData(t);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[4].name, "未知类别");
    EXPECT_DOUBLE_EQ(t[4].v[1], 8);
    EXPECT_DOUBLE_EQ(t.back().v[1], 31);
}

// The table adds in yuan, exactly: an opening of 0.1 and an increase of 0.2 both decreased
// close at zero, three 13-place cards keep their cents, and a sum a figure of the table cannot
// keep to the cent is error 6.
TEST_F(ChangeTableTest, FiguresAddExactlyAndASumPastTheTableIsRefused)
{
    // Added as doubles, 0.1 + 0.2 is slightly more than 0.3 and would leave a tiny remainder in
    // the closing. Card A gives the opening, card B the increase, and both together the decrease.
    card("A", "00101", "0", "购买", "报废", 0.1);
    card("B", "00101", "1", "购买", "报废", 0.2);
    ChangeTable t = LoadRepClasses();
    ReadChangeData(t);
    EXPECT_EQ(RepYuan(t[0].v[1]), Money::fromText("0.1").value());
    EXPECT_EQ(t[0].v[20], 0.0);
    EXPECT_EQ(t.back().v[20], 0.0);

    {
        const BooksSetUp setUp;
        DataExecute("delete from fix_card");
    }
    // Three times 9 999 999 999 999.99 yuan is 29 999 999 999 999.97, which still has to come back
    // to the cent after being held in ten thousand yuan.
    for (const char* no : {"A", "B", "C"})
        card(no, "00201", "0", "", "", 9999999999999.99);
    ReadChangeData(t);
    EXPECT_EQ(RepYuan(t[1].v[1]), Money::fromText("29999999999999.97").value());
    EXPECT_EQ(RepYuan(t.back().v[20]), Money::fromText("29999999999999.97").value());
    t[1].v[2] = 0.000001;   // an edit of one cent, in ten thousand yuan
    // Setting a cell changes nothing else in the table. This call carries the cent through the
    // row's increase sum and closing into the total row, so .97 becomes .98.
    SumRepTotals(t);
    EXPECT_EQ(RepYuan(t.back().v[20]), Money::fromText("29999999999999.98").value());

    // Together with the three cards above this makes 50, about 500 000 000 000 000 yuan or 50 000
    // 000 000 in the table's unit, too large to be kept to the cent.
    for (int i = 0; i < 47; ++i)
        card(QStringLiteral("D%1").arg(i), "00201", "0", "", "", 9999999999999.99);
    try {
        ReadChangeData(t);
        ADD_FAILURE() << "50 × 9 999 999 999 999.99 yuan was written into the table";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST_F(ChangeTableTest, SheetTakesRPlusSixRowsInsideTheClassBlock)
{
    // A larger and a smaller class count are written from the same template, so the class block
    // must fit both without leaving spare rows or pushing the total off its place.
    for (const int classes : {7, 2}) {
        exec(QStringLiteral("delete from fix_code;"));
        for (int i = 1; i <= classes; ++i)
            DataExecute(QStringLiteral("insert into fix_code (code, name) values (?, ?)"),
                        {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("类%1").arg(i)});
        ChangeTable t = LoadRepClasses();
        // r counts the total row too. With 7 classes r is 8: classes fill sheet rows 5 to 11, the
        // total is row 12 and the signers row 13, and GetRows gives 14 because it also counts row
        // 0.
        const int r = int(t.size());
        // The last class row is the one next to the total, so a total that missed the end of the
        // block would not show 5.
        t[r - 2].v[1] = 5;
        SumRepTotals(t);
        CellWorkbook book;
        ASSERT_EQ(book.Open(UnitRepTemplatePath()), 1);
        WriteRepSheet(book, t, {QStringLiteral("杭州市总工会"), QDate(2026, 3, 5), "003", "甲", "乙", "丙", "丁"});
        EXPECT_EQ(book.GetRows(0), r + 6) << classes;
        for (int i = 0; i < r - 1; ++i)
            EXPECT_EQ(book.GetCellString(1, FirstRepRow + i, 0), t[i].name) << classes << " row " << i;
        EXPECT_EQ(book.GetCellString(1, r + 4, 0), "合计");
        // Sheet columns are one higher than the indexes of v, since column 1 holds the class name;
        // v[1] is therefore read from column 2.
        EXPECT_EQ(book.GetCellDouble(2, r + 4, 0), 5);
        EXPECT_EQ(book.GetCellString(1, r + 5, 0), "单位负责人：");
        EXPECT_EQ(book.GetCellString(2, r + 5, 0), "甲");
        EXPECT_EQ(book.GetCellString(10, 2, 0), "2026年03月05日");
    }
}

// A template with a note row below the signatures: reports written from it keep the note
// under the signers, and reading or summing them takes the total row once, as the total.
TEST_F(ChangeTableTest, ARowBelowTheSignaturesIsNeitherSummedNorSigned)
{
    CellWorkbook tpl;
    ASSERT_EQ(tpl.Open(UnitRepTemplatePath()), 1);
    const int rows = tpl.GetRows(0);
    // GetRows counts from row 0, so the old count is also the index of the row gained here. The
    // template is saved before any report is written, because the reports take their layout from
    // it.
    tpl.SetRows(rows + 1, 0);
    tpl.SetCellString(1, rows, 0, QStringLiteral("注：金额单位为万元"));
    tpl.Save(UnitRepTemplatePath());
    addUnit("330102", "上城区总工会", 3);

    for (const int classes : {3, 6, 9}) {
        ChangeTable t;
        for (int i = 1; i <= classes; ++i) {
            t.push_back({QStringLiteral("类%1").arg(i), QStringLiteral("%1").arg(100 + i), {}});
            // Row i holds i, so the totals are 6, 21 and 45 for 3, 6 and 9 classes, and a row read
            // twice or skipped would alter them.
            t.back().v[1] = i;
        }
        t.push_back({QStringLiteral("合计"), QString(), {}});
        SumRepTotals(t);
        const QString number = QStringLiteral("%1").arg(classes, 3, 10, QLatin1Char('0'));
        const RepHeader h{QStringLiteral("上城区总工会"), QDate(2026, 1, 1), number, "甲", "乙", "丙", "丁"};
        const QString path = UnitRepPath("330102", "2026", number);
        ASSERT_EQ(WriteUnitRepFile(path, t, h), QString());

        CellWorkbook book;
        ASSERT_EQ(book.Open(path), 1);
        // The note is looked up from the bottom of the sheet and the total from the top, so the
        // checks fail if rows are added or removed in the wrong place between them.
        const int note = book.GetRows(0) - 1, total = FirstRepRow + classes;
        EXPECT_EQ(book.GetCellString(1, note, 0), "注：金额单位为万元") << classes;
        // A writer that took the last row of the sheet for the signature row would put 甲 here.
        EXPECT_EQ(book.GetCellString(2, note, 0), QString()) << classes;
        EXPECT_EQ(book.GetCellString(1, total, 0), "合计") << classes;
        EXPECT_EQ(book.GetCellString(1, total + 1, 0), "单位负责人：") << classes;
        EXPECT_EQ(book.GetCellString(2, total + 1, 0), "甲") << classes;

        ChangeTable back = t, summed = t;
        // The figures are cleared so that whatever back holds afterwards was read from the file.
        ZeroRepValues(back);
        RepHeader read;
        ASSERT_TRUE(ReadUnitRepFile(path, back, read));
        EXPECT_EQ(QStringList({read.um, read.am, read.fm, read.zbr}), QStringList({"甲", "乙", "丙", "丁"})) << classes;
        ASSERT_EQ(back.size(), t.size()) << classes;
        EXPECT_DOUBLE_EQ(back.back().v[1], t.back().v[1]) << classes;
        // Summing a single report must give that report again. If the total row were taken for a
        // class, the table would have a row too many or a doubled total.
        ASSERT_EQ(SumUnitReports(summed, {{"330102", "", "2026", number}}).added, 1);
        ASSERT_EQ(summed.size(), t.size()) << classes;
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_DOUBLE_EQ(summed[i].v[1], t[i].v[1]) << classes << " row " << i;
    }
}

TEST_F(ChangeTableTest, ReportSavedAndOpenedBack)
{
    exec(QStringLiteral("insert into fix_card (card, code, fix_state, add_type, value) values ('A1', '00201', '1', '租入', 1234567.8);"));
    ChangeTable t = LoadRepClasses();
    ReadChangeData(t);
    const RepHeader h{QStringLiteral("杭州市总工会"), QDate(2025, 12, 31), "012", "张三", "李四", "王五", "赵六"};
    const QString path = UnitRepPath(OwnUnitCode, "2025", h.number);
    ASSERT_EQ(WriteUnitRepFile(path, t, h), QString());
    EXPECT_TRUE(path.endsWith("/UnitRep/330100/2025/012.cll"));
    ChangeTable back = LoadRepClasses();
    RepHeader read;
    ASSERT_TRUE(ReadUnitRepFile(path, back, read));
    EXPECT_EQ(read.unitName, h.unitName);
    EXPECT_EQ(read.date, h.date);
    EXPECT_EQ(read.number, h.number);
    EXPECT_EQ(QStringList({read.um, read.am, read.fm, read.zbr}), QStringList({"张三", "李四", "王五", "赵六"}));
    for (size_t i = 0; i < t.size(); ++i)
        for (int c = 1; c <= 20; ++c)
            EXPECT_DOUBLE_EQ(back[i].v[c], t[i].v[c]) << i << "," << c;
    // 租入 is the seventh way and so stands in column 8; 1234567.8 yuan are 123.45678 in the table,
    // and the digits past the cent's neighbours are not rounded away by the file.
    EXPECT_DOUBLE_EQ(back[1].v[8], 123.45678);
    // The template keeps no figures.
    CellWorkbook tpl;
    ASSERT_EQ(tpl.Open(UnitRepTemplatePath()), 1);
    EXPECT_EQ(tpl.GetCellString(2, 2, 0), QString());
}

TEST_F(ChangeTableTest, HeaderChecksNumbersAndKeys)
{
    // Each refused case breaks a single rule, so its message shows which check answered. "0/1" has
    // the right length and thus gets as far as the check on characters. An empty message means the
    // header is accepted.
    const struct {
        const char* unit;
        const char* name;
        const char* number;
        const char* message;
    } cases[] = {
        {"", "x", "001", "请先选择单位。"}, {"330100", "", "001", "请输入单位名称。"},
        {"330100", "x", "", "请输入报表编号。"}, {"330100", "x", "01", "报表编号为三个字符。"},
        {"330100", "x", "0/1", "报表编号不能含有文件名不允许的字符。"}, {"330100", "x", "001", ""},
    };
    for (const auto& c : cases) {
        RepHeader h;
        h.unitName = QString::fromUtf8(c.name);
        h.number = QString::fromUtf8(c.number);
        EXPECT_EQ(CheckRepHead(QString::fromUtf8(c.unit), h).message, QString::fromUtf8(c.message)) << c.number;
    }
    // The suggested number is the month, filled with zeros to three characters.
    EXPECT_EQ(RepNumberForDate(QDate(2026, 3, 1)), "003");
    EXPECT_EQ(RepNumberForDate(QDate(2026, 11, 1)), "011");
    // Codes are filled with $ on the left to ten characters. Year and number then stand at fixed
    // places in a key whether the code has six characters or nine, which lets the Key functions
    // below take it apart.
    EXPECT_EQ(UnitKey("330100"), "$$$$330100");
    EXPECT_EQ(UnitKey("330100001"), "$330100001");
    for (const QString& code : {QStringLiteral("330100"), QStringLiteral("330100001")}) {
        const QString key = UnitKey(code) + "2026" + "007";
        EXPECT_EQ(KeyUnitCode(key), code);
        EXPECT_EQ(KeyYear(key), "2026");
        EXPECT_EQ(KeyNumber(key), "007");
    }
    QString fn, dir;
    GetFNStr("C:\\data\\TempRepDir\\rptdata.rpt", fn, dir);
    EXPECT_EQ(dir, "C:\\data\\TempRepDir\\");
    EXPECT_EQ(fn, "rptdata");
    // The name ends at the first dot, not the last, so "a.b.rpt" gives "a". Without a backslash
    // the folder comes back empty.
    GetFNStr("a.b.rpt", fn, dir);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(fn, "a");
}

TEST_F(ChangeTableTest, OnlyThreeCharacterCllFilesAreReports)
{
    const QString year = UnitRepFolder() + "330100/2026/";
    QDir().mkpath(year);
    // Of these five names just 001.cll counts: the others have an upper-case extension, another
    // extension, or a stem longer than three characters.
    for (const QString& name : {QStringLiteral("001.cll"), QStringLiteral("002.CLL"), QStringLiteral("notes.txt"),
                               QStringLiteral("001 - 副本.cll"), QStringLiteral("001b.cll")}) {
        QFile f(year + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir().mkpath(UnitRepFolder() + "330100/20261");
    EXPECT_EQ(RepNumbers(year), QStringList{"001"});
    // Folders are not held to four characters as report names are to three, so 20261 is listed as
    // well.
    EXPECT_EQ(RepYearFolders(UnitRepFolder() + "330100"), QStringList({"2026", "20261"}));
}

TEST_F(ChangeTableTest, ChosenReportsAreSummedRowByRow)
{
    ChangeTable t = LoadRepClasses();
    // Every cell gets a value of its own, base + 100 * row + column, so a figure added to the
    // wrong cell shows. The loop leaves out the last row, and SumRepTotals then overwrites columns
    // 11, 19 and 20 and fills the total.
    const auto save = [&](const QString& unit, const QString& year, double base) {
        ChangeTable r = t;
        for (size_t i = 0; i + 1 < r.size(); ++i)
            for (int c = 1; c <= 20; ++c)
                r[i].v[c] = base + i * 100 + c;
        r[0].v[18] = -base;   // a correction below zero is summed too
        SumRepTotals(r);
        EXPECT_EQ(WriteUnitRepFile(UnitRepPath(unit, year, "001"), r, head("u", QDate(2026, 1, 1), "001")), QString());
    };
    addUnit("330100", "杭州市总工会");
    addUnit("330102", "上城区总工会", 3);
    save("330102", "2026", 1);
    save("330100", "2025", 1000);
    t[1].v[3] = 99999;   // whatever the table held before is replaced
    // The third report has no file. It must be named in missing while the other two are still
    // summed.
    const QList<RepEntry> chosen{{"330102", "", "2026", "001"}, {"330100", "", "2025", "001"}, {"330100", "", "2024", "001"}};
    const RepSum sum = SumUnitReports(t, chosen);
    EXPECT_EQ(sum.added, 2);
    EXPECT_EQ(sum.missing, QStringList{UnitRepPath("330100", "2024", "001")});
    // Row 1, column 3 holds 104 in one report and 1103 in the other, so the sum is 1207 and the
    // earlier 99999 is gone.
    EXPECT_DOUBLE_EQ(t[1].v[3], (1 + 100 + 3) + (1000 + 100 + 3));
    EXPECT_DOUBLE_EQ(t[0].v[18], -1001);
    EXPECT_DOUBLE_EQ(t[0].v[19], t[0].v[12] + t[0].v[13] + t[0].v[14] + t[0].v[15] + t[0].v[16] + t[0].v[17] + t[0].v[18]);
    EXPECT_DOUBLE_EQ(t.back().v[3], t[0].v[3] + t[1].v[3] + t[2].v[3]);
    const QList<RepEntry> listed = ListUnitReports();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].unitCode + listed[0].year + listed[0].number, "3301002025001");
    // The saved headers carry the unit name "u", so the name listed here comes from the registered
    // unit and not from the report.
    EXPECT_EQ(listed[1].unitName, "上城区总工会");
}

// The reports' figures are added in yuan and written once; a figure or a sum the table
// cannot hold to the cent (4 000 000 000 wan) is refused, naming the report's cell or the
// summed one, and the table stays as it was.
TEST_F(ChangeTableTest, ASumPastTheTablesFiguresIsRefusedAndNamed)
{
    addUnit("330102", "上城区总工会", 3);
    const ChangeTable classes = LoadRepClasses();
    // Writes a report without figures, then sets cells of the first class straight in the
    // workbook. Amounts past the limit can get into a file this way without passing through the
    // table. Column 2 of the table is sheet column 3, hence C5 in the messages.
    const auto report = [&](const QString& number, std::initializer_list<std::pair<int, double>> cells) {
        ChangeTable r = classes;
        SumRepTotals(r);
        const QString path = UnitRepPath("330102", "2026", number);
        ASSERT_EQ(WriteUnitRepFile(path, r, head("u", QDate(2026, 1, 1), number)), QString());
        CellWorkbook book;
        ASSERT_EQ(book.Open(path), 1);
        for (const auto& [col, wan] : cells)
            book.SetCellDouble(col + 1, FirstRepRow, 0, wan);
        book.Save(path);
    };
    const QString beyond = "超出了报表能保存到分的金额（绝对值须小于4,000,000,000万元），没有汇总。";
    // 001 and 002 add up to 3 999 999 999.999999, one cent under the limit, and are accepted. 003
    // is exactly at the limit and is refused by itself. 001 with 004 keeps both cells within it,
    // but their increase sum in column 11 passes 4 000 000 000, so the refusal names the subtotals
    // instead of a cell.
    report("001", {{2, 2500000000.123456}});
    report("002", {{2, 1499999999.876543}});
    report("003", {{2, 4000000000}});
    report("004", {{3, 1500000000}});
    const struct {
        QStringList numbers;
        QString refusal;   // empty: summed
    } cases[] = {
        {{"001", "002"}, ""},
        {{"001", "001"}, "汇总后C5格的金额" + beyond},
        {{"003"}, "330102单位2026年003号报表C5格的金额" + beyond},
        {{"001", "004"}, "汇总后的小计或合计" + beyond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbers.join(' ').toStdString());
        ChangeTable t = classes;
        // A mark to recognise the old table by: a refused sum has to leave it standing.
        t[0].v[1] = 7;
        QList<RepEntry> chosen;
        for (const QString& number : c.numbers)
            chosen.push_back({"330102", "", "2026", number});
        const RepSum sum = SumUnitReports(t, chosen);
        EXPECT_EQ(sum.refusal, c.refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(RepYuan(t[0].v[2]).toText(), "39999999999999.99");
            EXPECT_EQ(RepYuan(t[0].v[11]).toText(), "39999999999999.99");
        } else {
            EXPECT_EQ(t[0].v[1], 7) << "the table stays";
        }
    }
}

TEST_F(ChangeTableTest, SummingCountsEveryClassOfTheReportsAndNothingWhenAllAreGone)
{
    ChangeTable many;
    for (int i = 1; i <= 55; ++i) {
        many.push_back({QStringLiteral("类%1").arg(i), QStringLiteral("%1").arg(100 + i), {}});
        many.back().v[1] = 1;
    }
    many.push_back({QStringLiteral("合计"), QString(), {}});
    SumRepTotals(many);
    addUnit("330102", "上城区总工会", 3);
    ASSERT_EQ(WriteUnitRepFile(UnitRepPath("330102", "2026", "001"), many, head("u", QDate(2026, 1, 1), "001")), QString());

    ChangeTable own = LoadRepClasses();   // three classes
    // The result takes its rows from the report, so the three own classes give way to 55 classes
    // and a total.
    ASSERT_EQ(SumUnitReports(own, {{"330102", "", "2026", "001"}}).added, 1);
    ASSERT_EQ(own.size(), 56u);
    EXPECT_EQ(own[54].name, "类55");
    EXPECT_DOUBLE_EQ(own.back().v[1], 55);
    EXPECT_DOUBLE_EQ(own.back().v[20], 55);

    // Reopened, the saved summary keeps every class too.
    ASSERT_EQ(WriteUnitRepFile(UnitRepPath("330102", "2026", "002"), own, head("u", QDate(2026, 1, 1), "002")), QString());
    ChangeTable back = LoadRepClasses();
    RepHeader header;
    ASSERT_TRUE(ReadUnitRepFile(UnitRepPath("330102", "2026", "002"), back, header));
    ASSERT_EQ(back.size(), 56u);
    EXPECT_DOUBLE_EQ(back[54].v[1], 1);

    ChangeTable kept = LoadRepClasses();
    kept[0].v[1] = 7;
    // Neither file exists. With no report read the table is not even cleared, unlike after a
    // successful sum, which replaces all it held.
    const RepSum none = SumUnitReports(kept, {{"330102", "", "2025", "001"}, {"330102", "", "2025", "002"}});
    EXPECT_EQ(none.added, 0);
    EXPECT_EQ(none.missing.size(), 2);
    EXPECT_DOUBLE_EQ(kept[0].v[1], 7) << "nothing read: the table stays";
}

}  // namespace
