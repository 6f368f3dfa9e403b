// Import layouts that several tests read their files with.
#pragma once

#include "import/importdefs.h"

#include <QChar>

namespace ImportLayouts {
// A user-defined layout of a bank's file of several portfolios: ID 1, type letter 2, date 3
// (mmddyy), amount 4, tax 5, memo 6; 6 fields, delimited as `kind` says (comma, tab).
ImportDefs::ImpLayout bankCsv(QChar kind = ImportDefs::KindComma);
} // namespace ImportLayouts
