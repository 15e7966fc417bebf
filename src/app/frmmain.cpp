/*
 * Builds the main window of the asset program and turns mouse, key and activation events into menu
 * actions. The constructor lays out the canvas and makes element 0 of each label array; Form_Load
 * must follow it once, to add the other group buttons, choose the first group and load the
 * settings. A click passes through eventFilter to GroupClick, which rebuilds the item labels, or
 * to ItemClick, which hands the item's tag to RunEntry. Picture and caption vectors share one
 * index, so they must grow and shrink together. The exit button, the quit entry and Escape end in
 * closeEvent, which asks before it tears anything down.
 */
#include "app/frmmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QUrl>

#include "common/AssetSettings.h"
#include "common/Periods.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/WindowFit.h"
#include "print/frmBPrint.h"
#include "shell/DataAccess.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Program.h"
#include "shell/Rights.h"
#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "app/Login.h"
#include "app/MenuPictures.h"
#include "app/frmChanPass.h"
#include "app/frmLog.h"
#include "app/frmabt_w.h"

namespace zcgl {

namespace {

const QString ExitCaption = QStringLiteral("退    出");
const QString DownloadUrl = QStringLiteral("https://www.example.com/zcgl/download");

// Design sizes in twips.
constexpr int FormWidth = 11910, CanvasHeight = 7725;
constexpr int ButtonLeft = 330, ButtonTop = 1995, ButtonWidth = 1380, ButtonHeight = 300, ButtonPitch = 400;
constexpr int ItemWidth = 690, ItemHeight = 645, CaptionWidth = 930, CaptionHeight = 390;

const QColor White(0xff, 0xff, 0xff), Yellow(0xff, 0xff, 0x00), Blue(0x00, 0x00, 0xff), Black(0, 0, 0);

// Keeps the rendered background between paints and makes it anew only when the widget's size
// differs from the pixmap's. The first paint finds an empty pixmap, so it renders as well.
class Canvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (background_.size() != size())
            background_ = MainBackground(size());
        p.drawPixmap(0, 0, background_);
    }

private:
    QPixmap background_;
};

// Leaving out the third argument switches the underline off, so one call returns a label to its
// plain look; hoverNothing relies on this for the download link.
void setColour(QLabel* label, const QColor& colour, bool underline = false)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    QFont f = label->font();
    f.setUnderline(underline);
    label->setFont(f);
}

// Compares addresses only. The result -1 means "not in this list", and eventFilter then tries the
// next list.
int indexIn(const QVector<QLabel*>& list, QObject* o)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == o)
            return i;
    return -1;
}

void setGroupButtonPicture(QLabel* l, bool selected)
{
    l->setPixmap(GroupButtonPicture(QSize(Px(ButtonWidth), Px(ButtonHeight)), selected));
}

}  // namespace

// A caption's place here is the index used for Image1, Image3 and LblButton. The padding spaces
// matter, because captions are matched by equality in ItemsOf and against ExitCaption. ExitCaption
// has to stay defined above this list, as statics of one file are initialised in order.
const QStringList frmmain::GroupCaptions = {
    QStringLiteral("编码设置"), QStringLiteral("初 始 帐"), QStringLiteral("报批处理"), QStringLiteral("资产变动"),
    QStringLiteral("其它变动"), QStringLiteral("折旧处理"), QStringLiteral("报    表"), QStringLiteral("统计分析"),
    QStringLiteral("领导查询"), QStringLiteral("期末处理"), ExitCaption,
};

