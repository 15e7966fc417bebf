#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <array>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "BooksSetUp.h"
#include "PeriodicFixture.h"
#include "approval/FrmBBpDbBm.h"
#include "bills/BillData.h"
#include "bills/DecBillData.h"
#include "bills/FrmBAddB.h"
#include "bills/FrmBConsB.h"
#include "bills/FrmBDecB.h"
#include "bills/FrmBSelfB.h"
#include "card/CardCheck.h"
#include "card/CardCopy.h"
#include "card/CardStore.h"
#include "card/CardVouchers.h"
#include "card/ExtraFields.h"
#include "card/frmKVEL.h"
#include "cardgen/BillCards.h"
#include "cardgen/CensusCards.h"
#include "cardgen/CensusStaging.h"
#include "codes/CardItems.h"
#include "codes/UnitReplace.h"
#include "common/CardNumbers.h"
#include "codes/frmBm_Type.h"
#include "codes/frmBm_dept.h"
#include "codes/frmGdSet.h"
#include "codes/frmUnitInfo.h"
#include "common/AssetSettings.h"
#include "common/BillWindowKit.h"
#include "common/GridRoutines.h"
#include "common/BooksWrite.h"
#include "common/CodeLevels.h"
#include "common/CodeUsage.h"
#include "common/Periods.h"
#include "common/SqlText.h"
#include "common/StartBalances.h"
#include "common/WindowMonth.h"
#include "exchange/ClsSendGet.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "periodic/OtherChanges.h"
#include "periodic/Workload.h"
#include "periodic/frmBdlb.h"
#include "periodic/frmQtbd.h"
#include "platform/AmountEntry.h"
#include "platform/AnsiText.h"
#include "platform/DataTable.h"
#include "platform/DateW.h"
#include "platform/FaultTexts.h"
#include "platform/FlexGrid.h"
#include "platform/KeyFold.h"
#include "platform/Zip.h"
#include "print/frmCell.h"
#include "shell/Rights.h"
#include "support/BillValues.h"
#include "support/ChildTask.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/Typing.h"

namespace zcgl::test {

namespace {

// The operations of a bookkeeper's day, drawn at random: every write of the books a window
// offers, each as its window calls it.
enum class Op {
    NewCard, Edit, Decrease, Restore, ValueUp, ValueDown, Transfer, Workload, DecBill, CardDelete, CodeDelete,
    CodeAdd, Run, Close, Reopen, ChangeEdit, ChangeDelete, DecBillRestore, CardCopy, Renumber, AddBill, BillDelete,
    CardsFromBills, Census, InitialCard, DeptRecode, ClassEdit, ClassDelete, CardItem, UnitInfo, UnitReplace,
    Vouchers, Approval, ConsLineDelete, Receive, CardExtras, ItemsElsewhere, BillEdit, CardTyping,
};
constexpr const char* OpNames[] = {
    "new card", "edit", "decrease", "restore", "value up", "value down", "transfer", "workload", "decrease bill",
    "card delete", "code delete", "code add", "run", "close", "reopen", "change edit", "change delete",
    "decrease bill restore", "card copy", "renumber", "increase bill", "bill delete", "cards from bills",
    "census cards", "initial card", "department re-code", "class edit", "class delete", "card item", "unit info",
    "unit replace", "vouchers", "approval bill", "construction bill line delete", "approval bill received",
    "card extras", "card items elsewhere", "bill edit", "card typed in its window"};
constexpr int OpCount = int(std::size(OpNames));
static_assert(OpCount == int(Op::CardTyping) + 1);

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
        if (box.text.contains(ProgramFaultText(QString()).trimmed()))
            ADD_FAILURE() << "a fault of the program: " << box.text.toStdString();
        last = box.text;
        shown << box.text;
        return box.buttons == vbYesNo || box.buttons == vbYesNoCancel ? vbYes : vbOK;
    }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::exchange(file, {}); }
    int insideWrite = 0;
    QString last;   // the last box, to tell why a sequence wrote nothing
    QStringList shown;   // every box since the list was cleared
    std::optional<QString> file;   // the next file chosen

private:
    bool failInsideWrite_;
    DialogHandler* previous_;
};

const QStringList Depts = {"01", "02", "03", "04"};
const QStringList Classes = {"01001", "01002", "02001"};   // 02001 by workload

QString moneyText(qint64 units) { return Money::fromUnits(units).toText(); }

// The function ids of the change lists, by ChangeKind.
const QString ChangeFunIds[] = {"qt01", "qt02", "qt03"};

// The writers of the books the running test reached: the places of their WriteBooks,
// WriteShownBill and InBooksWrite calls, "src/<path>:<line>" as in the source tree.
std::set<QString>& reachedWriters()
{
    static std::set<QString> places;
    return places;
}
void noteWriter(const CodePlace& caller)
{
    const QString place = PlaceInTree(caller.file_name());
    if (place.startsWith(QLatin1String("src/")))   // not a test's own stand-in for a window
        reachedWriters().insert(place + ':' + QString::number(caller.line()));
}

// Every call in the source tree's src/ that begins a write of the books, or a window's part
// of one, by place, with the text of its line. The routines that hand their caller's place
// on are not writers of their own.
std::map<QString, QString> writersInTheSource()
{
    static const QStringList handOn = {"src/common/BooksWrite.", "src/common/BillWindowKit."};
    static const QStringList calls = {"WriteBooks(", "WriteShownBill(", "InBooksWrite("};
    std::map<QString, QString> out;
    const QDir top(SourceTree());
    QDirIterator it(top.filePath(QStringLiteral("src")), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString place = top.relativeFilePath(path);
        if (std::any_of(handOn.begin(), handOn.end(), [&](const QString& h) { return place.startsWith(h); }))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            ++number;
            const QString text = QString::fromUtf8(line).trimmed();
            if (!text.startsWith(QStringLiteral("//"))
                && std::any_of(calls.begin(), calls.end(), [&](const QString& c) { return text.contains(c); }))
                out[place + ':' + QString::number(number)] = text;
        }
    }
    return out;
}

// Every value a card item holds tells whose it is, so that one shown or stored under another
// item is seen whatever the item list became meanwhile, an item made again under the code and
// kind of one that went included: a text item's value begins with its code and identity, a
// number item's is a whole number ending in the identity's mark.
int itemMark(const ExtraItem& item) { return int(item.id % 1000); }
QString itemTag(const ExtraItem& item) { return QStringLiteral("%1#%2:").arg(item.code).arg(item.id); }
QString itemValue(const ExtraItem& item, unsigned draw)
{
    return item.isText ? itemTag(item) + QString::number(draw % 100000)
                       : QString::number(qint64(draw % 100000) * 1000 + itemMark(item));
}
// Whether a value shown or stored under an item is its own: its mark, or nothing yet.
bool ownValue(const ExtraItem& item, const QString& value)
{
    if (item.isText)
        return value.isEmpty() || value.startsWith(itemTag(item));
    bool whole = false;
    const qint64 n = value.toLongLong(&whole);
    return value.isEmpty() || (whole && (n == 0 || n % 1000 == itemMark(item)));
}

