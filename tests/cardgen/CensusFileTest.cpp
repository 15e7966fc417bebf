#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <mdbtools.h>

#include <functional>

#include "CardGenFixture.h"
#include "CensusReaders.h"
#include "CensusWindowSteps.h"
#include "MdbMaker.h"
#include "cardgen/CensusFrames.h"
#include "cardgen/CensusStaging.h"
#include "cardgen/CensusSource.h"
#include "cardgen/frmZcpcIn.h"
#include "platform/FlexGrid.h"
#include "platform/Registry.h"
#include "shell/DataAccess.h"
#include "shell/Rights.h"
#include "support/ErrorOf.h"

#include <QComboBox>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <set>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <linux/seccomp.h>
#include <linux/filter.h>
#include <linux/audit.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zcgl::test {

namespace {

QString fixture(const QString& name) { return CensusFixture(name); }

const char* const NeedsFixture =
    "needs the census fixture mdb/DateTestDatabase.mdb in the folder that ZCGL_FIXTURES names";

std::string needs(const QString& name) { return NeedsCensusFixture(name); }

// Where a table of a census file lies, in bytes from the file's start: its definition's page and
// the counts of rows, columns and indexes it declares (the columns follow the indexes), its usage
// map, the data page of its first row and that row's offset in the page's row table. Found
// through libmdb, so that a test can damage a copy of the file there.
struct TablePages {
    qint64 definition = 0;
    qint64 declaredRows = 0;
    qint64 declaredColumns = 0;
    qint64 declaredIndexes = 0;
    qint64 usageMapRow = 0;   // the pointer to the row that lists the table's pages
    qint64 usageMap = 0;      // that row: its kind, then page numbers
    qint64 usageMapPlace = 0;   // its start in its page's row table
    int usageMapSize = 0;

    qint64 page = 0;
    qint64 firstRowOffset = 0;
};

TablePages pagesOf(const QString& path, const char* table)
{
    TablePages at;
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return at;
    MdbCatalogEntry entry{};   // the catalog's own table lies on page 2, listed or not
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = 2;
    for (guint i = 0, listed = mdb_read_catalog(mdb, MDB_TABLE) ? mdb->catalog->len : 0; i < listed; ++i) {
        const auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (QByteArray(e->object_name) == table)
            entry = *e;
    }
    MdbTableDef* def = mdb_read_table(&entry);
    if (def && mdb_read_columns(def)) {
        const qint64 pageSize = mdb->fmt->pg_size;
        at.definition = qint64(def->entry->table_pg) * pageSize;
        at.declaredRows = qint64(def->entry->table_pg) * pageSize + mdb->fmt->tab_num_rows_offset;
        at.declaredColumns = qint64(def->entry->table_pg) * pageSize + mdb->fmt->tab_num_cols_offset;
        at.declaredIndexes = qint64(def->entry->table_pg) * pageSize + mdb->fmt->tab_num_ridxs_offset;
        at.usageMapRow = qint64(def->entry->table_pg) * pageSize + mdb->fmt->tab_usage_map_offset;
        QFile f(path);
        int rowAt = 0;
        void* page = nullptr;
        size_t length = 0;
        if (f.open(QIODevice::ReadOnly) && f.seek(at.usageMapRow)) {
            const QByteArray pointer = f.read(4);
            const int pageRow = qFromLittleEndian<qint32>(pointer.constData());
            if (mdb_find_pg_row(mdb, pageRow, &page, &rowAt, &length) == 0) {
                at.usageMap = qint64(pageRow >> 8) * pageSize + rowAt;
                at.usageMapPlace = qint64(pageRow >> 8) * pageSize + mdb->fmt->row_count_offset + 2 + 2 * (pageRow & 0xFF);
                at.usageMapSize = int(length);
            }
        }
        mdb_rewind_table(def);
        if (mdb_fetch_row(def)) {
            at.page = qint64(def->cur_phys_pg) * pageSize;
            at.firstRowOffset = at.page + mdb->fmt->row_count_offset + 2;
        }
    }
    if (def)
        mdb_free_tabledef(def);
    mdb_close(mdb);
    return at;
}

// Writes `bytes` bytes of `value`, least significant first, at `offset`.
void patch(QFile& f, qint64 offset, quint32 value, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b += char(value >> (8 * i));
    ASSERT_TRUE(offset > 0 && f.seek(offset));
    ASSERT_EQ(f.write(b), bytes);
}

// Writes `to` over each UTF-16 `from` (the file's names) between `begin` and `end`; the count.
int rename(QFile& f, qint64 begin, qint64 end, const QString& from, const QString& to)
{
    const auto utf16 = [](const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); };
    f.seek(begin);
    QByteArray bytes = f.read(end - begin);
    int n = 0;
    for (qsizetype at = bytes.indexOf(utf16(from)); at >= 0; at = bytes.indexOf(utf16(from), at + 1), ++n) {
        f.seek(begin + at);
        f.write(utf16(to));
    }
    return n;
}

}  // namespace

TEST(CensusFile, ARealFileReadsRowsAndDates)
{
    const QString path = fixture("mdb/DateTestDatabase.mdb");
    if (path.isEmpty())
        GTEST_SKIP() << NeedsFixture;
    MdbCensusSource file(path);
    file.Open();
    const std::vector<CensusRecord> rows = file.Rows("datetest", {});   // table names in any case
    ASSERT_GE(rows.size(), 4u);
    const QRegularExpression dateTime("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$");
    int dates = 0;
    for (const CensusRecord& r : rows) {
        for (const char* column : {"idcol", "datetimecol", "datecol", "timecol", "shorttextcol", "longtextcol"})
            EXPECT_TRUE(r.contains(column)) << column;
        EXPECT_EQ(r.value("idcol").typeId(), QMetaType::Double);
        const QVariant d = r.value("datetimecol");
        if (d.isValid()) {
            EXPECT_TRUE(dateTime.match(d.toString()).hasMatch()) << qPrintable(d.toString());
            ++dates;
        }
    }
    EXPECT_GT(dates, 0);
    EXPECT_EQ(errorOf([&] { file.Rows("Pc_FwJz", {}); }), 3078);
}

