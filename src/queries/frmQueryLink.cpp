/*
 * Edits six condition lines and turns them into one SQL condition, or stores and reloads them as a
 * named scheme. Picking a field rebuilds that line's comparisons and its value list or text box;
 * giving a value opens the next line. The event filter finds a control's part and line in parts_
 * and steers focus and Enter from there. On OK, Line() reads the widgets of each line and
 * BuildQueryLink checks and joins them. List positions index straight into fields_, comparisons_
 * and values_, so each list must be filled in the same order as its container.
 */
#include "queries/frmQueryLink.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/InputFilters.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "platform/Twips.h"
#include "queries/QuerySchemes.h"

namespace zcgl {

namespace {

const QString Caption = QStringLiteral("查询条件");
constexpr int LineTop = 345, LinePitch = 590, LineH = 300;

// Index -1 is passed for a control that does not belong to a numbered row.
template <typename T>
T* lineControl(QWidget* parent, const QString& name, int index, int left, int top, int width)
{
    auto* c = new T;
    PlaceControl(c, parent, ControlName(name, index), left, top, width, LineH);
    return c;
}

// Qt reports the main key as Key_Return and the keypad key as Key_Enter.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

// The order matters: controls are connected first, so later filling has to block signals, and the
// scheme names are loaded before ResetLineEnabling, which looks at their count.
frmQueryLink::frmQueryLink(const QString& bill, QWidget* parent) : QDialog(parent), strBill(bill)
{
    setWindowTitle(Caption);
    // No control box: only OK and Cancel close the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Px(8385), Px(4935));

    auto* label = new QLabel(QStringLiteral("查询方案(&A)"), this);
    PlaceControl(label, this, QStringLiteral("Label1"), 75, 135, 990, 240);
    cmbQueryName = lineControl<QComboBox>(this, QStringLiteral("cmbQueryName"), -1, 1125, 75, 2655);
    label->setBuddy(cmbQueryName);
    cmdSave = new QPushButton(QStringLiteral("另存(&S)"));
    PlaceControl(cmdSave, this, QStringLiteral("cmdSave"), 3840, 38, 1215, 375);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D)"));
    PlaceControl(cmdDelete, this, QStringLiteral("cmdDelete"), 5130, 38, 1215, 375);
    txtQueryName = new QLineEdit;
    PlaceControl(txtQueryName, this, QStringLiteral("txtQueryName"), 5115, 38, 3195, 375);
    txtQueryName->hide();

    auto* frame = new QGroupBox(QStringLiteral("连接关系   优先级          比较内容            比较关系               比较值          "), this);
    PlaceTwips(frame, 75, 510, 8265, 4380);
    for (int i = 0; i < 6; ++i) {
        const int top = LineTop + LinePitch * i;
        cmbLjgx[i] = lineControl<QComboBox>(frame, QStringLiteral("cmbLjgx"), i, 90, top, 795);
        cmbYxj[i] = lineControl<QComboBox>(frame, QStringLiteral("cmbYxj"), i, 967, top, 795);
        cmbBjnr[i] = lineControl<QComboBox>(frame, QStringLiteral("cmbBjnr"), i, 1844, top, 2250);
        cmbBjgx[i] = lineControl<QComboBox>(frame, QStringLiteral("cmbBjgx"), i, 4176, top, 1170);
        // Text box and value list share one place; the line shows one or the other, depending on
        // the field. It starts with the text box.
        txtBjz[i] = lineControl<QLineEdit>(frame, QStringLiteral("txtBjz"), i, 5430, top, 2715);
        cmbBjz[i] = lineControl<QComboBox>(frame, QStringLiteral("cmbBjz"), i, 5430, top, 2715);
        cmbBjz[i]->hide();
        cmbYxj[i]->addItems(BracketItems(i));
        // Qt selects the first item when an empty combo box is filled; -1 puts it back to no
        // choice.
        cmbYxj[i]->setCurrentIndex(-1);
        parts_.insert(cmbLjgx[i], {Connective, i});
        parts_.insert(cmbYxj[i], {Bracket, i});
        parts_.insert(cmbBjnr[i], {Field, i});
        parts_.insert(cmbBjgx[i], {Comparison, i});
        parts_.insert(txtBjz[i], {Text, i});
        parts_.insert(cmbBjz[i], {Value, i});
        // currentIndexChanged also fires for changes made by code, but not when the same index is
        // set again. That is why other methods go through -1 when they need this handler to run.
        connect(cmbBjnr[i], &QComboBox::currentIndexChanged, this, [this, i] { cmbBjnr_Click(i); });
        connect(cmbBjz[i], &QComboBox::currentIndexChanged, this, [this, i] { cmbBjz_Click(i); });
    }
    // The first line has nothing before it to be connected to.
    cmbLjgx[0]->hide();
    cmbYxj[6] = lineControl<QComboBox>(frame, QStringLiteral("cmbYxj"), 6, 967, 3885, 795);
    cmbYxj[6]->addItems(BracketItems(6));
    cmbYxj[6]->setCurrentIndex(-1);
    parts_.insert(cmbYxj[6], {Closing, 6});
    parts_.insert(cmbQueryName, {SchemeName, -1});
    parts_.insert(txtQueryName, {NameBox, -1});
    // Runs after the last insert into parts_, so each registered control gets the filter.
    for (QObject* o : parts_.keys())
        o->installEventFilter(this);

