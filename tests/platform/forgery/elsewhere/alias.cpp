// A maker's class defined again through a namespace alias.
#include "platform/WriteKey.h"

namespace books = zcgl;
namespace zcgl {
class BooksWriteKey;
}

class books::BooksWriteKey {
public:
    static books::WriteKey Make() { return books::WriteKey(books::WriteKey::Reach::Books); }
};
