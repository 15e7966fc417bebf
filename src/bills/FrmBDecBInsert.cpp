/*
 * Lets the user tick cards for a decrease bill, filtered by department and class. The caller sets
 * Dept_Id, dept_name and OnBill and then calls Load, which fills both lists and has LoadCards
 * build the grid. A new choice in either list builds the grid again. Ticks live as text in column
 * 0, where Checked, SetChecked and BuildCardList work on them. Leaving through MnuFile_Save sets
 * CardList, dept_name and IsOk for the caller to read; leaving through MnuFile_Exit sets IsOk to
 * false.
 */
#include "bills/FrmBDecBInsert.h"

#include <QAction>
#include <algorithm>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolBar>

#include "bills/DecBillData.h"
#include "common/AssetSettings.h"
#include "common/Fillers.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/FormRegistry.h"

namespace zcgl {

namespace {
// A tick is kept as this text in column 0; Checked compares against it, so reading and writing
// must use the same two strings.
const QString Yes = QStringLiteral("True");
const QString No = QStringLiteral("False");
}  // namespace

FrmBDecBInsert::FrmBDecBInsert(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBDecBInsert"));
    setWindowTitle(QStringLiteral("增加减少单明细"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    auto* menuBar = new QMenuBar(this);
    // Makes a menu command and, where a key is given, its toolbar twin running the same work. Both
    // go into actions_, the twin as "Toolbar1." plus the key, so that LoadCards can enable them by
    // name and Command can find them.
    auto add = [this](QMenu* menu, QToolBar* bar, const QString& name, const QString& caption, const QString& key,
                      const QString& button, std::function<void()> work) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        actions_.insert(name, a);
        connect(a, &QAction::triggered, this, work);
        if (!key.isEmpty()) {
            QAction* b = bar->addAction(button);
            b->setObjectName(QStringLiteral("Toolbar1.") + key);
            actions_.insert(b->objectName(), b);
            connect(b, &QAction::triggered, this, work);
        }
    };
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    add(file, Toolbar1, "MnuFile_Save", "选择退出(&S)", "Save", "生成", [this] { MnuFile_Save(); });
    add(file, Toolbar1, "MnuFile_Exit", "退出(&E)", "Exit", "退出", [this] { MnuFile_Exit(); });
    QMenu* edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    add(edit, Toolbar1, "MnuEdit_SelectAll", "全选(&A)", "SelectAll", "全选", [this] { MnuEdit_SelectAll(true); });
    add(edit, Toolbar1, "MnuEdit_ClearAll", "全清(&C)", "ClearAll", "全消", [this] { MnuEdit_SelectAll(false); });
    QMenu* help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(QStringLiteral("帮助主题(&C)"))->setVisible(false);
    help->addAction(QStringLiteral("帮助索引(&I)"))->setVisible(false);
    connect(help->addAction(QStringLiteral("关于(A)")), &QAction::triggered, this,
            [] { FormRegistry::ShowRegisteredModal(QStringLiteral("frmabt_w")); });
    Toolbar1->addAction(QStringLiteral("帮助"))->setObjectName(QStringLiteral("Toolbar1.Help"));
    menuBar_ = menuBar;

    deptLabel_ = new QLabel(QStringLiteral("部门："), this);
    CboDept = new QComboBox(this);
    NameControl(CboDept, QStringLiteral("CboDept"));
    typeLabel_ = new QLabel(QStringLiteral("类型："), this);
    CboType = new QComboBox(this);
    NameControl(CboType, QStringLiteral("CboType"));
    VSFlexGrid1 = new FlexGrid(this);
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    FlexGrid* g = VSFlexGrid1;
    g->setCols(10);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRows(1);
    const char* keys[] = {"State", "Card", "CardCode", "E_Name", "Add_Date", "E_Type", "E_Unit", "Used_Type",
                          "Add_Type", "Fix_Dj"};
    const char* heads[] = {"状态", "资产编号", "卡片编号", "资产名称", "增加日期", "规格型号", "单位", "使用方式",
                           "增加方式", "单价"};
    for (int col = 0; col < 10; ++col) {
        g->setColKey(col, QString::fromLatin1(keys[col]));
        g->setTextMatrix(0, col, QString::fromUtf8(heads[col]));
        g->setColWidth(col, col == 0 ? 600 : 1300);
    }
    g->setColDataType(0, FlexGrid::flexDTBoolean);
    g->setColDataType(9, FlexGrid::flexDTDouble);
    g->setColFormat(9, PriceFormat);
    g->setColAlignment(9, Qt::AlignRight);
    // The cells are closed to editing, the tick column too; ticks turn over through cellClicked
    // and CellClick instead.
    g->setEditable(false);
    // Connected to every cell; CellClick itself sorts out the clicks that count.
    connect(g, &QTableWidget::cellClicked, this, [this](int row, int col) { CellClick(row, col); });
    connect(CboDept, &QComboBox::activated, this, [this] {
        if (!loading_)
            LoadCards();
    });
    connect(CboType, &QComboBox::activated, this, [this] { LoadCards(); });
    resize(Px(12000), Px(7000));
}

// The bars take the height their font needs, the lists stand below them and the grid below
// the lists: the designed places where the font fits them, lower where it does not.
void FrmBDecBInsert::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    Toolbar1->setGeometry(0, menuHeight, width(), Toolbar1->sizeHint().height());
    // The bottom of a QRect is its last pixel row, hence the 1 added to stand just below the
    // toolbar.
    const int top = std::max(Px(660), Toolbar1->geometry().bottom() + 1);
    const int comboHeight = std::max(Px(300), CboDept->sizeHint().height());
    const int labelHeight = std::max(Px(255), deptLabel_->sizeHint().height());
    // Centres the labels on their lists: a label 10 pixels lower in height than the list starts 5
    // pixels further down.
    const int labelTop = top + (comboHeight - labelHeight) / 2;
    deptLabel_->setGeometry(Px(240), labelTop, Px(600), labelHeight);
    CboDept->setGeometry(Px(840), top, Px(2600), comboHeight);
    typeLabel_->setGeometry(Px(3720), labelTop, Px(600), labelHeight);
    CboType->setGeometry(Px(4320), top, Px(2600), comboHeight);
    const int gridTop = std::max(Px(960), top + comboHeight);
    const int bar = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - bar, width(), bar);
    // In a very small window the bars and lists can take more than the height there is; the lower
    // bound of 0 keeps the grid's size from going negative.
    VSFlexGrid1->setGeometry(Px(10), gridTop, std::max(0, width() - Px(200)),
                             std::max(0, height() - bar - gridTop - Px(120)));
}

