/*
 * Shows and saves the asset settings of the open account set, as free tabs or, on first start, as
 * a wizard that unlocks one page at a time. Form_Load fills the controls from copys, fix_copys and
 * copysys, and Options reads them back into an AssetOptions. CmdOK_Click hands that to
 * SaveAssetOptions, which writes the tables in one transaction and then updates the session's
 * globals. The class level lengths, the numbering kind and the serial length depend on each other,
 * so a change to the levels or the kind passes through applySerialMax.
 */
#include "common/frm_xx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "common/AssetSettings.h"
#include "common/CodeLevels.h"
#include "common/InputFilters.h"
#include "platform/Dialogs.h"
#include "platform/KeyPressFilter.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/UserSettings.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Program.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

const QString ErrorTitle = QStringLiteral("错误提示");
const QString StraightLine = QStringLiteral("平均年限法");
const QString NoDepreciation = QStringLiteral("不计提折旧");
constexpr int MaxDecimals = 8;
constexpr int LongestSerial = 20;
constexpr int LongestDeptSerial = 12;

// The up-down arrows beside the serial-length box, which shows the value.
class UpDownArrows : public QSpinBox {
public:
    // Hiding the line edit leaves the arrows alone visible, and without a focus policy a click on
    // them leaves the focus where it was.
    explicit UpDownArrows(QWidget* parent) : QSpinBox(parent)
    {
        lineEdit()->hide();
        setFocusPolicy(Qt::NoFocus);
    }
};

QLabel* label(const QString& text, QWidget* parent, int left, int top, int width, int height = 270)
{
    auto* l = new QLabel(text, parent);
    PlaceTwips(l, left, top, width, height);
    return l;
}

}  // namespace

// The total must already include the box's new text. An empty box adds nothing to it, so emptiness
// is tested by itself.
QString ClassLevelFault(const QString& boxText, int total)
{
    if (boxText.isEmpty())
        return QStringLiteral("分类编码应在1—9之间!");
    if (total > MaxClassCodeLength)
        return QStringLiteral("分类编码总长度不应大于15!");
    return {};
}

// For class + serial the two parts share 20 digits: levels 3, 2, 2, 2, 2, 2 add up to 13 and leave
// 7 for the serial. At the largest class total of 15 there are still 5.
int SerialLenMax(int noType, int classTotal)
{
    switch (noType) {
    case 1:
        return LongestSerial - classTotal;
    case 2:
        return LongestDeptSerial;
    default:
        return LongestSerial;
    }
}

// Steps forward from last December by whole cycles and stops at the first cycle end that is not
// before the current month. With a cycle of 3 in May it passes March and stops at June, giving
// ".6" after the year; in March it stops at March itself. The year returned is the current one,
// which holds because the cycles offered by the window all divide 12.
QString NextAllocationMonth(const QString& curYear, const QString& curMonth, int cycleMonths)
{
    const int month = curMonth.toInt();
    // Each cycle in the list ends in December, so no stepping is needed.
    if (month == 12)
        return curYear + QStringLiteral(".12");
    // Cycles are counted from the start of the year, as if one had ended in December.
    const QDate first(curYear.toInt(), month, 1);
    QDate end(curYear.toInt() - 1, 12, 1);
    // Twelve steps are enough for a monthly cycle to cross the year, and the bound also ends the
    // loop when the cycle is 0 and the date never moves.
    for (int k = 0; k < 12 && end < first; ++k)
        end = end.addMonths(cycleMonths);
    return curYear + QLatin1Char('.') + QString::number(end.month());
}

// Empty text gives "0" and "9" gives "8", so the result is always a number that can be stored.
QString DecimalPlacesText(const QString& text)
{
    return QString::number(qMin(int(Val(text)), MaxDecimals));
}

bool DeprDueMarked()
{
    return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_deprlist WHERE ifdec <> 0")).toInt() > 0;
}

