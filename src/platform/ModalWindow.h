#pragma once

class QWidget;

namespace zcgl {

// Shows a top-level window modally: the caller's next line runs only after the window has
// closed, whatever its class. Every window opened "modally" goes through here, so a modal
// window with menus and a toolbar (a QMainWindow or plain QWidget) waits like a dialog.
//
// A QDialog runs its own exec(). Any other window is made application-modal, shown, and
// waited for in a local event loop until it is hidden (closed) or deleted; its former
// modality comes back afterwards. A window with Qt::WA_DeleteOnClose is deleted before
// this returns, as QDialog::exec() does. Returns the dialog's result, 0 for other windows.
int ShowModal(QWidget* window);

}  // namespace zcgl
