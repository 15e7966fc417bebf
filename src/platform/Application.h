#pragma once
#include <QApplication>
#include <functional>

namespace zcgl {

// The program's title: the caption of a message box that names none.
inline const QString ProgramTitle = QStringLiteral("资产管理");

// The program's application object. It is named "zcgl" and given no display name: the
// window system appends a display name to every window title, and the windows' titles
// are exactly their captions. Its locale is Chinese whatever the system's is, so Qt's own
// dialogs write sizes, dates and file types in Chinese.
//
// The locale the program runs under, and hands on to the programs it starts, is one the C
// library has (see ChooseLocale). A database error that no window handled would end the program without a word; here it
// is shown with the common fallback message and the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The values LC_ALL and LANGUAGE take; an empty one is left as the environment has it.
struct LocaleChoice {
    QByteArray all, language;
    bool operator==(const LocaleChoice&) const = default;
};
// Chinese where the C library accepts zh_CN.UTF-8; without it the user's own locale (named by
// LC_ALL, else LC_CTYPE, else LANG) when that is a UTF-8 one the library accepts, else
// C.UTF-8. A locale the library lacks would leave it in plain "C": window titles lose their
// Chinese, and every program started from here complains.
LocaleChoice ChooseLocale(const std::function<bool(const QByteArray& name)>& accepted, const QByteArray& users);

}  // namespace zcgl