// Looks up a group by its exact caption and gives an empty list for an unknown one; the exit
// caption has no entry. Each triple is the caption shown, the tag passed to RunEntry and the
// picture's name, so a caption can be reworded without touching what the item opens.
QList<frmmain::Item> frmmain::ItemsOf(const QString& group)
{
    static const QHash<QString, QList<Item>> items = {
        {"编码设置",
         {{"单位信息", "单位编码", "d-1-8"}, {"部门信息", "Setting_Dept", "d-1-1"},
          {"使用情况", "Setting_Currency", "d-1-2"}, {"变动方式", "Setting_StdAcc", "d-1-3"},
          {"分类编码", "Setting_Account", "d-1-4"}, {"自定义卡片", "Setting_SettleType", "d-1-5"},
          {"国标编码", "Setting_MultiColBook", "d-1-6"}, {"选项", "Setting_SubBankRef", "d-1-7"}}},
        {"初 始 帐", {{"资产登记", "Code_RootUnit", "d-2-1"}, {"资产导入", "资产导入", "d-2-2"}}},
        {"报批处理",
         {{"调拨变卖", "调拨变卖", "d-3-3"}, {"盘盈盘亏", "盘盈盘亏", "d-3-5"}, {"报废报损", "报废报损", "d-3-2"}}},
        {"资产变动",
         {{"增加单", "增加单", "d-3-1"}, {"减少单", "减少单", "d-3-2"}, {"基建报告单", "基建报告单", "d-3-6"},
          {"自制报告单", "自制报告单", "d-3-7"}, {"卡片增加", "卡片增加", "d-3-8"}, {"卡片减少", "卡片减少", "d-3-9"}}},
        {"其它变动",
         {{"原值增加", "原值增加", "d-7-1"}, {"原值减少", "原值减少", "d-7-2"}, {"部门转移", "部门转移", "d-7-3"}}},
        {"折旧处理", {{"工作量", "ZJ_gzl", "d-6-1"}, {"计提折旧", "ZJ_jtzj", "d-6-2"}, {"折旧清单", "ZJ_zjqd", "d-6-3"}}},
        {"报    表",
         {{"总量变动表", "IO_DVouch", "d-4-1"}, {"汇总表", "IO_Query", "d-4-2"}, {"分析表", "IO_ChkTarDist", "d-4-3"},
          {"登记簿", "IO_AccUnitDist", "d-4-4"}, {"固定资产情况表", "IO_UnitAccDist", "d-4-5"},
          {"固定资产总帐", "BB_Zz", "d-4-6"}, {"逾龄资产统计表", "BB_YuL", "d-4-7"},
          {"役龄资产统计表", "BB_YiL", "d-4-8"}, {"资产及折旧明细帐", "BB_Mxz", "d-4-9"}}},
        {"统计分析",
         {{"增减变动情况表", "单位报表", "d-4-1"}, {"资产情况表", "资产情况表", "d-4-2"},
          {"资产分类情况表", "资产分类情况表", "d-4-3"}, {"统计汇总表", "统计汇总表", "d-4-4"},
          {"统计率分析表", "统计率分析表", "d-4-5"}, {"附属单位统计表", "附属单位统计表", "d-4-6"},
          {"附属单位汇总表", "附属单位汇总表", "d-4-6"}, {"资产情况分析表", "资产情况分析表", "d-4-7"},
          {"基层工会统计表", "基层工会统计表", "d-4-7"}, {"单位卡片查询", "下级卡片查询", "d-4-7"},
          {"资产情况统计表", "资产情况统计表", "d-4-7"}}},
        {"领导查询",
         {{"增加入库单", "增加入库单", "D-8-1"}, {"减少领用单", "减少领用单", "D-8-2"}, {"调拨报批", "调拨报批", "D-8-3"},
          {"盘点报批", "盘点报批", "D-8-4"}, {"废损报批", "废损报批", "D-8-5"}, {"基建竣工", "基建竣工", "D-8-6"},
          {"自制自建", "自制自建", "D-8-7"}, {"卡片查询", "卡片查询", "D-8-8"}}},
        {"期末处理", {{"月末结帐", "Tar_General", "d-5-1"}}},
    };
    return items.value(group);
}