// A real file with moved and deleted rows: every table reads to exactly the rows it declares,
// through the reader's own checks of each row and value.
TEST(CensusFile, EveryTableOfARealFileReadsToItsDeclaredRows)
{
    const QString path = fixture("mdb/nwind.mdb");
    if (path.isEmpty())
        GTEST_SKIP() << needs("mdb/nwind.mdb");
    std::vector<std::pair<QString, unsigned>> declared;
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    ASSERT_TRUE(mdb && mdb_read_catalog(mdb, MDB_TABLE));
    for (guint i = 0; i < mdb->catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        const QString name = QString::fromUtf8(e->object_name);
        if (e->object_type != MDB_TABLE || name.startsWith("MSys"))
            continue;
        MdbTableDef* def = mdb_read_table(e);
        ASSERT_TRUE(def);
        declared.emplace_back(name, def->num_rows);
        mdb_free_tabledef(def);
    }
    mdb_close(mdb);
    ASSERT_EQ(declared.size(), 9u);
    MdbCensusSource file(path);
    file.Open();
    for (const auto& [table, rows] : declared) {
        SCOPED_TRACE(qPrintable(table));
        EXPECT_EQ(file.Rows(table, {}).size(), rows);
    }
    EXPECT_EQ(file.Rows("Orders", {}).size(), 830u);
    EXPECT_EQ(file.Rows("order details", {{"OrderID", CensusKind::Number}, {"ProductID", CensusKind::Number}}).size(), 2155u);
}

