#include "card/frmKVEL.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "card/CardCheck.h"
#include "card/CardFigures.h"
#include "card/CardKeyRules.h"
#include "card/ExtraFields.h"
#include "card/frmFJXX.h"
#include "common/AssetSettings.h"
#include "common/CardNumbers.h"
#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "common/Periods.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"
#include "platform/Money.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

QString CardEditMode;

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString Changed = QStringLiteral("数据已修改，是否保存？");
const QString GridNumberFormat = QStringLiteral("#,###.##");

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

bool rowEmpty(const FlexGrid* grid, int row)
{
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->ColHidden(c))
            continue;
        const QString text = grid->TextMatrix(row, c);
        if (grid->ColDataType(c) == FlexGrid::flexDTDouble ? Val(text) != 0 : !text.isEmpty())
            return false;
    }
    return true;
}

GridRows gridRows(const FlexGrid* grid)
{
    GridRows rows;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->Cols(); ++c)
            row << grid->TextMatrix(r, c);
        rows.push_back(row);
    }
    return rows;
}

void selectText(QComboBox* c, const QString& text)
{
    c->setCurrentIndex(text.isEmpty() ? -1 : c->findText(text));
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
        Pic[i] = new QWidget;
        NameControl(Pic[i], QStringLiteral("Pic"), i);
        SSTab1->addTab(Pic[i], tabs[i]);
    }
    buildMenus();
    buildToolbar();
    buildCardTab(Pic[0]);
    buildDeprTab(Pic[1]);
    buildRepairTab(Pic[2]);
    wireFields();
    setFixedSize(Px(10200), Px(8400));
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
}

frmKVEL::~frmKVEL() = default;

void frmKVEL::buildMenus()
{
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
            [] { if (auto s = FormRegistry::StarterOf(QStringLiteral("frmKVEL.m_printer"))) s({}); });
    connect(entry(m_file, "m_print", QStringLiteral("打印(&P)")), &QAction::triggered, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("Print")); });
    connect(entry(m_file, "m_prnview", QStringLiteral("打印预览(&V)")), &QAction::triggered, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("PreView")); });
    m_file->addSeparator();
    connect(entry(m_file, "m_quit", QStringLiteral("退出(&X)")), &QAction::triggered, this, &frmKVEL::m_quit_Click);

    m_edit = menu("m_edit", QStringLiteral("编辑(&E)"));
    QAction* save = entry(m_edit, "m_save", QStringLiteral("保存(&S)"));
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
    for (int i = 0; i < 4; ++i)
        connect(entry(m_que, moves[i], moveCaptions[i]), &QAction::triggered, this, [this, i] { FindCard(i + 1); });

    m_In = menu("m_In", QStringLiteral("导入(&I)"));
    connect(entry(m_In, "m_In_Add", QStringLiteral("增加单(&Z)")), &QAction::triggered, this,
            [this] { m_In_Click(QStringLiteral("增加单")); });
    connect(entry(m_In, "m_In_Cons", QStringLiteral("基建单(&J)")), &QAction::triggered, this,
            [this] { m_In_Click(QStringLiteral("基建单")); });
    connect(entry(m_In, "m_In_Self", QStringLiteral("自制单(&Z)")), &QAction::triggered, this,
            [this] { m_In_Click(QStringLiteral("自制单")); });

    m_help = menu("m_help", QStringLiteral("帮助(&H)"));
    connect(entry(m_help, "m_content", QStringLiteral("目录(&C)")), &QAction::triggered, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("Help")); });
    connect(entry(m_help, "m_search", QStringLiteral("搜索(&S)")), &QAction::triggered, this,
            [] { HelpShowContents(); });
    m_help->addSeparator();
    connect(entry(m_help, "m_about", QStringLiteral("关于(&A)")), &QAction::triggered, this, [] {
        if (auto* w = FormRegistry::Create(QStringLiteral("frmabt_w"))) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->exec();
            delete w;
        }
    });
}

void frmKVEL::buildToolbar()
{
    struct Button {
        const char* caption;
        const char* key;
        const char* tip;
    };
    const Button buttons[] = {
        {"打印", "Print", "打印卡片信息"}, {"预览", "PreView", "预览卡片信息"}, {nullptr, "sep3", nullptr},
        {"保存", "save", "保存卡片"},       {"增加", "add", "增加"},            {nullptr, "sep6", nullptr},
        {"删除", "delete", "删除"},         {"复制", "copy", "复制"},           {"图象", "图象", "图象"},
        {nullptr, "sep10", nullptr},        {"查询", "Query", "查询卡片信息"},  {"最前", "First", "第一张"},
        {"前进", "Prior", "上一张"},        {"后退", "Next", "下一张"},         {"最后", "Last", "最后一张"},
        {nullptr, "sep16", nullptr},        {"帮助", "Help", "帮助主题"},       {"退出", "Exit", "退出"},
    };
    for (const Button& b : buttons) {
        const QString key = QString::fromUtf8(b.key);
        QAction* a = b.caption ? Toolbar1->addAction(QString::fromUtf8(b.caption)) : Toolbar1->addSeparator();
        a->setObjectName(QStringLiteral("Toolbar1.") + key);
        if (b.caption) {
            a->setToolTip(QString::fromUtf8(b.tip));
            connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        }
        actions_.insert(QStringLiteral("Toolbar1.") + key, a);
    }
}

