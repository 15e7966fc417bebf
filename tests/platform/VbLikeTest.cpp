/*
 * Checks VbLike, which matches a whole text against a Basic Like pattern, on a table of texts,
 * patterns and verdicts covering wildcards, character lists and malformed patterns.
 */
#include "platform/VbLike.h"

#include <gtest/gtest.h>

using namespace zcgl;

TEST(VbLike, MatchesAsBasicDoesWithBinaryCompare)
{
    // Inside a list *, ?, # and [ stand for themselves, a leading ! negates, and a hyphen at the
    // end is a plain character. The row of many a's guards the running time: a matcher that
    // retries each star in turn would try millions of splits before finding that there is no c.
    const struct {
        const char16_t* text;
        const char16_t* pattern;
        bool expected;
    } cases[] = {
        {u"1001", u"*10*", true},
        {u"2101", u"*10*", true},
        {u"3100", u"*10*", true},
        {u"2201", u"*10*", false},
        {u"", u"*", true},
        {u"", u"*?*", false},
        {u"a", u"*?*", true},
        {u"abc", u"a?c", true},
        {u"ac", u"a?c", false},
        {u"a1c", u"a#c", true},
        {u"abc", u"a#c", false},
        {u"ABC", u"abc", false},           // case counts
        {u"abc", u"abc", true},
        {u"abcd", u"abc", false},           // the whole text must match
        {u"b", u"[abc]", true},
        {u"d", u"[abc]", false},
        {u"d", u"[!abc]", true},
        {u"m", u"[a-z]", true},
        {u"M", u"[a-z]", false},
        {u"-", u"[a-]", true},
        {u"*", u"[*]", true},
        {u"x", u"[*]", false},
        {u"a?b", u"a[?]b", true},
        {u"axb", u"a[?]b", false},
        {u"[", u"[[]", true},
        {u"#", u"[#]", true},
        {u"a]", u"a]", true},
        {u"ab", u"a[]b", true},             // an empty list stands for no character
        {u"ab", u"a[b", false},             // a "[" never closed matches nothing
        {u"a[b", u"*[*", false},
        {u"m", u"[z-a]", false},            // a range out of order is refused
        {u"管理费用", u"*理费*", true},
        {u"管理费用", u"*理?用*", true},
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*a*c", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text), pattern = QString::fromUtf16(c.pattern);
        // Both strings are printed on failure, since the verdict alone wouldn't tell which row
        // failed.
        EXPECT_EQ(VbLike(text, pattern), c.expected) << text.toStdString() << " like " << pattern.toStdString();
    }
}
