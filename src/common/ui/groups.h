// Portfolio Groups and the saved selection of the report entry window's portfolio list.
#pragma once

#include "common/ui/formcontrols.h"

#include <QString>

class QComboBox;
class QListWidget;

namespace Common {

// The row name under which the list selection is kept when the window closes.
inline const QString SavedSelectionName = QStringLiteral("000000000");

// The portfolio ID in a row of the list: the three characters at the column of "ID" in the
// heading LblList, trimmed ("" without heading or row).
QString GetListPfID(const EntryForm &form, const QListWidget *list, int row);
// Selects the members of the group named by the combo's trimmed text (none when there is no such
// group) and shows the first of them at the top; CurGrpID := the combo's text. In "GraphRet" a
// sixth member stops it with "A maximum of 5 Portfolios may be selected." and no group chosen.
void SelGroupPf(const EntryForm &form, QListWidget *list, QComboBox *combo);
// Refills CboMac with the group names (the groups of the selected portfolios while the list has
// rows), deleting rows without a name; reselects CurGrpID and then enables CmdDel.
void FillCboMac(const EntryForm &form);
// Keeps the list's selection in the row "000000000": "[[[" when SelPfKey is "AllPF" (any letter
// case), else the selected IDs as group members. A hidden list or no selection writes nothing.
void SaveSelPf(const EntryForm &form);

} // namespace Common
