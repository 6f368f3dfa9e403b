// Texts of the single-portfolio window without widgets: the lines of its portfolio list and the
// stored column widths.
#pragma once

#include <QString>
#include <QStringList>

namespace Transactions {

// A line of the portfolio list for list order 0 (ID), 1 (Name), 2 (Account Number) or 3
// (Portfolio Type), each field cut or padded: ID (3), name (26), account (15) and type (20)
// joined by single blanks (67 characters) with the order's field first; the type order gives
// type, account, name (30), six blanks and the ID (76 characters). The ID columns are 1-3, 28-30,
// 44-46 and 74-76, the account columns 32-46, 32-46, 1-15 and 22-36.
QString PortfListLine(int order, const QString &id, const QString &name, const QString &account,
                      const QString &typeText = QString());
// Sorts the lines as the sorted list does (Common::compareListText, equal lines kept in order).
void sortListLines(QStringList &lines);

// A stored column width ("PortfWidth0" ...): whole twips; ok false for a text that is not a
// number or does not fit 32 bits.
int storedWidth(const QString &text, bool *ok);

} // namespace Transactions