// The session's globals are set after the commit, so a database error before it leaves the program
// working with the settings still in the tables.
OptionsSave SaveAssetOptions(const AssetOptions& o)
{
    // Checked before the transaction begins. The separate result lets the window put the focus on
    // the serial length.
    if (o.noLen == 0) {
        MsgBox(QStringLiteral("序号长度不能为零"), vbOKOnly + vbExclamation, ErrorTitle);
        return OptionsSave::SerialLenZero;
    }
    try {
        DataConn->BeginTrans();
        DataConn->Execute(QStringLiteral("UPDATE copys SET iffirstgd = 0"));
        // The classes follow the switch with the save, so a cancelled window leaves them be.
        const QVariant wasOn = DataConn->Scalar(QStringLiteral("SELECT ifdec FROM fix_copys LIMIT 1"));
        // The old switch has to be read before fix_copys is updated below. When it is unchanged,
        // or there is no settings row yet, the classes keep the methods they have; otherwise all
        // of them get the one method that belongs to the new state.
        if (wasOn.isValid() && (wasOn.toInt() != 0) != o.deprOn)
            DataConn->Execute(QStringLiteral("UPDATE fix_code SET dec_method = ?"),
                              {o.deprOn ? StraightLine : NoDepreciation});
        // IfAuto is nonzero for manual numbering and 0 for automatic, the reverse of what its name
        // suggests. Form_Load reads it the same way.
        DataConn->Execute(QStringLiteral("UPDATE fix_copys SET index1 = ?, Index2 = ?, Index3 = ?, Index4 = ?, "
                                         "index5 = ?, index6 = ?, ifdec = ?, dec_month = ?, IfAuto = ?, "
                                         "auto_type = ?, nolen = ?"),
                          {o.levels[0], o.levels[1], o.levels[2], o.levels[3], o.levels[4], o.levels[5],
                           o.deprOn ? 1 : 0, o.cycleMonths, o.manualNo ? -1 : 0, o.noType, o.noLen});
        // Row 2 of copysys holds the decimals of the price and row 3 those of the quantity,
        // matching what Form_Load reads.
        const QString decimals = QStringLiteral("UPDATE copysys SET sys_len = ? WHERE sys_id = ?");
        DataConn->Execute(decimals, {o.priceDecimals, 2});
        DataConn->Execute(decimals, {o.qtyDecimals, 3});
        DataConn->CommitTrans();

        DeprOn = o.deprOn;
        DeprCycleMonths = o.cycleMonths;
        FirstStart = false;
        // ClassCodeLens counts levels from 1, while the options array counts from 0.
        for (int k = 0; k < 6; ++k)
            ClassCodeLens[k + 1] = qint16(o.levels[k]);
        ContinuousAdd = o.continuousAdd ? 1 : 0;
        SaveSetting(ProgramSettingsName(), QStringLiteral("Gz"), QStringLiteral("set"),
                    o.continuousAdd ? QStringLiteral("1") : QStringLiteral("0"));
        SetNumFormats();
    } catch (const DbError& e) {
        // BeginTrans may itself have failed, in which case there is nothing to roll back.
        if (DataConn->TransLevel() > 0)
            DataConn->RollbackTrans();
        if (e.number() == DbErr::Locked) {
            MsgBox(QStringLiteral("网上其他用户正在编辑！"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
        } else if (e.number() == 3011) {
            MsgBox(QStringLiteral("不能打开数据库。"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            EndProgram();
        } else {
            MsgBox(FallbackErrorText(e.number(), e.description()), vbOKOnly + vbExclamation,
                   QStringLiteral("错误信息"));
        }
        return OptionsSave::Failed;
    }
    return OptionsSave::Saved;
}

// Most controls are created without a parent and get their page or frame when they are placed
// below. Form_Load comes last, because it needs the finished controls and relies on some of the
// signal connections.
frm_xx::frm_xx(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      SSTab1(new QTabWidget(this)),
      LblZWcode(new QLabel),
      LblZWname(new QLabel),
      Lblunit(new QLabel),
      Lblcur(new QLabel(QStringLiteral("人民币"))),
      Lblname(new QLabel),
      LblYN(new QLabel),
      LblMonth(new QLabel),
      Chkdec(new QCheckBox(QStringLiteral("是否计提折旧"))),
      Frame2(new QGroupBox(QStringLiteral("折旧汇总分配周期"))),
      Cbomonth(new QComboBox),
      LblZJmon(new QLabel),
      Frame1(new QGroupBox),
      txtunit(new QLineEdit),
      txtnum(new QLineEdit),
      ChIfConAdd(new QCheckBox(QStringLiteral("录入单据连续增加"))),
      Frame3(new QGroupBox(QStringLiteral("资产类别编码方式"))),
      LblZ(new QLabel),
      Frame4(new QGroupBox(QStringLiteral("固定资产编码方式"))),
      Opthand(new QRadioButton(QStringLiteral("手工编码"))),
      Optauto(new QRadioButton(QStringLiteral("自动编码"))),
      cbonotype(new QComboBox),
      Txtnolen(new QLineEdit),
      UpDown(nullptr),
      cmdprev(new QPushButton(QStringLiteral("上一步(&P)"), this)),
      cmdnext(new QPushButton(QStringLiteral("下一步(&N)"), this)),
      CmdExit(new QPushButton(QStringLiteral("取消(&C)"), this)),
      CmdOK(new QPushButton(QStringLiteral("确定(&O)"), this)),
      CmdHelp(new QPushButton(QStringLiteral("帮助(&H)"), this))
{
    setObjectName(QStringLiteral("frm_xx"));
    setWindowTitle(QStringLiteral("选项"));
    setFixedSize(Px(7200), Px(5640));
    NameControl(SSTab1, QStringLiteral("SSTab1"));
    PlaceTwips(SSTab1, 120, 120, 6960, 4860);

    auto* basic = new QWidget;
    SSTab1->addTab(basic, QStringLiteral("基本信息"));
    PlaceCaptionedControls(basic,
                           {{"帐套号", LblZWcode, "LblZWcode"},
                            {"帐套名称", LblZWname, "LblZWname"},
                            {"使用单位", Lblunit, "Lblunit"},
                            {"本位币", Lblcur, "Lblcur"},
                            {"主管姓名", Lblname, "Lblname"},
                            {"本帐套计提折旧", LblYN, "LblYN"},
                            {"帐套启用月份", LblMonth, "LblMonth"}},
                           {720, 1560, 2400, 3720, 300, 540, 330});
    for (QLabel* value : {LblZWcode, LblZWname, Lblunit, Lblcur, Lblname, LblYN, LblMonth})
        value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    auto* depr = new QWidget;
    SSTab1->addTab(depr, QStringLiteral("折旧信息"));
    PlaceControl(Chkdec, depr, QStringLiteral("Chkdec"), 720, 480, 2400, 300);
    PlaceControl(Frame2, depr, QStringLiteral("Frame2"), 720, 1080, 5400, 900);
    PlaceControl(Cbomonth, Frame2, QStringLiteral("Cbomonth"), 480, 390, 1080, 330);
    Cbomonth->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("6"), QStringLiteral("12")});
    label(QStringLiteral("个月"), Frame2, 1680, 420, 720);
    label(QStringLiteral("下次折旧分配月"), depr, 720, 2400, 1680, 300);
    PlaceControl(LblZJmon, depr, QStringLiteral("LblZJmon"), 2460, 2400, 1440, 300);

    auto* other = new QWidget;
    SSTab1->addTab(other, QStringLiteral("其它"));
    PlaceControl(Frame1, other, QStringLiteral("Frame1"), 240, 120, 3600, 1080);
    PlaceCaptionedControls(Frame1, {{"单价小数位", txtunit, "txtunit"}, {"数量小数位", txtnum, "txtnum"}},
                           {240, 1260, 1560, 600, 240, 420, 300});
    PlaceControl(ChIfConAdd, other, QStringLiteral("ChIfConAdd"), 4200, 480, 2400, 300);

    PlaceControl(Frame3, other, QStringLiteral("Frame3"), 240, 1320, 6420, 1200);
    label(QStringLiteral("级别"), Frame3, 240, 360, 900);
    label(QStringLiteral("编码长度"), Frame3, 240, 780, 900);
    static const char* const levelNames[] = {"Txt1", "Txt2", "Txt3", "Txt4", "txt5", "Txt6"};
    for (int k = 0; k < 6; ++k) {
        label(QString::number(k + 1), Frame3, 1320 + 600 * k, 360, 450)->setAlignment(Qt::AlignCenter);
        QLineEdit* box = Txt[k] = new QLineEdit(Frame3);
        NameControl(box, QString::fromLatin1(levelNames[k]));
        PlaceTwips(box, 1320 + 600 * k, 750, 450, 300);
        box->setAlignment(Qt::AlignCenter);
        LimitTyping(box, 1);
        // Keeps the text as it was before the key takes effect, so that levelChanged has a value
        // to put back if the new digit is refused.
        new KeyPressFilter(box, [this, box](int key) {
            remembered_ = box->text();
            return key >= '1' && key <= '9' ? key : 0;
        });
        InstallSelectAllText(box);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, box] { levelChanged(box); });
    }
    label(QStringLiteral("总长度"), Frame3, 5160, 360, 900);
    PlaceControl(LblZ, Frame3, QStringLiteral("LblZ"), 5160, 750, 600, 300);

    PlaceControl(Frame4, other, QStringLiteral("Frame4"), 240, 2640, 6420, 1260);
    PlaceControl(Opthand, Frame4, QStringLiteral("Opthand"), 240, 360, 1320, 300);
    PlaceControl(Optauto, Frame4, QStringLiteral("Optauto"), 240, 780, 1320, 300);
    PlaceControl(cbonotype, Frame4, QStringLiteral("cbonotype"), 1680, 750, 1560, 330);
    cbonotype->addItems({QStringLiteral("序号"), QStringLiteral("类别+序号"), QStringLiteral("部门+序号")});
    label(QStringLiteral("序号长度"), Frame4, 3540, 780, 900);
    PlaceControl(Txtnolen, Frame4, QStringLiteral("Txtnolen"), 4500, 750, 600, 330);
    Txtnolen->setReadOnly(true);   // only the arrows change it
    InstallSelectAllText(Txtnolen);
    Txtnolen->installEventFilter(this);
    // Created here because it needs Frame4 as its parent. applySerialMax and setSerialLen use it
    // without a null check, so neither may run earlier.
    UpDown = new UpDownArrows(Frame4);
    NameControl(UpDown, QStringLiteral("UpDown"));
    PlaceTwips(UpDown, 5100, 750, 270, 330);
    // The lower bound of 1 also lifts a stored length of 0 to 1 when it is loaded.
    UpDown->setRange(1, LongestSerial);

    // One digit can be typed, so 9 is possible until the box is left; the event filter then lowers
    // it to 8.
    for (QLineEdit* box : {txtunit, txtnum}) {
        LimitTyping(box, 1);
        InstallDigitKeyFilter(box);
        box->installEventFilter(this);
    }

    NameControl(cmdprev, QStringLiteral("cmdprev"));
    NameControl(cmdnext, QStringLiteral("cmdnext"));
    NameControl(CmdOK, QStringLiteral("CmdOK"));
    NameControl(CmdExit, QStringLiteral("CmdExit"));
    NameControl(CmdHelp, QStringLiteral("CmdHelp"));
    PlaceTwips(CmdHelp, 120, 5130, 1200, 390);
    PlaceTwips(cmdprev, 1320, 5130, 1200, 390);
    PlaceTwips(cmdnext, 2640, 5130, 1200, 390);
    PlaceTwips(CmdOK, 4320, 5130, 1200, 390);
    PlaceTwips(CmdExit, 5640, 5130, 1200, 390);
    // In a dialog, Qt makes push buttons auto-default, and Enter in a text box would press one of
    // them.
    for (QPushButton* b : {cmdprev, cmdnext, CmdOK, CmdExit, CmdHelp})
        b->setAutoDefault(false);
    // Form_Load shows these two again for the wizard. Help stays hidden, but F1 still opens it.
    cmdprev->hide();
    cmdnext->hide();
    CmdHelp->hide();

    // Connected to clicked, which setChecked does not emit, so loading the stored switch does not
    // run the handler.
    connect(Chkdec, &QCheckBox::clicked, this, &frm_xx::Chkdec_Click);
    // This signal also fires when code changes the index, so loading a stored cycle refreshes the
    // next allocation month without a further call.
    connect(Cbomonth, &QComboBox::currentIndexChanged, this, &frm_xx::Cbomonth_Click);
    connect(cbonotype, &QComboBox::currentIndexChanged, this, &frm_xx::cbonotype_Click);
    connect(Opthand, &QRadioButton::toggled, this, &frm_xx::optionChosen);
    connect(Optauto, &QRadioButton::toggled, this, &frm_xx::optionChosen);
    connect(UpDown, &QSpinBox::valueChanged, this, [this](int v) { Txtnolen->setText(QString::number(v)); });
    connect(cmdprev, &QPushButton::clicked, this, &frm_xx::cmdprev_Click);
    connect(cmdnext, &QPushButton::clicked, this, &frm_xx::cmdnext_Click);
    connect(CmdOK, &QPushButton::clicked, this, &frm_xx::CmdOK_Click);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdHelp, &QPushButton::clicked, this, &frm_xx::CmdHelp_Click);

    Form_Load();
}