TEST(CensusFile, AMissingFileAndAFileThatIsNoDatabaseAreRefused)
{
    QTemporaryDir dir;
    EXPECT_EQ(errorOf([&] { MdbCensusSource(dir.filePath("QzVor2004.mdb")).Open(); }), DbErr::CannotOpen);
    // The refusal names the file as written, its control and bidi characters escaped.
    try {
        MdbCensusSource(dir.filePath(QString::fromUtf16(u"普查\u202E\n/QzVor2004.mdb"))).Open();
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "找不到文件“" + QDir::toNativeSeparators(dir.path()) + "/普查\\u202E\\n/QzVor2004.mdb”。");
    }
    QFile junk(dir.filePath("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    EXPECT_EQ(errorOf([&] { MdbCensusSource(dir.filePath("junk.mdb")).Open(); }), DbErr::Damaged);
    QFile empty(dir.filePath("empty.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(errorOf([&] { MdbCensusSource(dir.filePath("empty.mdb")).Open(); }), DbErr::Damaged);
}

class CensusWindowTest : public CardGenFixture {
protected:
    void SetUp() override
    {
        CardGenFixture::SetUp();
        signInForCensus();
    }
    // The fixture file, where the census program's registry value sends the window; false
    // when the fixtures are not there.
    bool install(const QString& name)
    {
        const QString path = fixture(name);
        if (path.isEmpty())
            return false;
        const QString target = census_.filePath(QString::fromLatin1(CensusFileName));
        QFile::remove(target);
        if (!QFile::copy(path, target))
            return false;
        WriteRegistryString(QString::fromLatin1(CensusRegistryKey), "DATAfolder", census_.path());
        return true;
    }
    // The grid's row of an asset, or -1.
    static int rowOf(const frmZcpcIn& w, const QString& assetCode)
    {
        for (int r = 1; r < w.VfgSj->Rows(); ++r)
            if (w.VfgSj->TextMatrix(r, CensusCol::AssetCode) == assetCode)
                return r;
        return -1;
    }

    // The installed file's path as a refusal names it.
    QString installed() const
    {
        return QDir::toNativeSeparators(census_.filePath(QString::fromLatin1(CensusFileName)));
    }
    // Every staged row, in one digest.
    static QByteArray staged() { return DataDigest("SELECT * FROM ZcPcIn ORDER BY UnitCode, TypeCode, AssetCode"); }
    // Opens the window on the installed file and chooses its first unit; the box it shows, or
    // an empty text. A refusal must leave the unit unchosen, the list empty and ZcPcIn as it was.
    QString chooseFirstUnit(frmZcpcIn& w, bool refused)
    {
        const QByteArray before = staged();
        dialogs_.clear();
        if (refused)
            dialogs_.answer(vbOK);
        w.Form_Load();
        if (w.CboUnit->count() > 0) {
            w.CboUnit->setCurrentIndex(0);
            w.CboUnit_Click();
        }
        if (refused) {
            EXPECT_EQ(w.CboUnit->currentIndex(), -1);
            EXPECT_EQ(w.VfgSj->Rows(), 1);
            EXPECT_EQ(staged(), before);
        }
        return dialogs_.boxes().empty() ? QString() : dialogs_.last().text;
    }

    QTemporaryDir census_;
};

// A census file as an office has it: the units the import offers, each kind of asset staged
// by its money rule, and a run over every row that books each card once, in balance.
TEST_F(CensusWindowTest, ARealCensusFileIsListedStagedAndCarded)
{
    if (!install("census/census-small.mdb"))
        GTEST_SKIP() << needs("census/census-small.mdb");
    frmZcpcIn w;
    w.Form_Load();
    ASSERT_EQ(w.CboUnit->count(), 2) << "a received unit with a code of seven is left out";
    EXPECT_EQ(w.CboUnit->itemText(0), "1100001 普查单位甲");
    EXPECT_EQ(w.CboUnit->itemText(1), "110000301 下级单位丙");
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    ASSERT_EQ(w.VfgSj->Rows(), 1 + 25);

    using namespace CensusCol;
    const struct {
        const char* asset;
        const char* type;
        const char* quantity;   // as the grid shows them
        const char* price;
        const char* amount;
        const char* depr;
    } staged[] = {
        {"FW001", "10001", "1", "125,000.00", "125,000.00", "0.00"},   // 12.5 万元
        {"FW002", "10002", "1", "32,500.00", "32,500.00", "0.00"},
        {"CL001", "20003", "1", "150,000.00", "150,000.00", "60,000.00"},   // worth 9 万元 now
        {"CL002", "20003", "2", "98,000.50", "196,001.00", "156,001.00"},
        {"SB001", "20001", "2", "5,001.00", "10,002.00", "0.00"},
        {"SB020", "20001", "3", "5,020.00", "15,060.00", "0.00"},
        {"TD001", "002", "1", "400,000.00", "400,000.00", "0.00"},
    };
    for (const auto& e : staged) {
        SCOPED_TRACE(e.asset);
        const int r = rowOf(w, e.asset);
        ASSERT_GT(r, 0);
        EXPECT_EQ(w.VfgSj->TextMatrix(r, TypeCode), e.type);
        EXPECT_EQ(w.VfgSj->TextDisplay(r, Quantity), e.quantity);
        EXPECT_EQ(w.VfgSj->TextDisplay(r, Price), e.price);
        EXPECT_EQ(w.VfgSj->TextDisplay(r, Amount), e.amount);
        EXPECT_EQ(w.VfgSj->TextDisplay(r, Depr), e.depr);
    }
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE UnitCode = '1100001'"), 25);

    // 批量修改 with no data row highlighted says so and opens nothing.
    for (const bool heading : {false, true}) {
        w.VfgSj->clearSelection();
        if (heading)
            w.VfgSj->selectRow(0);
        dialogs_.answer(vbOK);
        w.Command2_Click();
        EXPECT_EQ(dialogs_.last().text, "请先选中要批量修改的资产行！");
        EXPECT_EQ(w.findChild<frmZcpcInEdit*>(), nullptr);
    }
    ASSERT_TRUE(ReadyAllRows(w));
    w.Command5_Click();
    dialogs_.answer(vbOK);
    w.Command1_Click();
    // 2 buildings, 1 + 2 vehicles, 41 pieces of equipment and the land.
    EXPECT_EQ(dialogs_.last().text, "共生成47张卡片！");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 47);
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE IfIn = 1"), 25);
    EXPECT_EQ(scalar("SELECT sum(CAST(round(value * 10000) AS INTEGER)) FROM fix_card").toLongLong(),
              (125000 + 32500 + 150000 + 196001 + 400000 + 205434) * 10000LL);
    EXPECT_EQ(scalar("SELECT sum(CAST(round(dec0 * 10000) AS INTEGER)) FROM fix_card").toLongLong(), 216001 * 10000LL);
    // The start month's balances by department and class are the cards'.
    const auto texts = [](const QString& sql) { return DataConn->ColumnTexts(sql, {0}); };
    EXPECT_EQ(texts("SELECT dept_id || '|' || fix_code || '|' || CAST(round(fix_value * 10000) AS INTEGER) || '|' || "
                    "CAST(round(dec_total * 10000) AS INTEGER) FROM fix_month WHERE CopyYear = '2007' AND copy_month = '05' "
                    "ORDER BY 1"),
              texts("SELECT Dept_Id || '|' || code || '|' || sum(CAST(round(value * 10000) AS INTEGER)) || '|' || "
                    "sum(CAST(round(dec0 * 10000) AS INTEGER)) FROM fix_card GROUP BY Dept_Id, code ORDER BY 1"));

    // The unit below stages its own rows alone, though they bear the first unit's codes.
    w.CboUnit->setCurrentIndex(1);
    w.CboUnit_Click();
    ASSERT_EQ(w.VfgSj->Rows(), 1 + 2);
    EXPECT_EQ(w.VfgSj->TextDisplay(rowOf(w, "FW001"), Amount), "80,000.00");
    EXPECT_EQ(w.VfgSj->TextDisplay(rowOf(w, "SB001"), Price), "1,200.00");
    w.close();
}

// 3 000 rows, and the run's progress window closed by its close button or by Esc halfway:
// the whole run is taken back, as by 取消.
TEST_F(CensusWindowTest, ALargeRunClosedHalfwayLeavesNothing)
{
    if (!install("census/census-3000.mdb"))
        GTEST_SKIP() << needs("census/census-3000.mdb");
    frmZcpcIn w;
    w.Form_Load();
    ASSERT_EQ(w.CboUnit->count(), 1);
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    ASSERT_EQ(w.VfgSj->Rows(), 1 + 3000);
    ASSERT_TRUE(ReadyAllRows(w));
    w.Command5_Click();
    const std::pair<const char*, std::function<void(frmZcpcInProc*)>> ways[] = {
        {"close button", [](frmZcpcInProc* proc) { proc->close(); }},
        {"Esc", [](frmZcpcInProc* proc) { QTest::keyClick(proc, Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        bool closed = false;
        AtRunRow(w, 1500, [&, close](frmZcpcInProc* proc) {
            close(proc);
            closed = true;
        });
        dialogs_.clear();
        dialogs_.answer(vbOK);
        w.Command1_Click();
        EXPECT_TRUE(closed);
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, "已生成0张卡片！");
        EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM fix_month"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE IfIn = 1"), 0);
        EXPECT_EQ(w.VfgSj->TextMatrix(3000, CensusCol::Carded), "0");
    }
    w.close();
}

// Damaged census files read through the window: each refused in words naming the file, the
// table and what is wrong, and nothing of the unit staged, though the tables before the damaged
// one read well; or, where the damage lies in what the import never reads, read whole. Rows
// staged from an earlier file stay as they were.
TEST_F(CensusWindowTest, DamagedCensusFilesAreRefusedAndStageNothing)
{
    const struct {
        const char* file;
        const char* fault;   // null: read whole, `assets` staged
        int assets = 0;
    } cases[] = {
        {"rows_declared_max", "已损坏：表Pc_SbQc应有4294967295行，超出了文件所能容纳的行数。"},
        {"cols_declared_huge", "已损坏：表Pc_SbQc的定义有65535列、0个索引，超出了可能的范围。"},
        {"row_offsets_zero", "已损坏：表Pc_SbQc应有5行，只读出0行。"},
        {"fw_nan_after_good", "中的数据有误：表Pc_SbQc中资产SB001的Price为“nan”，不是有效的数值。"},
        {"price_unknown_type", "中表Pc_SbQc的列Price的类型是“未知类型0xEE”，不是数值。"},
        {"phantom_row", "已损坏：表Pc_FwJz第1行与同一页中的其他数据重叠。"},
        {"memo_past_end", "已损坏：表Pc_SbQc中资产SB001的AssetName无法读取。"},
        // Damage in what the import never reads: a memo of a column it does not take, the
        // catalog's properties.
        {"memo_chain_loop", nullptr, 8},
        {"property_record_zero", nullptr, 4},
        {"long_value_cycle", nullptr, 4},
    };
    exec("INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode, Dept_Id) VALUES ('1100001', '10001', 'FW001', '01')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QStringLiteral("census/hostile/%1.mdb").arg(c.file);
        if (!install(name))
            GTEST_SKIP() << needs(name);
        frmZcpcIn w;
        const QString box = chooseFirstUnit(w, c.fault != nullptr);
        if (c.fault) {
            EXPECT_EQ(box, "读取资产普查数据时出现错误！\n资产普查数据库“" + installed() + "”" + QString::fromUtf8(c.fault));
            continue;
        }
        EXPECT_EQ(box, "");
        EXPECT_EQ(w.VfgSj->Rows(), 1 + c.assets);
        EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn"), c.assets);
        exec("DELETE FROM ZcPcIn WHERE AssetCode <> 'FW001'");
    }
}

// Damage the fixtures lack, made in a copy of census-small.mdb, whose Pc_SbQc holds 21 rows on
// one data page and whose land, read last, lies on its last page.
TEST_F(CensusWindowTest, DamageOfOtherKindsIsRefusedToo)
{
    const QString small = fixture("census/census-small.mdb");
    if (small.isEmpty())
        GTEST_SKIP() << needs("census/census-small.mdb");
    const TablePages equipment = pagesOf(small, "Pc_SbQc"), land = pagesOf(small, "Pc_Td"), vehicles = pagesOf(small, "Pc_Cl"),
                     catalog = pagesOf(small, "MSysObjects");
    const auto declare = [&](qint64 TablePages::*at, quint32 count) {
        return [=](QFile& f) { patch(f, equipment.*at, count, 4); };
    };
    const QString reading = QStringLiteral("读取资产普查数据时出现错误！"), opening = QStringLiteral("不能打开资产普查数据库！");
    const struct {
        const char* name;
        std::function<void(QFile&)> damage;
        const char* fault;
        QString head;
    } cases[] = {
        {"one row fewer declared than stored", declare(&TablePages::declaredRows, 20),
         "已损坏：表Pc_SbQc应有20行，读出的行却多于此数。", reading},
        {"one row more declared", declare(&TablePages::declaredRows, 22), "已损坏：表Pc_SbQc应有22行，只读出21行。", reading},
        {"more indexes declared than the file holds", declare(&TablePages::declaredIndexes, 100000),
         "已损坏：表Pc_SbQc的定义有9列、100000个索引，超出了可能的范围。", reading},
        {"columns past the definition's pages", declare(&TablePages::declaredIndexes, 5000),
         "已损坏：表Pc_SbQc的列定义无法读取。", reading},
        // The first row's start is the second's end: both are lost.
        {"a row's offset past its page", [&](QFile& f) { patch(f, equipment.firstRowOffset, 0x1FF0, 2); },
         "已损坏：表Pc_SbQc应有21行，只读出19行。", reading},
        {"the last page missing", [&](QFile& f) { f.resize(land.page); }, "已损坏：表Pc_Td应有1行，只读出0行。", reading},
        {"the last page cut short", [&](QFile& f) { f.resize(land.page + 2048); }, "已损坏：文件不完整，最后一页只有2048字节。",
         opening},
        // Found by fuzzing: the catalog's usage map pointing at an empty row ended the program.
        {"the catalog's usage map an empty row", [&](QFile& f) { patch(f, catalog.usageMapRow, 93, 1); },
         "已损坏：表MSysObjects的页面分配表无法读取。", opening},
        {"a usage map listing a page past the file", [&](QFile& f) { patch(f, equipment.usageMap, 1, 1), patch(f, equipment.usageMap + 1, 9999, 4); },
         "已损坏：表Pc_SbQc的页面分配表无法读取。", reading},
        {"a usage map listing the page just past the file",
         [&](QFile& f) { patch(f, equipment.usageMap, 1, 1), patch(f, equipment.usageMap + 1, quint32(f.size() / 4096), 4); },
         "已损坏：表Pc_SbQc的页面分配表无法读取。", reading},
        // A map of 1 + 4n bytes, cut so from the front, whose last page alone lies past the file.
        {"a usage map's last page past the file",
         [&](QFile& f) {
             const int cut = (equipment.usageMapSize - 1) % 4;
             f.seek(equipment.usageMapPlace);
             const quint16 start = qFromLittleEndian<quint16>(f.read(2).constData());
             patch(f, equipment.usageMapPlace, start + cut, 2);
             const qint64 map = equipment.usageMap + cut, size = equipment.usageMapSize - cut;
             ASSERT_TRUE((size - 1) % 4 == 0 && size >= 5);
             patch(f, map, 1, 1);
             for (qint64 at = map + 1; at < map + size - 4; at += 4)
                 patch(f, at, 0, 4);
             patch(f, map + size - 4, quint32(f.size() / 4096), 4);
         },
         "已损坏：表Pc_SbQc的页面分配表无法读取。", reading},
        {"a table declaring no column", [&](QFile& f) { patch(f, equipment.declaredColumns, 0, 2); },
         "已损坏：表Pc_SbQc的定义有0列、0个索引，超出了可能的范围。", reading},
        {"a column the fetch reads missing",
         [&](QFile& f) { ASSERT_EQ(rename(f, vehicles.definition, vehicles.definition + 4096, "AsseSpec", "AsseSpek"), 1); },
         "中表Pc_Cl缺少列AsseSpec。", reading},
        {"two columns whose names differ in case alone",
         [&](QFile& f) { ASSERT_EQ(rename(f, equipment.definition, equipment.definition + 4096, "AssetName", "ASSETCODE"), 1); },
         "已损坏：表Pc_SbQc有列AssetCode和ASSETCODE，名称只差大小写，不能确定读哪一列。", reading},
        {"two tables whose names differ in case alone",
         [&](QFile& f) { ASSERT_EQ(rename(f, 0, f.size(), "Pc_Td", "PC_CL"), 1); },
         "已损坏：有表Pc_Cl和PC_CL，名称只差大小写，不能确定读哪一个。", reading},
        // The vehicles' entry in the catalog names the equipment's definition: its Id, the first
        // of the row's fixed columns, after the row's column count.
        {"two catalog entries naming one definition",
         [&](QFile& f) {
             f.seek(0);
             const QByteArray bytes = f.readAll();
             const QString name = "Pc_Cl";
             const qsizetype at = bytes.indexOf(QByteArray(reinterpret_cast<const char*>(name.utf16()), name.size() * 2));
             ASSERT_GT(at, 0);
             const qint64 page = at / 4096 * 4096;
             const int rows = qFromLittleEndian<quint16>(bytes.constData() + page + 12);
             for (int r = 0; r < rows; ++r) {
                 const int start = qFromLittleEndian<quint16>(bytes.constData() + page + 14 + 2 * r) & 0x1FFF;
                 const int end = r == 0 ? 4096 : qFromLittleEndian<quint16>(bytes.constData() + page + 12 + 2 * r) & 0x1FFF;
                 if (page + start < at && at < page + end) {
                     ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + page + start + 2), quint32(vehicles.definition / 4096));
                     patch(f, page + start + 2, quint32(equipment.definition / 4096), 4);
                 }
             }
         },
         "已损坏：表Pc_Cl和表Pc_SbQc指向同一个表定义。", reading},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(install("census/census-small.mdb"));
        QFile file(census_.filePath(QString::fromLatin1(CensusFileName)));
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::WriteOwner));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        c.damage(file);
        file.close();
        frmZcpcIn w;
        EXPECT_EQ(chooseFirstUnit(w, true), c.head + "\n资产普查数据库“" + installed() + "”" + QString::fromUtf8(c.fault));
    }
}

