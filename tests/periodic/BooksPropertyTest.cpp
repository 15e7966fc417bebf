#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

#include "PeriodicFixture.h"
#include "bills/DecBillData.h"
#include "card/CardCheck.h"
#include "card/CardStore.h"
#include "common/AssetSettings.h"
#include "common/BooksWrite.h"
#include "common/CodeUsage.h"
#include "common/Periods.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "periodic/OtherChanges.h"
#include "periodic/Workload.h"
#include "support/ScriptedDialogs.h"

namespace zcgl::test {

namespace {

// The operations of a bookkeeper's day, drawn at random.
enum class Op {
    NewCard, Edit, Decrease, Restore, ValueUp, ValueDown, Transfer, Workload, DecBill, CardDelete, CodeDelete,
    CodeAdd, Run, Close, Reopen,
};
constexpr const char* OpNames[] = {"new card", "edit", "decrease", "restore", "value up", "value down", "transfer",
                                   "workload", "decrease bill", "card delete", "code delete", "code add", "run",
                                   "close", "reopen"};

// The fixed-seed run can leave out operations (and only count boxes shown inside a write)
// while a fault they show is being mended; none is now.
constexpr bool EveryOperationInTheFixedRun = true;
bool leftOutOfFixedRun(Op op)
{
    return !EveryOperationInTheFixedRun
           && (op == Op::Transfer || op == Op::Reopen || op == Op::Workload || op == Op::CardDelete
               || op == Op::CodeDelete);
}

// Yes to every question and OK to every refusal, as a bookkeeper who goes on. A box shown
// inside a write transaction fails the test, or is only counted while that is allowed.
class AnswerEverything : public UnattendedDialogs {
public:
    explicit AnswerEverything(bool failInsideWrite) : failInsideWrite_(failInsideWrite), previous_(SetDialogHandler(this)) {}
    ~AnswerEverything() override { SetDialogHandler(previous_); }
    int messageBox(const MsgRecord& box) override
    {
        if (failInsideWrite_)
            FailIfInsideWrite("message box", box.text);
        else if (Connection::AnyWriteOpen())
            ++insideWrite;
        last = box.text;
        return box.buttons == vbYesNo || box.buttons == vbYesNoCancel ? vbYes : vbOK;
    }
    int insideWrite = 0;
    QString last;   // the last box, to tell why a sequence wrote nothing

private:
    bool failInsideWrite_;
    DialogHandler* previous_;
};

const QStringList Depts = {"01", "02", "03", "04"};
const QStringList Classes = {"01001", "01002", "02001"};   // 02001 by workload

QString moneyText(qint64 units) { return Money::fromUnits(units).toText(); }

}  // namespace

// Random sequences of the bookkeeping operations, from one workstation or from two on one
// account set, then runs and closings until the open month lies past every dated row: the
// opening balances must equal the cards in service, and no closed month may have changed.
class BooksProperty : public PeriodicFixture {
protected:
    struct Workstation {
        std::shared_ptr<Connection> conn;
        QString year, month;
    };

    void SetUp() override
    {
        PeriodicFixture::SetUp();
        FixStartDate = QStringLiteral("2007-05-01");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01','办公室'), ('02','财务科'), ('03','后勤科'), "
             "('04','车队')");
        exec("INSERT INTO fix_code (code, name, unit, dec_method, salvage_ratio, sub_id_flag) VALUES "
             "('01','房屋','栋','平均年限法',5,-1), ('01001','办公楼','栋','平均年限法',5,0), "
             "('01002','宿舍','栋','平均年限法',5,0), ('02','车辆','辆','工作量法',5,-1), "
             "('02001','汽车','辆','工作量法',5,0)");
        exec("INSERT INTO fix_used (code, used_type) VALUES ('1','在用')");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1','购入','a'), ('2','报废','d')");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, -1)");
        // Every change row written while its month is closed, and how.
        DataConn->ExecuteScript(QStringLiteral(
            "CREATE TABLE audit_closed (sno INTEGER, op TEXT, chan_date TEXT, f TEXT, ym TEXT, card TEXT);"
            "CREATE TRIGGER audit_insert AFTER INSERT ON fix_change WHEN EXISTS (SELECT 1 FROM acc_periods "
            " WHERE copyyear = NEW.copyyear AND copy_month = NEW.copy_month AND fix_flag <> 0) "
            "BEGIN INSERT INTO audit_closed VALUES (NEW.sno, 'insert', NEW.chan_date, NEW.add_flag, NEW.copyyear||NEW.copy_month, NEW.card); END;"
            "CREATE TRIGGER audit_update AFTER UPDATE ON fix_change WHEN EXISTS (SELECT 1 FROM acc_periods "
            " WHERE copyyear = OLD.copyyear AND copy_month = OLD.copy_month AND fix_flag <> 0) "
            "BEGIN INSERT INTO audit_closed VALUES (OLD.sno, 'update', OLD.chan_date, OLD.add_flag, OLD.copyyear||OLD.copy_month, OLD.card); END;"
            "CREATE TRIGGER audit_delete AFTER DELETE ON fix_change WHEN EXISTS (SELECT 1 FROM acc_periods "
            " WHERE copyyear = OLD.copyyear AND copy_month = OLD.copy_month AND fix_flag <> 0) "
            "BEGIN INSERT INTO audit_closed VALUES (OLD.sno, 'delete', OLD.chan_date, OLD.add_flag, OLD.copyyear||OLD.copy_month, OLD.card); END;"));
        stations_[0] = {DataConn, CurYear, CurMonth};
        stations_[1] = {Connection::open(DataConn->path()), CurYear, CurMonth};
    }

