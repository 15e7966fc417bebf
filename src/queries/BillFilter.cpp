/*
 * Turns a table of filter fields into a dialog and the dialog's texts into an SQL condition. The
 * constructor lays out the rows and registers each control in fields_ by name; Form_Load then
 * fills the lists. OK takes the texts through Values, has CheckBillFilter look for a fault, builds
 * the condition with BuildBillWhere and closes only if AnyBillMatches finds a bill. GetWhere shows
 * the dialog modally and reads confirmed_ to learn how it ended. The checking and building
 * functions work on the spec and the texts alone, without the dialog.
 */
#include "queries/BillFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/Fillers.h"
#include "common/InputFilters.h"
#include "common/SqlText.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// The fixed-width form, year first, is what lets CheckBillFilter compare two dates as plain text.
// A day that does not exist, such as 2023-02-30, is refused.
bool isDate(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid(); }

// The value a field's text stands for in its clause.
QString valueOf(const FilterField& f, const QString& text)
{
    switch (f.kind) {
    case FilterField::CodeList: return CodeOfItem(text);
    // An editable list may hold typed text instead of a "code name" item; text without a space is
    // taken whole as the name.
    case FilterField::NameList: return text.contains(u' ') ? NameOfItem(text).trimmed() : text.trimmed();
    case FilterField::FixedList:
        if (f.match == FilterField::Position) {
            // The index is into items, which lacks the blank entry of the combo. The first item
            // gives "0", which is not empty and so still adds its clause; blank or unknown text
            // gives an empty value and no clause.
            const qsizetype at = text.isEmpty() ? -1 : f.items.indexOf(text);
            return at < 0 ? QString() : QString::number(at);
        }
        return text;
    default: return text;
    }
}

bool isNumberField(const FilterField& f) { return f.match == FilterField::Number; }

// Twips of the layout: captions on the left, then one box, a range or two captioned boxes.
constexpr int CaptionLeft = 240, CaptionW = 1140, BoxLeft = 1440, BoxEnd = 5640, RowTop = 240, Pitch = 420,
              BoxH = 300, Width = 6000;
// The dash sits between the two range boxes: the first ends at 1440 + 1950 = 3390 and the second
// starts at 5640 - 1950 = 3690, leaving 300 twips.
constexpr int HalfW = 1950, DashLeft = BoxLeft + HalfW, SecondLeft = BoxEnd - HalfW;
// The first box ends at 2940, the second caption runs from 3060 to 4140, and the second box starts
// right there, at 5640 - 1500.
constexpr int PairW = 1500, PairCaptionLeft = 3060, PairCaptionW = 1080;

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    PlaceTwips(l, left, top + 30, width, 240);
    return l;
}

}  // namespace

// Returns the first fault found, with every date range checked before the number fields. A name
// absent from values reads as empty text, which passes unless its range is required.
std::optional<FilterFault> CheckBillFilter(const FilterSpec& spec, const FilterValues& values)
{
    const QString errorTitle = QStringLiteral("错误提示");
    for (const FilterDateRange& r : spec.dates) {
        const QString from = values.value(r.from), to = values.value(r.to);
        for (const auto& [name, text] : {std::pair{r.from, from}, std::pair{r.to, to}})
            if ((r.required || !text.isEmpty()) && !isDate(text))
                return FilterFault{name, r.badDate, errorTitle, vbExclamation};
        // An open end is allowed, so only two dates are compared.
        if (!from.isEmpty() && !to.isEmpty() && from > to)
            return FilterFault{r.reversedFocusesStart ? r.from : QString(), r.reversed, QStringLiteral("系统提示！"),
                               vbInformation};
    }
    for (const FilterField& f : spec.fields) {
        const QString text = values.value(f.name);
        // An empty number field passes because it adds no clause.
        if (isNumberField(f) && !text.isEmpty() && !SqlNumber(text))
            return FilterFault{f.name,
                               f.kind == FilterField::Area ? QStringLiteral("面积必须是数字！")
                                                           : QStringLiteral("金额必须是数字！"),
                               errorTitle, vbExclamation};
    }
    return std::nullopt;
}

