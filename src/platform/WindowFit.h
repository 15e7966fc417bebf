#pragma once
#include <QRect>

class QApplication;
class QEvent;
class QObject;
class QWidget;

namespace zcgl {

// The program's main window: other windows open within its area where they fit, and a box
// that finds no window asking it belongs to it.
void SetMainWindow(QWidget* main);
QWidget* MainWindow();

// Every top-level window, as it is shown, gets its captions whole in the font in use
// (FitCaptions) and its place on the screen (FitOnScreen: its own or over its owner the first
// time, kept inside the screen and the main window every time). The
// application object installs it.
void InstallWindowFit(QApplication& app);
// Esc that nothing in a window took presses the window's 退出 or 关闭 button (or toolbar
// item), as the windows with a cancel of their own close on Esc; the main window keeps its
// own Esc. The application object calls it after each key event; true when it pressed one.
bool CloseOnEscape(QObject* receiver, const QEvent* event);

// How many pixels the text of a label, check box, option button, push button or frame caption
// lacks to show whole in its control with the control's font; 0 when it shows whole.
int TextShortfall(const QWidget* control);
// Widens every control of the window whose text does not show whole, into the free room
// beside it: towards the side its text is aligned away from first, never over a neighbour
// or out of its container.
void FitCaptions(QWidget* window);

// Where a window of `size` (its frame included) opens: at `placed` when it was given a place,
// else centred over `over` (the window it belongs to); moved into `area` (the main window's)
// when it fits there, else into `screen`. The frame's top-left corner.
QPoint FittedPlace(QSize size, const QRect& screen, const QRect& area, const QRect& over, bool givenPlace,
                   QPoint placed);
void FitOnScreen(QWidget* window);

}  // namespace zcgl
