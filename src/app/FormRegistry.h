#pragma once
#include <QStringList>

#include "shell/FormRegistry.h"

namespace zcgl::FormRegistry {

// Registers every window the program has; called once before the main window loads.
void RegisterAll();

}  // namespace zcgl::FormRegistry
