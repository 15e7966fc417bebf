#pragma once
#include <QString>

namespace zcgl {

// The SQL that makes each kind of database file, kept in the program's resources.
QString SystemSchemaSql();
QString AccountSchemaSql();
// The standard change ways and usage states a new account set starts from.
QString StandardListsSql();

}  // namespace zcgl