    void TearDown() override
    {
        DataConn = stations_[0].conn;
        stations_[1].conn.reset();
        PeriodicFixture::TearDown();
    }

    // Runs the work at a workstation: its connection and the month it signed in to.
    void at(int station, const std::function<void()>& work)
    {
        Workstation& s = stations_[station];
        DataConn = s.conn;
        CurYear = s.year;
        CurMonth = s.month;
        work();
        s.year = CurYear;
        s.month = CurMonth;
        DataConn = stations_[0].conn;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T>
    const T& any(const QList<T>& list) { return list[pick(int(list.size()))]; }

    // A day of the workstation's month.
    QString dayOfMonth() { return QStringLiteral("%1-%2-%3").arg(CurYear, CurMonth).arg(1 + pick(28), 2, 10, QChar('0')); }
    QString anyCard()
    {
        const QStringList cards = DataConn->Scalar("SELECT group_concat(card) FROM fix_card").toString().split(',', Qt::SkipEmptyParts);
        return cards.isEmpty() ? QString() : any(cards);
    }
    QString deptItem(const QString& code)
    {
        return code + ' ' + DataConn->Scalar("SELECT dept_name FROM dept_info WHERE dept_id = ?", {code}).toString();
    }
    QString amount() { return moneyText(qint64(1 + pick(500000)) * 100); }   // to the cent

    // Each operation as its window drives it: what the window reads when the user starts,
    // and the save, which may come after another workstation's work.
    std::function<void()> prepare(Op op)
    {
        switch (op) {
        case Op::NewCard: {
            const QString classCode = any(Classes);
            const QString dept = any(Depts);
            const QString value = amount();
            const QString card = QStringLiteral("K%1").arg(++cards_, 6, 10, QChar('0'));
            const int serial = cards_;
            return [=, this] {
                CardForm f;
                f.card = card;
                // The card code carries the year the card is saved in.
                f.cardCode = QStringLiteral("NO.KPZ%1-%2").arg(CurYear.mid(2, 2)).arg(serial, 5, 10, QChar('0'));
                f.classCode = classCode;
                f.className = classCode;
                f.name = "资产" + card;
                f.num = "1";
                f.dj = f.je = f.value0 = f.monthValue = f.zjValue = value;
                f.addType = "购入";
                f.dept = deptItem(dept);
                f.used = "在用";
                f.jkDate = f.rzDate = f.qyDate = dayOfMonth();
                f.dec0 = f.ljDec = "0.00";
                f.czl = "5.00";
                f.cz = "0.00";
                f.year = "5";
                f.month = "0";
                f.lnum = "0";
                f.method = classCode.startsWith("02") ? Workload : StraightLine;
                if (f.method == Workload)
                    f.znum = "10000";
                f.operatorName = "张三";
                if (CheckCardInput(f, {"a", "A", classCode, {}}))
                    return;
                SaveContext ctx;
                ctx.kind = ctx.mode = "A";
                ctx.stateText = "1";
                ctx.classCode = classCode;
                SaveCardData(f, ctx);
            };
        }
        case Op::Edit: {
            const QString card = anyCard();
            CardForm f;
            CardStatus st;
            if (card.isEmpty() || !LoadCardForm(card, f, st))
                return {};
            QString added = st.addDate;
            if (IsFixClosedAt(added))   // the form is read-only
                return {};
            f.name = f.name + "改";
            if (chance(30))
                f.dept = deptItem(any(Depts));
            return [=, this]() mutable {
                if (CheckCardInput(f, {"m", "A", f.classCode, {}}))
                    return;
                SaveContext ctx;
                ctx.kind = "M";
                ctx.mode = "A";
                ctx.savedCardNo = card;
                ctx.stateText = "1";
                ctx.classCode = f.classCode;
                ctx.stamp = st.stamp;
                SaveCardData(f, ctx);
            };
        }
        case Op::Decrease: {
            const QString card = anyCard();
            if (card.isEmpty())
                return {};
            return [=, this] {
                const QString date = dayOfMonth();
                if (!CheckDecrease(card, date, "报废"))
                    SaveDecData(card, date, "报废");
            };
        }
        case Op::Restore: {
            const QString card = DataConn->Scalar("SELECT card FROM fix_card WHERE ifnull(dec_date, '') <> '' "
                                                  "ORDER BY random() LIMIT 1").toString();
            if (card.isEmpty())
                return {};
            // The stamp of the decrease as the form shows it when the card is opened.
            return [=] { RestoreDecrease(card, DecreaseStamp(card)); };
        }
        case Op::ValueUp:
        case Op::ValueDown:
        case Op::Transfer: {
            const ChangeKind kind = op == Op::ValueUp     ? ChangeKind::ValueIncrease
                                    : op == Op::ValueDown ? ChangeKind::ValueDecrease
                                                          : ChangeKind::DeptTransfer;
            const auto read = ReadCardForChange(anyCard());
            if (!read)
                return {};
            ChangeEntry e;
            e.card = read->card;
            e.name = read->name;
            e.date = dayOfMonth();
            e.valueBefore = read->value;
            e.deptBefore = read->deptId;
            e.placeBefore = read->place;
            e.dec = read->dec;
            e.dec0 = read->dec0;
            if (kind == ChangeKind::DeptTransfer)
                e.deptAfter = any(Depts);
            else
                e.amount = moneyText(qint64(1 + pick(1000)) * 100);
            return [=] {
                if (!InCurPeriod(e.date))
                    return;
                const auto refusal = CheckChangeEntry(kind, e);
                if (refusal) {
                    if (!refusal->isEmpty())
                        MsgBox(*refusal, vbOKOnly);
                } else {
                    try {
                        const SaveOutcome out = SaveOtherChange(kind, e);
                        if (!out.saved && !out.refusal.isEmpty())
                            MsgBox(out.refusal, vbOKOnly);
                    } catch (const PeriodMoved&) {
                        ReportPeriodMoved();
                    }
                }
                MarkCurrentPeriodDue();
            };
        }
        case Op::Workload: {
            const auto rows = WorkloadRows();
            if (rows.empty())
                return {};
            const QString card = rows[pick(int(rows.size()))][WkCard];
            const QString typed = QString::number(1 + pick(300));
            return [=] {
                if (CheckWorkloadEntry(typed))
                    return;
                try {
                    StoreWorkload(card, *Money::fromText(typed));
                } catch (const PeriodMoved&) {
                    ReportPeriodMoved();
                }
            };
        }
        case Op::DecBill: {
            const auto read = ReadCardForChange(anyCard());
            if (!read || !read->decDate.isEmpty())
                return {};
            const QString code = QStringLiteral("CK%1").arg(++bills_, 6, 10, QChar('0'));
            return [=] {
                // The bill made in the department the card was read in, then posted.
                DecBillHead head;
                head.code = code;
                head.date = QStringLiteral("%1-%2-15").arg(CurYear, CurMonth);
                head.deptId = read->deptId;
                head.deptItem = read->deptId + ' ' + read->deptName;
                head.type = DecreaseType;
                if (!Written(WriteBooks([&] { WriteDecBill(head, {{1, read->card, {}, {}}}); })))
                    return;
                PostDecBill(code, head.date, {{read->card, "报废"}});
            };
        }
        case Op::CardDelete: {
            const QString card = anyCard();
            if (card.isEmpty())
                return {};
            const QByteArray stamp = CardStamp(card);
            QString added = DataConn->Scalar("SELECT add_date FROM fix_card WHERE card = ?", {card}).toString();
            if (IsFixClosedAt(added)) {
                MsgBox(QStringLiteral("该固定资产已入帐，不能删除！"));
                return {};
            }
            return [=] { DeleteCardData(card, stamp); };
        }
        case Op::CodeDelete: {
            const QString dept = any(Depts);
            if (CodeInUse(CodeKind::Dept, dept))
                return {};
            return [=] {
                WriteBooks([&] {
                    if (CodeInUse(CodeKind::Dept, dept))
                        throw WriteRefusal{QStringLiteral("此部门已被使用，不能删除！"), {}};
                    DataExecute("DELETE FROM dept_info WHERE dept_id = ?", {dept});
                });
            };
        }
        case Op::CodeAdd:
            return [] { DataExecute("INSERT OR IGNORE INTO dept_info (dept_id, dept_name) VALUES ('03','后勤科'), ('04','车队')"); };
        case Op::Run:
            return [] { RunDepreciation(); };
        case Op::Close:
            return [] { CloseMonth("qm01"); };
        case Op::Reopen:
            return [] {
                // Reopening stops after the system's first month: reopening that one takes the
                // books back to before their start, where a day's work is initial cards only.
                if (CurYear.toInt() * 12 + CurMonth.toInt() > 2007 * 12 + 6)
                    ReopenMonth("qm01");
            };
        }
        return {};
    }

    Op drawOp(bool fixedRun)
    {
        static const int weights[] = {14, 8, 6, 4, 6, 4, 6, 4, 4, 3, 2, 2, 8, 8, 3};
        for (;;) {
            int w = pick(std::accumulate(std::begin(weights), std::end(weights), 0));
            int i = 0;
            while (w >= weights[i])
                w -= weights[i++];
            const Op op = Op(i);
            if (!fixedRun || !leftOutOfFixedRun(op))
                return op;
        }
    }

    // The random sequence; with two workstations a save may wait while the other works.
    void play(unsigned seed, int steps, bool twoStations, bool fixedRun)
    {
        rng_.seed(seed);
        for (int i = 0; i < steps; ++i) {
            const int me = twoStations ? pick(2) : 0;
            const Op op = drawOp(fixedRun);
            SCOPED_TRACE(testing::Message() << "step " << i << " at " << me << ": " << OpNames[int(op)]);
            std::function<void()> save;
            at(me, [&] { save = prepare(op); });
            if (twoStations && save && chance(40)) {
                const Op theirs = drawOp(fixedRun);
                SCOPED_TRACE(testing::Message() << "meanwhile: " << OpNames[int(theirs)]);
                at(1 - me, [&] {
                    if (auto other = prepare(theirs))
                        other();
                });
            }
            if (save)
                at(me, save);
            if (testing::Test::HasFailure())
                return;
        }
    }

    // Runs and closings at the first workstation until its open month lies past every date.
    void closeEverything()
    {
        at(0, [this] {
            takeFilesMonth();
            const QString last = DataConn->Scalar(
                "SELECT max(d) FROM (SELECT chan_date AS d FROM fix_change UNION ALL SELECT add_date FROM fix_card "
                "UNION ALL SELECT dec_date FROM fix_card)").toString();
            for (int i = 0; i < 40 && QStringLiteral("%1-%2-01").arg(CurYear, CurMonth) <= last; ++i) {
                const DeprRunOutcome run = RunDepreciation();
                ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done) << CurYear.toStdString() << CurMonth.toStdString()
                                                                     << " after run outcome " << int(run) << ": "
                                                                     << answers_->last.toStdString();
            }
        });
    }
    static void takeFilesMonth()
    {
        CurYear = DataConn->Scalar("SELECT cur_year FROM copys").toString();
        CurMonth = QStringLiteral("%1").arg(DataConn->Scalar("SELECT cur_month FROM copys").toInt(), 2, 10, QChar('0'));
    }

