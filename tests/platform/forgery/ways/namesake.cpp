// A class named as a maker, in another namespace.
#include "platform/WriteKey.h"

namespace zcgl::elsewhere {

class BooksWriteKey {
public:
    static WriteKey Make() { return WriteKey(WriteKey::Reach::Books); }   // forged
};

}  // namespace zcgl::elsewhere