// Covers a window destroyed without going through done. After done, logOut finds no open entry and
// does nothing.
frm_xx::~frm_xx() { logOut(); }

// Order matters here: defaults first, then stored values, then the wizard's state, and the rights
// lock at the end.
void frm_xx::Form_Load()
{
    funId_ = CurFunId;
    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);

    // Index 0 is already current after the items were added, so setting it emits no signal and the
    // handlers are called directly to fill in the dependent fields.
    Cbomonth->setCurrentIndex(0);
    Cbomonth_Click();
    cbonotype->setCurrentIndex(0);
    cbonotype_Click();
    cbonotype->setEnabled(false);

    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT * FROM copys WHERE copy_id = ?"), {CurCopyId});
    if (!rs.Eof()) {
        LblZWcode->setText(CurCopyId);
        LblZWname->setText(rs["copy_name"].toString());
        Lblunit->setText(rs["co_name"].toString());
        Lblname->setText(rs["acc_manager"].toString());
    }
    rs.Close();

    DataOpenRsVar(rs, QStringLiteral("SELECT * FROM fix_copys"));
    if (!rs.Eof()) {
        const bool deprOn = rs["ifdec"].toBool();
        LblYN->setText(deprOn ? QStringLiteral("是") : QStringLiteral("否"));
        LblMonth->setText(CurYear + QLatin1Char('.') + rs["start_month"].toString());
        Chkdec->setChecked(deprOn);   // not a click: nothing is written
        // On first start the cycle stays at the default of one month. A stored cycle that is not
        // in the list gives -1 and also leaves the default.
        if (deprOn && !FirstStart) {
            const int stored = Cbomonth->findText(rs["dec_month"].toString());
            if (stored >= 0)
                Cbomonth->setCurrentIndex(stored);
        }
        const bool manual = rs["IfAuto"].toBool();
        (manual ? Opthand : Optauto)->setChecked(true);
        {
            // The stored length stays; the kind's own default would replace it.
            const QSignalBlocker quiet(cbonotype);
            // A stored kind outside 0 to 2 is taken as the nearest valid one.
            cbonotype->setCurrentIndex(qBound(0, rs["auto_type"].toInt(), 2));
        }
        cbonotype->setEnabled(!manual);
        static const char* const lengthColumns[] = {"index1", "Index2", "Index3", "Index4", "index5", "index6"};
        for (int k = 0; k < 6; ++k) {
            // All six first: checked one by one, the total would pass through others' old values.
            const QSignalBlocker quiet(Txt[k]);
            Txt[k]->setText(rs[QLatin1String(lengthColumns[k])].toString());
        }
        // The signals were blocked, so the total and the serial's limit are worked out by hand.
        // The limit needs both the kind and the levels, and the stored length is then fitted to
        // it: 9 digits with kind 1 and a class total of 13 show as 7.
        LblZ->setText(QString::number(levelTotal()));
        applySerialMax();
        setSerialLen(rs["nolen"].toInt());
    }
    rs.Close();

    DataOpenRsVar(rs, QStringLiteral("SELECT * FROM copysys ORDER BY sys_id"));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs["sys_id"].toInt() == 2)
            txtunit->setText(rs["sys_len"].toString());
        else if (rs["sys_id"].toInt() == 3)
            txtnum->setText(rs["sys_len"].toString());
    }
    rs.Close();

    const bool cycleFree = !DeprDueMarked();
    Cbomonth->setEnabled(cycleFree);
    Frame2->setEnabled(cycleFree);

    // Finishing is possible only from the last page, so OK starts disabled and cmdnext_Click
    // enables it there.
    if (FirstStart) {
        cmdnext->show();
        cmdprev->show();
        cmdprev->setEnabled(false);
        CmdOK->setText(QStringLiteral("完成"));
        CmdOK->setEnabled(false);
        showPage(0);
    }

    // Once a class exists the level lengths are frozen, since codes already stored would no longer
    // divide at the same places.
    if (DataConn->Scalar(QStringLiteral("SELECT 1 FROM fix_code LIMIT 1")).isValid()) {
        Frame3->setEnabled(false);
        for (QLineEdit* box : Txt)
            box->setEnabled(false);
    }

    ChIfConAdd->setChecked(ContinuousAdd != 0);
    // Comes after all the enabling above, which could otherwise reopen controls that the lock has
    // closed. ReadOnlyForm is shared by the program, so this window keeps its own copy for
    // CmdOK_Click.
    LockIfReadOnly(this, funId_);
    readOnly_ = ReadOnlyForm;
}

