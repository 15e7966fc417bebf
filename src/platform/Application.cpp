#include "platform/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <locale.h>
#include <optional>

#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Heap.h"
#include "platform/WindowFit.h"

namespace zcgl {

namespace {

// Qt's own texts in Chinese (file dialogs, standard buttons, context menus), from the
// translations installed with Qt; none when they are not installed.
void LoadQtTranslations(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return;
    }
    QCoreApplication::installTranslator(qt);
}

bool CLibraryAccepts(const QByteArray& name)
{
    const locale_t tried = newlocale(LC_ALL_MASK, name.constData(), locale_t(0));
    if (!tried)
        return false;
    freelocale(tried);
    return true;
}

QByteArray UsersLocale()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const QByteArray name = qgetenv(variable); !name.isEmpty())
            return name;
    return {};
}

// Puts a variable back as it was, unset when it was.
void RestoreVariable(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

std::optional<QByteArray> Variable(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

// Qt reads its system locale, which the file dialog writes sizes and dates in, from the
// environment at its first use: it is read as Chinese whether or not the C library has
// Chinese. The C library reads its own when the application object is made, so the locale
// chosen for it is set before.
int& ProgramLocale(int& argc)
{
    const auto all = Variable("LC_ALL"), language = Variable("LANGUAGE");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN");
    QLocale::system();
    RestoreVariable("LC_ALL", all);
    RestoreVariable("LANGUAGE", language);

    const LocaleChoice chosen = ChooseLocale(CLibraryAccepts, UsersLocale());
    if (!chosen.all.isEmpty())
        qputenv("LC_ALL", chosen.all);
    if (!chosen.language.isEmpty())
        qputenv("LANGUAGE", chosen.language);
    return argc;
}

}  // namespace

LocaleChoice ChooseLocale(const std::function<bool(const QByteArray& name)>& accepted, const QByteArray& users)
{
    if (accepted("zh_CN.UTF-8"))
        return {"zh_CN.UTF-8", "zh_CN"};
    const QByteArray codeset = users.mid(users.indexOf('.') + 1).split('@').value(0).toLower();
    const bool utf8 = users.contains('.') && (codeset == "utf-8" || codeset == "utf8");
    if (utf8 && accepted(users))
        return {};
    return {"C.UTF-8", {}};
}

Application::Application(int& argc, char** argv) : QApplication(ProgramLocale(argc), argv)
{
    KeepFreedMemory();
    setApplicationName(QStringLiteral("zcgl"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    LoadQtTranslations(*this);
    InstallWindowFit(*this);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        if (event->type() != QEvent::KeyPress)
            return QApplication::notify(receiver, event);
        const QPointer<QObject> alive(receiver);   // a key may close and delete its window
        const bool handled = QApplication::notify(receiver, event);
        return (alive && CloseOnEscape(alive, event)) || handled;
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
}

}  // namespace zcgl
