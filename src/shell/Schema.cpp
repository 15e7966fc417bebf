/*
 * Loads the SQL texts for new databases from the files built into the program.
 */
#include "shell/Schema.h"

#include <QFile>

#include "platform/DbError.h"

namespace zcgl {

namespace {

QString resourceText(const QString& path)
{
    QFile f(path);
    // Raised rather than returned as an empty text, which would run as SQL that creates nothing.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbErr::CannotOpen, QStringLiteral("缺少资源 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

}  // namespace

QString SystemSchemaSql() { return resourceText(QStringLiteral(":/schema/system.sql")); }
QString AccountSchemaSql() { return resourceText(QStringLiteral(":/schema/account.sql")); }
QString StandardListsSql() { return resourceText(QStringLiteral(":/schema/lists.sql")); }

}  // namespace zcgl
