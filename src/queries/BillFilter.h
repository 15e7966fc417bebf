#pragma once
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QComboBox;

namespace zcgl {

// A bill kind's filter: the fields of its dialog, each with the clause it adds to the
// condition text when it is not empty, and the test SELECT that the condition must let at
// least one bill through. Every dialog of the bill queries is such a table on one frame.

struct FilterField {
    enum Kind {
        Date,          // date box
        Text,          // text box, used as typed
        Amount,        // number box (12 integer digits, 2 decimals)
        Certificate,   // number keys, compared as text
        Area,          // plain text box used as a number
        CodeList,      // "code name" items: the code part
        NameList,      // "code name" items: the name part
        FixedList,     // fixed items, the text as it is
    };
    enum Match {
        Quoted,     // 'value'
        Prefix,     // 'value%'
        Contains,   // '%value%'
        Number,     // bare number, refused when the text is none
        Position,   // fixed list: the chosen item's place among `items`, from 0
    };
    QString name;     // the control's objectName
    Kind kind;
    QString clause;   // the clause up to its value: " and BAddB.BillCode>= "
    Match match = Quoted;
    // Lists: "select code, name from ..." giving the items after the blank one.
    QString listSql = {};
    QStringList items = {};   // fixed items after the blank one
    bool editable = false;   // a list that also takes typed text
    bool tooltip = false;    // a click shows the chosen item as the tooltip
};

// One screen row: a caption and a field, a range (two fields with a short line between),
// or two captioned fields.
struct FilterRow {
    QString caption;
    QString field;
    QString second = {};      // upper bound of a range, or the second captioned field
    QString secondCaption = {};   // set: `second` is a field of its own, not an upper bound
};

// A date range checked before the test: either end must be empty (unless required) or a
// valid date, and a filled start must not be after a filled end.
struct FilterDateRange {
    QString from, to;
    bool required = false;
    QString badDate = QStringLiteral("日期格式错误");
    QString reversed = QStringLiteral("起始时间不能大于终止时间！");
    bool reversedFocusesStart = false;
};

struct FilterSpec {
    QString caption;
    QString testSelect;   // ends in a predicate the condition can follow
    std::vector<FilterField> fields;   // in the order of their clauses
    std::vector<FilterRow> rows;       // top to bottom
    std::vector<FilterDateRange> dates;
};

// The texts of the fields by control name: a date box's date text, a combo's item text.
using FilterValues = QHash<QString, QString>;

struct FilterFault {
    QString field;   // the control that gets the focus; empty: the focus stays
    QString message;
    QString title;
    int icon = 0;
};

// What refuses the fields before any statement runs: the date checks in order, then the
// number fields that hold no number.
std::optional<FilterFault> CheckBillFilter(const FilterSpec& spec, const FilterValues& values);
// The condition text: one clause per field that is not empty, in the spec's order, every
// value quoted; "" when nothing is set. The fields must have passed CheckBillFilter.
QString BuildBillWhere(const FilterSpec& spec, const FilterValues& values);
// The items statement of a unit list: the units of `condition`, by code.
QString UnitListSql(const QString& condition);
// Whether the test SELECT followed by the condition finds a bill.
bool AnyBillMatches(const FilterSpec& spec, const QString& where);

// The dialog frame: builds the controls of a spec, hides on OK (with a match) and on
// Cancel so the next call shows what was left, and answers GetWhere. The close box is
// Cancel; Esc does nothing; Enter moves on as Tab.
class BillFilterDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally; true with the condition in SqlWhere once OK found a bill,
    // false (SqlWhere untouched) after Cancel.
    bool GetWhere(QString& SqlWhere);
    QString BuildWhere() const;
    FilterValues Values() const;
    const FilterSpec& Spec() const { return spec_; }
    bool Confirmed() const { return confirmed_; }
    QWidget* Field(const QString& name) const { return fields_.value(name); }
    // Sets a field's text: a date box's date, a combo's typed text or the item it names.
    void SetField(const QString& name, const QString& text);

    void Command1_Click();
    void Command2_Click();

protected:
    explicit BillFilterDialog(FilterSpec spec, QWidget* parent = nullptr);
    // Fills the lists; the dialogs set their defaults after it.
    void Form_Load();
    // Refills a list from `sql` (code, name) under its blank item, which is then chosen.
    void RefillList(const QString& name, const QString& sql);

    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeField(const FilterField& f);
    void fillList(QComboBox* combo, const QStringList& items, const QString& sql);

    FilterSpec spec_;
    QHash<QString, QWidget*> fields_;
    bool confirmed_ = false;
};

// One loaded dialog per kind, made on first use and kept between calls; Unload discards
// it, so the next use starts from the defaults.
template <class T>
class LoadedFilter {
public:
    static T* Default()
    {
        if (!slot())
            slot() = new T;
        return slot();
    }
    static void Unload()
    {
        if (slot())
            slot()->deleteLater();
        slot() = nullptr;
    }
    static bool IsLoaded() { return !slot().isNull(); }

private:
    static QPointer<T>& slot()
    {
        static QPointer<T> dialog;
        return dialog;
    }
};

}  // namespace zcgl
