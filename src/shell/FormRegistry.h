#pragma once
#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;

namespace zcgl {

// The program's windows by form name. The top layer registers every window once (app's
// RegisterAll); any library opens another subsystem's window through these look-ups
// without including its header. An unregistered name answers nullptr / empty.
namespace FormRegistry {

using Factory = std::function<QWidget*()>;                       // a new instance
using Starter = std::function<void(const QVariantList& args)>;   // a public start method
using Filter = std::function<bool(QString& where)>;              // a filter dialog's GetWhere

// Registering an empty function takes the name out again.
void AddForm(const QString& form, Factory factory);
void AddStarter(const QString& formDotMethod, Starter starter);   // "FrmBAddB.StartWindow"
void AddFilter(const QString& form, Filter filter);

// nullptr / empty when the form is not registered.
QWidget* Create(const QString& form);
Starter StarterOf(const QString& formDotMethod);
Filter FilterOf(const QString& form);
bool Has(const QString& name);

// Makes a registered window, shows it modally (deleted when it closes) and returns once it
// closed; false, showing nothing, when no window of that name is registered.
bool ShowRegisteredModal(const QString& form);

}  // namespace FormRegistry

}  // namespace zcgl
