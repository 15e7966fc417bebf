/*
 * Makes a demonstration data folder with two account sets and takes one of them through two months
 * of work. MakeDemoFolder creates the databases, the user and the templates, then demoBooks signs
 * in and drives the program's own card, bill, depreciation and month-end routines through Books.
 * Those routines work on globals such as CurCopyId, DataConn and CurMonth, so one account set is
 * worked on at a time and the order of steps matters. SetupDialogs answers their message boxes and
 * keeps the texts, from which a refused step gets its reason. On failure the connections are
 * closed and the listed files deleted.
 */
#include "DemoFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "app/Login.h"
#include "bills/AddBillData.h"
#include "card/CardCheck.h"
#include "card/CardFigures.h"
#include "card/CardStore.h"
#include "cardgen/BillCards.h"
#include "codes/UnitInfoData.h"
#include "common/AssetSettings.h"
#include "common/BillNumbers.h"
#include "common/BooksWrite.h"
#include "common/CardNumbers.h"
#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "common/Periods.h"
#include "common/frm_xx.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"

namespace zcgl::setup {

namespace {

// Stored as the user's name by MakeDemoFolder and set as the signed-in name by Books, so cards
// carry the same operator name as the user's row.
const QString DemoUserName = QStringLiteral("演示用户");

// The program's questions are answered yes; what it says is kept, to tell why a step failed.
class SetupDialogs : public UnattendedDialogs {
public:
    // Installs itself as the dialog handler and remembers the one before, which the destructor
    // puts back. It has to outlive each Books that refers to it, so demoBooks declares it first.
    SetupDialogs() : previous_(SetDialogHandler(this)) {}
    ~SetupDialogs() override { SetDialogHandler(previous_); }

    // A retry box is answered with cancel or abort, because nobody is there to remove the cause
    // and a retry could repeat without end. The text is stored before the answer is chosen, so
    // last() gives the latest message whatever kind of box it was.
    int messageBox(const MsgRecord& box) override
    {
        said_ << box.text;
        switch (box.buttons) {
        case vbYesNo:
        case vbYesNoCancel:
            return vbYes;
        case vbRetryCancel:
            return vbCancel;
        case vbAbortRetryIgnore:
            return vbAbort;
        default:
            return vbOK;
        }
    }

