// Portfolio pickers: filling the sorted list of portfolios, keeping the ID and account boxes in
// step with its selection, and finding a typed ID or account number in it.
#pragma once

#include "common/listtext.h"
#include "common/ui/formcontrols.h"

#include <QString>

class QComboBox;
class QLineEdit;

namespace Common {

// The order of a picker: the first of OptPf(base), (base+1), (base+2) that is set (base 4 for
// the second picker), else the portfolio-type order.
PfListOrder pickerOrder(const PickerForm &form, int base);
// 4 for the second picker (objectName "CboID2"), else 0.
int optionBase(const QComboBox *combo);

// Rebuilds combo (the form's CboID or CboID2) from NameInfo: one line per portfolio in the order
// of the option buttons, sorted; in the "GrfPf" mode without the portfolios that cannot be
// graphed. Then selects preselectId's line (else the first) and fills the boxes. An empty
// NameInfo leaves the list empty and everything else as it was. excludeId has no effect.
void FillPfLists(const PickerForm &form, QComboBox *combo, const QString &excludeId,
                 const QString &preselectId);

// TxtID and TxtAcct := the ID and account of CboID's selected line, then the ID is looked up
// (PfNotFound, CurPfName, CurAcct). InSetup is raised meanwhile and cleared at the end.
void SetPfControls(const PickerForm &form);
// TxtID2 and TxtAcct2 := the ID and account of CboID2's selected line; no look-up. Clears InSetup.
void SetPfControls2(const PickerForm &form);
// After a fill: selects the line of preselectId (exact, trimmed; three NUL characters count as
// blank), else the first line, and fills the boxes of that picker.
void SetPfCtlState(const PickerForm &form, QComboBox *combo, const QString &preselectId);

} // namespace Common

namespace MODULE1 {

// Selects the line of picker whose ID is the trimmed text of idBox (exact letter case), else says
// "Portfolio ID/Account Number not included." and keeps the selection; then refills the boxes.
// True when the line was found.
bool ChkCboID(const Common::PickerForm &form, QComboBox *picker, QLineEdit *idBox);
// Finds the portfolio whose account number is typed in acctBox (database text equality; among
// several, the one equal letter for letter), writes its ID into idBox and selects its line with
// ChkCboID. Only when that line is selected are CurPfID set and PfNotFound cleared; a picker
// without the portfolio leaves CurPfID as it was and PfNotFound true.
void ChkAcctNum(const Common::PickerForm &form, QComboBox *picker, QLineEdit *idBox,
                QLineEdit *acctBox);

} // namespace MODULE1
