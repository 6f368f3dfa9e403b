// Small text routines of the transaction records: type names and the transfer format's fields.
#pragma once

#include <QString>

namespace MODULE1 {

// "Balance", "Deposit", ... for a type code or type selection; "" for "ALL" and unknown codes.
QString TranTypeName(const QString &code);
// Every character of code 1 in text becomes the transfer format's field separator.
QString RestoreSep(QString &text);
// text in double quotes when sep occurs in it; quotes inside text are left as they are.
QString QuoteIfSep(const QString &text, const QString &sep);
// Removes the first character of each occurrence of find ("&Name" -> "Name", "A&&B" -> "A&B").
QString RemoveStr(QString &text, const QString &find);

// Empty hooks; callers rely on them changing nothing.
inline void NullProc() {}
template <class A, class B> void NullProc2(A &, B &) {}

} // namespace MODULE1
