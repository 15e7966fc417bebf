// Code that tries to form a key to the books' guard outside its makers. As it stands it builds,
// so that a build with FORGERY set fails on the forgery alone: the tests of tests/platform
// build it each way and expect the key's access to refuse it.
#include "platform/Database.h"

namespace zcgl {

#if FORGERY == 1
// A class named as a maker once was, declared anywhere.
class BooksWriteGate {
public:
    static Connection::WriteKey Key() { return Connection::WriteKey(Connection::WriteKey::Reach::Books); }
};
#elif FORGERY == 2
// A kind of key of its own.
struct ForgedKey : Connection::WriteKey {
    ForgedKey() : Connection::WriteKey(Connection::WriteKey::Reach::Schema) {}
};
#endif

void Guarded(Connection& conn, const Connection::WriteKey& key)
{
    const Connection::GuardedWrite guarded(conn, key);
#if FORGERY == 3
    const Connection::GuardedWrite forged(conn, Connection::WriteKey(Connection::WriteKey::Reach::Books));
#endif
}

}  // namespace zcgl
