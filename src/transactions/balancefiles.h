// Balances read from the data files of two other products: Sablemere (".dtb") and Dunnockay Pro
// (".wrb"). Both are files of fixed-length records; the readers take one balance and its date
// and say why when a file gives none. File contents are not trusted: every read is checked
// against the file's size, and numbers that are no finite values in range are refused.
#pragma once

#include "platform/currency.h"

#include <QString>

namespace acctTypes {

// The balance of a Sablemere data file: the holdings with a quantity above 0, each at its price
// (or its quantity when unpriced), summed exactly in money; date the file's balance date. False,
// after the reason's message, when the file gives no balance. balance is added to.
bool SablemereBalance(const QString &path, int &date, Currency &balance);
// The balance of a Dunnockay Pro data file and its date.
bool DunnockayBalance(const QString &path, int &date, Currency &balance);

// Reading a text as a number: blanks anywhere are ignored, the number is taken from the start up
// to the first character that cannot continue it; no number gives 0.
double textNumber(const QByteArray &text);

} // namespace acctTypes
