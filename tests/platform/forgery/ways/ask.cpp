// The schema's key, asked for by name; also built from a file whose path ends as a maker's.
#include "platform/WriteKey.h"

namespace zcgl {

void Forge(Connection& conn) { const GuardedWrite forged(conn, WriteKey(WriteKey::Reach::Schema)); }   // forged

}  // namespace zcgl