// CustomizeWindowHint drops the default title bar buttons, so only those named here appear. There
// is no maximise button, which agrees with the fixed size set near the end.
frmmain::frmmain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      canvas_(new Canvas(this))
{
    setObjectName(QStringLiteral("frmmain"));
    SetMainWindow(this);
    setWindowTitle(QStringLiteral("澄岫财务软件--资产管理"));
    setCentralWidget(canvas_);
    canvas_->setFixedSize(Px(FormWidth), Px(CanvasHeight));
    // Without tracking, the canvas would hear of mouse moves only while a button is held, and
    // hoverNothing would not clear the highlights.
    canvas_->setMouseTracking(true);
    canvas_->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("固定资产"), canvas_);
    NameControl(Label1, QStringLiteral("Label1"));
    QFont italic = font();
    italic.setItalic(true);
    italic.setPointSizeF(10.5);
    Label1->setFont(italic);
    setColour(Label1, palette().color(QPalette::Button).darker(140));
    Label1->adjustSize();
    Label1->move(Px(10275), Px(1185));

    Line1 = new QFrame(canvas_);
    NameControl(Line1, QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setStyleSheet(QStringLiteral("color: #E0E0E0"));
    // The frame is 30 twips high and starts 15 above 1455, so the line itself runs at 1455. Its
    // right end at 11955 lies past FormWidth (11910), and the canvas clips the last 45 twips.
    PlaceTwips(Line1, 10245, 1455 - 15, 11955 - 10245, 30);

    LblTitle = new QLabel(canvas_);
    NameControl(LblTitle, QStringLiteral("LblTitle"));
    LblTitle->setFont(italic);
    LblTitle->setWordWrap(true);
    LblTitle->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setColour(LblTitle, QColor(0xc0, 0xc0, 0xc0));
    // The narrow box makes the caption run downwards: at 10.5 points a full-width character takes
    // 210 twips, two would need 420, and only 330 are there, so word wrap puts one on a line.
    PlaceTwips(LblTitle, 10875, 1635, 330, 1725);

    // Element 0 of each array is the design; the rest are made as copies of it.
    auto makeLabel = [this](QVector<QLabel*>& array, const QString& name) {
        auto* l = new QLabel(canvas_);
        // The size is read before the append, so the number in the control's name equals the
        // label's index in the array.
        NameControl(l, name, int(array.size()));
        array.append(l);
        return l;
    };
    QLabel* image1 = makeLabel(Image1, QStringLiteral("Image1"));
    PlaceTwips(image1, ButtonLeft, ButtonTop, ButtonWidth, ButtonHeight);
    setGroupButtonPicture(image1, false);
    QLabel* image3 = makeLabel(Image3, QStringLiteral("Image3"));
    image3->setGeometry(image1->geometry());
    setGroupButtonPicture(image3, true);
    // Image3 lies exactly over Image1 and shows the selected look; GroupClick makes one of the two
    // visible for each button.
    image3->hide();
    QLabel* button = makeLabel(LblButton, QStringLiteral("LblButton"));
    button->setText(GroupCaptions[0]);
    setColour(button, White);
    button->adjustSize();
    button->move(Px(660), Px(2070));
    QLabel* item = makeLabel(ImgItem, QStringLiteral("ImgItem"));
    item->setScaledContents(true);
    PlaceTwips(item, 3585, 1260, ItemWidth, ItemHeight);
    item->hide();
    QLabel* caption = makeLabel(LblItem, QStringLiteral("LblItem"));
    PlaceTwips(caption, 3510, 1950, CaptionWidth, CaptionHeight);
    caption->hide();
    for (QLabel* l : {image1, button, item, caption})
        l->setCursor(Qt::PointingHandCursor);
    // Image3 gets no filter, so a click on the picture of the chosen group does nothing, while its
    // caption still answers and rebuilds the items.
    for (QLabel* l : {image1, button, item, caption})
        l->installEventFilter(this);

    Label2 = new QLabel(QStringLiteral("地址：澄岫软件服务中心　　软件下载："), canvas_);
    NameControl(Label2, QStringLiteral("Label2"));
    Label2->adjustSize();
    Label2->move(Px(60), Px(7050));
    // This text is for display only; a click opens DownloadUrl, so both need changing when the
    // address does.
    LblIntnet = new QLabel(QStringLiteral("www.example.com/zcgl"), canvas_);
    NameControl(LblIntnet, QStringLiteral("LblIntnet"));
    LblIntnet->setFont(QFont(QStringLiteral("宋体"), 10));
    LblIntnet->adjustSize();
    LblIntnet->move(Px(4485), Px(7020));
    LblIntnet->setCursor(Qt::PointingHandCursor);
    LblIntnet->installEventFilter(this);

    QStatusBar* bar = statusBar();
    NameControl(bar, QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (const QString& key : {QStringLiteral("Status"), QStringLiteral("Period"), QStringLiteral("User")}) {
        auto* panel = new QLabel(bar);
        NameControl(panel, key);
        bar->addWidget(panel, 1);
        panels_.insert(key, panel);
    }
    buildMenus();
    adjustSize();
    // Comes after the menus and the status bar are made, because the size hint has to count their
    // heights around the fixed canvas.
    setFixedSize(sizeHint());

    // Remembers that the whole program lost the focus, so that changeEvent can tell a return from
    // another program from a switch between its own windows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive)
            appWasInactive_ = true;
    });
}

