#include "platform/DbError.h"

namespace zcgl {

DbError::DbError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

}  // namespace zcgl