// Reads without checking: an empty level box counts as 0, and a zero serial length is left for
// SaveAssetOptions to refuse.
AssetOptions frm_xx::Options() const
{
    AssetOptions o;
    for (int k = 0; k < 6; ++k)
        o.levels[k] = int(Val(Txt[k]->text()));
    o.deprOn = Chkdec->isChecked();
    o.cycleMonths = Cbomonth->currentText().toInt();
    o.manualNo = Opthand->isChecked();
    o.noType = cbonotype->currentIndex();
    o.noLen = int(Val(Txtnolen->text()));
    // A box not yet left (a button pressed by its access key) holds its raw digit.
    o.priceDecimals = DecimalPlacesText(txtunit->text()).toInt();
    o.qtyDecimals = DecimalPlacesText(txtnum->text()).toInt();
    o.continuousAdd = ChIfConAdd->isChecked();
    return o;
}

// The page is made current before the others are disabled, because Qt switches away from a current
// tab when it is disabled.
void frm_xx::showPage(int page)
{
    SSTab1->setTabEnabled(page, true);
    SSTab1->setCurrentIndex(page);
    for (int k = 0; k < SSTab1->count(); ++k)
        SSTab1->setTabEnabled(k, k == page);
}

void frm_xx::cmdnext_Click()
{
    const int page = qMin(SSTab1->currentIndex() + 1, SSTab1->count() - 1);
    showPage(page);
    cmdprev->setEnabled(true);
    // Reaching the last page swaps the roles of the buttons: there is no further page, and the
    // settings may now be saved.
    if (page == SSTab1->count() - 1) {
        cmdnext->setEnabled(false);
        CmdOK->setEnabled(true);
    }
}

