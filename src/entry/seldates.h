// The Balance dates of the report entry window's selection: the query over the selected
// portfolios that builds the date array, and the choice of the Beginning and Ending Date lists
// from it. No widgets.
#pragma once

#include "common/baldates.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace Entry {

// BalRs := the Balance records of the selected portfolios (IDs bound as parameters) by date, and
// DtArray := their date array. Sets NumSelPf (IDs found in NameInfo), CurPfID, CurPfName and
// PfNotFound (no usable dates). One Balance in all for one selected portfolio says "Selected
// Portfolio(s) have only one balance record" and sets OpCancelled. Blank IDs are passed over.
void BalSQLGrp(const QStringList &selectedIds, Common::BalDtArray &DtArray);

// What the two date lists show: the entries and the chosen one of each (-1 none).
struct DateLists
{
    QList<int> beg;
    QList<int> end;
    int begSelected = -1;
    int endSelected = -1;
    // Both lists show a date, so a request may run (the rolling modes add their own condition).
    bool datesComplete() const { return begSelected >= 0 && endSelected >= 0; }
};

// The lists SetCboDts fills from the array. newArray: the array was just rebuilt for a new
// selection (start from its whole span); otherwise the current texts' dates (nullopt: the text is
// no date) narrow the lists. yearEndsOnly: the Multi-Year report (31 December dates only). With
// newArray the last report's dates (0: none) are chosen where both lists hold them; a date missing
// from its list keeps the whole span's choice there. nullopt when the array holds fewer than two
// dates: the lists stay as they are.
std::optional<DateLists> cboDtsLists(const Common::BalDtArray &array, bool yearEndsOnly,
                                     bool newArray, std::optional<int> begText,
                                     std::optional<int> endText, int lastBeg, int lastEnd);

} // namespace Entry