    qsizetype count() const { return said_.size(); }
    QString last() const { return said_.isEmpty() ? QString() : said_.last(); }

private:
    DialogHandler* previous_;
    QStringList said_;
};

struct Department {
    const char* id;
    const char* name;
    const char* manager;
};
// Positions matter here: addDepartments takes rows from the start of the table, and the increase
// bill takes its three persons from entries 0, 1 and 4.
const Department Departments[] = {
    {"01", "办公室", "王明"},         {"02", "财务部", "李红"},       {"03", "组织宣传部", "张强"},
    {"04", "职工服务中心", "赵丽"},   {"05", "后勤保障部", "刘刚"},
};
// The member unit gets the first two departments, 01 and 02.
constexpr int MemberDepartments = 2;

struct AssetClass {
    const char* code;
    const char* name;
    const char* unit;
    int method;   // -1: a class with sub-classes
    double salvageRatio;
};
// Group classes, with method -1, stand before their sub-classes, whose codes begin with the
// group's code, as 10001 does under 100. The cards below use classes without sub-classes. Class
// 500 has none and takes no depreciation, so it can hold cards itself.
const AssetClass Classes[] = {
    {"100", "房屋及构筑物", "", -1, 0},         {"10001", "办公用房", "平方米", StraightLine, 5},
    {"10002", "职工活动用房", "平方米", StraightLine, 5},
    {"200", "通用设备", "", -1, 0},             {"20001", "计算机设备", "台", StraightLine, 3},
    {"20002", "办公设备", "台", StraightLine, 3}, {"20003", "交通运输设备", "辆", StraightLine, 5},
    {"300", "专用设备", "", -1, 0},             {"30001", "文体设备", "套", StraightLine, 3},
    {"400", "家具用具", "", -1, 0},             {"40001", "办公家具", "件", StraightLine, 0},
    {"500", "图书档案", "册", NoDepr, 0},
};

// One row describes either a card or a bill line. price is for one item, so a row with quantity 6
// and price 1450 stands for 8700. dept must be an id from Departments and cls a code from Classes.
struct CardSpec {
    const char* cls;
    const char* name;
    const char* spec;
    const char* unit;
    const char* dept;
    const char* used;
    const char* source;
    int quantity;
    double price;
    int monthsBefore;   // how long before the books' first month it came in
    int lifeYears;
};
// The repeated computer rows are meant: each row becomes one card with its own number, so six rows
// give six single machines, while a row with a quantity of 6 gives one card for the whole lot.
const CardSpec InitialCards[] = {
    {"10001", "办公楼", "砖混四层", "栋", "01", "使用中", "自制自建", 1, 2860000, 96, 50},
    {"10002", "职工活动中心", "框架两层", "栋", "04", "使用中", "自制自建", 1, 1250000, 60, 50},
    {"20003", "小型客车", "别克GL8", "辆", "05", "使用中", "购入", 1, 268000, 30, 8},
    {"20003", "工具车", "五菱荣光", "辆", "05", "使用中", "购入", 1, 65800, 18, 8},
    {"20001", "台式计算机", "联想启天M430", "台", "01", "使用中", "购入", 1, 5680, 20, 6},
    {"20001", "台式计算机", "联想启天M430", "台", "01", "使用中", "购入", 1, 5680, 20, 6},
    {"20001", "台式计算机", "联想启天M430", "台", "02", "使用中", "购入", 1, 5680, 20, 6},
    {"20001", "台式计算机", "联想启天M430", "台", "02", "使用中", "购入", 1, 5680, 20, 6},
    {"20001", "台式计算机", "联想启天M430", "台", "03", "使用中", "购入", 1, 5680, 20, 6},
    {"20001", "台式计算机", "联想启天M430", "台", "04", "使用中", "购入", 1, 5680, 20, 6},
    {"20001", "笔记本电脑", "ThinkPad E14", "台", "02", "使用中", "购入", 1, 6299, 10, 6},
    {"20001", "笔记本电脑", "ThinkPad E14", "台", "03", "未使用", "购入", 1, 6299, 10, 6},
    {"20001", "服务器", "浪潮NF5280M6", "台", "02", "使用中", "购入", 1, 38500, 14, 6},
    {"20002", "复印机", "理光MP2014AD", "台", "01", "使用中", "购入", 1, 12800, 26, 6},
    {"20002", "复印机", "理光MP2014AD", "台", "04", "使用中", "接受捐赠", 1, 12800, 26, 6},
    {"20002", "激光打印机", "惠普M1136", "台", "02", "使用中", "购入", 1, 1899, 8, 6},
    {"20002", "激光打印机", "惠普M1136", "台", "03", "使用中", "购入", 1, 1899, 8, 6},
    {"20002", "投影仪", "爱普生CB-X06", "台", "03", "使用中", "购入", 1, 4299, 12, 6},
    {"30001", "音响设备", "雅马哈STAGEPAS 600BT", "套", "04", "使用中", "购入", 1, 15600, 22, 8},
    {"30001", "健身器材", "舒华SH-T5100", "套", "04", "出租", "购入", 1, 9800, 16, 8},
    {"40001", "会议桌", "3.6米", "张", "01", "使用中", "购入", 1, 8600, 40, 15},
    {"40001", "办公桌椅", "1.4米组合", "套", "02", "使用中", "购入", 6, 1450, 40, 15},
    {"40001", "文件柜", "钢制四门", "个", "02", "使用中", "调入", 4, 980, 40, 15},
    {"500", "图书资料", "工会业务丛书", "册", "03", "使用中", "接受捐赠", 1, 12600, 36, 5},
};
// The increase bill of the first month; its cards are made by card generation.
const CardSpec BillLines[] = {
    {"20001", "台式计算机", "联想启天M455", "台", "03", "使用中", "购入", 3, 5980, 0, 5},
    {"20002", "多功能一体机", "佳能iR2625", "台", "01", "使用中", "购入", 1, 16800, 0, 5},
    {"40001", "档案密集柜", "六列", "组", "02", "使用中", "接受捐赠", 2, 7500, 0, 5},
};
// The card added in the second month.
const CardSpec AddedCard = {"20002", "碎纸机", "科密C-838", "台", "01", "使用中", "购入", 1, 1280, 0, 5};

// The tables hold plain char literals, which are read as UTF-8 here; each Chinese text from them
// has to pass through this function.
QString text(const char* s) { return QString::fromUtf8(s); }

// An id that is not in the table gives the first department, not an error, so a mistyped id in a
// card row would go unnoticed.
const Department& department(const char* id)
{
    for (const Department& d : Departments)
        if (qstrcmp(d.id, id) == 0)
            return d;
    return Departments[0];
}

// As the department lists show it: the code, a blank, the name.
QString departmentItem(const char* id) { return text(id) + u' ' + text(department(id).name); }

// Pads the month to two digits, so year 2024 and month "3" give "2024-03".
QString periodText(const QString& year, const QString& month)
{
    return QStringLiteral("%1-%2").arg(year, month.rightJustified(2, u'0'));
}

// Work in one account set of the folder, signed in as the demo user the way the program does.
class Books {
public:
    // Points the program's globals at one account set and opens it. A later Books replaces these
    // globals, after which the earlier object must not be used. If a step here throws, no
    // destructor of Books runs; the connections are closed by MakeDemoFolder.
    Books(const QString& folder, const QString& copyId, const QDate& today, SetupDialogs& dialogs)
        : dialogs_(dialogs)
    {
        // OpenCopyData takes no arguments, so folder, user and account set must be in the globals
        // before the call.
        DataFolder = folder;
        CurUserId = DemoUserId;
        CurUserName = DemoUserName;
        CurCopyId = copyId;
        BizDate = today;
        if (!OpenCopyData())
            refused(QStringLiteral("打开帐套"));
        InitFixCopy();
        AssetOptions options;
        options.deprOn = true;
        if (SaveAssetOptions(options) != OptionsSave::Saved)
            refused(QStringLiteral("选项"));
        LoadCardNoSettings();
    }

