/*
 * Edits the tree of asset classes in fix_code: code, name, unit, usual depreciation method,
 * salvage ratio and national code. CheckFields tests the entries before a save, and
 * CheckStoredFields looks the national code up again. Adding a class under one that already has
 * cards takes two steps: BeforeInsert asks the user and notes the parent in cardsOf_, and
 * AfterInsert moves the cards or refuses if the situation has changed. MoveCardsToClass does that
 * move and takes the monthly balances along.
 */
#include "codes/frmBm_Type.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <memory>

#include "common/BooksWrite.h"
#include "common/PickerResult.h"
#include "common/AssetSettings.h"
#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "platform/AmountEntry.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Rights.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
// The texts are stored in dec_method as they stand. "不计提折旧" must stay last, because it is picked
// by the index Methods.size() - 1 when depreciation is off.
const QStringList Methods{QStringLiteral("平均年限法"), QStringLiteral("工作量法"), QStringLiteral("年数总和法"),
                          QStringLiteral("双倍余额递减法"), QStringLiteral("不计提折旧")};

// The function in CurFunId serves for both the write right and the log; co05 stands in when it is
// empty.
CodeTreeParams ClassParams()
{
    const QString funId = CurFunId.isEmpty() ? QStringLiteral("co05") : CurFunId;
    return {.form = QStringLiteral("frmBm_Type"),
            .caption = QStringLiteral("固定资产分类编码"),
            .table = QStringLiteral("fix_code"),
            .keyColumn = QStringLiteral("code"),
            .nameColumn = QStringLiteral("name"),
            .lens = ClassCodeLens,
            .writeFunId = funId,
            .logFunId = funId,
            .labelPrefix = QStringLiteral("编码规则： "),
            .helpTopic = QStringLiteral("KVELHELP\\分类编码.htm"),
            .headings = {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("折旧方法"),
                         QStringLiteral("预计净残值率(%)"), QStringLiteral("国标编码")},
            .noParentText = QStringLiteral("无上级代码！"),
            .width = 9600,
            .height = 6000};
}

QLineEdit* NewBox(int maxLength)
{
    auto* box = new QLineEdit;
    LimitTyping(box, maxLength);
    return box;
}

}  // namespace

// Answers the result of the card update alone, not of the fix_month rows. With parent 01 and new
// code 0101, the rows of 01 in both tables end up on 0101.
int MoveCardsToClass(const QString& parentCode, const QString& newCode)
{
    InBooksWrite();
    // The months' balances go with the cards: a month's balances by class are those of the
    // cards of each class, and the closings carry them on by the cards' class.
    DataExecute(QStringLiteral("UPDATE fix_month SET fix_code = ? WHERE fix_code = ?"), {newCode, parentCode});
    return DataExecute(QStringLiteral("UPDATE fix_card SET code = ? WHERE code = ?"), {newCode, parentCode});
}