void frmKVEL::buildCardTab(QWidget* p)
{
    constexpr int L1 = 150, B1 = 1150, L2 = 5050, B2 = 6100, W = 3300, H = 420;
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
    buildGrid(VSFlexGrid1, AttKeys,
              {QStringLiteral("附件名称"), QStringLiteral("规格型号"), QStringLiteral("资产来源"), QStringLiteral("单位"),
               QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")},
              {1560, 1470, 1995, 750, 675, 1230, 1470}, {"att_amt", "att_price", "att_money"});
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
    cboZJ->addItems(DeprMethods);
    InstallListKeys(cboZJ);
    Label24 = label(p, QStringLiteral("使用年限"), L1, row(4), 1100, QStringLiteral("Label24"));
    txtyear = box(p, QStringLiteral("txtyear"), B1, row(4), 800);
    Label12 = label(p, QStringLiteral("年"), B1 + 850, row(4), 300, QStringLiteral("Label12"));
    Txtmonth = box(p, QStringLiteral("Txtmonth"), B1 + 1200, row(4), 800);
    Label30 = label(p, QStringLiteral("月"), B1 + 2050, row(4), 300, QStringLiteral("Label30"));
    TxtZnum = box(p, QStringLiteral("TxtZnum"), B1, row(4), W);
    TxtZnum->hide();
    Label26 = label(p, QStringLiteral("已计提月份"), L2, row(4), 1100, QStringLiteral("Label26"));
    Txtlnum = box(p, QStringLiteral("Txtlnum"), B2, row(4), W);
    Label23 = label(p, QStringLiteral("月折旧率"), L1, row(5), 1100, QStringLiteral("Label23"));
    TxtZJunit = box(p, QStringLiteral("TxtZJunit"), B1, row(5), W - 300);
    Label31 = label(p, QStringLiteral("%"), B1 + W - 250, row(5), 250, QStringLiteral("Label31"));
    Label25 = label(p, QStringLiteral("月折旧额"), L2, row(5), 1100, QStringLiteral("Label25"));
    TxtnumUnit = box(p, QStringLiteral("TxtnumUnit"), B2, row(5), W);
    for (QLineEdit* display : {txt_month_value, txt_zj_value, TxtZJunit, TxtLjDec})
        display->setEnabled(false);
    TxtLjDec->setReadOnly(true);
    TxtnumUnit->setEnabled(false);
}

void frmKVEL::buildRepairTab(QWidget* p)
{
    label(p, QStringLiteral("资产名称："), 150, 200, 1100, QStringLiteral("lblZcmc"));
    TxtZcmc = box(p, QStringLiteral("TxtZcmc"), 1250, 200, 4000);
    TxtZcmc->setReadOnly(true);
    VSFlexGrid2 = new FlexGrid(p);
    PlaceControl(VSFlexGrid2, p, QStringLiteral("VSFlexGrid2"), 150, 650, 9700, 5700);
    buildGrid(VSFlexGrid2, RepairKeys,
              {QStringLiteral("修理日期"), QStringLiteral("转出单位"), QStringLiteral("接收单位"),
               QStringLiteral("更新费用"), QStringLiteral("改造费用"), QStringLiteral("大修费用"),
               QStringLiteral("经办人")},
              {1230, 1920, 1950, 1200, 1200, 1200, 900}, {"reno_money", "change_money", "repair_money"});
}

void frmKVEL::buildGrid(FlexGrid* grid, const QStringList& keys, const QStringList& titles, const QList<int>& widths,
                        const QStringList& numbers)
{
    grid->setCols(keys.size());
    grid->setFixedCols(0);
    grid->setFixedRows(1);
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
    const QList<int> limits = att ? QList<int>{40, 20, 40, 10, 0, 0, 0} : QList<int>{10, 40, 40, 0, 0, 0, 40};
    grid->setKeyPressEdit([this, grid, limits, att](int, int col, int& key) {
        if (key == vbKeyReturn)
            return;
        (att ? att_modified : repair_modified) = true;
        const QString text = grid->EditText();
        if (grid->ColDataType(col) == FlexGrid::flexDTDouble) {
            int integers = 12, decimals = 2;
            key = NumTextKeyPress(text, key, integers, decimals, grid->EditSelStart(), grid->ColFormat(col));
        } else if (limits.value(col) > 0 && key != vbKeyBack && text.size() >= limits.value(col)) {
            key = 0;
        }
    });
    connect(grid, &QTableWidget::cellChanged, this, [this, grid](int r, int c) { gridCellChanged(grid, r, c); });
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this, grid](int r, int c, int, int) { gridCurrentCell(grid, r, c); });
    grid->installEventFilter(this);
}

void frmKVEL::wireFields()
{
    auto modifies = [this](QLineEdit* b) { connect(b, &QLineEdit::textChanged, this, &frmKVEL::markModified); };
    auto leave = [this](QWidget* w, std::function<void()> step) {
        leaveSteps_.insert(w, std::move(step));
        w->installEventFilter(this);
    };
    // Text boxes by byte limit.
    const std::pair<QLineEdit*, int> texts[] = {{txtCode1, 20}, {txtName1, 40}, {txtType, 20}, {TxtUnit, 10},
                                                {txtPlace, 60}, {TxtUser, 40},  {TxtManager, 40}};
    for (const auto& [b, bytes] : texts) {
        b->setMaxLength(bytes);
        InstallTextKeyFilter(b);
        modifies(b);
    }
    txtCode2->setMaxLength(15);
    new KeyPressFilter(txtCode2, [](int key) { TextKeyFilter(key); return key; });
    TxtOperator->setMaxLength(40);
    new KeyPressFilter(TxtOperator, [this](int key) {
        if (key == vbKeyReturn) {
            txtCode2->setFocus();
            return 0;
        }
        key = LimitInputBytes(TxtOperator, key, 0);
        TextKeyFilter(key);
        return key;
    });
    modifies(TxtOperator);
    for (QLineEdit* b : {txtCode2, txtName1, txtType, TxtUnit, txtPlace, TxtUser, TxtManager, TxtOperator, TxtDj,
                         Txt_value, txtdec, txtCZL, txtCZ, TxtZJunit, TxtnumUnit, TxtLjDec, Txtlnum, txt_num})
        InstallSelectAllText(b);
    connect(txtCode2, &QLineEdit::textChanged, this, &frmKVEL::classLookup);
    connect(txtName1, &QLineEdit::textChanged, TxtZcmc, &QLineEdit::setText);
    for (QLineEdit* b : {txt_num, TxtDj, Txt_value, txtdec, TxtZnum, Txtlnum}) {
        b->setMaxLength(16);
        InstallAmountKeys(b);
    }
    connect(txt_num, &QLineEdit::textChanged, this, [this] { markModified(); amountStep(); });
    modifies(TxtDj);
    leave(TxtDj, [this] { priceLeave(); });
    leave(txt_num, [this] { value0Leave(); });
    connect(Txt_value, &QLineEdit::textChanged, this, &frmKVEL::value0Change);
    leave(Txt_value, [this] { value0Leave(); });
    connect(txt_month_value, &QLineEdit::textChanged, this, &frmKVEL::monthValueChange);
    for (QLineEdit* b : {txtdec, TxtLjDec}) {
        connect(b, &QLineEdit::textChanged, this, [this] { markModified(); netValueStep(); });
        leave(b, [this, b] { setText(b, Fixed2(Val(b->text()))); });
    }
    new KeyPressFilter(txtCZ, [](int key) {
        TextKeyFilter(key);
        if (key)
            ActiveNumKeyPress(key);
        return key;
    });
    connect(txtCZ, &QLineEdit::textChanged, this, &frmKVEL::salvageChange);
    leave(txtCZ, [this] { CalcDecFields(); });
    InstallRatioKeys(txtCZL);
    connect(txtCZL, &QLineEdit::textChanged, this, &frmKVEL::ratioChange);
    leave(txtCZL, [this] { setText(txtCZL, Fixed2(Val(txtCZL->text()))); });
    InstallYearKeys(txtyear);
    InstallMonthKeys(Txtmonth);
    for (QLineEdit* b : {txtyear, Txtmonth}) {
        modifies(b);
        leave(b, [this, b] {
            setText(b, CStr(Val(b->text())));
            CalcDecFields();
        });
    }
    for (QLineEdit* b : {TxtZnum, Txtlnum}) {
        connect(b, &QLineEdit::textChanged, this, [this] { markModified(); CalcDecFields(); });
        leave(b, [this] { CalcDecFields(); });
    }
    modifies(TxtZJunit);
    modifies(TxtnumUnit);
    InstallUnitKeys(TxtnumUnit, [this] { return workload(); });
    for (DateW* d : {TxtRzDate, TxtQyDate, TxtJkDate, TxtBfDate})
        connect(d, &QLineEdit::textChanged, this, &frmKVEL::markModified);
    connect(cboUsed, &QComboBox::currentIndexChanged, this, &frmKVEL::markModified);
    connect(cboAddType, &QComboBox::currentIndexChanged, this, &frmKVEL::markModified);
    connect(cboDept, &QComboBox::currentIndexChanged, this, &frmKVEL::deptClick);
    connect(cboZJ, &QComboBox::currentIndexChanged, this, &frmKVEL::methodSwitch);
    for (QComboBox* c : {cboUsed, cboAddType, cboDept})
        leave(c, [c] {
            if (c->currentIndex() < 0 && c->count() > 0)
                c->setCurrentIndex(0);
        });
    connect(cmdcode2, &QPushButton::clicked, this, &frmKVEL::pickClass);
    connect(cmdcode1, &QPushButton::clicked, this, [this] {
        if (auto* w = FormRegistry::Create(QStringLiteral("frmCard1"))) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->exec();
            const QString picked = w->property("PickedCode").toString();
            delete w;
            focusIfEnabled(txtCode1);
            if (!picked.isEmpty()) {
                txtCode1->setText(picked);
                m_Query_Click();
            }
        }
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) { Pic[i]->raise(); });
}

