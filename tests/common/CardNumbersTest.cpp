/*
 * Checks how the next card number and card code are derived from the rows already in fix_card. The
 * fixture's helpers fill that table, the tests set the numbering globals, and the returned
 * proposal is compared. Rows and globals must be in place before the call, since the proposal
 * depends on both.
 */
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "common/CardNumbers.h"
#include "support/ErrorOf.h"

using namespace zcgl;

namespace {

class CardNumbers : public test::AccountSetFixture {
protected:
    void addCards(const QString& cards)
    {
        const BooksSetUp setUp;
        auto st = DataConn->Prepare("INSERT INTO fix_card (card) VALUES (?)");
        for (const QString& card : cards.split(' ', Qt::SkipEmptyParts))
            st.execute({card});
    }
    void addCardCodes(const QStringList& codes)
    {
        const BooksSetUp setUp;
        auto st = DataConn->Prepare("INSERT INTO fix_card (card, CardCode) VALUES (?, ?)");
        // Gives the rows of one call distinct card values, C1, C2 and so on; the count restarts
        // with the next call.
        int n = 0;
        for (const QString& code : codes)
            st.execute({QStringLiteral("C%1").arg(++n), code});
    }
};

TEST_F(CardNumbers, AssetNumberBySettings)
{
    const struct {
        // When true, the prefix is left out even with type 1, so 002 leads to 003 and 11007 is
        // passed over.
        bool manual;
        // 0 puts no prefix before the serial, 1 the class code, 2 the department code, with outer
        // blanks dropped.
        int type;
        // Digits of the serial without its prefix. With prefix 11 and length 3 only five-character
        // cards count: 11007 gives 11008, while 110099 and 1100 are passed over.
        int length;
        const char* cards;
        const char* classCode;
        const char* deptCode;
        const char* proposal;
    } cases[] = {
        {false, 0, 10, "", "", "", "0000000001"},
        {false, 0, 10, "0000000041 0000000007 000000099 00000000999", "", "", "0000000042"},
        {false, 1, 3, "11007 12009 110099 1100", " 11 ", "03", "11008"},
        {false, 1, 3, "12009", "11", "", "11001"},
        {false, 2, 4, "11007 0200009", "11", "03", "030001"},
        {false, 2, 4, "030007 03A0009 0300012", "11", " 03", "030008"},
        {true, 1, 3, "11007 002", "11", "03", "003"},
        {false, 0, 5, "00013 12A45 FA001", "", "", "00014"},   // a number with letters holds no serial
        {false, 0, 5, "12A45", "", "", "00001"},
        {false, 2, 3, "03012 0301A", "", "03", "03013"},
        {false, 1, 2, "ab07 AB09", "ab", "", "ab10"},   // prefixes compare without regard to case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        // Cards left from an earlier case would count too: 11007 from the third would turn the
        // fourth's 11001 into 11008.
        exec("DELETE FROM fix_card");
        addCards(c.cards);
        CardManualNo = c.manual;
        CardNoType = c.type;
        CardNoLen = c.length;
        EXPECT_EQ(NextCardNo(c.classCode, c.deptCode), c.proposal);
    }
}

TEST_F(CardNumbers, ExhaustedSerialIsRefused)
{
    addCards("99 98 1299");
    CardManualNo = false;
    CardNoType = 0;
    CardNoLen = 2;
    dialogs_.answer(vbOK);
    EXPECT_EQ(NextCardNo("", ""), "");
    EXPECT_EQ(dialogs_.last().text, "卡片编号设置的位数不够，请重新设置后再导入。");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(dialogs_.last().buttons, vbOKOnly);
    EXPECT_EQ(dialogs_.last().icon, 0);

    CardNoType = 1;
    dialogs_.answer(vbOK);
    EXPECT_EQ(NextCardNo("12", ""), "") << "99 is taken under 12 as well";
    CardNoLen = 3;
    // With three digits a matching card has five characters, so 1299 no longer counts and the
    // serial starts at 001.
    EXPECT_EQ(NextCardNo("12", ""), "12001");
    EXPECT_EQ(dialogs_.boxes().size(), 2u);
}

TEST_F(CardNumbers, CardCodePerYearByTheSerialsValue)
{
    const struct {
        QStringList codes;
        const char* year;
        // The serial counts as a number, padded to at least five digits; as text, 99999 would sort
        // after 100000 and NO.KPZ07-100000 would be proposed twice.
        const char* proposal;
    } cases[] = {
        {{}, "2007", "NO.KPZ07-00001"},
        {{"NO.KPZ06-00500"}, "2007", "NO.KPZ07-00001"},
        {{"NO.KPZ07-00123", "NO.KPZ07-00009", "NO.KPZ06-00500"}, "2007", "NO.KPZ07-00124"},
        {{"NO.KPZ07-99999"}, "2007", "NO.KPZ07-100000"},
        {{"NO.KPZ07-99999", "NO.KPZ07-100000"}, "2007", "NO.KPZ07-100001"},
        {{"NO.KPZ07-99999", "NO.KPZ07-100000", "NO.KPZ08-00003"}, "2008", "NO.KPZ08-00004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes.join(' ').toStdString());
        exec("DELETE FROM fix_card");
        addCardCodes(c.codes);
        CurYear = c.year;
        EXPECT_EQ(NextCardCode(), c.proposal);
    }
}

TEST_F(CardNumbers, NumberingWithoutAnOpenAccountSetIsError3024)
{
    DataConn.reset();
    EXPECT_EQ(test::errorOf([] { NextCardCode(); }), DbErr::CannotOpen);
    EXPECT_EQ(test::errorOf([] { NextCardNo("", ""); }), DbErr::CannotOpen);
}

}  // namespace