// Going back takes OK away again, even if the last page was already seen, so the wizard must be
// walked to its end once more.
void frm_xx::cmdprev_Click()
{
    const int page = qMax(SSTab1->currentIndex() - 1, 0);
    showPage(page);
    cmdnext->setEnabled(true);
    CmdOK->setEnabled(false);
    if (page == 0)
        cmdprev->setEnabled(false);
}

void frm_xx::CmdOK_Click()
{
    // The controls are locked for a user without the write right; so is the data.
    if (readOnly_) {
        reject();
        return;
    }
    // The window closes only after a save. In the other cases the entries stay in the controls for
    // another try.
    switch (SaveAssetOptions(Options())) {
    case OptionsSave::Saved:
        accept();
        break;
    case OptionsSave::SerialLenZero:
        Txtnolen->setFocus();
        break;
    case OptionsSave::Failed:
        break;
    }
}

void frm_xx::CmdHelp_Click() { HelpShowTopic(QStringLiteral("KVELHELP\\选项.htm")); }

void frm_xx::Chkdec_Click()
{
    // The cycle can be edited only while depreciation is on and no period is waiting to be
    // computed. The query runs at each click, so marks set since the window opened count.
    const bool cycleFree = Chkdec->isChecked() && !DeprDueMarked();
    Cbomonth->setEnabled(cycleFree);
    Frame2->setEnabled(cycleFree);
}

