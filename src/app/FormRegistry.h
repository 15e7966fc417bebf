#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QWidget;

namespace zcgl {

// The windows the main window opens, by form name. Each window is registered once, in
// FormRegistry.cpp; the entry table names forms only, so an item whose window is not yet
// registered performs its right check and nothing more.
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

// Registers every window the program has; called once before the main window loads.
void RegisterAll();
// The windows the entry table opens that are not registered yet.
QStringList Pending();

}  // namespace FormRegistry

}  // namespace zcgl