void frmmain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("m1_00"));
    m1_02 = file->addAction(QStringLiteral("打印机设置"));
    m1_02->setObjectName(QStringLiteral("m1_02"));
    // The entry is built and connected but not shown, so the pointer member stays valid for code
    // that uses it.
    m1_02->setVisible(false);
    connect(m1_02, &QAction::triggered, this, [this] { frmBPrint::PrinterSetup(76, this); });
    m_relog = file->addAction(QStringLiteral("重新登录"), this, &frmmain::Relogin);
    m_relog->setObjectName(QStringLiteral("m_relog"));
    m_chanp = file->addAction(QStringLiteral("更换密码"), this, [this] {
        frmChanPass dialog(this);
        ShowModal(&dialog);
    });
    m_chanp->setObjectName(QStringLiteral("m_chanp"));
    file->addSeparator()->setObjectName(QStringLiteral("m_002"));
    mquit = file->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    mquit->setObjectName(QStringLiteral("mquit"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("m_help"));
    m_topic = help->addAction(QStringLiteral("帮助主题(&C)"), this, &frmmain::ShowHelpTopic);
    m_topic->setObjectName(QStringLiteral("m_topic"));
    m_index = help->addAction(QStringLiteral("帮助索引(&S)"), this, [] { HelpShowContents(); });
    m_index->setObjectName(QStringLiteral("m_index"));
    QAction* rule = help->addSeparator();
    rule->setObjectName(QStringLiteral("m_0003"));
    m_about = help->addAction(QStringLiteral("关于(&A)"), this, [] { ShowAbout(); });
    m_about->setObjectName(QStringLiteral("m_about"));
    // Hiding the two help entries takes nothing from the F1 key, since keyPressEvent calls
    // ShowHelpTopic directly.
    for (QAction* hidden : {m_topic, m_index, rule})
        hidden->setVisible(false);
}

// For a 1280 by 1024 screen and an 800 by 600 window, x is (1280 - 800) / 2 = 240 and y is (1024 -
// 600) / 2 = 212 less Px(150). A window larger than the screen would give negative values, which
// are raised to 0 so that its title bar stays in reach.
QPoint frmmain::Placement(const QSize& screen, const QSize& window)
{
    if (screen.width() <= 800)
        return {0, 0};
    return {std::max((screen.width() - window.width()) / 2, 0),
            std::max((screen.height() - window.height()) / 2 - Px(150), 0)};
}

// To be called once for a window: a second call would append the group buttons again and break the
// match between index and caption.
void frmmain::Form_Load()
{
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().topLeft() + Placement(screen->geometry().size(), frameGeometry().size()));
    // Starts at 1 because the constructor has already made button 0.
    for (int i = 1; i < GroupCaptions.size(); ++i)
        AddGroupButton(i, GroupCaptions[i]);
    GroupClick(0);
    // Has to run before the first-start question below, which reads the FirstStart value set here.
    fixload();
    WarnOutsideOpenPeriod();
    // The conditions are tested from left to right, so the question appears only to a user with
    // the right and only on a first start.
    if (HasRight(CurUserId, QStringLiteral("co08"), QStringLiteral("IsWrite"), false) && FirstStart
        && MsgBox(QStringLiteral("第一次启动固定资产帐套，是否进行初始设置？"), vbOKCancel + vbQuestion, QString()) == vbOK) {
        if (QWidget* wizard = FormRegistry::Create(QStringLiteral("frm_xx"))) {
            // The wizard deletes itself when closed; nothing here may use the pointer after
            // ShowModal.
            wizard->setAttribute(Qt::WA_DeleteOnClose);
            ShowModal(wizard);
        }
    }
}