void frm_xx::Cbomonth_Click()
{
    LblZJmon->setText(NextAllocationMonth(CurYear, CurMonth, Cbomonth->currentText().toInt()));
}

// A plain serial goes back to 10 digits, and class + serial takes all the room left by the class
// code, 7 digits for a total of 13. Department + serial keeps the current length, cut to 12 if it
// was longer.
void frm_xx::cbonotype_Click()
{
    applySerialMax();
    if (cbonotype->currentIndex() == 0)
        setSerialLen(10);
    else if (cbonotype->currentIndex() == 1)
        setSerialLen(UpDown->maximum());
}

// A switch from one button to the other toggles both, so this runs twice. It looks at which button
// is checked and not at the signal's argument, so both runs end in the same state.
void frm_xx::optionChosen()
{
    if (Optauto->isChecked()) {
        cbonotype->setEnabled(true);
        UpDown->setEnabled(true);
        Txtnolen->setEnabled(true);
    } else if (Opthand->isChecked()) {
        // Manual numbers still propose a bare serial of the set length.
        cbonotype->setEnabled(false);
    }
}

// The box already holds the new text when this runs, so the total includes it. From 3, 2, 2, 2, 2,
// 2, changing the last level to 4 gives 15 and is taken, while 5 gives 16 and is refused.
void frm_xx::levelChanged(QLineEdit* box)
{
    const QString fault = ClassLevelFault(box->text(), levelTotal());
    if (!fault.isEmpty()) {
        MsgBox(fault, vbOKOnly + vbExclamation, ErrorTitle);
        box->setText(remembered_);
        box->selectAll();
        return;
    }
    LblZ->setText(QString::number(levelTotal()));
    // Class code and serial together stay within 20 characters.
    if (cbonotype->currentIndex() == 1)
        applySerialMax();
}

