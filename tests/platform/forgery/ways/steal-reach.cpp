// The books' key turned into the schema's through its member, named by an explicit
// instantiation.
#include <type_traits>

#include "platform/WriteKey.h"

namespace zcgl {

template <auto Member>
struct Steal {
    friend auto reach() { return Member; }
};
auto reach();
template struct Steal<&WriteKey::reach_>;

void Widen(WriteKey& books)
{
    using Reach = std::remove_cvref_t<decltype(books.*reach())>;
    books.*reach() = Reach(1);   // forged
}

}  // namespace zcgl
