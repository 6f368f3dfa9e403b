// Portfolio records without widgets: the NameInfo row the record window writes, the delete of a
// portfolio with its transactions, the typing and Save rules, the modes of the identification
// window, its OK rules and the help topics of both windows.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Portfolios {

// The boxes of the record window, as typed.
struct RecordEntries
{
    QString id, name, account, taxId, addr1, addr2, addr3, city, state, zip, country, phone, memo;
};

// What a typed character of an ID box becomes: the character in upper case, nothing (a blank
// where blanks are dropped), or refused (an apostrophe, which the window reports).
enum class IdKey { Keep, Drop, Refuse };
IdKey idKeyVerdict(QChar c, bool keepBlanks = false);
// The text of an ID box after typing: upper case, blanks dropped unless kept, no apostrophes.
QString typedId(const QString &text, bool keepBlanks = false);

// Save is enabled when the ID and the name hold a non-blank character each.
bool saveAllowed(const QString &id, const QString &name);
// The name as stored: trailing blanks removed, a single blank when nothing else is left.
QString storedName(const QString &name);

// The outcome of a save: the message to show when it failed (empty on success).
struct SaveOutcome
{
    bool stored = false;
    QString message;
};
// Fields 1 (NameType "P") to 14 (Memo) of a record, in field order, with the name and account as
// given; Allocation Code "N".
QList<QString> recordFields(const RecordEntries &entries, const QString &name,
                            const QString &account);

// Writes the record on NameInfoTbl: a new row in add mode (ID as typed), else the current row.
// NameType "P", Allocation Code "N"; PfType and PfBigType untouched unless an empty text is
// refused (PfType "a" and one more try). A refused write stores nothing and cancels the row.
SaveOutcome saveRecord(bool addMode, const RecordEntries &entries);

// Rewrites the current NameInfoTbl row's ID in upper case when it holds lower-case letters.
void upperCaseCurrentId();

// Removes the current NameInfoTbl row and every Portf row of id in one transaction. On failure
// nothing is removed and the engine's error comes back as its message.
std::optional<QString> deletePortfolio(const QString &id);

// Whether Portf holds a transaction of id (trailing blanks insignificant).
bool hasTransactions(const QString &id);

// The help topic of a context id of the portfolio windows; "" opens the start of the help.
QString helpTopic(int contextId);

// The modes of the portfolio identification window.
struct RoridMode
{
    QString funcMode;
    QString caption;
    int helpContext = 0;
    bool secondPicker = false; // FrmPf2 shown
    QString newLabel;          // LblNew's caption; empty when LblNew and TxtNew stay hidden
};
// The mode of a function code; the "PFChgDel" mode for any other code.
const RoridMode &roridMode(const QString &funcMode);

// The OK rules of the identification window. Texts are compared trimmed; "set" is non-blank.
// CheckOK: after a change of the new ID. A free new ID enables OK.
bool checkOK(const QString &funcMode, const QString &id, const QString &id2, const QString &newId);
// DupOK ("PFDup", "PFReName") and MergeOK ("PFMerge"): after a change of a source ID to a known
// portfolio. An existing target without transactions passes for a duplicate and a merge; one
// with transactions gives the message (returned in message) and OK stays off.
bool dupOK(const QString &funcMode, const QString &id, const QString &newId, QString *message);
bool mergeOK(const QString &id, const QString &id2, const QString &newId, QString *message);

} // namespace Portfolios
