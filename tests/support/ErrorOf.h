#pragma once
#include <QString>
#include <functional>

#include "platform/DbError.h"

namespace zcgl::test {

// The number of the DbError the call raises, 0 when it raises none.
inline int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}

// The words of the DbError the call raises, empty when it raises none.
inline QString errorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

}  // namespace zcgl::test
