// The closing message of a transaction import.
#include "import/ui/importsummary.h"

#include "db/state.h"

#include <QSet>

namespace ImportSummary {

QStringList portfolioIds()
{
    QStringList ids;
    if (!TranDb.isOpen())
        return ids;
    dao::Recordset rs =
        TranDb.openSnapshot(QStringLiteral("SELECT [NmeID] FROM [NameInfo] ORDER BY [NmeID]"));
    for (; !rs.eof(); rs.moveNext())
        ids << rs.fieldText(0).trimmed();
    return ids;
}

qint64 transactionCount()
{
    if (!TranDb.isOpen())
        return 0;
    return TranDb.openSnapshot(QStringLiteral("SELECT COUNT(*) FROM [Portf]"))
        .field(0)
        .toLongLong();
}

QString completedText(int headers, const QStringList &before, const QStringList &after,
                      qint64 imported)
{
    // The lines left out are not called headings: a leading line may be anything that is no
    // record (a line of 100 MB among them).
    QStringList lines;
    if (headers == 1)
        lines << QStringLiteral("The first line was skipped: it holds no record.");
    else if (headers > 1)
        lines << QStringLiteral("The first %1 lines were skipped: they hold no records.")
                     .arg(headers);
    const QSet<QString> known(before.cbegin(), before.cend());
    QStringList created;
    for (const QString &id : after) {
        if (!known.contains(id))
            created << id;
    }
    if (created.size() == 1)
        lines << QStringLiteral("New portfolio created for an ID the database did not hold: %1.  "
                                "An undo of this import keeps it.")
                     .arg(created.constFirst());
    else if (created.size() > 1)
        lines << QStringLiteral("New portfolios created for IDs the database did not hold: %1.  "
                                "An undo of this import keeps them.")
                     .arg(created.join(QStringLiteral(", ")));
    lines << (imported == 1 ? QStringLiteral("1 record imported.")
                            : QStringLiteral("%1 records imported.").arg(imported));
    return QStringLiteral("Operation completed\n\n") + lines.join(u'\n');
}

} // namespace ImportSummary
