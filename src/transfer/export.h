// The export of portfolio records and transactions in the transfer format.
//
// The request is the one the report entry window leaves in the export modes: FuncMode "XPfID"
// (portfolio records) or "XPfTran" (transactions), SelPfIDs/NumSelPf in selection order,
// RptBegDte/RptEndDte and TypeFilter for transactions, ExportFmt "Y" (delimited) or "N" (text).
#pragma once

#include <QString>

namespace MODULE1 {

// Writes the whole export of the current request to `path` (UTF-8, CR LF). The file is replaced
// only by a complete export: a file that cannot be written says so ("File - <path> - cannot be
// used as it is being used by another Program." when permission is refused, else "Error opening
// File - <path>"), and a failure after that ("Error writing File - <path>" and the reason)
// leaves an existing file as it was. Steps the gauge of the window in front.
void ExportFile(const QString &path);

} // namespace MODULE1
