/*
 * Turns a DbError thrown by a step into a message and false; other exception types pass through.
 */
#include "stats/StatGuard.h"

#include "platform/DbError.h"
#include "platform/Dialogs.h"

namespace zcgl::stats {

bool RunShown(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
}

}  // namespace zcgl::stats