    cmdClear = new QPushButton(QStringLiteral("全清(&R)"));
    PlaceControl(cmdClear, frame, QStringLiteral("cmdClear"), 2362, 3848, 1215, 375);
    cmdSure = new QPushButton(QStringLiteral("确定(&Y)"));
    PlaceControl(cmdSure, frame, QStringLiteral("cmdSure"), 4995, 3848, 1215, 375);
    cmdCancle = new QPushButton(QStringLiteral("取消(&C)"));
    PlaceControl(cmdCancle, frame, QStringLiteral("cmdCancle"), 6930, 3848, 1215, 375);
    // Buttons in a QDialog are auto-default, and Enter would press one; here Enter moves from
    // control to control.
    for (QPushButton* b : {cmdSave, cmdDelete, cmdClear, cmdSure, cmdCancle})
        b->setAutoDefault(false);
    connect(cmdClear, &QPushButton::clicked, this, &frmQueryLink::cmdClear_Click);
    connect(cmdSure, &QPushButton::clicked, this, &frmQueryLink::cmdSure_Click);
    connect(cmdCancle, &QPushButton::clicked, this, &frmQueryLink::cmdCancle_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmQueryLink::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQueryLink::cmdDelete_Click);
    // Every pick loads, also of the scheme shown after its lines were edited.
    connect(cmbQueryName, &QComboBox::activated, this, [this] { cmbQueryName_Click(); });

