// A key from a factory of the key, named by an explicit instantiation: the names it gives are
// not checked for access, so no factory may exist, private or not.
#include "platform/WriteKey.h"

namespace zcgl {

template <auto Factory>
struct Steal {
    friend WriteKey stolen() { return Factory(); }
};
WriteKey stolen();
template struct Steal<&WriteKey::Schema>;   // forged

void Forge(Connection& conn) { const GuardedWrite forged(conn, stolen()); }

}  // namespace zcgl
