/*
 * Holds a schema-reach write key on the connection while the object lives, so statements run under
 * it may also change the books tables' structure.
 */
#include "BooksSetUp.h"

namespace zcgl {

BooksSetUp::BooksSetUp(Connection& conn) : guard_(conn, Connection::WriteKey(Connection::WriteKey::Reach::Schema)) {}

}  // namespace zcgl