// Refreshes the global settings from the open account set. A table without rows leaves the
// matching globals at their former values, and each recordset is closed before the next one is
// opened.
void frmmain::fixload()
{
    InitFixCopy();
    Recordset& copys = DataOpenRs(QStringLiteral("SELECT * FROM copys"));
    if (!copys.Eof())
        FirstStart = copys["iffirstgd"].toBool();
    copys.Close();
    Recordset& settings = DataOpenRs(QStringLiteral("SELECT * FROM fix_copys"));
    if (!settings.Eof()) {
        DeprOn = settings["ifdec"].toBool();
        CurMonth = settings["cur_month"].toString();
    }
    settings.Close();
}

// Expects index to equal the current size of the three vectors, since the labels are appended
// while the index goes into their names and their position.
void frmmain::AddGroupButton(int index, const QString& caption)
{
    QLabel* image1 = new QLabel(canvas_);
    QLabel* image3 = new QLabel(canvas_);
    QLabel* button = new QLabel(caption, canvas_);
    NameControl(image1, QStringLiteral("Image1"), index);
    NameControl(image3, QStringLiteral("Image3"), index);
    NameControl(button, QStringLiteral("LblButton"), index);
    Image1.append(image1);
    Image3.append(image3);
    LblButton.append(button);

    // Each button is centred in a slot 400 twips high. For index 1 the slot starts at 1995 + 400 =
    // 2395, and a picture 300 high begins 50 lower, at about 2445. Button 0 sits at 1995 without
    // that offset, so the first gap is slightly larger than the rest.
    const int slotTop = Px(ButtonTop + index * ButtonPitch);
    const int pitch = Px(ButtonPitch);
    image1->resize(Image1[0]->size());
    image1->move(Image1[0]->x(), slotTop + (pitch - image1->height()) / 2);
    setGroupButtonPicture(image1, false);
    image3->setGeometry(image1->geometry());
    setGroupButtonPicture(image3, true);
    image3->hide();

    button->setFont(LblButton[0]->font());
    setColour(button, White);
    button->adjustSize();
    button->move(Image1[0]->x() + (Image1[0]->width() - button->width()) / 2, slotTop + (pitch - button->height()) / 2);
    for (QLabel* l : {image1, button}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        // Children added to a window that is already visible stay hidden until they are shown
        // explicitly.
        l->show();
    }
    button->raise();
}

// The exit caption leaves title and selection alone, so if the user declines to quit, the window
// still shows the group chosen before. The title label doubles as the record of the current group,
// which CurrentGroup reads back.
void frmmain::GroupClick(int index)
{
    const QString caption = LblButton[index]->text();
    if (caption != ExitCaption) {
        LblTitle->setText(caption);
        for (int j = 0; j < LblButton.size(); ++j) {
            Image3[j]->setVisible(j == index);
            Image1[j]->setVisible(j != index);
            // Keeps the caption above whichever of the two pictures is now visible.
            LblButton[j]->raise();
        }
    }
    ShowGroup(caption);
}

// Positions passed on start at 1 because element 0 of the item arrays is the hidden pattern. The
// old labels are deleted first, so each new one is appended at the index equal to its position.
void frmmain::ShowGroup(const QString& caption)
{
    if (caption == ExitCaption) {
        close();   // asks first; the items shown stay
        return;
    }
    ClearMenuItems();
    const QList<Item> items = ItemsOf(caption);
    for (int i = 0; i < items.size(); ++i)
        AddMenuItem(i + 1, items[i].tag, items[i].caption, items[i].picture);
    ArrangeMenuItems();
}

