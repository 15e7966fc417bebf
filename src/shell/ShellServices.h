#pragma once
#include <functional>

namespace zcgl {

// What the shell runs of the asset settings, which live in a library above it: the
// program installs them at start (and tests that need them do the same), so the shell
// does not depend on the libraries that depend on it.
struct AccountSetServices {
    std::function<void()> setNumFormats;        // when an account set has been opened
    std::function<void()> initFixCopy;          // the main window's load, after sign-in
    std::function<void()> loadCardNoSettings;   // each activation of the main window
};

AccountSetServices& AccountSetHooks();

}  // namespace zcgl
