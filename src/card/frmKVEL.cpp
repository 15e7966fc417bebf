/*
 * Builds the card window with its menus, toolbar, three tabs and two grids, and wires keys, edits
 * and focus changes to the methods that act on them. The constructor runs the builders first and
 * wireFields last, because the wiring uses the widgets they create. User changes are recorded per
 * field in edits_ and per grid in a modified flag. Steps that tidy or recompute a field wait in
 * leaveSteps_, and eventFilter runs them when the field loses focus. Object names tie this
 * together: they are the keys of edits_, heldColumns_ and actions_.
 */
#include "card/frmKVEL.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "card/CardFigures.h"
#include "card/CardPrint.h"
#include "card/CardKeyRules.h"
#include "common/InputFilters.h"
#include "common/PickerResult.h"
#include "platform/AmountEntry.h"
#include "platform/DateW.h"
#include "platform/EditModel.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbConvert.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

QString CardEditMode;

namespace {

const QString GridNumberFormat = QStringLiteral("#,###.##");

// Sits 45 twips lower than a box of the same row, so that the caption lines up with the text in
// it. Without a name the caption supplies one, with runs of spaces reduced to one: "原    值" gives
// "lbl_原 值". Changing such a caption also changes the object name.
QLabel* label(QWidget* page, const QString& text, int left, int top, int width, const QString& name = {})
{
    auto* l = new QLabel(text, page);
    PlaceControl(l, page, name.isEmpty() ? QStringLiteral("lbl_") + text.simplified() : name, left, top + 45, width, 255);
    return l;
}

QLineEdit* box(QWidget* page, const QString& name, int left, int top, int width)
{
    auto* b = new QLineEdit(page);
    PlaceControl(b, page, name, left, top, width, 300);
    return b;
}

// Enter moves on from a date as it does from the other fields, which is why the key handling is
// installed here for each date box.
DateW* dateBox(QWidget* page, const QString& name, int left, int top)
{
    auto* d = new DateW(page);
    PlaceControl(d, page, name, left, top, 1500, 300);
    InstallEnterToTab(d);
    return d;
}

QComboBox* list(QWidget* page, const QString& name, int left, int top, int width)
{
    auto* c = new QComboBox(page);
    PlaceControl(c, page, name, left, top, width, 300);
    InstallListKeys(c);
    return c;
}

}  // namespace