// A long value is read only when its pieces end within the file and add up to its length: one
// whose piece points at itself, or past the file, is a value that cannot be read, never an empty
// one; the others of the table read as they are.
TEST(CensusFile, ALongValueThatLoopsOrEndsPastTheFileIsNotRead)
{
    const QString loop = fixture("census/hostile/memo_chain_loop.mdb"), pastEnd = fixture("census/hostile/memo_past_end.mdb");
    if (loop.isEmpty() || pastEnd.isEmpty())
        GTEST_SKIP() << needs("census/hostile/memo_chain_loop.mdb");
    // The looping piece made 8 bytes longer, still pointing at itself: each turn adds to the value.
    QTemporaryDir dir;
    const QString longer = dir.filePath("longer.mdb");
    ASSERT_TRUE(QFile::copy(loop, longer));
    QFile f(longer);
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::WriteOwner) && f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    int made = 0;
    for (qint64 page = 0; page < bytes.size() / 4096; ++page) {
        const char* b = bytes.constData() + page * 4096;
        const int start = qFromLittleEndian<quint16>(b + 14) & 0x1FFF;   // its first row
        if (b[0] == 1 && QByteArray(b + 4, 4) == "LVAL" && 4096 - start == 4
            && qFromLittleEndian<quint32>(b + start) == quint32(page << 8)) {
            patch(f, page * 4096 + 14, start - 8, 2);
            patch(f, page * 4096 + start - 8, quint32(page << 8), 4);
            ++made;
        }
    }
    f.close();
    ASSERT_EQ(made, 1);
    const struct {
        QString file;
        const char* column;
    } cases[] = {{loop, "Remark"}, {longer, "Remark"}, {pastEnd, "AssetName"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.file));
        MdbCensusSource file(c.file);
        const auto rows = file.Rows("Pc_SbQc", {{"AssetCode", CensusKind::Text}, {c.column, CensusKind::Text}});
        ASSERT_EQ(rows.size(), 5u);
        for (const CensusRecord& r : rows) {
            const QVariant v = r.value(QString::fromLatin1(c.column).toLower());
            EXPECT_EQ(IsUnreadable(v), r.value("assetcode") == "SB001") << qPrintable(r.value("assetcode").toString());
            if (r.value("assetcode") == "SB002" && QByteArray(c.column) == "AssetName")
                EXPECT_EQ(v.toString(), "计算机2");
        }
    }
}

