// What an import's closing message says beyond "Operation completed": the leading lines it left
// out and the portfolios it created for IDs the database did not hold.
#pragma once

#include <QString>
#include <QStringList>

namespace ImportSummary {

// The trimmed IDs of the open database's portfolios, in ID order; empty without a database.
QStringList portfolioIds();

// "Operation completed", then, each on its own line after an empty one, the heading lines left
// out (`headers`) and the portfolios found in `after` but not in `before`, which an undo of the
// import keeps. Without either, "Operation completed" alone.
QString completedText(int headers, const QStringList &before, const QStringList &after);

} // namespace ImportSummary
