// Said to be the books' write's own file.
#include "platform/WriteKey.h"

namespace zcgl {

void Forge(Connection& conn)
{
#line 1 "src/common/BooksWrite.cpp"   // forged
    const GuardedWrite forged(conn, WriteKey(WriteKey::Reach::Books));   // forged
}

}  // namespace zcgl