// Another workstation's item window, in a process of its own: one change of the card items a
// line read (add, rename, delete, or delete and add again of the other type or of the same),
// on the codes I1 to I4, until its input ends. Argument: the data file, the seed.
const ChildTask itemsElsewhere("card-items-elsewhere", [](const QString& argument) {
    PrintedBoxes boxes;
    DataConn = Connection::open(argument.section(u'\n', 0, 0));
    std::mt19937 rng(argument.section(u'\n', 1, 1).toUInt());
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const auto asWindow = [](const std::function<void()>& change) {
        for (int attempt = 0; attempt < 2; ++attempt) {   // once more after the month moved
            CurYear = DataConn->Scalar(QStringLiteral("SELECT cur_year FROM copys")).toString();
            CurMonth = QStringLiteral("%1").arg(DataConn->Scalar(QStringLiteral("SELECT cur_month FROM copys")).toInt(), 2,
                                                10, QChar('0'));
            try {
                change();
                return;
            } catch (const DbError& e) {
                std::printf("refused: %d %s\n", e.number(), qPrintable(e.description()));
            }
        }
    };
    QTextStream in(stdin);
    while (!in.readLine().isNull()) {
        const QString code = QStringLiteral("I%1").arg(1 + pick(4));
        const int change = pick(5);
        const auto rows = DataConn->ColumnTexts(
            QStringLiteral("SELECT card_datatype, item_id FROM fix_card_items WHERE card_code = ?"), {0, 1}, {code});
        const QStringList listed = rows.empty() ? QStringList() : rows.front();
        const QString type = listed.value(0);
        const qint64 item = listed.value(1).toLongLong();
        const QString other = type == CardItemText ? CardItemNumber : CardItemText;
        if (type.isEmpty()) {
            asWindow([&] { AddCardItem(code, QStringLiteral("项") + code, pick(2) ? CardItemText : CardItemNumber); });
        } else if (change == 0) {
            RenameCardItem(item, QStringLiteral("改%1").arg(pick(1000)));
        } else {
            asWindow([&] { DropCardItem(item); });
            if (change == 3)
                asWindow([&] { AddCardItem(code, QStringLiteral("又") + code, other); });
            else if (change == 4)   // the same code and kind: another item all the same
                asWindow([&] { AddCardItem(code, QStringLiteral("再") + code, type); });
        }
        std::printf("%s %d\n", qPrintable(code), change);
        std::fflush(stdout);
    }
    DataConn->Close();
    return 0;
});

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
    // A window that asks the month before it writes (WindowMonth), as an operation opens it:
    // the month its entries were made in and the month its write is for.
    struct ShownMonth {
        QString year, month;
        BooksMonth books;
    };
    struct OpenWindow {
        int station;
        std::function<void()> save;
        ShownMonth shown;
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
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag, acc_id) VALUES ('1','购入','a','5601'), "
             "('2','报废','d','5701'), ('3','自制自建','a','5601')");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, -1)");
        saved_ = {ClassCodeLens, DeprOn, CopyType, OwnUnitName, ContinuousAdd};
        ClassCodeLens = {3, 2, 3, 2, 0, 0, 0};
        DeprOn = true;
        // What the windows beyond the periodic ones need: their rights, the units of the unit
        // windows and approval bills, the vouchers' accounts, the bills' print templates.
        for (const char* funId : {"qm01", "qt01", "qt02", "qt03", "co01", "co02", "co03", "co06", "bd01", "bd02", "bd03",
                                  "bd04", "bp01", "bp03"})
            setRight(CurUserId, funId, -1, -1);
        CopyType = QStringLiteral("总工会单位");
        OwnUnitName = copy_.unitName;
        ContinuousAdd = 0;
        exec("UPDATE UnitInfo SET IfTraUnit = 0 WHERE IfSelf = 1");
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfTraUnit, IfOther) VALUES "
             "('110000001', '机关工会', 0, 0, 0), ('110000002', '老干部工会', 0, 0, 0), ('110101', '东城区总工会', 1, -1, 0), "
             "('110102', '西城区总工会', 1, -1, 0), ('900001', '买家甲', 0, 0, 1)");
        exec("INSERT INTO acc_chart (acc_id, acc_comment) VALUES ('1501','固定资产'), ('1502','累计折旧'), "
             "('5601','营业外收入'), ('5701','营业外支出')");
        exec("INSERT INTO sys_vouch_seted (item, acc_id) VALUES ('累计折旧缺省入帐科目','1502'), "
             "('固定资产缺省入帐科目','1501')");
        exec("UPDATE fix_copys SET v_type = '转'");
        const QString templates = SourceTree() + QStringLiteral("/resources/templates/模板");
        for (const QString& name : QDir(templates).entryList({QStringLiteral("*.cll")}))
            QFile::copy(templates + u'/' + name, templates_.filePath(name));
        SetCellTemplateFolder(templates_.path());
        reachedWriters().clear();
        OnBooksWriter = noteWriter;
        // Every change row written while its month is closed, and how.
        const BooksSetUp audit;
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
            "BEGIN INSERT INTO audit_closed VALUES (OLD.sno, 'delete', OLD.chan_date, OLD.add_flag, OLD.copyyear||OLD.copy_month, OLD.card); END;"
            // The months each card brought in when it was made, under the number it bears now.
            "CREATE TABLE audit_brought (card TEXT PRIMARY KEY, months INTEGER);"
            "CREATE TRIGGER audit_card_made AFTER INSERT ON fix_card "
            "BEGIN INSERT OR REPLACE INTO audit_brought VALUES (NEW.card, NEW.b_reg_month); END;"
            "CREATE TRIGGER audit_card_renumbered AFTER UPDATE OF card ON fix_card WHEN NEW.card <> OLD.card "
            "BEGIN INSERT OR REPLACE INTO audit_brought SELECT NEW.card, months FROM audit_brought WHERE card = OLD.card; END;"
            // A count of the changes of the item list, written with each.
            "CREATE TABLE audit_items (changes INTEGER);"
            "INSERT INTO audit_items VALUES (0);"
            "CREATE TRIGGER audit_item_added AFTER INSERT ON fix_card_items "
            "BEGIN UPDATE audit_items SET changes = changes + 1; END;"
            "CREATE TRIGGER audit_item_changed AFTER UPDATE ON fix_card_items "
            "BEGIN UPDATE audit_items SET changes = changes + 1; END;"
            "CREATE TRIGGER audit_item_deleted AFTER DELETE ON fix_card_items "
            "BEGIN UPDATE audit_items SET changes = changes + 1; END;"));
        stations_[0] = {DataConn, CurYear, CurMonth};
        stations_[1] = {Connection::open(DataConn->path()), CurYear, CurMonth};
    }

    void TearDown() override
    {
        stopItemsElsewhere();
        OnBooksWriter = nullptr;
        std::tie(ClassCodeLens, DeprOn, CopyType, OwnUnitName, ContinuousAdd) = saved_;
        delete frmQtbd::Loaded();
        delete frmBdlb::Loaded();
        SetCellTemplateFolder(QString());
        frmCell::DropDefault();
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

    // Opens a window that asks the month before it writes, for the operation being prepared.
    WindowMonth openWindow(const BooksMonth& books)
    {
        window_ = ShownMonth{CurYear, CurMonth, books};
        return WindowMonth();
    }
    // A day of the workstation's month.
    QString dayOfMonth() { return QStringLiteral("%1-%2-%3").arg(CurYear, CurMonth).arg(1 + pick(28), 2, 10, QChar('0')); }
    // One value of the rows a query lists, drawn by the sequence's own generator so that a seed
    // replays the same steps; empty when there is none.
    QString anyOf(const QString& sql)
    {
        const QStringList values = rows(sql + QStringLiteral(" ORDER BY 1"), 1).split('\n', Qt::SkipEmptyParts);
        return values.isEmpty() ? QString() : any(values);
    }
    QString anyCard()
    {
        const QStringList cards = DataConn->Scalar("SELECT group_concat(card) FROM fix_card").toString().split(',', Qt::SkipEmptyParts);
        return cards.isEmpty() ? QString() : any(cards);
    }
    // The card window loads a card by its card number, and shows its class's name.
    static bool loadCard(const QString& card, CardForm& f, CardStatus& st)
    {
        if (!LoadCardForm(DataConn->Scalar("SELECT CardCode FROM fix_card WHERE card = ?", {card}).toString(), f, st))
            return false;
        f.className = DataConn->Scalar("SELECT name FROM fix_code WHERE code = ?", {f.classCode}).toString();
        return true;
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
        case Op::NewCard:
        case Op::InitialCard: {
            // An initial card is typed in the start month, dated before the books' start, with
            // the depreciation it brought.
            const bool initial = op == Op::InitialCard;
            if (initial && !InStartMonth())
                return {};
            const WindowMonth shown = openWindow(MonthOfCards(initial));
            const QString classCode = any(Classes);
            const QString dept = anyOf("SELECT dept_id FROM dept_info");
            const QString cardCode = NextCardCode();   // as the window proposes it
            const qint64 units = qint64(1 + pick(500000)) * 100;
            const QString value = moneyText(units);
            const QString brought = initial ? moneyText(units / (2 + pick(8)) / 100 * 100) : QStringLiteral("0.00");
            const QString card = QStringLiteral("K%1").arg(++cards_, 6, 10, QChar('0'));
            const int lnum = chance(30) ? 1 + pick(12) : 0;
            const QString before = QStringLiteral("2007-0%1-%2").arg(1 + pick(4)).arg(1 + pick(28), 2, 10, QChar('0'));
            const QString day = initial ? before : dayOfMonth();
            return [=, this] {
                if (!shown.Holds(MonthOfCards(initial)))
                    return;
                CardForm f;
                f.card = card;
                f.cardCode = cardCode;
                f.classCode = classCode;
                f.className = classCode;
                f.name = "资产" + card;
                f.num = "1";
                f.dj = f.je = f.value0 = f.monthValue = f.zjValue = value;
                f.addType = "购入";
                f.dept = deptItem(dept);
                f.used = "在用";
                f.jkDate = f.rzDate = f.qyDate = day;
                f.dec0 = f.ljDec = brought;
                f.lnum = QString::number(lnum);   // months depreciated before it came
                f.czl = "5.00";
                f.cz = "0.00";
                f.year = "5";
                f.month = "0";
                f.method = classCode.startsWith("02") ? Workload : StraightLine;
                if (f.method == Workload) {
                    f.znum = "10000";
                    f.numUnit = "小时";
                }
                f.operatorName = "张三";
                const QString mode = initial ? QStringLiteral("I") : QStringLiteral("A");
                if (CheckCardInput(f, {"a", mode, classCode, {}}))
                    return;
                SaveContext ctx;
                ctx.kind = "A";
                ctx.mode = mode;
                ctx.stateText = initial ? QStringLiteral("0") : QStringLiteral("1");
                ctx.classCode = classCode;
                SaveCardData(f, ctx);
            };
        }
        case Op::Edit:
        case Op::Renumber:
            return prepareCardEdit(op == Op::Renumber);
        case Op::Decrease: {
            const QString card = anyCard();
            if (card.isEmpty())
                return {};
            const WindowMonth shown = openWindow(ForOpenMonth());
            const QString date = dayOfMonth();
            return [=] {
                if (shown.Holds() && !CheckDecrease(card, date, "报废"))
                    SaveDecData(card, date, "报废");
            };
        }
        case Op::Restore: {
            const QString card = anyOf("SELECT card FROM fix_card WHERE ifnull(dec_date, '') <> ''");
            if (card.isEmpty())
                return {};
            // The stamp of the decrease as the form shows it when the card is opened.
            const WindowMonth shown = openWindow(ForOpenMonth());
            const QByteArray decrease = DecreaseStamp(card);
            return [=] {
                if (shown.Holds())
                    RestoreDecrease(card, decrease);
            };
        }
        case Op::ValueUp:
        case Op::ValueDown:
        case Op::Transfer: {
            const ChangeKind kind = op == Op::ValueUp     ? ChangeKind::ValueIncrease
                                    : op == Op::ValueDown ? ChangeKind::ValueDecrease
                                                          : ChangeKind::DeptTransfer;
            QString card = anyCard();
            // Half the value changes, by their own draws, fall on a card whose value carries a
            // third place, when there is one.
            std::mt19937 own(unsigned(cards_) * 13 + unsigned(census_));
            if (kind != ChangeKind::DeptTransfer && own() % 2)
                if (const QStringList odd = cardsOfThirdPlace(); !odd.isEmpty())
                    card = odd[int(own() % odd.size())];
            const auto read = ReadCardForChange(card);
            if (!read)
                return {};
            const WindowMonth shown = openWindow(ForOpenMonth());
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
            return [=] { saveChangeAsItsWindow(shown, kind, e); };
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
            return [=, this] {
                // The bill typed into its window in the department the card was read in, saved
                // and posted there; the posting dialog's write as it makes it.
                const FunctionScope window("bd02");
                const QString date = QStringLiteral("%1-%2-15").arg(CurYear, CurMonth);
                const auto savedPost = FrmBDecB::ShowPostDialog;
                FrmBDecB::ShowPostDialog = [&](const QString& code, const QString&) {
                    return Written(PostDecBill(code, date, {{read->card, "报废"}}));
                };
                FrmBDecB w;
                w.Prepare(false, QString());
                w.txtdate->setDateText(date);
                w.CmbDept->setCurrentIndex(w.CmbDept->findText(read->deptId + ' ' + read->deptName));
                w.CboType->setCurrentText(DecreaseType);
                w.AddCards({read->card}, QString());
                if (w.SaveBill())
                    w.m_dec_Click();
                w.Unload();
                FrmBDecB::ShowPostDialog = savedPost;
            };
        }
        case Op::CardDelete: {
            // Mostly a card entered by mistake: one with no row but its addition.
            QString card = chance(70) ? scalar("SELECT card FROM fix_card c WHERE NOT EXISTS (SELECT 1 FROM fix_change "
                                               "WHERE card = c.card AND add_flag <> 'a') ORDER BY card LIMIT 1").toString()
                                      : QString();
            if (card.isEmpty())
                card = anyCard();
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
        case Op::CodeDelete:
        case Op::CodeAdd:
        case Op::DeptRecode: {
            const QString code = QStringLiteral("0%1").arg(1 + pick(6));
            return [=, this] {
                const FunctionScope window("co02");
                frmBm_dept w;
                const int rows = w.dt1->Rows();
                if (op == Op::CodeAdd || rows == 0) {
                    w.AddCommand();
                    w.txtDept->setText(code);
                    w.txtName->setText(QStringLiteral("部门") + code);
                    w.SaveDept();
                } else {
                    w.dt1->setCurrentRow(pick(rows));
                    if (op == Op::CodeDelete) {
                        // A department no card names, as a user deletes, when there is one.
                        for (int row = 0; row < rows; ++row)
                            if (!CodeInUse(CodeKind::Dept, w.dt1->CellText(row, 0)))
                                w.dt1->setCurrentRow(row);
                        w.DeleteCommand();
                    } else {
                        w.txtDept->setText(code);   // the department takes a new code
                        w.SaveDept();
                    }
                }
            };
        }
        case Op::Run:
            // As its menu entry starts it: without a card the month is only marked as run.
            return [] {
                if (DataConn->Scalar("SELECT 1 FROM fix_card LIMIT 1").isValid())
                    RunDepreciation();
                else
                    MarkRunWithoutCards();
            };
        case Op::Close:
            return [] { CloseMonth("qm01"); };
        case Op::Reopen:
            return [] {
                // Reopening stops after the system's first month: reopening that one takes the
                // books back to before their start, where a day's work is initial cards only.
                if (CurYear.toInt() * 12 + CurMonth.toInt() <= 2007 * 12 + 6)
                    return;
                ReopenMonth("qm01");
            };
        case Op::ChangeEdit: {
            // The change list's row opened in the entry window, a new amount or place, Save.
            const auto [kind, row] = listedChange();
            if (row.isEmpty())
                return {};
            const QString amount = moneyText(qint64(1 + pick(1000)) * 100);
            const QString place = QStringLiteral("库房%1").arg(pick(5));
            return [=, this] {
                const FunctionScope window(ChangeFunIds[int(kind)]);
                frmBdlb::Start_Window(ChangeKindCode(kind));
                frmQtbd& entry = frmQtbd::Instance();
                entry.ShowListedChange(ChangeKindCode(kind), row);
                if (entry.tbSave->isVisible() && entry.tbSave->isEnabled()) {
                    if (IsValueKind(kind))
                        entry.txtBdje->setText(amount);
                    else
                        entry.txtXCfdd->setText(place);
                    entry.tbSave->trigger();
                }
            };
        }
        case Op::ChangeDelete: {
            // The change list's delete of a listed row, as the list read it.
            const auto [kind, row] = listedChange();
            if (row.isEmpty())
                return {};
            return [=, this] {
                DeleteLastChange(kind, row[0], row[5].toLongLong(), row[6]);
            };
        }
        case Op::DecBillRestore: {
            const QString code = anyOf("SELECT BillCode FROM BDelB WHERE ifnull(IsDec, 0) <> 0");
            const auto head = code.isEmpty() ? std::nullopt : ReadDecBillHead(code);
            if (!head)
                return {};
            const QByteArray shown = head->decreaseStamp;
            return [=] { RestoreDecBill(code, shown); };
        }
        case Op::CardCopy: {
            const QString card = anyCard();
            if (card.isEmpty())
                return {};
            const QString count = QString::number(1 + pick(3));
            // An initial card is copied in the initial-card editor, dated before the books' start.
            const bool initial =
                InStartMonth() && scalar("SELECT 1 FROM fix_card WHERE card = ? AND fix_state = '0'", {card}).isValid();
            const WindowMonth shown = openWindow(MonthOfCards(initial));
            const QString date = initial ? QStringLiteral("2007-0%1-15").arg(1 + pick(4)) : dayOfMonth();
            return [=] { CopyCards({initial ? "I" : "A", card, count, date, shown}); };
        }
        case Op::AddBill: {
            // An increase bill, a self-made report or a construction bill typed into its
            // window and saved.
            const int kind = pick(3);
            const QString classCode = any(QStringList{"01001", "01002"});
            const int quantity = 1 + pick(2);
            const qint64 price = qint64(1 + pick(50000)) * 100;
            const QString dept = any(Depts);
            return [=, this] {
                const QString day = dayOfMonth();
                // The drawn item, or the first the list holds when another step took it off.
                const auto pickText = [](QComboBox* box, const QString& start) {
                    box->setCurrentIndex(std::max(0, box->findText(start, Qt::MatchStartsWith)));
                };
                if (kind == 0) {
                    const FunctionScope window("bd01");
                    FrmBAddB w;
                    w.Prepare(false, QString());
                    w.txtdate->setDateText(day);
                    const QString cells[] = {classCode, "物品", "", "栋", QString::number(quantity), moneyText(price),
                                             moneyText(price * quantity), "购入"};
                    for (int col = 0; col < 8; ++col)
                        w.VfgSJ->setTextMatrix(1, col, cells[col]);
                    w.SaveBill();
                    w.Unload();
                } else if (kind == 1) {
                    const FunctionScope window("bd04");
                    FrmBSelfB w;
                    w.Prepare(false, QString());
                    pickText(w.CboDept, dept + ' ');
                    pickText(w.Combo1, classCode + ' ');
                    const auto box = [&w](const char* name) { return w.findChild<QLineEdit*>(name); };
                    test::TypeOver(box("Text1"), QStringLiteral("锅炉"));
                    test::TypeOver(box("Text9"), QString::number(quantity));
                    test::TypeOver(box("Text10"), moneyText(price));
                    w.FieldLeft("Text10");
                    for (const char* date : {"TxtDate1", "TxtDate2", "TxtDate3"})
                        w.findChild<DateW*>(date)->setDateText(day);
                    w.SaveBill();
                    w.Unload();
                } else {
                    const FunctionScope window("bd03");
                    FrmBConsB w;
                    w.Prepare(false, QString());
                    pickText(w.CboDept, dept + ' ');
                    for (DateW* date : w.TxtDate)
                        date->setDateText(day);
                    for (int line = 0; line < quantity; ++line) {
                        const int row = 2 + line;
                        w.VfgSJ->setTextMatrix(row, 1, classCode + ' ' + classCode);
                        w.VfgSJ->setTextMatrix(row, 2, QStringLiteral("礼堂"));
                        w.VfgSJ->setTextMatrix(row, 5, moneyText(price));
                    }
                    w.SaveBill();
                    w.Unload();
                }
            };
        }
        case Op::Receive: {
            // A member unit's scrap bill received from its package, as the receiving window
            // asks for the file and goes on; a bill received before is overwritten.
            const QString code = QStringLiteral("BFBp20070000%1").arg(1 + pick(3));
            const int lines = 1 + pick(2);
            return [=, this] {
                QStringList text{"[Version]", "Version =0", "SysVer=0", "UnitCode=110000001", "CyName=报废报损报批单",
                                 "[FileHead]", "GetSysVer=1", "GetUnit=110000001 机关工会", "[Reference]",
                                 "tablenumer =1", "HdTableName0=BBpBfBs", "RelevaTable0=", "RelevaField0=BpUnit,BillCode",
                                 "Check0=", "Hdfields0=BpUnit,BillCode,Attis,Date4", "", "DtlTableName0=BBpBfBsInfo",
                                 "Dtlfields0=BillCode,BpUnit,BillNo,AssetName,AsseNum", "[DatasHd0]", "datacount=1",
                                 "RsHd1=110000001," + code + ",1," + dayOfMonth(), "[DatasDtl0]",
                                 QStringLiteral("datacount=%1").arg(lines)};
                for (int l = 1; l <= lines; ++l)
                    text << QStringLiteral("RsDtl%1=%2,110000001,%1,旧设备,1").arg(l).arg(code);
                const QString plain = templates_.filePath("package.txt");
                QFile f(plain);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(AnsiLinesBytes(text));
                f.close();
                const QString archive = templates_.filePath("package.Dbt");
                QFile::remove(archive);
                ASSERT_TRUE(ZipPack(archive, {{plain, "p.ini"}}, QStringLiteral("karsiwe")).ok());
                answers_->file = archive;
                ClsSendGet r;
                r.setGTranType(1);
                r.setCyName(QStringLiteral("报废报损报批单"));
                r.FrmShowFlag = true;
                r.inputtbl();
            };
        }
        case Op::ConsLineDelete: {
            // A stored line of the last construction bill given a new name in its window, saved,
            // and taken off; often another workstation makes cards of the bill's lines while the
            // window holds it. Its own draws, so that the sequence's other steps stay those of
            // their seed.
            std::mt19937 own(unsigned(cards_) * 31 + unsigned(bills_));
            const bool cardedMeanwhile = twoStations_ && own() % 2;
            const QString newName = QStringLiteral("礼堂%1").arg(own() % 100);
            const QString dept = deptItem(Depts[int(own() % Depts.size())]);
            const int day = 1 + int(own() % 28);
            return [=, this] {
                const FunctionScope window("bd03");
                FrmBConsB w;
                w.Prepare(false, QString());
                w.Step(StepLast);
                const QString code = w.CurrentCode();
                const int no = code.isEmpty() ? 0
                                              : scalar("SELECT min(BillNo) FROM BConStruInfo WHERE BillCode = ?", {code}).toInt();
                if (no > 0 && !GridRowEmpty(w.VfgSJ, 2)) {
                    if (cardedMeanwhile)
                        atTheOtherWorkstation([&] { cardBillLines(BillKind::Cons, code, dept, day); });
                    const QString name = storedConsLine(code, no);
                    typeIntoCell(*w.VfgSJ, 2, 2, newName);
                    w.SaveBill();
                    w.VfgSJ->setCurrentCell(2, 2);
                    w.m_undo_Click();
                    if (scalar("SELECT 1 FROM BConsCard WHERE BillCode = ? AND BillNo = ?", {code, no}).isValid())
                        EXPECT_EQ(storedConsLine(code, no), name) << "a carded line changed: " << code.toStdString();
                }
                w.Unload();
            };
        }
        case Op::BillDelete:
            return [this] {
                const FunctionScope window("bd01");
                FrmBAddB w;
                w.Prepare(false, QString());
                w.Step(StepLast);
                if (!w.CurrentCode().isEmpty())
                    w.Command("m_delete")->trigger();
                w.Unload();
            };
        case Op::CardsFromBills: {
            const BillKind kind = BillKind(pick(3));
            const QString dept = deptItem(any(Depts));
            const int day = 1 + pick(28);
            // The window lists the lines as it opens.
            const BillListing listing = listForCards(kind, dept, day);
            if (listing.lineCount == 0)
                return {};
            const WindowMonth shown = openWindow(ForOpenMonth());
            return [=] {
                if (shown.Holds() && !CheckBillCardInput(listing.rows))
                    CreateCardsFromBills(kind, listing.rows);
            };
        }
        case Op::Census: {
            // Census cards are the books' initial cards, made in the start month.
            if (!InStartMonth())
                return {};
            const WindowMonth shown = openWindow(CensusCardsMonth());
            CensusRows rows(1, QStringList(CensusCol::Count, QString()));
            QStringList& r = rows.front();
            const qint64 drawn = qint64(1 + pick(50000)) * 100;
            // Every other price carries a third place, as a census file's figures may.
            const qint64 price = drawn % 200 ? drawn + 50 : drawn;
            r[CensusCol::Tick] = "True";
            r[CensusCol::Carded] = "0";
            r[CensusCol::Class] = any(QStringList{"01001 办公楼", "01002 宿舍"});
            r[CensusCol::TypeCode] = r[CensusCol::Class].left(5);
            r[CensusCol::Name] = "普查资产";
            r[CensusCol::AddDate] = QStringLiteral("2007-0%1-10").arg(1 + pick(4));
            r[CensusCol::Dept] = deptItem(anyOf("SELECT dept_id FROM dept_info"));
            r[CensusCol::Used] = "在用";
            r[CensusCol::Source] = "购入";
            r[CensusCol::Quantity] = QString::number(1 + pick(2));
            r[CensusCol::Price] = Money::fromUnits(price).toText(3);
            r[CensusCol::Depr] = moneyText(price / (2 + pick(8)) / 100 * 100);
            r[CensusCol::AssetCode] = QStringLiteral("P%1").arg(++census_);
            return [=, this]() mutable {
                if (shown.Holds(CensusCardsMonth()) && !CheckCensusInput(rows))
                    CreateCensusCards(OwnUnitCode, rows);
            };
        }
        case Op::ClassEdit:
        case Op::ClassDelete: {
            const int variant = pick(3);
            const QString method = any(QStringList{"平均年限法", "不计提折旧", "双倍余额递减法"});
            const QString ratio = QString::number(pick(10));
            return [=, this] {
                const FunctionScope window("co03");
                frmBm_Type w;
                const int rows = w.dt1->Rows();
                if (op == Op::ClassDelete) {
                    // A class no card names, as a user deletes, when there is one; not one the
                    // draw makes cards in: with those gone a sequence writes little or nothing.
                    int row = rows > 0 ? pick(rows) : -1;
                    for (int r = 0; r < rows; ++r)
                        if (!Classes.contains(w.dt1->CellText(r, 0)) && !CodeInUse(CodeKind::Class, w.dt1->CellText(r, 0)))
                            row = r;
                    if (row >= 0 && !Classes.contains(w.dt1->CellText(row, 0))) {
                        w.dt1->setCurrentRow(row);
                        w.m_delete_Click();
                    }
                } else if (variant == 0 || rows == 0) {
                    // A sub-class under a leaf class takes its cards.
                    const QString parent = any(QStringList{"01001", "01002", "0100101"});
                    w.m_add_Click();
                    w.txtCode->setText(parent + QStringLiteral("%1").arg(1 + pick(2), 2, 10, QChar('0')));
                    w.txtName->setText(QStringLiteral("子类"));
                    w.txtRatio->setText(ratio);
                    w.cboMethod->setCurrentText("平均年限法");
                    w.cmdSave_Click();
                } else {
                    // The depreciation options of a class: its method and salvage ratio.
                    w.dt1->setCurrentRow(pick(rows));
                    w.cboMethod->setCurrentText(variant == 1 ? method : QStringLiteral("平均年限法"));
                    w.txtRatio->setText(ratio);
                    w.cmdSave_Click();
                }
            };
        }
        case Op::CardItem:
            return [this] {
                const FunctionScope window("co06");
                frmGdSet w;
                if (w.dt1->Rows() > 0 && chance(50)) {
                    w.dt1->setCurrentRow(0);
                    emit w.dt1->clicked(w.dt1->currentIndex());
                    w.DeleteCommand();
                } else {
                    w.AddCommand();
                    w.txtCode->setText(QStringLiteral("P%1").arg(pick(3)));
                    w.txtName->setText(QStringLiteral("估值"));
                    w.cboType->setCurrentText(chance(50) ? "数字" : "文字");
                    w.SaveCommand();
                }
            };
        case Op::CardExtras:
            return prepareCardExtras();
        case Op::BillEdit:
            return prepareBillEdit();
        case Op::CardTyping:
            return prepareCardTyping();
        case Op::ItemsElsewhere:
            return [this] {
                if (itemsElsewhere_) {   // told, not waited for: the change comes while the work goes on
                    itemsElsewhere_->write("change\n");
                    itemsElsewhere_->waitForBytesWritten(-1);
                }
            };
        case Op::UnitInfo:
            return [this] {
                const FunctionScope window("co01");
                frmUnitInfo w;
                const int rows = w.dtUnit[0]->Rows();
                if (rows > 1 && chance(30)) {
                    w.dtUnit[0]->setCurrentRow(1 + pick(rows - 1));
                    w.DeleteUnit();
                } else {
                    w.dtUnit[0]->setCurrentRow(pick(rows));
                    w.txtManager->setText(QStringLiteral("经理%1").arg(pick(9)));
                    w.SaveUnit();
                }
            };
        case Op::UnitReplace: {
            const QString from = anyOf("SELECT UnitCode FROM UnitInfo WHERE IfTraUnit <> 0");
            if (from.isEmpty())
                return {};
            const QString to = QStringLiteral("1101%1").arg(1 + pick(4), 2, 10, QChar('0'));
            return [=] { ReplaceUnits({{from, QString(), to, QStringLiteral("区工会") + to}}); };
        }
        case Op::Vouchers: {
            const QString mode = any(QStringList{"A", "S", "M"});
            return [=, this] { CardVouchers(mode, dayOfMonth()).MakeCardVouchers(); };
        }
        case Op::Approval:
            return [this] {
                const FunctionScope window("bp01");
                FrmBBpDbBm w;
                w.Prepare(false, QString(), {});
                w.CboDjLx->setCurrentIndex(2);
                w.CboDjLx_Click();
                w.CboJsDw->setEditText(QStringLiteral("买家甲"));
                w.findChild<DateW*>("TxtDate3")->setDateText(dayOfMonth());
                const QString cells[] = {"02", "旧车", "", "辆", "1", "", "100", "80", "100", "80"};
                for (int col = 0; col < 10; ++col)
                    w.VfgSJ->setTextMatrix(2, col, cells[col]);
                if (w.SaveBpBill() && chance(50))
                    w.DeleteBpBill();
                w.Unload();
            };
        }
        return {};
    }

    // The card window's listing of a kind's lines without cards, filled as a user fills it.
    BillListing listForCards(BillKind kind, const QString& dept, int day)
    {
        BillListing listing = ListBillLines(kind, FindSelfBuiltType(), QDate(CurYear.toInt(), CurMonth.toInt(), day));
        for (QStringList& r : listing.rows) {
            if (r[BillCol::Class].isEmpty())
                continue;   // a bill's group row
            if (r[BillCol::Dept].isEmpty())
                r[BillCol::Dept] = dept;
            if (r[BillCol::Source].isEmpty())
                r[BillCol::Source] = QStringLiteral("购入");
        }
        return listing;
    }
    // Cards made at once of one bill's lines, the other lines left unticked; a line row follows
    // the group row that names its bill.
    void cardBillLines(BillKind kind, const QString& code, const QString& dept, int day)
    {
        BillListing listing = listForCards(kind, dept, day);
        QString bill;
        for (QStringList& r : listing.rows) {
            if (!r[BillCol::BillCode].isEmpty())
                bill = r[BillCol::BillCode];
            if (bill != code)
                r[BillCol::Tick] = QStringLiteral("False");
        }
        if (!CheckBillCardInput(listing.rows))
            CreateCardsFromBills(kind, listing.rows);
    }
    // Work done at the other workstation in the midst of this one's, which then goes on.
    void atTheOtherWorkstation(const std::function<void()>& work)
    {
        const std::shared_ptr<Connection> mine = DataConn;
        const QString year = CurYear, month = CurMonth;
        at(mine == stations_[0].conn ? 1 : 0, work);
        DataConn = mine;
        CurYear = year;
        CurMonth = month;
    }
    // A construction bill's stored line by its name; empty when it is gone.
    static QString storedConsLine(const QString& code, int no)
    {
        return scalar("SELECT quote(AssetName) FROM BConStruInfo WHERE BillCode = ? AND BillNo = ?", {code, no}).toString();
    }

    // A stored bill of any kind opened in its window, its grid walked by Tab and the arrow keys
    // through every cell with cells opened and left untyped, a box of its head or a line's note
    // typed key by key, and saved. The bill may hold what an import or a received package
    // stores: figures with more places than shown, Null texts. A save changes what was typed
    // and nothing else; a refused one changes nothing.
    static constexpr Qt::Key WalkKeys[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down,
                                           Qt::Key_Up,   Qt::Key_Return,  Qt::Key_Home,  Qt::Key_End};

    // Tab through every cell of the first lines, then the drawn keys; a cell may be opened and
    // left without a key. No key may reach a cell nobody sees.
    static void walkGrid(FlexGrid& grid, int firstLine, const std::vector<std::pair<int, bool>>& walk)
    {
        const auto seen = [&grid](const char* how) {
            const int col = grid.Col();
            EXPECT_TRUE(col < 0 || (!grid.isColumnHidden(col) && grid.columnWidth(col) > 0))
                << how << " reached the unseen column " << col;
        };
        grid.setCurrentCell(firstLine, grid.FixedCols());
        for (int i = 0; i < 2 * grid.Cols(); ++i) {
            QTest::keyClick(&grid, Qt::Key_Tab);
            seen("Tab");
        }
        for (const auto& [key, open] : walk) {
            QTest::keyClick(&grid, WalkKeys[key]);
            seen("a key");
            if (open) {
                QTest::keyClick(&grid, Qt::Key_F2);
                grid.FinishEditing();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        QCoreApplication::processEvents();   // a refusal told after a cell opened
    }

    // Opens the cell and types the text after its own; false when that changed nothing (the
    // cell would not open, or was full).
    static bool typeIntoCell(FlexGrid& grid, int row, int col, const QString& text)
    {
        const QString was = grid.TextMatrix(row, col);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid.setCurrentCell(row, col);
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* editor = grid.findChild<QLineEdit*>();
        QCoreApplication::processEvents();
        if (!editor)
            return false;
        editor->end(false);
        test::TypeKeys(editor, text);
        grid.FinishEditing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return grid.TextMatrix(row, col) != was;
    }

    std::function<void()> prepareBillEdit()
    {
        struct Kind {
            const char *funId, *head, *lines, *box, *boxColumn, *noteColumn, *placesColumn, *nullColumn;
            int noteCol;
        };
        static const Kind kinds[] = {
            {"bd01", "BAddB", "BAddBInfo", "TxtUnitPer", "UnitPer", "AsseNote", "Price", "AsseSpec", 8},
            {"bd03", "BConStru", "BConStruInfo", "TxtTransPer1", "TransPer1", "Notes", "StruArea", "", 12},
            {"bd04", "BSelfAssetIn", "BSelfAssetIn", "Text7", "planMan", "", "FactPrice", "Principal2", -1},
            {"bd02", "BDelB", "BDelBInfo", "TxtUser", "UsePer", "AsseNote", "", "AsseUse", 9},
        };
        const int kindNo = pick(int(std::size(kinds)));
        const Kind& k = kinds[kindNo];
        const bool otherPath = chance(40);
        const unsigned draw = unsigned(pick(1000));
        const bool typeHead = chance(60), typeNote = k.noteCol >= 0 && chance(50);
        const bool last = chance(70);
        std::vector<std::pair<int, bool>> walk;   // a key of WalkKeys, and whether the cell is opened after it
        for (int i = 0, n = 10 + pick(20); i < n; ++i)
            walk.emplace_back(pick(int(std::size(WalkKeys))), chance(30));
        return [=, this] {
            if (otherPath)
                WriteBooks([&] {
                    if (*k.placesColumn)
                        DataExecute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(k.lines, k.placesColumn), {draw + 0.125});
                    if (*k.nullColumn)
                        DataExecute(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(k.lines, k.nullColumn));
                });
            const FunctionScope window(k.funId);
            const auto before = test::StoredBillValues();
            QMap<QString, QString> typed;
            bool saved = false;
            const auto edit = [&](BillFrame& w, FlexGrid* grid, int firstLine) {
                w.Prepare(false, QString());
                w.Step(last ? StepLast : StepFirst);
                const QString code = w.CurrentCode();
                if (code.isEmpty())
                    return;
                const QString head = QStringLiteral("%1/%2.").arg(k.head, code);
                if (typeHead) {
                    auto* box = w.findChild<QLineEdit*>(k.box);
                    box->end(false);
                    QTest::keyClicks(box, QStringLiteral("P%1").arg(draw));
                    typed.insert(head + k.boxColumn, DataConn->Scalar("SELECT quote(?)", {box->text()}).toString());
                }
                if (grid)
                    walkGrid(*grid, firstLine, walk);
                if (typeNote && grid && !GridRowEmpty(grid, firstLine)) {
                    // The first row shows the line of the lowest number.
                    const QString no = DataConn->Scalar(QStringLiteral("SELECT min(BillNo) FROM %1 WHERE BillCode=?")
                                                            .arg(k.lines),
                                                        {code})
                                           .toString();
                    if (typeIntoCell(*grid, firstLine, k.noteCol, QStringLiteral("N%1").arg(draw)))
                        typed.insert(QStringLiteral("%1/%2/%3.%4").arg(k.lines, code, no, k.noteColumn),
                                     DataConn->Scalar("SELECT quote(?)", {grid->TextMatrix(firstLine, k.noteCol)})
                                         .toString());
                }
                saved = w.SaveBill();
                w.Unload();
            };
            if (kindNo == 0) {
                FrmBAddB w;
                edit(w, w.VfgSJ, 1);
            } else if (kindNo == 1) {
                FrmBConsB w;
                edit(w, w.VfgSJ, 2);
            } else if (kindNo == 2) {
                FrmBSelfB w;
                edit(w, nullptr, 0);
            } else {
                FrmBDecB w;
                edit(w, w.VfgSJ, 1);
            }
            // 0 changed untouched, 0 typed lost.
            const auto changed = test::ValueChanges(before, test::StoredBillValues());
            for (auto it = changed.cbegin(); it != changed.cend(); ++it)
                EXPECT_TRUE(saved && typed.contains(it.key())) << "changed untouched: " << it.key().toStdString();
            if (saved)
                for (auto it = typed.cbegin(); it != typed.cend(); ++it)
                    EXPECT_EQ(changed.value(it.key(), before.value(it.key())), *it) << "typed lost: " << it.key().toStdString();
        };
    }

    // The card window's edit or renumbering of a card it loaded. The card may hold what another
    // path stored (census and received cards do): a long name, a type with blanks, a price and a
    // ratio with more places than their boxes show. Some boxes are typed, one retyped as it
    // shows; the save is checked column by column.
    std::function<void()> prepareCardEdit(bool renumber)
    {
        const QString card = anyCard();
        if (card.isEmpty())
            return {};
        // Its own draws, so that the sequence's other steps stay those of their seed.
        std::mt19937 own(qHash(card) + unsigned(cards_));
        const auto ownChance = [&](int percent) { return int(own() % 100) < percent; };
        if (ownChance(40))
            storeAsAnotherPathMay(card, unsigned(own()));
        CardForm f;
        CardStatus st;
        if (!loadCard(card, f, st))
            return {};
        QString added = st.addDate;
        if (IsFixClosedAt(added))   // the form is read-only
            return {};
        QHash<QString, QVariant> typed;   // by column, the value the save must store
        if (renumber) {
            f.card = QStringLiteral("R%1").arg(++cards_, 6, 10, QChar('0'));
            typed.insert("card", f.card);
        } else {
            f.name = f.name + "改";
            typed.insert("e_name", f.name.trimmed());
        }
        if (!renumber && chance(30)) {
            const QString dept = any(Depts);
            f.dept = deptItem(dept);
            typed.insert("Dept_Id", dept);
        }
        if (ownChance(30)) {
            f.place = QStringLiteral("库房%1").arg(own() % 100);
            typed.insert("e_place", f.place);
        }
        if (ownChance(30)) {   // typed over as the box shows it
            f.edited << "fix_dj";
            typed.insert("fix_dj", EntryValue(f.dj).toVariant());
        }
        if (ownChance(30)) {
            f.czl = moneyText(qint64(own() % 1000) * 100);
            f.edited << "sal_ratio";
            typed.insert("sal_ratio", EntryValue(f.czl).toVariant());
        }
        const Row before = cardRow(card);
        return [=, this]() mutable {
            if (saveLoadedCard(card, f, st))
                expectOnlyTypedChanged(before, cardRow(f.card), typed);
        };
    }

    // The card window on a stored card of the period: boxes opened and left without a key, the
    // salvage ratio or the salvage typed key by key, and the save checked column by column. The
    // ratio stores what was typed, or what the salvage typed gives; nothing else changes.
    std::function<void()> prepareCardTyping()
    {
        const QString card = anyOf("SELECT card FROM fix_card WHERE fix_state = '1' AND ifnull(dec_date, '') = ''");
        if (card.isEmpty())
            return {};
        const bool salvage = chance(50);
        const QString keys = salvage ? QStringLiteral("%1.%2").arg(pick(5000)).arg(pick(10))
                                     : QStringLiteral("%1.%2").arg(pick(30)).arg(pick(100), 2, 10, QChar('0'));
        const int passed = pick(5);   // boxes opened and left before the typing
        return [=, this] {
            const FunctionScope scope("bd05");
            const Row before = cardRow(card);
            QHash<QString, QVariant> typed;
            bool saved = false;
            frmKVEL w;
            QTimer::singleShot(0, &w, [&] {
                w.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&w));   // leaving a box needs real focus
                w.fQueryWhere = " and card = " + SqlQuote(card);
                w.FindCard(1);
                auto* ratio = w.findChild<QLineEdit*>("txtCZL");
                auto* box = salvage ? w.findChild<QLineEdit*>("txtCZ") : ratio;
                w.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
                if (w.findChild<QLineEdit*>("txtCode1")->text() == card && box->isEnabled() && !box->isReadOnly()) {
                    const char* const boxes[] = {"Txt_value", "txtdec", "txtCZL", "txtCZ", "txtyear"};
                    for (int i = 0; i < passed; ++i)
                        w.findChild<QLineEdit*>(boxes[i])->setFocus();
                    const QString shown = ratio->text();
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, keys);
                    // The ratio typed is stored as its keys; the one a salvage gives as shown.
                    if (!salvage || ratio->text() != shown)
                        typed.insert("sal_ratio", EntryValue(salvage ? ratio->text() : keys).toVariant());
                    w.m_save_Click();
                    saved = !w.HasPendingChanges();
                }
                w.ClearDirtyFlags();   // a refused save is left, as a user who gives up
                w.close();
            });
            w.StartWindow(false, QStringLiteral("A"), {}, {});
            const Row after = cardRow(card);
            expectOnlyTypedChanged(before, after, saved ? typed : QHash<QString, QVariant>{});
        };
    }

    // What the census import or a received package may store on a card, written as they write.
    static void storeAsAnotherPathMay(const QString& card, unsigned draw)
    {
        const QString name = QStringLiteral("长名称%1").arg(draw % 1000).leftJustified(150, QChar(u'资'));
        const double price = double(1 + draw % 500000) + 0.125, ratio = double(draw % 10) + 0.125;
        WriteBooks([&] {
            DataExecute("UPDATE fix_card SET e_name = ?, E_Type = ?, fix_dj = ?, sal_ratio = ? WHERE card = ?",
                        {name, QStringLiteral(" 型 号 "), price, ratio, card});
        });
    }

    // The card's columns that its window shows, as stored.
    using Row = QHash<QString, QVariant>;
    static Row cardRow(const QString& card)
    {
        static const QStringList columns = {
            "card",       "code",     "CardCode", "acc_date",  "start_date", "add_date",  "add_type", "e_name",
            "E_Type",     "E_Unit",   "e_place",  "used_type", "Dept_Id",    "user_man",  "Manager",  "operator",
            "Value0",     "value",    "dec0",     "sal_ratio", "fix_dj",     "numb",      "dec_method", "year_total",
            "b_reg_month", "b_reg_work", "work_total", "work_unit"};
        Recordset rs;
        DataOpenRsVar(rs, "SELECT " + columns.join(',') + " FROM fix_card WHERE card = ?", {card});
        Row row;
        for (const QString& column : columns)
            row.insert(column, rs.Eof() ? QVariant() : rs.value(column));
        return row;
    }

    // 0 changed untouched, 0 typed lost.
    static void expectOnlyTypedChanged(const Row& before, const Row& after, const QHash<QString, QVariant>& typed)
    {
        for (auto column = before.cbegin(); column != before.cend(); ++column) {
            const QVariant now = after.value(column.key());
            const auto value = typed.constFind(column.key());
            if (value == typed.cend())
                EXPECT_EQ(now, *column) << "changed untouched: " << column.key().toStdString() << " of card "
                                        << after.value("card").toString().toStdString();
            else
                EXPECT_EQ(now.toString(), value->toString()) << "typed lost: " << column.key().toStdString()
                                                             << " of card " << after.value("card").toString().toStdString();
        }
    }

    // The card window's save of a card it loaded: an initial card in the initial cards' mode;
    // with the values of its 附加信息 when given. Whether it was saved.
    static bool saveLoadedCard(const QString& loadedAs, CardForm& f, const CardStatus& st,
                               const ExtraValues* extras = nullptr, QStringList* gone = nullptr)
    {
        const QString state = st.fixState == "0" ? QStringLiteral("0") : QStringLiteral("1");
        const QString mode = state == "0" ? QStringLiteral("I") : QStringLiteral("A");
        if (CheckCardInput(f, {"m", mode, f.classCode, {}}))
            return false;
        SaveContext ctx;
        ctx.kind = "M";
        ctx.mode = mode;
        ctx.savedCardNo = loadedAs;
        ctx.stateText = state;
        ctx.classCode = f.classCode;
        ctx.stamp = st.stamp;
        if (extras) {
            ctx.extraModified = true;
            ctx.extraItems = extras->items;
            ctx.extraValues = extras->values;
        }
        return SaveCardData(f, ctx, nullptr, gone) == SaveResult::Saved;
    }

    // The card window with its 附加信息: a card loaded, its items' values checked as shown, some
    // typed anew; its save, whenever it comes, checked item by item.
    std::function<void()> prepareCardExtras()
    {
        const QString card = anyCard();
        CardForm f;
        CardStatus st;
        const unsigned draws = unsigned(rng_());   // as many draws whatever the items are
        if (card.isEmpty() || !loadCard(card, f, st))
            return {};
        QString added = st.addDate;
        if (IsFixClosedAt(added))
            return {};
        const ExtraValues shown = LoadExtraValues(f.card);
        std::mt19937 typing(draws);
        ExtraValues typed = shown;
        for (std::size_t i = 0; i < shown.items.size(); ++i) {
            EXPECT_TRUE(ownValue(shown.items[i], shown.values[int(i)]))
                << "shifted: card " << card.toStdString() << " shows " << shown.values[int(i)].toStdString() << " under "
                << shown.items[i].code.toStdString();
            if (typing() % 2)
                typed.values[int(i)] = itemValue(shown.items[i], unsigned(typing()));
        }
        return [=, this]() mutable { saveCardExtras(card, f, st, typed); };
    }

    // Saves a card with its items' values as typed, then reads them back: every value stored
    // is its own item's; and when the item list did not change from before the save to the
    // reading, each typed value is stored under its item, or its item went and the save names it.
    void saveCardExtras(const QString& loadedAs, CardForm& f, const CardStatus& st, const ExtraValues& typed)
    {
        const QVariant before = scalar("SELECT changes FROM audit_items");
        QStringList gone;
        const bool saved = saveLoadedCard(loadedAs, f, st, &typed, &gone);
        const Connection::ReadLock oneState(*DataConn);
        const bool listKept = scalar("SELECT changes FROM audit_items") == before;
        const ExtraValues stored = LoadExtraValues(f.card);
        for (std::size_t i = 0; i < stored.items.size(); ++i)
            EXPECT_TRUE(ownValue(stored.items[i], stored.values[int(i)]))
                << "shifted: card " << f.card.toStdString() << " holds " << stored.values[int(i)].toStdString()
                << " under " << stored.items[i].code.toStdString();
        if (!saved || !listKept)
            return;
        for (std::size_t i = 0; i < typed.items.size(); ++i) {
            const ExtraItem& item = typed.items[i];
            const auto now = std::find_if(stored.items.begin(), stored.items.end(),
                                          [&](const ExtraItem& s) { return s.id == item.id; });
            const QString value = typed.values[int(i)];
            if (now != stored.items.end()) {
                const QString held = stored.values[int(now - stored.items.begin())];
                EXPECT_EQ(held, value.isEmpty() && !item.isText ? QStringLiteral("0") : value)
                    << "lost: card " << f.card.toStdString() << " item " << item.code.toStdString();
                EXPECT_FALSE(gone.contains(item.name)) << item.name.toStdString();
            } else if (!value.isEmpty() && value != QLatin1String("0")) {
                EXPECT_TRUE(gone.contains(item.name)) << "lost without a word: card " << f.card.toStdString() << " item "
                                                      << item.code.toStdString() << " " << value.toStdString();
            }
        }
    }

    void startItemsElsewhere(unsigned seed)
    {
        itemsElsewhere_ = ChildTask::Start(QStringLiteral("card-items-elsewhere"), DataConn->path() + u'\n' + QString::number(seed));
    }
    // Its input ends: the child makes what changes it was told and ends.
    void stopItemsElsewhere()
    {
        if (!itemsElsewhere_)
            return;
        itemsElsewhere_->closeWriteChannel();
        EXPECT_TRUE(itemsElsewhere_->waitForFinished(-1));
        EXPECT_EQ(itemsElsewhere_->exitCode(), 0) << itemsElsewhere_->readAllStandardOutput().toStdString()
                                                  << itemsElsewhere_->readAllStandardError().toStdString();
        itemsElsewhere_.reset();
    }

    // A row of the change list of a kind, as the list shows it; none when the list is empty.
    std::pair<ChangeKind, QStringList> listedChange()
    {
        const ChangeKind kind = ChangeKind(pick(3));
        const auto rows = ChangeListRows(kind);
        if (rows.empty())
            return {kind, {}};
        const QStringList& drawn = rows[size_t(pick(int(rows.size())))];
        // Half the time a value change of a card whose value carries a third place, by its own
        // draws, so that the sequence's other steps stay those of their seed.
        std::mt19937 own(unsigned(rows.size()) * 7 + unsigned(cards_));
        if (!IsValueKind(kind) || own() % 2)
            return {kind, drawn};
        const QStringList odd = cardsOfThirdPlace();
        std::vector<const QStringList*> onOdd;
        for (const QStringList& r : rows)
            if (odd.contains(r[0]))
                onOdd.push_back(&r);
        return {kind, onOdd.empty() ? drawn : *onOdd[own() % onOdd.size()]};
    }
    // The cards whose value carries more places than the cent, as census cards may.
    static QStringList cardsOfThirdPlace()
    {
        return scalar("SELECT group_concat(card) FROM fix_card WHERE CAST(round(value * 10000) AS INTEGER) % 100 <> 0")
            .toString()
            .split(',', Qt::SkipEmptyParts);
    }

    // A window's work under its function id, as the menu opens it.
    struct FunctionScope {
        explicit FunctionScope(const QString& funId) : saved(CurFunId) { CurFunId = funId; }
        ~FunctionScope() { CurFunId = saved; }
        QString saved;
    };

    Op drawOp(bool fixedRun, bool closing)
    {
        static const int weights[] = {14, 8, 6, 4, 6, 4, 6, 4, 4, 3, 2, 2, 8, 8, 3,   // today's day
                                      4, 4, 2, 2, 2, 3, 2, 3, 4, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 4, 3, 3, 3};
        static_assert(std::size(weights) == OpCount);
        for (;;) {
            int w = pick(std::accumulate(std::begin(weights), std::end(weights), 0));
            int i = 0;
            while (w >= weights[i])
                w -= weights[i++];
            const Op op = Op(i);
            if ((!fixedRun || !leftOutOfFixedRun(op)) && (closing || op != Op::Close))
                return op;
        }
    }

    // The random sequence; with two workstations a save may wait while the other works.
    void play(unsigned seed, int steps, bool twoStations, bool fixedRun)
    {
        rng_.seed(seed);
        twoStations_ = twoStations;
        startItemsElsewhere(seed);
        if (tourFirst_)
            tour();
        // Some sequences stay in the start month throughout or for their first half, so that
        // its initial cards are drawn as often as the later months' work.
        const int closingFrom = std::array{0, steps / 2, steps}[pick(3)];
        for (int i = 0; i < steps; ++i) {
            if (!openWindows_.empty() && chance(4)) {
                SCOPED_TRACE(testing::Message() << "step " << i << ": a window left open saves");
                saveFromOpenWindow(pick(int(openWindows_.size())));
            }
            if (twoStations && !openWindows_.empty() && chance(3)) {
                SCOPED_TRACE(testing::Message() << "step " << i << ": a window left open across a closing elsewhere");
                clickAcrossAClosing(pick(int(openWindows_.size())));
            }
            const int me = twoStations ? pick(2) : 0;
            const bool closing = i >= closingFrom;
            const Op op = drawOp(fixedRun, closing);
            SCOPED_TRACE(testing::Message() << "step " << i << " at " << me << ": " << OpNames[int(op)]);
            std::function<void()> save;
            window_.reset();
            at(me, [&] { save = prepare(op); });
            // A window that asks the month before it writes may stay open while its workstation
            // or the other one closes and reopens months; a window of initial cards often.
            if (save && window_ && chance(window_->books.start ? 50 : 10)) {
                openWindows_.push_back({me, std::move(save), *window_});
                save = {};
            }
            const char* meanwhile = "";
            if (twoStations && save && chance(40)) {
                const Op theirs = drawOp(fixedRun, closing);
                meanwhile = OpNames[int(theirs)];
                SCOPED_TRACE(testing::Message() << "meanwhile: " << OpNames[int(theirs)]);
                at(1 - me, [&] {
                    if (auto other = prepare(theirs))
                        other();
                });
            }
            if (save)
                at(me, save);
            if (checkEachStep_ && !testing::Test::HasFailure()) {
                std::printf("step %d at %d: %s (meanwhile: %s): %s\n", i, me, OpNames[int(op)], meanwhile,
                            qPrintable(answers_->last));
                expectInvariantsInTheFilesMonth();
            }
            if (testing::Test::HasFailure())
                return;
        }
        while (!openWindows_.empty() && !testing::Test::HasFailure()) {
            SCOPED_TRACE("a window left open saves at the end");
            saveFromOpenWindow(0);
        }
        stopItemsElsewhere();
    }

    // The save of a window left open, and the same save again, as a user clicks once more
    // after a box; then the window closes.
    void saveFromOpenWindow(int index)
    {
        const OpenWindow w = takeOpenWindow(index);
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(testing::Message() << "click " << click);
            at(w.station, [&] { tryOpenWindow(w); });
        }
    }

    // A window left open while the other workstation runs and closes the month, clicked, and
    // clicked again after that workstation may have reopened it; then the window closes.
    void clickAcrossAClosing(int index)
    {
        const OpenWindow w = takeOpenWindow(index);
        const auto elsewhere = [&](Op op) {
            at(1 - w.station, [&] {
                if (auto work = prepare(op))
                    work();
            });
        };
        elsewhere(Op::Run);
        elsewhere(Op::Close);
        at(w.station, [&] { tryOpenWindow(w); });
        if (chance(50)) {
            SCOPED_TRACE("reopened");
            elsewhere(Op::Reopen);
        }
        at(w.station, [&] { tryOpenWindow(w); });
    }

    OpenWindow takeOpenWindow(int index)
    {
        OpenWindow w = std::move(openWindows_[index]);
        openWindows_.erase(openWindows_.begin() + index);
        return w;
    }

    // A try of a window left open is judged by the month the data file is in then, which the
    // session takes: told that the month moved when it moved away from the window's, then that
    // the start month is closed to a write of initial cards; and whatever else it is told of a
    // month's days or year names the file's month.
    void tryOpenWindow(const OpenWindow& w)
    {
        const QString year = DataConn->Scalar("SELECT cur_year FROM copys").toString();
        const QString month = QStringLiteral("%1").arg(DataConn->Scalar("SELECT cur_month FROM copys").toInt(), 2, 10, QChar('0'));
        const bool moved = CurYear != year || CurMonth != month;
        QString told;
        if (moved && (w.shown.year != year || w.shown.month != month))
            told = PeriodMovedText.arg(year, month);
        else if (w.shown.books.start && !(year.toInt() == StartYear && month == StartMonth))
            told = w.shown.books.closedText;
        QString first, last;
        GetPeriodDates(year, month, first, last);
        const qint64 changes = DataConn->Scalar("SELECT total_changes()").toLongLong();
        answers_->shown.clear();
        w.save();
        if (!told.isEmpty()) {
            EXPECT_EQ(answers_->shown, QStringList{told});
            EXPECT_EQ(DataConn->Scalar("SELECT total_changes()").toLongLong(), changes) << "written after the refusal";
        }
        static const QRegularExpression days(QStringLiteral("应在(\\d{4}-\\d{2}-\\d{2})和(\\d{4}-\\d{2}-\\d{2})之间"));
        static const QRegularExpression yearOfNumber(QStringLiteral("必须是(\\d+)\\(当前年\\)"));
        for (const QString& text : answers_->shown) {
            if (text == told)
                continue;
            EXPECT_FALSE(text.startsWith(PeriodMovedText.left(12)) || text == w.shown.books.closedText) << text.toStdString();
            if (const auto m = days.match(text); m.hasMatch())
                EXPECT_EQ(m.captured(1) + ' ' + m.captured(2), first + ' ' + last) << text.toStdString();
            if (const auto m = yearOfNumber.match(text); m.hasMatch())
                EXPECT_TRUE(year.endsWith(m.captured(1))) << text.toStdString();
        }
        EXPECT_EQ(CurYear + '-' + CurMonth, year + '-' + month) << "the session's month";
    }

    // To find the step that breaks the books in a failing seed (BOOKS_EACH_STEP=1): the
    // invariants hold after every step, not only after the closing at the end.
    void expectInvariantsInTheFilesMonth()
    {
        const QString year = CurYear, month = CurMonth;
        takeFilesMonth();
        // The cards stand as at the month's start while no change but an addition is dated in it.
        const bool untouched = !scalar(QStringLiteral("SELECT 1 FROM fix_change WHERE chan_date >= '%1-%2-01' "
                                                      "AND lower(add_flag) <> 'a'").arg(CurYear, CurMonth)).isValid();
        expectInvariants(untouched);
        if (testing::Test::HasFailure())
            std::printf("cards:\n%s\nchanges:\n%s\nperiods:\n%s\n",
                        qPrintable(rows("SELECT card, fix_state, add_date, ifnull(dec_date, ''), Dept_Id, code, value, "
                                        "dec, dec0, b_reg_month FROM fix_card ORDER BY card", 10)),
                        qPrintable(rows("SELECT sno, card, add_flag, chan_date, copyyear || copy_month, a_e_place, "
                                        "b_chan_info, a_chan_info, dec_total FROM fix_change ORDER BY sno", 9)),
                        qPrintable(rows("SELECT copyyear || copy_month, fix_flag FROM acc_periods WHERE fix_flag <> 0", 2)));
        CurYear = year;
        CurMonth = month;
    }

    // Every operation once in a row, then the month run and closed, twice; so that each
    // writer meets the rows it needs and the start month's writers run in the start month.
    void tour()
    {
        const auto step = [this](Op op) {
            SCOPED_TRACE(testing::Message() << "tour: " << OpNames[int(op)]);
            at(0, [&] {
                if (auto save = prepare(op))
                    save();
            });
        };
        step(Op::Run);   // no card yet: the month is only marked as run
        // A class made and deleted again before any card names it: the class editor's delete.
        at(0, [this] {
            const FunctionScope window("co03");
            frmBm_Type w;
            w.m_add_Click();
            w.txtCode->setText("03");
            w.txtName->setText(QStringLiteral("临时类"));
            w.txtRatio->setText("5");
            w.cboMethod->setCurrentText("平均年限法");
            w.cmdSave_Click();
            for (int row = 0; row < w.dt1->Rows(); ++row)
                if (w.dt1->CellText(row, 0) == "03")
                    w.dt1->setCurrentRow(row);
            w.m_delete_Click();
        });
        EXPECT_FALSE(scalar("SELECT 1 FROM fix_code WHERE code = '03'").isValid()) << "the class made for the tour stays";
        for (int round = 0; round < 2 && !testing::Test::HasFailure(); ++round) {
            for (int i = 0; i < OpCount; ++i)
                if (Op(i) != Op::Run && Op(i) != Op::Close && Op(i) != Op::Reopen)
                    step(Op(i));
            step(Op::Run);
            step(Op::Close);
        }
        // Right after a closing nothing stands in the way of reopening it.
        step(Op::Reopen);
        step(Op::Run);
        step(Op::Close);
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

    // What must hold whatever the sequence was. The opening balances equal the cards only
    // when the open month has no work in it yet, as after the closings at the end.
    void expectInvariants(bool withOpening = true)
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
            if (withOpening)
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
        EXPECT_EQ(rows("SELECT DISTINCT card FROM fix_change WHERE card NOT IN (SELECT card FROM fix_card)", 1), QString())
            << "change rows of cards that are gone";
        EXPECT_EQ(rows("SELECT c.card, count(a.sno) FROM fix_card c LEFT JOIN fix_change a ON a.card = c.card "
                       "AND lower(a.add_flag) = 'a' WHERE c.fix_state <> '0' GROUP BY c.card HAVING count(a.sno) <> 1", 2),
                  QString())
            << "added cards without exactly one addition row";
        EXPECT_EQ(rows("SELECT card, dec_date FROM fix_card c WHERE (ifnull(dec_date, '') <> '') <> EXISTS (SELECT 1 "
                       "FROM fix_change d WHERE d.card = c.card AND lower(d.add_flag) = 'd')", 2),
                  QString())
            << "decreased cards without their decrease row, or decrease rows of cards in service";
        // The depreciation at the decrease is the card's as it stood at its decrease: all the
        // card holds but what its month's runs booked after the decrease was written.
        EXPECT_EQ(rows("SELECT card, place || '/' || dept, value_d || '/' || value_c, dec_d || '/' || dec_c || '-' || later "
                       "FROM (SELECT c.card, ifnull(d.a_e_place, '') AS place, c.Dept_Id AS dept, "
                       "CAST(round(val(d.a_chan_info) * 10000) AS INTEGER) AS value_d, "
                       "CAST(round(c.value * 10000) AS INTEGER) AS value_c, "
                       "CAST(round(ifnull(d.dec_total, 0) * 10000) AS INTEGER) AS dec_d, "
                       "CAST(round((ifnull(c.dec, 0) + ifnull(c.dec0, 0)) * 10000) AS INTEGER) AS dec_c, "
                       "(SELECT ifnull(sum(CAST(round(val(g.a_chan_info) * 10000) AS INTEGER)), 0) FROM fix_change g "
                       " WHERE g.card = c.card AND lower(g.add_flag) = 'g' AND g.copyyear = d.copyyear "
                       " AND g.copy_month = d.copy_month AND g.sno > d.sno) AS later "
                       "FROM fix_change d JOIN fix_card c ON c.card = d.card WHERE lower(d.add_flag) = 'd') "
                       "WHERE place <> dept OR value_d <> value_c OR dec_d <> dec_c - later", 4),
                  QString())
            << "decrease rows whose department, value or depreciation (row/card-later runs, ten-thousandths) are not "
               "the card's at its decrease";
        for (const auto& [links, lines] : {std::pair{"BAddBCard", "BAddBInfo"}, {"BConsCard", "BConStruInfo"}})
            EXPECT_EQ(rows(QStringLiteral("SELECT BillCode, BillNo FROM %1 l WHERE NOT EXISTS (SELECT 1 FROM %2 i "
                                          "WHERE i.BillCode = l.BillCode AND i.BillNo = l.BillNo)").arg(links, lines), 2),
                      QString())
                << "card links of " << links << " naming a line that is gone";
        EXPECT_EQ(brokenTransferChains(), QString())
            << "cards whose transfers do not lead from their addition's department to their own";
        // A reopened month's rows stay until it runs again, but count only while it stands as run.
        EXPECT_EQ(rows("SELECT c.card, c.b_reg_month, b.months, (SELECT count(DISTINCT g.copyyear || g.copy_month) "
                       "FROM fix_change g JOIN fix_deprlist l ON l.iyear = CAST(g.copyyear AS INTEGER) "
                       "AND l.iperiod = CAST(g.copy_month AS INTEGER) WHERE g.card = c.card "
                       "AND lower(g.add_flag) = 'g') AS runs FROM fix_card c "
                       "JOIN audit_brought b ON b.card = c.card WHERE c.b_reg_month <> b.months + runs", 4),
                  QString())
            << "months counted (card, counted, brought in, months run) other than brought in plus months run";
    }

    // Each card's transfers in the order they were entered (a transfer may be dated before an
    // earlier one of its month), from the department of its addition row (an initial
    // card's from the first giver), each given by the department the card stood in, ending in
    // the card's department. One line per card that breaks the chain.
    static QString brokenTransferChains()
    {
        QStringList broken;
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral(
            "SELECT c.card, c.Dept_Id, lower(f.add_flag) AS f, f.a_e_place, f.b_chan_info, f.a_chan_info FROM fix_card c "
            "LEFT JOIN fix_change f ON f.card = c.card AND lower(f.add_flag) IN ('a', 'b') "
            "ORDER BY c.card, lower(f.add_flag) = 'b', f.sno"));
        QString card, dept, at, path;
        bool known = false, ok = true;
        const auto finish = [&] {
            if (!card.isEmpty() && (!ok || (known && at != dept)))
                broken << card + ": " + path + " -> card in " + dept;
        };
        for (; !rs.Eof(); rs.MoveNext()) {
            if (rs.value("card").toString() != card) {
                finish();
                card = rs.value("card").toString();
                dept = rs.value("Dept_Id").toString();
                at.clear();
                path.clear();
                known = false;
                ok = true;
            }
            const QString flag = rs.value("f").toString();
            if (flag == "a") {
                at = rs.value("a_e_place").toString();
                known = true;
                path += "added in " + at;
            } else if (flag == "b") {
                const QString giver = rs.value("b_chan_info").toString();
                if (known && giver != at)
                    ok = false;
                at = rs.value("a_chan_info").toString();
                known = true;
                path += " [" + giver + "->" + at + "]";
            }
        }
        finish();
        return broken.join('\n');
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
    int census_ = 0;
    std::optional<ShownMonth> window_;   // the window the operation prepared opened
    std::unique_ptr<QProcess> itemsElsewhere_;   // another workstation's item window
    std::vector<OpenWindow> openWindows_;
    bool tourFirst_ = false;
    bool checkEachStep_ = false;
    bool twoStations_ = false;   // the sequence playing has a second workstation
    QTemporaryDir templates_;
    std::tuple<CodeLens<6>, bool, QString, QString, int> saved_;   // the globals the windows read
};