frmBm_Type::frmBm_Type(QWidget* parent) : CodeTreeEditor(ClassParams(), parent)
{
    Txtunit = NewBox(10);
    AddField(QStringLiteral("单位:"), Txtunit, QStringLiteral("Txtunit"));
    cboMethod = new QComboBox;
    cboMethod->addItems(Methods);
    // Starting without a selection lets SetUpEditor recognise a method that has not been set yet.
    cboMethod->setCurrentIndex(-1);
    AddField(QStringLiteral("常用折旧方法："), cboMethod, QStringLiteral("cboMethod"));
    txtRatio = NewBox(7);
    txtRatio->setText(QStringLiteral("0.00"));
    AddField(QStringLiteral("预计净残值率(%)："), txtRatio, QStringLiteral("txtRatio"));
    txtGB = NewBox(6);
    AddField(QStringLiteral("对应国标代码："), txtGB, QStringLiteral("txtGB"), 1500);
    cmdGB = new QToolButton(txtGB->parentWidget());
    NameControl(cmdGB, QStringLiteral("cmdGB"));
    cmdGB->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdGB->setToolTip(QStringLiteral("选择国标代码"));
    // The button is placed from the box's geometry, so AddField has to come first.
    cmdGB->setGeometry(txtGB->geometry().right() + 3, txtGB->y(), txtGB->height(), txtGB->height());

    LimitTyping(txtName, 20, LimitUnit::Bytes);
    // Column 4, counted from 0, is the salvage ratio in the headings of ClassParams.
    dt1->setColFormat(4, QStringLiteral("b.00"));
    InstallTextKeyFilter(Txtunit);
    InstallTextKeyFilter(txtGB);
    InstallActiveNumKeyPress(txtRatio);
    InstallEnterToTab(cboMethod);
    // The names given here are the fix_code columns that UpdateRow lists; a different spelling
    // would break the link between a box and its column.
    WatchChanges(Txtunit, QStringLiteral("unit"));
    WatchChanges(txtRatio, QStringLiteral("salvage_ratio"));
    WatchChanges(txtGB, QStringLiteral("gb_code"));
    WatchChanges(cboMethod, QStringLiteral("dec_method"));
    connect(cmdGB, &QToolButton::clicked, this, [this] { cmdGB_Click(); });

    // Loading comes last, when the boxes it fills exist and are being watched.
    Form_Load();
}

void frmBm_Type::SetUpEditor()
{
    // Without depreciation the method is fixed to the last entry and cannot be changed.
    if (!DeprOn) {
        cboMethod->setCurrentIndex(int(Methods.size()) - 1);
        cboMethod->setEnabled(false);
    } else if (cboMethod->currentIndex() < 0) {
        cboMethod->setCurrentIndex(0);   // a class is never saved without a method
    }
}

// The order is that of the headings in ClassParams; PanelValues must keep to it as well.
QStringList frmBm_Type::RowValues(Recordset& rs) const
{
    return {TrimBlanks(rs["code"].toString()),        TrimBlanks(rs["name"].toString()),
            TrimBlanks(rs["unit"].toString()),        TrimBlanks(rs["dec_method"].toString()),
            PlainNumberText(rs["salvage_ratio"].toDouble()), TrimBlanks(rs["gb_code"].toString())};
}

void frmBm_Type::FillPanel(Recordset& rs)
{
    txtGB->setText(rs["gb_code"].toString());
    txtCode->setText(rs["code"].toString());
    txtName->setText(rs["name"].toString());
    Txtunit->setText(rs["unit"].toString());
    // A stored method that is not in Methods gives index -1 and leaves the box without a
    // selection.
    cboMethod->setCurrentIndex(Methods.indexOf(rs["dec_method"].toString()));
    txtRatio->setText(PlainNumberText(rs["salvage_ratio"].toDouble()));
}

void frmBm_Type::ClearDetailPanel()
{
    txtCode->clear();
    txtName->clear();
    Txtunit->clear();
    // Clearing for a new class still leaves a method selected: the first one, or the fixed last
    // one when depreciation is off.
    if (DeprOn) {
        cboMethod->setCurrentIndex(0);
    } else {
        cboMethod->setCurrentIndex(int(Methods.size()) - 1);
        cboMethod->setEnabled(false);
    }
    txtRatio->clear();
    txtGB->clear();
}

// Read as every amount box reads (full-width digits too), to the box's two places.
double frmBm_Type::Ratio() const { return KeptEntryNumber(txtRatio->text()); }

QVariant frmBm_Type::GbValue() const
{
    const QString gb = TrimBlanks(txtGB->text());
    // No national code is stored as null, not as an empty text.
    return gb.isEmpty() ? QVariant() : QVariant(gb);
}

