/*
 * Checks how the program opens recordsets and connections on the system database and on the data
 * file of a unit's books. It covers the shared recordsets and those owned by callers, row counts
 * of executed statements, replaced connections, and the records a newly made folder must hold. The
 * last tests turn a data file back into an older form, reopen it with OpenDataConnection and check
 * what opening has brought up to date. The fixture makes a fresh folder with the copy 001, while
 * users are added by the tests that need them.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "shell/DataAccess.h"
#include "shell/FunctionIds.h"
#include "support/BareConnection.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

using DataAccess = test::TestDataFolder;

TEST_F(DataAccess, SharedRecordsetIsReplacedByEachOpen)
{
    Recordset& sys = SysOpenRs("SELECT * FROM copys");
    // Copying the shared pointer keeps the first recordset alive past the next open; the reference
    // sys still refers to that same object.
    const auto held = SharedRs;
    EXPECT_EQ(sys.RecordCount(), 1);
    DataOpenRs("SELECT * FROM acc_periods WHERE copy_month IN ('01', '02', '03')");
    EXPECT_NE(SharedRs, held);
    EXPECT_EQ(SharedRs->RecordCount(), 3) << "count exact at once";
    EXPECT_TRUE(SharedRs->HasField("copy_month"));
    EXPECT_EQ(held->RecordCount(), 1) << "whoever kept the old one still has it";

    DataOpenRs2("SELECT * FROM copysys");
    // The second shared recordset has its own place, so opening it leaves SharedRs with its three
    // periods.
    EXPECT_EQ(SharedRs->RecordCount(), 3);
    EXPECT_EQ(SharedRs2->RecordCount(), 3);
}

TEST_F(DataAccess, CallersOwnTheirRecordsets)
{
    Recordset mine;
    DataOpenRsVar(mine, "SELECT * FROM UnitInfo WHERE IfSelf = 1");
    DataOpenRs("SELECT * FROM copys");
    // Opening the shared recordset in between must not disturb one that belongs to the caller.
    ASSERT_EQ(mine.RecordCount(), 1);
    EXPECT_EQ(mine["UnitName"].toString(), copy_.unitName);
    // The same object is opened again, now on the system database. No user has been added, so
    // there are no rows, but the three columns are known even so.
    SysOpenRsVar(mine, "SELECT * FROM sysusers");
    EXPECT_EQ(mine.RecordCount(), 0);
    EXPECT_EQ(mine.FieldCount(), 3);
    mine.Close();
    EXPECT_FALSE(mine.isOpen());
}

TEST_F(DataAccess, ExecuteCountsRowsOnEachConnection)
{
    const BooksSetUp calendar;   // its closed flags are rows of the books
    EXPECT_EQ(DataExecute("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month = '13'"), 0);
    // Months are stored as two-digit texts and compared as such: 01, 02 and 03 are not above "03",
    // which gives 3 rows.
    EXPECT_EQ(DataExecute("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month <= ?", {"03"}), 3);
    EXPECT_EQ(SysExecute("DELETE FROM copyinfo WHERE copy_id = 'nope'"), 0);
}

TEST_F(DataAccess, EachOpenMakesANewConnection)
{
    const auto before = DataConn;
    Recordset rs;
    DataOpenRsVar(rs, "SELECT * FROM copys");
    // The file is the same, but DataConn becomes a different connection; the old one lives on
    // through those who hold it.
    OpenDataConnection(dataFilePath());
    EXPECT_NE(DataConn, before);
    EXPECT_TRUE(before->isOpen()) << "the recordset still holds its connection";
    rs["copy_name"] = "改名";
    rs.Update();
    // The change went through the old connection and is read through the new one, since both work
    // on the same file.
    EXPECT_EQ(DataConn->Scalar("SELECT copy_name FROM copys").toString(), "改名");

    std::shared_ptr<Connection> census;
    OpenDbConnection(census, sysDbPath());
    // Opening a database that is already open gives the caller a connection of its own instead of
    // SysConn.
    EXPECT_NE(census, SysConn);
    try {
        OpenDbConnection(census, QDir(folder()).filePath("none.mdb"));
        // A missing file has to raise CannotOpen; it must not be created silently as a new
        // database.
        FAIL() << "opened a missing file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbErr::CannotOpen);
    }
}

TEST_F(DataAccess, SetupMakesAFolderReadyForSignIn)
{
    // The fixture made the folder as zcgl-setup does; what the sign-in reads must be there.
    addUser("demo", "演示用户");
    Recordset rs;
    // The inner sum adds 1 for each function whose read and write flags are both -1. When n and rw
    // both equal the number of functions, the user has full rights to each of them in copy 001.
    SysOpenRsVar(rs, "SELECT u.cname, u.password, count(f.fun_id) AS n, sum(f.IsRead = -1 AND f.IsWrite = -1) AS rw "
                     "FROM sysusers u JOIN userfuns f ON f.user_id = u.user_id AND f.copy_id = '001' "
                     "WHERE u.user_id = 'DEMO' GROUP BY u.user_id");
    ASSERT_EQ(rs.RecordCount(), 1) << "user ids compare without regard to case";
    EXPECT_EQ(rs["cname"].toString(), "演示用户");
    EXPECT_TRUE(rs["password"].isNull());
    EXPECT_EQ(rs["n"].toInt(), AllFunctionIds().size());
    EXPECT_EQ(rs["rw"].toInt(), AllFunctionIds().size());

    SysOpenRsVar(rs, "SELECT c.copy_name, i.datafile, i.dele_flag, i.endday FROM copys c JOIN copyinfo i USING (copy_id)");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["dele_flag"].toInt(), 0);
    EXPECT_EQ(rs["endday"].toString(), "本月底");
    // The stored file name is resolved against the data folder and must lead to the file in use.
    EXPECT_EQ(QDir(folder()).filePath(rs["datafile"].toString()), dataFilePath());

    DataOpenRsVar(rs, "SELECT * FROM copys");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["cur_year"].toInt(), copy_.year);
    EXPECT_EQ(rs["cur_month"].toInt(), copy_.month);
    EXPECT_NE(rs["iffirstgd"].toInt(), 0);
    DataOpenRsVar(rs, "SELECT min(start_date) AS f, max(end_date) AS l, count(*) AS n FROM acc_periods WHERE copyyear = ?",
                  {QString::number(copy_.year)});
    // The periods of the year are twelve, and together they run from its first to its last day.
    EXPECT_EQ(rs["n"].toInt(), 12);
    EXPECT_EQ(rs["f"].toString(), QString("%1-01-01").arg(copy_.year));
    EXPECT_EQ(rs["l"].toString(), QString("%1-12-31").arg(copy_.year));
    EXPECT_EQ(DataConn->Scalar("SELECT count(*) FROM UnitInfo WHERE IfSelf = 1").toInt(), 1);
}

TEST_F(DataAccess, SetupRefusesDuplicatesAndLeavesNoHalfMadeCopy)
{
    addUser("u1");
    try {
        addUser("U1");
        FAIL() << "duplicate user added";
    } catch (const DbError& e) {
        // The message names the id as stored, u1, and not as typed the second time, U1.
        EXPECT_EQ(e.description(), "已有用户 u1（用户名不分大小写）。");
    }
    // The refused user must not leave rights behind: because ids ignore case, extra rows for U1
    // would be counted here as well.
    EXPECT_EQ(SysConn->Scalar("SELECT count(*) FROM userfuns WHERE user_id = 'u1'").toInt(), AllFunctionIds().size());

    addCopy("002", "第二单位");
    EXPECT_TRUE(QFile::exists(dataFilePath("002")));
    EXPECT_THROW(addCopy("002", "again"), DbError);
    // The copy 001 made by the fixture and 002; the refused second attempt adds no row.
    EXPECT_EQ(SysConn->Scalar("SELECT count(*) FROM copys").toInt(), 2);
}

// Change flags are kept in lower case by the data file: rows of an older file are lowered
// when it is opened, and whatever writes one later, in either table, stores it lowered.
TEST_F(DataAccess, ChangeFlagsAreStoredInLowerCase)
{
    const char* triggers[] = {"fix_change_flag_insert", "fix_change_flag_update", "fix_chan_type_flag_insert",
                              "fix_chan_type_flag_update"};
    {
        const BooksSetUp olderFile;
        // The triggers would lower the flags at once, so they are removed first; that is how
        // upper-case flags get into the file as in an older one.
        for (const char* t : triggers)
            DataExecute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(t));
        DataExecute("INSERT INTO fix_change (card, add_flag) VALUES ('K1', 'G'), ('K2', 'b'), ('K3', NULL)");
        DataExecute("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('91', '捐入', 'A')");
    }
    // Opening lowers the flags already stored and puts the triggers back, which the writes below
    // depend on.
    OpenDataConnection(dataFilePath());
    {
        // The guard holds the connection: it ends before another file replaces it.
        const BooksSetUp anyWriter;
        // An insert and an update in fix_change and an update in fix_chan_type, each with a
        // capital flag, go through the restored triggers.
        DataExecute("INSERT INTO fix_change (card, add_flag) VALUES ('K4', 'D')");
        DataExecute("UPDATE fix_change SET add_flag = 'E' WHERE card = 'K2'");
        DataExecute("UPDATE fix_chan_type SET add_flag = 'D' WHERE code = '91'");
    }
    const auto texts = [](const QString& sql) {
        QStringList out;
        for (const QStringList& row : DataConn->ColumnTexts(sql, {0}))
            out << row[0];
        return out.join(',');
    };
    // In card order: K1 had G and was lowered on opening, K2 went from b to E and is stored as e,
    // K3 keeps its NULL, shown as "-", and K4 was inserted as D.
    EXPECT_EQ(texts("SELECT ifnull(add_flag, '-') FROM fix_change ORDER BY card"), "g,e,-,d");
    EXPECT_EQ(texts("SELECT add_flag FROM fix_chan_type WHERE code = '91'"), "d");

    // A file without the tables opens as it is.
    const QString bare = QDir(folder()).filePath("bare.mda");
    Connection::open(bare, Connection::Mode::CreateIfMissing)->Execute("CREATE TABLE t (a)");
    OpenDataConnection(bare);
    // Opening must not try to make triggers for tables that do not exist.
    EXPECT_EQ(DataConn->Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'").toInt(), 0);
}

// A data file made before card items had an identity gets one for each item as it opens, its
// rows as they were; an item made after gets a number none of them had, though the last of
// them went, and a reopening changes none.
TEST_F(DataAccess, AnOlderFilesCardItemsGetTheirIdentityAsItOpens)
{
    {
        // The trigger and the index go before the column, because SQLite refuses to drop a column
        // that an index or trigger still uses. The three items are then inserted without any
        // identity.
        test::BareConnection older(dataFilePath());
        older.exec("DROP TRIGGER fix_card_items_identity; DROP INDEX fix_card_items_item_id; "
                   "DROP TABLE fix_card_item_ids; ALTER TABLE fix_card_items DROP COLUMN item_id; "
                   "INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_type) VALUES "
                   "('e_name', '名称', '文字', '0'), ('T1', '产地', '文字', '1'), ('P1', '估值', '数字', '1')");
    }
    OpenDataConnection(dataFilePath());
    // Gives each item as code=number in code order, with "-" for a missing number, so one text
    // comparison covers the whole table.
    const auto items = [] {
        return DataConn->Scalar("SELECT group_concat(card_code || '=' || ifnull(item_id, '-'), ' ') FROM "
                                "(SELECT * FROM fix_card_items ORDER BY card_code)")
            .toString();
    };
    const QString opened = items();
    // NULLs are not counted by count(DISTINCT), so 3 means that each of the three items has a
    // number of its own.
    EXPECT_EQ(DataConn->Scalar("SELECT count(DISTINCT item_id) FROM fix_card_items").toInt(), 3) << opened.toStdString();
    EXPECT_FALSE(opened.contains('-')) << opened.toStdString();
    const qint64 last = DataConn->Scalar("SELECT max(item_id) FROM fix_card_items").toLongLong();
    // The item with the highest number is removed first. Numbering from the highest one still
    // present would hand the same number out again, so the new item must get a greater one.
    DataExecute("DELETE FROM fix_card_items WHERE item_id = ?", {last});
    DataExecute("INSERT INTO fix_card_items (card_code, card_name, card_datatype) VALUES ('Q1', '数量', '数字')");
    EXPECT_GT(DataConn->Scalar("SELECT item_id FROM fix_card_items WHERE card_code = 'Q1'").toLongLong(), last);
    const QString made = items();
    OpenDataConnection(dataFilePath());
    // A second opening finds the numbers in place and must leave them as they are.
    EXPECT_EQ(items(), made);
}

}  // namespace
