/*
 * Builds the bulk-edit dialog and turns what was picked in it into a CensusEdit. The constructor
 * lays out the fields, fills the four combos from code tables and wires the two buttons to ok_.
 * StarWin runs the dialog and returns ok_; Values then reads the widgets as they stand, so it is
 * meant to be asked after StarWin has returned true. The dialog itself changes no census row.
 */
#include "cardgen/frmZcpcInEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "common/Fillers.h"
#include "platform/DateW.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"

namespace zcgl {

frmZcpcInEdit::frmZcpcInEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZcpcInEdit"));
    setWindowTitle(QStringLiteral("批量修改选中数据"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(QStringLiteral("修改选中行的值"), this);
    PlaceControl(frame, this, QStringLiteral("Frame1"), 120, 120, 4200, 3600);
    cboZcLb = new QComboBox(frame);
    CmbDept = new QComboBox(frame);
    CmbDept->setEditable(true);
    DateW3 = new DateW(frame);
    DateW1 = new DateW(frame);
    DateW2 = new DateW(frame);
    cboUsed = new QComboBox(frame);
    cboType = new QComboBox(frame);
    PlaceCaptionedControls(frame,
                           {{"资产类别：", cboZcLb, "cboZcLb"},
                            {"使用部门：", CmbDept, "CmbDept"},
                            {"建卡日期：", DateW3, "DateW3"},
                            {"入账日期：", DateW1, "DateW1"},
                            {"启用日期：", DateW2, "DateW2"},
                            {"使用方式：", cboUsed, "cboUsed"},
                            {"资产来源：", cboType, "cboType"}},
                           {240, 1000, 1260, 2700, 300, 460});
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    PlaceControl(Command1, this, QStringLiteral("Command1"), 4500, 240, 1035, 360);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    PlaceControl(Command2, this, QStringLiteral("Command2"), 4500, 720, 1035, 360);
    auto* note1 = new QLabel(QStringLiteral("1.确定后将修改所选择的所有资产。"), this);
    note1->setWordWrap(true);
    PlaceControl(note1, this, QStringLiteral("Label8"), 4500, 1500, 1500, 900);
    auto* note2 = new QLabel(QStringLiteral("2.已经生成卡片的资产不能修改。"), this);
    note2->setWordWrap(true);
    PlaceControl(note2, this, QStringLiteral("Label9"), 4500, 2500, 1500, 900);
    // The frame ends at 120 + 4200 = 4320 twips, the buttons and notes start at 4500, and the
    // notes end at 6000, inside the 6200.
    setFixedSize(Px(6200), Px(3900));

    FillCodeCombo(QString(), cboZcLb, QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("fix_code"),
                  QString(), true, true, true);
    FillCodeCombo(QString(), CmbDept, QStringLiteral("Dept_Id"), QStringLiteral("Dept_Name"),
                  QStringLiteral("dept_info"), QString(), true, true, true);
    FillListFromSql(cboUsed, QStringLiteral("used_type"), QStringLiteral("fix_used"), QString(), true,
                    QStringLiteral("order by code"));
    FillListFromSql(cboType, QStringLiteral("chan_type"), QStringLiteral("fix_chan_type"),
                    QStringLiteral("add_flag='a'"), true, QStringLiteral("order by code"));
    // With no current item currentText() is empty, so a combo left alone reaches Values as an
    // empty string and not as an entry of its list.
    cboUsed->setCurrentIndex(-1);
    cboType->setCurrentIndex(-1);
    connect(Command1, &QPushButton::clicked, this, [this] {
        ok_ = true;
        hide();
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        ok_ = false;
        hide();
        reject();
    });
}

bool frmZcpcInEdit::StarWin()
{
    // Cleared on each showing because the title bar's close button runs neither lambda: a dialog
    // confirmed once and later closed that way would otherwise return true again.
    ok_ = false;
    ShowModal(this);
    return ok_;
}

CensusEdit frmZcpcInEdit::Values() const
{
    // A control that holds no date gives an empty string; 5 March 2024 gives "2024-03-05".
    auto date = [](const DateW* d) { return d->isDate() ? d->date()->toString(QStringLiteral("yyyy-MM-dd")) : QString(); };
    CensusEdit e;
    e.classCode = CodeOfItem(cboZcLb->currentText());
    e.deptCode = CodeOfItem(CmbDept->currentText());
    // The control numbers do not follow the form's order: DateW3 is the card-making date, DateW1
    // the entry date and DateW2 the start of use.
    e.addDate = date(DateW3);
    e.accDate = date(DateW1);
    e.startDate = date(DateW2);
    e.used = cboUsed->currentText();
    e.source = cboType->currentText();
    return e;
}

}  // namespace zcgl