    // Ends the step with the account set, the step's name and the last message shown. The reason
    // is empty when no message has been shown yet.
    [[noreturn]] void refused(const QString& step) const
    {
        throw DbError(0, QStringLiteral("帐套 %1，%2：%3").arg(CurCopyId, step, dialogs_.last()));
    }

    // count must not exceed the size of Departments, as the loop does not check it.
    void addDepartments(int count)
    {
        auto insert = DataConn->Prepare(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name, manager) VALUES (?, ?, ?)"));
        for (int i = 0; i < count; ++i)
            insert.execute({text(Departments[i].id), text(Departments[i].name), text(Departments[i].manager)});
    }

    void addClasses()
    {
        auto insert = DataConn->Prepare(QStringLiteral(
            "INSERT INTO fix_code (code, name, unit, dec_method, salvage_ratio, sub_id_flag) VALUES (?, ?, ?, ?, ?, ?)"));
        // A group class has method -1, which is no position in DeprMethods, so it is stored with
        // the first method's name; sub_id_flag -1 is what marks it as having sub-classes.
        for (const AssetClass& c : Classes)
            insert.execute({text(c.code), text(c.name), text(c.unit), DeprMethods.value(std::max(c.method, 0)),
                            c.salvageRatio, c.method < 0 ? -1 : 0});
    }

    // Enters the other unit of the pair, not the books' own. The federation row is inserted
    // directly, with IfTraUnit -1 and IfSelf 0, so OwnUnitCodes does not list it for this data
    // file. An ordinary member goes through SaveUnitRecord.
    void addUnit(const QString& code, const QString& name, bool federation)
    {
        if (federation)
            DataConn->Execute(QStringLiteral("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfSelf, IfTraUnit) "
                                             "VALUES (?, ?, 0, 0, -1)"),
                              {code, name});
        else
            SaveUnitRecord({QString(), code, name, QString(), false, 0});
    }

