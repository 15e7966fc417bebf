#pragma once
#include "common/AccountSetFixture.h"
#include "common/NewCard.h"
#include "common/Periods.h"
#include "common/WindowMonth.h"
#include "periodic/MonthEnd.h"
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

    // Runs the work as another workstation: its own connection, signed in to the file's month now.
    void atOtherWorkstation(const std::function<void()>& work)
    {
        const QString year = CurYear, month = CurMonth;
        asOtherUser([&] {
            CurYear = scalar("SELECT cur_year FROM copys").toString();
            CurMonth = QStringLiteral("%1").arg(scalar("SELECT cur_month FROM copys").toInt(), 2, 10, QChar('0'));
            work();
        });
        CurYear = year;
        CurMonth = month;
    }
    // The other workstation closes its month, or reopens the month before it, as month-end does.
    void closeElsewhere()
    {
        atOtherWorkstation([&] {
            dialogs_.answer(vbOK);
            ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
        });
    }
    void reopenElsewhere()
    {
        atOtherWorkstation([&] {
            dialogs_.answer(vbYes).answer(vbOK);
            ASSERT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Done);
        });
    }

    // An other change saved as its entry window saves it: the month asked, the date within the
    // open month, the entry's checks, the change, each refusal told; then the month's
    // depreciation due. True when the change was saved.
    static bool saveChangeAsItsWindow(const WindowMonth& shown, ChangeKind kind, const ChangeEntry& e)
    {
        if (!shown.Holds())
            return false;
        if (!InCurPeriod(e.date)) {
            MsgBox(QStringLiteral("变动日期必须在当前会计期内！"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            return false;
        }
        bool saved = false;
        if (const auto refusal = CheckChangeEntry(kind, e)) {
            if (!refusal->isEmpty())
                MsgBox(*refusal, vbOKOnly);
        } else {
            const SaveOutcome out = SaveOtherChange(kind, e);
            saved = out.saved;
            if (!saved && !out.refusal.isEmpty())
                MsgBox(out.refusal, vbOKOnly);
        }
        WriteBooks(MarkCurrentPeriodDue);
        return saved;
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
