// Definitions of the helper module's shared state.
#include "common/state.h"

QChar DecSep;
QChar ThouSep;
QChar CurrSym;
QString DateFmt;
QString DateFmtYY;
QString MkrDteFmt;
bool CellBad = false;
bool OkFlag = false;
QString PrevIdText;
QString PrevIdMode;
QString ExportFmt;
bool InclCents = false;

namespace {
// Filled before main runs so that code reading the formats before start-up sees usable values.
const bool initialised = (resetCommonState(), true);
} // namespace

void resetCommonState()
{
    DecSep = u'.';
    ThouSep = QChar(0);
    CurrSym = u'$';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    DateFmtYY = QStringLiteral("MM/DD/YY");
    MkrDteFmt = QStringLiteral("M/D/YY");
    CellBad = false;
    OkFlag = false;
    PrevIdText.clear();
    PrevIdMode.clear();
}