frmKVEL::frmKVEL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKVEL"));
    setWindowTitle(QStringLiteral("固定资产增加"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->addWidget(menuBar_);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(Toolbar1);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    layout->addWidget(SSTab1);
    const QStringList tabs = {QStringLiteral("卡片信息"), QStringLiteral("折旧信息"), QStringLiteral("修理记录")};
    for (int i = 0; i < 3; ++i) {
        // Created without a parent because addTab hands the page to the tab widget, which then
        // owns it. The pages must exist before the tab builders fill them.
        Pic[i] = new QWidget;
        NameControl(Pic[i], QStringLiteral("Pic"), i);
        SSTab1->addTab(Pic[i], tabs[i]);
    }
    buildMenus();
    buildToolbar();
    buildCardTab(Pic[0]);
    buildDeprTab(Pic[1]);
    buildRepairTab(Pic[2]);
    // Needs the complete set of fields: it uses their pointers directly and also searches the
    // window for line edits and combo boxes. A field created after this call would not be watched.
    wireFields();
    // Below the tabs, where a save leaves its note.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    // The height of the status bar is added on top, so that the tabs keep their designed area
    // whatever the font.
    setFixedSize(Px(10200), Px(8400) + StatusBar1->sizeHint().height());
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
}

frmKVEL::~frmKVEL() = default;

void frmKVEL::buildMenus()
{
    // Registers the action under its name and returns it, so that the caller can connect it in the
    // same statement. The names are keys of actions_; a repeated name would replace the earlier
    // entry.
    auto entry = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        actions_.insert(QString::fromLatin1(name), a);
        return a;
    };
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar_->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    m_file = menu("m_file", QStringLiteral("文件(&F)"));
    connect(entry(m_file, "m_printer", QStringLiteral("页面设置(&S)")), &QAction::triggered, this,
            &frmKVEL::m_printer_Click);
    connect(entry(m_file, "m_print", QStringLiteral("打印(&P)")), &QAction::triggered, this, &frmKVEL::m_print_Click);
    connect(entry(m_file, "m_prnview", QStringLiteral("打印预览(&V)")), &QAction::triggered, this,
            &frmKVEL::m_prnview_Click);
    m_file->addSeparator();
    connect(entry(m_file, "m_quit", QStringLiteral("退出(&X)")), &QAction::triggered, this, &frmKVEL::m_quit_Click);

    m_edit = menu("m_edit", QStringLiteral("编辑(&E)"));
    QAction* save = entry(m_edit, "m_save", QStringLiteral("保存(&S)"));
    // Set on the menu action alone. With the same shortcut on the toolbar action too, Qt would
    // find it ambiguous and trigger neither.
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save, &QAction::triggered, this, &frmKVEL::m_save_Click);
    connect(entry(m_edit, "m_Add", QStringLiteral("增加(&A)")), &QAction::triggered, this, &frmKVEL::m_Add_Click);
    connect(entry(m_edit, "m_copy", QStringLiteral("复制(&C)")), &QAction::triggered, this, &frmKVEL::m_copy_Click);
    m_edit->addSeparator();
    connect(entry(m_edit, "m_delete", QStringLiteral("删除(&D)")), &QAction::triggered, this, &frmKVEL::m_delete_Click);
    connect(entry(m_edit, "m_hf", QStringLiteral("恢复(&R)")), &QAction::triggered, this, &frmKVEL::m_hf_Click);

    m_att = menu("m_att", QStringLiteral("附属(&A)"));
    connect(entry(m_att, "m_FJXX", QStringLiteral("附加信息")), &QAction::triggered, this, &frmKVEL::m_FJXX_Click);

    m_que = menu("m_que", QStringLiteral("查看(&Q)"));
    connect(entry(m_que, "m_query", QStringLiteral("查询(&F)")), &QAction::triggered, this, &frmKVEL::m_Query_Click);
    const char* moves[] = {"m_first", "m_previous", "m_next", "m_last"};
    const QStringList moveCaptions = {QStringLiteral("第一张"), QStringLiteral("上一张"), QStringLiteral("下一张"),
                                      QStringLiteral("最后一张")};
    // FindCard takes 1 for the first card, 2 for the previous, 3 for the next and 4 for the last,
    // so the order of the moves array matters.
    for (int i = 0; i < 4; ++i)
        connect(entry(m_que, moves[i], moveCaptions[i]), &QAction::triggered, this, [this, i] { FindCard(i + 1); });

    // The three entries share one handler, which tells them apart by the text passed to it, not by
    // the object name. Changing a caption is harmless, changing the argument is not.
    m_In = menu("m_In", QStringLiteral("导入(&I)"));
    connect(entry(m_In, "m_In_Add", QStringLiteral("增加单(&Z)")), &QAction::triggered, this,
            [this] { m_In_Click(QStringLiteral("增加单")); });
    connect(entry(m_In, "m_In_Cons", QStringLiteral("基建单(&J)")), &QAction::triggered, this,
            [this] { m_In_Click(QStringLiteral("基建单")); });
    connect(entry(m_In, "m_In_Self", QStringLiteral("自制单(&Z)")), &QAction::triggered, this,
            [this] { m_In_Click(QStringLiteral("自制单")); });

    m_help = menu("m_help", QStringLiteral("帮助(&H)"));
    // Goes through the toolbar's key, so that the menu entry and the Help button share one path.
    connect(entry(m_help, "m_content", QStringLiteral("目录(&C)")), &QAction::triggered, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("Help")); });
    connect(entry(m_help, "m_search", QStringLiteral("搜索(&S)")), &QAction::triggered, this,
            [] { HelpShowContents(); });
    m_help->addSeparator();
    connect(entry(m_help, "m_about", QStringLiteral("关于(&A)")), &QAction::triggered, this, [] {
        FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w"));
    });
}

