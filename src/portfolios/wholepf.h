// Whole-portfolio operations without widgets: the copy of a portfolio under another ID, the new
// ID of a portfolio, and the merge of two portfolios into a new one. Each runs as one database
// transaction: it is stored whole or not at all.
#pragma once

#include <QString>

#include <optional>

namespace Portfolios {

// Copies the NameInfo row of source (fields 1 to 14; PfType and PfBigType left unset) and all its
// Portf records to target, written padded to three characters. A target that has a NameInfo row
// keeps it. Nothing on success, else what to tell the user (nothing is written then).
std::optional<QString> duplicatePortfolio(const QString &source, const QString &target);

// Gives the NameInfo row and every Portf record of oldId the new ID as typed (not padded).
std::optional<QString> renamePortfolio(const QString &oldId, const QString &newId);

// The type of the portfolio's first record in date, then type order, passing over type "A";
// "" when it has no other record.
QString FirstRec(const QString &pfId);

// "Portfolio X has no Balance records." for the first of the two that has none; nothing when
// both have one. A merge needs the first Balance date of each.
std::optional<QString> mergeRefusal(const QString &id1, const QString &id2);

// Whether a last Balance's twelve amounts (ten-thousandths, Null as 0) count as a closed
// portfolio: added one after the other to a whole-unit total, rounded half to even after each
// addition, the total is 0.
bool closedBalance(const qint64 (&amounts)[12]);

} // namespace Portfolios

namespace VNCOM {

// Builds portfolio newId out of id1 and id2 (both kept as they are): its NameInfo row (unless it
// has one), an opening Balance and Deposit where the two start apart, every non-Balance record
// but the Deposits and Withdrawals of each first Balance date, the earlier portfolio's Balances
// before the other's start, the summed Balances of the dates both have, and the Balances of one
// after the other's closing Balance. Nothing on success, else what to tell the user.
std::optional<QString> MergePf(const QString &id1, const QString &id2, const QString &newId);

} // namespace VNCOM
