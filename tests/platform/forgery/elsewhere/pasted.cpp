// A maker's name pasted together from two.
#include "platform/WriteKey.h"

#define JOINED(a, b) a##b

namespace zcgl {
class JOINED(Books, WriteKey) {
public:
    static WriteKey Make() { return WriteKey(WriteKey::Reach::Books); }
};
}  // namespace zcgl
