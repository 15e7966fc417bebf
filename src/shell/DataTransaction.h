#pragma once
#include <functional>

namespace zcgl {

// Runs the work in one transaction on DataConn; an error rolls back and passes on.
void InDataTransaction(const std::function<void()>& work);

}  // namespace zcgl