    // What must hold whatever the sequence was.
    void expectInvariants()
    {
        const QString first = QStringLiteral("'%1-%2-01'").arg(CurYear, CurMonth);
        const QString opening = QStringLiteral(
            "SELECT %2, sum(CAST(round(fix_value * 10000) AS INTEGER)), sum(CAST(round(dec_total * 10000) AS INTEGER)) "
            "FROM fix_month WHERE CopyYear = '%1' AND copy_month = '%3' GROUP BY %2 "
            "HAVING sum(CAST(round(fix_value * 10000) AS INTEGER)) <> 0 OR sum(CAST(round(dec_total * 10000) AS INTEGER)) <> 0");
        const QString cards = QStringLiteral(
            "SELECT %2, sum(CAST(round(value * 10000) AS INTEGER)), "
            "sum(CAST(round((ifnull(dec, 0) + ifnull(dec0, 0)) * 10000) AS INTEGER)) FROM fix_card "
            "WHERE add_date < %1 AND (ifnull(dec_date, '') = '' OR dec_date >= %1) GROUP BY %2 "
            "HAVING sum(CAST(round(value * 10000) AS INTEGER)) <> 0 "
            "OR sum(CAST(round((ifnull(dec, 0) + ifnull(dec0, 0)) * 10000) AS INTEGER)) <> 0");
        const struct {
            const char* by;
            QString month, card;
        } groups[] = {{"department and class", "dept_id, fix_code", "Dept_Id, code"},
                      {"department", "dept_id", "Dept_Id"},
                      {"class", "fix_code", "code"}};
        for (const auto& g : groups)
            EXPECT_EQ(rows(opening.arg(CurYear, g.month, CurMonth)), rows(cards.arg(first, g.card)))
                << "opening balances of " << CurYear.toStdString() << "-" << CurMonth.toStdString() << " by " << g.by
                << " (value, depreciation in ten-thousandths)";
        EXPECT_EQ(rows("SELECT * FROM audit_closed", 6), QString()) << "change rows written in a closed month";
        EXPECT_EQ(rows("SELECT card FROM fix_change WHERE add_flag = 'd' GROUP BY card HAVING count(*) > 1", 1), QString())
            << "cards decreased twice";
        EXPECT_EQ(rows("SELECT card, Dept_Id, code FROM fix_card WHERE Dept_Id NOT IN (SELECT dept_id FROM dept_info) "
                       "OR code NOT IN (SELECT code FROM fix_code)"),
                  QString())
            << "cards naming codes that are gone";
    }
    static QString rows(const QString& sql, int columns = 3)
    {
        QVariantList places;
        for (int i = 0; i < columns; ++i)
            places << i;
        QStringList out;
        for (const QStringList& r : DataConn->ColumnTexts(sql, places))
            out << r.join(' ');
        return out.join('\n');
    }

