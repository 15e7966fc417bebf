#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

namespace zcgl {

// Message-box styles and answers keep the desktop BASIC values, so a box reads in the
// code as it would in BASIC: MsgBox(text, vbYesNo + vbQuestion, title).
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgAnswer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MsgRecord {
    QString text;
    QString title;
    int buttons = 0;   // style & 7
    int icon = 0;      // style & 0x70
    int defaultButton = 0;   // 0, 1 or 2
};

struct FileDialogRequest {
    QString title;
    QString filter;    // "说明|*.ext|..." as the program writes it, or Qt's own form
    QString fileName;  // initial folder or file
};

// Every box and common dialog the program shows passes through one handler: on screen
// the Qt dialogs, in tests a script that records and answers them.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual int messageBox(const MsgRecord& box) = 0;
    // nullopt: the user cancelled
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& initial) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
};

// For work without anyone at the screen: message boxes are the subclass's to answer, every
// other dialog is cancelled.
class UnattendedDialogs : public DialogHandler {
public:
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> chooseFont(const QFont&) override { return {}; }
    std::optional<QColor> chooseColor(const QColor&) override { return {}; }
};

// Installs a handler (nullptr restores the on-screen one); returns the previous handler.
DialogHandler* SetDialogHandler(DialogHandler* handler);

int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());
std::optional<QString> InputBox(const QString& prompt, const QString& title = QString(),
                                const QString& initial = QString());
std::optional<QString> GetOpenFileName(const FileDialogRequest& request);
std::optional<QString> GetSaveFileName(const FileDialogRequest& request);
std::optional<QString> BrowseForFolder(const QString& title, const QString& initial = QString());
std::optional<QFont> ChooseFont(const QFont& initial);
std::optional<QColor> ChooseColor(const QColor& initial);

// `progress` shows the progress of a job that `starter` runs. While it lives, shown or hidden
// by a cancel, the job's boxes belong to the starter's window, and when it is hidden or
// gone that window has the focus back: a window manager would hand it to the main window,
// where Esc asks to quit.
void SetProgressStarter(QWidget* progress, QWidget* starter);

// Where a file dialog opens when its caller names no folder: the folder the last dialog was
// left in, else this one (the program sets its data folder).
void SetDialogHomeFolder(const QString& folder);
// The path a file dialog opens on for the file or folder its caller named: an absolute
// path as it is, anything else within that folder.
QString DialogStartPath(const QString& requested);
// The width a window's title bar needs to show the title whole; message boxes are at
// least this wide.
int TitleBarWidth(const QString& title);

// Puts the mouse pointer back to the arrow, however many waits were set.
void ResetMousePointer();

// The common fallback text for an unexpected error: "在程序中\n发生类型 n 错误。\n描述".
QString FallbackErrorText(int number, const QString& description);
void ShowFallbackError(int number, const QString& description);

// What a receive of files from another unit says when memory ran out before it was done:
// nothing of it was kept.
inline const QString ReceiveOutOfMemoryText = QStringLiteral("内存不足，接收失败，没有接收任何资料！");

}  // namespace zcgl
