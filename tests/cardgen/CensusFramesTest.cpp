#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "CensusReaders.h"
#include "cardgen/CensusFrames.h"
#include "cardgen/CensusSource.h"
#include "platform/DbError.h"

namespace zcgl::test {

namespace {

class NamedFile : public CensusSource {
public:
    std::vector<CensusRecord> Rows(const QString&, const CensusColumns&, const CensusRowFilter&) override { return {}; }
    QString FileName() const override { return QStringLiteral("census.mdb"); }
};
const QString Named = QStringLiteral("资产普查数据库“census.mdb”");

QByteArray u32(quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    return QByteArray(raw, 4);
}

QByteArray frame(char tag, const QByteArray& body) { return tag + u32(quint32(body.size())) + body; }

QByteArray text(const QByteArray& bytes) { return 'T' + u32(quint32(bytes.size())) + bytes; }

// A head as the reader writes it, of the columns given (name, libmdb's type), with `extra`
// bytes at its end.
QByteArray head(const std::vector<std::pair<QByteArray, quint32>>& columns, quint32 rows, quint32 version = census::ProtocolVersion,
                const QByteArray& extra = {})
{
    QByteArray body = u32(version) + u32(quint32(columns.size()));
    for (const auto& [name, type] : columns)
        body += u32(quint32(name.size())) + name + u32(type);
    return frame('H', body + u32(rows) + extra);
}

struct Read {
    std::vector<CensusRecord> rows;
    QString refusal;   // after the file's name
    int number = 0;
};

// The frames read as the window reads a table, asked for its code and price.
Read readFrames(const QByteArray& frames, CensusBudget budget = CensusBudget::For({4096, 256, 65'536}))
{
    const NamedFile file;
    Read r;
    CensusFrameRows rows(file, "Pc_SbQc", {{"AssetCode", CensusKind::Text}, {"Price", CensusKind::Number}},
                         {.rowsPerTable = 3, .textBytes = 8}, budget, [&](CensusRecord&& record) { r.rows.push_back(record); });
    try {
        rows.Feed(frames);
        rows.Finish();
    } catch (const DbError& e) {
        r.refusal = e.description().mid(Named.size());
        r.number = e.number();
    }
    return r;
}

const std::vector<std::pair<QByteArray, quint32>> Asked{{"AssetCode", 0x0A}, {"Price", 0x07}};

}  // namespace

// What the reader sends is read as asked: each value in its place, a text at its bound whole,
// Null and a value the reader could not read told apart, a text that is no UTF-8 or that the
// file held as no text marked so, and one holding a NUL; the columns taken as the data file
// names them.
TEST(CensusFrames, ARowIsReadAsTheReaderSentIt)
{
    const QByteArray rows = frame('R', text("12345678") + text("5001.5")) + frame('R', QByteArray("N") + "X")
                            + frame('R', text("\xff\xfe") + "N");
    const Read read = readFrames(head({{"ASSETCODE", 0x0A}, {"price", 0x07}}, 3) + rows + frame('E', u32(3)));
    ASSERT_EQ(read.refusal, "");
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[0].value("assetcode"), QVariant("12345678"));
    EXPECT_EQ(read.rows[0].value("price"), QVariant(5001.5));
    EXPECT_EQ(read.rows[0].value(CensusPlaceKey).toUInt(), 1u);
    EXPECT_FALSE(read.rows[1].value("assetcode").isValid());
    EXPECT_TRUE(IsUnreadable(read.rows[1].value("price")));
    EXPECT_FALSE(read.rows[1].value("price").value<CensusUnreadable>().notText);
    EXPECT_TRUE(read.rows[2].value("assetcode").value<CensusUnreadable>().notText);
    EXPECT_EQ(read.rows[2].value(CensusPlaceKey).toUInt(), 3u);
    const Read more = readFrames(head(Asked, 1) + frame('R', text(QByteArray("SB\0" "1", 4)) + "B") + frame('E', u32(1)));
    ASSERT_EQ(more.rows.size(), 1u);
    const auto nul = more.rows[0].value("assetcode").value<CensusUnreadable>();
    EXPECT_TRUE(IsUnreadable(more.rows[0].value("assetcode")) && nul.nul && !nul.notText);
    EXPECT_TRUE(more.rows[0].value("price").value<CensusUnreadable>().notText);
}

// Frames that break the protocol or answer other than what was asked are refused, in words
// naming the file: none is taken for something else.
TEST(CensusFrames, FramesThatBreakTheProtocolAreRefused)
{
    const QByteArray sound = head(Asked, 1), row = frame('R', text("SB001") + "N");
    const struct {
        const char* name;
        QByteArray frames;
        const char* refusal;
    } cases[] = {
        {"a head of another version", head(Asked, 1, 1), "无法读取：读取程序与本程序的版本不符。"},
        {"a head of fewer columns than asked", head({Asked[0]}, 1), "无法读取：读取程序送回的列数与所读的不符。"},
        {"a column not asked for", head({Asked[0], {"Prise", 0x07}}, 1), "无法读取：读取程序送回的列名与所读的列不符。"},
        {"a column whose name folds to the one asked only beyond ASCII", head({{"Aſſetcode", 0x0A}, Asked[1]}, 1),
         "无法读取：读取程序送回的列名与所读的列不符。"},
        {"a name that is no UTF-8", head({{"Asset\xff", 0x0A}, Asked[1]}, 1), "无法读取：读取程序送回的表头有误。"},
        {"bytes after the head", head(Asked, 1, census::ProtocolVersion, "x"), "无法读取：读取程序送回的表头有误。"},
        {"more rows declared than a table may hold", head(Asked, 4), "无法读取：读取程序所报的行数超过了每表行数的上限。"},
        {"a row before the head", row + sound, "无法读取：读取程序送回的行多于表中的行数。"},
        {"a row past those declared", sound + row + row, "无法读取：读取程序送回的行多于表中的行数。"},
        {"a row one value short", sound + frame('R', text("SB001")), "无法读取：读取程序送回的行不完整。"},
        {"bytes after a row's values", sound + frame('R', text("SB001") + "NN"), "无法读取：读取程序送回的行有误。"},
        {"a value of no kind", sound + frame('R', text("SB001") + "Z"), "无法读取：读取程序送回的行有误。"},
        {"a text one byte past the bound", sound + frame('R', text("123456789") + "N"), "无法读取：读取程序送回的值超出了可能的长度。"},
        {"a frame longer than any row", sound + 'R' + u32(0x7FFFFFFF), "无法读取：读取程序送回的一段数据超出了可能的长度。"},
        {"a frame of no kind", sound + frame('Q', {}), "无法读取：读取程序送回的数据有误。"},
        {"an end before the head", frame('E', u32(0)), "无法读取：读取程序没有送回表头。"},
        {"a table read short, its end counting the rows sent", head(Asked, 2) + row + frame('E', u32(1)),
         "无法读取：读取程序送回的行数与所读的行数不符。"},
        {"an end counting rows never sent", sound + frame('E', u32(1)), "无法读取：读取程序送回的行数与所读的行数不符。"},
        {"no end", sound + row, "无法读取：读取程序没有读完就结束了。"},
        {"a fault of no kind", frame('F', u32(999) + u32(0)), "无法读取：读取程序送回的错误信息有误。"},
        {"a fault short of a particular", frame('F', u32(quint32(census::FaultKind::TooLarge)) + u32(1) + u32(1) + "9"),
         "无法读取：读取程序送回的错误信息有误。"},
        {"a fault with a particular too many", frame('F', u32(quint32(census::FaultKind::Missing)) + u32(1) + u32(1) + "9"),
         "无法读取：读取程序送回的错误信息有误。"},
        {"a particular that is no UTF-8", frame('F', u32(quint32(census::FaultKind::NoTable)) + u32(1) + u32(1) + "\xff"),
         "无法读取：读取程序送回的错误信息有误。"},
        {"a column of another kind, its type past the signed range", head({Asked[0], {"Price", 0x80000707}}, 1),
         "中表Pc_SbQc的列Price的类型是“未知类型0x80000707”，不是数值。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = readFrames(c.frames);
        EXPECT_EQ(read.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(read.number, QByteArray(c.name).startsWith("a column of another kind") ? DbErr::TypeMismatch : DbErr::Damaged);
    }
}

// A fault of the reader is told in this program's words, with its particulars as they came and
// its own error number; each kind of fault has its words.
TEST(CensusFrames, TheReadersFaultsAreToldInTheProgramsWords)
{
    using census::FaultKind;
    const struct {
        FaultKind kind;
        QStringList args;
        int number;
        const char* words;
    } cases[] = {
        {FaultKind::Missing, {}, DbErr::CannotOpen, "不存在。"},
        {FaultKind::NoTable, {"Pc_SbQc"}, 3078, "中找不到输入表“Pc_SbQc”。"},
        {FaultKind::NoColumn, {"Pc_Cl", "AsseSpec"}, DbErr::NoSuchField, "中表Pc_Cl缺少列AsseSpec。"},
        {FaultKind::NoColumn, {"Pc_Cl", QString::fromUtf16(u"Asse\u202E\nSpec") + QChar(0)}, DbErr::NoSuchField,
         "中表Pc_Cl缺少列Asse\\u202E\\nSpec\\u0000。"},
        {FaultKind::SharedLongValue, {"Pc_SbQc", "2", "AssetName", "1"}, DbErr::Damaged,
         "已损坏：表Pc_SbQc第2行的AssetName与第1行的是同一个长值。"},
        {FaultKind::Changed, {}, DbErr::Damaged, "在打开之后被修改或替换了，不能再读取。请关闭本窗口后重新打开。"},
        {FaultKind::OutOfMemory, {"1024"}, DbErr::Damaged, "无法读取：读取程序用完了1024MB的内存。"},
        {FaultKind::TablesAlike, {"%2", "%1"}, DbErr::Damaged, "已损坏：有表%2和%1，名称只差大小写，不能确定读哪一个。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const Read read = readFrames(FramesOf([&](census::FrameWriter& out) { out.fault(c.kind, c.args); }));
        EXPECT_EQ(read.refusal, QString::fromUtf8(c.words));
        EXPECT_EQ(read.number, c.number);
    }
    for (quint32 kind = 0; kind < quint32(FaultKind::Count); ++kind) {
        int worded = 0;
        for (const QStringList& args : {QStringList{}, QStringList{"a"}, QStringList{"a", "b"}, QStringList{"a", "b", "c"},
                                        QStringList{"a", "b", "c", "d"}})
            worded += census::FaultWords(kind, args).has_value();
        EXPECT_EQ(worded, 1) << "fault " << kind;
    }
    EXPECT_FALSE(census::FaultWords(quint32(FaultKind::Count), {}));
}

// A read takes in no more rows and text than the file's data pages can hold, nor than the window
// may hold: past that it is refused, naming the table and the row, before this program holds
// more; the tables of one read share what it may take. A file holding little may give as much as
// a floor.
TEST(CensusFrames, AReadTakesNoMoreThanTheFileIsWorth)
{
    const NamedFile file;
    const QByteArray longText(16'000, 'x');
    const auto read = [&](CensusBudget& budget, const QByteArray& value, int rows, const char* table = "Pc_SbQc") {
        int taken = 0;
        QString refusal;
        CensusFrameRows frames(file, table, {{"AssetName", CensusKind::Text}}, {.textBytes = 16'000}, budget,
                               [&](CensusRecord&&) { ++taken; });
        census::FrameWriter out([&](QByteArray& bytes) {
            frames.Feed(bytes);
            bytes.clear();
        });
        try {
            out.head({{"AssetName", 0x0C}}, quint32(rows));
            for (int i = 0; i < rows; ++i) {
                out.beginRow();
                value.isNull() ? out.value(census::Null) : out.value(census::Text, value.constData(), quint32(value.size()));
                out.endRow();
            }
            out.end(quint32(rows));
            frames.Finish();
        } catch (const DbError& e) {
            refusal = e.description().mid(Named.size());
        }
        return std::make_pair(taken, refusal);
    };
    {
        // 100 000 rows on one long value, in 2 MB of data pages: the text of 1 048 of them at most.
        CensusBudget budget = CensusBudget::For({4096, 512, 100'000});
        EXPECT_EQ(read(budget, longText, 100'000), std::make_pair(1048, QString("已损坏：读到表Pc_SbQc第1049行时，读出的文本已多于文件所能容纳的。")));
    }
    {
        // 276 MB of data pages: four times their bytes of text, and the rows they place.
        CensusBudget budget = CensusBudget::For({4096, 276 << 8, 5'000'000});
        EXPECT_EQ(budget.textBytes, qint64(4 * 276) << 20);
        EXPECT_EQ(budget.rows, 5'000'000);
    }
    {
        CensusBudget budget = CensusBudget::For({4096, 2048, 100'000});
        EXPECT_EQ(read(budget, longText, 3000).second, "已损坏：读到表Pc_SbQc第2098行时，读出的文本已多于文件所能容纳的。");
    }
    {
        // Data pages that place 65 536 rows give them over the tables of one read.
        CensusBudget budget = CensusBudget::For({4096, 256, 65'536});
        EXPECT_EQ(read(budget, {}, 60'000), std::make_pair(60'000, QString()));
        EXPECT_EQ(read(budget, {}, 10'000, "Pc_Td"), std::make_pair(5536, QString("已损坏：读到表Pc_Td第5537行时，读出的行已多于文件所能容纳的。")));
    }
    {
        CensusBudget budget = CensusBudget::For({});
        EXPECT_EQ(read(budget, {}, 30'000).first, 20'000) << "the floor of rows";
    }
    // Whatever the file is worth, no more than the window may hold of a read: 1 MB here, which
    // lists 218 rows and fetches 31 of 16 000 bytes of text.
    const QString held = "中表Pc_SbQc读到第%1行时，所读的数据已超过了本窗口一次读取所能容纳的1MB，不能读取。";
    for (const auto& [value, taken] : {std::pair{QByteArray(), 218}, std::pair{longText, 31}}) {
        CensusBudget budget = CensusBudget::For({4096, 256 << 8, 65'536}, 1 << 20);
        EXPECT_EQ(read(budget, value, 1000), std::make_pair(taken, held.arg(taken + 1)));
    }
}

}  // namespace zcgl::test

namespace zcgl::test {

// A file's rows are counted only where its page's table of rows places them apart from every
// other entry of the page, as libmdb would read them, deleted entries too; a deleted row and
// one of no bytes are not counted, nor any past the page or in its table of rows.
TEST(CensusFrames, RowsAreCountedWhereTheirPageLaysThemApart)
{
    constexpr quint16 Deleted = 0x4000, Lookup = 0x8000, Page = 4096;
    const struct {
        const char* name;
        std::vector<quint16> entries;
        qint64 rows;
    } cases[] = {
        {"rows one after another", {4000, 3900, 3800}, 3},
        {"deleted and looked-up entries of no bytes, as a real file has them", {4000, 4000 | Deleted | Lookup, 3900}, 2},
        {"a deleted row", {4000, 3900 | Deleted, 3800}, 2},
        {"a row listed again, an entry past the page before it", {4000, Page, 4000, Page, 4000}, 0},
        {"a deleted entry reaching into the row before it", {4000, 4050 | Deleted, 3900}, 0},
        {"an entry starting past the one before it", {4000, 3900, 3950}, 1},
        {"a row starting in the table of rows", {4000, 10}, 1},
        {"a first row past the page", {0x1FF0, 3900, 3800}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QByteArray header(Page, '\0'), page(Page, '\0');
        header[0x14] = 1;
        page[0] = 1;
        qToLittleEndian(quint16(c.entries.size()), page.data() + 12);
        for (size_t i = 0; i < c.entries.size(); ++i)
            qToLittleEndian(c.entries[i], page.data() + 14 + 2 * i);
        QFile f(dir.filePath("census.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(header + page) == 2 * Page);
        f.close();
        EXPECT_EQ(census::FileContent::Of(f.fileName()), (census::FileContent{Page, 1, c.rows}));
    }
}

}  // namespace zcgl::test
