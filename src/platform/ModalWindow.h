#pragma once
#include <Qt>

class QWidget;

namespace zcgl {

// Shows a top-level window modally: the caller's next line runs only after the window has
// closed, whatever its class. Every window opened "modally" goes through here, so a modal
// window with menus and a toolbar (a QMainWindow or plain QWidget) waits like a dialog.
//
// Modality takes effect only when a window is shown: a window already up is hidden first, and
// `state` (maximized, say) is set before it shows. A window shown and only then run modally
// would stay modeless, blocked behind the modal window that opened it, deaf to every click.
//
// A QDialog runs its own exec(). Any other window is made application-modal, shown, and
// waited for in a local event loop until it is hidden (closed) or deleted; its former
// modality comes back afterwards. A window with Qt::WA_DeleteOnClose is deleted before
// this returns, as QDialog::exec() does. Returns the dialog's result, 0 for other windows.
int ShowModal(QWidget* window, Qt::WindowStates state = Qt::WindowNoState);

// Shows the progress window of a job and returns at once, the job running on in the caller.
// The window blocks every other window of the program, as a modal one does, so its cancel
// answers and the window that started the job takes nothing until the window goes.
void ShowBlocking(QWidget* window);

}  // namespace zcgl