    fields_ = LoadFieldCatalogue(strBill);
    for (QComboBox* list : cmbBjnr) {
        // Without the block, the first addItem would select field 0 and run cmbBjnr_Click on a
        // line nobody has touched.
        const QSignalBlocker quiet(list);
        for (const QueryField& f : fields_)
            list->addItem(f.colname1);
        list->setCurrentIndex(-1);
    }
    LoadQueryNames(strBill);
    InitConnectives();
    ResetLineEnabling();
}

void frmQueryLink::LoadQueryNames(const QString& bill)
{
    fillingNames_ = true;
    cmbQueryName->clear();
    cmbQueryName->addItems(SchemeNames(bill));
    cmbQueryName->setCurrentIndex(-1);
    fillingNames_ = false;
}

void frmQueryLink::InitConnectives()
{
    for (QComboBox* list : cmbLjgx) {
        list->clear();
        for (const ConnectiveItem& c : Connectives())
            list->addItem(c.caption);
        list->setCurrentIndex(-1);
    }
}

// Closes all lines except the bracket and field of the first. Contents stay as they are; just the
// enabled state changes, so callers run it after they have set the values.
void frmQueryLink::ResetLineEnabling()
{
    for (QComboBox* c : findChildren<QComboBox*>())
        c->setEnabled(false);
    // Boxes are found by object name, so one whose name does not begin with txt would be left out.
    for (QLineEdit* t : findChildren<QLineEdit*>())
        if (t->objectName().startsWith(QLatin1String("txt")))
            t->setEnabled(false);
    cmbYxj[0]->setEnabled(true);
    cmbBjnr[0]->setEnabled(true);
    cmbQueryName->setEnabled(cmbQueryName->count() > 0);
}

// Keeps the items beside their captions so that Line() can turn the chosen position back into a
// ComparisonItem.
void frmQueryLink::FillComparisons(int i, FieldKind kind)
{
    cmbBjz[i]->setEnabled(true);
    txtBjz[i]->setEnabled(true);
    comparisons_[size_t(i)] = ComparisonsOf(kind);
    cmbBjgx[i]->clear();
    for (const ComparisonItem& c : comparisons_[size_t(i)])
        cmbBjgx[i]->addItem(c.caption);
    cmbBjgx[i]->setCurrentIndex(0);
}

// Index -1 returns at once, so clearing the field list leaves the other controls of the line
// alone.
void frmQueryLink::cmbBjnr_Click(int i)
{
    const int f = cmbBjnr[i]->currentIndex();
    if (f < 0 || f >= int(fields_.size()))
        return;
    const QueryField& field = fields_[size_t(f)];
    const FieldKind kind = KindOfType(field.coltype);
    if (kind != FieldKind::None)
        FillComparisons(i, kind);
    cmbBjgx[i]->setEnabled(true);
    txtBjz[i]->hide();
    cmbBjz[i]->hide();
    // A field with a code source takes its value from a list, others take typed text. LoadBjz may
    // still go back to the text box.
    if (!field.codeTwhe.trimmed().isEmpty()) {
        cmbBjz[i]->show();
        cmbBjz[i]->setEnabled(true);
        LoadBjz(i);
    } else {
        txtBjz[i]->show();
        txtBjz[i]->setEnabled(true);
    }
}

void frmQueryLink::LoadBjz(int i)
{
    const int f = cmbBjnr[i]->currentIndex();
    if (f < 0 || f >= int(fields_.size()))
        return;
    values_[size_t(i)] = LoadCodeList(fields_[size_t(f)].codeTwhe);
    {
        // Filling would otherwise select an item and, through cmbBjz_Click, open the next line too
        // early.
        const QSignalBlocker quiet(cmbBjz[i]);
        cmbBjz[i]->clear();
        for (const ValueItem& v : values_[size_t(i)])
            cmbBjz[i]->addItem(v.text);
        cmbBjz[i]->setCurrentIndex(-1);
    }
    // Position 0 stands for "全部", so one entry offers no single value and the text box takes over.
    // With two or more, selecting 0 happens after the block has ended, so cmbBjz_Click runs and
    // opens the next line.
    if (cmbBjz[i]->count() > 1) {
        cmbBjz[i]->setCurrentIndex(0);
    } else {
        txtBjz[i]->show();
        txtBjz[i]->setEnabled(true);
        cmbBjz[i]->hide();
    }
}

void frmQueryLink::openNextLine(int i, bool chooseAnd)
{
    if (i >= 5) {
        cmbYxj[6]->setEnabled(true);
        return;
    }
    // Choosing position 0 spares the user the connective when he goes on by typing or picking;
    // focusNext leaves it open because it moves the focus there.
    if (chooseAnd)
        cmbLjgx[i + 1]->setCurrentIndex(0);
    cmbLjgx[i + 1]->setEnabled(true);
    cmbYxj[i + 1]->setEnabled(true);
    cmbBjnr[i + 1]->setEnabled(true);
}

void frmQueryLink::focusNext(int i)
{
    openNextLine(i, false);
    (i >= 5 ? cmbYxj[6] : cmbLjgx[i + 1])->setFocus();
}

void frmQueryLink::cmbBjz_Click(int i)
{
    if (cmbBjz[i]->currentIndex() >= 0)
        openNextLine(i, true);
}

bool frmQueryLink::nullTest(int i) const { return IsNullTest(cmbBjgx[i]->currentText()); }

// isHidden tells whether the control itself was hidden. isVisible would also be false while the
// dialog is not on screen.
bool frmQueryLink::usesList(int i) const { return txtBjz[i]->isHidden() && !cmbBjz[i]->isHidden(); }

// values_ keeps its old entries; Line() ignores them because the list is then empty.
void frmQueryLink::clearLine(int i)
{
    cmbBjnr[i]->setCurrentIndex(-1);
    comparisons_[size_t(i)].clear();
    cmbBjgx[i]->clear();
    cmbBjz[i]->clear();
    cmbBjz[i]->hide();
    txtBjz[i]->show();
}

// Takes a copy of one line's state. Positions out of range leave the field or comparison unset, so
// BuildQueryLink can work without the widgets.
QueryLine frmQueryLink::Line(int i) const
{
    QueryLine l;
    l.connective = cmbLjgx[i]->currentIndex();
    l.bracket = cmbYxj[i]->currentIndex() < 0 ? QString() : cmbYxj[i]->currentText();
    const int f = cmbBjnr[i]->currentIndex();
    if (f >= 0 && f < int(fields_.size()))
        l.field = fields_[size_t(f)];
    const int c = cmbBjgx[i]->currentIndex();
    if (c >= 0 && c < comparisons_[size_t(i)].size())
        l.comparison = comparisons_[size_t(i)][c];
    l.usesList = usesList(i);
    const int shown = cmbBjz[i]->count();
    // Copies no more values than the list shows. After clearLine the list has 0 items while
    // values_ may hold 5, which gives min(0, 5) = 0 values and valueIndex -1.
    l.values.assign(values_[size_t(i)].begin(), values_[size_t(i)].begin() + std::min<size_t>(shown, values_[size_t(i)].size()));
    l.valueIndex = cmbBjz[i]->currentIndex() < int(l.values.size()) ? cmbBjz[i]->currentIndex() : -1;
    l.typed = txtBjz[i]->text();
    return l;
}

QString frmQueryLink::GenSqlAll(int i)
{
    // Any other comparison is set back to the first one, and the line is read after that change.
    const QString c = cmbBjgx[i]->currentText();
    if (c != QStringLiteral("等于") && c != QStringLiteral("不等于"))
        cmbBjgx[i]->setCurrentIndex(0);
    // The qualifier picks the free function; a plain GenSqlAll would find this method and call
    // itself.
    return zcgl::GenSqlAll(i, Line(i));
}

void frmQueryLink::cmdSure_Click()
{
    // Starts empty, so a run that ends early leaves no earlier condition for the caller.
    strSqlLink.clear();
    std::array<QueryLine, 6> lines;
    for (int i = 0; i < 6; ++i) {
        lines[size_t(i)] = Line(i);
        // A list standing on "全部" compares for equality or inequality only.
        if (lines[size_t(i)].usesList && lines[size_t(i)].valueIndex == 0) {
            // Called for its effect on the comparison list; its text is not used. The copy taken
            // before is stale then, so the line is read again.
            GenSqlAll(i);
            lines[size_t(i)] = Line(i);
        }
    }
    const QString closing = cmbYxj[6]->currentIndex() < 0 ? QString() : cmbYxj[6]->currentText();
    QueryLinkResult r;
    try {
        r = BuildQueryLink(lines, closing);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    switch (r.outcome) {
    case QueryLinkResult::NoLine:
        if (MsgBox(QStringLiteral("确实要查看所有卡片吗？"), vbYesNo + vbQuestion) == vbYes) {
            // blnOk is true with strSqlLink empty: the user has agreed to see all cards without a
            // condition.
            blnOk = true;
            accept();
        }
        return;
    case QueryLinkResult::ValueFault:
        blnOk = false;
        if (r.check.clearBox)
            txtBjz[r.faultLine]->clear();
        MsgBox(r.check.message, vbOKOnly, r.check.title);
        txtBjz[r.faultLine]->setFocus();
        return;
    case QueryLinkResult::EmptyLine:
        blnOk = false;
        MsgBox(QStringLiteral("第%1行没有比较内容，请选择比较内容。").arg(r.faultLine + 1), vbOKOnly, QStringLiteral("语法错误"));
        cmbBjnr[r.faultLine]->setEnabled(true);
        cmbBjnr[r.faultLine]->setFocus();
        return;
    case QueryLinkResult::NoComparison:
        blnOk = false;
        MsgBox(QStringLiteral("比较内容“%1”没有比较关系，请另选比较内容。").arg(cmbBjnr[r.faultLine]->currentText()), vbOKOnly,
               QStringLiteral("语法错误"));
        cmbBjnr[r.faultLine]->setFocus();
        return;
    case QueryLinkResult::Brackets:
        MsgBox(QStringLiteral("左括号“(”和右括号“)”数量不相等，请检查"), vbOKOnly, QStringLiteral("语法错误"));
        return;
    case QueryLinkResult::Built:
        break;
    }
    // Puts the texts changed by BuildQueryLink back into their boxes, so the lines agree with the
    // condition built.
    for (const auto& [line, text] : r.rewrites)
        txtBjz[line]->setText(text);
    strSqlLink = r.text;
    blnOk = true;
    accept();
}

void frmQueryLink::cmdCancle_Click()
{
    // Any answer but Yes keeps the dialog open with its lines untouched.
    if (MsgBox(QStringLiteral("确实要取消查询吗？"), vbYesNo + vbQuestion, Caption) != vbYes)
        return;
    strSqlLink.clear();
    blnOk = false;
    reject();
}

void frmQueryLink::cmdClear_Click()
{
    for (int i = 0; i < 6; ++i) {
        cmbLjgx[i]->setCurrentIndex(0);
        cmbYxj[i]->setCurrentIndex(0);
        // Selecting a field can show the value list and open the next line, so the value controls
        // are set after it and ResetLineEnabling follows the loop.
        if (cmbBjnr[i]->count() > 0)
            cmbBjnr[i]->setCurrentIndex(0);
        if (cmbBjgx[i]->count() > 0)
            cmbBjgx[i]->setCurrentIndex(0);
        txtBjz[i]->clear();
        txtBjz[i]->show();
        cmbBjz[i]->hide();
    }
    cmbYxj[6]->setCurrentIndex(0);
    ResetLineEnabling();
    if (!fields_.empty()) {
        // The loop has left the index at 0, and setting 0 again would emit nothing. Going through
        // -1 runs cmbBjnr_Click, which enables the first line's comparison and value again after
        // the reset.
        cmbBjnr[0]->setCurrentIndex(-1);
        cmbBjnr[0]->setCurrentIndex(0);
    }
}

void frmQueryLink::cmdSave_Click()
{
    // Judges whichever value control is shown. A null test needs no value, so it may be saved
    // without one.
    const bool missing = txtBjz[0]->isHidden() ? cmbBjz[0]->currentIndex() < 0 : txtBjz[0]->text().trimmed().isEmpty();
    if (!nullTest(0) && missing)
        return;
    txtQueryName->clear();
    txtQueryName->show();
    // ResetLineEnabling disables this box along with the value boxes.
    txtQueryName->setEnabled(true);
    // The box spans 5115 to 8310 and so covers the delete button, which begins at 5130; it has to
    // lie on top.
    txtQueryName->raise();
    txtQueryName->setFocus();
}

void frmQueryLink::hideNameBox()
{
    txtQueryName->clear();
    txtQueryName->hide();
}

void frmQueryLink::txtQueryName_Enter()
{
    const QString name = txtQueryName->text().trimmed();
    txtQueryName->setText(name);
    for (int k = 0; k < cmbQueryName->count(); ++k)
        if (cmbQueryName->itemText(k) == name) {
            MsgBox(QStringLiteral("与原有查询名称重复，请更改。"), vbOKOnly, QStringLiteral("查询方案名称重复"));
            return;
        }
    QueryScheme s;
    s.name = name;
    s.bill = strBill;
    // Stores positions as well as names and codes. Loading goes by the names and codes where they
    // exist and falls back on positions where they are empty.
    for (int i = 0; i < 6; ++i) {
        s.indexes[size_t(SchemeConnective(i))] = cmbLjgx[i]->currentIndex();
        s.indexes[size_t(SchemeBracket(i))] = cmbYxj[i]->currentIndex();
        s.indexes[size_t(SchemeField(i))] = cmbBjnr[i]->currentIndex();
        s.indexes[size_t(SchemeComparison(i))] = cmbBjgx[i]->currentIndex();
        s.indexes[size_t(SchemeValue(i))] = cmbBjz[i]->currentIndex();
        s.texts[size_t(i)] = txtBjz[i]->text();
        if (const QueryLine line = Line(i); line.field) {
            s.fields[size_t(i)] = line.field->TableName + u'.' + line.field->colname;
            // Position 0 is "全部" and stands for no single code, so codes stays empty and the
            // position alone is restored.
            if (line.usesList && line.valueIndex > 0)
                s.codes[size_t(i)] = line.values[size_t(line.valueIndex)].code;
        }
    }
    s.indexes[size_t(SchemeBracket(6))] = cmbYxj[6]->currentIndex();
    try {
        SaveScheme(s);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    fillingNames_ = true;
    // Adding to an empty list would select the new name, so the earlier choice is put back.
    const int current = cmbQueryName->currentIndex();
    cmbQueryName->addItem(name);
    cmbQueryName->setCurrentIndex(current);
    fillingNames_ = false;
    hideNameBox();
}

void frmQueryLink::cmbQueryName_Click()
{
    if (fillingNames_ || cmbQueryName->currentIndex() < 0)
        return;
    std::optional<QueryScheme> s;
    try {
        s = LoadScheme(cmbQueryName->currentText(), strBill);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    if (!s) {
        MsgBox(QStringLiteral("查询方案不存在，请删除此查询方案，然后重新保存查询方案。"), vbOKOnly);
        return;
    }
    // Every line is set from the scheme, empty where the scheme is. Fields and picked codes
    // are found by value; one that is gone is told, never taken by its old position.
    const auto select = [](QComboBox* list, int index) {
        // A stored position beyond the present list becomes no choice: index 7 in a list of 5
        // gives -1.
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    QStringList gone;
    for (int i = 0; i < 6; ++i) {
        const size_t n = size_t(i);
        const QString line = QStringLiteral("第%1行").arg(i + 1);
        const bool byValue = !s->fields[n].isEmpty();   // schemes saved before keep positions only
        int field = s->indexes[size_t(SchemeField(i))];
        if (byValue) {
            field = -1;
            for (size_t f = 0; f < fields_.size() && field < 0; ++f)
                if (SameKey(s->fields[n], fields_[f].TableName + u'.' + fields_[f].colname))
                    field = int(f);
            if (field < 0)
                gone << line + QStringLiteral("的比较内容“") + s->fields[n] + QStringLiteral("”");
        }
        select(cmbLjgx[i], s->indexes[size_t(SchemeConnective(i))]);
        select(cmbYxj[i], s->indexes[size_t(SchemeBracket(i))]);
        if (field < 0 || field >= cmbBjnr[i]->count()) {
            clearLine(i);
        } else {
            // Forces cmbBjnr_Click even if this field is already shown. It rebuilds the
            // comparisons and values, so it must come before the stored ones are selected.
            cmbBjnr[i]->setCurrentIndex(-1);
            cmbBjnr[i]->setCurrentIndex(field);
            cmbBjgx[i]->setEnabled(true);
            cmbBjgx[i]->setFocus();
            select(cmbBjgx[i], s->indexes[size_t(SchemeComparison(i))]);
            const QString code = s->codes[n];
            int value = s->indexes[size_t(SchemeValue(i))];
            if (byValue && !code.isEmpty()) {
                value = -1;
                const QueryLine shown = Line(i);
                // Starts at 1 to pass over "全部". If the line now shows a text box, usesList is
                // false, the loop does not run and the code is reported as gone.
                for (size_t k = 1; shown.usesList && k < shown.values.size() && value < 0; ++k)
                    if (SameKey(shown.values[k].code, code))
                        value = int(k);
                if (value < 0)
                    gone << line + QStringLiteral("的比较值“") + code + QStringLiteral("”");
            }
            if (usesList(i))
                select(cmbBjz[i], value);
        }
        txtBjz[i]->setText(s->texts[n]);
    }
    select(cmbYxj[6], s->indexes[size_t(SchemeBracket(6))]);
    // Selecting fields and values above has enabled controls along the way; this takes the
    // enabling back while the loaded contents stay.
    ResetLineEnabling();
    // Asked after the loop, so one message names the missing parts of all six lines.
    if (!gone.isEmpty())
        MsgBox(QStringLiteral("查询方案“") + s->name + QStringLiteral("”中的以下内容已不存在，请重新选择：\n") + gone.join(u'\n'),
               vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
}

void frmQueryLink::cmdDelete_Click()
{
    const QString name = cmbQueryName->currentText();
    if (MsgBox(QStringLiteral("确实要删除查询方案“") + name + QStringLiteral("”吗？"), vbYesNo + vbQuestion,
               QStringLiteral("确认删除"))
        != vbYes)
        return;
    try {
        DeleteScheme(name, strBill);
        // Skipped if DeleteScheme throws, so the name stays in the list when the scheme could not
        // be deleted.
        LoadQueryNames(strBill);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

void frmQueryLink::onFocus(Part part, int i)
{
    switch (part) {
    case Field:
        cmbBjgx[i]->setEnabled(true);
        if (cmbBjnr[i]->count() > 0) {
            cmbBjnr[i]->setCurrentIndex(-1);
            cmbBjnr[i]->setCurrentIndex(0);
        }
        break;
    case Comparison:
    case Value:
    case Bracket:
    case Closing: {
        // Closing is registered with i = 6, so cmbYxj[i] serves both the line brackets and the
        // closing one.
        auto* list = static_cast<QComboBox*>(part == Comparison ? cmbBjgx[i]
                                             : part == Value    ? cmbBjz[i]
                                                                : cmbYxj[i]);
        // Gives a default to an empty choice but leaves an earlier one alone.
        if (list->count() > 0 && list->currentIndex() < 0)
            list->setCurrentIndex(0);
        break;
    }
    case Connective:
        cmbYxj[i]->setEnabled(true);
        cmbBjnr[i]->setEnabled(true);
        if (cmbLjgx[i]->currentIndex() < 0)
            cmbLjgx[i]->setCurrentIndex(0);
        break;
    default:
        break;
    }
}

// Moves along a line in the order connective, bracket, field, comparison, value, then to the next
// line. Each target is enabled before it gets the focus. True tells eventFilter that the key is
// used up.
bool frmQueryLink::onEnter(Part part, int i)
{
    switch (part) {
    case Field:
        cmbBjgx[i]->setEnabled(true);
        cmbBjgx[i]->setFocus();
        return true;
    case Comparison:
        // A null test takes no value, so the value control is passed over.
        if (nullTest(i)) {
            focusNext(i);
        } else {
            QWidget* value = txtBjz[i]->isHidden() ? static_cast<QWidget*>(cmbBjz[i]) : txtBjz[i];
            value->setEnabled(true);
            value->setFocus();
        }
        return true;
    case Text:
    case Value:
        focusNext(i);
        return true;
    case Connective:
        cmbYxj[i]->setEnabled(true);
        cmbBjnr[i]->setEnabled(true);
        cmbYxj[i]->setFocus();
        return true;
    case Bracket:
        cmbBjnr[i]->setEnabled(true);
        cmbBjnr[i]->setFocus();
        return true;
    case Closing:
        cmdSure->setFocus();
        return true;
    case SchemeName:
        cmbYxj[0]->setEnabled(true);
        cmbYxj[0]->setCurrentIndex(0);
        cmbYxj[0]->setFocus();
        return true;
    case NameBox:
        txtQueryName_Enter();
        return true;
    }
    return false;
}

bool frmQueryLink::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = parts_.constFind(watched);
    if (found == parts_.constEnd())
        return QDialog::eventFilter(watched, event);
    const auto [part, i] = *found;
    switch (event->type()) {
    case QEvent::FocusIn:
        onFocus(part, i);
        break;
    case QEvent::FocusOut:
        // Leaving the box by any way drops the name typed so far.
        if (part == NameBox && txtQueryName->isVisible())
            hideNameBox();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key))
            return onEnter(part, i);
        // Returning true keeps Esc inside the name box; it ends the naming, not the dialog.
        if (part == NameBox && key->key() == Qt::Key_Escape) {
            hideNameBox();
            return true;
        }
        // Keys that carry no text, such as the arrows, do not open the next line.
        if (part == Text && !key->text().isEmpty())
            openNextLine(i, true);
        break;
    }
    case QEvent::KeyRelease:
        // The box has taken the character on the key press, so it is emptied on release.
        if (part == Text && nullTest(i))
            txtBjz[i]->clear();
        break;
    default:
        break;
    }
    // Focus events and ordinary keys go on to the control, which still needs them for its caret
    // and text.
    return QDialog::eventFilter(watched, event);
}

void frmQueryLink::keyPressEvent(QKeyEvent* event)
{
    // Esc is no way out: Cancel asks first.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

}  // namespace zcgl
