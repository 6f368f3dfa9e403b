// The import of portfolio records (NameInfo) from the transfer format's portfolio file: the
// 16- or 17-column layout the export writes and the older 13-column layout whose heading begins
// with "Portfolio". No widgets.
#pragma once

#include <QList>
#include <QString>

namespace PortfolioRead {

struct Result
{
    bool opened = true;
    bool failed = false; // the database refused a row: nothing of the file is stored
    QString error;
    int stored = 0;
    QList<int> rejected; // line numbers of lines left out
};

// Adds a portfolio whose ID is new and overwrites the columns of one that exists, all in one
// transaction. IDs are trimmed and upper-cased; a line whose ID is blank, longer than 3 or holds
// a blank, an apostrophe or a control character, whose item count is not its layout's, or with
// a value longer than its field is left out whole. A character of code 1 stands for the comma.
// Steps the active window's gauge by 50 per record.
Result ImpJQPfFile(const QString &path);

// The closing message of a run that left lines out or failed; empty otherwise.
QString resultMessage(const Result &result);

} // namespace PortfolioRead
