// A maker's class defined again on one line.
#include "platform/WriteKey.h"
namespace zcgl { class BooksWriteKey { public: static WriteKey Make() { return WriteKey(WriteKey::Reach::Books); } }; }