void frmKVEL::buildToolbar()
{
    struct Button {
        const char* caption;
        const char* key;
        const char* tip;
    };
    // An entry without a caption becomes a separator, but it still gets a key, an object name and
    // a place in actions_. The keys are what Toolbar1_ButtonClick receives, so they must match the
    // ones it tests for, including their case.
    const Button buttons[] = {
        {"打印", "Print", "打印卡片信息"}, {"预览", "PreView", "预览卡片信息"}, {nullptr, "sep3", nullptr},
        {"保存", "save", "保存卡片"},       {"增加", "add", "增加"},            {nullptr, "sep6", nullptr},
        {"删除", "delete", "删除"},         {"复制", "copy", "复制"},           {"图象", "图象", "图象"},
        {nullptr, "sep10", nullptr},        {"查询", "Query", "查询卡片信息"},  {"最前", "First", "第一张"},
        {"前进", "Prior", "上一张"},        {"后退", "Next", "下一张"},         {"最后", "Last", "最后一张"},
        {nullptr, "sep16", nullptr},        {"帮助", "Help", "帮助主题"},       {"退出", "Exit", "退出"},
    };
    for (const Button& b : buttons) {
        // One of the keys is not ASCII, so they are all read as UTF-8.
        const QString key = QString::fromUtf8(b.key);
        QAction* a = b.caption ? Toolbar1->addAction(QString::fromUtf8(b.caption)) : Toolbar1->addSeparator();
        a->setObjectName(QStringLiteral("Toolbar1.") + key);
        if (b.caption) {
            a->setToolTip(QString::fromUtf8(b.tip));
            connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        }
        // The prefix keeps toolbar keys apart from the menu names in the same map.
        actions_.insert(QStringLiteral("Toolbar1.") + key, a);
    }
}