bool frmKVEL::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (const auto step = leaveSteps_.value(watched))
            step();
    } else if (event->type() == QEvent::KeyPress) {
        auto* grid = qobject_cast<FlexGrid*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (grid && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
            gridDeleteKey(grid);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- control states

void frmKVEL::EnableAll(bool f)
{
    for (const char* name : {"m_hf"})
        actions_.value(QString::fromLatin1(name))->setEnabled(false);
    for (const char* name : {"m_Add", "Toolbar1.add", "m_delete", "Toolbar1.delete", "m_save", "Toolbar1.save",
                             "m_copy", "Toolbar1.copy"})
        actions_.value(QString::fromLatin1(name))->setEnabled(f);
    for (QWidget* w : std::initializer_list<QWidget*>{
             VSFlexGrid1, VSFlexGrid2, txtCode1, TxtCardCode, cmdcode1, TxtRzDate, TxtQyDate, TxtJkDate, cboAddType,
             txtName1, txtCode2, cmdcode2, TxtUnit, cboDept, cboUsed, txtType, txtPlace, Txt_value, TxtDj, txtdec,
             txtCZL, txtCZ, TxtZnum, txtyear, Txtmonth, Txtlnum, TxtnumUnit, cboZJ, TxtUser, TxtManager, TxtOperator})
        w->setEnabled(f);
    TxtBfDate->setEnabled(false);
    txt_num->setReadOnly(true);
    extraWindow()->editstate = f;
}

void frmKVEL::EnableAdd(bool f)
{
    const bool filled = !txtCode1->text().isEmpty();
    actions_.value(QStringLiteral("m_hf"))->setEnabled(false);
    for (const char* name : {"m_Add", "Toolbar1.add", "m_delete", "Toolbar1.delete", "m_copy", "Toolbar1.copy"})
        actions_.value(QString::fromLatin1(name))->setEnabled(f);
    for (const char* name : {"m_save", "Toolbar1.save"})
        actions_.value(QString::fromLatin1(name))->setEnabled(filled);
    VSFlexGrid1->setEnabled(filled);
    VSFlexGrid2->setEnabled(filled);
    TxtCardCode->setEnabled(editstate == QLatin1String("a"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtCode1, cmdcode1, TxtRzDate, TxtQyDate, TxtJkDate, cboAddType, txtName1, txtCode2, cmdcode2, TxtUnit,
             cboDept, cboUsed, txtType, txtPlace, Txt_value, TxtDj, txtdec, txtCZL, txtCZ, TxtZnum, txtyear, Txtmonth,
             Txtlnum, cboZJ, TxtUser, TxtManager, TxtOperator})
        w->setEnabled(f);
    TxtnumUnit->setEnabled(f && workload());
    TxtBfDate->setEnabled(false);
    txt_num->setReadOnly(true);
    extraWindow()->editstate = f;
    SetGray();
}

void frmKVEL::EnableSub(bool f)
{
    actions_.value(QStringLiteral("m_hf"))->setEnabled(fFix_Edit_State == QLatin1String("S") && !f);
    for (const char* name : {"m_Add", "Toolbar1.add", "m_delete", "Toolbar1.delete"})
        actions_.value(QString::fromLatin1(name))->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{
             VSFlexGrid1, VSFlexGrid2, txtCode1, TxtCardCode, TxtRzDate, TxtQyDate, TxtJkDate, txtName1, txtCode2,
             cmdcode2, TxtUnit, cboDept, cboUsed, txtType, txtPlace, Txt_value, TxtDj, txtdec, txtCZL, txtCZ, TxtZnum,
             txtyear, Txtmonth, Txtlnum, TxtnumUnit, cboZJ, TxtUser, TxtManager, TxtOperator, txt_num, TxtZcmc})
        w->setEnabled(false);
    TxtBfDate->setEnabled(f);
    cboAddType->setEnabled(f);
    lblAddType->setText(QStringLiteral("减少方式"));
    extraWindow()->editstate = false;
    SetGray();
}

void frmKVEL::SetGray()
{
    QPalette pal = Txt_value->palette();
    pal.setColor(QPalette::Text, Txt_value->isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled,
                                                                                                 QPalette::Text));
    Txt_value->setPalette(pal);
}

void frmKVEL::SetFormReadOnly(bool flag)
{
    LockControls(this, flag);
}

void frmKVEL::EnableSubQ(bool flag)
{
    if (fFix_Edit_State == QLatin1String("I") || fFix_Edit_State == QLatin1String("A")) {
        actions_.value(QStringLiteral("m_Add"))->setEnabled(true);
        actions_.value(QStringLiteral("Toolbar1.add"))->setEnabled(true);
        EnableDelete(flag);
    } else if (fFix_Edit_State == QLatin1String("S")) {
        actions_.value(QStringLiteral("m_hf"))->setEnabled(!flag);
        for (const char* name : {"m_Add", "Toolbar1.add", "m_delete", "Toolbar1.delete"})
            actions_.value(QString::fromLatin1(name))->setEnabled(false);
        for (DateW* d : {TxtRzDate, TxtQyDate, TxtJkDate})
            d->setEnabled(false);
        TxtBfDate->setEnabled(true);
    }
}

void frmKVEL::EnableDelete(bool enabled)
{
    actions_.value(QStringLiteral("m_delete"))->setEnabled(enabled);
    actions_.value(QStringLiteral("Toolbar1.delete"))->setEnabled(enabled);
}

