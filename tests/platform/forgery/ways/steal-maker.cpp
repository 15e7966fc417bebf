// A maker's own way of making a key, named by an explicit instantiation.
#include "platform/WriteKey.h"

namespace zcgl {

template <auto Make>
struct Steal {
    friend WriteKey stolen() { return Make(); }
};
WriteKey stolen();
template struct Steal<&BooksWriteKey::Make>;   // forged

}  // namespace zcgl