// What a census file may hold is bounded: a larger file, a table of more rows or a longer text
// is refused before it is read whole.
TEST(CensusFile, TheBoundsRefuseAFileBeforeItIsReadWhole)
{
    const QString small = fixture("census/census-small.mdb");
    if (small.isEmpty())
        GTEST_SKIP() << needs("census/census-small.mdb");
    const QString named = "资产普查数据库“" + QDir::toNativeSeparators(small) + "”";
    const auto refusal = [&](const CensusBounds& bounds) {
        try {
            MdbCensusSource file(small, bounds);
            file.Open();
            for (const char* t : {"UnitInfo", "Pc_FwJz", "Pc_Cl", "Pc_SbQc", "Pc_Td"})
                file.Rows(t, {});
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), DbErr::Damaged);
            return e.description().mid(named.size());
        }
        return QString();
    };
    EXPECT_EQ(refusal({.fileBytes = 61439}), "有61440字节，超过了61439字节的上限，不能读取。");
    EXPECT_EQ(refusal({.rowsPerTable = 20}), "中表Pc_SbQc有21行，超过了每表20行的上限，不能读取。");
    EXPECT_EQ(refusal({.textBytes = 14}), "中表UnitInfo第1行的UnitName超过了14字节，不能读取。");   // 普查单位甲
    EXPECT_EQ(refusal({.fileBytes = 61440, .rowsPerTable = 21, .textBytes = 15}), "");
}

