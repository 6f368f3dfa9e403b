// Texts of the sorted lists: the one comparison they sort by, the portfolio picker lines and the
// columns cut back out of them, and the member layout of a Portfolio Group row.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace dao {
class Recordset;
}

namespace Common {

// The order of every sorted list: whole texts compared character by character ignoring letter
// case, so a blank sorts before any letter or digit and the first field of a line decides.
// Negative, zero or positive like QString::compare.
int compareListText(QStringView a, QStringView b);
// Where a text goes into a sorted list of `count` texts (textAt(k) gives the k-th): after every
// text that sorts before it or equal to it, so equal texts keep the order in which they came.
template <typename TextAt> int sortedInsertPos(int count, const TextAt &textAt, QStringView text)
{
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareListText(textAt(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The order of a portfolio picker, by the option button set (setting "IDNameAcct").
enum class PfListOrder { ID = 0, Name = 1, Account = 2, Type = 3 };

// A picker line of a portfolio: ID (3), name (26) and account (15), padded or cut, one blank
// between, the chosen field first (46 characters). In the professional edition a blank and the
// first 15 characters of the 20-character type text follow; the type order gives type text (20),
// account (15), name (30) and ID (71 characters).
QString PickerLine(PfListOrder order, const QString &id, const QString &name,
                   const QString &account, bool proEdition = false,
                   const QString &typeText = QString());
// The ID columns of a line as cut (trailing blanks kept): columns 1-3, 28-30 or 44-46 by order,
// the last three characters for the type order.
QString pickerLineID(QStringView line, PfListOrder order);
// The account columns of a line, trimmed: 32-46 (ID, Name), 1-15 (Account), 22-36 (Type).
QString pickerLineAcct(QStringView line, PfListOrder order);

// The ID in a row of the report entry window's portfolio list: the three characters at the column
// where "ID" stands in the list's heading, trimmed. Empty when the heading holds no "ID".
QString listRowPfID(QStringView heading, QStringView row);

// Portfolio Group rows (table MacroID): Name, member fields "1" to "16", Memo with the members
// after the sixteenth as 3-character slices.
inline constexpr int GroupMemberFields = 16;
inline constexpr int GroupMemoField = 17;
// The members of the current row in order: the fields up to the first missing or blank one and,
// when all sixteen hold members, the slices of Memo; each trimmed.
QStringList groupMembers(const dao::Recordset &rs);
// Writes the members into the row being added or edited: each padded to 3 characters, fields
// "1" to "16" ("" where none), the rest one after another in Memo (" " when there are none).
void setGroupMembers(dao::Recordset &rs, const QStringList &ids);

} // namespace Common
