// Path helpers of the database file commands, and the data files an old installation left.
#include "db/commondb.h"

namespace Common {

std::optional<QString> PathOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

} // namespace Common

namespace acctTypes {

void MigrateDataFile(const QString &) {}

} // namespace acctTypes
