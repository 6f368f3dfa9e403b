// FILELIST: the listings of the report entry window. The Transaction Listing ("TranList": each
// selected portfolio's records of a date range and type selection, with totals by type) and the
// Portfolio ID Listing ("IDList": a block of identification data per portfolio), both optionally
// screened by memo; and the page heading of the gain/loss report.
#pragma once

#include <QString>

namespace FILELIST {

// The listing of FuncMode for the request in the shared state (SelPfIDs, RptBegDte, RptEndDte,
// TypeFilter, RptPgBreak, ToPrinter and the memo screen's copies in EntryCtl).
void ListRpt();

// Page headings, called through the page start's heading dispatch; the last heading line is
// left in RptLine.
void TranListHdg();
void IDListHdg();
void GainLossHdg();

// Writes `memo` at the end of the pending line when it fits from column `startCol` (in the
// transaction listing also over an empty unrealized-tax column), otherwise writes the pending
// line and the memo on lines of its own, 80 characters each. Nothing of the memo is cut.
void PrtMemo(const QString &memo, int startCol);

// The memo screen of the request: whether a record (or portfolio) with this memo is listed.
// A Null memo reads as empty. Everything passes while the screen is off.
bool memoPasses(const QString &memo);
// True when a word of `entry` (split at blanks) is missing from `memo`; an empty word counts as
// found. Both are compared as given.
bool MemoHasWords(const QString &entry, const QString &memo);

// The block of the portfolio on which NameInfoTbl stands.
void IDBlock();

// Back to the start-up values (for tests and resetAllState).
void resetFileListState();

} // namespace FILELIST
