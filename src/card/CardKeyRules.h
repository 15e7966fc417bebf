#pragma once
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace zcgl {

// The key rules of the card editor's boxes. Each installs a filter that sees every
// character before it enters the box.
void InstallAmountKeys(QLineEdit* box);   // at most 13 places, 2 after the point
void InstallRatioKeys(QLineEdit* box);    // at most 2 digits before the point
void InstallYearKeys(QLineEdit* box);     // at most three digits
void InstallMonthKeys(QLineEdit* box);    // 0 to 11: a second digit only 0 or 1
// Under the workload method a workload unit of at most four bytes, else a number.
void InstallUnitKeys(QLineEdit* box, std::function<bool()> workload);
// A drop-down list takes no typed key; Enter moves on.
void InstallListKeys(QComboBox* list);

// The decisions themselves, for a box's text, caret and whether text is selected.
int RatioKey(const QString& text, int caret, int key);
int YearKey(const QString& text, bool selected, int key);
int MonthKey(const QString& text, bool selected, int key);

}  // namespace zcgl
