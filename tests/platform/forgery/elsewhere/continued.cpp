// A maker's name split over a continued line.
#include "platform/WriteKey.h"

namespace zcgl {
class BooksWrite\
Key {
public:
    static WriteKey Make() { return WriteKey(WriteKey::Reach::Books); }
};
}  // namespace zcgl