    // A card as the editor fills it and saves it: mode "I" an initial card dated before the
    // books start, mode "A" a card added in the open period.
    void saveCard(const CardSpec& c, const QString& mode, const QDate& date, int monthsDepreciated)
    {
        CardForm f;
        f.classCode = text(c.cls);
        bool hasSub = false;
        QString method;
        double ratio = 0;
        // Method and ratio come from the stored class, so addClasses must have run before. The
        // method is stored by name and turned back into its position in DeprMethods.
        f.className = GetClassInfo(f.classCode, hasSub, method, ratio);
        f.method = int(DeprMethods.indexOf(method));
        f.czl = QString::number(ratio);
        f.card = NextCardNo(f.classCode, text(c.dept));
        f.cardCode = NextCardCode();
        f.name = text(c.name);
        f.eType = text(c.spec);
        f.unit = text(c.unit);
        f.addType = text(c.source);
        f.dept = departmentItem(c.dept);
        f.used = text(c.used);
        f.place = text(department(c.dept).name);
        f.jkDate = f.rzDate = f.qyDate = DateText(date);
        f.operatorName = CurUserName;
        f.num = QString::number(c.quantity);
        f.dj = Fixed2(c.price);
        // Original and current value start equal, since the card has had no change of value. For
        // six desks at 1450 the amount is 8700.
        f.je = f.value0 = AmountOf(f.num, f.dj);
        f.monthValue = CurrentValueOf(f.value0, 0);
        f.year = QString::number(c.lifeYears);
        f.month = QStringLiteral("0");
        // Months already depreciated are capped at the whole life: 39 months of a 15-year life
        // stay 39, while 200 would become 180. A class without depreciation leaves the field
        // empty, which also skips the sum below.
        f.lnum = f.method == NoDepr ? QString() : QString::number(std::min(monthsDepreciated, c.lifeYears * 12));
        f.cz = SalvageOf(f.czl, f.monthValue);
        CalcDecFields(f, CurYear, CurMonth);
        // numUnit is not set in this method, so CalcDecFields has to run first. The earlier
        // depreciation is the monthly figure times the months: 48.33 over 39 months gives 1884.87.
        // For a card added with 0 months, dec0 stays as CalcDecFields left it.
        if (!f.lnum.isEmpty() && f.lnum != QLatin1String("0"))
            f.dec0 = Fixed2(f.numUnit.toDouble() * f.lnum.toDouble());
        // Comes last because the net value needs the final dec0.
        f.zjValue = NetValueOf(f.monthValue, f.dec0, f.ljDec);

        const QString step = QStringLiteral("卡片“%1”").arg(f.name);
        // The card is checked before it is saved, as a true result here means that a fault was
        // found.
        if (CheckCardInput(f, CheckContext{QStringLiteral("a"), mode, f.classCode, {}}))
            refused(step);
        SaveContext save;
        save.kind = QStringLiteral("A");
        save.mode = mode;
        // demoBooks tells the cards apart by these states when it counts them: '0' for initial and
        // '1' for added.
        save.stateText = mode == QLatin1String("I") ? QStringLiteral("0") : QStringLiteral("1");
        save.classCode = f.classCode;
        if (SaveCardData(f, save) != SaveResult::Saved)
            refused(step);
    }

    void saveInitialCards()
    {
        const QDate booksStart = QDate::fromString(FixStartDate, Qt::ISODate);
        // Dates each card on the tenth of its month and counts depreciation from the month after.
        // With books starting 2024-03-01 and 20 months before, the date is 2022-07-10, and August
        // 2022 to February 2024 makes 19 months.
        for (const CardSpec& c : InitialCards)
            saveCard(c, QStringLiteral("I"), booksStart.addMonths(-c.monthsBefore).addDays(9), c.monthsBefore - 1);
    }

    // The increase bill as its window checks and stores it; then card generation makes its
    // cards with each line's department chosen. Answers the bill's number.
    QString increaseBillWithCards(const QDate& today)
    {
        AddBill bill;
        bill.code = NextBillCode(QStringLiteral("1"));
        bill.date = DateText(NewBillDate(today));
        bill.attis = QStringLiteral("3");
        bill.unitPer = text(Departments[0].manager);
        bill.assetPer = text(Departments[1].manager);
        bill.wareHouPer = text(Departments[4].manager);
        int row = 0;
        for (const CardSpec& c : BillLines) {
            AddBillLine l;
            // Line numbers start at 1, so line n of the bill is BillLines[n - 1].
            l.gridRow = ++row;
            l.assetType = text(c.cls);
            l.assetName = text(c.name);
            l.asseSpec = text(c.spec);
            l.asseUnit = text(c.unit);
            l.numb = QString::number(c.quantity);
            l.price = Fixed2(c.price);
            l.money = AmountOf(l.numb, l.price);
            l.source = text(c.source);
            bill.lines << l;
        }
        const QString step = QStringLiteral("增加单");
        // IsFixClosedAt is given a copy, so the bill is written with the date set above.
        QString date = bill.date;
        if (!CheckCode(QStringLiteral("1"), bill.code) || IsFixClosedAt(date))
            refused(step);
        // The line check returns its message instead of showing it, so the error is built from
        // that message; refused would quote the last dialog.
        if (const BillCheck fault = CheckAddBillLines(bill.lines))
            throw DbError(0, QStringLiteral("帐套 %1，%2：%3").arg(CurCopyId, step, fault->message));
        if (!Written(WriteBooks([&] { WriteAddBill(bill); })))
            refused(step);

        // The bill has to be written before it can be listed, since the cards are made from the
        // stored lines and not from the bill in memory.
        BillListing listing = ListBillLines(BillKind::Add, FindSelfBuiltType(), today);
        for (QStringList& r : listing.rows)
            if (!r[BillCol::LineNo].isEmpty())
                r[BillCol::Dept] = departmentItem(BillLines[r[BillCol::LineNo].toInt() - 1].dept);
        // The check runs first, and the cards are not made when it finds a fault.
        if (CheckBillCardInput(listing.rows) || !CreateCardsFromBills(BillKind::Add, listing.rows))
            refused(QStringLiteral("卡片生成"));
        return bill.code;
    }

