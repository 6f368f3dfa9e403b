// What an import's closing message says beyond "Operation completed": the leading lines it left
// out, the portfolios it created for IDs the database did not hold and how many records it
// imported.
#pragma once

#include <QString>
#include <QStringList>

namespace ImportSummary {

// The trimmed IDs of the open database's portfolios, in ID order; empty without a database.
QStringList portfolioIds();

// The number of transaction records of the open database; 0 without a database.
qint64 transactionCount();

// "Operation completed", then, each on its own line after an empty one, the leading lines left
// out as holding no record (`headers`), the portfolios found in `after` but not in `before`,
// which an undo of the import keeps, and the number of records imported ("3 records imported.").
QString completedText(int headers, const QStringList &before, const QStringList &after,
                      qint64 imported);

} // namespace ImportSummary