bool frmBm_Type::CheckFields(const QString& code)
{
    if (code.isEmpty()) {
        Refuse(QStringLiteral("代码不得为空！"), QString(), txtCode);
        return false;
    }
    // The length must fit one of the code levels, otherwise the class would have no place in the
    // tree.
    if (!CheckIdLen(code)) {
        Refuse(QStringLiteral("代码长度错误！"), QString(), txtCode);
        return false;
    }
    if (TrimBlanks(txtName->text()).isEmpty()) {
        Refuse(QStringLiteral("名称不得为空！"), QString(), txtName);
        return false;
    }
    // Text that is no number is told apart from a number out of range, so the two get different
    // messages.
    const EnteredAmount ratio = ReadEntry(txtRatio->text());
    if (ratio.wrong()) {
        Refuse(AmountWrongText(QStringLiteral("预计净残值率")), QString(), txtRatio);
        return false;
    }
    // The range is tested on the rounded value that would be stored: 99.99 passes, while 99.999
    // becomes 100.00 and is refused. Zero is allowed.
    if (ratio.tooLarge() || Ratio() < 0 || Ratio() >= 100) {
        Refuse(QStringLiteral("预计净残值率应在0到100%之间！"), QString(), txtRatio);
        return false;
    }
    if (const QString fault = GbFault(); !fault.isEmpty()) {
        Refuse(fault, Notice, txtGB);
        return false;
    }
    return true;
}

QString frmBm_Type::GbFault() const
{
    const QString gb = TrimBlanks(txtGB->text());
    // The national code is optional, so an empty box is no fault.
    if (gb.isEmpty())
        return {};
    // GetGbInfo fills this in along with its answer. A class may refer to a national code at the
    // lowest level, not to a group heading.
    bool hasSubCodes = false;
    if (GetGbInfo(gb, hasSubCodes).isEmpty())
        return QStringLiteral("国标代码不存在！");
    if (hasSubCodes)
        return QStringLiteral("国标应为明细代码！");
    return {};
}

void frmBm_Type::CheckStoredFields(const QString&)
{
    // The code may have been deleted or given sub-codes by another user after CheckFields accepted
    // it, hence the second lookup.
    if (const QString fault = GbFault(); !fault.isEmpty())
        RefuseInside(fault, txtGB);
}

bool frmBm_Type::ParentHasCards(const QString& parent)
{
    // One row is enough to decide, so the query stops at the first; a result without rows gives an
    // invalid value.
    return DataConn->Scalar(QStringLiteral("select 1 from fix_card where code=? limit 1"), {parent}).isValid();
}

bool frmBm_Type::BeforeInsert(const QString& code)
{
    // Cleared before anything else: a parent left over from an earlier insert would make
    // AfterInsert move the wrong cards.
    cardsOf_.clear();
    const QString parent = ClassParentCode(code);
    // A top-level class has no parent, and a parent without cards needs no question.
    if (parent.isEmpty() || !ParentHasCards(parent))
        return true;
    const QString question = parent + QStringLiteral("分类代码已使用，若增加下级分类代码，") +
                             QStringLiteral("则属于本分类的固定资产卡片全部转到分类代码") + code +
                             QStringLiteral("中，是否继续？");
    if (MsgBox(question, vbYesNo + vbQuestion, QString()) != vbYes)
        return false;
    // Noted after a yes and nowhere else, so a filled cardsOf_ means the user agreed to the move.
    cardsOf_ = parent;
    return true;
}

void frmBm_Type::InsertRow(const QString& code)
{
    DataExecute(QStringLiteral("insert into fix_code (code, name, unit, dec_method, salvage_ratio, gb_code, sub_id_flag) "
                               "values (?, ?, ?, ?, ?, ?, 0)"),
                {code, TrimBlanks(txtName->text()), TrimBlanks(Txtunit->text()), cboMethod->currentText(), Ratio(),
                 GbValue()});
}