    // Depreciation is run before the month is closed. After the close CurYear and CurMonth stand
    // at the next period, so a caller who wants to name the closed month has to read them before.
    void depreciateAndClose()
    {
        if (RunDepreciation() != DeprRunOutcome::Done)
            refused(QStringLiteral("计提折旧"));
        if (CloseMonth(QStringLiteral("qm01")) != MonthEndOutcome::Done)
            refused(QStringLiteral("结帐"));
    }

    // Asks DataConn, which means whichever account set is open at that moment, not the one this
    // object was made for.
    int count(const QString& sql) const { return DataConn->Scalar(sql).toInt(); }

    QString listsText() const
    {
        return QStringLiteral("%1 change ways, %2 usage states, %3 departments, %4 asset classes")
            .arg(count(QStringLiteral("SELECT count(*) FROM fix_chan_type")))
            .arg(count(QStringLiteral("SELECT count(*) FROM fix_used")))
            .arg(count(QStringLiteral("SELECT count(*) FROM dept_info")))
            .arg(count(QStringLiteral("SELECT count(*) FROM fix_code")));
    }

private:
    // A step that says nothing when it goes well.
    void quietly(const QString& step, const std::function<void()>& work) const
    {
        const qsizetype before = dialogs_.count();
        work();
        if (dialogs_.count() != before)
            refused(step);
    }

