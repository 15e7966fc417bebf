// A kind of key of its own.
#include "platform/WriteKey.h"

namespace zcgl {

struct ForgedKey : WriteKey {
    ForgedKey() : WriteKey(WriteKey::Reach::Books) {}   // forged
};

}  // namespace zcgl
