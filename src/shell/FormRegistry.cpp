/*
 * Keeps three tables from name to function, for windows, start methods and filter dialogs, and
 * answers look-ups from them. Names have to be registered before they are looked up, and
 * registering one again replaces its function.
 */
#include "shell/FormRegistry.h"

#include <QHash>
#include <QWidget>

#include "platform/ModalWindow.h"

namespace zcgl::FormRegistry {

namespace {

struct Tables {
    QHash<QString, Factory> forms;
    QHash<QString, Starter> starters;
    QHash<QString, Filter> filters;
};

Tables& tables()
{
    // Built on first use, so a registration made during static initialisation finds the tables
    // ready.
    static Tables t;
    return t;
}

// An empty function takes the name out again.
template <typename F>
void put(QHash<QString, F>& table, const QString& name, F f)
{
    if (f)
        table.insert(name, std::move(f));
    else
        table.remove(name);
}

}  // namespace

void AddForm(const QString& form, Factory factory) { put(tables().forms, form, std::move(factory)); }
void AddStarter(const QString& name, Starter starter) { put(tables().starters, name, std::move(starter)); }
void AddFilter(const QString& form, Filter filter) { put(tables().filters, form, std::move(filter)); }

QWidget* Create(const QString& form)
{
    const auto it = tables().forms.constFind(form);
    return it == tables().forms.constEnd() ? nullptr : (*it)();
}

// An unknown name gives an empty function; test it before the call, since calling it throws
// std::bad_function_call.
Starter StarterOf(const QString& name) { return tables().starters.value(name); }
Filter FilterOf(const QString& form) { return tables().filters.value(form); }

bool Has(const QString& name)
{
    const Tables& t = tables();
    return t.forms.contains(name) || t.starters.contains(name) || t.filters.contains(name);
}

bool ShowRegisteredModal(const QString& form)
{
    QWidget* w = Create(form);
    if (!w)
        return false;
    // Closing the window deletes it, so w must not be touched after ShowModal.
    w->setAttribute(Qt::WA_DeleteOnClose);
    ShowModal(w);
    return true;
}

}  // namespace zcgl::FormRegistry
