#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/ListSpelling.h"
#include "shell/DataAccess.h"

using namespace zcgl;

namespace {

class ListSpellingTest : public test::AccountSetFixture {};

// A code finds its list's spelling as the data file finds the code: ASCII letters in either
// case, nothing else; a code no list holds stays as given. The three ways agree.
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
    } cases[] = {
        {CodeKind::Dept, "b1", "B1"},           {CodeKind::Dept, "B1", "B1"},
        {CodeKind::Dept, "Ａ1", "Ａ1"},         {CodeKind::Dept, "ａ1", "ａ1"},
        {CodeKind::Dept, "b1 ", "b1 "},         {CodeKind::Dept, "", ""},
        {CodeKind::Class, "x01", "X01"},        {CodeKind::Class, "ä1", "ä1"},
        {CodeKind::Class, "x0", "x0"},          {CodeKind::UsedType, "iDLE", "Idle"},
        {CodeKind::ChanType, "bUY购入", "Buy购入"}, {CodeKind::ChanType, "Buy", "Buy"},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed), stored = QString::fromUtf8(c.stored);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ListSpelling(c.kind)(typed), stored);
        EXPECT_EQ(ListSpellingOf(c.kind, typed), stored);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ") + ListSpellingSql(c.kind, QStringLiteral("?1")), {typed}).toString(),
                  stored);
    }
}

}  // namespace