void frmKVEL::HideEditCommands()
{
    m_edit->menuAction()->setVisible(false);
    m_In->menuAction()->setVisible(false);
    m_que->menuAction()->setVisible(false);
    for (const char* key : {"save", "add", "delete", "copy", "Query", "First", "Prior", "Next", "Last", "sep3", "sep10"})
        actions_.value(QStringLiteral("Toolbar1.") + QString::fromUtf8(key))->setVisible(false);
}

// ---- opening and showing cards

void frmKVEL::Start(const QVariantList& args)
{
    frmKVEL editor;
    editor.Start_Flag = args.value(4).toBool();
    editor.StartWindow(args.value(0).toBool(), args.value(1).toString(), args.value(2).toString(),
                       args.value(3).toString());
}

void frmKVEL::StartWindow(bool BIfCall, const QString& BFix_Edit_State, const QString& BCardCode, const QString& BCard)
{
    fFix_Edit_State = BFix_Edit_State;
    CardEditMode = BFix_Edit_State;
    if (BFix_Edit_State == QLatin1String("I"))
        fFix_State = QStringLiteral("0");
    else if (BFix_Edit_State == QLatin1String("A"))
        fFix_State = QStringLiteral("1");
    m_In->menuAction()->setVisible(BFix_Edit_State == QLatin1String("A"));
    SSTab1->setCurrentIndex(0);
    const bool copyVisible = BFix_Edit_State != QLatin1String("S");
    actions_.value(QStringLiteral("m_copy"))->setVisible(copyVisible);
    actions_.value(QStringLiteral("Toolbar1.copy"))->setVisible(copyVisible);
    fix_card_fields = CardColumnCount();
    const std::vector<ExtraItem> items = ExtraItems();
    att_fields = int(items.size());
    extraWindow();
    fillLists();
    cboZJ->setCurrentIndex(0);
    fCard.clear();
    fCardCode.clear();
    fCode.clear();
    ClearCardForm();
    ClearDirtyFlags();
    const QString funId = CurFunId;
    if (BFix_Edit_State == QLatin1String("I") || BFix_Edit_State == QLatin1String("A")) {
        setWindowTitle(QStringLiteral("固定资产增加"));
        editstate = QStringLiteral("a");
        if (BFix_Edit_State == QLatin1String("I") && Start_Flag)
            FindCard(1);
        else
            NewBlankCard();
        LockIfReadOnly(this, funId);
        if (ReadOnlyForm)
            FindCard(1);
        actions_.value(QStringLiteral("m_hf"))->setVisible(false);
        if (BFix_Edit_State == QLatin1String("I") && Start_Flag)
            EnableAdd(false);
    } else if (BFix_Edit_State == QLatin1String("S")) {
        setWindowTitle(QStringLiteral("固定资产减少"));
        EnableSub(true);
        if (DataConn->Scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM fix_card LIMIT 1)")).toInt() > 0) {
            FindCard(1);
        } else {
            editstate = QStringLiteral("m");
            ClearCardForm();
        }
        LockIfReadOnly(this, funId);
    }
    if (BIfCall) {
        readOnlyView_ = true;
        ReadOnlyForm = true;
        HideEditCommands();
        fCard = BCard;
        fCardCode = BCardCode;
        ShowCardByCode();
        EnableAll(false);
    }
    ClearDirtyFlags();
    exec();
}

void frmKVEL::fillLists()
{
    cboDept->blockSignals(true);
    cboUsed->blockSignals(true);
    cboAddType->blockSignals(true);
    cboDept->clear();
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from dept_info order by dept_id "));
    for (; !rs.Eof(); rs.MoveNext())
        cboDept->addItem(rs.value("dept_id").toString().trimmed() + QLatin1Char(' ')
                         + rs.value("dept_name").toString().trimmed());
    FillListFromSql(cboUsed, QStringLiteral("used_type"), QStringLiteral("fix_used"), QString(), true,
                    QStringLiteral("order by code"));
    FillListFromSql(cboAddType, QStringLiteral("chan_type"), QStringLiteral("fix_chan_type"),
                    QStringLiteral("add_flag=?"), true, QStringLiteral("order by code"),
                    {fFix_Edit_State == QLatin1String("S") ? QStringLiteral("d") : QStringLiteral("a")});
    for (QComboBox* c : {cboDept, cboUsed, cboAddType}) {
        c->setCurrentIndex(-1);
        c->blockSignals(false);
    }
}

void frmKVEL::ClearCardForm()
{
    txtCode1->setEnabled(true);
    const QString today = DateText(QDate::currentDate());
    TxtRzDate->setDateText(today);
    TxtQyDate->setDateText(today);
    TxtJkDate->setDateText(today);
    TxtBfDate->setDateText(QString());
    setText(txt_num, QStringLiteral("1"));
    setText(txtyear, QStringLiteral("5"));
    setText(Txtmonth, QStringLiteral("0"));
    cboZJ->setCurrentIndex(0);
    cboDept->setCurrentIndex(-1);
    cboAddType->setCurrentIndex(-1);
    for (QLineEdit* b : {txtName1, TxtZcmc, TxtCardCode, TxtUnit, txtCode2, txtType, txtPlace, Txt_value, TxtDj,
                         txt_month_value, TxtUser, TxtManager, TxtOperator, TxtZnum, Txtlnum, TxtJe, TxtnumUnit, txtdec,
                         TxtLjDec, txtCZL, TxtZJunit})
        b->clear();
    txtCode1->clear();
    filling_ = true;
    for (FlexGrid* g : {VSFlexGrid1, VSFlexGrid2}) {
        g->setRows(1);
        g->setRows(6);
    }
    filling_ = false;
    lbldec->hide();
    Shpdec->hide();
}

void frmKVEL::NewBlankCard()
{
    ClearCardForm();
    FillNewCardNo();
    setText(TxtOperator, CurUserName);
    setText(txt_num, QStringLiteral("1"));
    EnableAdd(true);
    setText(txtyear, QStringLiteral("5"));
    setText(Txtmonth, QStringLiteral("0"));
    ClearDirtyFlags();
}

void frmKVEL::FillNewCardNo()
{
    if (editstate == QLatin1String("m"))
        return;
    txtCode1->setText(NextCardNo(txtCode2->text(), deptCode()));
    TxtCardCode->setText(NextCardCode());
}

void frmKVEL::ShowCardByCode()
{
    const bool found = DataConn->Scalar(QStringLiteral("select count(*) from fix_card where card=?"), {fCard}).toInt() > 0;
    if (!found) {
        editstate = QStringLiteral("a");
        ClearCardForm();
        FillNewCardNo();
    } else {
        editstate = QStringLiteral("m");   // before the load, so no new number is proposed
        LoadCardForm();
    }
    if (fFix_Edit_State == QLatin1String("I") && Start_Flag)
        EnableAdd(false);
}

