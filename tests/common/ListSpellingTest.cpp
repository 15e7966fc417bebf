#include <gtest/gtest.h>

#include <functional>

#include "AccountSetFixture.h"
#include "common/BooksWrite.h"
#include "common/ListSpelling.h"
#include "shell/DataAccess.h"

using namespace zcgl;

namespace {

class ListSpellingTest : public test::AccountSetFixture {};

// A code finds its list's spelling as the data file finds the code: ASCII letters in either
// case, nothing else; a code no list holds stays as given. The three ways agree. A write of a
// code a window listed takes the same spelling, refuses one the list no longer holds as gone,
// and lets an empty one pass, as a field left empty.
TEST_F(ListSpellingTest, ACodeTakesItsListsSpellingAsTheDataFileFindsIt)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('B1', '机房'), ('ａ1', '一部')");
    exec("INSERT INTO fix_code (code, name) VALUES ('X01', '运输'), ('Ä1', '甲')");
    exec("INSERT INTO fix_used (code, used_type) VALUES ('2', 'Idle')");
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1', 'Buy购入', 'a')");
    const struct {
        CodeKind kind;
        const char* typed;
        const char* stored;
        bool listed = true;
    } cases[] = {
        {CodeKind::Dept, "b1", "B1"},           {CodeKind::Dept, "B1", "B1"},
        {CodeKind::Dept, "Ａ1", "Ａ1", false},  {CodeKind::Dept, "ａ1", "ａ1"},
        {CodeKind::Dept, "b1 ", "b1 ", false},  {CodeKind::Dept, "", ""},
        {CodeKind::Class, "x01", "X01"},        {CodeKind::Class, "ä1", "ä1", false},
        {CodeKind::Class, "x0", "x0", false},   {CodeKind::Class, "", ""},
        {CodeKind::UsedType, "iDLE", "Idle"},   {CodeKind::ChanType, "bUY购入", "Buy购入"},
        {CodeKind::ChanType, "Buy", "Buy", false}, {CodeKind::ChanType, "", ""},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed), stored = QString::fromUtf8(c.stored);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ListSpelling(c.kind)(typed), stored);
        EXPECT_EQ(ListSpellingOf(c.kind, typed), stored);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ") + ListSpellingSql(c.kind, QStringLiteral("?1")), {typed}).toString(),
                  stored);
        const auto listed = [](const std::function<QString()>& call) {
            try {
                return call();
            } catch (const WriteRefusal& refusal) {
                return refusal.text;
            }
        };
        const QString expected = c.listed ? stored : QStringLiteral("类别“%1”已不存在，请重新选择！").arg(typed);
        EXPECT_EQ(listed([&] { return ListSpelling(c.kind).Listed(typed, QStringLiteral("类别")); }), expected);
        EXPECT_EQ(listed([&] { return ListedSpelling(c.kind, typed, QStringLiteral("类别")); }), expected);
    }
}

}  // namespace
