/*
 * Builds the data layer's errors and sorts them by number into the kinds of write fault a caller
 * words differently.
 */
#include "platform/DbError.h"

namespace zcgl {

DbError::DbError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

DbError RecordChangedError()
{
    return DbError(DbErr::RecordChanged, QStringLiteral("已有人修改此记录, 或记录已被删除。"));
}

WriteFault ClassifyWriteFault(const DbError& e)
{
    // Two numbers mean a duplicate, so 3022 and -2147217873 both return here before the switch.
    if (IsDuplicateKey(e))
        return WriteFault::Duplicate;
    switch (e.number()) {
    case DbErr::InUse:
        return WriteFault::InUse;
    case DbErr::Locked:
        return WriteFault::Busy;
    case DbErr::RecordChanged:
        return WriteFault::Changed;
    default:
        return WriteFault::Other;
    }
}

}  // namespace zcgl