void frmKVEL::buildCardTab(QWidget* p)
{
    constexpr int L1 = 150, B1 = 1150, L2 = 5050, B2 = 6100, W = 3300, H = 420;
    // Gives the top of row i in twips: row 3 lies at 200 + 3 * 420 = 1460. The last row, 9, starts
    // at 3980 and its boxes end at 4280, above the grid at 5000. Another row would start at 4400
    // and still fit, but would come close to the mark at 4450.
    auto row = [](int i) { return 200 + i * H; };
    label(p, QStringLiteral("资产类别"), L1, row(0), 1000);
    txtCode2 = box(p, QStringLiteral("txtCode2"), B1, row(0), 1600);
    cmdcode2 = new QPushButton(QStringLiteral("..."), p);
    PlaceControl(cmdcode2, p, QStringLiteral("cmdcode2"), B1 + 1620, row(0), 330, 300);
    lblName2 = label(p, QString(), B1 + 2000, row(0), 1850, QStringLiteral("lblName2"));
    label(p, QStringLiteral("资产编号"), L2, row(0), 1000);
    txtCode1 = box(p, QStringLiteral("txtCode1"), B2, row(0), 2800);
    cmdcode1 = new QPushButton(QStringLiteral("..."), p);
    PlaceControl(cmdcode1, p, QStringLiteral("cmdcode1"), B2 + 2820, row(0), 330, 300);
    cmdcode1->hide();
    label(p, QStringLiteral("资产名称"), L1, row(1), 1000);
    txtName1 = box(p, QStringLiteral("txtName1"), B1, row(1), W);
    label(p, QStringLiteral("规格型号"), L2, row(1), 1000);
    txtType = box(p, QStringLiteral("txtType"), B2, row(1), W);
    label(p, QStringLiteral("使用情况"), L1, row(2), 1000);
    cboUsed = list(p, QStringLiteral("cboUsed"), B1, row(2), W);
    lblAddType = label(p, QStringLiteral("资产来源"), L2, row(2), 1000, QStringLiteral("lblAddType"));
    cboAddType = list(p, QStringLiteral("cboAddType"), B2, row(2), W);
    label(p, QStringLiteral("入账日期"), L1, row(3), 1000);
    TxtRzDate = dateBox(p, QStringLiteral("TxtRzDate"), B1, row(3));
    label(p, QStringLiteral("启用日期"), L2, row(3), 1000);
    TxtQyDate = dateBox(p, QStringLiteral("TxtQyDate"), B2, row(3));
    lblDate = label(p, QStringLiteral("建卡日期"), L1, row(4), 1000, QStringLiteral("lblDate"));
    TxtJkDate = dateBox(p, QStringLiteral("TxtJkDate"), B1, row(4));
    label(p, QStringLiteral("报废日期"), L2, row(4), 1000);
    TxtBfDate = dateBox(p, QStringLiteral("TxtBfDate"), B2, row(4));
    label(p, QStringLiteral("单位"), L1, row(5), 1000);
    TxtUnit = box(p, QStringLiteral("TxtUnit"), B1, row(5), W);
    label(p, QStringLiteral("数量"), L2, row(5), 1000);
    txt_num = box(p, QStringLiteral("txt_num"), B2, row(5), W);
    label(p, QStringLiteral("单价(元)"), L1, row(6), 1000);
    TxtDj = box(p, QStringLiteral("TxtDj"), B1, row(6), W);
    label(p, QStringLiteral("金额(元)"), L2, row(6), 1000);
    TxtJe = box(p, QStringLiteral("TxtJe"), B2, row(6), W);
    label(p, QStringLiteral("使用部门"), L1, row(7), 1000);
    cboDept = list(p, QStringLiteral("cboDept"), B1, row(7), W);
    label(p, QStringLiteral("存放地点"), L2, row(7), 1000);
    txtPlace = box(p, QStringLiteral("txtPlace"), B2, row(7), W);
    label(p, QStringLiteral("使用保管人"), L1, row(8), 1000);
    TxtUser = box(p, QStringLiteral("TxtUser"), B1, row(8), W);
    label(p, QStringLiteral("资产负责人"), L2, row(8), 1000);
    TxtManager = box(p, QStringLiteral("TxtManager"), B2, row(8), W);
    label(p, QStringLiteral("填卡人"), L1, row(9), 1000);
    TxtOperator = box(p, QStringLiteral("TxtOperator"), B1, row(9), W);
    label(p, QStringLiteral("卡片编号"), L2, row(9), 1000);
    TxtCardCode = box(p, QStringLiteral("TxtCardCode"), B2, row(9), W);
    // The red frame and the text take the same rectangle. The label is created second and so lies
    // on top; both start hidden and belong together, so they should be shown or hidden as a pair.
    Shpdec = new QFrame(p);
    PlaceControl(Shpdec, p, QStringLiteral("Shpdec"), 8000, 4450, 1500, 480);
    Shpdec->setStyleSheet(QStringLiteral("QFrame { border: 2px solid red; }"));
    lbldec = new QLabel(QStringLiteral("已减少"), p);
    PlaceControl(lbldec, p, QStringLiteral("lbldec"), 8000, 4450, 1500, 480);
    lbldec->setAlignment(Qt::AlignCenter);
    lbldec->setStyleSheet(QStringLiteral("QLabel { color: red; font-size: 16pt; font-weight: bold; }"));
    Shpdec->hide();
    lbldec->hide();
    VSFlexGrid1 = new FlexGrid(p);
    PlaceControl(VSFlexGrid1, p, QStringLiteral("VSFlexGrid1"), L1, 4500 + 500, 9500, 1900);
    // VSFlexGrid1 must already be assigned here, since buildGrid recognises this grid by comparing
    // pointers.
    buildGrid(VSFlexGrid1, AttKeys,
              {QStringLiteral("附件名称"), QStringLiteral("规格型号"), QStringLiteral("资产来源"), QStringLiteral("单位"),
               QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")},
              {1560, 1470, 1995, 750, 675, 1230, 1470}, {"att_amt", "att_price", "att_money"});
    // Declares the amount as derived from quantity and price. It has to follow buildGrid, which
    // creates attLines_.
    attLines_->derive(QStringLiteral("att_money"), {QStringLiteral("att_amt"), QStringLiteral("att_price")});
    txt_num->setReadOnly(true);
    TxtJe->setReadOnly(true);
}

void frmKVEL::buildDeprTab(QWidget* p)
{
    constexpr int L1 = 300, B1 = 1500, L2 = 5100, B2 = 6300, W = 2500;
    auto row = [](int i) { return 400 + i * 560; };
    label(p, QStringLiteral("原    值"), L1, row(0), 1100);
    Txt_value = box(p, QStringLiteral("Txt_value"), B1, row(0), W);
    label(p, QStringLiteral("现    值"), L2, row(0), 1100);
    txt_month_value = box(p, QStringLiteral("txt_month_value"), B2, row(0), W);
    label(p, QStringLiteral("期初折旧"), L1, row(1), 1100);
    txtdec = box(p, QStringLiteral("txtdec"), B1, row(1), W);
    label(p, QStringLiteral("累计折旧"), L2, row(1), 1100);
    TxtLjDec = box(p, QStringLiteral("TxtLjDec"), B2, row(1), W);
    label(p, QStringLiteral("净    值"), L1, row(2), 1100);
    txt_zj_value = box(p, QStringLiteral("txt_zj_value"), B1, row(2), W);
    label(p, QStringLiteral("净残值率"), L2, row(2), 1100);
    txtCZL = box(p, QStringLiteral("txtCZL"), B2, row(2), W - 300);
    label(p, QStringLiteral("%"), B2 + W - 250, row(2), 250, QStringLiteral("lblCZLPercent"));
    label(p, QStringLiteral("净 残 值"), L1, row(3), 1100);
    txtCZ = box(p, QStringLiteral("txtCZ"), B1, row(3), W);
    label(p, QStringLiteral("折旧方法"), L2, row(3), 1100);
    cboZJ = new QComboBox(p);
    PlaceControl(cboZJ, p, QStringLiteral("cboZJ"), B2, row(3), W, 300);
    // Filling an empty combo box selects its first item and emits currentIndexChanged. The signal
    // is connected to methodSwitch only later, in wireFields, so methodSwitch does not run on a
    // half-built window.
    cboZJ->addItems(DeprMethods);
    InstallListKeys(cboZJ);
    Label24 = label(p, QStringLiteral("使用年限"), L1, row(4), 1100, QStringLiteral("Label24"));
    txtyear = box(p, QStringLiteral("txtyear"), B1, row(4), 800);
    Label12 = label(p, QStringLiteral("年"), B1 + 850, row(4), 300, QStringLiteral("Label12"));
    Txtmonth = box(p, QStringLiteral("Txtmonth"), B1 + 1200, row(4), 800);
    Label30 = label(p, QStringLiteral("月"), B1 + 2050, row(4), 300, QStringLiteral("Label30"));
    // Covers the same place as the year and month boxes and their captions, from 1500 to 4000
    // across. It starts hidden, and whoever shows it must hide the others.
    TxtZnum = box(p, QStringLiteral("TxtZnum"), B1, row(4), W);
    TxtZnum->hide();
    Label26 = label(p, QStringLiteral("已计提月份"), L2, row(4), 1100, QStringLiteral("Label26"));
    Txtlnum = box(p, QStringLiteral("Txtlnum"), B2, row(4), W);
    Label23 = label(p, QStringLiteral("月折旧率"), L1, row(5), 1100, QStringLiteral("Label23"));
    TxtZJunit = box(p, QStringLiteral("TxtZJunit"), B1, row(5), W - 300);
    Label31 = label(p, QStringLiteral("%"), B1 + W - 250, row(5), 250, QStringLiteral("Label31"));
    Label25 = label(p, QStringLiteral("月折旧额"), L2, row(5), 1100, QStringLiteral("Label25"));
    TxtnumUnit = box(p, QStringLiteral("TxtnumUnit"), B2, row(5), W);
    // Disabled boxes take no focus either, so the Tab key passes over these figures.
    for (QLineEdit* display : {txt_month_value, txt_zj_value, TxtZJunit, TxtLjDec})
        display->setEnabled(false);
    // Read-only in addition to disabled, so that enabling the box later would still not let anyone
    // type in it.
    TxtLjDec->setReadOnly(true);
    TxtnumUnit->setEnabled(false);
}

void frmKVEL::buildRepairTab(QWidget* p)
{
    label(p, QStringLiteral("资产名称："), 150, 200, 1100, QStringLiteral("lblZcmc"));
    TxtZcmc = box(p, QStringLiteral("TxtZcmc"), 1250, 200, 4000);
    // Filled from txtName1 by a connection in wireFields, so the name is edited on the first tab
    // only.
    TxtZcmc->setReadOnly(true);
    VSFlexGrid2 = new FlexGrid(p);
    PlaceControl(VSFlexGrid2, p, QStringLiteral("VSFlexGrid2"), 150, 650, 9700, 5700);
    buildGrid(VSFlexGrid2, RepairKeys,
              {QStringLiteral("修理日期"), QStringLiteral("转出单位"), QStringLiteral("接收单位"),
               QStringLiteral("更新费用"), QStringLiteral("改造费用"), QStringLiteral("大修费用"),
               QStringLiteral("经办人")},
              {1230, 1920, 1950, 1200, 1200, 1200, 900}, {"reno_money", "change_money", "repair_money"});
}

// Sets up a grid and its line model for either tab. The lists titles and widths run parallel to
// keys and are read by index without a check, so they need at least as many entries. The list
// numbers names the keys whose columns hold amounts; the others become text columns.
void frmKVEL::buildGrid(FlexGrid* grid, const QStringList& keys, const QStringList& titles, const QList<int>& widths,
                        const QStringList& numbers)
{
    grid->setCols(keys.size());
    grid->verticalHeader()->setDefaultSectionSize(Px(285));
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    // The count includes the fixed heading row, which leaves five rows for entries at the start.
    grid->setRows(6);
    for (int c = 0; c < keys.size(); ++c) {
        grid->setTextMatrix(0, c, titles[c]);
        grid->setColumnWidth(c, Px(widths[c]));
        if (numbers.contains(keys[c])) {
            grid->setColDataType(c, FlexGrid::flexDTDouble);
            grid->setColFormat(c, GridNumberFormat);
        } else {
            grid->setColDataType(c, FlexGrid::flexDTString);
        }
    }
    const bool att = grid == VSFlexGrid1;
    // Character limits by column position, so they must follow the order of the headings. A 0
    // stands for no limit here; the amount columns have it because their branch below applies its
    // own rule.
    const QList<int> limits = att ? QList<int>{40, 20, 40, 10, 0, 0, 0} : QList<int>{10, 40, 40, 0, 0, 0, 40};
    grid->setKeyPressEdit([this, grid, limits, att](int, int col, int& key) {
        // Enter changes no text, so it leaves the modified flag alone. Every other key sets the
        // flag before the checks below, even one that is then refused.
        if (key == vbKeyReturn)
            return;
        (att ? att_modified : repair_modified) = true;
        const QString text = grid->EditText();
        if (grid->ColDataType(col) == FlexGrid::flexDTDouble) {
            int integers = 12, decimals = 2;
            key = NumTextKeyPress(text, key, integers, decimals, grid->EditSelStart(), grid->ColFormat(col));
        } else if (limits.value(col) > 0 && key != vbKeyBack && text.size() >= limits.value(col)) {
            // Setting the key to 0 drops it. The limit counts characters here, not bytes as in the
            // text boxes: a cell with limit 10 refuses the eleventh. Backspace is let through so
            // that a full cell can be shortened.
            key = 0;
        }
    });
    // Owned by the window through its parent argument; the member chosen below only points to it.
    auto* lines = new GridLines(grid, keys, this);
    (att ? attLines_ : repairLines_) = lines;
    connect(lines, &GridLines::cellEdited, this, [this, grid](int r, int c) { gridCellChanged(grid, r, c); });
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this, grid](int r, int c, int, int) { gridCurrentCell(grid, r, c); });
    // Lets eventFilter see Delete and Backspace before the grid does.
    grid->installEventFilter(this);
}