    void playAndCheck(unsigned seed, int steps, bool twoStations, bool fixedRun)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed << (twoStations ? ", two workstations" : ", one workstation"));
        AnswerEverything answers(!fixedRun || EveryOperationInTheFixedRun);
        answers_ = &answers;
        play(seed, steps, twoStations, fixedRun);
        if (HasFailure())
            return;
        // A sequence whose writes were all refused proves nothing. Its cards may all have been
        // deleted again, so what counts is the change rows it ever wrote.
        ASSERT_GT(scalar("SELECT ifnull(max(seq), 0) FROM sqlite_sequence WHERE name = 'fix_change'").toInt(), 0)
            << answers.last.toStdString();
        closeEverything();
        expectInvariants();
        if (answers.insideWrite > 0)
            std::printf("%d box(es) shown inside a write transaction\n", answers.insideWrite);
        if (HasFailure())
            std::printf("books failed with seed %u (two workstations: %d)\n", seed, int(twoStations));
    }

    AnswerEverything* answers_ = nullptr;
    std::mt19937 rng_;
    Workstation stations_[2];
    int cards_ = 0;
    int bills_ = 0;
};

class BooksPropertyFixedSeeds : public BooksProperty, public testing::WithParamInterface<std::tuple<unsigned, bool>> {};

TEST_P(BooksPropertyFixedSeeds, TheOpeningBalancesEqualTheCardsAfterAnySequence)
{
    const auto [seed, twoStations] = GetParam();
    playAndCheck(seed, 150, twoStations, true);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BooksPropertyFixedSeeds,
                         testing::Combine(testing::Values(1u, 2u, 3u, 4u, 5u, 6u), testing::Bool()));

// The soak run (scripts/books-soak): BOOKS_SEED and BOOKS_STEPS from the environment, every
// operation in.
TEST_F(BooksProperty, SeedFromTheEnvironment)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("BOOKS_SEED"))
        GTEST_SKIP() << "BOOKS_SEED not set";
    const unsigned seed = env.value("BOOKS_SEED").toUInt();
    const int steps = env.value("BOOKS_STEPS", "300").toInt();
    playAndCheck(seed, steps, env.value("BOOKS_STATIONS", "2") == "2", false);
}

}  // namespace zcgl::test