void frmKVEL::LoadCardForm()
{
    CardForm f;
    CardStatus st;
    if (!zcgl::LoadCardForm(fCardCode, f, st))
        return;
    const bool decrease = fFix_Edit_State == QLatin1String("S");
    f.addType = decrease ? st.decType : st.addType;
    // The decrease date of a card in use starts empty: the user types the real one.
    if (decrease && st.decDate.isEmpty())
        f.bfDate.clear();
    LockControls(this, false);
    ShowForm(f);
    if (fFix_Edit_State == QLatin1String("I") || fFix_Edit_State == QLatin1String("A")) {
        EnableAdd(true);
        QString date = fFix_Edit_State == QLatin1String("A") ? st.addDate : FixStartDate;
        if (IsFixClosedAt(date)) {
            SetFormReadOnly(true);
            EnableDelete(false);
        } else {
            SetFormReadOnly(false);
            EnableDelete(true);
            EnableSubQ(st.decDate.isEmpty());
            if (!st.decDate.isEmpty())
                cboAddType->setEnabled(false);
        }
        TxtBfDate->setEnabled(false);
    } else if (decrease) {
        if (st.decDate.isEmpty()) {
            cboAddType->setCurrentIndex(-1);
            EnableSub(true);
        } else {
            QString date = st.decDate;
            if (IsFixClosedAt(date)) {
                EnableSub(false);
                SetFormReadOnly(true);
                EnableDelete(false);
            } else {
                EnableSub(false);
            }
        }
        actions_.value(QStringLiteral("m_save"))->setText(QStringLiteral("减少(&S)"));
        actions_.value(QStringLiteral("Toolbar1.save"))->setText(QStringLiteral("减少"));
        lblAddType->setText(QStringLiteral("减少方式"));
    }
    lbldec->setVisible(!st.decDate.isEmpty());
    Shpdec->setVisible(!st.decDate.isEmpty());
    LoadExtraFields();
}

CardForm frmKVEL::FormValues() const
{
    CardForm f;
    f.card = txtCode1->text();
    f.cardCode = TxtCardCode->text();
    f.classCode = txtCode2->text();
    f.className = lblName2->text();
    f.name = txtName1->text();
    f.eType = txtType->text();
    f.unit = TxtUnit->text();
    f.num = txt_num->text();
    f.dj = TxtDj->text();
    f.je = TxtJe->text();
    f.addType = cboAddType->currentText();
    f.dept = cboDept->currentText();
    f.used = cboUsed->currentText();
    f.place = txtPlace->text();
    f.jkDate = TxtJkDate->dateText();
    f.rzDate = TxtRzDate->dateText();
    f.qyDate = TxtQyDate->dateText();
    f.bfDate = TxtBfDate->dateText();
    f.user = TxtUser->text();
    f.manager = TxtManager->text();
    f.operatorName = TxtOperator->text();
    f.value0 = Txt_value->text();
    f.monthValue = txt_month_value->text();
    f.dec0 = txtdec->text();
    f.ljDec = TxtLjDec->text();
    f.zjValue = txt_zj_value->text();
    f.czl = txtCZL->text();
    f.cz = txtCZ->text();
    f.method = cboZJ->currentIndex();
    f.year = txtyear->text();
    f.month = Txtmonth->text();
    f.lnum = Txtlnum->text();
    f.znum = TxtZnum->text();
    f.zjUnit = TxtZJunit->text();
    f.numUnit = TxtnumUnit->text();
    f.djVisible = TxtDj->isVisibleTo(Pic[0]);
    f.att = gridRows(VSFlexGrid1);
    f.repair = gridRows(VSFlexGrid2);
    return f;
}