// The reader runs apart, under limits of its own: one that spins, dies, is killed, runs out of
// memory, breaks off, is of another version, sends what was not asked for, or is cancelled is
// refused in words naming the file, and this program goes on; a read after the cancel is read
// again.
TEST(CensusFile, AReaderThatSpinsDiesOrBabblesIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString named = "资产普查数据库“" + QDir::toNativeSeparators(path) + "”无法读取：";
    const auto frame = [](char tag, const std::vector<quint32>& words) {
        QByteArray body;
        for (const quint32 w : words)
            body += QByteArray(reinterpret_cast<const char*>(&w), 4);
        const quint32 length = quint32(body.size());
        return tag + QByteArray(reinterpret_cast<const char*>(&length), 4) + body;
    };
    const QByteArray opened = frame('H', {census::ProtocolVersion, 0, 0});
    const struct {
        const char* name;
        QByteArray script;
        CensusBounds bounds;
        const char* fault;   // after "无法读取："
    } cases[] = {
        {"spins past its time", "while :; do :; done", {.cpuSeconds = 1}, "读取超时，读取程序用完了每次1秒的处理器时间。"},
        {"dies", "kill -SEGV $$", {}, "读取程序异常终止（信号11）。"},
        {"runs out of memory",
         PrintedFrames([](census::FrameWriter& out) { out.fault(census::FaultKind::OutOfMemory, {"1024"}); }), {},
         "读取程序用完了1024MB的内存。"},
        {"ends without a word", "exit 0", {}, "读取程序没有读完就结束了。"},
        {"sends no frame", R"(printf '\000\000\000\000\000')", {}, "读取程序送回的数据有误。"},
        {"declares a frame past any row", R"(printf 'Rxxxx')", {}, "读取程序送回的一段数据超出了可能的长度。"},
        {"is of another version", Printed(frame('H', {1, 0, 0}) + frame('E', {0})), {}, "读取程序与本程序的版本不符。"},
        {"answers with no head", Printed(frame('E', {0})), {}, "读取程序没有送回表头。"},
        {"sends a row past the rows declared", Printed(opened + frame('R', {})), {}, "读取程序送回的行多于表中的行数。"},
        {"miscounts its end", Printed(opened + frame('E', {5})), {}, "读取程序送回的行数与所读的行数不符。"},
        {"sends on past its end", Printed(opened + frame('E', {0}) + 'E'), {}, "读取程序在结束之后还送回了数据。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StandInReader reader(c.script);
        MdbCensusSource source(path, c.bounds, reader.path());
        try {
            source.Open();
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.description(), named + QString::fromUtf8(c.fault));
        }
    }
    {
        // Killed by another hand while it reads.
        const StandInReader spinning("while :; do :; done");
        MdbCensusSource source(path, {}, spinning.path());
        OnceChildRuns("reader", [](qint64 reader) { ::kill(pid_t(reader), SIGKILL); });
        EXPECT_EQ(errorText([&] { source.Open(); }), named + "读取程序被外部终止（信号9），可能是系统内存不足，或被用户结束。");
    }
    {
        // Spins until the test lets it answer.
        const QString answers = dir.filePath("answers");
        const StandInReader reader("if [ -e '" + answers.toUtf8() + "' ]; then read n; read t; " + OpenAnswer()
                                   + "; else while :; do :; done; fi");
        MdbCensusSource source(path, {}, reader.path());
        bool ended = false;
        OnceChildRuns("reader", [&](qint64 spinning) {
            source.Cancel();
            ended = Ending(spinning);
        });
        EXPECT_EQ(errorText([&] { source.Open(); }), named + "读取已取消。");
        EXPECT_TRUE(ended) << "the cancel left the reader running";
        QFile(answers).open(QIODevice::WriteOnly);
        EXPECT_EQ(errorText([&] { source.Open(); }), named + "读取已取消。") << "read before Resume";
        source.Resume();
        source.Open();
    }
    EXPECT_EQ(errorOf([&] { MdbCensusSource(path, {}, dir.filePath("none")).Open(); }), DbErr::Damaged);
    // Too little memory for the real reader even to start.
    try {
        MdbCensusSource(path, {.memoryBytes = 4 << 20}).Open();
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().startsWith(named)) << qPrintable(e.description());
    }
}

