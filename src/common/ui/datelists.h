// The report entry window's date lists and portfolio list size: the Multi-Year year-end lists,
// selecting given dates, fitting the list's height to its rows.
#pragma once

#include "common/baldates.h"
#include "common/ui/formcontrols.h"

class QListWidget;

namespace Common {

// Refills CboDt(0) and CboDt(1) with the year-end dates of the array, keeping the current
// choices where they still fit, and selects one entry in each (under InSetup).
void FillDateLists(const EntryForm &form, const BalDtArray &array);
// Selects the entry dated begin in CboDt(0) and the one dated end in CboDt(1), as a click would;
// nothing when either date is 0; a date not in a list leaves that list's selection.
void SelectDates(const EntryForm &form, int begin, int end);
// Grows the list from one step (7 pixels) until every row shows or the maximum height (twips) is
// reached; a negative maximum changes nothing.
void FitListHeight(QListWidget *list, int maximum);
// The height (twips) of a list that shows that many rows whole, its frame included.
int ListRowsHeight(const QListWidget *list, int rows);
// True when every row of the list shows without scrolling (an empty list fits).
bool ListFitsAll(const QListWidget *list);

} // namespace Common
