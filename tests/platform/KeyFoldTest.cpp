#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

#include "platform/Database.h"
#include "platform/KeyFold.h"

using namespace zcgl;

namespace {

class KeyFoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn = Connection::open(dir.filePath("k.db"), Connection::Mode::CreateIfMissing);
    }

    // What the data file says of two codes.
    bool equalInFile(const QString& a, const QString& b)
    {
        return conn->Scalar("SELECT ? = ? COLLATE NOCASE", {a, b}).toInt() != 0;
    }
    int orderInFile(const QString& a, const QString& b)
    {
        return conn->Scalar("SELECT CASE WHEN ?1 < ?2 COLLATE NOCASE THEN -1 WHEN ?1 = ?2 COLLATE NOCASE THEN 0 ELSE 1 END",
                            {a, b})
            .toInt();
    }
    bool startsInFile(const QString& key, const QString& prefix)
    {
        return conn->Scalar("SELECT substr(?1, 1, length(?2)) = ?2 COLLATE NOCASE", {key, prefix}).toInt() != 0;
    }

    QTemporaryDir dir;
    std::shared_ptr<Connection> conn;
};

int Sign(int x) { return (x > 0) - (x < 0); }

TEST_F(KeyFoldTest, FoldsAsTheDataFileComparesCodes)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool same;
    } cases[] = {
        {u"A", u"a", true},
        {u"Z", u"z", true},
        {u"M", u"m", true},
        {u"Ab12", u"aB12", true},
        {u"RK2007ab", u"rk2007AB", true},
        {u"@", u"`", false},             // just below A and its lower case
        {u"[", u"{", false},             // just above Z and its lower case
        {u"_", u"?", false},
        {u"\uFF21" "1", u"\uFF41" "1", false},   // full-width Ａ and ａ
        {u"\uFF21", u"A", false},
        {u"\u00C4", u"\u00E4", false},   // Ä ä
        {u"\u00C9cole", u"\u00E9cole", false},
        {u"\u03A3", u"\u03C3", false},   // Greek Σ σ
        {u"\u0416", u"\u0436", false},   // Cyrillic Ж ж
        {u"\u212A", u"k", false},        // Kelvin sign, which Unicode folds to k
        {u"\u017F", u"s", false},        // long s
        {u"\u0130", u"i", false},        // dotted capital I
        {u"1", u"\uFF11", false},        // digit and full-width digit
        {u"05", u"5", false},
        {u"a ", u"a", false},
        {u"\u90E8\u95E8A", u"\u90E8\u95E8a", true},
        {u"\U0001D400", u"\U0001D41A", false},   // mathematical bold A and a
        // An ASCII capital beside a letter that does not fold: only the ASCII one folds.
        {u"A\u00C4", u"a\u00E4", false},
        {u"A\u00C4", u"a\u00C4", true},
        {u"B\uFF21", u"b\uFF41", false},
        {u"\u03A3X1", u"\u03C3x1", false},
        {u"\u03A3X1", u"\u03A3x1", true},
        {u"", u"", true},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        SCOPED_TRACE(QStringLiteral("%1 | %2").arg(a, b).toStdString());
        ASSERT_EQ(equalInFile(a, b), c.same) << "the case is wrong about the data file";
        EXPECT_EQ(SameKey(a, b), c.same);
        EXPECT_EQ(FoldKey(a) == FoldKey(b), c.same);
        EXPECT_EQ(FoldKey(QStringView(a)) == FoldKey(QStringView(b)), c.same);
        EXPECT_EQ(Sign(FoldKey(a).toUtf8().compare(FoldKey(b).toUtf8())), orderInFile(a, b));
        EXPECT_EQ(KeyStartsWith(a + u'x', b), startsInFile(a + u'x', b));
        EXPECT_EQ(KeyStartsWith(b, a + u'x'), startsInFile(b, a + u'x'));
        // Byte by byte over UTF-8, as the ledger readers fold.
        QByteArray bytes = a.toUtf8();
        FoldKeyInPlace(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, FoldKey(a).toUtf8());
    }
}

// Every character of the basic plane against every other: the data file finds two of them
// equal exactly when their folded texts are.
TEST_F(KeyFoldTest, EveryCharacterOfThePlaneFoldsAsInTheDataFile)
{
    conn->Execute("CREATE TABLE ch (c TEXT)");
    conn->BeginTrans();
    PreparedStatement insert = conn->Prepare("INSERT INTO ch (c) VALUES (?)");
    std::map<QString, QString> ours;
    for (char32_t u = 1; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QString c{QChar(char16_t(u))};
        insert.execute({c});
        ours[FoldKey(c)] += c;
    }
    conn->CommitTrans();
    QStringList file, folded;
    conn->ForEachRow("SELECT group_concat(c, '') FROM (SELECT c FROM ch ORDER BY c) GROUP BY c COLLATE NOCASE "
                     "HAVING count(*) > 1 ORDER BY 1",
                     {}, [&](const RowReader& r) { file << r.text(0); });
    for (const auto& [key, group] : ours)
        if (group.size() > 1)
            folded << group;
    folded.sort();
    EXPECT_EQ(folded.join(u' ').toStdString(), file.join(u' ').toStdString());
    EXPECT_EQ(file.size(), 26);
}

TEST(KeyFold, ATextWithNothingToFoldIsNotCopied)
{
    const QString key = QStringLiteral("\u90E8\u95E8a1");
    EXPECT_EQ(FoldKey(key).constData(), key.constData());
    EXPECT_EQ(FoldKey(QStringLiteral("\u90E8\u95E8A1")), key);
}

}  // namespace