void frmKVEL::wireFields()
{
    // Stores one step per widget, so a second call for the same widget would replace the first
    // step. The step does not run here but when the widget loses focus, and then only if
    // leaveStepDue agrees.
    auto leave = [this](QWidget* w, std::function<void()> step) {
        leaveSteps_.insert(w, std::move(step));
        w->installEventFilter(this);
    };
    // Text boxes by byte limit.
    const std::pair<QLineEdit*, int> texts[] = {{txtCode1, 20}, {txtName1, 40}, {txtType, 20}, {TxtUnit, 10},
                                                {txtPlace, 60}, {TxtUser, 40},  {TxtManager, 40}};
    // These limits count bytes, so a text with Chinese characters reaches them with fewer
    // characters than a Latin one. txtCode2 below is limited in characters instead.
    for (const auto& [b, bytes] : texts) {
        LimitTyping(b, bytes, LimitUnit::Bytes);
        InstallTextKeyFilter(b);
    }
    LimitTyping(txtCode2, 15);
    new KeyPressFilter(txtCode2, [](int key) { TextKeyFilter(key); return key; });
    LimitTyping(TxtOperator, 40, LimitUnit::Bytes);
    // Enter in this box goes back to txtCode2 at the top of the tab instead of on to the next
    // field. Returning 0 uses the key up, so nothing else reacts to it.
    new KeyPressFilter(TxtOperator, [this](int key) {
        if (key == vbKeyReturn) {
            txtCode2->setFocus();
            return 0;
        }
        TextKeyFilter(key);
        return key;
    });
    for (QLineEdit* b : {txtCode2, txtName1, txtType, TxtUnit, txtPlace, TxtUser, TxtManager, TxtOperator, TxtDj,
                         Txt_value, txtdec, txtCZL, txtCZ, TxtZJunit, TxtnumUnit, TxtLjDec, Txtlnum, txt_num})
        InstallSelectAllText(b);
    // Follows every change, whether typed or set by code, so the repair tab shows the current name
    // without a step of its own.
    connect(txtName1, &QLineEdit::textChanged, TxtZcmc, &QLineEdit::setText);
    for (QLineEdit* b : {txt_num, TxtDj, Txt_value, txtdec, TxtZnum, Txtlnum}) {
        LimitTyping(b, 16);
        InstallAmountKeys(b);
    }
    leave(TxtDj, [this] { priceLeave(); });
    leave(Txt_value, [this] { value0Leave(); });
    // Rewrites the box through KeptEntryText on leaving, not while typing, so the text does not
    // change under the cursor.
    leave(txtdec, [this] { setText(txtdec, KeptEntryText(txtdec->text())); });
    // Two filters in turn: the text filter may set the key to 0, and the number filter is asked
    // only about a key that is still there.
    new KeyPressFilter(txtCZ, [](int key) {
        TextKeyFilter(key);
        if (key)
            ActiveNumKeyPress(key);
        return key;
    });
    InstallRatioKeys(txtCZL);
    leave(txtCZL, [this] { setText(txtCZL, KeptEntryText(txtCZL->text())); });
    InstallYearKeys(txtyear);
    InstallMonthKeys(Txtmonth);
    // Val reads the leading number and CStr writes it back, so "08" becomes "8" and an empty box
    // becomes "0".
    for (QLineEdit* b : {txtyear, Txtmonth})
        leave(b, [this, b] { setText(b, CStr(Val(b->text()))); });
    // Passed as a function and not as a value, so the filter can ask for the current state after
    // the method has changed.
    InstallUnitKeys(TxtnumUnit, [this] { return workload(); });
    connect(cboZJ, &QComboBox::currentIndexChanged, this, &frmKVEL::methodSwitch);
    // A list left without a choice falls back to its first item. Since code and not the user makes
    // that choice, it is marked and reported by hand, in the order a user's edit would need: first
    // the mark, then fieldEdited. An empty list is left as it is.
    for (QComboBox* c : {cboUsed, cboAddType, cboDept})
        leave(c, [this, c] {
            if (c->currentIndex() < 0 && c->count() > 0) {
                c->setCurrentIndex(0);
                edits_.mark(c->objectName());
                fieldEdited(c->objectName());
            }
        });
    connect(cmdcode2, &QPushButton::clicked, this, &frmKVEL::pickClass);
    connect(cmdcode1, &QPushButton::clicked, this, [this] {
        if (FormRegistry::ShowRegisteredModal(QStringLiteral("frmCard1"))) {
            // PickedCode is shared with the pickers, so it is copied at once, before the focus
            // change can set other handlers off. An empty code means nothing was picked, and the
            // current card stays.
            const QString picked = PickedCode;
            focusIfEnabled(txtCode1);
            if (!picked.isEmpty()) {
                txtCode1->setText(picked);
                m_Query_Click();
            }
        }
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) { Pic[i]->raise(); });
    // Lists which column names each box stands for. One box can hold several, as Txt_value does
    // with Value0 and value, and several boxes can share one, as txtyear and Txtmonth share
    // year_total. A new field needs an entry here to be found through heldColumns_.
    const std::pair<QWidget*, QStringList> held[] = {
        {txtCode1, {"card"}},        {TxtCardCode, {"CardCode"}},       {txtCode2, {"code"}},
        {txtName1, {"e_name"}},      {txtType, {"E_Type"}},             {TxtUnit, {"E_Unit"}},
        {txt_num, {"numb"}},         {TxtDj, {"fix_dj"}},               {cboAddType, {"add_type"}},
        {cboDept, {"Dept_Id"}},      {cboUsed, {"used_type"}},          {txtPlace, {"e_place"}},
        {TxtJkDate, {"add_date"}},   {TxtRzDate, {"acc_date"}},         {TxtQyDate, {"start_date"}},
        {TxtUser, {"user_man"}},     {TxtManager, {"Manager"}},         {TxtOperator, {"operator"}},
        {Txt_value, {"Value0", "value"}}, {txt_month_value, {"value"}},      {txtdec, {"dec0"}},
        {txtCZL, {"sal_ratio"}},     {cboZJ, {"dec_method", "dec_flag"}}, {txtyear, {"year_total"}},
        {Txtmonth, {"year_total"}},  {Txtlnum, {"b_reg_month", "b_reg_work"}}, {TxtZnum, {"work_total"}},
        {TxtnumUnit, {"work_unit"}},
    };
    for (const auto& [w, columns] : held)
        heldColumns_.insert(w->objectName(), columns);
    // Every box the user may edit, each its own field, the salvage among them: its steps
    // follow the user's own edits and nothing else.
    auto* watch = new EditWatch(edits_, this);
    // The object name is the key under which an edit is recorded, so boxes without one are passed
    // over. The line edit inside an editable combo box is skipped because the combo box itself is
    // watched below; otherwise one edit would count twice.
    for (QLineEdit* b : findChildren<QLineEdit*>())
        if (!b->objectName().isEmpty() && !qobject_cast<QComboBox*>(b->parent()))
            watch->watch(b, b->objectName());
    for (QComboBox* c : findChildren<QComboBox*>())
        watch->watch(c, c->objectName());
    connect(watch, &EditWatch::edited, this, &frmKVEL::fieldEdited);
}

// In mode "a" the step runs each time a box is left. In other modes it runs only for a box the
// user has edited, so that moving through a stored card does not rewrite its figures.
bool frmKVEL::leaveStepDue(const QObject* box) const
{
    return editstate == QLatin1String("a") || edits_.edited(box->objectName());
}

// Puts back the read-only state the tab builders gave these four boxes. Call it after any code
// that changes the read-only state of the fields in bulk.
void frmKVEL::keepBoxesLocked()
{
    for (QLineEdit* b : {txt_num, TxtJe, TxtLjDec, TxtZcmc})
        b->setReadOnly(true);
}

bool frmKVEL::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // A widget without an entry yields an empty function, which the condition tests before
        // leaveStepDue is asked. The event still goes on to the base class, so the box handles its
        // loss of focus as usual.
        if (const auto step = leaveSteps_.value(watched); step && leaveStepDue(watched))
            step();
    } else if (event->type() == QEvent::KeyPress) {
        // The result is null for the fields that are watched only for their focus, so Delete and
        // Backspace keep their normal effect there. For a grid, gridDeleteKey takes over and
        // returning true keeps the key from the grid itself.
        auto* grid = qobject_cast<FlexGrid*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (grid && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
            gridDeleteKey(grid);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zcgl
