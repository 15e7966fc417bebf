/*
 * Covers a masked date box: what it shows, what it hands back as text, and when that text is a
 * real date. Values go in as program text, as a QDate and as key presses, and are read back
 * through the same few getters. In the cases here, shown and returned text differ just for the
 * blank mask, which comes back as an empty string.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "platform/DateW.h"

using namespace zcgl;

TEST(DateW, EmptyBoxShowsTheMaskAndReportsNothing)
{
    DateW box;
    EXPECT_EQ(box.displayText(), QStringLiteral("    -  -  "));
    EXPECT_EQ(box.displayText(), DateW::EmptyMask);
    EXPECT_EQ(box.dateText(), QString());
    EXPECT_TRUE(box.isEmpty());
    EXPECT_FALSE(box.isDate());
}

TEST(DateW, SetTextReadsBack)
{
    struct Case {
        QString set;
        QString shown;
        QString text;
        bool date;
    };
    const Case cases[] = {
        {"2007-03-05", "2007-03-05", "2007-03-05", true},
        {"2007-3-5", "2007-03-05", "2007-03-05", true},
        {"2008-02-29 10:20:30", "2008-02-29", "2008-02-29", true},
        {"2007-02-30", "2007-02-30", "2007-02-30", false},   // no such day
        {"2007-13-01", "2007-13-01", "2007-13-01", false},
        {"2007", "2007-  -  ", "2007-  -  ", false},
        {"    -  -  ", "    -  -  ", "", false},
        {"", "    -  -  ", "", false},
    };
    DateW box;
    // One box serves all the rows, so a leftover would show: the blank mask set after "2007" has
    // to clear the year.
    for (const Case& c : cases) {
        box.setDateText(c.set);
        EXPECT_EQ(box.displayText(), c.shown) << qPrintable(c.set);
        EXPECT_EQ(box.dateText(), c.text) << qPrintable(c.set);
        EXPECT_EQ(box.isDate(), c.date) << qPrintable(c.set);
    }
    box.setDateText(QStringLiteral("2007-03-05"));
    EXPECT_EQ(box.date(), QDate(2007, 3, 5));
    box.setDate(QDate());
    EXPECT_TRUE(box.isEmpty());
}

TEST(DateW, TypingFillsTheMaskWithDigitsOnly)
{
    DateW box;
    box.setCursorPosition(0);
    // The letter is dropped without using up a place, so the eight digits still fall into 2007, 03
    // and 05.
    QTest::keyClicks(&box, QStringLiteral("2007a0305"));
    EXPECT_EQ(box.dateText(), QStringLiteral("2007-03-05"));
    EXPECT_EQ(box.date(), QDate(2007, 3, 5));
}
