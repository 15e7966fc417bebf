// One made from nothing.
#include "platform/WriteKey.h"

namespace zcgl {

void Forge(Connection& conn) { const GuardedWrite forged(conn, WriteKey{}); }   // forged

}  // namespace zcgl
