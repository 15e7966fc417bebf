/*
 * Holds the one shared set of hooks, made on first use.
 */
#include "shell/ShellServices.h"

namespace zcgl {

AccountSetServices& AccountSetHooks()
{
    static AccountSetServices services;
    return services;
}

}  // namespace zcgl