int frm_xx::levelTotal() const
{
    int total = 0;
    for (const QLineEdit* box : Txt)
        total += int(Val(box->text()));
    return total;
}

// The spin box holds the length within 1 and its current maximum, so the text is taken from it and
// not from the argument. Writing the text here also covers an unchanged value, for which
// valueChanged is not emitted.
void frm_xx::setSerialLen(int length)
{
    UpDown->setValue(length);
    Txtnolen->setText(QString::number(UpDown->value()));
}

// Lowering the maximum shortens a longer serial: 7 digits become 5 when the class total grows from
// 13 to 15. Raising it again does not bring the old length back.
void frm_xx::applySerialMax()
{
    UpDown->setMaximum(SerialLenMax(cbonotype->currentIndex(), levelTotal()));
    Txtnolen->setText(QString::number(UpDown->value()));
}

bool frm_xx::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn && box != txtunit && box != txtnum) {
        remembered_ = box->text();
    } else if (box && event->type() == QEvent::FocusOut && (box == txtunit || box == txtnum)) {
        box->setText(DecimalPlacesText(box->text()));
    } else if (box == Txtnolen && event->type() == QEvent::KeyPress && UpDown->isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            UpDown->stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm_xx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        CmdHelp_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Accepting, rejecting and closing the dialog all end here, so the usage entry is closed at the
// moment the window goes.
void frm_xx::done(int result)
{
    logOut();
    QDialog::done(result);
}

// Resetting the id makes a second call harmless, which matters because both done and the
// destructor call this.
void frm_xx::logOut()
{
    if (logId_ < 0)
        return;
    LogFunctionOut(logId_);
    logId_ = -1;
}

}  // namespace zcgl