// Appends each clause and its value in turn. A Prefix field with the clause " and U.Code like "
// and the value 01 adds " and U.Code like '01%'". Clauses bring their own leading " and ", so the
// result can only follow an existing predicate.
QString BuildBillWhere(const FilterSpec& spec, const FilterValues& values)
{
    QString where;
    for (const FilterField& f : spec.fields) {
        const QString value = valueOf(f, values.value(f.name));
        if (value.isEmpty())
            continue;
        where += f.clause;
        switch (f.match) {
        case FilterField::Quoted: where += SqlQuote(value); break;
        case FilterField::Prefix: where += SqlQuote(value + u'%'); break;
        case FilterField::Contains: where += SqlQuote(u'%' + value + u'%'); break;
        // Text that is no number is quoted rather than put bare into the statement, should a
        // caller have skipped CheckBillFilter.
        case FilterField::Number: where += SqlNumber(value).value_or(SqlQuote(value)); break;
        // For a fixed list valueOf has already replaced the text by its index, so digits go in
        // unquoted.
        case FilterField::Position: where += value; break;
        }
    }
    return where;
}

QString UnitListSql(const QString& condition)
{
    return QStringLiteral("select UnitCode, Unitname from UnitInfo where ") + condition
           + QStringLiteral(" order by UnitCode");
}

bool AnyBillMatches(const FilterSpec& spec, const QString& where)
{
    // A null scalar stands for no row, so testSelect has to pick a column that is not null in a
    // matching bill. The limit stops the search at the first hit.
    return !DataConn->Scalar(spec.testSelect + where + QStringLiteral(" limit 1")).isNull();
}

// The spec is moved into the member first, so the body must read spec_ and not the emptied
// parameter.
BillFilterDialog::BillFilterDialog(FilterSpec spec, QWidget* parent) : QDialog(parent), spec_(std::move(spec))
{
    setWindowTitle(spec_.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Created row by row, so the tab order is the screen's.
    int top = RowTop;
    for (const FilterRow& row : spec_.rows) {
        caption(this, row.caption, CaptionLeft, top, CaptionW);
        // Looks the field up by name and creates its control; a row naming a field that the spec
        // lacks gets its caption but no box.
        const auto place = [&](const QString& name, int left, int width) {
            for (const FilterField& f : spec_.fields)
                if (f.name == name)
                    PlaceControl(makeField(f), this, name, left, top, width, BoxH);
        };
        if (row.second.isEmpty()) {
            place(row.field, BoxLeft, BoxEnd - BoxLeft);
        } else if (row.secondCaption.isEmpty()) {
            place(row.field, BoxLeft, HalfW);
            QLabel* dash = caption(this, QStringLiteral("—"), DashLeft, top, SecondLeft - DashLeft);
            dash->setAlignment(Qt::AlignCenter);
            place(row.second, SecondLeft, HalfW);
        } else {
            place(row.field, BoxLeft, PairW);
            caption(this, row.secondCaption, PairCaptionLeft, top, PairCaptionW);
            place(row.second, BoxEnd - PairW, PairW);
        }
        top += Pitch;
    }
    auto* ok = new QPushButton(QStringLiteral("确定"));
    PlaceControl(ok, this, QStringLiteral("Command1"), 1560, top + 120, 1200, 375);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    PlaceControl(cancel, this, QStringLiteral("Command2"), 3240, top + 120, 1200, 375);
    // A QDialog makes its push buttons auto-default, and Enter would then press one of them; here
    // Enter moves to the next field.
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, &BillFilterDialog::Command1_Click);
    connect(cancel, &QPushButton::clicked, this, &BillFilterDialog::Command2_Click);
    // The last terms are the gap above the buttons, their height and the bottom margin. Three rows
    // put top at 240 + 3 * 420 = 1500, so the buttons sit at 1620 and the client height is 2295
    // twips.
    setFixedSize(Px(Width), Px(top + 120 + 375 + 300));
}

QWidget* BillFilterDialog::makeField(const FilterField& f)
{
    QWidget* w = nullptr;
    QWidget* keys = nullptr;   // what receives the key presses
    switch (f.kind) {
    case FilterField::Date:
        w = keys = new DateW;
        break;
    case FilterField::Text: {
        auto* box = new QLineEdit;
        InstallTextKeyFilter(box);
        w = keys = box;
        break;
    }
    case FilterField::Amount:
    case FilterField::Certificate: {
        auto* box = new QLineEdit;
        InstallNumKeyPress(box, 12, 2);
        w = keys = box;
        break;
    }
    case FilterField::Area:
        w = keys = new QLineEdit;
        break;
    case FilterField::CodeList:
    case FilterField::NameList:
    case FilterField::FixedList: {
        auto* combo = new QComboBox;
        combo->setEditable(f.editable);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMaxVisibleItems(16);
        if (f.tooltip)
            connect(combo, &QComboBox::currentTextChanged, combo, [combo](const QString& t) { combo->setToolTip(t); });
        // In an editable combo the inner line edit has the focus and gets the keys, so the filters
        // must go there and not on the combo.
        keys = f.editable ? static_cast<QWidget*>(combo->lineEdit()) : combo;
        if (f.editable)
            InstallTextKeyFilter(combo->lineEdit());
        w = combo;
        break;
    }
    }
    // Installed last, so it sees Enter before the key filters of the box.
    keys->installEventFilter(this);
    // Values, SetField and the focus after a fault all find the control through this map. Names
    // must be unique, as a second insert under one name replaces the first.
    fields_.insert(f.name, w);
    return w;
}

