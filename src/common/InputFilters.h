#pragma once
#include <QString>
#include <functional>

#include "platform/TypingLimit.h"

class QLineEdit;
class QWidget;

namespace zcgl {

// Key filters of the editing windows. A key is a KeyPress code (platform/KeyPressFilter.h):
// 8 Backspace, 13 Enter, else the character's code; 0 is a dropped key. The Install...
// functions put a filter on a box so that typed, pasted, dropped and input-method text
// all pass it.

// Moves the focus on from the focused control as a Tab key press does.
void SendTab();

// The focused control when it is a text box: a line edit of its own, not a date box nor
// the editor inside a combo box, spin box or grid. nullptr otherwise.
QLineEdit* ActiveTextBox();

// Quotes never reach a text box (statements used to be built from typed text); Enter
// is dropped and moves on to the next control.
void TextKeyFilter(int& key);

// Number boxes: digits and "." (mode "+" also "+", mode "-" also "+" and "-"), a sign only
// at the start, the text must stay a number, and no key further right than the second
// place after the point. Works on the focused text box; Enter moves on.
void ActiveNumKeyPress(int& key, const QString& mode = QString());

// Number boxes of the bill filters: at most intLimit digits before the point and decLimit
// after it, a minus sign not counted. A selection is deleted first, except by Backspace
// (which deletes it itself) and Enter. Enter is refused. intLimit is raised by one when
// the text holds a minus sign.
int NumKeyPress(QLineEdit* box, int key, int& intLimit, int& decLimit);

// The same limits for a grid cell being edited, given its text and caret; Enter is kept
// for the grid. A non-empty display format sets decLimit to its number of decimals.
int NumTextKeyPress(const QString& text, int key, int& intLimit, int& decLimit, int caret,
                    const QString& format);

// Amount boxes of 13 places: once the text holds 13 characters without a point, or its point
// stands at the 13th place or later, a character that would make it longer is refused;
// Backspace, Enter and typing over a selection still pass.
int AmountLengthKey(const QString& text, bool selected, int key);

// For key-up handlers: a released Enter moves on.
void EnterToTab(int key);

// Selects the whole text of the focused text box.
void SelectAllText();

// TextKeyFilter on the box (its length limit, if any, is LimitTyping's).
void InstallTextKeyFilter(QLineEdit* box);
void InstallActiveNumKeyPress(QLineEdit* box, const QString& mode = QString());
// NumKeyPress with fresh limits for every key.
void InstallNumKeyPress(QLineEdit* box, int intLimit = 12, int decLimit = 2);
// EnterToTab on the control's key releases.
void InstallEnterToTab(QWidget* control);
// Digits from `lowest` to 9 only; Enter moves on.
void InstallDigitKeyFilter(QLineEdit* box, char lowest = '0');
// SelectAllText whenever the box gets the focus from the keyboard, a click or the program.
void InstallSelectAllText(QLineEdit* box);
// Esc runs the window's close command (by default its close, whose close event asks about
// unsaved changes); a cell being edited takes Esc first.
void CloseOnEscape(QWidget* window, std::function<void()> quit = {});

}  // namespace zcgl