void frmKVEL::ShowForm(const CardForm& f)
{
    setText(txtName1, f.name);
    selectText(cboAddType, f.addType);
    TxtJkDate->setDateText(f.jkDate);
    txtCode1->setText(f.card);
    TxtCardCode->setText(f.cardCode);
    TxtRzDate->setDateText(f.rzDate);
    TxtQyDate->setDateText(f.qyDate);
    TxtBfDate->setDateText(f.bfDate);
    setText(txtCode2, f.classCode);
    setText(txtType, f.eType);
    setText(txtPlace, f.place);
    setText(TxtUnit, f.unit);
    setText(TxtUser, f.user);
    setText(TxtManager, f.manager);
    setText(TxtOperator, f.operatorName);
    selectText(cboDept, f.dept);
    selectText(cboUsed, f.used);
    cboZJ->setCurrentIndex(f.method);
    if (f.method == Workload) {
        setText(TxtZnum, f.znum);
        setText(Txtlnum, f.lnum);
        setText(TxtnumUnit, f.numUnit);
    } else {
        setText(Txtlnum, f.lnum);
        setText(txtyear, f.year);
        setText(Txtmonth, f.month);
    }
    // The quantity goes in before the price so that the stored value is what stays shown.
    setText(txt_num, f.num);
    setText(TxtDj, f.dj);
    setText(TxtJe, f.je);
    setText(Txt_value, f.value0);
    setText(txt_month_value, f.monthValue);
    setText(txtdec, f.dec0);
    setText(TxtLjDec, f.ljDec);
    setText(txtCZL, f.czl);
    filling_ = true;
    for (auto [grid, rows] : {std::pair{VSFlexGrid1, &f.att}, std::pair{VSFlexGrid2, &f.repair}}) {
        grid->setRows(1);
        grid->setRows(std::max(6, int(rows->size()) + 2));
        for (int r = 0; r < int(rows->size()); ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                grid->setTextMatrix(r + 1, c, (*rows)[r].value(c));
    }
    filling_ = false;
}

// ---- field steps

void frmKVEL::setText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

void frmKVEL::markModified()
{
    card_modified = true;
}

bool frmKVEL::workload() const
{
    return cboZJ->currentIndex() == Workload;
}

QString frmKVEL::deptCode() const
{
    return CodeOfItem(cboDept->currentText());
}

void frmKVEL::CalcDecFields()
{
    CardForm f = FormValues();
    zcgl::CalcDecFields(f, CurYear, CurMonth);
    setText(TxtZJunit, f.zjUnit);
    if (!workload())
        setText(TxtnumUnit, f.numUnit);
}

void frmKVEL::amountStep()
{
    setText(Txt_value, AmountOf(txt_num->text(), TxtDj->text()));
    setText(TxtJe, Txt_value->text());
}

void frmKVEL::priceLeave()
{
    amountStep();
    setText(TxtDj, Fixed2(Money::fromDouble(Val(TxtDj->text())).toDouble()));
}

void frmKVEL::value0Change()
{
    markModified();
    setText(txt_month_value, CurrentValueOf(Txt_value->text(), SumValueChange(fCard)));
    CalcDecFields();
}

void frmKVEL::value0Leave()
{
    setText(txt_month_value, CurrentValueOf(Txt_value->text(), SumValueChange(fCard)));
    CalcDecFields();
    if (!Txt_value->text().isEmpty())
        setText(Txt_value, Fixed2(Val(Txt_value->text())));
    if (!txt_num->text().isEmpty() && Val(txt_num->text()) != 0)
        setText(TxtDj, Fixed2(Val(Txt_value->text()) / Val(txt_num->text())));
}

void frmKVEL::monthValueChange()
{
    netValueStep();
    setText(txtCZ, SalvageOf(txtCZL->text(), txt_month_value->text()));
}

void frmKVEL::netValueStep()
{
    setText(txt_zj_value, NetValueOf(txt_month_value->text(), txtdec->text(), TxtLjDec->text()));
}

void frmKVEL::salvageChange()
{
    markModified();
    salvage_guard = 1;
    if (const auto ratio = RatioOf(txtCZ->text(), txt_month_value->text()))
        setText(txtCZL, *ratio);
}

void frmKVEL::ratioChange()
{
    markModified();
    if (salvage_guard == 1)
        salvage_guard = 2;
    else
        setText(txtCZ, SalvageOf(txtCZL->text(), txt_month_value->text()));
    CalcDecFields();
}

void frmKVEL::methodSwitch()
{
    const bool w = workload();
    Label26->setText(w ? QStringLiteral("累计工作量") : QStringLiteral("已计提月份"));
    Label23->setText(w ? QStringLiteral("折旧单位") : QStringLiteral("月折旧率"));
    Label24->setText(w ? QStringLiteral("总工作量") : QStringLiteral("使用年限"));
    Label25->setText(w ? QStringLiteral("工作量单位") : QStringLiteral("月折旧额"));
    TxtZnum->setVisible(w);
    for (QWidget* x : std::initializer_list<QWidget*>{txtyear, Txtmonth, Label12, Label30, Label31})
        x->setVisible(!w);
    if (w) {
        TxtnumUnit->setEnabled(TxtZnum->isEnabled());
        TxtnumUnit->clear();
        TxtZJunit->clear();
    } else {
        TxtZnum->clear();
        TxtnumUnit->setEnabled(false);
        setText(Txtlnum, QStringLiteral("0"));
    }
    ratioChange();
}

void frmKVEL::classLookup()
{
    markModified();
    const QString text = txtCode2->text();
    fCode = text.trimmed();
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_code where code=?"), {text});
    if (!rs.Eof()) {
        setText(TxtUnit, rs.value("unit").toString());
        setText(txtCZL, CStr(rs.value("salvage_ratio").toDouble()));
        const int method = int(DeprMethods.indexOf(rs.value("dec_method").toString().trimmed()));
        if (method >= 0)
            cboZJ->setCurrentIndex(method);
    }
    rs.Close();
    if (txt_num->text().isEmpty())
        setText(txt_num, QStringLiteral("1"));
    bool hasSub = false;
    QString method;
    double ratio = 0;
    lblName2->setText(GetClassInfo(fCode, hasSub, method, ratio));
    if (!CardManualNo && CardNoType == 1)
        FillNewCardNo();
}

void frmKVEL::deptClick()
{
    markModified();
    if (!CardManualNo && CardNoType == 2)
        FillNewCardNo();
}

void frmKVEL::pickClass()
{
    QWidget* w = FormRegistry::Create(QStringLiteral("frmCode1"));
    if (!w)
        return;
    if (auto* d = qobject_cast<QDialog*>(w))
        d->exec();
    const QString code = w->property("PickedCode").toString();
    const QString name = w->property("PickedName").toString();
    delete w;
    txtCode2->setFocus();
    if (code.isEmpty())
        return;
    setText(txtCode2, code);
    lblName2->setText(name);
    setText(TxtUnit, DataConn->Scalar(QStringLiteral("Select unit From Fix_Code where code=?"), {code}).toString());
}

// ---- grids

void frmKVEL::gridCurrentCell(FlexGrid* grid, int row, int col)
{
    if (filling_ || row < 0 || col < 0)
        return;
    grid->setEditable(false);
    if (!grid->isEnabled() || row < grid->FixedRows())
        return;
    if (grid == VSFlexGrid1 && AttKeys.value(col) == QLatin1String("att_money"))
        return;
    // Lists fill from the top: no entry below an empty row.
    if (row > grid->FixedRows() && rowEmpty(grid, row - 1))
        return;
    grid->setEditable(true);
}

void frmKVEL::gridCellChanged(FlexGrid* grid, int row, int col)
{
    if (filling_)
        return;
    if (grid == VSFlexGrid1)
        attAfterEdit(row, col);
    else
        repair_modified = true;
    if (row == grid->Rows() - 1 && !grid->TextMatrix(row, col).isEmpty()) {
        filling_ = true;
        grid->setRows(grid->Rows() + 1);
        filling_ = false;
    }
}

void frmKVEL::attAfterEdit(int row, int col)
{
    att_modified = true;
    const QString key = AttKeys.value(col);
    if (key != QLatin1String("att_amt") && key != QLatin1String("att_price"))
        return;
    const int amt = int(AttKeys.indexOf(QStringLiteral("att_amt")));
    const int price = int(AttKeys.indexOf(QStringLiteral("att_price")));
    const int moneyCol = int(AttKeys.indexOf(QStringLiteral("att_money")));
    const double amount = Val(VSFlexGrid1->TextMatrix(row, amt)) * Val(VSFlexGrid1->TextMatrix(row, price));
    filling_ = true;
    if (amount >= 1e12) {
        MsgBox(QStringLiteral("您的输入数据超出范围。"), vbOKOnly + vbExclamation, Notice);
        VSFlexGrid1->setTextMatrix(row, col, QString());
    } else {
        VSFlexGrid1->setTextMatrix(row, moneyCol, CStr(Money::fromDouble(amount).toDouble()));
    }
    filling_ = false;
}

void frmKVEL::gridDeleteKey(FlexGrid* grid)
{
    const int row = grid->Row(), col = grid->Col();
    if (row < grid->FixedRows() || col < 0 || !grid->isEnabled() || grid->TextMatrix(row, col).isEmpty())
        return;
    filling_ = true;
    grid->setTextMatrix(row, col, QString());
    filling_ = false;
    if (grid == VSFlexGrid1)
        attAfterEdit(row, col);
    else
        repair_modified = true;   // an emptied repair cell is a change to save
}

// ---- commands

bool frmKVEL::writeRight()
{
    return HasRight(CurUserId, CurFunId, QStringLiteral("IsWrite"), true);
}

bool frmKVEL::HasPendingChanges() const
{
    return card_modified || att_modified || repair_modified || (FJXX && FJXX->Modified);
}

void frmKVEL::ClearDirtyFlags()
{
    card_modified = att_modified = repair_modified = false;
    extraWindow()->Modified = false;
}

bool frmKVEL::pendingQuestion()
{
    if (!HasPendingChanges())
        return true;
    const int answer = MsgBox(Changed, vbYesNoCancel + vbQuestion, QStringLiteral("系统提示"));
    if (answer == vbYes)
        m_save_Click();
    return answer == vbNo;
}

void frmKVEL::focusIfEnabled(QWidget* w)
{
    if (w->isEnabled())
        w->setFocus();
}

void frmKVEL::goToFailure(const CheckFailure& fail)
{
    SSTab1->setCurrentIndex(fail.tab);
    Pic[fail.tab]->raise();
    if (fail.focus == QLatin1String("VSFlexGrid2")) {
        VSFlexGrid2->setRow(fail.row);
        VSFlexGrid2->setCol(int(RepairKeys.indexOf(QStringLiteral("repair_date"))));
        return;
    }
    if (auto* w = findChild<QWidget*>(fail.focus))
        focusIfEnabled(w);
}

void frmKVEL::m_save_Click()
{
    if (!writeRight() || !actions_.value(QStringLiteral("m_save"))->isEnabled())
        return;
    fCard = txtCode1->text().trimmed();
    fCardCode = TxtCardCode->text().trimmed();
    if (fFix_Edit_State == QLatin1String("I") || fFix_Edit_State == QLatin1String("A")) {
        if (!saveCard())
            return;   // what the user typed stays, and so do the changed-flags
        fOldCard = txtCode1->text();
        ClearDirtyFlags();
        if (editstate.toLower() == QLatin1String("a") && ContinuousAdd) {
            m_Add_Click();
            TxtCardCode->setReadOnly(editstate.toLower() != QLatin1String("a"));
            focusIfEnabled(txtCode1);
        } else {
            editstate = QStringLiteral("m");
            TxtCardCode->setEnabled(false);
        }
    } else if (fFix_Edit_State == QLatin1String("S")) {
        saveDecrease();
    } else {
        ClearDirtyFlags();
    }
}

bool frmKVEL::saveCard()
{
    CardForm f = FormValues();
    f.card = fCard;
    f.cardCode = fCardCode;
    CheckContext ctx{editstate, fFix_Edit_State, fCode, [this](CardForm& form) {
                         QWidget* focused = focusWidget();
                         if (focused == TxtDj)
                             priceLeave();
                         else if (focused == Txt_value)
                             value0Leave();
                         const CardForm now = FormValues();
                         form.value0 = now.value0;
                         form.monthValue = now.monthValue;
                         form.je = now.je;
                         form.dj = now.dj;
                         form.zjValue = now.zjValue;
                         form.cz = now.cz;
                         form.czl = now.czl;
                         form.zjUnit = now.zjUnit;
                         form.numUnit = now.numUnit;
                     }};
    if (const auto fail = CheckCardInput(f, ctx)) {
        goToFailure(*fail);
        return false;
    }
    SaveContext save;
    save.kind = editstate.toUpper();
    save.savedCardNo = fOldCard;
    save.mode = fFix_Edit_State;
    save.stateText = fFix_State;
    save.classCode = fCode;
    save.attChanged = att_modified;
    save.repairChanged = repair_modified;
    if (FJXX && FJXX->Modified) {
        save.extraModified = true;
        save.extraItems = FJXX->Items();
        save.extraValues = FJXX->Values();
    }
    const SaveResult result = SaveCardData(f, save);
    if (result == SaveResult::Duplicate)
        focusIfEnabled(txtCode1);
    return result == SaveResult::Saved;
}

void frmKVEL::saveDecrease()
{
    if (MsgBox(QStringLiteral("确定要减少固定资产") + fCard + QStringLiteral("?"), vbOKCancel + vbQuestion, QString())
        != vbOK)
        return;
    if (const auto fail = CheckDecrease(fCard, TxtBfDate->dateText(), cboAddType->currentText())) {
        goToFailure(*fail);
        return;
    }
    if (!SaveDecData(fCard, TxtBfDate->dateText(), cboAddType->currentText(), cboDept->currentText(),
                     txt_month_value->text()))
        return;
    lbldec->show();
    Shpdec->show();
    actions_.value(QStringLiteral("m_hf"))->setEnabled(true);
    TxtBfDate->setEnabled(false);
    cboAddType->setEnabled(false);
    ClearDirtyFlags();
}

void frmKVEL::m_delete_Click()
{
    if (!actions_.value(QStringLiteral("m_delete"))->isEnabled() || !writeRight())
        return;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_card where card=?"), {fCard});
    if (rs.Eof()) {
        MsgBox(QStringLiteral("该固定资产不存在！"), vbOKOnly + vbExclamation, QString());
        focusIfEnabled(txtCode1);
        return;
    }
    QString addDate = rs.value("add_date").toString();
    rs.Close();
    const bool closed = fFix_Edit_State == QLatin1String("I") ? AnyFixClosed() : IsFixClosedAt(addDate);
    if (closed) {
        MsgBox(QStringLiteral("该固定资产已入帐，不能删除！"), vbOKOnly + vbExclamation, Notice);
        focusIfEnabled(txtCode1);
        return;
    }
    if (MsgBox(QStringLiteral("确定要删除固定资产") + fCard + QStringLiteral("?"), vbOKCancel + vbQuestion, QString())
        != vbOK)
        return;
    DeleteCardData();
    focusIfEnabled(txtCode1);
    ClearDirtyFlags();
}

void frmKVEL::DeleteCardData()
{
    if (zcgl::DeleteCardData(fCard) != DeleteResult::Deleted)
        return;
    lbldec->hide();
    Shpdec->hide();
    // The card is gone: its unsaved edits must not raise the save question on the move.
    ClearDirtyFlags();
    fCardCode = TxtCardCode->text();
    switch (NeighbourAfterDelete(fFix_State, fCardCode)) {
    case 3:
        editstate = QStringLiteral("m");
        FindCard(3);
        break;
    case 2:
        editstate = QStringLiteral("m");
        FindCard(2);
        break;
    default:
        m_Add_Click();
        break;
    }
    ClearDirtyFlags();
}

void frmKVEL::FindCard(int position)
{
    if (!pendingQuestion())
        return;
    ClearDirtyFlags();
    const auto found = FindCardRow(position, fFix_Edit_State, TxtCardCode->text(), fQueryWhere);
    if (!found) {
        ClearDirtyFlags();
        return;
    }
    editstate = QStringLiteral("m");
    if (found->first != fCard) {
        fCard = found->first;
        fCardCode = found->second;
        ShowCardByCode();
        CalcDecFields();
    }
    ClearDirtyFlags();
    fOldCard = txtCode1->text();
}

void frmKVEL::m_Add_Click()
{
    if (!actions_.value(QStringLiteral("m_Add"))->isEnabled() || !writeRight())
        return;
    if (!pendingQuestion())
        return;
    editstate = QStringLiteral("a");
    NewBlankCard();
    fCard = txtCode1->text();
    fCardCode = TxtCardCode->text();
    fOldCard.clear();
    setText(TxtOperator, CurUserName);
    SetFormReadOnly(false);
    TxtBfDate->setEnabled(false);
    txt_num->setReadOnly(true);
    EnableDelete(true);
    ClearDirtyFlags();
}

void frmKVEL::m_hf_Click()
{
    if (!actions_.value(QStringLiteral("m_hf"))->isEnabled() || !writeRight())
        return;
    if (!RestoreDecrease(fCard)) {
        focusIfEnabled(txtCode1);
        return;
    }
    lbldec->hide();
    Shpdec->hide();
    actions_.value(QStringLiteral("m_hf"))->setEnabled(false);
    cboAddType->setCurrentIndex(-1);
    cboAddType->setEnabled(true);
    TxtBfDate->setDateText(QString());
    TxtBfDate->setEnabled(true);
    ClearDirtyFlags();
}

void frmKVEL::m_copy_Click()
{
    if (!writeRight())
        return;
    QWidget* w = FormRegistry::Create(QStringLiteral("FrmCardCopy"));
    if (!w)
        return;
    w->setProperty("SourceCard", txtCode1->text());
    if (auto* d = qobject_cast<QDialog*>(w))
        d->exec();
    const QVariant copied = w->property("c_flag");
    delete w;
    if (copied.isValid())
        c_flag = copied.toBool();
    if (!c_flag)
        return;
    fCard = txtCode1->text().trimmed();
    fCardCode = TxtCardCode->text().trimmed();
    fCode = txtCode2->text().trimmed();
    FindCard(4);
}

void frmKVEL::m_In_Click(const QString& billType)
{
    if (!writeRight())
        return;
    QWidget* w = FormRegistry::Create(QStringLiteral("frmCreatCard"));
    if (!w)
        return;
    w->setProperty("BillType", billType);
    if (auto* d = qobject_cast<QDialog*>(w))
        d->exec();
    const bool ok = w->property("IsOk").toBool();
    delete w;
    if (ok)
        FindCard(4);
}

void frmKVEL::m_Query_Click()
{
    if (HasPendingChanges()) {
        if (MsgBox(Changed, vbYesNo + vbQuestion, QString()) == vbYes) {
            m_save_Click();
            CloseExtraInfo();
        } else {
            CloseExtraInfo();
            ShowCardByCode();
        }
    }
    if (const auto filter = FormRegistry::FilterOf(QStringLiteral("frmGdQ1"))) {
        QString where;
        if (filter(where)) {
            fQueryWhere = where;
            FindCard(1);
        }
    }
    ClearDirtyFlags();
}

frmFJXX* frmKVEL::extraWindow()
{
    if (!FJXX) {
        FJXX = new frmFJXX(this);
        FJXX->SetItems(ExtraItems());
        FJXX->fix_card_fields = fix_card_fields;
        FJXX->att_fields = att_fields;
        FJXX->IsReadOnly = readOnlyView_;
    }
    return FJXX;
}

void frmKVEL::CloseExtraInfo()
{
    delete FJXX;
    FJXX = nullptr;
}

void frmKVEL::LoadExtraFields()
{
    frmFJXX* w = extraWindow();
    w->SetValues(LoadExtraValues(fCard, w->Items()));
}

void frmKVEL::m_FJXX_Click()
{
    if (!actions_.value(QStringLiteral("m_FJXX"))->isEnabled())
        return;
    if (att_fields == 0) {
        MsgBox(QStringLiteral("无附加信息！"), vbOKOnly + vbExclamation, QString());
        return;
    }
    if (editstate.toLower() != QLatin1String("a")
        && DataConn->Scalar(QStringLiteral("select count(*) from fix_card where card=?"), {fCard}).toInt() == 0) {
        MsgBox(QStringLiteral("该资产编号不存在！"), vbOKOnly + vbExclamation, QString());
        focusIfEnabled(txtCode1);
        return;
    }
    frmFJXX* w = extraWindow();
    if (!w->Modified)
        LoadExtraFields();
    w->exec();
}

void frmKVEL::showPictures()
{
    if (editstate.toLower() == QLatin1String("a") || card_modified) {
        MsgBox(QStringLiteral("请先保存卡片！"), vbOKOnly, Notice);
        return;
    }
    if (const auto start = FormRegistry::StarterOf(QStringLiteral("FrmImage.StartWin")))
        start({true, OwnUnitCode, OwnUnitCode + fCard, ReadOnlyForm});
}

void frmKVEL::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Print") || key == QLatin1String("PreView")) {
        // Card printing belongs to the card print templates; nothing happens until they exist.
        const QString name = key == QLatin1String("Print") ? QStringLiteral("frmKVEL.m_print")
                                                           : QStringLiteral("frmKVEL.m_prnview");
        if (const auto start = FormRegistry::StarterOf(name))
            start({fCard});
    } else if (key == QLatin1String("save")) {
        m_save_Click();
    } else if (key == QLatin1String("add")) {
        m_Add_Click();
    } else if (key == QLatin1String("delete")) {
        m_delete_Click();
    } else if (key == QLatin1String("copy")) {
        m_copy_Click();
    } else if (key == QStringLiteral("图象")) {
        showPictures();
    } else if (key == QLatin1String("Query")) {
        m_Query_Click();
    } else if (key == QLatin1String("First")) {
        FindCard(1);
    } else if (key == QLatin1String("Prior")) {
        FindCard(2);
    } else if (key == QLatin1String("Next")) {
        FindCard(3);
    } else if (key == QLatin1String("Last")) {
        FindCard(4);
    } else if (key == QLatin1String("Help")) {
        const QString topic = fFix_Edit_State == QLatin1String("A")   ? QStringLiteral("KVELHELP\\固定资产增加.htm")
                              : fFix_Edit_State == QLatin1String("S") ? QStringLiteral("KVELHELP\\固定资产减少.htm")
                                                                      : QStringLiteral("KVELHELP\\固定资产其它变动.htm");
        HelpShowPage(topic);
    } else if (key == QLatin1String("Exit")) {
        m_quit_Click();
    }
}

void frmKVEL::m_quit_Click()
{
    close();
}

void frmKVEL::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpShowContents();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_quit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmKVEL::closeEvent(QCloseEvent* event)
{
    if (HasPendingChanges()) {
        const int answer = MsgBox(Changed, vbYesNoCancel + vbQuestion, QString());
        if (answer == vbCancel) {
            event->ignore();
            return;
        }
        if (answer == vbYes) {
            m_save_Click();
            if (HasPendingChanges()) {   // the save failed: the typed card stays on screen
                event->ignore();
                return;
            }
        }
    }
    CloseExtraInfo();
    if (fFix_Edit_State == QLatin1String("I"))
        if (const auto reset = FormRegistry::StarterOf(QStringLiteral("frmMJZ.ResetFix")))
            reset({});
    LogFunctionOut(logId_);
    logId_ = -1;
    if (readOnlyView_)
        ReadOnlyForm = false;   // the view's lock must not reach the next window
    done(QDialog::Rejected);
    event->accept();
}

}  // namespace zcgl
