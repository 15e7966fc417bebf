#pragma once
#include <QApplication>

namespace zcgl {

// The program's title: the caption of a message box that names none.
inline const QString ProgramTitle = QStringLiteral("资产管理");

// The program's application object. It is named "zcgl" and given no display name: the
// window system appends a display name to every window title, and the windows' titles
// are exactly their captions. Its locale is Chinese whatever the system's is, so Qt's own
// dialogs write sizes, dates and file types in Chinese.
//
// A database error that no window handled would end the program without a word; here it
// is shown with the common fallback message and the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zcgl