void frmBm_Type::AfterInsert(const QString& code)
{
    // The question was asked before the write: a card given the parent class since then would
    // be left on a class that is no longer a leaf.
    const QString parent = ClassParentCode(code);
    // If 01 had no cards when 0101 was entered but has one now, nobody was asked about moving it,
    // so the insert is refused.
    if (cardsOf_.isEmpty() && !parent.isEmpty() && ParentHasCards(parent))
        RefuseInside(QStringLiteral("此记录已被修改，请刷新后再执行！"));
    // Once agreed, cards that reached the parent after the question move too, because the update
    // selects by class code.
    if (!cardsOf_.isEmpty())
        MoveCardsToClass(cardsOf_, code);
}

int frmBm_Type::UpdateRow(const QString& oldCode, const QString& newCode)
{
    // What was not edited stays as stored: a census class's ratio 3.125 is not made 3.13.
    return UpdateEdited(oldCode, newCode,
                        {{QStringLiteral("name"), TrimBlanks(txtName->text())},
                         {QStringLiteral("unit"), TrimBlanks(Txtunit->text())},
                         {QStringLiteral("dec_method"), TrimBlanks(cboMethod->currentText())},
                         {QStringLiteral("salvage_ratio"), Ratio()},
                         {QStringLiteral("gb_code"), GbValue()}});
}

// The ratio is formatted as in RowValues, so a saved row reads the same as a reloaded one, apart
// from the rounding in Ratio.
QStringList frmBm_Type::PanelValues(const QString& code) const
{
    return {code,
            TrimBlanks(txtName->text()),
            TrimBlanks(Txtunit->text()),
            TrimBlanks(cboMethod->currentText()),
            PlainNumberText(Ratio()),
            TrimBlanks(txtGB->text())};
}

QString frmBm_Type::DeleteQuestion(const QString& code) const
{
    return QStringLiteral("确定要删除代码") + code + QStringLiteral("？");
}

void frmBm_Type::ShowSaveError(const DbError& e)
{
    // These faults share one message and put the focus in the code box; a locked record or an
    // overlong value belongs to no particular box, so the focus is left alone.
    if (IsDuplicateKey(e) || e.number() == DbErr::ConstraintFault || e.number() == DbErr::StatementFault)
        Refuse(QStringLiteral("类别代码或类别名称已存在！"), Notice, txtCode);
    else if (e.number() == DbErr::Locked)
        Refuse(QStringLiteral("网上其他用户正在编辑！"), Notice, nullptr);
    else if (e.number() == DbErr::TooLong)
        Refuse(QStringLiteral("输入数据超过允许长度！"), Notice, nullptr);
    else
        ShowFallbackError(e.number(), e.description());
}

void frmBm_Type::ShowDeleteError(const DbError& e)
{
    // A row changed by someone else gets its own message, since trying again after a refresh can
    // succeed, unlike with a class in use.
    if (e.number() == DbErr::RecordChanged)
        Refuse(QStringLiteral("网上其他用户正在编辑！"), Notice, nullptr);
    else if (e.number() == DbErr::Locked || e.number() == DbErr::StatementFault || IsDuplicateKey(e) ||
             e.number() == DbErr::ConstraintFault)
        Refuse(QStringLiteral("此代码已使用，不能删除！"), Notice, nullptr);
    else
        ShowFallbackError(e.number(), e.description());
}

void frmBm_Type::cmdGB_Click()
{
    // The pointer owns the picker, so it is destroyed on the early return as well.
    std::unique_ptr<QWidget> picker(FormRegistry::Create(QStringLiteral("frmGB1")));
    auto* dialog = qobject_cast<QDialog*>(picker.get());
    if (!dialog)
        return;
    // Emptied beforehand so that a cancelled picker is not mistaken for an earlier choice.
    PickedCode.clear();
    ShowModal(dialog);
    if (!PickedCode.isEmpty()) {
        txtGB->setText(PickedCode);
        // Setting the text from code does not raise Qt's textEdited signal, so the column is
        // reported here by name.
        Picked(QStringLiteral("gb_code"));
        txtGB->setFocus();
    }
}

}  // namespace zcgl
