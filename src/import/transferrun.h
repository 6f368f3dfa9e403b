// The transfer format's transaction import and its undo, run without a window: the file's
// extension rule, its heading, the counting and converting passes through the staging store and
// posting, or the undo's matching and deletion with its lists.
#pragma once

#include "import/run.h"

#include <QString>

namespace TransferRun {

// The extension a transfer file must have: ".txt" (Tab) when the regional decimal symbol is ","
// and the file is not a portfolio file, else ".csv". Empty when the name fits, else the message
// ("File must be tab delimited" or "File must be comma delimited").
QString extensionError(const QString &path, bool portfolioFile);

// How a run ended, for the caller's closing message.
enum class Outcome {
    Completed, // "Operation completed"
    Cancelled, // "Operation cancelled"; OpCancelled is left set
    Stopped,   // the user stopped it at the invalid-records question: nothing written, no message
    Unread     // the file could not be read (missing, no regular file): its reason said, no more;
               // OpCancelled is left set
};

// Imports (or, with `undo`, undoes) the transaction file at `path`. A file that cannot be read
// says why ("<path> not found", "<path> is not a regular file ...") and nothing else. A file
// whose first item is not "Portfolio" says "<path> is not a valid Varnolt Transaction Data
// Import file." and "Import Cancelled" and reads nothing. Sets JQLayout from the heading.
Outcome runTransactions(const QString &path, bool undo);

// The pass over the file of the last run of runTransactions, import or undo (its records, the
// lines it could not read), for the closing message; empty after a run that read nothing.
const ImportRun::PassResult &lastPass();

} // namespace TransferRun