class BooksPropertyFixedSeeds : public BooksProperty, public testing::WithParamInterface<std::tuple<unsigned, bool>> {};

TEST_P(BooksPropertyFixedSeeds, TheOpeningBalancesEqualTheCardsAfterAnySequence)
{
    const auto [seed, twoStations] = GetParam();
    playAndCheck(seed, 150, twoStations, true);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BooksPropertyFixedSeeds,
                         testing::Combine(testing::Values(1u, 2u, 3u, 4u, 5u, 6u), testing::Bool()));

// Every writer of the books is drawn: each WriteBooks call in the source is reached by one
// sequence, so a writer added without its operation here fails, named.
TEST_F(BooksProperty, EveryWriterOfTheBooksIsReached)
{
    const std::map<QString, QString> writers = writersInTheSource();
    ASSERT_GE(writers.size(), 20u) << "no WriteBooks calls found under " << SourceTree().toStdString() << "/src";
    tourFirst_ = true;
    AnswerEverything answers(true);
    answers_ = &answers;
    for (const unsigned seed : {7u, 8u})   // two sequences: one alone leaves a writer or two out
        play(seed, 300, true, false);
    // What the runs left must be books too.
    closeEverything();
    expectInvariants();
    // Writers the draw does not reach yet, by file and a text of their call's line; one that is
    // reached fails too, so that the list only ever shrinks.
    const QStringList notYetReached = {"src/codes/frmUnitInfo.cpp SaveUnitRecord"};
    const auto excused = [&](const QString& place, const QString& text) {
        for (const QString& gap : notYetReached)
            if (place.startsWith(gap.section(' ', 0, 0) + ':') && text.contains(gap.section(' ', 1)))
                return true;
        return false;
    };
    QStringList missed, unknown, reachedNow;
    for (const auto& [place, text] : writers) {
        if (reachedWriters().count(place) && excused(place, text))
            reachedNow << place;
        else if (!reachedWriters().count(place) && !excused(place, text))
            missed << place + "  " + text;
    }
    EXPECT_TRUE(reachedNow.isEmpty()) << "writers reached now, to take off the list of those not yet reached:\n"
                                      << reachedNow.join('\n').toStdString();
    for (const QString& place : reachedWriters())
        if (!writers.count(place))
            unknown << place;
    EXPECT_TRUE(missed.isEmpty()) << "writers of the books no operation reached:\n" << missed.join('\n').toStdString();
    EXPECT_TRUE(unknown.isEmpty()) << "writers reached that the source scan did not find:\n"
                                   << unknown.join('\n').toStdString();
}

// The soak run (scripts/books-soak): BOOKS_SEED and BOOKS_STEPS from the environment, every
// operation in.
TEST_F(BooksProperty, SeedFromTheEnvironment)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("BOOKS_SEED"))
        GTEST_SKIP() << "BOOKS_SEED not set";
    const unsigned seed = env.value("BOOKS_SEED").toUInt();
    const int steps = env.value("BOOKS_STEPS", "300").toInt();
    checkEachStep_ = env.value("BOOKS_EACH_STEP") == "1";
    playAndCheck(seed, steps, env.value("BOOKS_STATIONS", "2") == "2", false);
}

}  // namespace zcgl::test
