/*
 * Decides, one typed character at a time, what the card editor's boxes accept. An installed filter
 * reads the box's text, caret or selection at the moment of the key and passes them to a rule that
 * returns the key, or 0 to refuse it. General filters run alongside these rules, and a key one
 * step has zeroed skips the rest.
 */
#include "card/CardKeyRules.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/InputFilters.h"
#include "platform/KeyPressFilter.h"

namespace zcgl {

namespace {

bool isDigit(int key)
{
    return key >= '0' && key <= '9';
}

// Rule N on the box that is being typed into.
int numberKey(int key)
{
    ActiveNumKeyPress(key);
    return key;
}

class ListKeys : public QObject {
public:
    using QObject::QObject;
protected:
    // Tab, Backtab, Escape and F1 reach the list as usual. Returning true swallows the other keys,
    // the arrows included, so typing can't change the selection; Enter is turned into a Tab first.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Escape
            || e->key() == Qt::Key_F1)
            return false;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            SendTab();
        return true;
    }
};

}  // namespace

int RatioKey(const QString& text, int caret, int key)
{
    if (key == vbKeyBack)
        return key;
    const int point = text.indexOf(QLatin1Char('.'));
    // With two digits before the point, as in "12.5", carets 0 to 2 would add a third; from 3 on
    // the key lands among the decimals.
    if (point >= 2 && caret <= 2)
        return 0;
    if (point < 0 && text.size() >= 2 && key != '.')
        return 0;
    return key;
}

int YearKey(const QString& text, bool selected, int key)
{
    if (key == vbKeyBack)
        return key;
    if (!isDigit(key))
        return 0;
    // A selection is about to be replaced, so a full box still takes a digit then.
    return text.size() >= 3 && !selected ? 0 : key;
}

int MonthKey(const QString& text, bool selected, int key)
{
    if (key == vbKeyBack)
        return key;
    if (!isDigit(key))
        return 0;
    if (selected)
        return key;
    if (text.size() >= 2)
        return 0;
    if (text.size() == 1 && key >= '2')
        return 0;
    return key;
}

void InstallAmountKeys(QLineEdit* box)
{
    new KeyPressFilter(box, [box](int key) {
        key = AmountLengthKey(box->text(), box->hasSelectedText(), key);
        return key ? numberKey(key) : 0;
    });
}

void InstallRatioKeys(QLineEdit* box)
{
    new KeyPressFilter(box, [box](int key) {
        TextKeyFilter(key);
        if (!key)
            return 0;
        key = RatioKey(box->text(), box->cursorPosition(), key);
        return key ? numberKey(key) : 0;
    });
}

void InstallYearKeys(QLineEdit* box)
{
    new KeyPressFilter(box, [box](int key) {
        TextKeyFilter(key);
        return key ? YearKey(box->text(), box->hasSelectedText(), key) : 0;
    });
}

void InstallMonthKeys(QLineEdit* box)
{
    new KeyPressFilter(box, [box](int key) {
        TextKeyFilter(key);
        return key ? MonthKey(box->text(), box->hasSelectedText(), key) : 0;
    });
}

void InstallUnitKeys(QLineEdit* box, std::function<bool()> workload)
{
    new KeyPressFilter(box, [box, workload](int key) {
        TextKeyFilter(key);
        if (!key)
            return 0;
        // Asked at each key, so a change of method takes effect without installing the filter
        // again.
        if (!workload())
            return numberKey(key);
        if (ByteLen(box->text().trimmed()) >= 4 && key != '.' && key != vbKeyBack && !box->hasSelectedText())
            return 0;
        return key;
    });
}

void InstallListKeys(QComboBox* list)
{
    list->installEventFilter(new ListKeys(list));
}

}  // namespace zcgl
