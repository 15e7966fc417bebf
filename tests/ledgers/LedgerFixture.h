/*
 * Gives the ledger tests a small account set and short helpers to fill it. SetUp adds two
 * departments and three asset classes on top of the base fixture; each test then calls card,
 * change and month to insert the rows it needs, with unnamed fields falling back to defaults.
 * setPeriods and useClassLevels write to program-wide variables rather than to the database, and
 * the class code lengths are put back in TearDown.
 */
#pragma once
#include <optional>

#include "common/AccountSetFixture.h"
#include "common/CodeLevels.h"
#include "support/QtPrinters.h"

namespace zcgl::test {

// A grid row of texts.
inline QStringList Row(std::initializer_list<const char*> cells)
{
    QStringList row;
    for (const char* c : cells) row << QString::fromUtf8(c);
    return row;
}

// An account set with a few cards, their change rows and monthly balances, written
// column by column so each test shows only what it needs.
class LedgerFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室'), ('02', '车间')");
        exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('101', '房屋', 0), ('102', '设备', 1),"
             " ('10201', '机床', 0)");
    }

    void TearDown() override
    {
        // Only a test that called useClassLevels has anything to restore.
        if (savedLens_)
            ClassCodeLens = *savedLens_;
        AccountSetFixture::TearDown();
    }

    // Class codes of three digits, then two, as the fixture's classes; restored afterwards.
    void useClassLevels()
    {
        // Saved on the first call only; a second call would otherwise store the fixture's own
        // levels as the ones to restore.
        if (!savedLens_)
            savedLens_ = ClassCodeLens;
        // With these levels 10201 is a sub-class of 102, its last two digits being the second
        // level.
        ClassCodeLens = {2, 3, 2, 0, 0, 0, 0};
    }

    // The calendar of one year, months of the year's own dates.
    void addCalendarYear(int year)
    {
        for (int m = 1; m <= 12; ++m) {
            const QDate first(year, m, 1);
            // Months are padded to two digits and the end is the day before the next month's
            // first, so February 2007 is stored as 02, 2007-02-01 to 2007-02-28. A period already
            // in the table is kept as it is.
            exec("INSERT OR IGNORE INTO acc_periods (copyyear, copy_month, start_date, end_date) VALUES (?, ?, ?, ?)",
                 {QString::number(year), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')),
                  first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate)});
        }
    }

    void setPeriods(int startYear, const char* startMonth, const char* curYear, const char* curMonth)
    {
        StartYear = startYear;
        StartMonth = QString::fromLatin1(startMonth);
        CurYear = QString::fromLatin1(curYear);
        CurMonth = QString::fromLatin1(curMonth);
    }

    // A card without a decrease date gets NULL there, not an empty text.
    void card(const char* no, const char* code, const char* dept, const char* addDate, const char* decDate = nullptr,
              const char* name = "资产")
    {
        exec("INSERT INTO fix_card (card, code, Dept_Id, add_date, dec_date, e_name) VALUES (?, ?, ?, ?, ?, ?)",
             {QString::fromUtf8(no), QString::fromUtf8(code), QString::fromUtf8(dept), QString::fromUtf8(addDate),
              decDate ? QVariant(QString::fromUtf8(decDate)) : QVariant(), QString::fromUtf8(name)});
    }

    // Tests name just the fields they need, and designated initializers must follow the order of
    // declaration here. The amounts in a and b are texts and are stored as texts.
    struct Change {
        const char* card;
        const char* date;   // its period is the date's year and month
        const char* flag;
        const char* type = "";
        const char* a = "";   // amount, or the receiving department of a transfer
        const char* b = "";   // giving department of a transfer
        double decTotal = 0;
        const char* place = "";
        double valueM = 0, decM = 0;
        int state = 1;
        const char* reason = "";
    };
    void change(const Change& c)
    {
        const QString date = QString::fromUtf8(c.date);
        // The period is cut from the date by position, 2006-11-05 giving 2006 and 11, so dates
        // must be written as yyyy-MM-dd with leading zeros.
        exec("INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, b_chan_info, dec_total,"
             " a_e_place, value_m, dec_m, fix_state, chan_reason, copyyear, copy_month)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {QString::fromUtf8(c.card), date, QString::fromUtf8(c.flag), QString::fromUtf8(c.type),
              QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.decTotal, QString::fromUtf8(c.place), c.valueM,
              c.decM, c.state, QString::fromUtf8(c.reason), date.left(4), date.mid(5, 2)});
    }

    // Tests may also fill this by position: {"2006", "11", "01", "101", 80000} sets the opening
    // value and leaves the other amounts 0, so inserting a field in the middle would shift their
    // figures.
    struct Month {
        const char* year;
        const char* month;
        const char* dept;
        const char* code;
        double value = 0, add = 0, valueAdd = 0, deptIn = 0, dec = 0, valueDec = 0, deptOut = 0;
        double decTotal = 0, decPlan = 0, decAdd = 0, decDeptIn = 0, decDec = 0, decDeptOut = 0;
    };
    void month(const Month& m)
    {
        exec("INSERT INTO fix_month (copyyear, copy_month, dept_id, fix_code, fix_value, fix_add, fix_value_add,"
             " fix_dept_in, fix_dec, fix_value_dec, fix_dept_out, dec_total, dec_plan, dec_add, dec_dept_in, dec_dec,"
             " dec_dept_out) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {QString::fromUtf8(m.year), QString::fromUtf8(m.month), QString::fromUtf8(m.dept),
              QString::fromUtf8(m.code), m.value, m.add, m.valueAdd, m.deptIn, m.dec, m.valueDec, m.deptOut,
              m.decTotal, m.decPlan, m.decAdd, m.decDeptIn, m.decDec, m.decDeptOut});
    }

private:
    // Empty until useClassLevels runs; holding a value is what tells TearDown to restore.
    std::optional<CodeLens<6>> savedLens_;
};

}  // namespace zcgl::test