void BillFilterDialog::Form_Load()
{
    for (const FilterField& f : spec_.fields) {
        auto* combo = qobject_cast<QComboBox*>(fields_.value(f.name));
        if (!combo)
            continue;
        fillList(combo, f.items, f.listSql);
        // Nothing is chosen at the start, which Values reads as empty text, just like the blank
        // item.
        combo->setCurrentIndex(-1);
    }
}

void BillFilterDialog::RefillList(const QString& name, const QString& sql)
{
    if (auto* combo = qobject_cast<QComboBox*>(fields_.value(name))) {
        fillList(combo, {}, sql);
        combo->setCurrentIndex(0);
    }
}

// Rebuilds the list as a blank item, the fixed items and then the "code name" rows of the query.
// If the query fails, the error is shown and the items added before it stay.
void BillFilterDialog::fillList(QComboBox* combo, const QStringList& items, const QString& sql)
{
    combo->clear();
    combo->addItem(QString());
    combo->addItems(items);
    if (sql.isEmpty())
        return;
    try {
        for (const QStringList& row : DataConn->ColumnTexts(sql, {0, 1}))
            combo->addItem(row.at(0) + u' ' + row.at(1).trimmed());
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

FilterValues BillFilterDialog::Values() const
{
    FilterValues values;
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (auto* date = qobject_cast<DateW*>(it.value()))
            values.insert(it.key(), date->dateText());
        else if (auto* box = qobject_cast<QLineEdit*>(it.value()))
            values.insert(it.key(), box->text());
        else if (auto* combo = qobject_cast<QComboBox*>(it.value()))
            values.insert(it.key(), combo->currentText());
    }
    return values;
}

void BillFilterDialog::SetField(const QString& name, const QString& text)
{
    QWidget* w = fields_.value(name);
    if (auto* date = qobject_cast<DateW*>(w)) {
        date->setDateText(text);
    } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // An exact item text wins, then an item whose code equals the text, so "01" can choose "01
        // Office". Failing both, an editable combo takes the text as typed and a fixed one loses
        // its choice.
        int at = combo->findText(text);
        for (int i = 0; at < 0 && !text.isEmpty() && i < combo->count(); ++i)
            if (CodeOfItem(combo->itemText(i)) == text)
                at = i;
        if (at < 0 && combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(at);
    }
}

QString BillFilterDialog::BuildWhere() const { return BuildBillWhere(spec_, Values()); }

bool BillFilterDialog::GetWhere(QString& SqlWhere)
{
    if (QWidget* owner = QApplication::activeWindow(); owner && owner != this)
        move(owner->geometry().center() - rect().center());
    ShowModal(this);
    // ShowModal returns after either ending, and each ending sets confirmed_ itself, so a value
    // left from an earlier call does not count.
    if (!confirmed_)
        return false;
    SqlWhere = BuildWhere();
    return true;
}

void BillFilterDialog::Command1_Click()
{
    // One snapshot serves both the check and the test, so the condition tested is built from
    // exactly the texts that passed. Every early return below leaves the dialog open.
    const FilterValues values = Values();
    if (const auto fault = CheckBillFilter(spec_, values)) {
        MsgBox(fault->message, vbOKOnly + fault->icon, fault->title);
        if (QWidget* w = fields_.value(fault->field))
            w->setFocus();
        return;
    }
    bool found = false;
    try {
        found = AnyBillMatches(spec_, BuildBillWhere(spec_, values));
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    if (!found) {
        MsgBox(QStringLiteral("没有符合条件的单据！"), vbOKOnly, QStringLiteral("提示信息"));
        return;
    }
    // Set before accept, because GetWhere reads it once the dialog has closed.
    confirmed_ = true;
    accept();
}

void BillFilterDialog::Command2_Click() { reject(); }

void BillFilterDialog::reject()
{
    // Cancel, and the close box too: nothing confirmed, the fields kept.
    confirmed_ = false;
    QDialog::reject();
}

void BillFilterDialog::keyPressEvent(QKeyEvent* event)
{
    // Swallowed here, because QDialog would answer Esc with reject.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool BillFilterDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SendTab();
            // Reporting the key as handled keeps Enter from the control itself and from the
            // filters installed before this one.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zcgl