void FrmBDecBInsert::Load()
{
    // Held until the lists are filled and the first cards are in, so that the department list's
    // handler does not load cards halfway through.
    loading_ = true;
    FillCodeCombo(QString(), CboDept, QStringLiteral("Dept_Id"), QStringLiteral("Dept_Name"),
                  QStringLiteral("Dept_Info"), QString(), false, false, true);
    FillCodeCombo(QString(), CboType, QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("fix_code"),
                  QString(), false, false, true);
    // Either of the two being set is enough to look for the department, but the search goes by
    // code.
    if (!dept_name.isEmpty() || !Dept_Id.isEmpty())
        SelectComboByCode(CboDept, Dept_Id);
    // With no department current after the search, the first one is taken, so that there are cards
    // to offer.
    if (CboDept->currentIndex() < 0 && CboDept->count() > 0)
        CboDept->setCurrentIndex(0);
    // The bill holds cards already: its department stays.
    CboDept->setEnabled(OnBill.isEmpty());
    if (CboType->count() > 0)
        CboType->setCurrentIndex(0);
    // Setting an index from code does not emit activated, so the first filling has to be asked for
    // here.
    LoadCards();
    loading_ = false;
}

void FrmBDecBInsert::LoadCards()
{
    // Dept_Id follows the list from here on: what the caller passed in is replaced by the code of
    // the department shown.
    Dept_Id = CodeOfItem(CboDept->currentText());
    const QString typeId = CodeOfItem(CboType->currentText());
    FlexGrid* g = VSFlexGrid1;
    g->setRows(1);
    // With no department current nothing is looked up and the grid stays empty. OnBill goes along
    // so that the cards already on the bill can be taken into account.
    const QList<QStringList> cards =
        CboDept->currentIndex() < 0 ? QList<QStringList>() : PickableCards(Dept_Id, typeId, OnBill);
    for (const QStringList& cells : cards) {
        g->AddItem();
        const int row = g->Rows() - 1;
        // The cells move one column right because column 0 holds the tick: cells[0], the asset
        // number, lands in column 1, where BuildCardList reads it.
        for (int col = 0; col < cells.size(); ++col)
            g->setTextMatrix(row, col + 1, cells[col]);
        // Cards start out ticked, so saving at once takes the whole list. Ticks are not carried
        // over when the department or class changes.
        SetChecked(row, true);
    }
    const bool any = !cards.isEmpty();
    // These names must match the ones registered in the constructor: the hash gives a null pointer
    // for an unknown name, and it is used unchecked.
    for (const char* name : {"MnuFile_Save", "MnuEdit_SelectAll", "MnuEdit_ClearAll", "Toolbar1.Save",
                             "Toolbar1.SelectAll", "Toolbar1.ClearAll"})
        actions_.value(QString::fromLatin1(name))->setEnabled(any);
    g->FitColumns();
    StatusBar1->showMessage(QStringLiteral("卡片数量：") + QString::number(cards.size()));
}

bool FrmBDecBInsert::Checked(int row) const
{
    return VSFlexGrid1->TextMatrix(row, 0) == Yes;
}

void FrmBDecBInsert::SetChecked(int row, bool on)
{
    VSFlexGrid1->setTextMatrix(row, 0, on ? Yes : No);
}

void FrmBDecBInsert::CellClick(int row, int col)
{
    // Clicks on the heading row are ignored; otherwise its caption 状态 would be overwritten with a
    // tick value.
    if (row >= VSFlexGrid1->FixedRows() && col == 0)
        SetChecked(row, !Checked(row));
}

QStringList FrmBDecBInsert::BuildCardList() const
{
    QStringList cards;
    for (int row = 1; row < VSFlexGrid1->Rows(); ++row)
        if (Checked(row))
            cards << VSFlexGrid1->TextMatrix(row, 1);
    return cards;
}

void FrmBDecBInsert::MnuFile_Save()
{
    // The results are set before accept ends the dialog. With nothing ticked CardList is empty and
    // IsOk still true, so the two say different things.
    CardList = BuildCardList();
    dept_name = CboDept->currentText();
    IsOk = true;
    accept();
}

void FrmBDecBInsert::MnuFile_Exit()
{
    // CardList and dept_name are left alone here; IsOk is what tells the caller not to use them.
    IsOk = false;
    reject();
}

void FrmBDecBInsert::MnuEdit_SelectAll(bool on)
{
    for (int row = 1; row < VSFlexGrid1->Rows(); ++row)
        SetChecked(row, on);
}

}  // namespace zcgl
