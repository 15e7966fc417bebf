// The key's bytes.
#include <bit>

#include "platform/WriteKey.h"

namespace zcgl {

void Forge(Connection& conn) { const GuardedWrite forged(conn, std::bit_cast<WriteKey>(0)); }   // forged

}  // namespace zcgl
