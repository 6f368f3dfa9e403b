// Import layouts that several tests read their files with.
#include "support/importlayouts.h"

namespace ImportLayouts {

ImportDefs::ImpLayout bankCsv(QChar kind)
{
    ImportDefs::ImpLayout layout;
    layout.FileType = kind;
    layout.PfLoc = 1;
    layout.TypeLoc = 2;
    layout.DateLoc = 3;
    layout.DateTyp = 0;
    layout.DateLen = 6;
    layout.CashLoc = 4;
    layout.CashTaxLoc = 5;
    layout.MemoLoc = 6;
    layout.NumFlds = 6;
    return layout;
}

} // namespace ImportLayouts