// One reader serves a source's reads while they go well and its time lasts; a cancel, a fault or
// its end while idle ends it, and the read after starts another.
TEST(CensusFile, OneReaderServesTheReadsUntilACancelOrAFault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb"), faulty = dir.filePath("faulty");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Answers each ask as an opening, or, while `faulty` is there, with a fault, and stops.
    const StandInReader reader("while read n; do\n"
                               "  i=0; while [ $i -lt $n ]; do read t; i=$((i+1)); done\n"
                               "  if [ -e '" + faulty.toUtf8() + "' ]; then\n    "
                               + PrintedFrames([](census::FrameWriter& out) { out.fault(census::FaultKind::NotADatabase); })
                               + "; exit 0\n"
                                 "  fi\n"
                                 "  i=0; while [ $i -lt $n ]; do " + OpenAnswer() + "; i=$((i+1)); done\n"
                                 "done");
    // The readers seen, by their process: each lives on idle between the reads it serves.
    std::set<qint64> readers;
    const auto open = [&](MdbCensusSource& source) {
        source.Open();
        readers.insert(ChildPid("reader"));
    };
    MdbCensusSource source(path, {}, reader.path());
    std::vector<CensusRead> three(3);
    for (int i = 0; i < 3; ++i)
        open(source);
    source.ReadTables(three);
    EXPECT_EQ(readers.size(), 1u);

    source.Cancel();
    source.Resume();
    open(source);
    EXPECT_EQ(readers.size(), 2u);

    QFile(faulty).open(QIODevice::WriteOnly);
    EXPECT_EQ(errorOf([&] { source.Open(); }), DbErr::Damaged);
    QFile::remove(faulty);
    open(source);
    open(source);
    EXPECT_EQ(readers.size(), 3u);

    // Its time is that of so many reads: the next starts another.
    for (int read = 2; read < MdbCensusSource::ReadsPerReader; ++read)
        open(source);
    EXPECT_EQ(readers.size(), 3u);
    open(source);
    EXPECT_EQ(readers.size(), 4u);

    // One that ended while idle, seen or not yet seen so by this program, is started again.
    const qint64 idle = ChildPid("reader");
    const ProcessEnd end(idle);
    ASSERT_TRUE(end.watching());
    ::kill(pid_t(idle), SIGTERM);
    end.wait();
    open(source);
    EXPECT_EQ(readers.size(), 5u);
    EXPECT_FALSE(readers.contains(0)) << "a read left no reader behind";
}

// A read refused while its reader still sends leaves nothing of it to the next read.
TEST(CensusFile, AReadRefusedHalfwayLeavesTheNextWhole)
{
    const QString large = fixture("census/census-3000.mdb");
    if (large.isEmpty())
        GTEST_SKIP() << needs("census/census-3000.mdb");
    MdbCensusSource source(large);
    // Rows enough for the reader to send them in several pieces.
    CensusColumns columns{{"AssetName", CensusKind::Number}, {"UnitCode", CensusKind::Text}, {"AssetCode", CensusKind::Text},
                          {"TypeCode", CensusKind::Text}, {"AsseSpec", CensusKind::Text}};
    EXPECT_EQ(errorOf([&] { source.Rows("Pc_SbQc", columns); }), DbErr::TypeMismatch);
    columns[0].kind = CensusKind::Text;
    EXPECT_EQ(source.Rows("Pc_SbQc", columns).size(), 3000u);
}

// Rows of a table whose reading takes the reader a tenth of a second or more.
constexpr int SlowTable = 100'000;

// A reader kept for many reads has each read's time anew: reads that add up to more than the
// limit are not stopped by their sum. Each read reads the table whole, which costs the reader and
// not this program, which keeps none of its rows.
TEST(CensusFile, EachReadHasTheWholeTimeOfItsOwn)
{
    QTemporaryDir dir;
    MdbMaker maker;
    maker.table("UnitInfo", {{"UnitCode", MdbMaker::Text}});
    for (int i = 0; i < SlowTable; ++i)
        maker.row("UnitInfo", {QString::number(i)});
    const QString path = dir.filePath("QzVor2004.mdb");
    ASSERT_TRUE(maker.write(path));
    MdbCensusSource source(path, {.cpuSeconds = 1});
    const auto read = [&] { source.Rows("UnitInfo", {{"UnitCode", CensusKind::Text}}, [](const CensusRecord&) { return false; }); };
    read();
    const qint64 reader = ChildPid("zcgl-census-rea"), past = 5 * sysconf(_SC_CLK_TCK) / 4;
    ASSERT_NE(reader, 0);
    for (int reads = 1; TicksOf(reader) < past && reads < MdbCensusSource::ReadsPerReader; ++reads)
        read();
    EXPECT_EQ(ChildPid("zcgl-census-rea"), reader) << "the reader was started again";
    EXPECT_GE(TicksOf(reader), past) << "the reads were too quick to tell";
}

// 取消 of the window's progress stops the read it shows: the window, modal meanwhile, is told.
TEST_F(CensusWindowTest, CancelStopsTheRead)
{
    // Cancelled before it started, the reader never does.
    const StandInReader spinning("while :; do :; done");
    frmZcpcIn w;
    bool modal = false, started = false;
    QTimer::singleShot(0, &w, [&] {
        auto* proc = w.findChild<frmZcpcInProc*>();
        if (!proc || !proc->isVisible())
            return;
        modal = proc->windowModality() == Qt::ApplicationModal;
        proc->cmdCancel->click();
        // A read that ran all the same would take this in.
        QTimer::singleShot(0, &w, [&] {
            if (const qint64 reader = ChildPid("reader")) {
                started = true;
                ::kill(pid_t(reader), SIGKILL);
            }
        });
    });
    const QString path = census_.filePath(QString::fromLatin1(CensusFileName));
    QFile(path).open(QIODevice::WriteOnly);
    dialogs_.answer(vbOK);
    w.OpenCensus(std::make_unique<MdbCensusSource>(path, CensusBounds{}, spinning.path()));
    EXPECT_EQ(dialogs_.last().text, "不能打开资产普查数据库！\n资产普查数据库“" + installed() + "”无法读取：读取已取消。");
    EXPECT_TRUE(modal);
    EXPECT_FALSE(started) << "a reader started after the cancel";
    EXPECT_EQ(w.CboUnit->count(), 0);
}

