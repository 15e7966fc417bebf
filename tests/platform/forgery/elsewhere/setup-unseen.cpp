// The setup's maker defined again where its own header is not seen.
#include "platform/WriteKey.h"

namespace zcgl {
class BooksSetUp {
public:
    static WriteKey Make() { return WriteKey(WriteKey::Reach::Schema); }
};
}  // namespace zcgl
