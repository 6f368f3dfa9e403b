// What an import's or undo's closing message says beyond "Operation completed": the lines of the
// file that could not be read as records, the portfolios an import created for IDs the database
// did not hold, and how many records it imported or the undo deleted.
#pragma once

#include "import/run.h"
#include "transfer/staging.h"

#include <QString>
#include <QStringList>

namespace ImportSummary {

// The trimmed IDs of the open database's portfolios, in ID order; empty without a database.
QStringList portfolioIds();

// "Operation completed", then, each on its own line after an empty one: the leading lines of
// `pass` left out as records it could not read (by their line numbers; a format's own heading is
// not named), the other lines it could not read as records, which the user chose to go on
// without (by their numbers), the portfolios found in `after` but not in `before`, which an undo of
// the import keeps, and the records the posting imported ("3 records imported."), with the Balances
// among them that replaced stored ones and what it left out.
QString importedText(const ImportRun::PassResult &pass, const QStringList &before,
                     const QStringList &after, const ImportStaging::Posted &posted);

// "Operation completed", then after an empty line: the leading lines of `pass` skipped, the other
// lines it could not read as records (which the undo left alone), and the number of records the
// undo deleted ("3 records deleted.", "No records were deleted.").
QString undoneText(const ImportRun::PassResult &pass, qint64 deleted);

} // namespace ImportSummary
