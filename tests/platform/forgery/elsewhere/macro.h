// A maker's class defined again under a macro's name, from a header.
#include "platform/WriteKey.h"

#define SCHEMA_KEY DataFileSchemaKey

namespace zcgl {
class SCHEMA_KEY {
public:
    static WriteKey Make() { return WriteKey(WriteKey::Reach::Schema); }
};
}  // namespace zcgl
