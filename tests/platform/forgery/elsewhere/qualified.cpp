// A maker's class defined again by its qualified name.
#include "platform/WriteKey.h"

namespace zcgl {
class DataFileSchemaKey;
}

class zcgl::DataFileSchemaKey {
public:
    static WriteKey Make() { return WriteKey(WriteKey::Reach::Schema); }
};
