#pragma once
#include "common/AccountSetFixture.h"
#include "periodic/OtherChanges.h"
#include "shell/Rights.h"

namespace zcgl::test {

// An account set in May 2007 with depreciation switched on, a signed-in user who may
// write, and helpers to lay down cards and their change rows.
class PeriodicFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        CurFunId = QStringLiteral("qm01");
        exec("INSERT INTO fix_copys (ifdec, cur_month, Start_Flag) VALUES (-1, '05', 0)");
    }

    struct Card {
        QString card;
        QString method = QStringLiteral("平均年限法");
        double value0 = 12000;
        double ratio = 5;
        int life = 120;
        QString added = QStringLiteral("2007-01-15");
        QString dept = QStringLiteral("01");
        QString code = QStringLiteral("01001");
        double dec0 = 0;
        double dec = 0;
        QVariant decDate = {};
        QString state = QStringLiteral("1");
    };

    static void addCard(const Card& c)
    {
        exec("INSERT INTO fix_card (card, e_name, code, Dept_Id, dec_method, Value0, value, sal_ratio, year_total, "
             "add_date, dec0, dec, dec_date, fix_state, work_total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
             {c.card, "资产" + c.card, c.code, c.dept, c.method, c.value0, c.value0, c.ratio, c.life, c.added, c.dec0,
              c.dec, c.decDate, c.state});
    }

    // One change row: flag, type, date and the columns that carry its amounts.
    static void addChange(const QString& card, const QString& flag, const QString& type, const QString& date,
                          const QString& aInfo, const QString& bInfo = {}, const QString& place = QStringLiteral("01"),
                          double valueM = 0, double decM = 0)
    {
        exec("INSERT INTO fix_change (card, add_flag, chan_type, chan_date, a_chan_info, b_chan_info, a_e_place, "
             "value_m, dec_m, copyyear, copy_month) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, substr(?, 1, 4), substr(?, 6, 2))",
             {card, flag, type, date, aInfo, bInfo, place, valueM, decM, date, date});
    }

    // An other change of the card as the entry window holds it once the card is read; empty
    // for a card that is not found.
    static ChangeEntry entryFor(const QString& card, const QString& date = QStringLiteral("2007-05-20"))
    {
        const auto read = ReadCardForChange(card);
        ChangeEntry e;
        if (!read)
            return e;
        e.card = read->card;
        e.name = read->name;
        e.date = date;
        e.valueBefore = read->value;
        e.deptBefore = read->deptId;
        e.placeBefore = read->place;
        e.dec = read->dec;
        e.dec0 = read->dec0;
        return e;
    }

    // Every row of a table as text, in a stable order, to compare a table before and after.
    static QString dump(const QString& table, const QString& order, const QString& columns = QStringLiteral("*"),
                        const QString& where = QStringLiteral("1"))
    {
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(columns, table, where, order));
        QStringList rows;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Fields(i).value();
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            rows << cells.join('|');
        }
        return rows.join('\n');
    }

    static QString periodTables()
    {
        return dump("fix_change", "sno") + "\n--\n" + dump("fix_card", "card") + "\n--\n" +
               dump("fix_deprlist", "iyear, iperiod") + "\n--\n" + dump("fix_month", "CopyYear, copy_month, dept_id, fix_code");
    }
};

}  // namespace zcgl::test
