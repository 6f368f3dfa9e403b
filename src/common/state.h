// Shared state of the helper module: the regional formats and the verdict flags of the parsers.
#pragma once

#include <QChar>
#include <QString>

// Regional values, written only by ReadIntlSettings at start-up.
extern QChar DecSep;      // decimal separator
extern QChar ThouSep;     // thousands separator; QChar(0) when the locale has none
extern QChar CurrSym;     // first character of the currency symbol
extern QString DateFmt;   // four-digit year, for example "MM/DD/YYYY"
extern QString DateFmtYY; // two-digit year, for example "MM/DD/YY"
extern QString MkrDteFmt; // no leading zeros, two-digit year, for example "M/D/YY"

// True when the last ParseCellAmount refused its text.
extern bool CellBad;
// Scratch flag whose meaning the window setting it gives (the multi-portfolio entry window: open
// the first Amount cell at the next resize).
extern bool OkFlag;
// The trimmed text of an ID or account box at its last look-up and the function code then: a
// box's focus loss skips its look-up while both are unchanged.
extern QString PrevIdText;
extern QString PrevIdMode;

// Options of the report request that the helpers and the start-up read too; they belong to the
// request, so resetRequestState() (entry/state.h) puts them back, not resetCommonState().
// The export layout: "N" the text layout, otherwise delimited fields.
extern QString ExportFmt;
// Amounts keep their cents (the entry window's ChkCents); on from start-up.
extern bool InclCents;

// Puts every value above but the request options back to its state before start-up (United States
// formats, flags off).
void resetCommonState();
