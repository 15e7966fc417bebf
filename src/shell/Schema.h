#pragma once
#include <QString>

namespace zcgl {

// The SQL that makes each kind of database file, kept in the program's resources.
QString SystemSchemaSql();
QString AccountSchemaSql();

}  // namespace zcgl
