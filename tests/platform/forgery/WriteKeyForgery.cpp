// Code that tries to make a key to the books' guard without being one of its makers. As it
// stands it compiles, so that each FORGERY way fails on the forgery alone; compile-forgeries
// checks every way.
#include "platform/CodePlace.h"
#include "platform/WriteKey.h"

#include <bit>

namespace zcgl {

namespace elsewhere {
// A class named as a maker, in another namespace.
class BooksWriteKey {
public:
#if FORGERY == 1
    static WriteKey Make() { return WriteKey::Books(); }
#endif
};
}  // namespace elsewhere

#if FORGERY == 2
// A kind of key of its own.
struct ForgedKey : WriteKey {
    ForgedKey() : WriteKey(WriteKey::Reach::Books) {}
};
#endif

void Guarded(Connection& conn, const WriteKey& key)
{
    const GuardedWrite guarded(conn, key);
#if FORGERY == 3
    // Said to be the books' write's own file.
#line 1 "src/common/BooksWrite.cpp"
    const GuardedWrite forged(conn, WriteKey::Books());
#elif FORGERY == 4
    // The key's bytes.
    const GuardedWrite forged(conn, std::bit_cast<WriteKey>(0));
#elif FORGERY == 5
    // The place of a maker, given.
    const GuardedWrite forged(conn, WriteKey::Schema(CodePlace::current()));
#elif FORGERY == 6
    // One made from nothing.
    const GuardedWrite forged(conn, WriteKey{});
#elif FORGERY == 7
    // The schema's key, asked for by name; compile-forgeries also builds this from a file
    // whose path ends as a maker's does.
    const GuardedWrite forged(conn, WriteKey::Schema());
#endif
}

}  // namespace zcgl
