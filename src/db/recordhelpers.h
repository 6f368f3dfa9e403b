// Small text routines of the transaction records: type names and the transfer format's fields.
#pragma once

#include <QString>

#include <functional>

namespace dao {
class DaoError;
}

namespace MODULE1 {

// "Balance", "Deposit", ... for a type code or type selection; "" for "ALL" and unknown codes.
QString TranTypeName(const QString &code);
// Every character of code 1 in text becomes the transfer format's field separator.
QString RestoreSep(QString &text);
// text in double quotes when sep occurs in it; quotes inside text are left as they are.
QString QuoteIfSep(const QString &text, const QString &sep);
// Removes the first character of each occurrence of find ("&Name" -> "Name", "A&&B" -> "A&B").
QString RemoveStr(QString &text, const QString &find);

// What the user is told when a record could not be written: "Insufficient disk space to add new
// record." for a full disk, else the engine's own text.
QString WriteFailureText(const dao::DaoError &error);

// The bracketed names of fields first..last of a table of the open database, joined by ", ": the
// column list of a statement that writes whole records.
QString FieldList(const QString &table, int first, int last);

// Tests: called by the runs that write many records as one whole (recurring entries, the copy,
// rename and merge of portfolios, the blanking of an anonymous copy) after each record or
// statement, with the count written so far; it may throw a DaoError to make the run fail there.
// Cleared by resetDbState().
std::function<void(qint64 written)> &recordWriteProbe();
// Runs the probe, when one is set.
void probeRecordWrite(qint64 written);

// Empty hooks; callers rely on them changing nothing.
inline void NullProc() {}
template <class A, class B> void NullProc2(A &, B &) {}

} // namespace MODULE1