// Takes size and font from element 0 and leaves the labels hidden; ArrangeMenuItems places and
// shows them. The tag travels as a dynamic property, which ItemClick reads.
void frmmain::AddMenuItem(int position, const QString& tag, const QString& caption, const QString& picture)
{
    auto* image = new QLabel(canvas_);
    auto* label = new QLabel(caption, canvas_);
    NameControl(image, QStringLiteral("ImgItem"), position);
    NameControl(label, QStringLiteral("LblItem"), position);
    image->setProperty("Tag", tag);
    image->setScaledContents(true);
    image->resize(ImgItem[0]->size());
    image->setPixmap(ItemPicture(picture));
    label->setFont(LblItem[0]->font());
    for (QLabel* l : {image, label}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        l->hide();
        l->raise();
    }
    ImgItem.append(image);
    LblItem.append(label);
}

// Element 0 is kept as the pattern for AddMenuItem. Only the length of ImgItem is tested, so
// LblItem must have the same length. Deletion is immediate, so no caller may hold on to an item
// label across it.
void frmmain::ClearMenuItems()
{
    while (ImgItem.size() > 1) {
        delete ImgItem.takeLast();
        delete LblItem.takeLast();
    }
}

// Lays the items out in rows of four. Item 6 falls in column 2 of row 2: left is 2 * 1700 + 2300 =
// 5700, and top is 645 + 390 + 200 = 1235 below the first row's 2500, thus 3735.
void frmmain::ArrangeMenuItems()
{
    int column = 1, row = 1;
    for (int k = 1; k < ImgItem.size(); ++k) {
        QLabel* image = ImgItem[k];
        QLabel* label = LblItem[k];
        const int left = column * 1700 + 2300;
        const int top = (ItemHeight + CaptionHeight + 200) * (row - 1) + 2500;
        image->move(Px(left), Px(top));
        const int textWidth = TwipsOf(label->fontMetrics().horizontalAdvance(label->text()));
        // Half the room left beside the text. A caption 500 wide gives 95 and is centred under its
        // picture; one 900 wide gives -105 and starts at the picture's left edge instead.
        const int d = (ItemWidth - textWidth) / 2;
        label->adjustSize();
        label->move(Px(d > 0 ? left + d : left), Px(top + ItemHeight + 100));
        ++column;
        if (k % 4 == 0) {
            column = 1;
            ++row;
        }
    }
    // Shown in a second pass, so no item appears before all of them have their places.
    for (int k = 1; k < ImgItem.size(); ++k) {
        ImgItem[k]->show();
        LblItem[k]->show();
    }
}

// Position 0 is the pattern, which has no tag, so it is refused along with positions out of range.
void frmmain::ItemClick(int position)
{
    if (position < 1 || position >= ImgItem.size())
        return;
    RunEntry(ImgItem[position]->property("Tag").toString(), openWindows_);
}

QString frmmain::CurrentGroup() const { return LblTitle->text(); }

// An unknown key yields a null pointer from the hash and so an empty text.
QString frmmain::StatusPanel(const QString& key) const
{
    const QLabel* panel = panels_.value(key);
    return panel ? panel->text() : QString();
}

// The account set's name is read again only when the current set differs from the one shown; with
// an empty table the stored id stays as it was and the next activation tries again. Period,
// operator and card number settings are refreshed on each call.
void frmmain::Form_Activate()
{
    if (CurCopyId != shownCopyId_) {
        Recordset& rs = DataOpenRs(QStringLiteral("SELECT * FROM copys"));
        if (!rs.Eof()) {
            shownCopyId_ = rs["copy_id"].toString();
            shownCopyName_ = rs["copy_name"].toString();
        }
        rs.Close();
    }
    panels_["Status"]->setText(QStringLiteral("帐套: (%1) %2").arg(shownCopyId_, shownCopyName_));
    panels_["Period"]->setText(QStringLiteral("会计期:%1年%2月").arg(CurYear, CurMonth));
    panels_["User"]->setText(QStringLiteral("操作员:") + CurUserId);
    LoadCardNoSettings();
}

// The exchange stands first in the condition, so the flag is cleared on each activation of this
// window whatever the other tests say. While no account set has been shown yet, the refresh goes
// ahead in any case.
void frmmain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Coming back from another program is not an activation of ours.
    if (std::exchange(appWasInactive_, false) && QApplication::applicationState() == Qt::ApplicationActive
        && !shownCopyId_.isEmpty())
        return;
    Form_Activate();
}

void frmmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && shownCopyId_.isEmpty())
        Form_Activate();   // the first showing counts as an activation
}

// Passing -1 matches no button and so turns them all white; hoverItem works the same way. A
// highlight lasts until the mouse reaches another label of its kind or the bare canvas.
void frmmain::hoverGroup(int index)
{
    for (int j = 0; j < LblButton.size(); ++j)
        setColour(LblButton[j], j == index ? Yellow : White);
}

void frmmain::hoverItem(int position)
{
    for (int k = 0; k < LblItem.size(); ++k)
        setColour(LblItem[k], k == position ? Blue : Black, k == position);
}

void frmmain::hoverNothing()
{
    hoverItem(-1);
    hoverGroup(-1);
    setColour(LblIntnet, Black);
}

// Serves the canvas and all clickable labels. Clicks act on the release of a mouse button, and
// both entering and moving count as hovering. Returning true for a handled click keeps the label
// from seeing it, while hover events go on to the label.
bool frmmain::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    const bool click = event->type() == QEvent::MouseButtonRelease;
    const bool over = event->type() == QEvent::Enter || event->type() == QEvent::MouseMove;
    if (watched == canvas_) {
        if (event->type() == QEvent::MouseMove)
            hoverNothing();
        return false;
    }
    if (!label || (!click && !over))
        return QMainWindow::eventFilter(watched, event);
    if (label == LblIntnet) {
        if (click)
            QDesktopServices::openUrl(QUrl(DownloadUrl));
        else
            setColour(LblIntnet, Blue, true);
        return false;
    }
    // A picture and its caption have the same index, so whichever list holds the label names the
    // same button. The item lists below are searched in the same way.
    int group = indexIn(Image1, label);
    if (group < 0)
        group = indexIn(LblButton, label);
    if (group >= 0) {
        if (click)
            GroupClick(group);
        else
            hoverGroup(group);
        return click;
    }
    int item = indexIn(ImgItem, label);
    if (item < 0)
        item = indexIn(LblItem, label);
    if (item >= 0) {
        if (click)
            ItemClick(item);
        else
            hoverItem(item);
        return click;
    }
    return false;
}

void frmmain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic();
        return;
    }
    // Takes the same path as the exit button, so the question in closeEvent is asked here too.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmmain::ShowHelpTopic()
{
    HelpShowPage(QStringLiteral("KVELHELP\\固定资产.htm"));
}

// This window is left out because closing it would raise the exit question, which Relogin must not
// do. The name test also spares any other window called frmmain, in whatever letter case.
void frmmain::closeOtherWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->objectName().toUpper() != QLatin1String("FRMMAIN") && w->isWindow())
            w->close();
    openWindows_.clear();
}

// Nothing is released until the user says yes; a refusal leaves windows, recordsets and connection
// as they were.
void frmmain::closeEvent(QCloseEvent* event)
{
    if (MsgBox(QStringLiteral("您是否真的要退出？"), vbYesNo + vbQuestion, QStringLiteral("提示信息")) != vbYes) {
        event->ignore();
        return;
    }
    // The order matters: windows that may still use the data close first, then the shared
    // recordsets go, and the connection they depend on goes last.
    closeOtherWindows();
    SharedRs.reset();
    SharedRs2.reset();
    SysConn.reset();
    event->accept();
}

// Account data and settings are loaded again even when the login was cancelled, because the other
// windows are closed by then and the main window goes on. Only a completed login brings the period
// warning.
void frmmain::Relogin()
{
    closeOtherWindows();
    bool signedIn = false;
    {
        // The inner block destroys the dialog before the data is opened again, so its result has
        // to be copied out first.
        frmLog login(this);
        login.ChangeUser = true;
        ShowModal(&login);
        signedIn = login.ModalResult() == 1;
    }
    if (!OpenCopyData())
        EndProgram();
    fixload();
    if (signedIn)
        WarnOutsideOpenPeriod();
}

void frmmain::WarnOutsideOpenPeriod()
{
    // The user may go on: new bills then propose a date of the open period.
    if (const QString warning = BizDateWarning(BizDate); !warning.isEmpty())
        MsgBox(warning, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
}

}  // namespace zcgl