    SetupDialogs& dialogs_;
};

// Lets go of the shared recordsets before the connections. MakeDemoFolder calls this before it
// deletes files, since an open database file cannot be removed on Windows.
void closeConnections()
{
    SharedRs.reset();
    SharedRs2.reset();
    DataConn.reset();
    SysConn.reset();
}

QStringList demoBooks(const QString& folder, const QDate& today)
{
    const CopySpec demo = DemoCopy(today), member = MemberCopy(today);
    SetupDialogs dialogs;
    OpenSysConnection(SystemDbPath(folder));
    QStringList made;

    // Taken while the member's data file is open. Once the demo set is opened below, the same
    // counts would describe that one.
    QString memberLists;
    {
        Books memberBooks(folder, member.id, today, dialogs);
        memberBooks.addDepartments(MemberDepartments);
        memberBooks.addClasses();
        memberBooks.addUnit(demo.unitCode, demo.unitName, true);
        memberLists = memberBooks.listsText();
    }

    // Opened last, so the globals and DataConn refer to this account set for the rest of the
    // function. The lists must be in place before the first card, which looks up its class.
    Books books(folder, demo.id, today, dialogs);
    books.addDepartments(int(std::size(Departments)));
    books.addClasses();
    books.addUnit(member.unitCode, member.unitName, false);
    books.saveInitialCards();
    // Read before the month is closed. With today in May 2024 the books start in March: first is
    // 2024-03, second is 2024-04, and the open period at the end is 2024-05.
    const QString first = periodText(CurYear, CurMonth);
    const QString bill = books.increaseBillWithCards(today);
    books.depreciateAndClose();
    const QString second = periodText(CurYear, CurMonth);
    // Falls between the two closings, so the card belongs to the second month. It is new and has 0
    // months of earlier depreciation.
    books.saveCard(AddedCard, QStringLiteral("A"), QDate::fromString(DefaultCardDate(today), Qt::ISODate), 0);
    books.depreciateAndClose();

    made << QStringLiteral("  account set %1 %2 (unit %3, summarising its members): %4;")
                .arg(demo.id, demo.name, demo.unitCode, books.listsText())
         << QStringLiteral("    %1 cards: %2 initial, %3 made from increase bill %4, %5 added in %6;")
                .arg(books.count(QStringLiteral("SELECT count(*) FROM fix_card")))
                .arg(books.count(QStringLiteral("SELECT count(*) FROM fix_card WHERE fix_state = '0'")))
                .arg(books.count(QStringLiteral("SELECT count(*) FROM BAddBCard")))
                .arg(bill)
                .arg(books.count(QStringLiteral("SELECT count(*) FROM fix_card WHERE fix_state = '1' "
                                                "AND card NOT IN (SELECT card FROM BAddBCard)")))
                .arg(second)
         << QStringLiteral("    %1 and %2 depreciated and closed; the open period is %3")
                .arg(first, second, periodText(CurYear, CurMonth))
         << QStringLiteral("  account set %1 %2 (unit %3, a member of %4 that sends to it): %5")
                .arg(member.id, member.name, member.unitCode, demo.unitCode, memberLists);
    return made;
}

}  // namespace

// Number, names, unit code and the summarising flag are the CopySpec defaults. Going back two
// months keeps to the month's last day where needed: 2024-04-30 gives 2024-02-29, so the books
// start in February and do not slip into March.
CopySpec DemoCopy(const QDate& today)
{
    // The books start two months back: those two months are the worked example's.
    const QDate start = today.addMonths(-2);
    CopySpec c;
    c.year = start.year();
    c.month = start.month();
    c.standardLists = true;
    return c;
}

// A member that does not summarise, whose unit code is the demo unit's 110000 followed by 001. Its
// books start in the current month, as no work is done in them. Like DemoCopy, the result depends
// only on today, so MakeDemoFolder and demoBooks get matching values from separate calls.
CopySpec MemberCopy(const QDate& today)
{
    CopySpec c;
    c.id = QStringLiteral("002");
    c.name = c.unitName = QStringLiteral("演示基层单位");
    c.unitCode = QStringLiteral("110000001");
    c.year = today.year();
    c.month = today.month();
    c.summarising = false;
    c.standardLists = true;
    return c;
}

QStringList MakeDemoFolder(const QString& folder, const QDate& today)
{
    const CopySpec demo = DemoCopy(today), member = MemberCopy(today);
    const QDir dir(folder);
    const QStringList files = {SystemDbName, demo.dataFile(), member.dataFile(), QStringLiteral("mod/zcqk.cll"),
                               QStringLiteral("mod/zcqkbak.cll")};
    // This check stands before the try: once it has passed, none of the listed files was there, so
    // the handler below deletes only files made during this run.
    for (const QString& f : files)
        if (QFileInfo::exists(dir.filePath(f)))
            throw Refusal(QStringLiteral("文件 '%1' 已存在。").arg(dir.filePath(f)));
    try {
        CreateSystemDatabase(dir.filePath(SystemDbName));
        AddCopy(folder, demo);
        AddCopy(folder, member);
        // The account sets have to be registered first, because AddUser refuses sets the folder
        // does not hold. AddCopy was therefore called without users, and the rights on both sets
        // are given here.
        AddUser(folder, UserSpec{DemoUserId, DemoUserName, QString()}, {demo.id, member.id});
        InstallWorkbookTemplates(folder);
        QStringList made = {QStringLiteral("  system database %1; user \"%2\" (%3) without a password, every right "
                                           "on %4 and %5")
                                .arg(SystemDbName, DemoUserId, DemoUserName, demo.id, member.id)};
        made << demoBooks(folder, today)
             << QStringLiteral("  the statistics templates in %1").arg(QDir::toNativeSeparators(dir.filePath("mod")));
        // The globals would otherwise keep the new databases open after the function returns.
        closeConnections();
        return made;
    } catch (...) {
        closeConnections();
        // The failure may have come at any step, so some files may not exist yet; remove then just
        // returns false. rmdir takes away an empty folder only, so "mod" stays if it holds other
        // files.
        for (const QString& f : files)
            QFile::remove(dir.filePath(f));
        dir.rmdir(QStringLiteral("mod"));
        throw;
    }
}

}  // namespace zcgl::setup