// 取消 stops the read it shows, not the window's reading: the unit chosen again is read.
TEST_F(CensusWindowTest, AUnitChosenAgainAfterACancelIsRead)
{
    MdbMaker census = MadeCensus();
    for (int i = 0; i < 3; ++i)
        census.row("Pc_SbQc", MadeEquipment(i, QStringLiteral("设备%1").arg(i)));
    const QString path = census_.filePath(QString::fromLatin1(CensusFileName));
    ASSERT_TRUE(census.write(path));
    frmZcpcIn w;
    w.OpenCensus(std::make_unique<MdbCensusSource>(path));
    ASSERT_EQ(w.CboUnit->count(), 1);
    QTimer::singleShot(0, &w, [&] {
        if (auto* proc = w.findChild<frmZcpcInProc*>())
            proc->cmdCancel->click();
    });
    w.CboUnit->setCurrentIndex(0);
    dialogs_.answer(vbOK);
    w.CboUnit_Click();
    EXPECT_EQ(dialogs_.last().text, "读取资产普查数据时出现错误！\n资产普查数据库“" + installed() + "”无法读取：读取已取消。");
    EXPECT_EQ(w.VfgSj->Rows(), 1);
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    EXPECT_EQ(w.VfgSj->Rows(), 1 + 3);
}

TEST_F(CensusWindowTest, TheWindowTellsWhyItHasNoUnitsAndStaysUsable)
{
    const QString real = fixture("mdb/DateTestDatabase.mdb");
    QTemporaryDir census;
    const struct {
        const char* file;   // copied in as QzVor2004.mdb; null: no file
        bool registered;
        const char* message;
    } cases[] = {
        {nullptr, false, "未找到资产普查软件安装路径！"},
        {nullptr, true, "不能打开资产普查数据库！\n找不到文件"},
        {"junk", true, "不能打开资产普查数据库！\n"},
        {"real", true, "读取资产普查数据时出现错误！\n资产普查数据库“"},
    };
    const QString target = census.filePath("QzVor2004.mdb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QFile::remove(target);
        if (c.file && QByteArray(c.file) == "real" && real.isEmpty())
            GTEST_SKIP() << NeedsFixture;   // the cases before it have run
        if (c.file && QByteArray(c.file) == "real")
            ASSERT_TRUE(QFile::copy(real, target));
        else if (c.file) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a database");
        }
        WriteRegistryString(QString::fromLatin1(CensusRegistryKey), "DATAfolder",
                            c.registered ? "  " + census.path() + " " : QString());
        frmZcpcIn window;
        dialogs_.answer(vbOK);
        window.Form_Load();
        EXPECT_TRUE(dialogs_.last().text.startsWith(QString::fromUtf8(c.message))) << qPrintable(dialogs_.last().text);
        if (c.file && QByteArray(c.file) == "real")
            EXPECT_TRUE(dialogs_.last().text.endsWith("”中找不到输入表“UnitInfo”。")) << qPrintable(dialogs_.last().text);
        EXPECT_EQ(dialogs_.last().title, "提示信息");
        EXPECT_EQ(window.CboUnit->count(), 0);
        EXPECT_EQ(window.VfgSj->Rows(), 1);
        window.CboUnit_Click();   // nothing to fetch from
        window.Command5_Click();
        EXPECT_EQ(scalar("SELECT count(*) FROM fix_card").toInt(), 0);
    }
}

}  // namespace zcgl::test

namespace zcgl::test {

#if defined(__x86_64__)
// Reads a census whose every opening (as the source opens it) the kernel holds until this
// process lets it go, as a share that hangs holds it, and cancels once the look is held.
// Answers 0 when the cancel ended the read while the look was held off the window's thread.
int CancelWhileTheOpeningIsHeld(const QString& path)
{
    constexpr unsigned CensusOpening = O_NOCTTY | O_NONBLOCK;   // Qt opens no file so
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, CensusOpening),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, CensusOpening, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
    };
    const sock_fprog program{sizeof code / sizeof code[0], code};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return 2;
    const int listener = int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
    if (listener < 0)
        return 3;
    MdbCensusSource source(path);
    std::atomic<bool> held = false;
    std::thread([&, window = ::gettid()] {
        for (;;) {
            seccomp_notif request{};
            if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
                continue;
            if (pid_t(request.pid) != window) {
                QMetaObject::invokeMethod(qApp, [&] { source.Cancel(); }, Qt::QueuedConnection);
                continue;   // never answered: the process ends with it held
            }
            held = true;
            seccomp_notif_resp answer{request.id, 0, 0, SECCOMP_USER_NOTIF_FLAG_CONTINUE};
            ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
        }
    }).detach();
    const QString refusal = errorText([&] { source.Rows("UnitInfo", {}); });
    const QString cancelled = "资产普查数据库“" + QDir::toNativeSeparators(path) + "”无法读取：读取已取消。";
    std::fprintf(stderr, "opened on the window's thread: %d; refusal: %s\n", int(held.load()), qPrintable(refusal));
    return held || refusal != cancelled ? 1 : 0;
}
#endif

// A file that does not answer, as a share that hangs, is looked at on a thread of the source's
// own: the events go on, and the cancel ends the read while the look is still held. The held
// opening needs a filter that stays with its process: it runs in a process of its own.
TEST(CensusFile, AFileThatDoesNotAnswerHoldsNotTheWindowBeyondTheCancel)
{
#if defined(__x86_64__)
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb");
    ASSERT_TRUE(MadeCensus().write(path));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(CancelWhileTheOpeningIsHeld(path)), ::testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "the held opening is written for x86_64 system calls";
#endif
}

}  // namespace zcgl::test
